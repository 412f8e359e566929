// The standard waveform library's shapes and parameter-field rules.
#include "waveform/StandardShapes.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

#include "link/Helpers.h"

namespace {

// Points in one period; GenerateShape refuses any buffer shorter than this before writing
// anything.
constexpr int kPoints = 1024;
// Eight times atan(1), which is pi over 4, gives 2 pi.
const double kTwoPi = 8 * std::atan(1.0);

const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kSubscriptOutOfRange = QStringLiteral("Subscript out of range");

// The check rule of one field, inclusive from lower to upper; fallback is the text that stands in
// for a text that does not convert, and rewrite makes an in-range text come back as its whole
// number, so "5.4" becomes "5".
struct FieldRule {
    int lower;
    int upper;              // the angle's upper bound is 360 minus the width
    const char *fallback;
    bool rewrite;           // always rewritten from its whole number
};
// Indexed by ShapeField, so the rows must stay in the enum's order from FIELD_SINE to FIELD_ANGLE.
constexpr FieldRule kFieldRules[SHAPE_FIELDS] = {
    {20, 100, "20", false},     // sine amplitude, % of full scale
    {1, 50, "1", false},        // noise, % of the peak
    {1, 50, "1", false},        // clipping, % of the peak
    {-100, 100, "0", true},     // Goto level, % of the peak
    {1, 12, "1", true},         // Goto width, degrees
    {0, 360, "90", false},      // Goto angle, degrees
};
constexpr int kFullCircle = 360;

// Only the angle's upper bound depends on the width: a width of 12 gives 348, and any other field
// uses its table bound.
int UpperBound(int field, int width)
{
    return field == FIELD_ANGLE ? kFullCircle - width : kFieldRules[field].upper;
}

// The twelve-step sine: each flat segment's last point and value.
struct StepSegment {
    int last;
    float value;
};
// Filled in order from point 0, each segment from the point after the previous one's last through
// its own last, so the first covers points 0 to 102 at 0.25 and the last ends at 1023.
constexpr StepSegment kTwelveSteps[] = {
    {102, 0.25f}, {204, 0.75f}, {306, 1.0f}, {409, 0.75f}, {511, 0.25f},
    {614, -0.25f}, {716, -0.75f}, {818, -1.0f}, {921, -0.75f}, {1023, -0.25f},
};

// Sets error to the "Type mismatch" text when the text does not convert, so GenerateShape can stop
// with that message.
bool Whole(const QString &text, int &value, QString &error)
{
    if (!FieldWholeNumber(text, value)) {
        error = kTypeMismatch;
        return false;
    }
    return true;
}

} // namespace

// value is assigned only on success, so a caller's starting value survives a text that does not
// convert.
bool FieldWholeNumber(const QString &text, int &value)
{
    float typed = 0;
    if (!TryParseSingle(text, typed))
        return false;
    // In the default rounding mode this rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(double(typed));
    // The rounded number must fit a 16-bit whole number: "32767.4" gives 32767, while "32767.6"
    // rounds to 32768 and is refused.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return false;
    value = int(rounded);
    return true;
}

bool GenerateShape(int shape, const ShapeParameters &p, std::span<float> buffer, QString &error)
{
    if (buffer.size() < size_t(kPoints)) {
        error = kSubscriptOutOfRange;
        return false;
    }
    switch (shape) {
    case STD_SINE: {
        int amplitude = 0;
        if (!Whole(p.sine, amplitude, error))
            return false;
        // The multiplier index is held to 0..7, so the cycle count is 2 to that power, 1 to 128;
        // index 3 gives 8 cycles.
        const double cycles = std::pow(2.0, std::clamp(p.multiplierIndex, 0, 7));
        // The amplitude percent becomes a fraction of full scale, so 50 gives 0.5; the field's
        // range is not checked again here.
        const double a = amplitude / 100.0;
        // With one cycle, point 256 is at a quarter turn and gets the full amplitude.
        for (int j = 0; j < kPoints; ++j)
            buffer[size_t(j)] = float(a * std::sin(kTwoPi * cycles * j / kPoints));
        return true;
    }
    // Points 256 and 768 are each written by two loops, and both loops give the same value (1 and
    // -1), so the peaks are not doubled.
    case STD_TRIANGLE:
        // Rises from 0 at point 0 to 4*256/1024 = 1 at point 256.
        for (int j = 0; j <= 256; ++j)
            buffer[size_t(j)] = float(4.0 * j / kPoints);
        // Falls from 1 at point 256 to 1 - 4*512/1024 = -1 at point 768.
        for (int j = 256; j <= 768; ++j)
            buffer[size_t(j)] = float(1 - 4.0 * (j - 256) / kPoints);
        // Rises from -1 at point 768 to 4*255/1024 - 1, about -0.004, at point 1023.
        for (int j = 768; j < kPoints; ++j)
            buffer[size_t(j)] = float(4.0 * (j - 768) / kPoints - 1);
        return true;
    case STD_TWELVE_STEP: {
        // j carries over from one segment to the next, so no point is written twice and none is
        // skipped.
        int j = 0;
        for (const StepSegment &s : kTwelveSteps)
            for (; j <= s.last; ++j)
                buffer[size_t(j)] = s.value;
        return true;
    }
    case STD_NOISY: {
        // The noise percent is read as a number without rounding, so 10 gives 0.1.
        const double n = ParseSingle(p.noise) / 100.0;
        // One generator a generation, seeded from the clock: the noise differs from point to
        // point and from one generation to the next.
        QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch())
                                ^ quint32(QRandomGenerator::system()->generate()));
        for (int j = 0; j < kPoints; ++j) {
            const double r = random.generateDouble();
            // The sine is scaled by 1-n and the noise by n times a value from -1 up to 1, so with
            // n = 0.1 the sine peaks at 0.9 and the noise adds at most 0.1 either way.
            buffer[size_t(j)] = float(n * (2 * r - 1) + (1 - n) * std::sin(kTwoPi * j / kPoints));
        }
        return true;
    }
    case STD_CLIPPED: {
        // The clip level as a fraction of the peak: a clipped field of 20 gives 0.8.
        const float c = float(1 - ParseSingle(p.clipped) / 100.0);
        for (int j = 0; j < kPoints; ++j) {
            const double s = std::sin(kTwoPi * j / kPoints);
            // Each sine value is held between -c and c.
            buffer[size_t(j)] = s > c ? c : s < -c ? -c : float(s);
        }
        return true;
    }
    // Only the Goto segment is written; every other point keeps what the buffer held before.
    case STD_GOTO: {
        int angle = 0, width = 0, level = 0;
        if (!Whole(p.angle, angle, error) || !Whole(p.width, width, error) || !Whole(p.level, level, error))
            return false;
        // Start point from the angle: 90 degrees gives 1024*90/360 = 256.
        const float start = float(double(kPoints) * angle / kFullCircle);
        const double first = std::nearbyint(double(start));
        // The segment's end point: a width of 1 gives floor(2.84) = 2, so an angle of 90 fills
        // points 256 to 258; a width of 12 adds 34.
        const double last = std::nearbyint(std::floor(double(kPoints) * width / kFullCircle) + double(start));
        // Each point is checked against the buffer before it is written, so a segment that runs
        // out of range stops with the points before it already written.
        for (double h = first; h <= last; ++h) {
            if (h < 0 || h >= double(buffer.size())) {
                error = kSubscriptOutOfRange;
                return false;
            }
            // The level percent as a fraction of the peak: 50 writes 0.5.
            buffer[size_t(h)] = float(level / 100.0);
        }
        return true;
    }
    // Any other shape number writes nothing and reports success.
    default:
        return true;
    }
}

// A field index outside the table leaves the text as it is.
QString CheckedFieldText(int field, const QString &text, int width)
{
    if (field < 0 || field >= SHAPE_FIELDS)
        return text;
    const FieldRule &rule = kFieldRules[field];
    const int upper = UpperBound(field, width);
    int value = 0;
    if (!FieldWholeNumber(text, value)) {
        // A text that does not convert gives the fallback; for the angle the fallback "90" is held
        // within 0 to 360 minus the width, so a width of 300 gives "60".
        if (field != FIELD_ANGLE)
            return QLatin1String(rule.fallback);
        value = QString::fromLatin1(rule.fallback).toInt();
        // The max keeps clamp's low bound from going above its high bound when the width leaves
        // the angle an upper bound below 0.
        return QString::number(std::clamp(value, rule.lower, std::max(rule.lower, upper)));
    }
    if (value < rule.lower)
        return QString::number(rule.lower);
    if (value > upper)
        return QString::number(upper);
    // An in-range level or width comes back as its whole number; the other fields keep the text as
    // it was typed, so "50.4" stays.
    return rule.rewrite ? QString::number(value) : text;
}

// A text that does not convert counts as the fallback's number before the step, so an up spin on
// noise text "abc" gives "2".
QString SpunFieldText(int field, const QString &text, bool up, int width)
{
    if (field < 0 || field >= SHAPE_FIELDS)
        return text;
    const FieldRule &rule = kFieldRules[field];
    int value = 0;
    if (!FieldWholeNumber(text, value))
        value = QString::fromLatin1(rule.fallback).toInt();
    value += up ? 1 : -1;
    // The result is always a number's text held in the field's range, so the check that the text
    // change runs next finds it in range.
    return QString::number(std::clamp(value, rule.lower, std::max(rule.lower, UpperBound(field, width))));
}
