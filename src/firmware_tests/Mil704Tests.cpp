// The MIL-STD-704 revision D to F test table and its rules.
#include "firmware_tests/Mil704Tests.h"

#include "link/Globals.h"

// Row order is the test index: rows 0 to 6 are steady state, 7 to 10 transient, 11 and 12
// emergency, and 13 to 16 abnormal, which matches kMil704GroupOffsets.
const std::array<Mil704TestRow, kMil704Tests> kMil704TestTable = {{
    {"Voltage Test (5.2.3)", ":SST:VOLT:LEV", 180, 0, true},
    {"Voltage Modulation Test (5.2.3)", ":SST:VOLT:MOD", 121, 0, false},
    {"Voltage Unbalance (5.2.3)", ":SST:VOLT:UNB", 180, 0, true},
    {"Voltage Phase Unbalance (5.2.3)", ":SST:PHAS:DIFF", 121, 0, false},
    {"Waveform Distortion (5.2.3)", ":SST:WAV:DIST", 121, 0, false},
    {"Frequency Test (5.2.3)", ":SST:FREQ:LEV", 180, 0, false},
    {"Frequency Modulation Test (5.2.3)", ":SST:FREQ:MOD", 242, 0, false},
    {"Voltage High (5.2.3)", ":TRAN:VOLT:HIGH", 15, 0, true},
    {"Voltage Low (5.2.3)", ":TRAN:VOLT:LOW", 7, 0, true},
    {"Frequency High (5.2.3)", ":TRAN:FREQ:HIGH", 20, 6, false},
    {"Frequency Low (5.2.3)", ":TRAN:FREQ:LOW", 20, 6, false},
    {"Voltage Test (5.2.5)", ":EMER:VOLT", 180, 0, true},
    {"Frequency Test (5.2.5)", ":EMER:FREQ", 180, 0, false},
    {"Over Voltage Test (5.2.4)", ":ABN:VOLT:OVER", 111, 10, true},
    {"Under Voltage Test (5.2.4)", ":ABN:VOLT:UND", 101, 10, true},
    {"Over Frequency Test (5.2.4)", ":ABN:FREQ:OVER", 19, 0, false},
    {"Under Frequency Test (5.2.4)", ":ABN:FREQ:UND", 19, 0, false},
}};

const QString kMil704UnbalanceCaption = QStringLiteral("Voltage Unbalance Test");
const QString kMil704RippleCaption = QStringLiteral("Voltage Ripple Test");
const QString kMil704RippleSuffix = QStringLiteral(":SST:VOLT:RIPP");

// The captions are in enum order, so an option's index is its Mil704Revision or Mil704TestFreq
// value.
const std::array<QString, MIL704_REVISIONS> kMil704RevisionCaptions = {
    QStringLiteral("704D-1980"), QStringLiteral("704E-1991"), QStringLiteral("704F-2004")};
const std::array<QString, MIL704_TEST_FREQS> kMil704TestFreqCaptions = {
    QStringLiteral("400 Hz"), QStringLiteral("VAR"), QStringLiteral("60 Hz")};
const std::array<QString, MIL704_GROUPS> kMil704GroupCaptions = {
    QStringLiteral("Steady State"), QStringLiteral("Transient"), QStringLiteral("Emergency"),
    QStringLiteral("Abnormal")};

const QString kMil704ReportTitle = QStringLiteral("MIL-STD 704 Immunity Test Report");

// Adds the group's offset to the box index, e.g. group 2 box 1 gives 11 + 1 = 12, the Frequency
// Test (5.2.5) row; group must lie in 0..3 to index the offsets.
int Mil704TestIndex(int group, int box)
{
    return kMil704GroupOffsets[group] + box;
}

Mil704Supply Mil704SupplyNow()
{
    // Exactly 60: the firmware's 60 Hz programs, not a frequency near it.
    return {gSteadyState.Frequency == 60.0f, gSteadyState.DcMode == 1};
}

QList<QString> Mil704Suffixes(const Mil704Supply &supply)
{
    QList<QString> suffixes;
    for (const Mil704TestRow &row : kMil704TestTable)
        suffixes << QString::fromLatin1(row.suffix);
    // In DC the unbalance row's suffix becomes the ripple suffix; the other 16 suffixes stay as
    // the table has them.
    if (supply.dc)
        suffixes[MIL704_UNBALANCE] = kMil704RippleSuffix;
    return suffixes;
}

QList<short> Mil704BaseDurations(const Mil704Supply &supply)
{
    QList<short> durations;
    // The 60 Hz value applies only where the row gives one, e.g. Frequency High takes 6 s at 60 Hz
    // instead of 20 s, while Voltage Test keeps 180 s.
    for (const Mil704TestRow &row : kMil704TestTable)
        durations << (supply.at60Hz && row.seconds60Hz != 0 ? row.seconds60Hz : row.seconds);
    if (supply.dc)
        durations[MIL704_UNBALANCE] = kMil704RippleSeconds;
    return durations;
}

QList<short> Mil704Durations(const Mil704Supply &supply, int revision, int phase)
{
    QList<short> d = Mil704BaseDurations(supply);
    // Both abnormal frequency tests get 14 s for revision D and for F away from 60 Hz, and 19 s
    // for E and for F at 60 Hz, whatever the table stores.
    short abnormalFrequency = 14;
    if (revision == MIL704_E || (revision == MIL704_F && supply.at60Hz))
        abnormalFrequency = 19;
    d[MIL704_ABN_FREQ_OVER] = abnormalFrequency;
    d[MIL704_ABN_FREQ_UNDER] = abnormalFrequency;

    short unbalance = 180;
    short difference = 180;
    // Phase 0 shortens the phase difference test to 2 s, phases 1 and 2 leave both tests at 180 s,
    // and All gives 542 s for unbalance and 362 s for difference; the difference is set in DC too.
    if (phase == 0) {
        difference = 2;
    } else if (phase == kMil704PhaseAll) {
        unbalance = 542;
        difference = 362;
    }
    if (!supply.dc)
        d[MIL704_UNBALANCE] = unbalance;   // the ripple test keeps its own
    d[MIL704_PHASE_DIFFERENCE] = difference;
    return d;
}

QString Mil704AbortCouplingCommand(int phase, bool multiUnit)
{
    if (multiUnit)
        return QStringLiteral("ABORT");
    if (phase == kMil704PhaseAll)
        return QStringLiteral("ABORT;:INST:COUP ALL");
    // The selected number is the phase index plus one, e.g. phase 1 on one unit gives
    // "ABORT;:INST:COUP NONE;:INST:NSEL 2".
    return QStringLiteral("ABORT;:INST:COUP NONE;:INST:NSEL ") + QString::number(phase + 1);
}

QString Mil704VersionCommand(int revision)
{
    static const char *const letters[MIL704_REVISIONS] = {"D", "E", "F"};
    // The revision is clamped to D..F, so an index of 5 sends F and -1 sends D.
    return QStringLiteral("mil704:vers ") + QLatin1String(letters[qBound(0, revision, MIL704_REVISIONS - 1)]);
}

QString Mil704FrequencyCommand(int revision, int testFreq)
{
    static const char *const words[MIL704_TEST_FREQS] = {"400Hz", "VFR", "60Hz"};
    // Only revision F uses the frequency option; D and E always send 400Hz, and the VAR option is
    // sent as "VFR".
    const int choice = revision == MIL704_F ? qBound(0, testFreq, MIL704_TEST_FREQS - 1) : MIL704_FREQ_400;
    return QStringLiteral("mil704:freq ") + QLatin1String(words[choice]);
}

int Mil704RevisionFromReply(const QString &reply)
{
    // F is tested first, so a reply holding both F and D gives F; an empty reply falls through to
    // E.
    if (reply.contains(QLatin1Char('F'), Qt::CaseInsensitive))
        return MIL704_F;
    if (reply.contains(QLatin1Char('D'), Qt::CaseInsensitive))
        return MIL704_D;
    return MIL704_E;
}

int Mil704TestFreqFromReply(const QString &reply)
{
    // "60" is looked for anywhere in the reply before "VFR", so a reply holding both gives 60 Hz;
    // anything else, including no reply, gives 400 Hz.
    if (reply.contains(QLatin1String("60")))
        return MIL704_FREQ_60;
    if (reply.contains(QLatin1String("VFR"), Qt::CaseInsensitive))
        return MIL704_FREQ_VAR;
    return MIL704_FREQ_400;
}
