// The test-table window: construction, load, activation, closing, the page and option handlers
// and printing. Libraries, groups and sequence files: TestTableFiles.cpp; steady state, relay and
// the runner: TestTableRun.cpp.
#include "tables/TestTableWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <limits>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "link/Waveforms.h"
#include "platform/CommandButton.h"
#include "platform/DataFolders.h"
#include "platform/FormActivation.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/ResControls.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "report/Globals.h"
#include "report/ReportSetupDialog.h"
#include "report/UserDataFrame.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "station/Settings.h"
#include "tables/StepList.h"
#include "tables/TableFiles.h"
#include "tables/TestWaveforms.h"

namespace {

// Converts the window's twip size to pixels with integer division: 13245 / 15 gives 883 pixels
// wide and 9600 / 15 gives 640 high.
constexpr int kTwipsPerPixel = 15;
// Compared with a 1e-6 tolerance in Form_Load, so a revision read as a float just under 1.31 still
// counts as reaching it.
constexpr float kListModeFirmware = 1.31f;   // firmware that knows "list:mode"

// Returns the same pointer with its own static type, so a widget can be created, named and
// assigned to a typed member in one expression.
template <class W>
W *Named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Source settings are only displayed here, so the box is read-only and centred; the caller lays it
// out.
QLineEdit *DisplayBox(const QString &name, QWidget *parent)
{
    auto *box = Named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

TestTableWindow::TestTableWindow(const TableStandard &standard, QWidget *parent)
    : QMainWindow(parent), mStd(standard)
{
    // The ordinary constructor builds the controls and then loads at once. The loaded library,
    // group and tables all depend on the controls Construct has just made.
    Construct();
    Form_Load();
}

// The DeferredLoad overload builds only the controls. Form_Load has not run yet, so no library,
// power group, table or waveform list is loaded and the source is not programmed.
TestTableWindow::TestTableWindow(const TableStandard &standard, DeferredLoad, QWidget *parent)
    : QMainWindow(parent), mStd(standard)
{
    Construct();
}

void TestTableWindow::Construct()
{
    // The object name is the standard's form name, which also appears in Form_Load's error
    // message.
    setObjectName(mStd.form);
    setWindowTitle(mStd.caption);
    // Closing deletes the window. Only the ignore paths in closeEvent keep it alive while a run or
    // an acquisition sweep is still working in it.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    BuildMenus();
    resize(13245 / kTwipsPerPixel, 9600 / kTwipsPerPixel);
    // Form_Activate is registered here and runs on activation, first when the window is shown. It
    // reads the source and adjusts the groups each time, not only once.
    WatchFormActivation(this, [this] { Form_Activate(); }, FirstActivation::WhenShown);
}

TestTableWindow::~TestTableWindow() = default;

void TestTableWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *outer = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    outer->addLayout(top, 1);

    // The column beside the pages: relay, run indicator, print, demo mode, output state.
    auto *side = new QVBoxLayout;
    auto *fraOutputRelay = Named(new QGroupBox(QStringLiteral("Pwr Output:"), central), QStringLiteral("fraOutputRelay"));
    auto *relay = new QVBoxLayout(fraOutputRelay);
    cmdOutputOn = CommandButton(QStringLiteral("On"), QStringLiteral("cmdOutputOn"), fraOutputRelay);
    cmdOutputOn->setToolTip(QStringLiteral("Close Output Relay "));
    cmdOutputOff = CommandButton(QStringLiteral("Off"), QStringLiteral("cmdOutputOff"), fraOutputRelay);
    cmdOutputOff->setToolTip(QStringLiteral("Open Output Relay (aborts test in progress)"));
    // The Off button and Print start disabled. Print and the File menu's Print entry are switched
    // together by cmdPrint_Click.
    cmdOutputOff->setEnabled(false);
    relay->addWidget(cmdOutputOn);
    relay->addWidget(cmdOutputOff);
    side->addWidget(fraOutputRelay);
    lblTestInProgress = Named(new QLabel(QStringLiteral("Test in progress"), central), QStringLiteral("lblTestInProgress"));
    lblTestInProgress->setWordWrap(true);
    lblTestInProgress->hide();
    side->addWidget(lblTestInProgress);
    cmdPrint = CommandButton(QStringLiteral("&Print"), QStringLiteral("cmdPrint"), central);
    cmdPrint->setToolTip(QStringLiteral("Print test report for selected test"));
    cmdPrint->setEnabled(false);
    side->addWidget(cmdPrint);
    // Whether this label shows is decided by ShowLinkAndRelay, from whether the interface is the
    // simulation.
    lblDemoMode = Named(new QLabel(QStringLiteral("DEMO MODE ONLY !!!"), central), QStringLiteral("lblDemoMode"));
    lblDemoMode->setWordWrap(true);
    side->addWidget(lblDemoMode);
    side->addWidget(CreateOutputIndicator(central));
    side->addStretch();
    top->addLayout(side);

    // The pages must be built before the connections at the end of this method, because the
    // buttons, grids and options they connect are created inside the page builders.
    tabSections = Named(new QTabWidget(central), QStringLiteral("tabSections"));
    // Array index and tab index are the same, 0 to 2. tabSections_Click relies on 0 being the
    // selection page and 1 the control page.
    fraTestMode[0] = BuildSelectionPage();
    fraTestMode[1] = BuildControlPage();
    fraTestMode[2] = BuildMeasurementPage();
    const char *tabs[] = {"Test Selection", "Test Control", "EUT Performance Measurements"};
    for (int i = 0; i < 3; ++i) {
        fraTestMode[i]->setObjectName(QStringLiteral("fraTestMode_%1").arg(i));
        tabSections->addTab(fraTestMode[i], QLatin1String(tabs[i]));
    }
    top->addWidget(tabSections, 1);

    // The user-data fields are kept as members. cmdPrint_Click copies their text into the state's
    // Report fields when a report is printed.
    const UserDataFrame f = BuildUserDataFrame(
        central, {"txtTestedBy", "txtEUT", "txtComment", "txtSite", "txtTemp", "txtHumidity", "txtPressure"});
    txtTestedBy = f.txtTestedBy;
    txtEUT = f.txtEUT;
    txtComment = f.txtComment;
    txtSite = f.txtSite;
    txtTemp = f.txtTemp;
    txtHumidity = f.txtHumidity;
    txtPressure = f.txtPressure;
    outer->addWidget(f.fraUserData);

    StatusBar1 = Named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    connect(tabSections, &QTabWidget::currentChanged, this, [this](int i) { tabSections_Click(i); });
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdOutputOn, &QPushButton::clicked, this, [this] { cmdOutputOn_Click(); });
    connect(cmdOutputOff, &QPushButton::clicked, this, [this] { cmdOutputOff_Click(); });
    connect(optTrigOut, &QRadioButton::clicked, this, [this] { optTrigOut_Click(false); });
    connect(optFuncStrobe, &QRadioButton::clicked, this, [this] { optTrigOut_Click(true); });
    connect(chkPhaseDisplay, &QCheckBox::toggled, this, [this] { chkPhaseDisplay_Click(); });
    // This is the library handler's trigger. LoadTestLibraries blocks it while the list is
    // refilled, so that handler runs once per load.
    connect(cmbAirFrame, &QComboBox::currentIndexChanged, this, [this] { cmbAirFrame_Click(); });
    // Each power-group option shares one handler, passing its index, which is also the power-group
    // number.
    for (int i = 0; i < int(optTestTable.size()); ++i)
        connect(optTestTable[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTestTable_Click(i);
        });
    // A click on a row below 1 is ignored. Rows of interest start at 1, which Form_Load also
    // selects as the first test.
    connect(grdTestNumbers, &SpreadGrid::Click, this, [this](int col, int row) {
        if (row < 1)
            return;
        TestTableCellClicked(col, row);
        grdTestNumbers_Click(row);
    });
    connect(cmbTestFrequency, &QComboBox::currentIndexChanged, this, [this] { cmbTestFrequency_Click(); });
    connect(grdSettings, &SpreadGrid::Change, this, [this](int col, int row) { grdSettings_Change(col, row); });
    // Only the rows of LeaveCell's old and new cells are passed on; the columns are dropped.
    connect(grdSettings, &SpreadGrid::LeaveCell, this,
            [this](int, int row, int, int newRow) { grdSettings_LeaveCell(row, newRow); });
}

QWidget *TestTableWindow::BuildSelectionPage()
{
    // The page is created without a parent. addTab in BuildControls reparents it to the tab
    // widget, which then owns it.
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    auto *lblRev = new QLabel(QStringLiteral("Select Revision:"), page);
    cmbAirFrame = Named(new QComboBox(page), QStringLiteral("cmbAirFrame"));
    cmbAirFrame->setToolTip(QStringLiteral("Select test file database"));
    auto *rev = new QHBoxLayout;
    rev->addWidget(lblRev);
    rev->addWidget(cmbAirFrame, 1);
    layout->addLayout(rev, 0, 0);

    fraTableSelect = Named(new QGroupBox(mStd.groupFrameCaption, page), QStringLiteral("fraTableSelect"));
    fraTableSelect->setToolTip(QStringLiteral("Power Group Selections"));
    auto *groups = new QVBoxLayout(fraTableSelect);
    // There is one option per group in the standard, in order. optTestTable[g] is therefore the
    // option for power group g throughout the window.
    for (int i = 0; i < int(mStd.groups.size()); ++i) {
        auto *opt = Named(new QRadioButton(mStd.groups[i].caption, fraTableSelect), QStringLiteral("optTestTable_%1").arg(i));
        optTestTable.push_back(opt);
        groups->addWidget(opt);
    }
    layout->addWidget(fraTableSelect, 1, 0);

    fraSteadyState = Named(new QGroupBox(QStringLiteral("Present Power Source Output Settings:"), page),
                           QStringLiteral("fraSteadyState"));
    fraSteadyState->setToolTip(QStringLiteral("Source output settings (display only)"));
    auto *ss = new QGridLayout(fraSteadyState);
    const char *phases[] = {"Phase A", "Phase B", "Phase C"};
    for (int p = 0; p < 3; ++p)
        ss->addWidget(new QLabel(QLatin1String(phases[p]), fraSteadyState), 0, p + 1, Qt::AlignCenter);
    lblAmplitude = Named(new QLabel(QStringLiteral("Volts (RMS):"), fraSteadyState), QStringLiteral("lblAmplitude"));
    ss->addWidget(lblAmplitude, 1, 0);
    ss->addWidget(new QLabel(QStringLiteral("Current Limit (A):"), fraSteadyState), 2, 0);
    ss->addWidget(new QLabel(QStringLiteral("Phase Angle (\u00B0):"), fraSteadyState), 3, 0);
    ss->addWidget(new QLabel(QStringLiteral("Waveform:"), fraSteadyState), 4, 0);
    for (int p = 0; p < 3; ++p) {
        txtAmplitude[p] = DisplayBox(QStringLiteral("txtAmplitude_%1").arg(p), fraSteadyState);
        txtCurrent[p] = DisplayBox(QStringLiteral("txtCurrent_%1").arg(p), fraSteadyState);
        txtPhaseAngle[p] = DisplayBox(QStringLiteral("txtPhaseAngle_%1").arg(p), fraSteadyState);
        cmbWaveform[p] = Named(new QComboBox(fraSteadyState), QStringLiteral("cmbWaveform_%1").arg(p));
        // A display of the source's settings: the operator does not choose here.
        cmbWaveform[p]->setEnabled(false);
        ss->addWidget(txtAmplitude[p], 1, p + 1);
        ss->addWidget(txtCurrent[p], 2, p + 1);
        ss->addWidget(txtPhaseAngle[p], 3, p + 1);
        ss->addWidget(cmbWaveform[p], 4, p + 1);
    }
    ss->addWidget(new QLabel(QStringLiteral("Mode:"), fraSteadyState), 5, 0);
    txtOprnMode = DisplayBox(QStringLiteral("txtOprnMode"), fraSteadyState);
    ss->addWidget(txtOprnMode, 5, 1);
    ss->addWidget(new QLabel(QStringLiteral("Freq (Hz):"), fraSteadyState), 5, 2);
    txtFrequency = DisplayBox(QStringLiteral("txtFrequency"), fraSteadyState);
    ss->addWidget(txtFrequency, 5, 3);
    // The settings frame spans rows 0 and 1 of column 1, beside both the revision picker and the
    // group frame.
    layout->addWidget(fraSteadyState, 0, 1, 2, 1);

    lblTableHeader = Named(new QLabel(QStringLiteral("Table Data:"), page), QStringLiteral("lblTableHeader"));
    layout->addWidget(lblTableHeader, 2, 0, 1, 2);
    grdTestNumbers = Named(new SpreadGrid(page), QStringLiteral("grdTestNumbers"));
    grdTestNumbers->setToolTip(QStringLiteral("Test table - Selected test by clicking on row"));
    grdTestNumbers->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grdTestNumbers, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget *TestTableWindow::BuildControlPage()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);

    auto *fraExecControl = Named(new QGroupBox(QStringLiteral("Execution Controls:"), page), QStringLiteral("fraExecControl"));
    auto *exec = new QHBoxLayout(fraExecControl);
    cmdStart = CommandButton(QStringLiteral("Start"), QStringLiteral("cmdStart"), fraExecControl);
    cmdStart->setToolTip(QStringLiteral("Start selected test"));
    cmdAbort = CommandButton(QStringLiteral("Abort"), QStringLiteral("cmdAbort"), fraExecControl);
    cmdAbort->setToolTip(QStringLiteral("Abort test in progress"));
    // Abort and Start share a frame, but Abort starts disabled because nothing is running yet.
    cmdAbort->setEnabled(false);
    exec->addWidget(cmdStart);
    exec->addWidget(cmdAbort);
    layout->addWidget(fraExecControl, 0, 0);

    auto *fraDescription = Named(new QGroupBox(QStringLiteral("Test Step Description:"), page), QStringLiteral("fraDescription"));
    auto *desc = new QVBoxLayout(fraDescription);
    txtDescription = Named(new QLineEdit(fraDescription), QStringLiteral("txtDescription"));
    txtDescription->setReadOnly(true);
    desc->addWidget(txtDescription);
    layout->addWidget(fraDescription, 0, 1, 1, 2);

    fraExecOptions = Named(new QGroupBox(QStringLiteral("Execution Options:"), page), QStringLiteral("fraExecOptions"));
    auto *opts = new QVBoxLayout(fraExecOptions);
    const char *modes[] = {"Execute all steps", "Single Step", "Loop on Step"};
    for (int i = 0; i < 3; ++i) {
        optExecutionControl[i] = Named(new QRadioButton(QLatin1String(modes[i]), fraExecOptions),
                                       QStringLiteral("optExecutionControl_%1").arg(i));
        opts->addWidget(optExecutionControl[i]);
    }
    // The first mode, running all steps, is ticked by default. Reverting to steady state on abort
    // is also on by default.
    optExecutionControl[0]->setChecked(true);
    chkReturnSteady = Named(new QCheckBox(QStringLiteral("Revert to Steady State on Abort"), fraExecOptions),
                            QStringLiteral("chkReturnSteady"));
    chkReturnSteady->setChecked(true);
    opts->addWidget(chkReturnSteady);
    layout->addWidget(fraExecOptions, 1, 0);

    auto *fraOptions = Named(new QGroupBox(QStringLiteral("Options:"), page), QStringLiteral("fraOptions"));
    auto *o = new QVBoxLayout(fraOptions);
    chkAutoAcquire = Named(new QCheckBox(QStringLiteral("Auto-acquire EUT Data after execution"), fraOptions),
                           QStringLiteral("chkAutoAcquire"));
    chkPhaseDisplay = Named(new QCheckBox(QStringLiteral("Show Phase B, C data"), fraOptions), QStringLiteral("chkPhaseDisplay"));
    chkPhaseDisplay->setToolTip(QStringLiteral("Show/Hide column data for phases B and C."));
    o->addWidget(chkAutoAcquire);
    o->addWidget(chkPhaseDisplay);
    auto *fraTrig = Named(new QGroupBox(QStringLiteral("Trig Out Source:"), fraOptions), QStringLiteral("fraTrigOut"));
    auto *trig = new QHBoxLayout(fraTrig);
    optTrigOut = Named(new QRadioButton(QStringLiteral("BoT"), fraTrig), QStringLiteral("optTrigOut"));
    optTrigOut->setToolTip(QStringLiteral("Generate trigger at beginning of each sublist"));
    optFuncStrobe = Named(new QRadioButton(QStringLiteral("List"), fraTrig), QStringLiteral("optFuncStrobe"));
    optFuncStrobe->setToolTip(QStringLiteral("Generate trigger if Trig column field is set to 1. Double click cell to edit."));
    // setChecked does not emit clicked, so optTrigOut_Click does not run here. The Trig column
    // keeps whatever state the grid gives it until an option is clicked.
    optTrigOut->setChecked(true);
    trig->addWidget(optTrigOut);
    trig->addWidget(optFuncStrobe);
    o->addWidget(fraTrig);
    layout->addWidget(fraOptions, 1, 1);

    auto *fraTestStatus = Named(new QGroupBox(QStringLiteral("Test Status:"), page), QStringLiteral("fraTestStatus"));
    auto *st = new QVBoxLayout(fraTestStatus);
    lblProgressTest = Named(new QLabel(QStringLiteral("Complete test:"), fraTestStatus), QStringLiteral("lblProgressTest"));
    pgbProgressTest = Named(new QProgressBar(fraTestStatus), QStringLiteral("pgbProgressTest"));
    lblProgressStep = Named(new QLabel(QStringLiteral("Active step:"), fraTestStatus), QStringLiteral("lblProgressStep"));
    pgbProgressStep = Named(new QProgressBar(fraTestStatus), QStringLiteral("pgbProgressStep"));
    // A range of 0 to 1 at value 0 shows both bars empty until a run sets real ranges.
    for (QProgressBar *bar : {pgbProgressTest, pgbProgressStep}) {
        bar->setRange(0, 1);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    st->addWidget(lblProgressTest);
    st->addWidget(pgbProgressTest);
    st->addWidget(lblProgressStep);
    st->addWidget(pgbProgressStep);
    layout->addWidget(fraTestStatus, 1, 2);

    lblTestGroup = Named(new QLabel(QStringLiteral("Table A"), page), QStringLiteral("lblTestGroup"));
    txtTestFileHeader = Named(new QLineEdit(QStringLiteral("Test File Description"), page), QStringLiteral("txtTestFileHeader"));
    auto *head = new QHBoxLayout;
    head->addWidget(lblTestGroup);
    head->addWidget(txtTestFileHeader, 1);
    layout->addLayout(head, 2, 0, 1, 3);

    grdSettings = Named(new SpreadGrid(page), QStringLiteral("grdSettings"));
    grdSettings->setToolTip(QStringLiteral("Test steps - Select test by clicking on row."));
    layout->addWidget(grdSettings, 3, 0, 1, 3);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget *TestTableWindow::BuildMeasurementPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *freq = new QHBoxLayout;
    freq->addWidget(new QLabel(QStringLiteral("Test Frequency:"), page));
    cmbTestFrequency = Named(new QComboBox(page), QStringLiteral("cmbTestFrequency"));
    freq->addWidget(cmbTestFrequency);
    freq->addStretch();
    layout->addLayout(freq);
    // The EUT measurement panel (readings, graphs, spectrum grids) takes this place.
    fraEutPanel = Named(new QWidget(page), QStringLiteral("fraEutPanel"));
    fraEutPanel->setLayout(new QVBoxLayout);
    layout->addWidget(fraEutPanel, 1);
    txtObservations = Named(new QTextEdit(page), QStringLiteral("txtObservations"));
    txtObservations->setPlainText(QStringLiteral("Observations:\n"));
    layout->addWidget(txtObservations);
    return page;
}

void TestTableWindow::BuildMenus()
{
    QMenuBar *bar = menuBar();
    // The File menu comes from a shared builder. Its entries are copied into members so they can
    // be connected and enabled here.
    const FileMenuEntries file = AddResFileMenu(bar);
    QMenu *mnuFile = file.menu;
    mnuFile->menuAction()->setObjectName(QStringLiteral("mnuFileMenu"));
    mnuFNew = file.newFile;
    mnuFOpen = file.open;
    mnuFSave = file.save;
    mnuFSAs = file.saveAs;
    mnuFPrint = file.print;
    // Print is disabled at first, matching the Print button; cmdPrint_Click re-enables both
    // together.
    mnuFPrint->setEnabled(false);
    mnuFExit = file.exit;

    auto *mnuEdit = Named(bar->addMenu(QStringLiteral("1020")), QStringLiteral("mnuEdit"));
    mnuECut = AddResMenuEntry(mnuEdit, QStringLiteral("mnuECut"), 1021, QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuECopy = AddResMenuEntry(mnuEdit, QStringLiteral("mnuECopy"), 1022, QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEPaste = AddResMenuEntry(mnuEdit, QStringLiteral("mnuEPaste"), 1023, QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEInsert = AddResMenuEntry(mnuEdit, QStringLiteral("mnuEInsert"), 1027);
    mnuEDelete = AddResMenuEntry(mnuEdit, QStringLiteral("mnuEDelete"), 1028);

    auto *mnuRun = Named(bar->addMenu(QStringLiteral("1051")), QStringLiteral("mnuRun"));
    mnuRStart = AddResMenuEntry(mnuRun, QStringLiteral("mnuRStart"), 1061);
    mnuRAbort = AddResMenuEntry(mnuRun, QStringLiteral("mnuRAbort"), 1062);
    mnuHelp = bar->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->setData(1090);

    connect(mnuFNew, &QAction::triggered, this, [this] { mnuFNew_Click(); });
    connect(mnuFOpen, &QAction::triggered, this, [this] { mnuFOpen_Click(); });
    connect(mnuFSave, &QAction::triggered, this, [this] { mnuFSave_Click(); });
    connect(mnuFSAs, &QAction::triggered, this, [this] { mnuFSAs_Click(); });
    connect(mnuFPrint, &QAction::triggered, this, [this] { cmdPrint_Click(); });
    // Exit calls close(), so it passes the same run, sweep and unsaved-edits checks in closeEvent
    // as closing from the title bar.
    connect(mnuFExit, &QAction::triggered, this, [this] { close(); });
    // The array order sets the index EditMenu receives: 0 cut, 1 copy, 2 paste, 3 insert, 4
    // delete.
    const QAction *edits[] = {mnuECut, mnuECopy, mnuEPaste, mnuEInsert, mnuEDelete};
    for (int i = 0; i < 5; ++i)
        connect(edits[i], &QAction::triggered, this, [this, i] { EditMenu(i); });
    connect(mnuRStart, &QAction::triggered, this, [this] { cmdStart_Click(); });
    connect(mnuRAbort, &QAction::triggered, this, [this] { cmdAbort_Click(); });
    connect(mnuHelp, &QAction::triggered, this, [this] { ShowHelpTopic(mStd.helpTopic); });
}

// ---------------------------------------------------------------------------------------------
// Load, activation, closing
// ---------------------------------------------------------------------------------------------

void TestTableWindow::Form_Load()
{
    // mLoading is set for the whole load and cleared after the catch, so it is cleared whether or
    // not a step threw.
    mLoading = true;
    try {
        LoadResCaptions(this);
        mState.SequenceFilePath.clear();
        mState.GridChanged = false;
        tabSections->setCurrentIndex(0);

        // One entry is added per test frequency of the standard, named by its index.
        for (int i = 0; i < mStd.testFrequencies.count; ++i)
            cmbTestFrequency->addItem(tables::TestFrequencyName(i, mStd.testFrequencies));
        // The source's mode and frequency as they were before the test frequency is programmed.
        const int startGroup = mStd.loadGroup ? mStd.loadGroup() : -1;
        if (mStd.loadMatchesFrequency) {
            TestFrequencySteps steps = mStd.testFrequencies;
            // Raising topHz to the int maximum leaves no present frequency above the last step
            // passed to the matcher.
            if (mStd.loadMatchHasNoTop)
                steps.topHz = std::numeric_limits<int>::max();
            cmbTestFrequency->setCurrentIndex(iMatchFrequencyIndex(gSteadyState.Frequency, DcMode(), steps));
        } else {
            cmbTestFrequency->setCurrentIndex(2);   // its handler programs 400 Hz
        }
        // All 16 entries are cleared, so no test frequency counts as having EUT data yet.
        mState.MeasAcquired.fill(0);

        optTestTable[0]->setChecked(true);
        // The operator can change the test frequency only where the standard matches it to the
        // source, and never in DC mode.
        cmbTestFrequency->setEnabled(mStd.loadMatchesFrequency && !DcMode());
        // Both grids start at one column and one row; the structure and sequence loads size them.
        grdTestNumbers->SetMaxCols(1);
        grdTestNumbers->SetMaxRows(1);
        grdSettings->SetMaxCols(1);
        grdSettings->SetMaxRows(1);
        // A positive gDecimalChar is used as the grid's decimal character code; zero or below
        // falls back to a point.
        grdSettings->SetDecimalChar(gDecimalChar > 0 ? QChar(gDecimalChar) : QChar(u'.'));

        LoadTestLibraries();

        // The group is chosen from the source's state. DC takes dcGroup; AC above
        // firstGroupSwitchHz takes variableFrequencyGroup; other AC takes acGroup. Then AC on a
        // non-zero voltage range adds highRangeGroupStep. For example, acGroup 0 and a step of 1
        // give group 1 for 60 Hz on the high range.
        int group = mStd.acGroup;
        if (DcMode())
            group = mStd.dcGroup;
        else if (gSteadyState.Frequency > mStd.firstGroupSwitchHz)
            group = mStd.variableFrequencyGroup;
        if (!DcMode() && gSteadyState.VoltageRange != 0)
            group += mStd.highRangeGroupStep;
        if (startGroup >= 0) {
            // Taken over before its option is set, so the option's handler leaves the test
            // frequency chosen above as it is.
            group = startGroup;
            mState.PowerGroup = group;
        }
        // Ticking the option runs optTestTable_Click through the toggled connection. The group
        // actually in force is then read back from the options.
        optTestTable[group]->setChecked(true);
        mState.PowerGroup = SelectedPowerGroup();
        LoadStructureTable(mState.PowerGroup);
        // The table shows its first row highlighted: that row's test is the one loaded, run and
        // reported, whichever library and group the steps above went through.
        grdTestNumbers_Click(1);

        // With the advanced option, a standard that replaces stored waveforms rewrites every
        // listed one. Otherwise only names the source does not hold yet are downloaded.
        if (gOptions[OPT_ADV] == 1 && mStd.replaceStoredWaveforms) {
            ReplaceLibraryWaveforms();
        } else if (gOptions[OPT_ADV] == 1) {
            bool downloaded = false;
            const QString list = LibraryFile(WaveformListFile());
            if (QFileInfo::exists(list))
                for (const QString &name : ReadDelimitedItems(list))
                    if (IsNewWaveformName(name)) {
                        downloaded = true;
                        // A stopped download sends none after it.
                        if (!DownloadArbWaveform(name, LibraryFile(QString()), mState.WaveData, StatusBar1))
                            break;
                    }
            // The present voltages are sent again only when at least one waveform was downloaded.
            if (downloaded)
                SendPresentVoltages();
        }
        FillWaveformSelectors();
        Display_Steady_State_Settings();
        ResetSourceList();
        mState.AbortRequested = false;

        if (gOptions[OPT_ADV] == 1)
            SetupAcquisitionTiming();
        LoadResCaptions(this);
        // list:mode eot is sent only to firmware at or above the list-mode revision on a real
        // link; the simulation never receives it.
        if (gFirmwareRevision >= kListModeFirmware - 1e-6f && gInterfaceType != IF_SIMULATION)
            SendCommand(0, QStringLiteral("list:mode eot"));
        StartWordProcessor(this);
    } catch (const std::exception &e) {
        // A failing step ends the rest of the load. Its message names the form and the exception's
        // text, and the window still stays open.
        MsgBox(QStringLiteral("Error loading ") + mStd.form + QStringLiteral(".\r\n") + QString::fromLocal8Bit(e.what()),
               vbCritical);
    }
    // The window is first painted while its activation still reads the source back, which
    // takes seconds on a slow link: until then it shows the link and relay the station knows.
    ShowLinkAndRelay();
    mLoading = false;
}

void TestTableWindow::LoadTestLibraries()
{
    cmbAirFrame->blockSignals(true);
    // Signals stay blocked while the list is refilled. The index is then forced to -1, so the
    // final setCurrentIndex is always a change and the library handler fires exactly once, even
    // when index 0 is chosen.
    cmbAirFrame->clear();
    cmbAirFrame->addItems(mStd.builtInLibraries);
    // The libraries listed with the program, then the user's own.
    for (const QString &list : {QDir(ProgramFolder()).filePath(mStd.libraryListFile), UserDataPath(mStd.libraryListFile)})
        if (QFileInfo::exists(list))
            cmbAirFrame->addItems(ReadDelimitedItems(list));
    cmbAirFrame->setCurrentIndex(-1);
    cmbAirFrame->blockSignals(false);
    // A standard's fixed start library wins. Otherwise the index closeEvent stored for this form
    // slot is used. An index outside the list, such as 7 with 5 entries or -1, falls back to the
    // standard's fallback library.
    const int saved = mStd.startLibrary >= 0 ? mStd.startLibrary : gTestFormState[mStd.formSlot].LibraryIndex;
    // Selecting runs the library's handler, which loads the ticked group's structure table.
    cmbAirFrame->setCurrentIndex(saved >= 0 && saved < cmbAirFrame->count() ? saved : mStd.fallbackLibrary);
    // The folder is the library name between backslashes, for example "\Name\".
    mState.LibraryFolder = QLatin1Char('\\') + cmbAirFrame->currentText() + QLatin1Char('\\');
}

void TestTableWindow::SendPresentVoltages()
{
    const auto &ph = gSteadyState.Phase;
    const bool dc = DcMode();
    // Each command is "volt:dc" in DC mode or "volt:ac" otherwise. The value is the matching
    // per-phase voltage with one decimal, for example "115.0".
    const QString volt = dc ? QStringLiteral(";:volt:dc ") : QStringLiteral(";:volt:ac ");
    auto value = [&](int p) { return FormatNumber(dc ? ph[p].DcVoltage : ph[p].Voltage, QStringLiteral("##0.0")); };
    // Three-phase sources are uncoupled first, and then each phase is selected and set in one
    // command, such as "inst:nsel 2;:volt:ac 115.0". Single phase drops the leading ";:" and sends
    // "volt:ac 115.0".
    if (gSteadyState.ThreePhase != 0) {
        SendCommand(0, QStringLiteral("inst:coup none"));
        for (int n = 1; n <= 3; ++n)
            SendCommand(0, QStringLiteral("inst:nsel %1").arg(n) + volt + value(n - 1));
    } else {
        SendCommand(0, volt.mid(2) + value(0));
    }
}

void TestTableWindow::ReplaceLibraryWaveforms()
{
    // Every listed waveform is stored afresh, so a library's edited waveform file reaches the
    // source even when a register already holds a waveform of that name.
    const QString list = LibraryFile(WaveformListFile());
    if (!QFileInfo::exists(list))
        return;
    for (const QString &name : ReadDelimitedItems(list)) {
        // The file is read before the source's copy is deleted: a missing or damaged file must
        // not cost the engineer the waveform the source already holds.
        if (!ReadAbwFile(name, LibraryFile(QString()), mState.WaveData))
            continue;
        if (!IsNewWaveformName(name))
            SendCommand(0, QStringLiteral("trac:del ") + name);
        if (gInterfaceType == IF_SIMULATION)
            continue;
        // The source names its registers in capitals; a list may spell them otherwise.
        const QString reg = name.toUpper();
        // Deleted, the register is the source's no longer until the download has stored it
        // again: a stopped download then removes the empty one it defined.
        int slot = -1;
        // The search covers register indices from 3 up and stops at the first entry equal to the
        // capitalised name.
        for (int k = 3; k < int(gWaveformNames.size()) && slot < 0; ++k)
            if (gWaveformNames[k] == reg)
                slot = k;
        if (slot >= 0)
            gWaveformNames[slot].clear();
        const UploadResult result = StoreLibraryWaveform(reg, mState.WaveData, StatusBar1);
        // Any result other than Stored leaves the entry empty, so the name table no longer lists a
        // register the download did not refill.
        if (slot >= 0 && result == UploadResult::Stored)
            gWaveformNames[slot] = reg;
        // A stopped download sends none after it.
        if (result == UploadResult::Stopped)
            break;
    }
    // What the source said about the downloads is of no use to the engineer now.
    ReadErrorQueue();
}

void TestTableWindow::FillWaveformSelectors()
{
    for (int p = 0; p < 3; ++p) {
        cmbWaveform[p]->clear();
        // Entries 0 to gWaveformCount are offered in order, with empty names skipped.
        for (int k = 0; k <= gWaveformCount && k < int(gWaveformNames.size()); ++k)
            if (!gWaveformNames[k].isEmpty())
                cmbWaveform[p]->addItem(gWaveformNames[k]);
        // w refers to the global steady-state waveform index. An index outside the list, for
        // example 5 with four entries, is set to 0 both in the selector and in the global.
        int &w = gSteadyState.Phase[p].Waveform;
        if (w >= 0 && w <= cmbWaveform[p]->count() - 1) {
            cmbWaveform[p]->setCurrentIndex(w);
        } else {
            cmbWaveform[p]->setCurrentIndex(0);
            w = 0;
        }
    }
}

void TestTableWindow::SetupAcquisitionTiming()
{
    // The minimum sample interval is asked for and then programmed. Its answer in seconds becomes
    // a period in microseconds, so 2.5E-05 gives 25.
    const QString min = QuerySource(0, QStringLiteral("sens:swe:tint? min"), 2);
    if (!min.isEmpty()) {
        SendCommand(0, QStringLiteral("sens:swe:tint ") + min);
        gWaveAcquisition.Period = static_cast<float>(LeadingNumber(min) * 1000000.0);
    }
    // After a 50 ms pause the interval in force is read back and preferred over the minimum. With
    // no answer, the standard's fallback period is used if it is positive; otherwise the period
    // set from the minimum, or the earlier one, stays.
    WaitSeconds(0.05f);
    const QString now = QuerySource(0, QStringLiteral("sens:swe:tint?"), 2);
    if (!now.isEmpty())
        gWaveAcquisition.Period = static_cast<float>(LeadingNumber(now) * 1000000.0);
    else if (mStd.unansweredSamplePeriodUs > 0)
        gWaveAcquisition.Period = mStd.unansweredSamplePeriodUs;
    // The acquisition offset is zeroed both in the station's record and on the source.
    gWaveAcquisition.Offset = 0;
    SendCommand(0, QStringLiteral("sens:swe:offs 0"));
}

void TestTableWindow::ShowLinkAndRelay()
{
    lblDemoMode->setVisible(gInterfaceType == IF_SIMULATION);
    ShowOutputRelayState();
}

void TestTableWindow::Form_Activate()
{
    // The standard's locked groups are disabled at every activation.
    for (int g : mStd.lockedGroups)
        optTestTable[g]->setEnabled(false);
    bool readBack = false;
    if (gInterfaceType != IF_SIMULATION) {
        // A serial link gets half a second before any read-back. The source is read back only when
        // the standard asks; otherwise pending events are processed instead.
        if (gInterfaceType == IF_SERIAL)
            WaitSeconds(0.5f);
        readBack = mStd.activationQueriesSource;
        if (readBack)
            QuerySteadyState(gModelIndex);
        else
            QCoreApplication::processEvents();
    }
    // Read again: a link lost during the read-back leaves the station in simulation.
    ShowLinkAndRelay();
    Display_Steady_State_Settings();
    // A single-phase source cannot show phases B and C, so the option is cleared and disabled and
    // those columns are locked. Clearing it also runs chkPhaseDisplay_Click when it was checked.
    if (gSteadyState.ThreePhase == 0) {
        chkPhaseDisplay->setChecked(false);
        chkPhaseDisplay->setEnabled(false);
        LockPhaseBCColumns(0);
    } else {
        chkPhaseDisplay->setEnabled(true);
    }
    // Frequency columns are locked in DC mode and open in AC mode.
    LockFrequencyColumns(DcMode() ? 0 : 1);
    lblAmplitude->setText(DcMode() ? QStringLiteral("Volts (DC):") : QStringLiteral("Volts (RMS):"));
    ActivateMeasurements();

    const int group = SelectedPowerGroup();
    const bool groupNeedsDc = mStd.groups[group].needsDc;
    // A group that does not fit the source's mode is replaced, which reloads through the option's
    // handler. DC mode with an AC group moves to dcGroup; AC mode with a DC group moves to
    // acFallbackGroup, or acGroup when that is negative. The standard's own warning is shown if it
    // has one.
    if (DcMode() && !groupNeedsDc) {
        optTestTable[mStd.dcGroup]->setChecked(true);
        MsgBox(!mStd.dcFallbackWarning.isEmpty() ? mStd.dcFallbackWarning : QStringLiteral("WARNING: Power source mode has been changed\r\n"
                              "to DC mode. Power group Table D has been\r\n"
                              "selected since previously selected group\r\n"
                              "was valid for AC or AC+DC mode only.\r\n"
                              "Switch output mode from main program if\r\n"
                              "this was not your intention."),
               vbExclamation);
    } else if (!DcMode() && groupNeedsDc) {
        optTestTable[mStd.acFallbackGroup >= 0 ? mStd.acFallbackGroup : mStd.acGroup]->setChecked(true);
        MsgBox(!mStd.acFallbackWarning.isEmpty() ? mStd.acFallbackWarning : QStringLiteral("WARNING: Power source mode has been changed\r\n"
                              "to AC or AC+DC mode. Power group Table A has\r\n"
                              "been selected since previously selected group\r\n"
                              "was valid for DC mode only.\r\n"
                              "Switch output mode from main program if\r\n"
                              "this was not your intention."),
               vbExclamation);
    }
    // Three-phase groups can be chosen only while the source reports exactly 1 for three-phase.
    for (int g : mStd.threePhaseGroups)
        optTestTable[g]->setEnabled(gSteadyState.ThreePhase == 1);
    // A read-back that stopped has told why: the queue of a source that stopped answering is not
    // asked again, which would only wait out its time-out and say the same once more.
    const QString errors = readBack && ReadBackStopped() ? QString() : ReadErrorQueue();
    if (!errors.isEmpty())
        MsgBox(errors, vbExclamation);
}

void TestTableWindow::closeEvent(QCloseEvent *event)
{
    if (mRunActive) {
        // The run still works in this window: it is stopped as Abort stops it, and the window
        // closes once the run has unwound, never under it.
        if (!mState.AbortRequested && mState.TestRunning)
            cmdAbort_Click();
        mState.AbortRequested = true;
        mCloseAfterRun = true;
        event->ignore();
        return;
    }
    if (mSweepActive) {
        // The acquisition at all frequencies ends as Abort Meas. ends it, choosing the entry shown
        // before it again (which programs that frequency); the window closes once it has unwound.
        mState.MeasAbortRequested = true;
        mCloseAfterSweep = true;
        event->ignore();
        return;
    }
    // With unsaved grid edits, Yes opens Save As and cancels this close, so the operator must
    // close again. No closes without saving.
    if (mState.GridChanged) {
        const int answer = MsgBox(LoadResString(2044) + QStringLiteral("\r\n") + LoadResString(2045), vbYesNo | vbQuestion);
        if (answer == vbYes) {
            mnuFSAs_Click();
            event->ignore();
            return;
        }
    }
    // The library index saved here is what LoadTestLibraries picks next time, unless the standard
    // fixes a start library.
    ResetSourceList();
    gTestFormState[mStd.formSlot].LibraryIndex = cmbAirFrame->currentIndex();
    gTestFormState[mStd.formSlot].Open = 0;
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Page and option handlers
// ---------------------------------------------------------------------------------------------

void TestTableWindow::tabSections_Click(int index)
{
    // The selection page refreshes the source display and the control page reapplies the phase B
    // and C column state; the measurement page needs nothing.
    if (index == 0)
        Display_Steady_State_Settings();
    else if (index == 1)
        LockPhaseBCColumns(chkPhaseDisplay->isChecked() ? 1 : 0);
}

void TestTableWindow::cmdStart_Click()
{
    // Start is greyed during a run, but Run > Run is another way in: a run never nests in one.
    if (mRunActive)
        return;
    // RunTest runs inside this call, so mRunActive stays true for the whole run. closeEvent and a
    // second Start rely on it while events are processed.
    mRunActive = true;
    if (!mStd.startDescription.isEmpty())
        txtDescription->setText(mStd.startDescription);
    RunTest();
    mRunActive = false;
    // A close asked for during the run is carried out here. With mRunActive now false, closeEvent
    // no longer defers it, though unsaved edits can still hold it.
    if (mCloseAfterRun) {
        mCloseAfterRun = false;
        // What Abort held back while a query waited goes out before the window does.
        RunPending();
        close();
    }
}

void TestTableWindow::optTrigOut_Click(bool listTrigger)
{
    // Where the grid's columns are locked rather than hidden, the next load sets the Trig column.
    if (mStd.locksColumns)
        return;
    // A Trig column found below index 2 is left alone. For List the column is tinted pale yellow
    // and shown; for BoT it is white and hidden.
    const int col = FindSettingsColumn(*grdSettings, QStringLiteral("Trig"));
    if (col < 2)
        return;
    const QColor colour = listTrigger ? QColor(255, 255, 192) : QColor(255, 255, 255);
    for (int r = 1; r <= grdSettings->MaxRows(); ++r)
        grdSettings->SetBackColor(col, r, colour);
    grdSettings->SetColHidden(col, !listTrigger);
}

void TestTableWindow::chkPhaseDisplay_Click()
{
    // Phases B and C are shown only while the option is both enabled and checked. On a
    // single-phase source it is disabled, so they stay locked.
    LockPhaseBCColumns(chkPhaseDisplay->isEnabled() && chkPhaseDisplay->isChecked() ? 1 : 0);
}

void TestTableWindow::cmdPrint_Click()
{
    mState.ReportComment = txtComment->text();
    // Both print controls are disabled and a wait cursor is shown for the whole print, so a report
    // cannot start twice.
    cmdPrint->setEnabled(false);
    mnuFPrint->setEnabled(false);
    ShowStatus(QStringLiteral("Printing Report, please wait..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mState.ReportEut = txtEUT->text();
    mState.ReportTestedBy = txtTestedBy->text();
    mState.ReportTemperature = txtTemp->text();
    mState.ReportSite = txtSite->text();
    mState.ReportHumidity = txtHumidity->text();
    mState.ReportPressure = txtPressure->text();
    // mPrintOutcome is cleared before printing. Only format 2 produces a report; any other format
    // shows a message instead.
    mPrintOutcome.clear();
    if (gReportFormat == 2)
        PrintWordReport();
    else
        MsgBox(DocumentReportsOnlyText(), vbExclamation);
    mnuFPrint->setEnabled(true);
    cmdPrint->setEnabled(true);
    // Where the report went stays in view; without a report, the window is ready again.
    ShowStatus(mPrintOutcome.isEmpty() ? LoadResString(1135) : mPrintOutcome);
    QApplication::restoreOverrideCursor();
}

void TestTableWindow::ShowStatus(const QString &text)
{
    StatusBar1->showMessage(text);
}

bool TestTableWindow::DcMode() const
{
    // Only exactly 1 means DC mode; any other value is treated as AC.
    return gSteadyState.DcMode == 1;
}
