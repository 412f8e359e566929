// The waveform display's trace store: the voltage, current and power traces of one phase, the
// voltage and current of one phase together, and the voltages or currents of all phases, with
// their extremes, title, time stamp, frequency and sample period. The window, its files and
// its printout share it.
#pragma once

#include <QString>
#include <span>
#include <utility>
#include <vector>

// Samples of one trace at most (16 blocks of 256).
constexpr int kTraceSamples = 4096;

// What the trace on display shows: the position in the window's "Parameter:" list.
enum TraceParameter {
    TP_VOLTAGE = 0,
    TP_CURRENT = 1,
    TP_POWER = 2,
    TP_BOTH = 3,      // voltage then current of one phase
    TP_VOLT3 = 4,     // voltages of phases A, B, C
    TP_CURR3 = 5,     // currents of phases A, B, C
    TRACE_PARAMETERS = 6
};

// Readouts beside the graph: V rms, V dc, V THD, I rms, I CF, I THD, Power, PF.
constexpr int kReadoutCount = 8;

// Quantities the source's digitiser records.
enum TraceQuantity { TQ_VOLTAGE = 0, TQ_CURRENT = 1 };

struct TraceStore {
    std::vector<float> VoltTrace = std::vector<float>(kTraceSamples);
    std::vector<float> CurrTrace = std::vector<float>(kTraceSamples);
    std::vector<float> PowerTrace = std::vector<float>(kTraceSamples);
    std::vector<float> BothTrace = std::vector<float>(2 * kTraceSamples);
    std::vector<float> Volt3Trace = std::vector<float>(3 * kTraceSamples);
    std::vector<float> Curr3Trace = std::vector<float>(3 * kTraceSamples);
    int TraceLength = kTraceSamples;   // samples per trace, 1..4096
    QString TraceTitle;                // e.g. "Voltage phase A"
    QString TraceTime;                 // "mm-dd-yyyy , hh:mm:ss" of the acquisition
    float TraceFrequency = 0;          // Hz, output frequency when the trace was taken
    float TracePeriod = 0;             // µs between samples
    // Largest and smallest sample of the last trace of each kind: the largest never below 0,
    // the smallest never above 0.
    float VoltsMax = 0, VoltsMin = 0;
    float AmpsMax = 0, AmpsMin = 0;
    float WattsMax = 0, WattsMin = 0;
    int SelectedPhase = 0;             // 0..2, the phase of the titles

    // The whole array that holds a parameter's trace (empty for a position outside 0..5).
    std::span<float> Trace(int parameter);
    std::span<const float> Trace(int parameter) const;
};

// "A", "B" or "C" for phase 0, 1, 2.
QString PhaseLetter(int phase);

// Title of a trace of the parameter taken on the phase ("Voltage phase A", "Three phase
// Current"); previous for a position outside 0..5.
QString TraceTitleFor(int parameter, int phase, const QString &previous);

// The parameter a stored title belongs to, tested as titles have always been read back:
// "Current..." 1, "Voltage..." 0, "Power..." 2, "Three phase Voltage" 4, any other title but
// "Three phase Current" 3, and "Three phase Current" 5.
int ParameterOfTitle(const QString &title);

// Largest and smallest of the samples, both starting from 0.
std::pair<float, float> TraceExtremes(std::span<const float> samples);
