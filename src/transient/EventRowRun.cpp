// The commands of an event-row transient run.
#include "transient/EventRowRun.h"

#include "link/Helpers.h"

namespace {

constexpr float kOffsetInSecondsFrom = 0.85f;

} // namespace

int TransientPhaseMask(bool multiPhase, bool a, bool b, bool c)
{
    // Single-phase mode always gives 1, whatever boxes are ticked. A and C ticked in multi-phase
    // mode give 5.
    if (!multiPhase)
        return 1;
    return (a ? 1 : 0) + (b ? 2 : 0) + (c ? 4 : 0);
}

QString TransientListSetupCommand(bool dc, int runCount, bool phaseATicked)
{
    const QString count = QString::number(runCount);
    // The DC text has no ABORT and puts phase A's voltage and slew into list mode only when phase
    // A is ticked. The AC text aborts first and sets the frequency modes instead.
    if (dc)
        return QStringLiteral(":INST:COUP NONE;:LIST:STEP AUTO;:LIST:COUN ") + count
               + (phaseATicked ? QStringLiteral(";:volt:mode list;:volt:slew:mode list") : QString());
    return QStringLiteral("ABORT;:INST:COUP NONE;:LIST:STEP AUTO;:LIST:COUN ") + count
           + QStringLiteral(";:FREQ:MODE LIST;:FREQ:SLEW:MODE LIST");
}

QString AcquisitionSetupCommand(qint32 offsetMs, float periodUs, float firmware)
{
    // Below firmware 0.85 an offset of 250 ms goes out as 250; from 0.85 on, as 0.250.
    const QString offset = firmware < kOffsetInSecondsFrom ? QString::number(offsetMs)
                                                            : FormatNumber(offsetMs / 1000.0, QStringLiteral("0.000"));
    // A period of 20 µs is sent as 0.0000200.
    return QStringLiteral(":sens:swe:offs ") + offset + QStringLiteral(";:sens:swe:tint ")
           + FormatNumber(double(periodUs) / 1000000.0, QStringLiteral("0.0000000"))
           + QStringLiteral(";:outp:ttlt:sour list;:outp:ttlt 1;:trig:acq:sour ttlt");
}

QStringList TransientPhaseModeCommands(int phaseMask, bool dc, bool advanced, bool multiPhase, bool splitPhase)
{
    QStringList out;
    for (int phase = 1; phase <= 3; ++phase) {
        // Single-phase mode stops after phase 1. A split-phase unit skips phase 2 but still gets
        // phase 3.
        if (phase > 1 && !multiPhase)
            break;
        if (phase == 2 && splitPhase)
            continue;
        const bool list = (phaseMask & (1 << (phase - 1))) != 0;
        const QString mode = list ? QStringLiteral("list") : QStringLiteral("fix");
        // Both %2 markers take the same mode: list for the phases in phaseMask, fix for the rest.
        QString command = QStringLiteral(":inst:nsel %1;:volt:mode %2;:volt:slew:mode %2").arg(phase).arg(mode);
        if (!dc && advanced)
            command += QStringLiteral(";:func:mode ") + mode;
        out << command;
    }
    return out;
}

QStringList TransientStartCommands(bool dc, const QString &startPhaseText, bool armed)
{
    QStringList out;
    // A start phase switches continuous initiation off and, in AC, syncs the list to that phase
    // angle. Without one, AC syncs immediately and DC sends nothing here.
    if (!startPhaseText.isEmpty()) {
        if (dc)
            out << QStringLiteral(":init:cont 0");
        else
            out << QStringLiteral(":init:cont 0;:trig:sync:phas ")
                       + FormatNumber(ParseSingle(startPhaseText), QStringLiteral("##0.0"))
                       + QStringLiteral(";:trig:sync:sour phas");
    } else if (!dc) {
        out << QStringLiteral("trig:sync:sour imm");
    }
    // When armed, the acquisition is initiated in the same command, just before the list.
    out << (armed ? QStringLiteral(":init:acq;:init") : QStringLiteral(":init"));
    return out;
}

QString TransientFixedModeCommand(bool dc, bool syncAcquisition, bool multiPhase, bool advanced)
{
    QString command;
    if (!dc)
        command = advanced ? QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;:FUNC:MODE FIX;")
                           : QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;");
    if (syncAcquisition)
        command += QStringLiteral(":OUTP:TTLT:SOUR BOT;:OUTP:TTLT 0;");
    command += multiPhase ? QStringLiteral(":INST:COUP ALL;:VOLT:MODE FIX;:VOLT:SLEW:MODE FIX")
                          : QStringLiteral(":INST:NSEL 1;:VOLT:MODE FIX;:VOLT:SLEW:MODE FIX");
    return command;
}
