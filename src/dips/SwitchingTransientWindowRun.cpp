// "ABD0100.1.8 Appendix 1: Switching Transients": activation, the run over the grid's rows, Abort,
// the output relay buttons, the entry checks, the grid's preview reactions, the Edit menu and
// closing.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <utility>

#include "dips/SwitchingTransientWindow.h"
#include "dips/TransientExecution.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "platform/StringTable.h"
#include "station/Globals.h"

namespace {

// Runs a test over the grid's rows. Start checks the phases and the relay, resets the run state,
// sends the nominal values, switches the ticked phases to list mode, sets the trigger, and then
// compiles and executes each row through CompileTransientRow. Setting mAbortRequested (by Abort,
// by opening the relay or by a source error) makes the remaining rows skip. After the loop, the
// report's result comes from mPolls when the source stopped the run, from mRunFailure when it
// refused something, or otherwise marks completion; EndStart then re-enables the controls. The
// entry boxes are checked on Enter or focus loss through the event filter. Closing aborts the
// source, offers to save and returns the source to fixed modes.
constexpr float kCloseSettleMs = 200;
// Each read-back query waits up to this many seconds for a reply.
constexpr int kReadBackSeconds = 2;
const QString kEntryError = QStringLiteral("User data entry out of range or invalid.\r\nNo change in settings made.");
// The display mask for voltages and frequencies; for example, 230 shows as "230.0".
const QString kVoltMask = QStringLiteral("##0.0");

bool DcMode()
{
    return gSteadyState.DcMode == 1;
}

void SetButtonColour(QPushButton *button, const char *colour)
{
    // A null colour clears the style sheet, so the button returns to its default look.
    button->setStyleSheet(colour ? QStringLiteral("background-color: %1;").arg(QLatin1String(colour)) : QString());
}

void ShowEntryError()
{
    // When entry errors are not displayed, a refused entry is restored silently.
    if (gDisplayEntryErrors)
        MsgBox(kEntryError, vbExclamation);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::Form_Activate()
{
    LoadResCaptions(this);
    ShowOutputRelayState();
    const bool dc = DcMode();
    // Index 2 (Table 1.2) can be chosen only in DC, and index 3 (Table 2) only in AC.
    optTestTable[2]->setEnabled(dc);
    optTestTable[3]->setEnabled(!dc);
    float v = 0;
    if (dc) {
        v = gSteadyState.Phase[0].DcVoltage;
        // The nominal voltage box starts from phase A's steady-state value for the present mode.
        txtVNom->setText(FormatLocaleNumber(v, kVoltMask));
        txtFNom->setText(QStringLiteral("DC"));
        txtFNom->setEnabled(false);
        lblDim[0]->setText(QStringLiteral("Vdc"));
        lblDim[2]->setText(QStringLiteral("DC"));
    } else {
        v = gSteadyState.Phase[0].Voltage;
        txtVNom->setText(FormatLocaleNumber(v, kVoltMask));
        txtFNom->setText(FormatLocaleNumber(gSteadyState.Frequency, kVoltMask));
        txtFNom->setEnabled(true);
        mLastNominalFrequency = gSteadyState.Frequency;
        lblDim[0]->setText(QStringLiteral("Vrms"));
        lblDim[2]->setText(QStringLiteral("Hz"));
    }
    // The table the mode does not offer gives way to Table 1.1, which loads its table.
    const int table = SelectedTestTable();
    if ((dc && table == 3) || (!dc && table == 2))
        optTestTable[1]->setChecked(true);
    mLastNominalVoltage = v;
    // On a single-phase source, phases B and C are cleared and the frame is disabled, leaving only
    // phase A to tick.
    if (gSteadyState.ThreePhase == 0) {
        chkPhase[1]->setChecked(false);
        chkPhase[2]->setChecked(false);
        fraPhase->setEnabled(false);
    } else {
        fraPhase->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------------
// The run over the rows
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::cmdStart_Click()
{
    // Abort enables Start between the transients of a run: a second run never nests in it.
    if (mTestRunning)
        return;
    // The guard becomes null if the window is deleted during a modal box or a row's execution.
    // Every later check returns without touching members.
    const QPointer<SwitchingTransientWindow> self(this);
    if (!chkPhase[0]->isChecked() && !chkPhase[1]->isChecked() && !chkPhase[2]->isChecked()) {
        MsgBox(QStringLiteral("No phase selected. Execution sequence did not start.\r\n"
                              "Select at least one phase to perform transients on."),
               vbInformation);
        // EndStart stamps the end time and re-enables Start even though nothing ran.
        EndStart();
        return;
    }
    if (gSteadyState.OutputOn == 0) {
        const int answer = MsgBox(QStringLiteral("WARNING: Output relay is not closed. Running this test \r\n"
                                                 "will cause the output relay to close and power will\r\n"
                                                 "be applied to the EUT. Do you wish to continue?"),
                                  vbOKCancel | vbExclamation);
        if (!self)
            return;
        if (answer != vbOK) {
            EndStart();
            return;
        }
        // Closes the relay and marks it closed before any setting goes out.
        cmdOutputOn_Click();
    }
    fraTestSelection->setEnabled(false);
    cmdStart->setEnabled(false);
    mnuRRun->setEnabled(false);
    // The report header is taken from the steady state before the nominal values change it, and
    // Print is available from the start of the run.
    FillReportHeader(gSteadyState.DcMode);
    cmdPrint->setEnabled(true);
    mnuFPrint->setEnabled(true);
    mTestRunning = true;
    // Clears the previous run's abort, poll, trouble-box and failure state so none of it carries
    // into this run's result.
    mAbortRequested = false;
    mPolls.Reset();
    mTroubleBoxes.Reset();
    mRunFailure.clear();
    mSourceUnreached = false;

    // A nominal voltage the source refuses never reaches the list modes: the run ends before the
    // first transient, which would otherwise run whatever list the source still holds.
    if (!SendNominalValues(ParseSingle(txtVNom->text()))) {
        // mRunFailure was set by StopOnSourceErrors inside SendNominalValues.
        EndNotCompleted(mRunFailure);
        return;
    }
    SetPhaseListModes();
    SetupListTrigger();
    const int rows = grdSettings->MaxRows();
    for (int row = 1; row <= rows; ++row) {
        // Once an abort is requested, every remaining row is skipped without being compiled.
        if (mAbortRequested)
            continue;
        ShowStatus(QStringLiteral("Executing row %1").arg(row));
        CompileTransientRow(row, true);
        // closeEvent has already aborted the source and restored the fixed modes, so nothing more
        // is sent.
        if (!self || mClosing)
            return;     // closed during the run
    }
    if (mPolls.GaveUp()) {
        // The source, not the test, ended the run: it did not complete.
        mReport.Result = mPolls.LinkLost() ? QStringLiteral("Not completed: source link lost")
                                           : QStringLiteral("Not completed: source stopped answering");
        EndStart();
        // Set after EndStart because EndStart stamps the current time, which this "NONE" replaces.
        mReport.EndTime = QStringLiteral("NONE");
        ShowStatus(mPolls.Reason());
        return;
    }
    if (!mRunFailure.isEmpty()) {
        // A list the source refused, or an abort that did not reach it: the status keeps what
        // the box said.
        EndNotCompleted(mRunFailure);
        return;
    }
    ShowStatus(QStringLiteral("Execution completed..."));
    EndStart();
}

void SwitchingTransientWindow::EndNotCompleted(const QString &result)
{
    // The result is stored before EndStart, which leaves it alone, and the end time is overwritten
    // after it for the same reason as in cmdStart_Click.
    mReport.Result = result;
    // A source that could not be reached is not asked again: its box has said so.
    if (!mSourceUnreached)
        PutBackFixedModes();
    EndStart();
    mReport.EndTime = QStringLiteral("NONE");
}

void SwitchingTransientWindow::PutBackFixedModes()
{
    // PutSourceBack runs SetFixedModes and reports whether the source was reached and what errors
    // it queued. Unreached cases go through mTroubleBoxes, which shows each trouble once, and
    // queued errors get a plain box.
    const RunEndOutcome end = PutSourceBack([this] { SetFixedModes(); });
    if (!end.reached) {
        const QString text = end.Text();
        mTroubleBoxes.Show(text, vbExclamation);
        ShowStatus(text);
    } else if (!end.errors.isEmpty()) {
        const QString text = QStringLiteral("Source Error: \r\n") + end.errors;
        MsgBox(text, vbExclamation);
        ShowStatus(text);
    }
}

void SwitchingTransientWindow::EndStart()
{
    mReport.EndTime = LongDateTimeText(CurrentDateTime());
    mAbortRequested = false;
    fraTestSelection->setEnabled(true);
    cmdStart->setEnabled(true);
    mnuRRun->setEnabled(true);
    mTestRunning = false;
    // Clears any cursor the run set on the window.
    unsetCursor();
}

bool SwitchingTransientWindow::SendNominalValues(float v)
{
    const bool threePhase = gSteadyState.ThreePhase != 0;
    // Phases B and C count only on a three-phase source, so a tick left over from an earlier mode
    // sends nothing.
    const std::array<bool, 3> ticked{chkPhase[0]->isChecked(), threePhase && chkPhase[1]->isChecked(),
                                     threePhase && chkPhase[2]->isChecked()};
    const bool dc = DcMode();
    if (!dc) {
        const float f = ParseSingle(txtFNom->text());
        // In AC the steady-state frequency takes the box's value before it is sent. A refusal
        // replaces it with what the source reports.
        gSteadyState.Frequency = f;
        SendCommand(0, QStringLiteral("freq ") + FormatNumber(f, kVoltMask));
    }
    for (int i = 0; i < 3; ++i) {
        if (!ticked[std::size_t(i)])
            continue;
        PhaseSettingsRec &phase = gSteadyState.Phase[std::size_t(i)];
        (dc ? phase.DcVoltage : phase.Voltage) = v;
    }
    for (const QString &command : TransientNominalVoltageCommands(ticked, threePhase, dc, FormatNumber(v, kVoltMask)))
        SendCommand(0, command);
    // One read of the error queue covers both the frequency command and the voltage commands.
    const QString errors = ReadErrorQueue();
    if (errors.isEmpty())
        return true;
    ReadBackNominalValues(ticked, dc);
    StopOnSourceErrors(errors, QStringLiteral("Not completed: source refused the nominal values"),
                       QStringLiteral("Source Error: \r\n") + errors.trimmed()
                           + QStringLiteral("\r\nExecution sequence did not start."));
    return false;
}

void SwitchingTransientWindow::StopOnSourceErrors(const QString &errors, const QString &refused, const QString &text)
{
    // When the queue itself could not be read, the result says so and the box goes through
    // mTroubleBoxes. A list of errors gets a plain box.
    const bool unread = ErrorQueueUnread(errors);
    mRunFailure = unread ? QStringLiteral("Not completed: source error queue unread") : refused;
    // Marks the run aborted so that cmdStart_Click skips every remaining row.
    mAbortRequested = true;
    if (unread)
        mTroubleBoxes.Show(text, vbExclamation);
    else
        MsgBox(text, vbExclamation);
    ShowStatus(text);
}

void SwitchingTransientWindow::ReadBackNominalValues(const std::array<bool, 3> &ticked, bool dc)
{
    // Only a number the source gave is taken: a reply that is none leaves the value as it was.
    auto read = [](const QString &query, float &field) {
        double value = 0;
        if (ReadReplyNumber(QuerySource(0, query, kReadBackSeconds), ReplyBound::Single, value) == ReplyRead::Usable)
            field = float(value);
    };
    if (!dc)
        read(QStringLiteral("freq?"), gSteadyState.Frequency);
    for (int p = 1; p <= 3; ++p) {
        if (!ticked[std::size_t(p - 1)])
            continue;
        PhaseSettingsRec &phase = gSteadyState.Phase[std::size_t(p - 1)];
        // For example, phase 2 in AC sends "inst:nsel 2;:volt:ac?".
        read(QStringLiteral("inst:nsel %1;:volt:").arg(p) + (dc ? QStringLiteral("dc?") : QStringLiteral("ac?")),
             dc ? phase.DcVoltage : phase.Voltage);
    }
}

void SwitchingTransientWindow::cmdAbort_Click()
{
    mAbortRequested = true;
    // The result is set before AbortTransient sends anything, so a user abort is recorded even
    // when the source has errors to report.
    mReport.Result = QStringLiteral("User Abort");
    AbortTransient();
}

// ---------------------------------------------------------------------------------------------
// Output relay
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::ShowOutputRelayState()
{
    // OutputOn 1 means the relay is closed. When closed, On turns red and is disabled; when open,
    // Off turns lime and is disabled.
    const bool on = gSteadyState.OutputOn == 1;
    SetButtonColour(cmdOutputOn, on ? "red" : nullptr);
    cmdOutputOn->setEnabled(!on);
    SetButtonColour(cmdOutputOff, on ? nullptr : "lime");
    cmdOutputOff->setEnabled(on);
    ShowOutputState(this);
}

void SwitchingTransientWindow::cmdOutputOn_Click()
{
    SendCommand(0, QStringLiteral("outp 1"));
    // The relay is marked closed right after the command, without being read back.
    gSteadyState.OutputOn = 1;
    ShowOutputRelayState();
}

void SwitchingTransientWindow::cmdOutputOff_Click()
{
    if (mTestRunning) {
        const QPointer<SwitchingTransientWindow> self(this);
        const int answer = MsgBox(QStringLiteral("WARNING: Test is in progress. Opening output relay\r\n"
                                                 "will cause test to be aborted.\r\n"
                                                 "Do you wish to proceed anyway?"),
                                  vbYesNo | vbQuestion);
        // Answering No, or the window closing during the question, leaves the relay closed and the
        // run going. Yes aborts the transient before the relay opens.
        if (!self || answer != vbYes)
            return;
        mAbortRequested = true;
        AbortTransient();
    }
    SendCommand(0, QStringLiteral("outp 0"));
    gSteadyState.OutputOn = 0;
    ShowOutputRelayState();
}

// ---------------------------------------------------------------------------------------------
// Entry checks
// ---------------------------------------------------------------------------------------------

float SwitchingTransientWindow::VoltageRangeMax() const
{
    const int range = gSteadyState.VoltageRange;
    // In DC, range 0 is the low range and any other range is the high one. In AC, 0 is low, 1 is
    // high and any other value is the third range.
    if (DcMode())
        return range != 0 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
    if (range == 0)
        return gSourceLimits.LowRangeVolts;
    return range == 1 ? gSourceLimits.HighRangeVolts : gSourceLimits.ThirdRangeVolts;
}

void SwitchingTransientWindow::txtVNom_Validate()
{
    float v = 0;
    // The magnitude is compared, so a negative DC voltage passes if it is within the maximum; with
    // a maximum of 300, -250 is accepted and 301 is refused.
    if (!TryParseSingle(txtVNom->text(), v) || std::fabs(v) > VoltageRangeMax()) {
        ShowEntryError();
        txtVNom->setText(FormatLocaleNumber(mLastNominalVoltage, kVoltMask));
        return;
    }
    txtVNom->setText(FormatLocaleNumber(v, kVoltMask));
    mLastNominalVoltage = v;
    // An accepted voltage rescales the preview (titled after the file when one is open) and
    // recompiles the row shown, without executing it.
    ClearPreview();
    RestartPreview(true, v);
    CompileTransientRow(mPreviewRow, false);
}

void SwitchingTransientWindow::txtFNom_Validate()
{
    float f = 0;
    // The frequency must lie within the source's limits. An accepted frequency is only reformatted
    // and remembered; the preview is not redrawn.
    if (!TryParseSingle(txtFNom->text(), f) || f < gSourceLimits.MinFrequency || f > gSourceLimits.MaxFrequency) {
        ShowEntryError();
        txtFNom->setText(FormatLocaleNumber(mLastNominalFrequency, kVoltMask));
        return;
    }
    txtFNom->setText(FormatLocaleNumber(f, kVoltMask));
    mLastNominalFrequency = f;
}

void SwitchingTransientWindow::txtUserDelay_Validate()
{
    // A delay below 0.001, such as 0, becomes 0.001 and is shown with three decimals.
    const float d = qMax(ParseSingle(txtUserDelay->text()), 0.001f);
    txtUserDelay->setText(FormatLocaleNumber(d, QStringLiteral("##0.000")));
}

bool SwitchingTransientWindow::eventFilter(QObject *watched, QEvent *event)
{
    const std::pair<QLineEdit *, void (SwitchingTransientWindow::*)()> entries[] = {
        {txtVNom, &SwitchingTransientWindow::txtVNom_Validate},
        {txtFNom, &SwitchingTransientWindow::txtFNom_Validate},
        {txtUserDelay, &SwitchingTransientWindow::txtUserDelay_Validate},
        {txtRepeat, nullptr}};
    for (const auto &entry : entries) {
        // Not a structured binding: clang 14 cannot capture one in the lambda below.
        QLineEdit *const box = entry.first;
        void (SwitchingTransientWindow::*const check)() = entry.second;
        if (watched != box)
            continue;
        auto run = [this, check] {
            if (check)
                (this->*check)();
            else
                AcceptRepeatCount();
        };
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                run();
                // Returning true consumes Enter, so the key goes no further than the check.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Menus, message boxes and other windows borrow the focus without the box being left.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A disabled box is not checked when it loses focus.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && box->isEnabled())
                run();
        }
    }
    // Focus events, and keys other than Enter, still reach the base class after any check.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Preview from the grid
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::PreviewGridRow(int row)
{
    if (mPreviewBusy)
        return;
    CompileTransientRow(row, false);
}

void SwitchingTransientWindow::RestartPreview(bool byFile, float v)
{
    // Type 0 titles the preview after the user test file, but only when byFile is set and a file
    // is open.
    const int type = byFile && !mTestFilePath.isEmpty() ? 0 : cmbTestNumber->currentIndex() + 1;
    SetupPreviewFor(type, v);
}

// ---------------------------------------------------------------------------------------------
// Edit menu: one row held, the grid keeps its row count
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::mnuECopy_Click()
{
    // With no active row, row 1 is used. Only the three cells' text is kept.
    const int row = qMax(1, grdSettings->ActiveRow());
    for (int c = 1; c <= 3; ++c)
        mRowClipboard[std::size_t(c - 1)] = grdSettings->Text(c, row);
}

void SwitchingTransientWindow::mnuECut_Click()
{
    mnuECopy_Click();
    // Cut copies the row first, so a following Paste puts it back.
    grdSettings->DeleteRow(qMax(1, grdSettings->ActiveRow()));
    mDataChanged = true;
}

void SwitchingTransientWindow::mnuEPaste_Click()
{
    const int row = qMax(1, grdSettings->ActiveRow());
    // Inserts a row at the active position and fills it with the held text, which is empty if
    // nothing was copied.
    grdSettings->InsertRow(row);
    for (int c = 1; c <= 3; ++c)
        grdSettings->SetText(c, row, mRowClipboard[std::size_t(c - 1)]);
    mDataChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::closeEvent(QCloseEvent *event)
{
    // A run under way sees this before its next message and ends without one: the window goes
    // only when control is back in the event loop, after the run has unwound.
    mClosing = true;
    mAbortRequested = true;
    // The abort goes out before the save question so that the source stops while the box is open.
    SendCommand(0, QStringLiteral("abort"));
    DelayMs(kCloseSettleMs);
    if (mDataChanged
        && MsgBox(QStringLiteral("You made changes to data table. Would you like to save\r\nthis data to a file?"),
                  vbYesNo | vbQuestion)
               == vbYes)
        mnuFSave_Click();
    // Fixed modes are restored whatever the answer, and the close is always accepted.
    SetFixedModes();
    event->accept();
}
