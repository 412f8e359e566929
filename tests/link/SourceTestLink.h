// Test fixture of the source queries: opens the station's link of a given kind to a running
// emulator with fast pacing, and puts every link back afterwards.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"
#include "support/Emulator.h"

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

// Makes kind (IF_LAN, IF_SERIAL, IF_GPIB) the station's link to emu; false when it cannot.
inline bool ConnectSourceLink(Emulator &emu, int kind)
{
    gInterfaceType = kind;
    gCmdDelay = 0;
    gLanRecDelay = 2;
    SetLanTimeout(2000);
    switch (kind) {
    case IF_LAN: {
        LanConnect(Winsock1(), QStringLiteral("127.0.0.1"), emu.tcpPort());
        QElapsedTimer t;
        t.start();
        while (LanState(Winsock1()) != kLanConnected && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return LanState(Winsock1()) == kLanConnected;
    }
    case IF_SERIAL:
        SetSerialDevicePath(1, emu.ptyPath());
        gCommPort = 1;
        ConfigureSerialPort(1, gBaudIndex, 0);
        return OpenSerialPort() == 0;
    case IF_GPIB:
        SetGpibBus(emu.gpibBus());
        gSourceAddress = 1;
        gGpibBoard = 0;
        return true;
    default:
        return false;
    }
}

// The traffic of the link kind's endpoint in the emulator's log.
inline QString SourceEndpoint(int kind)
{
    return kind == IF_LAN ? QStringLiteral("tcp") : kind == IF_SERIAL ? QStringLiteral("pty") : QStringLiteral("gpib:1");
}
