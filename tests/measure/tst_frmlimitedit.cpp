// The harmonic limit editor as the engineer uses it: opened from the main window's menu, files
// opened and saved through its menus, edits typed into the grid, the question at closing, Clear
// all, printing to PDF, and the window's fixed width.
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QtTest>

#include "measure/Harmonic_Functions.h"
#include "measure/HarmonicLimitEditorWindow.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "shell/MenuWindows.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "shell/MainFormFixture.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"

namespace {

const QByteArray kFileA("\"Limits A\"\r\n1\r\n3,1,4\r\n5,1,2.5\r\n");
// The wording and its CRLF breaks are compared whole, so a change to either in the editor shows up
// here.
const QString kSaveQuestion = QStringLiteral("Changes made to the limit file\r\nhave not been saved yet.\r\n"
                                             "Do you want to save them\r\nbefore closing this form ?");

// Returns the prompt of every message box shown since init reset the seam, in order, so one
// comparison checks both how many were asked and what they said.
QStringList Prompts()
{
    QStringList p;
    for (const MsgBoxSeam::Shown &s : MsgBoxSeam::shown())
        p << s.prompt;
    return p;
}

} // namespace

// Each test slot opens its own editor through Open, and cleanup deletes it. The temporary folder
// lives as long as the test object, so init rewrites a.hlm before every row.
class TestFrmLimitEdit : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString fileA;
    // Stays null in tests that never call Open, and deleting null in cleanup does nothing.
    HarmonicLimitEditorWindow *form = nullptr;
    // Belongs to form, so it goes with it and is never deleted on its own.
    SpreadGrid *grid = nullptr;

    // The editor opened on CurrentLimitFile, as the menu opens it.
    void Open()
    {
        form = new HarmonicLimitEditorWindow;
        form->show();
        // Waits until the window is exposed so later clicks, key presses and menu triggers reach a
        // visible window.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        grid = Child<SpreadGrid>(form, "grdLimits");
    }

private slots:
    void init()
    {
        // Resets every global the editor reads or writes (limits, flags, current file) and the
        // dialog seams, so no state passes from one test row to the next.
        ResetPlatformGlobals();
        ResetHarmonicLimits();
        MsgBoxSeam::reset();
        // The seams are switched on before the editor opens, so tests can queue answers and read
        // back what was shown instead of a real box blocking.
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        GridPrintSeam::reset();
        fileA = dir.filePath("a.hlm");
        // Rewritten for every row because several tests save over it.
        QVERIFY(WriteFileBytes(fileA, kFileA));
        // Open loads whatever file this names, so every test starts with file A in the grid.
        CurrentLimitFile = fileA;
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void opensTheCurrentFile()
    {
        Open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Harmonic Limit Editor"));
        // Text takes column then row. Column 0 holds the harmonic number, column 1 the flag and
        // column 2 the limit, and row n is harmonic n.
        QCOMPARE(grid->MaxRows(), 50);
        QCOMPARE(grid->MaxCols(), 2);
        QCOMPARE(grid->Text(1, 0), QStringLiteral("Flag"));
        QCOMPARE(grid->Text(2, 0), QStringLiteral("Limit"));
        QCOMPARE(grid->Text(0, 3), QStringLiteral("3"));
        QCOMPARE(grid->Text(1, 3), QStringLiteral("1"));
        // Limits are shown with three decimals, and harmonic 4, absent from the file, still shows
        // 0.000 rather than a blank.
        QCOMPARE(grid->Text(2, 5), QStringLiteral("2.500"));
        QCOMPARE(grid->Text(2, 4), QStringLiteral("0.000"));
        QCOMPARE(Child<QPlainTextEdit>(form, "txtComment")->toPlainText(), QStringLiteral("Limits A"));
        QVERIFY(Child<QRadioButton>(form, "optParam_1")->isChecked());
        // Loading the file is not an edit, so closing right away would ask nothing.
        QVERIFY(!form->LimitsChanged());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // No file read yet: no file to complain about, an empty grid, and nothing stale left to
    // save.
    void opensBeforeAnyFileWasRead()
    {
        CurrentLimitFile.clear();
        // Stale values for harmonic 7 are set before Open so the check below proves opening
        // without a file clears them.
        HarmonicLimitFlags[7] = 1;
        HarmonicLimits[7] = 3;
        Open();
        QCOMPARE(Prompts(), QStringList());
        // The flag cell stays blank rather than showing 0.
        QCOMPARE(grid->Text(1, 7), QString());
        QCOMPARE(grid->DataRowCount(), 0);
        QCOMPARE(HarmonicLimitFlags[7], qint16(0));
        QVERIFY(!form->LimitsChanged());
    }

    void openFromTheMenu_data()
    {
        QTest::addColumn<QString>("typed");        // relative to the test folder
        QTest::addColumn<bool>("opened");
        // A missing extension gets .hlm, so the typed "limits" opens limits.hlm.
        QTest::newRow("no extension: .hlm added") << "limits" << true;
        // The point in the folder name counts as an extension, so the editor looks for
        // "my.dir/limits", which does not exist.
        QTest::newRow("folder with a point: nothing added") << "my.dir/limits" << false;
        // A null name is queued as an empty answer, which the dialog seam treats as Cancel.
        QTest::newRow("cancelled") << QString() << false;
    }
    void openFromTheMenu()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opened);
        QVERIFY(QDir(dir.path()).mkpath("my.dir"));
        const QByteArray other("\"Other\"\r\n0\r\n2,1,7\r\n");
        QVERIFY(WriteFileBytes(dir.filePath("limits.hlm"), other));
        QVERIFY(WriteFileBytes(dir.filePath("my.dir/limits.hlm"), other));
        Open();
        FileDialogSeam::answers().enqueue(typed.isNull() ? QString() : dir.filePath(typed));
        ClickWindowMenuEntry(form, "mnuFOpen");
        const FileDialogSeam::Shown shown = FileDialogSeam::shown().value(0);
        QCOMPARE(shown.title, QStringLiteral("Open Harmonic Limit File..."));
        // Pipe-separated pairs of description and pattern; index 1 selects the first pair.
        QCOMPARE(shown.filter, QStringLiteral("Harmonic Limits (*.hlm)|*.HLM|All Files (*.*)|*.*"));
        QCOMPARE(shown.filterIndex, 1);
        if (opened) {
            QCOMPARE(CurrentLimitFile, dir.filePath("limits.hlm"));
            // The other file has type 0 and harmonic 2 with limit 7.
            QCOMPARE(grid->Text(2, 2), QStringLiteral("7.000"));
            QCOMPARE(grid->Text(1, 3), QStringLiteral("0"));
            QVERIFY(Child<QRadioButton>(form, "optParam_0")->isChecked());
            QVERIFY(MsgBoxSeam::shown().isEmpty());
        } else {
            // The window keeps what it showed.
            QCOMPARE(CurrentLimitFile, fileA);
            QCOMPARE(grid->Text(2, 5), QStringLiteral("2.500"));
            // A failed open shows two message boxes; only their count is checked. A cancel shows
            // none.
            QCOMPARE(Prompts().size(), typed.isNull() ? 0 : 2);
        }
    }

    // An edit, then Exit: No closes and leaves the file, Yes writes it (a flag set to 0 drops
    // its harmonic).
    void exitAsksAboutAnEdit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("No") << int(vbNo) << kFileA;
        // Harmonic 3's flag set to 0 drops its line. Harmonic 9 is added with the limit written as
        // 0.75, although the grid shows 0.750.
        QTest::newRow("Yes") << int(vbYes) << QByteArray("\"Limits A\"\r\n1\r\n5,1,2.5\r\n9,1,0.75\r\n");
    }
    void exitAsksAboutAnEdit()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, file);
        Open();
        TypeIntoCell(*grid, 1, 3, "0");
        // The limit of harmonic 9 is typed before its flag.
        TypeIntoCell(*grid, 2, 9, "0.75");
        TypeIntoCell(*grid, 1, 9, "1");
        QCOMPARE(grid->Text(2, 9), QStringLiteral("0.750"));
        QVERIFY(form->LimitsChanged());
        MsgBoxSeam::answers().enqueue(answer);
        ClickWindowMenuEntry(form, "mnuFExit");
        QCOMPARE(Prompts(), QStringList{kSaveQuestion});
        // The default button is the second one, No.
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        // The window closes on both answers.
        QVERIFY(!form->isVisible());
        QCOMPARE(FileBytes(fileA), file);
    }

    // A type click and a typed comment are edits too.
    void typeAndCommentAreEdits()
    {
        Open();
        // A change of type counts as an edit; after the save, the type line in the file becomes 0.
        QTest::mouseClick(Child<QRadioButton>(form, "optParam_0"), Qt::LeftButton);
        QVERIFY(form->LimitsChanged());
        ClickWindowMenuEntry(form, "mnuFSave");
        QVERIFY(!form->LimitsChanged());
        // The key lands at the cursor's start, so the comment becomes "XLimits A".
        QTest::keyClicks(Child<QPlainTextEdit>(form, "txtComment"), "X");
        QVERIFY(form->LimitsChanged());
        ClickWindowMenuEntry(form, "mnuFSave");
        QCOMPARE(FileBytes(fileA), QByteArray("\"XLimits A\"\r\n0\r\n3,1,4\r\n5,1,2.5\r\n"));
    }

    // Save As B, then Save, writes B; A is never touched again.
    void saveAsMakesTheNewFileCurrent()
    {
        Open();
        TypeIntoCell(*grid, 2, 3, "6");
        // Without an extension, Save As appends .hlm, as Open does.
        const QString fileB = dir.filePath("b");
        FileDialogSeam::answers().enqueue(fileB);
        ClickWindowMenuEntry(form, "mnuFSAs");
        QCOMPARE(FileDialogSeam::shown().value(0).title, QStringLiteral("Save Harmonic Limit File..."));
        QCOMPARE(CurrentLimitFile, fileB + ".hlm");
        // Save As both makes B current and marks the limits saved.
        QVERIFY(!form->LimitsChanged());
        TypeIntoCell(*grid, 2, 5, "1");
        ClickWindowMenuEntry(form, "mnuFSave");
        // Values are written in short form, so 6 and 1, not the three-decimal text the grid shows.
        QCOMPARE(FileBytes(fileB + ".hlm"), QByteArray("\"Limits A\"\r\n1\r\n3,1,6\r\n5,1,1\r\n"));
        QCOMPARE(FileBytes(fileA), kFileA);

        // Over an existing file only after Yes; No writes nothing and keeps the current file.
        TypeIntoCell(*grid, 2, 5, "2");
        FileDialogSeam::answers().enqueue(fileA);
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickWindowMenuEntry(form, "mnuFSAs");
        // This is the only prompt since init: neither Save As to the new B nor the Save asked
        // anything.
        QCOMPARE(Prompts(), QStringList{"File specified already exists.\r\nDo you want to overwrite this file?"});
        QCOMPARE(FileBytes(fileA), kFileA);
        QCOMPARE(CurrentLimitFile, fileB + ".hlm");
        // The edit to 2 stays unsaved because nothing was written.
        QVERIFY(form->LimitsChanged());
    }

    // A failed save keeps the edit unsaved: closing asks, and a Yes that fails again keeps the
    // window open; No then closes.
    void failedSaveKeepsTheEdit()
    {
        Open();
        TypeIntoCell(*grid, 2, 3, "8");
        QFile::remove(fileA);
        // With a folder at the file's path the write fails, and the failed Save shows one message.
        QVERIFY(QDir(dir.path()).mkdir("a.hlm"));       // a folder where the file was: no write
        ClickWindowMenuEntry(form, "mnuFSave");
        QCOMPARE(Prompts().size(), 1);
        QVERIFY(form->LimitsChanged());
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickWindowMenuEntry(form, "mnuFExit");
        // Prompt 2 is the save question at Exit; prompt 3 reports the second failed write after
        // Yes, and the window stays open.
        QCOMPARE(Prompts().size(), 3);
        QCOMPARE(Prompts()[1], kSaveQuestion);
        QVERIFY(form->isVisible());
        MsgBoxSeam::answers().enqueue(vbNo);
        // Closing the window goes the same way as Exit: it asks again and takes the queued No.
        form->close();
        QVERIFY(!form->isVisible());
        QVERIFY(QDir(dir.path()).rmdir("a.hlm"));
    }

    // Clear all asks first; after Yes everything is 0, and with no edit before, Exit asks nothing.
    void clearAll()
    {
        Open();
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickWindowMenuEntry(form, "mnuEClear");
        QCOMPARE(Prompts(), QStringList{"Are your sure you want to clear all limit values?"});
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        // No leaves the global limits untouched.
        QCOMPARE(HarmonicLimits[5], 2.5f);
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickWindowMenuEntry(form, "mnuEClear");
        QCOMPARE(HarmonicLimits[5], 0.0f);
        // Clear all zeroes the global arrays and the grid together.
        QCOMPARE(HarmonicLimitFlags[3], qint16(0));
        QCOMPARE(grid->Text(2, 5), QStringLiteral("0.000"));
        QCOMPARE(grid->Text(1, 3), QStringLiteral("0"));
        ClickWindowMenuEntry(form, "mnuFExit");
        // Both prompts are the two clear questions. Clearing did not mark the limits changed, so
        // Exit asked nothing and the file kept its bytes.
        QCOMPARE(Prompts().size(), 2);
        QVERIFY(!form->isVisible());
        QCOMPARE(FileBytes(fileA), kFileA);
    }

    void printsToPdf()
    {
        gManufacturer = QStringLiteral("Maker Ltd");
        gProgramTitle = QStringLiteral("Station");
        // The clock is fixed so the footer's date can be predicted, and it is reset right after
        // printing so later tests see the real clock.
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        Open();
        const QString pdf = dir.filePath("limits.pdf");
        // Queues the output file the print path writes to.
        FileDialogSeam::printFiles().enqueue(pdf);
        ClickWindowMenuEntry(form, "mnuFPrint");
        ClockSeam::reset();
        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const GridPrintJob &job = GridPrintSeam::jobs()[0];
        QCOMPARE(job.jobName, QStringLiteral("Station Harmonic Limits Definition"));
        QCOMPARE(job.abortMessage, QStringLiteral("Printing Limits - Click Cancel to quit"));
        const GridPrintPage &page = job.pages.value(0);
        QCOMPARE(page.header.value(0), (PrintLine{"", "Harmonic Limit File Editor", "Page #1"}));
        QCOMPARE(page.header.value(1), (PrintLine{"Maker Ltd", "", ""}));
        // The footer uses the locale's short date format.
        const QString date = QLocale().toString(QDate(2026, 3, 9), QLocale::ShortFormat);
        QCOMPARE(page.footer.value(0), (PrintLine{"Limits applied = " + fileA, "", "Page #1"}));
        QCOMPARE(page.footer.value(1), (PrintLine{"Printed on: " + date, "", ""}));
        // Every one of the grid's 50 rows is printed.
        QCOMPARE(page.rows.last(), 50);

        // Reads the text back out of the written PDF, so the checks cover what was actually
        // printed and not only the job description.
        const QStringList texts = PdfPageTexts(pdf);
        QVERIFY(!texts.isEmpty());
        QVERIFY(texts[0].contains("Harmonic Limit File Editor"));
        QVERIFY(texts[0].contains("Page #1"));
        QVERIFY(texts[0].contains("Maker Ltd"));
        QVERIFY(texts[0].contains("Limits applied = " + fileA));
        QVERIFY(texts[0].contains("Printed on: " + date));
        QVERIFY(texts[0].contains("2.500"));
    }

    // Wider springs back, taller lengthens the grid.
    void widthStaysGridFollowsHeight()
    {
        Open();
        const int width = form->width();
        const int gridHeight = grid->height();
        form->resize(width + 200, form->height() + 150);
        QCoreApplication::processEvents();
        QCOMPARE(form->width(), width);
        // The extra 150 pixels of height go almost all to the grid; 10 pixels are allowed for
        // layout.
        QVERIFY(grid->height() >= gridHeight + 140);
    }

    void helpOpensItsTopic()
    {
        // Points help at the help pages in the source tree, taken from the build's source folder
        // definition.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        Open();
        ClickWindowMenuEntry(form, "mnuHelp");
        QWidget *help = HelpSeam::helpWindow();
        QVERIFY(help);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser && browser->source().toLocalFile().endsWith("/frmLimitEdit.html"));
        // Closes every help window so none is left for later tests.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
    }

    // From the main window's Measurements menu, modeless; an unsaved edit survives a visit to
    // the main window and the menu, and reopening after closing reads the file again.
    void openedFromTheMainMenu()
    {
        MainFormFixture f;
        f.Start();
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        ClickMenuEntry(f.form, "mnuMLimits");
        // The editor is found by its window name among the open windows, not through a pointer
        // from the menu.
        auto *editor = qobject_cast<HarmonicLimitEditorWindow *>(FindOpenWindow("frmLimitEdit"));
        QVERIFY(editor && editor->isVisible() && !editor->isModal());
        auto *limits = Child<SpreadGrid>(editor, "grdLimits");
        QCOMPARE(limits->Text(2, 5), QStringLiteral("2.500"));
        // The editor is activated before typing so the key presses reach its grid.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        TypeIntoCell(*limits, 2, 5, "9");

        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        // A second menu click while the editor is open does not reload it, so the unsaved 9
        // survives.
        ClickMenuEntry(f.form, "mnuMLimits");
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QCOMPARE(limits->Text(2, 5), QStringLiteral("9.000"));
        QVERIFY(editor->LimitsChanged());

        MsgBoxSeam::answers().enqueue(vbNo);
        editor->close();
        ClickMenuEntry(f.form, "mnuMLimits");
        // Reopening after close reuses the same window object but reads the file again, dropping
        // the edit the No discarded.
        QCOMPARE(FindOpenWindow("frmLimitEdit"), editor);
        QCOMPARE(limits->Text(2, 5), QStringLiteral("2.500"));
        QVERIFY(!editor->LimitsChanged());
        delete editor;
        f.Stop();
    }
};

QTEST_MAIN(TestFrmLimitEdit)
#include "tst_frmlimitedit.moc"
