// The V-t graph set-up shared by the waveform windows.
#include "waveform/WaveGraph.h"

#include <QColor>

#include "platform/GraphControl.h"

namespace {

constexpr int kWaveColour = 10;     // light green of the 16-colour palette
constexpr double kYMargin = 1.1;    // the y axis reaches 10 % beyond the peak
constexpr int kLabelStep = 128;     // points between two angle labels (45°)

} // namespace

void SetupVoltsGraph(GraphControl *graph, int series, float peakVolts, bool grid)
{
    graph->ResetGraph();
    graph->SetFontFamily(QStringLiteral("Arial"));
    graph->SetTitles(QStringLiteral(" "), QString());
    graph->SetScreenColours(Qt::black, Qt::white);
    for (int s = 0; s < series; ++s)
        graph->AddSeries(QString(), kWaveColour);
    QVector<double> positions;
    QStringList labels;
    for (int degrees = 0; degrees <= 360; degrees += 45) {
        positions << double(degrees / 45 * kLabelStep);
        labels << QString::number(degrees) + QStringLiteral("°");
    }
    graph->SetXTextLabels(positions, labels);
    graph->SetXRange(0, positions.last());
    graph->SetXAxisLabel(QString());
    graph->SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Voltage"));
    graph->SetGrid(grid ? GraphControl::GridBoth : GraphControl::GridNone);
    graph->SetYRange(GraphControl::LeftAxis, true, -kYMargin * peakVolts, kYMargin * peakVolts);
}
