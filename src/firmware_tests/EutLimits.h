// Limits and verdicts of the EUT measurement panel: the distortion limits file (one section a
// power group: the current-THD limit and a limit a current harmonic in percent of the
// fundamental), the per-harmonic and THD judgements, and the VA-unbalance curve. No window here.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <functional>
#include <span>

// Harmonics judged: 1 (the fundamental) to 50.
constexpr int kEutHarmonics = 50;

// Verdict colours: a failed box, the unbalance box when it passes or is not judged, a failed
// harmonic cell.
inline QColor EutFailColour() { return QColor(255, 128, 128); }
inline QColor EutUnbalanceColour() { return QColor(255, 255, 192); }
inline QColor EutHarmonicFailColour() { return QColor(255, 0, 0); }

// One power group's section of a distortion limits file as the panel shows it.
struct DistortionLimits {
    QString Ithd;                                    // the THD limit text, trimmed, unconverted
    std::array<QString, kEutHarmonics + 1> Harmonic; // 1..50: limit texts, "##0.00" in the locale
};

// Reads section of the INI file at path: Ithd (default "12.0"), IHarmLimit_1 (255-character
// buffer) and IHarmLimit_2..50 (20-character buffer, so at most 19 characters), each default
// " ". A harmonic limit is its leading number with a point (0 when none), shown with "##0.00".
// A missing file or section gives the defaults. A file that cannot be read (far too large,
// binary) or a limit beyond any number a field holds is a damaged file: error (when given)
// names it, and the result must not be used.
DistortionLimits ReadDistortionLimits(const QString &path, const QString &section, QString *error = nullptr);
// As above, with the THD limit read from thdSection (default thdDefault) and only the harmonic
// limits 1..harmonics (the others stay empty).
DistortionLimits ReadDistortionLimits(const QString &path, const QString &section, const QString &thdSection,
                                      const QString &thdDefault, int harmonics, QString *error = nullptr);

// Harmonic n in percent of the fundamental (spectrum[1]); 0 when the fundamental is 0.
float HarmonicPercent(std::span<const float> spectrum, int n);

enum class HarmonicVerdict { None, Pass, Fail };
// A limit of 0 judges nothing; above 0 a percentage greater than the limit fails.
HarmonicVerdict JudgeHarmonic(float percent, float limit);
// " ", "Pass" or "Fail".
QString HarmonicVerdictText(HarmonicVerdict v);
// A current harmonic's limit revised by the voltage's own harmonic: the limit in percent plus
// 1.25 x the voltage harmonic in percent of the voltage's fundamental.
float RevisedHarmonicLimit(float limit, float voltagePercent);

// True when any of the phases' current THD is greater than |limit|; a limit not above 0 judges
// nothing (false).
bool CurrentThdFails(float limit, std::span<const float> thds);

// The largest acceptable VA unbalance at a total apparent power of totalVa: piecewise linear up
// to 30000 VA (200 VA at 1000, 410 at 4000, 660 at 12000, 830 at 21000, 1000 at 30000), 0.033 x
// total above it. Single precision.
float VaUnbalanceLimit(float totalVa);

// The VA unbalance of the measured phases' apparent powers: judged from floorVa of their total
// on, failing when the largest less the smallest is above limit(total); percent is that spread
// in percent of the total (0 of a total of 0).
struct UnbalanceVerdict {
    bool judged = false;
    bool fails = false;
    float percent = 0;
};
UnbalanceVerdict JudgeUnbalance(std::span<const float> phaseVa, float floorVa, const std::function<float(float)> &limit);

// The power factor judged among the measured phases: phase A's, replaced by a later phase's
// (signed) value when that one's magnitude is smaller than the value held so far. A positive
// one passes at or above the lead limit, any other at or below the (negative) lag limit.
float JudgedPowerFactor(std::span<const float> pfs);
bool PowerFactorPasses(std::span<const float> pfs, float leadLimit, float lagLimit);
// The judged power factor pf against the limit that the fundamental current's phase angle
// chooses: the lag limit's magnitude at an angle of 0 or more, the lead limit's below 0. It
// passes at or above that magnitude, so a power factor read as a negative number fails.
bool PowerFactorPassesByCurrentAngle(float pf, float currentAngle, float leadLimit, float lagLimit);
