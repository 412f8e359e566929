// "Transient List": the run behind Start and Stop. The rows are checked, compiled into one list
// command, sent with the trigger output, the trigger source and the start phase, followed pass by
// pass until they end or Stop is pressed, and the source is returned to fixed modes; with
// "Monitor output." ticked the meter measures (and logs) while the run waits.
#include "transient/frmTrans.h"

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
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "measure/Globals.h"
#include "measure/MeasLog.h"
#include "measure/frmMeas.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "transient/EventRowCompiler.h"
#include "transient/EventRowRun.h"

namespace {

// Passed as the third argument of every QuerySource call here: the status polls, the per-phase
// level queries and the frequency query.
constexpr int kQuerySeconds = 2;
// The count resets on any non-empty reply, so the replies empty, empty, "BUSY", empty leave it at
// 1, not 3.
constexpr int kUnansweredPolls = 3;     // empty status replies in a row: the source stopped answering
const QString kLogTag = QStringLiteral("[Ph");
// The run's status starts as this text. Only a compile error or a silent or lost source replaces
// it, and the common ending shows it on the status bar.
const QString kCompleted = QStringLiteral("Transient execution completed");
const QString kCheckTable = QStringLiteral("Please ensure the parameters and their combination are valid in the transient table.");

// Only the first four characters are compared, so "IDLE" followed by anything counts as idle. An
// empty or shorter reply never matches.
bool IsIdle(const QString &reply)
{
    return reply.left(4) == QLatin1String("IDLE");
}

// The status polls of one run. An empty reply is no answer, never the end of the list: after
// three in a row the run ends saying the source stopped answering. In simulation every reply is
// empty and the loops end after their first pass on the simulation test, as they always have.
class StatusPolls {
public:
    // The reply is kept in last because the loops test it after the call; the return value is not
    // used here.
    QString Ask(const QString &query)
    {
        last = QuerySource(0, query, kQuerySeconds);
        silent = last.isEmpty() ? silent + 1 : 0;
        return last;
    }
    // True from the third consecutive empty reply onward, and false again once a non-empty reply
    // arrives.
    bool Silent() const { return silent >= kUnansweredPolls; }
    QString last;

private:
    // One StatusPolls object lives for the whole run, so empty replies are counted across the
    // quieting, following and returning loops. The count does not carry over into the next run.
    int silent = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Controls and the measurement log
// ---------------------------------------------------------------------------------------------

void frmTrans::EnableTransientControls(bool enabled)
{
    // cmdStop and grdRegs are not in this list; Start, the refusal and the common ending set them
    // separately.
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

// The handle is kept in MonitorLogFile, measured into on each monitor pass and closed by the
// common ending.
int frmTrans::GetDataFileHandle()
{
    return MeterForm()->OpenLogFile(kLogTag);
}

void frmTrans::cmdStop_Click()
{
    // This only raises the flag. The loops test it, and the pass wait receives it as its abort
    // argument, so Stop can cut a pass short.
    StopRequested = 1;
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void frmTrans::cmdStart_Click()
{
    // The flag is cleared on every way out after this point, either by the refusal lambda or by
    // the common ending.
    if (RunInProgress)
        return;
    RunInProgress = true;
    cmdStart->setEnabled(false);
    grdRegs->setEnabled(false);
    cmdStop->setEnabled(true);
    // Paired with restoreOverrideCursor in the refusal and in the common ending.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // The global modes are read once, so every step of the run works with the same values.
    const bool dc = gSteadyState.DcMode == 1;
    const bool multiPhase = gSteadyState.ThreePhase == 1;
    const bool advanced = gOptions[OPT_ADV] != 0;
    const bool relative = optData[1]->isChecked();
    const bool sync = gWaveAcquisition.Mode == 1;
    // With relative data and "steady" ticked, the nominal fields take the present phase 1 voltage
    // and the frequency. This happens before the checks, so the compile settings read these
    // values.
    if (chkSteady->isChecked() && relative) {
        txtVnom->setText(FormatLocaleNumber(gSteadyState.Phase[0].Voltage, QStringLiteral("##0.0")));
        txtFnom->setText(FormatLocaleNumber(gSteadyState.Frequency, QStringLiteral("###0.0")));
    }

    // Checks: a refusal shows its message and leaves everything as it was, nothing sent.
    auto refuse = [this](const QString &message) {
        MsgBox(message, vbInformation);
        cmdStart->setEnabled(true);
        grdRegs->setEnabled(true);
        EnableTransientControls(true);
        cmdStop->setEnabled(false);
        QApplication::restoreOverrideCursor();
        RunInProgress = false;
    };
    // The same setup is used for the cell checks and later for the decimal setting of the compile.
    const EventTableSetup setup = CheckSetup();
    // Every cell from COL_TIME to COL_PHASE in every table row is checked. The first message found
    // refuses the run.
    for (int row = 1; row <= kEventRows; ++row) {
        for (int col = COL_TIME; col <= COL_PHASE; ++col) {
            QString message;
            mTable->ValidateTransientCell(row, col, setup, message);
            if (!message.isEmpty()) {
                refuse(message);
                return;
            }
        }
    }
    // Controls are disabled only once all cells have passed; each later refusal enables them
    // again.
    EnableTransientControls(false);
    if (multiPhase && !chkPhase[0]->isChecked() && !chkPhase[1]->isChecked() && !chkPhase[2]->isChecked()) {
        refuse(QStringLiteral("WARNING : No phase selected for transient\r\nexecution. You MUST select at least one "
                              "phase.\r\nExecution will be aborted."));
        return;
    }
    // An empty text means the list fits; otherwise that text becomes the refusal message.
    const QString capacity = mTable->CheckListCapacity();
    if (!capacity.isEmpty()) {
        refuse(capacity);
        return;
    }
    const QList<TransientRow> rows = GridRows();
    // lastRow bounds the compilation, the pass duration and the trigger-step range check below.
    const int lastRow = LastTransientRow(rows, 1);
    // A waveform cell goes into the command as it stands (a file can put any text there), so only
    // plain waveform names may pass.
    if (!dc && advanced) {
        // A return of 0 means every waveform passed. Any other value is the entry number named in
        // the refusal.
        if (const int row = FirstUnsafeShapeRow(rows, lastRow)) {
            refuse(QStringLiteral("Transient Step program error.\r\nThe waveform of entry %1 is not a valid "
                                  "waveform name.")
                       .arg(row));
            return;
        }
    }

    // Monitoring and the output relay.
    const bool monitor = chkMonitor->isChecked();
    // Monitoring cannot be switched during a run. The common ending enables it again only when the
    // acquisition mode is 0.
    chkMonitor->setEnabled(false);
    // 0 stands for no log file. A file is opened only when monitoring and the meter's log box are
    // both ticked.
    MonitorLogFile = 0;
    if (monitor && MeterForm()->chkLog->isChecked()) {
        MonitorLogFile = GetDataFileHandle();
        MeterForm()->fraMode->setEnabled(false);
    }
    QString status = kCompleted;
    bool failed = false;           // an error ended the run: the source still goes back to fixed modes
    // Kept so that SourceLinkGone counts at the end only if a link existed at Start.
    const bool linkedAtStart = gInterfaceType != 0;
    // A link lost during the run leaves the station in simulation, which ends every loop.
    auto linked = [] { return gInterfaceType != 0; };
    // Settling waits, which nothing cuts short.
    auto settle = [](float seconds) {
        int clear = 0;
        WaitWithAbort(seconds, clear);
    };
    // The pass and idle waits: with "Monitor output." ticked the meter measures again and again.
    auto watch = [&](float seconds, int &abort) {
        if (!monitor) {
            WaitWithAbort(seconds, abort);
            return;
        }
        QElapsedTimer elapsed;
        elapsed.start();
        // Example: seconds 0.25 with a scale of 1 gives endMs 250. After each measurement the wait
        // is at most 0.1 s, so the waits run 0.1, 0.1 and then whatever remains. The remaining
        // time is turned back into unscaled seconds, and the time spent measuring counts against
        // it.
        const double endMs = double(seconds) * 1000.0 * gWaitTimeScale;
        do {
            MeterForm()->MeasData(MonitorLogFile);
            float slice = std::min(0.1f, float((endMs - double(elapsed.elapsed())) / 1000.0 / gWaitTimeScale));
            // If measuring has run past the end, the slice is zero or negative and no wait is
            // made. The loop test then ends the loop.
            if (slice > 0)
                WaitWithAbort(slice, abort);
        } while (!abort && double(elapsed.elapsed()) < endMs);
    };

    bool proceed = true;
    // The prompt appears only when the relay is recorded as open. Cancel sends nothing, and the
    // common ending still runs.
    if (gSteadyState.OutputOn == 0) {
        const int answer = MsgBox(QStringLiteral("WARNING: Output relay is not closed. Running this test \r\n"
                                                 "will cause the output relay to close and power will\r\n"
                                                 "be applied to the EUT. Do you wish to continue?"),
                                  vbOKCancel | vbExclamation);
        if (answer == vbOK) {
            // Without a link no command is sent, but the settle still happens and OutputOn is
            // still recorded as 1.
            if (linked())
                SendCommand(0, QStringLiteral("outp 1"));
            settle(0.6f);
            gSteadyState.OutputOn = 1;
        } else {
            proceed = false;
        }
    }

    StatusPolls polls;
    if (proceed) {
        // Quieting the source.
        do {
            SendCommand(0, QStringLiteral("abort"));
            WaitMs(200);
            polls.Ask(QStringLiteral("trig:stat?"));
        } while (!IsIdle(polls.last) && linked() && !StopRequested && !polls.Silent());
        const int phaseMask = TransientPhaseMask(multiPhase, chkPhase[0]->isChecked(), chkPhase[1]->isChecked(),
                                                 chkPhase[2]->isChecked());
        // Cleared after quieting, so a Stop pressed during quieting ends only that loop, not the
        // run.
        StopRequested = 0;
        const bool continuous = optMode[0]->isChecked();
        // Continuous mode uses a count of 0. Otherwise the field is rounded, so "2.6" gives 3
        // passes.
        int runCount = continuous ? 0 : int(std::nearbyint(ParseSingle(txtMode->text())));

        bool started = false;
        // A silent source skips the whole set-up. started stays false, and the check after the run
        // reports the silence.
        if (!polls.Silent()) {
            // The list set-up.
            SendCommand(0, QStringLiteral("OUTP:TTLT:MODE TRIG"));
            SendCommand(0, QStringLiteral("OUTP:TTLT:STAT ON"));
            SendCommand(0, QStringLiteral("outp:ttlt:sour list;:outp:ttlt 1"));
            // The index follows the order of the optTrigSource buttons. With none checked the
            // source stays "imm"; with several checked, the last one wins.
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
            settle(0.05f);
            SendCommand(0, TransientListSetupCommand(dc, runCount, chkPhase[0]->isChecked()));
            if (sync)
                SendCommand(0, AcquisitionSetupCommand(gWaveAcquisition.Offset, gWaveAcquisition.Period, gFirmwareRevision));
            for (const QString &command : TransientPhaseModeCommands(phaseMask, dc, advanced, multiPhase,
                                                                     IsSplitPhase(gModelIndex)))
                SendCommand(0, command);

            // Compiling, sending and starting.
            gTransientArmed = false;
            EventCompileLevels levels;
            const QString level = dc ? QStringLiteral(";:volt:dc?") : QStringLiteral(";:volt:ac?");
            // Each phase is selected with inst:nsel and its level queried in the same command
            // string. Single phase queries only phase 1.
            for (int phase = 0; phase < (multiPhase ? 3 : 1); ++phase)
                levels.voltage[phase] =
                    ParseSingle(QuerySource(0, QStringLiteral("inst:nsel %1").arg(phase + 1) + level, kQuerySeconds));
            // Coupling is set back to all phases only after the per-phase queries.
            SendCommand(0, QStringLiteral("inst:coup all"));
            settle(0.05f);
            // In relative mode without "steady", the frequency comes from txtFnom; otherwise it is
            // queried. In DC mode it is left as EventCompileLevels sets it.
            if (!dc)
                levels.frequency = relative && !chkSteady->isChecked()
                                       ? ParseSingle(txtFnom->text())
                                       : ParseSingle(QuerySource(0, QStringLiteral("freq?"), kQuerySeconds));
            const int triggerStep = int(std::nearbyint(ParseSingle(txtTrigger->text())));
            EventCompileSettings cs;
            cs.absolute = !relative;
            cs.vnom = ParseSingle(txtVnom->text());
            cs.fnom = ParseSingle(txtFnom->text());
            cs.cycles = chkCycles->isChecked();
            cs.triggerStep = ParseSingle(txtTrigger->text());
            cs.advanced = advanced;
            cs.syncAcquisition = sync;
            cs.minDwellTime = mTable->MinDwellTime;
            cs.stepSlew = mTable->StepSlew;
            cs.decimal = setup.decimal;
            QString error;
            // Only the AC compile can report an error; the DC compile has no error argument.
            const QString lists = dc ? CompileDcTransientRows(phaseMask, 1, lastRow, rows, cs, levels)
                                     : CompileTransientRows(gModelIndex, phaseMask, 1, lastRow, rows, cs, levels, error);
            // Nothing of the list has been sent at this point. failed makes the end send "abort"
            // and the fixed-mode commands anyway.
            if (!error.isEmpty()) {
                status = QStringLiteral("Transient execution error: ") + error;
                failed = true;
            } else {
                settle(0.3f);
                SendCommand(0, lists);
                SendCommand(0, QStringLiteral("list:ttlt 1"));
                // Example: with lastRow 5 and a trigger step of 6, the run is not armed even with
                // sync on.
                const bool armed = sync && triggerStep >= 1 && triggerStep <= lastRow;
                // The phase column of the first row is passed as the start phase.
                for (const QString &command : TransientStartCommands(dc, rows[0][COL_PHASE - 1], armed))
                    SendCommand(0, command);
                if (armed)
                    gTransientArmed = true;
                // Only a started list is followed, or returned to fixed modes without an error.
                started = true;
            }
        }

        if (started) {
            // A list the source refused is said so at once; the run then only waits for the source
            // and returns it to fixed modes.
            QString errors = ReadErrorQueue();
            if (!errors.isEmpty())
                MsgBox(errors + QStringLiteral("\r\n") + kCheckTable, vbInformation);
            // The duration of one pass covers rows 1 to lastRow. With chkCycles ticked, the
            // steady-state frequency goes into the sum.
            const float passTime = SumRowDurations(rows, 1, lastRow, chkCycles->isChecked(), gSteadyState.Frequency);
            // In continuous mode runCount is 0, so expected is 0 and the loop breaks after its
            // first pass; the idle loop below then does the waiting.
            const float expected = passTime * float(runCount);
            const float startTime = SecondsSinceMidnight();

            // Following the run.
            while (errors.isEmpty()) {
                // The count is lowered before each pass. For 3 passes it goes 2, 1, 0, and the
                // status shows pass 1, 2 and 3 (the field minus runCount).
                runCount = std::max(runCount - 1, 0);
                if (optMode[1]->isChecked())
                    StatusBar1->showMessage(QStringLiteral("Transient Execution pass number ")
                                            + QString::number(double(ParseSingle(txtMode->text()) - float(runCount))));
                // StopRequested is passed as the abort flag, so Stop ends the pass wait early.
                watch(passTime, StopRequested);
                errors = ReadErrorQueue();
                if (!errors.isEmpty()) {
                    MsgBox(errors + QStringLiteral("\r\n") + kCheckTable, vbInformation);
                    break;
                }
                polls.Ask(QStringLiteral("TRIG:STAT?"));
                const float elapsed = ElapsedSeconds(SecondsSinceMidnight(), startTime);
                if (IsIdle(polls.last) || runCount == 0 || elapsed >= expected || StopRequested)
                    break;
            }
            // Each 0.1 s wait uses a local flag that Stop cannot cut, but the loop test checks
            // StopRequested after every poll.
            do {
                int clear = 0;
                watch(0.1f, clear);
                polls.Ask(QStringLiteral("TRIG:STAT?"));
            } while (!IsIdle(polls.last) && linked() && !StopRequested && !polls.Silent());
        }

        // The link counts as lost only if one existed at Start.
        const bool lost = linkedAtStart && SourceLinkGone();
        // Silence is reported only while still linked, so the empty replies of simulation never
        // reach this branch. Neither branch here sends the fixed-mode commands.
        if ((polls.Silent() && linked()) || lost) {
            status = (lost ? kLinkLostText : kSourceSilentText) + LinkStatusText() + QStringLiteral(").");
            MsgBox(status, vbExclamation);
        } else if (started || failed) {
            // After Stop this sends "abort" once. A run that an error ended stops the source too.
            if (failed)
                SendCommand(0, QStringLiteral("abort"));
            // After a natural end the last poll already reads IDLE, so no "abort" is sent. After
            // Stop the loop breaks after its first pass.
            while (!failed && !IsIdle(polls.last)) {
                SendCommand(0, QStringLiteral("abort"));
                WaitMs(200);
                polls.Ask(QStringLiteral("trig:stat?"));
                if (!linked() || StopRequested || polls.Silent())
                    break;
            }
            // The fixed-mode command comes first, then the trigger output is switched off and set
            // back to FSTR mode.
            SendCommand(0, TransientFixedModeCommand(dc, sync, multiPhase, advanced));
            SendCommand(0, QStringLiteral("OUTP:TTLT:STAT OFF"));
            SendCommand(0, QStringLiteral("OUTP:TTLT:MODE FSTR"));
        }
    }

    // Common ending.
    StatusBar1->showMessage(status);
    cmdStart->setEnabled(true);
    grdRegs->setEnabled(true);
    cmdStop->setEnabled(false);
    // One last measurement is taken before the log closes, and the meter's mode frame is enabled
    // again.
    if (monitor) {
        MeterForm()->MeasData(MonitorLogFile);
        CloseMeasLogFile(MonitorLogFile);
        MonitorLogFile = 0;
        MeterForm()->fraMode->setEnabled(true);
    }
    if (gWaveAcquisition.Mode == 0)
        chkMonitor->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (chkBanner->isChecked())
        MsgBox(QStringLiteral("Transient Execution Completed"), vbInformation);
    // The table controls are enabled again only after the banner has been closed.
    EnableTransientControls(true);
    RunInProgress = false;
}
