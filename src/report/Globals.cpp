// Report subsystem globals.
#include "report/Globals.h"

bool gWordStarted = false;
int gWordShellResult = 0;

void ResetReportGlobals()
{
    // Same values as the definitions above, so a reset matches program start.
    gWordStarted = false;
    gWordShellResult = 0;
}
