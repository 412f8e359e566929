// Program-wide state of the transient editors.
#include "transient/Globals.h"

ListTable gDirectLists;
QString gDirectListFileName;

void ResetTransientGlobals()
{
    gDirectLists = ListTable{};
    gDirectListFileName.clear();
}
