// The bus monitor window: its list of traffic lines, the display switches of the command
// layer, copying, clearing and saving trace files.
#include "link/BusMonitorWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <cerrno>
#include <QScreen>
#include <QShortcut>
#include <QTime>
#include <QVBoxLayout>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/WholeFile.h"

// The one monitor that every writer reaches. The constructor sets it last, and an accepted close
// or the destructor clears it.
BusMonitorWindow *gViewerForm = nullptr;

namespace {

// AddMonitorLine empties the list only when it already holds more than 32700 lines. At 32701 lines
// the next line clears the list and becomes its only line, so the list never holds more than
// 32701.
constexpr int kMonitorLineLimit = 32700;   // above this many lines a writer empties the list
// This converts twip sizes to pixels with integer division: 3030 / 15 = 202 pixels of minimum
// width, and 400 / 15 = 26 pixels left free at the bottom.
constexpr int kTwipsPerPixel = 15;

// ---------------------------------------------------------------------------------------------
// Trace file text
// ---------------------------------------------------------------------------------------------

QString TraceModeText(int mode)
{
    // This is the fourth header line of a trace file. Any mode other than the two filtered ones
    // gives plain "Command Trace".
    switch (mode) {
    case BusMonitorWindow::TRACE_RESPONSES: return QStringLiteral("Command Trace - response data only");
    case BusMonitorWindow::TRACE_COMMANDS: return QStringLiteral("Command Trace - command output only");
    default: return QStringLiteral("Command Trace");
    }
}

bool LineWanted(const QString &line, int mode)
{
    // A line counts as a reply when it holds a '<' anywhere. Responses-only keeps exactly those
    // lines, commands-only keeps the rest, and any other mode keeps every line.
    const bool reply = line.contains(QLatin1Char('<'));
    switch (mode) {
    case BusMonitorWindow::TRACE_RESPONSES: return reply;
    case BusMonitorWindow::TRACE_COMMANDS: return !reply;
    default: return true;
    }
}

// Error numbers the station has always shown for file failures.
int FileErrorNumber(int systemError)
{
    // Any system error not listed here, zero included, gives 57.
    switch (systemError) {
    case ENOENT:
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 75;   // path/file access error
    case ENOSPC:
    case EDQUOT: return 61;   // disk full
    default: return 57;       // device I/O error
    }
}

} // namespace


// ---------------------------------------------------------------------------------------------
// Construction (the window's Load)
// ---------------------------------------------------------------------------------------------

BusMonitorWindow::BusMonitorWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmViewer"));
    setWindowTitle(QStringLiteral("Command Viewer"));
    // Closing deletes the window, and the destructor then clears gViewerForm if it still points
    // here.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    lstCommands = new QListWidget(central);
    lstCommands->setObjectName(QStringLiteral("lstCommands"));
    // Extended selection lets CopySelection gather several, not necessarily adjacent, lines.
    lstCommands->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstCommands->setUniformItemSizes(true);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(8.25);
    lstCommands->setFont(listFont);
    cmdClose = new QPushButton(QStringLiteral("&Close"), central);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(lstCommands, 1);
    layout->addWidget(cmdClose, 0, Qt::AlignHCenter);
    setCentralWidget(central);
    // Escape clicks Close, so it goes through CloseButton and switches both monitors off. File >
    // Close and the title-bar close box leave the switches as they are.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);
    connect(cmdClose, &QPushButton::clicked, this, &BusMonitorWindow::CloseButton);

    auto addEntry = [](QMenu *menu, QAction *&action, const char *name, const QString &text,
                           const QKeySequence &keys = {}) {
        action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!keys.isEmpty())
            action->setShortcut(keys);
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    addEntry(file, mnuFSave, "mnuFSave", QStringLiteral("Save &All"), QKeySequence(Qt::CTRL | Qt::Key_S));
    addEntry(file, mnuFSOutput, "mnuFSOutput", QStringLiteral("&Save Commands"));
    addEntry(file, mnuFSResponses, "mnuFSResponses", QStringLiteral("Save &Responses"));
    addEntry(file, mnuFExit, "mnuFExit", QStringLiteral("&Close"));
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    addEntry(edit, mnuECopy, "mnuECopy", QStringLiteral("&Copy Selection"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addEntry(edit, mnuEClear, "mnuEClear", QStringLiteral("Cl&ear All"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    addEntry(view, mnuVCommands, "mnuVCommands", QStringLiteral("Show &Commands"));
    addEntry(view, mnuVResponse, "mnuVResponse", QStringLiteral("Show &Response"));
    mnuVCommands->setCheckable(true);
    mnuVCommands->setChecked(true);
    mnuVResponse->setCheckable(true);
    mnuVResponse->setChecked(true);

    connect(mnuFSave, &QAction::triggered, this, [this] { SaveTrace(TRACE_ALL); });
    connect(mnuFSOutput, &QAction::triggered, this, [this] { SaveTrace(TRACE_COMMANDS); });
    connect(mnuFSResponses, &QAction::triggered, this, [this] { SaveTrace(TRACE_RESPONSES); });
    connect(mnuFExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuECopy, &QAction::triggered, this, &BusMonitorWindow::CopySelection);
    connect(mnuEClear, &QAction::triggered, lstCommands, &QListWidget::clear);
    // The View entries store -1 for on and 0 for off in the shared switches.
    connect(mnuVCommands, &QAction::toggled, this, [](bool on) { gMonitorCommands = on ? -1 : 0; });
    connect(mnuVResponse, &QAction::toggled, this, [](bool on) { gMonitorResponses = on ? -1 : 0; });

    PlaceAtRightEdge();
    lstCommands->clear();
    // Both switches are turned on and the pointer is published only once the window is fully
    // built. LoadViewerForm discards the result of new and relies on this assignment.
    gMonitorCommands = -1;
    gMonitorResponses = -1;
    gViewerForm = this;
}

BusMonitorWindow::~BusMonitorWindow()
{
    // The pointer is cleared only if it still names this window; a newer monitor may already have
    // replaced it after this one closed.
    if (gViewerForm == this)
        gViewerForm = nullptr;
}

// Docked at the right edge, from the top down to a little above the bottom of the screen.
void BusMonitorWindow::PlaceAtRightEdge()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the window keeps the size Qt gives it.
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Narrow, yet wide enough for the title beside the window's buttons.
    const int width = qMax(3030 / kTwipsPerPixel, fontMetrics().horizontalAdvance(windowTitle()) + 160);
    const int height = area.height() - 400 / kTwipsPerPixel;
    resize(width, height);
    // QRect::right() is one pixel left of the edge, hence the + 1, so the window's right side
    // touches the screen edge.
    move(area.right() + 1 - width, area.top());
}

// ---------------------------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------------------------

// Unloading: the window is gone for every writer from now on, even before Qt deletes it, so
// the next line loads a fresh monitor instead of landing in a closed one.
void BusMonitorWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // A refused close keeps the window registered.
    if (event->isAccepted() && gViewerForm == this)
        gViewerForm = nullptr;
}

void BusMonitorWindow::CloseButton()
{
    // Unchecking emits toggled only when an entry was checked, so the switches are also set to 0
    // directly, covering entries that were already off.
    mnuVCommands->setChecked(false);
    mnuVResponse->setChecked(false);
    gMonitorCommands = 0;
    gMonitorResponses = 0;
    close();
}

void BusMonitorWindow::CopySelection()
{
    QString text;
    // Selected lines are joined in list order, each followed by CR LF. When nothing is selected,
    // the clipboard is left untouched.
    for (int i = 0; i < lstCommands->count(); ++i) {
        if (lstCommands->item(i)->isSelected())
            text += lstCommands->item(i)->text() + QLatin1String("\r\n");
    }
    if (text.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void BusMonitorWindow::SaveTrace(int mode)
{
    // The dialog works on a copy, so a cancel or a refused overwrite keeps the last name. After
    // the dialog succeeds, the chosen name is stored even when the write fails.
    QString name = mTraceFileName;
    if (!ChooseTraceFile(name))
        return;
    WriteTraceFile(name, mode);
    mTraceFileName = name;
}

// ---------------------------------------------------------------------------------------------
// Trace files
// ---------------------------------------------------------------------------------------------

bool BusMonitorWindow::ChooseTraceFile(QString &name)
{
    // The dialog starts from the last trace name, or from "*.txt" before any trace has been saved.
    dlgFile.FileName = name.isEmpty() ? QStringLiteral("*.txt") : name;
    dlgFile.Filter = QStringLiteral("Tarvo Command Trace (*.txt)|*.TXT|All Files (*.*)|*.*");
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Save Command Trace As ...");
    if (!dlgFile.ShowSave(this))
        return false;
    QString chosen = dlgFile.FileName;
    // Only the file part is checked for a point, so dots in folder names do not count: "trace"
    // becomes "trace.txt", while "trace.log" is kept as it is.
    if (!QFileInfo(chosen).fileName().contains(QLatin1Char('.')))
        chosen += QLatin1String(".txt");
    name = chosen;
    if (!QFileInfo::exists(chosen))
        return true;
    const QString prompt = chosen + QLatin1String(" already exists.\r\nDo you want to overwrite this file?");
    // The question defaults to No, and any answer other than Yes cancels the save.
    return MsgBox(prompt, vbQuestion | vbYesNo | vbDefaultButton2) == vbYes;
}

bool BusMonitorWindow::WriteTraceFile(const QString &name, int mode)
{
    QString first = gProgramTitle;
    AtNextZone(first, gVersionText);
    QString when = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
    AtNextZone(when, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    AtNextZone(when, TraceModeText(mode));

    // The file holds four header lines (title, model and serial number, firmware, date and mode),
    // then the list lines the mode keeps.
    QStringList lines{first,
                      QLatin1String("Model = ") + gModelName + QLatin1String(", S/N = ") + gSerialNumber,
                      QLatin1String("FW rev = ") + ShortestSingleText(gFirmwareRevision)
                          + QLatin1String(", FW p/n = ") + gFirmwarePartNumber,
                      when};
    for (int i = 0; i < lstCommands->count(); ++i) {
        const QString line = lstCommands->item(i)->text();
        if (LineWanted(line, mode))
            lines.append(line);
    }
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");

    // Written to a temporary file and renamed, so a failure never leaves a half-written trace
    // in place of a file the operator agreed to overwrite.
    QString error;
    int code = 0;
    // The text is written in Windows-1252 encoding. On failure, code receives the system error
    // that FileErrorNumber maps to the number shown.
    if (ReplaceFile(name, ToWindows1252(text), error, &code))
        return true;
    MsgBox(QStringLiteral("Error %1: %2").arg(FileErrorNumber(code)).arg(error), vbInformation);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Writers of other windows and of the command layer
// ---------------------------------------------------------------------------------------------

BusMonitorWindow *LoadViewerForm()
{
    // The window builds itself and registers itself in gViewerForm; nothing is shown here.
    if (!gViewerForm)
        new BusMonitorWindow;
    return gViewerForm;
}

void ShowViewerForm()
{
    BusMonitorWindow *form = LoadViewerForm();
    // A minimized monitor is restored rather than just shown.
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
}

void AddMonitorLine(const QString &line)
{
    QListWidget *list = LoadViewerForm()->lstCommands;
    if (list->count() > kMonitorLineLimit)
        list->clear();
    list->addItem(line);
    // The newest line becomes the current row.
    list->setCurrentRow(list->count() - 1);
}
