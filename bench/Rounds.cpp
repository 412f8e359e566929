// Paired rounds: timing of calls, the rounds' turns, medians with their spread and limit lines.
#include "Rounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

std::string Format(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

double SecondsPerCall(const std::function<bool()> &pass, int calls)
{
    const auto begin = Clock::now();
    for (int i = 0; i < calls; ++i)
        if (!pass())
            return -1;
    // Zero calls divide by 1 and give almost no time. A failure returns -1 at once and discards
    // the time already spent.
    return std::chrono::duration<double>(Clock::now() - begin).count() / std::max(1, calls);
}

double ShortestCall(const std::function<bool()> &pass, int calls)
{
    // With calls at 0 or below, the -1 starting value comes back and reads as a failure.
    double shortest = -1;
    for (int i = 0; i < calls; ++i) {
        const double once = SecondsPerCall(pass, 1);
        if (once < 0)
            return -1;
        if (shortest < 0 || once < shortest)
            shortest = once;
    }
    return shortest;
}

int CallsLasting(const std::function<bool()> &pass, double seconds, int limit)
{
    const double once = SecondsPerCall(pass, 1);
    if (once <= 0)
        return 1;
    // Example: seconds 0.01 and a first call of 20 µs give 500 calls. A failed call, or one too
    // short to measure, gives 1.
    return std::clamp(int(seconds / once), 1, limit);
}

void InTurn(int round, const std::function<void()> &a, const std::function<void()> &b)
{
    if (round % 2 == 0) {
        a();
        b();
    } else {
        b();
        a();
    }
}

double RoundValues::median() const
{
    if (m_values.empty())
        return 0;
    // The copy keeps the values in the order they were added. An even count averages the middle
    // two: {1, 3, 2, 4} gives 2.5.
    std::vector<double> v = m_values;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double RoundValues::lowest() const
{
    // An empty set gives 0, not an error.
    return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
}

double RoundValues::highest() const
{
    return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
}

std::string RoundValues::withSpread(const char *format) const
{
    return Format(format, median()) + " (spread " + Format(format, lowest()) + "-" + Format(format, highest()) + ", "
           + std::to_string(count()) + " rounds)";
}

std::string RoundValues::secondsWithSpread() const
{
    return FormatSeconds(median()) + " (spread " + FormatSeconds(lowest()) + "-" + FormatSeconds(highest()) + ", "
           + std::to_string(count()) + " rounds)";
}

void PrintLimit(const std::string &text, const RoundValues &ratios, double limit)
{
    if (ratios.empty()) {
        std::printf("%s; no round completed, at most %.2f: NOT met\n", text.c_str(), limit);
        return;
    }
    // Only the median is judged, and equality counts: a median of 1.20 against a limit of 1.2 is
    // met.
    std::printf("%s; ratio per round %s, at most %.2f: %s\n", text.c_str(), ratios.withSpread().c_str(), limit,
                ratios.median() <= limit ? "met" : "NOT met");
}

std::string FormatSeconds(double seconds)
{
    // 0.0005 s prints as "500.0 µs", and 0.5 s as "500.00 ms".
    if (seconds < 1e-3)
        return Format("%.1f µs", seconds * 1e6);
    if (seconds < 1)
        return Format("%.2f ms", seconds * 1e3);
    return Format("%.3f s", seconds);
}
