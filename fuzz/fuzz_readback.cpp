// The read-backs (limits, steady state, maximum voltage) against a source whose replies are the
// input, one line a reply: no exception escapes but the maximum-voltage overflow, every number
// kept is finite, every maximum stays positive, every mode is one of its values, a source that
// stops answering is given up after three queries in a row (one more per later read-back), and
// a link found gone leaves the station in simulation.
#include "FuzzSupport.h"

#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"

#include <cmath>

namespace {

bool AllFinite(const SourceLimitsRec &l)
{
    // The power is a product of limits: it may overflow to infinity, and is only shown.
    for (float v : {l.MaxFrequency, l.MinFrequency, l.FreqLimitHigh, l.FreqLimitLow, l.LowRangeVolts,
                    l.HighRangeVolts, l.MaxCurrent, l.CurrentLimit})
        if (!std::isfinite(v))
            return false;
    return true;
}

bool AllFinite(const SteadyStateRec &s)
{
    if (!std::isfinite(s.Frequency) || !std::isfinite(s.ClDelay))
        return false;
    for (const PhaseSettingsRec &p : s.Phase)
        if (!std::isfinite(p.Voltage) || !std::isfinite(p.CurrentLimit) || !std::isfinite(p.PhaseAngle)
            || !std::isfinite(p.DcVoltage))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // First byte: the model, and whether the link is found gone at the first unanswered query.
    const int model = data[0] % MODEL_COUNT;
    const bool linkGoes = data[0] & 0x80;
    const QList<QByteArray> replies = InputLines(data + 1, size - 1);

    ResetLinkGlobals();
    MsgBoxSeam::reset();
    gWaitTimeScale = 0;
    gInterfaceType = IF_LAN;
    gCmdDelay = 0;
    gLanRecDelay = 0;
    gModelIndex = model;
    SetModelDefaults(model);
    gMaxVoltage = {100, 100, 100};

    int asked = 0;
    int emptyInRow = 0;
    int longestEmptyRun = 0;
    bool anyAnswer = false;
    bool anyUnanswered = false;
    ReadBackSeam::SetReplySource(
        [&](const QString &) {
            const QString reply = asked < replies.size() ? QString::fromLatin1(replies[asked]) : QString();
            ++asked;
            emptyInRow = reply.isEmpty() ? emptyInRow + 1 : 0;
            longestEmptyRun = qMax(longestEmptyRun, emptyInRow);
            anyAnswer = anyAnswer || !reply.isEmpty();
            anyUnanswered = anyUnanswered || (reply.isEmpty() && gInterfaceType != IF_SIMULATION);
            return reply;
        },
        [&] { return linkGoes; });

    const SourceLimitsRec limitsBefore = gSourceLimits;
    QueryLimits(model);
    QuerySteadyState(model);
    try {
        QueryMaxVoltage(3);
    } catch (const ReplyValueError &) {
        // On its own an overflowing maximum is the caller's run-time error.
    }
    ReadBackSeam::SetReplySource({});

    const SourceLimitsRec &l = gSourceLimits;
    const SteadyStateRec &s = gSteadyState;
    FUZZ_CHECK(AllFinite(l));
    FUZZ_CHECK(AllFinite(s));
    for (float maximum : {l.MaxFrequency, l.FreqLimitHigh, l.HighRangeVolts, l.LowRangeVolts, l.MaxCurrent, l.CurrentLimit})
        FUZZ_CHECK(maximum > 0);
    for (float v : gMaxVoltage)
        FUZZ_CHECK(std::isfinite(v) && v > 0);
    FUZZ_CHECK(In(s.ExtSync, -1, 0) && In(s.AuxSync, -1, 0) && In(s.VoltageRange, 0, 1));
    FUZZ_CHECK(In(s.CurrentProtection, 0, 1) && In(s.ExternalSense, 0, 1) && In(s.SenseCouplingDc, 0, 1));
    FUZZ_CHECK(In(s.RiMode, 0, 2) && In(s.RiLevelHigh, 0, 1) && In(s.AlcMode, 0, 2) && In(s.OutputOn, 0, 1));
    FUZZ_CHECK(In(s.ThreePhase, 0, 1) && In(l.ThreePhaseCapable, 0, 1));
    for (const PhaseSettingsRec &p : s.Phase)
        FUZZ_CHECK(In(p.Waveform, 0, WAVEFORM_NAME_SLOTS - 1));
    FUZZ_CHECK(gLimitsQueryBusy == 0 && gSteadyStateQueryBusy == 0 && gCatalogQueryBusy == 0);

    if (linkGoes) {
        FUZZ_CHECK(gInterfaceType == (anyUnanswered ? IF_SIMULATION : IF_LAN));
    } else {
        FUZZ_CHECK(longestEmptyRun <= 4);
        if (!anyAnswer) {
            // A source that says nothing changes no limit.
            FUZZ_CHECK(l.MaxFrequency == limitsBefore.MaxFrequency && l.HighRangeVolts == limitsBefore.HighRangeVolts
                       && l.LowRangeVolts == limitsBefore.LowRangeVolts && l.MaxCurrent == limitsBefore.MaxCurrent
                       && l.CurrentLimit == limitsBefore.CurrentLimit && l.PhaseCAngle == limitsBefore.PhaseCAngle);
        }
    }
    return 0;
}
