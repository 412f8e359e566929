// Test fixture of the small dialogs that talk to the source: the emulated source (single-,
// split- or three-phase, firmware and options of a test's choice, further profile keys) reached
// over one of the station's links, or no source at all (simulation), with the station's model
// globals set to match.
#pragma once

#include <QtTest>

#include <memory>

#include "link/SourceTestLink.h"
#include "station/Globals.h"

enum class SourcePhases { Single, Split, Three };

struct DialogSourceProfile {
    SourcePhases phases = SourcePhases::Single;
    QString firmware = QStringLiteral("1.70");
    QString options;               // comma list of "*opt?" words
    QStringList extra;             // further "key=value" profile settings
};

class SourceDialogFixture {
public:
    std::unique_ptr<Emulator> emu;

    // Starts the emulator and connects the station over kind (IF_SIMULATION: no source); false
    // when that fails. The traffic starts empty.
    bool Start(const DialogSourceProfile &p, int kind)
    {
        Reset();
        gFirmwareRevision = p.firmware.toFloat();
        gSourceLimits.PhaseCAngle = p.phases == SourcePhases::Single ? 0 : p.phases == SourcePhases::Split ? 180 : 120;
        gSteadyState.ThreePhase = p.phases == SourcePhases::Single ? 0 : 1;
        if (kind == IF_SIMULATION)
            return true;
        QStringList args = {QStringLiteral("--firmware"), QStringLiteral("REV") + p.firmware,
                            QStringLiteral("--options"), p.options};
        if (p.phases != SourcePhases::Single)
            args << QStringLiteral("--set") << QStringLiteral("phase.count=3") << QStringLiteral("--phase-mode") << QStringLiteral("3");
        if (p.phases == SourcePhases::Split)
            args << QStringLiteral("--set") << QStringLiteral("limit.phase=180");
        for (const QString &kv : p.extra)
            args << QStringLiteral("--set") << kv;
        emu = std::make_unique<Emulator>(args);
        if (!emu->start()) {
            qWarning() << emu->errorText();
            return false;
        }
        if (!ConnectSourceLink(*emu, kind))
            return false;
        emu->clearTraffic();
        return true;
    }

    void Stop()
    {
        emu.reset();
        Reset();
    }

    // What the source received on the station's link, once the last message has arrived, each
    // without the blank that GPIB sends end with.
    QStringList Traffic() const
    {
        QStringList messages = SettledTraffic(*emu, gInterfaceType);
        for (QString &m : messages)
            m = m.trimmed();
        return messages;
    }

    QString Ask(const QString &message) const { return emu->ask(QStringLiteral("source"), message); }

    // The source's error queue is empty.
    bool ErrorQueueEmpty() const { return Ask(QStringLiteral("syst:err?")).startsWith(QLatin1Char('0')); }

private:
    static void Reset()
    {
        ResetSourceTestLinks();
        ResetShellGlobals();
    }
};
