// What the calibration windows stand on: the access code and its unlock (masked in the bus
// monitor), the reference multimeter on the GPIB bus, the completion poll on every link, the
// calibration equipment settings, and the emulated source's calibration model.
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>

#include "CalibrationFixture.h"
#include "calibration/CalEquipment.h"
#include "calibration/ReferenceMeter.h"
#include "link/Helpers.h"

namespace {

// The bus operations and the meter's messages, in order, as "endpoint message".
QStringList MeterTraffic(Emulator &emu)
{
    // Keeps only the bus-wide operations (endpoint "gpib") and the messages at the meter's
    // address. Traffic to the source itself is left out.
    QStringList lines;
    for (const auto &[endpoint, message] : emu.trafficAll())
        if (endpoint == QLatin1String("gpib") || endpoint == QStringLiteral("gpib:%1").arg(kMeterAddress))
            lines << endpoint + QLatin1Char(' ') + message;
    return lines;
}

} // namespace

// Each test starts the fixture's source with its own profile and link kind. cleanup stops it, so
// no emulator, link or settings carry over into the next test.
class TestCalibrationSupport : public QObject {
    Q_OBJECT
    CalSource s;

private slots:
    void cleanup()
    {
        s.Stop();
    }

    // -----------------------------------------------------------------------------------------
    // Access code and unlock
    // -----------------------------------------------------------------------------------------

    void accessCode()
    {
        // IF_SIMULATION starts no emulator: only the station's globals are set and the test access
        // key is saved in the settings.
        QVERIFY(s.Start({}, IF_SIMULATION));
        const QString section = QLatin1String(kCalAccessKeySection);
        const QString key = QLatin1String(kCalAccessKeyName);
        const QString code = CalAccessCode().value_or(QString());
        // The code must be six digits with a nonzero first digit.
        QVERIFY2(QRegularExpression(QStringLiteral("^[1-9][0-9]{5}$")).match(code).hasMatch(), qPrintable(code));
        // It follows the key and the source's voltage limit.
        gSourceLimits.HighRangeVolts = 300;
        QVERIFY(CalAccessCode() != code);
        // The limit is restored before the key changes, so the next inequality depends on the key
        // alone.
        gSourceLimits.HighRangeVolts = 270;
        SaveSetting(section, key, QStringLiteral("another key"));
        QVERIFY(CalAccessCode() != code);
        // No key, or only blanks: no code at all.
        SaveSetting(section, key, QStringLiteral("   "));
        // A key of blanks counts as no key; clearing the settings removes the key entirely.
        QVERIFY(!CalAccessCode());
        AppSettingsSeam::Clear();
        QVERIFY(!CalAccessCode());
    }

    // The source takes the station's code (the emulator derives it by its own code); the bus
    // monitor never shows it. Firmware 0.91 lends the list count to the unlock.
    void unlock_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("listCount");
        QTest::newRow("0.91") << "0.91" << true;
        QTest::newRow("0.92") << "0.92" << false;
    }
    void unlock()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, listCount);
        CalSourceProfile p;
        p.firmware = firmware;
        QVERIFY(s.Start(p));
        // Command monitoring is turned on and the viewer is shown so that MonitorLines has the
        // commands as the monitor shows them.
        gMonitorCommands = 1;
        ShowViewerForm();
        gViewerForm->lstCommands->clear();
        // The list count is set to a known 7 so the test can check that the unlock restores it
        // afterwards.
        s.Ask("list:coun 7");
        const QString code = CalSource::Code();
        SendCalibrationUnlock(0, code);
        QStringList sent = {"cal:pass " + code};
        QStringList shown = {"cal:pass ****"};
        // With firmware 0.91, the unlock reads the list count, passes the code through list:coun,
        // sends cal:pass, and then writes the count back. In every form the monitor shows ****
        // instead of the code.
        if (listCount) {
            sent = QStringList{"list:coun?", "list:coun " + code} + sent + QStringList{"list:coun 7"};
            shown = QStringList{"list:coun?", "list:coun ****"} + shown + QStringList{"list:coun 7"};
        }
        QCOMPARE(s.Traffic(), sent);
        QStringList commandsShown = MonitorLines();
        // Lines starting with "<-- " are removed, leaving only what the station sent.
        commandsShown.removeIf([](const QString &line) { return line.startsWith(QLatin1String("<-- ")); });
        QCOMPARE(commandsShown, shown);
        QCOMPARE(ReadErrorQueue(), QString());
        // Unlocked: a measurement coefficient is taken.
        QCOMPARE(s.Ask("cal:meas:volt 100;*opc?;:abort;:cal:meas:volt?"), QStringLiteral("100"));
        QCOMPARE(s.Ask("syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // Reference multimeter
    // -----------------------------------------------------------------------------------------

    void meterReading_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("remote");
        // When the source is on GPIB, its address 1 is put in remote along with the meter's
        // address 22. On the LAN, only the meter is.
        QTest::newRow("source on GPIB: source and meter to remote") << int(IF_GPIB) << "1,22";
        QTest::newRow("source on the LAN: the meter alone") << int(IF_LAN) << "22";
    }
    void meterReading()
    {
        QFETCH(int, kind);
        QFETCH(QString, remote);
        CalSourceProfile p;
        p.extra << "meter.idn=Emulated,34401a,M0001,1.0" << "meter.readings=114.9,115.0,115.3";
        QVERIFY(s.Start(p, kind));
        QStringList statuses;
        float reading = 0;
        QCOMPARE(ReadDmmVoltage(kMeterAddress, reading, [&](const QString &t) { statuses << t; }), 0);
        // The mean of three different readings, read with a point.
        QCOMPARE(FormatNumber(reading, QStringLiteral("##0.000")), QStringLiteral("115.067"));
        // Expected order: interface clear, remote for each address, identity and clear at the
        // meter, three AC volt readings, then local for each address.
        QStringList expected = {"gpib @IFC"};
        for (const QString &a : remote.split(','))
            expected << "gpib @REN " + a;
        expected << "gpib:22 *idn?" << "gpib:22 *cls" << "gpib:22 meas:volt:ac?" << "gpib:22 meas:volt:ac?"
                 << "gpib:22 meas:volt:ac?";
        for (const QString &a : remote.split(','))
            expected << "gpib @LOC " + a;
        QCOMPARE(MeterTraffic(*s.emu), expected);
        QCOMPARE(statuses, (QStringList{"DMM measurement query in progress, please wait...", "DMM query completed."}));
        // Nothing went to the source itself.
        QCOMPARE(s.emu->traffic(EmulatorEndpoint(kind)), QStringList());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void meterRefused_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<int>("result");
        // A meter of another model gives result 0 without a reading. An empty address (23) gives
        // kDmmError. In both cases the reading keeps its earlier value, 7.
        QTest::newRow("another meter: no reading, result 0") << kMeterAddress << "Emulated,DMM-6,M0001,1.0" << 0;
        QTest::newRow("nobody at the address") << kMeterAddress + 1 << "Emulated,34401A,M0001,1.0" << kDmmError;
    }
    void meterRefused()
    {
        QFETCH(int, address);
        QFETCH(QString, identity);
        QFETCH(int, result);
        CalSourceProfile p;
        p.extra << "meter.idn=" + identity;
        QVERIFY(s.Start(p));
        float reading = 7;
        QCOMPARE(ReadDmmVoltage(address, reading), result);
        QCOMPARE(reading, 7.0f);
        // In neither case is a measurement query sent to the bus.
        for (const QString &line : MeterTraffic(*s.emu))
            QVERIFY2(!line.contains(QLatin1String("meas:")), qPrintable(line));
    }

    // -----------------------------------------------------------------------------------------
    // Completion poll
    // -----------------------------------------------------------------------------------------

    void operationComplete_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("GPIB, after a meter reading left 10 s") << int(IF_GPIB);
    }
    void operationComplete()
    {
        QFETCH(int, kind);
        QVERIFY(s.Start({}, kind));
        QVERIFY(IsOperationComplete());
        // During a cycle the source does not answer: not complete, and back within the poll's
        // one second.
        s.emu->setProfile("cal.cycle.ms", "60000");
        s.Ask("cal:pass " + CalSource::Code());
        s.Ask("cal:meas:volt 115");
        // On GPIB, the board timeout is set to 10 s, as a meter reading leaves it, to check that
        // the poll still returns within its own limit.
        if (kind == IF_GPIB)
            ibtmo(gGpibBoard, T10s);   // as a meter reading leaves the board
        QElapsedTimer t;
        t.start();
        QVERIFY(!IsOperationComplete());
        // 2500 ms leaves margin above the poll's one second.
        QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
        s.Ask("abort");
        QVERIFY(IsOperationComplete());
        // Only exactly "+1" counts.
        s.emu->setProfile("opc.reply", "1");
        QVERIFY(!IsOperationComplete());
    }

    void operationCompleteInSimulation()
    {
        QVERIFY(s.Start({}, IF_SIMULATION));
        // Without a link, the poll reports complete at once.
        QVERIFY(IsOperationComplete());
    }

    // -----------------------------------------------------------------------------------------
    // Calibration equipment settings
    // -----------------------------------------------------------------------------------------

    void equipmentDefaults()
    {
        QVERIFY(s.Start({}, IF_SIMULATION));
        CalEquipmentRec rec;
        // Addresses preset to 3 and 4 become 0 when their keys are missing, the shunt factor gets
        // its default text, and no message is shown.
        rec.Address = {3, 4, 0, 0};
        LoadCalEquipment(rec, CalEquipmentKeys::MeasurementWindow);
        QCOMPARE(rec.Address[0], 0);
        QCOMPARE(rec.Address[1], 0);
        QCOMPARE(rec.ShuntFactor, QStringLiteral("1.000000"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void equipmentUnreadable_data()
    {
        QTest::addColumn<QString>("address0");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a number") << "abc" << "Type mismatch";
        // 70000 does not fit in 16 bits. The message is the reason followed by E1047, in critical
        // style.
        QTest::newRow("beyond 16 bits") << "70000" << "Overflow";
    }
    void equipmentUnreadable()
    {
        QFETCH(QString, address0);
        QFETCH(QString, reason);
        QVERIFY(s.Start({}, IF_SIMULATION));
        const QString section = QLatin1String(kCalEquipmentSection);
        SaveSetting(section, "Address0", address0);
        SaveSetting(section, "Address1", "6");
        CalEquipmentRec rec;
        LoadCalEquipment(rec, CalEquipmentKeys::MeasurementWindow);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, reason + "\r\nE1047");
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        // That field keeps its value; the next key is still read.
        QCOMPARE(rec.Address[0], 0);
        QCOMPARE(rec.Address[1], 6);
    }

    void equipmentSavesOnlyItsOwnKeys()
    {
        QVERIFY(s.Start({}, IF_SIMULATION));
        const QString section = QLatin1String(kCalEquipmentSection);
        SaveSetting(section, "Shunt Factor", "0.100");
        SaveSetting(section, "Cal Technician", "R. Vale");
        SaveSetting(section, "Make0", "Bench maker");
        CalEquipmentRec rec;
        rec.Address = {5, 6, 7, 8};
        rec.ShuntFactor = QStringLiteral("0.01");
        rec.Technician = QStringLiteral("someone else");
        rec.Make[0] = QStringLiteral("changed");
        SaveCalEquipment(rec, CalEquipmentKeys::MeasurementWindow);
        // For the measurement window, only Address0 and Address1 are written. Address2, the shunt
        // factor, the technician and the make keep their stored values or stay absent.
        QCOMPARE(GetSetting(section, "Address0"), QStringLiteral("5"));
        QCOMPARE(GetSetting(section, "Address1"), QStringLiteral("6"));
        QCOMPARE(GetSetting(section, "Address2", "none"), QStringLiteral("none"));
        QCOMPARE(GetSetting(section, "Shunt Factor"), QStringLiteral("0.100"));
        QCOMPARE(GetSetting(section, "Cal Technician"), QStringLiteral("R. Vale"));
        QCOMPARE(GetSetting(section, "Make0"), QStringLiteral("Bench maker"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void equipmentStoreUnwritable()
    {
        QVERIFY(s.Start({}, IF_SIMULATION));
        QTemporaryDir dir;
        // A folder where the settings file should be: nothing can be written there.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tarvo.ini")));
        AppSettingsSeam::SetLocation(dir.path());
        CalEquipmentRec rec;
        SaveCalEquipment(rec, CalEquipmentKeys::MeasurementWindow);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.endsWith(QStringLiteral("could not be written.\r\nE1048")));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        // The fixture's settings folder is restored so Stop clears the right store.
        AppSettingsSeam::SetLocation(s.settings.path());
    }

    // -----------------------------------------------------------------------------------------
    // The emulated source's calibration model
    // -----------------------------------------------------------------------------------------

    void emulatorLock()
    {
        CalSourceProfile p;
        p.firmware = QStringLiteral("1.1");
        QVERIFY(s.Start(p));
        const QString code = CalSource::Code();
        // Before the code is sent, calibration commands are refused as protected, and a wrong code
        // gives error -224.
        QCOMPARE(s.Ask("cal:meas:volt 100;:syst:err?"), QStringLiteral("-203,\"Command protected\""));
        QCOMPARE(s.Ask("cal:pass 999999;:syst:err?").left(5), QStringLiteral("-224,"));
        s.Ask("cal:pass " + code);
        // The value sent is the value read back; only "*OPC?" waits for the cycle.
        QCOMPARE(s.Ask("cal:meas:curr 12.5;:cal:meas:curr?"), QStringLiteral("12.5"));
        // During the fixture's 300 ms cycle, *OPC? has no reply. After abort it answers "+1".
        QCOMPARE(s.Ask("*opc?"), QString());
        QCOMPARE(s.Ask("abort;*opc?"), QStringLiteral("+1"));
        // Sending code 0 locks calibration again.
        s.Ask("cal:pass 0");
        QCOMPARE(s.Ask("cal:meas:curr 1;:syst:err?"), QStringLiteral("-203,\"Command protected\""));
        // The calibration date comes with firmware 1.2.
        QCOMPARE(s.Ask("cal:date?;:syst:err?"), QStringLiteral("-113,\"Undefined header\""));
        // The syst:err? queries above read out each error, so the queue is now empty.
        QCOMPARE(s.Ask("syst:err?"), QStringLiteral("0,\"No error\""));
    }
};

QTEST_MAIN(TestCalibrationSupport)
#include "tst_calibration_support.moc"
