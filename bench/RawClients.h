// The yardsticks of the query benchmarks: minimal clients of our own that write a query to the
// emulator's endpoint of one link and read its reply line, with none of the station's layers.
#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

class Emulator;

class RawClient {
public:
    virtual ~RawClient() = default;
    // Writes query and its terminator and returns the reply line without its line feed; empty
    // when none came within two seconds.
    virtual QByteArray ask(const QByteArray &query) = 0;
    // Writes a command and its terminator; nothing is read.
    virtual void send(const QByteArray &command) = 0;
    // Replays messages in order: each query (a message holding "?") is asked and its reply read,
    // each command only written, and after each message the client sleeps waitsAfter of it in
    // seconds (none when waitsAfter is shorter): the pacing a source needs. False when a query
    // got no reply.
    bool replay(const QList<QByteArray> &messages, const QList<double> &waitsAfter = {});
};

// The client of link kind (IF_LAN, IF_SERIAL at 115200 baud, IF_GPIB at the source's address)
// on emu's endpoint; null when it cannot be opened.
std::unique_ptr<RawClient> OpenRawClient(Emulator &emu, int kind);
