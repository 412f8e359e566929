// Definitions and start values of the measurement globals.
#include "measure/Globals.h"

std::array<LogSettingsRec, 2> gLogSettings;

void ResetMeasureGlobals()
{
    gLogSettings = {};
}
