// Harmonic synthesis: one period of a 1024-sample waveform built from a table of harmonics (an
// amplitude in percent and a phase in degrees for each of the harmonics 1 to 50), rescaled so
// that its span fills -peak..+peak; the rule that keeps the fundamental at 50 % or more; and the
// values of the spectrum view. The table is held as the grid cells' texts, read leniently.
#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <span>

// Rows of each list: odd row r holds harmonic 2r - 1 (row 1 the fundamental), even row r
// harmonic 2r.
constexpr int kHarmonicRows = 25;
// Samples of the synthesised period; sample k lies at the angle 2 pi k / 1024.
constexpr int kSynthPoints = 1024;
// Below this amplitude (percent) the fundamental is raised to it while the table is restricted.
constexpr float kFundamentalFloor = 50.0f;

// One row of a list as its two cells show it.
struct HarmonicRow {
    QString amplitude;   // percent, 0..100; empty or no number counts as 0
    QString phase;       // degrees, -360..360; empty or no number counts as 0
};

// The whole table; index 0 is row 1.
struct HarmonicCells {
    std::array<HarmonicRow, kHarmonicRows> odd;
    std::array<HarmonicRow, kHarmonicRows> even;
};

// Rewrites wave (kSynthPoints samples, volts) from the table: the rows are added in the order
// fundamental, 2nd, 3rd, ... 50th (a row of amplitude 0 or empty is skipped), each sine taken in
// double precision and summed into single-precision samples; then the span [min(0, lowest),
// max(0, highest)] is mapped onto [-peakVolts, +peakVolts]. An all-zero table leaves zeros.
// eachRow, when given, runs once before each row pair (the window lets input through there).
void SynthesizeHarmonics(const HarmonicCells &cells, float peakVolts, std::span<float> wave,
                         const std::function<void()> &eachRow = {});

// True when a fundamental amplitude cell's text reads as less than the floor (an empty cell or
// no number reads as 0).
bool FundamentalBelowFloor(const QString &amplitudeText);

// The spectrum view's 50 bar heights: positions 0..24 the odd rows' amplitudes, 25..49 the even
// rows', in percent (0 for an empty cell or no number).
QVector<double> SpectrumValues(const HarmonicCells &cells);
