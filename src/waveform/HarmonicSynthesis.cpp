// Harmonic synthesis: summing the table's sines, rescaling the span, the fundamental's floor.
#include "waveform/HarmonicSynthesis.h"

#include <algorithm>
#include <cmath>

#include "link/Helpers.h"

namespace {

// Adds amplitude a (a fraction) of harmonic n at phase degrees to every sample.
void AddHarmonic(std::span<float> wave, float a, int n, const QString &phaseText)
{
    // 8·atan(1) is 2π, one full turn in radians, so step is the angle between neighbouring
    // samples, 2π/1024.
    const double turn = 8.0 * std::atan(1.0);
    const double step = turn / kSynthPoints;
    float degrees = ParseSingle(phaseText);
    // A negative phase is moved up one turn (-90 becomes 270), which gives the sine the same
    // angle.
    if (degrees < 0)
        degrees += 360;
    const double phi = turn * double(degrees) / 360.0;
    for (int k = 0; k < kSynthPoints; ++k)
        wave[size_t(k)] = float(double(wave[size_t(k)]) + double(a) * std::sin(k * step * n + phi));
}

void AddRow(std::span<float> wave, const HarmonicRow &row, int n)
{
    // The cell holds percent, so 25 becomes 0.25; a zero or unreadable amplitude skips the whole
    // sample loop.
    const float a = ParseSingle(row.amplitude) / 100.0f;
    if (a != 0)
        AddHarmonic(wave, a, n, row.phase);
}

} // namespace

void SynthesizeHarmonics(const HarmonicCells &cells, float peakVolts, std::span<float> wave,
                         const std::function<void()> &eachRow)
{
    // Zeroing first means a wave that is too short is returned as zeros rather than left with old
    // samples.
    std::fill(wave.begin(), wave.end(), 0.0f);
    if (wave.size() < size_t(kSynthPoints))
        return;
    // Each pass adds harmonics 2r-1 and then 2r (r = 1 gives 1 and 2), so the sum runs in harmonic
    // order.
    for (int r = 1; r <= kHarmonicRows; ++r) {
        if (eachRow)
            eachRow();
        AddRow(wave, cells.odd[size_t(r - 1)], 2 * r - 1);
        AddRow(wave, cells.even[size_t(r - 1)], 2 * r);
    }
    // The span always includes 0, so a waveform that never goes negative still reaches -peak.
    float highest = 0;
    float lowest = 0;
    for (int k = 0; k < kSynthPoints; ++k) {
        highest = std::max(highest, wave[size_t(k)]);
        lowest = std::min(lowest, wave[size_t(k)]);
    }
    const double span = double(highest) - double(lowest);
    // This catches a zero span (an all-zero table) and also a NaN span, and leaves the samples
    // unscaled.
    if (!(span > 0))
        return;
    // For example, with highest 1.5, lowest -0.5 and peak 10, the span is 2 and the middle is 0.5,
    // so 1.5 maps to 10 and -0.5 maps to -10.
    const double middle = (double(highest) + double(lowest)) / 2.0;
    for (int k = 0; k < kSynthPoints; ++k)
        wave[size_t(k)] = float(double(peakVolts) * 2.0 * (double(wave[size_t(k)]) - middle) / span);
}

bool FundamentalBelowFloor(const QString &amplitudeText)
{
    // The comparison is strict, so exactly 50 is not below the floor.
    return ParseSingle(amplitudeText) < kFundamentalFloor;
}

QVector<double> SpectrumValues(const HarmonicCells &cells)
{
    QVector<double> values;
    values.reserve(2 * kHarmonicRows);
    // All odd rows come before the even ones, so position 0 is the fundamental and position 25 is
    // the 2nd harmonic.
    for (const HarmonicRow &row : cells.odd)
        values << double(ParseSingle(row.amplitude));
    for (const HarmonicRow &row : cells.even)
        values << double(ParseSingle(row.amplitude));
    return values;
}
