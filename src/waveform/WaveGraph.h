// The volts-against-angle graph of the waveform windows (the arbitrary waveform and the harmonic
// synthesis previews): one period of 1024 points under angle labels every 45°.
#pragma once

class GraphControl;

// Resets graph to the V-t look: black with white text and axes, series series drawn in light
// green, the labels "0°" at point 0 to "360°" at point 1024, no x-axis label, "Voltage" on the
// y axis, grid lines both ways when grid (else none), y fixed to +-1.1 peakVolts.
void SetupVoltsGraph(GraphControl *graph, int series, float peakVolts, bool grid);
