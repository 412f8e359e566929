// The one rule by which a long run gives up on its source. A run polls the source again and again
// (a status query, a completion query, a reading); a poll is answered when its reply is one the run
// can use: done or busy for a status poll, a number for a reading. A late reply is tolerated, but
// a few polls in a row without an answer, each given the link's time-out, or a link that is gone,
// end the run: it then sends what its Abort sends (a source that stopped answering may still
// listen), says why it ended and never records it as completed. A source whose replies came but
// were no readings has not stopped answering: the run names the readings that did not come.
#pragma once

#include <QString>

#include <functional>

// What one status poll's reply says.
enum class PollReply {
    Done,       // the source reports the operation ended
    Busy,       // the source reports it still runs
    NoAnswer    // nothing came, or a reply that is neither of the two (garbage)
};

// The list system's "trig:stat?" reply: "IDLE" done, "BUSY" busy (its first four characters,
// upper case); anything else is no answer.
PollReply ListStatusReply(const QString &reply);

// A completion query ("*OPC?"): exactly doneReply is done; any other number the source sends
// ("0") is busy; anything else is no answer.
PollReply CompletionReply(const QString &reply, const QString &doneReply = QStringLiteral("+1"));

// An error-queue reply ("syst:err?"): a whole number, then the error's text after a comma
// ("0,\"No error\""); anything else (nothing, garbage) is no answer.
bool IsErrorQueueReply(const QString &reply);

// Counts the polls of one run.
class SourcePollWatch {
public:
    // Polls in a row without an answer after which a run gives up on its source.
    static constexpr int kPollsWithoutAnswer = 3;

    // Notes one poll. An answered poll ends a row of unanswered ones; an unanswered one counts,
    // and also notes whether the link under it has gone. Nothing counts without a link, but a
    // link that falls back to simulation while polls go unanswered has gone.
    void Note(bool answered);
    void Note(PollReply reply) { Note(reply != PollReply::NoAnswer); }
    // Notes one poll by what came back (reply, empty when nothing came) and whether the run can
    // use it. A reply that came but is of no use (garbage, a value that is no reading) counts as
    // unanswered as silence does, but the watch keeps that the source did reply (SourceReplied);
    // so does a query held back because the source's replies kept its link out of step
    // (LastQueryHeldOnUnusableReplies).
    void NoteReply(const QString &reply, bool usable);
    // Notes an error-queue read (ReadErrorQueue's result) as a poll: one that met no entry of the
    // queue went unanswered, and the watch keeps whether anything came.
    void NoteErrorQueue(const QString &errors);

    // The run must give up: the link is gone, or kPollsWithoutAnswer polls in a row went
    // unanswered.
    bool GaveUp() const { return mLinkLost || mUnanswered >= kPollsWithoutAnswer; }
    bool LinkLost() const { return mLinkLost; }
    int Unanswered() const { return mUnanswered; }

    // Every poll of the present row of unanswered ones brought a reply, over a link that is still
    // there: the source answers, only not with anything the run can use.
    bool SourceReplied() const { return mUnanswered > 0 && mSilent == 0 && !mLinkLost; }

    // Why the run gave up, for its message and status: "The AC source stopped answering (IP#
    // 127.0.0.1)." or "The connection to the AC source was lost (...).".
    QString Reason() const;
    // The same for a run that gave up on readings, unread naming those that did not come as
    // NoReadingText takes them: NoReadingText(unread) when the source replied to every poll of the
    // row (SourceReplied) and unread names any; Reason() otherwise.
    QString Reason(const QString &unread) const;

    // Before a run that gave up sends what its Abort sends: a LAN connection that went is made
    // once more (within a few seconds, window events processed), so that the commands can reach
    // a source that is still there. The GPIB bus does so by itself on the next call.
    void ReopenLostLink();
    // The end of the run's message, once the abort commands have been sent: whether the link
    // carried them. " The source was told to abort; check it before the next run." or " The
    // abort could not be sent: check the source and its link."
    static QString AbortOutcome();

    // Starts afresh (a new run).
    void Reset();

private:
    void NoteOne(bool answered, bool replied);

    int mUnanswered = 0;
    int mSilent = 0;        // the polls of the row that brought no reply at all
    bool mLinkLost = false;
    QString mLink;      // the link the unanswered polls went over
};

// What a run's end (the commands that put the source back: abort, fixed modes, its level,
// coupling) did at the source.
struct RunEndOutcome {
    bool reached = false;   // the source answered after the end had gone out (or there is no link)
    bool remade = false;    // the link had gone and was made again for the end
    QString errors;         // the error queue read after the end (ReadErrorQueue), when reached
    QString reason;         // when not reached: why, "The connection to the AC source was lost
                            // (IP# ...)." or "The AC source stopped answering (...)."

    // The words a run's message and status end with when the end did not reach the source:
    // reason followed by kSourceNotPutBackText.
    QString Text() const;
};

// " The source could not be put back: check it before the next run."
extern const QString kSourceNotPutBackText;

// Sends a run's end through sendEnd so that it reaches the source, or the run knows it did not.
// A command sent into a link that has just gone leaves no trace, so the error queue is read
// after the end: an answer shows that the link carried it. A link that has gone is made again
// once (SourcePollWatch::ReopenLostLink) and the whole end sent over it again. In simulation
// nothing is read and the end counts as reached.
RunEndOutcome PutSourceBack(const std::function<void()> &sendEnd);

