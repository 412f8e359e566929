// The main window's output switches against the emulated source: the commands each switch
// sends, its hold-off and read-backs, the front-panel lock on every link, and that a rebuild
// (panel not live) moves the record without sending a setting.
#include "MainFormFixture.h"
#include "link/CommandLayer.h"

// Qt Test runs init before and cleanup after every test function, and before and after every row
// of a data-driven one, so each row starts a fresh fixture; each _data function adds the rows that
// its partner reads with QFETCH or QTEST.
class TestSwitches : public QObject {
    Q_OBJECT
private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    void relayWaitsHoldOff();
    void rangeSwitchRescalesCurrent();
    void phaseModeSwitchRebuilds();
    void singlePhaseDisablesPhasesBC();
    void senseProtectionImpedance_data();
    void senseProtectionImpedance();
    void senseNotSentOnThirdFamily();
    void overloadDelay_data();
    void overloadDelay();
    void regulation();
    void frontPanelLockLan_data();
    void frontPanelLockLan();
    void frontPanelLockSerial();
    void frontPanelLockGpib();
    void frontPanelLockSimulation();
    void waveformCommand_data();
    void waveformCommand();
    void waveformWithoutAdvancedOption();
    void waveformProtectionDropsVoltage();
    void clipLevelRelayOpen();
    void clipLevelRelayClosed_data();
    void clipLevelRelayClosed();
    void rebuildSendsNoSetting();
    void phaseSelectorLoadsAngle();
    void replyOverflowIsTrapped_data();
    void replyOverflowIsTrapped();

private:
    // Shared by every test; the tests reach the window through f.form and the emulated source
    // through f.emu, and read what was sent through Traffic, Commands and Ask.
    MainFormFixture f;
};

// ---------------------------------------------------------------------------------------------
// Relay, range, phase mode
// ---------------------------------------------------------------------------------------------

void TestSwitches::relayWaitsHoldOff()
{
    QVERIFY(f.ConnectLan());
    // With a scale of 1 and a 300 ms hold-off, the click below must block for at least 300 ms, and
    // the timer measures that.
    gWaitTimeScale = 1;
    gRelayHoldOffMs = 300;
    QElapsedTimer t;
    t.start();
    f.form->optRelay[1]->click();
    QVERIFY(t.elapsed() >= 300);
    // Each setting is followed by one error query, so the whole exchange for the click is exactly
    // these two messages.
    QCOMPARE(f.Traffic(), QStringList({"outp 1", "syst:err?"}));
    QCOMPARE(gSteadyState.OutputOn, 1);
    QCOMPARE(StatusPanelText(4), QStringLiteral("Output ON"));
    QCOMPARE(f.Ask("outp?").trimmed(), QStringLiteral("1"));
    // While the output is on, the checked relay button's text turns red.
    QCOMPARE(f.form->optRelay[1]->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Cleared so that the off click's exchange is compared on its own.
    f.emu->clearTraffic();
    f.form->optRelay[0]->click();
    QCOMPARE(f.Traffic(), QStringList({"outp 0", "syst:err?"}));
    QCOMPARE(StatusPanelText(4), QStringLiteral("Output OFF"));
}

// 150 V and 300 V ranges: the high range halves the current range and the slider's position,
// the low range doubles them again; the position never passes the slider's end.
void TestSwitches::rangeSwitchRescalesCurrent()
{
    QVERIFY(f.ConnectLan());
    QVERIFY(f.form->optRange[0]->isChecked());
    // At 1000 the current slider sits above the 800 that the high range allows, so the clamp
    // checked below is really exercised.
    f.form->hscCur->setValue(1000);
    f.emu->clearTraffic();
    gWaitTimeScale = 1;
    gRelayHoldOffMs = 200;
    QElapsedTimer t;
    t.start();
    f.form->optRange[1]->click();
    // The range switch waits out the hold-off too, here 200 ms.
    QVERIFY(t.elapsed() >= 200);
    QCOMPARE(gSteadyState.VoltageRange, 1);
    QCOMPARE(f.Ask("volt:rang?").toDouble(), 300.0);
    // The amplitude slider's maximum is ten steps per volt of range: 300 V gives 3000 here and 150
    // V gives 1500 below.
    QCOMPARE(f.form->hscAmp->maximum(), 3000);
    // The source's 16 A of the low range become 8 A; the position never passes the end.
    QCOMPARE(f.form->hscCur->maximum(), 800);
    QVERIFY(f.form->hscCur->value() <= 800);
    const QStringList traffic = f.Traffic();
    const int rangeAt = traffic.indexOf(QStringLiteral("volt:rang 300.0"));
    // indexOf gives -1 when absent, so a result above 0 also requires at least one message before
    // the range command.
    QVERIFY2(rangeAt > 0, qPrintable(traffic.join(" | ")));
    QCOMPARE(traffic.value(rangeAt + 1), QStringLiteral("syst:err?"));
    // The source's steady state and maximum voltages are read back after the switch, each once.
    QVERIFY(traffic.mid(rangeAt).contains(QStringLiteral("volt:rang?")));
    QVERIFY(traffic.last().contains(QStringLiteral("volt? max")));
    // Counted from the range command on, the phase count is read back exactly once, and the
    // maximum voltage once per phase: 3 in three-phase mode, 1 otherwise.
    QCOMPARE(traffic.mid(rangeAt).count(QStringLiteral("syst:conf:nout?")), 1);
    QCOMPARE(traffic.mid(rangeAt).filter(QStringLiteral("volt? max")).size(), gSteadyState.ThreePhase ? 3 : 1);

    f.emu->clearTraffic();
    f.form->optRange[0]->click();
    QCOMPARE(gSteadyState.VoltageRange, 0);
    QVERIFY(f.Commands().contains(QStringLiteral("volt:rang 150.0")));
    QCOMPARE(f.form->hscAmp->maximum(), 1500);
    // Back in the low range, the current maximum returns to 1600, which is 16 A at a hundred steps
    // per ampere.
    QCOMPARE(f.form->hscCur->maximum(), 1600);
}

void TestSwitches::phaseModeSwitchRebuilds()
{
    // The emulator is started with the given option, and the record is then set to single phase
    // and the panel rebuilt, so phase A's option is checked and phase B's box is disabled before
    // the click.
    QVERIFY(f.ConnectLan({"phase.mode=1"}));
    gSteadyState.ThreePhase = 0;
    f.Rebuild();
    QVERIFY(f.form->optPhase[0]->isChecked());
    QVERIFY(!f.form->chkPh[1]->isEnabled());
    f.emu->clearTraffic();

    f.form->optPhase[1]->click();
    const QStringList traffic = f.Traffic();
    // The match is exact and case-sensitive; unlike the range test, the switch command may be the
    // first message.
    const int switchAt = traffic.indexOf(QStringLiteral("SYST:CONF:NOUT 3"));
    QVERIFY2(switchAt >= 0, qPrintable(traffic.join(" | ")));
    // The phases go to 0 V before the switch; the steady state is read back after it, and with
    // it each phase's maximum voltage, once: the rebuilt panel takes them as read.
    QVERIFY(traffic.mid(switchAt).contains(QStringLiteral("freq?")));
    QCOMPARE(traffic.mid(switchAt).count(QStringLiteral("syst:conf:nout?")), 1);
    // Only the first read-back carries the uncoupling prefix and selects phase 1; the next two
    // only select phases 2 and 3.
    QCOMPARE(traffic.mid(switchAt).filter(QStringLiteral("volt? max")),
             (QStringList{"inst:coup none;:inst:nsel 1;:volt? max", "inst:nsel 2;:volt? max", "inst:nsel 3;:volt? max"}));
    // The emulator's answer carries a sign, so the expected text is "+3".
    QCOMPARE(f.Ask("syst:conf:nout?").trimmed(), QStringLiteral("+3"));
    QCOMPARE(gSteadyState.ThreePhase, 1);
    QVERIFY(f.form->optPhase[1]->isChecked());
    QVERIFY(f.form->chkPh[1]->isEnabled());
    QVERIFY(f.form->chkPh[2]->isEnabled());
    QVERIFY(f.form->cmbWave[1]->isEnabled());
    QCOMPARE(StatusPanelText(1), QStringLiteral("Ready..."));
}

void TestSwitches::singlePhaseDisablesPhasesBC()
{
    // The test does not connect: it checks only the record and the widgets after a rebuild in
    // three-phase mode.
    gSteadyState.ThreePhase = 1;
    f.Rebuild();
    // Phase A is unchecked first, so the assertion below shows that going to single phase checks
    // it again.
    f.form->chkPh[0]->setChecked(false);
    const float before = f.form->mMaxCurrent;
    f.form->optPhase[0]->click();
    QCOMPARE(gSteadyState.ThreePhase, 0);
    QVERIFY(f.form->chkPh[0]->isChecked());
    for (int i = 1; i < 3; ++i) {
        QVERIFY(!f.form->chkPh[i]->isEnabled());
        QVERIFY(!f.form->optPhaseSelect[i]->isEnabled());
        QVERIFY(!f.form->cmbWave[i]->isEnabled());
    }
    // Single phase must allow at least three times the three-phase maximum current, with 0.01 of
    // slack for float rounding; for example, 10 A before needs at least 29.99 A after.
    QVERIFY(f.form->mMaxCurrent >= before * 3 - 0.01f);
}

void TestSwitches::senseProtectionImpedance_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("command");
    // Each row names a radio-button group, the index of the button clicked, and the exact command
    // expected.
    QTest::newRow("sense ext") << "optSense" << 1 << "volt:sens ext";
    QTest::newRow("sense int") << "optSense" << 0 << "volt:sens int";
    QTest::newRow("CV") << "optProt" << 1 << "curr:prot:stat on";
    QTest::newRow("CC") << "optProt" << 0 << "curr:prot:stat off";
    QTest::newRow("flicker") << "optIvra" << 1 << "OUTP:IVRA ENG";
    QTest::newRow("bypass") << "optIvra" << 0 << "OUTP:IVRA BYP";
}

void TestSwitches::senseProtectionImpedance()
{
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(QString, command);
    QVERIFY(f.ConnectLan());
    // The buttons are found by object name, for example "optSense_1" and its partner "optSense_0";
    // 1 - index picks the other button of the pair.
    auto *other = f.form->findChild<QRadioButton *>(control + QStringLiteral("_") + QString::number(1 - index));
    auto *button = f.form->findChild<QRadioButton *>(control + QStringLiteral("_") + QString::number(index));
    QVERIFY(button && other);
    // With mPanelReady false the partner is checked without sending anything, so the click below
    // is a real change and the traffic holds only its own command.
    f.form->mPanelReady = false;
    other->setChecked(true);
    f.form->mPanelReady = true;
    f.emu->clearTraffic();
    button->click();
    QCOMPARE(f.Traffic().value(0), command);
    QCOMPARE(f.Traffic().value(1), QStringLiteral("syst:err?"));
    QVERIFY(MsgBoxSeam::shown().isEmpty());
    // This picks the record field that belongs to the clicked group; afterwards the field must
    // equal the clicked index.
    const int field = control == QLatin1String("optSense") ? gSteadyState.ExternalSense
        : control == QLatin1String("optProt")              ? gSteadyState.CurrentProtection
                                                           : gSteadyState.IvraEngaged;
    QCOMPARE(field, index);
}

void TestSwitches::senseNotSentOnThirdFamily()
{
    // The fixture is restarted with 14 as its start argument; on that start the sense switch still
    // moves the record but nothing goes out.
    f.Stop();
    f.Start(14);
    QVERIFY(f.ConnectLan());
    f.form->optSense[1]->setChecked(true);
    QCOMPARE(gSteadyState.ExternalSense, 1);
    QVERIFY(f.Traffic().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Overload delay and regulation
// ---------------------------------------------------------------------------------------------

void TestSwitches::overloadDelay_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("action");      // "enter" or "up" / "down"
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("command");
    // Typed values are kept within 0.10 to 5.00, shown with two decimals and sent with three; for
    // example, 7 becomes 5.00 and 0.05 becomes 0.10.
    QTest::newRow("7 typed") << "7" << "enter" << "5.00" << "curr:prot:del 5.000";
    QTest::newRow("0.05 typed") << "0.05" << "enter" << "0.10" << "curr:prot:del 0.100";
    QTest::newRow("2.5 typed") << "2.5" << "enter" << "2.50" << "curr:prot:del 2.500";
    // The spin buttons step by 0.01 and send two decimals; at either end the value does not move,
    // but the command is still sent.
    QTest::newRow("down at 0.10") << "0.10" << "down" << "0.10" << "curr:prot:del 0.10";
    QTest::newRow("up at 1.00") << "1.00" << "up" << "1.01" << "curr:prot:del 1.01";
    QTest::newRow("up at 5.00") << "5.00" << "up" << "5.00" << "curr:prot:del 5.00";
}

void TestSwitches::overloadDelay()
{
    QFETCH(QString, start);
    QFETCH(QString, action);
    QVERIFY(f.ConnectLan());
    f.form->txtCLDelay->setText(start);
    if (action == QLatin1String("enter"))
        QTest::keyClick(f.form->txtCLDelay, Qt::Key_Return);
    else
        f.form->spnCLDelay[action == QLatin1String("up") ? 0 : 1]->click();
    QTEST(f.form->txtCLDelay->text(), "shown");
    QTEST(f.Traffic().value(0), "command");
    // The record holds the value parsed from the shown text, and the emulator's answer matches it
    // as a float.
    QCOMPARE(gSteadyState.ClDelay, ParseSingle(f.form->txtCLDelay->text()));
    QCOMPARE(float(f.Ask("curr:prot:del?").toDouble()), gSteadyState.ClDelay);
}

void TestSwitches::regulation()
{
    QVERIFY(f.ConnectLan());
    // With the panel not live, ALC is turned off and trip checked without any command, and the
    // trip box is then disabled because ALC is off.
    f.form->mPanelReady = false;
    f.form->chkALC->setChecked(false);
    f.form->chkALTrip->setChecked(true);
    f.form->mPanelReady = true;
    QVERIFY(!f.form->chkALTrip->isEnabled());
    f.emu->clearTraffic();

    // The three clicks move AlcMode through 1, 2 and 0, sending "on", "reg" and "off"; in the
    // expected list only the first and the last command are followed by an error query.
    f.form->chkALC->click();                       // engaged with trip: on
    QCOMPARE(gSteadyState.AlcMode, 1);
    QVERIFY(f.form->chkALTrip->isEnabled());
    f.form->chkALTrip->click();                    // trip off: regulate
    QCOMPARE(gSteadyState.AlcMode, 2);
    f.form->chkALC->click();                       // off
    QCOMPARE(gSteadyState.AlcMode, 0);
    QVERIFY(!f.form->chkALTrip->isEnabled());
    QCOMPARE(f.Traffic(), QStringList({"volt:alc on", "syst:err?", "volt:alc reg", "volt:alc off",
                                       "syst:err?"}));
    QCOMPARE(StatusPanelText(1), QStringLiteral("Ready..."));
}

// ---------------------------------------------------------------------------------------------
// Front-panel lock
// ---------------------------------------------------------------------------------------------

void TestSwitches::frontPanelLockLan_data()
{
    QTest::addColumn<float>("firmware");
    QTest::addColumn<QStringList>("locked");
    // The firmware revision decides whether the lock also sends "syst:rwl": 0.88 and above does,
    // 0.87 sends only "syst:rem".
    QTest::newRow("fw 1.70") << 1.70f << QStringList({"syst:rem", "syst:rwl"});
    QTest::newRow("fw 0.88") << 0.88f << QStringList({"syst:rem", "syst:rwl"});
    QTest::newRow("fw 0.87") << 0.87f << QStringList({"syst:rem"});
}

void TestSwitches::frontPanelLockLan()
{
    QFETCH(float, firmware);
    QVERIFY(f.ConnectLan());
    // The revision is set after connecting, so the row's value is the one in force when the box is
    // clicked.
    gFirmwareRevision = firmware;
    // After connecting the panel starts locked, so the first click unlocks it with "syst:loc"
    // alone.
    QVERIFY(f.form->chkFront->isChecked());
    f.form->chkFront->click();
    QCOMPARE(f.Traffic(), QStringList({"syst:loc"}));
    f.emu->clearTraffic();
    f.form->chkFront->click();
    QTEST(f.Traffic(), "locked");
}

void TestSwitches::frontPanelLockSerial()
{
    QVERIFY(f.ConnectSerial());
    f.form->chkFront->click();
    f.form->chkFront->click();
    // QTRY_COMPARE processes events and retries until the list matches or its timeout passes; both
    // clicks' commands are expected in a single list.
    QTRY_COMPARE(f.Traffic(), QStringList({"syst:loc", "syst:rem", "syst:rwl"}));
}

// On GPIB the lock is a bus operation (remote enable, local) and "ABORT" to the source.
void TestSwitches::frontPanelLockGpib()
{
    QVERIFY(f.ConnectGpib());
    f.form->chkFront->click();
    // Bus operations are recorded on their own "gpib" channel, and only the first four characters
    // are compared.
    QCOMPARE(f.emu->traffic(QStringLiteral("gpib")).value(0).left(4), QStringLiteral("@LOC"));
    f.emu->clearTraffic();
    f.form->chkFront->click();
    QCOMPARE(f.emu->traffic(QStringLiteral("gpib")).value(0).left(4), QStringLiteral("@REN"));
    QCOMPARE(f.Traffic(), QStringList({"ABORT"}));
    QVERIFY(MsgBoxSeam::shown().isEmpty());

    // A command on GPIB first locks a panel that was left unlocked.
    f.form->chkFront->click();
    f.emu->clearTraffic();
    SendCommand(0, QStringLiteral("outp 0"));
    QVERIFY(f.form->chkFront->isChecked());
    QCOMPARE(f.emu->traffic(QStringLiteral("gpib")).value(0).left(4), QStringLiteral("@REN"));
    QCOMPARE(f.Traffic(), QStringList({"ABORT", "outp 0 "}));   // GPIB sends a blank after it

    // Without the window the command layer's tick does nothing.
    delete f.form;
    f.form = nullptr;
    gMainForm = nullptr;
    f.emu->clearTraffic();
    SendCommand(0, QStringLiteral("outp 0"));
    QCOMPARE(f.Traffic(), QStringList({"outp 0 "}));
}

void TestSwitches::frontPanelLockSimulation()
{
    // No link is made here, so the click meets the simulation case, which prompts and leaves the
    // box unchecked.
    f.form->chkFront->click();
    QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("No interface available to Lock or Unlock Front panel!"));
    QVERIFY(!f.form->chkFront->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Waveform and clipped sine
// ---------------------------------------------------------------------------------------------

void TestSwitches::waveformCommand_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("waveform");
    QTest::addColumn<QString>("command");
    // Phase A's command carries the uncoupling prefix, while B and C only select their phase; list
    // index 1 sends "squ" and index 2 sends "csin".
    QTest::newRow("A square") << 0 << 1 << "inst:coup none;:inst:nsel 1;:func squ";
    QTest::newRow("B square") << 1 << 1 << "inst:nsel 2;:func squ";
    QTest::newRow("C clipped") << 2 << 2 << "inst:nsel 3;:func csin";
}

void TestSwitches::waveformCommand()
{
    QFETCH(int, phase);
    QFETCH(int, waveform);
    QVERIFY(f.ConnectLan());
    // Three-phase mode is rebuilt, so the B and C lists are enabled.
    gSteadyState.ThreePhase = 1;
    f.Rebuild();
    f.emu->clearTraffic();
    f.form->cmbWave[phase]->setCurrentIndex(waveform);
    QCOMPARE(gSteadyState.Phase[phase].Waveform, waveform);
    QTEST(f.Traffic().value(0), "command");
    QCOMPARE(f.Traffic().value(1), QStringLiteral("syst:err?"));
    QVERIFY(f.Traffic().last().contains(QStringLiteral("volt? max")));
    // isVisibleTo(f.form) judges visibility relative to the form even when the form is not shown;
    // the clip frame and the phase's clip list appear only for index 2.
    QCOMPARE(f.form->fraClip->isVisibleTo(f.form), waveform == 2);
    QCOMPARE(f.form->cmbClip[phase]->isVisibleTo(f.form), waveform == 2);
}

void TestSwitches::waveformWithoutAdvancedOption()
{
    QVERIFY(f.ConnectLan());
    // With the advanced option cleared, index 2 still moves the record and shows the clip list at
    // the record's level of 12, but no ":func " command goes out.
    gOptions[OPT_ADV] = 0;
    gSteadyState.Phase[0].ClipLevel = 12;
    f.emu->clearTraffic();
    f.form->cmbWave[0]->setCurrentIndex(2);
    QCOMPARE(gSteadyState.Phase[0].Waveform, 2);
    QVERIFY(f.form->fraClip->isVisibleTo(f.form));
    QCOMPARE(f.form->cmbClip[0]->currentIndex(), 12);
    for (const QString &m : f.Traffic())
        QVERIFY2(!m.contains(QStringLiteral(":func ")), qPrintable(m));
}

// With waveform protection a phase above half the range goes to 0 V before a square wave.
void TestSwitches::waveformProtectionDropsVoltage()
{
    QVERIFY(f.ConnectLan());
    gWaveformProtection = 1;
    gSteadyState.ThreePhase = 0;
    gSteadyState.VoltageRange = 0;
    // In the 150 V range, half the range is 75 V, so 120 V on phase A is above it and must drop to
    // 0 V.
    gSteadyState.Phase[0].Voltage = 120;
    f.Rebuild();
    QCOMPARE(f.form->lblAmp[0]->text(), QStringLiteral("120.0"));
    f.emu->clearTraffic();
    f.form->cmbWave[0]->setCurrentIndex(1);
    const QStringList commands = f.Commands();
    const int squareAt = commands.indexOf(QStringLiteral("inst:coup none;:inst:nsel 1;:func squ"));
    // The value must be above 0, so the square command must have something before it; the 0 V
    // command must be among those earlier commands.
    QVERIFY2(squareAt > 0, qPrintable(commands.join(" | ")));
    QVERIFY(commands.mid(0, squareAt).contains(QStringLiteral("volt 0.0")));
    QCOMPARE(gSteadyState.Phase[0].Voltage, 0.0f);
    QCOMPARE(f.Ask("volt?").toDouble(), 0.0);
}

void TestSwitches::clipLevelRelayOpen()
{
    QVERIFY(f.ConnectLan());
    // With the output off in the record, the clip level goes straight out with no prompt.
    gSteadyState.OutputOn = 0;
    f.emu->clearTraffic();
    f.form->cmbClip[1]->setCurrentIndex(10);
    QCOMPARE(gSteadyState.Phase[1].ClipLevel, 10);
    QCOMPARE(f.Traffic(), QStringList({"inst:nsel 2;:func:csin 10 thd", "syst:err?"}));
    QVERIFY(MsgBoxSeam::shown().isEmpty());
}

// With the relay closed the engineer is warned; Yes drops every phase to 0 V before the level
// changes, No changes and sends nothing.
void TestSwitches::clipLevelRelayClosed_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(vbYes);
    QTest::newRow("no") << int(vbNo);
}

void TestSwitches::clipLevelRelayClosed()
{
    QFETCH(int, answer);
    QVERIFY(f.ConnectLan());
    // The emulator is set to 115 V on all phases, and the record is made to agree, before the clip
    // level changes.
    f.Ask("inst:coup all;:volt 115");
    gSteadyState.OutputOn = 1;
    gSteadyState.Phase[0].ClipLevel = 5;
    for (PhaseSettingsRec &p : gSteadyState.Phase)
        p.Voltage = 115;
    // Level 5 is set in the list without sending anything, to serve as the starting point.
    f.form->mPanelReady = false;
    f.form->cmbClip[0]->setCurrentIndex(5);
    f.form->mPanelReady = true;
    f.emu->clearTraffic();
    // The queued answer is what the message box returns when the prompt below appears.
    MsgBoxSeam::answers().enqueue(answer);

    f.form->cmbClip[0]->setCurrentIndex(20);
    QCOMPARE(MsgBoxSeam::lastPrompt(),
             QStringLiteral("WARNING: Changing clip level will require output voltage\r\n"
                            "to be dropped to 0 V. Do you wish to proceed?"));
    QCOMPARE(MsgBoxSeam::shown().last().style, vbYesNo + vbQuestion + vbDefaultButton2);
    // For No, nothing is sent, the record and the list stay at 5, and phase B keeps its 115 V.
    if (answer == vbNo) {
        QVERIFY(f.Traffic().isEmpty());
        QCOMPARE(gSteadyState.Phase[0].ClipLevel, 5);
        QCOMPARE(f.form->cmbClip[0]->currentIndex(), 5);
        QCOMPARE(gSteadyState.Phase[1].Voltage, 115.0f);
        return;
    }
    const QStringList commands = f.Commands();
    // A single coupled command drops every phase, and only after it is phase 1's new level sent.
    QCOMPARE(commands.value(0), QStringLiteral("inst:coup all;:volt:ac 0.0"));
    QCOMPARE(commands.value(1), QStringLiteral("inst:nsel 1;:func:csin 20 thd"));
    QCOMPARE(gSteadyState.Phase[0].ClipLevel, 20);
    for (const PhaseSettingsRec &p : gSteadyState.Phase)
        QCOMPARE(p.Voltage, 0.0f);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(f.Ask(QStringLiteral("inst:nsel %1;:volt?").arg(n)).toDouble(), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Rebuild and selector
// ---------------------------------------------------------------------------------------------

// The program's own setting of the switches (panel not live) moves the record and sends no
// setting; only the maximum-voltage read-back goes out.
void TestSwitches::rebuildSendsNoSetting()
{
    // With the panel not live, every switch, the delay entry and phase A's waveform are set as a
    // rebuild would set them.
    QVERIFY(f.ConnectLan());
    f.form->mPanelReady = false;
    f.form->optRelay[1]->setChecked(true);
    f.form->optRange[1]->setChecked(true);
    f.form->optSense[1]->setChecked(true);
    f.form->optProt[1]->setChecked(true);
    f.form->optIvra[1]->setChecked(true);
    f.form->chkALTrip->setChecked(false);
    f.form->chkALC->setChecked(true);
    f.form->txtCLDelay->setText(QStringLiteral("2"));
    QTest::keyClick(f.form->txtCLDelay, Qt::Key_Return);
    f.form->cmbWave[0]->setCurrentIndex(1);
    f.form->mPanelReady = true;
    QCOMPARE(gSteadyState.OutputOn, 1);
    QCOMPARE(gSteadyState.VoltageRange, 1);
    QCOMPARE(gSteadyState.ExternalSense, 1);
    QCOMPARE(gSteadyState.CurrentProtection, 1);
    QCOMPARE(gSteadyState.IvraEngaged, 1);
    // ALC checked with trip unchecked gives mode 2, the same mapping the regulation test uses.
    QCOMPARE(gSteadyState.AlcMode, 2);
    QCOMPARE(gSteadyState.ClDelay, 2.0f);
    QCOMPARE(gSteadyState.Phase[0].Waveform, 1);
    // Only maximum-value queries and the phase-count query may go out; the check after the loop
    // requires at least one of them.
    for (const QString &m : f.Traffic())
        QVERIFY2(m.contains(QStringLiteral("? max")) || m.startsWith(QStringLiteral("syst:conf:nout?")),
                 qPrintable(m));
    QVERIFY(!f.Traffic().isEmpty());
}

void TestSwitches::phaseSelectorLoadsAngle()
{
    gSteadyState.ThreePhase = 1;
    // An angle of 120.5 becomes slider value 1205, which is ten steps per degree.
    gSteadyState.Phase[2].PhaseAngle = 120.5f;
    f.Rebuild();
    f.form->optPhaseSelect[2]->click();
    QCOMPARE(f.form->txtPhsc->text(), f.form->lblPhs[2]->text());
    QCOMPARE(f.form->hscPhase->value(), 1205);
}

// ---------------------------------------------------------------------------------------------
// A reply too large for its field
// ---------------------------------------------------------------------------------------------

// A source that answers 1e39 to "volt? max": each handler that reads the maximum back shows
// "Overflow", keeps the maximum it had, and the station goes on.
void TestSwitches::replyOverflowIsTrapped_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("high range") << "range";
    QTest::newRow("phase mode") << "phase mode";
    QTest::newRow("waveform list") << "waveform";
}

void TestSwitches::replyOverflowIsTrapped()
{
    QFETCH(QString, control);
    // The emulator answers 1e39 to "volt? max", so every read-back of the maximum overflows.
    QVERIFY(f.ConnectLan({"phase.mode=1", "answer.volt? max=1e39"}));
    gSteadyState.ThreePhase = 0;
    f.Rebuild();
    // The rebuild's own read-backs could not use the answer either: told once, not raised.
    QCOMPARE(MsgBoxSeam::shown().size(), 1);
    QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("volt? max")));
    // 123 serves as a marker, so the check below can show that the handler kept the maximum it
    // had.
    gMaxVoltage = {123, 123, 123};
    // Reset so that only the boxes raised by the action below are counted.
    MsgBoxSeam::reset();

    if (control == QLatin1String("range"))
        f.form->optRange[1]->click();
    else if (control == QLatin1String("phase mode"))
        f.form->optPhase[1]->click();
    else
        f.form->cmbWave[0]->setCurrentIndex(1);

    bool overflowShown = false;
    for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
        overflowShown = overflowShown || (box.prompt == QLatin1String("Overflow") && box.style == vbInformation);
    QVERIFY2(overflowShown, qPrintable(MsgBoxSeam::lastPrompt()));
    QCOMPARE(gMaxVoltage[0], 123.0f);

    // The station goes on working.
    f.emu->clearTraffic();
    f.form->optRelay[1]->click();
    QCOMPARE(f.Ask("outp?").trimmed(), QStringLiteral("1"));
}

QTEST_MAIN(TestSwitches)
#include "tst_switches.moc"
