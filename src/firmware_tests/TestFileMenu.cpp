// The File menu of the firmware test windows.
#include "firmware_tests/TestFileMenu.h"

#include <QFile>

#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "station/Settings.h"

// The menu keeps references to the dialog and to the window's file-name variable, so both must
// outlive it, and Open and SaveAs change the window's own name directly.
TestFileMenu::TestFileMenu(QWidget *window, CommonDialog &dialog, QString &fileName, TestFileMenuTexts texts,
                           std::function<bool(const QString &)> load, std::function<bool(const QString &)> save,
                           std::function<void()> disablePrint)
    : mWindow(window), mDialog(dialog), mFileName(fileName), mTexts(std::move(texts)), mLoad(std::move(load)),
      mSave(std::move(save)), mDisablePrint(std::move(disablePrint))
{
}

void TestFileMenu::PresetFolder()
{
    if (mDialog.FileName.isEmpty())
        mDialog.FileName = UserDataFolder(QStringLiteral("IEC_Test")) + QStringLiteral("/*") + mTexts.extension;
}

void TestFileMenu::New(const std::function<void()> &clearBoxes)
{
    // Print is greyed and the name dropped before the boxes are cleared.
    mDisablePrint();
    mFileName.clear();
    clearBoxes();
}

bool TestFileMenu::Open()
{
    PresetFolder();
    mDialog.DialogTitle = QStringLiteral("Open Test File...");
    mDialog.Filter = mTexts.openFilter;
    mDialog.FilterIndex = 1;
    if (!mDialog.ShowOpen(mWindow))
        return false;
    const QString path = WithDefaultExtension(mDialog.FileName, mTexts.extension);
    // A file that fails the type check is not loaded, and the window keeps its name.
    if (!CheckOpenedFileType(path, mTexts.extension))
        return false;
    const bool loaded = mLoad(path);
    // Print is greyed after every load attempt, whether it succeeded or not; only a successful
    // load changes the name.
    mDisablePrint();
    if (!loaded)
        return false;
    mFileName = path;
    return true;
}

void TestFileMenu::Save()
{
    if (!mFileName.isEmpty()) {
        // The result is not checked here, because save shows its own failures.
        mSave(mFileName);
        return;
    }
    // Only Save without a name presets the folder; SaveAs from the menu starts from whatever name
    // the dialog holds.
    PresetFolder();
    SaveAs();
}

bool TestFileMenu::SaveAs()
{
    mDialog.DialogTitle = mTexts.saveTitle;
    mDialog.Filter = mTexts.saveFilter;
    mDialog.FilterIndex = 1;
    if (!mDialog.ShowSave(mWindow))
        return false;
    const QString path = WithDefaultExtension(mDialog.FileName, mTexts.extension);
    // The overwrite question defaults to No; answering No writes nothing and keeps the present
    // name.
    if (QFile::exists(path)
        && MsgBox(QStringLiteral("File specified already exists. Do you want to \r\noverwrite this file?"),
                  vbYesNo + vbQuestion + vbDefaultButton2)
               == vbNo)
        return false;
    // A file that could not be written keeps the name of the file the window had.
    if (!mSave(path))
        return false;
    mFileName = path;
    return true;
}
