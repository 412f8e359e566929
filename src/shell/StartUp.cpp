// Start-up and shut-down of the main window.
#include "shell/frmMain.h"

#include <QCoreApplication>

bool frmMain::Load(const QString &commandLine)
{
    Q_UNUSED(commandLine);
    StartUp();
    return true;
}

void frmMain::StartUp()
{
    BuildToolbar();
    BuildStatusBar();
    ShowManufacturerLogo();
    mPanelReady = false;
    if (!mInitBusy)
        InitControls();
    mPanelReady = true;
    ShowInterfaceStatus();
}

void frmMain::QueryUnload()
{
    if (mUnloaded)
        return;
    mUnloaded = true;
    QCoreApplication::exit(0);
}
