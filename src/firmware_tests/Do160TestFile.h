// The ".160" test file of the DO-160 section 16 window: standard, group, the ticked tests, the
// modulation, interruption and repeat settings, part of the user data and, for information,
// the nominal settings, in an INI file read once and written whole.
#pragma once

#include <QString>

class Do160FirmwareTestWindow;

// Writes every key in the file's order; keys of other sections and other keys stay, and the file
// is replaced whole in one step. False (after the critical message) when the file could not be
// read or written; it is then as it was.
bool SaveTestFile(Do160FirmwareTestWindow &w, const QString &path);

// Applies the file to the window; a missing file or key gives the defaults. False (after the
// critical message naming the file) for a file that cannot be read (far too large, binary), a
// standard or group that does not exist, an interruption choice that is not in the list of
// that standard and group, or a test value with no state; no control changes then.
bool LoadTestFile(Do160FirmwareTestWindow &w, const QString &path);
