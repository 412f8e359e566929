// "Modulation Control" as the engineer uses it: the window by source (single-, split-,
// three-phase, DC), the boxes' corrections, Start refused, voltage and frequency runs against the
// emulator with their exact command sequences, Abort, a source that refuses the lists or drops
// the link, closing during a run, ".mod" files through the File menu, the closing question and
// help.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "link/SourceTestLink.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "support/RunFaults.h"
#include "transient/ModulationWindow.h"

namespace {

// Tests that use the emulator give the same shape to UseSource and to Connect, so the station's
// globals and the emulated source describe one source.
enum class Shape { SinglePhase, SplitPhase, ThreePhase };

// The station's view of a 115 V, 400 Hz source of that shape on a 150 V range.
void UseSource(Shape shape, bool dc = false)
{
    gModelIndex = 10;
    // Split- and three-phase both set the three-phase flag. Only the phase C angle, 180 or 120,
    // tells them apart; single-phase leaves the flag and the angle at 0.
    gSteadyState.ThreePhase = shape == Shape::SinglePhase ? 0 : 1;
    gSourceLimits.PhaseCAngle = shape == Shape::SplitPhase ? 180 : shape == Shape::ThreePhase ? 120 : 0;
    gSteadyState.DcMode = dc ? 1 : 0;
    gSteadyState.VoltageRange = 0;
    gSteadyState.Frequency = 400;
    gSteadyState.OutputOn = 1;
    gSourceLimits.LowRangeVolts = 150;
    gSourceLimits.HighRangeVolts = 300;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.MaxFrequency = 1000;
    // Every phase starts at 115 V AC and 50 V DC, which is where the window's default averages of
    // 115.0 and 50.0 come from.
    for (PhaseSettingsRec &p : gSteadyState.Phase) {
        p.Voltage = 115;
        p.DcVoltage = 50;
    }
}

// This is the list that an average of 115, a depth of 5.75, a rate of 10 and a run time of 3
// produce. 115 + 5.75 = 120.75 is sent as 120.8, and 115 − 5.75 = 109.25 as 109.3. The count of 30
// fits 3 s × 10, and the dwell of 0.05 fits half of the 0.1 s period at 10.
const QString kAcList = QStringLiteral("list:volt 120.8,109.3;:list:volt:slew 234.6940;:list:dwell 0.05000;:list:coun 30");

} // namespace

// Each test opens one window and at most one emulator; cleanup deletes the windows and resets the
// emulator and the links, so no state reaches the next test.
class TestFrmModulation : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // A QPointer turns null once the window is deleted, which the closing tests rely on.
    QPointer<ModulationWindow> form;
    // Only Connect creates it. Tests that never call Connect drive the window with no source at
    // all.
    std::unique_ptr<Emulator> emu;

    // The window must be active before the tests send mouse clicks and key presses to it.
    void Open()
    {
        form = new ModulationWindow;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    // The emulated source of that shape over the LAN, its traffic log empty.
    void Connect(Shape shape, const QStringList &profile = {})
    {
        // The emulator's low range is 150 V, the same as gSourceLimits.LowRangeVolts, so the
        // window's own limit checks and the source agree unless a profile changes one of them.
        QStringList args = {"--set", "limit.volt.low=150"};
        // Split- and three-phase emulators both get three phases; split-phase also gets a phase
        // limit of 180, to match PhaseCAngle.
        if (shape != Shape::SinglePhase)
            args << "--set" << "phase.count=3" << "--phase-mode" << "3";
        if (shape == Shape::SplitPhase)
            args << "--set" << "limit.phase=180";
        // Profile entries are added after the defaults. sourceRefusesTheList uses this to set the
        // emulator's low range to 135.
        for (const QString &kv : profile)
            args << "--set" << kv;
        emu = std::make_unique<Emulator>(args);
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
        QVERIFY(ConnectSourceLink(*emu, IF_LAN));
        // Clearing the log after the connection is made leaves only the commands the window sends
        // later.
        emu->clearTraffic();
    }

    // Expected lists are compared against the log this returns.
    QStringList Traffic() { return SettledTraffic(*emu, IF_LAN); }

    // A box name is a prefix plus the frame index: the tests use 0 for the voltage frame and 1 for
    // the frequency frame.
    QLineEdit *Box(const char *name, int i) { return Child<QLineEdit>(form, QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i)); }
    // Indexes 0, 1 and 2 are phases A, B and C, as in gSteadyState.Phase.
    QCheckBox *Phase(int i) { return Child<QCheckBox>(form, QStringLiteral("chkPhase_%1").arg(i)); }
    QString Status() { return Child<QStatusBar>(form, "StatusBar1")->currentMessage(); }

    // Types the four boxes of a frame, leaving each with Tab.
    void Type(int frame, const QString &average, const QString &depth, const QString &rate, const QString &runTime)
    {
        // Each box is left with Tab, which makes the window correct the value on the spot, as
        // boxesCorrectOnEnterAndLeaving shows for Tab and Return.
        const QString texts[4] = {average, depth, rate, runTime};
        const char *names[4] = {"txtVnom", "txtModDepth", "txtModFreq", "txtRunTime"};
        for (int i = 0; i < 4; ++i) {
            TypeText(Box(names[i], frame), texts[i]);
            QTest::keyClick(Box(names[i], frame), Qt::Key_Tab);
        }
    }

    // A click toggles a box, so only boxes whose state differs from the wanted one are clicked;
    // clicking all three would flip the boxes that were already right.
    void SetPhases(bool a, bool b, bool c)
    {
        const bool want[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            if (Phase(i)->isChecked() != want[i])
                ClickControl(form, QStringLiteral("chkPhase_%1").arg(i));
    }

    // Clicks the tab's centre the way a user would, so the window's own tab handling switches the
    // frames.
    void ClickTab(int tab)
    {
        auto *bar = Child<QTabBar>(form, "tabModulation");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }

    // The click returns only once the run has finished, so the callers read status, traffic and
    // globals straight after it.
    void Start() { QTest::mouseClick(Child<QPushButton>(form, "cmdStart"), Qt::LeftButton); }

    // Clicks Abort from the event loop once the run has begun.
    void AbortDuringRun()
    {
        // Start blocks, so the Abort click must be queued before Start and fire from the run's own
        // event processing. Parenting the timer to the form drops it if the window goes first.
        QTimer::singleShot(30, form, [this] { QTest::mouseClick(Child<QPushButton>(form, "cmdAbort"), Qt::LeftButton); });
    }

private slots:
    // Every file-based test writes into this one temporary folder, which lives for the whole test
    // case.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Runs before every test function, and before every data row.
    void init()
    {
        ResetSourceTestLinks();
        // While active, the seams record each message box and file dialog and take their answers
        // from queues instead of showing anything.
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        // Scales the run's waits by 0.01, so long run times finish quickly. gRelayHoldOffMs is set
        // alongside it.
        gWaitTimeScale = 0.01;
        gRelayHoldOffMs = 100;
        // Every test starts from a three-phase AC source; tests that need another shape call
        // UseSource again before Open.
        UseSource(Shape::ThreePhase);
    }

    void cleanup()
    {
        // The windows are deleted while the emulator still exists, and the links are reset only
        // after both are gone.
        DeleteProgramWindows();
        emu.reset();
        ResetSourceTestLinks();
    }

    // -----------------------------------------------------------------------------------------
    // The window by source
    // -----------------------------------------------------------------------------------------

    void windowBySource_data()
    {
        // shape is stored as an int and turned back into Shape in the test.
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<bool>("phaseFrame");
        QTest::addColumn<bool>("phaseB");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("freqTab");
        // Split-phase enables the phase frame but keeps phase B disabled; only three-phase enables
        // both.
        QTest::newRow("single-phase") << int(Shape::SinglePhase) << false << false << false << "115.0" << "Vrms" << "Frequency";
        QTest::newRow("split-phase") << int(Shape::SplitPhase) << false << true << false << "115.0" << "Vrms" << "Frequency";
        QTest::newRow("three-phase") << int(Shape::ThreePhase) << false << true << true << "115.0" << "Vrms" << "Frequency";
        QTest::newRow("three-phase DC") << int(Shape::ThreePhase) << true << true << true << "50.0" << "Vdc"
                                        << "[Freq n/a in DC mode]";
    }
    void windowBySource()
    {
        QFETCH(int, shape);
        QFETCH(bool, dc);
        QFETCH(bool, phaseFrame);
        QFETCH(bool, phaseB);
        QFETCH(QString, average);
        QFETCH(QString, unit);
        QFETCH(QString, freqTab);
        // UseSource has to run before Open, because the window reads the globals when it opens.
        UseSource(Shape(shape), dc);
        Open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Modulation Control"));
        QCOMPARE(Box("txtVnom", 0)->text(), average);
        // The depth default depends on the mode: 5.8 beside the 115.0 AC average, 2.5 beside the
        // 50.0 DC average.
        QCOMPARE(Box("txtModDepth", 0)->text(), dc ? QStringLiteral("2.5") : QStringLiteral("5.8"));
        QCOMPARE(Box("txtModFreq", 0)->text(), QStringLiteral("10.00"));
        QCOMPARE(Box("txtRunTime", 0)->text(), QStringLiteral("1"));
        // The frequency frame's average comes from gSteadyState.Frequency (400), and its depth
        // defaults to 20.0.
        QCOMPARE(Box("txtVnom", 1)->text(), QStringLiteral("400.0"));
        QCOMPARE(Box("txtModDepth", 1)->text(), QStringLiteral("20.0"));
        // The unit label has no known name, so every label is searched for its text.
        bool unitShown = false;
        for (QLabel *l : form->findChildren<QLabel *>())
            unitShown = unitShown || l->text() == unit;
        QVERIFY(unitShown);
        auto *fraPhase = Child<QGroupBox>(form, "fraPhase");
        QCOMPARE(fraPhase->isEnabled(), phaseFrame);
        QCOMPARE(Phase(1)->isEnabled(), phaseB);
        QVERIFY(Phase(0)->isChecked());
        QVERIFY(!Phase(1)->isChecked() && !Phase(2)->isChecked());
        auto *tabs = Child<QTabBar>(form, "tabModulation");
        QCOMPARE(tabs->tabText(1), freqTab);
        // In DC mode the tab bar is disabled, so the frequency frame can't be reached.
        QCOMPARE(tabs->isEnabled(), !dc);
        QCOMPARE(form->menuBar()->actions().first()->text(), QStringLiteral("&File"));

        // The frequency tab shows its frame without the phases; the voltage tab brings them back.
        if (!dc) {
            ClickTab(1);
            QVERIFY(Child<QGroupBox>(form, "fraModMode_1")->isVisible());
            QVERIFY(!Child<QGroupBox>(form, "fraModMode_0")->isVisible());
            QVERIFY(!fraPhase->isVisible());
            ClickTab(0);
            QVERIFY(Child<QGroupBox>(form, "fraModMode_0")->isVisible());
            QVERIFY(fraPhase->isVisible());
        }
    }

    // No emulator is connected, so the Start at the end runs without a source and still reports
    // completion.
    void boxesCorrectOnEnterAndLeaving()
    {
        Open();
        // A freshly opened window counts as unchanged.
        QVERIFY(!form->Changed());
        TypeText(Box("txtModFreq", 0), QStringLiteral("135"));
        // Return corrects the box just as Tab does: 135 becomes 140.00, and the window now counts
        // as changed.
        QTest::keyClick(Box("txtModFreq", 0), Qt::Key_Return);
        QCOMPARE(Box("txtModFreq", 0)->text(), QStringLiteral("140.00"));
        QVERIFY(form->Changed());
        // A run time of 40000 is cut to 32000 when the box is left.
        TypeText(Box("txtRunTime", 1), QStringLiteral("40000"));
        QTest::keyClick(Box("txtRunTime", 1), Qt::Key_Tab);
        QCOMPARE(Box("txtRunTime", 1)->text(), QStringLiteral("32000"));
        // Leaving the rate box for Start corrects it before the run reads it.
        TypeText(Box("txtRunTime", 0), QStringLiteral("2.7"));
        TypeText(Box("txtModFreq", 0), QStringLiteral("0.001"));
        // Neither box was left with Tab. Start still corrects them first: 0.001 becomes 0.01 and
        // 2.7 becomes 3.
        Start();
        QCOMPARE(Box("txtModFreq", 0)->text(), QStringLiteral("0.01"));
        QCOMPARE(Box("txtRunTime", 0)->text(), QStringLiteral("3"));
        // The record holds the corrected values, with the run time stored as a short.
        QCOMPARE(form->Records()[0].RunTime, short(3));
        QCOMPARE(form->Records()[0].Rate, 0.01f);
        QCOMPARE(Status(), QStringLiteral("Modulation run time completed"));
    }

    // -----------------------------------------------------------------------------------------
    // Start refused
    // -----------------------------------------------------------------------------------------

    void startRefused_data()
    {
        // Each row types an average and a depth into the voltage frame and expects one information
        // box and one status.
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<bool>("noPhase");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        const QString conflict = QStringLiteral("Modulation aborted, data entry conflict.");
        // The rows work out against the 150 V range: 200 is above it, 140 + 20 = 160 exceeds it,
        // and 10 − 12 goes below zero, so the depth is larger than the average.
        QTest::newRow("200 V") << "200" << "0" << false
                               << "Data entry error. Requested average\r\nvoltage exceeds voltage range limit." << conflict;
        QTest::newRow("140 +- 20 V") << "140" << "20" << false
                                     << "Data entry error. Requested voltage\r\nmodulation will exceed voltage range limit." << conflict;
        QTest::newRow("10 +- 12 V") << "10" << "12" << false
                                    << "Data entry error. Requested modulation\r\ndepth exceeds average voltage." << conflict;
        // All three phase boxes are cleared, so the phase check refuses the run rather than the
        // voltage checks.
        QTest::newRow("no phase") << "115" << "5" << true
                                  << "No phase was selected. Nothing to do.\r\nPlease select at least one phase\r\nto modulate. Run aborted."
                                  << "Modulation aborted, no phase selected.";
    }
    void startRefused()
    {
        QFETCH(QString, average);
        QFETCH(QString, depth);
        QFETCH(bool, noPhase);
        QFETCH(QString, message);
        QFETCH(QString, status);
        // With the output off, a real run would send "outp 1" first (see voltageRunOnPhasesAandC).
        // The empty log therefore shows that a refused Start sends nothing at all.
        gSteadyState.OutputOn = 0;
        Connect(Shape::ThreePhase);
        Open();
        Type(0, average, depth, QStringLiteral("10"), QStringLiteral("1"));
        if (noPhase)
            SetPhases(false, false, false);
        Start();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, message);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QCOMPARE(Status(), status);
        // After a refusal Start is enabled again, so the user can correct the values and retry.
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(Traffic(), QStringList());
    }

    // -----------------------------------------------------------------------------------------
    // Runs against the emulator
    // -----------------------------------------------------------------------------------------

    void voltageRunOnPhasesAandC_data()
    {
        QTest::addColumn<bool>("outputOn");
        QTest::newRow("output on") << true;
        QTest::newRow("output off") << false;
    }
    // Runs once with the output on and once with it off; only the first expected command differs.
    void voltageRunOnPhasesAandC()
    {
        QFETCH(bool, outputOn);
        gSteadyState.OutputOn = outputOn ? 1 : 0;
        Connect(Shape::ThreePhase);
        // Phase B is put at 100 both on the source and in the globals. B is left unselected, so
        // the run must leave it at 100.
        emu->ask("source", "inst:coup none;:inst:nsel 2;:volt 100");
        gSteadyState.Phase[1].Voltage = 100;
        Open();
        SetPhases(true, false, true);
        Type(0, QStringLiteral("115"), QStringLiteral("5.75"), QStringLiteral("10"), QStringLiteral("3"));
        Start();

        QStringList expected;
        // "outp 1" is sent only when the station saw the output as off.
        if (!outputOn)
            expected << "outp 1";
        // A voltage run fixes the frequency modes before it sets any phase's lists.
        expected << "list:rep 0" << "list:ttlt 0" << "freq:mode fix;:freq:slew:mode fix";
        // Phases 1 and 3 are the selected A and C; each gets its modes and the same list in turn.
        for (int phase : {1, 3})
            expected << QStringLiteral("inst:coup none;:inst:nsel %1").arg(phase) << "volt:mode list" << "volt:slew:mode list" << kAcList;
        // Before the trigger, both phases are put at the list's low point, 109.3. After the abort
        // they go back to the 115.0 average, then couple again and return to fixed modes.
        expected << "syst:err?" << "trig:tran:source imm;:list:step auto;:trig:coun none"
                 << ":init:cont 0;:trig:sync:phas 0;:trig:sync:sour phas"
                 << "inst:coup none;:inst:nsel 3;:volt 109.3;:inst:nsel 1;:volt 109.3" << ":init:seq1"
                 << "abort" << "inst:coup none;:inst:nsel 3;:volt 115.0;:inst:nsel 1;:volt 115.0"
                 << "abort" << "syst:err?" << "inst:coup all" << "volt:mode fix;:volt:slew:mode fix" << "syst:err?";
        QCOMPARE(Traffic(), expected);
        QCOMPARE(Status(), QStringLiteral("Modulation run time completed"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // In both rows the station ends with the output on and the label saying so.
        QCOMPARE(gSteadyState.OutputOn, 1);
        QCOMPARE(Child<QLabel>(form, "lblOutput")->text(), QStringLiteral("Output ON"));
        // The progress bar is back at 0 once the run is over.
        QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->value(), 0);
        // Phase B keeps what the operator set; A and C are back at the average.
        QCOMPARE(gSteadyState.Phase[1].Voltage, 100.f);
        QCOMPARE(gSteadyState.Phase[0].Voltage, 115.f);
        QCOMPARE(gSteadyState.Phase[2].Voltage, 115.f);
        // The source is queried directly to confirm that the levels, the fixed modes and the idle
        // trigger state match the globals.
        QCOMPARE(emu->ask("source", "inst:nsel 2;:volt?;:inst:nsel 3;:volt?;:volt:mode?;:inst:nsel 1;:volt:mode?;:trig:stat?"),
                 QStringLiteral("100;115;FIX;FIX;IDLE"));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void frequencyRunOnSinglePhase()
    {
        UseSource(Shape::SinglePhase);
        Connect(Shape::SinglePhase);
        Open();
        ClickTab(1);
        // 400 ± 0.37 gives 400.37 and 399.63, and the list sends the latter as 399.6; the count of
        // 20 fits 2 s × 10.
        Type(1, QStringLiteral("400"), QStringLiteral("0.37"), QStringLiteral("10"), QStringLiteral("2"));
        Start();
        // A single-phase frequency run fixes the voltage modes first and never sends inst:coup or
        // nsel.
        const QStringList expected = {
            "list:rep 0", "list:ttlt 0", "volt:mode fix;:volt:slew:mode fix", "freq:mode list", "freq:slew:mode list",
            "list:freq 400.37,399.6;:list:freq:slew 15.1021;:list:dwell 0.05000;:list:coun 20", "syst:err?",
            "trig:tran:source imm;:list:step auto;:trig:coun none", ":init:cont 0;:trig:sync:phas 0;:trig:sync:sour phas",
            "freq 399.6", ":init:seq1", "abort", "freq 400.0", "abort", "syst:err?", "freq:mode fix;:freq:slew:mode fix",
            "syst:err?"};
        QCOMPARE(Traffic(), expected);
        QCOMPARE(Status(), QStringLiteral("Modulation run time completed"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(emu->ask("source", "freq?;:freq:mode?;:syst:err?"), QStringLiteral("400;FIX;0,\"No error\""));
    }

    void allPhasesInDcMode()
    {
        UseSource(Shape::ThreePhase, true);
        Connect(Shape::ThreePhase);
        Open();
        // With all three phases selected, the run uses coupled commands rather than one phase at a
        // time.
        SetPhases(true, true, true);
        Type(0, QStringLiteral("50"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("1"));
        Start();
        const QStringList traffic = Traffic();
        QVERIFY(traffic.contains("inst:coup all"));
        QVERIFY(traffic.contains(":init:cont 0"));
        // The DC low point is 50 − 5 = 45.0, set on all phases together.
        QVERIFY(traffic.contains("inst:coup all;:volt:dc 45.0"));
        // Two entries past the trigger, just after the first abort, the DC level goes back to the
        // 50.0 average.
        QCOMPARE(traffic.at(traffic.indexOf(":init:seq1") + 2), QStringLiteral("inst:coup all;:volt:dc 50.0"));
        for (const PhaseSettingsRec &p : gSteadyState.Phase)
            QCOMPARE(p.DcVoltage, 50.f);
    }

    void abortEndsTheRun()
    {
        Connect(Shape::ThreePhase);
        Open();
        // A 32000 s run lasts long enough that only the Abort can end it.
        Type(0, QStringLiteral("115"), QStringLiteral("5.75"), QStringLiteral("10"), QStringLiteral("32000"));
        // Must be armed before Start, because Start does not return until the run ends.
        AbortDuringRun();
        QElapsedTimer t;
        t.start();
        Start();
        // 32000 scaled seconds would take 320 s; the next tick sees the flag.
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(Status(), QStringLiteral("Modulation aborted by operator"));
        const QStringList traffic = Traffic();
        // Only phase A is selected by default, so only phase 1 is put back to 115.0 before the end
        // sequence.
        QCOMPARE(traffic.mid(traffic.indexOf(":init:seq1")),
                 QStringList({":init:seq1", "abort", "inst:coup none;:inst:nsel 1;:volt 115.0", "abort", "syst:err?",
                              "inst:coup all", "volt:mode fix;:volt:slew:mode fix", "syst:err?"}));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
    }

    // The source refuses the list (above its own range): the run ends before it starts.
    void sourceRefusesTheList()
    {
        // The emulator's low range drops to 135 while the station keeps 150. The window's own
        // check passes 130 + 10 = 140, and the source then rejects it.
        Connect(Shape::ThreePhase, {"limit.volt.low=135"});
        Open();
        Type(0, QStringLiteral("130"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("1"));
        Start();
        // The status carries the source's own error text, followed by " - Run aborted".
        QCOMPARE(Status(), QStringLiteral("-222,\"Data out of range\" - Run aborted"));
        const QStringList traffic = Traffic();
        QVERIFY(!traffic.contains(":init:seq1"));
        // From the first error read onward, no list is triggered: the run goes straight to its
        // abort and fixed-mode end.
        QCOMPARE(traffic.mid(traffic.indexOf("syst:err?")),
                 QStringList({"syst:err?", "syst:err?", "abort", "syst:err?", "inst:coup all",
                              "volt:mode fix;:volt:slew:mode fix", "syst:err?"}));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // The refused run leaves the station's phase A voltage at 115.
        QCOMPARE(gSteadyState.Phase[0].Voltage, 115.f);
        // The run's own reads emptied the error queue, so the source reports no error afterwards.
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // The source's errors at the end are shown in a critical box.
    void errorsAtTheEndAreShown()
    {
        Connect(Shape::ThreePhase);
        Open();
        // 30 s, scaled down, gives the injecting timer time to act while the list runs.
        Type(0, QStringLiteral("115"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("30"));
        // The error is made once the list runs (the first second counted), never during the
        // set-up, whose own error check would end the run before it starts.
        auto *inject = new QTimer(form);
        // Polls every 5 ms and waits until the progress bar shows at least 1, i.e. after the
        // set-up's error check has passed.
        connect(inject, &QTimer::timeout, form, [this, inject] {
            if (Child<QProgressBar>(form, "ProgressBar1")->value() < 1)
                return;
            inject->stop();
            // An out-of-range voltage leaves -222 in the source's error queue, to be read when the
            // run ends.
            emu->ask("source", "volt 999");
        });
        inject->start(5);
        Start();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("\r\n-222,\"Data out of range\""));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        // An error found at the end brings up the critical box but leaves the status at completed.
        QCOMPARE(Status(), QStringLiteral("Modulation run time completed"));
    }

    // A source that drops the link: the run still ends on time, Start is back, and the status
    // says the link was lost, not that the run completed.
    void droppedLinkNeverHangs()
    {
        Connect(Shape::ThreePhase);
        Open();
        Type(0, QStringLiteral("115"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("3"));
        // The link is closed before Start, so the run's first command already meets a dead link.
        QVERIFY(emu->closeLink("tcp"));
        QElapsedTimer t;
        t.start();
        Start();
        // The bound is far above the scaled 3 s run, but it fails if the run waits forever on the
        // link.
        QVERIFY(t.elapsed() < 15000);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        // The progress bar is reset even though the run ended on a lost link.
        QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->value(), 0);
        QVERIFY2(Status().startsWith(QStringLiteral("The connection to the AC source was lost (")), qPrintable(Status()));
    }

    // The source fails once the modulation list runs: the link dropped, replies dropped, garbage
    // replies, one reply 3 s late. The run has nothing to poll while the list runs; at its end
    // the list is aborted and the level put back, over a connection made again if the link went,
    // and its error-queue reads tell a source that went or stopped answering, which the status
    // then says instead of a completed run.
    void runFaults_data() { AddRunFaultRows(); }
    // Each data row from AddRunFaultRows carries one fault kind as an int.
    void runFaults()
    {
        QFETCH(int, fault);
        Connect(Shape::ThreePhase);
        UseLanLinkOf(*emu);
        Open();
        // A 4 s run, scaled down, gives the fault time to hit before the end.
        Type(0, QStringLiteral("115"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("4"));
        // The first error-queue read once the list runs: the one at the end of the run time.
        const FaultyRun run = RunWithFault(
            *emu, RunFault(fault), {QStringLiteral("syst:err?"), QStringLiteral(":init:seq1")}, form, [&] { Start(); },
            [&] { return !form->Running(); }, 30,
            [&] { QTest::mouseClick(Child<QPushButton>(form, "cmdAbort"), Qt::LeftButton); });
        // Checks that the fault was injected and that the run ended within its bound.
        VerifyRunEnded(run, RunFault(fault));
        // Once that check has failed, the source checks below would only repeat the failure, so
        // the test stops here.
        if (QTest::currentTestFailed())
            return;
        // The list was aborted and the modes set back to fixed at the given average.
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), QStringLiteral("FIX"), kSourceSettlesMs);
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt?")).toDouble(), 115.0, kSourceSettlesMs);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // A late reply still gets through within the run, so only that row expects completion;
        // every other row expects the fault's reason followed by kAbortToldText.
        QCOMPARE(Status(), RunFault(fault) == RunFault::Late ? QStringLiteral("Modulation run time completed")
                                                             : RunFaultReason(RunFault(fault)) + kAbortToldText);
    }

    // The link closed at the end's first command once the error queue was read (the coupling of
    // phase A's run): the run makes it again and sends the end over it, so that the source is
    // back in fixed modes at the average. Closed again at the same command, or an error queue that
    // answers garbage after the end, and the run cannot tell: it says so, in its status and a box,
    // and not that its time completed.
    void endMeetsAFault_data()
    {
        QTest::addColumn<QString>("command");       // where the fault meets the end
        QTest::addColumn<QString>("fault");         // "close once", "close always", "garbage"
        QTest::addColumn<QString>("status");        // empty: the source is back in fixed modes
        // Every fault status ends with this sentence, which the same box also shows.
        const QString notBack = QStringLiteral(" The source could not be put back: check it before the next run.");
        // A single close is survived: the end is sent again over a new connection, and the empty
        // status means the source must be back in fixed modes.
        QTest::newRow("closed at inst:coup all") << "inst:coup all" << "close once" << "";
        QTest::newRow("closed at every inst:coup all")
            << "inst:coup all" << "close always" << "The connection to the AC source was lost (IP# 127.0.0.1)." + notBack;
        QTest::newRow("garbage for the error queue after the end")
            << "volt:mode fix" << "garbage"
            << "The AC source's error queue could not be read (IP# 127.0.0.1): it answered \"??#?garbage?\"." + notBack;
    }
    void endMeetsAFault()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QString, status);
        Connect(Shape::ThreePhase);
        UseLanLinkOf(*emu);
        Open();
        Type(0, QStringLiteral("115"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("2"));
        const FaultPlace place{command, QStringLiteral(":init:seq1")};
        // Arms the fault just before the run; RunWithFault calls it and uses its result.
        auto arm = [&] {
            // The garbage is the reply to the error-queue read that follows the end's last command.
            return fault == QLatin1String("garbage")
                       ? emu->setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 1, QStringLiteral("syst:err?"), 0,
                                       command)
                       : ArmEndClosed(*emu, place, fault == QLatin1String("close always"));
        };
        const FaultyRun run = RunWithFault(*emu, arm, form, [&] { Start(); }, [&] { return !form->Running(); }, 30,
                                           [&] { QTest::mouseClick(Child<QPushButton>(form, "cmdAbort"), Qt::LeftButton); });
        // Both checks carry their own message, so a failure says which stage went wrong.
        QVERIFY2(run.injected, "the run's end never met its fault");
        QVERIFY2(run.ended, "the run did not end within its bound");
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        // An empty status means the end got through, so the source and the window must both look
        // like a normal completion.
        if (status.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), QStringLiteral("FIX"), kSourceSettlesMs);
            QCOMPARE(SourceState(*emu, QStringLiteral("volt?")).toDouble(), 115.0);
            QCOMPARE(Status(), QStringLiteral("Modulation run time completed"));
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            return;
        }
        // When the end cannot be confirmed, the same text appears in the status and in the one
        // message box.
        QCOMPARE(Status(), status);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, status);
    }

    // Closing during a run aborts it at once; the window goes once the run has unwound, and
    // sets the source's modes back to fixed on the way.
    void closingDuringARun()
    {
        Connect(Shape::ThreePhase);
        Open();
        Type(0, QStringLiteral("115"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("32000"));
        // No is queued for the "save changes" question; the typed values count as a change, so
        // closing asks it.
        MsgBoxSeam::answers().enqueue(vbNo);    // the closing question
        // A second QPointer to the same window proves it was deleted, independently of the member.
        QPointer<ModulationWindow> window = form;
        // close() arrives 30 ms into the 32000 s run, which Start is still running.
        QTimer::singleShot(30, form, [this] { form->close(); });
        Start();
        // Deferred deletes are delivered now, so a window scheduled for deletion is really gone
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        const QStringList traffic = Traffic();
        // After the run's own end sequence, closing sends a second round: abort, fixed frequency
        // modes, coupled phases, fixed voltage modes.
        QCOMPARE(traffic.mid(traffic.indexOf(":init:seq1")),
                 QStringList({":init:seq1", "abort", "inst:coup none;:inst:nsel 1;:volt 115.0", "abort", "syst:err?",
                              "inst:coup all", "volt:mode fix;:volt:slew:mode fix", "syst:err?", "abort",
                              "freq:mode fix;:freq:slew:mode fix",
                              "inst:coup all", "volt:mode fix;:volt:slew:mode fix"}));
        // The closing question is the only box shown, and it uses the queued No.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("You made changes to the test parameters.\r\nWould you like to save these changes?"));
    }

    // With no emulator and nothing typed, closing asks nothing.
    void closingInSimulationSendsNothing()
    {
        Open();
        form->close();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // -----------------------------------------------------------------------------------------
    // ".mod" files
    // -----------------------------------------------------------------------------------------

    void saveThenOpenRestoresBothRecords()
    {
        Open();
        // Selects B and C only, so the saved phase selection differs from the default of A alone.
        SetPhases(false, true, true);
        Type(0, QStringLiteral("120.5"), QStringLiteral("3.5"), QStringLiteral("2.25"), QStringLiteral("45"));
        Type(1, QStringLiteral("60"), QStringLiteral("1.5"), QStringLiteral("0.5"), QStringLiteral("12"));
        const QString path = dir.filePath(QStringLiteral("both"));
        // The name is given without an extension; the save adds ".mod".
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, "mnuFSave");
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Modulation Settings As..."));
        QCOMPARE(FileDialogSeam::shown().last().filter, QStringLiteral("Modulation Tests (*.mod)|*.mod|All Files (*.*)|*.*"));
        QCOMPARE(form->FileName(), path + ".mod");
        QVERIFY(!form->Changed());
        // With B and C selected and A not, the file holds Phase_Selection=6.
        QVERIFY(FileBytes(path + ".mod").contains("Phase_Selection=6\r\n"));

        // New puts the defaults back; Open brings the file's settings.
        MsgBoxSeam::answers().enqueue(vbYes);
        // Yes is queued for New's erase question.
        ClickWindowMenuEntry(form, "mnuFNew");
        QCOMPARE(MsgBoxSeam::shown().last().prompt, QStringLiteral("This operation will erase all settings.\r\nAre you sure you want to continue ?"));
        QCOMPARE(Box("txtVnom", 0)->text(), QStringLiteral("115.0"));
        QCOMPARE(form->FileName(), QString());
        // New returns the phase boxes to the default of A alone, along with the other defaults.
        QVERIFY(Phase(0)->isChecked() && !Phase(2)->isChecked());

        FileDialogSeam::answers().enqueue(path + ".mod");
        ClickWindowMenuEntry(form, "mnuFOpen");
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open Modulation Test File..."));
        const QStringList shown = {Box("txtVnom", 0)->text(), Box("txtModDepth", 0)->text(), Box("txtModFreq", 0)->text(),
                                   Box("txtRunTime", 0)->text(), Box("txtVnom", 1)->text(), Box("txtModDepth", 1)->text(),
                                   Box("txtModFreq", 1)->text(), Box("txtRunTime", 1)->text()};
        // Reopening shows the boxes' own formats: 60 reads 60.0 and 0.5 reads 0.50 in the
        // frequency frame, while the voltage frame keeps 120.5, 3.5 and 2.25.
        QCOMPARE(shown, QStringList({"120.5", "3.5", "2.25", "45", "60.0", "1.5", "0.50", "12"}));
        QVERIFY(!Phase(0)->isChecked() && Phase(1)->isChecked() && Phase(2)->isChecked());
        QCOMPARE(form->FileName(), path + ".mod");

        // Save with a name writes there without asking; over other sections, they stay.
        WriteFileBytes(path + ".mod", FileBytes(path + ".mod") + "[Notes]\r\nText=kept\r\n");
        // The box is not left with Tab, yet the save still writes the 50 typed into it.
        TypeText(Box("txtRunTime", 0), QStringLiteral("50"));
        ClickWindowMenuEntry(form, "mnuFSave");
        // With a file name already set, Save writes there directly; the test queues no file answer
        // for it.
        QVERIFY(FileBytes(path + ".mod").contains("Run_Time=50\r\n"));
        QVERIFY(FileBytes(path + ".mod").endsWith("[Notes]\r\nText=kept\r\n"));
    }

    // ".mod" goes on a chosen name whose file name holds no point. A point in a folder's name
    // does not count: the station's own data folder ("~/.local/share/...") holds one, and a name
    // typed there would be saved without ".mod", which Open then refuses.
    void saveAddsTheExtensionToTheFileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no point") << "plain" << "plain.mod";
        QTest::newRow("point only in a folder") << "my.tests/plain" << "my.tests/plain.mod";
        // A name that already has an extension is saved as given, with no ".mod" added.
        QTest::newRow("other extension") << "my.tests/plain.ini" << "my.tests/plain.ini";
    }
    void saveAddsTheExtensionToTheFileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        // The folder with a point in its name must exist before the save can write into it.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("my.tests")));
        // The temporary folder is shared by every row and every test, so any earlier file is
        // removed; otherwise the existence check would prove nothing.
        QFile::remove(dir.filePath(saved));
        Open();
        Type(0, QStringLiteral("101.5"), QStringLiteral("3.5"), QStringLiteral("2.25"), QStringLiteral("45"));
        FileDialogSeam::answers().enqueue(dir.filePath(chosen));
        ClickWindowMenuEntry(form, "mnuFSave");
        QCOMPARE(form->FileName(), dir.filePath(saved));
        QVERIFY(QFileInfo::exists(dir.filePath(saved)));
        // A non-".mod" file would be refused by Open, so only ".mod" rows go on to reopen.
        if (!saved.endsWith(QLatin1String(".mod")))
            return;
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickWindowMenuEntry(form, "mnuFNew");
        // Open is given the name exactly as chosen, without ".mod", and still loads the saved
        // 101.5.
        FileDialogSeam::answers().enqueue(dir.filePath(chosen));
        ClickWindowMenuEntry(form, "mnuFOpen");
        QCOMPARE(Box("txtVnom", 0)->text(), QStringLiteral("101.5"));
    }

    void openChecksTheFileType_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("x.ini refused") << "x.ini" << QByteArray("[Voltage_Modulation]\r\nAverage_Voltage=99\r\n")
                                       << "File type selected is not a valid for this test mode.\r\nEN 61000-4 file type must be .mod."
                                       << QStringList{"115.0", "400.0", "1"};
        // A file with only the voltage section shows 0.0 as the frequency frame's average and 60
        // as its run time.
        QTest::newRow("voltage section only") << "v.mod" << QByteArray("[Voltage_Modulation]\r\nAverage_Voltage=99\r\n")
                                              << "" << QStringList{"99.0", "0.0", "60"};
        // The upper-case ".MOD" passes the type check, so the error comes from the 99999 run time,
        // which exceeds the 32767 a 16-bit whole number holds.
        QTest::newRow("run time beyond 16 bits") << "big.MOD" << QByteArray("[Frequency_Modulation]\r\nRun_Time=99999\r\n")
                                                 << "Overflow: [Frequency_Modulation] Run_Time=99999 in <path> (a whole "
                                                    "number from 0 to 32767 expected).\r\nError in module frmModulation - "
                                                    "Save_To_IniFile"
                                                 << QStringList{"115.0", "400.0", "1"};
    }
    void openChecksTheFileType()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        const QString path = dir.filePath(file);
        // The expected message names the full path, which is known only at run time.
        message.replace(QStringLiteral("<path>"), path);
        WriteFileBytes(path, content);
        Open();
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, "mnuFOpen");
        QCOMPARE(MsgBoxSeam::shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(MsgBoxSeam::shown()[0].prompt, message);
        QCOMPARE(QStringList({Box("txtVnom", 0)->text(), Box("txtVnom", 1)->text(), Box("txtRunTime", 1)->text()}), shown);
        // The file name is taken only when the open succeeds; a refusal leaves it empty.
        QCOMPARE(form->FileName(), message.isEmpty() ? path : QString());
    }

    void closingAfterMovingThroughABoxAsks()
    {
        Open();
        // Moving through a box with Tab, without typing anything, already marks the window as
        // changed.
        Box("txtVnom", 0)->setFocus();
        QTest::keyClick(Box("txtVnom", 0), Qt::Key_Tab);
        QVERIFY(form->Changed());
        // Yes to the closing question saves, and the save dialog answers with a path that already
        // ends in ".mod".
        MsgBoxSeam::answers().enqueue(vbYes);
        const QString path = dir.filePath(QStringLiteral("closing.mod"));
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, "mnuFExit");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo | vbQuestion));
        // The saved file holds the box's default average, 115.0.
        QVERIFY(FileBytes(path).contains("Average_Voltage=115.0\r\n"));
        // QTRY is used because the window closes after the menu click has returned.
        QTRY_VERIFY(form.isNull());
    }

    void helpOpensItsTopic()
    {
        // Points help at the help folder in the source tree, where frmModulation.html is looked
        // for.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        Open();
        ClickWindowMenuEntry(form, "mnuHelp");
        QWidget *help = HelpSeam::helpWindow();
        QVERIFY(help);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser && browser->source().toLocalFile().endsWith("/frmModulation.html"));
        // Closes every help window so that none is left open for the tests that follow.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
    }
};

// Runs the test functions in order, each wrapped in init and cleanup, inside a full application.
QTEST_MAIN(TestFrmModulation)
#include "tst_frmmodulation.moc"
