// The DO-160 test-table window as the engineer uses it: opened from the main menu, its revisions
// and user libraries, its twelve power groups and the structure tables named by group code, its
// 50 Hz test-frequency selector, a sequence edited and saved, the library's waveforms replaced in
// the source, and runs on emulated single- and three-phase sources (and in DC mode) with their
// exact list commands, abort and revert, the output relay during a run and a dropped link.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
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
#include "platform/ProgressWindow.h"
#include "platform/SpreadGrid.h"
#include "shell/MenuWindows.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "tables/StepList.h"
#include "tables/do160/Do160TablesWindow.h"

namespace {

const QString kLibrary = QStringLiteral("DO160_RevG");
const QString kUserList = QStringLiteral("DO160UserTestLibraries.txt");

} // namespace

using namespace tabletest;

class TestFrmDo160Tables : public QObject, public TableWindowFixture<Do160TablesWindow> {
    Q_OBJECT

    void Connect(const QString &kind, const QStringList &more = {})
    {
        StartSource("ADV,DO160", kind, QStringList{"--set", "transient.scale=0.02"} + more);
    }

private slots:
    void init()
    {
        StartTest();
        // A run ended before its clean-up (a time-out) can have left its list of user libraries.
        QFile::remove(ProgramFile(kUserList));
        FileDialogSeam::setActive(true);
        UseSource(false);
        InstallLibrary(kLibrary);
    }

    void cleanup()
    {
        EndTest();
        QDir(ProgramFile(kLibrary)).removeRecursively();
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
        gOptions[OPT_DO160] = 1;
        OpenFromMainMenu(f, "mnuADO160Tables", "frmDO160Tables");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form->windowTitle(), QStringLiteral("RTCA DO160 Test Tables"));
        QCOMPARE(gTestFormState[TF_DO160].Open, 1);
        QCOMPARE(Child<QGroupBox>(form, "fraTableSelect")->title(), QStringLiteral("Power Group Test Category:"));
        QCOMPARE(Libraries()->currentText(), kLibrary);
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Category A(CF) 115 V / 400 Hz"));
        QCOMPARE(Tests()->Text(3, 1), QStringLiteral("Normal voltage surge"));
        // A new library acts as a click on its first test: its sequence is in the step grid.
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Voltage surge, 115 V / 400 Hz"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("A (CF): 115V/400Hz"));
        QCOMPARE(Group(11)->text(), QStringLiteral("Z: Other 14V DC"));
        QTRY_VERIFY(!Group(6)->isEnabled() && !Group(11)->isEnabled());
        QVERIFY(Group(5)->isEnabled());
        QStringList freqs;
        for (int i = 0; i < Freqs()->count(); ++i)
            freqs << Freqs()->itemText(i);
        QCOMPARE(freqs, (QStringList{"DC", "360_Hz", "400_Hz", "450_Hz", "500_Hz", "550_Hz", "600_Hz", "650_Hz",
                                     "700_Hz", "750_Hz", "800_Hz"}));
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
        QVERIFY(!Freqs()->isEnabled());
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // Closing stores the library and clears the open flag.
        ChooseListEntry(Libraries(), 5);
        form->close();
        QCOMPARE(gTestFormState[TF_DO160].Open, 0);
        QCOMPARE(gTestFormState[TF_DO160].LibraryIndex, 5);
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

    void testLibraries_data()
    {
        QTest::addColumn<QByteArray>("listFile");
        QTest::addColumn<QStringList>("users");
        const QStringList builtIn{"DO160_RevA - Not Available", "DO160_RevB - Not Available", "DO160_RevC - Not Available",
                                  "DO160_RevD - Not Available", "DO160_RevE", "DO160_RevF", "DO160_RevG"};
        QTest::newRow("no user list") << QByteArray() << QStringList{};
        QTest::newRow("user list with a quoted name")
            << QByteArray("MyLib\r\n\"Lab,Two\"\r\n") << QStringList{"MyLib", "Lab,Two"};
    }
    void testLibraries()
    {
        QFETCH(QByteArray, listFile);
        QFETCH(QStringList, users);
        if (!listFile.isEmpty())
            WriteFile(ProgramFile(kUserList), listFile);
        // The saved choice is kept for the settings, but the window opens on revision G.
        gTestFormState[TF_DO160].LibraryIndex = 8;
        Open();
        QStringList shown;
        for (int i = 0; i < Libraries()->count(); ++i)
            shown << Libraries()->itemText(i);
        QCOMPARE(shown.size(), 7 + users.size());
        QCOMPARE(shown.mid(7), users);
        QCOMPARE(shown[0], QStringLiteral("DO160_RevA - Not Available"));
        QCOMPARE(shown[6], kLibrary);
        QCOMPARE(Libraries()->currentText(), kLibrary);
        QCOMPARE(form->State().LibraryFolder, "\\" + kLibrary + "\\");
    }

    void libraryChangeLoadsFirstTest()
    {
        Open();
        // A revision that is not shipped: the default table, and the step grid is cleared.
        ChooseListEntry(Libraries(), 0);
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table X"));
        QCOMPARE(Tests()->MaxCols(), 1);
        QCOMPARE(Steps()->MaxCols(), 1);
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("No test sequence file selected, test settings cleared."));
        ChooseListEntry(Libraries(), 6);
        QCOMPARE(Tests()->MaxRows(), 2);
        QCOMPARE(Steps()->MaxCols(), 19);
        QCOMPARE(form->State().TableSequencePath, ProgramFile(kLibrary + "/SEQ_CF1.ini"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void groupAtLoad_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::addColumn<int>("range");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("test");       // the first row's, highlighted and loaded
        QTest::addColumn<QString>("sequence");   // what the step grid then says of it
        const QString cleared = QStringLiteral("No test sequence file selected, test settings cleared.");
        // The load programs 400 Hz first, so an AC source at 800 Hz still gets a 400 Hz group.
        QTest::newRow("AC, low range") << false << 0 << 800.0f << 0 << "Category A(CF) 115 V / 400 Hz"
                                       << "16.5.1.1\tNormal voltage surge" << "Voltage surge, 115 V / 400 Hz";
        QTest::newRow("AC, high range") << false << 1 << 400.0f << 1 << "Category A(CF) 230 V / 400 Hz"
                                        << "16.5.1.1\tNormal voltage" << cleared;
        QTest::newRow("DC") << true << 0 << 400.0f << 6 << "Category A 28 V DC" << "16.6.1.1\tDC surge" << "DC surge";
    }
    void groupAtLoad()
    {
        QFETCH(bool, dc);
        QFETCH(int, range);
        QFETCH(float, frequency);
        QFETCH(int, group);
        QFETCH(QString, header);
        QFETCH(QString, test);
        QFETCH(QString, sequence);
        UseSource(false, dc);
        gSteadyState.VoltageRange = range;
        gSteadyState.Frequency = frequency;
        Open();
        QVERIFY(Group(group)->isChecked());
        QCOMPARE(form->State().PowerGroup, group);
        QCOMPARE(Label("lblTableHeader"), header);
        // The group's table shows its first row highlighted, and that row's test is loaded.
        const QModelIndexList highlighted = Tests()->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted[0].row(), 0);
        QCOMPARE(form->State().SelectedTestTitle, test);
        QCOMPARE(Text("txtTestFileHeader"), sequence);
        QCOMPARE(Freqs()->currentText(), dc ? QStringLiteral("DC") : QStringLiteral("400_Hz"));
        QCOMPARE(gSteadyState.Frequency, dc ? frequency : 400.0f);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void powerGroups()
    {
        Open();
        // The narrow variable-frequency groups let the test frequency be chosen.
        ClickControl(form, "optTestTable_2");
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Category A(NF) 115 V / 360-650 Hz"));
        QCOMPARE(Label("lblTestGroup"), QStringLiteral("A (NF): 115V/360-650Hz"));
        QVERIFY(Freqs()->isEnabled());
        // A group without a table in the library: the default table, no message.
        ClickControl(form, "optTestTable_3");
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Table X"));
        QVERIFY(Freqs()->isEnabled());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // The constant-frequency groups fix it at 400 Hz.
        ClickControl(form, "optTestTable_1");
        QCOMPARE(Label("lblTableHeader"), QStringLiteral("Category A(CF) 230 V / 400 Hz"));
        QVERIFY(!Freqs()->isEnabled());
        QCOMPARE(Freqs()->currentText(), QStringLiteral("400_Hz"));
    }

    void modeChangeWhileAway_data()
    {
        QTest::addColumn<bool>("toDc");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("warning");
        QTest::newRow("AC to DC") << true << 6
                                  << "WARNING: Power source mode has been changed\r\nto DC mode. Power group Category A(DC) has been\r\n";
        QTest::newRow("DC to AC") << false << 0
                                  << "WARNING: Power source mode has been changed\r\nto AC or AC+DC mode. Power group Category A(CF) has\r\n";
    }
    void modeChangeWhileAway()
    {
        QFETCH(bool, toDc);
        QFETCH(int, group);
        QFETCH(QString, warning);
        UseSource(false, !toDc);
        Open();
        // The engineer switches the output mode in the main window, then comes back.
        gSteadyState.DcMode = toDc ? 1 : 0;
        auto other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(Group(group)->isChecked());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().startsWith(warning), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Freqs()->currentText(), toDc ? QStringLiteral("DC") : QStringLiteral("400_Hz"));
    }

    // -----------------------------------------------------------------------------------------
    // Test frequencies
    // -----------------------------------------------------------------------------------------

    void frequencyIndex_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<int>("index");
        QTest::newRow("below 360 Hz") << 359.9f << 1;
        QTest::newRow("399.9 Hz truncates to 360") << 399.9f << 1;
        QTest::newRow("449 Hz") << 449.0f << 2;
        QTest::newRow("650 Hz") << 650.0f << 7;
        QTest::newRow("800 Hz") << 800.0f << 10;
        QTest::newRow("above 800 Hz") << 800.1f << 10;
    }
    void frequencyIndex()
    {
        QFETCH(float, frequency);
        QFETCH(int, index);
        const TestFrequencySteps &steps = Do160TableStandard().testFrequencies;
        QCOMPARE(iMatchFrequencyIndex(frequency, false, steps), index);
        QCOMPARE(iMatchFrequencyIndex(frequency, true, steps), 0);
        QCOMPARE(tables::TestFrequencyName(10, steps), QStringLiteral("800_Hz"));
        QCOMPARE(PowerGroupCode(2), QStringLiteral("ANF115"));
        QCOMPARE(PowerGroupCaption(11), QStringLiteral("Z DC 14VDC"));
        QCOMPARE(PowerGroupCode(12), QString());
    }

    void testFrequencySnapsToPresent_data()
    {
        QTest::addColumn<float>("present");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("430 Hz rounds up") << 430.0f << "450_Hz" << QStringList{"freq 450.0"};
        QTest::newRow("425 Hz rounds to even") << 425.0f << "400_Hz" << QStringList{"freq 400.0"};
        QTest::newRow("outside the list") << 200.0f << "DC" << QStringList{};
    }
    void testFrequencySnapsToPresent()
    {
        QFETCH(float, present);
        QFETCH(QString, entry);
        QFETCH(QStringList, sent);
        Connect("single");
        Open();
        ClickControl(form, "optTestTable_2");
        Tab(2);
        ChooseListEntry(Freqs(), 5);
        QCOMPARE(gSteadyState.Frequency, 550.0f);
        QVERIFY(Commands(Traffic()).contains("freq 550.0"));
        ClearTraffic();
        // "DC" in AC mode chooses the entry nearest the present frequency and programs it.
        gSteadyState.Frequency = present;
        Freqs()->setFocus();
        QTest::keyClick(Freqs(), Qt::Key_Home);
        QCOMPARE(Freqs()->currentText(), entry);
        QTRY_COMPARE(Commands(Traffic()), sent);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // Waveforms and sequences
    // -----------------------------------------------------------------------------------------

    // Every listed waveform is stored afresh; one the source holds is deleted first.
    void libraryWaveformsReplaced()
    {
        Connect("single");
        emu->ask("source", "trac:def TRIWAVE");
        emu->ask("source", "trac:def KEEPME");
        gOptions[OPT_ADV] = 1;
        gWaveformNames[3] = "TRIWAVE";
        gWaveformNames[4] = "KEEPME";
        gWaveformCount = 4;
        WriteFile(ProgramFile(kLibrary + "/DO160G_WaveformList.txt"), "triwave\r\nKEEPME\r\nNEWWAVE\r\nSINUSOID\r\n");
        QByteArray abw("\"x.abw\",\" \"\r\n");
        for (int i = 0; i < 1024; ++i)
            abw += QByteArray::number(i) + (i == 0 ? ",0.5\r\n" : ",0.25\r\n");
        WriteFile(ProgramFile(kLibrary + "/triwave.abw"), abw);
        WriteFile(ProgramFile(kLibrary + "/NEWWAVE.abw"), abw);
        Open();
        const QStringList sent = Commands(Traffic());
        // A register is named in capitals; the list's spelling is kept for the delete.
        const int del = sent.indexOf("trac:del triwave");
        QVERIFY2(del >= 0, qPrintable(sent.join('|').left(300)));
        QVERIFY(sent.indexOf("trac:def TRIWAVE") > del);
        QVERIFY(!sent.contains("trac:del NEWWAVE"));
        QVERIFY(sent.contains("trac:def NEWWAVE"));
        // A register whose file is missing keeps its waveform: nothing is deleted, and the
        // warning names the file. The built-in names are never compared.
        QVERIFY(!sent.contains("trac:del KEEPME"));
        QVERIFY(!sent.contains("trac:del SINUSOID"));
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.contains("KEEPME.abw"));
        QVERIFY(MsgBoxSeam::shown()[1].prompt.contains("SINUSOID.abw"));
        QCOMPARE(emu->ask("source", "trac:cat?").count("KEEPME"), 1);
        // With the advanced option the acquisition offset is set as well.
        QVERIFY(sent.contains("sens:swe:offs 0"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Stop in the Progress Monitor while the load stores the first listed waveform, once its
    // definition has reached the source: the register is gone (the old waveform was deleted to
    // be replaced, the new one never came), no later waveform is sent, and the window says so.
    void libraryDownloadStopped()
    {
        Connect("single");
        emu->ask("source", "trac:def TRIWAVE");
        gOptions[OPT_ADV] = 1;
        gWaveformNames[3] = "TRIWAVE";
        gWaveformCount = 4;
        WriteFile(ProgramFile(kLibrary + "/DO160G_WaveformList.txt"), "triwave\r\nNEWWAVE\r\n");
        QByteArray abw("\"x.abw\",\" \"\r\n");
        for (int i = 0; i < 1024; ++i)
            abw += QByteArray::number(i) + ",0.25\r\n";
        WriteFile(ProgramFile(kLibrary + "/triwave.abw"), abw);
        WriteFile(ProgramFile(kLibrary + "/NEWWAVE.abw"), abw);
        ProgressWindow *monitor = ProgressForm();
        const double scale = gWaitTimeScale;
        bool stopped = false;
        QTimer poke;
        connect(&poke, &QTimer::timeout, this, [&] {
            if (stopped || !monitor->isVisible() || !monitor->cmdStop->isVisible())
                return;
            // The upload has begun: its pauses long enough that only Stop ends them in time.
            gWaitTimeScale = 30;
            if (!emu->traffic("tcp").contains("trac:def TRIWAVE"))
                return;
            stopped = true;
            QTest::mouseClick(monitor->cmdStop, Qt::LeftButton);
            gWaitTimeScale = scale;
        });
        poke.start(0);
        QElapsedTimer clock;
        clock.start();
        Open();
        gWaitTimeScale = scale;
        QVERIFY(stopped);
        QVERIFY2(clock.elapsed() < 25000, qPrintable(QString::number(clock.elapsed())));
        const QStringList sent = Commands(Traffic());
        const int def = sent.indexOf("trac:def TRIWAVE");
        QVERIFY2(def > sent.indexOf("trac:del triwave"), qPrintable(sent.join('|').left(300)));
        QVERIFY(sent.indexOf("trac:del TRIWAVE") > def);
        QVERIFY(!std::any_of(sent.begin(), sent.end(), [](const QString &c) { return c.startsWith("trac:data"); }));
        QVERIFY(!sent.contains("trac:def NEWWAVE"));
        QVERIFY(!emu->ask("source", "trac:cat?").contains("TRIWAVE"));
        QVERIFY(!monitor->isVisible());
        QVERIFY(!monitor->cmdStop->isVisible());
        QCOMPARE(form->findChild<QStatusBar *>("StatusBar1")->currentMessage(), QStringLiteral("TRIWAVE download stopped."));
        QCOMPARE(gWaveformNames[3], QString());
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // The step grid's columns the engineer may not edit stay in view, read-only: the frequency
    // columns in DC, phases B and C on a single-phase source, the step description, and the Trig
    // column while the trigger goes out at the beginning of each list. A trigger option chosen
    // later sets the Trig column at the next load.
    void columnsLockedNotHidden_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::newRow("AC, single-phase") << false;
        QTest::newRow("DC, single-phase") << true;
    }
    void columnsLockedNotHidden()
    {
        QFETCH(bool, dc);
        UseSource(false, dc);
        Open();
        MsgBoxSeam::shown().clear();
        ClickTestRow(1);
        Tab(1);
        SpreadGrid &g = *Steps();
        const int n = g.MaxCols();
        const auto locked = [&g](int col) { return g.Format(col, 1).locked; };
        for (int c = 1; c <= n; ++c)
            QVERIFY2(!g.ColHidden(c), qPrintable(QString::number(c)));
        QCOMPARE(locked(1), dc);
        QCOMPARE(locked(2), dc);
        QVERIFY(!locked(3) && !locked(12));
        for (int c = 6; c <= 11; ++c)
            QVERIFY2(locked(c), qPrintable(QString::number(c)));
        QVERIFY(!locked(n - 1));
        QVERIFY(locked(n));
        if (dc)
            return;
        const int trig = form->State().TrigColumn;
        QCOMPARE(trig, 15);
        QVERIFY(locked(trig));
        QCOMPARE(g.BackColor(trig, 1), QColor(255, 255, 255));
        ClickControl(form, "optFuncStrobe");
        QVERIFY(locked(trig));
        QCOMPARE(g.BackColor(trig, 1), QColor(255, 255, 255));
        ClickTestRow(1);
        Tab(1);
        QVERIFY(!locked(trig));
        QVERIFY(!g.ColHidden(trig));
        QCOMPARE(g.BackColor(trig, 1), QColor(255, 255, 192));
    }

    // The load asks for the digitiser's shortest interval, sets it, and reads the present one; a
    // source that leaves that question unanswered is taken to sample every 10.4 us.
    void samplePeriodAtLoad()
    {
        UseSource(false);
        gWaveAcquisition = {};
        Connect("single", {"--set", "sweep.tint.min=5e-6", "--set", "answer.sens:swe:tint?="});
        if (QTest::currentTestFailed())
            return;
        gOptions[OPT_ADV] = 1;
        Open();
        QCOMPARE(gWaveAcquisition.Period, 10.4f);
        QVERIFY(Commands(Traffic()).filter(QRegularExpression("^sens:swe:tint \\S+$")).size() == 1);
    }

    // The step grid's last column takes at most 255 characters a cell: a row copied from a
    // sequence of more columns, whose comment there was longer, is pasted with it cut.
    void lastStepColumnTakes255Characters()
    {
        const QByteArray grid = "[GridData]\r\n0Header=Step\r\n1Header=Freq\r\n";
        WriteFile(ProgramFile(kLibrary + "/WIDE.ini"),
                  "[Dimensions]\r\nNoRows=1\r\nNoCols=3\r\n" + grid
                      + "2Header=Comment\r\n3Header=Description\r\n[1RowData]\r\nFreq=400.0\r\n");
        WriteFile(ProgramFile(kLibrary + "/NARROW.ini"),
                  "[Dimensions]\r\nNoRows=1\r\nNoCols=2\r\n" + grid
                      + "2Header=Description\r\n[1RowData]\r\nFreq=400.0\r\nDescription=Steady\r\n");
        Open();
        Tab(1);
        FileDialogSeam::answers().enqueue(ProgramFile(kLibrary + "/WIDE.ini"));
        ClickMenu("mnuFOpen");
        QCOMPARE(Steps()->MaxCols(), 3);
        const QString comment = QString(300, QChar(u'c'));
        TypeIntoCell(*Steps(), 2, 1, comment);
        QCOMPARE(Steps()->Text(2, 1), comment);   // not the last column: all of it
        Steps()->SetActiveCell(2, 1);
        ClickMenu("mnuECopy");

        FileDialogSeam::answers().enqueue(ProgramFile(kLibrary + "/NARROW.ini"));
        ClickMenu("mnuFOpen");
        QCOMPARE(Steps()->MaxCols(), 2);
        Steps()->SetActiveCell(1, 1);
        ClickMenu("mnuEPaste");
        QCOMPARE(Steps()->Text(2, 1), QString(255, QChar(u'c')));
        QCOMPARE(Steps()->Text(2, 2), QStringLiteral("Steady"));
        QCOMPARE(Steps()->ColMaxLength(2), 255);
        QCOMPARE(Steps()->ColMaxLength(1), 0);
        QFile::remove(ProgramFile(kLibrary + "/WIDE.ini"));
        QFile::remove(ProgramFile(kLibrary + "/NARROW.ini"));
    }

    void editSaveAndReopen()
    {
        Open();
        ClickTestRow(1);
        Tab(1);
        TypeIntoCell(*Steps(), 15, 1, "0");   // the Trig column is no change
        QVERIFY(!form->State().GridChanged);
        TypeIntoCell(*Steps(), 3, 2, "120.5");
        QVERIFY(form->State().GridChanged);
        // The comment and the step's description are texts: kept as they were typed.
        TypeIntoCell(*Steps(), 18, 2, "2.25");
        Steps()->SetText(19, 2, "1.25");
        Steps()->SetActiveCell(3, 1);
        ClickMenu("mnuECopy");
        ClickMenu("mnuEPaste");
        QCOMPARE(Steps()->MaxRows(), 4);

        const QString path = ProgramFile(kLibrary + "/MY_TEST");
        FileDialogSeam::answers().enqueue(path);
        ClickMenu("mnuFSAs");
        QCOMPARE(FileDialogSeam::shown().last().filter,
                 QStringLiteral("RTCA/DO160 Test File (*.ini)|*.ini|All Files (*.*)|*.*"));
        QVERIFY(!form->State().GridChanged);
        QCOMPARE(ReadIniString(path + ".ini", "Dimensions", "NoRows", ""), QStringLiteral("4"));
        QCOMPARE(ReadIniString(path + ".ini", "3RowData", "Volt_A", ""), QStringLiteral("120.5"));
        QCOMPARE(ReadIniString(path + ".ini", "3RowData", "Comment", ""), QStringLiteral("2.25"));
        QCOMPARE(ReadIniString(path + ".ini", "3RowData", "Description", ""), QStringLiteral("1.25"));

        // Another test replaces the grid; File Open brings the saved sequence back.
        ClickTestRow(2);
        QCOMPARE(Steps()->MaxCols(), 1);
        FileDialogSeam::answers().enqueue(path + ".ini");
        ClickMenu("mnuFOpen");
        QCOMPARE(Steps()->MaxRows(), 4);
        QCOMPARE(Steps()->Text(3, 3), QStringLiteral("120.5"));
        QCOMPARE(form->State().SequenceFilePath, path + ".ini");

        // A test row's sequence replaces the edits: nothing is left to save.
        TypeIntoCell(*Steps(), 3, 1, "110");
        QVERIFY(form->State().GridChanged);
        ClickTestRow(1);
        QVERIFY(!form->State().GridChanged);
        QCOMPARE(Steps()->MaxRows(), 3);
        // Closing with edits asks; No closes.
        Tab(1);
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
        QTest::addColumn<bool>("listTrigger");
        QTest::addColumn<QStringList>("download");
        const QStringList modes1{"freq:mode list;:freq:slew:mode list", "inst:coup none;:inst:nsel 1",
                                 "volt:mode list;:volt:slew:mode list", "func:mode list"};
        const QStringList modes3{"freq:mode list;:freq:slew:mode list", "inst:coup all",
                                 "volt:mode list;:volt:slew:mode list", "func:mode list"};
        auto trig = [](const QString &source) {
            return QStringList{"trig:tran:source imm;:list:step auto;:list:coun 1", "trig:coun none",
                               "outp:ttlt:mode trig;:outp:ttlt 1", "outp:ttlt:sour " + source,
                               ":init:cont 0;:trig:sync:phas 0.0;:trig:sync:sour phas"};
        };
        const QStringList group1{"list:freq 400.0,400.0;:list:freq:slew max,max", "inst:coup none;:inst:nsel 1",
                                 "list:volt 115.0,130.0;:list:volt:slew max,max", "list:shap sin,sin"};
        const QStringList group2{"list:freq 400.0;:list:freq:slew max", "inst:coup none;:inst:nsel 1",
                                 "list:volt 115.0;:list:volt:slew max", "list:shap sin"};
        const QStringList end1{"list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0", ":init:seq1"};
        const QStringList end2{"list:dwell 0.0500;:list:coun 2", "list:ttlt 0;:list:rep 0", ":init:seq1"};
        QTest::newRow("single-phase") << "single" << false << modes1 + trig("bot") + group1 + end1 + group2 + end2;

        QStringList g1 = group1;
        g1 << "inst:nsel 2" << "list:volt 115.0,130.0;:list:volt:slew max,max" << "list:shap sin,sin"
           << "inst:nsel 3" << "list:volt 115.0,130.0;:list:volt:slew max,max" << "list:shap sin,sin";
        QStringList g2 = group2;
        g2 << "inst:nsel 2" << "list:volt 115.0;:list:volt:slew max" << "list:shap sin"
           << "inst:nsel 3" << "list:volt 115.0;:list:volt:slew max" << "list:shap sin";
        // With the List trigger source the Trig cells go to the source: 1 on the first step only.
        const QStringList listEnd1{"list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 1,0", "list:rep 0", ":init:seq1"};
        const QStringList listEnd2{"list:dwell 0.0500;:list:coun 2", "list:ttlt 0", "list:rep 0", ":init:seq1"};
        QTest::newRow("three-phase, List trigger")
            << "three" << true << modes3 + trig("list") + g1 + listEnd1 + g2 + listEnd2;
        // Phase C at 180 degrees: the lists go to the three outputs as on a three-phase source,
        // and the source takes them without an error.
        QTest::newRow("split-phase") << "split" << false << modes3 + trig("bot") + g1 + end1 + g2 + end2;
    }
    void runOnSource()
    {
        QFETCH(QString, kind);
        QFETCH(bool, listTrigger);
        QFETCH(QStringList, download);
        UseSourceKind(kind);
        Connect(kind);
        Open();
        ClickTestRow(1);
        Tab(1);
        if (listTrigger)
            ClickControl(form, "optFuncStrobe");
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
        QVERIFY2(withoutAborts == download, qPrintable(withoutAborts.join('|')));
        for (int i = 1; i < sent.size(); ++i)
            if (sent[i] == ":init:seq1")
                QCOMPARE(sent[i - 1], QStringLiteral("abort"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdAbort")->isEnabled());
        QVERIFY(!form->State().TestRunning);
    }

    void runInDcMode()
    {
        UseSource(false, true);
        Connect("single");
        Open();
        QVERIFY(Group(6)->isChecked());
        // The group alone leaves the step grid as it was; its test row loads the DC sequence.
        ClickTestRow(1);
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("DC surge"));
        // The frequency columns stay in view, read-only.
        QVERIFY(!Steps()->ColHidden(1) && !Steps()->ColHidden(2));
        QVERIFY(Steps()->Format(1, 1).locked && Steps()->Format(2, 1).locked);
        Tab(1);
        ClearTraffic();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        const QStringList c = Commands(Traffic());
        QVERIFY(c.contains("freq:mode fix;:freq:slew:mode fix"));
        QVERIFY(c.contains(":init:cont 0;:trig:sync:sour imm"));
        QVERIFY(c.contains("list:volt 28.0;:list:volt:slew max"));
        for (const QString &cmd : c)
            QVERIFY2(!cmd.startsWith("list:freq") && !cmd.startsWith("list:shap"), qPrintable(cmd));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Abort in the middle of a long step stops the list and puts the programmed output back.
    void abortRestoresSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("revert");
        QTest::newRow("single-phase") << "single"
                                      << QStringList{"abort", "volt:mode fix;:volt:ac 115.0", "func sin", "freq:mode fix;:freq 400.00"};
        const QStringList three{"abort", "inst:coup none;:inst:nsel 1;:volt:mode fix;:volt:ac 115.0;:func sin",
                                "inst:nsel 2;:volt:mode fix;:volt:ac 115.0;:func sin",
                                "inst:nsel 3;:volt:mode fix;:volt:ac 115.0;:func sin", "freq:mode fix;:freq 400.00"};
        QTest::newRow("three-phase") << "three" << three;
        QTest::newRow("split-phase") << "split" << three;
    }
    void abortRestoresSource()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, revert);
        UseSourceKind(kind);
        Connect(kind, {"--set", "transient.scale=1"});
        emu->ask("source", "volt 115");
        Open();
        ReadyToRun();
        Steps()->SetText(12, 1, "30");
        QTimer::singleShot(300, form, [this] { ClickMenu("mnuRAbort"); });
        Start();
        QTRY_VERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(Status(), QStringLiteral("User aborted."));
        QTRY_VERIFY2(EndsWith(Commands(Traffic()), revert), qPrintable(Commands(Traffic()).join('|')));
        QVERIFY(!form->State().TestRunning);
        QCOMPARE(emu->ask("source", "trig:stat?").left(4), QStringLiteral("IDLE"));
        QCOMPARE(emu->ask("source", "volt:mode?").toUpper().left(3), QStringLiteral("FIX"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // The relay's Off button during a run asks first; No leaves the run, Yes aborts it.
    void relayOffDuringRun()
    {
        Connect("single", {"--set", "transient.scale=1"});
        Open();
        ReadyToRun();
        Steps()->SetText(12, 1, "30");
        QTimer::singleShot(300, form, [this] {
            MsgBoxSeam::answers().enqueue(vbNo);
            ClickControl(form, "cmdOutputOff");
            QVERIFY(form->State().TestRunning);
            QVERIFY(!Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
            MsgBoxSeam::answers().enqueue(vbYes);
            ClickControl(form, "cmdOutputOff");
        });
        Start();
        QTRY_VERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Test is in progress. Opening output relay\r\n"));
        QCOMPARE(Status(), QStringLiteral("User aborted."));
        QTRY_VERIFY(Commands(Traffic()).contains("outp 0"));
        QCOMPARE(gSteadyState.OutputOn, 0);
        QVERIFY(Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdOutputOff")->isEnabled());
        QCOMPARE(emu->ask("source", "outp?").left(1), QStringLiteral("0"));
        // The next run asks before it closes the relay; Cancel sends nothing.
        ClearTraffic();
        MsgBoxSeam::answers().enqueue(vbCancel);
        Start();
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("WARNING: Output relay is not closed."));
        QVERIFY(!Commands(Traffic()).contains("outp 1"));
        // Start first puts its note on the load condition into the step description.
        QCOMPARE(Text("txtDescription"), Do160TableStandard().startDescription);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // A late status reply is still an answer; a link closed at the poll ends the run with a
    // message instead of reading the silence as the end of the test.
    void faultyLink_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::newRow("late status replies") << "delay" << "Test Completed.";
        QTest::newRow("link closed at the poll")
            << "close" << "The connection to the AC source was lost (IP# ). The test did not complete.";
    }
    void faultyLink()
    {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        Connect("single");
        Open();
        ReadyToRun();
        if (fault == "close")
            QVERIFY(emu->setFault("tcp", "close", 0, 1, "trig:stat?", 1));
        else
            QVERIFY(emu->setFault("tcp", "delay", 300, 0, "trig:stat?"));
        RunToEnd();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Status(), status);
        emu->clearFaults();
    }

    // Only firmware that knows the list's end-of-transient mode is told to use it.
    void listModeByFirmware_data() { ListModeRows(); }
    void listModeByFirmware()
    {
        Connect("single");
        VerifyListModeAtOpen();
    }
};

QTEST_MAIN(TestFrmDo160Tables)
#include "tst_frmdo160tables.moc"
