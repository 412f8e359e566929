// Rules of the waveform display that need no window: the limits and steps of the trigger
// offset and sample period boxes, the texts of the digitiser commands and the fetch query, the
// wait for a record, and the traces made up without a source.
#pragma once

#include <QString>
#include <span>

struct PhaseSettingsRec;

// ---------------------------------------------------------------------------------------------
// Trigger offset (whole milliseconds) and sample period (microseconds)
// ---------------------------------------------------------------------------------------------

constexpr int kOffsetUpperLimit = 1000;
// Lowest offset: -312 ms in multi-phase mode, else -104 ms.
int OffsetLowerLimit(bool multiPhase);
// The offset a typed text stands for: rounded down (no number counts 0), held within the limits.
int LimitedOffset(const QString &text, bool multiPhase);
// One step of a spin button from the typed text (rounded down): up to 1000 at most, down to the
// lower limit at least; a value already outside the limits is not pulled back (a number beyond
// the integer range counts as the range's end).
int SteppedOffset(const QString &text, bool up, bool multiPhase);

// Period step and maximum: 31.2 and 312 µs in multi-phase mode, 10.4 and 104 µs otherwise.
float PeriodStep(bool multiPhase);
float PeriodMaximum(bool multiPhase);
// The period a typed text stands for when Enter is pressed: rounded to a whole number of steps
// (halves to even), at least one step and at most the maximum.
float EnteredPeriod(const QString &text, bool multiPhase);
// One step of a spin button from the typed text, rounded as above, within one step and the
// maximum.
float SteppedPeriod(const QString &text, bool up, bool multiPhase);

// ---------------------------------------------------------------------------------------------
// Commands to the digitiser
// ---------------------------------------------------------------------------------------------

// "sens:swe:tint " and the period in seconds with seven decimals ("0.0000256").
QString SamplePeriodCommand(float periodUs);
// "sens:swe:offs " and the offset: whole milliseconds before firmware 0.85, seconds with three
// decimals from 0.85 on ("-20" or "-0.020").
QString SweepOffsetCommand(int offsetMs, float firmwareRevision);
// "trig:sync:phas " and the typed trigger phase in degrees ("##0.0"; no number counts 0).
QString TriggerPhaseCommand(const QString &typed);
// "inst:coup none;:inst:nsel " and phase + 1.
QString PhaseSelectCommand(int phase);
// The blocks the display fetches and shows for a stored buffer size: 1 to 16, or to 8 when
// sample arrays come as hexadecimal text. The trace buffers hold no more.
int TraceBlocks(int bufferSize, bool asciiArrays);
// "FETCH:ARR:volt?" or "FETCH:ARR:curr?", followed by " first,count" in blocks unless the whole
// buffer (16 blocks from block 0) is fetched.
QString ArrayFetchQuery(int quantity, int bufferSize, int bufferOffset);
// Milliseconds a record takes: 4096 samples at the period, one period of the lowest output
// frequency and 10 ms, rounded down, at most 60 s. A lowest frequency not yet known counts as
// 45 Hz.
int CaptureWaitMs(float tracePeriodUs, float minFrequency);

// ---------------------------------------------------------------------------------------------
// Traces without a source
// ---------------------------------------------------------------------------------------------

struct SimulatedTrace {
    int quantity = 0;           // 0 voltage, 1 current
    int outputOn = 0;           // 1 the output relay is closed
    int dcMode = 0;             // 0 AC, 1 DC, 2 AC+DC
    float frequency = 0;        // Hz
    float periodUs = 0;         // the acquisition's sample period (sets the cycles shown)
    float tracePeriodUs = 0;    // the trace's sample period (sets the part before the trigger)
    int bufferSize = 16;        // blocks
    int offsetMs = 0;           // trigger offset
    float triggerPhase = 0;     // degrees
};

// Fills samples (BufferSize x 256 of them) as the output would look: its waveform from the
// trigger on and zeros before it while the output is on, noise within +-0.25 while it is off.
void SimulateTrace(std::span<float> samples, const SimulatedTrace &how, const PhaseSettingsRec &phase);
