// "Command Macro Control": layout and resize rule, editing of the entries, macro files, the
// printed listing, and the interpreter that runs the entries on the source.
#include "transient/MacroWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/OpenDocument.h"
#include "platform/TextPrint.h"
#include "transient/MacroFile.h"

namespace {

constexpr int kHelpTopic = 180;
// Design sizes are in twips and divide by this to give pixels, e.g. the design window of 7080 by
// 4755 twips opens at 472 by 317 pixels.
constexpr int kTwipsPerPixel = 15;
constexpr int kDesignWidth = 7080;      // twips
constexpr int kDesignHeight = 4755;
constexpr int kListingIndent = 7;       // blanks before every line of the printed listing

// Design positions, in twips, of the controls that the resize rule moves.
constexpr int kRespLeft = 1200;
constexpr int kRespTop = 600;
constexpr int kRespHeight = 615;
constexpr int kEditTop = 1320;
constexpr int kListLeft = 360;
constexpr int kListTop = 2040;

// Pairs of description and pattern for dlgFile. With FilterIndex 1 the first pair is preselected.
const QString kFilter = QStringLiteral("Command Macro Files (*.txt)|*.TXT|All Files (*.*)|*.*");
const QString kInProgress = QStringLiteral("Execution in progress...");

void Place(QWidget *w, int left, int top, int width, int height)
{
    // Integer division truncates, e.g. a 1095-twip button is 73 pixels wide.
    w->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

QString DelayText(const QString &seconds)
{
    // e.g. "Executing 2 sec delay...".
    return QStringLiteral("Executing ") + seconds + QStringLiteral(" sec delay...");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

MacroWindow::MacroWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMacro"));
    setWindowTitle(QStringLiteral("Command Macro Control"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    BuildControls();
    BuildMenus();
    resize(kDesignWidth / kTwipsPerPixel, kDesignHeight / kTwipsPerPixel);
    // Centred over the parent when there is one, otherwise by CentreForm.
    if (parent)
        move(parent->geometry().center() - rect().center());
    else
        CentreForm(this);
    // Load: nothing to abort, no file, nothing changed.
    mAbort = 0;
    cmdAbort->setEnabled(false);
    mFileName.clear();
    mChanged = false;
}

void MacroWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // Names the widget, adds the tip when one is given, and returns the same typed pointer, so
    // each member is set in one expression.
    auto named = [](auto *w, const char *name, const char *tip = nullptr) {
        w->setObjectName(QString::fromLatin1(name));
        if (tip)
            w->setToolTip(QString::fromLatin1(tip));
        return w;
    };

    cmdRun = named(new QPushButton(QStringLiteral("&Run"), central), "cmdRun");
    cmdStep = named(new QPushButton(QStringLiteral("S&tep"), central), "cmdStep");
    cmdAbort = named(new QPushButton(QStringLiteral("&Abort"), central), "cmdAbort");
    chkLoop = named(new QCheckBox(QStringLiteral("Loop until Abort"), central), "chkLoop", "Run in loop mode");
    chkErrorCheck = named(new QCheckBox(QStringLiteral("Error Check"), central), "chkErrorCheck",
                          "Check for errors after each command");
    lblResp = named(new QLabel(QStringLiteral("Response:"), central), "lblResp");
    lblRespData = named(new QLabel(central), "lblRespData");
    lblRespData->setFrameShape(QFrame::Box);
    lblRespData->setWordWrap(true);
    lblRespData->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblRespData->setTextFormat(Qt::PlainText);
    lblMacroList = named(new QLabel(QStringLiteral("Active Macro List:"), central), "lblMacroList");
    cmdEdit = named(new QPushButton(QStringLiteral("Copy entry -->"), central), "cmdEdit", "Copy entry to edit box");
    txtEditLine = named(new QLineEdit(central), "txtEditLine");
    cmdMoveUp = named(new QToolButton(central), "cmdMoveUp", "Move entry up in list");
    cmdMoveUp->setArrowType(Qt::UpArrow);
    cmdMoveDown = named(new QToolButton(central), "cmdMoveDown", "Move entry down in list");
    cmdMoveDown->setArrowType(Qt::DownArrow);
    lstMacro = named(new QListWidget(central), "lstMacro");
    lstMacro->setSelectionMode(QAbstractItemView::SingleSelection);
    // No push button takes Enter as its default, so Enter in the edit box reaches the event filter
    // instead.
    for (QPushButton *b : {cmdRun, cmdStep, cmdAbort, cmdEdit})
        b->setAutoDefault(false);

    // These controls keep fixed positions. lstMacro, lblRespData and txtEditLine are sized by
    // PlaceControls on each resize.
    Place(cmdRun, 120, 120, 1095, 375);
    Place(cmdStep, 1320, 120, 1095, 375);
    Place(cmdAbort, 2520, 120, 1095, 375);
    Place(chkLoop, 3840, 60, 2400, 285);
    Place(chkErrorCheck, 3840, 330, 2400, 285);
    Place(lblResp, 120, kRespTop + 60, 1000, 255);
    Place(cmdEdit, kRespLeft, kEditTop, 1815, 330);
    Place(lblMacroList, kListLeft, kListTop - 300, 3000, 255);
    Place(cmdMoveUp, 45, kListTop, 270, 375);
    Place(cmdMoveDown, 45, kListTop + 480, 270, 375);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    connect(cmdRun, &QPushButton::clicked, this, &MacroWindow::cmdRun_Click);
    connect(cmdStep, &QPushButton::clicked, this, &MacroWindow::cmdStep_Click);
    // Abort only raises the flag. RunMacro checks it after each entry, and WaitWithAbort checks it
    // during a delay; processEvents lets the click arrive meanwhile.
    connect(cmdAbort, &QPushButton::clicked, this, [this] { mAbort = 1; });
    connect(cmdEdit, &QPushButton::clicked, this, &MacroWindow::cmdEdit_Click);
    connect(cmdMoveUp, &QToolButton::clicked, this, &MacroWindow::cmdMoveUp_Click);
    connect(cmdMoveDown, &QToolButton::clicked, this, &MacroWindow::cmdMoveDown_Click);
    txtEditLine->installEventFilter(this);
}

void MacroWindow::BuildMenus()
{
    // click may be a member function or a lambda; connect accepts either.
    auto entry = [this](QMenu *menu, const char *name, const QString &caption, auto click,
                        const QKeySequence &keys = {}) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, click);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    entry(file, "mnuFNew", QStringLiteral("&New"), &MacroWindow::mnuFNew_Click, QKeySequence(QStringLiteral("Ctrl+N")));
    entry(file, "mnuFOpen", QStringLiteral("&Open"), &MacroWindow::mnuFOpen_Click, QKeySequence(QStringLiteral("Ctrl+O")));
    entry(file, "mnuFSave", QStringLiteral("&Save"), &MacroWindow::mnuFSave_Click, QKeySequence(QStringLiteral("Ctrl+S")));
    entry(file, "mnuFSaveAs", QStringLiteral("Save &As..."), [this] { mnuFSaveAs_Click(); });
    file->addSeparator();
    mnuFPrint = entry(file, "mnuFPrint", QStringLiteral("&Print"), &MacroWindow::mnuFPrint_Click,
                      QKeySequence(QStringLiteral("Ctrl+P")));
    file->addSeparator();
    entry(file, "mnuFExit", QStringLiteral("E&xit"), [this] { close(); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    entry(edit, "mnuECopy", QStringLiteral("&Copy"), &MacroWindow::mnuECopy_Click, QKeySequence(QStringLiteral("Ctrl+C")));
    entry(edit, "mnuEPaste", QStringLiteral("&Paste"), &MacroWindow::mnuEPaste_Click, QKeySequence(QStringLiteral("Ctrl+V")));
    edit->addSeparator();
    entry(edit, "mnuENotepad", QStringLiteral("Using &Notepad..."), &MacroWindow::mnuENotepad_Click);
    edit->addSeparator();
    entry(edit, "mnuEInsert", QStringLiteral("&Insert"), &MacroWindow::mnuEInsert_Click);
    entry(edit, "mnuEDelete", QStringLiteral("&Delete"), &MacroWindow::mnuEDelete_Click);

    // Help is an action on the menu bar itself, with no menu under it.
    QAction *help = menuBar()->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
}

// ---------------------------------------------------------------------------------------------
// Layout, status and closing
// ---------------------------------------------------------------------------------------------

void MacroWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    PlaceControls();
}

void MacroWindow::PlaceControls()
{
    const QWidget *inner = centralWidget();
    // Back to twips, so the layout rule below works in design units.
    const int innerWidth = inner->width() * kTwipsPerPixel;
    // The central area ends where the status bar begins.
    const int innerHeight = inner->height() * kTwipsPerPixel;
    // e.g. a central area 472 pixels wide gives 7080 twips and a list 6600 wide. The minimum of
    // 500 and the height floor of 800 keep the list visible in a small window.
    const int listWidth = std::max(innerWidth - 480, 500);
    const int listHeight = std::max(innerHeight - 60 - kListTop, 800);
    Place(lstMacro, kListLeft, kListTop, listWidth, listHeight);

    // e.g. an inner width of 7080 gives d = 5652, a response box 5652 wide and an edit box 3732
    // wide at left 3120, so both right edges line up. When d is 2000 or less the fixed widths 5535
    // and 3615 apply.
    const int d = innerWidth - kRespLeft - 228;
    const int respWidth = d <= 2000 ? 5535 : d;
    const int editWidth = d <= 2000 ? 3615 : d - 1920;
    Place(lblRespData, kRespLeft, kRespTop, respWidth, kRespHeight);
    Place(txtEditLine, kRespLeft + respWidth - editWidth, kEditTop, editWidth, 330);
}

QString MacroWindow::StatusText() const
{
    return StatusBar1->currentMessage();
}

void MacroWindow::SetStatus(const QString &text)
{
    StatusBar1->showMessage(text);
    // Shown now: a busy wait after a reset may follow, during which nothing repaints.
    StatusBar1->repaint();
}

void MacroWindow::closeEvent(QCloseEvent *event)
{
    // Asks only when entries changed. Yes saves to the known file, or goes through Save As when
    // there is none.
    if (mChanged
        && MsgBox(QStringLiteral("Changes were made to command macro.\r\nDo you wish to save these changes?"),
                  vbYesNo | vbQuestion | vbDefaultButton2)
               == vbYes) {
        // A macro that could not be written keeps the window open, so the entries are not lost.
        const bool kept = mFileName.isEmpty() ? mnuFSaveAs_Click() : SaveMacroFile(mFileName);
        if (!kept) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // With no run in progress the window is deleted now. Otherwise EndExecution deletes it.
    if (!mRunning) {
        deleteLater();
        return;
    }
    // A run unwinds first: it stops after the entry in progress, and the window goes when the
    // run has ended. The menu opens a fresh window meanwhile, not this closing one.
    mAbort = 1;
    mDeleteAfterRun = true;
    setObjectName(QString());
}

// ---------------------------------------------------------------------------------------------
// Entries and editing
// ---------------------------------------------------------------------------------------------

int MacroWindow::Selected() const
{
    const QListWidgetItem *item = lstMacro->currentItem();
    // A row can be current without being selected. Only a selected current row counts, else -1.
    return item && item->isSelected() ? lstMacro->currentRow() : -1;
}

void MacroWindow::Select(int index)
{
    // An index out of range clears both the current row and the selection, so Selected then
    // returns -1.
    if (index >= 0 && index < lstMacro->count()) {
        lstMacro->setCurrentRow(index);
        return;
    }
    lstMacro->setCurrentRow(-1);
    lstMacro->clearSelection();
}

QStringList MacroWindow::Entries() const
{
    QStringList entries;
    for (int i = 0; i < lstMacro->count(); ++i)
        entries << lstMacro->item(i)->text();
    return entries;
}

bool MacroWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtEditLine && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtEditLine_Enter();
            return true;    // the key is the box's, never a button's
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MacroWindow::txtEditLine_Enter()
{
    const int i = Selected();
    // With nothing selected the text goes nowhere, yet the macro is still marked changed.
    if (i >= 0)
        lstMacro->item(i)->setText(txtEditLine->text());
    SetChanged();
}

void MacroWindow::cmdEdit_Click()
{
    const int i = Selected();
    if (i < 0)
        return;
    const QString text = lstMacro->item(i)->text();
    txtEditLine->setText(text);
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
}

void MacroWindow::cmdMoveUp_Click()
{
    const int i = Selected();
    if (i < 1)
        return;
    // The same item is taken out and put back one row higher, e.g. row 3 moves to row 2 and stays
    // selected.
    lstMacro->insertItem(i - 1, lstMacro->takeItem(i));
    Select(i - 1);
    SetChanged();
}

void MacroWindow::cmdMoveDown_Click()
{
    const int i = Selected();
    // The last row cannot move down.
    if (i < 0 || i >= lstMacro->count() - 1)
        return;
    lstMacro->insertItem(i + 1, lstMacro->takeItem(i));
    Select(i + 1);
    SetChanged();
}

void MacroWindow::mnuECopy_Click()
{
    const int i = Selected();
    if (i < 0)
        return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(lstMacro->item(i)->text());
}

void MacroWindow::mnuEPaste_Click()
{
    const int i = Selected();
    const QString text = QApplication::clipboard()->text();
    if (i < 0 || text.isEmpty())
        return;
    lstMacro->item(i)->setText(text);
    SetChanged();
}

void MacroWindow::mnuEInsert_Click()
{
    // With nothing selected the new entry goes to the top. Otherwise it goes before the selected
    // one.
    const int at = std::max(Selected(), 0);
    lstMacro->insertItem(at, QStringLiteral("new entry"));
    Select(at);
    SetChanged();
}

void MacroWindow::mnuEDelete_Click()
{
    const int i = Selected();
    if (i < 0)
        return;
    delete lstMacro->takeItem(i);
    // Keeps the same row selected, or the new last row. An emptied list gives -1, which clears the
    // selection.
    Select(std::min(i, lstMacro->count() - 1));
    SetChanged();
}

// The desktop's text editor opens the macro file. A macro not kept in a file yet is saved
// first, so that the editor has a file to open and File, Open can read the edits back.
void MacroWindow::mnuENotepad_Click()
{
    // Save As returns true on Cancel yet leaves mFileName empty, so the second test stops there
    // too.
    if (mFileName.isEmpty() && (!mnuFSaveAs_Click() || mFileName.isEmpty()))
        return;
    if (!OpenDocument(mFileName)) {
        MsgBox(QStringLiteral("No text editor could be started for ") + mFileName + QLatin1Char('.'), vbInformation);
        return;
    }
    SetStatus(QStringLiteral("Macro file open for editing. Use File, Open to reload after editing."));
}

// ---------------------------------------------------------------------------------------------
// Files and printing
// ---------------------------------------------------------------------------------------------

bool MacroWindow::SaveMacroFile(const QString &path)
{
    QString error;
    // The name is taken before writing, so it stays the window's file even when the write fails.
    mFileName = path;
    if (!WriteMacroEntries(path, Entries(), error)) {
        MsgBox(error, vbInformation);
        return false;
    }
    mChanged = false;
    return true;
}

void MacroWindow::LoadMacroFile(const QString &path)
{
    // Cleared before reading, so a read failure leaves an empty list with path as the window's
    // file.
    lstMacro->clear();
    Select(-1);
    mFileName = path;
    QStringList entries;
    QString error;
    if (!ReadMacroEntries(path, entries, error)) {
        MsgBox(error, vbInformation);
        return;
    }
    lstMacro->addItems(entries);
    SetStatus(QStringLiteral("Macro = ") + path);
    if (lstMacro->count() > 0)
        Select(0);
    mChanged = false;
}

void MacroWindow::mnuFNew_Click()
{
    if (MsgBox(QStringLiteral("This action will delete all entries.\r\nAre you sure you want to proceed?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    lstMacro->clear();
    mFileName.clear();
}

void MacroWindow::mnuFOpen_Click()
{
    dlgFile.Filter = kFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Open Command Macro File...");
    if (!dlgFile.ShowOpen(this))
        return;
    // A name chosen without a point gets ".txt", as on saving.
    LoadMacroFile(MacroFilePath(dlgFile.FileName));
}

void MacroWindow::mnuFSave_Click()
{
    if (mFileName.isEmpty())
        mnuFSaveAs_Click();
    else
        SaveMacroFile(mFileName);
}

// False only when the file could not be written; Cancel and declining to overwrite are no
// failure.
bool MacroWindow::mnuFSaveAs_Click()
{
    dlgFile.Filter = kFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Save Command Macro File As...");
    if (!dlgFile.ShowSave(this))
        return true;
    const QString path = MacroFilePath(dlgFile.FileName);
    if (!OverwriteAgreed(path))
        return true;
    return SaveMacroFile(path);
}

void MacroWindow::mnuFPrint_Click()
{
    if (lstMacro->count() == 0) {
        MsgBox(QStringLiteral("Noting to print."), vbExclamation);
        return;
    }
    // Disabled while printing, so a second print cannot start meanwhile.
    mnuFPrint->setEnabled(false);
    SetStatus(QStringLiteral("Printing macro data, please wait..."));
    QString error;
    if (PrintMacroListing(error)) {
        SetStatus(QStringLiteral("Print completed."));
    } else {
        SetStatus(QString());
        MsgBox(error, vbInformation);
    }
    mnuFPrint->setEnabled(true);
}

bool MacroWindow::PrintMacroListing(QString &error)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!UseDefaultPrinter(printer)) {
        error = QStringLiteral("No printer is available.");
        return false;
    }
    return PrintTextLines(printer, MacroListingLines(Entries()), {10, kListingIndent}, error);
}

// ---------------------------------------------------------------------------------------------
// Running the macro
// ---------------------------------------------------------------------------------------------

void MacroWindow::BeginExecution()
{
    // Clears the per-run state (abort flag, failure, unread queue, reply record) before mRunning
    // is set. Run and Step stay off until EndExecution.
    cmdRun->setEnabled(false);
    cmdStep->setEnabled(false);
    mAbort = 0;
    mLastFailure.clear();
    mQueueUnread.clear();
    mReplies.Reset();
    mRunning = true;
    cmdAbort->setEnabled(true);
    cmdAbort->setFocus();
}

void MacroWindow::EndExecution(QWidget *focus)
{
    mRunning = false;
    cmdAbort->setEnabled(false);
    cmdRun->setEnabled(true);
    cmdStep->setEnabled(true);
    // Focus goes to the control the caller names: the list after Run, Step after Step.
    focus->setFocus();
    if (mDeleteAfterRun)
        deleteLater();
}

void MacroWindow::cmdRun_Click()
{
    BeginExecution();
    RunMacro();
    EndExecution(lstMacro);
}

void MacroWindow::cmdStep_Click()
{
    if (lstMacro->count() == 0)
        return;
    SetStatus(kInProgress);
    // With nothing selected, Step takes the first entry, as Run does.
    const int i = std::max(Selected(), 0);
    BeginExecution();
    ExecuteMacroLine(i);
    // The next entry is selected so that repeated Steps walk the macro. At the last entry the
    // selection stays.
    if (i < lstMacro->count() - 1)
        Select(i + 1);
    EndExecution(cmdStep);
}

void MacroWindow::RunMacro()
{
    if (lstMacro->count() == 0)
        return;
    SetStatus(kInProgress);
    // -1 when nothing is selected. The pass then starts at 0, and Select(start) later clears the
    // selection again.
    const int start = Selected();
    mHalt = false;
    bool again = true;
    while (again) {
        // Recomputed each pass, since entries may be edited between passes while events are
        // processed.
        const int last = lstMacro->count() - 1;
        bool executed = false;
        // Entries deleted during the pass are not run.
        for (int i = std::max(start, 0); i <= last && i < lstMacro->count(); ++i) {
            ExecuteMacroLine(i);
            executed = true;
            // Lets Abort, edits and closing register between entries.
            QCoreApplication::processEvents();
            // A link that went, or a source that left its queries unanswered, ends the run:
            // the rest of the macro, or its loop, would talk to nobody.
            if (gInterfaceType != IF_SIMULATION && SourceLinkGone())
                mReplies.Note(false);
            if (mReplies.GaveUp()) {
                // The entry that stopped the run stays selected, so Run or Step starts again from
                // it.
                Select(i);
                SetStatus(mReplies.Reason(mUnread) + QStringLiteral(" Execution stopped at entry #%1.").arg(i));
                return;
            }
            // An error check that could not read the queue cannot tell whether the source took
            // the entry: the run does not go on as if it had.
            if (!mQueueUnread.isEmpty()) {
                Select(i);
                SetStatus(mQueueUnread + QStringLiteral(" Execution stopped at entry #%1.").arg(i));
                return;
            }
            if (mAbort) {
                // Restores the selection the run started from.
                Select(start);
                SetStatus(QStringLiteral("Execution aborted by user."));
                return;
            }
            if (mHalt) {
                // The entry after the HALT is selected, so the next Run continues past it.
                if (i < lstMacro->count() - 1)
                    Select(i + 1);
                break;
            }
        }
        // A HALT ends the run in loop mode too; a list emptied during the run has nothing left.
        again = chkLoop->isChecked() && !mAbort && !mHalt && executed;
    }
    // After a HALT the selection made above stays; otherwise it returns to where the run started.
    if (mHalt)
        mHalt = false;
    else
        Select(start);
    // The last EntryFailed message, if any, is added to the completion text.
    SetStatus(mLastFailure.isEmpty() ? QStringLiteral("Execution completed.")
                                     : QStringLiteral("Execution completed. ") + mLastFailure);
}

void MacroWindow::ExecuteMacroLine(int index)
{
    if (index < 0 || index >= lstMacro->count())
        return;
    // Selecting the entry being run shows progress in the list.
    Select(index);
    const MacroStep step = DecodeMacroLine(lstMacro->item(index)->text());
    switch (step.action) {
    case MacroAction::Skip:
        return;
    case MacroAction::Failed:
        EntryFailed(index, step.failure);
        return;
    case MacroAction::Delay: {
        // ShortestSingleText renders the float seconds for the status text.
        SetStatus(DelayText(ShortestSingleText(step.seconds)));
        // Abort ends the delay, so a long one never holds the run.
        float seconds = step.seconds;
        WaitWithAbort(seconds, mAbort);
        SetStatus(kInProgress);
        return;
    }
    case MacroAction::StopOnError: {
        // An unread queue is recorded, which stops RunMacro after this entry. Errors read from the
        // queue raise mAbort, and RunMacro then reports the run as aborted.
        const QString errors = ReadErrorQueue();
        if (ErrorQueueUnread(errors))
            NoteQueueUnread(errors);
        else if (!errors.isEmpty())
            mAbort = 1;
        if (!errors.isEmpty())
            lblRespData->setText(errors);
        return;
    }
    case MacroAction::Halt:
        // Read by RunMacro once this entry returns.
        mHalt = true;
        return;
    case MacroAction::Prompt:
        // Cancel raises mAbort. The entry number in the title is the list row, counted from 0.
        if (MsgBox(step.text, vbOKCancel | vbInformation, QStringLiteral("Operator Prompt #%1").arg(index)) == vbCancel)
            mAbort = 1;
        return;
    case MacroAction::Save: {
        // The reply is logged as received, even when empty or not usable.
        const QString reply = Ask(step.text);
        QString error;
        if (!AppendMacroLog(step.file, index, step.text, reply, error))
            EntryFailed(index, error);
        return;
    }
    case MacroAction::Input: {
        const QString answer = InputBox(step.text, QStringLiteral("Parameter Input"), QString());
        // An empty answer sends nothing. Otherwise, e.g. command "volt" and answer "120", "volt
        // 120" is sent.
        if (!answer.isEmpty())
            SendMacroText(index, step, step.command + QLatin1Char(' ') + answer);
        return;
    }
    case MacroAction::Send:
        // The last read reply follows the text directly, e.g. text "volt " and reply "120" give
        // "volt 120".
        SendMacroText(index, step, step.appendLastRead ? step.text + mLastRead : step.text);
        return;
    }
}

void MacroWindow::SendMacroText(int index, const MacroStep &step, const QString &text)
{
    // A '?' anywhere makes the text a query, whose reply is shown and may be kept for WRITE.
    if (text.contains(QLatin1Char('?'))) {
        const QString reply = Ask(text);
        lblRespData->setText(reply);
        if (step.keepReply)
            mLastRead = reply;
    } else {
        SendCommand(0, text);
        if (step.waitMs > 0) {
            // Whole seconds, e.g. 5000 ms shows "5".
            SetStatus(DelayText(QString::number(step.waitMs / 1000)));
            DelayMs(float(step.waitMs));
            SetStatus(kInProgress);
        }
    }
    // Runs after each sent entry when the box is checked. Errors are shown, and an unread queue is
    // also recorded, which stops the run.
    if (chkErrorCheck->isChecked()) {
        const QString errors = ReadErrorQueue();
        if (!errors.isEmpty())
            MsgBox(errors, vbExclamation, QStringLiteral("Macro Runtime Error at entry #%1").arg(index));
        if (ErrorQueueUnread(errors))
            NoteQueueUnread(errors);
    }
}

void MacroWindow::NoteQueueUnread(const QString &errors)
{
    // Keeps the text from kErrorQueueUnreadText onward. Only reached when ErrorQueueUnread has
    // found it.
    mQueueUnread = errors.mid(errors.indexOf(kErrorQueueUnreadText)).trimmed();
    SetStatus(mQueueUnread);
}

QString MacroWindow::Ask(const QString &query)
{
    const QString reply = QuerySource(0, query, 2);
    // Text the source could have sent is an answer; silence or garbage is not, but garbage came
    // from a source that still answers.
    const bool usable = !reply.isEmpty() && IsReplyText(reply);
    // Every reply is recorded with its usability. An unusable one also leaves the quoted query in
    // mUnread for the stop message.
    mReplies.NoteReply(reply, usable);
    if (!usable)
        mUnread = QLatin1Char('"') + query + QLatin1Char('"');
    return reply;
}

// The entry is left and the run goes on; the status text says which entry failed and why.
void MacroWindow::EntryFailed(int index, const QString &why)
{
    // e.g. "Entry #3 failed: the directive's arguments are incomplete.", where the number is the
    // list row counted from 0.
    mLastFailure = QStringLiteral("Entry #%1 failed: %2.").arg(index).arg(why);
    SetStatus(mLastFailure);
}
