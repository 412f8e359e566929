// Test fixture of the source queries: opens the station's link of a given kind to a running
// emulator with fast pacing, and puts every link back afterwards.
#pragma once

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"
#include "support/Emulator.h"
#include "support/StationLink.h"

inline void ResetSourceTestLinks()
{
    ResetSerialLink();
    ResetLanLink();
    ResetGpib();
    ResetStatusPanels();
    ResetLinkGlobals();
    MsgBoxSeam::reset();
    gWaitTimeScale = 1.0;
}

// Makes kind (IF_LAN, IF_SERIAL, IF_GPIB) the station's link to emu with fast pacing; false
// when it cannot.
inline bool ConnectSourceLink(Emulator &emu, int kind)
{
    gCmdDelay = 0;
    gLanRecDelay = 2;
    gCommPort = 1;
    return ConnectStationLink(emu, kind);
}
