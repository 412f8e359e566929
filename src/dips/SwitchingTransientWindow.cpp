// "ABD0100.1.8 Appendix 1: Switching Transients": construction and load, the table and type
// choices, the row compiler's window side with its preview, and the run of one transient.
#include "dips/SwitchingTransientWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <utility>

#include "dips/TransientExecution.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/Beep.h"
#include "platform/ColorPalette.h"
#include "platform/CommandButton.h"
#include "platform/FormActivation.h"
#include "platform/GraphControl.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/ResControls.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/Settings.h"

namespace {

// Sizes below are given in twips and divided by this to get pixels; for example the window's 9990
// by 7725 twips become 666 by 515 pixels.
constexpr int kTwipsPerPixel = 15;
// Length of the preview trace; one point is one millisecond, so 5200 points cover 5.2 seconds.
constexpr int kPreviewPoints = 5200;
// Wait after switching the output on, before the transient is started, in milliseconds for
// DelayMs.
constexpr float kRelaySettleMs = 500;
// Gap between two status queries while a transient runs, in milliseconds.
constexpr float kPollMs = 500;
// Wait after "abort" before the source is read back, in milliseconds.
constexpr float kAbortSettleMs = 200;
// Timeout in seconds for each "trig:stat?" query of the poll loop.
constexpr int kStatusQuerySeconds = 2;
// Form_Load sends "list:mode eot" only when gFirmwareRevision is at least this and the interface
// type is not 0.
constexpr float kEotFirmware = 1.31f;   // firmware that knows "list:mode"
// Table file the load reads while table index 1 is the checked option.
const QString kStartTable = QStringLiteral("ABD010018_TransTable11.ini");
constexpr int kHelpTopic = 380;

// Only a DcMode of exactly 1 counts as DC; any other value is treated as AC by this window.
bool DcMode()
{
    return gSteadyState.DcMode == 1;
}

// Phase A's programmed voltage: its DC voltage in DC mode.
float PhaseAVoltage()
{
    return DcMode() ? gSteadyState.Phase[0].DcVoltage : gSteadyState.Phase[0].Voltage;
}

// Table files are always looked up in the program folder, never beside a user's test file.
QString TablePath(const QString &fileName)
{
    return QDir(ProgramFolder()).filePath(fileName);
}

// Shown after LoadTransTable fails, so a failed load shows the reader's own error box first and
// then this one.
void ShowMissingTable(const QString &path)
{
    MsgBox(QStringLiteral("Unable to load data base. Check for presence of:\r\n") + QDir::toNativeSeparators(path)
               + QStringLiteral("\r\nin application directory."),
           vbCritical);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

SwitchingTransientWindow::SwitchingTransientWindow(QWidget *parent) : QMainWindow(parent)
{
    // Construction order matters: the controls exist before ConnectHandlers wires them, and
    // Form_Load runs last so the combo changes it makes already reach cmbTestNumber_Click.
    setObjectName(QStringLiteral("frmABD0100Dips"));
    setWindowTitle(QStringLiteral("ABD0100.1.8 Appendix 1: Switching Transients"));
    // The window is destroyed when closed; the QPointer checks in the run loops rely on this to
    // notice a close during a run.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    ConnectHandlers();
    LoadResCaptions(this);
    resize(9990 / kTwipsPerPixel, 7725 / kTwipsPerPixel);
    Form_Load();
}

// Builds the whole widget tree; every control a handler or the report uses is kept in a member
// pointer.
void SwitchingTransientWindow::BuildControls()
{
    BuildMenus();
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // Sets the object name and hands back the same pointer with its own type, so creating and
    // naming fit one expression.
    auto named = [](auto *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    auto *layout = new QVBoxLayout(central);

    // Everything a run must not change while it goes: table, type, entries and the grid.
    fraTestSelection = named(new QGroupBox(QStringLiteral("Test Selection:"), central), QStringLiteral("fraTestSelection"));
    auto *selection = new QVBoxLayout(fraTestSelection);
    // A centred line edit in the selection frame, holding its initial text.
    auto box = [&](const QString &name, const QString &text) {
        auto *edit = named(new QLineEdit(text, fraTestSelection), name);
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    };
    auto *top = new QHBoxLayout;
    fraApp1Table = named(new QGroupBox(QStringLiteral("Figure/Table no:"), fraTestSelection), QStringLiteral("fraApp1Table"));
    auto *tables = new QVBoxLayout(fraApp1Table);
    // One tooltip per table, in the order of the TransientTable indices 0..3.
    const char *tips[kTransientTables] = {
        "Transparancy time tests conform Figure A",
        "Switching tests confirm Figure B, Table 1.1 for AC or DC Networks",
        "Switching tests confirm Figure B, Table 1.2 for NBPT DC Networks",
        "Additional switching tests confirm Figure B, Table 2 for VF networks"};
    // The buttons share fraApp1Table as parent, so Qt's auto-exclusivity keeps at most one
    // checked; SelectedTestTable relies on that.
    for (int i = 0; i < kTransientTables; ++i) {
        optTestTable[i] = named(new QRadioButton(QLatin1String(TransientTable(i).caption), fraApp1Table),
                                QStringLiteral("optTestTable_%1").arg(i));
        optTestTable[i]->setToolTip(QLatin1String(tips[i]));
        tables->addWidget(optTestTable[i]);
    }
    // Table 1.1 is chosen when the window opens; the load reads its file itself.
    optTestTable[1]->setChecked(true);
    // Checking table 1.1 happens before ConnectHandlers, so it triggers no optTestTable_Click.
    top->addWidget(fraApp1Table);

    auto *entries = new QGridLayout;
    lblTestType = named(new QLabel(QStringLiteral("Type No:"), fraTestSelection), QStringLiteral("lblTestType"));
    cmbTestNumber = named(new QComboBox(fraTestSelection), QStringLiteral("cmbTestNumber"));
    lblMs = named(new QLabel(QStringLiteral("ms"), fraTestSelection), QStringLiteral("lblMs"));
    // Hidden at start; optTestTable_Click shows it for tables whose info sets msShown.
    lblMs->hide();
    entries->addWidget(lblTestType, 0, 0);
    entries->addWidget(cmbTestNumber, 0, 1);
    entries->addWidget(lblMs, 0, 2);
    txtVNom = box(QStringLiteral("txtVNom"), QStringLiteral("100.0"));
    txtFNom = box(QStringLiteral("txtFNom"), QStringLiteral("400.0"));
    txtUserDelay = box(QStringLiteral("txtUserDelay"), QStringLiteral("1"));
    txtUserDelay->setToolTip(QStringLiteral("Post transient delay (Excludes 1 sec Vandrel overhead."));
    txtRepeat = box(QStringLiteral("txtRepeat"), QStringLiteral("1"));
    txtRepeat->setToolTip(QStringLiteral("Repeat each transient this many times. Default = 1"));
    txtFreqF1 = box(QStringLiteral("txtFreqF1"), QStringLiteral("400.0"));
    txtFreqF2 = box(QStringLiteral("txtFreqF2"), QStringLiteral("400.0"));
    // Each row names its label, the edit it belongs to and the lblDim slot of its unit label; the
    // slots 0, 2, 1 do not follow the row order.
    const struct {
        const char *name;
        const char *label;
        QLineEdit *edit;
        int dim;            // index of its unit label, -1 none
        const char *unit;
    } rows[] = {{"lblUnominal", "Unom:", txtVNom, 0, "Vrms"},
                {"lblFNom", "Freq:", txtFNom, 2, "Hz"},
                {"lblGapDelay", "Delay after each trans:", txtUserDelay, 1, "Secs."},
                {"lblRepeat", "&Repeat:", txtRepeat, -1, ""},
                {"lblFreqF1", "Freq F1 < ta:", txtFreqF1, -1, ""},
                {"lblFreqF2", "Freq F2 > tb:", txtFreqF2, -1, ""}};
    // Grid row 0 holds the type label and combo, so the entry rows start at 1.
    int r = 1;
    for (const auto &row : rows) {
        auto *label = named(new QLabel(QLatin1String(row.label), fraTestSelection), QLatin1String(row.name));
        // The label's mnemonic, as in "&Repeat", moves focus to its box.
        label->setBuddy(row.edit);
        entries->addWidget(label, r, 0);
        entries->addWidget(row.edit, r, 1);
        if (row.dim >= 0) {
            lblDim[std::size_t(row.dim)] = named(new QLabel(QLatin1String(row.unit), fraTestSelection),
                                                 QStringLiteral("lblDim_%1").arg(row.dim));
            entries->addWidget(lblDim[std::size_t(row.dim)], r, 2);
        }
        ++r;
    }
    chkRetrigger = named(new QCheckBox(QStringLiteral("Retrig"), fraTestSelection), QStringLiteral("chkRetrigger"));
    chkRetrigger->setToolTip(QStringLiteral("If repeat count > 1, check to auto retrigger."));
    chkRetrigger->setChecked(true);
    // r++ puts the check box on the row after the entries and the warning on the one after it.
    entries->addWidget(chkRetrigger, r++, 1);
    auto *lblWarning = named(new QLabel(QStringLiteral("Note: Delay excludes 1 sec Vandrel overhead."), fraTestSelection),
                             QStringLiteral("lblWarning"));
    lblWarning->setStyleSheet(QStringLiteral("color: #ff8000;"));
    entries->addWidget(lblWarning, r, 0, 1, 3);
    top->addLayout(entries);
    selection->addLayout(top);

    auto *lblSettingGrid = named(new QLabel(QStringLiteral("Transient permutations data entry grid:"), fraTestSelection),
                                 QStringLiteral("lblSettingGrid"));
    QFont bold = lblSettingGrid->font();
    bold.setBold(true);
    lblSettingGrid->setFont(bold);
    selection->addWidget(lblSettingGrid);
    grdSettings = named(new SpreadGrid(fraTestSelection), QStringLiteral("grdSettings"));
    selection->addWidget(grdSettings);

    auto *upper = new QHBoxLayout;
    // The selection frame takes all spare width; the phase and button column keeps its own size.
    upper->addWidget(fraTestSelection, 1);
    fraPhase = named(new QGroupBox(QStringLiteral("Ph&ase:"), central), QStringLiteral("fraPhase"));
    auto *phases = new QVBoxLayout(fraPhase);
    // Phases A to C, all checked at start; the report lists a phase only when its box is both
    // checked and enabled.
    for (int i = 0; i < 3; ++i) {
        chkPhase[i] = named(new QCheckBox(QString(QChar(u'A' + i)), fraPhase), QStringLiteral("chkPhase_%1").arg(i));
        chkPhase[i]->setToolTip(QStringLiteral("Select phase(s) to modulate"));
        chkPhase[i]->setChecked(true);
        phases->addWidget(chkPhase[i]);
    }
    auto *side = new QVBoxLayout;
    side->addWidget(fraPhase);
    side->addWidget(BuildRelayAndPrint(central));
    side->addStretch();
    upper->addLayout(side);
    layout->addLayout(upper);

    lblPreViewNo = named(new QLabel(QStringLiteral("Graph preview = Row 1"), central), QStringLiteral("lblPreViewNo"));
    layout->addWidget(lblPreViewNo);
    pegoGraphic = named(new GraphControl(central), QStringLiteral("pegoGraphic"));
    // The graph never gets smaller than its designed size; the window's layout grows it.
    pegoGraphic->setMinimumSize(7815 / kTwipsPerPixel, 2895 / kTwipsPerPixel);
    layout->addWidget(pegoGraphic, 1);

    // The shared user-data frame; its boxes feed the EUT, tester, site and climate fields of the
    // report record.
    mUser = BuildUserDataFrame(central, {"txtTestedBy", "txtEUT", "txtComment", "txtSite", "txtTemp", "txtHumidity",
                                         "txtPressure"});
    layout->addWidget(mUser.fraUserData);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
}

// Start and Abort, the output relay pair, the output indicator and Print; Off and Print start
// disabled, as does the File menu's Print entry.
QWidget *SwitchingTransientWindow::BuildRelayAndPrint(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *buttons = new QVBoxLayout(column);
    cmdStart = CommandButton(QStringLiteral("&Start"), QStringLiteral("cmdStart"), column);
    cmdStart->setToolTip(QStringLiteral("Start modulation"));
    cmdAbort = CommandButton(QStringLiteral("&Abort"), QStringLiteral("cmdAbort"), column);
    cmdAbort->setToolTip(QStringLiteral("Abort modulation in progress"));
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdAbort);
    fraOutputRelay = new QGroupBox(QStringLiteral("Output:"), column);
    fraOutputRelay->setObjectName(QStringLiteral("fraOutputRelay"));
    auto *relay = new QHBoxLayout(fraOutputRelay);
    cmdOutputOn = CommandButton(QStringLiteral("On"), QStringLiteral("cmdOutputOn"), fraOutputRelay);
    cmdOutputOff = CommandButton(QStringLiteral("Off"), QStringLiteral("cmdOutputOff"), fraOutputRelay);
    cmdOutputOff->setEnabled(false);
    relay->addWidget(cmdOutputOn);
    relay->addWidget(cmdOutputOff);
    buttons->addWidget(fraOutputRelay);
    buttons->addWidget(CreateOutputIndicator(column));
    cmdPrint = CommandButton(QStringLiteral("&Print"), QStringLiteral("cmdPrint"), column);
    cmdPrint->setEnabled(false);
    buttons->addWidget(cmdPrint);
    return column;
}

void SwitchingTransientWindow::BuildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    // The File menu's entries come from the shared builder and are kept so the handlers below can
    // connect to them.
    const FileMenuEntries file = AddResFileMenu(bar);
    mnuFile = file.menu;
    mnuFNew = file.newFile;
    mnuFOpen = file.open;
    mnuFSave = file.save;
    mnuFSAs = file.saveAs;
    mnuFPrint = file.print;
    mnuFPrint->setEnabled(false);
    mnuFExit = file.exit;
    mnuEdit = bar->addMenu(QStringLiteral("1020"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuECut = AddResMenuEntry(mnuEdit, QStringLiteral("mnuECut"), 1021, QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuECopy = AddResMenuEntry(mnuEdit, QStringLiteral("mnuECopy"), 1022, QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEPaste = AddResMenuEntry(mnuEdit, QStringLiteral("mnuEPaste"), 1023, QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuRun = bar->addMenu(QStringLiteral("1051"));
    mnuRun->setObjectName(QStringLiteral("mnuRun"));
    mnuRRun = AddResMenuEntry(mnuRun, QStringLiteral("mnuRRun"), 1061);
    mnuRStop = AddResMenuEntry(mnuRun, QStringLiteral("mnuRStop"), 1062);
    mnuHelp = bar->addAction(QStringLiteral("1090"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
}

void SwitchingTransientWindow::ConnectHandlers()
{
    for (int i = 0; i < kTransientTables; ++i)
        connect(optTestTable[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTestTable_Click(i);
        });
    // clear() in optTestTable_Click emits index -1, which is ignored here.
    connect(cmbTestNumber, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing the list leaves no entry chosen: nothing to show.
        if (index >= 0)
            cmbTestNumber_Click();
    });
    // Key and focus events of these four boxes go to this window's eventFilter.
    for (QLineEdit *entry : {txtVNom, txtFNom, txtUserDelay, txtRepeat})
        entry->installEventFilter(this);

    // Any edit of the grid marks the window's data as changed.
    connect(grdSettings, &SpreadGrid::Change, this, [this] { mDataChanged = true; });
    // Header clicks (row or column 0) are ignored; moving the active cell is done with
    // mPreviewBusy set so the LeaveCell handler does not compile the row a second time, and the
    // earlier flag is restored rather than cleared.
    connect(grdSettings, &SpreadGrid::Click, this, [this](int col, int row) {
        if (row < 1 || col < 1)
            return;
        PreviewGridRow(row);
        const bool busy = std::exchange(mPreviewBusy, true);
        grdSettings->SetActiveCell(col, row);
        mPreviewBusy = busy;
        mPreviewRow = row;
    });
    // Only an edit that changed the cell recompiles its row.
    connect(grdSettings, &SpreadGrid::EditEnded, this, [this](int, int row, bool changed) {
        if (changed)
            PreviewGridRow(row);
    });
    // While the window itself moves the cell, leaving it previews nothing; when the new row is not
    // positive, mPreviewRow keeps the row that was left.
    connect(grdSettings, &SpreadGrid::LeaveCell, this, [this](int, int row, int, int newRow) {
        if (mPreviewBusy)
            return;
        PreviewGridRow(newRow);
        mPreviewRow = newRow > 0 ? newRow : row;
    });

    // Button and Run menu entry share one handler, as do Abort and Stop.
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(mnuRRun, &QAction::triggered, this, [this] { cmdStart_Click(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    connect(mnuRStop, &QAction::triggered, this, [this] { cmdAbort_Click(); });
    connect(cmdOutputOn, &QPushButton::clicked, this, [this] { cmdOutputOn_Click(); });
    connect(cmdOutputOff, &QPushButton::clicked, this, [this] { cmdOutputOff_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { mnuFPrint_Click(); });
    connect(mnuFPrint, &QAction::triggered, this, [this] { mnuFPrint_Click(); });
    connect(mnuFNew, &QAction::triggered, this, [this] { mnuFNew_Click(); });
    connect(mnuFOpen, &QAction::triggered, this, [this] { mnuFOpen_Click(); });
    connect(mnuFSave, &QAction::triggered, this, [this] { mnuFSave_Click(); });
    connect(mnuFSAs, &QAction::triggered, this, [this] { mnuFSAs_Click(); });
    connect(mnuFExit, &QAction::triggered, this, [this] { close(); });
    connect(mnuECut, &QAction::triggered, this, [this] { mnuECut_Click(); });
    connect(mnuECopy, &QAction::triggered, this, [this] { mnuECopy_Click(); });
    connect(mnuEPaste, &QAction::triggered, this, [this] { mnuEPaste_Click(); });
    connect(mnuHelp, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
    // Form_Activate runs on activation, first when the window is shown.
    WatchFormActivation(this, [this] { Form_Activate(); }, FirstActivation::WhenShown);
}

void SwitchingTransientWindow::Form_Load()
{
    // Any std::exception from the load ends it with one critical box; the steps after the failing
    // one are not run.
    try {
        SetupSettingsGrid();
        mPreviewRow = 1;
        // The type list of table 1 matches the option checked in BuildControls.
        cmbTestNumber->addItems(TransientTable(1).items);
        cmbTestNumber->setCurrentIndex(0);

        const float v = PhaseAVoltage();
        // Phase A's voltage, shown with one decimal and remembered as the last nominal voltage.
        txtVNom->setText(FormatLocaleNumber(v, QStringLiteral("##0.0")));
        mLastNominalVoltage = v;

        // A missing file is no failure: the tables then hold their defaults.
        const QString path = TablePath(kStartTable);
        // Only a loaded table shows type 1, scales the preview and compiles row 1, without sending
        // it to the source.
        if (LoadTransTable(path)) {
            ShowTransientType(1);
            SetupPreviewFor(1, v);
            ClearPreview();
            CompileTransientRow(1, false);
        } else {
            ShowMissingTable(path);
        }

        if (gFirmwareRevision >= kEotFirmware && gInterfaceType != 0)
            SendCommand(0, QStringLiteral("list:mode eot"));
        // The default lists go to the source on every load, then the word processor is started for
        // the report.
        SendDefaultLists();
        StartWordProcessor(this);
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("Error loading frmABD010018 Dips.\r\n") + QString::fromLocal8Bit(e.what()), vbCritical);
    }
}

// ---------------------------------------------------------------------------------------------
// Tables and types
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::SetupSettingsGrid()
{
    // The grid is hidden while its shape and formats change and shown again at the end.
    grdSettings->hide();
    // Three time columns; optTestTable_Click later sets the row count from the chosen table.
    grdSettings->SetMaxCols(3);
    grdSettings->SetMaxRows(4);
    const char *headers[3] = {"T1 (Duration)", "T2 (Fall)", "T3 (Rise)"};
    const int maxima[3] = {5000, 5000, 100};
    // The decimal character falls back to '.' when gDecimalChar is not positive, the same rule the
    // report record uses.
    grdSettings->SetDecimalChar(QChar(gDecimalChar > 0 ? gDecimalChar : '.'));
    for (int c = 1; c <= 3; ++c) {
        // Row 0 holds the headers; columns and rows are 1-based.
        grdSettings->SetText(c, 0, QLatin1String(headers[c - 1]));
        grdSettings->SetColFormat(c, CellFormat::Number(0, 1, maxima[c - 1]).Aligned(Qt::AlignCenter));
        grdSettings->SetColWidth(c, 11);
    }
    grdSettings->show();
}

bool SwitchingTransientWindow::LoadTransTable(const QString &path)
{
    // On failure the reader's error text is shown here and false tells the caller to stop.
    QString error;
    if (ReadTransientTable(path, mTables, error))
        return true;
    MsgBox(error, vbCritical);
    return false;
}

void SwitchingTransientWindow::ShowTransientType(int type)
{
    // At most five rows are filled, even when the grid has more.
    const int rows = qMin(grdSettings->MaxRows(), 5);
    for (int row = 1; row <= rows; ++row) {
        // The three times of a row go to columns 1..3 as T1, T2 and T3.
        const std::array<int, 3> times = TransientPermutation(mTables, type, row);
        for (int c = 1; c <= 3; ++c)
            grdSettings->SetValue(c, row, times[std::size_t(c - 1)]);
    }
    // F1 and F2 of the type come from the loaded tables as text.
    txtFreqF1->setText(mTables.Freq(type, 1));
    txtFreqF2->setText(mTables.Freq(type, 2));
}

int SwitchingTransientWindow::SelectedTestTable() const
{
    // The first checked table wins; with none checked, table 0 is returned.
    for (int i = 0; i < kTransientTables; ++i)
        if (optTestTable[i]->isChecked())
            return i;
    return 0;
}

void SwitchingTransientWindow::optTestTable_Click(int index)
{
    // The voltage is read before the table's file changes anything.
    const float v = PhaseAVoltage();
    const TransientTableInfo &table = TransientTable(index);
    cmbTestNumber->clear();
    lblTestType->setText(QLatin1String(table.typeLabel));
    lblMs->setVisible(table.msShown);
    // Adding items to the emptied list makes entry 0 current, which already runs
    // cmbTestNumber_Click.
    cmbTestNumber->addItems(table.items);
    // Grid rows and height follow the table; the height is in twips, so it is divided by 15.
    grdSettings->SetMaxRows(table.gridRows);
    grdSettings->setFixedHeight(table.gridHeightTwips / kTwipsPerPixel);
    const QString path = TablePath(QLatin1String(table.fileName));

    // Shows the first type at once, still from the table loaded before.
    cmbTestNumber->setCurrentIndex(0);
    // On failure the grid keeps the values of the table loaded before.
    if (!LoadTransTable(path)) {
        ShowMissingTable(path);
        return;
    }
    // With the new tables in, type 1 is shown again and row 1 recompiled on a freshly scaled,
    // zeroed preview.
    ShowTransientType(1);
    SetupPreviewFor(1, v);
    ClearPreview();
    CompileTransientRow(1, false);
}

void SwitchingTransientWindow::cmbTestNumber_Click()
{
    // Type numbers are 1-based: the third entry, index 2, is type 3.
    const int type = cmbTestNumber->currentIndex() + 1;
    ShowTransientType(type);
    // The preview here is scaled from the voltage box, not from Phase A's programmed voltage.
    SetupPreviewFor(type, ParseSingle(txtVNom->text()));
    mPreviewRow = 1;
    CompileTransientRow(mPreviewRow, false);
}

// ---------------------------------------------------------------------------------------------
// Compiler and preview
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::CompileTransientRow(int row, bool execute)
{
    // The row is clamped to the grid: row 7 on a 4-row grid becomes 4, and a grid with no rows
    // still gives row 1.
    row = qBound(1, row, qMax(1, grdSettings->MaxRows()));
    // Selecting the row moves the grid's active cell: no preview of its own for that.
    const bool busy = std::exchange(mPreviewBusy, true);
    // selectRow counts from 0, the grid's own rows from 1.
    grdSettings->selectRow(row - 1);
    mPreviewBusy = busy;

    TransientRowInput in;
    // Columns 1..3 carry T1 (duration), T2 (fall) and T3 (rise).
    in.t1 = TransientCellTime(grdSettings->Value(1, row));
    in.t2 = TransientCellTime(grdSettings->Value(2, row));
    in.t3 = TransientCellTime(grdSettings->Value(3, row));
    in.vnom = ParseSingle(txtVNom->text());
    // The voltage is written back with one decimal, so the box shows the value that was compiled.
    txtVNom->setText(FormatLocaleNumber(in.vnom, QStringLiteral("##0.0")));
    // Only numbers reach the source, whatever the boxes or a table file hold.
    in.f1 = FormatNumber(ParseSingle(txtFreqF1->text()), QStringLiteral("#0.0"));
    in.f2 = FormatNumber(ParseSingle(txtFreqF2->text()), QStringLiteral("#0.0"));
    // Table 0 compiles the Figure A shape, every other table Figure B.
    in.shape = SelectedTestTable() == 0 ? TransientShape::FigureA : TransientShape::FigureB;
    // The preview shows a flat zero trace until the compiled row replaces it.
    ClearPreview();
    PlotPreview();

    float delay = ParseSingle(txtUserDelay->text());
    // A zero delay becomes 0.001 s, with two beeps, and is written back with three decimals.
    if (delay == 0) {
        Beep();
        Beep();
        delay = 0.001f;
        txtUserDelay->setText(FormatLocaleNumber(delay, QStringLiteral("#0.000")));
    }
    in.delay = delay;
    // The compiled row fills mPreviewTrace and is kept in mLastRow for sending and for the
    // report's graphs.
    mLastRow = CompileTransient(in, mPreviewTrace);
    lblPreViewNo->setText(QStringLiteral("Graph preview = Row %1").arg(row));
    // A transient of some milliseconds on the whole 5.2 s would be a flat line: the axis ends
    // shortly after the transient does.
    pegoGraphic->SetXRange(0, PreviewShownLastIndex(mLastRow, mPreviewPoints - 1));
    PlotPreview();

    if (execute) {
        // The flag is true only for table index 3, the table whose report also carries F1 and F2.
        SendAll(TransientRowCommands(mLastRow, SelectedTestTable() == 3));
        const QPointer<SwitchingTransientWindow> self(this);
        // Interface type 0 reads no error queue and starts no transient: it only waits the delay.
        if (gInterfaceType == 0) {
            WaitSeconds(delay);
        } else {
            // A list the source refused leaves the one it held before in place (after the
            // window's load a one-point 0 V list): triggered, that list would reach the equipment
            // instead of the row. An Abort during the read waits for its reply, as during the
            // status poll.
            mPolling = true;
            // mPolling makes an Abort during this read set mAbortPending instead of aborting at
            // once.
            const QString errors = ReadErrorQueue();
            if (!self || mClosing)
                return;     // closed during the run
            mPolling = false;
            // Reads and clears the pending Abort in one step; an Abort that came during the read
            // is carried out now.
            if (std::exchange(mAbortPending, false))
                AbortTransient();
            // Only an empty error queue lets the transient start; otherwise the run stops and
            // shows the errors.
            if (errors.isEmpty())
                ExecuteTransient();
            else
                StopOnSourceErrors(errors, QStringLiteral("Not completed: source error"),
                                   QStringLiteral("Source Error: \r\n") + errors);
        }
        if (!self || mClosing)
            return;     // closed during the run
    }
    // The selection is cleared with the busy flag set so no handler previews for it; the flag is
    // then put back to its earlier value.
    mPreviewBusy = true;
    grdSettings->clearSelection();
    mPreviewBusy = busy;
}

void SwitchingTransientWindow::ClearPreview()
{
    // Zeros the whole trace, not only the points shown.
    mPreviewTrace.fill(0.0f);
}

void SwitchingTransientWindow::PlotPreview()
{
    // Before SetupPreviewGraph adds the series there is nothing to plot into.
    if (pegoGraphic->SeriesCount() == 0)
        return;
    // The count never exceeds the trace: 5200 points on a shorter trace send only the trace's
    // size.
    const int count = qBound(0, mPreviewPoints, int(mPreviewTrace.size()));
    pegoGraphic->SetSeriesData(0, std::span<const float>(mPreviewTrace.data(), std::size_t(count)));
    pegoGraphic->Redraw();
}

void SwitchingTransientWindow::SetupPreviewGraph(int typeNumber, int points, float yMin, float yMax)
{
    // The graph is rebuilt from scratch with a single voltage series.
    pegoGraphic->ResetGraph();
    pegoGraphic->SetFontFamily(QStringLiteral("Arial"));
    pegoGraphic->SetTitles(QStringLiteral("Transient Type N = ")
                               + (typeNumber > 0 ? QString::number(typeNumber) : FileNameFromPath(mTestFilePath)),
                           QString());
    pegoGraphic->SetScreenColours(PaletteColor(0), PaletteColor(15));
    pegoGraphic->AddSeries(QStringLiteral("Voltage"), 10);
    mPreviewPoints = points;
    // Points are milliseconds; the transient starts at point 20.
    QVector<double> positions;
    QStringList labels;
    // One label every 10 points; position p reads p minus kPreviewLead, so the transient's start
    // reads 0 ms.
    for (int p = 0; p < points; p += 10) {
        positions << p;
        labels << FormatNumber(p - kPreviewLead, QStringLiteral("##0"));
    }
    pegoGraphic->SetXTextLabels(positions, labels);
    pegoGraphic->SetXRange(0, points - 1);
    pegoGraphic->SetXAxisLabel(QStringLiteral("msecs"));
    pegoGraphic->SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Voltage"));
    pegoGraphic->SetYRange(GraphControl::LeftAxis, true, yMin, yMax);
    pegoGraphic->Redraw();
}

void SwitchingTransientWindow::SetupPreviewFor(int typeNumber, float v)
{
    // The axis ends 10% above the voltage: 115 V gives 126.5. DC uses the symmetric range plus and
    // minus that magnitude, so a negative voltage still fits; AC runs from 0 to the top.
    const float top = 1.1f * v;
    if (DcMode())
        SetupPreviewGraph(typeNumber, kPreviewPoints, -std::fabs(top), std::fabs(top));
    else
        SetupPreviewGraph(typeNumber, kPreviewPoints, 0, top);
}

// ---------------------------------------------------------------------------------------------
// Execution on the source
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::SendAll(const QStringList &commands)
{
    // Commands go out one by one, in list order.
    for (const QString &command : commands)
        SendCommand(0, command);
}


void SwitchingTransientWindow::SendDefaultLists()
{
    SendAll(TransientDefaultLists(CurrentTransientSourceFacts()));
}

void SwitchingTransientWindow::SetFixedModes()
{
    SendAll(TransientFixedModeCommands(CurrentTransientSourceFacts()));
}

void SwitchingTransientWindow::SetPhaseListModes()
{
    // Uses each phase box's checked state whether or not it is enabled, unlike the report's phase
    // list.
    SendAll(TransientPhaseModeCommands({chkPhase[0]->isChecked(), chkPhase[1]->isChecked(), chkPhase[2]->isChecked()},
                                       gSteadyState.ThreePhase == 1));
}

bool SwitchingTransientWindow::AcceptRepeatCount()
{
    // A trimmed integer of at least 1 is accepted: " 3" gives 3; "0" or "abc" is refused and the
    // box shows the last accepted count again.
    bool ok = false;
    const int count = txtRepeat->text().trimmed().toInt(&ok);
    if (ok && count >= 1) {
        mRepeatCount = count;
        txtRepeat->setText(QString::number(count));
        return true;
    }
    // The error box appears only when entry errors are to be displayed; the box is reset either
    // way.
    if (gDisplayEntryErrors)
        MsgBox(QStringLiteral("User data entry out of range or invalid.\r\nNo change in settings made."), vbExclamation);
    txtRepeat->setText(QString::number(mRepeatCount));
    return false;
}

void SwitchingTransientWindow::SetupListTrigger()
{
    // The box's text never reaches the source: only a count the window accepted.
    AcceptRepeatCount();
    SendAll(TransientTriggerCommands(mRepeatCount, chkRetrigger->isChecked()));
}

void SwitchingTransientWindow::ExecuteTransient()
{
    // Start stays disabled for the whole run; AbortTransient or the give-up path enables it again.
    cmdStart->setEnabled(false);
    // An Abort that came while a run sent this row's lists stops the run before the transient.
    if (mTestRunning && mAbortRequested)
        return;
    // Both abort flags are cleared before the output and the trigger are touched.
    mAbortRequested = false;
    mAbortPending = false;
    // The output is switched on only when it is off, then given time to settle before the start.
    if (gSteadyState.OutputOn == 0) {
        SendCommand(0, QStringLiteral("outp 1"));
        gSteadyState.OutputOn = 1;
        ShowOutputState(this);
        DelayMs(kRelaySettleMs);
    }
    // Starts the list sequence; the loop below polls until the source reports it done.
    SendCommand(0, QStringLiteral(":init:seq1"));
    ShowStatus(QStringLiteral("Transient in progress, polling status..."));

    const QPointer<SwitchingTransientWindow> self(this);
    for (;;) {
        // Lets clicks such as Abort and a close through; the window may be gone afterwards, hence
        // the checks.
        QCoreApplication::processEvents();
        if (!self || mClosing)
            return;
        DelayMs(kPollMs);
        // Set only for the query, so an Abort pressed meanwhile is deferred until the reply is in.
        mPolling = true;
        const QString state = QuerySource(0, QStringLiteral("trig:stat?"), kStatusQuerySeconds);
        if (!self || mClosing)
            return;
        mPolling = false;
        // A deferred Abort is carried out as soon as the query has returned.
        if (mAbortPending) {
            mAbortPending = false;
            AbortTransient();
        }
        // Any abort request ends polling without the closing AbortTransient below.
        if (mAbortRequested)
            break;
        // Only "IDLE" ends the transient: no answer, or one the source cannot have meant, is
        // counted until the run gives up on the source.
        const PollReply reply = ListStatusReply(state);
        // Each reply is noted; the watch decides when too many bad or missing replies mean giving
        // up.
        mPolls.Note(reply);
        // Giving up marks the run aborted, shows the reason, reopens a lost link, sends "abort"
        // and returns with Start enabled, skipping AbortTransient.
        if (mPolls.GaveUp()) {
            const QString reason = mPolls.Reason();
            mAbortRequested = true;
            ShowStatus(reason);
            // What Abort sends, without its error-queue read, which a silent source would only
            // leave to time out.
            mPolls.ReopenLostLink();
            SendCommand(0, QStringLiteral("abort"));
            mTroubleBoxes.Show(reason + QStringLiteral("\r\nTransient run ended.") + SourcePollWatch::AbortOutcome(),
                               vbExclamation);
            cmdStart->setEnabled(true);
            return;
        }
        // Only a reply read as done ends the loop normally.
        if (reply == PollReply::Done)
            break;
    }
    ShowStatus(QStringLiteral("Transient execution completed."));
    // A completed transient is ended through the same path as an Abort, which also reads the
    // source back.
    AbortTransient();
}

void SwitchingTransientWindow::AbortTransient()
{
    // Abort pressed while the status poll waits for its reply: the poll stops the transient as
    // soon as the reply is in, so the error-queue read is not lost to the query under way.
    if (mPolling && QueryUnderWay()) {
        // The running poll carries the Abort out once its reply is in.
        mAbortPending = true;
        return;
    }
    // Abort is disabled while the source is put back and enabled again at the end whatever the
    // outcome.
    cmdAbort->setEnabled(false);
    cmdStart->setEnabled(true);
    // The error-queue read after the abort also shows that the link carried it.
    const RunEndOutcome end = PutSourceBack([] {
        SendCommand(0, QStringLiteral("abort"));
        DelayMs(kAbortSettleMs);
    });
    // An unreached source ends the run as failed; the reason text chooses between link lost, error
    // queue unread and source stopped answering.
    if (!end.reached) {
        const QString text = end.Text();
        mTroubleBoxes.Show(text, vbExclamation);
        ShowStatus(text);
        mAbortRequested = true;
        mSourceUnreached = true;
        mRunFailure = end.reason.startsWith(kLinkLostText) ? QStringLiteral("Not completed: source link lost")
                      : ErrorQueueUnread(end.reason)     ? QStringLiteral("Not completed: source error queue unread")
                                                         : QStringLiteral("Not completed: source stopped answering");
    } else if (!end.errors.isEmpty()) {
        const QString text = QStringLiteral("Source Error: \r\n") + end.errors;
        MsgBox(text, vbExclamation);
        ShowStatus(text);
        mAbortRequested = true;
        mRunFailure = QStringLiteral("Not completed: source error");
    }
    cmdAbort->setEnabled(true);
}
