// Opens the station's own link of a given kind (LAN, serial, GPIB) to a running emulator, the
// way detection leaves it. Pacing and read delays stay with the caller.
#pragma once

#include <QString>
#include <QStringList>

class Emulator;

// Makes kind (IF_LAN, IF_SERIAL, IF_GPIB) the station's link to emu; false when the link
// could not be opened within a few seconds.
bool ConnectStationLink(Emulator &emu, int kind);

// The emulator's traffic-log endpoint that a link kind reaches ("tcp", "pty", "gpib:1").
QString EmulatorEndpoint(int kind);

// What the source received on the link of kind, in order, once the last message has arrived:
// the log is read over another connection, which may overtake the link, so it is read again
// every 20 ms (for up to a second) until it stops growing.
QStringList SettledTraffic(const Emulator &emu, int kind);
