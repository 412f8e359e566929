// The meter's readouts: their captions, queries, display masks and log titles, the values the
// meter makes up without a link, and the line-to-line voltage worked out from two phases.
#pragma once

#include <QString>
#include <array>

struct PhaseSettingsRec;

// Readout rows of the meter, in the order a pass takes them; 8 to 11 are never queried.
enum MeterReadoutIndex {
    RD_VOLTAGE = 0, RD_CURRENT = 1, RD_PHASE = 2, RD_POWER = 3, RD_APPARENT = 4, RD_PF = 5,
    RD_PEAK = 6, RD_CREST = 7, RD_DCOFFSET = 8, RD_VAC = 9, RD_VAB = 10, RD_VBC = 11
};
constexpr int kMeasuredReadouts = 8;   // rows 0..7 hold per-phase values
constexpr int kReadoutBoxes = 12;

struct MeterReadout {
    const char *caption;     // the readout box's caption (UTF-8)
    const char *label;       // name of its value labels, one per phase ("amp" gives amp_0..amp_2)
    const char *query;       // the source query, or nullptr for a computed value
    const char *mask;        // display and log mask
    const char *echoMask;    // mask of the simulated reply in the bus monitor
    const char *logTitle;    // column title before the phase tag (UTF-8)
};

// Rows 0..8 (8 is the hidden DC offset, never taken).
extern const std::array<MeterReadout, 9> kMeterReadouts;

// The three line-to-line readouts' captions and labels, rows 9..11.
extern const std::array<const char *, 3> kLineCaptions;
extern const std::array<const char *, 3> kLineLabels;

// Values of one phase made up from its programmed settings with r1, r2, r3 in [0, 1): voltage
// within 0.5 % of the programmed one, current 90 % of the limit within 0.5 %, power factor 0.85,
// peak current 2.7 to 3.7 times the current, the programmed phase angle.
struct SimulatedPhase {
    float volts = 0;
    float amps = 0;
    float phase = 0;
    float watts = 0;
    float powerFactor = 0;
    float peakAmps = 0;
    float crest = 0;       // 0 when the current is 0
};
SimulatedPhase SimulatePhase(const PhaseSettingsRec &programmed, double r1, double r2, double r3);

// Voltage between two phases of voltages v1 and v2 (V) whose angles differ by angleDegrees
// (the second less the first).
float LineToLineVoltage(float v1, float v2, float angleDegrees);

// True for the third family's names (beginning with J in either case): their power comes in kW.
bool ReportsKilowatts(const QString &modelName);
