// "Transient Control": layout, menus, activation, the repeat and start-phase boxes, the trigger
// source rule, File New, .TRL files, rows and printing.
#include "transient/TransientControlWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourcePolls.h"
#include "link/Waits.h"
#include "platform/FileDialogs.h"
#include "platform/FormActivation.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "station/MeasureGlobals.h"
#include "transient/Globals.h"
#include "transient/ListGrid.h"

namespace {

// Help topic opened by the Help menu entry.
constexpr int kHelpTopic = 800;
// Twips per pixel at 96 dots per inch (1440 / 96): the layout sizes below are in twips and are
// divided by this before they reach Qt.
constexpr int kTwipsPerPixel = 15;
// The window's starting size; resizeEvent also treats it as the threshold above which the grid
// grows with the window.
constexpr int kDesignWidth = 10875;     // twips
constexpr int kDesignHeight = 5955;
// Grid size used while the window is no larger than its starting size.
constexpr int kGridWidth = 10605;
constexpr int kGridHeight = 4095;
// Upper end of the repeat count that ValidateRepeatCount keeps in the box; the lower end is 1.
constexpr int kMaxRepeat = 99999;
// Wait after the transient is started before the first status query, then the wait before each
// further query.
constexpr float kFirstPollDelayMs = 300;
constexpr float kPollDelayMs = 500;
// Time-out in seconds for each "trig:stat?" reply.
constexpr int kQuerySeconds = 2;

const QString kFilter = QStringLiteral("Transient List File (*.TRL)|*.TRL|All Files (*.*)|*.*");
const QString kExtension = QStringLiteral(".trl");

// A chosen name without any point in the file's own name gets the list files' extension.
QString WithListExtension(const QString &path)
{
    // For example, "C:\lists\run1" becomes "C:\lists\run1.trl", while a name whose own part
    // already has a point is returned as given.
    return WithDefaultExtension(path, kExtension);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

TransientControlWindow::TransientControlWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTrnstList"));
    setWindowTitle(QStringLiteral("Transient Control"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    BuildControls();
    BuildMenus();

    // The menu captions are string-table ids until this call; the phase check boxes are labelled
    // after it, so their texts are the ones that stay.
    LoadResCaptions(this);
    // The first family's voltage boxes read "Volt 1/2/3 Select"; other models keep the letters A,
    // B and C.
    const bool digits = IsFirstFamily(gModelIndex);
    for (int phase = 1; phase <= 3; ++phase)
        chkSelect[phase]->setText(QStringLiteral("Volt %1 Select")
                                      .arg(digits ? QString::number(phase) : QString(QChar(u'A' + phase - 1))));
    resize(kDesignWidth / kTwipsPerPixel, kDesignHeight / kTwipsPerPixel);
    CentreForm(this);
    // The grid is set up for the present source before the lists are shown in it, so the lists
    // fill the columns that setup made.
    Initialize_Grid();
    ListsToGrid(*grdTransList, gDirectLists);
    // Each later activation runs Form_Activate, which rebuilds the grid and reads the repeat count
    // back.
    WatchFormActivation(this, [this] { Form_Activate(); });
}

void TransientControlWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    fraTrigSource = new QGroupBox(QStringLiteral("Trigger Source:"), central);
    named(fraTrigSource, "fraTrigSource");
    auto *trigLayout = new QHBoxLayout(fraTrigSource);
    auto *sources = new QVBoxLayout;
    auto *sourceGroup = new QButtonGroup(this);
    // Button ids 0..2 match the trigger-source index that is saved in list files and sent with a
    // run.
    const char *sourceCaptions[3] = {"Immediate", "ExtTrig", "GPIB GET"};
    for (int i = 0; i < 3; ++i) {
        optTrigSource[i] = new QRadioButton(QLatin1String(sourceCaptions[i]), fraTrigSource);
        optTrigSource[i]->setObjectName(QStringLiteral("optTrigSource_%1").arg(i));
        sourceGroup->addButton(optTrigSource[i], i);
        sources->addWidget(optTrigSource[i]);
        // Set from code (a file load) it acts as a click, as the option always has.
        connect(optTrigSource[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTrigSource_Click(i);
        });
    }
    trigLayout->addLayout(sources);
    fraStep = new QGroupBox(QStringLiteral("Step:"), fraTrigSource);
    named(fraStep, "fraStep");
    fraStep->setToolTip(QStringLiteral("Pace transient using dwell time only (Auto) or triggered (Once)"));
    auto *stepLayout = new QVBoxLayout(fraStep);
    optAuto = new QRadioButton(QStringLiteral("Auto"), fraStep);
    named(optAuto, "optAuto");
    optOnce = new QRadioButton(QStringLiteral("Once"), fraStep);
    named(optOnce, "optOnce");
    stepLayout->addWidget(optAuto);
    stepLayout->addWidget(optOnce);
    trigLayout->addWidget(fraStep);
    // Both of these lines follow the Step frame's construction: checking trigger source 0 runs
    // optTrigSource_Click, which ticks optAuto and disables fraStep, so the window opens with the
    // Step frame greyed out.
    optAuto->setChecked(true);
    optTrigSource[0]->setChecked(true);

    chkRetrigger = new QCheckBox(QStringLiteral("Retrig"), central);
    named(chkRetrigger, "chkRetrigger");
    chkRetrigger->setToolTip(QStringLiteral("Select to force retrigger for each repeat"));
    // Retrig starts ticked, so each repeat is retriggered unless the engineer clears it.
    chkRetrigger->setChecked(true);
    lblRepeat = new QLabel(QStringLiteral("&Repeat:"), central);
    named(lblRepeat, "lblRepeat");
    txtRepeat = new QLineEdit(QStringLiteral("1"), central);
    named(txtRepeat, "txtRepeat");
    txtRepeat->setAlignment(Qt::AlignCenter);
    // The buddy lets Alt+R move the focus into the repeat box.
    lblRepeat->setBuddy(txtRepeat);
    auto *repeatBox = new QGridLayout;
    repeatBox->addWidget(chkRetrigger, 0, 0, 1, 2);
    repeatBox->addWidget(lblRepeat, 1, 0);
    repeatBox->addWidget(txtRepeat, 1, 1);

    fraPhaseAngle = new QGroupBox(QStringLiteral("&Phase Angle:"), central);
    named(fraPhaseAngle, "fraPhaseAngle");
    auto *phaseLayout = new QGridLayout(fraPhaseAngle);
    auto *phaseGroup = new QButtonGroup(this);
    optPhaseAngle[0] = new QRadioButton(QStringLiteral("Start Randomly"), fraPhaseAngle);
    optPhaseAngle[1] = new QRadioButton(QStringLiteral("Start at:"), fraPhaseAngle);
    for (int i = 0; i < 2; ++i) {
        optPhaseAngle[i]->setObjectName(QStringLiteral("optPhaseAngle_%1").arg(i));
        phaseGroup->addButton(optPhaseAngle[i], i);
    }
    // Start Randomly is the default; txtPhaseAngle is only read when "Start at:" is chosen.
    optPhaseAngle[0]->setChecked(true);
    txtPhaseAngle = new QLineEdit(QStringLiteral("0.0"), fraPhaseAngle);
    named(txtPhaseAngle, "txtPhaseAngle");
    txtPhaseAngle->setAlignment(Qt::AlignCenter);
    phaseLayout->addWidget(optPhaseAngle[0], 0, 0, 1, 2);
    phaseLayout->addWidget(optPhaseAngle[1], 1, 0);
    phaseLayout->addWidget(txtPhaseAngle, 1, 1);

    fraSelection = new QGroupBox(QStringLiteral("&List Selections:"), central);
    named(fraSelection, "fraSelection");
    auto *selectionLayout = new QGridLayout(fraSelection);
    // Index 0 is the frequency box and 1..3 are the voltage boxes; the constructor relabels 1..3
    // for each model family.
    const char *selectCaptions[4] = {"Freq Select", "Volt A Select", "Volt B Select", "Volt C Select"};
    for (int i = 0; i < 4; ++i) {
        chkSelect[i] = new QCheckBox(QLatin1String(selectCaptions[i]), fraSelection);
        chkSelect[i]->setObjectName(QStringLiteral("chkSelect_%1").arg(i));
        // The three voltage lists start selected and the frequency list does not.
        chkSelect[i]->setChecked(i > 0);
        // Laid out as a 2x2 grid: index 0 goes to row 0 column 0, 1 to row 0 column 1, 2 to row 1
        // column 0 and 3 to row 1 column 1.
        selectionLayout->addWidget(chkSelect[i], i / 2, i % 2);
    }

    grdTransList = new SpreadGrid(central);
    named(grdTransList, "grdTransList");

    lblComment = new QLabel(QStringLiteral("Comment:"), central);
    named(lblComment, "lblComment");
    txtComment = new QLineEdit(central);
    named(txtComment, "txtComment");
    lblComment->setBuddy(txtComment);

    cmdStart = new QPushButton(QStringLiteral("&Start"), central);
    named(cmdStart, "cmdStart");
    cmdStop = new QPushButton(QStringLiteral("S&top"), central);
    named(cmdStop, "cmdStop");
    cmdStop->setEnabled(false);
    for (QPushButton *b : {cmdStart, cmdStop})
        b->setAutoDefault(false);

    auto *settingsRow = new QHBoxLayout;
    settingsRow->addWidget(fraTrigSource);
    settingsRow->addLayout(repeatBox);
    settingsRow->addWidget(fraPhaseAngle);
    settingsRow->addWidget(fraSelection);
    settingsRow->addStretch(1);
    auto *commentRow = new QHBoxLayout;
    commentRow->addWidget(lblComment);
    commentRow->addWidget(txtComment, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(CreateOutputIndicator(central));
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdStart);
    buttonRow->addWidget(cmdStop);
    auto *top = new QVBoxLayout(central);
    top->addLayout(settingsRow);
    top->addWidget(grdTransList, 1, Qt::AlignLeft);
    top->addLayout(commentRow);
    top->addLayout(buttonRow);

    StatusBar1 = new QStatusBar(this);
    named(StatusBar1, "StatusBar1");
    StatusBar1->setToolTip(QStringLiteral("Status"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("Ready..."));
    setStatusBar(StatusBar1);

    // Both boxes are checked on Enter and on focus-out by eventFilter.
    txtRepeat->installEventFilter(this);
    txtPhaseAngle->installEventFilter(this);
}

void TransientControlWindow::BuildMenus()
{
    // Captions are string-table ids until LoadResCaptions puts the texts in.
    auto entry = [this](QMenu *menu, const char *name, const char *id, void (TransientControlWindow::*click)()) {
        QAction *a = menu->addAction(QLatin1String(id));
        a->setObjectName(QString::fromLatin1(name));
        // A null handler (Exit) lets the caller connect the action to a slot of another class.
        if (click)
            connect(a, &QAction::triggered, this, click);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("1000"));
    file->setObjectName(QStringLiteral("mnuFule"));
    entry(file, "mnuFNew", "1001", &TransientControlWindow::mnuFNew_Click);
    entry(file, "mnuFOpen", "1002", &TransientControlWindow::mnuFOpen_Click);
    entry(file, "mnuFSave", "1004", &TransientControlWindow::mnuFSave_Click);
    entry(file, "mnuFAs", "1005", &TransientControlWindow::mnuFAs_Click);
    file->addSeparator();
    entry(file, "mnuFPrint", "1010", &TransientControlWindow::mnuFPrint_Click);
    file->addSeparator();
    QAction *exit = entry(file, "mnuFExit", "1012", nullptr);
    // Exit goes through close(), so closeEvent still stops a running transient before the window
    // shuts.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("1020"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    entry(edit, "mnuEInsert", "1027", &TransientControlWindow::mnuEInsert_Click);
    entry(edit, "mnuEDelete", "1028", &TransientControlWindow::mnuEDelete_Click);

    QMenu *transient = menuBar()->addMenu(QStringLiteral("1060"));
    transient->setObjectName(QStringLiteral("mnuTrans"));
    // The Run/Stop menu entries and the Start/Stop buttons share the same two slots, and
    // ShowRunning enables and disables both pairs together.
    mnuTRun = entry(transient, "mnuTRun", "1061", &TransientControlWindow::RunLists);
    mnuTStop = entry(transient, "mnuTStop", "1062", &TransientControlWindow::StopLists);
    mnuTStop->setEnabled(false);
    transient->addSeparator();
    entry(transient, "mnuTRead", "1063", &TransientControlWindow::ReadSourceListClick);
    entry(transient, "mnuTWrite", "1064", &TransientControlWindow::WriteSourceList);
    connect(cmdStart, &QPushButton::clicked, this, &TransientControlWindow::RunLists);
    connect(cmdStop, &QPushButton::clicked, this, &TransientControlWindow::StopLists);

    QAction *help = menuBar()->addAction(QStringLiteral("1090"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
}

// ---------------------------------------------------------------------------------------------
// Activation and placement
// ---------------------------------------------------------------------------------------------

void TransientControlWindow::Form_Activate()
{
    // What was typed into the grid goes into the table first, so that rebuilding the grid for
    // the present source keeps it.
    GridToLists(*grdTransList, gDirectLists);
    Initialize_Grid();
    // The viewport is repainted before the lists are put back, so the cells left over from the old
    // layout are cleared from the screen.
    grdTransList->viewport()->update();
    ListsToGrid(*grdTransList, gDirectLists);
    // During a run the poll loop owns the link; the box keeps the count the run was sent.
    if (!mRunning)
        txtRepeat->setText(ReadRepeatCount());
    // The output indicator is refreshed because other windows can switch the output while this one
    // is inactive.
    ShowOutputState(this);
}

void TransientControlWindow::Initialize_Grid()
{
    // The setup uses the grid width that resizeEvent last computed, so after a resize the next
    // activation lays the columns out to fit that width.
    const ListGridSetup setup = CurrentListGridSetup(mGridWidthTwips);
    SetupListGrid(*grdTransList, setup);
    const ListConfig &c = setup.config;
    // The phase B box is shown only for a multi-phase source that is not split-phase; the phase C
    // box is shown for any multi-phase source.
    const bool phaseB = c.multiPhase && !c.splitPhase;
    chkSelect[2]->setVisible(phaseB);
    chkSelect[3]->setVisible(c.multiPhase);
    // Hidden voltage boxes are unticked, so their lists are neither sent nor saved as selected.
    if (!phaseB)
        chkSelect[2]->setChecked(false);
    if (!c.multiPhase)
        chkSelect[3]->setChecked(false);
    // Hidden in DC mode, the frequency box keeps its tick.
    chkSelect[0]->setVisible(c.ac);
    fraPhaseAngle->setVisible(c.ac);
}

void TransientControlWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Window sizes are converted to twips so they can be compared with the design sizes; the menu
    // bar's height is taken off the inner height.
    const int innerWidth = width() * kTwipsPerPixel;
    const int innerHeight = (height() - menuBar()->height()) * kTwipsPerPixel;
    // For example, a window 800 px wide is 12000 twips, more than 10875, so the grid becomes 11730
    // twips, or 782 px; a window no wider than the design keeps 10605 twips.
    mGridWidthTwips = innerWidth > kDesignWidth ? innerWidth - 270 : kGridWidth;
    const int gridHeight = innerHeight > kDesignHeight ? innerHeight - 1860 : kGridHeight;
    grdTransList->setFixedWidth(int(mGridWidthTwips) / kTwipsPerPixel);
    // The grid's minimum height never goes above the design height, so a tall window does not
    // force a taller minimum.
    grdTransList->setMinimumHeight(std::min(gridHeight, kGridHeight) / kTwipsPerPixel);
}

// ---------------------------------------------------------------------------------------------
// Settings boxes
// ---------------------------------------------------------------------------------------------

bool TransientControlWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    // Focus-out validates without consuming the event, so the focus still moves on.
    if (enter || event->type() == QEvent::FocusOut) {
        if (watched == txtRepeat)
            ValidateRepeatCount();
        else if (watched == txtPhaseAngle)
            ValidateStartPhase();
        if (enter)
            return true;    // the key is the box's, never a button's
    }
    return QMainWindow::eventFilter(watched, event);
}

void TransientControlWindow::ValidateRepeatCount()
{
    // The text is rounded to a whole count using the default round-to-nearest-even mode: "2.5"
    // becomes 2 and "3.5" becomes 4.
    const double rounded = std::nearbyint(ParseDouble(txtRepeat->text()));
    double count = rounded;
    // Any value outside the 32-bit range becomes 99999 before the clamp; for example, "-1e12" ends
    // up as 99999 rather than as 1.
    if (rounded > std::numeric_limits<qint32>::max() || rounded < std::numeric_limits<qint32>::min())
        count = kMaxRepeat;
    // Values still below 1 become 1: "0" and "-5" both show as "1".
    count = std::clamp(count, 1.0, double(kMaxRepeat));
    txtRepeat->setText(QString::number(qint64(count)));
}

void TransientControlWindow::ValidateStartPhase()
{
    // For example, "400" becomes "360.0" and "-725" becomes "-360.0"; values in range are kept and
    // shown with one decimal.
    const float angle = std::clamp(ParseSingle(txtPhaseAngle->text()), -360.0f, 360.0f);
    txtPhaseAngle->setText(FormatLocaleNumber(angle, QStringLiteral("##0.0")));
}

void TransientControlWindow::optTrigSource_Click(int index)
{
    // An Immediate trigger always paces by dwell time, so Auto is forced and the Step frame is
    // disabled; ExtTrig and GPIB GET let Once be chosen.
    if (index == 0)
        optAuto->setChecked(true);
    fraStep->setEnabled(index != 0);
}

// ---------------------------------------------------------------------------------------------
// File New, rows and printing
// ---------------------------------------------------------------------------------------------

void TransientControlWindow::mnuFNew_Click()
{
    // The default button is No, so pressing Enter keeps the lists.
    if (MsgBox(QStringLiteral("This operation will erase all transient\r\ninformation shown in this window!\r\n"
                              "Are you sure you want to continue ?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    // Only the grid and the list table are cleared; the settings boxes and gDirectListFileName
    // stay, so a later Save writes to the file last opened or saved.
    ClearListGrid(*grdTransList);
    ClearListTable(gDirectLists);
}

// The active cell stays at its row, so the new empty row is ready for typing and a second
// Delete removes the row that moved up.
void TransientControlWindow::mnuEInsert_Click()
{
    const int col = grdTransList->ActiveCol();
    const int row = grdTransList->ActiveRow();
    // A row below 1 means there is no data row under the cursor, so nothing is inserted.
    if (row < 1)
        return;
    grdTransList->InsertRow(row);
    grdTransList->SetActiveCell(col, row);
}

void TransientControlWindow::mnuEDelete_Click()
{
    const int col = grdTransList->ActiveCol();
    const int row = grdTransList->ActiveRow();
    // A row below 1 means there is no data row under the cursor, so nothing is deleted.
    if (row < 1)
        return;
    grdTransList->DeleteRow(row);
    grdTransList->SetActiveCell(col, row);
}

void TransientControlWindow::mnuFPrint_Click()
{
    QString error;
    // The report is printed from the grid as shown, with the current list file name; on failure a
    // box names the error.
    if (!PrintListReport(*grdTransList, gDirectListFileName, error))
        MsgBox(error, vbExclamation);
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

DirectListSettings TransientControlWindow::ShownSettings() const
{
    // Flags are stored as -1 when set and 0 when not, the same values ShowSettings tests against
    // 0.
    DirectListSettings s;
    s.comment = txtComment->text();
    s.repeat = ParseDouble(txtRepeat->text());
    for (int i = 0; i < 4; ++i)
        s.select[i] = chkSelect[i]->isChecked() ? 1 : 0;
    for (int i = 0; i < 2; ++i)
        s.startPhase[i] = optPhaseAngle[i]->isChecked() ? -1 : 0;
    s.phaseAngle = ParseSingle(txtPhaseAngle->text());
    s.trigSource = 0;
    // The last checked button wins; 0 (Immediate) remains the default if none is checked.
    for (int i = 0; i < 3; ++i)
        if (optTrigSource[i]->isChecked())
            s.trigSource = i;
    s.stepAuto = optAuto->isChecked() ? -1 : 0;
    s.stepOnce = optOnce->isChecked() ? -1 : 0;
    return s;
}

void TransientControlWindow::ShowSettings(const DirectListSettings &s)
{
    // An empty saved comment leaves whatever is already typed in the box.
    if (!s.comment.isEmpty())
        txtComment->setText(s.comment);
    // The repeat count is shown whole (a saved 12.7 shows as 12) and is not validated until the
    // box is left or a run starts.
    txtRepeat->setText(QString::number(qint64(s.repeat)));
    for (int i = 0; i < 4; ++i)
        chkSelect[i]->setChecked(s.select[i] != 0);
    // If both start-phase flags are set, the later button wins, because the two buttons are
    // exclusive in their group.
    for (int i = 0; i < 2; ++i)
        if (s.startPhase[i] != 0)
            optPhaseAngle[i]->setChecked(true);
    txtPhaseAngle->setText(FormatLocaleNumber(s.phaseAngle, QStringLiteral("##0.0")));
    optTrigSource[s.trigSource]->setChecked(true);
    // Checking a button that is already checked emits no toggled signal, so the click is run
    // directly to bring the Step frame into line with the file.
    optTrigSource_Click(s.trigSource);
    // This comes after the trigger-source click, so a file that asks for Once keeps it even though
    // an Immediate trigger has just forced Auto; if neither flag is set, the buttons stay as they
    // were.
    if (s.stepAuto != 0)
        optAuto->setChecked(true);
    if (s.stepOnce != 0)
        optOnce->setChecked(true);
}

bool TransientControlWindow::SaveListFile(const QString &path)
{
    // Grid edits go into the table first, so the file holds what is on screen.
    GridToLists(*grdTransList, gDirectLists);
    QString error;
    if (!SaveDirectListFile(path, ShownSettings(), gDirectLists, error)) {
        MsgBox(QStringLiteral("Trapped error ") + error, vbExclamation);
        return false;
    }
    // The name is remembered only after a successful write, so a failed Save As leaves Save
    // pointing at the old file.
    gDirectListFileName = path;
    return true;
}

bool TransientControlWindow::LoadListFile(const QString &path)
{
    DirectListSettings s;
    QString error;
    // On failure the box says why, and gDirectListFileName and the boxes are left as they were;
    // the list table is whatever LoadDirectListFile left in it.
    if (!LoadDirectListFile(path, s, gDirectLists, error)) {
        MsgBox(QStringLiteral("Trapped error ") + error, vbExclamation);
        return false;
    }
    // Settings come before the grid so that the selection boxes are set when the lists are shown.
    ShowSettings(s);
    gDirectListFileName = path;
    ListsToGrid(*grdTransList, gDirectLists);
    return true;
}

void TransientControlWindow::mnuFOpen_Click()
{
    dlgTransFile.Filter = kFilter;
    dlgTransFile.FilterIndex = 1;
    dlgTransFile.DialogTitle = QStringLiteral("Open Transient List File...");
    if (!dlgTransFile.ShowOpen(this))
        return;
    // The extension is added before the type check, so a name typed without one is checked as a
    // list file.
    const QString path = WithListExtension(dlgTransFile.FileName);
    // A file that does not have the list extension ends Open here, with whatever message
    // CheckOpenedFileType gives.
    if (!CheckOpenedFileType(path, kExtension))
        return;
    LoadListFile(path);
}

void TransientControlWindow::mnuFSave_Click()
{
    // With no file opened or saved yet, Save acts as Save As.
    if (gDirectListFileName.isEmpty()) {
        mnuFAs_Click();
        return;
    }
    SaveListFile(gDirectListFileName);
}

void TransientControlWindow::mnuFAs_Click()
{
    dlgTransFile.Filter = kFilter;
    dlgTransFile.FilterIndex = 1;
    dlgTransFile.DialogTitle = QStringLiteral("Save Transient List As ...");
    if (!dlgTransFile.ShowSave(this))
        return;
    // A name without an extension gets the one that Open looks for.
    const QString path = WithListExtension(dlgTransFile.FileName);
    // When the chosen file exists and the engineer declines to overwrite it, nothing is written.
    if (!OverwriteAgreed(path))
        return;
    SaveListFile(path);
}

// ---------------------------------------------------------------------------------------------
// Transient menu, Start and Stop
// ---------------------------------------------------------------------------------------------

ListRunSettings TransientControlWindow::RunSettings() const
{
    ListRunSettings s;
    for (int i = 0; i < 4; ++i)
        s.select[i] = chkSelect[i]->isChecked();
    // Once is taken as the opposite of Auto: the run settings keep only the Auto flag.
    s.stepAuto = optAuto->isChecked();
    s.repeatText = txtRepeat->text();
    s.trigSource = 0;
    for (int i = 0; i < 3; ++i)
        if (optTrigSource[i]->isChecked())
            s.trigSource = i;
    s.retrigger = chkRetrigger->isChecked();
    // The angle text is always passed on; startAt tells whether it applies.
    s.startAt = optPhaseAngle[1]->isChecked();
    s.phaseAngleText = txtPhaseAngle->text();
    return s;
}

// The lists are checked before anything goes out: a refused list leaves the source as it was,
// and the engineer is taken to the cell to fill in, which may lie beyond the grid's right edge.
bool TransientControlWindow::ListsAccepted(const ListRunSettings &settings)
{
    ListCell at;
    const QString refusal = CheckListDownload(gDirectLists, settings, CurrentListConfig(), &at);
    if (refusal.isEmpty())
        return true;
    ShowListCell(at);
    MsgBox(refusal, vbExclamation);
    // The focus moves to the grid only for a cell inside it; a refusal with no list column leaves
    // the focus where it is.
    if (at.list > 0)
        grdTransList->setFocus();
    return false;
}

void TransientControlWindow::ShowListCell(const ListCell &at)
{
    // A hidden column (the frequency lists in DC mode) cannot be shown; the message names it.
    if (at.list < 1 || grdTransList->ColHidden(at.list))
        return;
    grdTransList->SetActiveCell(at.list, at.point);
    // ListCell numbers columns and points from 1, while the model indexes from 0, hence the minus
    // one on both.
    grdTransList->scrollTo(grdTransList->model()->index(at.point - 1, at.list - 1));
}

void TransientControlWindow::WriteSourceList()
{
    GridToLists(*grdTransList, gDirectLists);
    const ListRunSettings settings = RunSettings();
    if (!ListsAccepted(settings))
        return;
    // Unlike Run, Write only downloads the lists: no trigger is configured, the error queue is not
    // read and nothing starts.
    SendDefaultLists();
    DownloadLists(gDirectLists, settings);
}

void TransientControlWindow::ReadSourceListClick()
{
    ReadSourceLists(gDirectLists);
    // The grid is cleared before it is filled, so rows beyond the lists that were read do not keep
    // old values.
    ClearListGrid(*grdTransList);
    ListsToGrid(*grdTransList, gDirectLists);
    // The source's repeat count replaces the one in the box.
    txtRepeat->setText(ReadRepeatCount());
}

void TransientControlWindow::RunLists()
{
    // Start during a run is ignored, whether it comes from the button or the menu.
    if (mRunning)
        return;
    // Run from the menu leaves the focus in the box: the count is sent as the rule makes it.
    ValidateRepeatCount();
    GridToLists(*grdTransList, gDirectLists);
    const ListRunSettings settings = RunSettings();
    if (!ListsAccepted(settings))
        return;
    SendDefaultLists();
    // Trigger set-up goes before the lists are downloaded; one read of the error queue after both
    // covers all of these commands, and any error stops the run before the output is switched on.
    ConfigureListTrigger(gDirectLists, settings);
    DownloadLists(gDirectLists, settings);
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty()) {
        MsgBox(QStringLiteral("Programming Error. Transient run aborted.\r\n") + errors, vbExclamation);
        return;
    }
    RunListTransient();
}

void TransientControlWindow::StopLists()
{
    mStopFlag = true;
    // A command sent while a query waits for its reply would be dropped: the poll loop stops the
    // transient as soon as its query returns.
    if (QueryUnderWay())
        mStopPending = true;
    else
        StopListTransient();
}

void TransientControlWindow::ShowRunning(bool running)
{
    cmdStart->setEnabled(!running);
    mnuTRun->setEnabled(!running);
    cmdStop->setEnabled(running);
    mnuTStop->setEnabled(running);
}

void TransientControlWindow::RunListTransient()
{
    ShowRunning(true);
    mRunning = true;
    mClosing = false;
    mStopPending = false;
    mEndLost = false;
    // In simulation the loop polls once and ends.
    mStopFlag = gInterfaceType == 0;

    SendCommand(0, QStringLiteral("outp 1"));
    // The output is marked on only after the relay hold-off delay has passed.
    DelayMs(float(gRelayHoldOffMs));
    gSteadyState.OutputOn = 1;
    ShowOutputState(this);
    // When list 14 holds points, sequence 3 is started before sequence 1 and gTransientArmed is
    // set; otherwise only sequence 1 starts.
    if (ListPointCount(gDirectLists, 14) > 0) {
        SendCommand(0, QStringLiteral(":init:seq3"));
        SendCommand(0, QStringLiteral(":init:seq1"));
        gTransientArmed = true;
    } else {
        SendCommand(0, QStringLiteral(":init:seq1"));
    }
    StatusBar1->showMessage(QStringLiteral("Transient in progress, polling status..."));
    DelayMs(kFirstPollDelayMs);

    // processEvents and the status query both let Stop and close run in the middle of the loop;
    // the guarded pointer tells whether the window still exists after each of them.
    const QPointer<TransientControlWindow> self(this);
    SourcePollWatch polls;
    for (;;) {
        QCoreApplication::processEvents();
        if (!self || mClosing)
            return;     // closing stopped the run; the window is left alone
        DelayMs(kPollDelayMs);
        // A reply that does not come within kQuerySeconds is handed to ListStatusReply like any
        // other reply.
        const QString state = QuerySource(0, QStringLiteral("trig:stat?"), kQuerySeconds);
        if (!self)
            return;
        if (mClosing) {
            // Closed while this query waited: the stop and the fixed modes could not go out then.
            if (mStopPending) {
                mStopPending = false;
                StopListTransient();
                if (gInterfaceType != 0)
                    SetFixedModes();
            }
            return;
        }
        // A Stop that came while the query waited is sent now that the link is free; mStopFlag,
        // also set by Stop, then ends the loop below.
        if (mStopPending) {
            mStopPending = false;
            StopListTransient();
        }
        const PollReply reply = ListStatusReply(state);
        // A set mStopFlag ends the loop even when the source still answers "BUSY", so a Stop and
        // the simulation both leave here.
        if (reply == PollReply::Done || mStopFlag)
            break;
        // No answer, or one that is neither "IDLE" nor "BUSY", is never the end of the run.
        polls.Note(reply);
        // Only replies that are not Done are counted, so a source that answers steadily never
        // trips this check.
        if (polls.GaveUp()) {
            // Stop's commands first: a source that stopped answering may still listen.
            StatusBar1->showMessage(polls.Reason());
            // The box adds whether the abort reached the source, in the same sentence that gives
            // the reason.
            const bool reached = StopListTransient(&polls);
            MsgBox(polls.Reason() + QStringLiteral("\r\nTransient run ended.")
                       + (reached ? SourcePollWatch::AbortOutcome() : kSourceNotPutBackText),
                   vbExclamation);
            return;
        }
    }
    // A Stop whose abort could not reach the source has said so: the run did not complete.
    if (mEndLost)
        return;
    // After completion StopListTransient still sends the abort and reads the error queue,
    // returning the source to its idle state.
    StatusBar1->showMessage(QStringLiteral("Transient execution completed."));
    StopListTransient();
}

bool TransientControlWindow::StopListTransient(const SourcePollWatch *gaveUp)
{
    // The buttons and mRunning are reset before anything is sent, so Start is offered again
    // whatever happens to the abort.
    ShowRunning(false);
    mRunning = false;
    auto sendEnd = [] {
        SendCommand(0, QStringLiteral("abort"));
        DelayMs(200);
    };
    // A link that is still up but a source that stopped answering gets the abort without the
    // put-back and its error-queue read; true is returned because the command was sent.
    if (gaveUp && !gaveUp->LinkLost()) {
        // A source that stopped answering would only let the error-queue read wait its time-out.
        sendEnd();
        return true;
    }
    const RunEndOutcome end = PutSourceBack(sendEnd);
    // The poll loop's own box reports the outcome, so nothing is shown here.
    if (gaveUp)
        return end.reached;
    if (!end.reached) {
        // mEndLost tells the poll loop not to report the run as completed.
        mEndLost = true;
        StatusBar1->showMessage(end.Text());
        MsgBox(end.Text(), vbExclamation);
        return false;
    }
    if (!end.errors.isEmpty()) {
        const QString text = QStringLiteral("Source Error: \r\n") + end.errors;
        MsgBox(text, vbExclamation);
        StatusBar1->showMessage(text);
    }
    return true;
}

void TransientControlWindow::closeEvent(QCloseEvent *event)
{
    // A run is stopped first; its poll loop then ends without touching the window.
    if (mRunning) {
        mStopFlag = true;
        mClosing = true;
        // While a query is waiting for its reply, nothing can be sent: the window closes at once
        // and the poll loop sends the stop and sets the fixed modes when the query returns.
        if (QueryUnderWay()) {
            mStopPending = true;   // the poll loop stops the run and sets the fixed modes
            QMainWindow::closeEvent(event);
            return;
        }
        // This sends the abort while the window is still open; the poll loop then sees mClosing
        // and returns.
        StopListTransient();
    }
    // Outside the simulation the source is put back into its fixed modes whenever the window
    // closes, whether or not a run was in progress.
    if (gInterfaceType != 0)
        SetFixedModes();
    QMainWindow::closeEvent(event);
}
