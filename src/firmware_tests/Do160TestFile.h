// The ".160" test file of the DO-160 section 16 window: standard, group, the ticked tests, the
// modulation, interruption and repeat settings, part of the user data and, for information,
// the nominal settings, in an INI file written and read one key at a time.
#pragma once

#include <QString>

class frmRTCA;

// Writes every key in the file's order; keys of other sections and other keys stay. False
// (after the critical message) when a write failed; the keys written before it stay.
bool SaveTestFile(frmRTCA &w, const QString &path);

// Applies the file to the window; a missing file or key gives the defaults. False (after the
// critical message) for a standard or group that does not exist, an interruption choice that
// is not in the list, or a box value with no state; the controls set before keep their values.
bool LoadTestFile(frmRTCA &w, const QString &path);
