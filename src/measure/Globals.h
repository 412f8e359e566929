// Program-wide state of measurements and analysis: the log, graph, trace and acquisition
// settings, and the hand-off of an armed acquisition.
// ResetMeasureGlobals() puts them back to their start values.
#pragma once

#include <QString>
#include <array>

// Settings of one log file. Flags are on when not 0 (windows store a tick as -1 or 1).
struct LogSettingsRec {
    std::array<int, 9> Readout{};   // meter readouts: V, I, phase, P, VA, PF, Ipk, CF, DC offset
    std::array<int, 3> Phase{};     // phases A, B, C
    int Enabled = 0;
    int Mode = 0;                   // 0 overwrite, else append
    int Stamp = 0;                  // 0 day number, else date and time texts
    int Interval = 0;               // seconds
    QString FileName;
    QString Comment;
};

enum LogRecord { LOG_MEASUREMENT = 0, LOG_HARMONIC = 1 };
extern std::array<LogSettingsRec, 2> gLogSettings;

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
