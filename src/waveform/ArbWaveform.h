// The working waveform as the waveform windows show and change it: its peak voltage, drawing a
// straight line on it with the mouse, the RMS title, the register list's entries, and turning
// the point editor's whole-volt texts back into points.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <span>

// Last point of the working waveform; every loop over it runs 0 to this point inclusive.
constexpr int kArbLastPoint = 1023;

// What the register list shows for a free register.
extern const QString kEmptyRegisterText;

// The peak voltage of the programmed range: the square root of 2 times the high range's
// maximum when the high (or third) range is programmed, else times the low range's.
float ArbPeakVolts();

// Whether a mouse position in graph coordinates (x a point index, y volts) may be drawn at:
// x not negative, x rounded (halves to even) below lastPoint, and |y| rounded likewise below
// peakVolts. index is x rounded when accepted.
bool AcceptDrawPoint(double x, double y, float peakVolts, int lastPoint, int &index);

// The straight line of a drag from the anchor (point anchor at anchorVolts) to point x at y
// volts. Rightwards (or straight up or down) the line ends one step short of y; leftwards it
// reaches y. Each point h on it becomes value / peakVolts in buffer and value in volts (when
// volts holds that point).
void DrawWaveLine(std::span<float> buffer, QVector<double> &volts, int anchor, double anchorVolts, int x,
                  double y, float peakVolts);

// "Vrms = " and the RMS of points 0..lastPoint in volts, in the locale's number text, " V".
QString RmsTitle(float peakVolts, int lastPoint, std::span<const float> buffer);

// The register list: one entry a waveform register 3..gWaveformCount, its name or ">EMPTY<".
QStringList RegisterListEntries();

// The point editor's Close: each text (rows 1..n) converted to whole volts (nearest, halves to
// even; 16-bit range), divided by peakVolts, held within -1..1 and stored as point row - 1.
// Every row is converted before any point is stored: returns 0 when all were stored, else the
// first row (1-based) that does not convert, buffer untouched.
int StoreEditorPoints(const QStringList &texts, float peakVolts, std::span<float> buffer);

// The editor's whole-volt range for a peak: Int(-peak) to Int(peak).
int EditorMinimumVolts(float peakVolts);
int EditorMaximumVolts(float peakVolts);
