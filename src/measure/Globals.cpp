// Definitions and start values of the measurement globals.
#include "measure/Globals.h"

std::array<LogSettingsRec, 2> gLogSettings;
HarmGraphSettingsRec gHarmGraphSettings;
WaveGraphSettingsRec gWaveGraphSettings;
WaveAcquisitionRec gWaveAcquisition;
int gShowLineVoltage = 0;
int gMeasStop = 0;
bool gTransientArmed = false;

void ResetMeasureGlobals()
{
    gLogSettings = {};
    gHarmGraphSettings = {};
    gWaveGraphSettings = {};
    gWaveAcquisition = {};
    gShowLineVoltage = 0;
    gMeasStop = 0;
    gTransientArmed = false;
}
