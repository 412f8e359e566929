// Collects the figures of a benchmark run (the median of the repetitions where there are
// several) so that the run can end with one line per figure instead of Google Benchmark's table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct BenchFigure {
    double realSeconds = 0;   // per iteration
    double cpuSeconds = 0;    // per iteration, by the clock the benchmark asked for
};

class BenchSummary : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;

    // The figure of the benchmark registered under name; false when it did not run (filtered
    // out) or failed, which is then printed with its reason.
    bool figure(const std::string &name, BenchFigure &out) const;

private:
    std::map<std::string, BenchFigure> m_figures;
    std::map<std::string, std::string> m_errors;
};

// "41.3 µs", "2.31 ms", "1.204 s": a duration with a unit that keeps three or four digits.
std::string FormatSeconds(double seconds);
