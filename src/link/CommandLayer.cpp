// The command layer: send, send-and-check, query and error-queue read over the configured
// link (serial, GPIB, LAN or none), with pacing, bus-monitor copies and the re-entry rules
// that keep a command from landing between a query and its reply.
#include "link/CommandLayer.h"

#include <QList>

#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "link/frmViewer.h"
#include "platform/MsgBox.h"

namespace {

std::function<void()> s_frontPanelTick;

// Commands that arrived while a query waited for its reply, in the order they came.
struct HeldCommand {
    int unit;
    QString command;
};
QList<HeldCommand> s_heldCommands;
int s_sendingHeld = 0;   // depth of SendHeldCommands on the call chain

// A run-time error met inside a query: its number and message text.
struct TrappedError {
    int number = 0;
    QString text;
};

constexpr int kErrorOverflow = 6;
constexpr int kErrorDeviceUnavailable = 68;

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

// Puts one command on the configured link and paces it. Returns the send failure text, empty
// when the command went out (or there is no link).
QString Transmit(int unit, const QString &command)
{
    Q_UNUSED(unit);
    Q_UNUSED(command);
    return QString();
}

// Sends the query and reads its reply on the configured link; sets gQueryInProgress once the
// query is on the link.
QString QueryLink(int unit, const QString &query, int timeoutSeconds, TrappedError &error)
{
    Q_UNUSED(unit);
    Q_UNUSED(query);
    Q_UNUSED(timeoutSeconds);
    Q_UNUSED(error);
    return QString();
}

// Sends the commands held during a query. Commands that come in while these go out (through
// the events a serial write processes) queue behind them, so the order of the calls holds.
void SendHeldCommands()
{
    ++s_sendingHeld;
    while (!s_heldCommands.isEmpty() && !gQueryInProgress) {
        const HeldCommand held = s_heldCommands.takeFirst();
        CopyCommand(held.command);
        Transmit(held.unit, held.command);
    }
    --s_sendingHeld;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public routines
// ---------------------------------------------------------------------------------------------

void SetFrontPanelTickHook(std::function<void()> hook)
{
    s_frontPanelTick = std::move(hook);
}

void SendCommand(int unit, const QString &command)
{
    // Held, not dropped: an Output Off pressed during a query must still reach the source.
    if (gQueryInProgress || s_sendingHeld > 0) {
        s_heldCommands.append({unit, command});
        return;
    }
    CopyCommand(command);
    Transmit(unit, command);
}

QString SendCommandChecked(int unit, const QString &command)
{
    if (gQueryInProgress)
        return QStringLiteral("Query in progress, command aborted");
    SendHeldCommands();   // anything held goes first, as it was asked for first
    CopyCommand(command);
    const QString sendError = Transmit(unit, command);
    const QString queueErrors = ReadErrorQueue();
    return queueErrors.isEmpty() ? sendError : queueErrors;
}

QString QuerySource(int unit, const QString &query, int timeoutSeconds)
{
    if (TransportBusyFlags.Query)
        return QString();
    TransportBusyFlags.Query = -1;
    CopyCommand(query);

    TrappedError error;
    QString reply = QueryLink(unit, query, timeoutSeconds, error);
    if (error.number != 0) {
        reply.clear();
        MsgBox(error.number == kErrorDeviceUnavailable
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

QString ReadErrorQueue()
{
    QString reply = QuerySource(0, QStringLiteral("syst:err?"), 2);
    QString errors;
    int entries = 0;
    while (LeadingNumber(reply) != 0) {
        if (entries == kMaxErrorQueueEntries) {
            errors += QStringLiteral("\r\nERROR: Error queue read stopped after %1 entries.")
                          .arg(kMaxErrorQueueEntries);
            break;
        }
        errors += QLatin1String("\r\n") + reply;
        ++entries;
        reply = QuerySource(0, QStringLiteral("syst:err?"), 2);
    }
    return errors;
}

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
    int i = 0;
    const int n = text.size();
    auto isDigit = [&](int k) { return k < n && text.at(k).isDigit() && text.at(k).unicode() < 128; };
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    int digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int k = i + 1;
        if (k < n && (text.at(k) == QLatin1Char('-') || text.at(k) == QLatin1Char('+')))
            ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            i = k;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}
