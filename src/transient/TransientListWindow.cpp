// "Transient List": layout, Load and Activate, closing, the table's edits, the data-mode,
// time-base, nominal-value, run-count and trigger-step rules, transient list files and printing.
#include "transient/TransientListWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "platform/CommandButton.h"
#include "platform/DataFolders.h"
#include "platform/FormActivation.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "station/Settings.h"
#include "transient/ListGrid.h"

namespace {

constexpr int kHelpTopic = 110;
// Sizes given in twips are divided by this to get pixels. For example, 9900 twips wide becomes 660
// pixels.
constexpr int kTwipsPerPixel = 15;
// Pairs of description and pattern separated by '|'. Both Load and Save give it to the file
// dialog.
const QString kFilter = QStringLiteral("Transient List (*.tls)|*.TLS|All Files (*.*)|*.*");
const QString kExtension = QStringLiteral(".tls");
// The '&' makes 'r' the mnemonic; the label's buddy is the grid, so the key focuses the grid.
// PrintTransientReport turns a leading "T&" back into "T".
const QString kGridCaption = QStringLiteral("T&ransient List: ");

// Both the main Return key and the keypad Enter key count as Enter.
bool IsEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, Load and Activate
// ---------------------------------------------------------------------------------------------

TransientListWindow::TransientListWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTrans"));
    setWindowTitle(QStringLiteral("Transient List"));
    // The window object is deleted once a close is accepted. closeEvent ignores the close during a
    // run, so the window survives it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    BuildControls();
    resize(9900 / kTwipsPerPixel, 6180 / kTwipsPerPixel);
    CentreForm(this);
    // Form_Load reads and sets the controls, so it must follow BuildControls. Activation is
    // watched only after the first load.
    Form_Load();
    WatchFormActivation(this, [this] { Form_Activate(); });
}

TransientListWindow::~TransientListWindow() = default;

QString TransientListWindow::DefaultTransientFile()
{
    // The default list is named after the executable with ".dtl" in the user data folder. An
    // executable "app.exe" gives "app.dtl".
    return UserDataPath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".dtl"));
}

void TransientListWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // Sets the object name and returns the pointer with its own type, so it can be assigned to the
    // member directly.
    auto named = [](auto *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    // A null click handler leaves the button unconnected; Help connects its own lambda instead.
    auto button = [&](const char *caption, const char *name, void (TransientListWindow::*click)()) {
        auto *b = CommandButton(QString::fromLatin1(caption), QString::fromLatin1(name), central);
        if (click)
            connect(b, &QPushButton::clicked, this, click);
        return b;
    };

    lblGrid = named(new QLabel(kGridCaption + QStringLiteral("<NEW>"), central), QStringLiteral("lblGrid"));
    auto *lblComment = named(new QLabel(QStringLiteral("Comment:"), central), QStringLiteral("lblComment"));
    txtComment = named(new QLineEdit(QStringLiteral("User comment"), central), QStringLiteral("txtComment"));
    lblComment->setBuddy(txtComment);
    grdRegs = named(new SpreadGrid(central), QStringLiteral("grdRegs"));
    // 3880 twips divided by 15 gives a minimum height of 258 pixels after integer division.
    grdRegs->setMinimumHeight(3880 / kTwipsPerPixel);
    lblGrid->setBuddy(grdRegs);
    // The table wraps the grid it edits. It must exist before Form_Load calls SetupTransientGrid
    // and before any cell signal arrives.
    mTable = std::make_unique<EventTable>(*grdRegs);
    connect(grdRegs, &SpreadGrid::LeaveCell, this, [this](int col, int row, int, int) { grdRegs_LeaveCell(col, row); });
    // A type chosen from the drop-down applies its cells at once, not only when the cell is left.
    connect(grdRegs, &SpreadGrid::Change, this, [this](int col, int row) {
        if (col == COL_TYPE)
            grdRegs_LeaveCell(col, row);
    });
    connect(grdRegs, &SpreadGrid::RightClick, this, &TransientListWindow::grdRegs_RightClick);

    cmdInsert = button("Insert", "cmdInsert", &TransientListWindow::cmdInsert_Click);
    cmdDelete = button("Delete", "cmdDelete", &TransientListWindow::cmdDelete_Click);
    cmdLoad = button("&Load", "cmdLoad", &TransientListWindow::cmdLoad_Click);
    cmdSave = button("Sa&ve", "cmdSave", &TransientListWindow::cmdSave_Click);

    chkCycles = named(new QCheckBox(QStringLiteral("Time in Cycles"), central), QStringLiteral("chkCycles"));
    connect(chkCycles, &QCheckBox::toggled, this, [this] { chkCycles_Click(); });

    fraMode = named(new QGroupBox(QStringLiteral("Data &Mode:"), central), QStringLiteral("fraMode"));
    auto *modeLayout = new QGridLayout(fraMode);
    auto *dataGroup = new QButtonGroup(this);
    const char *dataCaptions[2] = {"Absolute", "Relative (%)"};
    for (int i = 0; i < 2; ++i) {
        optData[i] = named(new QRadioButton(QLatin1String(dataCaptions[i]), fraMode), QStringLiteral("optData_%1").arg(i));
        dataGroup->addButton(optData[i], i);
        modeLayout->addWidget(optData[i], i, 0);
    }
    // Absolute is checked before the toggled handlers are connected below, so optData_Click does
    // not run here. The nominal boxes are therefore disabled by hand next.
    optData[0]->setChecked(true);
    auto *lblVnom = named(new QLabel(QStringLiteral("V_nom:"), fraMode), QStringLiteral("lblVnom"));
    txtVnom = named(new QLineEdit(QStringLiteral("120.0"), fraMode), QStringLiteral("txtVnom"));
    auto *label1 = named(new QLabel(QStringLiteral("F_nom:"), fraMode), QStringLiteral("Label1"));
    txtFnom = named(new QLineEdit(QStringLiteral("60.0"), fraMode), QStringLiteral("txtFnom"));
    chkSteady = named(new QCheckBox(QStringLiteral("Use Steady State"), fraMode), QStringLiteral("chkSteady"));
    for (QWidget *w : {static_cast<QWidget *>(txtVnom), static_cast<QWidget *>(txtFnom), static_cast<QWidget *>(chkSteady)})
        w->setEnabled(false);
    // Room for a nominal value such as "1000.0" beside the box's margins.
    for (QLineEdit *box : {txtVnom, txtFnom})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) + 12);
    modeLayout->addWidget(lblVnom, 0, 1);
    modeLayout->addWidget(txtVnom, 0, 2);
    modeLayout->addWidget(label1, 1, 1);
    modeLayout->addWidget(txtFnom, 1, 2);
    modeLayout->addWidget(chkSteady, 2, 0, 1, 3);
    for (int i = 0; i < 2; ++i)
        connect(optData[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optData_Click(i);
        });

    fraPhase = named(new QGroupBox(QStringLiteral("Ph&ase:"), central), QStringLiteral("fraPhase"));
    auto *phaseLayout = new QHBoxLayout(fraPhase);
    const char *phaseCaptions[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        chkPhase[i] = named(new QCheckBox(QLatin1String(phaseCaptions[i]), fraPhase), QStringLiteral("chkPhase_%1").arg(i));
        chkPhase[i]->setChecked(true);
        phaseLayout->addWidget(chkPhase[i]);
    }

    lblTrigger = named(new QLabel(QStringLiteral("Trigger Waveform Acquisition at step number :"), central),
                       QStringLiteral("lblTrigger"));
    txtTrigger = named(new QLineEdit(QStringLiteral("1"), central), QStringLiteral("txtTrigger"));
    txtTrigger->setMaximumWidth(40);
    // The range rule runs on every edit. Typing "0" becomes "1" at once.
    connect(txtTrigger, &QLineEdit::textChanged, this, [this] { txtTrigger_Change(); });
    for (int i = 0; i < 2; ++i) {
        spnTrigger[i] = named(new QToolButton(central), QStringLiteral("spnTrigger_%1").arg(i));
        // Index 0 steps up and index 1 steps down, as spnTrigger_Click expects.
        spnTrigger[i]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        connect(spnTrigger[i], &QToolButton::clicked, this, [this, i] { spnTrigger_Click(i); });
    }
    // The trigger controls start hidden; Form_Load shows them once the grid is set up.
    for (QWidget *w : {static_cast<QWidget *>(lblTrigger), static_cast<QWidget *>(txtTrigger),
                       static_cast<QWidget *>(spnTrigger[0]), static_cast<QWidget *>(spnTrigger[1])})
        w->setVisible(false);
    chkMonitor = named(new QCheckBox(QStringLiteral("Monitor output."), central), QStringLiteral("chkMonitor"));

    cmdHelp = button("&Help", "cmdHelp", nullptr);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    cmdClear = button("Cl&ear", "cmdClear", &TransientListWindow::cmdClear_Click);
    cmdPrint = button("&Print", "cmdPrint", &TransientListWindow::cmdPrint_Click);

    fraTrans = named(new QGroupBox(QStringLiteral("Transient Execution:"), central), QStringLiteral("fraTrans"));
    auto *transLayout = new QGridLayout(fraTrans);
    auto *modeGroup = new QButtonGroup(this);
    // Run is created first so it sits above Continuous. The indexes (0 Continuous, 1 Run) match
    // the run mode kept in the file.
    optMode[1] = named(new QRadioButton(QStringLiteral("R&un"), fraTrans), QStringLiteral("optMode_1"));
    optMode[0] = named(new QRadioButton(QStringLiteral("Conti&nuous"), fraTrans), QStringLiteral("optMode_0"));
    txtMode = named(new QLineEdit(QStringLiteral("1"), fraTrans), QStringLiteral("txtMode"));
    // Three characters allow at most "999", the upper bound txtMode_Change keeps.
    txtMode->setMaxLength(3);
    auto *lblMode = named(new QLabel(QStringLiteral("times"), fraTrans), QStringLiteral("lblMode"));
    transLayout->addWidget(optMode[1], 0, 0);
    transLayout->addWidget(txtMode, 0, 1);
    transLayout->addWidget(lblMode, 0, 2);
    transLayout->addWidget(optMode[0], 1, 0, 1, 3);
    for (int i = 0; i < 2; ++i) {
        modeGroup->addButton(optMode[i], i);
        connect(optMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optMode_Click(i);
        });
    }
    // Run is checked after its handler is connected, so optMode_Click(1) runs and the count box is
    // enabled.
    optMode[1]->setChecked(true);
    connect(txtMode, &QLineEdit::textChanged, this, [this] { txtMode_Change(); });

    fraTrigSource = named(new QGroupBox(QStringLiteral("Trigger Source:"), central), QStringLiteral("fraTrigSource"));
    fraTrigSource->setToolTip(QStringLiteral("Select trigger source for transient execution"));
    auto *trigLayout = new QVBoxLayout(fraTrigSource);
    auto *trigGroup = new QButtonGroup(this);
    const char *trigCaptions[3] = {"Immediate", "External Trigger", "GPIB bus GET"};
    for (int i = 0; i < 3; ++i) {
        optTrigSource[i] = named(new QRadioButton(QLatin1String(trigCaptions[i]), fraTrigSource),
                                 QStringLiteral("optTrigSource_%1").arg(i));
        // Group ids 0 to 2 match the trigger index kept in the file.
        trigGroup->addButton(optTrigSource[i], i);
        trigLayout->addWidget(optTrigSource[i]);
        connect(optTrigSource[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTrigSource_Click(i);
        });
    }
    fraStep = named(new QGroupBox(QStringLiteral("Step:"), central), QStringLiteral("fraStep"));
    fraStep->setToolTip(QStringLiteral("Pace transient using dwell time only (Auto) or triggered (Once)"));
    auto *stepLayout = new QVBoxLayout(fraStep);
    optAuto = named(new QRadioButton(QStringLiteral("Auto"), fraStep), QStringLiteral("optAuto"));
    optOnce = named(new QRadioButton(QStringLiteral("Once"), fraStep), QStringLiteral("optOnce"));
    stepLayout->addWidget(optAuto);
    stepLayout->addWidget(optOnce);
    optAuto->setChecked(true);
    fraStep->setEnabled(false);
    // Checking Immediate runs optTrigSource_Click(0), which checks Auto and keeps the Step frame
    // disabled.
    optTrigSource[0]->setChecked(true);

    chkBanner = named(new QCheckBox(QStringLiteral("Show Popup when done"), central), QStringLiteral("chkBanner"));
    cmdStart = button("&Start", "cmdStart", &TransientListWindow::cmdStart_Click);
    cmdStop = button("S&top", "cmdStop", &TransientListWindow::cmdStop_Click);
    cmdStop->setEnabled(false);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setToolTip(QStringLiteral("Status"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("Ready..."));
    setStatusBar(StatusBar1);

    // Layout: the table with its row and file buttons, the comment, the table's settings, the
    // run's settings and the command buttons.
    auto *rowButtons = new QVBoxLayout;
    for (QPushButton *b : {cmdInsert, cmdDelete, cmdLoad, cmdSave})
        rowButtons->addWidget(b);
    rowButtons->addStretch(1);
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(grdRegs, 1);
    gridRow->addLayout(rowButtons);
    auto *commentRow = new QHBoxLayout;
    commentRow->addWidget(lblComment);
    commentRow->addWidget(txtComment, 1);
    auto *triggerRow = new QHBoxLayout;
    triggerRow->addWidget(lblTrigger);
    triggerRow->addWidget(txtTrigger);
    triggerRow->addWidget(spnTrigger[0]);
    triggerRow->addWidget(spnTrigger[1]);
    triggerRow->addStretch(1);
    triggerRow->addWidget(chkMonitor);
    auto *settingsRow = new QHBoxLayout;
    settingsRow->addWidget(chkCycles);
    settingsRow->addWidget(fraMode);
    settingsRow->addWidget(fraPhase);
    settingsRow->addWidget(fraTrans);
    settingsRow->addWidget(fraTrigSource);
    settingsRow->addWidget(fraStep);
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(chkBanner);
    commandRow->addStretch(1);
    for (QPushButton *b : {cmdHelp, cmdClear, cmdPrint, cmdStart, cmdStop})
        commandRow->addWidget(b);
    auto *top = new QVBoxLayout(central);
    top->addWidget(lblGrid);
    top->addLayout(gridRow, 1);
    top->addLayout(commentRow);
    top->addLayout(triggerRow);
    top->addLayout(settingsRow);
    top->addLayout(commandRow);

    // The filter routes Enter and focus loss in these three boxes through eventFilter, where their
    // rules run.
    txtVnom->installEventFilter(this);
    txtFnom->installEventFilter(this);
    txtTrigger->installEventFilter(this);
}

void TransientListWindow::Form_Load()
{
    // Phases are labelled 1, 2, 3 for the first family and A, B, C otherwise.
    const bool digits = IsFirstFamily(gModelIndex);
    for (int i = 0; i < 3; ++i)
        chkPhase[i]->setText(digits ? QString::number(i + 1) : QString(QChar(u'A' + i)));
    // In DC mode the cycles box is unticked and hidden, before CheckSetup reads it for the grid
    // setup below.
    if (gSteadyState.DcMode == 1) {
        chkCycles->setChecked(false);
        chkCycles->setVisible(false);
    }
    // The grid is set up before the default file is loaded, so the file's rows land in columns
    // that are already formatted.
    mTable->SetupTransientGrid(CheckSetup());
    for (QWidget *w : {static_cast<QWidget *>(lblTrigger), static_cast<QWidget *>(txtTrigger),
                       static_cast<QWidget *>(spnTrigger[0]), static_cast<QWidget *>(spnTrigger[1])})
        w->setVisible(true);
    // The phase frame is enabled only for a three-phase setup. A split-phase model also disables
    // the second phase box.
    fraPhase->setEnabled(gSteadyState.ThreePhase != 0);
    if (gSteadyState.ThreePhase != 0 && IsSplitPhase(gModelIndex))
        chkPhase[1]->setEnabled(false);
    // The list saved when the window last closed is restored, if it exists.
    if (QFileInfo::exists(DefaultTransientFile()))
        LoadTransientList(DefaultTransientFile());
    // Acquisition mode 1 unticks and disables "Monitor output.". The box is touched only while
    // Start is enabled.
    if (cmdStart->isEnabled()) {
        if (gWaveAcquisition.Mode == 1)
            chkMonitor->setChecked(false);
        chkMonitor->setEnabled(gWaveAcquisition.Mode != 1);
    }
}

void TransientListWindow::Form_Activate()
{
    // Rechecked on every activation, since the setup may change while the window stays open. A
    // single-phase setup forces only the first phase ticked.
    if (gSteadyState.ThreePhase != 0) {
        fraPhase->setEnabled(true);
        if (IsSplitPhase(gModelIndex))
            chkPhase[1]->setEnabled(false);
    } else {
        fraPhase->setEnabled(false);
        chkPhase[0]->setChecked(true);
        chkPhase[1]->setChecked(false);
        chkPhase[2]->setChecked(false);
    }
    // While Start is disabled, the monitor box is left as it stands.
    if (!cmdStart->isEnabled())
        return;
    // "Monitor output." and an acquisition synchronised to the transient never go together.
    if (gWaveAcquisition.Mode == 1)
        chkMonitor->setChecked(false);
    chkMonitor->setEnabled(gWaveAcquisition.Mode != 1);
}

EventTableSetup TransientListWindow::CheckSetup() const
{
    // Starts from the global setup and overrides it with this window's cycles box, data mode and
    // nominal values.
    EventTableSetup s = CurrentEventTableSetup();
    s.cycles = chkCycles->isChecked();
    s.absolute = optData[0]->isChecked();
    s.vnom = ParseSingle(txtVnom->text());
    s.fnom = ParseSingle(txtFnom->text());
    return s;
}

void TransientListWindow::closeEvent(QCloseEvent *event)
{
    // A running transient blocks the close. Ignoring the event keeps the window and its list
    // intact.
    if (RunInProgress) {
        MsgBox(QStringLiteral("Transient execution in progress. Cannot close\r\ntransient window as requested. "
                              "Abort transient\r\nin progress first."),
               vbInformation);
        event->ignore();
        return;
    }
    // Saving to the default file lets the next opening restore this list and its settings.
    SaveTransientList(DefaultTransientFile());
    gDialogResult = 1;
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------

void TransientListWindow::grdRegs_LeaveCell(int col, int row)
{
    // Only cells at column and row 1 or above are validated.
    if (col < 1 || row < 1)
        return;
    QString message;
    // The message is shown only when validation returns text.
    mTable->ValidateTransientCell(row, col, CheckSetup(), message);
    if (!message.isEmpty())
        MsgBox(message, vbInformation);
}

void TransientListWindow::grdRegs_RightClick(int col, int row)
{
    if (col < 1 || row < 1)
        return;
    // A right-click empties the cell and sets its background back to white.
    grdRegs->SetText(col, row, QString());
    grdRegs->SetBackColor(col, row, QColor(255, 255, 255));
}

void TransientListWindow::cmdInsert_Click()
{
    const int row = grdRegs->ActiveRow();
    // An active row below 1 means no row is selected, so there is nothing to insert at.
    if (row < 1)
        return;
    mTable->InsertRow(row);
}

void TransientListWindow::cmdDelete_Click()
{
    const int col = grdRegs->ActiveCol();
    const int row = grdRegs->ActiveRow();
    if (row < 1)
        return;
    mTable->DeleteRow(row);
    // The same column and row are made active again, so the row that moved up into place is now
    // the current one.
    grdRegs->SetActiveCell(col, row);
}

void TransientListWindow::cmdClear_Click()
{
    // The button is disabled while the question is open and re-enabled whatever the answer.
    // vbDefaultButton2 makes No the default.
    cmdClear->setEnabled(false);
    if (MsgBox(QStringLiteral("This operation will erase all transient\r\ninformation shown in this window!\r\n"
                              "Are you sure you want to continue ?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        == vbYes) {
        mTable->ClearTransientGrid();
        // Repaints the grid after the bulk clear.
        grdRegs->viewport()->update();
        txtComment->clear();
    }
    cmdClear->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Settings boxes and their rules
// ---------------------------------------------------------------------------------------------

bool TransientListWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = IsEnter(event);
    // Enter or focus loss runs the nominal-value rules. The trigger box needs only Enter here,
    // because its textChanged already runs its rule.
    if (enter || event->type() == QEvent::FocusOut) {
        if (watched == txtVnom)
            ValidateVnom();
        else if (watched == txtFnom)
            ValidateFnom();
        else if (watched == txtTrigger && enter)
            txtTrigger_Change();
        if (enter && (watched == txtVnom || watched == txtFnom || watched == txtTrigger))
            return true;    // the key is the box's, never a button's
    }
    return QMainWindow::eventFilter(watched, event);
}

// Relative mode enables the nominal boxes and Use Steady State. The table's value-column ranges
// are then reapplied with the absolute flag.
void TransientListWindow::optData_Click(int index)
{
    const bool relative = index == 1;
    txtVnom->setEnabled(relative);
    txtFnom->setEnabled(relative);
    chkSteady->setEnabled(relative);
    mTable->ApplyValueColumnRanges(!relative, CheckSetup());
}

void TransientListWindow::optMode_Click(int index)
{
    txtMode->setEnabled(index == 1);
}

void TransientListWindow::optTrigSource_Click(int index)
{
    // Immediate needs no stepping trigger, so Auto is forced and the Step frame disabled. Either
    // other source enables it.
    if (index == 0)
        optAuto->setChecked(true);
    fraStep->setEnabled(index != 0);
}

void TransientListWindow::chkCycles_Click()
{
    // Retitles the time column for cycles or the other time unit, taking DC mode into account.
    mTable->ApplyTimeHeader(chkCycles->isChecked(), gSteadyState.DcMode);
}

void TransientListWindow::ValidateVnom()
{
    // The limit comes from the global setup, not from this window's boxes. With a maximum of 300,
    // typing 400 shows "300.0".
    const EventTableSetup s = CurrentEventTableSetup();
    const float v = ParseSingle(txtVnom->text());
    // A value within range is left as typed; only values outside it are rewritten.
    if (v > s.rangeMaxVolts)
        txtVnom->setText(FormatLocaleNumber(s.rangeMaxVolts, QStringLiteral("##0.0")));
    else if (v < 0)
        txtVnom->setText(FormatLocaleNumber(0.0, QStringLiteral("#0.0")));
}

void TransientListWindow::ValidateFnom()
{
    const float f = ParseSingle(txtFnom->text());
    // The box is held between the source's minimum and maximum frequency, each shown with one
    // decimal.
    if (f > gSourceLimits.MaxFrequency)
        txtFnom->setText(FormatLocaleNumber(gSourceLimits.MaxFrequency, QStringLiteral("###0.0")));
    else if (f < gSourceLimits.MinFrequency)
        txtFnom->setText(FormatLocaleNumber(gSourceLimits.MinFrequency, QStringLiteral("##0.0")));
}

void TransientListWindow::txtMode_Change()
{
    // The count is rounded to nearest, a half to even under the default rounding mode. "0.4"
    // rounds to 0 and becomes "1", while "0.6" rounds to 1 and stays as typed.
    const float count = std::nearbyint(ParseSingle(txtMode->text()));
    if (count <= 0)
        txtMode->setText(QStringLiteral("1"));
    else if (count >= 1000)
        txtMode->setText(QStringLiteral("999"));
}

void TransientListWindow::txtTrigger_Change()
{
    // Fractions within range stay as typed. Below 1 becomes "1", and above the row count becomes
    // the row count.
    const float step = ParseSingle(txtTrigger->text());
    if (step < 1)
        txtTrigger->setText(QStringLiteral("1"));
    else if (step > kEventRows)
        txtTrigger->setText(QString::number(kEventRows));
}

void TransientListWindow::spnTrigger_Click(int index)
{
    const float v = ParseSingle(txtTrigger->text());
    const QChar decimal = QChar(gDecimalChar);
    // The number is shown in its shortest form with the user's decimal character. Setting the text
    // runs txtTrigger_Change again.
    auto show = [&](float value) { txtTrigger->setText(ShortestSingleText(value).replace(u'.', decimal)); };
    // Up adds 1 until the last row and down subtracts 1 until 1; a value outside the range snaps
    // to the nearer bound. For example, 2.5 up gives 3.5.
    if (index == 0) {
        if (v < 1)
            show(1);
        else if (v < kEventRows)
            show(v + 1);
    } else {
        if (v > kEventRows)
            show(kEventRows);
        else if (v > 1)
            show(v - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Transient list files
// ---------------------------------------------------------------------------------------------

TransientListSettings TransientListWindow::ShownSettings() const
{
    TransientListSettings s;
    s.comment = txtComment->text();
    // Absolute is written as -1 and Relative as 0, the values ShowSettings tests.
    s.dataMode = optData[0]->isChecked() ? -1 : 0;
    s.vnom = txtVnom->text();
    s.fnom = txtFnom->text();
    s.cycles = chkCycles->isChecked() ? 1 : 0;
    s.steady = chkSteady->isChecked() ? 1 : 0;
    s.runMode = optMode[0]->isChecked() ? 0 : 1;
    // The count is clamped to the 16-bit range before rounding, so the reader's Next16 accepts it.
    // "70000" is written as 32767.
    s.runCount = int(std::nearbyint(std::clamp(ParseDouble(txtMode->text()), -32768.0, 32767.0)));
    for (int i = 0; i < 3; ++i)
        if (optTrigSource[i]->isChecked())
            s.trigSource = i;
    // Step buttons are written as -1 when selected and 0 when not.
    s.stepAuto = optAuto->isChecked() ? -1 : 0;
    s.stepOnce = optOnce->isChecked() ? -1 : 0;
    s.banner = chkBanner->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        s.phases[i] = chkPhase[i]->isChecked() ? 1 : 0;
    return s;
}

// Selecting a button or changing a box here runs its handler, as the user doing it would.
void TransientListWindow::ShowSettings(const TransientListSettings &s, int linesRead)
{
    // An empty comment in the file leaves the box unchanged.
    if (linesRead >= 1 && !s.comment.isEmpty())
        txtComment->setText(s.comment);
    if (linesRead >= 2) {
        // -1 checks only Absolute and 0 only Relative. Any other value checks both in turn, ending
        // on Relative.
        if (s.dataMode != 0)
            optData[0]->setChecked(true);
        if (s.dataMode != -1)
            optData[1]->setChecked(true);
        txtVnom->setText(s.vnom);
        txtFnom->setText(s.fnom);
    }
    if (linesRead >= 3)
        chkCycles->setChecked(s.cycles != 0);
    if (linesRead >= 4) {
        chkSteady->setChecked(s.steady != 0);
        // Use Steady State is usable only in Relative mode, whichever value was loaded.
        chkSteady->setEnabled(optData[1]->isChecked());
    }
    if (linesRead >= 5)
        optMode[s.runMode]->setChecked(true);
    // The box takes three characters: a count beyond them is brought to the rule's "999" before
    // it is shown, as typing it would.
    if (linesRead >= 6)
        txtMode->setText(QString::number(s.runCount >= 1000 ? 999 : s.runCount));
    if (linesRead >= 7)
        optTrigSource[s.trigSource]->setChecked(true);
    // A zero leaves the button as it was. If both step values are nonzero, Once is checked last
    // and wins.
    if (linesRead >= 8 && s.stepAuto != 0)
        optAuto->setChecked(true);
    if (linesRead >= 9 && s.stepOnce != 0)
        optOnce->setChecked(true);
    if (linesRead >= 10)
        chkBanner->setChecked(s.banner != 0);
    // Phase i is applied only when its own line, 11 + i, was read.
    for (int i = 0; i < 3; ++i)
        if (linesRead >= 11 + i)
            chkPhase[i]->setChecked(s.phases[i] != 0);
}

void TransientListWindow::ShowRows(const QList<TransientRow> &rows)
{
    // Positions can be used only when the waveform column is a drop-down list.
    const bool waveList = grdRegs->Format(COL_WAVE, 1).kind == CellKind::List;
    // Rows past the grid's row count are ignored.
    for (int r = 1; r <= rows.size() && r <= kEventRows; ++r) {
        const TransientRow &row = rows[r - 1];
        grdRegs->SetText(COL_TYPE, r, row[0]);
        for (int c = COL_TIME; c <= COL_PHASE; ++c)
            if (c != COL_WAVE)
                grdRegs->SetText(c, r, row[c - 1]);
        // A whole number is an entry's position (files of older make); anything else a name.
        bool isIndex = false;
        // An empty or non-numeric cell fails toInt and is set as a name.
        const int index = row[COL_WAVE - 1].toInt(&isIndex);
        if (waveList && isIndex)
            grdRegs->SetListIndex(COL_WAVE, r, index);
        else
            grdRegs->SetText(COL_WAVE, r, row[COL_WAVE - 1]);
        // The step type comes from the type name, and the row's cells are then formatted to match
        // it.
        mTable->RowStepType[r] = StepTypeFromName(row[0]);
        mTable->ApplyStepTypeCells(r);
    }
}

QList<TransientRow> TransientListWindow::GridRows() const
{
    QList<TransientRow> rows;
    // Every grid row is gathered. The writer stops at the first Empty or blank type, so the rows
    // after it are not written.
    for (int r = 1; r <= kEventRows; ++r) {
        TransientRow row;
        for (int c = COL_TYPE; c <= COL_PHASE; ++c)
            row[c - 1] = grdRegs->Text(c, r);
        rows << row;
    }
    return rows;
}

void TransientListWindow::SaveTransientList(const QString &path)
{
    QString error;
    // Any failure is reported with the writer's reason and leaves the window as it is.
    if (!SaveTransientListFile(path, ShownSettings(), GridRows(), error))
        MsgBox(QStringLiteral("Trapped error ") + error + QStringLiteral(" trying to save transient list."),
               vbInformation);
}

void TransientListWindow::LoadTransientList(const QString &path)
{
    // Starting from the shown settings means lines the file lacks keep their current values.
    TransientListSettings s = ShownSettings();
    int linesRead = 0;
    QList<TransientRow> rows;
    QString error;
    const bool ok = LoadTransientListFile(path, s, linesRead, rows, error);
    // The lines read are applied even when the read fails, before the reset below.
    ShowSettings(s, linesRead);
    if (ok) {
        ShowRows(rows);
        return;
    }
    MsgBox(QStringLiteral("Trapped error ") + error + QStringLiteral("\r\nList will be reset to empty screen."),
           vbInformation);
    // After a failed read, the grid and comment are cleared and Run is selected. Settings already
    // applied stay.
    mTable->ClearTransientGrid();
    grdRegs->viewport()->update();
    txtComment->clear();
    optMode[1]->setChecked(true);
}

void TransientListWindow::cmdLoad_Click()
{
    dlgFile.FileName = QStringLiteral("*.tls");
    dlgFile.Filter = kFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Open Transient List File...");
    if (!dlgFile.ShowOpen(this))
        return;
    // Only the file's own name counts: a point in a folder's name is no extension.
    const QString path = WithDefaultExtension(dlgFile.FileName, kExtension);
    // The grid is cleared first, so rows below the file's Empty row do not stay behind.
    mTable->ClearTransientGrid();
    grdRegs->viewport()->update();
    txtComment->clear();
    LoadTransientList(path);
    // The caption takes the path even when the read failed and the list was reset.
    lblGrid->setText(kGridCaption + path);
}

void TransientListWindow::cmdSave_Click()
{
    dlgFile.FileName = QStringLiteral("*.tls");
    dlgFile.Filter = kFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Save Transient List As ...");
    if (!dlgFile.ShowSave(this))
        return;
    const QString path = WithDefaultExtension(dlgFile.FileName, kExtension);
    // An existing file is overwritten only after Yes; No is the default answer.
    if (QFileInfo::exists(path)
        && MsgBox(QStringLiteral("File specified already exists. Do you want to \r\noverwrite this file?"),
                  vbYesNo | vbQuestion | vbDefaultButton2)
               != vbYes)
        return;
    SaveTransientList(path);
}

// ---------------------------------------------------------------------------------------------
// Printed report
// ---------------------------------------------------------------------------------------------

void TransientListWindow::cmdPrint_Click()
{
    // DC omits Fnom. In Relative mode the line reads, for example, "Data entry mode: Relative Vnom
    // = 120.0, Fnom = 60.0".
    const bool dc = gSteadyState.DcMode == 1;
    QString mode;
    if (optData[0]->isChecked()) {
        mode = dc ? QStringLiteral("Data entry mode: Absolute DC") : QStringLiteral("Data entry mode: Absolute");
    } else {
        mode = QStringLiteral("Data entry mode: Relative Vnom = ")
               + FormatLocaleNumber(ParseSingle(txtVnom->text()), QStringLiteral("##0.0"));
        if (!dc)
            mode += QStringLiteral(", Fnom = ") + FormatLocaleNumber(ParseSingle(txtFnom->text()), QStringLiteral("###0.0"));
    }
    // The report covers the rows up to the table's last report row.
    PrintTransientReport(mTable->LastReportRow(), mode);
}

void TransientListWindow::PrintTransientReport(int lastRow, const QString &dataModeText)
{
    QString listName = lblGrid->text();
    // Drops the mnemonic '&' so the footer reads "Transient List: " and the path.
    if (listName.startsWith(QLatin1String("T&")))
        listName.replace(0, 2, QStringLiteral("T"));
    GridPrintSettings s;
    s.abortMessage = QStringLiteral("Printing Transient List Report - Click Cancel to quit");
    s.jobName = gProgramTitle + QStringLiteral(" Transient List Report");
    // User texts go through PrintCodeLiteral, while the literal pieces between them carry the
    // print codes.
    s.header = PrintCodeLiteral(txtComment->text()) + QStringLiteral("/rPage #/p/n") + PrintCodeLiteral(gManufacturer)
               + QStringLiteral("/n") + PrintCodeLiteral(dataModeText);
    s.footer = PrintCodeLiteral(listName) + PageAndPrintDateFooter();
    // Prints the block from column 1, row 1 to the last column and lastRow.
    s.range = GridPrintSettings::Range::Block;
    s.col1 = 1;
    s.row1 = 1;
    s.col2 = kEventCols;
    s.row2 = lastRow;
    QString error;
    // Only a failed print shows its error.
    if (PrintGrid(*grdRegs, s, &error) == GridPrintResult::Failed)
        MsgBox(error, vbInformation);
}
