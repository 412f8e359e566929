// Source detection: reading identification answers, and finding the source through the
// emulator on each link.
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "link/Detection.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/Waits.h"
#include "support/Emulator.h"

namespace {
// Emulator arguments for an 18000Zr-3 whose serial number holds a blank; findsSourceOverLan
// expects model 13 back and the serial number stored as "77701", with the blank removed.
const QStringList kZr18000 = {"--model", "18000Zr-3", "--serial", "777 01", "--firmware", "REV1.701"};
}

class TestDetection : public QObject {
    Q_OBJECT
private slots:
    // Resets the globals and the serial, LAN and GPIB link state before each test, so that a port
    // left open or a connection flag set by one test cannot decide the next one.
    void init()
    {
        ResetLinkGlobals();
        ResetSerialLink();
        ResetLanLink();
        ResetGpib();
        gWaitTimeScale = 1.0;
    }
    // Closes whatever a test left open, for example the serial port that
    // serialRedirectorKeepsPortOpen keeps open on purpose, and puts the wait scale back to 1.
    void cleanup()
    {
        ResetSerialLink();
        ResetLanLink();
        ResetGpib();
        gWaitTimeScale = 1.0;
    }

    // Each row gives an identification answer and what IdentifySource should leave behind: the
    // model index it returns, the serial number without blanks, the firmware revision as a float
    // and the part number. For example, "REV A.1.7012" gives 1.7012 and part VQC674-12, while
    // "A.1.702" gives 1.702 and part VQC674-2.
    void identification_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<float>("firmware");
        QTest::addColumn<QString>("partNumber");
        // A serial number of "KEEP" means the answer gave none and the previous one stays;
        // a firmware of -1 means the revision is left as it was.
        QTest::newRow("REV form, blanks in serial")
            << "Orrelin,18000Zr-3,123 45,REV1.701" << 13 << "12345" << 1.701f << "VQC674-1";
        QTest::newRow("V form") << "Orrelin,4500Zq,2001,V1.74" << 1 << "2001" << 1.74f << "VQC674-1";
        QTest::newRow("A. form gives a one-digit part number")
            << "Orrelin,JRT36,J 7 7,A.1.702" << 15 << "J77" << 1.702f << "VQC674-2";
        QTest::newRow("REV with A. gives a two-digit part number")
            << "Orrelin,6000Zr-1,55,REV A.1.7012" << 9 << "55" << 1.7012f << "VQC674-12";
        QTest::newRow("trailing quote dropped")
            << "Orrelin,9000Zq,77,\"REV1.80\"" << 3 << "77" << 1.8f << "VQC674-1";
        QTest::newRow("lower-case model name") << "orrelin,13500zq,8,rev0.98" << 5 << "8" << 0.98f << "VQC674-1";
        QTest::newRow("family word Zr only") << "Orrelin,zr special,99,1.5" << 8 << "99" << 1.5f << "VQC674-1";
        QTest::newRow("family word Zq only") << "Orrelin,Zq,3,2.0" << 1 << "3" << 2.0f << "VQC674-1";
        QTest::newRow("family word JRT only") << "Orrelin,JRT,4,2.0" << 14 << "4" << 2.0f << "VQC674-1";
        // With only two fields, the model is still found, but the serial number and firmware keep
        // their seeded values.
        QTest::newRow("model without third field") << "Orrelin,12000Zr" << 11 << "KEEP" << -1.0f << "VQC674-1";
        QTest::newRow("model name alone") << "JRT54" << 16 << "KEEP" << -1.0f << "VQC674-1";
        // With three fields, the serial number is taken and the firmware becomes 0 rather than
        // being left at the seeded -1.
        QTest::newRow("three fields, no firmware") << "Orrelin,3000Zq,501" << 0 << "501" << 0.0f << "VQC674-1";
        // An answer that names no model leaves nothing behind, not even its serial number.
        QTest::newRow("nothing recognisable") << "Acme,PowerBox,X1,V2.0" << -1 << "KEEP" << -1.0f << "VQC674-1";
        QTest::newRow("torn answer naming no model") << ",,REV1.70" << -1 << "KEEP" << -1.0f << "VQC674-1";
        // A revision too large for a float, like a negative one on the next row, is stored as 0
        // while the model and serial number still count.
        QTest::newRow("revision beyond any firmware") << "Orrelin,4500Zq,7,REV1e39" << 1 << "7" << 0.0f << "VQC674-1";
        QTest::newRow("negative revision") << "Orrelin,4500Zq,7,REV-2.5" << 1 << "7" << 0.0f << "VQC674-1";
        QTest::newRow("empty answer") << "" << -1 << "KEEP" << -1.0f << "VQC674-1";
    }
    // The serial number and firmware are seeded with "KEEP" and -1 so that a field the answer does
    // not set shows up as unchanged. The part number is not seeded here, so rows that expect
    // VQC674-1 rely on the state left by init.
    void identification()
    {
        QFETCH(QString, reply);
        QFETCH(int, model);
        QFETCH(QString, serial);
        QFETCH(float, firmware);
        QFETCH(QString, partNumber);
        gSerialNumber = QStringLiteral("KEEP");
        gFirmwareRevision = -1;
        QString message;
        QCOMPARE(IdentifySource(reply, message), model);
        QCOMPARE(gSerialNumber, serial);
        QCOMPARE(gFirmwareRevision, firmware);
        QCOMPARE(gFirmwarePartNumber, partNumber);
        // The expected message depends only on whether a model was found. The found text echoes
        // the whole answer between fixed CR LF pieces.
        if (model < 0)
            QCOMPARE(message, QStringLiteral("Unable to find supported VQ AC Source\r\non selected port. "
                                             "Program will default\r\nto simulation mode !"));
        else
            QCOMPARE(message, QStringLiteral("Found : \r\n") + reply + QStringLiteral("\r\n on selected port."));
    }

    // A NUL in front of the answer does not stop the model from being found (8 here), and it does
    // not appear in the found text.
    void foundTextDropsLeadingNul()
    {
        QString message;
        const QString reply = QChar(0) + QStringLiteral("Orrelin,4500Zr,1,V1.7");
        QCOMPARE(IdentifySource(reply, message), 8);
        QCOMPARE(message, QStringLiteral("Found : \r\nOrrelin,4500Zr,1,V1.7\r\n on selected port."));
    }

    // With fewer than three comma-separated fields, ParseIdentity returns an empty string and
    // leaves the firmware revision and part number as they were. With four fields it returns the
    // third field with its blanks removed.
    void parseIdentityReturnsSerialWithoutChangingWithFewCommas()
    {
        gFirmwareRevision = 1.23f;
        gFirmwarePartNumber = QStringLiteral("VQC674-9");
        QCOMPARE(ParseIdentity(QStringLiteral("Orrelin,4500Zq")), QString());
        QCOMPARE(gFirmwareRevision, 1.23f);
        QCOMPARE(gFirmwarePartNumber, QStringLiteral("VQC674-9"));
        QCOMPARE(ParseIdentity(QStringLiteral("a,b, 1 2 ,REV1.0")), QStringLiteral("12"));
    }

    // ---------------------------------------------------------------------------------------
    // Through the emulator
    // ---------------------------------------------------------------------------------------

    void findsSourceOverLan()
    {
        Emulator emu(kZr18000);
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        // The message carries the host address in and the result text out.
        QString message = QStringLiteral("127.0.0.1");
        QCOMPARE(DetectSource(IF_LAN, emu.tcpPort(), 0, false, 0, message), 13);
        QCOMPARE(message, QStringLiteral("Found : \r\nOrrelin,18000Zr-3,777 01,REV1.701\r\n on selected port."));
        QCOMPARE(gLanConnected, 1);
        QCOMPARE(gSerialNumber, QStringLiteral("77701"));
        QCOMPARE(gFirmwareRevision, 1.701f);
        // One clear is sent and then the identification query twice, all in lower case on this
        // link.
        QCOMPARE(emu.traffic("tcp"), (QStringList{"*cls", "*idn?", "*idn?"}));
    }

    void lanWithoutListenerFailsAfterItsTries()
    {
        gWaitTimeScale = 0.01; // 100 tries of 100 ms
        QTcpServer probe;      // a port that nobody listens on once the probe is closed
        // The probe only reserves a free local port number. Closing it leaves a port that refuses
        // connections.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QString message = QStringLiteral("127.0.0.1");
        QCOMPARE(DetectSource(IF_LAN, port, 0, false, 0, message), -1);
        QCOMPARE(message, QStringLiteral("Trapped Error: Ethernet connection failed.\r\n"
                                         "Interface will be set to No Connection."));
        QCOMPARE(gLanConnected, 0);
        // After a failed LAN detection, the connected flag and the socket state are both back to
        // zero.
        QCOMPARE(LanState(Winsock1()), 0);
    }

    void findsSourceOverSerial()
    {
        Emulator emu({"--model", "4500Zq", "--firmware", "V0.98"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        // Port number 3 is mapped to the emulator's pseudo-terminal, so detection on port 3 talks
        // to it.
        SetSerialDevicePath(3, emu.ptyPath());
        QString message;
        QCOMPARE(DetectSource(IF_SERIAL, 3, 4, false, 0, message), 1);
        QVERIFY(message.startsWith(QStringLiteral("Found : \r\nOrrelin,4500Zq,")));
        QCOMPARE(gFirmwareRevision, 0.98f);
        // On serial, each identification round sends two upper-case clears before the query, and
        // there are two rounds.
        QCOMPARE(emu.traffic("pty"), (QStringList{"*CLS", "*CLS", "*IDN?", "*CLS", "*CLS", "*IDN?"}));
        QVERIFY(!SerialPortOpen()); // closed again without a redirector
    }

    void serialRedirectorKeepsPortOpen()
    {
        Emulator emu({"--model", "JRT36"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        SetSerialDevicePath(1, emu.ptyPath());
        QString message;
        QElapsedTimer t;
        t.start();
        // With the redirector flag set and 300 passed, detection takes at least 300 ms and leaves
        // the serial port open, which is the reverse of findsSourceOverSerial.
        QCOMPARE(DetectSource(IF_SERIAL, 1, 2, true, 300, message), 15);
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(SerialPortOpen());
    }

    void silentSerialPortGivesUpAfterOneAttempt()
    {
        Emulator emu;
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        // The pseudo-terminal drops every reply, so the source stays silent.
        QVERIFY(emu.setFault(QStringLiteral("pty"), QStringLiteral("drop"), 0, 0));
        SetSerialDevicePath(1, emu.ptyPath());
        QString message;
        QElapsedTimer t;
        t.start();
        QCOMPARE(DetectSource(IF_SERIAL, 1, 2, false, 0, message), -1);
        const qint64 took = t.elapsed();
        QCOMPARE(message, QStringLiteral("Unable to find supported VQ AC Source\r\non selected port. "
                                         "Program will default\r\nto simulation mode !"));
        // The elapsed time must fall between 1 and 2.5 seconds, and the traffic shows a single
        // round. A silent port therefore costs one attempt, not the two rounds a found source
        // gets.
        QVERIFY2(took >= 1000 && took < 2500, qPrintable(QString::number(took)));
        QCOMPARE(emu.traffic("pty"), (QStringList{"*CLS", "*CLS", "*IDN?"}));
    }

    void serialReopensThePortBeingVerified()
    {
        // A port left open on another device must not answer for the port being verified.
        Emulator emu;
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        SetSerialDevicePath(1, emu.ptyPath());
        // Port 1 is opened on the emulator first, so a port is already open when port 2, which has
        // no device, is checked.
        ConfigureSerialPort(1, 2, 0);
        QCOMPARE(OpenSerialPort(), 0);
        SetSerialDevicePath(2, QStringLiteral("/nonexistent/tarvo-tty"));
        QString message;
        QCOMPARE(DetectSource(IF_SERIAL, 2, 2, false, 0, message), -1);
        // Detection reports the port-in-use text and sends nothing to the emulator, so the already
        // open port 1 never answers for port 2.
        QCOMPARE(message, kDetectPortInUseText);
        QVERIFY(emu.traffic("pty").isEmpty());
    }

    void findsSourceOnGpibBus()
    {
        Emulator emu({"--model", "6000Zr-1", "--gpib-address", "5"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        SetGpibBus(emu.gpibBus());
        QString message;
        QCOMPARE(DetectSource(IF_GPIB, 5, 0, false, 0, message), 9);
        // On GPIB, the first clear of each round carries a trailing blank, and a plain clear
        // follows the query. Two rounds are sent.
        QCOMPARE(emu.traffic("gpib:5"), (QStringList{"*cls ", "*idn?", "*cls", "*cls ", "*idn?", "*cls"}));
    }

    void gpibWithoutListenerFindsNothing()
    {
        Emulator emu({"--gpib-address", "5"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        SetGpibBus(emu.gpibBus());
        QString message;
        // No device listens at address 9 (the emulator sits at 5), so the not-found text comes
        // back.
        QCOMPARE(DetectSource(IF_GPIB, 9, 0, false, 0, message), -1);
        QCOMPARE(message, kDetectNotFoundText);
    }

    void otherKindDoesNoInputOutput()
    {
        QString message = QStringLiteral("127.0.0.1");
        // For the simulation kind, the result is -1 with the not-found text, whatever address the
        // message held.
        QCOMPARE(DetectSource(IF_SIMULATION, 5025, 0, false, 0, message), -1);
        QCOMPARE(message, kDetectNotFoundText);
    }
};

QTEST_MAIN(TestDetection)
#include "tst_detection.moc"
