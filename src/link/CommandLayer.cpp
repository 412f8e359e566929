// The command layer: send, send-and-check, query and error-queue read over the configured
// link (serial, GPIB, LAN or none), with pacing, bus-monitor copies and the re-entry rules
// that keep a command from landing between a query and its reply.
#include "link/CommandLayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <charconv>

#include <cmath>

#include "link/Gpib.h"
#include "link/Globals.h"
#include "link/LanLink.h"
#include "link/ModelDefaults.h"
#include "link/Pacing.h"
#include "link/SerialLink.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "link/BusMonitorWindow.h"
#include "platform/MsgBox.h"

namespace {

std::function<void()> s_frontPanelTick;

// Commands that arrived while a query waited for its reply, in the order they came.
struct HeldCommand {
    int unit;
    QString command;
    QString monitorText;   // what the bus monitor shows of it
};
QList<HeldCommand> s_heldCommands;
int s_sendingHeld = 0;   // depth of SendHeldCommands on the call chain

// A run-time error met inside a query: its number and message text.
struct TrappedError {
    int number = 0;
    QString text;
};

constexpr int kErrorOverflow = 6;
constexpr int kSerialZeroTimeoutMs = 2000;   // reply wait of a serial query with time-out 0
constexpr int kSerialPollMs = 2;
constexpr int kGpibReplyBuffer = 2048;
constexpr int kLanArrayWaitMs = 500;         // array replies may take this much longer to start
constexpr int kStalePasses = 16;             // bound on discarding input of a chattering peer
constexpr int kMaxTimeoutSeconds = 32;       // the longest time-out a serial or LAN query takes
constexpr int kDefaultLanTimeoutMs = 10000;  // the LAN readers' wait when none is set
constexpr int kStepPollMs = 10;              // input wait of one pass while getting back in step

// ---------------------------------------------------------------------------------------------
// Bus monitor copies
// ---------------------------------------------------------------------------------------------

void CopyCommand(const QString &command)
{
    if (gMonitorCommands)
        AddMonitorLine(command);
}

void CopyReply(const QString &reply)
{
    if (gMonitorResponses)
        AddMonitorLine(QLatin1String("<-- ") + reply);
}

// ---------------------------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------------------------

void FrontPanelTick()
{
    if (s_frontPanelTick)
        s_frontPanelTick();
}

int GpibAddress(int unit)
{
    return gSourceAddress + unit;
}

// Lets window events run once, then waits a moment for serial input so the loop does not spin.
void PumpSerial()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QSerialPort &port = Comm1();
    if (port.isOpen())
        port.waitForReadyRead(kSerialPollMs);
    else
        QThread::msleep(kSerialPollMs);
}

// A 16-bit millisecond count of the old reply timer and LAN time-out: above 32 s it overflows.
bool TimeoutOverflows(int timeoutSeconds, TrappedError &error)
{
    if (timeoutSeconds * 1000 <= 32767)
        return false;
    error = {kErrorOverflow, QStringLiteral("Overflow")};
    return true;
}

// Puts one command on the configured link; the source is owed its pause before the next message
// (Pacing.h). Returns the send failure text, empty when the command went out (or there is no
// link).
QString Transmit(int unit, const QString &command)
{
    switch (gInterfaceType) {
    case IF_SERIAL:
        return WriteSerial(command) != 0 ? QStringLiteral("ERROR: RS232 command send failure.") : QString();
    case IF_GPIB:
        FrontPanelTick();
        Send(gGpibBoard, GpibAddress(unit), command + QLatin1Char(' '), NLend);
        OweSourcePause(gCmdDelay);
        return (ibsta & ERR) ? QStringLiteral("ERROR: IEEE command send failure.") : QString();
    case IF_LAN: {
        const bool sent = LanWrite(Winsock1(), command);
        OweSourcePause(gCmdDelay);
        return sent ? QString() : QStringLiteral("ERROR: LAN command send failure.");
    }
    default:
        return QString();
    }
}

// Input still waiting on the serial link or the LAN belongs to an earlier exchange that gave up
// on it; taken for the next reply it would shift every reply after it by one.
void DiscardStaleInput()
{
    if (gInterfaceType == IF_SERIAL) {
        if (Comm1().isOpen())
            Comm1().clear(QSerialPort::Input);
    } else if (gInterfaceType == IF_LAN) {
        QTcpSocket &socket = Winsock1();
        // Most often nothing waits: the check costs one look, not a wait of the socket's own.
        for (int pass = 0; pass < kStalePasses && LanInputWaiting(socket)
                           && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(0));
             ++pass)
            socket.readAll();
    }
}

// How long a serial query waits for its reply: a reply timer of 0 would never run out, and the
// poll callers expect an answer within 2 s.
int SerialReplyWaitMs(int timeoutSeconds)
{
    return timeoutSeconds > 0 ? std::min(timeoutSeconds, kMaxTimeoutSeconds) * 1000 : kSerialZeroTimeoutMs;
}

// How long a LAN query waits for its reply: its own time-out above 1 s, else the standing one.
int LanReplyWaitMs(int timeoutSeconds)
{
    if (timeoutSeconds > 1)
        return std::min(timeoutSeconds, kMaxTimeoutSeconds) * 1000;
    return gLanTimeout > 0 ? gLanTimeout : kDefaultLanTimeoutMs;
}

// ---------------------------------------------------------------------------------------------
// Keeping replies in step with their queries
// ---------------------------------------------------------------------------------------------

// A query that gave up on its reply leaves that reply on its way. Read after the next query's
// write, it would be taken for that query's answer, and every reply after it would shift by
// one. So before the next query the link is brought back in step: "*opc?" is asked two to four
// times in one message, a different number of times on each attempt, so that neither a late
// "1" nor the answer to an earlier attempt can pass for this one; every line before this
// answer is discarded. Only then is the query written.

int s_stepMarkerRepeats = 4;

// The last query was not written: its link stayed out of step although lines came (see
// LastQueryHeldOnUnusableReplies).
bool s_heldOnUnusableReplies = false;

QString StepMarker(int repeats)
{
    QStringList questions;
    for (int i = 0; i < repeats; ++i)
        questions << QStringLiteral("*opc?");
    return questions.join(QLatin1Char(';'));
}

// The answer to StepMarker(repeats): one field a question, each of them 1, or 0 from a source
// whose firmware test holds "*opc?" at 0 while it runs (it would otherwise never come back in
// step during the test). The number of fields alone tells the marker from a late reply.
bool IsStepMarkerAnswer(const QString &line, int repeats)
{
    const QStringList fields = line.split(QLatin1Char(';'));
    return fields.size() == repeats && std::all_of(fields.begin(), fields.end(), [](const QString &f) {
               double v = -1;
               return TryLeadingNumber(f, v) && (v == 1 || v == 0);
           });
}

// Reads the lines arriving on device until the answer to StepMarker(repeats) comes, within
// waitMs and while the link is up, and discards every other line, counting them in discarded.
// False when it did not come.
bool AwaitStepMarker(QIODevice &device, int repeats, int waitMs, const std::function<bool()> &linkUp,
                     QString &answer, int &discarded)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        while (device.canReadLine()) {
            const QString line = QString::fromLatin1(device.readLine()).trimmed();
            if (IsStepMarkerAnswer(line, repeats)) {
                answer = line;
                return true;
            }
            ++discarded;
        }
        if (deadline.hasExpired() || !linkUp())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!device.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), kStepPollMs))))
            QThread::msleep(1);   // a device that fails at once must not make this loop spin
    }
}

// Brings an out-of-step serial or LAN link back in step (see above), showing the exchange in
// the bus monitor. False when the source did not answer within waitMs: the link stays out of
// step and the query must not be written, or it would take the late answers for its own.
bool BringLinkInStep(int link, int waitMs)
{
    s_stepMarkerRepeats = s_stepMarkerRepeats >= 4 ? 2 : s_stepMarkerRepeats + 1;
    const int repeats = s_stepMarkerRepeats;
    const QString marker = StepMarker(repeats);
    CopyCommand(marker);
    DiscardStaleInput();
    QString answer;
    bool inStep = false;
    int discarded = 0;
    // Its answer may take as long to start as a query's reply.
    waitMs += link == IF_SERIAL ? qRound(SerialPauseMs(marker.size())) : qMax(0, gCmdDelay) + qMax(0, gLanRecDelay);
    if (link == IF_SERIAL) {
        QSerialPort &port = Comm1();
        inStep = WriteSerial(marker) == 0
                 && AwaitStepMarker(port, repeats, waitMs, [&port] { return port.isOpen(); }, answer, discarded);
        gSerialOutOfStep = !inStep;
    } else {
        QTcpSocket &socket = Winsock1();
        inStep = LanWrite(socket, marker)
                 && AwaitStepMarker(socket, repeats, waitMs,
                                    [&socket] { return socket.state() == QAbstractSocket::ConnectedState; },
                                    answer, discarded);
        gLanOutOfStep = !inStep;
    }
    s_heldOnUnusableReplies = !inStep && discarded > 0;
    CopyReply(answer);
    if (inStep)
        SettleSourcePause();
    return inStep;
}

// True when the query may be written: the link is in step, or has just been brought back.
bool LinkReadyForQuery(int unit, int timeoutSeconds)
{
    if (gInterfaceType == IF_SERIAL && unit == 0 && gSerialOutOfStep)
        return BringLinkInStep(IF_SERIAL, SerialReplyWaitMs(timeoutSeconds));
    if (gInterfaceType == IF_LAN && gLanOutOfStep)
        return BringLinkInStep(IF_LAN, LanReplyWaitMs(timeoutSeconds));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Queries on each link
// ---------------------------------------------------------------------------------------------

QString SerialQuery(const QString &query, int timeoutSeconds, TrappedError &error)
{
    QSerialPort &port = Comm1();
    DiscardStaleInput();
    WriteSerial(query);
    gQueryInProgress = -1;
    if (!port.isOpen()) {
        error = {kSerialDeviceUnavailable, port.errorString()};
        return QString();
    }
    if (TimeoutOverflows(timeoutSeconds, error)) {
        gSerialOutOfStep = true;   // the query went out; its reply is not read
        return QString();
    }
    const int intervalMs = SerialReplyWaitMs(timeoutSeconds);
    // The reply timer used to start after the write's pause: the pause lengthens the wait for
    // the first character, and the reply is taken as soon as it is in.
    StartOneShot(Timer1(), intervalMs + qRound(SerialPauseMs(query.size())));
    while (port.bytesAvailable() == 0 && TimerEnabled(Timer1()))
        PumpSerial();
    if (port.bytesAvailable() == 0) {
        Timer1().stop();
        gSerialOutOfStep = true;
        return QString();
    }
    // The reply gets a full time-out from its first character; a port that never stops
    // delivering characters is given up after twice that. A whole line with nothing more
    // waiting ends the read at once: one more poll would add its wait to every query.
    StartOneShot(Timer1(), intervalMs);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    QString reply;
    for (;;) {
        reply += QString::fromLatin1(port.readAll());
        if (reply.startsWith(QLatin1Char('\n')))
            reply.remove(0, 1);
        const bool moreWaiting = port.bytesAvailable() > 0 && sinceFirst.elapsed() < 2 * intervalMs;
        const bool lineOpen = !reply.contains(QLatin1Char('\n')) && TimerEnabled(Timer1());
        if (!moreWaiting && !lineOpen)
            break;
        PumpSerial();
    }
    Timer1().stop();
    // A reply the timer cut before its line feed is taken as it stands, but the rest of it may
    // still be on its way.
    if (!reply.contains(QLatin1Char('\n')))
        gSerialOutOfStep = true;
    else
        SettleSourcePause();
    reply = reply.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0);
    if (reply.startsWith(QChar(0)))
        reply.remove(0, 1);
    return reply;
}

QString GpibQuery(int unit, const QString &query, int timeoutSeconds)
{
    FrontPanelTick();
    Send(gGpibBoard, GpibAddress(unit), query + QLatin1Char(' '), NLend);
    if (ibsta & ERR)
        return QString();
    gQueryInProgress = -1;
    const bool longWait = timeoutSeconds > 2;
    if (longWait)
        ibtmo(gGpibBoard, timeoutSeconds == 3 ? T3s : timeoutSeconds <= 10 ? T10s : T30s);
    QString buffer(kGpibReplyBuffer, QLatin1Char(' '));
    // The device holds the bus until its reply is ready, so the read starts at once; a reply
    // that comes within the pause the read used to wait first is still this query's.
    ReceiveWithGrace(gGpibBoard, GpibAddress(unit), buffer, 1, gCmdDelay);
    QString reply;
    if (!(ibsta & ERR)) {
        const int lf = buffer.indexOf(QLatin1Char('\n'));
        reply = lf < 0 ? buffer : buffer.left(lf);
        SettleSourcePause();
    }
    if (longWait)
        ibtmo(gGpibBoard, T1s);   // the standing time-out, also after a failed read
    return reply;
}

QString LanQuery(const QString &query, int timeoutSeconds, TrappedError &error)
{
    QTcpSocket &socket = Winsock1();
    DiscardStaleInput();
    const bool sent = LanWrite(socket, query);
    gQueryInProgress = -1;
    if (timeoutSeconds > 1) {
        if (TimeoutOverflows(timeoutSeconds, error)) {
            gLanOutOfStep = gLanOutOfStep || sent;   // as in SerialQuery
            return QString();
        }
        SetLanTimeout(timeoutSeconds * 1000);
    }
    // The pauses that used to come before the read (the command delay, and more for an array)
    // now only lengthen the wait: the reply is taken as soon as it is in.
    const bool array = query.contains(QLatin1String(":ARR")) || query.contains(QLatin1String(":arr"));
    const int extraWaitMs = qMax(0, gCmdDelay) + (array ? kLanArrayWaitMs : 0);
    bool complete = false;
    const QString reply = LanReadReply(socket, &complete, extraWaitMs);
    if (sent && !complete)
        gLanOutOfStep = true;
    if (complete)
        SettleSourcePause();
    return reply;
}

// Sends the query and reads its reply on the configured link; sets gQueryInProgress once the
// query is on the link.
QString QueryLink(int unit, const QString &query, int timeoutSeconds, TrappedError &error)
{
    switch (gInterfaceType) {
    case IF_SERIAL:
        // The serial link has no address: only the first unit is reached through it.
        return unit == 0 ? SerialQuery(query, timeoutSeconds, error) : QString();
    case IF_GPIB:
        return GpibQuery(unit, query, timeoutSeconds);
    case IF_LAN:
        return LanQuery(query, timeoutSeconds, error);
    default:
        return QString();
    }
}

// SendCommand's send: the monitor copy, then the link. A failed send is not the caller's to
// handle, but the engineer must see that the command did not reach the source.
void SendNow(int unit, const QString &command, const QString &monitorText)
{
    CopyCommand(monitorText);
    const QString failure = Transmit(unit, command);
    if (!failure.isEmpty())
        SetStatusPanelText(1, failure);
}

// Sends the commands held during a query. Commands that come in while these go out (through
// the events a serial write processes) queue behind them, so the order of the calls holds.
void SendHeldCommands()
{
    ++s_sendingHeld;
    while (!s_heldCommands.isEmpty() && !QueryUnderWay()) {
        const HeldCommand held = s_heldCommands.takeFirst();
        SendNow(held.unit, held.command, held.monitorText);
    }
    --s_sendingHeld;
}

// ---------------------------------------------------------------------------------------------
// Sample-array replies
// ---------------------------------------------------------------------------------------------

constexpr int kArrayReadTimeoutMs = 3000;    // bound of every link's array read
constexpr int kArrayReplyLimit = 65536 + 16; // larger than any block the source sends
constexpr int kArrayPollMs = 10;
constexpr int kTerminatorWaitMs = 50;        // for the line feed that follows a block
constexpr int kEchoHexChars = 32;
constexpr int kEchoBinaryChars = 7;

enum class BlockProgress { Incomplete, Complete, NotBlock };

// How far the start of a reply has come: a whole definite-length block (total = its length),
// a reply that is no block and has ended (total = its length before the line feed), or not yet.
BlockProgress BlockState(const QByteArray &data, qsizetype &total)
{
    if (data.isEmpty())
        return BlockProgress::Incomplete;
    bool isBlock = data[0] == '#';
    if (isBlock) {
        if (data.size() < 2)
            return BlockProgress::Incomplete;
        const int digits = data[1] - '0';
        isBlock = digits >= 1 && digits <= 9;
        if (isBlock) {
            if (data.size() < 2 + digits)
                return BlockProgress::Incomplete;
            qsizetype length = 0;
            for (int i = 0; i < digits && isBlock; ++i) {
                const char c = data[2 + i];
                isBlock = c >= '0' && c <= '9';
                length = length * 10 + (c - '0');
            }
            if (isBlock) {
                total = 2 + digits + length;
                if (total > kArrayReplyLimit) {
                    total = data.size();
                    return BlockProgress::NotBlock;
                }
                return data.size() >= total ? BlockProgress::Complete : BlockProgress::Incomplete;
            }
        }
    }
    // Any other reply is a line.
    const qsizetype lf = data.indexOf('\n');
    if (lf < 0) {
        if (data.size() < kArrayReplyLimit)
            return BlockProgress::Incomplete;
        total = data.size();
        return BlockProgress::NotBlock;
    }
    total = lf > 0 && data[lf - 1] == '\r' ? lf - 1 : lf;
    return BlockProgress::NotBlock;
}

// Takes what has arrived into reply: status and data by how far the reply has come.
bool TakeReply(const QByteArray &data, ArrayReply &reply)
{
    qsizetype total = 0;
    const BlockProgress state = BlockState(data, total);
    if (state == BlockProgress::Incomplete)
        return false;
    reply.data = data.left(total);
    if (state == BlockProgress::Complete) {
        reply.status = ArrayReplyStatus::Complete;
    } else {
        reply.status = ArrayReplyStatus::NotBlock;
        reply.errorText = QStringLiteral("The reply is not a sample array.");
    }
    return true;
}

// A stream link (serial port or socket) as the array reader uses it.
struct StreamLink {
    std::function<QByteArray()> readAvailable;
    std::function<void(int)> waitForData;   // at most ms, returns early when data comes
    std::function<bool()> up;
    bool boundFromLastCharacter;            // serial: the time-out runs from the last character
};

// Collects a block reply from a stream link, letting window events run between reads, within
// the link's bound; then waits briefly for the block's line feed and drops what else came.
void CollectBlock(const StreamLink &link, const ArrayQuery &request, int graceMs, ArrayReply &reply)
{
    QByteArray data;
    QElapsedTimer quiet;
    quiet.start();
    // The reply may take graceMs longer than the bound to start: the time the read used to wait
    // before it began.
    qint64 boundMs = kArrayReadTimeoutMs + qMax(0, graceMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const QByteArray more = link.readAvailable();
        if (!more.isEmpty()) {
            data += more;
            if (link.boundFromLastCharacter) {
                quiet.restart();
                boundMs = kArrayReadTimeoutMs;
            }
        }
        if (TakeReply(data, reply))
            break;
        reply.data = data;
        if (request.abortRequested && request.abortRequested()) {
            reply.status = ArrayReplyStatus::Aborted;
            reply.errorText = QStringLiteral("Transfer aborted.");
            return;
        }
        if (!link.up()) {
            reply.status = ArrayReplyStatus::Short;
            reply.errorText = gInterfaceType == IF_LAN ? LanStateText(Winsock1())
                                                       : QStringLiteral("Serial port closed.");
            return;
        }
        if (quiet.elapsed() >= boundMs) {
            reply.status = ArrayReplyStatus::Short;
            reply.errorText = LanTimeoutText(kArrayReadTimeoutMs);
            return;
        }
        link.waitForData(kArrayPollMs);
    }
    if (reply.status != ArrayReplyStatus::Complete)
        return;
    // The line feed after the block belongs to this reply: left behind, it would be taken for
    // the next reply.
    QByteArray rest = data.mid(reply.data.size());
    QElapsedTimer t;
    t.start();
    while (!rest.contains('\n') && t.elapsed() < kTerminatorWaitMs && link.up()) {
        link.waitForData(kArrayPollMs);
        rest += link.readAvailable();
    }
}

void ReadGpibBlock(int graceMs, ArrayReply &reply)
{
    QString buffer(kArrayReplyLimit, QLatin1Char(' '));
    ReceiveWithGrace(gGpibBoard, GpibAddress(0), buffer, STOPend, graceMs);
    const bool failed = ibsta & ERR;
    QByteArray data = buffer.left(int(qBound(0L, ibcntl, long(kArrayReplyLimit)))).toLatin1();
    // A reply that is no block ends with END, a line feed or not.
    if (!failed && !data.startsWith('#') && !data.contains('\n'))
        data += '\n';
    if (TakeReply(data, reply))
        return;
    reply.data = data;
    reply.status = ArrayReplyStatus::Short;
    reply.errorText = QStringLiteral("Error getting the sample array from the source.")
                      + GpibStatusText() + GpibErrorText() + GpibCountText();
}

void EchoArrayReply(const QByteArray &data)
{
    if (!gMonitorCommands || data.isEmpty())
        return;
    AddMonitorLine(QString::fromLatin1(data.left(gArrayAscii ? kEchoHexChars : kEchoBinaryChars)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public routines
// ---------------------------------------------------------------------------------------------

bool QueryUnderWay()
{
    return gQueryInProgress || TransportBusyFlags.Query;
}

bool LastQueryHeldOnUnusableReplies()
{
    return s_heldOnUnusableReplies;
}

void SetFrontPanelTickHook(std::function<void()> hook)
{
    s_frontPanelTick = std::move(hook);
}

void SendCommand(int unit, const QString &command)
{
    SendCommand(unit, command, command);
}

void SendCommand(int unit, const QString &command, const QString &monitorText)
{
    // Held, not dropped: an Output Off pressed during a query must still reach the source.
    if (QueryUnderWay() || s_sendingHeld > 0) {
        s_heldCommands.append({unit, command, monitorText});
        return;
    }
    SendNow(unit, command, monitorText);
}

QString SendCommandChecked(int unit, const QString &command)
{
    if (QueryUnderWay())
        return QStringLiteral("Query in progress, command aborted");
    SendHeldCommands();   // anything held goes first, as it was asked for first
    CopyCommand(command);
    const QString sendError = Transmit(unit, command);
    const QString queueErrors = ReadErrorQueue();
    return queueErrors.isEmpty() ? sendError : queueErrors;
}

QString QuerySource(int unit, const QString &query, int timeoutSeconds)
{
    s_heldOnUnusableReplies = false;
    if (TransportBusyFlags.Query)
        return QString();
    TransportBusyFlags.Query = -1;
    if (!LinkReadyForQuery(unit, timeoutSeconds)) {
        // Not written: its reply could not be told from the late ones still coming.
        TransportBusyFlags.Query = 0;
        SendHeldCommands();
        return QString();
    }
    CopyCommand(query);

    TrappedError error;
    QString reply = QueryLink(unit, query, timeoutSeconds, error);
    if (error.number != 0) {
        reply.clear();
        MsgBox(error.number == kSerialDeviceUnavailable
                   ? QStringLiteral("Device Unavailable Error. Com Port in use by other Program!")
                   : QLatin1String("Trapped Error ") + error.text,
               vbInformation);
    } else {
        CopyReply(reply);
    }
    TransportBusyFlags.Query = 0;
    gQueryInProgress = 0;
    SendHeldCommands();
    return reply;
}

ArrayReply QueryArrayReply(const ArrayQuery &request)
{
    s_heldOnUnusableReplies = false;
    ArrayReply reply;
    if (gInterfaceType != IF_SERIAL && gInterfaceType != IF_GPIB && gInterfaceType != IF_LAN)
        return reply;   // NoLink
    if (QueryUnderWay()) {
        reply.status = ArrayReplyStatus::Busy;
        reply.errorText = QStringLiteral("Query in progress, command aborted");
        return reply;
    }
    SendHeldCommands();   // commands held earlier go out first, as they were asked for first
    TransportBusyFlags.Query = -1;
    if (!LinkReadyForQuery(0, kArrayReadTimeoutMs / 1000)) {
        // Late replies may still come: read after the fetch, they would be taken for its data.
        reply.status = ArrayReplyStatus::SendFailed;
        reply.errorText = QStringLiteral("ERROR: The source is not answering; the query was not sent.");
        TransportBusyFlags.Query = 0;
        SendHeldCommands();
        return reply;
    }

    const QString query = gInterfaceType == IF_LAN && !request.lanQuery.isEmpty() ? request.lanQuery
                                                                                   : request.query;
    DiscardStaleInput();
    if (gInterfaceType == IF_GPIB)
        ibtmo(gGpibBoard, T3s);
    CopyCommand(query);
    const QString sendError = Transmit(0, query);
    if (!sendError.isEmpty()) {
        reply.status = ArrayReplyStatus::SendFailed;
        reply.errorText = gInterfaceType == IF_GPIB ? QStringLiteral("ERROR: Error sending IEEE command") : sendError;
    } else {
        gQueryInProgress = -1;
        // The reply is read as soon as it is in; the pauses the read used to wait first (the
        // command's own and the caller's) only lengthen the wait for it.
        const int pauseMs = gInterfaceType == IF_SERIAL ? qRound(SerialPauseMs(query.size())) : qMax(0, gCmdDelay);
        const int graceMs = pauseMs + qRound(qMax(0.0f, request.settleSeconds) * 1000.0f);
        switch (gInterfaceType) {
        case IF_GPIB:
            ReadGpibBlock(graceMs, reply);
            break;
        case IF_LAN: {
            QTcpSocket &socket = Winsock1();
            CollectBlock({[&socket] { return socket.readAll(); },
                          [&socket](int ms) { socket.waitForReadyRead(ms); },
                          [&socket] { return socket.state() == QAbstractSocket::ConnectedState; }, false},
                         request, graceMs, reply);
            break;
        }
        default: {
            QSerialPort &port = Comm1();
            CollectBlock({[&port] { return port.readAll(); },
                          [&port](int ms) {
                              if (!port.waitForReadyRead(ms))
                                  QThread::msleep(1);
                          },
                          [&port] { return port.isOpen(); }, true},
                         request, graceMs, reply);
            break;
        }
        }
        EchoArrayReply(reply.data);
        if (reply.complete())
            SettleSourcePause();
        // A block that did not come whole may still be arriving, and a reply that was no block
        // may have been a late one, with the block behind it.
        if (!reply.complete()) {
            if (gInterfaceType == IF_SERIAL)
                gSerialOutOfStep = true;
            else if (gInterfaceType == IF_LAN)
                gLanOutOfStep = true;
        }
    }
    if (gInterfaceType == IF_GPIB)
        ibtmo(gGpibBoard, T1s);   // the standing time-out
    TransportBusyFlags.Query = 0;
    gQueryInProgress = 0;
    SendHeldCommands();
    return reply;
}

namespace {

// How the line of an unread queue (below) ends when nothing came.
const QString kNoReplyCame = QStringLiteral(": no reply came.");

// The line that ReadErrorQueue adds for a reply that is no entry of the queue.
QString ErrorQueueUnreadText(const QString &reply)
{
    const QString link = QStringLiteral(" (") + LinkStatusText() + QStringLiteral(")");
    if (reply.isEmpty())
        return QStringLiteral("\r\n") + kErrorQueueUnreadText + link + kNoReplyCame;
    // What came is shown as text the source could have sent, and not at any length.
    QString shown;
    for (const QChar c : reply.left(40))
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7f ? c : QLatin1Char('?');
    return QStringLiteral("\r\n") + kErrorQueueUnreadText + link + QStringLiteral(": it answered \"") + shown
           + (reply.size() > 40 ? QStringLiteral("...") : QString()) + QStringLiteral("\".");
}

QString GaveUpText()
{
    return QStringLiteral("\r\nERROR: Error queue read stopped after %1 entries.").arg(kMaxErrorQueueEntries);
}

} // namespace

QString ReadErrorQueue()
{
    QString reply = QuerySource(0, QStringLiteral("syst:err?"), 2);
    QString errors;
    int entries = 0;
    for (;;) {
        if (!IsErrorQueueReply(reply)) {
            // Nothing came, or something that is no entry of the queue: the queue was not read,
            // which is not the same as an empty one. Without a link (simulation, or one that has
            // gone and is reported as such) there is no queue to read.
            if (gInterfaceType != IF_SIMULATION && !SourceLinkGone())
                errors += ErrorQueueUnreadText(reply);
            break;
        }
        if (LeadingNumber(reply) == 0)
            break;
        if (entries == kMaxErrorQueueEntries) {
            errors += GaveUpText();
            break;
        }
        errors += QLatin1String("\r\n") + reply;
        ++entries;
        reply = QuerySource(0, QStringLiteral("syst:err?"), 2);
    }
    return errors;
}

bool ErrorQueueReadGaveUp(const QString &errors)
{
    return errors.endsWith(GaveUpText());
}

bool ErrorQueueUnread(const QString &errors)
{
    return errors.contains(kErrorQueueUnreadText);
}

bool ErrorQueueUnanswered(const QString &errors)
{
    return ErrorQueueUnread(errors) && errors.endsWith(kNoReplyCame);
}

const QString kErrorQueueUnreadText = QStringLiteral("The AC source's error queue could not be read");

void SendToAllUnits(const QString &command)
{
    if (!IsMultiUnit(gModelIndex)) {
        SendCommand(0, command);
        return;
    }
    const int step = IsSplitPhase(gModelIndex) ? 2 : 1;
    for (int unit = 0; unit <= 2; unit += step)
        SendCommand(unit, command);
}

double LeadingNumber(const QString &text)
{
    double value = 0;
    return TryLeadingNumber(text, value) ? value : 0;
}

bool IsPlainNumber(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isDigit = [&](qsizetype k) { return k < n && text[k].unicode() >= u'0' && text[k].unicode() <= u'9'; };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    for (; isDigit(i); ++i)
        ++digits;
    if (i < n && text[i] == u'.')
        for (++i; isDigit(i); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            ++i;
    }
    return i == n;
}

bool TryLeadingNumber(const QString &text, double &value, bool *overflow)
{
    value = 0;
    if (overflow)
        *overflow = false;
    int i = 0;
    const int n = int(text.size());
    const QChar *const chars = text.constData();
    auto isDigit = [&](int k) { return k < n && chars[k].unicode() >= u'0' && chars[k].unicode() <= u'9'; };
    while (i < n && (chars[i] == QLatin1Char(' ') || chars[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (chars[i] == QLatin1Char('-') || chars[i] == QLatin1Char('+')))
        ++i;
    int digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && chars[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent counts only when digits follow it.
    if (i < n && (chars[i] == QLatin1Char('e') || chars[i] == QLatin1Char('E'))) {
        int k = i + 1;
        if (k < n && (chars[k] == QLatin1Char('-') || chars[k] == QLatin1Char('+')))
            ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            i = k;
        }
    }
    // The number's characters are all ASCII: converted as they stand, without the locale, rounded
    // to the nearest double. A leading plus is no part of the converter's form.
    const int from = chars[start] == QLatin1Char('+') ? start + 1 : start;
    char ascii[64];
    double v = 0;
    bool ok = false;
    if (i - from <= int(sizeof ascii)) {
        for (int k = from; k < i; ++k)
            ascii[k - from] = char(chars[k].unicode());
        const auto result = std::from_chars(ascii, ascii + (i - from), v);
        ok = result.ec == std::errc() && result.ptr == ascii + (i - from);
    } else {
        v = text.mid(start, i - start).toDouble(&ok);
    }
    // The text is a well-formed number here: a refusal can only be a value beyond a double.
    if (!ok || !std::isfinite(v)) {
        if (overflow)
            *overflow = true;
        return false;
    }
    value = v;
    return true;
}
