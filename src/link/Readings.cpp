// The one rule for a reading of the source's meter (see Readings.h).
#include "link/Readings.h"

#include <algorithm>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"

namespace {

// A reading up to this many times what the model can output is taken: peaks, inrush and a
// meter's overrange stay well inside it, a garbled or invented number does not.
constexpr double kCeilingFactor = 10;

// Until the model's limits are known: the largest of the model table (a 54 kVA, three-phase
// 44.44 A unit on a 600 V range at 5 kHz).
constexpr double kFallbackVolts = 600;
constexpr double kFallbackAmps = 3 * 44.44;
constexpr double kFallbackHertz = 5000;
constexpr double kFallbackVoltAmps = 54000;

// SCPI's "not a number" is 9.91e37 and its infinities ±9.9e37: no meter value comes near.
constexpr double kScpiSpecialValues = 9.9e37;

// Ranges of the kinds that have a fixed one.
struct FixedRange {
    Measured kind;
    double low;
    double high;
};
constexpr FixedRange kFixedRanges[] = {
    {Measured::PowerFactor, -1, 1},
    {Measured::PhaseAngle, -360, 360},
    {Measured::Percent, 0, 1000},
    {Measured::CrestFactor, 0, 1000},
};

double LargestOf(std::initializer_list<double> values, double fallback)
{
    double largest = 0;
    for (const double v : values)
        if (std::isfinite(v))
            largest = std::max(largest, std::fabs(v));
    return largest > 0 ? largest : fallback;
}

// What the model can output of a kind that scales with it.
double ModelMaximum(Measured kind)
{
    const SourceLimitsRec &lim = gSourceLimits;
    switch (kind) {
    case Measured::Voltage:
        return LargestOf({lim.HighRangeVolts, lim.ThirdRangeVolts, lim.LowRangeVolts, lim.DcHighRangeVolts,
                          lim.DcLowRangeVolts, gMaxVoltage[0], gMaxVoltage[1], gMaxVoltage[2]},
                         kFallbackVolts);
    case Measured::Current: {
        // A three-phase unit in single-phase mode gives three phases' current on one output.
        const double perPhase = gModelIndex >= 0 && gModelIndex < MODEL_COUNT
                                    ? kModelTable[size_t(gModelIndex)].PhaseCurrent * 3.0
                                    : 0.0;
        return LargestOf({lim.MaxCurrent, lim.CurrentLimit, perPhase}, kFallbackAmps);
    }
    case Measured::Power:
        return LargestOf({lim.MaxPower, ModelMaximum(Measured::Voltage) * ModelMaximum(Measured::Current)},
                         kFallbackVoltAmps);
    case Measured::Frequency:
        return LargestOf({lim.MaxFrequency, lim.FreqLimitHigh}, kFallbackHertz);
    default:
        return 0;
    }
}

} // namespace

double ReadingCeiling(Measured kind)
{
    for (const FixedRange &r : kFixedRanges)
        if (r.kind == kind)
            return std::max(std::fabs(r.low), std::fabs(r.high));
    return kCeilingFactor * ModelMaximum(kind);
}

bool IsPossibleReading(double value, Measured kind)
{
    if (!std::isfinite(value) || std::fabs(value) >= kScpiSpecialValues)
        return false;
    for (const FixedRange &r : kFixedRanges)
        if (r.kind == kind)
            return r.low <= value && value <= r.high;
    if (kind == Measured::Frequency && value < 0)
        return false;
    return std::fabs(value) <= ReadingCeiling(kind);
}

std::optional<double> ReadingFromReply(const QString &reply, Measured kind)
{
    const QString text = reply.trimmed();
    if (text.isEmpty() || !IsReplyText(text))
        return std::nullopt;
    // The number must stand alone: "12abc" is garbage, not 12. A list of readings ("115.0,114.9")
    // gives its first.
    int end = 0;
    while (end < text.size() && !QStringLiteral(",; \t").contains(text.at(end)))
        ++end;
    const QString number = text.left(end);
    // Nothing but the number ("nan", "inf" and a dangling exponent are none).
    double value = 0;
    if (!IsPlainNumber(number) || !TryLeadingNumber(number, value))
        return std::nullopt;
    if (!IsPossibleReading(value, kind))
        return std::nullopt;
    return value;
}

std::optional<QList<double>> ReadingListFromReply(const QString &reply, Measured kind)
{
    const QString text = reply.trimmed();
    if (text.isEmpty() || !IsReplyText(text))
        return std::nullopt;
    QList<double> values;
    for (const QString &field : text.split(QLatin1Char(','))) {
        const QString number = field.trimmed();
        // A field holding two numbers ("1.0 2.0") is garbage, not its first.
        if (number.contains(QLatin1Char(' ')) || number.contains(QLatin1Char(';')))
            return std::nullopt;
        const std::optional<double> value = ReadingFromReply(number, kind);
        if (!value)
            return std::nullopt;
        values << *value;
    }
    return values;
}

std::optional<double> QueryReading(const QString &query, Measured kind, int timeoutSeconds)
{
    return QueryReading(0, query, kind, timeoutSeconds);
}

std::optional<double> QueryReading(int unit, const QString &query, Measured kind, int timeoutSeconds)
{
    return ReadingFromReply(QuerySource(unit, query, timeoutSeconds), kind);
}

std::optional<double> QueryRunReading(SourcePollWatch &watch, int unit, const QString &query, Measured kind,
                                      int timeoutSeconds)
{
    if (watch.GaveUp())
        return std::nullopt;
    const QString reply = QuerySource(unit, query, timeoutSeconds);
    const std::optional<double> reading = ReadingFromReply(reply, kind);
    watch.NoteReply(reply, reading.has_value() && !SourceLinkGone());
    return reading;
}

QString NoReadingText(const QString &what)
{
    return QStringLiteral("No reading of %1 came from the source.").arg(what);
}
