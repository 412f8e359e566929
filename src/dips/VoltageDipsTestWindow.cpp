// The IEC 61000-4-11 window: construction, opening, tabs and nominal entry, the grid handlers,
// the source steps that opening and closing use, closing, and the File menu.
#include "dips/VoltageDipsTestWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "dips/Globals.h"
#include "dips/IEC411File.h"
#include "dips/IEC411Grid.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "platform/Clock.h"
#include "platform/DataFolders.h"
#include "platform/FormActivation.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/ResControls.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "report/UserDataFrame.h"
#include "report/WordReport.h"
#include "station/Settings.h"

namespace {

// Help topic that the Help entry of the menu bar opens.
constexpr int kHelpTopic = 340;
// Timeout, in seconds, handed to QuerySource for each of the two read-back queries in
// ReadOutputReadings.
constexpr int kReadBackTimeoutSeconds = 2;
// Starting interval of both timers and the tick of the status bar clock; OpenIEC411Test later
// replaces the interval of tmrMeas with the file's update rate.
constexpr int kDesignTimerMs = 1000;
// Description and pattern pairs separated by bars; FilterIndex 1 picks the first pair, so the
// dialog opens on the .411 files.
const QString kFilter = QStringLiteral("EN 61000-4-11 Voltage Immunity Test (*.411)|*.411|All Files (*.*)|*.*");
// The observations box starts with this heading, and a double-click puts it back followed by a
// line break.
const QString kObservations = QStringLiteral("Observations:");

// Builds a named line edit with a tooltip, owned by parent so it is deleted with it.
QLineEdit *Box(const QString &name, const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    return box;
}

// Builds a named push button with a tooltip, owned by parent.
QPushButton *Button(const QString &name, const QString &caption, const QString &toolTip, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(toolTip);
    // Enter in a box of the window never presses a button.
    b->setAutoDefault(false);
    return b;
}

// The large black read-back displays.
QLabel *ReadoutLabel(const QString &name, const QString &toolTip, QWidget *parent)
{
    // The starting text matches the "##0.00 " mask that ReadOutputReadings uses later, trailing
    // space included.
    auto *l = new QLabel(QStringLiteral("0.00 "), parent);
    l->setObjectName(name);
    l->setToolTip(toolTip);
    QFont f(QStringLiteral("Arial"), 14);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("color: yellow; background-color: black;"));
    return l;
}

// Rewrites the whole style sheet rather than only the colour, so the black background stays with
// every new text colour.
void SetResult(QLabel *label, const QString &text, const QColor &color)
{
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: %1; background-color: black;").arg(color.name()));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

VoltageDipsTestWindow::VoltageDipsTestWindow(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmIEC411Test"));
    setWindowTitle(QStringLiteral("EN/IEC 61000-4-11 Voltage Dips and Variations Immunity Test"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    // ConnectHandlers needs every widget to exist, and FormLoad fills widgets that are already
    // connected, so the three calls must stay in this order.
    BuildControls();
    ConnectHandlers();
    FormLoad();
}

VoltageDipsTestWindow::~VoltageDipsTestWindow() = default;

void VoltageDipsTestWindow::BuildControls()
{
    auto *outer = new QVBoxLayout(this);
    BuildMenus();
    // The menu bar goes in above everything the outer layout holds.
    outer->setMenuBar(menuBar);
    auto *middle = new QHBoxLayout;
    middle->addWidget(BuildLeftColumn());
    // Stretch 1 gives the tab area all the width the left column does not need.
    middle->addWidget(BuildTabs(), 1);
    outer->addLayout(middle, 1);
    outer->addWidget(BuildUserData());
    BuildStatusBar();
    outer->addWidget(StatusBar1);

    // Created stopped; only Form_Activate starts it here, and QueryUnload stops it.
    tmrStateMachine = new QTimer(this);
    tmrStateMachine->setObjectName(QStringLiteral("tmrStateMachine"));
    tmrStateMachine->setInterval(kDesignTimerMs);
    // Each timeout of tmrMeas calls ReadBackOutput.
    tmrMeas = new QTimer(this);
    tmrMeas->setObjectName(QStringLiteral("tmrMeas"));
    tmrMeas->setInterval(kDesignTimerMs);
    resize(665, 460);
}

void VoltageDipsTestWindow::BuildMenus()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Print starts disabled; opening a test file disables it again together with cmdPrint.
    const FileMenuEntries file = AddResFileMenu(menuBar);
    mnuFile = file.menu;
    mnuFNew = file.newFile;
    mnuFOpen = file.open;
    mnuFSave = file.save;
    mnuFSAs = file.saveAs;
    mnuFPrint = file.print;
    mnuFPrint->setEnabled(false);
    mnuFExit = file.exit;
    // The Run menu offers the same Start and Stop as the two buttons; ConnectHandlers gives both
    // the same handlers.
    mnuRun = menuBar->addMenu(QStringLiteral("1051"));
    mnuRun->setObjectName(QStringLiteral("mnuRun"));
    mnuRAll = AddResMenuEntry(mnuRun, QStringLiteral("mnuRAll"), 1055);
    mnuRun->addSeparator();
    mnuRAbort = AddResMenuEntry(mnuRun, QStringLiteral("mnuRAbort"), 1062);
    // Disabled like cmdAbort while no run is going.
    mnuRAbort->setEnabled(false);
    mnuHelp = menuBar->addAction(QStringLiteral("1090"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
}

QWidget *VoltageDipsTestWindow::BuildLeftColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    cmdStart = Button(QStringLiteral("cmdStart"), QStringLiteral("Sta&rt"), QStringLiteral("Start test sequence"), column);
    cmdAbort = Button(QStringLiteral("cmdAbort"), QStringLiteral("&Stop"), QStringLiteral("Stops test sequence"), column);
    // Whether cmdAbort is enabled is what Form_Activate reads as a run being in progress.
    cmdAbort->setEnabled(false);
    lblResult = new QLabel(column);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    QFont big(QStringLiteral("Arial"), 15);
    big.setBold(true);
    lblResult->setFont(big);
    lblResult->setAlignment(Qt::AlignCenter);
    lblResult->setFrameShape(QFrame::Box);
    // Keeps the box at the height of one line of its font plus a margin, even while its text is
    // empty.
    lblResult->setMinimumHeight(lblResult->fontMetrics().height() + 8);
    // Starts with no text, in green on black.
    SetResult(lblResult, QString(), QColor(0, 255, 0));
    cmdPrint = Button(QStringLiteral("cmdPrint"), QStringLiteral("&Print report"),
                      QStringLiteral("Prints a  summary test report"), column);
    cmdPrint->setEnabled(false);
    lblVoltage = new QLabel(QStringLiteral("Voltage"), column);
    lblVoltage->setObjectName(QStringLiteral("lblVoltage"));
    lblMData[0] = ReadoutLabel(QStringLiteral("lblMData_0"), QStringLiteral("Readback voltage"), column);
    lblCurrent = new QLabel(QStringLiteral("Current"), column);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    lblMData[1] = ReadoutLabel(QStringLiteral("lblMData_1"), QStringLiteral("Readback current"), column);
    // The output indicator's label is made bold only if the indicator holds a QLabel named
    // lblOutput; otherwise it is left as built.
    QWidget *output = CreateOutputIndicator(column);
    if (auto *lblOutput = output->findChild<QLabel *>(QStringLiteral("lblOutput"))) {
        QFont bold = lblOutput->font();
        bold.setBold(true);
        lblOutput->setFont(bold);
    }
    // The column shows the widgets from top to bottom in this order.
    for (QWidget *w : {static_cast<QWidget *>(cmdStart), static_cast<QWidget *>(cmdAbort),
                       static_cast<QWidget *>(lblResult), static_cast<QWidget *>(cmdPrint),
                       static_cast<QWidget *>(lblVoltage), static_cast<QWidget *>(lblMData[0]),
                       static_cast<QWidget *>(lblCurrent), static_cast<QWidget *>(lblMData[1]), output})
        layout->addWidget(w);
    // The stretch at the bottom keeps the column packed against the top.
    layout->addStretch();
    return column;
}

QWidget *VoltageDipsTestWindow::BuildTabs()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    TabStrip1 = new QTabBar(area);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // Tab i shows fraIEC411[i] in TabStrip1_Click, so these tabs must stay in the order of the
    // three frames.
    const QStringList tabs = {"Test Setup", "Test Levels", "Operator Observations"};
    const QStringList tips = {"General test settings", "Voltage levels and durations", "Observations made on the EUT"};
    for (int i = 0; i < tabs.size(); ++i) {
        TabStrip1->addTab(tabs[i]);
        TabStrip1->setTabToolTip(i, tips[i]);
    }
    layout->addWidget(TabStrip1);

    // The three frames share one place; the tab strip shows one of them.
    auto *stack = new QGridLayout;
    // Each frame goes into cell 0,0 of the same grid, so they overlap and only the visible one is
    // seen.
    for (int i = 0; i < 3; ++i) {
        fraIEC411[i] = new QFrame(area);
        fraIEC411[i]->setObjectName(QStringLiteral("fraIEC411_%1").arg(i));
        fraIEC411[i]->setFrameShape(QFrame::StyledPanel);
        stack->addWidget(fraIEC411[i], 0, 0);
    }
    layout->addLayout(stack, 1);
    BuildSetupFrame(fraIEC411[0]);

    auto *levels = new QVBoxLayout(fraIEC411[1]);
    grdSequence = new SpreadGrid(fraIEC411[1]);
    grdSequence->setObjectName(QStringLiteral("grdSequence"));
    lblGapDelay = new QLabel(QStringLiteral("Note: Set Delay to -1 to display user prompt after each step."), fraIEC411[1]);
    lblGapDelay->setObjectName(QStringLiteral("lblGapDelay"));
    levels->addWidget(grdSequence, 1);
    levels->addWidget(lblGapDelay);

    auto *observations = new QVBoxLayout(fraIEC411[2]);
    // The observation text begins with the heading and nothing more.
    txtObservation = new QPlainTextEdit(kObservations, fraIEC411[2]);
    txtObservation->setObjectName(QStringLiteral("txtObservation"));
    txtObservation->setToolTip(QStringLiteral("Double click to clear"));
    observations->addWidget(txtObservation);

    // The tabs were added before ConnectHandlers, so TabStrip1_Click never ran for tab 0; hiding
    // frames 1 and 2 here matches the first tab.
    fraIEC411[1]->hide();
    fraIEC411[2]->hide();
    return area;
}

QWidget *VoltageDipsTestWindow::BuildSetupFrame(QFrame *frame)
{
    auto *layout = new QGridLayout(frame);
    auto group = [frame](const QString &name, const QString &title) {
        auto *g = new QGroupBox(title, frame);
        g->setObjectName(name);
        return g;
    };
    fraTestLevel = group(QStringLiteral("fraTestLevel"), QStringLiteral("Test Mode:"));
    auto *modes = new QVBoxLayout(fraTestLevel);
    // optLevel_Click hands the button index straight on as the mode, so this order of captions is
    // the order of modes the grid functions receive.
    const QStringList modeCaptions = {"Dips and Interruptions", "Voltage Variations"};
    for (int i = 0; i < 2; ++i) {
        optLevel[i] = new QRadioButton(modeCaptions[i], fraTestLevel);
        optLevel[i]->setObjectName(QStringLiteral("optLevel_%1").arg(i));
        modes->addWidget(optLevel[i]);
    }
    // Checked before ConnectHandlers, so no optLevel_Click runs; FormLoad sets up the grid for
    // dips itself.
    optLevel[0]->setChecked(true);

    fraNominal = group(QStringLiteral("fraNominal"), QStringLiteral("Test &Levels:"));
    auto *nominal = new QGridLayout(fraNominal);
    // Row 0 is the voltage and row 1 the frequency, the same index as NominalValues and
    // NominalEntryRange.
    const QStringList parms = {"Unom:", "Fnom:"};
    const QStringList dims = {"V", "Hz"};
    for (int i = 0; i < 2; ++i) {
        lblParm[i] = TaggedLabel(QStringLiteral("lblParm_%1").arg(i), parms[i], 0, fraNominal);
        // The "0" is replaced by FormLoad with the nominal value.
        txtParm[i] = Box(QStringLiteral("txtParm_%1").arg(i), QStringLiteral("0"), QString(), fraNominal);
        txtParm[i]->setAlignment(Qt::AlignCenter);
        lblDim[i] = TaggedLabel(QStringLiteral("lblDim_%1").arg(i), dims[i], 0, fraNominal);
        nominal->addWidget(lblParm[i], i, 0);
        nominal->addWidget(txtParm[i], i, 1);
        nominal->addWidget(lblDim[i], i, 2);
    }

    fraPhase = group(QStringLiteral("fraPhase"), QStringLiteral("Phase Mode:"));
    auto *phase = new QVBoxLayout(fraPhase);
    // FormLoad sets "Three" or "Single" from the steady-state settings.
    lblPhaseMode = TaggedLabel(QStringLiteral("lblPhaseMode"), QStringLiteral("Single"), 0, fraPhase);
    phase->addWidget(lblPhaseMode);

    // ShowEstimate replaces this text whenever the mode changes or a file is opened.
    lblTestTime = TaggedLabel(QStringLiteral("lblTestTime"), QStringLiteral("Test time = 0:00"), 0, frame);
    lblPreTest = TaggedLabel(QStringLiteral("lblPreTest"), QStringLiteral("Pre-Test delay (s) ="), 0, frame);
    // Default pre-test delay of 10, in the seconds the label names.
    txtPreTest = Box(QStringLiteral("txtPreTest"), QStringLiteral("10"), QString(), frame);
    chkPeakCurrent = new QCheckBox(QStringLiteral("Include Peak Current pre-test"), frame);
    chkPeakCurrent->setObjectName(QStringLiteral("chkPeakCurrent"));
    lblPeakCurrent = TaggedLabel(QStringLiteral("lblPeakCurrent"), QStringLiteral("0.000"), 0, frame);
    lblPeakCurrent->setFrameShape(QFrame::Box);

    // The two groups share the top row, the phase group and test time the second, the pre-test
    // delay the third and the peak current the fourth.
    layout->addWidget(fraTestLevel, 0, 0, 1, 2);
    layout->addWidget(fraNominal, 0, 2, 1, 2);
    layout->addWidget(fraPhase, 1, 0, 1, 2);
    layout->addWidget(lblTestTime, 1, 2, 1, 2);
    layout->addWidget(lblPreTest, 2, 0);
    layout->addWidget(txtPreTest, 2, 1);
    layout->addWidget(chkPeakCurrent, 3, 0, 1, 3);
    layout->addWidget(lblPeakCurrent, 3, 3);
    // The empty row 4 takes the spare height, keeping the controls at the top of the frame.
    layout->setRowStretch(4, 1);
    return frame;
}

QWidget *VoltageDipsTestWindow::BuildUserData()
{
    // The names of the seven boxes the user data frame builds, which are then taken into the
    // window's own fields.
    const UserDataFrame f = BuildUserDataFrame(
        this, {"txtTestedBy", "txtEUT", "txtComment", "txtSite", "txtTemp", "txtHumidity", "txtPressure"});
    fraUserData = f.fraUserData;
    txtTestedBy = f.txtTestedBy;
    txtEUT = f.txtEUT;
    txtComment = f.txtComment;
    txtSite = f.txtSite;
    txtTemp = f.txtTemp;
    txtHumidity = f.txtHumidity;
    txtPressure = f.txtPressure;
    // Its id has no text in the string table, so the box keeps its own.
    txtTestedBy->setProperty(kResTagProperty, QStringLiteral("2006"));
    return fraUserData;
}

void VoltageDipsTestWindow::BuildStatusBar()
{
    // Panel 0 shows the test status and stretches; panels 1 and 2 hold the clock.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const QStringList tips = {"Test Status", "System Time", "System Date"};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        StatusPanel[i]->setToolTip(tips[i]);
        if (i > 0) {
            StatusPanel[i]->setAlignment(Qt::AlignCenter);
            // Wide enough for about twelve average characters.
            StatusPanel[i]->setMinimumWidth(StatusPanel[i]->fontMetrics().averageCharWidth() * 12);
        }
        StatusBar1->addWidget(StatusPanel[i], i == 0 ? 1 : 0);
    }
    StatusPanel[0]->setText(QStringLiteral("Ready..."));
    auto showClock = [this] {
        const QDateTime now = CurrentDateTime();
        StatusPanel[1]->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
        StatusPanel[2]->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    };
    // Filled once here so the clock panels are not empty during the first second.
    showClock();
    // The clock timer belongs to the window and runs for as long as the window exists.
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, showClock);
    clock->start(kDesignTimerMs);
}

void VoltageDipsTestWindow::ConnectHandlers()
{
    for (int i = 0; i < 2; ++i) {
        // toggled fires for the button that goes off as well as the one that comes on; handling
        // only on == true gives one optLevel_Click per switch.
        connect(optLevel[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optLevel_Click(i);
        });
        // The filter turns Enter and leaving the box into txtParm_Validate.
        txtParm[i]->installEventFilter(this);
    }
    // Mouse double-clicks reach the viewport of a QPlainTextEdit, not the edit itself, so the
    // filter sits on the viewport.
    txtObservation->viewport()->installEventFilter(this);
    connect(grdSequence, &SpreadGrid::Change, this, &VoltageDipsTestWindow::grdSequence_Change);
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(tmrMeas, &QTimer::timeout, this, &VoltageDipsTestWindow::ReadBackOutput);
    connect(cmdStart, &QPushButton::clicked, this, &VoltageDipsTestWindow::cmdStart_Click);
    connect(mnuRAll, &QAction::triggered, this, &VoltageDipsTestWindow::cmdStart_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &VoltageDipsTestWindow::cmdAbort_Click);
    connect(mnuRAbort, &QAction::triggered, this, &VoltageDipsTestWindow::cmdAbort_Click);
    connect(tmrStateMachine, &QTimer::timeout, this, &VoltageDipsTestWindow::tmrStateMachine_Timer);
    connect(cmdPrint, &QPushButton::clicked, this, &VoltageDipsTestWindow::cmdPrint_Click);
    connect(mnuFPrint, &QAction::triggered, this, &VoltageDipsTestWindow::cmdPrint_Click);
    connect(mnuHelp, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
    connect(mnuFNew, &QAction::triggered, this, &VoltageDipsTestWindow::mnuFNew_Click);
    connect(mnuFOpen, &QAction::triggered, this, &VoltageDipsTestWindow::mnuFOpen_Click);
    connect(mnuFSave, &QAction::triggered, this, &VoltageDipsTestWindow::mnuFSave_Click);
    connect(mnuFSAs, &QAction::triggered, this, &VoltageDipsTestWindow::mnuFSAs_Click);
    connect(mnuFExit, &QAction::triggered, this, [this] { close(); });
    // Form_Activate runs each time the window becomes active again.
    WatchFormActivation(this, [this] { Form_Activate(); }, FirstActivation::WhenShown);
}

// ---------------------------------------------------------------------------------------------
// Opening and activation
// ---------------------------------------------------------------------------------------------

void VoltageDipsTestWindow::FormLoad()
{
    LoadResCaptions(this);
    // A nonzero ThreePhase shows "Three", zero shows "Single".
    lblPhaseMode->setText(gSteadyState.ThreePhase != 0 ? QStringLiteral("Three") : QStringLiteral("Single"));
    // The nominal voltage is taken from phase 0 of the steady state and the frequency from the
    // steady state.
    IEC411TestData.NominalValues[0] = gSteadyState.Phase[0].Voltage;
    IEC411TestData.NominalValues[1] = gSteadyState.Frequency;
    for (int i = 0; i < 2; ++i)
        txtParm[i]->setText(FormatNumber(IEC411TestData.NominalValues[i], QStringLiteral("##0")));
    // Set up for dips, matching optLevel[0], which BuildSetupFrame checked.
    SetupSequenceGrid(IEC411_DIPS);
    ShowTestDataInGrid(IEC411_DIPS);
    grdSequence->setEnabled(true);
    // Nothing has been edited yet; grdSequence_Change clears the flag at the first edit.
    IEC411TestData.ParametersSaved = true;
    ShowOutputState(this);
    // One read-back at opening fills the two displays before tmrMeas ever fires.
    ReadBackOutput();
    StartWordProcessor(this);
}

void VoltageDipsTestWindow::Form_Activate()
{
    // A run in progress keeps stepping when the window comes back. Before its first step is
    // armed (the pre-test and the initialisation run then) there is nothing to step.
    if (cmdAbort->isEnabled() && mRunArmed && !tmrStateMachine->isActive())
        tmrStateMachine->start();
}

// Any state other than optLevel[0] being checked counts as variations.
int VoltageDipsTestWindow::Mode() const
{
    return optLevel[0]->isChecked() ? IEC411_DIPS : IEC411_VARIATIONS;
}

QString VoltageDipsTestWindow::StatusText() const
{
    return StatusPanel[0]->text();
}

void VoltageDipsTestWindow::ShowStatus(const QString &text)
{
    StatusPanel[0]->setText(text);
}

// Hides every frame, then shows the current one; an index of -1 (no tab) leaves all of them
// hidden.
void VoltageDipsTestWindow::TabStrip1_Click()
{
    for (QFrame *f : fraIEC411)
        f->hide();
    const int tab = TabStrip1->currentIndex();
    if (tab >= 0 && tab < int(fraIEC411.size()))
        fraIEC411[tab]->show();
}

// ---------------------------------------------------------------------------------------------
// Grid, mode and nominal entry
// ---------------------------------------------------------------------------------------------

void VoltageDipsTestWindow::SetupSequenceGrid(int mode)
{
    ::SetupSequenceGrid(*grdSequence, mode);
}

void VoltageDipsTestWindow::ShowTestDataInGrid(int mode)
{
    ::ShowTestDataInGrid(*grdSequence, IEC411TestData, mode);
}

// On failure it shows a status text and a box with the error from the grid copy, then returns
// false so callers stop before writing a file.
bool VoltageDipsTestWindow::CopyGridToTestData(int mode)
{
    QString error;
    if (::CopyGridToTestData(*grdSequence, IEC411TestData, mode, error))
        return true;
    ShowStatus(QStringLiteral("Copying of test sequence failed..."));
    MsgBox(error, vbInformation);
    return false;
}

void VoltageDipsTestWindow::ShowEstimate(double seconds)
{
    lblTestTime->setText(TestTimeText(seconds));
}

// The button index serves as the mode for the grid layout, the data shown in it and the time
// estimate.
void VoltageDipsTestWindow::optLevel_Click(int index)
{
    SetupSequenceGrid(index);
    ShowTestDataInGrid(index);
    ShowEstimate(ModeSwitchEstimateSeconds(IEC411TestData, index));
}

// Any edit marks the parameters unsaved. In dips mode the rule covers SeqNumberDips rows, in
// variations mode always 2.
void VoltageDipsTestWindow::grdSequence_Change(int col, int row)
{
    IEC411TestData.ParametersSaved = false;
    const int mode = Mode();
    const int rowCount = mode == IEC411_DIPS ? IEC411TestData.SeqNumberDips : 2;
    ApplySharedColumnRule(*grdSequence, mode, rowCount, col, row);
}

void VoltageDipsTestWindow::txtParm_Validate(int index)
{
    if (mNominalBusy)
        return;   // the warning box took the focus from the box being checked
    // Set before the warning box can appear, and cleared only at the end.
    mNominalBusy = true;
    bool clamped = false;
    // Limits the entry to the range for this index; clamped tells whether it was changed to a
    // limit.
    const float v = ClampNominalEntry(txtParm[index]->text(), NominalEntryRange(index), clamped);
    if (clamped)
        MsgBox(QStringLiteral("WARNING: User Limit violation data entry.\r\nValue reset to maximum user limit setting."),
               vbExclamation);
    // The box shows the truncated value while NominalValues keeps the float: 230.7 shows as "230"
    // but 230.7 is stored, until the next validation reads "230" back from the box.
    txtParm[index]->setText(FormatNumber(std::trunc(v), QStringLiteral("##0")));
    IEC411TestData.NominalValues[index] = v;
    mNominalBusy = false;
}

bool VoltageDipsTestWindow::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != txtParm[i])
            continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                txtParm_Validate(i);
                // Enter is consumed, so it goes neither into the box nor on to the dialog.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Menus and other windows borrow the focus without the box being left.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                txtParm_Validate(i);
        }
    }
    // A double-click anywhere in the observations clears them back to the heading and is consumed.
    if (watched == txtObservation->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        txtObservation->setPlainText(kObservations + QLatin1Char('\n'));
        return true;
    }
    // All other events, and the boxes' other keys, go on as usual.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Source
// ---------------------------------------------------------------------------------------------

bool VoltageDipsTestWindow::ReadBackOutput()
{
    // Whether the source answered depends only on the readings; the error queue read and *CLS that
    // follow do not change the result.
    const bool answered = ReadOutputReadings();
    if (gInterfaceType != IF_SIMULATION) {
        ReadErrorQueue();   // its text is dropped: the read empties the queue
        // *CLS clears the instrument's status and error queue, so the next read starts fresh.
        SendCommand(0, QStringLiteral("*CLS"));
    }
    return answered;
}

bool VoltageDipsTestWindow::ReadOutputReadings()
{
    // Both displays use the same mask, so a reading shows two decimals and a trailing space.
    const QString mask = QStringLiteral("##0.00 ");
    if (gInterfaceType == IF_SIMULATION) {
        // In simulation the displays show the nominal voltage and the current limit, and the read
        // counts as answered.
        lblMData[0]->setText(FormatLocaleNumber(IEC411TestData.NominalValues[0], mask));
        lblMData[1]->setText(FormatLocaleNumber(gSteadyState.Phase[0].CurrentLimit, mask));
        return true;
    }
    // Each display shows the leading number of its reply.
    const QString volts = QuerySource(0, QStringLiteral("meas:volt:ac?"), kReadBackTimeoutSeconds);
    lblMData[0]->setText(FormatLocaleNumber(LeadingNumber(volts), mask));
    const QString amps = QuerySource(0, QStringLiteral("fetc:curr:ac?"), kReadBackTimeoutSeconds);
    lblMData[1]->setText(FormatLocaleNumber(LeadingNumber(amps), mask));
    // Only a number is a reading: garbage is no more an answer than silence.
    double reading = 0;
    // Only the voltage reply decides the result; the current reply is shown but not checked.
    return IsReplyText(volts) && TryLeadingNumber(volts, reading);
}

bool VoltageDipsTestWindow::PutNominalOutputBack()
{
    // PutSourceBack runs the restore and one read of the readings, and reports in end whether the
    // source was reached.
    const RunEndOutcome end = PutSourceBack([this] {
        RestoreNominalOutput(gModelIndex, gSteadyState.ThreePhase);
        ReadOutputReadings();
    });
    if (end.reached) {
        // The rest of the read-back: the queue's errors were dropped with the read.
        if (gInterfaceType != IF_SIMULATION)
            SendCommand(0, QStringLiteral("*CLS"));
        return true;
    }
    const QString text = end.Text();
    // The result recorded depends on the reason: a lost link, an error queue left unread, or
    // otherwise a source that stopped answering.
    mReport.Result = end.reason.startsWith(kLinkLostText) ? QStringLiteral("NONE, Source link lost")
                     : ErrorQueueUnread(end.reason)     ? QStringLiteral("NONE, Source error queue unread")
                                                        : QStringLiteral("NONE, Source stopped answering");
    mReport.EndTime = LongDateTimeText(CurrentDateTime());
    SetResult(lblResult, QStringLiteral("ABORT"), QColor(255, 0, 0));
    ShowStatus(text);
    // The restore's failure is shown three ways: the result box reads ABORT, the status panel, and
    // a critical box.
    mTroubleBoxes.Show(text, vbCritical);
    return false;
}

void VoltageDipsTestWindow::RestoreNominalOutput(int unitSelector, int threePhase)
{
    // Both parameters are ignored; every unit is addressed alike.
    Q_UNUSED(unitSelector);
    Q_UNUSED(threePhase);
    if (gInterfaceType == IF_SIMULATION)
        return;
    // Stops anything running and sets fixed voltage and slew modes on all units before the nominal
    // voltage, given with two decimals.
    SendToAllUnits(QStringLiteral("abort;:volt:mode fix;:volt:slew:mode fix"));
    SendToAllUnits(QStringLiteral("volt ") + FormatNumber(IEC411TestData.NominalValues[0], QStringLiteral("##0.00")));
}

void VoltageDipsTestWindow::StopIEC411Sequence(int unitSelector)
{
    Q_UNUSED(unitSelector);
    // Stop, or closing the window, during the pre-test delay ends the delay, and the run must
    // not start when the Start handler's wait returns.
    mStopRequested = true;
    mStopWait = 1;
    mStepIndex = 100;
    // With mRunArmed false, Form_Activate no longer restarts tmrStateMachine.
    mRunArmed = false;
    // Stops the read-back polling.
    tmrMeas->stop();
    SendToAllUnits(QStringLiteral("abort"));
    grdSequence->clearSelection();
    ShowStatus(QStringLiteral("Test aborted..."));
    // The queue is read after the abort. Text that counts as unread goes to the trouble boxes; any
    // other non-empty text is shown in a plain box.
    const QString errors = ReadErrorQueue();
    if (ErrorQueueUnread(errors))
        mTroubleBoxes.Show(errors.trimmed(), vbInformation);
    else if (!errors.isEmpty())
        MsgBox(errors, vbInformation);
    // Recorded before the restore; a failed restore overwrites this result with its own reason.
    mReport.Result = QStringLiteral("NONE, User abort");
    mReport.EndTime = LongDateTimeText(CurrentDateTime());
    SetResult(lblResult, QStringLiteral("ABORT"), QColor(255, 0, 0));
    // A restore that did not reach the source says so in the record, the status and a box.
    PutNominalOutputBack();
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void VoltageDipsTestWindow::reject()
{
    if (mUnloading)
        return;   // closed again while the closing steps wait for the source
    mUnloading = true;
    // mUnloading stays set for all of QueryUnload, including the save prompt and any SaveAs.
    QueryUnload();
    mUnloading = false;
    QDialog::reject();
}

void VoltageDipsTestWindow::QueryUnload()
{
    // Stopping the step timer and resetting the buttons first means a closed window cannot keep
    // stepping or look as if a run were on.
    tmrStateMachine->stop();
    cmdAbort->setEnabled(false);
    cmdStart->setEnabled(true);
    StopIEC411Sequence(gModelIndex);
    // The save prompt appears only with unsaved changes; a No, or a SaveAs that is cancelled or
    // fails, still lets the window close.
    if (!IEC411TestData.ParametersSaved
        && MsgBox(QStringLiteral("You made changes to the EN 61000-4-11 test parameters.\r\n"
                                 "Would you like to save these changes?"),
                  vbYesNo + vbQuestion)
               == vbYes)
        SaveAs();
}

// ---------------------------------------------------------------------------------------------
// File menu
// ---------------------------------------------------------------------------------------------

IEC411FileBoxes VoltageDipsTestWindow::Boxes() const
{
    // Collects the boxes that go into the test file, as text, exactly as the user typed them.
    IEC411FileBoxes b;
    b.TestedBy = txtTestedBy->text();
    b.Site = txtSite->text();
    b.EUT = txtEUT->text();
    b.Comment = txtComment->text();
    b.IncludePeak = chkPeakCurrent->isChecked();
    b.PreTest = txtPreTest->text();
    b.Parm = {txtParm[0]->text(), txtParm[1]->text()};
    return b;
}

void VoltageDipsTestWindow::ApplyBoxes(const IEC411FileBoxes &b)
{
    txtTestedBy->setText(b.TestedBy);
    txtSite->setText(b.Site);
    txtEUT->setText(b.EUT);
    txtComment->setText(b.Comment);
    // Only ever checks the box: a file without the peak current option leaves it as it was.
    if (b.IncludePeak)
        chkPeakCurrent->setChecked(true);
    txtPreTest->setText(b.PreTest);
    for (int i = 0; i < 2; ++i)
        txtParm[i]->setText(b.Parm[i]);
}

void VoltageDipsTestWindow::OpenIEC411Test(const QString &path)
{
    // Starts from what the window shows; LoadIEC411File takes the boxes by reference and may
    // change them before they go back into the window.
    IEC411FileBoxes boxes = Boxes();
    LoadIEC411File(path, IEC411TestData, boxes);
    ApplyBoxes(boxes);
    const int mode = Mode();
    ShowEstimate(OpenedTestEstimateSeconds(IEC411TestData, mode));
    // A read that failed early leaves no rate read: the read-back never polls faster than this.
    tmrMeas->setInterval(qMax<int>(100, IEC411TestData.MeasUpdateRate));
    ShowTestDataInGrid(mode);
}

void VoltageDipsTestWindow::mnuFNew_Click()
{
    if (MsgBox(QStringLiteral("This operation will erase all entries from the data entry grid.\r\n"
                              "Are you sure you want to continue ?"),
               vbYesNo + vbQuestion + vbDefaultButton2)
        != vbYes)
        return;
    // Only the grid, the EUT and the comment are cleared; the other boxes and the stored file name
    // stay.
    ClearSequenceGrid(*grdSequence);
    txtEUT->clear();
    txtComment->clear();
}

void VoltageDipsTestWindow::mnuFOpen_Click()
{
    // With no earlier file name, the dialog starts in the user's SEQ_Test folder with a wildcard
    // for the .411 files.
    if (dlgTestFile.FileName.isEmpty())
        dlgTestFile.FileName = UserDataFolder(QStringLiteral("SEQ_Test")) + QStringLiteral("/*") + QLatin1String(kIEC411Extension);
    dlgTestFile.Filter = kFilter;
    dlgTestFile.FilterIndex = 1;
    dlgTestFile.DialogTitle = QStringLiteral("Open IEC Test File...");
    if (!dlgTestFile.ShowOpen(this))
        return;
    const QString extension = QLatin1String(kIEC411Extension);
    // A name typed without extension gets .411 before the type check and the load.
    const QString path = WithDefaultExtension(dlgTestFile.FileName, extension);
    if (!CheckOpenedFileType(path, extension))
        return;
    OpenIEC411Test(path);
    LoadUserData(this, IEC411UserDataPath(path));
    // A newly opened test has no results, so printing is disabled again.
    cmdPrint->setEnabled(false);
    mnuFPrint->setEnabled(false);
    // The name is stored last, after the test and its user data were loaded; Save writes to it
    // from then on.
    IEC411TestData.TestFileName = path;
}

bool VoltageDipsTestWindow::SaveAs()
{
    if (dlgTestFile.FileName.isEmpty())
        dlgTestFile.FileName = UserDataFolder(QStringLiteral("SEQ_Test")) + QStringLiteral("/*") + QLatin1String(kIEC411Extension);
    dlgTestFile.Filter = kFilter;
    dlgTestFile.FilterIndex = 1;
    dlgTestFile.DialogTitle = QStringLiteral("Save IEC Test File...");
    if (!dlgTestFile.ShowSave(this))
        return false;
    const QString path = WithDefaultExtension(dlgTestFile.FileName, QLatin1String(kIEC411Extension));
    // Only an explicit No stops the save of an existing file.
    if (QFile::exists(path)
        && MsgBox(QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"),
                  vbYesNo + vbQuestion + vbDefaultButton2)
               == vbNo)
        return false;
    // A grid that could not be stored, or a file that could not be written, is not saved: the
    // window keeps the name of the file it had.
    if (!CopyGridToTestData(Mode()) || !SaveIEC411File(path, IEC411TestData, Boxes()))
        return false;
    // The user data goes to its own file beside the test file; its result does not change what
    // SaveAs returns.
    SaveUserData(this, IEC411UserDataPath(path));
    // From now on Save writes to this path.
    IEC411TestData.TestFileName = path;
    return true;
}

void VoltageDipsTestWindow::mnuFSAs_Click()
{
    // Whether the save succeeded is not used by the menu.
    SaveAs();
}

void VoltageDipsTestWindow::mnuFSave_Click()
{
    // With no file name yet, Save behaves like Save As.
    const QString path = IEC411TestData.TestFileName;
    if (path.isEmpty()) {
        SaveAs();
        return;
    }
    // Only a save that wrote everything marks the parameters saved; closing still offers it.
    if (!CopyGridToTestData(Mode()) || !SaveIEC411File(path, IEC411TestData, Boxes())
        || !SaveUserData(this, IEC411UserDataPath(path)))
        return;
    IEC411TestData.ParametersSaved = true;
}
