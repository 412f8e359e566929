// Opening the station's link to the emulator for tests.
#include "support/StationLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "support/Emulator.h"

namespace {
constexpr int kConnectTimeoutMs = 5000;
}

bool ConnectStationLink(Emulator &emu, int kind)
{
    gInterfaceType = kind;
    switch (kind) {
    case IF_LAN: {
        SetLanTimeout(2000);
        LanConnect(Winsock1(), QStringLiteral("127.0.0.1"), emu.tcpPort());
        QElapsedTimer t;
        t.start();
        // The connection completes only as events are processed, so the loop hands the event loop
        // 20 ms at a time until the socket reports connected or kConnectTimeoutMs (5 s) has
        // passed.
        while (LanState(Winsock1()) != kLanConnected && t.elapsed() < kConnectTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return LanState(Winsock1()) == kLanConnected;
    }
    case IF_SERIAL:
        SetSerialDevicePath(gCommPort, emu.ptyPath());
        ConfigureSerialPort(gCommPort, gBaudIndex, 0);
        return OpenSerialPort() == 0;
    case IF_GPIB:
        SetGpibBus(emu.gpibBus());
        // Board 0 with the source at address 1 is the "gpib:1" endpoint that EmulatorEndpoint
        // names for this kind.
        gGpibBoard = 0;
        gSourceAddress = 1;
        ibtmo(gGpibBoard, T1s);
        // Nothing is opened or checked here, so a GPIB link always reports success.
        return true;
    default:
        return false;
    }
}

QString EmulatorEndpoint(int kind)
{
    // Every kind other than LAN or serial, an unknown one included, maps to the GPIB endpoint.
    return kind == IF_LAN ? QStringLiteral("tcp") : kind == IF_SERIAL ? QStringLiteral("pty") : QStringLiteral("gpib:1");
}

QStringList SettledTraffic(const Emulator &emu, int kind)
{
    const QString endpoint = EmulatorEndpoint(kind);
    QStringList now = emu.traffic(endpoint);
    // At most 50 rereads 20 ms apart (about 1 s); the first read equal to the one before ends the
    // wait.
    for (int settle = 0; settle < 50; ++settle) {
        QTest::qWait(20);
        const QStringList later = emu.traffic(endpoint);
        if (later == now)
            break;
        now = later;
    }
    return now;
}
