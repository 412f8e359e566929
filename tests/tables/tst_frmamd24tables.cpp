// The AMD24 test-table window as the engineer uses it: opened from the main menu, its five power
// groups and nine test frequencies, the group the source's phase count and mode call for at load
// and activation, a test's sequence loaded, edited and saved, runs on emulated single-, split- and
// three-phase sources with their exact list commands and the return to fixed modes, abort and
// revert, a dropped link, the peak-current reset, and the EUT page: category frame, acquisition
// with its verdicts and measurement file, the loop over the variable-frequency group, and the
// document report opened after it was written.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "../shell/MainFormFixture.h"
#include "EutWindowFixture.h"
#include "ReportPages.h"
#include "ReportTables.h"
#include "TableTestSource.h"
#include "TableWindowFixture.h"
#include "firmware_tests/EutLimits.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/FileDialogs.h"
#include "platform/GraphControl.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "shell/MenuWindows.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/DocxReader.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "tables/StepList.h"
#include "tables/amd24/Amd24TablesWindow.h"

namespace {

const QString kLibrary = QStringLiteral("AMD24_RevC");
const QString kNoError = QStringLiteral("0,\"No error\"");

using namespace tabletest;

} // namespace

class TestFrmAmd24Tables : public QObject, public TableWindowFixture<Amd24TablesWindow> {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> reports;

    // An emulated 115 V source over the LAN with a 23 ohm load (5 A a phase), traffic log empty.
    void Connect(const QString &kind, const QStringList &more = {})
    {
        StartLoadedSource("ADV", kind, QStringList{"--set", "transient.scale=0.02"} + more);
    }

    EutPanel &Panel() { return *form->MeasurementPanel(); }
    void ClickGroup(int i) { QTest::mouseClick(Group(i), Qt::LeftButton); }
    // The engineer switches windows and comes back: the window is activated again.
    void Reactivate()
    {
        auto *other = new QWidget;
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCoreApplication::processEvents();
        delete other;
    }

private slots:
    void init()
    {
        StartTest();
        // A run ended before its clean-up (a time-out) can have left its list of user libraries.
        QFile::remove(ProgramFile("AMD24UserTestLibraries.txt"));
        gTestFormState[TF_AMD24].LibraryIndex = 2;
        reports = std::make_unique<QTemporaryDir>();
        gReportFolder = reports->path();
        UseSource(false);
        gWaveAcquisition = {};
        InstallLibrary(kLibrary);
    }

    void cleanup()
    {
        EndTest();
        QDir(ProgramFile(kLibrary)).removeRecursively();
        QDir(ProgramFile("AMD24_RevA")).removeRecursively();
        QFile::remove(ProgramFile("AMD24UserTestLibraries.txt"));
        gReportFolder.clear();
    }

    // -----------------------------------------------------------------------------------------
    // The window, its lists and its load
    // -----------------------------------------------------------------------------------------

    void opensFromMainMenuAndCloses()
    {
        MainFormFixture f;
        f.Start();
        gOptions[OPT_AMD24] = 1;
        UseSource(false);
        gOptions[OPT_AMD24] = 1;
        gTestFormState[TF_AMD24].LibraryIndex = 2;
        OpenFromMainMenu(f, "mnuAAirbusAMDTables", "frmAMD24_Tables");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form->windowTitle(), QStringLiteral("AMD24 Test Tables"));
        QCOMPARE(gTestFormState[TF_AMD24].Open, 1);

        const QStringList groups{"SCF: 115V/400 Hz CF AC 1 Phs", "TCF: 115V/400 Hz CF AC 3 Phs",
                                 "SVF: 115V/360-620 Hz VF AC 1 Phs", "TVF: 115V/360-620 Hz VF AC 3 Phs",
                                 "LDC: 28V DC"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Group(i)->text(), groups[i]);
        QVERIFY(!form->findChild<QRadioButton *>("optTestTable_5"));
        QStringList freqs;
        for (int i = 0; i < Freqs()->count(); ++i)
            freqs << Freqs()->itemText(i);
        QCOMPARE(freqs, (QStringList{"DC", "390_Hz", "400_Hz", "440_Hz", "480_Hz", "520_Hz", "560_Hz", "600_Hz", "620_Hz"}));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QVERIFY(!Freqs()->isEnabled());
        QCOMPARE(Child<QComboBox>(form, "cmbAirFrame")->currentText(), kLibrary);
        QVERIFY(Group(0)->isChecked());
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("AMD24C, SCF"));
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("SCF - 115 V / 400 Hz, one phase"));
        // A single-phase source: the three-phase groups and the DC group are not offered.
        QTRY_VERIFY(!Group(4)->isEnabled());
        QVERIFY(!Group(1)->isEnabled() && !Group(3)->isEnabled());
        QVERIFY(Group(0)->isEnabled() && Group(2)->isEnabled());
        QCOMPARE(Child<QRadioButton>(form, "optTrigOut")->text(), QStringLiteral("Trig BOT"));
        QCOMPARE(Child<QRadioButton>(form, "optFuncStrobe")->text(), QStringLiteral("Trig List"));
        QCOMPARE(Child<QPushButton>(form, "cmdResetPeak")->text(), QStringLiteral("clr"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // Closing stores the library and clears the open flag.
        ChooseListEntry(Child<QComboBox>(form, "cmbAirFrame"), 0);
        form->close();
        QCOMPARE(gTestFormState[TF_AMD24].Open, 0);
        QCOMPARE(gTestFormState[TF_AMD24].LibraryIndex, 0);
        QTRY_VERIFY(!form);
        f.Stop();
    }

    void loadChoosesGroup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("selected");
        QTest::newRow("single-phase AC at 600 Hz") << "single" << false << 600.0f << 0 << "AMD24C, SCF" << "400_Hz";
        QTest::newRow("three-phase AC at 600 Hz") << "three" << false << 600.0f << 1 << "AMD24C, TCF" << "400_Hz";
        QTest::newRow("DC mode") << "single" << true << 400.0f << 4 << "AMD24C, LDC" << "400_Hz";
    }
    // Opened on a live source, the window never shows the demo-mode label or relay buttons that
    // contradict the source, not even while its first activation reads the source back.
    void opensOnLiveSource()
    {
        UseSource(false);
        Connect("single");
        VerifyFirstSightOnLiveSource();
    }

    void loadChoosesGroup()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dc);
        QFETCH(float, frequency);
        QFETCH(int, group);
        QFETCH(QString, label);
        QFETCH(QString, selected);
        UseSource(kind == "three", dc);
        Connect(kind);
        if (!dc)
            emu->ask("source", "freq 600");
        gSteadyState.Frequency = frequency;
        Open();
        QVERIFY(Group(group)->isChecked());
        QCOMPARE(Label("lblTestGroup"), label);
        QCOMPARE(Freqs()->currentText(), selected);
        QVERIFY(!Freqs()->isEnabled());
        const QStringList sent = Commands(Traffic());
        // The load programs 400 Hz outside DC mode, and only then.
        QCOMPARE(sent.contains("freq 400.0"), !dc);
        for (const QString &c : sent)
            QVERIFY2(dc || !c.startsWith("freq ") || c == "freq 400.0", qPrintable(c));
        // The three-phase groups follow the source's phase count.
        QCOMPARE(Group(1)->isEnabled(), kind == "three");
        QCOMPARE(Group(3)->isEnabled(), kind == "three");
        QCOMPARE(SourceErrors(), kNoError);
    }

    void savedLibraryOutOfRange()
    {
        QFile list(ProgramFile("AMD24UserTestLibraries.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("MyLib\r\n");
        list.close();
        gTestFormState[TF_AMD24].LibraryIndex = 7;
        Open();
        auto *libs = Child<QComboBox>(form, "cmbAirFrame");
        QCOMPARE(libs->count(), 4);
        QCOMPARE(libs->itemText(3), QStringLiteral("MyLib"));
        QCOMPARE(libs->currentText(), kLibrary);
        // A user library labels with the letter C.
        ChooseListEntry(libs, 3);
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("AMD24C, SCF"));
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table X"));
    }

    // -----------------------------------------------------------------------------------------
    // Groups, frequencies, activation
    // -----------------------------------------------------------------------------------------

    void powerGroupsInAcMode()
    {
        UseSource(true);
        Open();
        // The library's limits of the single-phase group 4 were loaded with SCF... (three-phase: 5).
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("8.0"));
        ClickGroup(0);
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("AMD24C, SCF"));
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("10.0"));
        // The group's first test is loaded with it.
        QCOMPARE(Steps()->MaxCols(), 19);
        QVERIFY(!Freqs()->isEnabled());
        ClickGroup(3);
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("AMD24C, TVF"));
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("TVF - 115 V / 360-620 Hz, three phases"));
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("8.0"));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QVERIFY(Freqs()->isEnabled());
        ChooseListEntry(Freqs(), 6);
        ClickGroup(1);
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QCOMPARE(gSteadyState.Frequency, 400.0f);
        QVERIFY(!Freqs()->isEnabled());
        // "DC" chosen outside DC mode stands for the first frequency, 390 Hz.
        ClickGroup(2);
        Freqs()->setFocus();
        QTest::keyClick(Freqs(), Qt::Key_Home);
        QCOMPARE(Freqs()->currentText(), QStringLiteral("390_Hz"));
        QCOMPARE(gSteadyState.Frequency, 390.0f);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void acGroupRefusedInDcMode()
    {
        UseSource(false, true);
        Open();
        QVERIFY(Group(4)->isChecked());
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("0.0"));
        ClickGroup(0);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Power source is in DC mode.\r\n"));
        QVERIFY(Group(4)->isChecked());
        // Nothing else changes: the limits of the DC group and the selected frequency stay.
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("0.0"));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("AMD24C, LDC"));
    }

    // A fixed waveform scale runs from 0 on a DC output (it has no negative half), from minus its
    // maximum on an AC one.
    void fixedWaveScale_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::newRow("AC") << false;
        QTest::newRow("DC") << true;
    }
    void fixedWaveScale()
    {
        QFETCH(bool, dc);
        UseSource(false, dc);
        gOptions[OPT_ADV] = 1;
        const auto restore = qScopeGuard([saved = gWaveGraphSettings] { gWaveGraphSettings = saved; });
        gWaveGraphSettings.YScale[0] = gWaveGraphSettings.YScale[1] = 2;
        gWaveGraphSettings.YMaximum[0] = 425;
        gWaveGraphSettings.YMaximum[1] = 20;
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        GraphControl &wave = *Panel().pegoCurrent[0];
        QVERIFY(wave.YRangeFixed(GraphControl::LeftAxis));
        QCOMPARE(wave.YRange(GraphControl::LeftAxis).lower, dc ? 0.0 : -425.0);
        QCOMPARE(wave.YRange(GraphControl::LeftAxis).upper, 425.0);
        QCOMPARE(wave.YRange(GraphControl::RightAxis).lower, dc ? 0.0 : -20.0);
        QCOMPARE(wave.YRange(GraphControl::RightAxis).upper, 20.0);
    }

    void activationFollowsMode_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::newRow("single-phase") << false;
        QTest::newRow("three-phase") << true;
    }
    void activationFollowsMode()
    {
        QFETCH(bool, threePhase);
        UseSource(threePhase, true);
        Open();
        QVERIFY(Group(4)->isChecked());
        QCOMPARE(Panel().lblUnBal->text(), QStringLiteral("Total W         "));
        QCOMPARE(Child<QLabel>(form, "lblVoltRMS")->text(), QStringLiteral("Volt DC (V):"));
        MsgBoxSeam::shown().clear();
        // Back to AC while LDC is selected: TCF is chosen and loaded, whatever the phase count.
        gSteadyState.DcMode = 0;
        Reactivate();
        QTRY_VERIFY(Group(1)->isChecked());
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("TCF - 115 V / 400 Hz, three phases"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Power source mode has been changed\r\nto AC or AC+DC mode."));
        QCOMPARE(Group(1)->isEnabled(), threePhase);
        QCOMPARE(Group(3)->isEnabled(), threePhase);
        QCOMPARE(Panel().lblUnBal->text(), QStringLiteral("Total VA        "));
        QCOMPARE(Child<QLabel>(form, "lblPowerLev")->text(), QStringLiteral("App. Power (VA):"));
        // The chosen group's limits replace those of the phase count.
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("8.0"));
    }

    void frequencyRules_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<int>("index");
        QTest::newRow("389.9 Hz") << 389.9f << false << 1;
        QTest::newRow("390 Hz") << 390.0f << false << 1;
        QTest::newRow("399.99 Hz") << 399.99f << false << 1;
        QTest::newRow("400 Hz") << 400.0f << false << 2;
        QTest::newRow("600 Hz") << 600.0f << false << 7;
        QTest::newRow("600.5 Hz") << 600.5f << false << 8;
        QTest::newRow("DC") << 400.0f << true << 0;
    }
    void frequencyRules()
    {
        QFETCH(float, frequency);
        QFETCH(bool, dc);
        QFETCH(int, index);
        QCOMPARE(iMatchFrequencyIndex(frequency, dc, amd24::TestFrequencies()), index);
    }

    void limitCurves_data()
    {
        QTest::addColumn<float>("va");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("lag");
        QTest::newRow("0 VA") << 0.0f << 2 << "0.20" << "-0.20";
        QTest::newRow("100 VA") << 100.0f << 0 << "0.55" << "-0.46";
        QTest::newRow("300 VA") << 300.0f << 2 << "0.80" << "-0.63";
        QTest::newRow("600 VA") << 600.0f << 2 << "0.95" << "-0.74";
        QTest::newRow("1000 VA") << 1000.0f << 1 << "0.95" << "-0.75";
        QTest::newRow("no revision") << 300.0f << 3 << "0.00" << "0.00";
    }
    void limitCurves()
    {
        QFETCH(float, va);
        QFETCH(int, revision);
        QFETCH(QString, lead);
        QFETCH(QString, lag);
        QCOMPARE(FormatNumber(amd24::PfLeadLimit(va, revision), "0.00"), lead);
        QCOMPARE(FormatNumber(amd24::PfLagLimit(va, revision), "0.00"), lag);
        QCOMPARE(amd24::PowerGroupCode(3), QStringLiteral("TVF"));
    }

    void powerFactorVerdict_data()
    {
        QTest::addColumn<float>("pf");
        QTest::addColumn<float>("angle");
        QTest::addColumn<bool>("passes");   // at 300 VA: lead 0.798, lag -0.633
        QTest::newRow("0.70 lagging") << 0.70f << 10.0f << true;
        QTest::newRow("0.70 leading") << 0.70f << -10.0f << false;
        QTest::newRow("angle 0 counts as lagging") << 0.64f << 0.0f << true;
        QTest::newRow("0.80 leading") << 0.80f << -5.0f << true;
        QTest::newRow("0.60 lagging") << 0.60f << 30.0f << false;
    }
    void powerFactorVerdict()
    {
        QFETCH(float, pf);
        QFETCH(float, angle);
        QFETCH(bool, passes);
        QCOMPARE(PowerFactorPassesByCurrentAngle(pf, angle, amd24::PfLeadLimit(300, 2), amd24::PfLagLimit(300, 2)), passes);
        QCOMPARE(amd24::PowerGroupCode(5), QString());
    }

    // -----------------------------------------------------------------------------------------
    // Sequences
    // -----------------------------------------------------------------------------------------

    void editSaveAndReopen()
    {
        Open();
        ClickTestRow(1);
        QCOMPARE(form->State().TableSequencePath, ProgramFile(kLibrary + "/SEQ_AC1.ini"));
        Tab(1);
        TypeIntoCell(*Steps(), 12, 2, "5");
        QVERIFY(form->State().GridChanged);
        // The comment and the step's description are texts: kept as they were typed.
        TypeIntoCell(*Steps(), 18, 2, "2.25");
        Steps()->SetText(19, 2, "1.25");
        const QString path = ProgramFile(kLibrary + "/MY_TEST");
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form.data(), "mnuFSAs");
        QCOMPARE(FileDialogSeam::shown().last().filter, QStringLiteral("AMD24 Test File (*.ini)|*.ini|All Files (*.*)|*.*"));
        QVERIFY(!form->State().GridChanged);
        // The Boeing layout: the row's section after its word, its key the column's header.
        QCOMPARE(ReadIniString(path + ".ini", "RowData2", "Dwell", ""), QStringLiteral("5.0000"));
        QCOMPARE(ReadIniString(path + ".ini", "GridData", "Header12", ""), QStringLiteral("Dwell"));
        QCOMPARE(ReadIniString(path + ".ini", "2RowData", "Dwell", "none"), QStringLiteral("none"));
        QCOMPARE(ReadIniString(path + ".ini", "RowData2", "Comment", ""), QStringLiteral("2.25"));
        QCOMPARE(ReadIniString(path + ".ini", "RowData2", "Description", ""), QStringLiteral("1.25"));
        // File New labels the group with the revision letter; Open brings the saved steps back.
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickWindowMenuEntry(form.data(), "mnuFNew");
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("AMD24C, SCF"));
        QCOMPARE(Steps()->Text(12, 2), QString());
        FileDialogSeam::answers().enqueue(path + ".ini");
        ClickWindowMenuEntry(form.data(), "mnuFOpen");
        QCOMPARE(Steps()->Text(12, 2), QStringLiteral("5.0000"));
        // A "Freq" cell reads with two decimals.
        QCOMPARE(Steps()->Text(1, 1), FormatLocaleNumber(400, "#0.00"));
    }

    // -----------------------------------------------------------------------------------------
    // Runs
    // -----------------------------------------------------------------------------------------

    void runOnSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        const QStringList modes1{"freq:mode list;:freq:slew:mode list", "inst:coup none;:inst:nsel 1",
                                 "volt:mode list;:volt:slew:mode list", "func:mode list"};
        const QStringList modes3{"freq:mode list;:freq:slew:mode list", "inst:coup all",
                                 "volt:mode list;:volt:slew:mode list", "func:mode list"};
        const QStringList trig{"trig:tran:source imm;:list:step auto;:list:coun 1", "trig:coun none",
                               "outp:ttlt:mode trig;:outp:ttlt 1", "outp:ttlt:sour bot",
                               ":init:cont 0;:trig:sync:phas 0.0;:trig:sync:sour phas"};
        const QStringList group1{"list:freq 400.00,400.00;:list:freq:slew max,max", "inst:coup none;:inst:nsel 1",
                                 "list:volt 115.0,130.0;:list:volt:slew max,max", "list:shap sin,sin"};
        const QStringList group2{"list:freq 400.00;:list:freq:slew max", "inst:coup none;:inst:nsel 1",
                                 "list:volt 115.0;:list:volt:slew max", "list:shap sin"};
        // With the advanced-features option the waveform returns to fixed mode too.
        const QStringList fixed{"freq:mode fix;:freq:slew:mode fix", "inst:coup all",
                                "volt:mode fix;:volt:slew:mode fix", "func:mode fix"};
        QTest::newRow("single-phase")
            << "single"
            << modes1 + trig + group1
                   + QStringList{"list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0", ":init"} + group2
                   + QStringList{"list:dwell 0.0500;:list:coun 2", "list:ttlt 0;:list:rep 0", ":init"} + fixed;
        QStringList g1 = group1, g2 = group2;
        g1 << "inst:nsel 2" << "list:volt 115.0,130.0;:list:volt:slew max,max" << "list:shap sin,sin"
           << "inst:nsel 3" << "list:volt 115.0,130.0;:list:volt:slew max,max" << "list:shap sin,sin";
        g2 << "inst:nsel 2" << "list:volt 115.0;:list:volt:slew max" << "list:shap sin"
           << "inst:nsel 3" << "list:volt 115.0;:list:volt:slew max" << "list:shap sin";
        const QStringList three = modes3 + trig + QStringList{"inst:coup none;:inst:nsel 2;:phas 240.0", "inst:coup none;:inst:nsel 3;:phas 120.0", "inst:coup all"} + g1
            + QStringList{"list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0", ":init"} + g2
            + QStringList{"list:dwell 0.0500;:list:coun 2", "list:ttlt 0;:list:rep 0", ":init"} + fixed;
        QTest::newRow("three-phase") << "three" << three;
        QTest::newRow("split-phase") << "split" << three;
    }
    void runOnSource()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        UseSource(kind != "single");
        gOptions[OPT_ADV] = 1;
        Connect(kind);
        Open();
        // The load's neutral list has the frequency of the run's lists, with two decimals.
        QVERIFY(Commands(Traffic()).contains("list:freq 400.00;:list:freq:slew max"));
        ClickTestRow(1);
        Tab(1);
        ClearTraffic();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList sent = Commands(Traffic());
        sent.removeAll("abort");   // the idle checks before each download and start
        QCOMPARE(sent, expected);
        QCOMPARE(SourceErrors(), kNoError);
        // The source itself is back in fixed modes.
        QCOMPARE(emu->ask("source", "freq:mode?"), QStringLiteral("FIX"));
        QCOMPARE(emu->ask("source", "volt:mode?"), QStringLiteral("FIX"));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!form->State().TestRunning);
    }

    // The link closed at the run's first fixed-mode command: made again, the end goes out once
    // more and the source is back in fixed modes.
    void endOverClosedLink()
    {
        UseSource(false);
        gOptions[OPT_ADV] = 1;
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        RunWithEndFault("close", "freq:mode fix", 1);
        if (QTest::currentTestFailed())
            return;
        VerifyRunEnd(form->Report(), "Test Completed.", 0);
        QCOMPARE(SourceState(*emu, "freq:mode?"), QStringLiteral("FIX"));
        QCOMPARE(SourceState(*emu, "volt:mode?"), QStringLiteral("FIX"));
        QCOMPARE(SourceState(*emu, "func:mode?"), QStringLiteral("FIX"));
    }

    void dcRunKeepsFrequencyFixed()
    {
        UseSource(false, true);
        gOptions[OPT_ADV] = 1;
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        ClearTraffic();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        const QStringList c = Commands(Traffic());
        QCOMPARE(c.first(), QStringLiteral("freq:mode fix;:freq:slew:mode fix"));
        QVERIFY(c.contains("func:mode fix"));
        // Back to fixed mode: only the coupling and the voltage.
        QVERIFY(EndsWith(c, {":init", "inst:coup all", "volt:mode fix;:volt:slew:mode fix"}));
    }

    void relayQuestionCancelled()
    {
        UseSource(false);
        Connect("single");
        emu->ask("source", "outp 0");
        gSteadyState.OutputOn = 0;
        Open();
        ClickTestRow(1);
        Tab(1);
        ClearTraffic();
        MsgBoxSeam::answers().enqueue(vbCancel);
        Start();
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Output relay is not closed."));
        // Neither the list modes nor the fixed modes are sent.
        for (const QString &c : Commands(Traffic()))
            QVERIFY2(!c.contains(":mode"), qPrintable(c));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
    }

    void abortRevertsAndFixesModes()
    {
        UseSource(false);
        Connect("single", {"--set", "transient.scale=1"});
        Open();
        ClickTestRow(1);
        Tab(1);
        Steps()->SetText(12, 1, "30");
        ClearTraffic();
        QTimer::singleShot(300, form, [this] { ClickControl(form, "cmdAbort"); });
        Start();
        QTRY_VERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(Status(), QStringLiteral("User aborted."));
        const QStringList c = Commands(Traffic());
        const int revert = c.indexOf("func sin");
        QVERIFY(revert > 0);
        QCOMPARE(c[revert - 1], QStringLiteral("volt:mode fix;:volt:ac 115.0"));
        QCOMPARE(c[revert + 1], QStringLiteral("freq:mode fix;:freq 400.00"));
        // The run still returns the list-driven settings to fixed mode (no function: no option).
        QVERIFY(EndsWith(c, {"freq:mode fix;:freq:slew:mode fix", "inst:coup all", "volt:mode fix;:volt:slew:mode fix"}));
        QVERIFY(!form->State().TestRunning);
        QCOMPARE(SourceErrors(), kNoError);
    }

    // An error the source reports once a step group has started stops that group.
    void sourceErrorStopsStep()
    {
        UseSource(false);
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        RunWithRefusedStep();
    }

    void droppedLinkEndsRun()
    {
        UseSource(false);
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        QVERIFY(emu->setFault("tcp", "close", 0, 1, "trig:stat?", 1));
        RunToEnd();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(Status().startsWith("The connection to the AC source was lost (")
                     && Status().endsWith(" The test did not complete."),
                 qPrintable(Status()));
        emu->clearFaults();
    }

    // -----------------------------------------------------------------------------------------
    // EUT page
    // -----------------------------------------------------------------------------------------

    void peakReset_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QList<int>>("cleared");
        QTest::newRow("single-phase") << "single" << QStringList{"meas:curr:ampl:reset"} << QList<int>{0};
        QTest::newRow("three-phase") << "three"
                                     << QStringList{"inst:nsel 1;:meas:curr:ampl:res", "inst:nsel 2;:meas:curr:ampl:res",
                                                    "inst:nsel 3;:meas:curr:ampl:res"}
                                     << QList<int>{0, 1, 2};
        QTest::newRow("split-phase") << "split"
                                     << QStringList{"inst:nsel 1;:meas:curr:ampl:res", "inst:nsel 3;:meas:curr:ampl:res"}
                                     << QList<int>{0, 2};
    }
    void peakReset()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, commands);
        QFETCH(QList<int>, cleared);
        UseSourceKind(kind);
        Connect(kind);
        Open();
        Tab(2);
        for (int p = 0; p < 3; ++p)
            Panel().txtInrush[size_t(p)]->setText("7.50");
        ClearTraffic();
        ClickControl(form, "cmdResetPeak");
        // The resets are sent without a question after them: wait until the source has them.
        QTRY_COMPARE(Commands(Traffic()), commands);
        for (int p = 0; p < 3; ++p)
            QCOMPARE(Text(QStringLiteral("txtInrush_%1").arg(p)), cleared.contains(p) ? QStringLiteral("0.00") : QStringLiteral("7.50"));
        QCOMPARE(SourceErrors(), kNoError);
    }

    void categoryFrame()
    {
        tabletest::InstallLibrary("AMD24_RevA");
        Open();
        Tab(2);
        auto *frame = Child<QGroupBox>(form, "fraEUTCategory");
        QVERIFY(!frame->isVisible());   // revision C
        ChooseListEntry(Child<QComboBox>(form, "cmbAirFrame"), 0);
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("AMD24A, SCF"));
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("SCF - revision A"));
        QVERIFY(frame->isVisible());
        QCOMPARE(Child<QRadioButton>(form, "optEUTCategory_2")->text(), QStringLiteral("C"));
        Panel().tabLoadMeas->setCurrentIndex(1);
        QVERIFY(!frame->isVisible());
        Panel().tabLoadMeas->setCurrentIndex(0);
        QVERIFY(frame->isVisible());
        ChooseListEntry(Child<QComboBox>(form, "cmbAirFrame"), 1);
        QVERIFY(!frame->isVisible());
    }

    void acquireOnSource_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::newRow("single-phase") << false;
        QTest::newRow("three-phase") << true;
    }
    void acquireOnSource()
    {
        QFETCH(bool, threePhase);
        UseSource(threePhase);
        gOptions[OPT_ADV] = 1;
        Connect(threePhase ? "three" : "single", {"--set", "harm.content=3:8:0,5:2:0"});
        Open();
        Tab(2);
        QCOMPARE(Text("txtCDistLimit"), threePhase ? QStringLiteral("8.0") : QStringLiteral("10.0"));
        ClearTraffic();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(Child<QPushButton>(form, "cmdResetPeak")->isEnabled());
        QCOMPARE(form->State().MeasAcquired[2], 1);

        // Fresh voltage and peak readings, whatever the options.
        const QStringList sent = Traffic();
        const int phases = threePhase ? 3 : 1;
        QCOMPARE(sent.count("meas:volt:ac?"), phases);
        QCOMPARE(sent.count("meas:curr:ampl:max?"), phases);
        QVERIFY(!sent.contains("fetc:volt:ac?"));
        QVERIFY(!sent.contains("fetc:curr:ampl:max?"));
        // Phase A's fundamental current angle picks the power-factor limit.
        QVERIFY(sent.contains("inst:nsel 1;:fetc:curr:harm:phas? 1"));
        QCOMPARE(Text("txtPFResult"), QStringLiteral("Pass"));
        QCOMPARE(SourceErrors(), kNoError);

        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 115.0f);
        // The 3rd harmonic at 8 % fails the 5 % (single) or 3 % (three-phase) limit.
        SpreadGrid &grid = *Panel().grdSpectrum[0];
        QCOMPARE(grid.Text(5, 3), QStringLiteral("Fail"));
        QCOMPARE(grid.Text(5, 7), QStringLiteral(" "));
        if (threePhase) {
            // About 575 VA a phase: the total is judged, and the power-factor curves read it.
            const float total = ParseSingle(Text("txtVATotal"));
            QVERIFY(total > 1700);
            QVERIFY(Text("txtPowerLev_3").endsWith(" %"));
            QCOMPARE(Text("txtPFLeadLimit"), QStringLiteral("0.95"));
            QCOMPARE(Text("txtPFLagLimit"), QStringLiteral("-0.75"));
            // 400 Hz on three phases: harmonics above the 40th are beyond the bandwidth.
            QCOMPARE(grid.Text(2, 41), QStringLiteral("BWL"));
        } else {
            QCOMPARE(Text("txtPFLeadLimit"), QStringLiteral("0.20"));
            QCOMPARE(Text("txtPowerLev_3"), QStringLiteral("0.0"));
        }

        // The file: twenty lines, seven texts a phase, 51 harmonics a phase.
        QFile file(reports->path() + "/MeasData_AMD24_400_Hz.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 21);
        QCOMPARE(Fields(lines[1].trimmed())[0], Text("txtFreqMeas"));
        QCOMPARE(Fields(lines[3].trimmed()).size(), 7);
        QCOMPARE(lines[14].trimmed(), QByteArray("\"Phase A Current Spectrum Data\""));
        QCOMPARE(lines[15].count(',') + 1, 51);
    }

    // The capture's queries: "init:acq" arms it; GPIB asks for the record's blocks and waits for
    // the acquisition, the LAN asks for the waveform settings' buffer without waiting.
    void captureCommands_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("interval");   // the digitiser's sample interval, seconds
        QTest::newRow("LAN, whole buffer") << int(IF_LAN) << 16 << "" << "10.4e-6";
        QTest::newRow("LAN, 4 blocks") << int(IF_LAN) << 4 << " 0,4" << "10.4e-6";
        QTest::newRow("GPIB") << int(IF_GPIB) << 4 << " 0,1;*wai" << "10.4e-6";
        // 5 us a sample at 400 Hz: a whole period would take two blocks; the record is one.
        QTest::newRow("GPIB, 5 us a sample") << int(IF_GPIB) << 4 << " 0,1;*wai" << "5e-6";
    }
    void captureCommands()
    {
        QFETCH(int, link);
        QFETCH(int, bufferSize);
        QFETCH(QString, arguments);
        QFETCH(QString, interval);
        UseSource(false);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition.Period = 10.4f;
        const auto restore = qScopeGuard([saved = gWaveGraphSettings] { gWaveGraphSettings = saved; });
        gWaveGraphSettings.BufferSize = bufferSize;
        gWaveGraphSettings.BufferOffset = 0;
        StartLoadedSource("ADV", "single", {"--set", "sweep.tint.min=" + interval}, {}, link);
        if (QTest::currentTestFailed())
            return;
        Open();
        QCOMPARE(gWaveAcquisition.Period, float(interval.toDouble() * 1e6));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        Tab(2);
        SettledTraffic(*emu, link);
        emu->clearTraffic();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList fetches;
        bool armed = false;
        for (const QString &t : SettledTraffic(*emu, link)) {
            const QString m = t.trimmed();
            armed = armed || m == "init:acq";
            QVERIFY2(m != "init:seq3", qPrintable(m));
            if (m.startsWith("fetc:arr:volt?") || m.startsWith("fetc:arr:curr?"))
                fetches << m;
        }
        QVERIFY(armed);
        QCOMPARE(fetches, (QStringList{"fetc:arr:volt?" + arguments, "fetc:arr:curr?" + arguments}));
        QVERIFY(std::abs(Panel().PhaseWaveformData[0][64]) > 1.0f || std::abs(Panel().PhaseWaveformData[0][0]) > 1.0f);
        QCOMPARE(SourceErrors(), kNoError);
    }

    // A DC output over the link: fresh voltage and peak readings, and the power read as DC power
    // (28 V over 23 ohm: 34.1 W, where the AC power of the programmed 115 V would read 575).
    void dcReadingsOnSource()
    {
        UseSource(false, true);
        gOptions[OPT_ADV] = 1;
        QStringList sent;
        AcquireOnLoadedSource("ADV", true, sent);
        if (QTest::currentTestFailed())
            return;
        for (const char *query : {"meas:volt:dc?", "fetc:curr:dc?", "fetc:pow:dc?", "meas:curr:ampl:max?"})
            QVERIFY2(sent.contains(QLatin1String(query)), query);
        QVERIFY(!sent.contains("fetc:pow:ac?"));
        QCOMPARE(Text("txtFreqMeas"), QStringLiteral("DC"));
        QCOMPARE(Text("txtPowerLev_0"), FormatLocaleNumber(34.1, "###0.0"));
        QFile file(reports->path() + "/MeasData_AMD24_" + Freqs()->currentText() + ".txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(Fields(lines[3].trimmed())[2], Text("txtPowerLev_0"));
        QCOMPARE(SourceErrors(), kNoError);
    }

    void unbalanceFloor()
    {
        // Three phases of 166.6 VA: below 500 VA nothing is judged.
        UseSource(true);
        gOptions[OPT_ADV] = 1;
        Connect("three", {"--set", "load.ohms=79.4"});
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY(ParseSingle(Text("txtVATotal")) < 500);
        QCOMPARE(Text("txtPowerLev_3"), QStringLiteral("-- %"));
    }

    // Without an output frequency (0 Hz, as a DC output may leave it) the harmonic grid has no
    // rows to place: a file read warns once a phase and leaves the grids as they were.
    void spectrumGridWithoutFrequency()
    {
        UseSource(false, true);
        gOptions[OPT_ADV] = 1;
        Open();
        MsgBoxSeam::shown().clear();   // the load's note of the group a DC output takes
        Tab(2);
        gSteadyState.Frequency = 0;
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        for (SpreadGrid *grid : Panel().grdSpectrum) {
            grid->SetText(1, 2, "kept");
            grid->SetText(2, 2, "kept");
        }
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::shown().size(), 3);
        for (const auto &shown : MsgBoxSeam::shown()) {
            QCOMPARE(shown.prompt, QStringLiteral("Division by zero\r\nError in Display_Spectrum_Grid"));
            QCOMPARE(shown.style & vbExclamation, int(vbExclamation));
        }
        for (SpreadGrid *grid : Panel().grdSpectrum) {
            QCOMPARE(grid->Text(1, 2), QStringLiteral("kept"));
            QCOMPARE(grid->Text(2, 2), QStringLiteral("kept"));
        }
        QCOMPARE(gSteadyState.Frequency, 0.0f);
    }

    void acquireAtAllFrequencies_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("frequencies");
        QTest::newRow("SVF: every frequency")
            << 2 << QStringList{"freq 390.0", "freq 400.0", "freq 440.0", "freq 480.0", "freq 520.0", "freq 560.0",
                                "freq 600.0", "freq 620.0", "freq 400.0"};
        QTest::newRow("SCF: the selected frequency once") << 0 << QStringList{};
    }
    void acquireAtAllFrequencies()
    {
        QFETCH(int, group);
        QFETCH(QStringList, frequencies);
        UseSource(false);
        Connect("single");
        Open();
        ClickGroup(group);
        Tab(2);
        ClearTraffic();
        auto *reset = Child<QPushButton>(form, "cmdResetPeak");
        bool resetRested = false;
        QTimer::singleShot(0, this, [&] { resetRested = !reset->isEnabled(); });
        QTest::mouseClick(Child<QPushButton>(form, "cmdAutoAcquire"), Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList sent;
        for (const QString &c : Commands(Traffic()))
            if (c.startsWith("freq "))
                sent << c;
        QCOMPARE(sent, frequencies);
        QVERIFY(resetRested);
        QVERIFY(reset->isEnabled());
        QCOMPARE(Status(), QStringLiteral("Data acquisition completed."));
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(form->State().MeasAcquired[size_t(i)], group == 2 || i == 2 ? 1 : 0);
        QVERIFY(QFile::exists(reports->path() + "/MeasData_AMD24_620_Hz.txt") == (group == 2));
    }

    // -----------------------------------------------------------------------------------------
    // The document report
    // -----------------------------------------------------------------------------------------

    void wordReport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("phases");
        QTest::newRow("SCF on a three-phase source: phase A only") << "three" << 0 << "SCF" << 1;
        QTest::newRow("TCF on a three-phase source") << "three" << 1 << "TCF" << 3;
        QTest::newRow("SVF on a single-phase source") << "single" << 2 << "SVF" << 1;
    }
    void wordReport()
    {
        QFETCH(QString, kind);
        QFETCH(int, group);
        QFETCH(QString, code);
        QFETCH(int, phases);
        UseSource(kind == "three");
        gOptions[OPT_ADV] = 1;
        Connect(kind, {"--set", "harm.content=3:8:0"});
        gReportFormat = 2;
        gReportAutoName = 1;
        gReportHeaders = {QStringLiteral("Header one"), QStringLiteral("Header two")};
        Open();
        ClickGroup(group);
        ClickTestRow(1);
        Child<QLineEdit>(form, "txtTestedBy")->setText("J. Doe");
        Child<QTextEdit>(form, "txtObservations")->setPlainText("Observations:\nAll quiet.");
        Tab(1);
        Child<QCheckBox>(form, "chkAutoAcquire")->setChecked(true);
        Start();
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(form->State().MeasAcquired[2], 1);
        if (group == 2) {
            // A second frequency of the variable-frequency group, then back to 400 Hz.
            ChooseListEntry(Freqs(), 8);
            QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
            ChooseListEntry(Freqs(), 2);
        }
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        const QString written = WrittenReport(reports->path(), "AMD24_" + code + "-");
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(written));

        DocxReader doc;
        OpenReport(doc, reports->path(), "AMD24_" + code + "-");
        QVERIFY(doc.pageOneHeaderText().contains("Header two"));
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("AMD24 Test Report"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QCOMPARE(doc.bookmarkText("Bk109"), QStringLiteral("J. Doe"));
        QCOMPARE(doc.bookmarkText("Bk108"), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText("Bk114"), kind == "three" ? QStringLiteral("Three phase mode") : QStringLiteral("Phase A"));
        QCOMPARE(doc.bookmarkText("Bk504"), "Rev C, " + code);
        QCOMPARE(doc.bookmarkText("Bk511"), kLibrary);
        QCOMPARE(doc.bookmarkText("Bk513"), QStringLiteral("SEQ_AC1.ini"));
        QCOMPARE(doc.bookmarkText("Bk510"), QStringLiteral("Observations:\vAll quiet."));

        // The step grid: fourteen columns, the angle columns of the three-phase groups at their
        // own place, and the next-to-last column moved by the missing angle and the Trig column.
        const int last = Steps()->MaxCols() - 1;
        QCOMPARE(doc.bookmarkText("S0103"), Steps()->Text(3, 1));
        QCOMPARE(doc.bookmarkText("S0116").isEmpty(), group != 1);
        const int lastMark = group == 1 ? last - 1 : last + 1;
        QCOMPARE(doc.bookmarkText(QStringLiteral("S01%1").arg(lastMark, 2, 10, QChar('0'))), Steps()->Text(last, 1));
        tabletest::VerifyGridTables(doc, *Tests(), *Steps());
        tabletest::VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_AC1.ini"));

        // The EUT data at 400 Hz (digit 2), and for SVF also at 620 Hz (digit 4), read back from its file.
        QCOMPARE(doc.bookmarkText("Bk2m20"), Text("txtVoltRMS_0"));
        QCOMPARE(doc.bookmarkText("Bk2m22").isEmpty(), phases == 1);
        QCOMPARE(doc.bookmarkText("Bk2m90"), Text("txtCDistLimit"));
        QCOMPARE(doc.bookmarkText("Bk4m10").isEmpty(), group != 2);
        QVERIFY(doc.bookmarkText("Bk1m10").isEmpty());
        // The harmonic tables: the constant-frequency groups leave out the frequency column.
        QCOMPARE(doc.bookmarkText("Bk4h35p0"), QStringLiteral("Fail"));
        QCOMPARE(doc.hasBookmark("Bk4h31p0"), group == 2);
        QCOMPARE(doc.bookmarkText("Bk4h35p2").isEmpty(), phases == 1);
        QStringList graphs;
        for (const DocxReader::Picture &p : doc.pictures())
            graphs << p.bookmark;
        QCOMPARE(graphs.size(), 2 * phases);
        QCOMPARE(SourceErrors(), kNoError);

        // As the customer reads it: the measured frequencies as the station writes them, the
        // ones not measured left out, a harmonic table a measured phase only.
        const PrintedReport printed = PrintReport(written, reports->path());
        VerifyCustomerReport(doc, printed, true);
        const QString text = PrintedText(printed);
        QVERIFY(text.contains("Test frequency 400 Hz, measured:"));
        QCOMPARE(text.contains("Test frequency 620 Hz, measured:"), group == 2);
        QVERIFY(!text.contains("Test frequency 390 Hz"));
        QCOMPARE(text.count("Harmonic currents, phase"), phases);
    }

    void wordReportWithoutMeasurements()
    {
        UseSource(false);
        Connect("single");
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        ClickTestRow(1);
        Tab(1);
        Start();
        QCOMPARE(form->State().MeasAcquired[2], 0);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        const QString written = WrittenReport(reports->path(), "AMD24_SCF-");
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(written));
        DocxReader doc;
        OpenReport(doc, reports->path(), "AMD24_SCF-");
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("SCF1 4.1\tVoltage surge"));
        VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_AC1.ini"));
        // The summary and test table on the first page, the steps on a landscape page.
        const PrintedReport printed = PrintReport(written, reports->path());
        VerifyCustomerReport(doc, printed, false);
        QCOMPARE(printed.pages, 2);
        QVERIFY(printed.pageTexts.value(1).contains("F_Slew"));
    }

    void wordReportOfDcGroup()
    {
        UseSource(false, true);
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        ClickTestRow(1);
        Tab(1);
        // The acquisition after the run measures at the "DC" entry.
        Child<QCheckBox>(form, "chkAutoAcquire")->setChecked(true);
        Start();
        QCOMPARE(Freqs()->currentText(), QStringLiteral("DC"));
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, reports->path(), "AMD24_LDC-");
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QCOMPARE(doc.bookmarkText("Bk104"), QStringLiteral("DC Voltage test"));
        QCOMPARE(doc.bookmarkText("Bk106"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("Output A"));
        QCOMPARE(doc.bookmarkText("Bk0m20"), Text("txtVoltRMS_0"));
        QVERIFY(!doc.hasBookmark("Bk4h11p0"));
        QCOMPARE(doc.pictures().size(), 1);   // the waveform; no spectrum in DC
    }

    void failedStepStopsReport()
    {
        // A template without the summary's bookmarks: No at the first failure stops the writer;
        // what was written is saved and the status says the report was aborted.
        const ReplacedTemplate replaced(ProgramFile("Reports/AMD24_SCF_Template.docx"), reports->path(),
                                        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Bk102\"/><w:bookmarkEnd w:id=\"1\"/></w:p>");
        QVERIFY(replaced.ok());
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        ClickTestRow(1);
        Tab(1);
        Start();
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickControl(form, "cmdPrint");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("Error in function Print_AMD24_Word of module frmAMD24_Tables.\r\n"));
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith("\r\nDo you wish to continue?"));
        DocxReader doc;
        OpenReport(doc, reports->path(), "AMD24_SCF-");
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("AMD24 Test Report"));
        QCOMPARE(Status(), "Print processing: Aborted. Report saved as "
                               + QDir::toNativeSeparators(WrittenReport(reports->path(), "AMD24_SCF-")));
    }
};

QTEST_MAIN(TestFrmAmd24Tables)
#include "tst_frmamd24tables.moc"
