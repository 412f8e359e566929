// Program-wide state of the main window and application shell: the stored program settings
// and the values the main panel shares with other windows.
// ResetShellGlobals() puts them back to their start values.
#pragma once

#include <array>

// ---------------------------------------------------------------------------------------------
// User limits (stored section UserLimits)
// ---------------------------------------------------------------------------------------------

enum UserLimitIndex { UL_FREQ_MAX = 0, UL_FREQ_MIN = 1, UL_VAC_HIGH = 2, UL_VAC_LOW = 3 };
extern std::array<float, 4> gUserLimits;   // FreqMax, FreqMin, VACHigh, VACLow

// ---------------------------------------------------------------------------------------------
// Main panel
// ---------------------------------------------------------------------------------------------

extern int gSquareWaveOff;

void ResetShellGlobals();
