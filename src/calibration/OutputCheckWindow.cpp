// The source output check window: construction, the stepping of one phase with its Abort, and
// the printed grid.
#include "calibration/OutputCheckWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "calibration/CalibrationWindowParts.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Readings.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/CommandButton.h"
#include "platform/Clock.h"
#include "platform/FormActivation.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/Help.h"
#include "platform/SpreadGrid.h"

namespace {

// Steps one output phase of the source through rising voltages up to the present range's maximum
// and reads the source's own meter (voltage, current, power) into a grid that can be printed. The
// constructor builds the widgets and the phase tabs; the Acquire button or a tab change calls
// RunOutputCheck, which locks the tabs, turns the button into Abort and runs CheckPhaseOutput to
// its end. The loop reads mCheckAbort only at the top of each step, while mCheckBusy refuses both
// a second run from the tab bar and a close of the window. After the last step each output unit
// gets its programmed voltage again, and the status bar reports any readings that did not come.
constexpr int kHelpTopic = 169;
// Seconds each reading query may wait for its reply.
constexpr int kQuerySeconds = 2;
// Seconds of settling after each new step voltage, before the readings are taken.
constexpr float kStepSeconds = 2;
// Rows the grid starts with; CheckPhaseOutput adds rows when a range needs more steps.
constexpr int kDesignRows = 30;
constexpr float kFineStepLimit = 150;   // up to this range maximum the steps are 5 V
const QString kAcquire = QStringLiteral("Acquir&e");
const QString kAbort = QStringLiteral("Abor&t");
const QString kReady = QStringLiteral("Ready...");
// Indexed by phase 0..2; gives the tab labels of the second family as well as the phase named in
// the status and print texts.
const char *const kPhaseLetters[] = {"A", "B", "C"};

// One grid data column: kColumns[c] is column c + 1, which the read lambda relies on when it names
// a lost reading by its header.
struct ColumnRow {
    const char *header;
    int decimals;
};
constexpr ColumnRow kColumns[] = {
    {"V prog.", 1}, {"V meas.", 2}, {"Delta", 3}, {"% of FS", 2}, {"Irms (A)", 3}, {"P (kW)", 3},
};

QString Volts(double value)
{
    // The pattern gives two decimals; the text goes into the commands sent to the source as well
    // as into messages, so the frequency command is formatted here too.
    return FormatNumber(value, QStringLiteral("##0.00"));
}

// Units that take the output commands: unit 0, and every unit of a source made of several.
QList<int> OutputUnits()
{
    return IsMultiUnit(gModelIndex) ? QList<int>{0, 1, 2} : QList<int>{0};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

OutputCheckWindow::OutputCheckWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCalCheck"));
    setWindowTitle(QStringLiteral("Source Output Check"));
    // The window frees itself once a close is accepted; closeEvent refuses the close while a check
    // runs.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    // Must follow BuildControls, because it fills the tab bar created there.
    Form_Load();
    // Form_Activate runs on each activation, the first time when the window is shown, so the tab
    // visibility and the output indicator follow the present setup.
    WatchFormActivation(this, [this] { Form_Activate(); }, FirstActivation::WhenShown);
}

void OutputCheckWindow::BuildControls()
{
    auto *central = new QWidget(this);
    auto *top = new QVBoxLayout(central);
    tbsPhase = new QTabBar(central);
    tbsPhase->setObjectName(QStringLiteral("tbsPhase"));
    top->addWidget(tbsPhase);

    grdCalCheck = new SpreadGrid(central);
    grdCalCheck->setObjectName(QStringLiteral("grdCalCheck"));
    // Six data columns in columns 1..6; header texts go into row 0.
    grdCalCheck->SetMaxCols(int(std::size(kColumns)));
    grdCalCheck->SetMaxRows(kDesignRows);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        // Readings beyond the design span of -999..999 are shown as they are, never cut.
        grdCalCheck->SetColFormat(c + 1, CellFormat::Number(kColumns[c].decimals, -999, 999));
        grdCalCheck->SetText(c + 1, 0, QLatin1String(kColumns[c].header));
    }
    // The grid is only shown: during a check selectRow marks the step being measured.
    grdCalCheck->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCalCheck->setSelectionBehavior(QAbstractItemView::SelectRows);
    top->addWidget(grdCalCheck);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CreateOutputIndicator(central));
    buttons->addStretch();
    auto button = [central, buttons](const QString &text, const char *name) {
        auto *b = CommandButton(text, QLatin1String(name), central);
        buttons->addWidget(b);
        return b;
    };
    cmdTest = button(kAcquire, "cmdTest");
    cmdPrint = button(QStringLiteral("&Print"), "cmdPrint");
    cmdHelp = button(QStringLiteral("&Help"), "cmdHelp");
    top->addLayout(buttons);
    setCentralWidget(central);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    bar->showMessage(kReady);

    connect(cmdTest, &QPushButton::clicked, this, [this] { cmdTest_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
}

void OutputCheckWindow::Form_Load()
{
    // Any tabs already present are removed, so the set always matches the present model.
    while (tbsPhase->count() > 0)
        tbsPhase->removeTab(0);
    // Second-family models label the tabs A, B, C; the others 1, 2, 3.
    const bool letters = IsSecondFamily(gModelIndex);
    const char *const keys[] = {"tab_pha", "tab_phb", "tab_phc"};
    for (int p = 0; p < 3; ++p) {
        // A split-phase source gets no tab for the middle phase, so its tab 1 is phase index 2
        // (see SelectedPhase).
        if (p == 1 && IsSplitPhase(gModelIndex))
            continue;
        const int i = tbsPhase->addTab(QStringLiteral("Phase &") + (letters ? QLatin1String(kPhaseLetters[p]) : QString::number(p + 1)));
        // Each tab carries a key naming its phase.
        tbsPhase->setTabData(i, QLatin1String(keys[p]));
    }
    // Choosing a tab runs its check; the tabs above were added before it was connected.
    connect(tbsPhase, &QTabBar::currentChanged, this, [this] {
        // The busy flag stops a tab change made during a check from starting a run inside the
        // running one.
        if (!mCheckBusy)
            RunOutputCheck();
    });
    mCheckBusy = false;
}

void OutputCheckWindow::Form_Activate()
{
    // The phase tabs are shown only for a three-phase setup.
    tbsPhase->setVisible(gSteadyState.ThreePhase != 0);
    ShowOutputState(this);
}

// ---------------------------------------------------------------------------------------------
// The check
// ---------------------------------------------------------------------------------------------

float OutputCheckWindow::StepSize(float rangeMax)
{
    // 300 V range gives 10 V steps; exactly 150 V still gives 5 V.
    return rangeMax > kFineStepLimit ? 10.0f : 5.0f;
}

int OutputCheckWindow::StepCount(float rangeMax)
{
    // Zero, negative or NaN gives no steps: the check then sets up the output but takes no
    // readings.
    if (!(rangeMax > 0))
        return 0;
    // 300 / 10 = 30 steps, top step 300 V; 277 / 10 gives 27 steps, so the top step is 270 V and
    // the maximum itself is not reached.
    return int(std::floor(double(rangeMax) / double(StepSize(rangeMax))));
}

int OutputCheckWindow::SelectedPhase() const
{
    // currentIndex is -1 when no tab exists; it is read as tab 0.
    const int tab = qMax(0, tbsPhase->currentIndex());
    return tab == 1 && IsSplitPhase(gModelIndex) ? 2 : tab;
}

float OutputCheckWindow::RangeMax() const
{
    // Range 1 selects the high-range maximum; any other value selects the low one.
    return gSteadyState.VoltageRange == 1 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
}

void OutputCheckWindow::cmdTest_Click()
{
    // RunOutputCheck shows Abort on the button for as long as a check runs, so a click during a
    // run only raises the flag. Clearing it before a start keeps an old request from stopping the
    // new run at its first step.
    if (cmdTest->text() != kAbort) {
        mCheckAbort = false;
        RunOutputCheck();
    } else {
        mCheckAbort = true;
    }
}

void OutputCheckWindow::RunOutputCheck()
{
    // Set first, so a tab change or a close during the run is refused.
    mCheckBusy = true;
    const int p = SelectedPhase();
    const float vmax = RangeMax();
    ClearCheckGrid();
    // Tabs are disabled so the phase cannot change under the running check.
    tbsPhase->setEnabled(false);
    cmdTest->setText(kAbort);
    // Blocks until every step has been taken, the check was aborted, or the source stopped
    // answering.
    CheckPhaseOutput(p, vmax, gSteadyState.Frequency);
    tbsPhase->setEnabled(true);
    cmdTest->setText(kAcquire);
    mCheckBusy = false;
}

void OutputCheckWindow::CheckPhaseOutput(int p, float vmax, float f)
{
    // Held to 0..2 because it indexes kPhaseLetters and becomes the 1-based channel number sent
    // below.
    p = qBound(0, p, 2);
    const double step = StepSize(vmax);
    const int n = StepCount(vmax);
    // The grid is designed for 30 steps; a higher range gets the rows it needs.
    if (n > grdCalCheck->MaxRows())
        grdCalCheck->SetMaxRows(n);
    // A multi-unit source is read from the unit of the checked phase, any other from unit 0.
    const int queryUnit = IsMultiUnit(gModelIndex) ? p : 0;
    // Coupling is dropped and the channel p + 1 selected on unit 0 before the frequency and
    // voltage are set.
    SendCommand(0, QStringLiteral(":inst:coup none;:inst:nsel %1").arg(p + 1));
    // The voltage goes to 0 before the output is switched on, so the first step rises from zero.
    SendCommand(0, QStringLiteral(":freq ") + Volts(f) + QStringLiteral(";:volt 0"));
    // Recorded so the output indicator shows the output on; nothing here switches it off again.
    gSteadyState.OutputOn = 1;
    for (int unit : OutputUnits())
        SendCommand(unit, QStringLiteral("outp 1"));
    ShowOutputState(this);

    QStringList lost;       // the readings that did not come, named
    SourcePollWatch readings;
    // Each reading is one question to the source (0 without a link); one that did not come is
    // named by its column and step voltage.
    const bool link = gInterfaceType != IF_SIMULATION;
    auto read = [&](const QString &query, Measured kind, int col, double volts) {
        // Without a link every reading is 0: the grid then shows measured 0 and a delta equal to
        // the step voltage.
        const std::optional<double> value =
            link ? QueryRunReading(readings, queryUnit, query, kind, kQuerySeconds) : std::optional<double>(0.0);
        if (!value)
            lost << QLatin1String(kColumns[col - 1].header) + QStringLiteral(" at ") + Volts(volts) + QStringLiteral(" V");
        return value;
    };
    for (int i = 1; i <= n; ++i) {
        // The flag is cleared where it is honoured, so the next run starts without it; the step
        // already begun has finished its three readings.
        if (mCheckAbort) {
            mCheckAbort = false;
            break;
        }
        // A source that stopped answering ends the check as Abort does.
        if (readings.GaveUp())
            break;
        // The first step is one step size, never 0 V.
        const double volts = i * step;
        // The view row i - 1 is selected while the values go to grid row i, whose row 0 holds the
        // headers.
        grdCalCheck->selectRow(i - 1);
        grdCalCheck->SetValue(1, i, volts);
        // Every output unit gets the step voltage, though only queryUnit is read.
        for (int unit : OutputUnits())
            SendCommand(unit, QStringLiteral("volt ") + Volts(volts));
        statusBar()->showMessage(QStringLiteral("Checking phase ") + QLatin1String(kPhaseLetters[p])
                                 + QStringLiteral(" output at ") + Volts(volts) + QStringLiteral(" Volt..."));
        WaitSeconds(kStepSeconds);
        // A lost reading leaves its cells empty.
        if (const std::optional<double> measured = read(QStringLiteral("meas:volt:ac?"), Measured::Voltage, 2, volts)) {
            grdCalCheck->SetValue(2, i, *measured);
            grdCalCheck->SetValue(3, i, volts - *measured);
            // 100 V programmed, 99.5 V measured, 300 V range: delta 0.5 and 0.5 / 300 * 100 =
            // 0.167, shown as 0.17 %.
            grdCalCheck->SetValue(4, i, std::fabs((volts - *measured) / vmax * 100));
        }
        if (const std::optional<double> amps = read(QStringLiteral("fetc:curr:ac?"), Measured::Current, 5, volts))
            grdCalCheck->SetValue(5, i, *amps);
        if (const std::optional<double> power = read(QStringLiteral("meas:pow:ac?"), Measured::Power, 6, volts))
            grdCalCheck->SetValue(6, i, *power);
    }
    // The checked phase goes back to its own programmed voltage (each unit to its own phase's),
    // also on a source that stopped answering: it may still listen.
    if (readings.GaveUp())
        readings.ReopenLostLink();
    for (int unit : OutputUnits()) {
        // On a multi-unit source unit u goes back to phase u's voltage; a single unit gets the
        // checked phase's voltage.
        const int phase = IsMultiUnit(gModelIndex) ? unit : p;
        SendCommand(unit, QStringLiteral("volt ") + Volts(gSteadyState.Phase[phase].Voltage));
    }
    // The window shows no message boxes: the status bar says that the grid is not whole. Replies
    // that came but were no readings are named as such, not as a source that stopped answering.
    const QString named = lost.size() <= 3 ? lost.join(QStringLiteral(", "))
                                           : lost.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" and others");
    // A source that stopped answering takes precedence over single lost readings.
    if (readings.GaveUp())
        statusBar()->showMessage(readings.Reason(named) + QStringLiteral(" The check was stopped."));
    else if (lost.isEmpty())
        statusBar()->showMessage(kReady);
    else
        statusBar()->showMessage(QStringLiteral("The source gave no valid reply to %1 reading(s): their cells are empty. ")
                                     .arg(lost.size())
                                 + NoReadingText(named));
}

void OutputCheckWindow::ClearCheckGrid()
{
    // Starts at row 1 and column 1, so the headers in row 0 stay.
    grdCalCheck->ClearBlock(1, 1, grdCalCheck->MaxCols(), grdCalCheck->MaxRows());
}

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

void OutputCheckWindow::cmdPrint_Click()
{
    // The DC mode setting is passed as the volt mode index.
    PrintOutputCheck(gSteadyState.DcMode, SelectedPhase());
}

bool OutputCheckWindow::PrintOutputCheck(int mode, int p)
{
    // Indexed by mode 0..2; any other mode prints an empty volt mode.
    static const char *const kModes[] = {"AC", "DC", "AC+DC"};
    GridPrintSettings s;
    s.jobName = gProgramTitle + QStringLiteral(" Output Check Report");
    s.abortMessage = QStringLiteral("Printing Output Check Report - Click Cancel to quit");
    // The fixed texts carry the slash sequences that PrintGrid reads for layout; the program
    // title, frequency, range, model and serial number pass through PrintCodeLiteral instead.
    s.header = PrintCodeLiteral(gProgramTitle) + QStringLiteral("/cSource Output Check/rPage #/p/n")
        + QStringLiteral("Output Frequency set to ") + PrintCodeLiteral(ShortestSingleText(gSteadyState.Frequency))
        + QStringLiteral(" Hz, Voltage range is ") + PrintCodeLiteral(ShortestSingleText(RangeMax()))
        + QStringLiteral(" Volt/nModel = ") + PrintCodeLiteral(gModelName) + QStringLiteral(", Serial no.= ")
        + PrintCodeLiteral(gSerialNumber) + QStringLiteral(", Volt mode = ")
        + (mode >= 0 && mode <= 2 ? QLatin1String(kModes[mode]) : QLatin1String(""));
    // The phase is printed only for a three-phase setup.
    if (gSteadyState.ThreePhase != 0)
        s.header += QStringLiteral(", Phase = ") + QLatin1String(kPhaseLetters[qBound(0, p, 2)]);
    s.header += QStringLiteral("/n");
    s.footer = QStringLiteral("Printed on: ") + PrintCodeLiteral(LongDateTimeText(CurrentDateTime()))
        + QStringLiteral("/rPage #/p");
    s.range = GridPrintSettings::Range::UsedData;
    QString error;
    const GridPrintResult result = PrintGrid(*grdCalCheck, s, &error);
    // The window shows no message boxes; a print that failed must still not pass unnoticed.
    if (result == GridPrintResult::Failed)
        statusBar()->showMessage(QStringLiteral("The output check was not printed: ") + error);
    return result == GridPrintResult::Printed;
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void OutputCheckWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the close keeps the window, and with it the grid and buttons the running loop still
    // uses, alive.
    if (mCheckBusy) {
        statusBar()->showMessage(QStringLiteral("The check is running: Abort it before closing the window."));
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
