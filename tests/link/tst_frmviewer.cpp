// The bus monitor window: its display switches, the line limit of its writers, copying and
// the trace files it saves.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "link/Globals.h"
#include "link/BusMonitorWindow.h"
#include "platform/FileDialogs.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"

namespace {

// Decodes with FromWindows1252, splits on CRLF and drops the empty entry left after the final
// CRLF, so a file holding "old\r\n" reads as {"old"}; a file that cannot be opened reads as an
// empty list.
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringList lines = FromWindows1252(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Fills the list directly rather than through AddMonitorLine, so no line limit applies here and a
// list can hold 32701 lines before a test adds one.
void FillList(BusMonitorWindow *form, const QStringList &lines)
{
    form->lstCommands->clear();
    form->lstCommands->addItems(lines);
}

} // namespace

class TestFrmViewer : public QObject {
    Q_OBJECT
private slots:
    // Deleting gViewerForm before and after each test relies on the window clearing that global
    // when destroyed, as closeButtonSwitchesOffAndUnloads checks; deleting a null pointer does
    // nothing.
    void init()
    {
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        delete gViewerForm;
    }
    void cleanup() { delete gViewerForm; }

    void loadSwitchesBothDisplaysOnAndDocksRight()
    {
        // LoadViewerForm builds the window, leaves it hidden and switches both monitor flags on.
        BusMonitorWindow *form = LoadViewerForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Command Viewer"));
        QVERIFY(!form->isVisible());   // loaded by a writer: hidden
        QVERIFY(gMonitorCommands);
        QVERIFY(gMonitorResponses);
        QVERIFY(form->mnuVCommands->isChecked());
        QVERIFY(form->mnuVResponse->isChecked());
        QCOMPARE(form->lstCommands->count(), 0);
        QCOMPARE(form->lstCommands->selectionMode(), QAbstractItemView::ExtendedSelection);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Docked so that its right edge meets the primary screen's right edge.
        QCOMPARE(form->geometry().right(), screen.right());
        // Narrow (3030 twips), yet wide enough for its title beside the window's buttons.
        QCOMPARE(form->width(), qMax(202, form->fontMetrics().horizontalAdvance(form->windowTitle()) + 160));
        QVERIFY(form->width() > form->fontMetrics().horizontalAdvance(QStringLiteral("Command Viewer")) + 100);

        // ShowViewerForm both shows a hidden window and restores a minimized one.
        ShowViewerForm();
        QVERIFY(form->isVisible());
        form->showMinimized();
        ShowViewerForm();
        QVERIFY(!form->isMinimized());
    }

    void viewEntriesSetTheFlags()
    {
        BusMonitorWindow *form = LoadViewerForm();
        // Each trigger flips both the menu check and its flag; off reads as 0, while on only has
        // to test true.
        form->mnuVCommands->trigger();
        QCOMPARE(gMonitorCommands, 0);
        QVERIFY(gMonitorResponses);
        form->mnuVResponse->trigger();
        QCOMPARE(gMonitorResponses, 0);
        form->mnuVCommands->trigger();
        QVERIFY(gMonitorCommands);
        QVERIFY(form->mnuVCommands->isChecked());
    }

    void closeButtonSwitchesOffAndUnloads()
    {
        // QTRY_VERIFY keeps processing events until the QPointer turns null, so a deletion
        // deferred to the event loop is also seen.
        QPointer<BusMonitorWindow> form = LoadViewerForm();
        form->show();
        QTest::mouseClick(form->cmdClose, Qt::LeftButton);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gViewerForm, nullptr);
        QCOMPARE(gMonitorCommands, 0);
        QCOMPARE(gMonitorResponses, 0);
    }

    void escapeAnswersLikeTheCloseButton()
    {
        QPointer<BusMonitorWindow> form = LoadViewerForm();
        form->show();
        // The window is exposed and activated before Esc, so the key press reaches it the way a
        // user's would.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        QTest::keyClick(form, Qt::Key_Escape);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gMonitorCommands, 0);
    }

    // File > Close keeps the displays on; the next line loads the monitor again, hidden, with
    // an empty list, so reopening shows the traffic collected since then.
    void fileCloseKeepsDisplaysAndNextLineReloads()
    {
        QPointer<BusMonitorWindow> form = LoadViewerForm();
        AddMonitorLine(QStringLiteral("before"));
        // Leaves a mixed state that the reload must switch back to both on.
        form->mnuVResponse->trigger();   // replies off, commands on
        form->mnuFExit->trigger();
        QVERIFY(gMonitorCommands);
        QCOMPARE(gMonitorResponses, 0);

        AddMonitorLine(QStringLiteral("after"));   // before the closed window is deleted
        // gViewerForm stops pointing at the closed window before that window is deleted, so the
        // line goes to a newly loaded one and "before" is not carried over.
        QVERIFY(gViewerForm != form);
        QTRY_VERIFY(form.isNull());
        QVERIFY(gViewerForm);
        QVERIFY(!gViewerForm->isVisible());
        QVERIFY(gMonitorResponses);      // the new load switched both on
        QCOMPARE(gViewerForm->lstCommands->count(), 1);
        QCOMPARE(gViewerForm->lstCommands->item(0)->text(), QStringLiteral("after"));
    }

    // The limit is checked before adding: 32700 held lines grow to 32701, 32701 held lines are
    // cleared so only the new line remains, and an empty list gets its first line.
    void lineLimit_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("after");
        QTest::newRow("exactly 32700 grows") << 32700 << 32701;
        QTest::newRow("32701 is emptied first") << 32701 << 1;
        QTest::newRow("empty list") << 0 << 1;
    }
    void lineLimit()
    {
        QFETCH(int, held);
        QFETCH(int, after);
        BusMonitorWindow *form = LoadViewerForm();
        QStringList lines;
        // Reserving avoids repeated reallocation while building up to 32701 strings.
        lines.reserve(held);
        for (int i = 0; i < held; ++i)
            lines << QString::number(i);
        FillList(form, lines);
        AddMonitorLine(QStringLiteral("newest"));
        QCOMPARE(form->lstCommands->count(), after);
        // The added line becomes the current row and the only selected item.
        QCOMPARE(form->lstCommands->currentRow(), after - 1);
        QCOMPARE(form->lstCommands->item(after - 1)->text(), QStringLiteral("newest"));
        QCOMPARE(form->lstCommands->selectedItems().size(), 1);
        QVERIFY(form->lstCommands->item(after - 1)->isSelected());
    }

    void copyPutsSelectedLinesInListOrder()
    {
        BusMonitorWindow *form = LoadViewerForm();
        QStringList lines;
        for (int i = 0; i < 10; ++i)
            lines << QStringLiteral("line %1").arg(i);
        FillList(form, lines);
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("untouched"));
        // With nothing selected, Copy leaves the clipboard as it was.
        form->lstCommands->clearSelection();
        form->mnuECopy->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("untouched"));

        // Selected out of order (7, 2, 4) yet copied in list order, each line followed by CRLF,
        // the last one included.
        form->lstCommands->item(7)->setSelected(true);
        form->lstCommands->item(2)->setSelected(true);
        form->lstCommands->item(4)->setSelected(true);
        form->mnuECopy->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("line 2\r\nline 4\r\nline 7\r\n"));

        form->mnuEClear->trigger();
        QCOMPARE(form->lstCommands->count(), 0);
    }

    void saveWritesHeaderAndChosenLines_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("body");
        // entry names the QAction to trigger: Save writes all four lines, responses-only keeps the
        // lines starting "<-- " including the bare "<-- ", and commands-only keeps the rest.
        QTest::newRow("all") << "mnuFSave" << "Command Trace"
                             << QStringList{"*IDN?", "<-- Orrelin,6000Zq", "outp 1", "<-- "};
        QTest::newRow("responses") << "mnuFSResponses" << "Command Trace - response data only"
                                   << QStringList{"<-- Orrelin,6000Zq", "<-- "};
        QTest::newRow("commands") << "mnuFSOutput" << "Command Trace - command output only"
                                  << QStringList{"*IDN?", "outp 1"};
    }
    void saveWritesHeaderAndChosenLines()
    {
        QFETCH(QString, entry);
        QFETCH(QString, heading);
        QFETCH(QStringList, body);
        QTemporaryDir dir;
        // These globals fill the three header lines checked below; the revision 1.7f must print as
        // "1.7".
        gVersionText = QStringLiteral("2.0.7");
        gModelName = QStringLiteral("6000Zq");
        gSerialNumber = QStringLiteral("SN1234");
        gFirmwareRevision = 1.7f;
        gFirmwarePartNumber = QStringLiteral("VQC674-1");
        BusMonitorWindow *form = LoadViewerForm();
        FillList(form, {"*IDN?", "<-- Orrelin,6000Zq", "outp 1", "<-- "});
        const QString path = dir.filePath(QStringLiteral("trace"));
        // The seam answers the next save dialog with this queued name, which has no extension.
        FileDialogSeam::answers().enqueue(path);
        form->findChild<QAction *>(entry)->trigger();

        // The seam records each dialog it shows; for this save the title, filter, filter index 1
        // and proposed name "*.txt" are checked.
        const FileDialogSeam::Shown dialog = FileDialogSeam::shown().last();
        QCOMPARE(dialog.kind, FileDialogSeam::Save);
        QCOMPARE(dialog.title, QStringLiteral("Save Command Trace As ..."));
        QCOMPARE(dialog.filter, QStringLiteral("Tarvo Command Trace (*.txt)|*.TXT|All Files (*.*)|*.*"));
        QCOMPARE(dialog.filterIndex, 1);
        QCOMPARE(dialog.fileName, QStringLiteral("*.txt"));
        const QStringList lines = ReadLines(path + QStringLiteral(".txt"));   // no point: .txt added
        // Four header lines (title and version, model and serial, firmware, then date and heading)
        // come before the body.
        QCOMPARE(lines.size(), 4 + body.size());
        QCOMPARE(lines[0], QStringLiteral("Tarvo         2.0.7"));
        QCOMPARE(lines[1], QStringLiteral("Model = 6000Zq, S/N = SN1234"));
        QCOMPARE(lines[2], QStringLiteral("FW rev = 1.7, FW p/n = VQC674-1"));
        // The fourth line holds a date of the form nn-nn-nnnn and a time, with fixed runs of
        // spaces, and then the heading, which is captured.
        const QRegularExpression when(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}    \\d\\d:\\d\\d:\\d\\d      (.*)$"));
        const auto m = when.match(lines[3]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[3]));
        QCOMPARE(m.captured(1), heading);
        QCOMPARE(lines.mid(4), body);
        // The full name, with the added extension, is kept for the next save.
        QCOMPARE(form->mTraceFileName, path + QStringLiteral(".txt"));

        // The next save proposes the last name.
        FileDialogSeam::answers().enqueue(QString());
        // The queued empty answer cancels this save, but the dialog has already proposed the kept
        // name.
        form->mnuFSave->trigger();
        QCOMPARE(FileDialogSeam::shown().last().fileName, path + QStringLiteral(".txt"));
    }

    void overwriteOnlyAfterYes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.log"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file exists beforehand with one line, so the No and Yes answers leave results
            // that can be told apart.
            f.write("old\r\n");
        }
        BusMonitorWindow *form = LoadViewerForm();
        FillList(form, {"outp 0"});

        // vbNo answers the overwrite question, and the file keeps its single "old" line.
        MsgBoxSeam::answers().enqueue(vbNo);
        FileDialogSeam::answers().enqueue(path);
        form->mnuFSave->trigger();
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 path + QStringLiteral(" already exists.\r\nDo you want to overwrite this file?"));
        // vbDefaultButton2 makes No, the safer answer, the default.
        QCOMPARE(MsgBoxSeam::shown().last().style, vbQuestion | vbYesNo | vbDefaultButton2);
        QCOMPARE(ReadLines(path), QStringList{"old"});

        MsgBoxSeam::answers().enqueue(vbYes);
        FileDialogSeam::answers().enqueue(path);
        form->mnuFSave->trigger();
        const QStringList lines = ReadLines(path);   // a name with a point keeps its extension
        // Four header lines plus "outp 0" give 5 lines.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.last(), QStringLiteral("outp 0"));
    }

    void cancelWritesNothing()
    {
        QTemporaryDir dir;
        BusMonitorWindow *form = LoadViewerForm();
        // An empty answer stands for a cancelled dialog: no message, no remembered name and no
        // file in the directory.
        FileDialogSeam::answers().enqueue(QString());
        form->mnuFSave->trigger();
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(form->mTraceFileName.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        BusMonitorWindow *form = LoadViewerForm();
        FillList(form, {"outp 0"});
        // The missing subdirectory makes the open fail; the failure is shown once, with an
        // information icon and an "Error 75: " prefix.
        FileDialogSeam::answers().enqueue(dir.filePath(QStringLiteral("missing/trace.txt")));
        form->mnuFSave->trigger();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("Error 75: ")),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbInformation));
    }
};

QTEST_MAIN(TestFrmViewer)
#include "tst_frmviewer.moc"
