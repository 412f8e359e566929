// Paired rounds, the benchmarks' way of judging a station figure against its yardstick on a busy
// machine: each round times the station and its yardstick one right after the other, in turns,
// and takes their ratio; a limit is judged on the median of those ratios, printed with its spread.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Seconds a call of pass takes, the mean of calls calls; negative when a call failed (returned
// false).
double SecondsPerCall(const std::function<bool()> &pass, int calls);

// The shortest of calls calls of pass, in seconds: a busy machine only lengthens a call, so the
// shortest is the one least disturbed. Negative when a call failed.
double ShortestCall(const std::function<bool()> &pass, int calls);

// How many calls of pass last about seconds, from a first timed call (at least 1, at most
// limit). The first call is untimed otherwise: it warms what the rounds then time.
int CallsLasting(const std::function<bool()> &pass, double seconds, int limit = 100000);

// Runs a and b in the turn of round: a first on even rounds, b first on odd ones, so that
// neither always meets the machine as the other has left it.
void InTurn(int round, const std::function<void()> &a, const std::function<void()> &b);

// One value a round.
class RoundValues {
public:
    void add(double value) { m_values.push_back(value); }
    bool empty() const { return m_values.empty(); }
    int count() const { return int(m_values.size()); }
    double median() const;
    double lowest() const;
    double highest() const;
    // "1.17 (spread 1.08-1.25, 11 rounds)", each number printed with format.
    std::string withSpread(const char *format = "%.2f") const;
    // The same for durations in seconds: "41.3 µs (spread 40.1-48.0 µs, 11 rounds)".
    std::string secondsWithSpread() const;

private:
    std::vector<double> m_values;
};

// Prints one limit line: text, then "; ratio per round " with the median and spread of ratios,
// ", at most <limit>: met" or ": NOT met". Without rounds the line says so and nothing is met.
void PrintLimit(const std::string &text, const RoundValues &ratios, double limit);

// "41.3 µs", "2.31 ms", "1.204 s": a duration with a unit that keeps three or four digits.
std::string FormatSeconds(double seconds);
