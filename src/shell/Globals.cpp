// Definitions and start values of the shell globals.
#include "shell/Globals.h"

std::array<float, 4> gUserLimits{1000.0f, 17.0f, 300.0f, 150.0f};
int gSquareWaveOff = 0;

void ResetShellGlobals()
{
    gUserLimits = {1000.0f, 17.0f, 300.0f, 150.0f};
    gSquareWaveOff = 0;
}
