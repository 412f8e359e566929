// The MIL-STD-704 revision A to F window's run: the test table and durations, the estimate,
// Select All, and a run of the ticked tests with the set-up, the EUT measurements before and
// after, the automatic frequency cycle and the monitor log.
#include "firmware_tests/Ms704FirmwareTestWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "firmware_tests/EutPanel.h"
#include "firmware_tests/Globals.h"
#include "firmware_tests/MS704Rules.h"
#include "firmware_tests/TestFileCommon.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"

namespace {

constexpr int kFirstTestTab = 2;       // tab index of the Normal group

QString FrequencyCaption(float hertz)
{
    return FormatLocaleNumber(hertz, QStringLiteral("##0.0")) + QStringLiteral(" Hz");
}

QString FrequencyCommand(float hertz)
{
    return QStringLiteral("freq ") + FormatNumber(hertz, QStringLiteral("##0.0"));
}

// The test-frequency option of a frequency of the cycle.
int TestFreqOption(int hertz)
{
    switch (hertz) {
    case 800:
        return FREQ_800;
    case 600:
        return FREQ_600;
    case 360:
        return FREQ_360;
    default:
        return FREQ_400;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tables, estimate, Select All
// ---------------------------------------------------------------------------------------------

QList<QCheckBox *> Ms704FirmwareTestWindow::GroupBoxes(int group) const
{
    switch (group) {
    case MS704_NORMAL:
        return ListOf(c->chkNormal);
    case MS704_TRANSIENTS:
        return ListOf(c->chkTransients);
    case MS704_TRANSFER:
        return ListOf(c->chkTransfer);
    case MS704_ABNORMAL:
        return ListOf(c->chkAbnormal);
    case MS704_EMERGENCY:
        return ListOf(c->chkEmergency);
    default:
        return ListOf(c->chkPowerFail);
    }
}

void Ms704FirmwareTestWindow::BuildTestTable()
{
    gMS704Runner.TestSuffixes.clear();
    for (const MS704TestRow &row : kMS704TestTable)
        gMS704Runner.TestSuffixes << QString::fromLatin1(row.suffix);
}

void Ms704FirmwareTestWindow::SetTestDurations(int group)
{
    gMS704Runner.TestDurations.clear();
    QString error;
    const QList<int> durations = ReadMS704Durations(MS704DurationsPath(), group, &error);
    if (!error.isEmpty())
        mDurationsRefusal.Show(error);
    // A test's progress counts whole seconds up to the largest 16-bit count.
    for (int seconds : durations)
        gMS704Runner.TestDurations << short(qBound(0, seconds, 32767));
}

bool Ms704FirmwareTestWindow::CycleActive() const
{
    return c->chkVarFreqRepeat->isChecked()
        && (c->optPowerGroup[GROUP_TVF]->isChecked() || c->optPowerGroup[GROUP_SVF]->isChecked());
}

QList<FirmwareTestStep> Ms704FirmwareTestWindow::Steps(bool cycle)
{
    QList<FirmwareTestStep> steps;
    for (int g = 0; g < MS704_TEST_GROUPS; ++g) {
        const QList<QCheckBox *> boxes = GroupBoxes(g);
        for (int i = 0; i < boxes.size(); ++i) {
            FirmwareTestStep step;
            step.box = boxes[i];
            step.index = MS704TestIndex(g, i);
            if (cycle && kMS704TestTable[size_t(step.index)].cycled) {
                // One run at each frequency of the cycle, then the firmware back at 400 Hz; an
                // Abort stops the test that runs, the cycle's other steps still follow.
                step.runs = kMS704CycleRuns;
                step.beforeRun = [this](int run) { CycleStep(run); };
                step.afterRuns = [this] { CycleStep(kMS704CycleRuns); };
                step.runsAfterAbort = true;
            }
            steps << step;
        }
    }
    return steps;
}

void Ms704FirmwareTestWindow::CycleStep(int step)
{
    const int hertz = step < kMS704CycleRuns ? kMS704CycleFrequencies[size_t(step)] : kMS704CycleFrequencies[0];
    SendCommand(0, QStringLiteral("ms704:freq ") + QString::number(hertz));
    c->lblFNom->setText(FrequencyCaption(float(hertz)));
    // Without a link the monitor shows the programmed frequency; with one it reads the source.
    if (gInterfaceType == IF_SIMULATION)
        gSteadyState.Frequency = float(hertz);
}

QString Ms704FirmwareTestWindow::EstimateTestTime() const
{
    auto *self = const_cast<Ms704FirmwareTestWindow *>(this);
    return MS704EstimateText(mRunner->EstimateSeconds(self->Steps(CycleActive())), CurrentDateTime());
}

void Ms704FirmwareTestWindow::SelectTabTests(int state)
{
    const int group = tabSections->currentIndex() - kFirstTestTab;
    if (group < 0 || group >= MS704_TEST_GROUPS)
        return;   // settings, measurements, observations
    for (QCheckBox *b : GroupBoxes(group))
        if (!b->isHidden() && b->isEnabled())
            b->setChecked(state == 1);
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void Ms704FirmwareTestWindow::EnableRunControls(bool enabled)
{
    for (int i = 0; i < 8; ++i)
        fraTestMode[size_t(i)]->setEnabled(enabled);
    // The measurement pages stay usable during a run.
    fraTestMode[1]->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(cmdSelect), static_cast<QWidget *>(cmdUnselect),
                       static_cast<QWidget *>(cmdPrint)})
        w->setEnabled(enabled);
    mnuFPrint->setEnabled(enabled);
    if (enabled)
        c->fraPhase->setEnabled(gSteadyState.ThreePhase == 1);
}

void Ms704FirmwareTestWindow::FillReportHeader()
{
    mRunner->FillReportHeader(gSteadyState.DcMode, QStringLiteral("MIL-STD 704 Immunity Test Report"), UserData());
    // An AC run is reported under its power group.
    if (gSteadyState.DcMode == 0) {
        const int group = qBound(0, int(c->Selection.PowerGroupIndex), MS704_GROUPS - 1);
        gMS704Runner.Report.TestType = c->optPowerGroup[size_t(group)]->text();
    }
}

void Ms704FirmwareTestWindow::RunSelectedTests()
{
    BuildTestTable();
    SetTestDurations(c->Selection.PowerGroupIndex);
    EnableRunControls(false);
    FillReportHeader();
    mRunner->BeginRun();
    RefreshEstimate();

    SendCommand(0, QStringLiteral("ABORT"));
    SetPhaseCoupling(*c);
    ReadTestSelections(*c);
    SendMS704Setup(*c);
    SendCommand(0, FrequencyCommand(gSteadyState.Frequency));
    c->lblFNom->setText(FormatNumber(gSteadyState.Frequency, QStringLiteral("###")) + QStringLiteral(" Hz"));

    const int savedTestFreq = c->Selection.TestFreqIndex;
    const float savedFrequency = gSteadyState.Frequency;
    const int group = c->Selection.PowerGroupIndex;
    const bool threePhase = group == GROUP_TAC || group == GROUP_TVF;
    AcquireMeasData(threePhase);
    const bool cycle = CycleActive();
    mLog.Open(MS704ReportsFolder() + QStringLiteral("/MS704_Meas_Log.txt"));
    LogMonitorLine(*c, mLog);

    FirmwareRunEnd end = mRunner->RunTests(Steps(cycle));
    const bool completed = end == FirmwareRunEnd::Completed || end == FirmwareRunEnd::CompletedWithErrors;
    if (completed) {
        for (int i = 0; i < 8; ++i)
            fraTestMode[size_t(i)]->setEnabled(true);
        MeasureAfterRun(threePhase);
        // The option chosen before the run, then the frequency it had, in the source too.
        c->optTestFreq[size_t(savedTestFreq)]->setChecked(true);
        c->optTestFreq_Click(savedTestFreq);
    }
    EnableRunControls(true);
    mLog.Close();
    if (completed) {
        gSteadyState.Frequency = savedFrequency;
        // The run is recorded as completed only once the source has its frequency back.
        end = mRunner->PutSourceBackAtEnd(end, [savedFrequency] { SendCommand(0, FrequencyCommand(savedFrequency)); });
        c->lblFNom->setText(FrequencyCaption(savedFrequency));
    }
    mRunner->FinishRun(end);
}

void Ms704FirmwareTestWindow::MeasureAfterRun(bool threePhase)
{
    const bool variable = c->optPowerGroup[GROUP_TVF]->isChecked() || c->optPowerGroup[GROUP_SVF]->isChecked();
    if (!variable) {
        AcquireMeasData(threePhase);
        return;
    }
    // The equipment at each frequency of its range, each in the measurement file of its own,
    // while the source answers: a silent one would make each frequency wait out every reading.
    for (int hertz : kMS704CycleFrequencies) {
        SendCommand(0, QStringLiteral("freq ") + QString::number(hertz));
        c->lblFNom->setText(FrequencyCaption(float(hertz)));
        gSteadyState.Frequency = float(hertz);
        const int option = TestFreqOption(hertz);
        c->optTestFreq[size_t(option)]->setChecked(true);
        c->optTestFreq_Click(option);   // also when it was selected already
        if (AcquireMeasData(threePhase) == EutAcquireEnd::SourceLost)
            break;
    }
}
