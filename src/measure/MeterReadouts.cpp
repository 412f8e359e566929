// The meter's readout table, its simulated values and the line-to-line formula.
#include "measure/MeterReadouts.h"

#include <cmath>

#include "link/Globals.h"

// Rows follow MeterReadoutIndex order. Apparent power and DC offset have no query, because the
// first is computed and the second is never read. Each log title ends in a space, placed before
// the phase tag.
const std::array<MeterReadout, 9> kMeterReadouts{{
    {"Voltage (V rms):", "amp", "fetc:volt:ac?", "##0.00", "##0.00", "Vrms (V) "},
    {"Current (A rms):", "cur", "fetc:curr:ac?", "##0.000", "##0.00", "Irms (A) "},
    {"Phase (\u00f8):", "phs", "fetc:phas?", "##0.0", "##0.0", "PHS (\u00b0) "},
    {"Power (W):", "pwr", "fetc:pow:ac?", "#0.00", "#0.000", "PWR (KW) "},
    {"Appt.Power (VA):", "app", nullptr, "#0.00", "##0.00", "APP PWR (KVA) "},
    {"Power Factor:", "pwf", "fetc:pow:ac:pfac?", "0.00", "##0.00", "PF "},
    {"Peak Curr (A):", "pkc", "fetc:curr:ampl:max?", "##0.000", "##0.000", "Ipk (A) "},
    {"Crest Factor:", "crf", "fetc:curr:cres?", "#0.00", "#0.00", "CF "},
    {"DC Offset:", "dcoff", nullptr, "##0.00", "##0.00", ""},
}};

const std::array<const char *, 3> kLineCaptions{"Vac (L-L):", "Vab (L-L):", "Vbc (L-L):"};
const std::array<const char *, 3> kLineLabels{"lblVAC", "lblVAB", "lblVBC"};

SimulatedPhase SimulatePhase(const PhaseSettingsRec &programmed, double r1, double r2, double r3)
{
    SimulatedPhase s;
    // r1 in [0, 1) moves the voltage by -0.5 % up to +0.5 %. For example, 230 V with r1 = 0.75
    // gives 230 × 1.0025 = 230.575 V.
    s.volts = float(programmed.Voltage * (1 + (r1 - 0.5) / 100));
    s.amps = float(programmed.CurrentLimit * (0.9 + (r2 - 0.5) / 100));
    s.powerFactor = 0.85f;
    s.watts = s.volts * s.amps * 0.85f;
    // The crest factor then equals r3 + 2.7 whenever the current is not 0.
    s.peakAmps = float(s.amps * (r3 + 2.7));
    s.crest = s.amps != 0 ? s.peakAmps / s.amps : 0;
    s.phase = programmed.PhaseAngle;
    return s;
}

float LineToLineVoltage(float v1, float v2, float angleDegrees)
{
    const double pi = 4 * std::atan(1.0);
    const double a = v1;
    const double b = v2;
    // This is the law of cosines on the two phasors placed head to tail, whose included angle is
    // 180 minus the difference. For example, 120 V and 120 V at 120 degrees give sqrt(14400 +
    // 14400 + 14400) ≈ 207.8 V.
    return float(std::sqrt(a * a + 2 * a * b * std::cos((180 - angleDegrees) * pi / 180) + b * b));
}

bool ReportsKilowatts(const QString &modelName)
{
    // Only the first character is checked.
    return modelName.startsWith(QLatin1Char('J'), Qt::CaseInsensitive);
}
