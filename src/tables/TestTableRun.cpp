// The test-table window's steady-state display, test frequency and output relay, and the list
// runner with its progress, abort, revert and list reset.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/ClampedInt.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "tables/StepList.h"
#include "tables/TableReport.h"
#include "tables/TestTableWindow.h"

namespace {

// Drives list runs of the test-table window against a power source: it shows the steady-state
// settings, switches the output relay and the test frequency, and executes rows of the settings
// grid as grouped list programs. RunTest checks the grid and then sends list mode and trigger
// setup once. It walks the rows group by group through RunListSteps, which stops any running list,
// sends the group's program, triggers it, reads the error queue and polls trig:stat? until the
// source is idle. Shared run state sits in mState (TestRunning, AbortRequested), mPolls, mRunEnd,
// mQueueUnread and mEndLinkLost, and RunEnd reads them in a fixed order to choose the status text,
// the end time and the "Not completed" record. Abort and output-off set AbortRequested at once,
// but their commands go through WhenLinkFree, which holds them in mPending while a query waits for
// its reply.
constexpr int kStatusQuerySeconds = 2;
constexpr float kAbortSettleMs = 200;
constexpr float kPollPauseSeconds = 0.05f;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// A default-constructed (invalid) QColor clears the style sheet so the button returns to its
// normal look; a valid colour sets the background by name, e.g. kRed gives "background-color:
// #ff0000;".
void SetButtonColour(QPushButton *button, const QColor &colour)
{
    button->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1;").arg(colour.name()) : QString());
}

// Every number the window shows goes through this one mask (##0.0) with the locale-aware
// formatter, so the display and the steady state agree to one decimal.
QString Masked(float v)
{
    return FormatLocaleNumber(v, QStringLiteral("##0.0"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Steady-state display
// ---------------------------------------------------------------------------------------------

void TestTableWindow::Display_Steady_State_Settings()
{
    // Read once so every field of this refresh follows the same mode.
    const bool dc = DcMode();
    if (dc) {
        txtFrequency->setText(QStringLiteral("DC"));
        txtOprnMode->setText(QStringLiteral("DC"));
    } else {
        txtFrequency->setText(Masked(gSteadyState.Frequency));
        // A DcMode value of 2 shows as AC+DC; any other non-DC value shows as AC.
        txtOprnMode->setText(gSteadyState.DcMode == 2 ? QStringLiteral("AC+DC") : QStringLiteral("AC"));
    }
    // Three-phase fills phases 0 to 2; single-phase writes n/a into phases 1 and 2, hides their
    // waveform boxes and lets the loop below fill only phase 0.
    int phases = 3;
    if (gSteadyState.ThreePhase != 0) {
        cmbWaveform[1]->setVisible(true);
        cmbWaveform[2]->setVisible(true);
    } else {
        for (int p = 1; p < 3; ++p) {
            txtAmplitude[p]->setText(QStringLiteral("n/a"));
            txtCurrent[p]->setText(QStringLiteral("n/a"));
            txtPhaseAngle[p]->setText(QStringLiteral("n/a"));
            cmbWaveform[p]->setVisible(false);
        }
        phases = 1;
    }
    for (int p = 0; p < phases; ++p) {
        const PhaseSettingsRec &ph = gSteadyState.Phase[p];
        // In DC the amplitude shows DcVoltage, and neither a phase angle nor a waveform applies.
        if (dc) {
            txtAmplitude[p]->setText(Masked(ph.DcVoltage));
            txtPhaseAngle[p]->setText(QStringLiteral("n/a"));
            cmbWaveform[p]->setVisible(false);
        } else {
            txtAmplitude[p]->setText(Masked(ph.Voltage));
            txtPhaseAngle[p]->setText(Masked(ph.PhaseAngle));
            cmbWaveform[p]->setVisible(true);
            // A stored waveform past the combo's items extends the combo from its current count up
            // to gWaveformCount, bounded by the size of gWaveformNames, skipping empty names. E.g.
            // a count of 4, a Waveform of 5 and a gWaveformCount of 6 add names 4, 5 and 6 where
            // they are non-empty.
            if (ph.Waveform >= cmbWaveform[p]->count())
                for (int k = cmbWaveform[p]->count(); k <= gWaveformCount && k < int(gWaveformNames.size()); ++k)
                    if (!gWaveformNames[k].isEmpty())
                        cmbWaveform[p]->addItem(gWaveformNames[k]);
            // An index that is still out of range after the extension, or negative, ends the
            // refresh with a message; phases after this one keep their earlier text.
            if (ph.Waveform < 0 || ph.Waveform >= cmbWaveform[p]->count()) {
                MsgBox(QStringLiteral("Invalid property value\r\nIn module Display_Steady_State_Settings."), vbExclamation);
                return;
            }
            cmbWaveform[p]->setCurrentIndex(ph.Waveform);
        }
        // The current limit is shown in both AC and DC.
        txtCurrent[p]->setText(Masked(ph.CurrentLimit));
    }
}

// ---------------------------------------------------------------------------------------------
// Output relay
// ---------------------------------------------------------------------------------------------

void TestTableWindow::ShowOutputRelayState()
{
    // Only OutputOn equal to 1 counts as closed. The button for the present state is coloured and
    // disabled, so closed gives a red, disabled On button and open gives a green, disabled Off
    // button.
    const bool on = gSteadyState.OutputOn == 1;
    SetButtonColour(cmdOutputOn, on ? kRed : QColor());
    cmdOutputOn->setEnabled(!on);
    SetButtonColour(cmdOutputOff, on ? QColor() : kGreen);
    cmdOutputOff->setEnabled(on);
    ShowOutputState(this);
}

void TestTableWindow::cmdOutputOn_Click()
{
    // Sent directly rather than through WhenLinkFree; RunTest also calls this to close the relay
    // before a run.
    SendCommand(0, QStringLiteral("outp 1"));
    gSteadyState.OutputOn = 1;
    ShowOutputRelayState();
}

void TestTableWindow::cmdOutputOff_Click()
{
    // During a run the user must confirm. The abort flag is set before anything is queued, so the
    // run's loops stop at their next check.
    if (mState.TestRunning) {
        if (MsgBox(QStringLiteral("WARNING: Test is in progress. Opening output relay\r\n"
                                  "will cause test to be aborted.\r\n"
                                  "Do you wish to proceed anyway?"),
                   vbYesNo | vbQuestion)
            != vbYes)
            return;
        mState.AbortRequested = true;
        // Queued before outp 0, so the abort and the revert reach the source ahead of the relay
        // opening.
        WhenLinkFree([this] { AbortAndRevert(); });
    }
    WhenLinkFree([] { SendCommand(0, QStringLiteral("outp 0")); });
    // The steady state and the buttons change at once, even while outp 0 still waits in mPending.
    gSteadyState.OutputOn = 0;
    ShowOutputRelayState();
}

// Commands wait while a query of the run waits for its reply: the command layer would drop them.
void TestTableWindow::WhenLinkFree(const std::function<void()> &action)
{
    // Runs at once only when no query waits and nothing is queued ahead, which keeps actions in
    // the order they were asked for.
    if (!QueryUnderWay() && mPending.isEmpty()) {
        action();
        return;
    }
    mPending << action;
    // Only the first queued action arms the timer; later ones are run by the same RunPending pass.
    if (mPending.size() == 1)
        QTimer::singleShot(10, this, [this] { RunPending(); });
}

void TestTableWindow::RunPending()
{
    // Checks again every 10 ms until the query has its reply.
    if (QueryUnderWay()) {
        QTimer::singleShot(10, this, [this] { RunPending(); });
        return;
    }
    // Copied and cleared before running, so an action that calls WhenLinkFree itself finds an
    // empty queue instead of changing the list being walked.
    const QList<std::function<void()>> actions = mPending;
    mPending.clear();
    for (const auto &a : actions)
        a();
}

// ---------------------------------------------------------------------------------------------
// Test frequency
// ---------------------------------------------------------------------------------------------

void TestTableWindow::SelectTestFrequency(int index)
{
    // Choosing the entry already shown programs its frequency again, as a new choice would.
    if (cmbTestFrequency->currentIndex() == index)
        cmbTestFrequency_Click();
    else
        cmbTestFrequency->setCurrentIndex(index);
}

void TestTableWindow::cmbTestFrequency_Click()
{
    // DC has no test frequency, and a negative index means no entry is chosen.
    if (DcMode())
        return;
    const int i = cmbTestFrequency->currentIndex();
    if (i < 0)
        return;
    // When the standard asks for it, entry 0 is redirected to entry 1, which then programs that
    // entry's frequency.
    if (i == 0 && mStd.dcEntryPicksFirst) {
        SelectTestFrequency(1);
        return;
    }
    if (i == 0) {
        // The entry matching the present frequency is round((Frequency - baseHz) / stepHz), e.g. a
        // base of 100 Hz, a step of 50 Hz and 400 Hz give 8 - 2 = 6.
        const TestFrequencySteps &steps = mStd.testFrequencies;
        const int present = static_cast<int>(
            std::nearbyint(gSteadyState.Frequency / double(steps.stepHz) - double(steps.baseHz) / steps.stepHz));
        // Outside 360 to 800 Hz there is no entry to choose: "DC" stays and nothing is sent.
        if (present >= 1 && present < steps.count)
            SelectTestFrequency(present);
        return;
    }
    // The frequency is read from the first three characters of the entry's text, so entries must
    // begin with three digits, e.g. "400 Hz" gives 400. The steady state is updated only after the
    // command is sent.
    const float f = ParseSingle(cmbTestFrequency->itemText(i).left(3));
    SendCommand(0, QStringLiteral("freq ") + FormatNumber(f, QStringLiteral("##0.0")));
    gSteadyState.Frequency = f;
}

// ---------------------------------------------------------------------------------------------
// Runner
// ---------------------------------------------------------------------------------------------

void TestTableWindow::RunTest()
{
    mState.AbortRequested = false;
    mPolls.Reset();
    // Nothing of this run has yet to reach the source, and no read of its error queue has failed.
    mRunEnd = RunEndOutcome();
    mRunEnd.reached = true;
    mQueueUnread.clear();
    mEndLinkLost.clear();
    // Run controls are locked here and RunEnd unlocks the same set; EndEdit commits a cell being
    // edited so the run uses its value.
    cmdStart->setEnabled(false);
    mnuRStart->setEnabled(false);
    cmdAbort->setEnabled(true);
    fraExecOptions->setEnabled(false);
    grdSettings->setEnabled(false);
    grdTestNumbers->setEnabled(false);
    grdSettings->EndEdit();

    // Each refusal goes through RunEnd so that the controls locked above are unlocked again.
    auto refused = [this] { RunEnd(); };
    // A grid with a single column is taken as holding no sequence.
    if (grdSettings->MaxCols() == 1) {
        MsgBox(QStringLiteral("WARNING: No test sequence data is present. Select a test\r\n"
                              "from the Test Selection Tab first before attempting\r\n"
                              "to execute. Execution process will be aborted."),
               vbInformation);
        return refused();
    }
    // The relay is closed through cmdOutputOn_Click, which also updates the buttons.
    if (gSteadyState.OutputOn == 0) {
        if (MsgBox(QStringLiteral("WARNING: Output relay is not closed. Running this test \r\n"
                                  "will cause the output relay to close and power will\r\n"
                                  "be applied to the EUT. Do you wish to continue?"),
                   vbOKCancel | vbExclamation)
            != vbOK)
            return refused();
        cmdOutputOn_Click();
    }
    // Each range check returns the first offending row, or 0 when there is none; No is the default
    // answer.
    if (const int row = CheckVoltageRange(*grdSettings)) {
        if (MsgBox(QStringLiteral("WARNING: One or more test voltages specified on row %1\r\n").arg(row)
                       + QStringLiteral("exceeds selected voltage range maximum. Execution will\r\n"
                                        "result in '-222 Data Out Range Error' from power source.\r\n"
                                        "Change to higher voltage range if available from main GUI\r\n"
                                        "screen. Do you wish to continue anyway?"),
                   vbYesNo | vbExclamation | vbDefaultButton2)
            != vbYes)
            return refused();
    }
    if (const int row = CheckFrequencyRange(*grdSettings)) {
        if (MsgBox(QStringLiteral("WARNING: One or more test frequencies specified on row %1\r\n").arg(row)
                       + QStringLiteral("is outside power source frequency range. Execution will\r\n"
                                        "result in '-222 Data Out Range Error' from power source.\r\n")
                       + QStringLiteral("Programmed frequencies must be between ") + Masked(gSourceLimits.MinFrequency)
                       + QStringLiteral(" Hz\r\nand ") + Masked(gSourceLimits.MaxFrequency)
                       + QStringLiteral(" Hz. Do you wish to continue anyway?"),
                   vbYesNo | vbExclamation | vbDefaultButton2)
            != vbYes)
            return refused();
    }

    // TotalTestTime is rounded to whole seconds. The bar's maximum is kept at 1 or more, so a
    // zero-length test still has a valid range; ShowStepProgress then moves the bar one step per
    // second.
    mState.MeasAcquired.fill(0);
    mState.TotalTestSeconds = static_cast<qint32>(std::nearbyint(TotalTestTime(*grdSettings)));
    UpdateTestProgressLabel(0);
    pgbProgressTest->setMaximum(mState.TotalTestSeconds > 0 ? mState.TotalTestSeconds : 1);
    pgbProgressTest->setValue(0);
    FillReportHeader(gSteadyState.DcMode);
    cmdPrint->setEnabled(true);
    mnuFPrint->setEnabled(true);
    lblTestInProgress->show();
    // Set before the first traffic of the run, so the output-off warning and Abort's re-enable see
    // a running test.
    mState.TestRunning = true;

    // What is left from before the run is shown and the run goes on: also a queue that could not
    // be read, which the run's own reads will tell again if it stays so.
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty())
        MsgBox(errors, vbExclamation);
    // Read once so every group of the run uses the same phase count.
    const int threePhase = gSteadyState.ThreePhase;
    // List mode and trigger setup go out once for the whole run; an abort stops them between
    // commands.
    SendUnlessAborted(ListModeCommands(DcMode(), threePhase != 0, mStd.runStyle));
    SendUnlessAborted(ListTriggerCommands(DcMode(), optFuncStrobe->isChecked(), 0.0f, 1, mStd.runStyle));

    // Run-all walks the grid one linked group at a time, continuing at e + 1. E.g. with 5 rows,
    // where row 2 links to row 3, it runs 1, 2–3, 4 and 5, stopping early if the poller gave up or
    // the user aborted.
    if (optExecutionControl[0]->isChecked()) {
        const int n = grdSettings->MaxRows();
        for (int r = 1; r <= n;) {
            HighlightRow(r);
            const int e = LinkedGroupEnd(*grdSettings, r);
            ShowStatus(e == r ? QStringLiteral("Executing test step %1 of %2").arg(r).arg(n)
                              : QStringLiteral("Executing test steps %1 through %2 of %3").arg(r).arg(e).arg(n));
            RunListSteps(r, e, threePhase);
            r = e + 1;
            if (mPolls.GaveUp())
                break;
            if (mState.AbortRequested) {
                ShowStatus(QStringLiteral("User aborted."));
                break;
            }
        }
    } else {
        // Otherwise only the group at the active row runs, with the row clamped into 1..n; the
        // next row is then highlighted so the next start continues from it.
        const int n = grdSettings->MaxRows();
        const int r = std::clamp(grdSettings->ActiveRow(), 1, std::max(1, n));
        const int e = LinkedGroupEnd(*grdSettings, r);
        ShowStatus(e == r ? QStringLiteral("Executing test step %1").arg(r)
                          : QStringLiteral("Executing test steps %1 through %2").arg(r).arg(e));
        RunListSteps(r, e, threePhase);
        if (e < n)
            HighlightRow(e + 1);
    }
    // Fixed modes are restored only when the standard asks for it and the source has not been
    // given up on.
    if (mStd.fixedModesAfterRun && !mPolls.GaveUp())
        PutSourceBackAfterRun();
    RunEnd();
}

void TestTableWindow::PutSourceBackAfterRun()
{
    const auto sendFixedModes = [this] {
        // When the option is not 1, only the exact entry "func:mode fix" is removed.
        QStringList fixed = FixedModeCommands();
        // The waveform runs from a list only with the advanced-features option.
        if (gOptions[OPT_ADV] != 1)
            fixed.removeAll(QStringLiteral("func:mode fix"));
        SendAll(fixed);
    };
    // A run started from within the wait of another query cannot hear the source until that
    // query ends: its end then goes out as soon as the link is free, unconfirmed.
    if (QueryUnderWay()) {
        WhenLinkFree(sendFixedModes);
        return;
    }
    // What Abort held back while the run's last query waited goes out before the end.
    RunPending();
    // PutSourceBack's outcome replaces mRunEnd; RunEnd reads its reached flag, text and reason.
    mRunEnd = PutSourceBack(sendFixedModes);
    if (!mRunEnd.errors.isEmpty())
        MsgBox(mRunEnd.errors, vbExclamation);
}

QString TestTableWindow::AskAfterRun(const QString &query)
{
    // An empty reply counts as a lost link only over a real interface whose link SourceLinkGone
    // reports as gone.
    QString reply = QuerySource(0, query, kStatusQuerySeconds);
    if (!reply.isEmpty() || gInterfaceType == IF_SIMULATION || !SourceLinkGone())
        return reply;
    // The link went after the run's last poll: it is made again once, and asked over that.
    const QString link = LinkStatusText();
    SourcePollWatch().ReopenLostLink();
    if (!SourceLinkGone())
        reply = QuerySource(0, query, kStatusQuerySeconds);
    if (reply.isEmpty() && SourceLinkGone())
        mEndLinkLost = kLinkLostText + link + QStringLiteral(").");
    return reply;
}

void TestTableWindow::NoteRunErrorQueue(const QString &errors)
{
    // Only the first unread-queue note of a run is kept, from its marker to the end; later notes
    // do not overwrite it.
    const qsizetype unread = errors.indexOf(kErrorQueueUnreadText);
    if (unread >= 0 && mQueueUnread.isEmpty())
        mQueueUnread = errors.mid(unread).trimmed();
}

void TestTableWindow::RunEnd()
{
    // Status priority: the poller gave up, then the end did not reach the source, then the
    // ordinary end. An aborted run whose end was reached keeps the status set during the abort.
    if (mPolls.GaveUp()) {
        ShowStatus(mPolls.Reason() + QStringLiteral(" The test did not complete."));
    } else if (!mRunEnd.reached) {
        ShowStatus(mRunEnd.Text().trimmed());
    } else if (!mState.AbortRequested) {
        if (chkAutoAcquire->isChecked()) {
            ShowStatus(QStringLiteral("Acquiring EUT performance data, please wait..."));
            // Over a real AC link the frequency is asked of the source; a reply that is empty or
            // not numeric gives 0 and falls back to the steady state.
            float f = gSteadyState.Frequency;
            if (gInterfaceType != IF_SIMULATION && !DcMode()) {
                f = static_cast<float>(LeadingNumber(AskAfterRun(QStringLiteral("freq?"))));
                if (f == 0)
                    f = gSteadyState.Frequency;
            }
            // Over a link that could not be made again there is nothing to measure.
            if (mEndLinkLost.isEmpty()) {
                // The matching test-frequency entry is chosen before the measurement is acquired.
                SelectTestFrequency(iMatchFrequencyIndex(f, DcMode(), mStd.testFrequencies));
                AcquireMeasData(gSteadyState.ThreePhase);
            }
        }
        // A lost link outranks an unread queue in the closing status.
        if (!mEndLinkLost.isEmpty())
            ShowStatus(mEndLinkLost + QStringLiteral(" The test did not complete."));
        else if (!mQueueUnread.isEmpty())
            ShowStatus(mQueueUnread + QStringLiteral(" The test did not complete."));
        else
            ShowStatus(QStringLiteral("Test Completed."));
    }
    UpdateTestProgressLabel(0);
    pgbProgressTest->setValue(0);
    // The end time is the locale's long date and the long time; it is replaced with NONE below
    // when the run did not complete.
    mState.TestEndTime = QLocale().toString(CurrentDateTime().date(), QLocale::LongFormat) + QLatin1Char(' ')
        + LongTimeText(CurrentDateTime().time());
    // A run that its source ended, whose end did not reach the source, or whose error queue could
    // not be read is not recorded as completed: the station cannot vouch for what the source did.
    QString notCompleted;
    // Same priority order as the status above, giving one reason per run.
    if (mPolls.GaveUp())
        notCompleted = mPolls.LinkLost() ? QStringLiteral("source link lost") : QStringLiteral("source stopped answering");
    else if (!mRunEnd.reached)
        notCompleted = ErrorQueueUnread(mRunEnd.reason) ? QStringLiteral("source error queue not read")
                                                         : QStringLiteral("source link lost");
    else if (!mEndLinkLost.isEmpty())
        notCompleted = QStringLiteral("source link lost");
    else if (!mQueueUnread.isEmpty())
        notCompleted = QStringLiteral("source error queue not read");
    if (!notCompleted.isEmpty()) {
        mState.TestEndTime = QStringLiteral("NONE");
        // With no run record the reason is shown but not stored.
        if (mRunRecord)
            mRunRecord->Result = QStringLiteral("Not completed: ") + notCompleted;
    }
    cmdStart->setEnabled(true);
    mnuRStart->setEnabled(true);
    cmdAbort->setEnabled(false);
    fraExecOptions->setEnabled(true);
    grdSettings->setEnabled(true);
    grdTestNumbers->setEnabled(true);
    lblTestInProgress->hide();
    // Cleared before the closing boxes below.
    mState.TestRunning = false;
    // The reads of an unread error queue have shown their own boxes.
    if (mPolls.GaveUp())
        MsgBox(mPolls.Reason() + QStringLiteral("\r\nThe test did not complete.") + mAbortOutcome, vbExclamation);
    else if (!mRunEnd.reached)
        MsgBox(mRunEnd.Text().trimmed(), vbExclamation);
    else if (!mEndLinkLost.isEmpty())
        MsgBox(mEndLinkLost + QStringLiteral("\r\nThe test did not complete."), vbExclamation);
}

void TestTableWindow::RunListSteps(int startRow, int endRow, int threePhase)
{
    // In simulation the list stops and the polling are skipped, while the commands still go
    // through SendCommand.
    const bool connected = gInterfaceType != IF_SIMULATION;
    if (mState.AbortRequested)
        return;
    // Grouped phase angles for B and C are sent before the program is built.
    if (threePhase == 1 && mStd.groupPhaseAngles)
        SetPhaseAnglesBC(startRow);
    GroupProgram program;
    QString error;
    // On failure this group is skipped with a message, and RunTest goes on to the next group.
    if (!BuildGroupProgram(*grdSettings, startRow, endRow, threePhase != 0 ? 3 : 1, DcMode(),
                           optFuncStrobe->isChecked(), mState.TrigColumn, program, error, mStd.runStyle)) {
        MsgBox(error + QStringLiteral("\r\nExecution step aborted."), vbCritical);
        return;
    }
    // Any list still running is stopped first; a false result means the source was given up on and
    // this group ends.
    if (mState.AbortRequested || (connected && !StopRunningList()))
        return;
    if (mState.AbortRequested)
        return;
    SendUnlessAborted(program.commands);

    // Runs once unless repeat (option 2) is checked; each pass stops the list, triggers it, reads
    // the queue and waits for idle.
    for (;;) {
        if (mState.AbortRequested || (connected && !StopRunningList()))
            return;
        if (mState.AbortRequested)
            return;
        SendCommand(0, mStd.runStyle.initCommand);
        // A queue that could not be read cannot vouch for the step: it is stopped as a refused one.
        const QString errors = ReadErrorQueue();
        NoteRunErrorQueue(errors);
        if (!errors.isEmpty()) {
            MsgBox(mStd.stepAbortedFirst ? QStringLiteral("Execution step aborted.\r\n") + errors
                                         : errors + QStringLiteral("\r\nExecution step aborted."),
                   vbCritical);
            SendCommand(0, QStringLiteral("abort"));
        } else {
            // The expected time is dwellSum × passes, e.g. 2.5 s dwell and 3 passes give 7.5 s,
            // counted down in 8 one-second ticks.
            ShowStepProgress(static_cast<float>(program.dwellSum * program.passes));
        }
        if (connected) {
            ShowStatus(QStringLiteral("Polling power source completion status..."));
            // False means the poller gave up and GiveUpOnSource has already aborted the source.
            if (!PollUntilIdle())
                return;
            ShowStatus(QStringLiteral("Transient execution completed."));
        }
        if (!optExecutionControl[2]->isChecked() || mState.AbortRequested)
            return;
        // Lets Abort clicks land between repeats.
        QCoreApplication::processEvents();
    }
}

void TestTableWindow::SetPhaseAnglesBC(int row)
{
    // Angles and commands are paired by index; commands past the last angle are sent without
    // touching the steady state.
    const QList<RowPhaseAngle> angles = RowPhaseAngles(*grdSettings, row);
    const QStringList commands = PhaseAngleCommands(*grdSettings, row);
    for (int i = 0; i < commands.size(); ++i) {
        if (mState.AbortRequested)
            return;
        SendCommand(0, commands[i]);
        if (i >= angles.size())
            continue;
        // The steady state holds the angle as the source was given it, so that the display and
        // the source agree after the row.
        const RowPhaseAngle &a = angles[i];
        PhaseSettingsRec &phase = gSteadyState.Phase[size_t(a.phase)];
        // Round-tripped through the ##0.0 mask so the stored angle has the precision that was
        // sent.
        phase.PhaseAngle = ParseSingle(FormatNumber(a.degrees, QStringLiteral("##0.0")));
        if (!DcMode())
            txtPhaseAngle[size_t(a.phase)]->setText(Masked(phase.PhaseAngle));
    }
}

bool TestTableWindow::StopRunningList()
{
    // Repeats abort, event processing, a 200 ms settle and a trig:stat? query. It returns true on
    // Done, or on Busy once the user has aborted, and false when mPolls gives up.
    for (;;) {
        SendCommand(0, QStringLiteral("abort"));
        QCoreApplication::processEvents();
        DelayMs(kAbortSettleMs);
        const PollReply state = ListStatusReply(QuerySource(0, QStringLiteral("trig:stat?"), kStatusQuerySeconds));
        mPolls.Note(state);
        if (mPolls.GaveUp()) {
            GiveUpOnSource();
            return false;
        }
        if (state == PollReply::Done || (state == PollReply::Busy && mState.AbortRequested))
            return true;
    }
}

bool TestTableWindow::PollUntilIdle()
{
    for (;;) {
        QCoreApplication::processEvents();
        // The abort check comes after the query, so a click during the wait ends polling with true
        // and RunListSteps returns at its next check.
        const QString reply = QuerySource(0, QStringLiteral("trig:stat?"), kStatusQuerySeconds);
        if (mState.AbortRequested)
            return true;
        // Neither silence nor a reply the source cannot have meant is the end of the run.
        const PollReply state = ListStatusReply(reply);
        mPolls.Note(state);
        if (mPolls.GaveUp()) {
            GiveUpOnSource();
            return false;
        }
        if (state == PollReply::Done)
            return true;
        // Busy waits 50 ms before asking again; other replies that are not Done are asked again at
        // once and counted by mPolls.
        if (state == PollReply::Busy)
            WaitSeconds(kPollPauseSeconds);
    }
}

void TestTableWindow::GiveUpOnSource()
{
    // What Abort sends, without its error-queue read, which a silent source would only leave to
    // time out.
    mPolls.ReopenLostLink();
    SendCommand(0, QStringLiteral("abort"));
    if (chkReturnSteady->isChecked())
        SendAll(GateFunctionCommands(RevertCommands()));
    // This outcome text is appended to the give-up box in RunEnd.
    mAbortOutcome = SourcePollWatch::AbortOutcome();
}

void TestTableWindow::ShowStepProgress(float seconds)
{
    // Under a second there is no countdown; e.g. 1.4 s rounds to a single tick, and ClampedInt
    // keeps at least 1.
    if (seconds < 1)
        return;
    const int n = ClampedInt(std::nearbyint(double(seconds)), 1);
    const QString total = FormatElapsedTime(n);
    const QString prefix = QStringLiteral("Active step:     ");
    pgbProgressStep->setRange(0, n);
    for (int k = 1; k <= n; ++k) {
        lblProgressStep->setText(prefix + FormatElapsedTime(n - k) + QStringLiteral(" / ") + total);
        pgbProgressStep->setValue(k);
        // The overall bar stops at its maximum, since step times are rounded separately from the
        // total and can add up to more.
        if (pgbProgressTest->value() < pgbProgressTest->maximum())
            pgbProgressTest->setValue(pgbProgressTest->value() + 1);
        UpdateTestProgressLabel(pgbProgressTest->value());
        WaitSeconds(1);
        // Abort is checked after each one-second wait, so it can lag by up to a second.
        if (mState.AbortRequested)
            break;
    }
    pgbProgressStep->setValue(0);
    lblProgressStep->setText(prefix + FormatElapsedTime(0) + QStringLiteral(" / ") + total);
}

void TestTableWindow::UpdateTestProgressLabel(qint64 elapsed)
{
    lblProgressTest->setText(FormatProgressTime(QStringLiteral("Complete test: "), elapsed, mState.TotalTestSeconds));
}

void TestTableWindow::HighlightRow(int row)
{
    // Rows are 1-based in the grid, while selectRow takes a 0-based index.
    if (row < 1 || row > grdSettings->MaxRows())
        return;
    // Keeps the current column, at least column 1.
    grdSettings->SetActiveCell(std::max(1, grdSettings->ActiveCol()), row);
    grdSettings->selectRow(row - 1);
}

void TestTableWindow::SendAll(const QStringList &commands)
{
    for (const QString &c : commands)
        SendCommand(0, c);
}

void TestTableWindow::SendUnlessAborted(const QStringList &commands)
{
    for (const QString &c : commands) {
        // Checked before each command, so an abort lets the commands already sent stand and drops
        // the rest.
        if (mState.AbortRequested)
            return;
        SendCommand(0, c);
    }
}

QStringList TestTableWindow::GateFunctionCommands(QStringList commands) const
{
    // Commands pass unchanged unless the standard needs the advanced option and it is absent. Then
    // commands starting with "func" are dropped and compound ones are cut at ";:func", e.g. "volt
    // 120;:func sin" becomes "volt 120".
    if (!mStd.runStyle.restoreFuncNeedsAdv || gOptions[OPT_ADV] == 1)
        return commands;
    QStringList kept;
    for (QString c : commands) {
        if (c.startsWith(QLatin1String("func")))
            continue;
        const int func = c.indexOf(QLatin1String(";:func"));
        if (func >= 0)
            c.truncate(func);
        kept << c;
    }
    return kept;
}

// ---------------------------------------------------------------------------------------------
// Abort, revert and list reset
// ---------------------------------------------------------------------------------------------

void TestTableWindow::cmdAbort_Click()
{
    // The flag and the greyed button take effect at once, while the source commands wait for the
    // link.
    mState.AbortRequested = true;
    RunAborted();
    cmdAbort->setEnabled(false);
    WhenLinkFree([this] {
        AbortAndRevert();
        // A run that has already ended keeps its Abort greyed out.
        cmdAbort->setEnabled(mState.TestRunning);
    });
}

void TestTableWindow::AbortAndRevert()
{
    // Abort, a 200 ms settle, then the error queue; the revert is sent only when return-to-steady
    // is checked, and it is gated like after a give-up.
    SendCommand(0, QStringLiteral("abort"));
    DelayMs(kAbortSettleMs);
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty()) {
        // A queue that could not be read holds no error of the source's to name.
        const QString text = errors.trimmed().startsWith(kErrorQueueUnreadText)
                                 ? errors.trimmed()
                                 : QStringLiteral("Source Error: \r\n") + errors;
        MsgBox(text, vbExclamation);
        ShowStatus(text);
    }
    if (!chkReturnSteady->isChecked())
        return;
    SendAll(GateFunctionCommands(RevertCommands()));
}

void TestTableWindow::ResetSourceList()
{
    // Any errors the reset left in the queue are shown.
    SendAll(ResetListCommands(mStd.runStyle));
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty())
        MsgBox(errors, vbExclamation);
}

void TestTableWindow::SetFixedModes()
{
    // Unlike the end of a run, this sends the fixed-mode commands without removing func:mode fix.
    SendAll(FixedModeCommands());
}
