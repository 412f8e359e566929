// The ABD0100.1.8 test-table window as the engineer uses it: opened from the main menu, its test
// libraries, power groups and structure tables, a test's sequence loaded into the step grid,
// edited, saved and reopened, the steady-state display, test frequency and output relay, and
// runs on emulated single-, split- and three-phase sources (and in DC mode and simulation) with
// their exact list commands, abort and revert, and a source that answers late, garbage or not.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "../shell/MainFormFixture.h"
#include "TableTestSource.h"
#include "TableWindowFixture.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "shell/MenuWindows.h"
#include "station/Globals.h"
#include "support/DialogTest.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "support/RunFaults.h"
#include "tables/abd/AbdTablesWindow.h"

namespace {

const QString kLibrary = QStringLiteral("ABD010018_RevE");

using namespace tabletest;

} // namespace

class TestFrmAbd010018Tables : public QObject, public TableWindowFixture<AbdTablesWindow> {
    Q_OBJECT

    void Connect(const QString &kind, const QStringList &more = {})
    {
        StartSource("ADV", kind, QStringList{"--set", "transient.scale=0.02"} + more);
    }

    // The first test of the library in the step grid, the relay closed, on a single-phase source.
    void ReadyToRunFirstTest()
    {
        UseSource(false);
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        CloseRelay();
    }

private slots:
    void init()
    {
        StartTest();
        // A run ended before its clean-up (a time-out) can have left its list of user libraries.
        QFile::remove(ProgramFile("ABDUserTestLibraries.txt"));
        gTestFormState[TF_ABD].LibraryIndex = 1;
        UseSource(false);
        InstallLibrary(kLibrary);
    }

    void cleanup()
    {
        EndTest();
        QDir(ProgramFile(kLibrary)).removeRecursively();
        QFile::remove(ProgramFile("ABDUserTestLibraries.txt"));
        QDir(UserDataFolder(QStringLiteral("MyLib"))).removeRecursively();
        QFile::remove(UserDataPath(QStringLiteral("ABDUserTestLibraries.txt")));
    }

    // -----------------------------------------------------------------------------------------
    // The window
    // -----------------------------------------------------------------------------------------

    void opensFromMainMenuAndCloses()
    {
        MainFormFixture f;
        f.Start();
        gOptions[OPT_ABD] = 1;
        UseSource(false);
        gTestFormState[TF_ABD].LibraryIndex = 1;
        OpenFromMainMenu(f, "mnuAABDTables", "frmABD010018Tables");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form->windowTitle(), QStringLiteral("Airbus ABD0100.1.8 Test Tables"));
        QCOMPARE(gTestFormState[TF_ABD].Open, 1);
        auto *tabs = Child<QTabWidget>(form, "tabSections");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(2), QStringLiteral("EUT Performance Measurements"));
        // The EUT measurement panel has its place on the third page.
        QVERIFY(form->findChild<QWidget *>("fraEutPanel"));
        QCOMPARE(Libraries()->currentText(), kLibrary);
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table A - 115 V / 400 Hz constant frequency"));
        QCOMPARE(Tests()->Text(3, 1), QStringLiteral("Voltage surge"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("Table A"));
        QVERIFY(Label("lblDemoMode").contains("DEMO"));
        QVERIFY(Child<QLabel>(form, "lblDemoMode")->isVisible());
        QTRY_VERIFY(!Group(3)->isEnabled() && !Group(4)->isEnabled());
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QCOMPARE(Freqs()->count(), 13);
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // Closing saves the library and clears the open flag; the next showing loads afresh.
        ChooseListEntry(Libraries(), 0);
        form->close();
        QCOMPARE(gTestFormState[TF_ABD].Open, 0);
        QCOMPARE(gTestFormState[TF_ABD].LibraryIndex, 0);
        QTRY_VERIFY(!form);
        f.Stop();
    }

    // Opened on a live source, the window never shows the demo-mode label or relay buttons that
    // contradict the source, not even while its first activation reads the source back.
    void opensOnLiveSource()
    {
        UseSource(false);
        Connect("single");
        VerifyFirstSightOnLiveSource();
    }

    // Opened on a source that has stopped answering: the load's list reset finds its error queue
    // unread, the first activation's read-back finds the source silent, and the activation asks
    // the queue no more (which would wait out its time-out to say the same a third time).
    void opensOnSilentSource()
    {
        UseSource(false);
        Connect("single");
        UseLanLinkOf(*emu);
        QVERIFY(emu->setFault("tcp", "drop", 0, 0));
        Open();
        QTRY_COMPARE_WITH_TIMEOUT(MsgBoxSeam::shown().size(), 2, 20000);
        const QStringList sent = Traffic();
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("\r\nThe AC source's error queue could not be read (IP# 127.0.0.1): no reply came."));
        QCOMPARE(MsgBoxSeam::shown()[1].prompt, RunFaultReason(RunFault::Silent));
        // The activation's read of the queue would have gone out with the read-back's box.
        QCOMPARE(sent.count("syst:err?"), 1);
    }

    void testLibraries_data()
    {
        QTest::addColumn<QByteArray>("listFile");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("selected");
        QTest::newRow("no list, saved index out of range")
            << QByteArray() << 5 << QStringList{"ABD010018_RevD", "ABD010018_RevE"} << "ABD010018_RevE";
        QTest::newRow("list with a comma and a quoted name")
            << QByteArray("LibOne,LibTwo\r\n\"Lib,Three\"\r\n") << 4
            << QStringList{"ABD010018_RevD", "ABD010018_RevE", "LibOne", "LibTwo", "Lib,Three"} << "Lib,Three";
    }
    void testLibraries()
    {
        QFETCH(QByteArray, listFile);
        QFETCH(int, saved);
        QFETCH(QStringList, entries);
        QFETCH(QString, selected);
        if (!listFile.isEmpty()) {
            QFile f(ProgramFile("ABDUserTestLibraries.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(listFile);
        }
        gTestFormState[TF_ABD].LibraryIndex = saved;
        Open();
        auto *libs = Libraries();
        QStringList shown;
        for (int i = 0; i < libs->count(); ++i)
            shown << libs->itemText(i);
        QCOMPARE(shown, entries);
        QCOMPARE(libs->currentText(), selected);
        QCOMPARE(form->State().LibraryFolder, "\\" + selected + "\\");
    }

    // The user's own library lies in the user's data folder, named in the user's own list: it
    // is offered after the shipped ones and read from there, and a new test file is saved into
    // it, never into the program folder.
    void usersOwnLibrary()
    {
        const QString own = UserDataFolder(QStringLiteral("MyLib"));
        QDir fixtures(QStringLiteral(TARVO_SOURCE_DIR "/tests/tables/fixtures/") + kLibrary);
        for (const QString &name : fixtures.entryList(QDir::Files))
            QVERIFY(QFile::copy(fixtures.filePath(name), own + "/" + name));
        WriteFile(UserDataPath(QStringLiteral("ABDUserTestLibraries.txt")), "MyLib\r\n");
        gTestFormState[TF_ABD].LibraryIndex = 2;
        Open();
        QCOMPARE(Libraries()->count(), 3);
        QCOMPARE(Libraries()->currentText(), QStringLiteral("MyLib"));
        QCOMPARE(Tests()->Text(3, 1), QStringLiteral("Voltage surge"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        FileDialogSeam::answers().enqueue(QString());   // the save dialog cancelled
        ClickMenu("mnuFSave");
        QCOMPARE(FileDialogSeam::shown().last().fileName, own + "/*.ini");
        QVERIFY(!QFileInfo::exists(ProgramFile("MyLib")));
    }

    void libraryChangeReloads()
    {
        Open();
        auto *libs = Libraries();
        ChooseListEntry(libs, 0);   // a library without files: the defaults, no message
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table X"));
        QCOMPARE(Tests()->MaxCols(), 1);
        ChooseListEntry(libs, 1);
        QCOMPARE(Tests()->MaxRows(), 3);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void powerGroups()
    {
        Open();
        // Table C: the variable-frequency group lets the test frequency be chosen.
        ClickControl(form, "optTestTable_2");
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table C - variable frequency"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("Table C"));
        QVERIFY(Freqs()->isEnabled());
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        // Clicking the group in force does nothing, not even a reload.
        Tests()->SetText(3, 1, "edited");
        ClickControl(form, "optTestTable_2");
        QCOMPARE(Tests()->Text(3, 1), QStringLiteral("edited"));
        // Table B's file has 13 columns: the error, then "Load FAILED"; the grid stays shown.
        ClickControl(form, "optTestTable_1");
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QCOMPARE(MsgBoxSeam::shown()[1].prompt, QStringLiteral("Load FAILED"));
        QVERIFY(Tests()->isVisible());
        QVERIFY(!Freqs()->isEnabled());
    }

    void dcModeSelectsTableD()
    {
        UseSource(false, true);
        Open();
        QVERIFY(Group(3)->isChecked());
        QVERIFY(!Group(3)->isEnabled());
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table D - 28 V DC"));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("DC"));
        QVERIFY(!Freqs()->isEnabled());
        QCOMPARE(Text("txtFrequency"), QStringLiteral("DC"));
        QCOMPARE(Text("txtPhaseAngle_0"), QStringLiteral("n/a"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // An AC group is refused in DC mode; the selector follows the clicked group.
        ClickControl(form, "optTestTable_2");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Power source is in DC mode.\r\n"));
        QVERIFY(MsgBoxSeam::lastPrompt().contains("source to be in AC mode instead."));
        QVERIFY(Group(3)->isChecked());
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QVERIFY(Freqs()->isEnabled());
    }

    void modeChangeWhileAway()
    {
        Open();
        QVERIFY(Group(0)->isChecked());
        // The engineer switches the source to DC in the main window, then comes back.
        gSteadyState.DcMode = 1;
        auto *other = new QWidget;
        other->setObjectName("frmOther");
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(Group(3)->isChecked());
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table D - 28 V DC"));
        // Table D shows D1 highlighted, and D1's DC test replaces the AC test that was loaded.
        QCOMPARE(form->State().SelectedTestTitle, QStringLiteral("D1 7.1\tDC surge"));
        QCOMPARE(form->State().TableSequencePath, ProgramFile(kLibrary + "/SEQ_D1.ini"));
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("DC surge"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Power source mode has been changed\r\nto DC mode."));
        delete other;
    }

    // The library's waveforms that the source lacks are stored in it when the window opens.
    void libraryWaveformsDownloaded()
    {
        UseSource(false);
        Connect("single");
        gOptions[OPT_ADV] = 1;
        QFile list(ProgramFile(kLibrary + "/ABD_WaveformList.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("TRIWAVE\r\nMISSING\r\n");
        list.close();
        QFile abw(ProgramFile(kLibrary + "/TRIWAVE.abw"));
        QVERIFY(abw.open(QIODevice::WriteOnly));
        abw.write("\"TRIWAVE.abw\",\" \"\r\n");
        for (int i = 0; i < 1024; ++i)
            abw.write(QStringLiteral("%1,%2\r\n").arg(i).arg(i == 0 ? 0.5 : 0.25).toLatin1());
        abw.close();
        Open();
        const QStringList sent = Commands(Traffic());
        QVERIFY(sent.contains("trac:def TRIWAVE"));
        QString data;
        for (const QString &c : sent)
            if (c.startsWith("trac:data TRIWAVE,"))
                data = c;
        QCOMPARE(data.count(','), 1024);
        QVERIFY(data.startsWith("trac:data TRIWAVE,0.5,0.25,"));
        // The missing file is reported and nothing of it is sent.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains("The required arbitrary waveform file"));
        QVERIFY(MsgBoxSeam::lastPrompt().contains("MISSING.abw"));
        QVERIFY(!sent.contains("trac:def MISSING"));
        // After a download the output voltage is sent again.
        QVERIFY(sent.contains("volt:ac " + FormatNumber(gSteadyState.Phase[0].Voltage, QStringLiteral("##0.0"))));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // Tests and sequences
    // -----------------------------------------------------------------------------------------

    void testSelection()
    {
        UseSource(true);
        Open();
        ClickTestRow(1);
        QCOMPARE(Steps()->MaxCols(), 19);
        QCOMPARE(Steps()->MaxRows(), 3);
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Voltage surge, 115 V / 400 Hz"));
        QCOMPARE(Steps()->Text(12, 1), QStringLiteral("0.0500"));
        QCOMPARE(Steps()->Text(1, 2), QStringLiteral("400.0"));
        QCOMPARE(Steps()->Text(2, 2), QStringLiteral("max"));
        QCOMPARE(form->State().TableSequencePath, ProgramFile(kLibrary + "/SEQ_A1.ini"));
        QCOMPARE(form->State().SelectedTestTitle, QStringLiteral("A1 5.1\tVoltage surge"));
        QCOMPARE(Label("lblProgressTest"), QStringLiteral("Complete test: 000:00:00:00 / 000:00:00:00"));
        QCOMPARE(Text("txtDescription"), QStringLiteral("Nominal then surge"));
        QCOMPARE(form->State().TrigColumn, 15);
        // Trigger-out BoT hides the Trig column, List shows it; the description column is hidden.
        QVERIFY(Steps()->ColHidden(15));
        QVERIFY(Steps()->ColHidden(19));
        QVERIFY(!Steps()->ColHidden(18));
        Tab(1);
        ClickControl(form, "optFuncStrobe");
        QVERIFY(!Steps()->ColHidden(15));
        QCOMPARE(Steps()->BackColor(15, 1), QColor(255, 255, 192));
        // Phase B and C columns follow "Show Phase B, C data".
        QVERIFY(Steps()->ColHidden(6));
        ClickControl(form, "chkPhaseDisplay");
        QVERIFY(!Steps()->ColHidden(6) && !Steps()->ColHidden(11));

        // A row without a sequence clears the step grid.
        ClickTestRow(2);
        QCOMPARE(Steps()->MaxCols(), 1);
        QCOMPARE(Steps()->Text(1, 0), QStringLiteral("A"));
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("No test sequence file selected, test settings cleared."));
        QCOMPARE(Status(), QStringLiteral("No test sequence file available for this entry, test settings cleared."));
        // A sequence wider than the grid fails to load.
        ClickTestRow(3);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("ERROR: Test file failed to load."));
        QCOMPARE(Status(), QStringLiteral("Test sequence file load failed."));
    }

    void editSaveAndReopen()
    {
        Open();
        ClickTestRow(1);
        Tab(1);
        QVERIFY(!form->State().GridChanged);
        TypeIntoCell(*Steps(), 15, 1, "0");   // the Trig column is no change
        QVERIFY(!form->State().GridChanged);
        TypeIntoCell(*Steps(), 12, 2, "5");
        QVERIFY(form->State().GridChanged);
        // Moving to row 3 shows its group's time and description.
        Steps()->SetActiveCell(12, 3);
        QCOMPARE(Label("lblProgressStep"), QStringLiteral("Selected step: 000:00:00:00 / 000:00:00:00"));

        // Edit menu: copy row 1 and paste it before row 1; delete the last row.
        Steps()->SetActiveCell(3, 1);
        ClickMenu("mnuECopy");
        ClickMenu("mnuEPaste");
        QCOMPARE(Steps()->MaxRows(), 4);
        QCOMPARE(Steps()->Text(18, 1), QStringLiteral("Normal"));
        QCOMPARE(Steps()->Text(18, 2), QStringLiteral("Normal"));
        QCOMPARE(Steps()->Text(12, 3), QStringLiteral("5"));
        Steps()->SetActiveCell(3, 4);
        ClickMenu("mnuEDelete");
        QCOMPARE(Steps()->MaxRows(), 3);
        // Without a current row Cut and Delete Row have no row to take: every row stays.
        const QString first = Steps()->Text(12, 1);
        Steps()->setCurrentCell(-1, -1);
        QCOMPARE(Steps()->ActiveRow(), 0);
        ClickMenu("mnuECut");
        ClickMenu("mnuEDelete");
        QCOMPARE(Steps()->MaxRows(), 3);
        QCOMPARE(Steps()->Text(12, 1), first);
        // On the measurement page the Edit menu changes nothing.
        Tab(2);
        ClickMenu("mnuEInsert");
        QCOMPARE(Steps()->MaxRows(), 3);
        Tab(1);

        const QString path = ProgramFile(kLibrary + "/MY_TEST");
        FileDialogSeam::answers().enqueue(path);
        ClickMenu("mnuFSAs");
        QVERIFY(!form->State().GridChanged);
        QCOMPARE(form->State().SequenceFilePath, path + ".ini");
        QCOMPARE(ReadIniString(path + ".ini", "3RowData", "Dwell", ""), QStringLiteral("5.0000"));
        QCOMPARE(Status(), QStringLiteral("Test sequence file saved as MY_TEST.ini"));

        // File New clears the cells (after Yes), File Open brings the saved sequence back.
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickMenu("mnuFNew");
        QCOMPARE(Steps()->Text(3, 1), QString());
        QCOMPARE(Steps()->MaxRows(), 3);
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Test File Description"));
        QVERIFY(form->State().SequenceFilePath.isEmpty());
        FileDialogSeam::answers().enqueue(path + ".ini");
        ClickMenu("mnuFOpen");
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open Test File..."));
        QCOMPARE(FileDialogSeam::shown().last().filter, QStringLiteral("ABD Test File (*.ini)|*.ini|All Files (*.*)|*.*"));
        QCOMPARE(Steps()->Text(3, 1), QStringLiteral("115.0"));
        QCOMPARE(Steps()->Text(12, 3), QStringLiteral("5.0000"));
        QCOMPARE(Steps()->Text(18, 2), QStringLiteral("Normal"));
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Voltage surge, 115 V / 400 Hz"));
    }

    void closeAsksAboutChanges()
    {
        Open();
        ClickTestRow(1);
        Tab(1);
        TypeIntoCell(*Steps(), 12, 1, "2");
        // Yes opens Save As (cancelled here) and the window stays open.
        MsgBoxSeam::answers().enqueue(vbYes);
        form->close();
        QVERIFY(form && form->isVisible());
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("You made changes to the test parameters."));
        // No closes it.
        MsgBoxSeam::answers().enqueue(vbNo);
        form->close();
        QCOMPARE(gTestFormState[TF_ABD].Open, 0);
        QTRY_VERIFY(!form);
    }

    // -----------------------------------------------------------------------------------------
    // Steady state, test frequency, relay
    // -----------------------------------------------------------------------------------------

    void steadyStateDisplay()
    {
        gSteadyState.Phase[0].Voltage = 117.25f;
        Open();
        QCOMPARE(Text("txtAmplitude_0"), QStringLiteral("117.3"));
        QCOMPARE(Text("txtAmplitude_1"), QStringLiteral("n/a"));
        QCOMPARE(Text("txtCurrent_2"), QStringLiteral("n/a"));
        QVERIFY(!Child<QComboBox>(form, "cmbWaveform_1")->isVisible());
        QCOMPARE(Text("txtOprnMode"), QStringLiteral("AC"));
        QCOMPARE(Text("txtFrequency"), QStringLiteral("400.0"));
        QVERIFY(!Child<QCheckBox>(form, "chkPhaseDisplay")->isEnabled());
        gSteadyState.DcMode = 2;
        Tab(1);
        Tab(0);
        QCOMPARE(Text("txtOprnMode"), QStringLiteral("AC+DC"));
    }

    void testFrequencyAndRelay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("single-phase") << "single";
        QTest::newRow("three-phase") << "three";
    }
    void testFrequencyAndRelay()
    {
        QFETCH(QString, kind);
        UseSource(kind == "three");
        Connect(kind);
        gSteadyState.Frequency = 800;
        // At 800 Hz the load programs 400 Hz first, so Table A is chosen.
        Open();
        QVERIFY(Group(0)->isChecked());
        QVERIFY(Traffic().contains("freq 400.0"));
        ClickControl(form, "optTestTable_2");
        Tab(2);
        ChooseListEntry(Freqs(), 5);
        QCOMPARE(gSteadyState.Frequency, 520.0f);
        ClearTraffic();
        // "DC" in AC mode chooses the entry of the present frequency and programs it.
        Freqs()->setFocus();
        QTest::keyClick(Freqs(), Qt::Key_Home);
        QCOMPARE(Freqs()->currentText(), QStringLiteral("520_Hz"));
        QTRY_COMPARE(Commands(Traffic()), QStringList{"freq 520.0"});

        // The relay: On closes it, Off without a run opens it without a question.
        ClearTraffic();
        if (gSteadyState.OutputOn == 1)
            ClickControl(form, "cmdOutputOff");
        ClickControl(form, "cmdOutputOn");
        QVERIFY(!Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
        QVERIFY(Child<QLabel>(form, "lblOutput")->text().contains("ON"));
        ClickControl(form, "cmdOutputOff");
        QVERIFY(Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QTRY_VERIFY(EndsWith(Commands(Traffic()), {"outp 1", "outp 0"}));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // Runs
    // -----------------------------------------------------------------------------------------

    void runOnSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("download");
        const QStringList modes1{"freq:mode list;:freq:slew:mode list", "inst:coup none;:inst:nsel 1",
                                 "volt:mode list;:volt:slew:mode list", "func:mode list"};
        const QStringList modes3{"freq:mode list;:freq:slew:mode list", "inst:coup all",
                                 "volt:mode list;:volt:slew:mode list", "func:mode list"};
        const QStringList trig{"trig:tran:source imm;:list:step auto;:list:coun 1", "trig:coun none",
                               "outp:ttlt:mode trig;:outp:ttlt 1", "outp:ttlt:sour bot",
                               ":init:cont 0;:trig:sync:phas 0.0;:trig:sync:sour phas"};
        const QStringList group1{"list:freq 400.0,400.0;:list:freq:slew max,max", "inst:coup none;:inst:nsel 1",
                                 "list:volt 115.0,130.0;:list:volt:slew max,max", "list:shap sin,sin"};
        const QStringList group2{"list:freq 400.0;:list:freq:slew max", "inst:coup none;:inst:nsel 1",
                                 "list:volt 115.0;:list:volt:slew max", "list:shap sin"};
        QStringList single = modes1 + trig + QStringList{"abort"} + group1
            + QStringList{"list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0", "abort", ":init:seq1", "abort"}
            + group2 + QStringList{"list:dwell 0.0500;:list:coun 2", "list:ttlt 0;:list:rep 0", "abort", ":init:seq1"};
        QTest::newRow("single-phase") << "single" << single;
        auto three = [&](const QString &phaseB2) {
            QStringList g1 = group1;
            g1 << "inst:nsel 2" << "list:volt 115.0,130.0;:list:volt:slew max,max" << phaseB2
               << "inst:nsel 3" << "list:volt 115.0,130.0;:list:volt:slew max,max" << "list:shap sin,sin";
            QStringList g2 = group2;
            g2 << "inst:nsel 2" << "list:volt 115.0;:list:volt:slew max" << "list:shap sin"
               << "inst:nsel 3" << "list:volt 115.0;:list:volt:slew max" << "list:shap sin";
            return modes3 + trig + QStringList{"inst:coup none;:inst:nsel 2;:phas 240.0", "inst:coup none;:inst:nsel 3;:phas 120.0", "inst:coup all", "abort"} + g1
                + QStringList{"list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0", "abort", ":init:seq1", "abort"}
                + g2 + QStringList{"list:dwell 0.0500;:list:coun 2", "list:ttlt 0;:list:rep 0", "abort", ":init:seq1"};
        };
        QTest::newRow("three-phase") << "three" << three("list:shap sin,sin");
        QTest::newRow("split-phase") << "split" << three("list:shap sin,sin");
    }
    void runOnSource()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, download);
        UseSource(kind != "single");
        Connect(kind);
        Open();
        ClickTestRow(1);
        Tab(1);
        if (gSteadyState.OutputOn == 0)
            ClickControl(form, "cmdOutputOn");
        ClearTraffic();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // The idle check before each download and each start sends "abort" until the source is idle.
        const QStringList sent = Commands(Traffic());
        QStringList withoutAborts = sent;
        withoutAborts.removeAll("abort");
        QStringList expected = download;
        expected.removeAll("abort");
        QCOMPARE(withoutAborts, expected);
        for (int i = 1; i < sent.size(); ++i)
            if (sent[i] == ":init:seq1")
                QCOMPARE(sent[i - 1], QStringLiteral("abort"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdAbort")->isEnabled());
        QVERIFY(!form->State().TestRunning);
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
        QVERIFY(!form->State().TestEndTime.isEmpty());
    }

    // The angles of a group's first row reach their own phase of a three-phase source, which
    // starts at 0/240/120: phase A keeps 0, and the steady-state display shows what the source
    // holds. The last group with angles of its own decides where the run leaves the source.
    void rowPhaseAnglesReachTheirPhase_data()
    {
        QTest::addColumn<QStringList>("row1");   // PhsB, PhsC of the first group
        QTest::addColumn<QStringList>("row3");   // of the second group
        QTest::addColumn<QStringList>("angles"); // A, B, C the source ends at
        QTest::newRow("240 and 120") << QStringList{"240", "120"} << QStringList{"", ""}
                                     << QStringList{"0", "240", "120"};
        QTest::newRow("later group 200 and 100") << QStringList{"240", "120"} << QStringList{"200", "100"}
                                                 << QStringList{"0", "200", "100"};
        QTest::newRow("phase B alone") << QStringList{"90", ""} << QStringList{"", ""}
                                       << QStringList{"0", "90", "120"};
        QTest::newRow("tenths as sent") << QStringList{"245.06", "110.04"} << QStringList{"", ""}
                                        << QStringList{"0", "245.1", "110"};
    }
    void rowPhaseAnglesReachTheirPhase()
    {
        QFETCH(QStringList, row1);
        QFETCH(QStringList, row3);
        QFETCH(QStringList, angles);
        UseSource(true);
        gSteadyState.Phase[1].PhaseAngle = 240;
        gSteadyState.Phase[2].PhaseAngle = 120;
        Connect("three");
        QCOMPARE(emu->ask("source", "inst:nsel 2;:phas?"), QStringLiteral("240"));
        Open();
        ClickTestRow(1);
        for (int i = 0; i < 2; ++i) {
            Steps()->SetText(16 + i, 1, row1[i]);
            Steps()->SetText(16 + i, 3, row3[i]);
        }
        Tab(1);
        CloseRelay();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(emu->ask("source", QStringLiteral("inst:nsel %1;:phas?").arg(p + 1)), angles[p]);
            QCOMPARE(Text(QStringLiteral("txtPhaseAngle_%1").arg(p)),
                     FormatLocaleNumber(angles[p].toFloat(), QStringLiteral("##0.0")));
        }
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // A run leaves the source's frequency in list mode, as this window's runs do. Coming back to
    // the main window or to this one then reads the source back without a word: list mode is a
    // mode the station knows, and its clock is the source's own.
    void activationsAfterRun()
    {
        MainFormFixture f;
        f.Start();
        gOptions[OPT_ABD] = 1;
        UseSource(false);
        Connect("single");
        gTestFormState[TF_ABD].LibraryIndex = 1;
        OpenFromMainMenu(f, "mnuAABDTables", "frmABD010018Tables");
        if (QTest::currentTestFailed())
            return;
        ClickTestRow(1);
        Tab(1);
        CloseRelay();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QCOMPARE(emu->ask("source", "freq:mode?"), QStringLiteral("LIST"));
        MsgBoxSeam::shown().clear();

        QWidget *windows[] = {f.form, form.data()};
        for (QWidget *w : windows) {
            gSteadyState.ExtSync = -1;
            gSteadyState.AuxSync = -1;
            ClearTraffic();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            // The read-back runs from the event loop and is over once the wait sees its query.
            QTRY_VERIFY_WITH_TIMEOUT(Traffic().contains("freq:mode?") && !gSteadyStateQueryBusy, 30000);
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(w->objectName() + ": " + MsgBoxSeam::lastPrompt()));
            QCOMPARE(gSteadyState.ExtSync, 0);
            QCOMPARE(gSteadyState.AuxSync, 0);
        }
        form->close();
        f.Stop();
    }

    void runInDcMode()
    {
        UseSource(false, true);
        Connect("single");
        Open();
        ClickTestRow(1);
        QVERIFY(Steps()->ColHidden(1) && Steps()->ColHidden(2));
        ClearTraffic();
        Tab(1);
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        const QStringList c = Commands(Traffic());
        QVERIFY(c.contains("freq:mode fix;:freq:slew:mode fix"));
        QVERIFY(c.contains("func:mode fix"));
        QVERIFY(c.contains(":init:cont 0;:trig:sync:sour imm"));
        QVERIFY(c.contains("list:volt 28.0;:list:volt:slew max"));
        QVERIFY(c.contains("list:volt 50.0;:list:volt:slew 10.0000"));
        for (const QString &cmd : c)
            QVERIFY2(!cmd.startsWith("list:freq") && !cmd.startsWith("list:shap"), qPrintable(cmd));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    void runRefusals()
    {
        Open();
        // No sequence (a row without one clears the step grid): the information box, and the run
        // still ends as a finished one.
        ClickTestRow(2);
        Start();
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: No test sequence data is present."));
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        // A voltage above the range: No stops before anything is sent.
        ClickTestRow(1);
        Tab(1);
        TypeIntoCell(*Steps(), 3, 2, "200");
        MsgBoxSeam::answers().enqueue(vbNo);
        Start();
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: One or more test voltages specified on row 2\r\n"));
        QCOMPARE(MsgBoxSeam::shown().last().style & vbDefaultButton2, int(vbDefaultButton2));
        QVERIFY(!form->State().TestRunning);
    }

    void runInSimulation()
    {
        Open();
        ClickTestRow(1);
        Tab(1);
        // Dwells of seconds: the progress counts them (at the tests' time scale).
        Steps()->SetText(12, 3, "2");
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QCOMPARE(Label("lblProgressStep"), QStringLiteral("Active step:     000:00:00:00 / 000:00:00:04"));
        QCOMPARE(Label("lblProgressTest"), QStringLiteral("Complete test: 000:00:00:00 / 000:00:00:04"));
    }

    void singleStepMovesOn()
    {
        UseSource(false);
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "optExecutionControl_1");
        Steps()->SetActiveCell(3, 1);
        ClearTraffic();
        Start();
        QCOMPARE(Steps()->ActiveRow(), 3);
        QCOMPARE(Commands(Traffic()).count(":init:seq1"), 1);
        QVERIFY(Commands(Traffic()).contains("list:volt 115.0,130.0;:list:volt:slew max,max"));
    }

    void abortRevertsToSteadyState()
    {
        UseSource(false);
        Connect("single", {"--set", "transient.scale=1"});
        emu->ask("source", "volt 115");
        Open();
        ClickTestRow(1);
        Tab(1);
        Steps()->SetText(12, 1, "30");
        if (gSteadyState.OutputOn == 0)
            ClickControl(form, "cmdOutputOn");
        ClearTraffic();
        QTimer::singleShot(300, form, [this] { ClickControl(form, "cmdAbort"); });
        Start();
        QTRY_VERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(Status(), QStringLiteral("User aborted."));
        const QStringList c = Commands(Traffic());
        QVERIFY(c.size() >= 4);
        QTRY_VERIFY(EndsWith(Commands(Traffic()),
                             {"abort", "volt:mode fix;:volt:ac 115.0", "func sin", "freq:mode fix;:freq 400.00"}));
        QVERIFY(!form->State().TestRunning);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Abort on a source whose error queue answers garbage: the queue is named as unread, not as
    // an error of the source's, and the output still reverts to the steady state.
    void abortNamesUnreadQueue()
    {
        UseSource(false);
        Connect("single");
        emu->ask("source", "volt 115");
        Open();
        ClickTestRow(1);
        Tab(1);
        CloseRelay();
        UseLanLinkOf(*emu);
        QVERIFY(emu->setFault("tcp", "garbage", 0, 0, "syst:err?"));
        WhenBusy(form, [this] { return form->State().TestRunning; }, [this] { ClickControl(form, "cmdAbort"); });
        Start();
        QVERIFY(form->State().AbortRequested);
        QTRY_VERIFY(EndsWith(Commands(Traffic()),
                             {"abort", "volt:mode fix;:volt:ac 115.0", "func sin", "freq:mode fix;:freq 400.00"}));
        const QString unread = QStringLiteral("The AC source's error queue could not be read (IP# 127.0.0.1): it answered \"??#?garbage?\".");
        QCOMPARE(MsgBoxSeam::lastPrompt(), unread);
        for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
            QVERIFY2(box.prompt.contains(unread) && !box.prompt.contains("Source Error"), qPrintable(box.prompt));
    }

    void faultyLink_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("completes");
        QTest::newRow("late status replies") << "delay" << true;
        QTest::newRow("status replies dropped") << "drop" << false;
        QTest::newRow("link closed") << "close" << false;
    }
    void faultyLink()
    {
        QFETCH(QString, fault);
        QFETCH(bool, completes);
        UseSource(false);
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        if (gSteadyState.OutputOn == 0)
            ClickControl(form, "cmdOutputOn");
        if (fault == "close")
            QVERIFY(emu->setFault("tcp", "close", 0, 1, "trig:stat?", 1));
        else
            QVERIFY(emu->setFault("tcp", fault, fault == "delay" ? 300 : 0, 0, "trig:stat?"));
        RunToEnd();
        if (QTest::currentTestFailed())
            return;
        if (completes) {
            QCOMPARE(Status(), QStringLiteral("Test Completed."));
        } else {
            QVERIFY2(Status().endsWith(" The test did not complete."), qPrintable(Status()));
        }
        emu->clearFaults();
    }

    // The source fails as the run first polls its list: the link dropped, replies dropped, garbage
    // replies, or one reply 3 s late. A late reply is waited for; the others end the run, which
    // sends what Abort sends, says why, and is recorded as not completed.
    void runFaults_data() { AddRunFaultRows(); }
    void runFaults()
    {
        QFETCH(int, fault);
        ReadyToRunFirstTest();
        UseLanLinkOf(*emu);
        // The first poll of the list once it runs.
        const FaultyRun run = RunWithFault(*emu, RunFault(fault), {QStringLiteral("trig:stat?"), QStringLiteral(":init:seq1")},
                                           form, [&] { Start(); }, [&] { return !form->State().TestRunning; }, 30,
                                           [&] { ClickControl(form, "cmdAbort"); });
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(form->findChild<QAction *>(QStringLiteral("mnuRStart"))->isEnabled());
        if (RunFault(fault) == RunFault::Late) {
            QCOMPARE(Status(), QStringLiteral("Test Completed."));
            QVERIFY(form->State().TestEndTime != QLatin1String("NONE"));
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
            return;
        }
        const QString why = RunFaultReason(RunFault(fault));
        QCOMPARE(Status(), why + QStringLiteral(" The test did not complete."));
        QCOMPARE(form->State().TestEndTime, QStringLiteral("NONE"));
        QCOMPARE(MsgBoxSeam::lastPrompt(), why + QStringLiteral("\r\nThe test did not complete.") + kAbortToldText);
    }

    // Closing the window while its test runs stops the run as Abort does; the window goes once
    // the run has unwound (it never did so under the run, which then crashed).
    void closeDuringRun()
    {
        ReadyToRunFirstTest();
        bool shownAfterClose = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!form || !form->State().TestRunning)
                return;
            poll.stop();
            form->close();
            shownAfterClose = form && form->isVisible();
        });
        poll.start(1);
        Start();
        QVERIFY(shownAfterClose);
        QTRY_VERIFY(form.isNull());
        QVERIFY2(Commands(Traffic()).contains(QStringLiteral("abort")), qPrintable(Traffic().join(" | ")));
        QCOMPARE(emu->ask("source", "trig:stat?"), QStringLiteral("IDLE"));
    }

    // Run > Run during a run (Start is greyed, the menu entry was not) starts nothing: the run's
    // lists start as often as in a run left alone.
    void runMenuDuringRun()
    {
        ReadyToRunFirstTest();
        ClearTraffic();
        Start();
        const int alone = int(Commands(Traffic()).count(QStringLiteral(":init:seq1")));
        QVERIFY(alone > 0);
        ClearTraffic();
        QAction *runEntry = form->findChild<QAction *>(QStringLiteral("mnuRStart"));
        bool offered = true;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!form->State().TestRunning)
                return;
            poll.stop();
            offered = runEntry->isEnabled();
            runEntry->trigger();
        });
        poll.start(1);
        Start();
        QVERIFY(!offered);
        QCOMPARE(int(Commands(Traffic()).count(QStringLiteral(":init:seq1"))), alone);
        QVERIFY(runEntry->isEnabled());
        QVERIFY(!form->State().TestRunning);
    }
};

QTEST_MAIN(TestFrmAbd010018Tables)
#include "tst_frmabd010018tables.moc"
