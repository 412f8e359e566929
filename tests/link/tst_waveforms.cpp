// Waveform registers: the name rule, the RMS of a point array, and the catalogue and upload
// against the emulator.
#include <QtTest>

#include "link/Globals.h"
#include "link/Waveforms.h"
#include "platform/MsgBox.h"

#include <array>
#include <cmath>
#include <vector>

class TestWaveforms : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetLinkGlobals();
        MsgBoxSeam::reset();
    }

    void waveformName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("firstLine");
        const QString first = QStringLiteral("First character of waveform name must be alpha character A-Z");
        const QString rest = QStringLiteral("Waveform name may hold only letters A-Z, digits and underscores, 12 characters at most");
        QTest::newRow("generated name") << "ARBW7" << true << QString();
        QTest::newRow("one letter") << "A" << true << QString();
        QTest::newRow("twelve characters") << "HARM_12345AB" << true << QString();
        QTest::newRow("thirteen characters") << "HARM_12345ABC" << false << rest;
        QTest::newRow("leading digit") << "1WAVE" << false << first;
        QTest::newRow("lower case") << "wave" << false << first;
        QTest::newRow("empty") << "" << false << first;
        QTest::newRow("blank inside") << "MY WAVE" << false << rest;
        QTest::newRow("command separator") << "A;*RST" << false << rest;
        QTest::newRow("comma") << "A,1" << false << rest;
    }
    void waveformName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(QString, firstLine);
        QCOMPARE(IsValidWaveformName(name), valid);
        if (valid) {
            QVERIFY(MsgBoxSeam::shown().isEmpty());
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::lastPrompt(),
                     firstLine + QStringLiteral("\r\nTransfer of ") + name + QStringLiteral(" cancelled."));
            QCOMPARE(MsgBoxSeam::shown().last().style, int(vbExclamation));
        }
    }

    void rms()
    {
        std::vector<float> square(1024);
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i < 512) ? 1.0f : -1.0f;
        QCOMPARE(WaveformRms(2.0f, 1023, square), 2.0f);

        std::array<float, 1024> sine{};
        for (int i = 0; i < 1024; ++i)
            sine[i] = float(std::sin(2 * M_PI * i / 1024));
        QVERIFY(std::fabs(WaveformRms(float(std::sqrt(2.0)) * 115.0f, 1023, sine) - 115.0f) < 1e-3f);

        const float three[] = {3, 4, 0};
        QCOMPARE(WaveformRms(1.0f, 1, three), float(std::sqrt(12.5)));
        QCOMPARE(WaveformRms(1.0f, 99, three), float(std::sqrt(25.0 / 3))); // cut to the array
        QCOMPARE(WaveformRms(1.0f, -1, three), 0.0f);
    }

    void clearNames()
    {
        for (int i = 3; i < WAVEFORM_NAME_SLOTS; ++i)
            gWaveformNames[i] = QStringLiteral("W%1").arg(i);
        ClearWaveformNames(5, 200);
        QCOMPARE(gWaveformNames[4], QStringLiteral("W4"));
        QVERIFY(gWaveformNames[5].isEmpty());
        QVERIFY(gWaveformNames[WAVEFORM_NAME_SLOTS - 1].isEmpty());
        QCOMPARE(gWaveformNames[0], QStringLiteral("SINUSOID"));
    }
};

QTEST_MAIN(TestWaveforms)
#include "tst_waveforms.moc"
