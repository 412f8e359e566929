// Stand-in windows for the forms that the main window opens but that other parts of the program
// have not built yet: each carries the real window's name and says that it is not available, so
// that the menus, toolbar and command line can be used and tested before the window exists. The
// few stand-ins whose closing the main window relies on report it as the real window will.
#pragma once

#include <QString>

#include "shell/MenuWindows.h"

class QWidget;

// A new stand-in for form, owned by owner (nullptr: none), or nullptr when form has none.
QWidget *CreateStandIn(const QString &form, QWidget *owner);
