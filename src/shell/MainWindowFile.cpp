// The main window's File menu: reset the source, open and save setup files, printer set-up.
// A setup file is taken only when it is for this model and has been read completely; until then
// nothing of the program's state changes.
#include "shell/MainWindow.h"

#include <QFile>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"
#include "shell/SetupFile.h"

namespace {

// Pairs of caption and pattern separated by bars; a FilterIndex of 1 selects the first pair, the
// setup files.
const QString kSetupFilter = QStringLiteral("Setup (*.stp)|*.STP|All Files (*.*)|*.*");

// Shows the open or save dialog for setup files; false on Cancel. A name typed without any
// extension gets the setup file's.
bool ChooseSetupFile(CommonDialog &dialog, bool save, const QString &title, QWidget *parent,
                     QString &path)
{
    dialog.Filter = kSetupFilter;
    dialog.FilterIndex = 1;
    dialog.DialogTitle = title;
    if (!(save ? dialog.ShowSave(parent) : dialog.ShowOpen(parent)))
        return false;
    path = WithDefaultExtension(dialog.FileName, QStringLiteral(".stp"));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Setup file
// ---------------------------------------------------------------------------------------------

bool MainWindow::LoadSetupFile(const QString &path)
{
    QByteArray text;
    QString error;
    int model = 0;
    // Only the model number is parsed at first, so a file for another model is refused before any
    // of its settings are read.
    if (!ReadSetupFileBytes(path, text, error) || !ParseSetupFileModel(text, model, error)) {
        MsgBox(error, vbInformation);
        return false;
    }
    if (model != gModelIndex) {
        MsgBox(QStringLiteral("Sorry, the file you are trying to load is for a different AC source "
                              "model. Operation cancelled"),
               vbInformation);
        return false;
    }
    // The settings are parsed into a copy, so a parse that fails part-way leaves gSteadyState as
    // it was.
    SteadyStateRec loaded = gSteadyState;
    if (!ParseSetupFileText(text, model, loaded, error)) {
        MsgBox(error, vbInformation);
        return false;
    }
    gSteadyState = loaded;

    // ApplySteadyState has already sent everything. With mPanelReady cleared, the handlers that
    // run while InitControls rebuilds the controls do not send the values again.
    mPanelReady = false;
    ApplySteadyState();
    // Set only around the rebuild, so that the range switch keeps the loaded voltages.
    mLoadingSetup = true;
    // InitControls is not re-entered while it is already running.
    if (!mInitBusy)
        InitControls();
    mPanelReady = true;
    mLoadingSetup = false;
    return true;
}

bool MainWindow::SaveSetupFile(const QString &path)
{
    QString error;
    if (WriteSetupFile(path, gModelIndex, gSteadyState, error))
        return true;
    MsgBox(error, vbInformation);
    return false;
}

// ---------------------------------------------------------------------------------------------
// File menu
// ---------------------------------------------------------------------------------------------

void MainWindow::mnuFNew_Click()
{
    // vbDefaultButton2 makes No the default, so pressing Enter does not reset the source.
    if (MsgBox(QStringLiteral("This operation will reset the AC source and erase\r\n"
                              "all settings. Are you sure you want to continue ?"),
               vbYesNo + vbQuestion + vbDefaultButton2)
        != vbYes)
        return;
    {
        SetStatusPanelText(1, QStringLiteral("Waiting for AC source to reset"));
        // The block scope ends the wait cursor and the status text before the read-back below.
        WaitCursor hourglass;
        // In simulation there is no source to reset, so only the program's picture of it is reset.
        if (gInterfaceType != IF_SIMULATION)
            SendCommand(0, QStringLiteral("*rst"));
        else
            ResetSteadyState();
        // The three-second wait happens with or without a link, giving the source time to finish
        // its reset before it is queried.
        WaitSeconds(3);
        SetStatusPanelText(1, QStringLiteral("Ready..."));
    }
    // The source's state after the reset is read, so the panel shows what the source now holds.
    if (gInterfaceType != IF_SIMULATION)
        QuerySteadyState(gModelIndex);
    RebuildPanel();
    // With no current file, the next File > Save asks for a name through Save As.
    mSetupFileName.clear();
}

void MainWindow::mnuFOpen_Click()
{
    QString path;
    if (!ChooseSetupFile(dlgmain, false, QStringLiteral("Open Steady State File..."), this, path))
        return;
    // Only a file that was taken becomes the target of File > Save.
    if (LoadSetupFile(path))
        mSetupFileName = path;
}

void MainWindow::mnuFSave_Click()
{
    // If the zero-current check is declined, the save ends before any file is chosen or written.
    if (!ConfirmZeroCurrent(false))
        return;
    if (!mSetupFileName.isEmpty())
        SaveSetupFile(mSetupFileName);
    else
        mnuFAs_Click();
}

void MainWindow::mnuFAs_Click()
{
    if (!ConfirmZeroCurrent(false))
        return;
    QString path;
    if (!ChooseSetupFile(dlgmain, true, QStringLiteral("Save Steady State As ..."), this, path))
        return;
    // The question comes only when the file already exists. No is the default, and answering No
    // leaves the file and mSetupFileName unchanged.
    if (QFile::exists(path)
        && MsgBox(QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"),
                  vbYesNo + vbQuestion + vbDefaultButton2)
            == vbNo)
        return;
    // Only a file that was written becomes the target of later saves.
    if (SaveSetupFile(path))
        mSetupFileName = path;
}

void MainWindow::mnuFPrintSet_Click()
{
    dlgmain.ShowPrinter(ProgramPrinter(), this);
}
