// The Boeing 787 test-table window as the engineer uses it: opened from the main menu, its
// revisions and user libraries, power-group captions and structure tables that follow the
// revision, the test frequency the load picks from the source, a sequence edited and saved with
// its own key names, and runs on emulated single- and three-phase sources (and in DC mode) with
// their exact list commands, abort and revert, and a dropped link.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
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
#include "tables/StepList.h"
#include "tables/b787/B787TablesWindow.h"

namespace {

// Library folder names installed into the program folder by init and removed by cleanup; in the
// library list revision A is entry 0 and revision B entry 1, with revision C at entry 2.
const QString kRevA = QStringLiteral("B787_RevA");
const QString kRevB = QStringLiteral("B787_RevB");
// File of user library names; testLibraries shows its names listed after the three built-in
// revisions, split at commas with the quotes around a name dropped.
const QString kUserList = QStringLiteral("B787UserTestLibraries.txt");

} // namespace

using namespace tabletest;

// QObject supplies the private slots that QtTest runs as test functions; the fixture is
// instantiated for the B787 window that every test drives through `form`.
class TestFrmB787Tables : public QObject, public TableWindowFixture<B787TablesWindow> {
    Q_OBJECT

    void Connect(const QString &kind, const QStringList &more = {})
    {
        // Every emulated source gets transient.scale=0.02; a caller's extra arguments follow it,
        // as abortRestoresSource does with transient.scale=1 so its steps last long enough to
        // abort.
        StartSource("ADV,B787", kind, QStringList{"--set", "transient.scale=0.02"} + more);
    }

private slots:
    // QtTest calls init before each test function: the user list is deleted before anything opens,
    // the window will open on revision B (index 1), and the source defaults to single-phase AC.
    void init()
    {
        StartTest();
        // A run ended before its clean-up (a time-out) can have left its list of user libraries.
        QFile::remove(ProgramFile(kUserList));
        // With the seam active, the Save As and File Open menu steps take their paths from
        // FileDialogSeam::answers(), which tests fill just before clicking.
        FileDialogSeam::setActive(true);
        gTestFormState[TF_B787].LibraryIndex = 1;
        // The first argument selects a multi-phase source (runOnSource passes kind != "single")
        // and the optional second one DC mode (the DC tests pass true).
        UseSource(false);
        InstallLibrary(kRevA);
        InstallLibrary(kRevB);
    }

    // Runs after each test function; deleting the revision folders also removes files tests wrote
    // into them, such as MY_TEST.ini and the waveform lists.
    void cleanup()
    {
        EndTest();
        QDir(ProgramFile(kRevA)).removeRecursively();
        QDir(ProgramFile(kRevB)).removeRecursively();
        QFile::remove(ProgramFile(kUserList));
    }

    // -----------------------------------------------------------------------------------------
    // The window, libraries and power groups
    // -----------------------------------------------------------------------------------------

    void opensFromMainMenuAndCloses()
    {
        MainFormFixture f;
        f.Start();
        UseSource(false);
        // The B787 option is switched on before the menu entry is clicked.
        gOptions[OPT_B787] = 1;
        gTestFormState[TF_B787].LibraryIndex = 1;
        OpenFromMainMenu(f, "mnuAB787Tables", "frmB787_Tables");
        // Every check below dereferences form, so a failed open ends the test here instead of
        // crashing.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form->windowTitle(), QStringLiteral("Boeing 787B3-0147 Test Tables"));
        QCOMPARE(gTestFormState[TF_B787].Open, 1);
        QCOMPARE(Libraries()->currentText(), kRevB);
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("115 VAC variable frequency"));
        QCOMPARE(Tests()->Text(3, 1), QStringLiteral("Steady-state voltage"));
        // The first test's sequence is in the step grid.
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Voltage surge, 115 V variable frequency"));
        QCOMPARE(Steps()->MaxRows(), 3);
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("B787B, 115VAC"));
        QCOMPARE(Group(9)->text(), QStringLiteral("DC Type 6: \u00B1 130 Vdc"));
        QCOMPARE(Group(1)->text(), QStringLiteral("AC: 235V / 360 - 800 Hz VF"));
        // Revision B leaves groups 4 to 9 disabled and enables the ground-handling groups 2 and 3.
        for (int g = 4; g <= 9; ++g)
            QVERIFY(!Group(g)->isEnabled());
        QVERIFY(Group(2)->isEnabled() && Group(3)->isEnabled());
        QStringList freqs;
        for (int i = 0; i < Freqs()->count(); ++i)
            freqs << Freqs()->itemText(i);
        // Thirteen entries: DC, then 360 to 800 Hz in 40 Hz steps, (800 - 360) / 40 + 1 = 12
        // frequencies.
        QCOMPARE(freqs, (QStringList{"DC", "360_Hz", "400_Hz", "440_Hz", "480_Hz", "520_Hz", "560_Hz", "600_Hz",
                                     "640_Hz", "680_Hz", "720_Hz", "760_Hz", "800_Hz"}));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QVERIFY(Freqs()->isEnabled());
        // QVERIFY2 prints the last message box's prompt if any box was shown.
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        // Closing stores the library and clears the open flag.
        ChooseListEntry(Libraries(), 0);
        // Entry 0 was chosen just before closing, so the stored LibraryIndex must read 0, not the
        // 1 the test opened with.
        form->close();
        QCOMPARE(gTestFormState[TF_B787].Open, 0);
        QCOMPARE(gTestFormState[TF_B787].LibraryIndex, 0);
        // The window is deleted after close returns, so the guarded pointer is polled until it
        // goes null.
        QTRY_VERIFY(!form);
        f.Stop();
    }

    // Opened on a live source, the window never shows the demo-mode label or relay buttons that
    // contradict the source, not even while its first activation reads the source back.
    void opensOnLiveSource()
    {
        UseSource(false);
        // The single-phase source is chosen before the emulator starts so the window's first
        // read-back matches it.
        Connect("single");
        VerifyFirstSightOnLiveSource();
    }

    void testLibraries_data()
    {
        QTest::addColumn<QByteArray>("listFile");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("selected");
        // Saved index 2 with no list file selects revision C, whose folder is not installed.
        QTest::newRow("no user list") << QByteArray() << 2 << QStringList{} << "B787_RevC";
        // One line holding two comma-separated names gives entries 3 and 4; saved index 4 selects
        // "Lab Two".
        QTest::newRow("two names on a line, one quoted")
            << QByteArray("MyLib,\"Lab Two\"\r\n") << 4 << QStringList{"MyLib", "Lab Two"} << "Lab Two";
        // The list then has four entries (0 to 3), so saved index 5 is out of range and the window
        // falls back to entry 0, revision A.
        QTest::newRow("saved index beyond the list") << QByteArray("MyLib\r\n") << 5 << QStringList{"MyLib"} << "B787_RevA";
    }
    void testLibraries()
    {
        QFETCH(QByteArray, listFile);
        QFETCH(int, saved);
        QFETCH(QStringList, users);
        QFETCH(QString, selected);
        // An empty listFile means no list file at all; init already deleted any left over.
        if (!listFile.isEmpty())
            WriteFile(ProgramFile(kUserList), listFile);
        gTestFormState[TF_B787].LibraryIndex = saved;
        Open();
        QStringList shown;
        for (int i = 0; i < Libraries()->count(); ++i)
            shown << Libraries()->itemText(i);
        QCOMPARE(shown, QStringList({"B787_RevA", "B787_RevB", "B787_RevC"}) + users);
        QCOMPARE(Libraries()->currentText(), selected);
        // The chosen library's folder is stored as a backslash-wrapped name, e.g. "\B787_RevB\".
        QCOMPARE(form->State().LibraryFolder, "\\" + selected + "\\");
        // A user library counts as revision C.
        QCOMPARE(form->Revision(), std::min(Libraries()->currentIndex(), 2));
    }

    // Revision A names group 1 230 V and lacks the ground-handling groups; B names it 235 V.
    void revisionCaptionsAndCodes()
    {
        Open();
        // Entry 0 is revision A: group 1 is captioned 230 V and groups 2, 3 and 9 are disabled.
        ChooseListEntry(Libraries(), 0);
        QCOMPARE(Group(1)->text(), QStringLiteral("AC: 230V / 360 - 800 Hz VF"));
        QCOMPARE(Group(5)->text(), QStringLiteral("DC Type 2: 24 Vdc"));
        QVERIFY(!Group(2)->isEnabled() && !Group(3)->isEnabled() && !Group(9)->isEnabled());
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Rev A 115 VAC"));
        // Each optTestTable_N control is the option returned by Group(N).
        ClickControl(form, "optTestTable_1");
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Rev A 230 VAC"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("B787A, 230VAC"));
        // A new group loads its first test.
        QCOMPARE(Steps()->MaxRows(), 3);

        // Back on revision B with group 1 still chosen, so the header and test group follow the
        // revision rather than resetting to group 0.
        ChooseListEntry(Libraries(), 1);
        QCOMPARE(Group(1)->text(), QStringLiteral("AC: 235V / 360 - 800 Hz VF"));
        QCOMPARE(Group(6)->text(), QStringLiteral("DC Type 3: 28 Vdc"));
        QVERIFY(Group(2)->isEnabled() && Group(3)->isEnabled());
        QVERIFY(!Group(9)->isEnabled());
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("235 VAC variable frequency"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("B787B, 235VAC"));
        ClickControl(form, "optTestTable_2");
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("B787B, GHE115VAC"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // The second argument takes the revision as Revision() counts it: group 1 reads 230VAC for
        // A (0) and 235VAC for C (2).
        QCOMPARE(B787PowerGroupCode(1, 0), QStringLiteral("230VAC"));
        QCOMPARE(B787PowerGroupCode(1, 2), QStringLiteral("235VAC"));
        QCOMPARE(B787PowerGroupCode(9, 1), QStringLiteral("TYPE6DC"));
        // Group 10 is past the last group, 9, and gives an empty string.
        QCOMPARE(B787PowerGroupCode(10, 1), QString());
    }

    // The load picks the entry of the source's frequency and programs it; DC picks group 4.
    void frequencyAtLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("sent");
        // 60 Hz lies below the list, so the first entry, 360 Hz, is picked and sent.
        QTest::newRow("60 Hz") << "single" << false << 60.0f << "360_Hz" << "freq 360.0";
        // 405 Hz, between 400 and 440, picks 400 Hz.
        QTest::newRow("405 Hz") << "split" << false << 405.0f << "400_Hz" << "freq 400.0";
        // 900 Hz lies above the list and is held at the last entry, 800 Hz.
        QTest::newRow("900 Hz") << "three" << false << 900.0f << "800_Hz" << "freq 800.0";
        // In DC mode the entry is DC and no freq command may go out, so the expected command is
        // empty.
        QTest::newRow("DC") << "single" << true << 400.0f << "DC" << "";
    }
    void frequencyAtLoad()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dc);
        QFETCH(float, frequency);
        QFETCH(QString, entry);
        QFETCH(QString, sent);
        UseSourceKind(kind, dc);
        Connect(kind);
        // Set after the emulator starts and before Open, so the load reads these values.
        gSteadyState.Frequency = frequency;
        gSteadyState.DcMode = dc ? 1 : 0;
        Open();
        QCOMPARE(Freqs()->currentText(), entry);
        QCOMPARE(Freqs()->isEnabled(), !dc);
        const QStringList c = Commands(Traffic());
        QStringList freqCommands;
        for (const QString &cmd : c)
            if (cmd.startsWith("freq "))
                freqCommands << cmd;
        // Exactly one freq command in AC, and none at all in DC.
        QCOMPARE(freqCommands, sent.isEmpty() ? QStringList{} : QStringList{sent});
        if (dc) {
            QVERIFY(Group(4)->isChecked());
            QCOMPARE(form->State().PowerGroup, 4);
            QCOMPARE(Label("lblTableHeader"), QStringLiteral("DC Type 1, 28 VDC"));
            QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("DC surge, 28 V"));
        } else {
            QVERIFY(Group(0)->isChecked());
        }
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    }

    void modeChangeWhileAway_data()
    {
        QTest::addColumn<bool>("toDc");
        QTest::addColumn<int>("group");
        // Going to DC is expected to move to group 4; going back to AC, to group 0.
        QTest::newRow("AC to DC") << true << 4;
        QTest::newRow("DC to AC") << false << 0;
    }
    void modeChangeWhileAway()
    {
        QFETCH(bool, toDc);
        QFETCH(int, group);
        // The source starts in the opposite mode to the one the test switches to.
        UseSource(false, !toDc);
        Open();
        // Leaves an AC group other than group 0 chosen before the mode flips to DC.
        if (toDc)
            ClickControl(form, "optTestTable_1");
        // The mode changes in the globals while the window stays open, as a change made in the
        // main window would.
        gSteadyState.DcMode = toDc ? 1 : 0;
        // Another window is activated and then the form again, so the form receives a fresh
        // activation, which is when it notices the new mode.
        auto other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(Group(group)->isChecked());
        // Exactly one warning, whose text names the new mode.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith(toDc ? "WARNING: Power source mode has been changed\r\nto DC mode."
                                                         : "WARNING: Power source mode has been changed\r\nto AC or AC+DC mode."));
        QCOMPARE(Freqs()->currentText(), toDc ? QStringLiteral("DC") : QStringLiteral("400_Hz"));
        QCOMPARE(Freqs()->isEnabled(), !toDc);
        QCOMPARE(Child<QLabel>(form, "lblVoltRMS")->text(), toDc ? QStringLiteral("Volt DC (V):") : QStringLiteral("Volt RMS (V):"));
        QCOMPARE(Child<QLabel>(form, "lblUnBal")->text(),
                 toDc ? QStringLiteral("Total W         ") : QStringLiteral("Total VA                Unbal."));
    }

    // In DC mode an AC group is refused and nothing else changes.
    void acGroupRefusedInDcMode()
    {
        UseSource(false, true);
        Open();
        // DC mode opened the window on group 4, and the refused click must leave group, header and
        // frequency list exactly as they were.
        QVERIFY(Group(4)->isChecked());
        ClickControl(form, "optTestTable_1");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("WARNING: Power source is in DC mode.\r\n"
                                                          "The power group selected requires the power\r\n"
                                                          "source to be in AC mode instead.\r\n"
                                                          "Switch output mode from main program\r\n"
                                                          "screen before selecting this test."));
        QVERIFY(Group(4)->isChecked());
        QCOMPARE(form->State().PowerGroup, 4);
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("DC Type 1, 28 VDC"));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("DC"));
        QVERIFY(!Freqs()->isEnabled());
    }

    // A user library counts as revision C: its waveform list is B787C_WaveformList.txt. A name
    // the source holds is skipped; after a download the voltages are sent again.
    void libraryWaveformsByRevision()
    {
        // The user list names the installed revision B folder, so entry 3 is a user library
        // reading its files from B787_RevB.
        WriteFile(ProgramFile(kUserList), kRevB.toLatin1() + "\r\n");
        gTestFormState[TF_B787].LibraryIndex = 3;
        Connect("single");
        gOptions[OPT_ADV] = 1;
        // The source already holds KEEPME; the list's "keepme" must match it despite the case and
        // be skipped.
        gWaveformNames[3] = "KEEPME";
        gWaveformCount = 3;
        // Only the C list names NEWWAVE and only the B list names OTHERWAVE, so the commands show
        // which list was read.
        WriteFile(ProgramFile(kRevB + "/B787C_WaveformList.txt"), "keepme,NEWWAVE\r\n");
        WriteFile(ProgramFile(kRevB + "/B787B_WaveformList.txt"), "OTHERWAVE\r\n");
        // A waveform file: a quoted header line, then 1024 rows of index and value 0.25.
        QByteArray abw("\"x.abw\",\" \"\r\n");
        for (int i = 0; i < 1024; ++i)
            abw += QByteArray::number(i) + ",0.25\r\n";
        WriteFile(ProgramFile(kRevB + "/NEWWAVE.abw"), abw);
        Open();
        QCOMPARE(form->Revision(), 2);
        const QStringList sent = Commands(Traffic());
        QVERIFY2(sent.contains("trac:def NEWWAVE"), qPrintable(sent.join('|').left(400)));
        QVERIFY(!sent.contains("trac:def KEEPME") && !sent.contains("trac:def OTHERWAVE"));
        // The voltage is programmed again after the waveform download.
        QVERIFY(sent.indexOf("volt:ac 115.0") > sent.indexOf("trac:def NEWWAVE"));
        QVERIFY(sent.contains("sens:swe:offs 0"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    void frequencyChoice()
    {
        Connect("single");
        Open();
        Tab(2);
        // Entries are DC, 360, 400, 440…, so entry 3 is 440 Hz, stored in gSteadyState and sent.
        ChooseListEntry(Freqs(), 3);
        QCOMPARE(gSteadyState.Frequency, 440.0f);
        QVERIFY(Commands(Traffic()).contains("freq 440.0"));
        // "DC" chosen while the source runs AC stands for the first entry, 360 Hz.
        ClearTraffic();
        Freqs()->setFocus();
        // Home moves to entry 0, DC; on an AC source that turns into 360 Hz and sends freq 360.0
        // alone.
        QTest::keyClick(Freqs(), Qt::Key_Home);
        QCOMPARE(Freqs()->currentText(), QStringLiteral("360_Hz"));
        QCOMPARE(gSteadyState.Frequency, 360.0f);
        QCOMPARE(Commands(Traffic()), QStringList{"freq 360.0"});
        // Choosing the group already chosen sends nothing.
        ClearTraffic();
        Tab(0);
        // Group 0 is already chosen, so the click must send nothing.
        ClickControl(form, "optTestTable_0");
        QVERIFY(Commands(Traffic()).isEmpty());
        // Another AC group goes back to 400 Hz, and the list stays open.
        ClickControl(form, "optTestTable_1");
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QVERIFY(Freqs()->isEnabled());
        QVERIFY(Commands(Traffic()).contains("freq 400.0"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // Sequences
    // -----------------------------------------------------------------------------------------

    void editSaveAndReopen()
    {
        Open();
        ClickTestRow(1);
        Tab(1);
        // TypeIntoCell and Text take column then row; column 1 is the frequency, shown with two
        // decimals in the locale's format.
        QCOMPARE(Steps()->Text(1, 1), FormatLocaleNumber(400, "#0.00"));
        // Column 15, Trig, takes a 0 without marking the grid as changed.
        TypeIntoCell(*Steps(), 15, 1, "0");   // the Trig column is no change
        QVERIFY(!form->State().GridChanged);
        TypeIntoCell(*Steps(), 3, 2, "120.5");
        // Typed as 400.26, stored in the file as 400.3, and shown after reopening as 400.30.
        TypeIntoCell(*Steps(), 1, 2, "400.26");
        QVERIFY(form->State().GridChanged);
        // The comment and the step's description are texts: kept as they were typed.
        TypeIntoCell(*Steps(), 18, 2, "2.25");
        // SetText writes the cell directly, without the typing path.
        Steps()->SetText(19, 2, "1.25");

        const QString path = ProgramFile(kRevB + "/MY_TEST");
        // The path has no extension; Save As adds ".ini".
        FileDialogSeam::answers().enqueue(path);
        ClickMenu("mnuFSAs");
        QVERIFY(!form->State().GridChanged);
        const QString file = path + ".ini";
        QCOMPARE(ReadIniString(file, "Dimensions", "NoRows", ""), QStringLiteral("3"));
        QCOMPARE(ReadIniString(file, "GridData", "Header1", ""), QStringLiteral("Freq"));
        QCOMPARE(ReadIniString(file, "RowData2", "Volt_A", ""), QStringLiteral("120.5"));
        QCOMPARE(ReadIniString(file, "RowData2", "Freq", ""), QStringLiteral("400.3"));
        // Row 2's volt slew is stored with three decimals, 2.000.
        QCOMPARE(ReadIniString(file, "RowData2", "VA_Slew", ""), QStringLiteral("2.000"));
        // This window names a row section RowData<n>; the <n>RowData spelling must be absent.
        QCOMPARE(ReadIniString(file, "2RowData", "Volt_A", "none"), QStringLiteral("none"));
        QCOMPARE(ReadIniString(file, "RowData2", "Comment", ""), QStringLiteral("2.25"));
        QCOMPARE(ReadIniString(file, "RowData2", "Description", ""), QStringLiteral("1.25"));

        ClickTestRow(2);
        // Test row 2 has no sequence, leaving a grid of one column.
        QCOMPARE(Steps()->MaxCols(), 1);
        FileDialogSeam::answers().enqueue(file);
        ClickMenu("mnuFOpen");
        QCOMPARE(Steps()->MaxRows(), 3);
        QCOMPARE(Steps()->Text(3, 2), FormatLocaleNumber(120.5, "#0.0"));
        QCOMPARE(Steps()->Text(1, 2), FormatLocaleNumber(400.3, "#0.00"));
        QCOMPARE(form->State().SequenceFilePath, file);

        // Closing with edits asks; No closes.
        Tab(1);
        // A new edit makes closing ask; the queued No closes without saving, and the form goes
        // away.
        TypeIntoCell(*Steps(), 3, 1, "110");
        MsgBoxSeam::answers().enqueue(vbNo);
        form->close();
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("You made changes to the test parameters."));
        QTRY_VERIFY(!form);
    }

    // -----------------------------------------------------------------------------------------
    // Runs
    // -----------------------------------------------------------------------------------------

    void runOnSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("download");
        // The trigger set-up sent before the lists in both rows.
        const QStringList trig{"trig:tran:source imm;:list:step auto;:list:coun 1", "trig:coun all",
                               "outp:ttlt:mode trig;:outp:ttlt 1", "outp:ttlt:sour bot",
                               ":init:cont 0;:trig:sync:phas 0.0;:trig:sync:sour phas"};
        // Without the advanced-features option the waveform mode is left alone.
        auto modes = [](const QString &coupling) {
            return QStringList{"freq:mode list;:freq:slew:mode list", coupling, "volt:mode list;:volt:slew:mode list"};
        };
        // Phase 1 decouples and selects output 1; any other phase only selects its output.
        auto phase = [](int n, const QString &volts, const QString &slews, const QString &shapes) {
            return QStringList{n == 1 ? "inst:coup none;:inst:nsel 1" : QStringLiteral("inst:nsel %1").arg(n),
                               "list:volt " + volts + ";:list:volt:slew " + slews, "list:shap " + shapes};
        };
        // Rows 1 and 2 form the first list, 0.05 s and 0.03 s dwells run once; row 3 alone forms
        // the second, run twice.
        const QStringList end1{"list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0", ":init"};
        const QStringList end2{"list:dwell 0.0500;:list:coun 2", "list:ttlt 0;:list:rep 0", ":init"};
        // Rows 1 and 2 are linked; row 2's slew of 2 and its square wave go as typed.
        QStringList single = modes("inst:coup none;:inst:nsel 1") + trig;
        single << "list:freq 400.00,440.00;:list:freq:slew max,max";
        single += phase(1, "115.0,130.0", "max,2.0000", "sin,squ") + end1;
        single << "list:freq 400.00;:list:freq:slew max";
        single += phase(1, "115.0", "max", "sin") + end2;
        QTest::newRow("single-phase") << "single" << single;

        QStringList three = modes("inst:coup all") + trig;
        // Phase B is set to 240 degrees and C to 120 degrees before coupling all outputs again.
        three << "inst:coup none;:inst:nsel 2;:phas 240.0" << "inst:coup none;:inst:nsel 3;:phas 120.0" << "inst:coup all";
        three << "list:freq 400.00,440.00;:list:freq:slew max,max";
        // Only phase A carries row 2's slew of 2 and its square wave; phases B and C get max and
        // sin.
        three += phase(1, "115.0,130.0", "max,2.0000", "sin,squ") + phase(2, "115.0,130.0", "max,max", "sin,sin")
            + phase(3, "115.0,130.0", "max,max", "sin,sin") + end1;
        three << "list:freq 400.00;:list:freq:slew max";
        three += phase(1, "115.0", "max", "sin") + phase(2, "115.0", "max", "sin") + phase(3, "115.0", "max", "sin")
            + end2;
        QTest::newRow("three-phase") << "three" << three;
    }
    void runOnSource()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, download);
        // Single-phase for "single", multi-phase otherwise.
        UseSource(kind != "single");
        Connect(kind);
        // The expected commands assume the advanced option is off, so no waveform mode command
        // appears.
        QCOMPARE(gOptions[OPT_ADV], 0);
        Open();
        ReadyToRun();
        // Start returns once the run is over, so its status can be read at once.
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList sent = Commands(Traffic());
        // The idle checks' abort commands are dropped so the comparison covers the download alone,
        // in exact order.
        sent.removeAll("abort");
        QVERIFY2(sent == download, qPrintable(sent.join('|')));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdAbort")->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
        QVERIFY(!form->State().TestRunning);
    }

    void runInDcMode()
    {
        UseSource(false, true);
        Connect("single");
        gOptions[OPT_ADV] = 1;
        // The source's error queue is cleared before the load, so the final error check covers
        // only this run.
        emu->ask("source", "*cls");
        Open();
        QVERIFY(Group(4)->isChecked());
        // In DC the frequency columns 1 and 2 are hidden.
        QVERIFY(Steps()->ColHidden(1) && Steps()->ColHidden(2));
        ReadyToRun();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        const QStringList c = Commands(Traffic());
        QVERIFY(c.contains("freq:mode fix;:freq:slew:mode fix"));
        QVERIFY(c.contains("func:mode fix"));
        QVERIFY(c.contains(":init:cont 0;:trig:sync:sour imm"));
        QVERIFY(c.contains("list:volt 28.0;:list:volt:slew max"));
        QVERIFY(c.contains("list:volt 32.0;:list:volt:slew max"));
        // No frequency or shape list may go out in DC.
        for (const QString &cmd : c)
            QVERIFY2(!cmd.startsWith("list:freq") && !cmd.startsWith("list:shap"), qPrintable(cmd));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Abort while the list runs, or while the run's set-up still waits for the source (its first
    // error-queue read answers late): the source is put back and nothing more of the run follows.
    void abortRestoresSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("duringSetUp");
        QTest::addColumn<QStringList>("revert");
        // The revert after an abort: fixed voltage at 115 V, a sine, and fixed 400 Hz; three-phase
        // repeats the voltage part for each output.
        const QStringList single{"abort", "volt:mode fix;:volt:ac 115.0", "func sin", "freq:mode fix;:freq 400.00"};
        const QStringList three{"abort", "inst:coup none;:inst:nsel 1;:volt:mode fix;:volt:ac 115.0;:func sin",
                                "inst:nsel 2;:volt:mode fix;:volt:ac 115.0;:func sin",
                                "inst:nsel 3;:volt:mode fix;:volt:ac 115.0;:func sin", "freq:mode fix;:freq 400.00"};
        QTest::newRow("single-phase") << "single" << false << single;
        QTest::newRow("three-phase") << "three" << false << three;
        QTest::newRow("three-phase, during the set-up") << "three" << true << three;
    }
    void abortRestoresSource()
    {
        QFETCH(QString, kind);
        QFETCH(bool, duringSetUp);
        QFETCH(QStringList, revert);
        UseSource(kind == "three");
        // transient.scale=1 makes steps take their real time, so the abort at 300 ms lands
        // mid-run.
        Connect(kind, {"--set", "transient.scale=1"});
        // The source is set to 115 V so the revert has a known voltage to restore.
        emu->ask("source", "volt 115");
        Open();
        ReadyToRun();
        // Column 12 of row 1 is set to 30, making the first step long.
        Steps()->SetText(12, 1, "30");
        if (duringSetUp)
            QVERIFY(emu->setFault("tcp", "delay", 900, 1, "syst:err?"));
        // Queued before Start so the Abort click runs from the event loop while the run is in
        // progress.
        QTimer::singleShot(300, form, [this] { ClickMenu("mnuRAbort"); });
        Start();
        QTRY_VERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(Status(), QStringLiteral("User aborted."));
        // Polled, since the revert commands can still be going out when Start becomes enabled.
        QTRY_VERIFY2(EndsWith(Commands(Traffic()), revert), qPrintable(Commands(Traffic()).join('|')));
        if (duringSetUp) {
            const QStringList sent = Commands(Traffic());
            // Everything sent after the first abort must be revert commands only: no list,
            // trigger, init or phase command.
            const QStringList after = sent.mid(sent.indexOf("abort") + 1);
            for (const QString &c : after)
                QVERIFY2(!c.contains("list") && !c.contains("trig") && !c.contains("init") && !c.contains(":phas"),
                         qPrintable(sent.join('|')));
        }
        // The emulator itself confirms the transient system is idle and the voltage mode fixed.
        QCOMPARE(emu->ask("source", "trig:stat?").left(4), QStringLiteral("IDLE"));
        QCOMPARE(emu->ask("source", "volt:mode?").toUpper().left(3), QStringLiteral("FIX"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // An error the source reports once a step group has started stops that group.
    void sourceErrorStopsStep()
    {
        UseSource(false);
        Connect("single");
        Open();
        ReadyToRun();
        RunWithRefusedStep();
    }

    void droppedLink()
    {
        Connect("single");
        Open();
        ReadyToRun();
        // Closes the link when the run polls trig:stat?, on its first occurrence.
        QVERIFY(emu->setFault("tcp", "close", 0, 1, "trig:stat?", 1));
        RunToEnd();
        // Status would not hold the expected message after a failed run, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(Status().startsWith("The connection to the AC source was lost (")
                     && Status().endsWith(" The test did not complete."),
                 qPrintable(Status()));
        // The fault is removed from the emulator once the message has been checked.
        emu->clearFaults();
    }

    // The rows come from the shared ListModeRows helper.
    void listModeByFirmware_data() { ListModeRows(); }
    void listModeByFirmware()
    {
        Connect("single");
        VerifyListModeAtOpen();
    }
};

// Creates the application and runs every private slot above in order, calling init and cleanup
// around each one.
QTEST_MAIN(TestFrmB787Tables)
#include "tst_frmb787tables.moc"
