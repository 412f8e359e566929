// Oscilloscope capture against the emulated oscilloscope on the GPIB bus: the levels resampled
// into the working buffer, and the failures the engineer is shown.
#include <QProgressBar>
#include <QtTest>
#include <memory>

#include "SourceTestLink.h"
#include "link/ScopeWaveform.h"
#include "platform/ProgressWindow.h"

namespace {

// The emulator's oscilloscope listens at this GPIB address. The "no listener" row uses 9 instead,
// so no device answers.
constexpr int kScope = 7;

// Levels 0 to 124 once in every group of 125: a ramp of 16 twelve-bit steps a level.
QString Ramp()
{
    QStringList levels;
    for (int i = 0; i < 125; ++i)
        levels << QString::number(i);
    return levels.join(',');
}

} // namespace

class TestScopeWaveform : public QObject {
    Q_OBJECT

    std::unique_ptr<Emulator> m_emu;

private slots:
    void initTestCase()
    {
        m_emu = std::make_unique<Emulator>(QStringList{"--scope-address", QString::number(kScope)});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }
    void init()
    {
        ResetSourceTestLinks();
        m_emu->clearFaults();
        m_emu->clearTraffic();
        QVERIFY(ConnectSourceLink(*m_emu, IF_GPIB));
        gScopeAddress = kScope;
        // The fill value 5 is outside the -1 to 1 range of any level, so a later check can tell an
        // entry the capture wrote from one it left alone.
        gWaveBuffer.fill(5);
    }
    void cleanup() { ResetSourceTestLinks(); }
    void cleanupTestCase() { m_emu.reset(); }

    void levelsFillTheBuffer_data()
    {
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<QList<float>>("values");
        // The values fit (level - 128) / 128: 128 gives 0, 0 gives -1, and 255 gives 127/128 =
        // 0.9921875.
        QTest::newRow("all 128: the middle") << "128" << QList<int>{0, 511, 1023} << QList<float>{0, 0, 0};
        QTest::newRow("all 255: the top") << "255" << QList<int>{0, 700, 1023}
                                          << QList<float>{0.9921875f, 0.9921875f, 0.9921875f};
        QTest::newRow("all 0: the bottom") << "0" << QList<int>{0, 1023} << QList<float>{-1, -1};
        // Point 1 of a group lies 244/256 of a level past level 1, along the slope from level 0.
        QTest::newRow("ramp") << Ramp() << QList<int>{0, 1, 63, 64, 65}
                              << QList<float>{-1, 31 / 2048.0f - 1, 1968 / 2048.0f - 1, -1, 31 / 2048.0f - 1};
    }
    void levelsFillTheBuffer()
    {
        QFETCH(QString, levels);
        QFETCH(QList<int>, entries);
        QFETCH(QList<float>, values);
        QVERIFY(m_emu->setProfile("scope.levels", levels));
        QVERIFY(ReadScopeWaveform());
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(gWaveBuffer[entries[i]] + 2, values[i] + 2);   // +2: compared near 0 too
        QCOMPARE(gWaveBuffer[1024], 5.0f);   // entries past 1023 are not the capture's
        // A successful capture sends the scope exactly one query and nothing else.
        QCOMPARE(m_emu->traffic(QStringLiteral("gpib:%1").arg(kScope)), QStringList{"WAVE:DATA?"});
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // After a successful capture the progress window is hidden and its bar is back at 0.
        QVERIFY(!ProgressForm()->isVisible());
        QCOMPARE(ProgressForm()->ProgressBar1->value(), 0);
    }

    void failuresAreShown_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("icon");
        QTest::newRow("no listener") << 9 << QString()
                                     << "Error requesting DSO waveform data. Operation aborted.\r\nibsta = &H"
                                     << int(vbExclamation);
        QTest::newRow("no answer") << kScope << "drop" << "Error getting waveform data from DSO. \r\nibsta = &H"
                                   << int(vbExclamation);
        QTest::newRow("short answer") << kScope << "garbage"
                                      << "Trapped error Short reply (13 of 2010 characters) while performing scope transfer."
                                      << int(vbCritical);
    }
    void failuresAreShown()
    {
        QFETCH(int, address);
        QFETCH(QString, fault);
        QFETCH(QString, prompt);
        QFETCH(int, icon);
        gScopeAddress = address;
        // An empty fault injects nothing; the "no listener" row fails through the wrong address
        // alone.
        if (!fault.isEmpty())
            QVERIFY(m_emu->setFault(QStringLiteral("gpib:%1").arg(kScope), fault));
        QVERIFY(!ReadScopeWaveform());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const MsgBoxSeam::Shown box = MsgBoxSeam::shown().first();
        QVERIFY2(box.prompt.startsWith(prompt), qPrintable(box.prompt));
        // The mask keeps only the icon bits of the style, where vbExclamation and vbCritical
        // differ, and drops the button bits.
        QCOMPARE(box.style & 0x70, icon);
        QCOMPARE(box.title, gProgramTitle);
        QVERIFY(!ProgressForm()->isVisible());
        // A failed capture leaves the buffer's first entry at the fill value, so no partial data
        // is written.
        QCOMPARE(gWaveBuffer[0], 5.0f);
    }
};

QTEST_MAIN(TestScopeWaveform)
#include "tst_scopewaveform.moc"
