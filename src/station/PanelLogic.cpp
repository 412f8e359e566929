// Rules of the main panel that need no window (see PanelLogic.h).
#include "station/PanelLogic.h"

#include "link/Globals.h"
#include "link/Helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// A whole number of slider steps within the positions a slider takes.
int SliderSteps(double steps)
{
    if (std::isnan(steps))
        return 0;
    return static_cast<int>(std::clamp(steps, -double(kSliderStepLimit), double(kSliderStepLimit)));
}

} // namespace

int RoundToStep(double value)
{
    // Halves away from zero, as std::round; held before the conversion to a whole number.
    return SliderSteps(std::round(value));
}

int WholeSteps(float value, int scale)
{
    return SliderSteps(std::floor(double(value) * scale + 1e-3));
}

int TwipsToPixels(int twips)
{
    // A little larger than the classic 15 twips a pixel, so that today's fonts fit the boxes.
    return (twips + 6) / 12;
}

bool FirmwareFrequencyFloorApplies(float firmware, float minFrequency)
{
    return firmware >= 0.97f && minFrequency <= 45.0f;
}

float FrequencyFloor(float firmware, float minFrequency)
{
    if (!FirmwareFrequencyFloorApplies(firmware, minFrequency))
        return minFrequency;
    return firmware <= 1.69f ? 17.0f : 16.0f;
}

static int TickSpacing(int min, int max)
{
    return (max - min) / 10;
}

SliderRange FrequencySliderRange(float firmware, float minFrequency, float maxFrequency,
                                 int freqScale)
{
    SliderRange r;
    if (maxFrequency != minFrequency) {
        r.Max = RoundToStep(10.0 * maxFrequency);
        r.Min = RoundToStep(double(freqScale) * FrequencyFloor(firmware, minFrequency));
    } else {
        // A fixed-frequency source: one step either side, so the slider can still be drawn.
        r.Max = RoundToStep(10.0 * (double(maxFrequency) + 0.1));
        r.Min = RoundToStep(double(freqScale) * (double(minFrequency) - 0.1));
    }
    r.Tick = TickSpacing(r.Min, r.Max);
    return r;
}

// A limit as text the way the panel has always shown it: whole numbers without decimals.
static QString PlainNumber(float value)
{
    return FormatLocaleNumber(value, QStringLiteral("0.####"));
}

QString FrequencyMinLabel(float firmware, float minFrequency)
{
    if (FirmwareFrequencyFloorApplies(firmware, minFrequency))
        return FormatLocaleNumber(FrequencyFloor(firmware, minFrequency), QStringLiteral("0.0"));
    return PlainNumber(minFrequency);
}

QString FrequencyMaxLabel(float maxFrequency)
{
    return PlainNumber(maxFrequency);
}

SliderRange AmplitudeSliderRange(float rangeMaxVolts, int dcMode, int previousMin, int voltScale)
{
    SliderRange r;
    r.Max = RoundToStep(double(voltScale) * rangeMaxVolts);
    if (dcMode == 0 || dcMode == 2)
        r.Min = 0;
    else if (dcMode == 1)
        r.Min = -r.Max;
    else
        r.Min = previousMin;
    r.Tick = TickSpacing(r.Min, r.Max);
    return r;
}

// Break factor of the model's power curve: the share of the range voltage up to which the
// full current is available.
static double BreakFactor(int modelIndex)
{
    switch (modelIndex) {
    case 0: case 7:
        return 0.5;
    case 1: case 3: case 5: case 8: case 10: case 12:
        return 0.75;
    default:
        return 1.0;
    }
}

// Units of the model working as one source (the larger sizes are two or three cabinets).
static int UnitMultiplier(int modelIndex)
{
    switch (modelIndex) {
    case 3: case 4: case 10: case 11:
        return 2;
    case 5: case 6: case 12: case 13:
        return 3;
    default:
        return 1;
    }
}

float ModelMaxCurrentAtVoltage(int modelIndex, const SourceLimitsRec &limits, int voltageRange,
                               int threePhase, bool splitPhase, float phaseAVoltage)
{
    const double c = BreakFactor(modelIndex);
    double breakVolts, divisor;
    if (voltageRange != 0) {
        breakVolts = c * limits.HighRangeVolts;
        divisor = 2 * c;
    } else {
        breakVolts = c * limits.LowRangeVolts;
        divisor = c;
    }
    const double volts = std::fabs(double(phaseAVoltage));
    double amps;
    if (volts <= breakVolts)
        amps = limits.CurrentLimit / divisor;
    else
        amps = double(limits.CurrentLimit) * limits.LowRangeVolts / volts;
    amps *= UnitMultiplier(modelIndex);
    if (threePhase == 0)
        amps *= splitPhase ? 2 : 3;
    return float(amps);
}

float FloorToCents(float amps)
{
    // The small allowance keeps a value that is exactly whole hundredths in single precision
    // (16.78 is 16.7799997...) from dropping one hundredth.
    return float(WholeSteps(amps, 100) / 100.0);
}

float AmplitudeCapAtFrequency(float frequency, float ampMaxVolts)
{
    return frequency / 45.0f * ampMaxVolts;
}

float FrequencyFloorForVoltage(float volts, float ampMaxVolts)
{
    if (ampMaxVolts <= 0)
        return 0;
    return 45.0f * volts / ampMaxVolts;
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

QString CoupledAmplitudeCommand(int dcMode, const QString &volts)
{
    return QStringLiteral("inst:coup all;:volt") +
           (dcMode == 1 ? QStringLiteral(":dc") : QStringLiteral(":ac")) + QLatin1Char(' ') +
           volts;
}

static QString PhaseAddress(bool firstOfCall, int phase)
{
    return (firstOfCall ? QStringLiteral("inst:coup none;:inst:nsel ")
                        : QStringLiteral("inst:nsel ")) +
           QString::number(phase + 1);
}

QString PhaseAmplitudeCommand(bool multiPhase, bool firstOfCall, int phase, const QString &volts)
{
    if (!multiPhase)
        return QStringLiteral("volt ") + volts;
    return PhaseAddress(firstOfCall, phase) + QStringLiteral(";:volt ") + volts;
}

QString CoupledCurrentCommand(const QString &amps)
{
    return QStringLiteral("inst:coup all;:curr ") + amps;
}

QString PhaseCurrentCommand(const QString &amps)
{
    return QStringLiteral("curr ") + amps;
}

QString CoupledMaxCurrentQuery()
{
    return QStringLiteral("inst:nsel 1;:curr? max");
}

QString PhaseMaxCurrentQuery(bool multiPhase, bool firstOfCall, int phase)
{
    if (!multiPhase)
        return QStringLiteral("curr? max");
    return PhaseAddress(firstOfCall, phase) + QStringLiteral(";:curr? max");
}

QString PhaseAngleCommand(bool multiPhase, int phase, const QString &degrees)
{
    if (!multiPhase)
        return QStringLiteral("phas ") + degrees;
    return PhaseAddress(true, phase) + QStringLiteral(";:phas ") + degrees;
}

QString FrequencyCommand(const QString &hertz)
{
    return QStringLiteral("freq ") + hertz;
}
