// Definitions and start values of the measurement globals.
#include "station/MeasureGlobals.h"

HarmGraphSettingsRec gHarmGraphSettings;
WaveGraphSettingsRec gWaveGraphSettings;
WaveAcquisitionRec gWaveAcquisition;
int gShowLineVoltage = 0;
int gMeasStop = 0;
bool gTransientArmed = false;
std::array<float, 3> PeakCurrentHold{};
int gMeasPhaseModeSeen = 0;

void ResetMeasureGlobals()
{
    // Also clears gLogSettings, so a measurement reset resets the log settings as well.
    gLogSettings = {};
    gHarmGraphSettings = {};
    gWaveGraphSettings = {};
    gWaveAcquisition = {};
    gShowLineVoltage = 0;
    gMeasStop = 0;
    gTransientArmed = false;
    // Brace-initialised: all three held peaks go back to 0.
    PeakCurrentHold = {};
    gMeasPhaseModeSeen = 0;
}
