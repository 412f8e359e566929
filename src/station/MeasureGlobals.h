// Program-wide state of measurements and analysis that the windows share with the stored program
// settings: the log, graph, trace and acquisition settings, and the hand-off of an armed
// acquisition.
// ResetMeasureGlobals() puts them back to their start values.
#pragma once

#include <QString>
#include <array>

#include "link/LogSettings.h"

// The two log files' settings (gLogSettings) are kept with the link's model defaults, which
// reset them (link/LogSettings.h).

// ---------------------------------------------------------------------------------------------
// Graph, trace and acquisition settings (kept with the program settings)
// ---------------------------------------------------------------------------------------------

// Harmonic bar graphs. Colours are indices 0..15 of the 16-colour palette.
struct HarmGraphSettingsRec {
    std::array<int, 4> Color{1, 2, 3, 4};   // absolute odd, absolute even, relative odd, relative even
    std::array<int, 2> YScale{0, 0};        // 0 automatic, 2 fixed maximum (absolute, relative)
    std::array<int, 2> YMaximum{300, 100};  // fixed maxima, whole numbers
    int Grid = 0;                           // 0 both, 1 horizontal, 2 vertical, 3 none
    int PrintMode = 0;                      // bit 0 colour, bit 1 border
};

// Waveform display traces (voltage, current, power).
struct WaveGraphSettingsRec {
    std::array<int, 3> Color{10, 11, 12};
    std::array<int, 3> YScale{0, 0, 0};
    std::array<float, 3> YMaximum{425.0f, 34.0f, 5000.0f};
    int Grid = 0;
    int PrintMode = 0;                      // bit 0 colour, bit 1 border, bit 2 white background
    int BufferSize = 16;                    // 256-sample blocks fetched
    int BufferOffset = 0;                   // blocks skipped at the start of the trace buffer
};

// Waveform acquisition.
struct WaveAcquisitionRec {
    int Mode = 0;                           // 0 untriggered
    qint32 Offset = 0;                      // trigger offset, whole milliseconds
    float Period = 10.4f;                   // sampling period, microseconds
};

extern HarmGraphSettingsRec gHarmGraphSettings;
extern WaveGraphSettingsRec gWaveGraphSettings;
extern WaveAcquisitionRec gWaveAcquisition;
extern int gShowLineVoltage;                // line-to-line voltages shown and logged
extern int gMeasStop;                       // no meter cycle is to run
// A list run started with the waveform acquisition armed: the waveform display fetches the
// record the run took when it is next activated, and clears the flag.
extern bool gTransientArmed;

// What the meter keeps from pass to pass for the whole run, also while its window is closed:
// the peak current shown per phase (A) and the phase mode (gSteadyState.ThreePhase) that the
// last pass saw.
extern std::array<float, 3> PeakCurrentHold;
extern int gMeasPhaseModeSeen;

void ResetMeasureGlobals();
