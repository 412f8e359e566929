// The main panel inside the main window: its controls and the routines that rebuild them.
#include "shell/frmMain.h"

void frmMain::InitControls()
{
}
