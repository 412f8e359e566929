// Configuration dialog against the emulated source: the load's queries and firmware gates, the
// power rating, the settings that act on a click, the deferred settings every close sends, the
// user limits and their refusal, and a source that answers late, garbage or not at all.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "shell/SourceConfigurationDialog.h"
#include "support/DialogTest.h"
#include "support/HelpPage.h"
#include "support/SourceDialogFixture.h"

namespace {

// The queries a source at firmware 1.70 gets while the dialog loads, in the order sent. "*opt?" is
// asked first and again last. Every 1.70 row of loadAsksInOrder_data expects exactly this list, on
// any bus and with any phase count.
const QStringList kLoadQueries = {"freq:mode?", "*opt?", "syst:cont?", "meas:thd:mode?", "list:mode?", "*opt?"};

// Uses isVisibleTo(dlg) rather than isVisible, so it tells whether the named child would show with
// the dialog even when the dialog itself was never shown, as in loadAsksInOrder.
bool Shown(QWidget *dlg, const QString &name)
{
    return Child<QWidget>(dlg, name)->isVisibleTo(dlg);
}

// The checked state of the named radio button or check box; both derive from QAbstractButton, so
// one helper serves both kinds.
bool Ticked(QWidget *dlg, const QString &name)
{
    return Child<QAbstractButton>(dlg, name)->isChecked();
}

// The messages of the traffic that are not queries.
QStringList CommandsOf(const QStringList &traffic)
{
    QStringList commands;
    // A message counts as a query if it holds '?' anywhere, not only at its end, so "syst:err?"
    // and "syst:comm:lan:addr? ncon" are both dropped.
    for (const QString &m : traffic)
        if (!m.contains(QLatin1Char('?')))
            commands << m;
    return commands;
}

} // namespace

// Each test starts its own emulated source through StartSource and builds a fresh dialog, and
// cleanup tears both down, so no test sees another's traffic or globals.
class TestFrmConfig : public QObject {
    Q_OBJECT

    SourceDialogFixture f;

    // The station's records of a source of model 1 and the emulator's default limits.
    static void SourceRecords()
    {
        // Runs after f.Start, so these values are the ones in place when a test builds the dialog.
        gModelIndex = 1;
        // Shown as "1000.0" in txtLimit[0], and copied into txtSoft[0] when the user limits are
        // reset to maximum.
        gSourceLimits.FreqLimitHigh = 1000;
        gSourceLimits.FreqLimitLow = 45;
        gSourceLimits.HighRangeVolts = 270;
        gSourceLimits.LowRangeVolts = 135;
        // Shown as "10.00" in txtLimit[4]: currents get two decimals, frequencies one.
        gSourceLimits.CurrentLimit = 10;
        // Read by the tests as upper frequency, lower frequency, upper voltage, lower voltage.
        // txtSoft[0] shows "500.0", and UL_FREQ_MAX stays 500 until a close stores new values.
        gUserLimits = {500, 45, 270, 135};
    }

    // kind is one of the IF_ interface values. A false return lets each test stop at its QVERIFY
    // before touching a source that did not start.
    bool StartSource(const DialogSourceProfile &p, int kind)
    {
        if (!f.Start(p, kind))
            return false;
        SourceRecords();
        return true;
    }

private slots:
    // Runs after every test function. It removes top-level windows still open, such as message
    // boxes, then stops the source and its links so the next test starts from nothing.
    void cleanup()
    {
        DeleteTopLevelWindows();
        f.Stop();
    }

    // -----------------------------------------------------------------------------------------
    // Load
    // -----------------------------------------------------------------------------------------

    void loadAsksInOrder_data()
    {
        // One row per bus and firmware. queries is the exact traffic the dialog's construction
        // must produce.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QStringList>("queries");
        // The three 1.70 rows cover each bus and each phase layout, so the phase count is shown
        // not to change the queries.
        QTest::newRow("LAN single 1.7") << int(IF_LAN) << int(SourcePhases::Single) << "1.70" << kLoadQueries;
        QTest::newRow("serial three 1.7") << int(IF_SERIAL) << int(SourcePhases::Three) << "1.70" << kLoadQueries;
        QTest::newRow("GPIB split 1.7") << int(IF_GPIB) << int(SourcePhases::Split) << "1.70" << kLoadQueries;
        // At 0.80 only the clock mode and the options are asked. 0.87 adds the controller query
        // but still skips the THD and list modes.
        QTest::newRow("LAN 0.8") << int(IF_LAN) << int(SourcePhases::Three) << "0.80"
                                 << QStringList{"freq:mode?", "*opt?", "*opt?"};
        QTest::newRow("LAN 0.87") << int(IF_LAN) << int(SourcePhases::Single) << "0.87"
                                  << QStringList{"freq:mode?", "*opt?", "syst:cont?", "*opt?"};
        // Simulation sends nothing, and the traffic checks below are skipped for this row.
        QTest::newRow("simulation") << int(IF_SIMULATION) << int(SourcePhases::Single) << "1.70" << QStringList();
    }
    void loadAsksInOrder()
    {
        QFETCH(int, kind);
        QFETCH(int, phases);
        QFETCH(QString, firmware);
        QFETCH(QStringList, queries);
        // The profile is phases, firmware, option list, then extra emulator settings.
        QVERIFY(StartSource({SourcePhases(phases), firmware, QStringLiteral("ADV,LAN"), {}}, kind));
        // Built but not shown: all load queries happen in the constructor, as the traffic check
        // straight after proves.
        SourceConfigurationDialog dlg;
        // Firmware gates traced from the checks below: 0.80 hides the controller, THD and relay
        // holdoff frames and disables trigger mode. 0.87 shows the controller but not THD. Only
        // 1.70 shows relay holdoff, transient mode, RI level and box 14.
        const bool old = firmware == QLatin1String("0.80");
        if (kind != IF_SIMULATION) {
            QCOMPARE(f.Traffic(), queries);
            QVERIFY(f.ErrorQueueEmpty());
        }
        QCOMPARE(dlg.windowTitle(), QStringLiteral("AC Source Configuration"));
        // With no controller setting in the profile, and in simulation, the label reads MASTER.
        QCOMPARE(dlg.lblControllerState->text(), QStringLiteral("MASTER"));
        QCOMPARE(Shown(&dlg, "fraController"), !old);
        QCOMPARE(Shown(&dlg, "fraTHDMode"), !old && firmware != QLatin1String("0.87"));
        QCOMPARE(Shown(&dlg, "fraRelayHoldoff"), !old && firmware == QLatin1String("1.70"));
        QCOMPARE(Shown(&dlg, "fraTransMode"), firmware == QLatin1String("1.70"));
        QCOMPARE(Shown(&dlg, "fraRILevel"), firmware == QLatin1String("1.70"));
        QCOMPARE(dlg.fraTrigMode->isEnabled(), !old);
        QCOMPARE(Shown(&dlg, "chkOption_14"), !old && firmware == QLatin1String("1.70"));
        QCOMPARE(dlg.txtPhase->text(), QString::number(gSourceLimits.PhaseCAngle));
        // The NOUT box is enabled only for split and three-phase sources.
        QCOMPARE(dlg.chkOption[OPT_NOUT]->isEnabled(), phases != int(SourcePhases::Single));
        QCOMPARE(dlg.chkOption[14]->text(), QStringLiteral("LAN"));
        QCOMPARE(dlg.chkOption[5]->text(), QStringLiteral("Reserved"));
        // Showing the source's state marks nothing: a plain close sends nothing.
        if (kind != IF_SIMULATION)
            f.emu->clearTraffic();
        // OK hides the dialog. Empty traffic and no message box show that displaying the loaded
        // state marked no setting as changed.
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        if (kind != IF_SIMULATION)
            QCOMPARE(f.Traffic(), QStringList());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // What the source says selects the options; the station's records fill the rest.
    void loadShowsTheSourceState()
    {
        // controller=AUX and the extra options make every group differ from its first choice, so a
        // missed answer would show.
        QVERIFY(StartSource({SourcePhases::Three, "1.70", "ADV,LAN,MIL704,OPT1,FC", {"controller=AUX"}}, IF_LAN));
        // Sent straight to the source, outside the station's traffic. sens, fund and eot then
        // appear as optSync_1, optTHDMode_1 and optTransMode_1.
        f.Ask(QStringLiteral("freq:mode sens;:meas:thd:mode fund;:list:mode eot"));
        gOptions[OPT_ADV] = 1;   // as the limits query read it before the dialog
        gSourceLimits.ImpedanceMax = 1000;
        gSourceLimits.ImpedanceMin = 17;
        gSerialNumber = QStringLiteral("12345");
        gRelayHoldOffMs = 350;
        // Station records: RiMode 2 selects optRemInhibit_2, RiLevelHigh 0 selects optRILevel_0,
        // and gTriggerOutStrobe 1 selects optTrigMode_1.
        gSteadyState.RiMode = 2;
        gSteadyState.RiLevelHigh = 0;
        gTriggerOutStrobe = 1;
        SourceConfigurationDialog dlg;
        // Reading sens also writes the globals: ExtSync becomes -1 and AuxSync 0, the same -1/0
        // pattern the clock tests use.
        QVERIFY(Ticked(&dlg, "optSync_1"));
        QVERIFY(gSteadyState.ExtSync == -1 && gSteadyState.AuxSync == 0);
        QCOMPARE(dlg.lblControllerState->text(), QStringLiteral("AUX"));
        QVERIFY(Ticked(&dlg, "optTHDMode_1"));
        QVERIFY(Ticked(&dlg, "optTransMode_1"));
        QVERIFY(Ticked(&dlg, "optRemInhibit_2"));
        QVERIFY(Ticked(&dlg, "optRILevel_0"));
        QVERIFY(Ticked(&dlg, "optTrigMode_1"));
        QCOMPARE(dlg.txtRelayHoldoff->text(), QStringLiteral("350"));
        QVERIFY(Shown(&dlg, "fraImpedance"));
        QCOMPARE(dlg.txtImpedance[0]->text(), QStringLiteral("1000"));
        QCOMPARE(dlg.txtImpedance[1]->text(), QStringLiteral("17"));
        // The five boxes the test expects for the five options in the profile; a failure names the
        // box index.
        for (int box : {OPT_ADV, OPT_LAN, OPT_MIL704, OPT_AMD24, OPT_FC})
            QVERIFY2(dlg.chkOption[box]->isChecked(), qPrintable(QString::number(box)));
        // DO160 was not reported, so its box stays clear.
        QVERIFY(!dlg.chkOption[OPT_DO160]->isChecked());
        QVERIFY(Shown(&dlg, "cmdLANSettings"));
        QCOMPARE(dlg.lblSerial->text(), QStringLiteral("Serial number = 12345"));
        // Firmware "1.70" is shown as "Rev = 1.7", without the trailing zero.
        QCOMPARE(dlg.lblFWRev->text(), QStringLiteral("Rev = 1.7"));
        QCOMPARE(dlg.txtLimit[0]->text(), QStringLiteral("1000.0"));
        QCOMPARE(dlg.txtLimit[4]->text(), QStringLiteral("10.00"));
        QCOMPARE(dlg.txtSoft[0]->text(), QStringLiteral("500.0"));
        // Read-only boxes take no click.
        ClickControl(&dlg, QStringLiteral("chkOption_3"));
        QVERIFY(!dlg.chkOption[OPT_DO160]->isChecked());
        QVERIFY(f.ErrorQueueEmpty());
    }

    void clockSyncFollowsTheAuxOption_data()
    {
        // options and mode are set on the source before the load. selected is the optSync index
        // expected, and auxEnabled whether the aux choice can be picked.
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("auxEnabled");
        QTest::newRow("internal, no AUX") << "" << "fix" << 0 << false;
        // With AUX, the ext mode selects choice 2. Choice 2 becomes available and line sync
        // (choice 1) does not.
        QTest::newRow("aux unit following -LKM") << "AUX" << "ext" << 2 << true;
    }
    void clockSyncFollowsTheAuxOption()
    {
        QFETCH(QString, options);
        QFETCH(QString, mode);
        QFETCH(int, selected);
        QFETCH(bool, auxEnabled);
        QVERIFY(StartSource({SourcePhases::Single, "1.70", options, {}}, IF_SERIAL));
        f.Ask(QStringLiteral("freq:mode ") + mode);
        SourceConfigurationDialog dlg;
        QVERIFY(dlg.optSync[selected]->isChecked());
        // The aux and line choices are enabled in turn, never both, so the two checks mirror each
        // other.
        QCOMPARE(dlg.optSync[2]->isEnabled(), auxEnabled);
        QCOMPARE(dlg.optSync[1]->isEnabled(), !auxEnabled);
        QCOMPARE(gSteadyState.AuxSync, auxEnabled ? -1 : 0);
    }

    void masterAndAuxNeverTickedTogether()
    {
        // The source reports both MAST and AUX. The dialog must tick exactly one of the two; the
        // test does not say which.
        QVERIFY(StartSource({SourcePhases::Single, "1.70", "MAST,AUX", {}}, IF_LAN));
        SourceConfigurationDialog dlg;
        QVERIFY(!(dlg.chkOption[OPT_MAST]->isChecked() && dlg.chkOption[OPT_AUX]->isChecked()));
        QVERIFY(dlg.chkOption[OPT_MAST]->isChecked() || dlg.chkOption[OPT_AUX]->isChecked());
    }

    void powerRating_data()
    {
        // shown is txtLimit[5] in thousands with one decimal: "9.0" for 9000 W, "4.5" for 4500.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("maxPower");
        QTest::newRow("9000Zq") << 3 << "9.0" << 9000.0;
        QTest::newRow("3000Zq") << 0 << "4.5" << 4500.0;
        QTest::newRow("18000Zr") << 13 << "13.5" << 13500.0;
    }
    void powerRating()
    {
        QFETCH(int, model);
        QFETCH(QString, shown);
        QFETCH(double, maxPower);
        // Every row uses the same current and voltage records, so the differing ratings come from
        // the model index alone.
        QVERIFY(StartSource({}, IF_SIMULATION));
        gModelIndex = model;
        gSourceLimits.CurrentLimit = 10;
        gSourceLimits.LowRangeVolts = 150;
        SourceConfigurationDialog dlg;
        QCOMPARE(dlg.txtLimit[5]->text(), shown);
        // Compared within 0.01 as a float; on failure the actual MaxPower is printed.
        QVERIFY2(qAbs(gSourceLimits.MaxPower - maxPower) < 0.01, qPrintable(QString::number(gSourceLimits.MaxPower)));
    }

    // -----------------------------------------------------------------------------------------
    // Settings that act on a click
    // -----------------------------------------------------------------------------------------

    void clickSendsAtOnce_data()
    {
        // Each row names a control, the one command its click must send, and a query whose answer
        // proves the source took it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("answer");
        // The rows are spread over the LAN, GPIB and serial buses.
        QTest::newRow("latch") << int(IF_LAN) << "optRemInhibit_1" << "outp:ri:mode latc" << "outp:ri:mode?" << "LATC";
        QTest::newRow("inhibit off") << int(IF_GPIB) << "optRemInhibit_2" << "outp:ri:mode off" << "outp:ri:mode?" << "OFF";
        // The close level is choice 0 and sends "low". RiLevelHigh is set to 1 first, so this
        // click is a change.
        QTest::newRow("level close") << int(IF_SERIAL) << "optRILevel_0" << "outp:ri:lev low" << "outp:ri:lev?" << "LOW";
        QTest::newRow("THD fundamental") << int(IF_LAN) << "optTHDMode_1" << "meas:thd:mode fund" << "meas:thd:mode?" << "FUND";
        QTest::newRow("transient EOT") << int(IF_GPIB) << "optTransMode_1" << "list:mode eot" << "list:mode?" << "EOT";
        // ASCII transfers over serial only: over LAN the box is locked on, as
        // asciiTransfersStayOnOverLan checks.
        QTest::newRow("ASCII transfers") << int(IF_SERIAL) << "chkAsciiMode" << "meas:array:mode asc" << "meas:array:mode?" << "ASC";
    }
    void clickSendsAtOnce()
    {
        QFETCH(int, kind);
        QFETCH(QString, control);
        QFETCH(QString, command);
        QFETCH(QString, query);
        QFETCH(QString, answer);
        QVERIFY(StartSource({SourcePhases::Three, "1.70", "", {}}, kind));
        gSteadyState.RiLevelHigh = 1;   // as the source starts
        SourceConfigurationDialog dlg;
        // Shown and exposed before ClickControl clicks the control.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Clears the load's queries so the traffic holds only the click's command.
        f.emu->clearTraffic();
        ClickControl(&dlg, control);
        // Exactly one message, with no read-back, proves the setting goes out on the click and not
        // at close.
        QCOMPARE(f.Traffic(), QStringList{command});
        QCOMPARE(f.Ask(query), answer);
        QVERIFY(f.ErrorQueueEmpty());
    }

    // Without a link, the clicks only change globals: latch gives RiMode 1 and ASCII gives
    // gArrayAscii -1.
    void latchInSimulation()
    {
        QVERIFY(StartSource({}, IF_SIMULATION));
        SourceConfigurationDialog dlg;
        dlg.show();
        ClickControl(&dlg, QStringLiteral("optRemInhibit_1"));
        QCOMPARE(gSteadyState.RiMode, 1);
        ClickControl(&dlg, QStringLiteral("chkAsciiMode"));
        QCOMPARE(gArrayAscii, -1);
    }

    // Over LAN the ASCII box is checked and disabled. A click leaves it checked and sends nothing.
    void asciiTransfersStayOnOverLan()
    {
        QVERIFY(StartSource({}, IF_LAN));
        SourceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(dlg.chkAsciiMode->isChecked());
        QVERIFY(!dlg.chkAsciiMode->isEnabled());
        f.emu->clearTraffic();
        ClickControl(&dlg, QStringLiteral("chkAsciiMode"));
        QVERIFY(dlg.chkAsciiMode->isChecked());
        QCOMPARE(f.Traffic(), QStringList());
    }

    // -----------------------------------------------------------------------------------------
    // Deferred settings: every close sends them
    // -----------------------------------------------------------------------------------------

    void relayHoldoffEntry()
    {
        QVERIFY(StartSource({SourcePhases::Split, "1.70", "", {}}, IF_LAN));
        // The holdoff the dialog loads; the box falls back to it when an entry is refused.
        gRelayHoldOffMs = 100;
        SourceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // 1500 is refused: Return restores "100", the global keeps 100, and the dialog stays open
        // because Enter triggers no button.
        TypeText(dlg.txtRelayHoldoff, QStringLiteral("1500"));
        QTest::keyClick(dlg.txtRelayHoldoff, Qt::Key_Return);
        QCOMPARE(dlg.txtRelayHoldoff->text(), QStringLiteral("100"));
        QCOMPARE(gRelayHoldOffMs, 100);
        QVERIFY(dlg.isVisible());   // Enter pressed no button
        // 250 is taken at once into gRelayHoldOffMs, but nothing reaches the source until the
        // dialog closes.
        TypeText(dlg.txtRelayHoldoff, QStringLiteral("250"));
        QTest::keyClick(dlg.txtRelayHoldoff, Qt::Key_Return);
        QCOMPARE(gRelayHoldOffMs, 250);
        f.emu->clearTraffic();
        // Even Cancel sends the deferred holdoff, while gDialogResult reads 0. Worked: 250 ms goes
        // out as "0.250" seconds and reads back as 0.25.
        QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(f.Traffic(), QStringList{"pons:relay:hold 0.250"});
        QCOMPARE(f.Ask(QStringLiteral("pons:relay:hold?")).toDouble(), 0.25);
        QVERIFY(f.ErrorQueueEmpty());
    }

    void triggerOutputSentAtClose_data()
    {
        // The rows AddCancelRows adds for leaving without OK, plus a Close row that uses cmdOK.
        AddCancelRows();
        QTest::newRow("Close") << QStringLiteral("Close");
    }
    void triggerOutputSentAtClose()
    {
        QFETCH(QString, how);
        QVERIFY(StartSource({SourcePhases::Three, "1.70", "", {}}, IF_GPIB));
        SourceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        f.emu->clearTraffic();
        // The click alone sets gTriggerOutStrobe to 0. Only the close sends "fstr" and sets it to
        // 1.
        ClickControl(&dlg, QStringLiteral("optTrigMode_1"));
        QCOMPARE(gTriggerOutStrobe, 0);
        if (how == QLatin1String("Close"))
            QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        else
            LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        // gDialogResult is 1 only when cmdOK closed the dialog, yet every way of leaving sends the
        // command.
        QCOMPARE(gDialogResult, how == QLatin1String("Close") ? 1 : 0);
        QCOMPARE(f.Traffic(), QStringList{"outp:ttlt:mode fstr"});
        QCOMPARE(gTriggerOutStrobe, 1);
        QCOMPARE(f.Ask(QStringLiteral("outp:ttlt:mode?")), QStringLiteral("FSTR"));
    }

    void extSyncWithoutSignal()
    {
        // sync.signal=0 gives the emulator no external sync signal, so a request for line sync
        // fails on the source.
        QVERIFY(StartSource({SourcePhases::Single, "1.70", "", {"sync.signal=0"}}, IF_LAN));
        SourceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Chosen before the traffic is cleared; only the close's own messages are checked.
        ClickControl(&dlg, QStringLiteral("optSync_1"));
        f.emu->clearTraffic();
        // The test requires this close to take at least 750 ms.
        QElapsedTimer waited;
        waited.start();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(waited.elapsed() >= 750);
        QVERIFY(!dlg.isVisible());
        const QStringList traffic = f.Traffic();
        // The close sends the mode in upper case, reads the error queue, and ends with *CLS.
        QCOMPARE(traffic.first(), QStringLiteral("FREQ:MODE SENS"));
        QCOMPARE(traffic.last(), QStringLiteral("*CLS"));
        QVERIFY(traffic.contains(QStringLiteral("syst:err?")));
        // Exactly one box, under the program title, carrying the source's -221 error and ending
        // with the fallback text.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString prompt = MsgBoxSeam::shown().first().prompt;
        QVERIFY2(prompt.contains(QLatin1String("-221")), qPrintable(prompt));
        QVERIFY(prompt.endsWith(QLatin1String("\r\nExternal Sync signal or -LNS option not found!\r\nClock mode set back to internal.")));
        QCOMPARE(MsgBoxSeam::shown().first().title, gProgramTitle);
        // The station keeps the mode chosen; the source stayed on its own clock.
        QCOMPARE(gSteadyState.ExtSync, -1);
        QCOMPARE(f.Ask(QStringLiteral("freq:mode?")), QStringLiteral("FIX"));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void clockSyncCommands_data()
    {
        // start is the mode set on the source before the load. choice is the optSync index
        // clicked, and command the one the close must send.
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("mode");
        // -LKM needs the AUX option. The close sends FREQ:MODE EXT, and the source then reports
        // AUX.
        QTest::newRow("to -LKM") << "AUX" << "fix" << 2 << "FREQ:MODE EXT" << "AUX";
        QTest::newRow("internal") << "" << "sens" << 0 << "FREQ:MODE FIX" << "FIX";
        QTest::newRow("line") << "" << "fix" << 1 << "FREQ:MODE SENS" << "SENS";
    }
    void clockSyncCommands()
    {
        QFETCH(QString, options);
        QFETCH(QString, start);
        QFETCH(int, choice);
        QFETCH(QString, command);
        QFETCH(QString, mode);
        QVERIFY(StartSource({SourcePhases::Three, "1.70", options, {}}, IF_SERIAL));
        // Waits scaled down so this close stays short.
        gWaitTimeScale = 0.01;
        f.Ask(QStringLiteral("freq:mode ") + start);
        SourceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The object name is built from the index, e.g. choice 2 clicks optSync_2.
        ClickControl(&dlg, QStringLiteral("optSync_%1").arg(choice));
        f.emu->clearTraffic();
        dlg.close();   // the close box
        QVERIFY(!dlg.isVisible());
        // CommandsOf drops the error-queue read, leaving the mode command and *CLS. No box appears
        // because the source accepts the mode.
        QCOMPARE(CommandsOf(f.Traffic()), (QStringList{command, "*CLS"}));
        QCOMPARE(f.Ask(QStringLiteral("freq:mode?")), mode);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // Worked: choice 2 gives AuxSync -1 and ExtSync 0, choice 1 the reverse, and choice 0
        // leaves both 0.
        QCOMPARE(gSteadyState.AuxSync, choice == 2 ? -1 : 0);
        QCOMPARE(gSteadyState.ExtSync, choice == 1 ? -1 : 0);
    }

    // -----------------------------------------------------------------------------------------
    // User limits
    // -----------------------------------------------------------------------------------------

    void lowerFrequencyFloor_data()
    {
        // stored is the lower frequency the close keeps after 10 is typed.
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<float>("stored");
        // Worked: 10 Hz is raised to 17 at firmware 1.5, to 16 at 1.8, and to 45 at 0.9. Each row
        // ends with one warning box.
        QTest::newRow("1.5") << "1.5" << 17.0f;
        QTest::newRow("1.8") << "1.8" << 16.0f;
        QTest::newRow("0.9") << "0.9" << 45.0f;
    }
    void lowerFrequencyFloor()
    {
        QFETCH(QString, firmware);
        QFETCH(float, stored);
        QVERIFY(StartSource({SourcePhases::Single, firmware, "", {}}, IF_SIMULATION));
        SourceRecords();
        SourceConfigurationDialog dlg;
        dlg.show();
        // Types a lower frequency below every floor in the rows.
        TypeText(dlg.txtSoft[1], QStringLiteral("10"));
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gUserLimits[UL_FREQ_MIN], stored);
        // The upper limit is left at its 500 record.
        QCOMPARE(gUserLimits[UL_FREQ_MAX], 500.0f);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().prompt,
                 QStringLiteral("Warning. Program made changes to User Limits\r\nto avoid conflicts !"));
        QCOMPARE(gDialogResult, 1);
    }

    void lowerAboveUpperRefusesEveryClose_data()
    {
        AddCancelRows();
        QTest::newRow("Close") << QStringLiteral("Close");
    }
    void lowerAboveUpperRefusesEveryClose()
    {
        QFETCH(QString, how);
        QVERIFY(StartSource({}, IF_SIMULATION));
        SourceRecords();
        SourceConfigurationDialog dlg;
        dlg.show();
        // Upper 400 with lower 500 must be refused for every way of leaving. The dialog stays
        // open, one box explains why, and nothing is stored.
        TypeText(dlg.txtSoft[0], QStringLiteral("400"));
        TypeText(dlg.txtSoft[1], QStringLiteral("500"));
        if (how == QLatin1String("Close"))
            QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        else
            LeaveDialog(dlg, how);
        QVERIFY(dlg.isVisible());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().prompt,
                 QStringLiteral("Sorry. User data entry error.\r\n"
                                "Upper Freq Limit must be greater than lower Freq limit.\r\n"
                                "Window will not close."));
        QCOMPARE(gUserLimits[UL_FREQ_MAX], 500.0f);
        // Equal limits pass; a negative one is taken as its size.
        TypeText(dlg.txtSoft[1], QStringLiteral("400"));
        TypeText(dlg.txtSoft[3], QStringLiteral("-50"));
        // Worked: both frequency limits are stored as 400, and the typed -50 for the low voltage
        // is stored as 50.
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gUserLimits[UL_FREQ_MAX], 400.0f);
        QCOMPARE(gUserLimits[UL_FREQ_MIN], 400.0f);
        QCOMPARE(gUserLimits[UL_VAC_LOW], 50.0f);
    }

    void negativeLowerFrequencyStoresItsSize()
    {
        QVERIFY(StartSource({}, IF_SIMULATION));
        SourceRecords();
        SourceConfigurationDialog dlg;
        dlg.show();
        // Upper 400 and lower -50: the close stores 50 and shows no box.
        TypeText(dlg.txtSoft[0], QStringLiteral("400"));
        TypeText(dlg.txtSoft[1], QStringLiteral("-50"));
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gUserLimits[UL_FREQ_MIN], 50.0f);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void setUserLimitsToMaximum_data()
    {
        // lowLimit overrides the source's low frequency record, and lower is the text the reset
        // must show.
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<float>("lowLimit");
        QTest::addColumn<QString>("lower");
        // Worked: at 1.2 a 45 Hz record gives 17.0, but a 360 Hz record stays 360.0. 1.8 gives
        // 16.0 and 0.9 gives 45.0.
        QTest::newRow("1.2, 45 Hz") << "1.2" << 45.0f << "17.0";
        QTest::newRow("1.2, 360 Hz") << "1.2" << 360.0f << "360.0";
        QTest::newRow("1.8, 45 Hz") << "1.8" << 45.0f << "16.0";
        QTest::newRow("0.9, 45 Hz") << "0.9" << 45.0f << "45.0";
    }
    void setUserLimitsToMaximum()
    {
        QFETCH(QString, firmware);
        QFETCH(float, lowLimit);
        QFETCH(QString, lower);
        QVERIFY(StartSource({SourcePhases::Single, firmware, "", {}}, IF_SIMULATION));
        SourceRecords();
        // Set after SourceRecords, which would otherwise put 45 back.
        gSourceLimits.FreqLimitLow = lowLimit;
        SourceConfigurationDialog dlg;
        dlg.show();
        // The reset fills the four boxes from the source records: 1000.0, the lower floor, 270.0
        // and 135.0.
        QTest::mouseClick(dlg.cmdResetUserLimits, Qt::LeftButton);
        QCOMPARE(dlg.txtSoft[0]->text(), QStringLiteral("1000.0"));
        QCOMPARE(dlg.txtSoft[1]->text(), lower);
        QCOMPARE(dlg.txtSoft[2]->text(), QStringLiteral("270.0"));
        QCOMPARE(dlg.txtSoft[3]->text(), QStringLiteral("135.0"));
        // Only the close stores them.
        QCOMPARE(gUserLimits[UL_FREQ_MAX], 500.0f);
    }

    void entryErrorBoxStoredAtClose()
    {
        QVERIFY(StartSource({}, IF_SIMULATION));
        SourceRecords();
        // With this global at 1, the dialog loads the box checked.
        gDisplayEntryErrors = 1;
        SourceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(dlg.chkDataEntryError->isChecked());
        // The click alone leaves the global at 1. Escape closes with result 0 and still stores the
        // cleared box as 0.
        ClickControl(&dlg, QStringLiteral("chkDataEntryError"));
        QCOMPARE(gDisplayEntryErrors, 1);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDisplayEntryErrors, 0);
        QCOMPARE(gDialogResult, 0);
    }

    // -----------------------------------------------------------------------------------------
    // LAN settings and help
    // -----------------------------------------------------------------------------------------

    void lanSettingsSummary()
    {
        // The profile sets both addresses and the port, but no gateway or host bits.
        QVERIFY(StartSource({SourcePhases::Single, "1.70", "LAN", {"lan.addr=10.0.0.7", "lan.ncon.addr=10.0.0.9", "lan.port=5025"}}, IF_LAN));
        SourceConfigurationDialog dlg;
        dlg.show();
        f.emu->clearTraffic();
        // One button sends seven queries: the user address, gateway and host bits, the same three
        // with "ncon", then the port.
        QTest::mouseClick(dlg.cmdLANSettings, Qt::LeftButton);
        QCOMPARE(f.Traffic(), (QStringList{"syst:comm:lan:addr?", "syst:comm:lan:gwad?", "syst:comm:lan:hbits?",
                                           "syst:comm:lan:addr? ncon", "syst:comm:lan:gwad? ncon",
                                           "syst:comm:lan:hbits? ncon", "syst:comm:lan:port?"}));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const auto box = MsgBoxSeam::shown().first();
        QCOMPARE(box.title, QStringLiteral("LAN Setting Summary"));
        // The gateway and host bits are not set by the profile, so these are the emulator's own
        // answers.
        QCOMPARE(box.prompt, QStringLiteral("User LAN Settings:\r\nIP Address = 10.0.0.7\r\nGateway = 192.168.0.1\r\n"
                                            "Host bits = 8\r\n\r\nNetwork Connection Settings:\r\n"
                                            "IP Address = 10.0.0.9\r\nGateway = 192.168.0.1\r\nHost bits = 8\r\n"
                                            "Socket port = 5025"));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void lanSettingsInSimulation()
    {
        QVERIFY(StartSource({}, IF_SIMULATION));
        // Setting OPT_LAN shows the button in simulation. Its click answers with the simulation
        // message instead of queries.
        gOptions[OPT_LAN] = 1;
        SourceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(dlg.cmdLANSettings->isVisible());
        QTest::mouseClick(dlg.cmdLANSettings, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Program is in simulation mode. No interface available\r\n"
                                                         "to power source to query this information."));
    }

    void helpOpensItsPage()
    {
        QVERIFY(StartSource({}, IF_SIMULATION));
        SourceConfigurationDialog dlg;
        dlg.show();
        // Compares the help page the dialog opens with its expected name.
        QCOMPARE(HelpPageOpenedBy(&dlg), QStringLiteral("frmConfig.html"));
    }

    // -----------------------------------------------------------------------------------------
    // A faulty link
    // -----------------------------------------------------------------------------------------

    void faultyLinkLoads_data()
    {
        // fault is the emulator's fault kind, and match the load query whose reply it spoils.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("match");
        QTest::newRow("LAN, garbage clock mode") << int(IF_LAN) << "garbage" << "freq:mode?";
        QTest::newRow("serial, no controller reply") << int(IF_SERIAL) << "drop" << "syst:cont?";
        QTest::newRow("GPIB, late THD reply") << int(IF_GPIB) << "delay" << "meas:thd:mode?";
        QTest::newRow("LAN, split list reply") << int(IF_LAN) << "split" << "list:mode?";
        QTest::newRow("LAN, link closed") << int(IF_LAN) << "close" << "syst:cont?";
    }
    void faultyLinkLoads()
    {
        QFETCH(int, kind);
        QFETCH(QString, fault);
        QFETCH(QString, match);
        // AUX and the preset modes differ from each group's first choice, so a lost answer shows
        // in the selection.
        QVERIFY(StartSource({SourcePhases::Three, "1.70", "", {"controller=AUX"}}, kind));
        f.Ask(QStringLiteral("freq:mode sens;:meas:thd:mode fund;:list:mode eot"));
        // The fault hits every link's reply to the row's match query. The test stops if the
        // emulator refuses it.
        QVERIFY(f.emu->setFault(QStringLiteral("all"), fault, fault == QLatin1String("split") ? 30 : 500, 1, match));
        QElapsedTimer t;
        // The load must finish within 10 s even when a reply never comes.
        t.start();
        SourceConfigurationDialog dlg;
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        dlg.show();
        // An answer that did not come, or not whole, selects the group's first choice.
        if (match == QLatin1String("freq:mode?"))
            QVERIFY(dlg.optSync[0]->isChecked());
        // A dropped or cut controller reply shows MASTER instead of the AUX the source holds.
        if (match == QLatin1String("syst:cont?"))
            QCOMPARE(dlg.lblControllerState->text(), QStringLiteral("MASTER"));
        // Late or split replies are still read whole, so the fund and eot modes set above are
        // selected.
        if (fault == QLatin1String("split") || fault == QLatin1String("delay"))
            QVERIFY(dlg.optTHDMode[1]->isChecked() && dlg.optTransMode[1]->isChecked());
        // Whatever the load missed, OK still closes the dialog.
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }
};

// Builds the application and runs every private slot in turn. The moc include is needed because
// this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFrmConfig)
#include "tst_frmconfig.moc"
