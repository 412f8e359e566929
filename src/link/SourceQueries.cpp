// Options, limits and steady-state read-back. Every query goes through the command layer with
// unit offset 0 and a 2 s time-out; a reply that is too short or empty leaves its field as it
// was, so a silent source keeps the model defaults.
#include "link/SourceQueries.h"

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "link/Waveforms.h"
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStringList>

#include <cmath>
#include <limits>

// =============================================================================================
// Reading replies
// =============================================================================================

float ToSingle(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw ReplyValueError();
    return float(v);
}

int ToInteger(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode sends halves to even
    if (!(r >= -32768.0 && r <= 32767.0))
        throw ReplyValueError();
    return int(r);
}

int ToIntegerFloor(double v)
{
    return ToInteger(std::floor(v));
}

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        mSet = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (mSet)
        QGuiApplication::restoreOverrideCursor();
}

namespace {

QString Ask(const QString &query)
{
    return QuerySource(0, query, 2);
}

bool Has(const QString &reply, const char *word, Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    return reply.contains(QLatin1String(word), cs);
}

// A source that reports "+2" or "+3" outputs runs multi-phase; "FIX" is a unit whose phase
// configuration cannot be switched, multi-phase exactly when it has a phase C.
bool MultiPhaseCount(const QString &reply)
{
    return Has(reply, "+2", Qt::CaseSensitive) || Has(reply, "+3", Qt::CaseSensitive);
}

// One step of the limits query: a fault in it is shown and the query goes on with the next.
template <typename Step> void LimitsStep(Step step)
{
    try {
        step();
    } catch (const ReplyValueError &e) {
        MsgBox(e.Description(), vbCritical);
    }
}

// Reads query into field when its reply is longer than minLength; returns whether it did.
bool ReadSingle(const char *query, int minLength, float &field)
{
    const QString reply = Ask(QLatin1String(query));
    if (reply.size() <= minLength)
        return false;
    field = ToSingle(LeadingNumber(reply));
    return true;
}

} // namespace

// =============================================================================================
// Options
// =============================================================================================

namespace {
struct OptionWord {
    int Slot;
    const char *Word;
};
constexpr OptionWord kOptionWords[] = {
    {OPT_LANG, "LANG"},   {OPT_NOUT, "NOUT"},     {OPT_ADV, "ADV"},    {OPT_DO160, "DO160"},
    {OPT_MIL704, "MIL704"}, {OPT_IEC411, "IEC411"}, {OPT_MAST, "MAST"}, {OPT_AUX, "AUX"},
    {OPT_MS704, "MS704"}, {OPT_ABD, "ABD"},       {OPT_B787, "OPT2"},  {OPT_AMD24, "OPT1"},
    {OPT_A350, "OPT0"},   {OPT_LAN, "LAN"},       {OPT_FC, "FC"},
};
} // namespace

int CountFields(const QString &text)
{
    return int(text.count(QLatin1Char(','))) + 1;
}

void ReadOptions()
{
    // Whole words only: "LANG" must not also light the LAN slot.
    QStringList words;
    for (QString w : Ask(QStringLiteral("*opt?")).split(QLatin1Char(','))) {
        w = w.trimmed();
        if (w.startsWith(QLatin1Char('"')))
            w.remove(0, 1);
        if (w.endsWith(QLatin1Char('"')))
            w.chop(1);
        words << w.trimmed();
    }
    for (const OptionWord &o : kOptionWords)
        gOptions[o.Slot] = words.contains(QLatin1String(o.Word), Qt::CaseSensitive) ? 1 : 0;
}

// =============================================================================================
// Limits
// =============================================================================================

void QueryLimits(int model)
{
    SetStatusPanelText(1, QStringLiteral("Analyzing AC Source Hardware Configuration..."));
    WaitCursor cursor;
    gLimitsQueryBusy = 1;
    QCoreApplication::processEvents();

    SourceLimitsRec &lim = gSourceLimits;
    LimitsStep([] { ReadErrorQueue(); });
    LimitsStep([&] {
        ReadSingle("freq? max", 1, lim.MaxFrequency);
        if (lim.MaxFrequency == 0)
            ReadSingle("freq? max", 1, lim.MaxFrequency);
    });
    LimitsStep([&] { ReadSingle("lim:freq:high?", 1, lim.FreqLimitHigh); });
    LimitsStep([&] {
        ReadSingle("freq? min", 1, lim.MinFrequency);
        if (lim.MinFrequency == 0)
            ReadSingle("freq? min", 1, lim.MinFrequency);
    });
    LimitsStep([&] { ReadSingle("lim:freq:low?", 1, lim.FreqLimitLow); });
    LimitsStep([&] {
        if (ReadSingle("lim:volt:high?", 2, lim.HighRangeVolts))
            lim.LowRangeVolts = lim.HighRangeVolts / 2;
    });
    LimitsStep([&] { ReadSingle("lim:volt:low?", 2, lim.LowRangeVolts); });
    LimitsStep([&] {
        // The source answers the maximum of the range it is in; the high range gives half the
        // current of the low range, which is what the station keeps.
        if (!ReadSingle("inst:nsel 1;:curr? max", 1, lim.MaxCurrent))
            return;
        const QString range = Ask(QStringLiteral("volt:range?"));
        if (range.size() > 1 && ToSingle(LeadingNumber(range)) == lim.HighRangeVolts)
            lim.MaxCurrent *= 2;
    });
    LimitsStep([&] { ReadSingle("lim:curr?", 1, lim.CurrentLimit); });
    LimitsStep([] { ReadOptions(); });
    LimitsStep([] {
        // Options that older firmware reports but cannot run.
        if (gFirmwareRevision < 0.99f)
            gOptions[OPT_MS704] = 0;
        if (gFirmwareRevision < 1.02f)
            gOptions[OPT_ABD] = 0;
        if (gFirmwareRevision < 1.4f) {
            gOptions[OPT_B787] = gOptions[OPT_ABD];
            gOptions[OPT_AMD24] = gOptions[OPT_ABD];
            gOptions[OPT_A350] = gOptions[OPT_ABD];
        }
    });
    LimitsStep([&] {
        const QString reply = Ask(QStringLiteral("lim:phase?"));
        if (!reply.isEmpty())
            lim.PhaseCAngle = ToInteger(LeadingNumber(reply));
    });
    LimitsStep([&] {
        const int mult = (model >= 0 && model < MODEL_COUNT) ? kModelTable[model].PowerMultLimits : 1;
        lim.MaxPower = lim.LowRangeVolts * lim.CurrentLimit * 3.0f * float(mult);
    });
    LimitsStep([&] {
        const QString reply = Ask(QStringLiteral("syst:conf:nout?"));
        if (Has(reply, "FIX")) {
            lim.ThreePhaseCapable = lim.PhaseCAngle == 0 ? 0 : 1;
            gSteadyState.ThreePhase = lim.ThreePhaseCapable;
        } else if (MultiPhaseCount(reply)) {
            lim.ThreePhaseCapable = 1;
            gSteadyState.ThreePhase = 1;
        } else {
            lim.ThreePhaseCapable = gOptions[OPT_NOUT] == 1 ? 1 : 0;
            gSteadyState.ThreePhase = 0;
        }
    });
    LimitsStep([&] {
        if (gOptions[OPT_ADV] != 1)
            return;
        SendCommand(0, QStringLiteral("inst:coup none;:inst:nsel 1"));
        QString reply = Ask(QStringLiteral("outp:imp:real? max"));
        if (!reply.isEmpty())
            lim.ImpedanceMax = ToInteger(LeadingNumber(reply));
        reply = Ask(QStringLiteral("outp:imp:real? min"));
        if (!reply.isEmpty())
            lim.ImpedanceMin = ToInteger(LeadingNumber(reply));
    });
    LimitsStep([] {
        if (gFirmwareRevision < 0.85f)
            gTriggerOutStrobe = 1;
        else
            gTriggerOutStrobe = Has(Ask(QStringLiteral("outp:ttlt:mode?")), "FSTR") ? 1 : 0;
    });
    gSquareWaveOff = 0;
    gLimitsQueryBusy = 0;
    ClampUserLimits();
    LimitsStep([] {
        if (gFirmwareRevision >= 0.88f && gInterfaceType == IF_SERIAL)
            SendCommand(0, QStringLiteral("syst:rwl"));
        if (gFirmwareRevision >= 0.91f)
            SendCommand(0, QStringLiteral("pons:peak 0"));
    });
    LimitsStep([] {
        if (gFirmwareRevision < 1.02f)
            return;
        const QString reply = Ask(QStringLiteral("pons:relay:hold?"));
        if (!reply.isEmpty())
            gRelayHoldOffMs = ToIntegerFloor(LeadingNumber(reply) * 1000.0);
    });
    SetStatusPanelText(1, QStringLiteral("Query of AC source limits done..."));
}

// =============================================================================================
// Steady state
// =============================================================================================

QList<int> PhasesInUse(int threePhase, int model)
{
    if (threePhase == 0)
        return {0};
    if (IsSplitPhase(model))
        return {0, 2};
    return {0, 1, 2};
}

namespace {

// The waveform index a "func?" answer names: a built-in shape, or a stored custom waveform
// whose name is the answer's first 12 characters; -1 when it names none.
int WaveformIndexFromReply(const QString &reply)
{
    const QString w = reply.section(QLatin1Char('\n'), 0, 0).toUpper();
    if (w == QLatin1String("SIN") || w == QLatin1String("SINE") || w == QLatin1String("SINUSOID"))
        return 0;
    if (w == QLatin1String("SQU") || w == QLatin1String("SQUARE"))
        return 1;
    if (w == QLatin1String("CSINUSOID") || w == QLatin1String("CLIPPED"))
        return 2;
    const QString name = w.left(12);
    const int last = qMin(gWaveformCount, WAVEFORM_NAME_SLOTS - 1);
    for (int i = 3; i <= last; ++i) {
        if (!gWaveformNames[i].isEmpty() && gWaveformNames[i] == name)
            return i;
    }
    return -1;
}

void ReadPhaseSettings(int phase)
{
    PhaseSettingsRec &p = gSteadyState.Phase[phase];
    SendCommand(0, QStringLiteral("inst:nsel %1").arg(phase + 1));
    const QString volt = Ask(QStringLiteral("volt?"));
    QString func = QStringLiteral("SIN");
    QString clip;
    if (gOptions[OPT_ADV] == 1) {
        func = Ask(QStringLiteral("func?"));
        clip = Ask(QStringLiteral("func:csin? thd"));
    }
    const QString curr = Ask(QStringLiteral("curr?"));
    const QString phas = Ask(QStringLiteral("phas?"));

    if (!volt.isEmpty()) {
        p.Voltage = ToSingle(LeadingNumber(volt));
        p.DcVoltage = p.Voltage;
    }
    if (!curr.isEmpty())
        p.CurrentLimit = ToSingle(LeadingNumber(curr));
    if (!phas.isEmpty())
        p.PhaseAngle = ToSingle(LeadingNumber(phas));
    const int wave = WaveformIndexFromReply(func);
    if (wave >= 0)
        p.Waveform = wave;
    if (!clip.isEmpty())
        p.ClipLevel = ToIntegerFloor(LeadingNumber(clip));
}

void ReadSteadyStateSteps(int model)
{
    SteadyStateRec &ss = gSteadyState;

    WaitSeconds(0.3f);
    ReadErrorQueue();
    Ask(QStringLiteral("freq?")); // the first answer after a change can be stale
    WaitSeconds(0.1f);
    QString reply = Ask(QStringLiteral("freq?"));
    if (!reply.isEmpty())
        ss.Frequency = ToSingle(LeadingNumber(reply));
    else
        ReadErrorQueue();

    reply = Ask(QStringLiteral("freq:mode?"));
    ss.ExtSync = Has(reply, "SENS") ? -1 : 0;
    ss.AuxSync = Has(reply, "AUX") ? -1 : 0;

    reply = Ask(QStringLiteral("volt:rang?"));
    ss.VoltageRange = ToSingle(LeadingNumber(reply)) == gSourceLimits.HighRangeVolts ? 1 : 0;

    reply = Ask(QStringLiteral("curr:prot:stat?"));
    ss.CurrentProtection = (Has(reply, "ON", Qt::CaseSensitive) || Has(reply, "1", Qt::CaseSensitive)) ? 1 : 0;

    if (IsThirdFamily(gModelIndex))
        ss.ExternalSense = 1;
    else
        ss.ExternalSense = Has(Ask(QStringLiteral("volt:sens?")), "INT") ? 0 : 1;

    if (gFirmwareRevision >= 0.97f)
        ss.SenseCouplingDc = Has(Ask(QStringLiteral("sens:coup?")), "AC") ? 0 : 1;

    reply = Ask(QStringLiteral("outp:ri:mode?"));
    ss.RiMode = Has(reply, "LATC") ? 1 : Has(reply, "OFF") ? 2 : 0;

    if (gFirmwareRevision < 1.69f)
        ss.RiLevelHigh = 0;
    else
        ss.RiLevelHigh = Has(Ask(QStringLiteral("outp:ri:lev?")), "LOW") ? 0 : 1;

    reply = Ask(QStringLiteral("volt:alc?"));
    ss.AlcMode = Has(reply, "1") ? 1 : Has(reply, "2") ? 2 : 0;

    reply = Ask(QStringLiteral("outp?"));
    ss.OutputOn = (Has(reply, "ON", Qt::CaseSensitive) || Has(reply, "1", Qt::CaseSensitive)) ? 1 : 0;

    reply = Ask(QStringLiteral("curr:prot:del?"));
    if (!reply.isEmpty())
        ss.ClDelay = ToSingle(LeadingNumber(reply));

    reply = Ask(QStringLiteral("syst:conf:nout?"));
    if (MultiPhaseCount(reply))
        ss.ThreePhase = 1;
    else if (Has(reply, "FIX"))
        ss.ThreePhase = gSourceLimits.PhaseCAngle != 0 ? 1 : 0;
    else
        ss.ThreePhase = 0;

    QueryWaveformCatalog(model);

    for (int phase : PhasesInUse(ss.ThreePhase, model))
        ReadPhaseSettings(phase);

    QueryMaxVoltage(3);
}

} // namespace

void QuerySteadyState(int model)
{
    // A call that arrives through events processed by a running read-back only lowers the flag.
    if (gSteadyStateQueryBusy) {
        gSteadyStateQueryBusy = 0;
        return;
    }
    gSteadyStateQueryBusy = 1;
    SetStatusPanelText(1, QStringLiteral("Obtaining AC source steady state settings..."));
    {
        WaitCursor cursor;
        try {
            ReadSteadyStateSteps(model);
            SetStatusPanelText(1, QStringLiteral("Ready..."));
        } catch (const ReplyValueError &e) {
            MsgBox(e.Description(), vbCritical);
            SetStatusPanelText(1, QStringLiteral("Query of AC source steady state settings failed..."));
        }
    }
    gSteadyStateQueryBusy = 0;
}

// =============================================================================================
// Maximum voltage and phase mode
// =============================================================================================

void QueryMaxVoltage(int phase)
{
    if (phase < 0 || phase > 3)
        return;
    if (gInterfaceType == IF_SIMULATION) {
        const float v = gSteadyState.VoltageRange == 1 ? gSourceLimits.HighRangeVolts
                                                       : gSourceLimits.LowRangeVolts;
        if (phase != 3)
            gMaxVoltage[phase] = v;
        else if (gSteadyState.ThreePhase == 0)
            gMaxVoltage[0] = v;
        else
            gMaxVoltage.fill(v);
        return;
    }
    if (phase != 3) {
        const QString reply = Ask(QStringLiteral("inst:coup none;:inst:nsel %1;:volt? max").arg(phase + 1));
        gMaxVoltage[phase] = ToSingle(LeadingNumber(reply));
        return;
    }
    gSteadyState.ThreePhase = QueryPhaseMode();
    if (gSteadyState.ThreePhase == 0) {
        gMaxVoltage[0] = ToSingle(LeadingNumber(Ask(QStringLiteral("volt? max"))));
        return;
    }
    const QString queries[3] = {QStringLiteral("inst:coup none;:inst:nsel 1;:volt? max"),
                                QStringLiteral("inst:nsel 2;:volt? max"),
                                QStringLiteral("inst:nsel 3;:volt? max")};
    for (int i = 0; i < 3; ++i) {
        const QString reply = Ask(queries[i]);
        if (!reply.isEmpty())
            gMaxVoltage[i] = ToSingle(LeadingNumber(reply));
    }
}

int QueryPhaseMode()
{
    if (gInterfaceType == IF_SIMULATION)
        return gSteadyState.ThreePhase;
    const QString reply = Ask(QStringLiteral("syst:conf:nout?"));
    if (MultiPhaseCount(reply))
        return 1;
    if (Has(reply, "+1", Qt::CaseSensitive))
        return 0;
    if (Has(reply, "FIX"))
        return gSourceLimits.PhaseCAngle != 0 ? 1 : 0;
    return gSteadyState.ThreePhase;
}

// =============================================================================================
// Nominal aircraft supplies
// =============================================================================================

namespace {

struct NominalSupply {
    float LowMin, LowMax, HighMin, HighMax;   // V, the two nominal voltage bands
    bool AllowSixtyHertz;                     // 59..61 Hz accepted besides 360..800 Hz
};

bool Within(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

bool IsNominalSupply(const NominalSupply &n)
{
    const SteadyStateRec &ss = gSteadyState;
    const QList<int> phases = PhasesInUse(ss.ThreePhase, gModelIndex);
    for (int i : phases) {
        const PhaseSettingsRec &p = ss.Phase[i];
        if (!Within(p.Voltage, n.LowMin, n.LowMax) && !Within(p.Voltage, n.HighMin, n.HighMax))
            return false;
        if (p.Waveform != 0)
            return false;
    }
    if (!Within(ss.Frequency, 360, 800) && !(n.AllowSixtyHertz && Within(ss.Frequency, 59, 61)))
        return false;
    if (ss.Phase[0].PhaseAngle != 0)
        return false;
    if (ss.ThreePhase == 0)
        return true;
    if (IsSplitPhase(gModelIndex))
        return ss.Phase[2].PhaseAngle == 180;
    return ss.Phase[1].PhaseAngle == 240 && ss.Phase[2].PhaseAngle == 120;
}

} // namespace

bool IsNominal704Supply()
{
    return IsNominalSupply({113, 118, 225, 235, true});
}

bool IsNominalDO160Supply()
{
    return IsNominalSupply({114, 116, 228, 232, false});
}
