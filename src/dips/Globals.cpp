// Program-wide state of the IEC 61000-4-11 window.
#include "dips/Globals.h"

IEC411TestDataRec IEC411TestData;

void ResetDipsGlobals()
{
    IEC411TestData = IEC411TestDataRec{};
}
