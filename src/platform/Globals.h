// Program-wide state that the platform services show: the program's identity (title of every
// message box and help window, version, branding).
// ResetPlatformGlobals() puts it back to its start values.
#pragma once

#include <QString>

extern QString gProgramTitle;   // caption of every message box
extern QString gVersionText;    // program version "major.minor.revision", set at start-up
extern QString gManufacturer;   // branding text

void ResetPlatformGlobals();
