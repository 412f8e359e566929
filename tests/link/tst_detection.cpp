// Source detection: reading identification answers, and finding the source through the
// emulator on each link.
#include <QtTest>

#include "link/Detection.h"
#include "link/Globals.h"

class TestDetection : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetLinkGlobals(); }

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
        QTest::newRow("model without third field") << "Orrelin,12000Zr" << 11 << "KEEP" << -1.0f << "VQC674-1";
        QTest::newRow("model name alone") << "JRT54" << 16 << "KEEP" << -1.0f << "VQC674-1";
        QTest::newRow("three fields, no firmware") << "Orrelin,3000Zq,501" << 0 << "501" << 0.0f << "VQC674-1";
        QTest::newRow("nothing recognisable") << "Acme,PowerBox,X1,V2.0" << -1 << "X1" << 2.0f << "VQC674-1";
        QTest::newRow("empty answer") << "" << -1 << "KEEP" << -1.0f << "VQC674-1";
    }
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
        if (model < 0)
            QCOMPARE(message, QStringLiteral("Unable to find supported VQ AC Source\r\non selected port. "
                                             "Program will default\r\nto simulation mode !"));
        else
            QCOMPARE(message, QStringLiteral("Found : \r\n") + reply + QStringLiteral("\r\n on selected port."));
    }

    void foundTextDropsLeadingNul()
    {
        QString message;
        const QString reply = QChar(0) + QStringLiteral("Orrelin,4500Zr,1,V1.7");
        QCOMPARE(IdentifySource(reply, message), 8);
        QCOMPARE(message, QStringLiteral("Found : \r\nOrrelin,4500Zr,1,V1.7\r\n on selected port."));
    }

    void parseIdentityReturnsSerialWithoutChangingWithFewCommas()
    {
        gFirmwareRevision = 1.23f;
        gFirmwarePartNumber = QStringLiteral("VQC674-9");
        QCOMPARE(ParseIdentity(QStringLiteral("Orrelin,4500Zq")), QString());
        QCOMPARE(gFirmwareRevision, 1.23f);
        QCOMPARE(gFirmwarePartNumber, QStringLiteral("VQC674-9"));
        QCOMPARE(ParseIdentity(QStringLiteral("a,b, 1 2 ,REV1.0")), QStringLiteral("12"));
    }

    void baudRates()
    {
        const int expected[] = {9600, 19200, 38400, 57600, 115200, 230400, 460800};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(BaudRateFromIndex(i), expected[i]);
    }
};

QTEST_MAIN(TestDetection)
#include "tst_detection.moc"
