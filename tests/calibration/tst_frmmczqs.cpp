// The measurement calibration window against the emulated source and the reference multimeter:
// what it reads at opening, the refused steps, a voltage step with its unlock, cycle and
// completion poll, a current step through the meter and its shunt, ABORT and closing during a
// cycle, the progress of the timed wait, and the meter and shunt boxes. The source failing under
// a cycle, whose waits are long, has a program of its own (tst_frmmczqs_cycle).
#include <QtTest>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include "MeasurementCalibrationTest.h"
#include "link/Readings.h"
#include "support/DialogTest.h"
#include "support/RunFaults.h"


// Holds one emulated source shared by every test function; each test starts it with its own
// profile and then builds a fresh window, so no window or link state carries over from one test to
// the next.
class TestFrmMcZqs : public QObject {
    Q_OBJECT
    CalSource s;

private slots:
    // QtTest calls cleanup after every test function and after every data row, so each row's
    // s.Start begins from a stopped source.
    void cleanup()
    {
        s.Stop();
    }

    // -----------------------------------------------------------------------------------------
    // Opening
    // -----------------------------------------------------------------------------------------

    void opening_data()
    {
        // Phases is stored as an int because the column type must be registered with Qt's metatype
        // system; opening casts it back.
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("nout");
        // The phase numbers whose two coefficients are queried at opening; the rows give 1 to 3,
        // only 1 and 3 for split phase, or only 1.
        QTest::addColumn<QList<int>>("loop");
        // Commands expected after the per-phase queries and before the final error-queue query.
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<QString>("singlePhase");
        // With the NOUT option on firmware 0.95, one extra single-phase current query follows the
        // loop and its answer fills lblMeasCurrSPhase.
        QTest::newRow("three-phase") << int(Phases::Three) << "0.95" << true << QList<int>{1, 2, 3}
            << QStringList{"cal:meas:curr:sph?"} << "517";
        QTest::newRow("split-phase") << int(Phases::Split) << "0.95" << false << QList<int>{1, 3}
            << QStringList{"cal:meas:curr:sph?"} << "517";
        // A single-phase unit makes no extra query, and the single-phase label keeps "0.00".
        QTest::newRow("single-phase") << int(Phases::Single) << "0.95" << true << QList<int>{1} << QStringList{} << "0.00";
        // On firmware 0.88 the single-phase current is read by switching to one output, selecting
        // phase 1, querying the ordinary current coefficient and switching back to three outputs.
        QTest::newRow("0.88 with the phase-mode option") << int(Phases::Three) << "0.88" << true << QList<int>{1, 2, 3}
            << QStringList{"syst:conf:nout 1", "inst:nsel 1", "cal:meas:curr?", "syst:conf:nout 3"} << "511";
        QTest::newRow("0.88 without it") << int(Phases::Three) << "0.88" << false << QList<int>{1, 2, 3}
            << QStringList{} << "0.00";
    }
    // The window is built but not shown, and the traffic is compared right after construction, so
    // every opening query must be sent by the constructor.
    void opening()
    {
        QFETCH(int, phases);
        QFETCH(QString, firmware);
        QFETCH(bool, nout);
        QFETCH(QList<int>, loop);
        QFETCH(QStringList, tail);
        QFETCH(QString, singlePhase);
        CalSourceProfile p;
        p.phases = Phases(phases);
        p.firmware = firmware;
        if (nout)
            p.extra << "options=NOUT";
        QVERIFY(s.Start(p));
        // The option flag the window reads is set to match what the emulator reports, so both
        // sides agree on whether NOUT is present.
        gOptions[OPT_NOUT] = nout ? 1 : 0;
        MeasurementCalibrationWindow w;
        QStringList expected;
        // For phase 2 this expects "inst:coup none;nsel 2", then the voltage and current
        // coefficient queries, in that order.
        for (int n : loop)
            expected << QStringLiteral("inst:coup none;nsel %1").arg(n) << "cal:meas:volt?" << "cal:meas:curr?";
        expected << tail << "syst:err?";
        QCOMPARE(s.Traffic(), expected);
        for (int n : loop) {
            // Labels are numbered from 0, so phase n uses index n-1; the emulator is expected to
            // answer 1020+n and 510+n, for example 1023 and 513 for phase 3.
            QCOMPARE(Text(&w, QStringLiteral("lblVoltCoef_%1").arg(n - 1)), QString::number(1020 + n));
            QCOMPARE(Text(&w, QStringLiteral("lblCurrCoef_%1").arg(n - 1)), QString::number(510 + n));
        }
        QCOMPARE(Text(&w, "lblMeasCurrSPhase"), singlePhase);
        // The controls of the phases not in use are disabled.
        QStringList calibrate;
        // Voltage buttons are listed before current buttons because QCOMPARE on QStringList checks
        // order as well as content.
        for (int n : loop)
            calibrate << QStringLiteral("Volt%1").arg(n - 1);
        for (int n : loop)
            calibrate << QStringLiteral("Curr%1").arg(n - 1);
        QCOMPARE(EnabledCalibrateButtons(&w), calibrate);
        // The current reference box of phase 2 is enabled only when phase 2 is in use; the
        // split-phase row expects it disabled.
        QCOMPARE(Box(&w, "txtDMMCurr_1")->isEnabled(), loop.contains(2));
        // A fresh settings store: no meters, typed references, a shunt of 1 ohm.
        QCOMPARE(Box(&w, "txtGPIBVolt")->text(), QStringLiteral("0"));
        QCOMPARE(Box(&w, "txtGPIBCurr")->text(), QStringLiteral("0"));
        QVERIFY(Child<QCheckBox>(&w, "chkManualVolt")->isChecked());
        QVERIFY(Child<QCheckBox>(&w, "chkManualCurr")->isChecked());
        QCOMPARE(Box(&w, "txtShuntFactor")->text(), QStringLiteral("1.000000"));
        QCOMPARE(Child<QStatusBar>(&w, "StatusBar1")->currentMessage(), QStringLiteral("Measurement calibration screen ready..."));
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // The output that runs is copied into the calibration output section; stored meters untick
    // their Manual entry boxes.
    void openingWithOutputAndMeters()
    {
        // All steady-state values are set before the window is constructed, because the window
        // copies them when it opens.
        QVERIFY(s.Start({}));
        gSteadyState.OutputOn = 1;
        gSteadyState.Frequency = 60;
        gSteadyState.Phase[0].Voltage = 230;
        gSteadyState.VoltageRange = 1;
        // Only the voltage meter's address is stored, so only the voltage Manual box is expected
        // to be unticked.
        SaveSetting(QLatin1String(kCalEquipmentSection), "Address0", "22");
        MeasurementCalibrationWindow w;
        // The copied frequency and voltage are shown with one decimal, so 60 becomes "60.0".
        QCOMPARE(Box(&w, "txtFreq")->text(), QStringLiteral("60.0"));
        QCOMPARE(Box(&w, "txtVolt")->text(), QStringLiteral("230.0"));
        // Range 1 of the steady state selects optCalRange_1.
        QVERIFY(Child<QRadioButton>(&w, "optCalRange_1")->isChecked());
        QCOMPARE(Box(&w, "txtGPIBVolt")->text(), QStringLiteral("22"));
        QVERIFY(!Child<QCheckBox>(&w, "chkManualVolt")->isChecked());
        QVERIFY(Child<QCheckBox>(&w, "chkManualCurr")->isChecked());
    }

    // -----------------------------------------------------------------------------------------
    // Refused steps: nothing reaches the source
    // -----------------------------------------------------------------------------------------

    void refused_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("outputOn");
        QTest::addColumn<QString>("typed");        // empty: the meter gives the reference
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("accessKey");
        // Meter address used when typed is empty; 0 in rows that type a reference by hand.
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("boxAfter");
        // Every refusal except the zero shunt uses the exclamation style.
        const int warn = vbExclamation;
        // With the relay open, no beep sounds and the typed 115 is kept.
        QTest::newRow("relay open") << "Volt" << false << "115" << QStringList{} << true << 0
            << "Output relay is open. Program output first and\r\nclose output relay. Then try again." << warn << 0 << "115";
        // A typed reference of 0 is refused with two beeps.
        QTest::newRow("manual 0") << "Volt" << true << "0" << QStringList{} << true << 0
            << "Invalid DMM voltage reference reading data entry.\r\nEnter correct data and try again." << warn << 2 << "0";
        QTest::newRow("manual current not a number") << "Curr" << true << "x" << QStringList{} << true << 0
            << "Invalid DMM current reference reading data entry.\r\nEnter correct data and try again." << warn << 2 << "x";
        // The meter's reading is written into the reference box with three decimals, 14.900,
        // before the window refuses it as too low.
        QTest::newRow("meter reads 14.9 V") << "Volt" << true << "" << QStringList{kMeter34401, "meter.readings=14.9"}
            << true << kMeterAddress << kTooLow << warn << 2 << "14.900";
        // Without the 34401 meter in the profile, the reference box shows 0.000 and the step is
        // refused as too low.
        QTest::newRow("a meter of another identity") << "Volt" << true << "" << QStringList{} << true << kMeterAddress
            << kTooLow << warn << 2 << "0.000";
        // Pointing one address past the emulated meter finds no meter, and the box keeps "0".
        QTest::newRow("no meter at the address") << "Volt" << true << "" << QStringList{kMeter34401} << true
            << kMeterAddress + 1 << "Could not find DMM at specified address." << warn << 0 << "0";
        // refused sets every current row's shunt to 0, so the 0.05 V reading is divided by zero
        // and a critical box is shown.
        QTest::newRow("shunt of 0 ohm") << "Curr" << true << "" << QStringList{kMeter34401, "meter.readings=0.05"} << true
            << kMeterAddress << "Division by zero\r\nE1041" << int(vbCritical) << 0 << "0";
        // Numbers no meter on the output reads: its overload, or far beyond the 270 V range.
        QTest::newRow("meter overload 9.91e37") << "Volt" << true << "" << QStringList{kMeter34401, "meter.readings=9.91E+37"}
            << true << kMeterAddress << kTooLow << warn << 2 << "";
        // An implausible 1e30 reading leaves the reference box empty instead of showing the
        // number.
        QTest::newRow("meter reads 1e30 V") << "Volt" << true << "" << QStringList{kMeter34401, "meter.readings=1e30"}
            << true << kMeterAddress << kTooLow << warn << 2 << "";
        // With no access key stored, the step is refused before anything is unlocked.
        QTest::newRow("no access key stored") << "Volt" << true << "115" << QStringList{} << false << 0
            << CalAccessKeyMissingText() << warn << 0 << "115";
    }
    // Each row must end with exactly one message box, no traffic at all, the six buttons of the
    // default three-phase profile enabled again, and no recorded calibration change.
    void refused()
    {
        QFETCH(QString, quantity);
        QFETCH(bool, outputOn);
        QFETCH(QString, typed);
        QFETCH(QStringList, extra);
        QFETCH(bool, accessKey);
        QFETCH(int, address);
        QFETCH(QString, prompt);
        QFETCH(int, style);
        QFETCH(int, beeps);
        QFETCH(QString, boxAfter);
        CalSourceProfile p;
        p.extra = extra;
        p.accessKey = accessKey;
        QVERIFY(s.Start(p));
        // The relay-open row skips this step, which leaves the output off.
        if (outputOn)
            s.OutputOn();
        auto w = ShowWindow();
        // Index _0 is phase 1's reference box, the box whose text the row checks afterwards.
        QLineEdit *reference = Box(w.get(), "txtDMM" + quantity + "_0");
        if (typed.isEmpty())
            UseMeter(w.get(), quantity, address);
        else
            TypeText(reference, typed);
        // Every current row runs with a shunt of 0, including the row whose typed reference is not
        // a number.
        if (quantity == QLatin1String("Curr"))
            TypeText(Box(w.get(), "txtShuntFactor"), "0");
        // Traffic is read and then cleared, so the later comparison sees only what the click
        // sends.
        s.Traffic();
        s.emu->clearTraffic();
        Click(w.get(), "cmdCal" + quantity + "_0");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, prompt);
        QCOMPARE(MsgBoxSeam::shown()[0].style, style);
        QCOMPARE(BeepSeam::count(), beeps);
        QCOMPARE(reference->text(), boxAfter);
        // An empty list proves the refusal happens before any command or query reaches the source.
        QCOMPARE(s.Traffic(), QStringList());
        QCOMPARE(EnabledCalibrateButtons(w.get()).size(), 6);
        // A refused step must not count as a change.
        QVERIFY(!w->CalChanged());
    }

    // -----------------------------------------------------------------------------------------
    // Calibration steps
    // -----------------------------------------------------------------------------------------

    // A voltage step on firmware 0.95: one unlock per opening, the cycle waited for on the
    // source's "+1", "abort" after it, the coefficient and the source's own reading; the bus
    // monitor never shows the code.
    void voltageStep()
    {
        CalSourceProfile p;
        p.firmware = QStringLiteral("0.95");
        // The emulator's cycle lasts 3 s, so the click cannot return in under 3000 ms; 7000 ms
        // allows for the one-second polling waits.
        p.extra << "cal.cycle.ms=3000";
        QVERIFY(s.Start(p));
        s.OutputOn();
        // The command monitor is switched on and its list cleared, so MonitorLines later holds
        // only what this test sent.
        gMonitorCommands = 1;
        ShowViewerForm();
        gViewerForm->lstCommands->clear();
        auto w = ShowWindow();
        TypeText(Box(w.get(), "txtDMMVolt_0"), "115");
        s.Traffic();
        s.emu->clearTraffic();
        // This is the unlock code the source expects after "cal:pass"; it must not appear in the
        // monitor.
        const QString code = CalSource::Code();

        gWaitTimeScale = 1;   // the real one-second waits against the source's real cycle
        // WaitWatch samples the window while the step runs, keeping the longest countdown and the
        // status text seen.
        WaitWatch watch(w.get());
        QElapsedTimer t;
        t.start();
        Click(w.get(), "cmdCalVolt_0");
        const qint64 took = t.elapsed();
        watch.timer.stop();
        QVERIFY2(took >= 3000 && took < 7000, qPrintable(QString::number(took)));
        // Firmware 0.95 has a 130 s timed wait, and the status shows it as 2 min 10 sec, since 130
        // = 2 × 60 + 10.
        QCOMPARE(watch.longest, 130);
        QCOMPARE(watch.status, QStringLiteral("Waiting for calibration cycle completion...2 min 10 sec"));
        // Commands leaves out the queries: the unlock, the phase selection, the reference with
        // three decimals, "abort" after the cycle, and a selection again for the readback.
        QCOMPARE(s.Commands(), (QStringList{"cal:pass " + code, "inst:nsel 1", "cal:meas:volt 115.000", "abort", "inst:nsel 1"}));
        const QStringList traffic = s.Traffic();
        // The cycle's completion is polled with "*OPC?", which appears only in the full traffic.
        QVERIFY(traffic.contains(QStringLiteral("*OPC?")));
        // After the last "abort", the window reads the new coefficient, selects the phase and
        // reads the source's own voltage.
        QCOMPARE(traffic.mid(traffic.lastIndexOf(QStringLiteral("abort")) + 1),
                 (QStringList{"cal:meas:volt?", "inst:nsel 1", "meas:volt:ac?"}));
        QCOMPARE(Text(w.get(), "lblVoltCoef_0"), QStringLiteral("115"));
        QCOMPARE(Text(w.get(), "lblZqMVolt_0"), QStringLiteral("115.000"));
        QCOMPARE(Child<QStatusBar>(w.get(), "StatusBar1")->currentMessage(), QStringLiteral("Calibration sequence completed..."));
        // The progress bar and the override cursor are both reset when the step ends.
        QCOMPARE(Child<QProgressBar>(w.get(), "ProgressBar1")->value(), 0);
        QCOMPARE(EnabledCalibrateButtons(w.get()).size(), 6);
        QVERIFY(w->CalChanged());
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // The next step sends no unlock.
        gWaitTimeScale = 0.01;
        TypeText(Box(w.get(), "txtDMMVolt_1"), "116");
        s.Traffic();
        s.emu->clearTraffic();
        Click(w.get(), "cmdCalVolt_1");
        // No "cal:pass" this time: the window unlocks only once per opening.
        QCOMPARE(s.Commands(), (QStringList{"inst:nsel 2", "cal:meas:volt 116.000", "abort", "inst:nsel 2"}));
        QCOMPARE(Text(w.get(), "lblVoltCoef_1"), QStringLiteral("116"));
        QCOMPARE(ReadErrorQueue(), QString());

        // The monitor shows the unlock masked, and the loop checks that no line contains the real
        // code.
        QVERIFY(MonitorLines().contains(QStringLiteral("cal:pass ****")));
        for (const QString &line : MonitorLines())
            QVERIFY2(!line.contains(code), qPrintable(line));
    }

    // The source's readback after a step, answered with SCPI's not-a-number, is no reading: no
    // number in its label, and the status names it; the step itself went through.
    void readbackNoSourceGives()
    {
        QVERIFY(s.Start({}));
        s.OutputOn();
        auto w = ShowWindow();
        TypeText(Box(w.get(), "txtDMMVolt_0"), "115");
        // Only the readback query is answered with 9.91e37; the coefficient query still gets its
        // normal reply.
        QVERIFY(s.emu->setAnswer("tcp", "9.91e37", "meas:volt:ac?"));
        Click(w.get(), "cmdCalVolt_0");
        // Faults are cleared once the click returns, so later queries get normal answers.
        s.emu->clearFaults();
        QCOMPARE(Text(w.get(), "lblVoltCoef_0"), QStringLiteral("115"));
        QCOMPARE(Text(w.get(), "lblZqMVolt_0"), kNoReadingShown);
        QCOMPARE(Child<QStatusBar>(w.get(), "StatusBar1")->currentMessage(),
                 QStringLiteral("No reading of the voltage of phase 1 came from the source."));
        // A missing readback is reported only in the status bar, with no message box.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // 0.05 V across a shunt of 0.01 ohm is 5 A; the window writes only its own equipment keys.
    void currentStepThroughMeter()
    {
        CalSourceProfile p;
        // 115 V into a 23 ohm load draws 5 A, and the meter across the 0.01 ohm shunt then reads
        // 0.05 V.
        p.extra << kMeter34401 << "meter.shunt.ohms=0.01" << "load.ohms=23";
        QVERIFY(s.Start(p));
        const QString section = QLatin1String(kCalEquipmentSection);
        SaveSetting(section, "Shunt Factor", "0.0100000");
        // This key does not belong to the window; the test checks that it is unchanged after
        // closing.
        SaveSetting(section, "Cal Technician", "R. Vale");
        s.OutputOn(115);
        auto w = ShowWindow();
        // At opening the stored text is shown as it is, and leaving the box with Tab reformats it
        // to "0.01".
        QCOMPARE(Box(w.get(), "txtShuntFactor")->text(), QStringLiteral("0.0100000"));
        UseMeter(w.get(), "Curr");
        QLineEdit *shunt = Box(w.get(), "txtShuntFactor");
        shunt->setFocus();
        QTest::keyClick(shunt, Qt::Key_Tab);
        QCOMPARE(shunt->text(), QStringLiteral("0.01"));
        s.Traffic();
        s.emu->clearTraffic();
        Click(w.get(), "cmdCalCurr_0");
        // The meter's 0.05 V divided by the 0.01 ohm shunt gives the 5.000 A reference that is
        // sent.
        QCOMPARE(Box(w.get(), "txtDMMCurr_0")->text(), QStringLiteral("5.000"));
        QCOMPARE(s.Commands(), (QStringList{"cal:pass " + CalSource::Code(), "inst:nsel 1", "cal:meas:curr 5.000",
                                            "abort", "inst:nsel 1"}));
        QCOMPARE(Text(w.get(), "lblCurrCoef_0"), QStringLiteral("5"));
        QCOMPARE(Text(w.get(), "lblZqMCurr_0"), QStringLiteral("5.000"));
        QCOMPARE(ReadErrorQueue(), QString());

        // "No" is queued for the question that closing the window asks.
        MsgBoxSeam::answers().enqueue(vbNo);
        w->close();
        // The voltage meter address stays 0 and the current meter address is saved; the shunt
        // keeps its stored text, not the reformatted "0.01".
        QCOMPARE(GetSetting(section, "Address0"), QStringLiteral("0"));
        QCOMPARE(GetSetting(section, "Address1"), QStringLiteral("22"));
        QCOMPARE(GetSetting(section, "Shunt Factor"), QStringLiteral("0.0100000"));
        QCOMPARE(GetSetting(section, "Cal Technician"), QStringLiteral("R. Vale"));
    }

    // ABORT during the wait sends "abort" at once and again after the loop; closing the window
    // during the wait does the same, and the window goes once the step has ended.
    void abortDuringTheWait_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("ABORT") << false;
        QTest::newRow("closing the window") << true;
    }
    void abortDuringTheWait()
    {
        QFETCH(bool, close);
        CalSourceProfile p;
        p.firmware = QStringLiteral("0.95");
        // A 60 s cycle keeps the step running long enough for the timer below to act on it.
        p.extra << "cal.cycle.ms=60000";
        QVERIFY(s.Start(p));
        s.OutputOn();
        auto w = ShowWindow();
        TypeText(Box(w.get(), "txtDMMVolt_0"), "115");
        s.Traffic();
        s.emu->clearTraffic();
        // Click blocks while the window's wait processes events, so this 1.5 s timer fires inside
        // the running step.
        QTimer::singleShot(1500, w.get(), [&] {
            QVERIFY(w->StepRunning());
            if (close)
                w->close();
            else
                Click(w.get(), "cmdCurrAbort");
        });
        // The queued "No" is used only when the row closes the window; the ABORT row expects no
        // box at all.
        MsgBoxSeam::answers().enqueue(vbNo);
        QElapsedTimer t;
        t.start();
        Click(w.get(), "cmdCalVolt_0");
        // Well short of the source's minute, and long enough for the queries after Abort on a
        // busy machine.
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        // "abort" is sent twice: once at the interruption and once after the wait loop ends.
        QStringList commands = {"cal:pass " + CalSource::Code(), "inst:nsel 1", "cal:meas:volt 115.000", "abort", "abort",
                                "inst:nsel 1"};
        // Closing the window also sends "cal:pass 0" after the step.
        if (close)
            commands << "cal:pass 0";
        QCOMPARE(s.Commands(), commands);
        // The coefficient and the readback are still read, and the change counts.
        QCOMPARE(Text(w.get(), "lblVoltCoef_0"), QStringLiteral("115"));
        QCOMPARE(Text(w.get(), "lblZqMVolt_0"), QStringLiteral("115.000"));
        QVERIFY(w->CalChanged());
        // The window goes only in the closing row, and only after the step has finished.
        QCOMPARE(w->isVisible(), !close);
        QCOMPARE(MsgBoxSeam::shown().size(), close ? 1 : 0);
        QCOMPARE(ReadErrorQueue(), QString());
        // "+1" shows that the source reports its operations complete once both aborts have been
        // sent.
        QCOMPARE(s.Ask("*opc?"), QStringLiteral("+1"));
    }

    // Without a link the timed wait runs its whole length: 10 s below firmware 0.95, 130 s from
    // it (shortened here), and only the phases in use are enabled again.
    void simulationStep_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("enabledAfter");
        QTest::newRow("0.94 voltage") << "0.94" << int(Phases::Three) << "Volt" << 10
            << QStringList{"Volt0", "Volt1", "Volt2", "Curr0", "Curr1", "Curr2"};
        QTest::newRow("0.95 voltage") << "0.95" << int(Phases::Three) << "Volt" << 130
            << QStringList{"Volt0", "Volt1", "Volt2", "Curr0", "Curr1", "Curr2"};
        QTest::newRow("single-phase current") << "1.21" << int(Phases::Single) << "Curr" << 100
            << QStringList{"Volt0", "Curr0"};
    }
    void simulationStep()
    {
        QFETCH(QString, firmware);
        QFETCH(int, phases);
        QFETCH(QString, quantity);
        QFETCH(int, length);
        QFETCH(QStringList, enabledAfter);
        CalSourceProfile p;
        p.firmware = firmware;
        p.phases = Phases(phases);
        // No access key is stored, yet no refusal box appears, so the simulated step does not
        // check for the key.
        p.accessKey = false;   // nothing is unlocked without a source
        QVERIFY(s.Start(p, IF_SIMULATION));
        // 130 s scaled by 0.002 runs in about 0.26 s, while the countdown still shows the full
        // length.
        gWaitTimeScale = 0.002;
        gSteadyState.OutputOn = 1;
        // In simulation the readback shows this current limit, 12.500, for a current step, and
        // 115.000 for a voltage step.
        gSteadyState.Phase[0].CurrentLimit = 12.5;
        auto w = ShowWindow();
        TypeText(Box(w.get(), "txtDMM" + quantity + "_0"), "5");
        WaitWatch watch(w.get());
        Click(w.get(), "cmdCal" + quantity + "_0");
        watch.timer.stop();
        QCOMPARE(watch.longest, length);
        const QString coefficient = Text(w.get(), "lbl" + quantity + "Coef_0");
        // A simulated coefficient is any number with exactly two decimals, possibly negative.
        QVERIFY2(QRegularExpression(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$")).match(coefficient).hasMatch(), qPrintable(coefficient));
        QCOMPARE(Text(w.get(), "lblZqM" + quantity + "_0"), quantity == QLatin1String("Volt") ? QStringLiteral("115.000") : QStringLiteral("12.500"));
        // A single-phase unit enables only phase 1's buttons again.
        QCOMPARE(EnabledCalibrateButtons(w.get()), enabledAfter);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void helpShowsItsTopic()
    {
        QVERIFY(s.Start({}, IF_SIMULATION));
        auto w = ShowWindow();
        // The window's help opens its own topic page.
        QCOMPARE(HelpPageOpenedBy(w.get()), QStringLiteral("frmMcZqs.html"));
    }

    // -----------------------------------------------------------------------------------------
    // Meter addresses and shunt
    // -----------------------------------------------------------------------------------------

    void addressEntry_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("shown");
        // A pasted 7.6 is rounded to the whole address 8.
        QTest::newRow("7.6 pasted") << "7.6" << true << "8";
        // A pasted 7.5 also becomes 8, the even neighbour of the two.
        QTest::newRow("7.5 pasted: halves to even") << "7.5" << true << "8";
        // Typed key by key, the point is dropped, so 7.6 becomes 76.
        QTest::newRow("7, a point and 6 typed") << "7.6" << false << "76";
        QTest::newRow("not a number") << "abc" << false << "0";
        // Values are clamped to 32767, the largest signed 16-bit number.
        QTest::newRow("beyond 16 bits") << "99999" << true << "32767";
    }
    void addressEntry()
    {
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(QString, shown);
        QVERIFY(s.Start({}, IF_SIMULATION));
        auto w = ShowWindow();
        QLineEdit *box = Box(w.get(), "txtGPIBVolt");
        box->setFocus();
        box->selectAll();
        if (pasted)
            box->insert(input);
        else
            QTest::keyClicks(box, input);
        QCOMPARE(box->text(), shown);
        // The equipment record follows the box, so the address is the shown text read as an
        // integer.
        QCOMPARE(w->Equipment().Address[0], shown.toInt());
    }

    // -----------------------------------------------------------------------------------------
    // Faulty links
    // -----------------------------------------------------------------------------------------

    // A source or meter that answers late, answers garbage or drops the link during a voltage
    // step: the step ends within a bound, a lost meter reading sends no reference, and a cycle
    // or a coefficient the source never reported is not shown as done; the window stays usable.
    void linkFaults_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("message");   // empty: the step succeeds
        QTest::addColumn<bool>("sent");         // the reference went to the source
        // The meter's endpoint name is "gpib:" followed by its address.
        const QString meter = QStringLiteral("gpib:%1").arg(kMeterAddress);
        QTest::newRow("coefficient late within the time-out") << "tcp" << "delay" << 600 << "cal:meas:volt?" << "" << true;
        // The reference reaches the source, but a garbage coefficient reply leaves the coefficient
        // label empty.
        QTest::newRow("coefficient garbage") << "tcp" << "garbage" << 0 << "cal:meas:volt?"
                                             << "The source gave no valid reply for the new coefficient." << true;
        // A garbage meter reading is treated as no meter, so the reference is never sent.
        QTest::newRow("meter reading garbage") << meter << "garbage" << 0 << "meas:volt:ac?"
                                               << "Could not find DMM at specified address." << false;
        QTest::newRow("meter reading late within the time-out") << meter << "delay" << 600 << "meas:volt:ac?" << "" << true;
        // Dropping the link during the completion poll means the cycle is never shown as done.
        QTest::newRow("link dropped during the cycle") << "tcp" << "close" << 0 << "*opc?"
                                                       << "The source did not report the calibration cycle complete." << true;
    }
    void linkFaults()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, kind);
        QFETCH(int, value);
        QFETCH(QString, match);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        CalSourceProfile p;
        p.extra << kMeter34401;
        QVERIFY(s.Start(p));
        s.OutputOn();
        auto w = ShowWindow();
        // Faults on tcp use a typed reference, which keeps the meter out of the step.
        if (endpoint == QLatin1String("tcp"))
            TypeText(Box(w.get(), "txtDMMVolt_0"), "115");
        else
            UseMeter(w.get(), "Volt");
        s.Traffic();
        s.emu->clearTraffic();
        MsgBoxSeam::reset();
        // A single fault of the row's kind is set on the endpoint's reply to the row's match
        // query.
        QVERIFY(s.emu->setFault(endpoint, kind, value, 1, match));

        QElapsedTimer t;
        t.start();
        Click(w.get(), "cmdCalVolt_0");
        // Each fault must end the step within 15 s.
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        // A short wait lets the emulator record any traffic still in flight before it is read.
        QTest::qWait(100);
        QCOMPARE(s.emu->traffic("tcp").contains(QStringLiteral("cal:meas:volt 115.000")), sent);
        const QString status = Child<QStatusBar>(w.get(), "StatusBar1")->currentMessage();
        if (message.isEmpty()) {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(status, QStringLiteral("Calibration sequence completed..."));
            QCOMPARE(Text(w.get(), "lblVoltCoef_0"), QStringLiteral("115"));
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QVERIFY2(MsgBoxSeam::shown()[0].prompt.contains(message), qPrintable(MsgBoxSeam::shown()[0].prompt));
            QVERIFY(status != QStringLiteral("Calibration sequence completed..."));
            // A coefficient the source never reported stays blank, but only when the reference was
            // actually sent.
            if (sent)
                QCOMPARE(Text(w.get(), "lblVoltCoef_0"), QString());
        }
        // The window stays usable.
        QVERIFY(w->isVisible());
        // Whatever the fault, the step must have ended, with all six buttons enabled and no
        // override cursor left.
        QVERIFY(!w->StepRunning());
        QCOMPARE(EnabledCalibrateButtons(w.get()).size(), 6);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

// Generates main, which creates the application object and runs every private slot of the test
// class.
QTEST_MAIN(TestFrmMcZqs)
#include "tst_frmmczqs.moc"
