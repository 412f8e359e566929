// "Stimulus / Response Test Sequencer": Run and Stop, a pass over the sheet on the source (step
// command, dwell, readings, limit check), the voltage-range choice and the end-of-pass actions.
#include "transient/SequencerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTabBar>
#include <QTimer>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Readings.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "transient/SequenceSheet.h"

namespace {

enum TestOption {
    OPT_PRINT = 0, OPT_ONLY_FAIL = 1, OPT_SAVE = 2, OPT_OUTPUT_OFF = 3, OPT_LOOP = 4,
    OPT_ABORT_ON_FAIL = 5, OPT_AUTO_RANGE = 6
};

const QString kSaveFailedText = QStringLiteral("Data save operation failed. Possible illegal file name.");

// What the five result columns read, in their order: each kind bounds the values a source gives.
constexpr Measured kResultKinds[5] = {Measured::Voltage, Measured::Current, Measured::Current, Measured::Power,
                                      Measured::PowerFactor};

// "No reading of Vrms (V), PF of step 2 came from the source."
QString StepNoReadingText(const QStringList &columns, int step)
{
    return NoReadingText(columns.join(QStringLiteral(", ")) + QStringLiteral(" of step %1").arg(step));
}

// The end of a pass's status after steps whose readings did not all come: the first such step
// named with its readings, the others by number.
QString PassNoReadingText(const QString &first, const QList<int> &laterSteps)
{
    if (laterSteps.isEmpty())
        return first;
    QStringList numbers;
    for (int n : laterSteps)
        numbers << QString::number(n);
    return first
           + (laterSteps.size() == 1 ? QStringLiteral(" Step %1 lacks readings too.")
                                     : QStringLiteral(" Steps %1 lack readings too."))
                 .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Run and Stop
// ---------------------------------------------------------------------------------------------

void SequencerWindow::mnuTRun_Click()
{
    StartSequence();
}

void SequencerWindow::mnuTStop_Click()
{
    mnuTStop->setEnabled(false);
    mnuTRun->setEnabled(true);
    mStopFlag = 1;
}

bool SequencerWindow::StopRequested() const
{
    return mStopFlag != 0;
}

void SequencerWindow::SetRunState(bool running)
{
    tbsPhase->setEnabled(!running);
    mnuTRun->setEnabled(!running);
    mnuTStop->setEnabled(running);
    // The sheet belongs to the run until it has ended: no file, clearing or printing meanwhile.
    for (QAction *a : {mnuFNew, mnuFOpen, mnuFSave, mnuFSAs, mnuFPrint, mnuTClear})
        a->setEnabled(!running);
}

void SequencerWindow::StartSequence()
{
    if (mRunning) {
        // A stopped pass still uses the sheet: this Run starts when that run has returned.
        mRunPending = true;
        return;
    }
    AbortedByUser = false;
    mStopFlag = 0;
    mReadings.Reset();
    mNoFurtherPass = false;
    mRunOnLink = gInterfaceType != IF_SIMULATION;
    const int phase = SelectedPhase();
    ClearStepResults(*grdSequence);
    SetRunState(true);
    mRunning = true;
    bool passEnded = true;
    do {
        passEnded = RunSequence(phase, gSteadyState.DcMode);
        QCoreApplication::processEvents();
    } while (passEnded && chkTestOption[OPT_LOOP]->isChecked() && !StopRequested() && !AbortedByUser
             && !mReadings.GaveUp() && !mNoFurtherPass);
    mRunning = false;
    SetRunState(false);
    if (mCloseAfterRun) {
        mRunPending = false;
        close();
        return;
    }
    if (mRunPending) {
        mRunPending = false;
        QTimer::singleShot(0, this, &SequencerWindow::StartSequence);
    }
}

// ---------------------------------------------------------------------------------------------
// One pass
// ---------------------------------------------------------------------------------------------

bool SequencerWindow::RunSequence(int phase, int mode)
{
    QString status = QStringLiteral("Ready...");
    bool failed = false;
    QString firstNoReading;         // the first step whose readings did not all come, named
    QList<int> laterNoReading;      // the steps after it that lacked readings too
    SendCommand(0, QStringLiteral(":INST:COUP ALL;NSEL %1").arg(phase + 1));
    gSteadyState.OutputOn = 1;
    SendCommand(0, QStringLiteral("outp 1"));
    ShowOutputState(this);
    const bool single = mnuTMSingle->isChecked();
    SpreadGrid &g = *grdSequence;

    try {
        for (int r = StepRow(1); r <= kSeqRows; r += 3) {
            const int n = StepOfRow(r);
            g.selectRow(r - 1);
            if (single
                && MsgBox(QStringLiteral("SINGLE STEP MODE\r\nHalted at step %1").arg(n), vbOKCancel | vbInformation)
                       == vbCancel) {
                status = QStringLiteral("Test sequence aborted by user at step %1").arg(n);
                AbortedByUser = true;
                break;
            }
            g.SetText(SEQ_STATUS, r, QStringLiteral("Running"));
            g.SetBackColor(SEQ_STATUS, r, kSeqWhite);
            if (g.Text(SEQ_VOLT, r).trimmed().isEmpty()) {
                g.SetText(SEQ_STATUS, r, QStringLiteral("End"));
                g.clearSelection();
                break;
            }
            const double volts = SheetNumber(g, SEQ_VOLT, r);
            QString errors;
            if (chkTestOption[OPT_AUTO_RANGE]->isChecked())
                SelectVoltageRange(float(volts), errors);
            double current = 0;
            if (errors.isEmpty()) {
                if (g.Text(SEQ_FREQ, r).trimmed().isEmpty())
                    g.SetValue(SEQ_FREQ, r, gSteadyState.Frequency);
                if (g.Text(SEQ_CURR, r).trimmed().isEmpty())
                    g.SetValue(SEQ_CURR, r, gSteadyState.Phase[phase].CurrentLimit);
                current = SheetNumber(g, SEQ_CURR, r);
                SendCommand(0, SequenceStepCommand(mode, SheetNumber(g, SEQ_FREQ, r), volts, current));
                errors = ReadErrorQueue();
            }
            if (!errors.isEmpty()) {
                MsgBox(errors, vbInformation);
                status = QStringLiteral("Test sequence aborted at step %1. Setting error occured.").arg(n);
                // A queue that could not be read is no setting error: whether the source took the
                // step is not known, and a further pass would only meet the same.
                if (ErrorQueueUnread(errors)) {
                    status = QStringLiteral("Test sequence aborted at step %1. ").arg(n) + errors.trimmed();
                    mNoFurtherPass = true;
                }
                break;
            }
            if (g.Text(SEQ_DWELL, r).trimmed().isEmpty())
                g.SetText(SEQ_DWELL, r, QStringLiteral("0"));
            if (!Dwell(SheetNumber(g, SEQ_DWELL, r), n)) {
                status = QStringLiteral("Test sequence aborted by user at step %1").arg(n);
                break;
            }
            ShowStatus(QStringLiteral("Checking phase %1 output at %2 Volt...")
                           .arg(QChar(u'A' + phase), FormatLocaleNumber(volts, QStringLiteral("##0.00"))));
            const QStringList missing = MeasureStep(r, mode, volts, current);
            const bool stepFailed = bCheckAgainstLimits(r);
            failed = failed || stepFailed;
            // A step whose readings did not all come back says so where its verdicts stand, and
            // the status names the readings; a step measured whole clears what an earlier pass
            // of a loop marked there.
            QString noReading;
            if (missing.isEmpty()) {
                MarkStepMeasured(g, r);
            } else {
                MarkStepUnmeasured(g, r);
                noReading = StepNoReadingText(missing, n);
                ShowStatus(noReading);
                if (firstNoReading.isEmpty())
                    firstNoReading = noReading;
                else
                    laterNoReading << n;
            }
            // A source that stopped answering, a link that went, or replies that are no readings
            // end the run: its empty readings would only fail every step after. Replies that came
            // are named as the readings they failed to be, not as a silent source.
            if (mReadings.GaveUp()) {
                const bool replied = mReadings.SourceReplied() && !noReading.isEmpty();
                status = replied ? noReading : mReadings.Reason();
                MsgBox((replied ? noReading : status + QStringLiteral("\r\n") + noReading)
                           + QStringLiteral("\r\nThe test sequence was stopped at step %1.").arg(n),
                       vbExclamation);
                break;
            }
            if (chkTestOption[OPT_ABORT_ON_FAIL]->isChecked() && stepFailed) {
                status = QStringLiteral("Test sequence aborted on FAIL at step %1").arg(n);
                break;
            }
        }
    } catch (const std::exception &e) {
        // The pass ends at once: its sheet is not saved or printed as a record of a whole pass.
        // The output is still switched off as ticked: a pass that fails must not leave it on.
        status = QString::fromLocal8Bit(e.what());
        MsgBox(status, vbCritical);
        ShowStatus(status);
        const QString notPutBack = SwitchOutputOffAsTicked(status);
        if (!notPutBack.isEmpty())
            ShowStatus(notPutBack);
        return false;
    }
    // The end-of-pass actions (the output switched off as ticked) still go to a source that
    // stopped answering, and over a LAN connection that went and can be made again.
    if (!mReadings.GaveUp() && !firstNoReading.isEmpty() && status == QLatin1String("Ready..."))
        status = PassNoReadingText(firstNoReading, laterNoReading);
    EndOfPass(phase, failed, status);
    ShowStatus(status);
    return true;
}

bool SequencerWindow::Dwell(double seconds, int step)
{
    if (seconds < 1) {
        DelayMs(float(qMax(0.0, seconds) * 1000));
        return true;
    }
    const double whole = std::floor(seconds);
    // The seconds are counted in a whole number: a dwell beyond it (read from a sheet file, which
    // can hold any number) is an overflow that ends the pass, not a wait of centuries.
    if (!(whole <= double(std::numeric_limits<int>::max())))
        throw std::overflow_error("Overflow");
    const int count = int(whole);
    for (int i = 1; i <= count; ++i) {
        ShowStatus(QStringLiteral("Executing %1 of %2 second dwell time for step %3").arg(i).arg(count).arg(step));
        float one = 1;
        WaitWithAbort(one, mStopFlag);
        if (StopRequested())
            return false;
    }
    const double fraction = seconds - whole;
    if (fraction > 0)
        DelayMs(float(fraction * 1000));
    return true;
}

QStringList SequencerWindow::MeasureStep(int row, int mode, double volts, double current)
{
    SpreadGrid &g = *grdSequence;
    const QStringList queries = SequenceQueries(mode);
    const double simulated[5] = {volts, current, 2.5 * current, current * volts * 0.0008, 0.8};
    const int timeout = IsFirstOrSecondFamily(gModelIndex) ? 6 : 2;
    QStringList missing;
    for (int k = 0; k < 5; ++k) {
        const int col = SEQ_VRMS + k;
        // A run that began on a link reads the source, also after its link went (nothing then
        // comes): made-up values are no reading of it. Once the run has given up on the source
        // nothing more is asked of it.
        const std::optional<double> value =
            mRunOnLink ? QueryRunReading(mReadings, 0, queries[k], kResultKinds[k], timeout)
                       : std::optional<double>(simulated[k]);
        // A reading that did not come stays empty; the limit check fails it.
        QString text;
        if (value) {
            text = FormatNumber(*value, SequenceResultMask(col));
            text.replace(u'.', g.DecimalChar());
        } else {
            missing << g.Text(col, 0);
        }
        g.SetText(col, row, text);
    }
    return missing;
}

void SequencerWindow::SelectVoltageRange(float volts, QString &errorText)
{
    errorText.clear();
    float range = 0;
    if (std::fabs(volts) > gSourceLimits.LowRangeVolts) {
        gSteadyState.VoltageRange = 1;
        range = gSourceLimits.HighRangeVolts;
    } else {
        gSteadyState.VoltageRange = 0;
        range = gSourceLimits.LowRangeVolts;
    }
    SendCommand(0, QStringLiteral("volt:rang ") + FormatNumber(range, QStringLiteral("##0.0")));
    WaitSeconds(0.2f);
    errorText = ReadErrorQueue();
}

// ---------------------------------------------------------------------------------------------
// End of a pass
// ---------------------------------------------------------------------------------------------

QString SequencerWindow::SwitchOutputOffAsTicked(const QString &status)
{
    if (!chkTestOption[OPT_OUTPUT_OFF]->isChecked())
        return QString();
    auto sendEnd = [this] {
        gSteadyState.OutputOn = 0;
        SendCommand(0, QStringLiteral("outp 0"));
        ShowOutputState(this);
    };
    if (mReadings.GaveUp() && !mReadings.LinkLost()) {
        // A source that stopped answering (or answered no readings) would not confirm it either.
        sendEnd();
        return QString();
    }
    const RunEndOutcome end = PutSourceBack(sendEnd);
    if (end.reached) {
        if (!end.errors.isEmpty())
            MsgBox(end.errors, vbInformation);
        return QString();
    }
    mNoFurtherPass = true;
    // A run that gave up on its source has said why in its box.
    if (mReadings.GaveUp())
        return status + kSourceNotPutBackText;
    MsgBox(end.Text(), vbExclamation);
    return end.Text();
}

void SequencerWindow::EndOfPass(int phase, bool failed, QString &status)
{
    const QString notPutBack = SwitchOutputOffAsTicked(status);
    const bool act = !chkTestOption[OPT_ONLY_FAIL]->isChecked() || failed;
    if (chkTestOption[OPT_SAVE]->isChecked() && act)
        SaveTestData(status);
    if (chkTestOption[OPT_PRINT]->isChecked() && act)
        PrintSequenceReport(gSteadyState.DcMode, phase);
    // What the test data file's texts say does not hide a source left as it was.
    if (!notPutBack.isEmpty())
        status = notPutBack;
}

void SequencerWindow::SaveTestData(QString &status)
{
    if (mSequenceFile.isEmpty()) {
        status = QStringLiteral("No file name specific for saving test data. Data not saved.");
        return;
    }
    const QString name = SequenceTestDataFile(mSequenceFile, CurrentDateTime());
    QString error;
    if (name.isEmpty() || !WriteSequenceSheet(*grdSequence, name, error))
        status = kSaveFailedText;
}
