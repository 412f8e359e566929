// The firmware test runner of the firmware test windows (DO-160 section 16, MIL-STD-704): one
// run takes the ticked tests in order; each test closes the output relay, sends the test's
// command and polls the source until its firmware reports completion, with a progress bar,
// status texts and Abort. The report record of the run is filled when it starts and completed
// when it ends. What differs between the windows is data (FirmwareRunnerSettings) and the
// steps each window hands to RunTests.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "link/SourcePolls.h"
#include "link/SourceTroubleBoxes.h"

class QCheckBox;
class QProgressBar;
class QWidget;

// The report record of a firmware test window: the last run and the user data of its report.
struct FirmwareReportRec {
    QString Header1;
    QString Header2;
    QString Title;
    QString TestFile;           // file name of the test file, or one blank
    QString TestType;
    QString NominalVoltage;
    QString NominalFrequency;
    QString Status;             // "RUNNING", then how the run ended (FirmwareRunEnd)
    QString Eut;
    QString TestedBy;
    QString Comment;
    QString TestSite;
    QString Temperature;
    QString Humidity;
    QString Pressure;
    QString CommentsHeading;
    QString StartTime;
    QString EndTime;            // "NONE" when the run did not complete
};

// A firmware test window's runner data. It outlives the window (the window is created afresh
// at each opening), so the report record keeps the last run until the program ends.
struct FirmwareRunnerData {
    QStringList TestSuffixes;
    QList<short> TestDurations;     // seconds
    bool AbortRequested = false;
    QString TestFileName;           // full path of the present test file, empty when none
    FirmwareReportRec Report;
};

// What a window's runner does differently.
struct FirmwareRunnerSettings {
    QString commandPrefix;          // before a test's suffix: "*OPC;:DO160"
    QString abortFailedText;        // shown when the source refuses "ABORT"
    QString commentsHeading;        // first line of the record's CommentsHeading
    QString pollQuery = QStringLiteral("*OPC?");
    QString doneReply = QStringLiteral("+1");   // the whole reply that means "completed"; any
                                                // other number means "still running"
    float pollSeconds = 1.0f;       // pace of the completion poll

    // The MS704 runner's differences; the defaults keep the other windows' behaviour.
    QString startQuery;             // asked once before a test's command (else pollQuery), "+1" done
    bool doneWhenContains = false;  // the poll reply need only contain doneReply (exact case);
                                    // any other text the source could send means "still running"
    QString busyStatusPrefix;       // shown with the reply after each poll that is not done
    bool simulatedExtraPass = false; // without a link a test makes its seconds + 1 passes
    std::function<void()> beforeTest;   // before a test's "outp 1"
    // After each answered poll's progress step: the readings a window takes beside the poll (the
    // monitor). Returns those that did not come, as NoReadingText names them, empty when all
    // came; a run whose readings stop coming gives up as on a silent source.
    std::function<QString()> afterPoll;
};

// What the runner shows on its window.
struct FirmwareRunnerView {
    QWidget *window = nullptr;                      // holds the output indicator
    QProgressBar *progress = nullptr;
    std::function<void(const QString &)> showStatus; // the status bar's simple text
};

// What follows a test's command.
enum class AfterTestCommand {
    Nothing,
    KeepOutputOn,   // "outp 1" between two relay hold-offs, then before every poll
    WaitFirst       // no completion poll before the test's full duration has passed
};

// One box of a run: its test (index into the tables), how often it runs, what follows its
// command.
struct FirmwareTestStep {
    QCheckBox *box = nullptr;
    int index = 0;
    int runs = 1;
    AfterTestCommand after = AfterTestCommand::Nothing;
    // Before each run of the box (0 .. runs - 1) and after its last: a window that changes the
    // source's settings between the runs of a box.
    std::function<void(int run)> beforeRun;
    std::function<void()> afterRuns;
    bool runsAfterAbort = false;    // the box's remaining runs still follow an Abort
};

enum class FirmwareRunEnd {
    Completed,
    CompletedWithErrors,
    UserAbort,
    SourceStopped,
    ReadingsStopped,
    SourceNotPutBack,   // the end of a test (its error-queue read) or of the run did not reach
                        // the source, even over a link made again
    ErrorQueueUnread    // the source's error queue could not be read: whether it took a test's
                        // command, or the end of one, is not known
};

// The user-data texts of a window's report header.
struct FirmwareUserData {
    QString eut, testedBy, comment, site, temperature, humidity, pressure;
};

// Sets the user data of record to user's texts.
void SetReportUserData(FirmwareReportRec &record, const FirmwareUserData &user);

// The estimate's three lines: "Times: hh:mm:ss", "Total:   " and the duration, "Ends:   " and
// now plus the duration (hours of a time of day).
QString FirmwareEstimateText(int seconds, const QDateTime &now);

class FirmwareTestRunner {
public:
    FirmwareTestRunner(FirmwareRunnerData &data, FirmwareRunnerSettings settings, FirmwareRunnerView view);

    // Fills the record at the start of a run: header lines, title, test file, test type and
    // nominal values by dcMode (0 AC, 1 DC), user data, comments heading and start time.
    void FillReportHeader(int dcMode, const QString &title, const FirmwareUserData &user);

    // Marks the run started: Status "RUNNING", the abort flag cleared.
    void BeginRun();

    // Runs the ticked boxes of steps in order (a box counts when it is ticked as the run reaches
    // it); stops after the box during which Abort was pressed, and at once when the source has
    // stopped answering or its readings stopped coming (SourcePollWatch), after sending it
    // "ABORT" and saying so.
    FirmwareRunEnd RunTests(const QList<FirmwareTestStep> &steps);

    // The seconds a run of steps takes as the tables stand: each ticked box's duration, once a
    // run.
    int EstimateSeconds(const QList<FirmwareTestStep> &steps) const;

    // Completes the record (and the status text) for how the run ended.
    void FinishRun(FirmwareRunEnd end);

    // A window's own end of a completed run (end Completed or CompletedWithErrors) sent through
    // PutSourceBack: when it does not reach the source the engineer is told (once a run) and the
    // run's end becomes SourceNotPutBack (ErrorQueueUnread for an unread queue); otherwise end.
    FirmwareRunEnd PutSourceBackAtEnd(FirmwareRunEnd end, const std::function<void()> &sendEnd);

    // One test: relay on, error queue, the command, the poll until completion.
    void RunFirmwareTest(const QString &suffix, int seconds, AfterTestCommand after);

    // Whether the running test has finished: with a link, the poll query answered exactly the
    // done reply; without one, Abort was pressed or count has run out.
    bool IsTestDone(int count);

    // Abort: "ABORT" to the source (with a link) and the abort flag. Pressed while a query waits
    // for its reply, the command goes out right after that reply.
    void AbortFirmwareTest();

    bool Running() const { return mRunning; }

    // How long a poll waits for the source to end a test after Abort.
    static constexpr float kAbortGraceSeconds = 10.0f;

private:
    PollReply PollSource(int count);
    PollReply ReadPollReply(const QString &reply) const;
    bool AbortGraceOver() const;
    void GiveUpOnSource(const QString &command, const SourcePollWatch &watch);
    void GiveUpOnReadings(const QString &command);
    // Ends the run on a test's end that did not reach the source, or on an unread error queue:
    // text (naming it) goes on one line into the status bar and, once a run, into a box.
    void StopOnSourceTrouble(const QString &text, FirmwareRunEnd end);

    FirmwareRunnerData &mData;
    FirmwareRunnerSettings mSettings;
    FirmwareRunnerView mView;
    bool mRunning = false;
    bool mCommandErrors = false;
    bool mSourceStopped = false;
    bool mReadingsStopped = false;
    SourcePollWatch mPolls;
    SourcePollWatch mReadings;      // the passes whose readings did not all come
    SourceTroubleBoxes mTroubleBoxes;   // what the run told of its source, each trouble once
    FirmwareRunEnd mTroubleEnd = FirmwareRunEnd::Completed;  // SourceNotPutBack, ErrorQueueUnread
    QString mTroubleText;           // what stopped the run then, for the status bar
    QString mMissingReadings;       // the last pass's readings that did not come
    QElapsedTimer mAbortPressed;
    QString mLastReply;
};
