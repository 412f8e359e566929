// Drawing the waveform display's traces on the graph control.
#include "measure/TraceGraph.h"

#include <cmath>
#include <vector>

#include "link/Helpers.h"
#include "platform/GraphControl.h"
#include "station/MeasureGlobals.h"

namespace {

// Every trace gets kLabelCount x labels, whatever its length.
constexpr int kLabelCount = 11;
// Line style by series index: solid, dashed, then dotted.
constexpr Qt::PenStyle kStyles[3] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
const char *const kPhaseSeries[3] = {"Phase A", "Phase B", "Phase C"};
const char *const kBothSeries[2] = {"Voltage", "Current"};

QString Num(float value, const char *mask)
{
    return FormatLocaleNumber(value, QString::fromLatin1(mask));
}

} // namespace

QList<QPair<int, QString>> TraceTimeLabels(int points, float periodUs, int offsetMs)
{
    // The label spacing scales with the trace length. 4096 points gives floor(390.625) = 390, with
    // labels at 0, 390 … 3900. 1024 points gives floor(97.65625) = 97. Fewer than 11 points give
    // step 0, so all labels sit at point 0.
    const int step = int(std::floor(points * 390.625 / 4096));
    QList<QPair<int, QString>> labels;
    for (int j = 0; j < kLabelCount; ++j) {
        // Time in ms from the trigger. For step 390 at periodUs 2.0 and offset 0, label 1 is 390 ×
        // 2 / 1000 = 0.78, shown as "0.8 ms".
        const float ms = float(j * step) * periodUs / 1000 + float(offsetMs);
        labels.append({j * step, Num(ms, "##0.0") + QStringLiteral(" ms")});
    }
    return labels;
}

void SetupTraceGraph(GraphControl &graph, int series, int points, int grid, const TraceAxis &left,
                     const TraceAxis &right, float periodUs, int offsetMs)
{
    graph.ResetGraph();
    graph.SetFontFamily(QStringLiteral("Arial"));
    graph.SetTitles(QStringLiteral(" "), QString());
    graph.SetScreenColours(Qt::black, Qt::white);

    // Any count outside 1..3 is clamped, so at least one series always exists.
    series = std::clamp(series, 1, 3);
    for (int s = 0; s < series; ++s) {
        int colour = s == 0 ? left.colour : right.colour;
        // With three series, series 1 and 2 take the next palette colours after left's, wrapping
        // at 16. For example, left 14 gives 15 and 0. With two series, series 1 uses right.colour.
        if (series == 3 && s > 0)
            colour = (left.colour + s) % 16;
        // Only the second of two series goes on the right axis. All three phase series share the
        // left axis.
        const GraphControl::Axis axis = series == 2 && s == 1 ? GraphControl::RightAxis : GraphControl::LeftAxis;
        const char *name = series == 3 ? kPhaseSeries[s] : series == 2 ? kBothSeries[s] : "";
        graph.AddSeries(QString::fromLatin1(name), colour, kStyles[s], axis);
    }
    // The lower bound of 1 keeps the x range non-empty for a trace of zero or one point.
    graph.SetXRange(0, std::max(points - 1, 1));

    QVector<double> positions;
    QStringList texts;
    for (const auto &[point, text] : TraceTimeLabels(points, periodUs, offsetMs)) {
        positions.append(point);
        texts.append(text);
    }
    graph.SetXTextLabels(positions, texts);

    graph.SetXAxisLabel(QString());
    graph.SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Voltage"));
    graph.SetYAxisLabel(GraphControl::RightAxis, QStringLiteral("Current"));
    graph.SetGrid(grid);
    // Both axes are symmetric about zero, and are applied whether or not the right axis is later
    // shown.
    graph.SetYRange(GraphControl::LeftAxis, left.fixed, -left.maximum, left.maximum);
    graph.SetYRange(GraphControl::RightAxis, right.fixed, -right.maximum, right.maximum);
    graph.ShowLegend(series > 1);
}

QString TraceSubtitle(const TraceStore &store, int parameter)
{
    switch (parameter) {
    case TP_VOLTAGE:
        return QStringLiteral("Vmax = ") + Num(store.VoltsMax, "###0.00") + QStringLiteral(" V, Vmin = ")
               + Num(store.VoltsMin, "###0.00") + QStringLiteral(" V, Vpkpk = ")
               + Num(store.VoltsMax - store.VoltsMin, "###0.00") + QStringLiteral(" V");
    case TP_CURRENT:
        return QStringLiteral("Imax = ") + Num(store.AmpsMax, "###0.000") + QStringLiteral(" A, Imin = ")
               + Num(store.AmpsMin, "###0.000") + QStringLiteral(" A, Ipkpk= ")
               + Num(store.AmpsMax - store.AmpsMin, "###0.00") + QStringLiteral(" A");
    case TP_POWER:
        return QStringLiteral("Pmax = ") + Num(store.WattsMax, "###0.00") + QStringLiteral(" W, Pmin = ")
               + Num(store.WattsMin, "###0.00") + QStringLiteral(" W, Ppkpk = ")
               + Num(store.WattsMax - store.WattsMin, "###0.00") + QStringLiteral(" W");
    default:
        return QString();
    }
}

void DrawTrace(GraphControl &graph, const TraceStore &store, std::span<const float> samples, int count,
               int parameter, const WaveGraphSettingsRec &settings, int offsetMs)
{
    // A nonzero YScale means a fixed scale of ±YMaximum.
    auto axis = [&settings](int entry) {
        return TraceAxis{settings.YScale[entry] != 0, settings.Color[entry], settings.YMaximum[entry]};
    };
    int series = 1;
    TraceAxis left, right;
    switch (parameter) {
    case TP_VOLTAGE:
    case TP_CURRENT:
    case TP_POWER:
        // A single trace uses the settings entry numbered like the parameter itself. "Both" uses
        // entries 0 and 1. The three-phase cases use entry parameter − TP_VOLT3. Any other
        // parameter keeps one series on a default automatic axis with colour 0.
        left = axis(parameter);
        break;
    case TP_BOTH:
        series = 2;
        left = axis(0);
        right = axis(1);
        break;
    case TP_VOLT3:
    case TP_CURR3:
        series = 3;
        left = axis(parameter - TP_VOLT3);
        break;
    default:
        break;
    }
    SetupTraceGraph(graph, series, count, settings.Grid, left, right, store.TracePeriod, offsetMs);

    const QString at = QStringLiteral(" @ ") + Num(store.TraceFrequency, "##0.00") + QStringLiteral(" Hz");
    const QString phase = PhaseLetter(store.SelectedPhase);
    // The right axis is set up for every trace but shown only for "Both".
    graph.ShowRightAxis(parameter == TP_BOTH);
    switch (parameter) {
    case TP_VOLTAGE:
    case TP_BOTH:
        // This replaces the placeholder " " title set in SetupTraceGraph. For TP_BOTH,
        // TraceSubtitle returns empty, so "Both" has no subtitle.
        graph.SetTitles(QStringLiteral("Voltage for Phase ") + phase + at, TraceSubtitle(store, parameter));
        break;
    case TP_CURRENT:
        // SetupTraceGraph labels the left axis "Voltage", so the current and power traces relabel
        // it here.
        graph.SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Current"));
        graph.SetTitles(QStringLiteral("Current for Phase ") + phase + at, TraceSubtitle(store, parameter));
        break;
    case TP_POWER:
        graph.SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Power"));
        graph.SetTitles(QStringLiteral("Power for Phase ") + phase + at, TraceSubtitle(store, parameter));
        break;
    case TP_VOLT3:
        graph.SetTitles(QStringLiteral("Three phase voltage") + at, QString());
        break;
    case TP_CURR3:
        graph.SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Current"));
        graph.SetTitles(QStringLiteral("Three phase current") + at, QString());
        break;
    default:
        break;
    }
    // The titles set above stay. ShowTraceSamples rewrites only the subtitle, and only for a
    // single trace.
    ShowTraceSamples(graph, store, samples, count, parameter);
}

void ShowTraceSamples(GraphControl &graph, const TraceStore &store, std::span<const float> samples, int count,
                      int parameter)
{
    // One block of count values a series, taken in order from the start of samples.
    const int n = std::max(count, 0);
    for (int s = 0; s < graph.SeriesCount(); ++s) {
        std::vector<float> block(size_t(n), 0.0f);
        for (int i = 0; i < n; ++i) {
            const size_t at = size_t(s) * size_t(n) + size_t(i);
            if (at < samples.size())
                block[size_t(i)] = samples[at];
        }
        graph.SetSeriesData(s, block);
    }
    // Only the single-trace range TP_VOLTAGE..TP_POWER gets its extremes subtitle. The main title
    // is read back and kept.
    if (parameter >= TP_VOLTAGE && parameter <= TP_POWER)
        graph.SetTitles(graph.MainTitle(), TraceSubtitle(store, parameter));
    graph.Redraw();
}
