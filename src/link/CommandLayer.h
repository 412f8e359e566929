// The command layer: every command, query and error-queue read to the source goes through
// these routines, whatever the link. They pace the link, copy the traffic into the bus
// monitor and keep commands from cutting in between a query and its reply.
#pragma once

#include <QString>
#include <functional>

// Sends one command (no terminator) to the source at the unit offset. A command that arrives
// while a query waits for its reply is held and sent, in order, as soon as that query ends.
void SendCommand(int unit, const QString &command);

// Sends one command, then reads the error queue. Returns the source's errors, else the send
// failure text, else an empty text; "Query in progress, command aborted" when a query waits.
QString SendCommandChecked(int unit, const QString &command);

// Sends a query and returns its reply read within timeoutSeconds (0 to 32), or an empty text
// when nothing came. A query issued while another waits returns an empty text at once and
// touches nothing.
QString QuerySource(int unit, const QString &query, int timeoutSeconds);

// Reads "syst:err?" until the source answers 0; returns each error preceded by CR LF, or an
// empty text when the queue held none. Gives up after 32 errors and says so.
QString ReadErrorQueue();

// Sends one command to every unit of the source (unit 0 unless the model has several units).
void SendToAllUnits(const QString &command);

// The main window's front-panel lock: called on GPIB before every send and query; ticks the
// lock box when it is clear (its handler then puts the source into remote operation).
void SetFrontPanelTickHook(std::function<void()> hook);

// The numeric value of a reply as the error queue reads it: the leading number after blanks,
// up to the first character that cannot continue it; 0 for an empty or non-numeric text.
double LeadingNumber(const QString &text);

// Longest error queue read before giving up on a source that never answers 0.
constexpr int kMaxErrorQueueEntries = 32;
