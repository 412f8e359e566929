// The IEC 61000-4-11 window as the engineer uses it: opened from the Applications menu, the
// grid edited by typing, the nominal boxes, the tabs, the File menu with its dialogs, and the
// stop sequence that closing sends to the emulated source.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "dips/Globals.h"
#include "dips/VoltageDipsTestWindow.h"
#include "link/CommandLayer.h"
#include "link/SourceTestLink.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "shell/MainFormFixture.h"
#include "station/Globals.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "support/HelpPage.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"

namespace {

// A nominal 115 V, 400 Hz supply in the high range, three-phase.
void SetSupply(float volts = 115, float hertz = 400, int threePhase = 1)
{
    gSteadyState.Frequency = hertz;
    gSteadyState.ThreePhase = threePhase;
    gSteadyState.VoltageRange = 1;
    gSteadyState.DcMode = 0;
    for (PhaseSettingsRec &p : gSteadyState.Phase) {
        p.Voltage = volts;
        p.CurrentLimit = 12.5f;
    }
}

// Stored dip steps, as a saved or earlier edited test leaves them.
void StoreDips(int count)
{
    IEC411TestData.SeqNumberDips = qint16(count);
    IEC411TestData.SeqRepeat = 3;
    IEC411TestData.SeqDuration = 10;
    for (int i = 0; i < count; ++i) {
        IEC411TestData.TestLevel[i] = qint16(10 * i);
        IEC411TestData.CycleTime[i] = 0.5f + i;
        IEC411TestData.StartPhase[i] = 90;
        IEC411TestData.GapDelay[i] = 5;
    }
}

// Collects the texts of rows 1 to rows of one grid column, leaving out row 0; row 0 holds the
// header, which the tests read separately with Text(col, 0).
QStringList Column(const SpreadGrid &grid, int col, int rows)
{
    QStringList texts;
    for (int r = 1; r <= rows; ++r)
        texts << grid.Text(col, r);
    return texts;
}

// Selecting the whole text first makes the typed characters replace the box's content rather than
// add to it. Return is taken by the box itself. Tab leaves the box, which makes it check the value
// on losing focus, as the "left by Tab" row of nominalEntry shows.
void TypeInto(QLineEdit *box, const QString &text, Qt::Key ending = Qt::Key_Return)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, ending);
}

} // namespace

// Each test builds its own window through Open. init resets the link, shell and dips globals, the
// file-dialog and message-box seams, the decimal character and the user limits before every test
// function and data row. cleanup destroys the window and the remaining program windows afterwards,
// so no window or answer queue carries over from one test to the next.
class TestIEC411Window : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Owned here so that cleanup can destroy it. openedFromTheMenuAndClosed leaves it empty and
    // works on the window the main form opens instead.
    std::unique_ptr<VoltageDipsTestWindow> w;

    // Waits until the window is exposed, so that the mouse clicks and key events that follow reach
    // widgets that are already laid out.
    void Open()
    {
        w = std::make_unique<VoltageDipsTestWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Closes the window as the close box does.
    void Close()
    {
        // close() runs the window's close handling, which can ask to save, show a Save dialog or
        // send the stop commands. The check shows the window hides whatever the answers were.
        w->close();
        QVERIFY(!w->isVisible());
    }

    // Every file a test writes lands in the temporary directory, which QTemporaryDir removes when
    // the test object is destroyed.
    QString Path(const QString &name) const { return dir.filePath(name); }

private slots:
    void init()
    {
        ResetSourceTestLinks();
        ResetShellGlobals();
        ResetDipsGlobals();
        FileDialogSeam::reset();
        MsgBoxSeam::reset();
        // A point as the decimal character makes typed values such as 50.7 and shown ones such as
        // 1.5 use a point.
        gDecimalChar = '.';
        gModelIndex = 1;
        // Going by nominalEntry, the first two entries bound the frequency box from above and
        // below, and the last two cap the voltage box on the high and the low range. These
        // defaults leave the 115 V, 400 Hz supply inside all four.
        gUserLimits = {1000, 17, 300, 150};
        SetSupply();
    }
    // The window is destroyed first, then DeleteProgramWindows removes whatever other program
    // windows are left.
    void cleanup()
    {
        w.reset();
        DeleteProgramWindows();
    }

    // From Applications, on the emulated three-phase 115 V, 400 Hz source over the LAN: the real
    // window with the source's values and the stored steps; closing at once stops the source's
    // transient and restores the nominal voltage without a question; after an edit it asks.
    void openedFromTheMenuAndClosed()
    {
        MainFormFixture f;
        f.Start(1);
        // The emulated source reports the options in this string. The menu entry also depends on
        // gOptions[OPT_IEC411], which is set next, before Rebuild.
        QVERIFY(f.ConnectLan({QStringLiteral("options=NOUT,ADV,IEC411")}));
        gOptions[OPT_IEC411] = 1;
        StoreDips(2);
        f.Rebuild();
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        // A 115 V, 400 Hz three-phase supply, in the source and as the panel read it back.
        SendCommand(0, QStringLiteral("inst:coup all;:volt 115;:freq 400"));
        SetSupply();
        f.Traffic();
        f.emu->clearTraffic();

        bool real = false;
        QStringList shown, openingTraffic, closingCommands;
        // The window opens modally from the menu click, so every check runs inside this callback
        // before the click returns. A window of another type is closed at once, and real stays
        // false, so the test fails instead of waiting.
        WhenModal(QStringLiteral("frmIEC411Test"), [&](QWidget *window) {
            auto *form = qobject_cast<VoltageDipsTestWindow *>(window);
            real = form != nullptr;
            if (!form) {
                window->close();
                return;
            }
            // The window opened from the menu has the main form as its parent.
            QCOMPARE(form->parentWidget(), f.form);
            shown << form->lblPhaseMode->text() << form->txtParm[0]->text() << form->txtParm[1]->text()
                  << form->lblTestTime->text() << form->grdSequence->Text(1, 2) << form->grdSequence->Text(2, 2)
                  << form->grdSequence->Text(1, 3);
            openingTraffic = f.Traffic();
            f.emu->clearTraffic();
            form->close();
            // Taken straight after close, so that it holds only the stop sequence.
            closingCommands = f.Commands();
        });
        ClickMenuEntry(f.form, QStringLiteral("mnuAIEC411"));
        QVERIFY(real);
        // Cell (1,2) is 10 and cell (2,2) is 1.5 because StoreDips gives step 1 the level 10 x 1
        // and the cycle time 1 + 0.5. Cell (1,3) is empty because only two steps are stored.
        QCOMPARE(shown, (QStringList{"Three", "115", "400", "Test time = 0:00", "10", "1.5", ""}));
        QCOMPARE(openingTraffic, (QStringList{"meas:volt:ac?", "fetc:curr:ac?", "syst:err?", "*CLS"}));
        // The stop sequence: abort, then abort again with fixed voltage and slew modes, then the
        // nominal 115 V, then *CLS.
        QCOMPARE(closingCommands,
                 (QStringList{"abort", "abort;:volt:mode fix;:volt:slew:mode fix", "volt 115.00", "*CLS"}));
        // No message box appears, since nothing was edited.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // The source itself now reports fixed voltage mode and no error, so the commands took
        // effect.
        QCOMPARE(f.Ask(QStringLiteral("volt:mode?")).toUpper(), QStringLiteral("FIX"));
        QCOMPARE(f.Ask(QStringLiteral("syst:err?")), QStringLiteral("0,\"No error\""));

        // Opened again: the steps stored before are there; a cell edit makes closing ask.
        QString question;
        // The window is activated first because the typed keys need keyboard focus. vbNo is queued
        // before close because the save question is asked inside close.
        WhenModal(QStringLiteral("frmIEC411Test"), [&](QWidget *window) {
            auto *form = qobject_cast<VoltageDipsTestWindow *>(window);
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            form->TabStrip1->setCurrentIndex(1);
            TypeIntoCell(*form->grdSequence, 1, 1, QStringLiteral("30"));
            MsgBoxSeam::answers().enqueue(vbNo);
            form->close();
            question = MsgBoxSeam::lastPrompt();
        });
        // RunMenuEntry opens the same window without a mouse click.
        f.form->RunMenuEntry(QStringLiteral("mnuAIEC411"));
        QCOMPARE(question, QStringLiteral("You made changes to the EN 61000-4-11 test parameters.\r\n"
                                          "Would you like to save these changes?"));
        // No was the answer: the stored steps stay as they were.
        QCOMPARE(IEC411TestData.TestLevel[0], qint16(0));
        // Stops the fixture's main form and source.
        f.Stop();
    }

    // Yes to the save question and Cancel in the dialog still closes the window.
    void closingAfterAnEditAsksAndAlwaysCloses()
    {
        // No file name is queued for the Save dialog, so it returns with nothing chosen; this is
        // the Cancel of the comment above.
        Open();
        w->TabStrip1->setCurrentIndex(1);
        TypeIntoCell(*w->grdSequence, 1, 1, QStringLiteral("40"));
        // A grid edit clears ParametersSaved, and that is what makes closing ask.
        QVERIFY(!IEC411TestData.ParametersSaved);
        MsgBoxSeam::answers().enqueue(vbYes);
        Close();
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown()[0].kind, FileDialogSeam::Save);
        QCOMPARE(FileDialogSeam::shown()[0].title, QStringLiteral("Save IEC Test File..."));
        // Closing after the cancelled save still aborts, which shows in the result label and the
        // status bar.
        QCOMPARE(w->lblResult->text(), QStringLiteral("ABORT"));
        QCOMPARE(w->StatusText(), QStringLiteral("Test aborted..."));
    }

    // Typing into a shared column copies the value to the stored steps' rows only; a fresh
    // window (no stored steps) copies nothing.
    void sharedColumnTyped_data()
    {
        // stored is the number of steps StoreDips writes; column holds the expected texts of rows
        // 1 to 4 of grid column 4.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("column");
        QTest::newRow("5 into three steps") << 3 << "5" << QStringList{"5", "5", "5", ""};
        // Typing 0 into this column is raised to 1 in every row that gets it.
        QTest::newRow("0 becomes 1") << 3 << "0" << QStringList{"1", "1", "1", ""};
        // With no stored steps only row 1, the row typed into, shows the value.
        QTest::newRow("fresh window") << 0 << "5" << QStringList{"5", "", "", ""};
    }
    void sharedColumnTyped()
    {
        QFETCH(int, stored);
        QFETCH(QString, typed);
        QFETCH(QStringList, column);
        StoreDips(stored);
        Open();
        w->TabStrip1->setCurrentIndex(1);
        TypeIntoCell(*w->grdSequence, 4, 1, typed);
        // Four rows are read so that the row after the last stored step shows it stays empty.
        QCOMPARE(Column(*w->grdSequence, 4, 4), column);
    }

    // Switching to variations and back shows the stored steps again: grid edits are gone. The
    // estimate follows the mode.
    void modeSwitchRebuildsFromTheStoredData()
    {
        StoreDips(1);
        // The -1 in the second entries shows in the checks below: the level cell of row 2 stays
        // empty while column 6 of row 2 reads -1.
        IEC411TestData.VarLevel = {70, -1, 0};
        IEC411TestData.FallTimeVar = 100;
        IEC411TestData.HoldTimeVar = 50;
        IEC411TestData.RiseTimeVar = 100;
        IEC411TestData.InterVarDelay = {10, -1, 0};
        Open();
        w->TabStrip1->setCurrentIndex(1);
        // This edit is not stored, so switching modes discards it.
        TypeIntoCell(*w->grdSequence, 1, 1, QStringLiteral("80"));
        w->TabStrip1->setCurrentIndex(0);
        // The click lands 6 pixels in from the left edge at mid-height, which falls on the radio
        // indicator whatever the label's width.
        QTest::mouseClick(w->optLevel[1], Qt::LeftButton, {}, QPoint(6, w->optLevel[1]->height() / 2));
        QVERIFY(w->optLevel[1]->isChecked());
        // The variations grid has 2 rows; the dips grid has 100, as the check after switching back
        // shows.
        QCOMPARE(w->grdSequence->MaxRows(), 2);
        QCOMPARE(w->grdSequence->Text(1, 0), QStringLiteral("Level %Unom"));
        QCOMPARE(w->grdSequence->Text(1, 1), QStringLiteral("70"));
        QCOMPARE(w->grdSequence->Text(1, 2), QString());
        QCOMPARE(w->grdSequence->Text(6, 2), QStringLiteral("-1"));
        // 10 s delay + 2 x ((100 + 50 + 100) / 400 + 10) x 3
        QCOMPARE(w->lblTestTime->text(), QStringLiteral("Test time = 01:14"));
        QTest::mouseClick(w->optLevel[0], Qt::LeftButton, {}, QPoint(6, w->optLevel[0]->height() / 2));
        QCOMPARE(w->grdSequence->MaxRows(), 100);
        // Row 1 is rebuilt from the stored step, whose level StoreDips set to 10 x 0, so the typed
        // 80 is gone.
        QCOMPARE(w->grdSequence->Text(1, 1), QStringLiteral("0"));
        QCOMPARE(w->grdSequence->Text(1, 0), QStringLiteral("Dip to % Unom"));
    }

    // Enter in a nominal box is taken by the box (no button, no closing); leaving the box checks
    // it too. Out of the user limits: the warning and the limit.
    void nominalEntry_data()
    {
        // index picks the box, 0 for the voltage and 1 for the frequency. range is written to
        // gSteadyState.VoltageRange, where 0 is the low and 1 the high range. shown is the box's
        // text afterwards, and stored the value kept in NominalValues.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("stored");
        QTest::addColumn<bool>("warned");
        QTest::newRow("70 Hz") << 1 << 1 << "70" << false << "65" << 65.0f << true;
        QTest::newRow("30 Hz") << 1 << 1 << "30" << false << "45" << 45.0f << true;
        // The box shows the whole number while the stored value keeps the fraction, so 50.7 shows
        // as 50 and is stored as 50.7.
        QTest::newRow("50.7 Hz keeps its fraction") << 1 << 1 << "50.7" << false << "50" << 50.7f << false;
        QTest::newRow("left by Tab") << 1 << 1 << "99" << true << "65" << 65.0f << true;
        QTest::newRow("230 V on the low range") << 0 << 0 << "230" << false << "150" << 150.0f << true;
        QTest::newRow("230 V on the high range") << 0 << 1 << "230" << false << "230" << 230.0f << false;
        // Text with no number gives 0. For Unom that passes without a warning. For Fnom, 0 is
        // below the limit of 45, so the next row raises it to 45 with a warning.
        QTest::newRow("no number in Unom") << 0 << 1 << "abc" << false << "0" << 0.0f << false;
        QTest::newRow("no number in Fnom") << 1 << 1 << "abc" << false << "45" << 45.0f << true;
    }
    void nominalEntry()
    {
        QFETCH(int, index);
        QFETCH(int, range);
        QFETCH(QString, typed);
        QFETCH(bool, byTab);
        QFETCH(QString, shown);
        QFETCH(float, stored);
        QFETCH(bool, warned);
        // With these limits, 70 Hz falls to 65, 30 Hz rises to 45, and 230 V is capped at 150 on
        // the low range but kept on the high range, where the cap is 300.
        gUserLimits = {65, 45, 300, 150};
        gSteadyState.VoltageRange = range;
        Open();
        // The window must be active for the key events to reach the box.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TypeInto(w->txtParm[index], typed, byTab ? Qt::Key_Tab : Qt::Key_Return);
        // The window is still visible, so Enter did not close it.
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtParm[index]->text(), shown);
        QCOMPARE(IEC411TestData.NominalValues[index], stored);
        QCOMPARE(MsgBoxSeam::shown().size(), warned ? 1 : 0);
        if (warned)
            QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("WARNING: User Limit violation data entry.\r\n"
                                                              "Value reset to maximum user limit setting."));
        QVERIFY(w->lblResult->text().isEmpty());   // Enter pressed no button
    }

    // Only the frame whose index matches the selected tab is visible; clicking a tab swaps which
    // frame shows.
    void tabsObservationsAndHelp()
    {
        Open();
        QVERIFY(w->fraIEC411[0]->isVisible());
        QVERIFY(!w->fraIEC411[1]->isVisible());
        QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(2).center());
        QVERIFY(w->fraIEC411[2]->isVisible());
        QVERIFY(!w->fraIEC411[0]->isVisible());
        w->txtObservation->setPlainText(QStringLiteral("Observations:\nEUT reset at step 2"));
        // A double-click in the observation box keeps its first line and removes the rest, leaving
        // "Observations:" and a line break.
        QTest::mouseDClick(w->txtObservation->viewport(), Qt::LeftButton);
        QCOMPARE(w->txtObservation->toPlainText(), QStringLiteral("Observations:\n"));
        QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(0).center());
        QVERIFY(w->fraIEC411[0]->isVisible());
        QVERIFY(!w->fraIEC411[2]->isVisible());

        // Captions from the string table, the user data's own texts, the status bar.
        QCOMPARE(w->mnuFile->title(), QStringLiteral("&File"));
        // In a window where no test has run, Stop and Print are disabled.
        QCOMPARE(w->mnuRAbort->text(), QStringLiteral("St&op"));
        QVERIFY(!w->mnuRAbort->isEnabled());
        QVERIFY(!w->mnuFPrint->isEnabled());
        QCOMPARE(w->fraUserData->title(), QStringLiteral("User Data:"));
        QCOMPARE(w->txtTestedBy->text(), QStringLiteral("Test department"));
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        // The measured-data labels show the values SetSupply wrote, with two decimals and a
        // trailing space.
        QCOMPARE(w->lblMData[0]->text(), QStringLiteral("115.00 "));
        QCOMPARE(w->lblMData[1]->text(), QStringLiteral("12.50 "));

        // The help seam is pointed at the source tree's help pages so that the opened page's name
        // can be checked. It is set back to empty at the end so that other tests get the default.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuHelp"));
        QWidget *help = HelpSeam::helpWindow();
        auto *browser = help ? help->findChild<QTextBrowser *>(QStringLiteral("txtHelp")) : nullptr;
        QVERIFY(browser);
        QCOMPARE(QFileInfo(browser->source().toLocalFile()).fileName(), QStringLiteral("frmIEC411Test.html"));
        // Closes every help window before the test ends.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
        HelpSeam::setHelpFolder(QString());
    }

    // Saving 3 steps over a file of 5 keeps the keys of steps 3 and 4 and reads back 3 steps;
    // Save marks the test saved, Save As does not.
    void saveOverALongerFile()
    {
        const QString path = Path(QStringLiteral("five.411"));
        // Five steps with levels 90 down to 86, so step 3 holds 87 and step 4 holds 86.
        QByteArray five = "[IEC-1000-4-11]\r\nSeqRepeat=3\r\nSeqDuration=10\r\nSeqNumberDips=5\r\n";
        for (int i = 0; i < 5; ++i)
            five += QStringLiteral("TestLevel%1=%2\r\nCycleTime%1=1\r\nStartPhase%1=0\r\nGapDelay%1=1\r\n")
                        .arg(i).arg(90 - i).toLatin1();
        QVERIFY(WriteFileBytes(path, five));
        StoreDips(3);
        Open();
        // The first answer goes to the Save As dialog; Yes answers the question whether to
        // overwrite the existing file.
        FileDialogSeam::answers().enqueue(path);
        MsgBoxSeam::answers().enqueue(vbYes);   // overwrite
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuFSAs"));
        QCOMPARE(IEC411TestData.TestFileName, path);
        // Only the three current steps' keys are written. So TestLevel2 becomes 20 (10 x 2 from
        // StoreDips), while TestLevel3 and TestLevel4 keep 87 and 86 from the old file.
        QCOMPARE(ReadIniString(path, "IEC-1000-4-11", "SeqNumberDips", ""), QStringLiteral("3"));
        QCOMPARE(ReadIniString(path, "IEC-1000-4-11", "TestLevel3", ""), QStringLiteral("87"));
        QCOMPARE(ReadIniString(path, "IEC-1000-4-11", "TestLevel4", ""), QStringLiteral("86"));
        QCOMPARE(ReadIniString(path, "IEC-1000-4-11", "TestLevel2", ""), QStringLiteral("20"));
        // The user data goes to a companion file whose name swaps the ".411" ending for
        // ".411_User".
        QCOMPARE(ReadIniString(path.left(path.size() - 4) + ".411_User", "UserData", "TestedBy", ""),
                 QStringLiteral("Test department"));

        // Save As leaves the edit unsaved: closing asks. Save marks it saved: closing does not.
        w->TabStrip1->setCurrentIndex(1);
        // Save needs no dialog here because Save As already set TestFileName, so it writes to the
        // same file.
        TypeIntoCell(*w->grdSequence, 1, 1, QStringLiteral("55"));
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuFSave"));
        QVERIFY(IEC411TestData.ParametersSaved);
        QCOMPARE(ReadIniString(path, "IEC-1000-4-11", "TestLevel0", ""), QStringLiteral("55"));
        // Clears the shown list so that the count reads only what Close brings up.
        MsgBoxSeam::reset();
        Close();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);

        // The dips globals are reset before reopening, so everything checked next comes from the
        // file.
        ResetDipsGlobals();
        Open();
        w->OpenIEC411Test(path);
        QCOMPARE(IEC411TestData.SeqNumberDips, qint16(3));
        // SeqNumberDips is 3, so the stale keys of steps 3 and 4 are not read: row 3 shows 20 and
        // row 4 stays empty.
        QCOMPARE(w->grdSequence->Text(1, 3), QStringLiteral("20"));
        QCOMPARE(w->grdSequence->Text(1, 4), QString());
    }

    void saveAsThenClosingStillAsks()
    {
        Open();
        w->TabStrip1->setCurrentIndex(1);
        // All six columns of row 1 are filled so that the row can be stored.
        TypeIntoCell(*w->grdSequence, 1, 1, QStringLiteral("40"));
        TypeIntoCell(*w->grdSequence, 2, 1, QStringLiteral("10"));
        TypeIntoCell(*w->grdSequence, 3, 1, QStringLiteral("0"));
        TypeIntoCell(*w->grdSequence, 4, 1, QStringLiteral("3"));
        TypeIntoCell(*w->grdSequence, 5, 1, QStringLiteral("10"));
        TypeIntoCell(*w->grdSequence, 6, 1, QStringLiteral("1"));
        // A name given without an extension gets ".411" added, and a ".411_User" companion is
        // written beside it.
        FileDialogSeam::answers().enqueue(Path(QStringLiteral("new")));
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuFSAs"));
        QCOMPARE(IEC411TestData.TestFileName, Path(QStringLiteral("new.411")));
        QVERIFY(QFile::exists(Path(QStringLiteral("new.411_User"))));
        // The single filled row becomes one stored step.
        QCOMPARE(IEC411TestData.SeqNumberDips, qint16(1));
        // Save As leaves ParametersSaved unset, so closing still asks the question.
        MsgBoxSeam::answers().enqueue(vbNo);
        Close();
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("You made changes to the EN 61000-4-11 test parameters.\r\n"
                                                          "Would you like to save these changes?"));
    }

    // A grid whose used row has an empty cell is not saved: the status says so and no file is
    // written.
    void aGridThatCannotBeStoredIsNotSaved()
    {
        Open();
        w->TabStrip1->setCurrentIndex(1);
        // Only column 1 of row 1 is typed. The row is therefore in use while its Cycles cell is
        // empty, which produces the type mismatch checked below.
        TypeIntoCell(*w->grdSequence, 1, 1, QStringLiteral("40"));
        FileDialogSeam::answers().enqueue(Path(QStringLiteral("broken.411")));
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuFSAs"));
        QCOMPARE(w->StatusText(), QStringLiteral("Copying of test sequence failed..."));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Type mismatch\r\nRow 1, column \"Cycles\""));
        // Neither the file nor the test's file name is set when copying the sequence fails.
        QVERIFY(!QFile::exists(Path(QStringLiteral("broken.411"))));
        QVERIFY(IEC411TestData.TestFileName.isEmpty());
    }

    // "dips" opens dips.411 with its companion, whose non-empty texts replace the file's; the
    // estimate and the read-back interval come from the file.
    void openWithCompanion()
    {
        // The test file has its own [UserData] and [Nominal] sections. In the companion, EUT is
        // non-empty and replaces the file's text, while the empty Comment leaves "Kept" in place.
        // The companion's Voltage of 220 replaces the file's Volt_RMS of 230 in the voltage box.
        const QString base = Path(QStringLiteral("dips"));
        QVERIFY(WriteFileBytes(base + ".411",
                               "[IEC-1000-4-11]\r\nSeqRepeat=1\r\nSeqDuration=1\r\nInterSeqDelay=1\r\nSeqNumberDips=1\r\n"
                               "MeasUpdateRate=250\r\nTestLevel0=40\r\nCycleTime0=50\r\nGapDelay0=10\r\n"
                               "[UserData]\r\nEUT=From test file\r\nComment=Kept\r\n"
                               "[Nominal]\r\nVolt_RMS=230\r\nFrequency=50\r\n"));
        QVERIFY(WriteFileBytes(base + ".411_User", "[UserData]\r\nEUT=From companion\r\nComment=\r\n"
                                                   "[Nominal]\r\nVoltage=220\r\n"));
        // The estimate counts cycles at the nominal frequency the window opened with.
        SetSupply(230, 50);
        Open();
        // A name without an extension; the window opens "dips.411", as the file-name check below
        // shows.
        FileDialogSeam::answers().enqueue(base);
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuFOpen"));
        QCOMPARE(FileDialogSeam::shown()[0].title, QStringLiteral("Open IEC Test File..."));
        QCOMPARE(FileDialogSeam::shown()[0].filter,
                 QStringLiteral("EN 61000-4-11 Voltage Immunity Test (*.411)|*.411|All Files (*.*)|*.*"));
        // The dialog starts in the SEQ_Test user data folder with a "*.411" pattern.
        QCOMPARE(FileDialogSeam::shown()[0].fileName, UserDataFolder(QStringLiteral("SEQ_Test")) + QStringLiteral("/*.411"));
        QCOMPARE(IEC411TestData.TestFileName, base + ".411");
        QCOMPARE(w->txtEUT->text(), QStringLiteral("From companion"));
        QCOMPARE(w->txtComment->text(), QStringLiteral("Kept"));
        QCOMPARE(w->txtParm[0]->text(), QStringLiteral("220"));
        QCOMPARE(w->txtParm[1]->text(), QStringLiteral("50"));
        QCOMPARE(w->grdSequence->Text(1, 1), QStringLiteral("40"));
        QCOMPARE(w->lblTestTime->text(), QStringLiteral("Test time = 00:13"));
        // MeasUpdateRate becomes the timer's interval, but opening a file does not start the
        // timer.
        QCOMPARE(w->tmrMeas->interval(), 250);
        QVERIFY(!w->tmrMeas->isActive());
        QVERIFY(!w->cmdPrint->isEnabled());
        // A test read from a file counts as saved.
        QVERIFY(IEC411TestData.ParametersSaved);
    }

    void openRefusesAnotherFileType()
    {
        Open();
        // A file with another extension is refused with a message, and no file name is set.
        FileDialogSeam::answers().enqueue(Path(QStringLiteral("notes.txt")));
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuFOpen"));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File type selected is not a valid for this test mode.\r\n"
                                                          "EN 61000-4 file type must be .411."));
        QVERIFY(IEC411TestData.TestFileName.isEmpty());
    }

    // New empties the grid and the EUT and comment boxes, after the question; the test data
    // and the file name stay.
    void newEmptiesTheGrid()
    {
        StoreDips(2);
        IEC411TestData.TestFileName = Path(QStringLiteral("kept.411"));
        Open();
        w->txtEUT->setText(QStringLiteral("PSU"));
        // Yes answers New's question; the message box style checked next makes No its default
        // button.
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickWindowMenuEntry(w.get(), w->menuBar, QStringLiteral("mnuFNew"));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo + vbQuestion + vbDefaultButton2));
        QCOMPARE(w->grdSequence->Text(1, 1), QString());
        QCOMPARE(w->grdSequence->Text(1, 0), QStringLiteral("Dip to % Unom"));
        QCOMPARE(w->txtEUT->text(), QString());
        // New clears only what the window shows: the stored step count and the file name stay as
        // they were.
        QCOMPARE(IEC411TestData.SeqNumberDips, qint16(2));
        QCOMPARE(IEC411TestData.TestFileName, Path(QStringLiteral("kept.411")));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestIEC411Window)
#include "tst_iec411_window.moc"
