// The benchmark figures collector and the duration format of the summary lines.
#include "BenchSummary.h"

#include <cstdio>

bool BenchSummary::ReportContext(const Context &)
{
    return true;
}

void BenchSummary::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        const std::string name = run.run_name.function_name;
        if (run.error_occurred) {
            m_errors[name] = run.error_message;
            continue;
        }
        // With repetitions only the median stands for the benchmark: on a shared machine the
        // mean is pulled by the slowest repetition.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
            continue;
        const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        m_figures[name] = {run.GetAdjustedRealTime() * toSeconds, run.GetAdjustedCPUTime() * toSeconds};
    }
}

bool BenchSummary::figure(const std::string &name, BenchFigure &out) const
{
    const auto f = m_figures.find(name);
    if (f != m_figures.end()) {
        out = f->second;
        return true;
    }
    const auto e = m_errors.find(name);
    if (e != m_errors.end())
        std::printf("%s failed: %s\n", name.c_str(), e->second.c_str());
    return false;
}

std::string FormatSeconds(double seconds)
{
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    else if (seconds < 1)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}
