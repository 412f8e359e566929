// The waveform display's trace store, its titles and extremes.
#include "measure/TraceStore.h"

#include <algorithm>

// The span covers the whole vector, not only TraceLength samples: the "both" trace has 8192
// samples and the three-phase traces have 12288. ClearTraceDisplay relies on the empty span for
// any other position.
std::span<float> TraceStore::Trace(int parameter)
{
    switch (parameter) {
    case TP_VOLTAGE: return VoltTrace;
    case TP_CURRENT: return CurrTrace;
    case TP_POWER: return PowerTrace;
    case TP_BOTH: return BothTrace;
    case TP_VOLT3: return Volt3Trace;
    case TP_CURR3: return Curr3Trace;
    default: return {};
    }
}

std::span<const float> TraceStore::Trace(int parameter) const
{
    // The non-const lookup is reused because it only selects a vector. The result is handed back
    // as read-only.
    return const_cast<TraceStore *>(this)->Trace(parameter);
}

QString PhaseLetter(int phase)
{
    // The phase is clamped, so 5 gives "C" and -1 gives "A".
    return QString(QChar(u'A' + std::clamp(phase, 0, 2)));
}

QString TraceTitleFor(int parameter, int phase, const QString &previous)
{
    const QString letter = PhaseLetter(phase);
    switch (parameter) {
    case TP_VOLTAGE: return QStringLiteral("Voltage phase ") + letter;
    case TP_CURRENT: return QStringLiteral("Current phase ") + letter;
    case TP_POWER: return QStringLiteral("Power phase ") + letter;
    case TP_BOTH: return QStringLiteral("Volt & Curr phase ") + letter;
    case TP_VOLT3: return QStringLiteral("Three phase Voltage");
    case TP_CURR3: return QStringLiteral("Three phase Current");
    default: return previous;
    }
}

int ParameterOfTitle(const QString &title)
{
    // The order of the tests matters. Prefixes are checked first, and any title they miss, such as
    // "Volt & Curr phase A" or an empty title, ends as TP_BOTH unless it is exactly one of the two
    // three-phase titles.
    if (title.left(7) == QLatin1String("Current"))
        return TP_CURRENT;
    if (title.left(7) == QLatin1String("Voltage"))
        return TP_VOLTAGE;
    if (title.left(5) == QLatin1String("Power"))
        return TP_POWER;
    if (title == QLatin1String("Three phase Voltage"))
        return TP_VOLT3;
    if (title != QLatin1String("Three phase Current"))
        return TP_BOTH;
    return TP_CURR3;
}

std::pair<float, float> TraceExtremes(std::span<const float> samples)
{
    // Both values start at 0, so an all-positive trace such as {2, 5} gives (5, 0) and an empty
    // one gives (0, 0).
    float largest = 0, smallest = 0;
    for (float s : samples) {
        largest = std::max(largest, s);
        smallest = std::min(smallest, s);
    }
    return {largest, smallest};
}
