// The log files' settings.
#include "link/LogSettings.h"

std::array<LogSettingsRec, 2> gLogSettings;
