// Program-wide state of the report subsystem: whether the document writer was made ready by a
// test window's load. The report settings themselves (format, headers, naming, folder) are
// stored program settings (station/Globals.h).
#pragma once

extern bool gWordStarted;      // set once, by the first test-window load with documents chosen
extern int gWordShellResult;   // result of that start; nothing examines it

// Back to the start values (nothing started).
void ResetReportGlobals();
