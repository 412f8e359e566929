// The serial link over the emulator's pseudo-terminal: the two writes, their send time-out and
// pacing, the COM-name mapping, the event texts, and the fault cases of the line.
#include <QSerialPort>
#include <QTimer>
#include <QtTest>

#include "link/Globals.h"
#include "link/Pacing.h"
#include "link/SerialLink.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "support/Emulator.h"

namespace {

const QString kIdentity = QStringLiteral("Maker,6000Zr,4711,REV1.50");

// Reads the source's answer to a write under test, up to its line feed or the time-out. The
// station's own reply reading, with late and split replies, is tested through QuerySource in
// tst_commandlayer.
QString readReply(int timeoutMs = 2000)
{
    QSerialPort &port = Comm1();
    StartOneShot(Timer1(), timeoutMs);
    QByteArray reply;
    while (TimerEnabled(Timer1()) && !reply.contains('\n')) {
        QCoreApplication::processEvents();
        port.waitForReadyRead(5);
        reply += port.readAll();
    }
    Timer1().stop();
    const int lf = reply.indexOf('\n');
    return QString::fromLatin1(lf >= 0 ? reply.left(lf) : reply);
}

QString querySerial(const QString &command, int timeoutMs = 2000)
{
    if (WriteSerial(command) != 0)
        return QStringLiteral("<write failed>");
    return readReply(timeoutMs);
}

} // namespace

class tst_Serial : public QObject {
    Q_OBJECT

private:
    Emulator *m_emu = nullptr;

    void startEmulator()
    {
        delete m_emu;
        m_emu = new Emulator({"--idn", kIdentity, "--no-gpib"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
        SetSerialDevicePath(3, m_emu->ptyPath());
    }

private slots:
    void initTestCase()
    {
        startEmulator();
    }

    void cleanupTestCase()
    {
        ResetSerialLink();
        delete m_emu;
    }

    void init()
    {
        if (!m_emu->running() || m_emu->ptyPath().isEmpty())
            startEmulator();
        ResetSerialLink();
        SetSerialDevicePath(3, m_emu->ptyPath());
        gInterfaceType = IF_SERIAL;
        gCommPort = 3;
        gBaudIndex = 4;
        gHandshake = 1;      // RTS handshaking, which a pseudo-terminal cannot do: harmless
        gCmdDelay = 20;
        gLanMode = 0;
        gWaitTimeScale = 1.0;
        TransportBusyFlags = {};
        m_emu->clearFaults();
        m_emu->clearTraffic();
        MsgBoxSeam::reset();
    }

    // ---------------------------------------------------------------------------------------
    // Writes
    // ---------------------------------------------------------------------------------------

    void firstWriteOpensThePortAndQueryIsAnswered()
    {
        QVERIFY(!SerialPortOpen());
        QCOMPARE(querySerial("*IDN?"), kIdentity);
        QVERIFY(SerialPortOpen());
        QVERIFY(m_emu->ptyPath().endsWith(Comm1().portName()));
        QCOMPARE(Comm1().baudRate(), 115200);
        QCOMPARE(m_emu->traffic("pty"), QStringList{"*IDN?"});
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(!TimerEnabled(tmrRSSend()));
        QCOMPARE(TransportBusyFlags.Serial, 0);
    }

    void pacingFollowsTheLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("cmdDelay");
        QTest::addColumn<double>("pauseMs");
        QTest::newRow("100 characters") << 100 << 20 << 20.0;
        QTest::newRow("101 characters") << 101 << 20 << 50.5;
        QTest::newRow("400 characters") << 400 << 0 << 200.0;
    }

    // The pause after a write is owed to the source: the next message waits it out.
    void pacingFollowsTheLength()
    {
        QFETCH(int, length);
        QFETCH(int, cmdDelay);
        QFETCH(double, pauseMs);
        gCmdDelay = cmdDelay;
        QVERIFY(OpenSerialPort() == 0);
        const QString command = QStringLiteral("*cls;").repeated(length / 5 + 1).left(length);
        // The clock starts before the first write: the pause begins as that write ends, and a
        // loaded machine may run other work between its end and this test's next line.
        QElapsedTimer t;
        t.start();
        QCOMPARE(WriteSerial(command), 0);
        QVERIFY(!TimerEnabled(tmrRSSend()));
        QCOMPARE(WriteSerial(QStringLiteral("*cls")), 0);
        const qint64 elapsedNs = t.nsecsElapsed();
        QVERIFY2(elapsedNs >= qint64((pauseMs - 1) * 1e6), qPrintable(QString::number(elapsedNs / 1e6)));
        QVERIFY2(elapsedNs < qint64((pauseMs + 1000) * 1e6), qPrintable(QString::number(elapsedNs / 1e6)));
        QCOMPARE(querySerial("*opc?"), QStringLiteral("+1"));
        QCOMPARE(m_emu->traffic("pty").value(0), command);
    }

    void rawWriteAddsNoLineFeed()
    {
        QCOMPARE(WriteSerialRaw(QStringLiteral("*id")), 0);
        QCOMPARE(WriteSerialRaw(QStringLiteral("n?\n")), 0);
        QCOMPARE(readReply(), kIdentity);
        QCOMPARE(m_emu->traffic("pty"), QStringList{"*idn?"});
    }

    // On another link a serial write sends nothing; the source is owed the pause all the same.
    void otherLinksOnlyPace()
    {
        gInterfaceType = IF_LAN;
        gCmdDelay = 30;
        QCOMPARE(WriteSerial(QStringLiteral("*idn?")), 0);
        QCOMPARE(WriteSerialRaw(QStringLiteral("*idn?")), 0);
        QElapsedTimer t;
        t.start();
        PayOwedSourcePause();
        QVERIFY(t.elapsed() >= 29);
        QVERIFY(!SerialPortOpen());
        QTest::qWait(100);
        QVERIFY(m_emu->traffic("pty").isEmpty());
    }

    // A long write has 2 s to leave: it outlasts a line stopped for 1.5 s, and fails when the
    // line stays stopped past its time-out.
    void longWriteHasTwoSecondsToLeave()
    {
        QVERIFY(OpenSerialPort() == 0);
        const QString command = QStringLiteral("*cls;").repeated(30).chopped(1);   // 149 characters
        QVERIFY(m_emu->stallSerial(true));
        QTimer::singleShot(1500, [&] { m_emu->stallSerial(false); });
        QElapsedTimer t;
        t.start();
        QCOMPARE(WriteSerial(command), 0);
        QVERIFY2(t.elapsed() >= 1450, qPrintable(QString::number(t.elapsed())));
        QTRY_COMPARE(m_emu->traffic("pty"), QStringList{command});

        QVERIFY(m_emu->stallSerial(true));
        t.restart();
        QCOMPARE(WriteSerial(command), -1);
        QVERIFY2(t.elapsed() >= 1950 && t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(m_emu->stallSerial(false));
    }

    // The time-out is for a line that takes nothing: a message the line carries for longer than
    // 2 s, taking characters all the while, is sent whole and reported sent.
    void longWriteOnASlowLineIsNotCutByTheTimeOut()
    {
        QVERIFY(OpenSerialPort() == 0);
        QVERIFY(m_emu->setSerialLineSpeed(6000));
        // The reply fills the slow line, so the next message waits behind it (24 KB at 6 KB/s:
        // about 4 s before the last of it is handed over).
        QCOMPARE(WriteSerial(QStringLiteral("*idn?")), 0);
        QCOMPARE(readReply(), kIdentity);
        const QString command = QStringLiteral("*cls;").repeated(4800).chopped(1);
        QElapsedTimer t;
        t.start();
        QCOMPARE(WriteSerial(command), 0);
        QVERIFY2(t.elapsed() > 2500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(m_emu->setSerialLineSpeed(0));
        QTRY_VERIFY_WITH_TIMEOUT(m_emu->traffic("pty").contains(command), 20000);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // Through a redirector the first write opens the port, waits the default 1000 ms for the
    // redirector, and still has its full send time-out afterwards.
    void redirectedPortWaitsAfterOpening()
    {
        gLanMode = 1;
        gLanDelay = 1000;
        QElapsedTimer t;
        t.start();
        QCOMPARE(WriteSerial(QStringLiteral("*cls")), 0);
        QVERIFY(t.elapsed() >= 1000);
        t.restart();
        QCOMPARE(WriteSerial(QStringLiteral("outp 0")), 0);   // open already: no wait
        QVERIFY(t.elapsed() < 1000);
        QTRY_COMPARE(m_emu->traffic("pty"), (QStringList{"*cls", "outp 0"}));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void portThatCannotOpenFails()
    {
        SetSerialDevicePath(3, QStringLiteral("/nonexistent/ttyX"));
        QCOMPARE(WriteSerial(QStringLiteral("*cls")), -1);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().style, int(vbInformation));
        QCOMPARE(TransportBusyFlags.Serial, 0);
        // The raw write stays silent.
        QCOMPARE(WriteSerialRaw(QStringLiteral("*cls\n")), -1);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QString text;
        QCOMPARE(OpenSerialPort(&text), kSerialDeviceUnavailable);
        QVERIFY(!text.isEmpty());
    }

    void portNobodyReadsTimesOut()
    {
        QVERIFY(OpenSerialPort() == 0);
        QVERIFY(m_emu->stallSerial(true));
        QElapsedTimer t;
        t.start();
        QCOMPARE(WriteSerial(QStringLiteral("*idn?")), -1);
        QVERIFY2(t.elapsed() >= 950 && t.elapsed() < 1800, qPrintable(QString::number(t.elapsed())));
        QVERIFY(MsgBoxSeam::shown().isEmpty());          // a time-out shows no message
        QCOMPARE(TransportBusyFlags.Serial, 0);
        // The line moves again: the next write goes out, after the one still waiting.
        QVERIFY(m_emu->stallSerial(false));
        QCOMPARE(querySerial("*opc?"), kIdentity);
        QCOMPARE(m_emu->traffic("pty"), (QStringList{"*idn?", "*opc?"}));
    }

    void nestedRawWriteIsReportedNotSent()
    {
        QVERIFY(OpenSerialPort() == 0);
        QVERIFY(m_emu->stallSerial(true));
        int nested = 1;
        QTimer::singleShot(100, [&] { nested = WriteSerialRaw(QStringLiteral("*rst\n")); });
        QTimer::singleShot(300, [&] { m_emu->stallSerial(false); });
        QCOMPARE(WriteSerialRaw(QStringLiteral("*opc?\n")), 0);
        QCOMPARE(nested, -1);
        QCOMPARE(readReply(), QStringLiteral("+1"));
        QCOMPARE(m_emu->traffic("pty"), QStringList{"*opc?"});
    }

    void nestedWriteKeepsTheOuterDeadline()
    {
        QVERIFY(OpenSerialPort() == 0);
        QVERIFY(m_emu->stallSerial(true));
        int nested = 1;
        QTimer::singleShot(100, [&] { nested = WriteSerial(QStringLiteral("*cls")); });
        QTimer::singleShot(400, [&] { m_emu->stallSerial(false); });
        // The nested write ends when the line moves again; the outer one still has time left.
        QCOMPARE(WriteSerial(QStringLiteral("*opc?")), 0);
        QCOMPARE(nested, 0);
        QCOMPARE(readReply(), QStringLiteral("+1"));
    }

    // ---------------------------------------------------------------------------------------
    // Faults
    // ---------------------------------------------------------------------------------------

    void droppedLinkFailsWithoutHanging()
    {
        QCOMPARE(querySerial("*opc?"), QStringLiteral("+1"));
        QVERIFY(m_emu->setFault("pty", "close"));
        QCOMPARE(WriteSerial(QStringLiteral("*idn?")), 0);   // written before the hang-up
        QCOMPARE(readReply(500), QString());
        QElapsedTimer t;
        t.start();
        QCOMPARE(WriteSerial(QStringLiteral("*idn?")), -1);
        QVERIFY(t.elapsed() < 1500);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);            // the port's error text
        QCOMPARE(TransportBusyFlags.Serial, 0);
        m_emu->stop();                                       // init starts a fresh one
    }

    // ---------------------------------------------------------------------------------------
    // Ports and events
    // ---------------------------------------------------------------------------------------

    void comNamesMapToDevices()
    {
        ResetSerialLink();
        QCOMPARE(SerialDevicePath(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(SerialDevicePath(8), QStringLiteral("/dev/ttyS7"));
        SaveSetting(QStringLiteral("SerialPorts"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(SerialDevicePath(2), QStringLiteral("/dev/ttyUSB0"));
        SetSerialDevicePath(2, QStringLiteral("/dev/pts/99"));
        QCOMPARE(SerialDevicePath(2), QStringLiteral("/dev/pts/99"));
        SetSerialDevicePath(2, QString());
        QCOMPARE(SerialDevicePath(2), QStringLiteral("/dev/ttyUSB0"));
        AppSettingsSeam::Clear();
    }

    void baudRates()
    {
        const QList<int> expected = {9600, 19200, 38400, 57600, 115200, 230400, 460800};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(SerialBaudRate(i), expected[i]);
    }

    void eventTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("send") << 1 << "There are 0 nr of chars in Xmit Buffer";
        QTest::newRow("receive") << 2 << "Received RThreshold # of chars";
        QTest::newRow("ring") << 6 << "Change in Ring Indicator";
        QTest::newRow("break") << 1001 << "Break Occured";
        QTest::newRow("framing") << 1004 << "Framing Error";
        QTest::newRow("tx full") << 1010 << "Transmit Buffer Full";
        QTest::newRow("no text 3") << 3 << "";
        QTest::newRow("no text 1005") << 1005 << "";
    }

    void eventTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        SetStatusPanelText(1, QStringLiteral("Ready..."));
        Comm1_OnComm(code);
        QCOMPARE(StatusPanelText(1), text.isEmpty() ? QStringLiteral("Ready...") : text);
    }

    void transmitCountInTheSendEvent()
    {
        QCOMPARE(SerialEventText(1, 17), QStringLiteral("There are 17 nr of chars in Xmit Buffer"));
    }
};

QTEST_MAIN(tst_Serial)
#include "tst_serial.moc"
