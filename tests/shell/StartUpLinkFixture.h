// Test pieces of the start-up tests that run against the emulator: a fresh program state, and
// the stored link the station starts on.
#pragma once

#include <QString>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/Waits.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"

// Globals, links, stored settings and message boxes as a program start finds them.
inline void ResetForStartUp()
{
    ResetLinkGlobals();
    ResetShellGlobals();
    ResetMeasureGlobals();
    ResetLanLink();
    ResetSerialLink();
    ResetGpib();
    AppSettingsSeam::Clear();
    MsgBoxSeam::reset();
    gWaitTimeScale = 1;
}

// Stores the link the station starts on. The pacing delays are cut short: the emulator answers
// at once, and the conversation, not its pace, is under test.
inline void StoreStartUpLink(int bus, const QString &ip = QString(), int port = 0)
{
    SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QString::number(bus));
    SaveSetting(QStringLiteral("Interface"), QStringLiteral("CmdDelay"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Interface"), QStringLiteral("LANrecDelay"), QStringLiteral("1"));
    if (!ip.isEmpty())
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("IPAdress"), ip);
    if (port)
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("SocketPort"), QString::number(port));
}
