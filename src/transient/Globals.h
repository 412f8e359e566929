// Program-wide state of the transient editors: what the direct list editor holds for the whole
// program run, so that closing its window and opening it again shows the same lists.
// ResetTransientGlobals() puts them back to their start values.
#pragma once

#include <QString>

#include "transient/ListTable.h"

extern ListTable gDirectLists;          // the direct list editor's list table (empty at start)
extern QString gDirectListFileName;     // its current .TRL file; empty until opened or saved

void ResetTransientGlobals();
