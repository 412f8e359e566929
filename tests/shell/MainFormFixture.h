// Test fixture of the main window's switch, register and setup-file tests: a main window whose
// panel is built for a model, and, when a test asks, the instrument emulator reached over the
// LAN, the serial pseudo-terminal or the emulated GPIB bus.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSlider>
#include <QTcpSocket>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/Helpers.h"
#include "link/LanLink.h"
#include "link/ModelDefaults.h"
#include "link/SerialLink.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/Emulator.h"
#include "support/MenuClick.h"
#include "support/StationLink.h"

class MainFormFixture {
public:
    MainWindow *form = nullptr;
    std::unique_ptr<Emulator> emu;

    // A fresh simulation-mode window for model index model, its panel built and live.
    void Start(int model = 1)
    {
        Stop();
        ResetLinkGlobals();
        ResetShellGlobals();
        ResetStatusPanels();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        gMeasStop = 1;
        gWaitTimeScale = 0.01;
        gModelIndex = model;
        SetModelDefaults(model);
        gUserLimits = {5000, 16, 300, 150};
        form = new MainWindow;
        gMainForm = form;
        Rebuild();
    }

    void Stop()
    {
        if (form) {
            gMainForm = nullptr;
            delete form;
            form = nullptr;
        }
        ResetLanLink();
        ResetSerialLink();
        ResetGpib();
        emu.reset();
        gInterfaceType = IF_SIMULATION;
    }

    void Rebuild()
    {
        form->mPanelReady = false;
        if (!form->mInitBusy)
            form->InitControls();
        form->mPanelReady = true;
    }

    // The emulator playing a three-phase source with the limits of the model defaults, options
    // NOUT and ADV unless the profile says otherwise.
    bool StartEmulator(const QStringList &profile = {})
    {
        QStringList args = {QStringLiteral("--set"), QStringLiteral("limit.volt.low=150"),
                            QStringLiteral("--set"), QStringLiteral("limit.volt.high=300"),
                            QStringLiteral("--set"), QStringLiteral("limit.curr.max=16"),
                            QStringLiteral("--set"), QStringLiteral("phase.count=3"),
                            QStringLiteral("--set"), QStringLiteral("phase.mode=3"),
                            QStringLiteral("--set"), QStringLiteral("limit.freq.max=5000"),
                            QStringLiteral("--set"), QStringLiteral("options=NOUT,ADV")};
        for (const QString &kv : profile)
            args << QStringLiteral("--set") << kv;
        emu = std::make_unique<Emulator>(args);
        if (!emu->start()) {
            qWarning() << emu->errorText();
            return false;
        }
        gOptions[OPT_NOUT] = 1;
        gOptions[OPT_ADV] = 1;
        return true;
    }

    // Connects the station to the emulator over the LAN; the traffic log starts empty.
    bool ConnectLan(const QStringList &profile = {})
    {
        if (!StartEmulator(profile) || !ConnectStationLink(*emu, IF_LAN))
            return false;
        gIpAddress = QStringLiteral("127.0.0.1");
        gSocketPort = emu->tcpPort();
        gLanConnected = 1;
        // Short pacing keeps the read-backs quick; the emulator answers at once.
        gLanRecDelay = 5;
        gCmdDelay = 2;
        emu->clearTraffic();
        return true;
    }

    bool ConnectSerial()
    {
        gCommPort = 1;
        if (!StartEmulator() || !ConnectStationLink(*emu, IF_SERIAL))
            return false;
        emu->clearTraffic();
        return true;
    }

    bool ConnectGpib()
    {
        if (!StartEmulator() || !ConnectStationLink(*emu, IF_GPIB))
            return false;
        emu->clearTraffic();
        return true;
    }

    // What the source received on the link in use, in order, once the last message has
    // arrived (the log is read over another connection, which may overtake the link).
    QStringList Traffic() const { return SettledTraffic(*emu, gInterfaceType); }

    QStringList RawTraffic() const
    {
        switch (gInterfaceType) {
        case IF_SERIAL:
            return emu->traffic(QStringLiteral("pty"));
        case IF_GPIB:
            return emu->traffic(QStringLiteral("gpib:1"));
        default:
            return emu->traffic(QStringLiteral("tcp"));
        }
    }

    // The traffic without the queries and error-queue reads, which the read-backs add.
    QStringList Commands() const
    {
        QStringList commands;
        for (const QString &m : Traffic())
            if (!m.contains(QLatin1Char('?')))
                commands << m;
        return commands;
    }

    // The source's own answer to a query, outside the station's traffic.
    QString Ask(const QString &query) const
    {
        return emu->ask(QStringLiteral("source"), query);
    }
};

// Opens the menu that holds the entry of that control name and clicks the entry, as the engineer
// does. A modal window it opens must be answered first (WhenModal).
inline void ClickMenuEntry(MainWindow *form, const QString &name)
{
    ClickMenuAction(form, form->MenuEntry(name), name);
}
