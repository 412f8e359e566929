// Opens the station's own link of a given kind (LAN, serial, GPIB) to a running emulator, the
// way detection leaves it. Pacing and read delays stay with the caller.
#pragma once

#include <QString>

class Emulator;

// Makes kind (IF_LAN, IF_SERIAL, IF_GPIB) the station's link to emu; false when the link
// could not be opened within a few seconds.
bool ConnectStationLink(Emulator &emu, int kind);

// The emulator's traffic-log endpoint that a link kind reaches ("tcp", "pty", "gpib:1").
QString EmulatorEndpoint(int kind);
