// Definitions and start values of the platform globals.
#include "platform/Globals.h"

QString gProgramTitle = QStringLiteral("Tarvo");
QString gVersionText;
QString gManufacturer = QStringLiteral("Orrelin");

void ResetPlatformGlobals()
{
    gProgramTitle = QStringLiteral("Tarvo");
    gVersionText.clear();
    gManufacturer = QStringLiteral("Orrelin");
}
