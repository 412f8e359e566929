// The File menu of a firmware test window that keeps its selection in a test file (New, Open,
// Save, Save As): the dialogs with the window's filter and titles, the folder IEC_Test of the
// program folder to start in, the file-type check, the overwrite question, and the window's
// present file name, which a failed load or write leaves as it was.
#pragma once

#include <QString>
#include <functional>

class CommonDialog;
class QWidget;

struct TestFileMenuTexts {
    QString extension;      // ".704", with its point
    QString openFilter;
    QString saveFilter;
    QString saveTitle;      // the Save dialog's title; Open is "Open Test File..."
};

class TestFileMenu {
public:
    // load and save show their own failures and return false after them; disablePrint greys the
    // window's Print button and menu entry (a new or opened selection has no run to report).
    TestFileMenu(QWidget *window, CommonDialog &dialog, QString &fileName, TestFileMenuTexts texts,
                 std::function<bool(const QString &)> load, std::function<bool(const QString &)> save,
                 std::function<void()> disablePrint);

    // New: Print greyed, no file name, then clearBoxes.
    void New(const std::function<void()> &clearBoxes);
    // Open: true when a file was loaded and became the window's file.
    bool Open();
    // Save: to the present file, else as Save As.
    void Save();
    // Save As: true when the file was written and became the window's file.
    bool SaveAs();

private:
    void PresetFolder();

    QWidget *mWindow;
    CommonDialog &mDialog;
    QString &mFileName;
    TestFileMenuTexts mTexts;
    std::function<bool(const QString &)> mLoad;
    std::function<bool(const QString &)> mSave;
    std::function<void()> mDisablePrint;
};
