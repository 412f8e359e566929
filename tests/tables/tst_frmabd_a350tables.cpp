// The A350 test-table window as the engineer uses it: opened from the main menu, its libraries,
// power groups chosen from the source's mode, the link cells that open the switching transients,
// a test's sequence edited, saved and reopened, runs on emulated single-, split- and three-phase
// sources with their exact list commands, abort and revert, a dropped link, and the EUT page's
// acquisition with its verdicts and measurement file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "../shell/MainFormFixture.h"
#include "EutWindowFixture.h"
#include "ReportPages.h"
#include "ReportTables.h"
#include "TableTestSource.h"
#include "TableWindowFixture.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/FileDialogs.h"
#include "platform/GraphControl.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/Globals.h"
#include "shell/MenuWindows.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/DocxReader.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"
#include "tables/a350/A350TablesWindow.h"
#include <QTabBar>

namespace {

const QString kFixture = QStringLiteral("ABD_A350_RevB");
const QStringList kLibraries{"ABD_A350_RevA", "ABD_A350_RevB", "ABD_A350_RevC", "A350_Own"};
const QString kLinkText = QStringLiteral("Click here to Open Switching Transients Screen ");

using namespace tabletest;

// The fixture library under each of the standard names and one of the user's list.
void InstallLibraries()
{
    for (const QString &name : kLibraries)
        InstallLibrary(name, kFixture);
}

} // namespace

class TestFrmAbdA350Tables : public QObject, public TableWindowFixture<A350TablesWindow> {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> reports;

    void Connect(const QString &kind, const QStringList &more = {})
    {
        StartSource("ADV", kind, QStringList{"--set", "transient.scale=0.02"} + more);
    }

    // A 115 V, 400 Hz source with a 23 ohm load (5 A a phase) and a current spectrum.
    void ConnectLoaded(bool threePhase)
    {
        UseSource(threePhase);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition = {};
        StartLoadedSource("ADV", threePhase ? "three" : "single",
                          {"--set", "harm.content=3:8:0,5:2:0", "--set", "transient.scale=0.02"});
    }

    // Any cell of the test grid, scrolled into view first.
    void ClickTestCell(int col, int row)
    {
        Tab(0);
        Tests()->scrollToItem(Tests()->item(row - 1, col - 1));
        QTest::mouseClick(Tests()->viewport(), Qt::LeftButton, {}, CellCentre(*Tests(), col, row));
    }

private slots:
    void init()
    {
        StartTest();
        // A run ended before its clean-up (a time-out) can have left its list of user libraries.
        QFile::remove(ProgramFile("ABD350UserTestLibraries.txt"));
        gTestFormState[TF_A350].LibraryIndex = 1;
        reports = std::make_unique<QTemporaryDir>();
        gReportFolder = reports->path();
        UseSource(false);
        InstallLibraries();
    }

    void cleanup()
    {
        EndTest();
        for (const QString &name : kLibraries)
            QDir(ProgramFile(name)).removeRecursively();
        QFile::remove(ProgramFile("ABD350UserTestLibraries.txt"));
        gReportFolder.clear();
    }

    // -----------------------------------------------------------------------------------------
    // The window, libraries and power groups
    // -----------------------------------------------------------------------------------------

    void opensFromMainMenuAndCloses()
    {
        MainFormFixture f;
        f.Start();
        gOptions[OPT_A350] = 1;
        UseSource(false);
        gOptions[OPT_A350] = 1;
        gTestFormState[TF_A350].LibraryIndex = 1;
        OpenFromMainMenu(f, "mnuAABDA350Tables", "frmABD_A350Tables");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form->windowTitle(), QStringLiteral("Airbus A350 ABD0100.1.8.1 Test Tables"));
        QCOMPARE(gTestFormState[TF_A350].Open, 1);
        auto *libs = Child<QComboBox>(form, "cmbAirFrame");
        QCOMPARE(libs->count(), 3);
        QCOMPARE(libs->currentText(), QStringLiteral("ABD_A350_RevB"));
        // A single-phase 400 Hz source: "SCF: 115VAC, 400Hz" with its table.
        QVERIFY(Group(4)->isChecked());
        QCOMPARE(Group(4)->text(), QStringLiteral("SCF: 115VAC, 400Hz"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("A350_B, SCF"));
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("A350 SCF test table"));
        QCOMPARE(Freqs()->count(), 16);
        QCOMPARE(Freqs()->itemText(14), QStringLiteral("880_Hz"));
        QCOMPARE(Freqs()->itemText(15), QStringLiteral("900_Hz"));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        // Three-phase groups need a three-phase source; LDC is never the user's choice.
        QTRY_VERIFY(!Group(8)->isEnabled());
        for (int g : {1, 3, 5, 7})
            QVERIFY(!Group(g)->isEnabled());
        QCOMPARE(Text("txtMaxFreqSlew"), QStringLiteral("100"));
        Child<QLineEdit>(form, "txtMaxFreqSlew")->setText("abc");
        QCOMPARE(Text("txtMaxFreqSlew"), QStringLiteral("100"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // Closing saves the library and clears the open flag.
        ChooseListEntry(libs, 2);
        form->close();
        QCOMPARE(gTestFormState[TF_A350].Open, 0);
        QCOMPARE(gTestFormState[TF_A350].LibraryIndex, 2);
        QTRY_VERIFY(!form);
        f.Stop();
    }

    void loadFollowsSource_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("entry");
        QTest::newRow("single 400 Hz") << false << 0 << 400.0f << 4 << "400_Hz";
        QTest::newRow("three 400 Hz") << true << 0 << 400.0f << 5 << "400_Hz";
        QTest::newRow("three 401 Hz: variable frequency") << true << 0 << 401.0f << 1 << "400_Hz";
        QTest::newRow("AC+DC 60 Hz: raised to 360 Hz") << false << 2 << 60.0f << 0 << "360_Hz";
        QTest::newRow("900 Hz: 880 Hz") << false << 0 << 900.0f << 0 << "880_Hz";
        QTest::newRow("920 Hz: 900 Hz") << false << 0 << 920.0f << 0 << "900_Hz";
        QTest::newRow("DC") << false << 1 << 400.0f << 8 << "DC";
    }
    // Opened on a live source, the window never shows the demo-mode label or relay buttons that
    // contradict the source, not even while its first activation reads the source back.
    void opensOnLiveSource()
    {
        UseSource(false);
        Connect("single");
        VerifyFirstSightOnLiveSource();
    }

    void loadFollowsSource()
    {
        QFETCH(bool, threePhase);
        QFETCH(int, dcMode);
        QFETCH(float, frequency);
        QFETCH(int, group);
        QFETCH(QString, entry);
        UseSource(threePhase, dcMode == 1);
        gSteadyState.DcMode = dcMode;
        gSteadyState.Frequency = frequency;
        Open();
        QVERIFY(Group(group)->isChecked());
        QCOMPARE(Freqs()->currentText(), entry);
        QCOMPARE(Label("lblTestGroup"), "A350_B, " + A350TablesWindow::PowerGroupCode(group));
        QCOMPARE(Label("lblTableHeader"), "A350 " + A350TablesWindow::PowerGroupCode(group) + " test table");
        if (dcMode != 1)
            QCOMPARE(gSteadyState.Frequency, ParseSingle(entry.left(3)));
        QCOMPARE(Text("txtOprnMode"), dcMode == 1 ? QStringLiteral("DC") : dcMode == 2 ? QStringLiteral("AC+DC") : QStringLiteral("AC"));
        for (int g : {1, 3, 5, 7})
            QCOMPARE(Group(g)->isEnabled(), threePhase);
        // The first test of the group's table is the one loaded (the library's was chosen while
        // SVF was ticked).
        const QString code = A350TablesWindow::PowerGroupCode(group);
        QCOMPARE(Text("txtTestFileHeader"), dcMode == 1 ? QStringLiteral("Normal DC transient, 28 V")
                                                         : QStringLiteral("Normal voltage transient, 115 V"));
        QCOMPARE(form->State().SelectedTestTitle, code + QStringLiteral("1 5.1\tNormal"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void powerGroupsAndModes()
    {
        Open();
        // A variable-frequency group frees the test frequency; a 400 Hz group fixes it.
        Group(0)->click();
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("A350_B, SVF"));
        QVERIFY(Freqs()->isEnabled());
        ChooseListEntry(Freqs(), 5);
        QCOMPARE(gSteadyState.Frequency, 520.0f);
        Group(6)->click();
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("A350_B, SCFH"));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QVERIFY(!Freqs()->isEnabled());
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // The source switched to DC while the window was away: LDC and the DC warning, once.
        gSteadyState.DcMode = 1;
        QWidget other;
        other.show();
        other.activateWindow();
        QCoreApplication::processEvents();
        form->activateWindow();
        QTRY_VERIFY(Group(8)->isChecked());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Power source mode has been changed\r\nto DC mode. Power group LDC has been"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("A350_B, LDC"));
        // An AC group refused in DC: the warning, LDC stays, the frequency entry stays.
        const int entry = Freqs()->currentIndex();
        Group(0)->click();
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Power source is in DC mode.\r\n"));
        QVERIFY(Group(8)->isChecked());
        QCOMPARE(Freqs()->currentIndex(), entry);
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("A350 LDC test table"));
    }

    void linkCells_data()
    {
        QTest::addColumn<int>("library");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<bool>("firstOpens");
        QTest::addColumn<bool>("secondOpens");
        QTest::addColumn<bool>("secondHand");
        QTest::newRow("RevA") << 0 << 4 << "" << "" << false << false << false;
        QTest::newRow("RevB SCF") << 1 << 4 << kLinkText << kLinkText << true << true << true;
        QTest::newRow("RevC SCF") << 2 << 4 << kLinkText << "" << true << false << false;
        QTest::newRow("RevC SVFH") << 2 << 2 << kLinkText << kLinkText << true << true << false;
        QTest::newRow("RevC SVF") << 2 << 0 << kLinkText << "" << true << false << false;
        QTest::newRow("user's library") << 3 << 4 << kLinkText << kLinkText << false << false << false;
    }
    void linkCells()
    {
        QFETCH(int, library);
        QFETCH(int, group);
        QFETCH(QString, firstText);
        QFETCH(QString, secondText);
        QFETCH(bool, firstOpens);
        QFETCH(bool, secondOpens);
        QFETCH(bool, secondHand);
        QFile list(ProgramFile("ABD350UserTestLibraries.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("A350_Own\r\n");
        list.close();
        gTestFormState[TF_A350].LibraryIndex = library;
        Open();
        QCOMPARE(Child<QComboBox>(form, "cmbAirFrame")->currentText(), kLibraries[library]);
        Group(group)->click();
        const int r = A350TablesWindow::LinkRow(group);
        QCOMPARE(Tests()->Text(7, r), firstText);
        QCOMPARE(Tests()->Text(7, r + 1), secondText);
        // Row R has the link look in every library, with an empty text in revision A.
        QVERIFY(Tests()->item(r - 1, 6)->font().underline());

        // A click on the link cell opens the switching transients before the row's test loads.
        ClickTestCell(7, r);
        auto *dips = FindOpenWindow("frmABD0100Dips");
        QCOMPARE(dips != nullptr && dips->isVisible(), firstOpens);
        if (dips) {
            QCOMPARE(dips->windowTitle(), QStringLiteral("ABD 350 Switching Transients"));
            dips->close();
            QTRY_VERIFY(!FindOpenWindow("frmABD0100Dips"));
        }
        // Row R names no sequence: the step grid is cleared.
        QCOMPARE(Steps()->MaxCols(), 1);
        QCOMPARE(Steps()->Text(1, 0), QStringLiteral("A"));
        ClickTestCell(7, r + 1);
        dips = FindOpenWindow("frmABD0100Dips");
        QCOMPARE(dips != nullptr && dips->isVisible(), secondOpens);
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Normal voltage transient, 115 V"));
        // The hand follows the active row.
        const QPoint at = CellCentre(*Tests(), 3, r + 1);
        QMouseEvent move(QEvent::MouseMove, at, Tests()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Tests()->viewport(), &move);
        QCOMPARE(form->cursor().shape() != Qt::ArrowCursor, secondHand);
        // Another column of a link row only chooses the row's test.
        if (dips)
            dips->close();
        QTRY_VERIFY(!FindOpenWindow("frmABD0100Dips"));
        ClickTestCell(3, r);
        QVERIFY(!FindOpenWindow("frmABD0100Dips"));
    }

    // -----------------------------------------------------------------------------------------
    // Step grid and files
    // -----------------------------------------------------------------------------------------

    void editSaveAndReopen()
    {
        UseSource(true);
        Open();
        QCOMPARE(Steps()->MaxCols(), 19);
        QCOMPARE(Steps()->Text(12, 1), QStringLiteral("0.0500"));
        Tab(1);
        TypeIntoCell(*Steps(), 15, 1, "0");   // the Trig column is no change
        QVERIFY(!form->State().GridChanged);
        TypeIntoCell(*Steps(), 12, 2, "5");
        QVERIFY(form->State().GridChanged);
        // Closing asks; No would close, Yes saves under a new name and keeps the window open.
        const QString path = ProgramFile("ABD_A350_RevB/MY_TEST");
        MsgBoxSeam::answers().enqueue(vbYes);
        FileDialogSeam::answers().enqueue(path);
        form->close();
        QVERIFY(form && form->isVisible());
        QCOMPARE(MsgBoxSeam::shown().first().prompt,
                 QStringLiteral("You made changes to the test parameters.\r\nWould you like to save these changes?"));
        QVERIFY(!form->State().GridChanged);
        QCOMPARE(ReadIniString(path + ".ini", "2RowData", "Dwell", ""), QStringLiteral("5.0000"));
        QCOMPARE(ReadIniString(path + ".ini", "Dimensions", "PhaseDisplay", ""), QStringLiteral("0"));

        // File New: "Table " and the group's letter (TCF is the sixth group).
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickMenu("mnuFNew");
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("Table F"));
        QCOMPARE(Steps()->Text(3, 1), QString());
        FileDialogSeam::answers().enqueue(path + ".ini");
        ClickMenu("mnuFOpen");
        QCOMPARE(Steps()->Text(12, 2), QStringLiteral("5.0000"));
        QCOMPARE(form->State().SequenceFilePath, path + ".ini");
        QCOMPARE(Label("lblProgressTest"), QStringLiteral("Complete test: 000:00:00:00 / 000:00:00:05"));
    }

    // -----------------------------------------------------------------------------------------
    // Runs
    // -----------------------------------------------------------------------------------------

    void runOnSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QStringList>("expected");
        const QStringList trig{"trig:tran:source imm;:list:step auto;:list:coun 1", "trig:coun all",
                               "outp:ttlt:mode trig;:outp:ttlt 1", "outp:ttlt:sour bot", ":init:cont 0;:trig:sync:sour imm"};
        auto modes = [](bool three, bool adv) {
            QStringList m{"freq:mode list;:freq:slew:mode list", three ? "inst:coup all" : "inst:coup none;:inst:nsel 1",
                          "volt:mode list;:volt:slew:mode list"};
            if (adv)
                m << "func:mode list";
            return m;
        };
        auto fixed = [](bool adv) {
            QStringList m{"freq:mode fix;:freq:slew:mode fix", "inst:coup all", "volt:mode fix;:volt:slew:mode fix"};
            if (adv)
                m << "func:mode fix";
            return m;
        };
        auto phase = [](int p, const QString &volts, const QString &shapes) {
            return QStringList{p == 1 ? QStringLiteral("inst:coup none;:inst:nsel 1") : QStringLiteral("inst:nsel %1").arg(p),
                               "list:volt " + volts, "list:shap " + shapes};
        };
        auto run = [&](bool three, bool adv) {
            QStringList c = modes(three, adv) + trig;
            if (three)
                c << "inst:coup none;:inst:nsel 2;:phas 240.0" << "inst:coup none;:inst:nsel 3;:phas 120.0" << "inst:coup all";
            c << "list:freq 400.0,360.0;:list:freq:slew max,100.0000";
            for (int p = 1; p <= (three ? 3 : 1); ++p)
                c << phase(p, "115.0,130.0;:list:volt:slew max,max", "sin,sin");
            c << "list:dwell 0.0500,0.0300;:list:coun 1" << "list:ttlt 0;:list:rep 0" << ":init";
            c << "list:freq 400.0;:list:freq:slew max";
            for (int p = 1; p <= (three ? 3 : 1); ++p)
                c << phase(p, "115.0;:list:volt:slew max", "sin");
            c << "list:dwell 0.0500;:list:coun 2" << "list:ttlt 0;:list:rep 0" << ":init";
            return c + fixed(adv);
        };
        QTest::newRow("single-phase") << "single" << true << run(false, true);
        QTest::newRow("single-phase without ADV") << "single" << false << run(false, false);
        QTest::newRow("three-phase") << "three" << true << run(true, true);
        QTest::newRow("split-phase") << "split" << true << run(true, true);
    }
    void runOnSource()
    {
        QFETCH(QString, kind);
        QFETCH(bool, advanced);
        QFETCH(QStringList, expected);
        UseSource(kind != "single");
        Connect(kind);
        gOptions[OPT_ADV] = advanced ? 1 : 0;
        Open();
        Group(kind == "single" ? 0 : 1)->click();   // the first test of SVF / TVF
        Tab(1);
        CloseRelay();
        ClearTraffic();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // The idle check before each download and each start sends "abort" until the source is idle.
        QStringList sent = Commands(Traffic());
        for (int i = 1; i < sent.size(); ++i)
            if (sent[i] == ":init")
                QCOMPARE(sent[i - 1], QStringLiteral("abort"));
        sent.removeAll("abort");
        QCOMPARE(sent, expected);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!form->State().TestRunning);
    }

    void abortRevertsToSteadyState_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("single-phase") << "single"
                                      << QStringList{"abort", "volt:mode fix;:volt:ac 115.0", "func sin", "freq:mode fix;:freq 400.00",
                                                     "freq:mode fix;:freq:slew:mode fix", "inst:coup all",
                                                     "volt:mode fix;:volt:slew:mode fix", "func:mode fix"};
        QTest::newRow("three-phase") << "three"
                                     << QStringList{"abort", "inst:coup none;:inst:nsel 1;:volt:mode fix;:volt:ac 115.0;:func sin",
                                                    "inst:nsel 2;:volt:mode fix;:volt:ac 115.0;:func sin",
                                                    "inst:nsel 3;:volt:mode fix;:volt:ac 115.0;:func sin",
                                                    "freq:mode fix;:freq 400.00", "freq:mode fix;:freq:slew:mode fix",
                                                    "inst:coup all", "volt:mode fix;:volt:slew:mode fix", "func:mode fix"};
    }
    void abortRevertsToSteadyState()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, tail);
        UseSource(kind != "single");
        Connect(kind, {"--set", "transient.scale=1"});
        gOptions[OPT_ADV] = 1;
        emu->ask("source", "inst:coup all;:volt 115");
        Open();
        Tab(1);
        Steps()->SetText(12, 1, "30");
        CloseRelay();
        ClearTraffic();
        QTimer::singleShot(300, form, [this] { ClickControl(form, "cmdAbort"); });
        Start();
        QTRY_VERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(Status(), QStringLiteral("User aborted."));
        QTRY_VERIFY2(EndsWith(Commands(Traffic()), tail), qPrintable(Commands(Traffic()).join(" | ")));
        QVERIFY(!form->State().TestRunning);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    void droppedLinkEndsRun()
    {
        UseSource(false);
        Connect("single");
        Open();
        Tab(1);
        CloseRelay();
        QVERIFY(emu->setFault("tcp", "close", 0, 1, "trig:stat?", 1));
        RunToEnd();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(Status().startsWith("The connection to the AC source was lost (")
                     && Status().endsWith(" The test did not complete."),
                 qPrintable(Status()));
        emu->clearFaults();
    }

    // The run's end returns the source to fixed mode. The link closed right after the last
    // completion poll was answered, at the first fixed-mode command: made again, the end goes
    // out once more and the source is put back. Closed again at that second sending: the run
    // says so and is not recorded as completed. An error queue that answers garbage is no empty
    // one: each read says so (at Start, after each ":init", after the end), and neither the end
    // nor the run can be vouched for.
    void runEndFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("mode");      // the source's voltage mode afterwards
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("boxes");
        const QString notPutBack = QStringLiteral(" The source could not be put back: check it before the next run.");
        QTest::newRow("link closed at the first end command") << "close" << 1 << "FIX" << "Test Completed." << 0;
        QTest::newRow("link closed there again when made again")
            << "close" << 2 << "LIST" << RunFaultReason(RunFault::Dropped) + notPutBack << 1;
        QTest::newRow("error queue answered with garbage")
            << "garbage" << 0 << "FIX"
            << "The AC source's error queue could not be read (IP# 127.0.0.1): it answered \"??#?garbage?\"." + notPutBack
            << 4;
    }
    void runEndFaults()
    {
        QFETCH(QString, fault);
        QFETCH(int, count);
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(int, boxes);
        UseSource(false);
        Connect("single");
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(1);
        CloseRelay();
        RunWithEndFault(fault, "freq:mode fix", count);
        if (QTest::currentTestFailed())
            return;
        VerifyRunEnd(form->Report(), status, boxes);
        if (fault == "garbage")
            for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
                QVERIFY2(box.prompt.contains("The AC source's error queue could not be read (IP# 127.0.0.1)"), qPrintable(box.prompt));
        QCOMPARE(SourceState(*emu, "volt:mode?"), mode);
        if (mode == "FIX") {
            QCOMPARE(SourceState(*emu, "freq:mode?"), QStringLiteral("FIX"));
            QCOMPARE(SourceState(*emu, "func:mode?"), QStringLiteral("FIX"));
        }
    }

    // -----------------------------------------------------------------------------------------
    // EUT measurements
    // -----------------------------------------------------------------------------------------

    void eutAcquisition_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::newRow("single-phase") << false;
        QTest::newRow("three-phase") << true;
    }
    void eutAcquisition()
    {
        QFETCH(bool, threePhase);
        UseSource(threePhase);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition = {};
        StartLoadedSource("ADV", threePhase ? "three" : "single", kHarmonics);
        if (QTest::currentTestFailed())
            return;
        Open();
        Tab(2);
        EutPanel &panel = *form->MeasurementPanel();
        // The limits of the mode: table 6 single-phase, table 7 (then 8 on request) three-phase.
        QCOMPARE(Text("txtCDistLimit"), threePhase ? QStringLiteral("7.0") : QStringLiteral("10.0"));
        auto *tbl8 = Child<QRadioButton>(form, "optDistTable_8");
        if (threePhase) {
            tbl8->click();
            QCOMPARE(Text("txtCDistLimit"), QStringLiteral("8.5"));
        }
        QTest::mouseClick(panel.cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(form->State().MeasAcquired[2], 1);
        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 115.0f);
        // The 3rd harmonic at 8 % fails its limit of 6 (single-phase: 8) % only three-phase.
        QCOMPARE(panel.grdSpectrum[0]->Text(5, 3), threePhase ? QStringLiteral("Fail") : QStringLiteral("Pass"));
        QCOMPARE(Text("txtPFResult"), QStringLiteral("Pass"));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));

        QFile file(reports->path() + "/MeasData_ABD_A350_400_Hz.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(Fields(lines[0].trimmed()), (QStringList{"Frequency", "Total VA", "Unbalance %", "Dist Limit %", "Pass/Fail"}));
        QCOMPARE(Fields(lines[1].trimmed()),
                 (QStringList{Text("txtFreqMeas"), Text("txtVATotal"), Text("txtPowerLev_3"), Text("txtCDistLimit"),
                              Text("txtCDistResult")}));
        // The next activation in three-phase AC returns to "Tbl 7".
        if (threePhase) {
            QWidget other;
            other.show();
            other.activateWindow();
            QCoreApplication::processEvents();
            form->activateWindow();
            QTRY_VERIFY(Child<QRadioButton>(form, "optDistTable_7")->isChecked());
            QCOMPARE(Text("txtCDistLimit"), QStringLiteral("7.0"));
        }
    }
    // The power factor of three phases of 100 VA (115 V over 132.25 ohm; 300 VA in all): the
    // limits are 0.2 x 15^0.46 = 0.6951 leading and -0.2 x 15^0.39 = -0.5750 lagging. Phase A's
    // fundamental current angle picks one (0 or more: the lag limit), the magnitude is compared,
    // and a power factor read as a negative number fails.
    void powerFactorOnSource_data()
    {
        QTest::addColumn<QStringList>("load");
        QTest::addColumn<QString>("angle");     // the sign of phase A's current angle
        QTest::addColumn<QString>("verdict");
        QTest::newRow("0.65, angle below 0: 0.65 < 0.6951") << QStringList{"--set", "load.pf=0.65"} << "-" << "Fail";
        QTest::newRow("0.65, angle above 0: 0.65 >= 0.5750")
            << QStringList{"--set", "load.pf=0.65", "--set", "load.lead=1"} << "+" << "Pass";
        QTest::newRow("-0.90 on phase A, angle above 0")
            << QStringList{"--set", "load.pf1=-0.90", "--set", "load.lead=1"} << "+" << "Fail";
    }
    void powerFactorOnSource()
    {
        QFETCH(QStringList, load);
        QFETCH(QString, angle);
        QFETCH(QString, verdict);
        UseSource(true);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition = {};
        StartLoadedSource("ADV", "three", QStringList{"--set", "load.ohms=132.25"} + load);
        if (QTest::currentTestFailed())
            return;
        const float measured = ParseSingle(emu->ask("source", "inst:nsel 1;:fetc:curr:harm:phas? 1"));
        QCOMPARE(QString(measured > 180 ? "-" : "+"), angle);
        Open();
        Tab(2);
        QTest::mouseClick(form->MeasurementPanel()->cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtVATotal"), FormatLocaleNumber(300, "####0.0"));
        QCOMPARE(Text("txtPFLeadLimit"), FormatLocaleNumber(0.70, "0.00"));
        QCOMPARE(Text("txtPFLagLimit"), FormatLocaleNumber(-0.58, "0.00"));
        QCOMPARE(Text("txtPFResult"), verdict);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // The readings of a phase: the voltage and the peak current are new measurements also with
    // the advanced-features option; in DC mode the power is the DC power (28 V over 23 ohm:
    // 34.1 W, where the AC power of the programmed 115 V would read 575).
    void readingsOnSource_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::newRow("AC") << false;
        QTest::newRow("DC") << true;
    }
    void readingsOnSource()
    {
        QFETCH(bool, dc);
        UseSource(false, dc);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition = {};
        QStringList sent;
        AcquireOnLoadedSource("ADV", dc, sent);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sent.count(dc ? "meas:volt:dc?" : "meas:volt:ac?"), 1);
        QCOMPARE(sent.count("meas:curr:ampl:max?"), 1);
        for (const char *fetched : {"fetc:volt:ac?", "fetc:volt:dc?", "fetc:curr:ampl:max?"})
            QVERIFY2(!sent.contains(QLatin1String(fetched)), fetched);
        QCOMPARE(sent.contains("fetc:pow:dc?"), dc);
        QCOMPARE(sent.contains("fetc:pow:ac?"), false);
        QCOMPARE(sent.contains("fetc:pow:ac:app?"), !dc);
        QCOMPARE(Text("txtVoltRMS_0"), FormatLocaleNumber(dc ? 28 : 115, "##0.00"));
        QCOMPARE(Text("txtPowerLev_0"), FormatLocaleNumber(dc ? 34.1 : 575, "###0.0"));
        QFile file(reports->path() + (dc ? "/MeasData_ABD_A350_DC.txt" : "/MeasData_ABD_A350_400_Hz.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(Fields(lines[3].trimmed())[2], Text("txtPowerLev_0"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Without a link the readings are made up from the programmed output: power factor 0.87.
    void simulatedReadings()
    {
        UseSource(false);
        Open();
        Tab(2);
        QTest::mouseClick(form->MeasurementPanel()->cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtPowerFactor_0"), FormatLocaleNumber(0.87, "0.000"));
        QCOMPARE(Text("txtInrush_0"), FormatLocaleNumber(20, "##0.00"));
    }

    // A measurement file read back puts the four readings of each phase into their boxes; the
    // power factor and the two distortions only while the output is AC. In DC mode those boxes
    // keep what they showed, although the file holds texts for them.
    void fileReadByMode_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::newRow("AC") << false;
        QTest::newRow("DC") << true;
    }
    void fileReadByMode()
    {
        QFETCH(bool, dc);
        UseSource(true, dc);
        Open();
        Tab(2);
        const char *const readings[] = {"txtVoltRMS", "txtCurrRMS", "txtPowerLev", "txtInrush"};
        const char *const ratios[] = {"txtPowerFactor", "txtCurrDistortion", "txtVoltDistortion"};
        auto box = [this](const char *row, int p) { return Child<QLineEdit>(form, QStringLiteral("%1_%2").arg(row).arg(p)); };
        for (int p = 0; p < 3; ++p)
            for (const char *row : ratios)
                box(row, p)->setText("0.5");
        QTest::mouseClick(form->MeasurementPanel()->cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(QFile::exists(reports->path() + (dc ? "/MeasData_ABD_A350_DC.txt" : "/MeasData_ABD_A350_400_Hz.txt")));
        // What the file holds: in AC the simulated 0.870, 2.30 and 0.80; in DC the 0.5 left there.
        QMap<QString, QString> written;
        for (int p = 0; p < 3; ++p) {
            for (const char *row : readings) {
                written[box(row, p)->objectName()] = box(row, p)->text();
                box(row, p)->setText("x");
            }
            for (const char *row : ratios) {
                written[box(row, p)->objectName()] = box(row, p)->text();
                box(row, p)->setText("y");
            }
        }
        QCOMPARE(written["txtPowerFactor_2"], dc ? QStringLiteral("0.5") : FormatLocaleNumber(0.87, "0.000"));
        QCOMPARE(written["txtVoltRMS_1"], FormatLocaleNumber(dc ? 28 : 115, "##0.00"));
        QTest::mouseClick(form->MeasurementPanel()->cmdFileRead, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        for (int p = 0; p < 3; ++p) {
            for (const char *row : readings)
                QCOMPARE(box(row, p)->text(), written[box(row, p)->objectName()]);
            for (const char *row : ratios)
                QCOMPARE(box(row, p)->text(), dc ? QStringLiteral("y") : written[box(row, p)->objectName()]);
        }
    }

    // Without an output frequency (0 Hz, as a DC output may leave it) the harmonic grid has no
    // rows to place: a file read warns once a phase and leaves the grids as they were.
    void spectrumGridWithoutFrequency()
    {
        UseSource(false, true);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition = {};
        Open();
        Tab(2);
        gSteadyState.Frequency = 0;
        QTest::mouseClick(form->MeasurementPanel()->cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        for (SpreadGrid *grid : form->MeasurementPanel()->grdSpectrum) {
            grid->SetText(1, 2, "kept");
            grid->SetText(2, 2, "kept");
        }
        QTest::mouseClick(form->MeasurementPanel()->cmdFileRead, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::shown().size(), 3);
        for (const auto &shown : MsgBoxSeam::shown()) {
            QCOMPARE(shown.prompt, QStringLiteral("Error in Display_Spectrum_Grid\r\nDivision by zero"));
            QCOMPARE(shown.style & vbExclamation, int(vbExclamation));
        }
        for (SpreadGrid *grid : form->MeasurementPanel()->grdSpectrum) {
            QCOMPARE(grid->Text(1, 2), QStringLiteral("kept"));
            QCOMPARE(grid->Text(2, 2), QStringLiteral("kept"));
        }
        QCOMPARE(gSteadyState.Frequency, 0.0f);
    }

    // "Settings" on the waveform and the spectrum pages opens their settings dialogs; the graphs
    // are then drawn again from the records held.
    void settingsRedrawGraphs()
    {
        UseSource(true);
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        EutPanel &panel = *form->MeasurementPanel();
        QTest::mouseClick(panel.cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QTabBar *tabs = panel.tabLoadMeas;
        QStringList shown;
        const auto close = [&shown](QWidget *w) {
            shown << w->objectName();
            w->close();
        };

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(panel.cmdDispSettings->isEnabled());
        for (GraphControl *g : panel.pegoCurrent)
            g->SetSeriesData(0, std::vector<float>(10, 0.0f));
        WhenModal(QStringLiteral("frmMeasGraphSetup"), close);
        QTest::mouseClick(panel.cmdDispSettings, Qt::LeftButton);
        for (int p = 0; p < 3; ++p) {
            const QVector<double> volts = panel.pegoCurrent[size_t(p)]->SeriesValues(0);
            QCOMPARE(volts.size(), 256);
            QCOMPARE(float(volts[100]), panel.PhaseWaveformData[size_t(p)][100]);
        }

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QVERIFY(panel.cmdDispSettings->isEnabled());
        for (GraphControl *g : panel.pegoSpectrum)
            g->SetSeriesData(0, std::vector<float>(3, 0.0f));
        WhenModal(QStringLiteral("frmSetup"), close);
        QTest::mouseClick(panel.cmdDispSettings, Qt::LeftButton);
        for (int p = 0; p < 3; ++p) {
            const QVector<double> odd = panel.pegoSpectrum[size_t(p)]->SeriesValues(0);
            QCOMPARE(odd.size(), 25);
            QCOMPARE(float(odd[0]), panel.PhaseCurrentSpectrum[size_t(p)][1]);
        }
        QCOMPARE(shown, (QStringList{"frmMeasGraphSetup", "frmSetup"}));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        QVERIFY(!panel.cmdDispSettings->isEnabled());
    }

    // The capture on a GPIB link at 400 Hz with a sample period of 5 us: one block of 256 samples
    // (a whole period would take two), armed by naming the acquisition's source only, each
    // fetch waiting for the record.
    void captureOnGpib()
    {
        UseSource(false);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition = {};
        const auto restore = qScopeGuard([saved = gWaveGraphSettings] { gWaveGraphSettings = saved; });
        gWaveGraphSettings.BufferSize = 16;
        gWaveGraphSettings.BufferOffset = 0;
        StartLoadedSource("ADV", "single", {"--set", "sweep.tint.min=5e-6"}, {}, IF_GPIB);
        if (QTest::currentTestFailed())
            return;
        Open();
        QCOMPARE(gWaveAcquisition.Period, 5.0f);
        Tab(2);
        SettledTraffic(*emu, IF_GPIB);
        emu->clearTraffic();
        QTest::mouseClick(form->MeasurementPanel()->cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList capture;
        for (const QString &t : SettledTraffic(*emu, IF_GPIB)) {
            const QString m = t.trimmed();
            if (m.startsWith("trig:") || m.startsWith("init:") || m.startsWith("fetc:arr:volt?")
                || m.startsWith("fetc:arr:curr?"))
                capture << m;
        }
        QCOMPARE(capture, (QStringList{"trig:acq:sour sync", "init:seq3", "fetc:arr:volt? 0,1;*wai",
                                       "fetc:arr:curr? 0,1;*wai"}));
        QCOMPARE(form->MeasurementPanel()->pegoCurrent[0]->SeriesValues(0).size(), 256);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    void resetPeak_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("single-phase") << "single" << QStringList{"meas:curr:ampl:reset"};
        QTest::newRow("three-phase") << "three"
                                     << QStringList{"inst:nsel 1;:meas:curr:ampl:res", "inst:nsel 2;:meas:curr:ampl:res",
                                                    "inst:nsel 3;:meas:curr:ampl:res"};
        QTest::newRow("split-phase: no phase B") << "split"
                                                 << QStringList{"inst:nsel 1;:meas:curr:ampl:res", "inst:nsel 3;:meas:curr:ampl:res"};
    }
    void resetPeak()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, sent);
        UseSourceKind(kind);
        Connect(kind);
        Open();
        Tab(2);
        Child<QLineEdit>(form, "txtInrush_0")->setText("12.5");
        ClearTraffic();
        ClickControl(form, "cmdResetPeak");
        // The resets are sent without a question after them: wait until the source has them.
        QTRY_COMPARE(Commands(Traffic()), sent);
        QCOMPARE(Text("txtInrush_0"), QStringLiteral("0.00"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    void libraryWaveformsDownloaded()
    {
        UseSource(false);
        Connect("single");
        gOptions[OPT_ADV] = 1;
        QFile list(ProgramFile("ABD_A350_RevB/ABD350B_WaveformList.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("sinusoid\r\nA350WAVE\r\nMISSING\r\n");
        list.close();
        QFile abw(ProgramFile("ABD_A350_RevB/A350WAVE.abw"));
        QVERIFY(abw.open(QIODevice::WriteOnly));
        abw.write("\"A350WAVE.abw\",\" \"\r\n");
        for (int i = 0; i < 1024; ++i)
            abw.write(QStringLiteral("%1,%2\r\n").arg(i).arg(i == 1023 ? 0.75 : 0.25).toLatin1());
        abw.close();
        Open();
        const QStringList sent = Commands(Traffic());
        QVERIFY(sent.contains("trac:def A350WAVE"));
        QString data;
        for (const QString &c : sent)
            if (c.startsWith("trac:data A350WAVE,"))
                data = c;
        QCOMPARE(data.count(','), 1024);
        QVERIFY(data.endsWith(",0.25,0.75"));
        // The built-in name counts as new: its missing file is reported like any other.
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::shown().first().prompt.contains("sinusoid.abw"));
        QVERIFY(MsgBoxSeam::lastPrompt().contains("MISSING.abw"));
        QVERIFY(!sent.contains("trac:def MISSING"));
        QVERIFY(sent.contains("volt:ac 115.0"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // The document report
    // -----------------------------------------------------------------------------------------

    void wordReportAfterRun_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::newRow("single-phase SCF") << false;
        QTest::newRow("three-phase TCF") << true;
    }
    void wordReportAfterRun()
    {
        QFETCH(bool, threePhase);
        ConnectLoaded(threePhase);
        gReportFormat = 2;
        gReportAutoName = 1;
        gReportHeaders = {QStringLiteral("Header one"), QStringLiteral("Header two")};
        Open();
        const QString code = threePhase ? "TCF" : "SCF";
        QCOMPARE(Label("lblTestGroup"), "A350_B, " + code);
        ClickTestCell(1, 1);
        Child<QLineEdit>(form, "txtTestedBy")->setText("J. Doe");
        Child<QTextEdit>(form, "txtObservations")->setPlainText("Observations:\nAll quiet.");
        Tab(1);
        RunAndPrint();
        if (QTest::currentTestFailed())
            return;
        const QString written = WrittenReport(reports->path(), "A350_" + code + "-");
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(written));

        DocxReader doc;
        OpenReport(doc, reports->path(), "A350_" + code + "-");
        QVERIFY(doc.pageOneHeaderText().contains("Header two"));
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("Airbus A350 Test Report"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(115.0, QStringLiteral("##0.0")) + " V AC");
        QCOMPARE(doc.bookmarkText("Bk109"), QStringLiteral("J. Doe"));
        QCOMPARE(doc.bookmarkText("Bk114"), threePhase ? QStringLiteral("Three phase mode") : QStringLiteral("Phase A"));
        QCOMPARE(doc.bookmarkText("Bk504"), threePhase ? QStringLiteral("Table F, Rev B") : QStringLiteral("Table E, Rev B"));
        QCOMPARE(doc.bookmarkText("Bk511"), QStringLiteral("ABD_A350_RevB"));
        QCOMPARE(doc.bookmarkText("Bk512"), code + "1 5.1\tNormal");
        QCOMPARE(doc.bookmarkText("Bk513"), QStringLiteral("SEQ_SVF1.ini"));
        QCOMPARE(doc.bookmarkText("Ts0103"), Tests()->Text(3, 1));
        QCOMPARE(doc.bookmarkText("Ts2707"), kLinkText);
        // The step grid: the three-phase groups type PhsB at its own column; with a Trig column
        // the next-to-last column lands one to the left (over PhsC's place).
        QCOMPARE(doc.bookmarkText("S0103"), Steps()->Text(3, 1));
        QCOMPARE(doc.bookmarkText("S0116"), threePhase ? Steps()->Text(16, 1) : QString());
        QCOMPARE(doc.bookmarkText("S0117"), Steps()->Text(18, 1));
        QCOMPARE(doc.bookmarkText("S0118"), QString());
        tabletest::VerifyGridTables(doc, *Tests(), *Steps());
        QCOMPARE(tabletest::ReportTableStartingWith(doc, {"Test"}).value(0),
                 (QStringList{"Test", "Para", "Title", "Volt (V)", "Freq (Hz)", "Notes", "Link", "Sequence"}));
        QCOMPARE(tabletest::ReportTableStartingWith(doc, {"Step"}).value(0).mid(0, 2), (QStringList{"Step", "Freq (Hz)"}));
        tabletest::VerifyNoPadding(doc, ProgramFile("ABD_A350_RevB/SEQ_SVF1.ini"));

        // The 400 Hz block as the panel shows it, phases B and C only for the three-phase group.
        EutPanel &panel = *form->MeasurementPanel();
        QCOMPARE(doc.bookmarkText("Bk2m10"), Text("txtFreqMeas"));
        QCOMPARE(doc.bookmarkText("Bk2m20"), Text("txtVoltRMS_0"));
        QCOMPARE(doc.bookmarkText("Bk2m22").isEmpty(), !threePhase);
        QCOMPARE(doc.bookmarkText("Bk2m102"), Text("txtPFResult"));
        QCOMPARE(doc.bookmarkText("Bk2m90"), Text("txtCDistLimit"));
        // The 400 Hz groups' harmonic tables start at the current column.
        QCOMPARE(doc.bookmarkText("Bk4h32p0"), panel.grdSpectrum[0]->Text(2, 3));
        QCOMPARE(doc.bookmarkText("Bk4h35p0"), panel.grdSpectrum[0]->Text(5, 3));
        QCOMPARE(doc.bookmarkText("Bk4h32p2").isEmpty(), !threePhase);
        if (threePhase) {
            // Beyond the bandwidth the row ends at "BWL".
            QCOMPARE(doc.bookmarkText("Bk4h412p0"), QStringLiteral("BWL"));
            QCOMPARE(doc.bookmarkText("Bk4h413p0"), QString());
        }
        QCOMPARE(doc.bookmarkText("Bk510"), QStringLiteral("Observations:\vAll quiet."));
        QCOMPARE(Pictures(doc), PhaseGraphs(threePhase));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));

        // As the customer reads it: the frequency as the station writes it, a harmonic table a
        // measured phase only.
        const PrintedReport printed = PrintReport(written, reports->path());
        VerifyCustomerReport(doc, printed, true);
        const QString text = PrintedText(printed);
        QVERIFY(text.contains("Test frequency 400 Hz, measured:"));
        QCOMPARE(text.count("Harmonic currents, phase"), threePhase ? 3 : 1);
    }

    // Opened on a three-phase 400 Hz source the window shows group TCF with its first row
    // highlighted: that row's test is the one loaded, the one Start runs and the one the report
    // names, though the load chose the library while group SVF was still ticked.
    void opensWithHighlightedTestLoaded()
    {
        // TCF1 names a test of its own, which SVF's first test cannot be taken for.
        QVERIFY(WriteIniString(ProgramFile(kFixture + "/ABD_A350_Structure_TCF.ini"), "1RowData", "Sequence", "SEQ_TCF1"));
        ConnectLoaded(true);
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        QVERIFY(Group(5)->isChecked());
        const QModelIndexList highlighted = Tests()->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted[0].row(), 0);
        QCOMPARE(Tests()->Text(1, 1), QStringLiteral("TCF1"));
        QCOMPARE(form->State().SelectedTestTitle, QStringLiteral("TCF1 5.1\tNormal"));
        QCOMPARE(form->State().TableSequencePath, ProgramFile(kFixture + "/SEQ_TCF1.ini"));
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Three-phase steady 120 V"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        // SEQ_TCF1: one row, 120 V on each phase for 40 ms, three times.
        Tab(1);
        CloseRelay();
        ClearTraffic();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList steps;
        for (const QString &c : Commands(Traffic()))
            if (c.startsWith("list:freq") || c.startsWith("list:volt") || c.startsWith("list:dwell"))
                steps << c;
        QCOMPARE(steps, (QStringList{"list:freq 400.0;:list:freq:slew max", "list:volt 120.0;:list:volt:slew max",
                                     "list:volt 120.0;:list:volt:slew max", "list:volt 120.0;:list:volt:slew max",
                                     "list:dwell 0.0400;:list:coun 3"}));

        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, reports->path(), "A350_TCF-");
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("TCF1 5.1\tNormal"));
        QCOMPARE(doc.bookmarkText("Bk513"), QStringLiteral("SEQ_TCF1.ini"));
        QVERIFY2(doc.bodyText().contains("Selected test: TCF1 5.1\tNormal"), qPrintable(doc.bodyText()));
    }

    void wordReportWithoutMeasurements()
    {
        ConnectLoaded(false);
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        ClickTestCell(1, 1);
        Tab(1);
        Start();
        QCOMPARE(form->State().MeasAcquired[2], 0);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        const QString written = WrittenReport(reports->path(), "A350_SCF-");
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(written));
        DocxReader doc;
        OpenReport(doc, reports->path(), "A350_SCF-");
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("SCF1 5.1\tNormal"));
        VerifyNoPadding(doc, ProgramFile("ABD_A350_RevB/SEQ_SVF1.ini"));
        // The summary and the test table (its 28 rows run onto a second page), the steps on a
        // landscape page.
        const PrintedReport printed = PrintReport(written, reports->path());
        VerifyCustomerReport(doc, printed, false);
        QCOMPARE(printed.pages, 3);
        QVERIFY(printed.pageTexts.value(1).contains("SCF28"));
        QVERIFY(printed.pageTexts.value(2).contains("F_Slew"));
    }

    void variableGroupAcquisitionAndReport()
    {
        ConnectLoaded(false);
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        Group(0)->click();
        Tab(2);
        ClearTraffic();
        // Aborted in the first settle: that frequency is still measured, no other follows.
        auto *stop = Child<QPushButton>(form, "cmdMeasAbort");
        QTimer::singleShot(0, this, [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
        ClickControl(form, "cmdAutoAcquire");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList freqs;
        for (const QString &t : Traffic())
            if (t.startsWith("freq "))
                freqs << t;
        QCOMPARE(freqs, (QStringList{"freq 360.0", "freq 400.0"}));
        QCOMPARE(QDir(reports->path()).entryList({"MeasData_ABD_A350_*.txt"}), QStringList{"MeasData_ABD_A350_360_Hz.txt"});
        QCOMPARE(Status(), QStringLiteral("Data acquisition completed."));
        QVERIFY(Child<QPushButton>(form, "cmdResetPeak")->isEnabled());
        const QString voltsAt360 = Text("txtVoltRMS_0");

        // The report of a variable-frequency group reads each measured frequency's file; with the
        // measured frequency selected its graphs and table (from the frequency column) follow.
        Child<QLineEdit>(form, "txtVoltRMS_0")->setText("1.0");
        ChooseListEntry(Freqs(), 1);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, reports->path(), "A350_SVF-");
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("No Test Selected"));
        QCOMPARE(doc.bookmarkText("Bk113"), doc.bookmarkText("Bk112"));
        QCOMPARE(doc.bookmarkText("Bk1m20"), voltsAt360);
        QVERIFY(doc.bookmarkText("Bk2m10").isEmpty());
        QCOMPARE(doc.bookmarkText("Bk4h31p0"), form->MeasurementPanel()->grdSpectrum[0]->Text(1, 3));
        QCOMPARE(Pictures(doc), (QStringList{"Gbkch0", "Gbkvi0"}));
    }

    void dcPrintInSimulation()
    {
        UseSource(false, true);
        Open();
        Tab(2);
        QCOMPARE(Label("lblVoltRMS"), QStringLiteral("Volt DC (V):"));
        QCOMPARE(Label("lblPowerlev"), QStringLiteral("Power (W):"));
        QCOMPARE(Label("lblFreqMeas"), QStringLiteral("DC"));
        QCOMPARE(Label("lblUnBal"), QStringLiteral("Total W         "));
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("5.0"));
        // Other report formats are refused.
        gReportFormat = 0;
        Tab(1);
        Start();
        ClickControl(form, "cmdPrint");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Selected print format not supported.\r\nFor a document report "
                                                          "choose \"Generate MS Word Document\" in Options > Test Report Setup..."));
        QVERIFY(QDir(reports->path()).entryList({"*.docx"}).isEmpty());
        gReportFormat = 2;
        gReportAutoName = 1;
        MsgBoxSeam::shown().clear();
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, reports->path(), "A350_LDC-");
        QCOMPARE(doc.bookmarkText("Bk104"), QStringLiteral("DC Voltage test"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(28.0, QStringLiteral("##0.0")) + " V DC");
        QCOMPARE(doc.bookmarkText("Bk106"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("Output A"));
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("Table I, Rev B"));
        QVERIFY(doc.bookmarkText("Bk0m10").isEmpty());
        QVERIFY(doc.pictures().isEmpty());
    }

    void missingBookmarkAnsweredNo()
    {
        // A template with the title only: the first missing bookmark asks, No keeps what was
        // written and ends the report.
        const ReplacedTemplate replaced(ProgramFile("Reports/A350_SCF_Template.docx"), reports->path(),
                                        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Bk102\"/><w:bookmarkEnd w:id=\"1\"/></w:p>");
        QVERIFY(replaced.ok());
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickControl(form, "cmdPrint");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("Error in function Print_A350_Word of module frmABD_A350Tables.\r\n"));
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith("\r\nDo you wish to continue?"));
        DocxReader doc;
        OpenReport(doc, reports->path(), "A350_SCF-");
        QVERIFY(doc.bookmarkText("Bk102").startsWith("Airbus A350 Test Report"));
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
    }
};

QTEST_MAIN(TestFrmAbdA350Tables)
#include "tst_frmabd_a350tables.moc"
