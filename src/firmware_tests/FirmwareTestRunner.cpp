// The firmware test runner shared by the firmware test windows.
#include "firmware_tests/FirmwareTestRunner.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QPalette>
#include <QProgressBar>
#include <QTime>
#include <QWidget>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"

namespace {

const QString kOutputOn = QStringLiteral("outp 1");
constexpr int kCommentsRuleLength = 72;

bool HaveLink()
{
    return gInterfaceType != IF_SIMULATION;
}

// A single-precision setting as the report shows it: shortest text, the user's decimal character.
QString ReportNumber(float value)
{
    return ShortestSingleText(value).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString TimeOfDay(qint64 seconds)
{
    const qint64 day = 86400;
    return QTime(0, 0).addSecs(int(((seconds % day) + day) % day)).toString(QStringLiteral("hh:mm:ss"));
}

// The running test's box is cyan; afterwards it takes the window's colours again. Its frame is
// disabled during the run, so its text is drawn in the disabled colours: black keeps it legible
// on the cyan.
void PaintRunning(QCheckBox *box, bool running)
{
    if (running) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, QColor(0, 255, 255));
        palette.setColor(QPalette::Button, QColor(0, 255, 255));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, Qt::black);
        box->setPalette(palette);
        box->setAutoFillBackground(true);
    } else {
        box->setAutoFillBackground(false);
        box->setPalette(QPalette());
    }
}

} // namespace

QString FirmwareEstimateText(int seconds, const QDateTime &now)
{
    const QDateTime end = now.addSecs(seconds);
    return QStringLiteral("Times: hh:mm:ss\nTotal:   ") + TimeOfDay(seconds) + QStringLiteral("\nEnds:   ")
        + end.time().toString(QStringLiteral("hh:mm:ss"));
}

FirmwareTestRunner::FirmwareTestRunner(FirmwareRunnerData &data, FirmwareRunnerSettings settings,
                                       FirmwareRunnerView view)
    : mData(data), mSettings(std::move(settings)), mView(std::move(view))
{
}

// ---------------------------------------------------------------------------------------------
// The report record
// ---------------------------------------------------------------------------------------------

void SetReportUserData(FirmwareReportRec &record, const FirmwareUserData &user)
{
    record.Eut = user.eut;
    record.TestedBy = user.testedBy;
    record.Comment = user.comment;
    record.Temperature = user.temperature;
    record.TestSite = user.site;
    record.Humidity = user.humidity;
    record.Pressure = user.pressure;
}

void FirmwareTestRunner::FillReportHeader(int dcMode, const QString &title, const FirmwareUserData &user)
{
    FirmwareReportRec &r = mData.Report;
    r.Header1 = gReportHeaders[0];
    r.Header2 = gReportHeaders[1];
    r.Title = title;
    r.TestFile = mData.TestFileName.isEmpty() ? QStringLiteral(" ") : FileNameFromPath(mData.TestFileName);
    const PhaseSettingsRec &a = gSteadyState.Phase[0];
    switch (dcMode) {
    case 0:
        r.TestType = QStringLiteral("AC Frequency and Voltage test");
        r.NominalVoltage = ReportNumber(a.Voltage);
        r.NominalFrequency = ReportNumber(gSteadyState.Frequency);
        break;
    case 1:
        r.TestType = QStringLiteral("DC Voltage test");
        r.NominalVoltage = ReportNumber(a.DcVoltage);
        r.NominalFrequency = QStringLiteral("0");
        break;
    default:
        r.TestType = QStringLiteral("Unknown");
        r.NominalVoltage = QStringLiteral("0");
        r.NominalFrequency = QStringLiteral("0");
        break;
    }
    SetReportUserData(r, user);
    r.CommentsHeading = mSettings.commentsHeading + QStringLiteral("\r\n") + QString(kCommentsRuleLength, QLatin1Char('-'));
    r.StartTime = LongDateTimeText(CurrentDateTime());
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void FirmwareTestRunner::BeginRun()
{
    mData.Report.Status = QStringLiteral("RUNNING");
    mData.AbortRequested = false;
    mAbortPressed.invalidate();
    mCommandErrors = false;
    mSourceStopped = false;
    mReadingsStopped = false;
    mPolls.Reset();
    mReadings.Reset();
    mMissingReadings.clear();
    mTroubleBoxes.Reset();
    mTroubleEnd = FirmwareRunEnd::Completed;
    mTroubleText.clear();
}

FirmwareRunEnd FirmwareTestRunner::RunTests(const QList<FirmwareTestStep> &steps)
{
    mRunning = true;
    for (const FirmwareTestStep &step : steps) {
        if (step.box->checkState() == Qt::Checked && step.index < mData.TestSuffixes.size()) {
            PaintRunning(step.box, true);
            for (int run = 0; run < step.runs && !mSourceStopped; ++run) {
                // Each repeat interrupts the equipment's power again: none starts after Abort.
                if (run > 0 && mData.AbortRequested) {
                    if (!step.runsAfterAbort)
                        break;
                    // A run started after Abort is polled to its end; another Abort bounds it.
                    mAbortPressed.invalidate();
                }
                if (step.beforeRun)
                    step.beforeRun(run);
                RunFirmwareTest(mData.TestSuffixes[step.index], mData.TestDurations.value(step.index), step.after);
            }
            if (step.afterRuns && !mSourceStopped)
                step.afterRuns();
            PaintRunning(step.box, false);
        }
        if (mData.AbortRequested || mSourceStopped)
            break;
    }
    mRunning = false;
    if (mTroubleEnd != FirmwareRunEnd::Completed)
        return mTroubleEnd;
    if (mSourceStopped)
        return mReadingsStopped ? FirmwareRunEnd::ReadingsStopped : FirmwareRunEnd::SourceStopped;
    if (mData.AbortRequested)
        return FirmwareRunEnd::UserAbort;
    return mCommandErrors ? FirmwareRunEnd::CompletedWithErrors : FirmwareRunEnd::Completed;
}

int FirmwareTestRunner::EstimateSeconds(const QList<FirmwareTestStep> &steps) const
{
    int seconds = 0;
    for (const FirmwareTestStep &step : steps)
        if (step.box->checkState() == Qt::Checked)
            seconds += step.runs * mData.TestDurations.value(step.index);
    return seconds;
}

void FirmwareTestRunner::FinishRun(FirmwareRunEnd end)
{
    FirmwareReportRec &r = mData.Report;
    switch (end) {
    case FirmwareRunEnd::Completed:
    case FirmwareRunEnd::CompletedWithErrors:
        r.EndTime = LongDateTimeText(CurrentDateTime());
        r.Status = end == FirmwareRunEnd::Completed ? QStringLiteral("COMPLETED")
                                                    : QStringLiteral("COMPLETED WITH ERRORS");
        break;
    case FirmwareRunEnd::UserAbort:
        mView.showStatus(QStringLiteral("Test sequence aborted by user..."));
        r.EndTime = QStringLiteral("NONE");
        r.Status = QStringLiteral("USER ABORT");
        break;
    case FirmwareRunEnd::SourceStopped:
        mView.showStatus(QStringLiteral("Test sequence stopped: the source stopped answering..."));
        r.EndTime = QStringLiteral("NONE");
        r.Status = QStringLiteral("SOURCE STOPPED ANSWERING");
        break;
    case FirmwareRunEnd::ReadingsStopped:
        mView.showStatus(QStringLiteral("Test sequence stopped: no readings came from the source..."));
        r.EndTime = QStringLiteral("NONE");
        r.Status = QStringLiteral("NO READINGS FROM SOURCE");
        break;
    case FirmwareRunEnd::SourceNotPutBack:
    case FirmwareRunEnd::ErrorQueueUnread:
        mView.showStatus(mTroubleText);
        r.EndTime = QStringLiteral("NONE");
        r.Status = end == FirmwareRunEnd::SourceNotPutBack ? QStringLiteral("SOURCE NOT PUT BACK")
                                                           : QStringLiteral("ERROR QUEUE NOT READ");
        break;
    }
}

FirmwareRunEnd FirmwareTestRunner::PutSourceBackAtEnd(FirmwareRunEnd end, const std::function<void()> &sendEnd)
{
    const RunEndOutcome outcome = PutSourceBack(sendEnd);
    if (outcome.reached)
        return end;
    StopOnSourceTrouble(outcome.Text(), ErrorQueueUnread(outcome.reason) ? FirmwareRunEnd::ErrorQueueUnread
                                                                          : FirmwareRunEnd::SourceNotPutBack);
    return mTroubleEnd;
}

// ---------------------------------------------------------------------------------------------
// One test
// ---------------------------------------------------------------------------------------------

void FirmwareTestRunner::RunFirmwareTest(const QString &suffix, int seconds, AfterTestCommand after)
{
    const QString command = mSettings.commandPrefix + suffix;
    QProgressBar *progress = mView.progress;
    progress->setValue(0);
    progress->setMaximum(qMax(1, seconds));
    // A test runs for minutes: the seconds counted show that it goes on before the bar's
    // length can show it.
    progress->setFormat(QStringLiteral("%v s of %m s"));
    progress->setTextVisible(true);
    QElapsedTimer running;
    running.start();

    if (mSettings.beforeTest)
        mSettings.beforeTest();
    SendCommand(0, kOutputOn);
    gSteadyState.OutputOn = 1;
    ShowOutputState(mView.window);
    ReadErrorQueue();
    IsTestDone(0);   // with a link, one completion query before the test starts
    SendCommand(0, command);
    if (after == AfterTestCommand::KeepOutputOn) {
        // The firmware opens the relay as the test starts; in the low range it must stay closed.
        DelayMs(float(gRelayHoldOffMs));
        SendCommand(0, kOutputOn);
        DelayMs(float(gRelayHoldOffMs));
    }

    const QString refused = ReadErrorQueue();
    if (ErrorQueueUnread(refused)) {
        // Whether the source took the command is not known: a test it runs is stopped, and the
        // run with it, rather than the next test started over it.
        SendCommand(0, QStringLiteral("ABORT"));
        StopOnSourceTrouble(refused.trimmed() + QStringLiteral("\r\nThe test sequence was stopped during '") + command
                                + QStringLiteral("'.") + SourcePollWatch::AbortOutcome(),
                            FirmwareRunEnd::ErrorQueueUnread);
        progress->setTextVisible(false);
        return;
    }
    if (!refused.isEmpty()) {
        mCommandErrors = true;
        MsgBox(refused + QStringLiteral("\r\nTEST EXECUTION ERROR : Could not issue '\r\n") + command
                   + QStringLiteral("' successfully."),
               vbInformation);
        mView.showStatus(QStringLiteral("Command Execution Error..."));
    } else {
        mView.showStatus(command + QStringLiteral(" in progress"));
        int count = seconds;
        bool waitFirst = after == AfterTestCommand::WaitFirst;
        for (;;) {
            --count;
            if (after == AfterTestCommand::KeepOutputOn)
                SendCommand(0, kOutputOn);
            PollReply state = PollReply::Busy;
            if (!(waitFirst && count >= 0)) {
                state = PollSource(count);
                if (HaveLink())
                    mPolls.Note(state);
            }
            if (state == PollReply::Busy && HaveLink() && !mSettings.busyStatusPrefix.isEmpty())
                mView.showStatus(mSettings.busyStatusPrefix + mLastReply);
            // One second a pass, as the poll is paced; a pass that took longer (a slow reply,
            // the monitor's readings) counts the seconds that really went by.
            const int elapsed = int(double(running.elapsed()) / (1000.0 * qMax(gWaitTimeScale, 1e-6)));
            progress->setValue(qMin(progress->maximum(), qMax(progress->value() + 1, elapsed)));
            // A pass whose poll went unanswered reads no monitor: its queries would only wait
            // out their time-outs as well before the run can give up on the source.
            if (mSettings.afterPoll && state != PollReply::NoAnswer) {
                const QString missing = mSettings.afterPoll();
                if (!missing.isEmpty())
                    mMissingReadings = missing;
                if (HaveLink())
                    mReadings.Note(missing.isEmpty());
            }
            if (mPolls.GaveUp()) {
                GiveUpOnSource(command, mPolls);
                break;
            }
            if (mReadings.GaveUp()) {
                // A link that went under the readings is a lost source, not a meter's fault.
                if (mReadings.LinkLost())
                    GiveUpOnSource(command, mReadings);
                else
                    GiveUpOnReadings(command);
                break;
            }
            if (state != PollReply::Done && AbortGraceOver()) {
                MsgBox(QStringLiteral("The source did not report the end of '") + command
                           + QStringLiteral("' after Abort.\r\nCheck the source before the next test."),
                       vbExclamation);
                break;
            }
            WaitSeconds(mSettings.pollSeconds);
            if (mData.AbortRequested)
                waitFirst = false;
            if (state == PollReply::Done)
                break;
        }
        if (!mSourceStopped)
            mView.showStatus(QStringLiteral("Completed"));
        progress->setValue(0);
    }
    progress->setTextVisible(false);

    if (mSourceStopped)
        return;   // its error queue cannot be read either
    // The test's end: the error queue read after it also shows that the link is still there; a
    // link that dropped is made again once for it.
    const RunEndOutcome end = PutSourceBack([] {});
    if (!end.reached) {
        StopOnSourceTrouble(end.reason + QStringLiteral("\r\nThe test sequence was stopped after '") + command
                                + QStringLiteral("'.") + kSourceNotPutBackText,
                            ErrorQueueUnread(end.reason) ? FirmwareRunEnd::ErrorQueueUnread
                                                         : FirmwareRunEnd::SourceNotPutBack);
        return;
    }
    if (!end.errors.isEmpty())
        mView.showStatus(end.errors.trimmed());
}

bool FirmwareTestRunner::IsTestDone(int count)
{
    if (mSettings.startQuery.isEmpty() || !HaveLink())
        return PollSource(count) == PollReply::Done;
    return QuerySource(0, mSettings.startQuery, 0) == QLatin1String("+1");
}

PollReply FirmwareTestRunner::PollSource(int count)
{
    if (!HaveLink()) {
        const bool countedOut = mSettings.simulatedExtraPass ? count < 0 : count <= 0;
        return mData.AbortRequested || countedOut ? PollReply::Done : PollReply::Busy;
    }
    const QString reply = QuerySource(0, mSettings.pollQuery, 0);
    mLastReply = reply;
    return ReadPollReply(reply);
}

PollReply FirmwareTestRunner::ReadPollReply(const QString &reply) const
{
    if (!mSettings.doneWhenContains)
        return CompletionReply(reply, mSettings.doneReply);
    if (reply.contains(mSettings.doneReply))
        return PollReply::Done;
    // Any state the firmware can report is text; what it cannot have sent is no answer.
    return !reply.trimmed().isEmpty() && IsReplyText(reply) ? PollReply::Busy : PollReply::NoAnswer;
}

bool FirmwareTestRunner::AbortGraceOver() const
{
    return HaveLink() && mData.AbortRequested && mAbortPressed.isValid()
        && mAbortPressed.elapsed() >= qint64(kAbortGraceSeconds * 1000.0 * gWaitTimeScale);
}

// ---------------------------------------------------------------------------------------------
// Abort, and giving up on a source that stopped answering
// ---------------------------------------------------------------------------------------------

void FirmwareTestRunner::GiveUpOnSource(const QString &command, const SourcePollWatch &watch)
{
    mSourceStopped = true;
    // What Abort sends: a source that stopped answering may still listen. Its error queue is not
    // read, which would only wait out one more time-out.
    mPolls.ReopenLostLink();
    SendCommand(0, QStringLiteral("ABORT"));
    mTroubleBoxes.Show(watch.Reason() + QStringLiteral("\r\nThe test sequence was stopped during '") + command
                           + QStringLiteral("'.") + SourcePollWatch::AbortOutcome(),
                       vbExclamation);
}

void FirmwareTestRunner::StopOnSourceTrouble(const QString &text, FirmwareRunEnd end)
{
    mSourceStopped = true;
    mTroubleEnd = end;
    mTroubleText = text;
    // One line in the status bar; the box only once a run.
    mTroubleText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    mView.showStatus(mTroubleText);
    mTroubleBoxes.Show(text, vbExclamation);
}

void FirmwareTestRunner::GiveUpOnReadings(const QString &command)
{
    // The firmware still runs its test, but nothing of what the equipment saw is measured: the
    // run ends as on a silent source.
    mSourceStopped = true;
    mReadingsStopped = true;
    SendCommand(0, QStringLiteral("ABORT"));
    mTroubleBoxes.Show(NoReadingText(mMissingReadings) + QStringLiteral("\r\nThe test sequence was stopped during '")
                           + command + QStringLiteral("'.") + SourcePollWatch::AbortOutcome(),
                       vbExclamation);
}

void FirmwareTestRunner::AbortFirmwareTest()
{
    if (HaveLink()) {
        if (QueryUnderWay()) {
            // Held by the command layer and sent right after the reply that is awaited.
            SendCommand(0, QStringLiteral("ABORT"));
        } else if (const QString refused = SendCommandChecked(0, QStringLiteral("ABORT")); ErrorQueueUnread(refused)) {
            // Not known to have failed: the queue that would say so could not be read.
            mTroubleBoxes.Show(refused.trimmed() + QStringLiteral("\r\n") + mSettings.abortFailedText, vbInformation);
        } else if (!refused.isEmpty()) {
            MsgBox(mSettings.abortFailedText, vbInformation);
        }
    }
    mData.AbortRequested = true;
    if (!mAbortPressed.isValid())
        mAbortPressed.start();
}
