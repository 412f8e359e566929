// Start-up and shut-down of the main window: the command line, the second-copy question, the
// start in simulation, the window named by "/O", and what shut-down stores and sends.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "link/Globals.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "shell/MenuWindows.h"
#include "shell/SetupFile.h"
#include "shell/StartUp.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/ProgramWindows.h"

// The settings location is pointed once at a temporary folder for the whole run, and each row
// clears it. Values stored by one test are therefore never read by the next.
class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        // GetSetting and SaveSetting in these tests go to settingsDir, which lives as long as the
        // test object.
        AppSettingsSeam::SetLocation(settingsDir.path());
    }
    void init()
    {
        ResetLinkGlobals();
        ResetShellGlobals();
        ResetMeasureGlobals();
        // Stored settings are emptied and the recorded message boxes reset, so every shown() count
        // starts from zero.
        AppSettingsSeam::Clear();
        MsgBoxSeam::reset();
    }
    void cleanup()
    {
        // The main window is deleted here, so a row that fails halfway still frees it.
        // DeleteProgramWindows then removes the windows opened during the row, such as those named
        // by "/O".
        delete form;
        form = nullptr;
        DeleteProgramWindows();
    }

    void commandLine_data()
    {
        // Each row gives the raw command-line text, the expected setup file, whether "/O" was
        // found, and the window word after it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("word");
        QTest::newRow("empty") << "" << "" << false << "";
        QTest::newRow("setup file only") << "bench.stp" << "bench.stp" << false << "";
        // The word is upper-cased, so "meas_wave" becomes "MEAS_WAVE".
        QTest::newRow("file and window") << "bench.stp /O meas_wave" << "bench.stp" << true << "MEAS_WAVE";
        QTest::newRow("lower-case option") << "C:\\Setups\\bench.stp /o MEAS_HARM" << "C:\\Setups\\bench.stp" << true << "MEAS_HARM";
        QTest::newRow("window only") << "/O DEFN_ARB" << "" << true << "DEFN_ARB";
        // Parsing accepts any word. Whether it names a window is decided later in Load, as
        // unknownWindowWord shows.
        QTest::newRow("unknown word") << "/O FOO" << "" << true << "FOO";
        QTest::newRow("no word") << "/O" << "" << true << "";
        // Blanks before the word are dropped, but the two trailing blanks are kept after
        // upper-casing. The file name loses the blank that separated it from the option.
        QTest::newRow("trailing blanks stay") << "x.stp /O   defn_harm  " << "x.stp" << true << "DEFN_HARM  ";
        // "/O" is an option only as a word of its own; inside a Linux path it is the path's.
        QTest::newRow("path from /opt") << "/opt/setups/bench.stp" << "/opt/setups/bench.stp" << false << "";
        QTest::newRow("folders starting with o") << "/home/olga/old/bench.stp" << "/home/olga/old/bench.stp" << false << "";
        QTest::newRow("path and window") << "/data/old/bench.stp /O MEAS_WAVE" << "/data/old/bench.stp" << true << "MEAS_WAVE";
        QTest::newRow("path and lower-case option") << "/Old/o.stp  /o defn_arb" << "/Old/o.stp" << true << "DEFN_ARB";
        // Without a blank before it, "/O" belongs to the file name, so the whole text is the file
        // and no option is set.
        QTest::newRow("no blank before /O") << "a.stp/O meas_wave" << "a.stp/O meas_wave" << false << "";
        // "/O" glued to a word is part of the file name too.
        QTest::newRow("word glued to /O") << "/Omeas_standard" << "/Omeas_standard" << false << "";
    }
    void commandLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, file);
        QFETCH(bool, option);
        QFETCH(QString, word);
        // Several rows name files that do not exist and still get them back, so parsing only
        // splits the text and leaves existence to ExistingSetupFile.
        const CommandLineRec rec = ParseCommandLine(text);
        QCOMPARE(rec.SetupFile, file);
        QCOMPARE(rec.HasWindowOption, option);
        QCOMPARE(rec.WindowWord, word);
    }

    void setupFileNameAsTheCommandLineMeansIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.stp"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(ExistingSetupFile(path), path);
        // A trailing blank, as the command-line split can leave, is trimmed before looking, so the
        // file is still found.
        QCOMPARE(ExistingSetupFile(path + QStringLiteral(" ")), path);
        QCOMPARE(ExistingSetupFile(QString()), QString());
        // A missing file gives an empty name even after the trailing blank is trimmed.
        QCOMPARE(ExistingSetupFile(dir.filePath(QStringLiteral("missing.stp "))), QString());
        // A folder is not accepted as a setup file.
        QCOMPARE(ExistingSetupFile(dir.path()), QString());
    }

    void windowWords_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("form");
        QTest::newRow("arbitrary") << "/O DEFN_ARB" << "frmArb";
        // Words match whatever their case: "defn_harm" opens the same window as "DEFN_HARM".
        QTest::newRow("harmonics") << "/o defn_harm" << "frmHarmgen";
        QTest::newRow("meter") << "/O MEAS_STANDARD" << "frmMeas";
        QTest::newRow("analysis") << "/O MEAS_HARM" << "frmHMeas";
        QTest::newRow("waveform") << "missing.stp /O MEAS_WAVE" << "frmTMeas";
    }
    void windowWords()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, form);
        this->form = new MainWindow;
        // Every test here sets gMainForm before Load, so the window under test is also the one
        // held in the global.
        gMainForm = this->form;
        QVERIFY(this->form->Load(commandLine));
        // Here form is the row's window name, not the member this->form.
        QWidget *w = FindOpenWindow(form);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // Windows opened by "/O" are modeless.
        QVERIFY(!w->isModal());
        // A setup file that does not exist is passed over without a message.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // The missing "missing.stp" leaves mSetupFileName empty.
        QVERIFY(this->form->mSetupFileName.isEmpty());
    }

    // Setup files in folders whose names begin with "o" are loaded; "/O" after them still opens
    // its window.
    void linuxPathsOnTheCommandLine_data()
    {
        // Each row gives a folder under the temporary directory, an optional "/O" suffix, and the
        // window that suffix should open.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("window");
        QTest::newRow("/opt/setups") << "opt/setups" << "" << "";
        QTest::newRow("/home/olga/old") << "home/olga/old" << "" << "";
        QTest::newRow("/data/old with a window") << "data/old" << " /O MEAS_WAVE" << "frmTMeas";
    }
    void linuxPathsOnTheCommandLine()
    {
        QFETCH(QString, folder);
        QFETCH(QString, option);
        QFETCH(QString, window);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(folder));
        const QString path = dir.filePath(folder + QStringLiteral("/bench.stp"));
        SteadyStateRec state;
        state.Frequency = 400;
        QString error;
        // The file is written with frequency 400, so loading it shows up in gSteadyState.
        QVERIFY2(WriteSetupFile(path, 1, state, error), qPrintable(error));
        SaveSetting(QStringLiteral("PowerSource"), QStringLiteral("Model_number"), QStringLiteral("1"));

        form = new MainWindow;
        gMainForm = form;
        // Path and option form one string, as they would on a command line.
        QVERIFY(form->Load(path + option));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(form->mSetupFileName, path);
        // The 400 from the file arrives as the float 400.0.
        QCOMPARE(gSteadyState.Frequency, 400.0f);
        if (!window.isEmpty())
            QVERIFY(FindOpenWindow(window));
    }

    void unknownWindowWord_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("prompt");
        // The word is put into the prompt between two blanks, so an empty word leaves two blanks
        // side by side.
        QTest::newRow("FOO") << "/O FOO" << "Requested /O option FOO in command line not recognized";
        QTest::newRow("empty word") << "/O" << "Requested /O option  in command line not recognized";
        // A word that is only the start of a valid one is rejected, not matched by prefix.
        QTest::newRow("partial word") << "/O MEAS" << "Requested /O option MEAS in command line not recognized";
    }
    void unknownWindowWord()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, prompt);
        form = new MainWindow;
        gMainForm = form;
        // An unknown word does not make Load fail. Only an information box is shown.
        QVERIFY(form->Load(commandLine));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, prompt);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
    }

    void startInSimulation()
    {
        form = new MainWindow;
        gMainForm = form;
        // With no command line and no stored interface, the program starts in simulation.
        QVERIFY(form->Load(QString()));
        form->show();
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(form->StatusPanel(5), QStringLiteral("Simulation"));
        QCOMPARE(form->StatusPanel(1), QStringLiteral("Ready..."));
        QVERIFY(form->lblDemoMode->isVisible());
        QVERIFY(form->chkFront->isChecked());
        // Load builds the toolbar with 29 actions. secondCopy uses an empty toolbar to show that
        // Load stopped before building.
        QCOMPARE(form->Toolbar1->actions().size(), 29);
        QVERIFY(form->mPanelReady);
        QCOMPARE(gProgramTitle, QStringLiteral("Tarvo"));
        QCOMPARE(gMeasStop, 1);
        // Every phase of the first log setting is set to 1 after start.
        for (int p : gLogSettings[0].Phase)
            QCOMPARE(p, 1);
        // The splash window is gone once Load returns.
        QVERIFY(FindOpenWindow(QStringLiteral("frmSplash")) == nullptr);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(gVersionText, ProgramVersionText());
    }

    void shutDownInSimulationSavesTheRun()
    {
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        // Values changed during the run are what the shut-down is expected to store.
        gUserLimits[UL_VAC_HIGH] = 270;
        gCmdDelay = 35;
        // The close runs the shut-down, which saves settings without asking anything in
        // simulation.
        form->close();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(GetSetting(QStringLiteral("UserLimits"), QStringLiteral("VACHigh")), QStringLiteral("270"));
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("CmdDelay")), QStringLiteral("35"));
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("Bus")), QStringLiteral("0"));
        // A second close does not run the shut-down again.
        MsgBoxSeam::reset();
        gCmdDelay = 50;
        // After this QueryUnload, CmdDelay still reads 35 although gCmdDelay is 50. That shows the
        // save ran only once.
        form->QueryUnload();
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("CmdDelay")), QStringLiteral("35"));
    }

    void secondCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("starts");
        QTest::newRow("No ends at once") << int(vbNo) << false;
        QTest::newRow("Yes starts") << int(vbYes) << true;
    }
    void secondCopy()
    {
        QFETCH(int, answer);
        QFETCH(bool, starts);
        QTemporaryDir dir;
        // The test holds the lock file itself to stand for a copy that is already running.
        const QString lockPath = dir.filePath(QStringLiteral("tarvo.lock"));
        QLockFile running(lockPath);
        // tryLock(0) takes the lock at once or fails without waiting.
        QVERIFY(running.tryLock(0));
        // Pointing start-up at this path makes Load find the lock taken.
        StartUpSeam::SetInstanceLockPath(lockPath);

        // The queued answer is what the message box returns when Load asks.
        MsgBoxSeam::answers().enqueue(answer);
        form = new MainWindow;
        gMainForm = form;
        QCOMPARE(form->Load(QString()), starts);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("A previous instance of this\r\nprogram is already running.\r\n"
                                "Do you want to start a new instance ?"));
        // The style combines Yes/No buttons, the question icon, and the second button (No) as
        // default.
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo + vbQuestion + vbDefaultButton2));
        // No reads nothing and builds nothing.
        QCOMPARE(form->Toolbar1->actions().isEmpty(), !starts);
        // The lock is released and the path reset, so later tests do not see another copy.
        running.unlock();
        StartUpSeam::SetInstanceLockPath(QString());
    }

    void noSecondCopyQuestionWhenAlone()
    {
        QTemporaryDir dir;
        StartUpSeam::SetInstanceLockPath(dir.filePath(QStringLiteral("tarvo.lock")));
        // With the lock free, the first call takes it and reports no other copy.
        QVERIFY(!AnotherCopyRunning());
        // The lock is this process's own now: asking again does not find "another" copy.
        QVERIFY(!AnotherCopyRunning());
        QLockFile other(dir.filePath(QStringLiteral("tarvo.lock")));
        // The lock this process now holds blocks a second QLockFile on the same path.
        QVERIFY(!other.tryLock(0));
        StartUpSeam::SetInstanceLockPath(QString());
    }

private:
    // The folder is removed when the test object is destroyed.
    QTemporaryDir settingsDir;
    // The test owns this window and deletes it in cleanup.
    MainWindow *form = nullptr;
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
