// The test-table windows' measurement rules.
#include "tables/TableMeasurements.h"

#include <cmath>

#include "firmware_tests/EutAcquisition.h"
#include "link/Globals.h"
#include "platform/ClampedInt.h"
#include "station/MeasureGlobals.h"

int WaveformDisplayBlocks()
{
    if (gWaveAcquisition.Period == 0)
        gWaveAcquisition.Period = gSteadyState.ThreePhase == 0 ? 10.4f : 31.2f;
    return EutDisplayBlocks(gWaveAcquisition.Period, gSteadyState.Frequency);
}

int SingleBlockWaveformDisplay()
{
    if (gWaveAcquisition.Period == 0)
        gWaveAcquisition.Period = gSteadyState.ThreePhase == 0 ? 10.4f : 31.2f;
    return 1;
}

float tables::VaUnbalanceLimit(float totalVa)
{
    return float(200.0 * std::pow(double(totalVa) / 1000.0, 0.47));
}

float PfLeadLimit(float totalVa)
{
    if (totalVa < 20)
        return 0.2f;
    if (totalVa > 600)
        return 0.95f;
    return float(0.05041458513001835 * std::pow(double(totalVa), 0.46));
}

float PfLagLimit(float totalVa)
{
    if (totalVa < 20)
        return -0.2f;
    if (totalVa > 600)
        return -0.75f;
    return float(-0.06217679005474379 * std::pow(double(totalVa), 0.39));
}

int HarmonicBandLimit(float frequency, bool threePhase)
{
    // No fundamental, no band: every row is judged as the grid has always been.
    if (!(frequency > 0))
        return 50;
    // A frequency near zero judges every row; the count is held before it converts.
    const int band = ClampedInt(std::floor(16000.0 / double(frequency)), 0, 1000000);
    return threePhase ? band : 3 * band;
}
