// The lists of the IEC 61000-4-11 test steps and the source's peak-current capability.
#include "dips/IEC411Lists.h"

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"

namespace {

const QString kDwellMask = QStringLiteral("0.000");
const QString kVoltMask = QStringLiteral("##0.00");

// Cycles of fnom in seconds, single precision as the lists have always been computed; a
// frequency of 0 has no cycles to count.
float CycleSeconds(float cycles, float fnom)
{
    return fnom > 0 ? cycles / fnom : 0.0f;
}

// A ramp of dv volts in seconds; a ramp of no time is a step, at maximum slew.
QString SlewText(float dv, float seconds)
{
    return seconds > 0 ? FormatNumber(dv / seconds, kDwellMask) : QStringLiteral("max");
}

} // namespace

QString BuildDipList(const IEC411TestDataRec &data, int k, float unom, float fnom)
{
    const float period = fnom > 0 ? 1.0f / fnom : 0.0f;
    const float dipDwell = period * data.CycleTime[k];
    const float dipLevel = unom * float(data.TestLevel[k]) / 100.0f;
    return QStringLiteral(":list:dwell ") + FormatNumber(dipDwell, kDwellMask) + QLatin1Char(',')
           + FormatNumber(float(StepDipGap(data, k)), kDwellMask) + QStringLiteral(";:list:volt ")
           + FormatNumber(dipLevel, kVoltMask) + QLatin1Char(',') + FormatNumber(unom, kVoltMask)
           + QStringLiteral(";:list:volt:slew max;:list:rep 0");
}

QString BuildVariationList(const IEC411TestDataRec &data, int k, float unom, float fnom)
{
    const float td = CycleSeconds(data.FallTimeVar, fnom);
    const float ts = CycleSeconds(data.HoldTimeVar, fnom);
    const float ti = CycleSeconds(data.RiseTimeVar, fnom);
    const float level = unom * float(data.VarLevel[k]) / 100.0f;
    const float dv = (1.0f - float(data.VarLevel[k]) / 100.0f) * unom;
    const QString last = data.InterVarDelay[k] == -1 ? QStringLiteral("10.0")
                                                      : FormatNumber(float(data.InterVarDelay[k]), kDwellMask);
    const bool ramp = data.FallTimeVar > 0;
    QString dwell = QStringLiteral(":list:dwell ");
    QString volt = QStringLiteral(";:list:volt ");
    QString slew = QStringLiteral(";:list:volt:slew ");
    if (ramp) {
        dwell += FormatNumber(td, kDwellMask) + QLatin1Char(',');
        volt += FormatNumber(level, kVoltMask) + QLatin1Char(',');
        slew += SlewText(dv, td) + QLatin1Char(',');
    }
    dwell += FormatNumber(ts, kDwellMask) + QLatin1Char(',') + FormatNumber(ti, kDwellMask) + QLatin1Char(',') + last;
    volt += FormatNumber(level, kVoltMask) + QLatin1Char(',') + FormatNumber(unom, kVoltMask) + QLatin1Char(',')
            + FormatNumber(unom, kVoltMask);
    slew += QStringLiteral("max,") + SlewText(dv, ti) + QStringLiteral(",max;:list:rep 0");
    return dwell + volt + slew;
}

void TriggerAtPhase(float phaseDegrees)
{
    SendCommand(0, QStringLiteral(":trig:sync:phas ") + FormatNumber(phaseDegrees, QStringLiteral("##0.0"))
                       + QStringLiteral(";:trig:sync:sour phas"));
    SendCommand(0, QStringLiteral(":init:cont:name tran,0;:init:name tran"));
}

double IEC411StepSeconds(const IEC411TestDataRec &data, int mode, int k, float fnom)
{
    if (mode == IEC411_DIPS) {
        const float period = fnom > 0 ? 1.0f / fnom : 0.0f;
        return float(StepDipCount(data, k)) * (period * data.CycleTime[k] + float(StepDipGap(data, k))) + 0.5f;
    }
    const float repeat = float(data.SeqRepeat);
    return repeat * (CycleSeconds(data.FallTimeVar, fnom) + float(data.SeqDuration)
                     + CycleSeconds(data.HoldTimeVar, fnom) + CycleSeconds(data.RiseTimeVar, fnom));
}

float PeakCurrentCapability()
{
    // The peak a model can deliver, as a multiple of its rms current limit, by model size;
    // indices 0..6 and 7..13 are the two families of the same sizes.
    static constexpr int kSizeFactor[7] = {6, 4, 3, 8, 6, 12, 9};
    float c = gSourceLimits.CurrentLimit;
    if (gSteadyState.ThreePhase == 0)
        c *= 3;
    if (gModelIndex >= 0 && gModelIndex <= 13)
        c *= float(kSizeFactor[gModelIndex % 7]);
    if (gSteadyState.VoltageRange == 1)
        c /= 2;
    return c;
}
