// "Transient List": the run behind Start and Stop. The rows are checked, compiled into one list
// command, sent with the trigger output, the trigger source and the start phase, followed pass by
// pass until they end or Stop is pressed, and the source is returned to fixed modes; with
// "Monitor output." ticked the meter measures (and logs) while the run waits.
#include "transient/TransientListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "measure/MeasLog.h"
#include "measure/MeterWindow.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "transient/EventRowCompiler.h"
#include "transient/EventRowRun.h"

namespace {

constexpr int kQuerySeconds = 2;
const QString kLogTag = QStringLiteral("[Ph");
const QString kCompleted = QStringLiteral("Transient execution completed");
const QString kCheckTable = QStringLiteral("Please ensure the parameters and their combination are valid in the transient table.");

bool IsIdle(const QString &reply)
{
    return reply.left(4) == QLatin1String("IDLE");
}

// The status polls of one run. A reply that is neither "IDLE" nor "BUSY" is no answer, never the
// end of the list: the run gives up on the source as SourcePollWatch rules. In simulation every
// reply is empty; the loops there end after their first pass because there is no link.
class StatusPolls {
public:
    QString Ask(const QString &query)
    {
        last = QuerySource(0, query, kQuerySeconds);
        watch.Note(ListStatusReply(last));
        return last;
    }
    bool Silent() const { return watch.GaveUp(); }
    QString last;
    SourcePollWatch watch;
};

bool Linked()
{
    return gInterfaceType != 0;
}

// Settling waits, which nothing cuts short.
void Settle(float seconds)
{
    int clear = 0;
    WaitWithAbort(seconds, clear);
}

} // namespace

// What one run works with, from Start to its end.
struct TransientListWindow::RunState {
    QList<TransientRow> rows;
    int lastRow = 1;
    bool dc = false;
    bool multiPhase = false;
    bool advanced = false;
    bool relative = false;
    bool sync = false;              // the acquisition is synchronised to the transient
    bool monitor = false;           // "Monitor output." ticked
    bool linkedAtStart = false;
    int runCount = 0;
    bool started = false;           // the list was sent and started
    bool failed = false;            // an error ended the run; the source still goes back to fixed modes
    QString status = kCompleted;
    StatusPolls polls;
};

// ---------------------------------------------------------------------------------------------
// Controls and the measurement log
// ---------------------------------------------------------------------------------------------

void TransientListWindow::EnableTransientControls(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(optTrigSource[0]), static_cast<QWidget *>(optTrigSource[1]),
                       static_cast<QWidget *>(optTrigSource[2]), static_cast<QWidget *>(chkPhase[0]),
                       static_cast<QWidget *>(chkPhase[1]), static_cast<QWidget *>(chkPhase[2]),
                       static_cast<QWidget *>(optData[0]), static_cast<QWidget *>(optData[1]),
                       static_cast<QWidget *>(txtVnom), static_cast<QWidget *>(txtFnom),
                       static_cast<QWidget *>(chkCycles), static_cast<QWidget *>(chkSteady),
                       static_cast<QWidget *>(cmdClear), static_cast<QWidget *>(cmdDelete),
                       static_cast<QWidget *>(cmdInsert), static_cast<QWidget *>(cmdLoad),
                       static_cast<QWidget *>(cmdSave), static_cast<QWidget *>(cmdPrint),
                       static_cast<QWidget *>(cmdStart)})
        w->setEnabled(enabled);
}

int TransientListWindow::GetDataFileHandle()
{
    return MeterForm()->OpenLogFile(kLogTag);
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void TransientListWindow::cmdStart_Click()
{
    if (RunInProgress)
        return;
    RunInProgress = true;
    cmdStart->setEnabled(false);
    grdRegs->setEnabled(false);
    cmdStop->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    RunState run;
    run.dc = gSteadyState.DcMode == 1;
    run.multiPhase = gSteadyState.ThreePhase == 1;
    run.advanced = gOptions[OPT_ADV] != 0;
    run.relative = optData[1]->isChecked();
    run.sync = gWaveAcquisition.Mode == 1;
    if (chkSteady->isChecked() && run.relative) {
        txtVnom->setText(FormatLocaleNumber(gSteadyState.Phase[0].Voltage, QStringLiteral("##0.0")));
        txtFnom->setText(FormatLocaleNumber(gSteadyState.Frequency, QStringLiteral("###0.0")));
    }
    if (!CheckTransientRun(run))
        return;

    // Monitoring and the output relay.
    run.monitor = chkMonitor->isChecked();
    chkMonitor->setEnabled(false);
    MonitorLogFile = 0;
    if (run.monitor && MeterForm()->chkLog->isChecked()) {
        MonitorLogFile = GetDataFileHandle();
        MeterForm()->fraMode->setEnabled(false);
    }
    run.linkedAtStart = Linked();
    bool proceed = true;
    if (gSteadyState.OutputOn == 0) {
        proceed = MsgBox(QStringLiteral("WARNING: Output relay is not closed. Running this test \r\n"
                                        "will cause the output relay to close and power will\r\n"
                                        "be applied to the EUT. Do you wish to continue?"),
                         vbOKCancel | vbExclamation)
                  == vbOK;
        if (proceed) {
            if (Linked())
                SendCommand(0, QStringLiteral("outp 1"));
            Settle(0.6f);
            gSteadyState.OutputOn = 1;
        }
    }
    if (proceed) {
        StartTransientList(run);
        if (run.started)
            FollowTransient(run);
        ReturnToFixedModes(run);
    }
    EndTransientRun(run);
}

void TransientListWindow::cmdStop_Click()
{
    StopRequested = 1;
}

void TransientListWindow::RefuseRun(const QString &message)
{
    MsgBox(message, vbInformation);
    cmdStart->setEnabled(true);
    grdRegs->setEnabled(true);
    EnableTransientControls(true);
    cmdStop->setEnabled(false);
    QApplication::restoreOverrideCursor();
    RunInProgress = false;
}

bool TransientListWindow::CheckTransientRun(RunState &run)
{
    const EventTableSetup setup = CheckSetup();
    for (int row = 1; row <= kEventRows; ++row) {
        for (int col = COL_TIME; col <= COL_PHASE; ++col) {
            QString message;
            mTable->ValidateTransientCell(row, col, setup, message);
            if (!message.isEmpty()) {
                RefuseRun(message);
                return false;
            }
        }
    }
    EnableTransientControls(false);
    if (run.multiPhase && !chkPhase[0]->isChecked() && !chkPhase[1]->isChecked() && !chkPhase[2]->isChecked()) {
        RefuseRun(QStringLiteral("WARNING : No phase selected for transient\r\nexecution. You MUST select at least "
                                 "one phase.\r\nExecution will be aborted."));
        return false;
    }
    const QString capacity = mTable->CheckListCapacity();
    if (!capacity.isEmpty()) {
        RefuseRun(capacity);
        return false;
    }
    run.rows = GridRows();
    run.lastRow = LastTransientRow(run.rows, 1);
    // A waveform cell goes into the command as it stands (a file can put any text there), so only
    // plain waveform names may pass.
    if (!run.dc && run.advanced) {
        if (const int row = FirstUnsafeShapeRow(run.rows, run.lastRow)) {
            RefuseRun(QStringLiteral("Transient Step program error.\r\nThe waveform of entry %1 is not a valid "
                                     "waveform name.")
                          .arg(row));
            return false;
        }
    }
    return true;
}

void TransientListWindow::WatchOutput(const RunState &run, float seconds, int &abort)
{
    if (!run.monitor) {
        WaitWithAbort(seconds, abort);
        return;
    }
    // The meter measures (and logs) again and again while the run waits.
    QElapsedTimer elapsed;
    elapsed.start();
    const double endMs = double(seconds) * 1000.0 * gWaitTimeScale;
    do {
        MeterForm()->MeasData(MonitorLogFile);
        float slice = std::min(0.1f, float((endMs - double(elapsed.elapsed())) / 1000.0 / gWaitTimeScale));
        if (slice > 0)
            WaitWithAbort(slice, abort);
    } while (!abort && double(elapsed.elapsed()) < endMs);
}

// ---------------------------------------------------------------------------------------------
// The list on the source
// ---------------------------------------------------------------------------------------------

void TransientListWindow::StartTransientList(RunState &run)
{
    do {
        SendCommand(0, QStringLiteral("abort"));
        WaitMs(200);
        run.polls.Ask(QStringLiteral("trig:stat?"));
    } while (!IsIdle(run.polls.last) && Linked() && !StopRequested && !run.polls.Silent());
    const int phaseMask = TransientPhaseMask(run.multiPhase, chkPhase[0]->isChecked(), chkPhase[1]->isChecked(),
                                             chkPhase[2]->isChecked());
    StopRequested = 0;
    const bool continuous = optMode[0]->isChecked();
    run.runCount = continuous ? 0 : int(std::nearbyint(ParseSingle(txtMode->text())));
    if (run.polls.Silent())
        return;

    SendCommand(0, QStringLiteral("OUTP:TTLT:MODE TRIG"));
    SendCommand(0, QStringLiteral("OUTP:TTLT:STAT ON"));
    SendCommand(0, QStringLiteral("outp:ttlt:sour list;:outp:ttlt 1"));
    static const char *const kSources[3] = {"imm", "ext", "bus"};
    int source = 0;
    for (int i = 0; i < 3; ++i)
        if (optTrigSource[i]->isChecked())
            source = i;
    SendCommand(0, QStringLiteral("trig:tran:sour ") + QLatin1String(kSources[source]));
    SendCommand(0, optAuto->isChecked() ? QStringLiteral("list:step auto") : QStringLiteral("list:step once"));
    if (continuous)
        StatusBar1->showMessage(QStringLiteral("Transient Execution in continuous mode..."));
    SendCommand(0, QStringLiteral("abort"));
    Settle(0.05f);
    SendCommand(0, TransientListSetupCommand(run.dc, run.runCount, chkPhase[0]->isChecked()));
    if (run.sync)
        SendCommand(0, AcquisitionSetupCommand(gWaveAcquisition.Offset, gWaveAcquisition.Period, gFirmwareRevision));
    for (const QString &command :
         TransientPhaseModeCommands(phaseMask, run.dc, run.advanced, run.multiPhase, IsSplitPhase(gModelIndex)))
        SendCommand(0, command);

    // The levels in force, the compilation, the list and its start.
    gTransientArmed = false;
    EventCompileLevels levels;
    const QString level = run.dc ? QStringLiteral(";:volt:dc?") : QStringLiteral(";:volt:ac?");
    for (int phase = 0; phase < (run.multiPhase ? 3 : 1); ++phase)
        levels.voltage[phase] =
            ParseSingle(QuerySource(0, QStringLiteral("inst:nsel %1").arg(phase + 1) + level, kQuerySeconds));
    SendCommand(0, QStringLiteral("inst:coup all"));
    Settle(0.05f);
    if (!run.dc)
        levels.frequency = run.relative && !chkSteady->isChecked()
                               ? ParseSingle(txtFnom->text())
                               : ParseSingle(QuerySource(0, QStringLiteral("freq?"), kQuerySeconds));
    EventCompileSettings cs;
    cs.absolute = !run.relative;
    cs.vnom = ParseSingle(txtVnom->text());
    cs.fnom = ParseSingle(txtFnom->text());
    cs.cycles = chkCycles->isChecked();
    cs.triggerStep = ParseSingle(txtTrigger->text());
    cs.advanced = run.advanced;
    cs.syncAcquisition = run.sync;
    cs.minDwellTime = mTable->MinDwellTime;
    cs.stepSlew = mTable->StepSlew;
    cs.decimal = CheckSetup().decimal;
    QString error;
    const QString lists =
        run.dc ? CompileDcTransientRows(phaseMask, 1, run.lastRow, run.rows, cs, levels)
               : CompileTransientRows(gModelIndex, phaseMask, 1, run.lastRow, run.rows, cs, levels, error);
    if (!error.isEmpty()) {
        run.status = QStringLiteral("Transient execution error: ") + error;
        run.failed = true;
        return;
    }
    Settle(0.3f);
    SendCommand(0, lists);
    SendCommand(0, QStringLiteral("list:ttlt 1"));
    const int triggerStep = int(std::nearbyint(cs.triggerStep));
    const bool armed = run.sync && triggerStep >= 1 && triggerStep <= run.lastRow;
    for (const QString &command : TransientStartCommands(run.dc, run.rows[0][COL_PHASE - 1], armed))
        SendCommand(0, command);
    if (armed)
        gTransientArmed = true;
    run.started = true;
}

void TransientListWindow::FollowTransient(RunState &run)
{
    // A list the source refused is said so at once; the run then only waits for the source and
    // returns it to fixed modes.
    QString errors = ReadErrorQueue();
    if (!errors.isEmpty())
        ShowRunErrors(run, errors);
    const float passTime = SumRowDurations(run.rows, 1, run.lastRow, chkCycles->isChecked(), gSteadyState.Frequency);
    const float expected = passTime * float(run.runCount);
    const float startTime = SecondsSinceMidnight();
    while (errors.isEmpty()) {
        run.runCount = std::max(run.runCount - 1, 0);
        if (optMode[1]->isChecked())
            StatusBar1->showMessage(QStringLiteral("Transient Execution pass number ")
                                    + QString::number(double(ParseSingle(txtMode->text()) - float(run.runCount))));
        WatchOutput(run, passTime, StopRequested);
        errors = ReadErrorQueue();
        if (!errors.isEmpty()) {
            ShowRunErrors(run, errors);
            break;
        }
        run.polls.Ask(QStringLiteral("TRIG:STAT?"));
        const float elapsed = ElapsedSeconds(SecondsSinceMidnight(), startTime);
        if (IsIdle(run.polls.last) || run.runCount == 0 || elapsed >= expected || StopRequested || run.polls.Silent())
            break;
    }
    // Until the source is idle: in continuous mode the run spends its time here.
    do {
        int clear = 0;
        WatchOutput(run, 0.1f, clear);
        run.polls.Ask(QStringLiteral("TRIG:STAT?"));
    } while (!IsIdle(run.polls.last) && Linked() && !StopRequested && !run.polls.Silent());
}

void TransientListWindow::ShowRunErrors(RunState &run, const QString &errors)
{
    // An error queue that could not be read is no list the source refused: the run cannot tell
    // what the source took, and does not complete.
    if (ErrorQueueUnread(errors)) {
        run.status = errors.trimmed();
        MsgBox(run.status, vbExclamation);
        return;
    }
    MsgBox(errors + QStringLiteral("\r\n") + kCheckTable, vbInformation);
}

void TransientListWindow::ReturnToFixedModes(RunState &run)
{
    if (run.linkedAtStart && SourceLinkGone())
        run.polls.watch.Note(false);
    const bool gaveUp = run.polls.Silent();
    if (!gaveUp && !run.started && !run.failed)
        return;
    // After Stop this sends "abort" once.
    while (!gaveUp && !run.failed && !IsIdle(run.polls.last)) {
        SendCommand(0, QStringLiteral("abort"));
        WaitMs(200);
        run.polls.Ask(QStringLiteral("trig:stat?"));
        if (!Linked() || StopRequested || run.polls.Silent())
            break;
    }
    // A run that gave up, or an error ended, stops the source with its end (what Stop leaves
    // the source with, without its polls: a source that stopped answering may still listen); so
    // does one whose link went under the polls above, which the end makes again.
    const bool lostAtEnd = !gaveUp && run.polls.watch.LinkLost();
    const bool abortWithEnd = gaveUp || run.failed || lostAtEnd;
    auto sendEnd = [&] {
        if (abortWithEnd)
            SendCommand(0, QStringLiteral("abort"));
        SendCommand(0, TransientFixedModeCommand(run.dc, run.sync, run.multiPhase, run.advanced));
        SendCommand(0, QStringLiteral("OUTP:TTLT:STAT OFF"));
        SendCommand(0, QStringLiteral("OUTP:TTLT:MODE FSTR"));
    };
    const bool silent = run.polls.Silent() && !run.polls.watch.LinkLost();
    RunEndOutcome end;
    if (silent) {
        // A source that stopped answering could not confirm the end.
        sendEnd();
        end.reached = true;
    } else {
        end = PutSourceBack(sendEnd);
    }
    if (gaveUp || silent) {
        run.status = run.polls.watch.Reason();
        MsgBox(run.status + QStringLiteral("\r\nThe transient run ended.")
                   + (end.reached ? SourcePollWatch::AbortOutcome() : kSourceNotPutBackText),
               vbExclamation);
    } else if (!end.reached) {
        run.status = end.Text();
        MsgBox(run.status, vbExclamation);
    } else if (!end.errors.isEmpty()) {
        MsgBox(end.errors, vbInformation);
    }
}

void TransientListWindow::EndTransientRun(const RunState &run)
{
    StatusBar1->showMessage(run.status);
    cmdStart->setEnabled(true);
    grdRegs->setEnabled(true);
    cmdStop->setEnabled(false);
    if (run.monitor) {
        MeterForm()->MeasData(MonitorLogFile);
        CloseMeasLogFile(MonitorLogFile);
        MonitorLogFile = 0;
        MeterForm()->fraMode->setEnabled(true);
    }
    if (gWaveAcquisition.Mode == 0)
        chkMonitor->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // A run that did not complete has said why already.
    if (chkBanner->isChecked() && run.status == kCompleted)
        MsgBox(QStringLiteral("Transient Execution Completed"), vbInformation);
    EnableTransientControls(true);
    RunInProgress = false;
}
