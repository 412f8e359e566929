// How the waveform display draws a trace on its graph: white on black, the trace settings'
// palette colours and scales, eleven time labels from the trigger, the titles with the
// frequency and the subtitle with the trace's extremes, and the right-hand current axis when
// voltage and current are shown together.
#pragma once

#include <QString>
#include <span>

#include "measure/TraceStore.h"

class GraphControl;
struct WaveGraphSettingsRec;

// One series' axis: fixed scale (to +-maximum) or automatic, and its palette colour.
struct TraceAxis {
    bool fixed = false;
    int colour = 0;
    float maximum = 0;
};

// Prepares the graph for series (1 to 3) of points each: series 0 and the left axis as left,
// series 1 and the right axis as right (with three series, series 1 and 2 take the two palette
// colours after left's); grid as the settings store it; x labels every Int(points x 390.625 /
// 4096) points, in ms from the trigger at periodUs a sample.
void SetupTraceGraph(GraphControl &graph, int series, int points, int grid, const TraceAxis &left,
                     const TraceAxis &right, float periodUs, int offsetMs);

// The eleven x labels of a trace of points samples: (point, text) pairs.
QList<QPair<int, QString>> TraceTimeLabels(int points, float periodUs, int offsetMs);

// Sets the graph up for parameter and shows count samples a series from samples (the voltage
// then the current block for "Both", the three phase blocks for the three-phase parameters),
// titled from the store. Other parameters give an empty graph of one series.
void DrawTrace(GraphControl &graph, const TraceStore &store, std::span<const float> samples, int count,
               int parameter, const WaveGraphSettingsRec &settings, int offsetMs);

// Hands the graph, as it is set up, count samples a series from samples and, for a single trace,
// the subtitle with its extremes; then redraws.
void ShowTraceSamples(GraphControl &graph, const TraceStore &store, std::span<const float> samples, int count,
                      int parameter);

// The subtitle of a single trace: "Vmax = ... V, Vmin = ... V, Vpkpk = ... V" and the current's
// and power's counterparts; empty for the other parameters.
QString TraceSubtitle(const TraceStore &store, int parameter);
