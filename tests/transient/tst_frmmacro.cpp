// The macro window as the engineer uses it: the entries edited with the buttons, the edit box
// and the Edit menu, macro files opened and saved through the File menu, the closing question,
// the printed listing, the text editor, the resize rule, help, and the Options menu entry of
// the main window that opens it.
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "link/Globals.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/OpenDocument.h"
#include "shell/MainFormFixture.h"
#include "shell/MenuWindows.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"
#include "support/ProgramWindows.h"
#include "transient/MacroWindow.h"

namespace {

// The question asked on closing with unsaved changes.
const QString kClosingQuestion = QStringLiteral("Changes were made to command macro.\r\nDo you wish to save these changes?");

// The fonts a PDF embeds, as pdffonts lists them.
QString PdfFonts(const QString &path)
{
    // pdffonts runs as an outside program with a wait of up to 10 s; if it cannot run, the output
    // is empty and the font check fails.
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {path});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

// Each slot drives the real window through clicks, keys and menu actions, and replaces dialogs
// with seams whose answers are queued ahead.
class TestFrmMacro : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // QPointer turns null when the window deletes itself on close, which
    // QTRY_VERIFY(form.isNull()) waits for.
    QPointer<MacroWindow> form;
    // Both controls are looked up again on each Open.
    QListWidget *list = nullptr;
    QLineEdit *edit = nullptr;

    // The window must be active before key clicks are sent to it.
    void Open()
    {
        form = new MacroWindow;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        list = Child<QListWidget>(form, "lstMacro");
        edit = Child<QLineEdit>(form, "txtEditLine");
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }

    // Returns -1 when no current item exists or the current item is not selected, since a current
    // row can outlive the selection.
    int SelectedRow() const
    {
        const QListWidgetItem *item = list->currentItem();
        return item && item->isSelected() ? list->currentRow() : -1;
    }

    // A window holding entries from a file, the first selected, nothing changed.
    void OpenWith(const QStringList &entries)
    {
        Open();
        QByteArray bytes;
        for (const QString &e : entries)
            bytes += e.toLatin1() + "\r\n";
        const QString path = Path(QStringLiteral("start.txt"));
        QVERIFY(WriteFileBytes(path, bytes));
        FileDialogSeam::answers().enqueue(path);
        Menu("mnuFOpen");
        QCOMPARE(Entries(), entries);
    }

    void Menu(const char *name) { ClickWindowMenuEntry(form, QString::fromLatin1(name)); }
    void Click(const char *name) { QTest::mouseClick(Child<QAbstractButton>(form, name), Qt::LeftButton); }
    // Clicks the center of the entry's rectangle, in viewport coordinates.
    void ClickEntry(int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center()); }

private slots:
    // Globals and seams are reset before each slot, with the seams active so no real dialog
    // blocks. The clipboard is cleared for the paste checks.
    void init()
    {
        QVERIFY(dir.isValid());
        ResetPlatformGlobals();
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        OpenDocumentSeam::reset();
        QApplication::clipboard()->clear();
    }

    // Deleting a QPointer that is already null does nothing. Deferred deletions are flushed so no
    // window outlives the slot.
    void cleanup()
    {
        delete form;
        DeleteProgramWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window's state as first shown, before any file is opened.
    void designState()
    {
        Open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Command Macro Control"));
        QVERIFY(!Child<QPushButton>(form, "cmdAbort")->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdRun")->isEnabled());
        QCOMPARE(Child<QPushButton>(form, "cmdStep")->text(), QStringLiteral("S&tep"));
        QCOMPARE(Child<QCheckBox>(form, "chkLoop")->toolTip(), QStringLiteral("Run in loop mode"));
        QCOMPARE(Child<QCheckBox>(form, "chkErrorCheck")->text(), QStringLiteral("Error Check"));
        QCOMPARE(Child<QPushButton>(form, "cmdEdit")->toolTip(), QStringLiteral("Copy entry to edit box"));
        QCOMPARE(Child<QToolButton>(form, "cmdMoveDown")->toolTip(), QStringLiteral("Move entry down in list"));
        QCOMPARE(list->count(), 0);
        QCOMPARE(form->MacroFileName(), QString());
        QVERIFY(!form->MacroChanged());
        QCOMPARE(form->findChild<QAction *>("mnuFPrint")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(form->findChild<QAction *>("mnuEPaste")->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    }

    // -----------------------------------------------------------------------------------------
    // Files
    // -----------------------------------------------------------------------------------------

    // Empty lines go on reading (a line of blanks stays an entry); saving writes CR LF lines
    // and nothing else, 8-bit characters as they came.
    void fileWithEmptyLinesRoundTrips()
    {
        Open();
        const QString path = Path(QStringLiteral("mixed.txt"));
        // The bytes mix CR LF, bare LF and bare CR line ends, several empty lines, a line of two
        // blanks, a final line without an end, and byte 0xB0.
        QVERIFY(WriteFileBytes(path, "volt 120\r\n\r\n\r\n  \r\n#DELAY 2\n\n'Temp \xb0" "C\rmeas:volt?"));
        FileDialogSeam::answers().enqueue(path);
        Menu("mnuFOpen");
        // The empty lines are dropped and the blank line kept; 0xB0 is read as the Latin-1 degree
        // sign.
        QCOMPARE(Entries(), (QStringList{"volt 120", "  ", "#DELAY 2", QString::fromUtf8("'Temp \u00b0C"), "meas:volt?"}));
        // The first entry is selected after opening.
        QCOMPARE(SelectedRow(), 0);
        QCOMPARE(form->StatusText(), QStringLiteral("Macro = ") + path);
        QCOMPARE(form->MacroFileName(), path);
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open Command Macro File..."));
        QCOMPARE(FileDialogSeam::shown().last().filter, QStringLiteral("Command Macro Files (*.txt)|*.TXT|All Files (*.*)|*.*"));

        list->setFocus();
        // Ctrl+S is sent with the list focused, saving to the opened name.
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        // Every line ends in CR LF, including the last, and the degree sign is written back as the
        // single byte 0xB0.
        QCOMPARE(FileBytes(path), QByteArray("volt 120\r\n  \r\n#DELAY 2\r\n'Temp \xb0" "C\r\nmeas:volt?\r\n"));
        QVERIFY(!form->MacroChanged());
    }

    // ".txt" is added only to a path without any point: one in a folder's name keeps the path as
    // chosen, for Open and Save As alike.
    void extensionOnlyForAPathWithoutAPoint_data()
    {
        // chosen is the path given to the dialog; used is the path the window ends up with.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        QTest::newRow("no point") << "macro" << "macro.txt";
        QTest::newRow("point in a folder only") << "my.macros/macro" << "my.macros/macro";
        QTest::newRow("point in a folder and the name") << "my.macros/macro.cmd" << "my.macros/macro.cmd";
        QTest::newRow("own extension") << "macro.cmd" << "macro.cmd";
    }
    void extensionOnlyForAPathWithoutAPoint()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        // If the temp folder's path holds a point, the no-point case cannot be checked.
        if (!chosen.contains(u'.') && dir.path().contains(u'.'))
            QSKIP("the temporary folder's path holds a point");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("my.macros")));
        // The file is written under the expected name so Open can find it.
        QVERIFY(WriteFileBytes(Path(used), "outp 1\r\n"));
        Open();
        FileDialogSeam::answers().enqueue(Path(chosen));
        Menu("mnuFOpen");
        QCOMPARE(form->MacroFileName(), Path(used));
        QCOMPARE(Entries(), QStringList{"outp 1"});

        // The file is removed so Save As has to create it again under the expected name.
        QVERIFY(QFile::remove(Path(used)));
        FileDialogSeam::answers().enqueue(Path(chosen));
        Menu("mnuFSaveAs");
        QCOMPARE(FileBytes(Path(used)), QByteArray("outp 1\r\n"));
        QCOMPARE(form->MacroFileName(), Path(used));
        // A file with ".txt" added exists only when an extension was added.
        QCOMPARE(QFileInfo::exists(Path(chosen) + QStringLiteral(".txt")), used != chosen);
    }

    void cancelledOpenChangesNothing()
    {
        OpenWith({"volt 1"});
        Menu("mnuFOpen");     // no answer queued: Cancel
        QCOMPARE(Entries(), QStringList{"volt 1"});
        // Cancel shows no message box.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void saveAsAsksBeforeOverwriting_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("bytes");
        // The answer to the overwrite question, and the bytes the target must hold afterwards.
        QTest::newRow("No keeps the file") << int(vbNo) << QByteArray("old\r\n");
        QTest::newRow("Yes replaces it") << int(vbYes) << QByteArray("volt 1\r\n");
    }
    void saveAsAsksBeforeOverwriting()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, bytes);
        OpenWith({"volt 1"});
        const QString target = Path(QStringLiteral("other.txt"));
        QVERIFY(WriteFileBytes(target, "old\r\n"));
        MsgBoxSeam::answers().enqueue(answer);
        // "other" gets ".txt" added, which hits the existing other.txt.
        FileDialogSeam::answers().enqueue(Path(QStringLiteral("other")));
        Menu("mnuFSaveAs");
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Command Macro File As..."));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"));
        // The second button, No, is the default.
        QCOMPARE(MsgBoxSeam::shown().last().style, vbYesNo | vbQuestion | vbDefaultButton2);
        QCOMPARE(FileBytes(target), bytes);
        // No keeps the old name as well as the old file.
        QCOMPARE(form->MacroFileName(), answer == vbYes ? target : Path(QStringLiteral("start.txt")));
    }

    // A macro that could not be written is still unsaved: closing asks again, and a save that
    // fails then keeps the window open.
    void failedWriteKeepsTheEditsUnsaved()
    {
        OpenWith({"volt 1"});
        // Insert marks the macro changed.
        Menu("mnuEInsert");
        // The folder does not exist, so the write fails.
        const QString blocked = Path(QStringLiteral("missing-folder/macro.txt"));
        FileDialogSeam::answers().enqueue(blocked);
        Menu("mnuFSaveAs");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbInformation));
        QVERIFY(MsgBoxSeam::lastPrompt().contains(blocked));
        // The name is taken even though the write failed.
        QCOMPARE(form->MacroFileName(), blocked);
        QVERIFY(form->MacroChanged());

        // Yes to the closing question saves to the same failing path.
        MsgBoxSeam::answers().enqueue(vbYes);
        form->close();
        QCOMPARE(MsgBoxSeam::shown().at(1).prompt, kClosingQuestion);
        QCOMPARE(MsgBoxSeam::shown().at(1).style, vbYesNo | vbQuestion | vbDefaultButton2);
        // Three boxes: the first failure, the question, and the second failure.
        QCOMPARE(MsgBoxSeam::shown().size(), 3);     // the question, then the write failure
        QVERIFY(form->isVisible());

        // No closes without saving, and the window deletes itself.
        MsgBoxSeam::answers().enqueue(vbNo);
        form->close();
        QTRY_VERIFY(form.isNull());
    }

    void closingAsksAboutChanges_data()
    {
        QTest::addColumn<bool>("afterNew");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("bytes");
        // The expected file holds the inserted entry in front of "a".
        QTest::newRow("named, Yes saves") << false << int(vbYes) << QByteArray("new entry\r\na\r\n");
        QTest::newRow("named, No leaves the file") << false << int(vbNo) << QByteArray("a\r\n");
        QTest::newRow("after New, Yes runs Save As") << true << int(vbYes) << QByteArray("new entry\r\n");
    }
    // After New, the closing question is the second box; the first is New's confirmation.
    void closingAsksAboutChanges()
    {
        QFETCH(bool, afterNew);
        QFETCH(int, answer);
        QFETCH(QByteArray, bytes);
        OpenWith({"a"});
        const QString path = Path(QStringLiteral("start.txt"));
        Menu("mnuEInsert");
        if (afterNew) {
            // New keeps the changed flag: closing still asks, and without a name Yes saves as.
            MsgBoxSeam::answers().enqueue(vbYes);
            Menu("mnuFNew");
            QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("This action will delete all entries.\r\nAre you sure you want to proceed?"));
            QCOMPARE(list->count(), 0);
            QCOMPARE(form->MacroFileName(), QString());
            QVERIFY(form->MacroChanged());
            Menu("mnuEInsert");
            FileDialogSeam::answers().enqueue(path);
            MsgBoxSeam::answers().enqueue(answer);
            // Answers are taken in the order asked: the closing question, then the overwrite.
            MsgBoxSeam::answers().enqueue(vbYes);     // overwrite
        } else {
            MsgBoxSeam::answers().enqueue(answer);
        }
        // Counting dialogs before Exit shows that Save As opened only in the unnamed case.
        const int before = FileDialogSeam::shown().size();
        Menu("mnuFExit");
        QCOMPARE(MsgBoxSeam::shown().at(afterNew ? 1 : 0).prompt, kClosingQuestion);
        QCOMPARE(FileDialogSeam::shown().size(), before + (afterNew ? 1 : 0));
        QTRY_VERIFY(form.isNull());
        QCOMPARE(FileBytes(path), bytes);
    }

    void closingUnchangedAsksNothing()
    {
        OpenWith({"volt 1"});
        form->close();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QTRY_VERIFY(form.isNull());
    }

    // -----------------------------------------------------------------------------------------
    // Editing
    // -----------------------------------------------------------------------------------------

    void insertGoesInFrontOfTheSelection_data()
    {
        // Insert goes in front of the selected entry, or at the top with no selection; the new
        // entry becomes the selection.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("newRow");
        QTest::newRow("third") << QStringList{"a", "b", "c", "d"} << 2 << QStringList{"a", "b", "new entry", "c", "d"} << 2;
        QTest::newRow("none selected") << QStringList{"a", "b"} << -1 << QStringList{"new entry", "a", "b"} << 0;
        QTest::newRow("empty list") << QStringList{} << -1 << QStringList{"new entry"} << 0;
    }
    void insertGoesInFrontOfTheSelection()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        QFETCH(int, newRow);
        Open();
        list->addItems(entries);
        if (selected >= 0)
            ClickEntry(selected);
        Menu("mnuEInsert");
        QCOMPARE(Entries(), after);
        QCOMPARE(SelectedRow(), newRow);
        QVERIFY(form->MacroChanged());
    }

    void deleteSelectsWhatTookItsPlace_data()
    {
        // After a delete, the entry that moved into the gap is selected; after deleting the last
        // entry, the one before it; with none left, nothing.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("nowSelected");
        QTest::newRow("middle") << QStringList{"a", "b", "c"} << 1 << QStringList{"a", "c"} << 1;
        QTest::newRow("last") << QStringList{"a", "b", "c"} << 2 << QStringList{"a", "b"} << 1;
        QTest::newRow("only entry") << QStringList{"a"} << 0 << QStringList{} << -1;
    }
    void deleteSelectsWhatTookItsPlace()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        QFETCH(int, nowSelected);
        OpenWith(entries);
        ClickEntry(selected);
        Menu("mnuEDelete");
        QCOMPARE(Entries(), after);
        QCOMPARE(SelectedRow(), nowSelected);
        QVERIFY(form->MacroChanged());
    }

    void moveButtonsReorder()
    {
        // Up at the top and Down at the bottom change nothing.
        OpenWith({"a", "b", "c"});
        ClickEntry(1);
        Click("cmdMoveUp");
        QCOMPARE(Entries(), (QStringList{"b", "a", "c"}));
        QCOMPARE(SelectedRow(), 0);
        QVERIFY(form->MacroChanged());
        Click("cmdMoveUp");     // already first
        QCOMPARE(Entries(), (QStringList{"b", "a", "c"}));
        Click("cmdMoveDown");
        Click("cmdMoveDown");
        QCOMPARE(Entries(), (QStringList{"a", "c", "b"}));
        QCOMPARE(SelectedRow(), 2);
        Click("cmdMoveDown");   // already last
        QCOMPARE(Entries(), (QStringList{"a", "c", "b"}));
    }

    // Copy entry fills the edit box and the clipboard; Enter in the box stores the text into
    // the selected entry and never reaches a button.
    void editBoxRewritesTheSelectedEntry()
    {
        OpenWith({"volt 1", "outp 1"});
        ClickEntry(1);
        // Copying to the edit box does not mark the macro changed.
        Click("cmdEdit");
        QCOMPARE(edit->text(), QStringLiteral("outp 1"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("outp 1"));
        QVERIFY(!form->MacroChanged());
        TypeText(edit, QStringLiteral("outp 0"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Entries(), (QStringList{"volt 1", "outp 0"}));
        QVERIFY(form->MacroChanged());
        // The Run button stays enabled, showing Return did not start a run.
        QVERIFY(Child<QPushButton>(form, "cmdRun")->isEnabled());    // no run started by the key
    }

    // Enter without a selected entry leaves the list as it is but sets the changed flag.
    void enterWithoutSelectionOnlyMarksChanged()
    {
        Open();
        list->addItems({"a"});
        TypeText(edit, QStringLiteral("b"));
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(Entries(), QStringList{"a"});
        QVERIFY(form->MacroChanged());
    }

    void copyAndPasteThroughTheEditMenu()
    {
        OpenWith({"volt 1", "outp 1"});
        ClickEntry(0);
        Menu("mnuECopy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("volt 1"));
        ClickEntry(1);
        // Paste replaces the selected entry instead of inserting a new one.
        Menu("mnuEPaste");
        QCOMPARE(Entries(), (QStringList{"volt 1", "volt 1"}));
        QVERIFY(form->MacroChanged());
    }

    void pasteWithEmptyClipboardChangesNothing()
    {
        OpenWith({"volt 1"});
        ClickEntry(0);
        Menu("mnuEPaste");
        QCOMPARE(Entries(), QStringList{"volt 1"});
        // An empty clipboard leaves the changed flag unset.
        QVERIFY(!form->MacroChanged());
    }

    // -----------------------------------------------------------------------------------------
    // Printing, text editor, layout, help
    // -----------------------------------------------------------------------------------------

    void printsTheListing()
    {
        // The globals and a fixed clock make the header of the listing predictable.
        gManufacturer = QStringLiteral("Orrelin");
        gProgramTitle = QStringLiteral("Tarvo");
        gVersionText = QStringLiteral("4.2.7");
        gModelName = QStringLiteral("4500Zr-3");
        gSerialNumber = QStringLiteral("HK1234");
        gFirmwareRevision = 1.5f;
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 4), QTime(9, 5)));
        OpenWith({"volt 120", "#DELAY 2", "meas:volt?"});
        const QString pdf = Path(QStringLiteral("listing.pdf"));
        // The queued print file sends the output to a PDF.
        FileDialogSeam::printFiles().enqueue(pdf);
        QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
        // The clock is reset at once so later slots read the real time.
        ClockSeam::reset();
        QCOMPARE(form->StatusText(), QStringLiteral("Print completed."));
        QVERIFY(form->findChild<QAction *>("mnuFPrint")->isEnabled());

        const QStringList pages = PdfPageTexts(pdf);
        QCOMPARE(pages.size(), 1);
        QStringList lines = pages[0].split('\n');
        // Lines are trimmed and trailing empty ones dropped, leaving only the text.
        for (QString &l : lines)
            l = l.trimmed();
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        const QString rule(79, '=');
        // The date uses the default locale's short format, as the listing prints it.
        const QLocale locale;
        const QString date = locale.toString(QDate(2026, 3, 4), QLocale::ShortFormat) + ' '
                             + locale.toString(QTime(9, 5), QLocale::ShortFormat);
        // The header block, the entries framed by empty lines, and the program block, separated by
        // 79-character rules; firmware 1.5 is printed as 1.50.
        QCOMPARE(lines, (QStringList{"Orrelin", "Tarvo Command Macro Listing", "Print Date : " + date, rule,
                                     "AC Source Model:   4500Zr-3", "Serial Number:     HK1234",
                                     "Firmware Revision: 1.50", rule, "", "volt 120", "#DELAY 2", "meas:volt?", "",
                                     rule, "Program is Tarvo", "Version is 4.2.7", rule}));
        // The fonts come from the pdffonts tool, so it must be installed.
        QVERIFY2(PdfFonts(pdf).contains(QStringLiteral("LiberationMono")), qPrintable(PdfFonts(pdf)));
    }

    void emptyListPrintsNothing()
    {
        Open();
        Menu("mnuFPrint");
        // The prompt text is compared as the window shows it.
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Noting to print."));
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbExclamation));
        QCOMPARE(FileDialogSeam::printFiles().size(), 0);
    }

    void textEditorOpensTheMacroFile()
    {
        OpenWith({"volt 1"});
        Menu("mnuENotepad");
        // The opened file's path is the one the macro was loaded from.
        QCOMPARE(OpenDocumentSeam::opened(), QStringList{Path(QStringLiteral("start.txt"))});
        QCOMPARE(form->StatusText(), QStringLiteral("Macro file open for editing. Use File, Open to reload after editing."));
    }

    // A macro without a file is saved first; cancelled, nothing opens.
    void textEditorWithoutAFileSavesFirst()
    {
        Open();
        Menu("mnuEInsert");
        // With no answer queued, Save As is cancelled and nothing opens.
        Menu("mnuENotepad");
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Command Macro File As..."));
        QVERIFY(OpenDocumentSeam::opened().isEmpty());

        FileDialogSeam::answers().enqueue(Path(QStringLiteral("fresh")));
        // This time the save goes to fresh.txt, which then opens.
        Menu("mnuENotepad");
        QCOMPARE(OpenDocumentSeam::opened(), QStringList{Path(QStringLiteral("fresh.txt"))});
        QCOMPARE(FileBytes(Path(QStringLiteral("fresh.txt"))), QByteArray("new entry\r\n"));
    }

    void textEditorThatCannotStartSaysSo()
    {
        OpenWith({"volt 1"});
        // false makes opening the document fail.
        OpenDocumentSeam::setAnswer(false);
        Menu("mnuENotepad");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(form->StatusText() != QStringLiteral("Macro file open for editing. Use File, Open to reload after editing."));
    }

    // Wide: list and boxes follow the width; narrow: the list keeps its minimum and the boxes
    // their design widths.
    void resizeRule()
    {
        Open();
        auto *resp = Child<QLabel>(form, "lblRespData");
        QWidget *inner = form->centralWidget();
        form->resize(900, 500);
        QCoreApplication::processEvents();
        // Widths are checked in units of 15 per pixel. The list is the inner width minus 480
        // units; the response label is the inner width minus 1428; the edit box is 1920 less than
        // the label.
        const int innerTw = inner->width() * 15;
        QCOMPARE(list->width(), (innerTw - 480) / 15);
        QCOMPARE(resp->width(), (innerTw - 1200 - 228) / 15);
        QCOMPARE(edit->width(), (innerTw - 1200 - 228 - 1920) / 15);
        QCOMPARE(edit->geometry().right(), resp->geometry().right());
        // The list ends 4 px above the inner bottom, within 1 px of rounding.
        QVERIFY(qAbs(list->geometry().bottom() + 1 - (inner->height() - 4)) <= 1);

        form->resize(150, 120);
        QCoreApplication::processEvents();
        QCOMPARE(list->width(), (inner->width() * 15 - 480) / 15);
        // Narrow: list height 800 / 15 = 53 px, response width 5535 / 15 = 369 px, edit width 3615
        // / 15 = 241 px.
        QCOMPARE(list->height(), 800 / 15);
        QCOMPARE(resp->width(), 5535 / 15);
        QCOMPARE(edit->width(), 3615 / 15);
    }

    void helpOpensItsTopic()
    {
        // Help pages are read from the source tree's data folder.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        Open();
        Menu("mnuHelp");
        QWidget *help = HelpSeam::helpWindow();
        QVERIFY(help);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser && browser->source().toLocalFile().endsWith("/frmMacro.html"));
        // All help windows are closed so none outlives the slot.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
    }

    // Options > "Command &Macros" shows the real window, modeless and without an owner; the
    // entry again raises the same window; after closing, a fresh one opens.
    void openedFromTheOptionsMenu()
    {
        // The main window runs through its fixture, started here and stopped at the end.
        MainFormFixture f;
        f.Start();
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        ClickMenuEntry(f.form, QStringLiteral("mnuOMacros"));
        QPointer<MacroWindow> macro = qobject_cast<MacroWindow *>(FindOpenWindow(QStringLiteral("frmMacro")));
        QVERIFY(macro && macro->isVisible() && !macro->isModal());
        QCOMPARE(macro->parentWidget(), nullptr);
        // An entry is added so the same window can be checked again later.
        Child<QListWidget>(macro, "lstMacro")->addItem(QStringLiteral("volt 1"));

        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        ClickMenuEntry(f.form, QStringLiteral("mnuOMacros"));
        QCOMPARE(qobject_cast<MacroWindow *>(FindOpenWindow(QStringLiteral("frmMacro"))), macro.data());
        // The second menu click brings the existing window to the front.
        QTRY_VERIFY(macro->isActiveWindow());

        macro->close();
        QTRY_VERIFY(macro.isNull());
        ClickMenuEntry(f.form, QStringLiteral("mnuOMacros"));
        auto *fresh = qobject_cast<MacroWindow *>(FindOpenWindow(QStringLiteral("frmMacro")));
        QVERIFY(fresh);
        // The new window starts empty; the entry added earlier went with the old window.
        QCOMPARE(Child<QListWidget>(fresh, "lstMacro")->count(), 0);
        f.Stop();
    }
};

// The window needs a full application object.
QTEST_MAIN(TestFrmMacro)
#include "tst_frmmacro.moc"
