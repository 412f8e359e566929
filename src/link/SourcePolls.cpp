// The rule by which a run gives up on its source.
#include "link/SourcePolls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/LanLink.h"
#include "link/Readings.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"

namespace {

constexpr int kReopenMs = 3000;     // the longest a lost LAN connection is waited for

} // namespace

PollReply ListStatusReply(const QString &reply)
{
    const QString head = reply.left(4);
    if (head == QLatin1String("IDLE"))
        return PollReply::Done;
    if (head == QLatin1String("BUSY"))
        return PollReply::Busy;
    return PollReply::NoAnswer;
}

PollReply CompletionReply(const QString &reply, const QString &doneReply)
{
    if (reply == doneReply)
        return PollReply::Done;
    // A number, and nothing but a number: "0", "+0".
    const QString text = reply.trimmed();
    double value = 0;
    bool whole = !text.isEmpty() && IsReplyText(text) && TryLeadingNumber(text, value);
    for (const QChar c : text)
        whole = whole && (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'));
    return whole ? PollReply::Busy : PollReply::NoAnswer;
}

bool IsErrorQueueReply(const QString &reply)
{
    bool whole = false;
    reply.section(QLatin1Char(','), 0, 0).trimmed().toInt(&whole);
    return whole && IsReplyText(reply);
}

void SourcePollWatch::Note(bool answered)
{
    NoteOne(answered, false);
}

void SourcePollWatch::NoteErrorQueue(const QString &errors)
{
    if (!ErrorQueueUnread(errors))
        NoteOne(true, true);
    else
        NoteOne(false, !ErrorQueueUnanswered(errors));
}

void SourcePollWatch::NoteReply(const QString &reply, bool usable)
{
    // A query held back on a link that garbage put out of step still met replies.
    NoteOne(usable, !reply.isEmpty() || LastQueryHeldOnUnusableReplies());
}

void SourcePollWatch::NoteOne(bool answered, bool replied)
{
    if (gInterfaceType == IF_SIMULATION) {
        // A link that fell back to simulation under a run that was already missing answers has
        // gone; a run without a link has nobody to count.
        mLinkLost = mLinkLost || mUnanswered > 0;
        return;
    }
    if (answered) {
        mUnanswered = 0;
        mSilent = 0;
        return;
    }
    ++mUnanswered;
    if (!replied)
        ++mSilent;
    mLink = LinkStatusText();
    mLinkLost = mLinkLost || SourceLinkGone();
}

QString SourcePollWatch::Reason() const
{
    const QString link = mLink.isEmpty() ? LinkStatusText() : mLink;
    return (mLinkLost ? kLinkLostText : kSourceSilentText) + link + QStringLiteral(").");
}

QString SourcePollWatch::Reason(const QString &unread) const
{
    return SourceReplied() && !unread.isEmpty() ? NoReadingText(unread) : Reason();
}

void SourcePollWatch::Reset()
{
    *this = SourcePollWatch();
}

void SourcePollWatch::ReopenLostLink()
{
    if (gInterfaceType != IF_LAN || gIpAddress.isEmpty())
        return;
    QTcpSocket &socket = Winsock1();
    if (LanState(socket) == kLanConnected)
        return;
    LanConnect(socket, gIpAddress, gSocketPort);
    QElapsedTimer waited;
    waited.start();
    while (LanState(socket) != kLanConnected && waited.elapsed() < kReopenMs) {
        QCoreApplication::processEvents();
        socket.waitForConnected(20);
    }
    gLanConnected = LanState(socket) == kLanConnected ? 1 : 0;
}

QString SourcePollWatch::AbortOutcome()
{
    if (gInterfaceType != IF_SIMULATION && !SourceLinkGone())
        return QStringLiteral(" The source was told to abort; check it before the next run.");
    return QStringLiteral(" The abort could not be sent: check the source and its link.");
}

const QString kSourceNotPutBackText = QStringLiteral(" The source could not be put back: check it before the next run.");

QString RunEndOutcome::Text() const
{
    return reached ? QString() : reason + kSourceNotPutBackText;
}

namespace {

// Reads the error queue after an end; true when the source answered it (errors set).
bool EndAnswered(QString &errors)
{
    errors = ReadErrorQueue();
    return !ErrorQueueUnread(errors) && !SourceLinkGone() && gInterfaceType != IF_SIMULATION;
}

} // namespace

RunEndOutcome PutSourceBack(const std::function<void()> &sendEnd)
{
    RunEndOutcome outcome;
    if (gInterfaceType == IF_SIMULATION) {
        sendEnd();
        outcome.reached = true;
        return outcome;
    }
    sendEnd();
    if (EndAnswered(outcome.errors)) {
        outcome.reached = true;
        return outcome;
    }
    const QString link = LinkStatusText();
    if (SourceLinkGone()) {
        SourcePollWatch watch;
        watch.ReopenLostLink();
        if (!SourceLinkGone()) {
            outcome.remade = true;
            sendEnd();
            if (EndAnswered(outcome.errors)) {
                outcome.reached = true;
                return outcome;
            }
        }
    }
    // A link still there whose source gave no entry of the queue: the read's own line says what
    // came (nothing, or what it answered).
    if (!SourceLinkGone() && gInterfaceType != IF_SIMULATION && ErrorQueueUnread(outcome.errors))
        outcome.reason = outcome.errors.trimmed();
    else
        outcome.reason = kLinkLostText + link + QStringLiteral(").");
    outcome.errors.clear();
    return outcome;
}

