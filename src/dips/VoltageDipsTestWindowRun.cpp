// The IEC 61000-4-11 window's test run: Start and Stop, the initialisation of the source at the
// nominal values, the timer-driven steps with their delays and operator prompts, the operator's
// verdict, the peak inrush pre-test, the report record and the Print command.
#include "dips/VoltageDipsTestWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>

#include <cmath>

#include "dips/Globals.h"
#include "dips/IEC411Lists.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "report/SpreadReportGrid.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"

namespace {

// The string-table entry that LoadResString turns into the result label's text while a run is
// being started; the number is only an index into that table.
constexpr int kBusyString = 2067;
// One tick of the program's time: the first step is armed this far after the source is ready, and
// an operator pause re-arms after this long.
constexpr int kTickMs = 1000;
// The widest gap in volts allowed between Unom and the voltage read back at initialisation; the
// comparison adds 1e-4, so at Unom 230 a reading of 227.7 still passes and 227.6 fails.
constexpr float kVoltageTolerance = 2.3f;
// Seconds QuerySource may wait for the "meas:volt:ac?" reading during initialisation.
constexpr int kInitReadTimeoutSeconds = 6;
// Seconds allowed for each "*opc?" completion query, in the link check and in the pre-test poll.
constexpr int kOpcTimeoutSeconds = 2;
// Seconds allowed for the "fetc:curr:ampl:max?" peak current reading.
constexpr int kPeakTimeoutSeconds = 4;
// Sample count of one acquisition; multiplied by gWaveAcquisition.Period it gives the wait before
// the peak is fetched.
constexpr int kAcquisitionSamples = 4096;
// Format mask for volts sent to the source, two decimals.
const QString kVoltMask = QStringLiteral("##0.00");
// The readout mask is the volt mask plus a trailing space, for the lblMData[0] label.
const QString kReadoutMask = QStringLiteral("##0.00 ");
const QString kVerdictTitle = QStringLiteral("EN61000-4-11");

QString StampNow()
{
    // The date-time text stored as a run's start and end times in the report record.
    return LongDateTimeText(CurrentDateTime());
}

bool Connected()
{
    // Any interface other than simulation counts as a connected source; with simulation the source
    // is modelled in gSteadyState and the link checks do nothing.
    return gInterfaceType != IF_SIMULATION;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Run controls and results
// ---------------------------------------------------------------------------------------------

void VoltageDipsTestWindow::SetRunControls(bool running)
{
    // Start and Print each have a button and a menu entry, and both are switched together so
    // neither path can start or print during a run.
    cmdStart->setEnabled(!running);
    mnuRAll->setEnabled(!running);
    cmdPrint->setEnabled(!running);
    mnuFPrint->setEnabled(!running);
    // The observations frame stays usable while a run goes on.
    for (int i = 0; i < int(fraIEC411.size()) - 1; ++i)
        fraIEC411[i]->setEnabled(!running);
    // Stop is the reverse of Start; the pre-test loops read cmdAbort's enabled state to learn that
    // Stop was pressed.
    cmdAbort->setEnabled(running);
    mnuRAbort->setEnabled(running);
}

void VoltageDipsTestWindow::EndRunControls()
{
    // After a run the focus goes back to Start so the next run needs only Enter.
    SetRunControls(false);
    cmdStart->setFocus();
}

void VoltageDipsTestWindow::SetResultLabel(const QString &text, const QColor &color)
{
    lblResult->setText(text);
    // color.name() yields "#rrggbb", so the label is always that colour on black.
    lblResult->setStyleSheet(QStringLiteral("color: %1; background-color: black;").arg(color.name()));
}

void VoltageDipsTestWindow::ShowPassFail(bool passed)
{
    if (passed)
        SetResultLabel(QStringLiteral("PASS"), QColor(0, 255, 0));
    else
        SetResultLabel(QStringLiteral("FAIL"), QColor(255, 0, 0));
}

void VoltageDipsTestWindow::FillIECReportRecord()
{
    // The headers come from the program-wide gReportHeaders and are copied on each fill, so header
    // changes made between runs reach the next report.
    mReport.Header1 = gReportHeaders[0];
    mReport.Header2 = gReportHeaders[1];
    mReport.Title = QStringLiteral("EN 61000-4-11 Test Report");
    // With no test file name the field is a single space rather than empty.
    mReport.TestFile = IEC411TestData.TestFileName.isEmpty() ? QStringLiteral(" ")
                                                             : FileNameFromPath(IEC411TestData.TestFileName);
    // Neither radio button checked gives "Unknown" as the test type.
    if (optLevel[0]->isChecked())
        mReport.TestType = QStringLiteral("Voltage dips test");
    else if (optLevel[1]->isChecked())
        mReport.TestType = QStringLiteral("Voltage variations test");
    else
        mReport.TestType = QStringLiteral("Unknown");
    // The nominal values are kept as the text in the fields, not as the parsed numbers the run
    // used.
    mReport.NominalVoltage = txtParm[0]->text();
    mReport.NominalFreq = txtParm[1]->text();
    mReport.EUT = txtEUT->text();
    mReport.TestedBy = txtTestedBy->text();
    mReport.Comment = txtComment->text();
    mReport.Site = txtSite->text();
    mReport.Temperature = txtTemp->text();
    mReport.Humidity = txtHumidity->text();
    mReport.Pressure = txtPressure->text();
    // Called only after the source is ready, so the start time is when the steps begin, not when
    // Start was pressed or the pre-tests ran.
    mReport.StartTime = StampNow();
    mReport.QswUsed = 0;
}

// ---------------------------------------------------------------------------------------------
// Start and Stop
// ---------------------------------------------------------------------------------------------

void VoltageDipsTestWindow::cmdStart_Click()
{
    // Stop during the pre-test delay enables Start again while this handler still waits.
    if (!cmdStart->isEnabled() || mStarting)
        return;
    // StartRun waits on the source and lets events run, so this flag keeps a second Start from
    // beginning a run inside the first.
    mStarting = true;
    StartRun();
    mStarting = false;
}

void VoltageDipsTestWindow::StartRun()
{
    // A grid that cannot be stored would run steps the engineer never typed.
    if (!CopyGridToTestData(Mode()))
        return;
    // Each run starts with no Stop noted, no armed timer, and fresh poll and trouble counts, so a
    // previous run's troubles are neither counted nor told again.
    mStopRequested = false;
    mRunArmed = false;
    mPolls.Reset();
    mTroubleBoxes.Reset();
    SetRunControls(true);
    lblResult->clear();
    // Ends any cell edit still open in the grid.
    grdSequence->EndEdit();
    SetResultLabel(LoadResString(kBusyString), QColor(0, 255, 255));
    // Repaints at once so the busy text shows before the long waits that follow.
    lblResult->repaint();
    // Test data take the field texts as numbers for this run; the source, the step lists and the
    // levels all use these values.
    IEC411TestData.NominalValues[0] = ParseSingle(txtParm[0]->text());
    IEC411TestData.NominalValues[1] = ParseSingle(txtParm[1]->text());

    // The optional peak inrush pre-test runs before the source is set up for the steps; a Stop or
    // a Cancel in it ends the run here, with its peak (0 when stopped) still shown.
    if (chkPeakCurrent->isChecked()) {
        lblPeakCurrent->setText(QStringLiteral("TESTING"));
        bool aborted = false;
        const float peak = RunPeakInrushTest(aborted, IEC411TestData.NominalValues);
        lblPeakCurrent->setText(FormatLocaleNumber(peak, QStringLiteral("##0.000")));
        if (aborted) {
            EndRunControls();
            return;
        }
    }

    // Initialisation includes the pre-test delay, so it can return much later.
    const bool ready = InitIEC411Source(gModelIndex, gSteadyState.ThreePhase, IEC411TestData.NominalValues[0],
                                        IEC411TestData.NominalValues[1]);
    // Stop through the Run menu during the pre-test delay has already stopped the run and
    // restored the output: it must not start behind the engineer's back.
    if (ready && mStopRequested)
        return;
    // Ready: step 0 runs on the first tick, one tick of program time from now, and the record gets
    // its start time.
    if (ready) {
        FillIECReportRecord();
        mStepIndex = 0;
        mDelayPending = false;
        mRunArmed = true;
        ArmStepTimer(kTickMs);
        return;
    }
    // 100 lies outside every step range, so a stray tick would find nothing to run; the source is
    // aborted and put back to nominal.
    mStepIndex = 100;
    tmrStateMachine->stop();
    tmrMeas->stop();
    StopIEC411Sequence(gModelIndex);
    EndRunControls();
}

void VoltageDipsTestWindow::cmdAbort_Click()
{
    // The timer is stopped first so no tick can program another step while the source is being
    // aborted.
    tmrStateMachine->stop();
    StopIEC411Sequence(gModelIndex);
    EndRunControls();
}

bool VoltageDipsTestWindow::InitIEC411Source(int unitSelector, int threePhase, float unom, float fnom)
{
    Q_UNUSED(unitSelector);
    ShowStatus(QStringLiteral("Initializing Source with nominal values..."));
    if (Connected()) {
        // Three-phase couples all phases so one command sets every phase; otherwise coupling is
        // removed. Voltage is sent with two decimals, frequency with one.
        SendCommand(0, (threePhase != 0 ? QStringLiteral("abort;:inst:coup all;") : QStringLiteral("abort;:inst:coup none;"))
                           + QStringLiteral(":volt ") + FormatNumber(unom, kVoltMask) + QStringLiteral(";:freq ")
                           + FormatNumber(fnom, QStringLiteral("##0.0")));
        // A dips run starts with its first step's count; a step with another count sends its own.
        mListCount = Mode() == IEC411_DIPS ? StepDipCount(IEC411TestData, 0) : IEC411TestData.SeqRepeat;
        QString mode = QStringLiteral(":trig:tran:source imm;:list:step auto;:list:coun ")
                       + QString::number(mListCount)
                       + QStringLiteral(";:freq:mode fix;:freq:slew:mode fix;");
        // The function mode command is sent only when the OPT_ADV option is 1.
        if (gOptions[OPT_ADV] == 1)
            mode += QStringLiteral(":func:mode fix;");
        SendCommand(0, mode + QStringLiteral(":volt:mode list;:volt:slew:mode list"));
        // The shared state notes the output as on before the command, so ShowOutputState below
        // reflects it.
        gSteadyState.OutputOn = 1;
        SendToAllUnits(QStringLiteral("outp 1"));
    } else {
        // In simulation the model takes the values directly: the high range is chosen when Unom
        // exceeds the low range limit (with a limit of 150 V, Unom 230 gives range 1).
        gSteadyState.VoltageRange = unom > gSourceLimits.LowRangeVolts ? 1 : 0;
        gSteadyState.DcMode = 0;
        const int phases = threePhase != 0 ? 3 : 1;
        for (int p = 0; p < phases; ++p)
            gSteadyState.Phase[p].Voltage = unom;
        gSteadyState.OutputOn = 1;
        gSteadyState.Frequency = fnom;
    }
    ShowOutputState(this);
    // Waits the relay hold-off time so the error queue read next reflects the new settings.
    DelayMs(float(gRelayHoldOffMs));

    // Any text in the error queue fails initialisation; an unread queue is reported with its own
    // text through the trouble boxes, a real error with the plain warning.
    if (const QString errors = ReadErrorQueue(); !errors.isEmpty()) {
        const QString warning =
            QStringLiteral("WARNING: Failed to initialize AC Source.\r\nCheck selected voltage range and Vnom\r\nsettings.");
        // A queue that could not be read is named: the source may have taken the nominal values.
        if (ErrorQueueUnread(errors))
            mTroubleBoxes.Show(errors.trimmed() + QStringLiteral("\r\n") + warning, vbExclamation);
        else
            MsgBox(warning, vbExclamation);
        return false;
    }
    if (Connected()) {
        // Unit 1 is selected before the measurement, so the check reads its voltage only.
        SendCommand(0, QStringLiteral("inst:nsel 1"));
        DelayMs(1000);
        const double found = LeadingNumber(QuerySource(0, QStringLiteral("meas:volt:ac?"), kInitReadTimeoutSeconds));
        // Example: Unom 230 and a reading of 225.0 differ by 5.0 V, above 2.3, so the run does not
        // start.
        if (std::fabs(double(unom) - found) > double(kVoltageTolerance) + 1e-4) {
            MsgBox(QStringLiteral("WARNING: Output voltage out of spec. Expected ") + FormatLocaleNumber(unom, kVoltMask)
                       + QStringLiteral("\r\nV, found ") + FormatLocaleNumber(found, kVoltMask) + QStringLiteral(" V."),
                   vbExclamation);
            return false;
        }
    }

    const float delay = ParseSingle(txtPreTest->text());
    // The negated test also catches a field that did not parse to a number: any delay that is not
    // positive is shown as "0" and skipped.
    if (!(delay > 0)) {
        txtPreTest->setText(QStringLiteral("0"));
        return true;
    }
    // Stop stays usable through the delay and ends it at once: the engineer who sees a wrong
    // setting need not sit out the delay before the source is put back.
    ShowStatus(QStringLiteral("Executing ") + QString::number(double(delay)) + QStringLiteral(" second Pre-test delay..."));
    float seconds = delay;
    mStopWait = 0;
    // WaitWithAbort receives a copy of the delay and mStopWait, cleared here so a Stop from an
    // earlier run does not cut this delay short.
    WaitWithAbort(seconds, mStopWait);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The state machine
// ---------------------------------------------------------------------------------------------

void VoltageDipsTestWindow::tmrStateMachine_Timer()
{
    // The timer is used as single-shot: each tick stops it and Tick re-arms it with the next
    // interval.
    tmrStateMachine->stop();
    // Ticks before the first step is armed, or after the run ended, have nothing to drive; a
    // tick while another waits for the source (the window came back from a box) is its own.
    if (!mRunArmed || mTicking)
        return;
    // Marks a tick in progress so a tick fired while this one waits in a box or on the source is
    // ignored.
    mTicking = true;
    Tick();
    mTicking = false;
}

void VoltageDipsTestWindow::Tick()
{
    // Ticks alternate: the first runs a step and arms its duration; the next runs the delay after
    // that step.
    if (!mDelayPending) {
        mDelayPending = true;
        tmrMeas->stop();
        ExecuteIEC411Step();
        return;
    }
    mDelayPending = false;
    // ExecuteIEC411Step has already advanced the index, so the step just run is one less: after
    // step 0 the index is 1 and done is 0.
    const int done = mStepIndex - 1;
    const bool dips = Mode() == IEC411_DIPS;
    int delay = 0;
    // Outside the slot range the delay stays 0; dips read GapDelay, variations InterVarDelay.
    if (done >= 0 && done < (dips ? kIEC411DipSlots : kIEC411VarSlots))
        delay = dips ? IEC411TestData.GapDelay[done] : IEC411TestData.InterVarDelay[done];
    int interval = kTickMs;
    // A delay of -1 pauses for the operator; the next step is then armed one tick after the box is
    // closed.
    if (delay == -1) {
        ShowStatus(QStringLiteral("Waiting for user intervention after sequence ") + QString::number(mStepIndex));
        ShowStatus(IEC411TestData.UserPrompt);
        const QString answer = InputBox(IEC411TestData.UserPrompt + QStringLiteral("\r\nEnter any comment you want recorded."),
                                        QStringLiteral("EN 61000-4-11 TEST SEQUENCE PAUSED"),
                                        QStringLiteral("No comment recorded"));
        // An empty answer records nothing; any other answer, the default text included, is stamped
        // with date, time and step number.
        if (!answer.isEmpty()) {
            const QDateTime now = CurrentDateTime();
            const QString line = now.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ')
                                 + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" step ")
                                 + QString::number(mStepIndex) + QStringLiteral(": ") + answer;
            // The record gets the line after "\r\n" and the observation box after "\n", so both
            // show it even if Print later replaces the record's text with the box.
            mReport.Observations += QStringLiteral("\r\n") + line;
            txtObservation->setPlainText(txtObservation->toPlainText() + QLatin1Char('\n') + line);
        }
    } else {
        ShowStatus(QStringLiteral("Executing ") + QString::number(delay) + QStringLiteral(" sec delay after sequence ")
                   + QString::number(mStepIndex));
        // A zero delay still re-arms after 1 ms; a delay of 3 seconds arms 3000 ms, before the
        // time scale.
        interval = delay == 0 ? 1 : delay * kTickMs;
    }
    // Every delay reads back the output; an unanswered read-back starts the link check below.
    const bool answered = ReadBackOutput();
    if (EndRunIfLinkLost(answered))
        return;
    // Stop may have been pressed while the read-back waited for the source.
    if (!mRunArmed)
        return;
    // ArmStepTimer re-arms here for the next step.
    ArmStepTimer(interval);
}

void VoltageDipsTestWindow::ArmStepTimer(double ms)
{
    // The program's time runs at the waits' scale, which only tests change.
    tmrStateMachine->setInterval(qMax(1, int(std::llround(ms * gWaitTimeScale))));
    tmrStateMachine->start();
}

void VoltageDipsTestWindow::ExecuteIEC411Step()
{
    const int k = mStepIndex;
    const int mode = Mode();
    // A variations run always has two steps; a dips run has as many as SeqNumberDips.
    const int count = mode == IEC411_DIPS ? IEC411TestData.SeqNumberDips : 2;
    const float unom = IEC411TestData.NominalValues[0];
    const float fnom = IEC411TestData.NominalValues[1];
    if (k >= 0 && k < count) {
        grdSequence->clearSelection();
        // Highlights the running step in the grid; grid row k is data row k + 1.
        grdSequence->selectRow(k);   // data row k + 1
        // The nominal voltage is sent before each step's list, so every list starts from Unom.
        SendToAllUnits(QStringLiteral(":volt ") + FormatNumber(unom, kVoltMask));
        QString list;
        float level = 0;
        if (mode == IEC411_DIPS) {
            // The list count is resent only when this step's dip count differs from the last one
            // given, saving a command per step.
            if (const int dips = StepDipCount(IEC411TestData, k); dips != mListCount) {
                SendToAllUnits(QStringLiteral(":list:coun ") + QString::number(dips));
                mListCount = dips;
            }
            list = BuildDipList(IEC411TestData, k, unom, fnom);
            // The level is the test level in percent of Unom: 40 % of 230 V shows 92.00.
            level = float(IEC411TestData.TestLevel[k]) / 100.0f * unom;
        } else if (IEC411TestData.VarLevel[k] == -1) {
            // Example: variation step 0 with level -1 sets the index to 2; the end check below
            // then sees it equal to the count, marks the run completed, advances to 3 and ends.
            mStepIndex = count;   // an empty variation ends the test
        } else {
            list = BuildVariationList(IEC411TestData, k, unom, fnom);
            level = float(IEC411TestData.VarLevel[k]) / 100.0f * unom;
        }
        if (!list.isEmpty()) {
            SendToAllUnits(list);
            lblMData[0]->setText(FormatLocaleNumber(level, kReadoutMask));
            // Dips trigger at their step's start phase; variations always trigger at phase 0.
            TriggerAtPhase(mode == IEC411_DIPS ? IEC411TestData.StartPhase[k] : 0.0f);
        }
        if (EndRunIfLinkLost())
            return;
    }
    ShowStatus(QStringLiteral("Executing sequence ") + QString::number(mStepIndex + 1) + QStringLiteral(" of ")
               + QString::number(count));
    // An index past the last step or negative ends the run; only an index exactly equal to the
    // count counts as completed, so the idle value 100 ends as an abort.
    if (mStepIndex > count - 1 || mStepIndex < 0) {
        const bool completed = mStepIndex == count;
        ++mStepIndex;
        EndRun(completed);
        return;
    }
    // The step's duration is rounded to whole milliseconds before the timer is armed, and the
    // index advances after arming.
    const double seconds = IEC411StepSeconds(IEC411TestData, mode, k, fnom);
    ArmStepTimer(double(std::llround(seconds * 1000.0)));
    ++mStepIndex;
}

void VoltageDipsTestWindow::EndRun(bool completed)
{
    // Clearing the armed flag first makes any tick still queued do nothing, and the interval goes
    // back to one tick.
    mRunArmed = false;
    tmrStateMachine->setInterval(kTickMs);
    tmrStateMachine->stop();
    tmrMeas->stop();
    grdSequence->clearSelection();
    // The output goes back to fixed nominal voltage before the run is recorded: a run whose end
    // did not reach the source is not completed, and the engineer judges the equipment under
    // test at its nominal supply.
    if (!PutNominalOutputBack()) {
        EndRunControls();
        return;
    }
    if (completed) {
        ShowStatus(QStringLiteral("Test Sequence Completed"));
        // The verdict is the operator's answer, and PASS is shown only when that answer is exactly
        // "PASS"; the end time is stamped only for completed runs.
        mReport.Result = AskEutFunctional(kVerdictTitle);
        ShowPassFail(mReport.Result == QLatin1String("PASS"));
        mReport.EndTime = StampNow();
    } else {
        ShowStatus(QStringLiteral("Test aborted..."));
        SetResultLabel(QStringLiteral("ABORT"), QColor(255, 0, 0));
    }
    EndRunControls();
}

bool VoltageDipsTestWindow::EndRunIfLinkLost(bool answered)
{
    // In simulation there is no link to lose, so the run always goes on.
    if (!Connected())
        return false;
    // An answer only counts when the link is also still up; the loop then asks "*opc?" until the
    // watch sees answers again or gives up.
    mPolls.Note(answered && !SourceLinkGone());
    // One missing reading may be a slow moment: the source is asked until it answers again or
    // the run gives up on it.
    while (!mPolls.GaveUp() && mPolls.Unanswered() > 0)
        mPolls.Note(CompletionReply(QuerySource(0, QStringLiteral("*opc?"), kOpcTimeoutSeconds)) != PollReply::NoAnswer);
    if (!mPolls.GaveUp())
        return false;
    const QString text = mPolls.Reason();
    mRunArmed = false;
    // The idle index and the cleared armed flag stop any further step from running.
    mStepIndex = 100;
    tmrStateMachine->stop();
    tmrMeas->stop();
    grdSequence->clearSelection();
    SendAbortCommands();
    // The result names whether the link itself dropped or the source went silent; the box is shown
    // once per trouble through mTroubleBoxes.
    mReport.Result = mPolls.LinkLost() ? QStringLiteral("NONE, Source link lost")
                                       : QStringLiteral("NONE, Source stopped answering");
    mReport.EndTime = StampNow();
    SetResultLabel(QStringLiteral("ABORT"), QColor(255, 0, 0));
    EndRunControls();
    ShowStatus(text);
    mTroubleBoxes.Show(text + QStringLiteral("\r\nThe test run was stopped.") + SourcePollWatch::AbortOutcome(), vbCritical);
    return true;
}

void VoltageDipsTestWindow::SendAbortCommands()
{
    // The lost link is made again first so the abort and the restore can reach the source.
    mPolls.ReopenLostLink();
    SendToAllUnits(QStringLiteral("abort"));
    RestoreNominalOutput(gModelIndex, gSteadyState.ThreePhase);
}

// ---------------------------------------------------------------------------------------------
// Peak inrush pre-test
// ---------------------------------------------------------------------------------------------

bool VoltageDipsTestWindow::AwaitCompletion(const QString &query, bool &aborted)
{
    for (;;) {
        // One poll a second, with events processed so a Stop click is seen; Stop disables
        // cmdAbort, which marks the wait as stopped.
        DelayMs(1000);
        QCoreApplication::processEvents();
        if (!cmdAbort->isEnabled())
            aborted = true;
        if (aborted)
            return false;
        const QString reply = QuerySource(0, query, kOpcTimeoutSeconds);
        // Only a reply beginning "+1" means the operation completed; other replies continue the
        // polling.
        if (reply.startsWith(QLatin1String("+1")))
            return true;
        // A reply that is anything but no answer counts as answered; the loop has no count of its
        // own and ends only on "+1", Stop, or the watch giving up.
        mPolls.Note(CompletionReply(reply) != PollReply::NoAnswer && !SourceLinkGone());
        if (mPolls.GaveUp()) {
            const QString text = mPolls.Reason();
            SendAbortCommands();
            ShowStatus(text);
            mTroubleBoxes.Show(text + QStringLiteral("\r\nThe peak inrush pre-test was stopped.")
                                   + SourcePollWatch::AbortOutcome(),
                               vbCritical);
            // A source given up on aborts the pre-test just as a Stop does, so StartRun ends the
            // run.
            aborted = true;
            return false;
        }
    }
}

bool VoltageDipsTestWindow::RunTicks(int first, int last, const QString &prefix, bool &aborted)
{
    // The second is waited in 20 ms slices so Stop is noticed within a slice, not after the full
    // second.
    constexpr float kSliceMs = 20;
    for (int j = first; j <= last; ++j) {
        // gPcSecondMs is one second of program time in ms; slices continue until it is used up or
        // Stop is pressed.
        float left = float(gPcSecondMs);
        do {
            WaitMs(qMin(left, kSliceMs));
            left -= kSliceMs;
        } while (left > 0 && cmdAbort->isEnabled());
        if (!cmdAbort->isEnabled()) {
            aborted = true;
            return false;
        }
        // Shows the time left: with first 1 and last 300, the first second shows 00:04:59 and the
        // last 00:00:00.
        ShowStatus(prefix + QTime(0, 0).addSecs(last - j).toString(QStringLiteral("hh:mm:ss")));
    }
    return true;
}

float VoltageDipsTestWindow::RunPeakInrushTest(bool &aborted, const std::array<float, 2> &nominal)
{
    const float unom = nominal[0];
    float peak = 0;
    aborted = false;
    gSteadyState.OutputOn = 1;
    SendCommand(0, QStringLiteral("outp 1"));
    ShowOutputState(this);
    const bool simulation = !Connected();
    if (simulation) {
        // Simulation takes 2.9 times phase 1's current limit as the peak: a 10 A limit gives 29 A.
        peak = gSteadyState.Phase[0].CurrentLimit * 2.9f;
    } else {
        // The wait cursor is held for the whole connected part and is released when this block
        // ends.
        WaitCursor busy;
        SendCommand(0, gSteadyState.ThreePhase != 0 ? QStringLiteral("inst:coup all") : QStringLiteral("inst:nsel 1"));
        // Four switch-ons; each resets the current peak measurement, waits for completion and
        // aborts before the off period.
        for (int i = 0; i < 4; ++i) {
            SendCommand(0, QStringLiteral("meas:curr:ampl:res"));
            AwaitCompletion(QStringLiteral("*opc?"), aborted);
            SendCommand(0, QStringLiteral("abort"));
            if (aborted)
                return 0;
            SendCommand(0, QStringLiteral("trig:acq:sour ttlt"));
            // The output stays on at 0 V, so each switch-on is a step from 0 V to Unom.
            SendCommand(0, QStringLiteral("volt:ac 0.0;:outp 1"));
            lblMData[0]->setText(FormatLocaleNumber(0.0, kReadoutMask));
            // The first two off periods last 300 seconds, the last two 5; the status text shows 5
            // and about 0.083 minutes.
            const int off = i < 2 ? 300 : 5;
            if (!RunTicks(1, off, QStringLiteral("Executing ") + QString::number(off / 60.0) + QStringLiteral(" minute delay, "),
                          aborted))
                return 0;
            AwaitCompletion(QStringLiteral("*opc?"), aborted);
            SendCommand(0, QStringLiteral("abort"));
            if (aborted)
                return 0;
            // One list point at Unom for 60 seconds with a TTL trigger, so the acquisition starts
            // with the switch-on.
            SendCommand(0, QStringLiteral("volt:mode list;:list:volt ") + FormatNumber(unom, QStringLiteral("##0.0")));
            SendCommand(0, QStringLiteral(":list:dwell 60;:list:ttlt 1"));
            // Even switch-ons sync to phase 90 and odd ones to 270, so each phase is tested twice.
            SendCommand(0, QStringLiteral(":trig:tran:source imm;:list:step auto;:list:coun 1;:trig:sync:sour phas;:trig:sync")
                               + (i % 2 == 0 ? QStringLiteral(":phas 90") : QStringLiteral(":phas 270")));
            SendCommand(0, QStringLiteral(":outp:ttlt on;:outp:ttlt:sour list"));
            lblMData[0]->setText(FormatLocaleNumber(unom, kReadoutMask));
            // The acquisition is initiated before the transient so it is armed for the TTL trigger
            // that the list step sends.
            SendCommand(0, QStringLiteral("abort"));
            SendCommand(0, QStringLiteral("init:name acq"));
            SendCommand(0, QStringLiteral("init:name tran"));
            QElapsedTimer sinceSwitchOn;
            sinceSwitchOn.start();
            // Waits one acquisition's length plus 10 ms: a Period of 100 gives 409.6, truncated to
            // 409, plus 10, so 419 ms.
            DelayMs(std::trunc(gWaveAcquisition.Period * kAcquisitionSamples / 1000.0f) + 10);
            const QString reply = QuerySource(0, QStringLiteral("fetc:curr:ampl:max?"), kPeakTimeoutSeconds);
            // The largest peak over all switch-ons is kept; a reply without a leading number adds
            // no peak.
            peak = qMax(peak, float(LeadingNumber(reply)));
            ShowStatus(QStringLiteral("Executing 1 minute delay between inrush tests..."));
            // The switch-on lasts about a minute at Unom: the acquisition's time counts.
            const int elapsed = qMax(1, int(std::lround(sinceSwitchOn.elapsed() / (1000.0 * gWaitTimeScale))));
            if (!RunTicks(elapsed, 60, QStringLiteral("Executing 1 minute delay, "), aborted))
                return 0;
            ShowStatus(QStringLiteral("Executing inrush current test..."));
        }
    }

    // A peak above the source's capability asks the operator; Cancel sets aborted, which StartRun
    // honours after this returns.
    const float capability = PeakCurrentCapability();
    if (peak > capability) {
        // The two branches differ only in wording; simulation says EUT and a connected source UUT.
        const QString eut = simulation ? QStringLiteral("EUT") : QStringLiteral("UUT");
        if (MsgBox(QStringLiteral("The source can not handle the peak inrush\r\ncurrent of the ") + eut
                       + QStringLiteral(". This test may be invalid!\r\nThe peak current is = ")
                       + FormatLocaleNumber(peak, QStringLiteral("###0.000"))
                       + QStringLiteral(" Amps.\r\nClick OK to continue or Cancel to abort "),
                   vbOKCancel + vbExclamation + vbDefaultButton2)
            == vbCancel)
            aborted = true;
        // The record keeps the peak text whether or not the operator continued.
        mReport.PeakInrush = QStringLiteral("Peak inrush current is TOO HIGH, ") + FormatNumber(peak, QStringLiteral("###0.000"))
                             + QStringLiteral(" Amps");
    } else {
        mReport.PeakInrush = QStringLiteral("Peak inrush current is OK, ")
                             + FormatNumber(peak, simulation ? QStringLiteral("###0.00") : QStringLiteral("###0.000"))
                             + QStringLiteral(" Amps");
    }
    if (!simulation) {
        // After a Cancel, AwaitCompletion returns at once after its first second, since aborted is
        // already set; the TTL output then goes back to end-of-transient and off.
        AwaitCompletion(QStringLiteral("*OPC?"), aborted);
        SendCommand(0, QStringLiteral("outp:ttlt:sour eot;:outp:ttlt 0"));
    }
    return peak;
}

// ---------------------------------------------------------------------------------------------
// Print
// ---------------------------------------------------------------------------------------------

void VoltageDipsTestWindow::cmdPrint_Click()
{
    // The menu entry reaches this too, so the enabled state guards against printing during a run
    // or twice at once.
    if (!cmdPrint->isEnabled())
        return;
    cmdPrint->setEnabled(false);
    mnuFPrint->setEnabled(false);
    ShowStatus(QStringLiteral("Processing print request...Please stand by..."));
    // User data are read again from the fields because they may have been edited after the run
    // started.
    mReport.EUT = txtEUT->text();
    mReport.TestedBy = txtTestedBy->text();
    mReport.Comment = txtComment->text();
    mReport.Temperature = txtTemp->text();
    mReport.Site = txtSite->text();
    mReport.Humidity = txtHumidity->text();
    mReport.Pressure = txtPressure->text();
    // The observations are taken whole from the box, replacing the lines the run added to the
    // record.
    mReport.Observations = txtObservation->toPlainText();
    // Format 0 prints, 1 writes a text file, 2 uses WriteIECWordReport; any other value writes
    // nothing.
    switch (gReportFormat) {
    case 0:
        PrintIECReport(*grdSequence, mReport);
        break;
    case 1: {
        dlgReportTextFile.Filter = QStringLiteral("Test Report File (*.txt)|*.txt|All Files (*.*)|*.*");
        dlgReportTextFile.FilterIndex = 1;
        dlgReportTextFile.DialogTitle = QStringLiteral("Save Test Report As...");
        // A cancelled save re-enables both print entries and reports failure before returning.
        if (!dlgReportTextFile.ShowSave(this)) {
            cmdPrint->setEnabled(true);
            mnuFPrint->setEnabled(true);
            ShowStatus(QStringLiteral("Print request failed..."));
            return;
        }
        QString name = dlgReportTextFile.FileName;
        // Only the file's own name decides: a folder such as "~/.local" has a point too.
        if (!FileNameFromPath(name).contains(QLatin1Char('.')))
            name += QStringLiteral(".txt");
        // A file that exists is written only on Yes; No ends the case without writing, yet the
        // status still shows "Ready...".
        if (!QFile::exists(name)
            || MsgBox(QStringLiteral("File specified already exists. Do you want to \r\noverwrite this file?"),
                      vbYesNo + vbQuestion + vbDefaultButton2)
                   == vbYes)
            WriteIECTextReport(SpreadReportGrid(*grdSequence), mReport, name);
        break;
    }
    case 2:
        WriteIECWordReport(SpreadReportGrid(*grdSequence), mReport);
        break;
    default:
        break;
    }
    // Both print entries are enabled again here on every path that did not return early.
    cmdPrint->setEnabled(true);
    mnuFPrint->setEnabled(true);
    ShowStatus(QStringLiteral("Ready..."));
}
