// The command layer: every command, query and error-queue read to the source goes through
// these routines, whatever the link. They pace the link, copy the traffic into the bus
// monitor and keep commands from cutting in between a query and its reply.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Sends one command (no terminator) to the source at the unit offset. A command that arrives
// while a query waits for its reply is held and sent, in order, as soon as that query ends.
void SendCommand(int unit, const QString &command);
// Sends command as above, but the bus monitor shows monitorText in its place: for a command that
// carries a secret (a calibration access code) which the source must receive and nobody may read.
void SendCommand(int unit, const QString &command, const QString &monitorText);

// Sends one command, then reads the error queue. Returns the source's errors, else the send
// failure text, else an empty text; "Query in progress, command aborted" when a query waits.
QString SendCommandChecked(int unit, const QString &command);

// Sends a query and returns its reply read within timeoutSeconds (0 to 32), or an empty text
// when nothing came. A query issued while another waits returns an empty text at once and
// touches nothing.
QString QuerySource(int unit, const QString &query, int timeoutSeconds);

// A query is under way: from the moment it starts being written until its reply is in. A
// command sent now is held until then; a checked command is refused.
bool QueryUnderWay();

// The last query (QuerySource, QueryArrayReply) was not written because its serial or LAN link
// could not be brought back in step, although the source did send lines, none of them the
// answer: a source that answers, but with nothing the link can use (garbage), as against one
// that sent nothing.
bool LastQueryHeldOnUnusableReplies();

// ---------------------------------------------------------------------------------------------
// Sample-array replies
// ---------------------------------------------------------------------------------------------

// One fetch of a sample array (a definite-length block) from the source.
struct ArrayQuery {
    QString query;              // the fetch query, sent to unit 0 as SendCommand sends it
    QString lanQuery;           // sent instead on the LAN when not empty
    // The reply may take this much longer than the link's bound to start (it is read as soon as
    // it is in).
    float settleSeconds = 0;
    // Polled while the reply is read on the serial link and the LAN; true ends the read.
    std::function<bool()> abortRequested;
};

enum class ArrayReplyStatus {
    Complete,     // the whole block arrived
    NotBlock,     // a reply came, but it is not a definite-length block (or is larger than any)
    Short,        // the block did not arrive whole (the link's bound ran out, it ended early,
                  // or the link went down)
    Aborted,      // abortRequested ended the read
    SendFailed,   // the query did not go out
    NoLink,       // simulation: there is no source to ask
    Busy          // a query waits for its reply: nothing was sent
};

struct ArrayReply {
    ArrayReplyStatus status = ArrayReplyStatus::NoLink;
    // What arrived: a complete block holds exactly "#", its length field and its data; any
    // other reply holds what came, without its line feed.
    QByteArray data;
    // Why the read failed: "ERROR: Error sending IEEE command" (GPIB) or the send failure text
    // of the link, LanTimeoutText(3000), the GPIB status texts, or what else went wrong.
    QString errorText;
    bool complete() const { return status == ArrayReplyStatus::Complete; }
};

// Sends a fetch query and reads its block reply over the configured link: GPIB (3 s time-out,
// restored to 1 s), the LAN (the whole block within 3 s) or the serial link (until 3 s pass
// without a character, or abortRequested). Window events run while the LAN and serial replies
// come in, under the same guard as QuerySource: a nested query returns empty at once and
// commands are held until the read ends. A non-empty reply is echoed to the bus monitor (its
// first 32 characters in hexadecimal mode, 7 in binary mode) while commands are shown there.
ArrayReply QueryArrayReply(const ArrayQuery &request);

// Reads "syst:err?" until the source answers 0; returns each error preceded by CR LF, or an
// empty text when the queue held none. Gives up after 32 errors and says so. A reply that is no
// entry of the queue (none, garbage) over a link that is still there ends the read with a line
// of its own, kErrorQueueUnreadText followed by the link and what came: an unread queue is no
// empty one. Without a link (simulation, or a link that has gone) the read ends quietly.
QString ReadErrorQueue();
// True when errors, a result of ReadErrorQueue, says that the queue could not be read: whoever
// read it cannot tell whether the source took what it was sent.
bool ErrorQueueUnread(const QString &errors);
// True when errors says that the queue could not be read because no reply came (a silent
// source), as against a reply that was no entry of the queue.
bool ErrorQueueUnanswered(const QString &errors);
// "The AC source's error queue could not be read"
extern const QString kErrorQueueUnreadText;
// True when errors, a result of ReadErrorQueue, is one that gave up before the queue was empty:
// reading again would only go on with a source that never answers 0.
bool ErrorQueueReadGaveUp(const QString &errors);

// Sends one command to every unit of the source (unit 0 unless the model has several units).
void SendToAllUnits(const QString &command);

// The main window's front-panel lock: called on GPIB before every send and query; ticks the
// lock box when it is clear (its handler then puts the source into remote operation).
void SetFrontPanelTickHook(std::function<void()> hook);

// The numeric value of a reply as the error queue reads it: the leading number after blanks,
// up to the first character that cannot continue it; 0 for an empty or non-numeric text.
double LeadingNumber(const QString &text);
// The same leading number into value; false when the text has none, or one too large for a
// double (overflow is then set, when given).
bool TryLeadingNumber(const QString &text, double &value, bool *overflow = nullptr);
// Text that is one decimal number and nothing else, in ASCII: an optional sign, digits with an
// optional point (or a point and digits), an optional exponent with digits. The form every
// source sends; "nan", "inf", blanks and a dangling exponent are none.
bool IsPlainNumber(QStringView text);

// Longest error queue read before giving up on a source that never answers 0.
constexpr int kMaxErrorQueueEntries = 32;
