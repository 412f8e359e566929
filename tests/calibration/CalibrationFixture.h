// Test fixture of the calibration windows: the emulated source (single-, split- or three-phase,
// firmware of a test's choice, optionally the reference multimeter on the GPIB bus) reached over
// a link of the station, the station's model globals set to match it, and a settings store of
// the test's own.
#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "calibration/CalAccess.h"
#include "link/CommandLayer.h"
#include "link/Gpib.h"
#include "link/BusMonitorWindow.h"
#include "link/SourceTestLink.h"
#include "platform/AppSettings.h"
#include "platform/Beep.h"
#include "platform/Help.h"
#include "support/BusMonitorLines.h"
#include "support/HelpPage.h"
#include "support/Emulator.h"
#include "support/StationLink.h"

// An access key used only by the tests.
inline const QString kTestAccessKey = QStringLiteral("bench access 42");
constexpr int kMeterAddress = 22;

enum class Phases { Single, Split, Three };

struct CalSourceProfile {
    Phases phases = Phases::Three;
    QString firmware = QStringLiteral("1.21");
    int model = 1;                 // model index (1 a first-family unit)
    bool accessKey = true;         // the key stored in the station's settings and the profile
    QStringList extra;             // further "key=value" profile settings
};

class CalSource {
public:
    std::unique_ptr<Emulator> emu;
    QTemporaryDir settings;

    // Starts the emulator and connects the station over kind (IF_SIMULATION: no link); false
    // when that fails. The station's globals describe the same source; the traffic starts empty.
    bool Start(const CalSourceProfile &p, int kind = IF_LAN)
    {
        ResetSourceTestLinks();
        BeepSeam::reset();
        gWaitTimeScale = 0.01;
        AppSettingsSeam::SetLocation(settings.path());
        AppSettingsSeam::Clear();
        if (p.accessKey)
            SaveSetting(QLatin1String(kCalAccessKeySection), QLatin1String(kCalAccessKeyName), kTestAccessKey);

        gModelIndex = p.model;
        gFirmwareRevision = p.firmware.toFloat();
        gSteadyState.ThreePhase = p.phases == Phases::Single ? 0 : 1;
        gSourceLimits.PhaseCAngle = p.phases == Phases::Single ? 0 : p.phases == Phases::Split ? 180 : 120;
        gSourceLimits.LowRangeVolts = 135;
        gSourceLimits.HighRangeVolts = 270;
        gSourceLimits.FreqLimitHigh = 1000;
        gSteadyState.Frequency = 400;
        for (PhaseSettingsRec &phase : gSteadyState.Phase)
            phase.Voltage = 115;

        if (kind == IF_SIMULATION)
            return true;
        QStringList args = {QStringLiteral("--firmware"), QStringLiteral("REV") + p.firmware,
                            QStringLiteral("--meter-address"), QString::number(kMeterAddress),
                            QStringLiteral("--set"), QStringLiteral("cal.cycle.ms=300")};
        if (p.phases != Phases::Single)
            args << QStringLiteral("--set") << QStringLiteral("phase.count=3") << QStringLiteral("--phase-mode") << QStringLiteral("3");
        if (p.phases == Phases::Split)
            args << QStringLiteral("--set") << QStringLiteral("limit.phase=180");
        if (p.accessKey)
            args << QStringLiteral("--set") << QStringLiteral("cal.access.key=") + kTestAccessKey;
        for (const QString &kv : p.extra)
            args << QStringLiteral("--set") << kv;
        emu = std::make_unique<Emulator>(args);
        if (!emu->start()) {
            qWarning() << emu->errorText();
            return false;
        }
        if (!ConnectSourceLink(*emu, kind))
            return false;
        // The meter sits on the GPIB bus whatever the source's link.
        SetGpibBus(emu->gpibBus());
        gGpibBoard = 0;
        if (kind == IF_GPIB)
            gSourceAddress = 1;
        emu->clearTraffic();
        return true;
    }

    void Stop()
    {
        emu.reset();
        ResetSourceTestLinks();
        AppSettingsSeam::Clear();
        if (gViewerForm)
            gViewerForm->lstCommands->clear();
    }

    // What the source received on the station's link, once the last message has arrived.
    QStringList Traffic() const { return SettledTraffic(*emu, gInterfaceType); }

    // The traffic without queries: the commands, in order.
    QStringList Commands() const
    {
        QStringList commands;
        for (const QString &m : Traffic())
            if (!m.contains(QLatin1Char('?')))
                commands << m;
        return commands;
    }

    QString Ask(const QString &message) const { return emu->ask(QStringLiteral("source"), message); }

    // The source's phase n is selected (for a following Ask).
    QString AskPhase(int n, const QString &message) const
    {
        Ask(QStringLiteral("inst:coup none;:inst:nsel %1").arg(n));
        return Ask(message);
    }

    // The source's output on at volts, as the station's records say.
    void OutputOn(double volts = 115)
    {
        Ask(QStringLiteral("inst:coup all;:volt:rang 270;:volt %1;:outp 1").arg(volts));
        gSteadyState.OutputOn = 1;
        for (PhaseSettingsRec &phase : gSteadyState.Phase)
            phase.Voltage = float(volts);
    }

    // The access code the source expects (the station's own derivation, which the emulator
    // checks by its own code).
    static QString Code() { return CalAccessCode().value_or(QString()); }
};
