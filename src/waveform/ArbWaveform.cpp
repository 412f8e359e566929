// The working waveform's peak, mouse drawing, RMS title, register list and point conversion.
#include "waveform/ArbWaveform.h"

#include <cmath>
#include <limits>
#include <vector>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Waveforms.h"
#include "measure/HarmonicData.h"

const QString kEmptyRegisterText = QStringLiteral(">EMPTY<");

namespace {

// Turns a range's maximum into a peak: a 300 V maximum gives about 424.26 V.
constexpr float kSqrt2 = 1.41421356f;
constexpr int kFirstRegister = 3;

} // namespace

float ArbPeakVolts()
{
    // Any nonzero VoltageRange picks the high range's maximum; only zero picks the low range's.
    const float range = gSteadyState.VoltageRange != 0 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
    return kSqrt2 * range;
}

bool AcceptDrawPoint(double x, double y, float peakVolts, int lastPoint, int &index)
{
    // A negative x is refused before rounding, so -0.3 is refused even though it would round to
    // point 0; index is written only on acceptance.
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0)
        return false;
    const double rounded = std::nearbyint(x);
    // With lastPoint 1023 and a 424.26 V peak, x 1022.4 gives point 1022 but 1022.6 rounds to 1023
    // and is refused, so the last point is never drawn; y 424.4 passes while 424.6 rounds to 425
    // and is refused.
    if (rounded >= lastPoint || std::fabs(std::nearbyint(y)) >= peakVolts)
        return false;
    index = int(rounded);
    return true;
}

void DrawWaveLine(std::span<float> buffer, QVector<double> &volts, int anchor, double anchorVolts, int x,
                  double y, float peakVolts)
{
    const auto put = [&](int h, double value) {
        if (h < 0 || size_t(h) >= buffer.size())
            return;
        buffer[size_t(h)] = float(value / peakVolts);
        if (h < volts.size())
            volts[h] = value;
    };
    // Anchor 103 at 0 V to x 100 at 40 V divides by -3 and writes 0, 13.33, 26.67, 40; anchor 100
    // to x 103 divides by 4 and writes 0, 10, 20, 30; x equal to anchor divides by 1 and leaves
    // the anchor at anchorVolts.
    if (anchor > x) {
        for (int h = anchor; h >= x; --h)
            put(h, (y - anchorVolts) * (h - anchor) / (x - anchor) + anchorVolts);
    } else {
        for (int h = anchor; h <= x; ++h)
            put(h, (y - anchorVolts) * (h - anchor) / (x - anchor + 1) + anchorVolts);
    }
}

QString RmsTitle(float peakVolts, int lastPoint, std::span<const float> buffer)
{
    return QStringLiteral("Vrms = ") + GeneralLocaleNumber(WaveformRms(peakVolts, lastPoint, buffer))
        + QStringLiteral(" V");
}

QStringList RegisterListEntries()
{
    QStringList entries;
    // Stops at the smaller of gWaveformCount and the last name index, so a count below 3 gives an
    // empty list.
    for (int i = kFirstRegister; i <= gWaveformCount && i < int(gWaveformNames.size()); ++i)
        entries << (gWaveformNames[size_t(i)].isEmpty() ? kEmptyRegisterText : gWaveformNames[size_t(i)]);
    return entries;
}

int StoreEditorPoints(const QStringList &texts, float peakVolts, std::span<float> buffer)
{
    std::vector<float> points;
    points.reserve(size_t(texts.size()));
    // Every row is converted into points first, so a bad row returns before buffer is touched.
    for (int row = 0; row < texts.size(); ++row) {
        float typed = 0;
        if (!TryParseSingle(texts[row], typed))
            return row + 1;
        const double volts = std::nearbyint(double(typed));
        if (volts < std::numeric_limits<qint16>::min() || volts > std::numeric_limits<qint16>::max())
            return row + 1;
        float value = float(volts / peakVolts);
        // Whole volts inside the 16-bit range still pass and are clamped here: 500 V over a 424.26
        // V peak gives 1.18, stored as 1.
        if (value < -1)
            value = -1;
        else if (value > 1)
            value = 1;
        points.push_back(value);
    }
    // Rows beyond buffer's size are checked but not stored, points past the last row keep their
    // values, and an empty list stores nothing and returns 0.
    for (size_t i = 0; i < points.size() && i < buffer.size(); ++i)
        buffer[i] = points[i];
    return 0;
}

int EditorMinimumVolts(float peakVolts)
{
    // For a 424.26 V peak the range is -425 to 424, because floor rounds both ends downwards.
    return int(std::floor(-peakVolts));
}

int EditorMaximumVolts(float peakVolts)
{
    return int(std::floor(peakVolts));
}
