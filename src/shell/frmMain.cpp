// Main window frame.
#include "shell/frmMain.h"

#include "link/Globals.h"

frmMain *gMainForm = nullptr;

// The title takes gProgramTitle as it stands now; later changes to it are not shown.
frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(gProgramTitle);
    resize(900, 640);
}
