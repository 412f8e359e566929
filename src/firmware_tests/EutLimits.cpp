// Limits and verdicts of the EUT measurement panel.
#include "firmware_tests/EutLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "link/CommandLayer.h"
#include "link/Helpers.h"
#include "platform/IniFile.h"

namespace {
// Keys 2..50 have always been read into a 20-character buffer.
constexpr int kShortLimitBuffer = 20;
}

// The short form reads the THD limit from the same section, defaults it to "12.0" and reads all 50
// harmonic limits.
DistortionLimits ReadDistortionLimits(const QString &path, const QString &section, QString *error)
{
    return ReadDistortionLimits(path, section, section, QStringLiteral("12.0"), kEutHarmonics, error);
}

DistortionLimits ReadDistortionLimits(const QString &path, const QString &section, const QString &thdSection,
                                      const QString &thdDefault, int harmonics, QString *error)
{
    IniDocument file;
    QString reason;
    // Cleared so that a non-empty error after the call always names damage found by this call.
    if (error)
        error->clear();
    // A failed load only records its reason; reading goes on, so the caller must check error
    // before using the result.
    if (!file.Load(path, reason) && error)
        *error = reason;
    DistortionLimits limits;
    // The THD limit stays as text; the panel parses it only when it judges.
    limits.Ithd = file.Value(thdSection, QStringLiteral("Ithd"), thdDefault).trimmed();
    // A harmonics count above kEutHarmonics reads no more than 50; entries above the count and
    // entry 0 stay empty strings.
    for (int n = 1; n <= std::min(harmonics, kEutHarmonics); ++n) {
        const QString key = QStringLiteral("IHarmLimit_") + QString::number(n);
        // Only the fundamental's key gets the full buffer; keys 2..50 get the short one.
        const QString text = file.Value(section, key, QStringLiteral(" "), n == 1 ? kIniBufferSize : kShortLimitBuffer)
                                 .trimmed();
        double limit = 0;
        bool overflow = false;
        // A value with no leading number, the default " " included, counts as a limit of 0.
        if (!TryLeadingNumber(text, limit, &overflow))
            limit = 0;
        // A limit is a percentage: a number no field can hold is a damaged file, not a limit.
        if (overflow || std::fabs(limit) > double(std::numeric_limits<float>::max())) {
            // Only the first damaged key is reported; later ones are still zeroed.
            if (error && error->isEmpty())
                *error = QStringLiteral("Invalid property value \"%1\" of \"%2\" in section [%3] of %4.")
                             .arg(text, key, section, path);
            limit = 0;
        }
        // For example a text of "3.5" becomes "3.50", with the locale's decimal separator.
        limits.Harmonic[size_t(n)] = FormatLocaleNumber(limit, QStringLiteral("##0.00"));
    }
    return limits;
}

float HarmonicPercent(std::span<const float> spectrum, int n)
{
    // Harmonic n must lie inside the span, and the span must reach index 1; a zero fundamental
    // gives 0, not a division by zero.
    if (n < 0 || size_t(n) >= spectrum.size() || spectrum.size() < 2 || spectrum[1] == 0.0f)
        return 0;
    // For example a fundamental of 2.0 and a harmonic of 0.1 give 5%.
    return spectrum[size_t(n)] * 100.0f / spectrum[1];
}

HarmonicVerdict JudgeHarmonic(float percent, float limit)
{
    // A limit of 0, which is what a blank or unreadable limit becomes, gives no verdict.
    if (limit == 0.0f)
        return HarmonicVerdict::None;
    return percent > limit ? HarmonicVerdict::Fail : HarmonicVerdict::Pass;
}

QString HarmonicVerdictText(HarmonicVerdict v)
{
    switch (v) {
    case HarmonicVerdict::Pass:
        return QStringLiteral("Pass");
    case HarmonicVerdict::Fail:
        return QStringLiteral("Fail");
    // None, and any other value, shows as a single space.
    default:
        return QStringLiteral(" ");
    }
}

float RevisedHarmonicLimit(float limit, float voltagePercent)
{
    // For example a limit of 3% with a voltage harmonic of 2% gives 3 + 2.5 = 5.5%.
    return limit + 1.25f * voltagePercent;
}

bool CurrentThdFails(float limit, std::span<const float> thds)
{
    // The magnitude is used, so -12 judges like 12; the negated test also treats a NaN limit as no
    // limit.
    const float l = std::fabs(limit);
    if (!(l > 0))
        return false;
    for (float thd : thds)
        if (thd > l)
            return true;
    return false;
}

float VaUnbalanceLimit(float totalVa)
{
    // Worked in double and narrowed only at the end. For example 2500 VA falls in the second band:
    // 200 + 1500 x 210 / 3000 = 305 VA.
    const double s = totalVa;
    double limit;
    if (s < 1000)
        limit = 0.2 * s;
    else if (s < 4000)
        limit = 200 + (s - 1000) * 210 / 3000;
    else if (s < 12000)
        limit = 410 + (s - 4000) * 250 / 8000;
    else if (s < 21000)
        limit = 660 + (s - 12000) * 170 / 9000;
    else if (s <= 30000)
        limit = 830 + (s - 21000) * 170 / 9000;
    else
        limit = 0.033 * s;
    return float(limit);
}

UnbalanceVerdict JudgeUnbalance(std::span<const float> phaseVa, float floorVa, const std::function<float(float)> &limit)
{
    // Smallest starts at 999999 and largest at 0, so one pass over the phases finds both and the
    // total.
    float largest = 0, smallest = 999999, total = 0;
    for (float va : phaseVa) {
        largest = std::max(largest, va);
        smallest = std::min(smallest, va);
        total += va;
    }
    UnbalanceVerdict v;
    // Written as a negated comparison so a NaN total is also left unjudged; below the floor the
    // verdict stays judged = false, fails = false, percent 0.
    if (!(total >= floorVa))
        return v;
    const float spread = largest - smallest;
    v.judged = true;
    // For example phases of 100, 120 and 110 VA: total 330, spread 20, the default limit 0.2 x 330
    // = 66, so it passes at 6.06%.
    v.fails = spread > limit(total);
    // Nothing drawn is nothing out of balance, not a division by zero.
    v.percent = total != 0 ? spread * 100 / total : 0.0f;
    return v;
}

float JudgedPowerFactor(std::span<const float> pfs)
{
    // No phases give 0, which PowerFactorPasses then judges against the lag limit.
    if (pfs.empty())
        return 0;
    float pf = pfs[0];
    // Compared with the held value itself, not its magnitude: a negative value holds against
    // every later phase.
    for (size_t i = 1; i < pfs.size(); ++i)
        if (std::fabs(pfs[i]) < pf)
            pf = pfs[i];
    return pf;
}

bool PowerFactorPasses(std::span<const float> pfs, float leadLimit, float lagLimit)
{
    const float pf = JudgedPowerFactor(pfs);
    // Only a value above 0 is judged as leading; 0 goes to the lag test, so 0 against a lag limit
    // of -0.75 fails.
    if (pf > 0)
        return pf >= leadLimit;
    // A lagging power factor is as good as its magnitude: -0.9 is better than a -0.75 limit.
    return pf <= lagLimit;
}

bool PowerFactorPassesByCurrentAngle(float pf, float currentAngle, float leadLimit, float lagLimit)
{
    // An angle of exactly 0 chooses the lag limit. For example an angle of 10 with a lag limit of
    // -0.8 needs a power factor of 0.8 or more, so 0.85 passes.
    const float limit = currentAngle >= 0 ? std::fabs(lagLimit) : std::fabs(leadLimit);
    return pf >= limit;
}
