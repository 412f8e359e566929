// Entry rules, digitiser commands and simulated traces of the waveform display.
#include "measure/TraceRules.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SampleArrays.h"
#include "platform/ClampedInt.h"

namespace {

// PeriodSteps divides the typed period by PeriodMaximum / 10, so one step is a tenth of the
// maximum, which is the same as PeriodStep: 104 / 10 = 10.4 and 312 / 10 = 31.2.
constexpr int kPeriodSteps = 10;                  // the maximum is ten steps
constexpr float kOffsetInSecondsFrom = 0.85f;     // firmware revision
// CaptureWaitMs uses this when minFrequency is 0 or below, so the wait still includes one period
// of some output frequency.
constexpr float kUnknownMinFrequency = 45;        // Hz
constexpr int kRecordSamples = 4096;
constexpr int kLongestCaptureWaitMs = 60000;      // far beyond 4096 samples at the longest period
constexpr double kTwoPi = 6.28318530718;
constexpr double kSqrt2 = 1.414213562373;
constexpr double kNoise = 0.25;

// The typed number rounded down; a number beyond the integer range is held at its end.
int WholeTyped(const QString &text)
{
    // The value is rounded down, not toward zero: "-20.7" gives -21 and "20.7" gives 20.
    return ClampedInt(std::floor(double(ParseSingle(text))));
}

// Whole steps of the period a text stands for, halves to even.
int PeriodSteps(const QString &text, bool multiPhase)
{
    // Example: multi-phase "280.8" gives 280.8 * 10 / 312 = 9.0, so 9 steps. Single-phase "25.6"
    // gives 2.46, so 2 steps. The ±1000000 clamp keeps an absurdly large typed number convertible
    // to int, and callers then clamp it further.
    const double steps = std::nearbyint(double(ParseSingle(text)) * kPeriodSteps / PeriodMaximum(multiPhase));
    return ClampedInt(steps, -1000000, 1000000);
}

// The product is formed in double and only then narrowed, so whole steps give the shown values.
// For example, 3 single-phase steps give 31.2.
float PeriodOfSteps(int steps, bool multiPhase)
{
    return float(steps * double(PeriodStep(multiPhase)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Offset and period
// ---------------------------------------------------------------------------------------------

int OffsetLowerLimit(bool multiPhase)
{
    return multiPhase ? -312 : -104;
}

int LimitedOffset(const QString &text, bool multiPhase)
{
    // Example: single-phase "-500" gives -104, and "2000.9" gives 1000. An entry with no number
    // counts as 0, which is inside both ranges.
    return std::clamp(WholeTyped(text), OffsetLowerLimit(multiPhase), kOffsetUpperLimit);
}

int SteppedOffset(const QString &text, bool up, bool multiPhase)
{
    // A value outside the limits only moves toward them by one. For example, "1500" stays 1500
    // going up and gives 1499 going down.
    const int v = WholeTyped(text);
    if (up)
        return v < kOffsetUpperLimit ? v + 1 : v;
    return v > OffsetLowerLimit(multiPhase) ? v - 1 : v;
}

float PeriodStep(bool multiPhase)
{
    return multiPhase ? 31.2f : 10.4f;
}

float PeriodMaximum(bool multiPhase)
{
    return multiPhase ? 312.0f : 104.0f;
}

float EnteredPeriod(const QString &text, bool multiPhase)
{
    // Example, single-phase: "0" is 0 steps, which the clamp raises to 1, giving 10.4. "500" is 48
    // steps, which the clamp lowers to 10, giving 104.
    return PeriodOfSteps(std::clamp(PeriodSteps(text, multiPhase), 1, kPeriodSteps), multiPhase);
}

float SteppedPeriod(const QString &text, bool up, bool multiPhase)
{
    // Counted in whole steps, so that 280.8 is one step below 312 however it was rounded. A
    // typed value below zero steps up to the first step, never to a negative period.
    const int n = PeriodSteps(text, multiPhase);
    // Example going up, single-phase: "100" is 9.6 steps, which rounds to 10. That is at least 9,
    // so the result is 10 steps, or 104 µs. Going up from "-30" gives max(-2, 1), which is 1 step.
    int stepped;
    if (up)
        stepped = n >= kPeriodSteps - 1 ? kPeriodSteps : std::max(n + 1, 1);
    else
        stepped = n < 2 ? 1 : n - 1;
    return PeriodOfSteps(stepped, multiPhase);
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

QString SamplePeriodCommand(float periodUs)
{
    // The division is done in float before formatting, so 25.6 µs is sent as "0.0000256".
    return QStringLiteral("sens:swe:tint ") + FormatNumber(periodUs / 1000000.0f, QStringLiteral("0.0000000"));
}

QString SweepOffsetCommand(int offsetMs, float firmwareRevision)
{
    // Revisions below 0.85 take the offset as whole milliseconds. From 0.85 on it is divided by
    // 1000, so -20 ms is sent as -0.020.
    if (firmwareRevision < kOffsetInSecondsFrom)
        return QStringLiteral("sens:swe:offs ") + QString::number(offsetMs);
    return QStringLiteral("sens:swe:offs ") + FormatNumber(offsetMs / 1000.0, QStringLiteral("0.000"));
}

QString TriggerPhaseCommand(const QString &typed)
{
    return QStringLiteral("trig:sync:phas ") + FormatNumber(ParseSingle(typed), QStringLiteral("##0.0"));
}

QString PhaseSelectCommand(int phase)
{
    // The phase is 0-based here but numbered from 1 in the command: phase 0 selects 1 and phase 2
    // selects 3.
    return QStringLiteral("inst:coup none;:inst:nsel ") + QString::number(phase + 1);
}

int TraceBlocks(int bufferSize, bool asciiArrays)
{
    // Example: a stored size of 20 with hexadecimal arrays gives 8 blocks, and a size of 0 gives
    // 1.
    return std::clamp(bufferSize, 1, asciiArrays ? 8 : 16);
}

QString ArrayFetchQuery(int quantity, int bufferSize, int bufferOffset)
{
    // Any quantity other than 0 fetches current.
    QString query = QStringLiteral("FETCH:ARR:") + (quantity == 0 ? QLatin1String("volt") : QLatin1String("curr"))
                    + QLatin1Char('?');
    // Example: offset 2 and size 4 give "FETCH:ARR:curr? 2,4". Offset 0 with size 16 sends the
    // bare query.
    if (bufferSize != 16 || bufferOffset != 0)
        query += QLatin1Char(' ') + QString::number(bufferOffset) + QLatin1Char(',') + QString::number(bufferSize);
    return query;
}

int CaptureWaitMs(float tracePeriodUs, float minFrequency)
{
    const double lowest = minFrequency > 0 ? minFrequency : kUnknownMinFrequency;
    // A period or frequency the source reported absurdly must not make the wait endless (it
    // processes no events) or its conversion undefined.
    return ClampedInt(std::floor(double(tracePeriodUs) * kRecordSamples / 1000 + 1000 / lowest + 10), 0,
                      kLongestCaptureWaitMs);
}

// ---------------------------------------------------------------------------------------------
// Simulation
// ---------------------------------------------------------------------------------------------

void SimulateTrace(std::span<float> samples, const SimulatedTrace &how, const PhaseSettingsRec &phase)
{
    // The span may be shorter than the blocks asked for. In that case m stops at the span's last
    // index, so 16 blocks into 4096 samples give m = 4095.
    const int blocks = std::clamp(how.bufferSize, 1, 16);
    const int m = std::min(blocks * kSamplesPerBlock, int(samples.size())) - 1;
    // Any value of outputOn other than 1 counts as off and gives noise. generateDouble lies in [0,
    // 1), so the noise lies in [-0.25, 0.25).
    if (how.outputOn != 1) {
        for (int i = 0; i <= m; ++i)
            samples[i] = float(QRandomGenerator::global()->generateDouble() * 2 * kNoise - kNoise);
        return;
    }
    int start = 0;
    if (how.offsetMs < 0) {
        // Example: -20 ms at a trace period of 25.6 µs gives 20000 / 25.6 = 781.25, so samples 0
        // to 780 are zero. A trace period of 0 or below sets the whole record before the trigger,
        // up to m.
        const double before = how.tracePeriodUs > 0 ? std::abs(how.offsetMs) * 1000.0 / how.tracePeriodUs : m;
        start = int(std::min<double>(std::floor(before), m));
    }
    for (int i = 0; i < start; ++i)
        samples[i] = 0;
    // periodUs × 256 × blocks × 1e-6 is the record's length in seconds, and times the frequency it
    // gives the cycles shown. For example, 25.6 µs, 60 Hz and 16 blocks give 6.29 cycles.
    const double cycles = double(how.periodUs) * how.frequency * 0.000256 * blocks;
    // The trigger phase and the phase angle are added in degrees, then converted to radians.
    const double phi = (double(how.triggerPhase) + phase.PhaseAngle) * kTwoPi / 360;
    for (int i = start; i <= m; ++i) {
        // Dividing by m spreads the cycles over the whole record, so the wave starts at phi on the
        // trigger sample. The m > 0 test avoids a division by zero for a one-sample record.
        const double x = (m > 0 ? (i - start) * cycles * kTwoPi / m : 0) + phi;
        // The peak is rms × √2. The current wave is drawn 45° (2π / 8) ahead of the voltage.
        const double ac = phase.Voltage * kSqrt2 * std::sin(x);
        const double acCurrent = phase.CurrentLimit * kSqrt2 * std::sin(x + kTwoPi / 8);
        double value = 0;
        // In DC mode (1) each sample is the same constant. In AC+DC mode (2) the voltage's DC
        // level is added to the voltage wave, and a tenth of it is added to the current wave.
        switch (how.dcMode) {
        case 1:
            value = how.quantity == 0 ? phase.DcVoltage : phase.CurrentLimit;
            break;
        case 2:
            value = how.quantity == 0 ? ac + phase.DcVoltage : acCurrent + phase.DcVoltage / 10;
            break;
        default:
            value = how.quantity == 0 ? ac : acCurrent;
            break;
        }
        samples[i] = float(value);
    }
}
