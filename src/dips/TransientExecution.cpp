// Set-up and return-to-fixed commands of the switching-transient window.
#include "dips/TransientExecution.h"

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"

// Copies the steady-state globals at the moment of the call, so later changes to them do not reach
// the returned facts; threePhase is true only when ThreePhase is exactly 1.
TransientSourceFacts CurrentTransientSourceFacts()
{
    TransientSourceFacts f;
    f.dcMode = gSteadyState.DcMode;
    f.threePhase = gSteadyState.ThreePhase == 1;
    f.splitPhase = IsSplitPhase(gModelIndex);
    f.frequency = gSteadyState.Frequency;
    return f;
}

// Numbers 4 to 12 come in threes, one per phase (4 to 6 phase A, 7 to 9 phase B, 10 to 12 phase
// C): voltage, voltage slew, then shape. The frequency gets one decimal, so 400 gives "list:freq
// 400.0".
QString TransientDefaultListCommand(int n, float frequency)
{
    switch (n) {
    case 1: return QStringLiteral("list:dwell 1");
    case 2: return QStringLiteral("list:freq ") + FormatNumber(frequency, QStringLiteral("#0.0"));
    case 3: return QStringLiteral("list:freq:slew max");
    case 4: case 7: case 10: return QStringLiteral("list:volt 0");
    case 5: case 8: case 11: return QStringLiteral("list:volt:slew max");
    case 6: case 9: case 12: return QStringLiteral("list:shap sin");
    case 13: return QStringLiteral("list:rep 0");
    case 14: return QStringLiteral("list:ttlt 0");
    default: return QString();
    }
}

// Example: a DC single-phase source gives six texts: "list:dwell 1", the uncouple-and-select line,
// "list:volt 0", "list:volt:slew max", "list:rep 0", "list:ttlt 0".
QStringList TransientDefaultLists(const TransientSourceFacts &facts)
{
    // Any dcMode other than 1 counts as AC here, AC+DC (2) included.
    const bool ac = facts.dcMode != 1;
    auto list = [&facts](int n) { return TransientDefaultListCommand(n, facts.frequency); };
    // The voltage lists of one phase (first = 4, 7 or 10).
    auto phase = [&](QStringList &out, int first) {
        out << list(first) << list(first + 1);
        if (ac)
            out << list(first + 2);
    };
    QStringList out{list(1)};
    if (ac)
        out << list(2) << list(3);
    out << QStringLiteral("inst:coup none;:inst:nsel 1");
    phase(out, 4);
    if (facts.threePhase) {
        // A split-phase three-phase output skips phase 2 and still sends phase 3 its lists 10 to
        // 12.
        if (!facts.splitPhase) {
            out << QStringLiteral("inst:nsel 2");
            phase(out, 7);
        }
        out << QStringLiteral("inst:nsel 3");
        phase(out, 10);
    }
    out << list(13) << list(14);
    return out;
}

QStringList TransientFixedModeCommands(const TransientSourceFacts &facts)
{
    QStringList out;
    // Fixed frequency is sent only for dcMode 0 or 2, while fixed function is sent for every
    // dcMode except 1.
    if (facts.dcMode == 0 || facts.dcMode == 2)
        out << QStringLiteral("freq:mode fix;:freq:slew:mode fix");
    out << QStringLiteral("inst:coup all") << QStringLiteral("volt:mode fix;:volt:slew:mode fix");
    if (facts.dcMode != 1)
        out << QStringLiteral("func:mode fix");
    return out;
}

QStringList TransientNominalVoltageCommands(const std::array<bool, 3> &ticked, bool threePhase, bool dc,
                                            const QString &volts)
{
    QStringList out;
    // On a single-phase output only ticked[0] is looked at.
    const int last = threePhase ? 3 : 1;
    for (int p = 1; p <= last; ++p) {
        if (!ticked[std::size_t(p - 1)])
            continue;
        // The source may be coupled from an earlier run or by hand.
        const QString uncouple = threePhase && out.isEmpty() ? QStringLiteral("inst:coup none;:") : QString();
        // Only the first phase sent carries the uncouple prefix. With B and C ticked on three
        // phases: "inst:coup none;:inst:nsel 2;:volt:ac 115.0", then "inst:nsel 3;:volt:ac 115.0".
        out << uncouple + QStringLiteral("inst:nsel %1;:volt:").arg(p) + (dc ? QStringLiteral("dc ") : QStringLiteral("ac "))
                   + volts;
    }
    return out;
}

QStringList TransientPhaseModeCommands(const std::array<bool, 3> &ticked, bool threePhase)
{
    // With all three ticked the phases stay coupled and one command sets list mode. This test
    // ignores threePhase.
    if (ticked[0] && ticked[1] && ticked[2])
        return {QStringLiteral("inst:coup all"), QStringLiteral("volt:mode list;:volt:slew:mode list")};
    QStringList out{QStringLiteral("inst:coup none")};
    // Each phase is set explicitly, so an unticked phase is put back to fixed mode rather than
    // left in a list mode from an earlier run.
    const int last = threePhase ? 2 : 0;
    for (int i = 0; i <= last; ++i)
        out << QStringLiteral("inst:nsel %1").arg(i + 1)
                   + (ticked[std::size_t(i)] ? QStringLiteral(";:volt:mode list;:volt:slew:mode list")
                                             : QStringLiteral(";:volt:mode fix;:volt:slew:mode fix"));
    return out;
}

QStringList TransientTriggerCommands(int repeatCount, bool retrigger)
{
    // The repeat count is sent as given, with no range check here.
    return {QStringLiteral("trig:tran:source imm;:list:step auto;:list:coun ") + QString::number(repeatCount),
            retrigger ? QStringLiteral("trig:coun all") : QStringLiteral("trig:coun none"),
            QStringLiteral("outp:ttlt 1;ttlt:sour bot"), QStringLiteral(":init:cont 0;:trig:sync:sour imm")};
}
