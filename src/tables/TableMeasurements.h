// The test-table windows' rules for the EUT measurement panel: the display length in 256-sample
// blocks, the VA-unbalance and power-factor limit curves of the total apparent power, and the
// analyser's bandwidth for the harmonic verdicts. No window here.
#pragma once

// 256-sample blocks of one waveform display at the present frequency, 1..16. An unset sample
// period (gWaveAcquisition.Period 0) is first set to 10.4 us on a single-phase source and
// 31.2 us on a three-phase one.
int WaveformDisplayBlocks();
// The same count as the Boeing 787, AMD24 and A350 windows take it: the unset period is stored as
// above, and the count is one block (their rule, the whole part of 1 / (f x 256 x T) + 1 with T
// in microseconds, is 1 at every frequency and sample period a source offers).
int SingleBlockWaveformDisplay();

namespace tables {
// The largest acceptable spread between the phases' apparent powers: 200 x (total / 1000)^0.47
// VA (144.4 at 500 VA, 200 at 1000 VA). (The MIL-STD-704 panel's curve has the same name.)
float VaUnbalanceLimit(float totalVa);
}

// The leading power-factor limit: 0.2 below 20 VA, 0.95 above 600 VA, 0.2 x (total / 20)^0.46
// between.
float PfLeadLimit(float totalVa);
// The lagging limit: -0.2 below 20 VA, -0.75 above 600 VA, -0.2 x (total / 20)^0.39 between.
float PfLagLimit(float totalVa);

// The highest harmonic judged at the fundamental frequency: whole part of 16000 / f on a
// three-phase source, three times that on a single-phase one; all 50 when frequency is not
// above 0.
int HarmonicBandLimit(float frequency, bool threePhase);
