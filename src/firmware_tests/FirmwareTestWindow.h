// What the firmware test windows (DO-160 section 16, MIL-STD-704 D to F and A to F) have alike:
// a fixed dialog with the File, Run and Help menus, the run column on the left, the window's own
// tests and right column beside it, the user data below and the progress and status bars at the
// bottom; the runner and the File menu of the window's test file; the handlers of the tab strip,
// Select All, Start, Abort, Print, Help and the File menu; and Activate, Start and closing
// (FirmwareRunFlow). A window builds its tests, options and rules, and hands in what differs
// through the virtual steps below.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "firmware_tests/FirmwareRunFlow.h"
#include "firmware_tests/FirmwareTestRunner.h"
#include "firmware_tests/FirmwareWindowParts.h"
#include "firmware_tests/TestFileMenu.h"
#include "platform/FileDialogs.h"
#include "report/UserDataFrame.h"

class QPlainTextEdit;
class QPushButton;
class QTabBar;

// The window's test file as its File menu handles it.
struct FirmwareTestFileSteps {
    TestFileMenuTexts texts;
    std::function<bool(const QString &)> load;      // show their own failures, false after them
    std::function<bool(const QString &)> save;
    std::function<void()> clearBoxes;               // New: the boxes the file keeps, cleared
    std::function<void()> opened;                   // after a file was opened (optional)
};

class FirmwareTestWindow : public QDialog,
                           public FirmwareWindowMenus,
                           public FirmwareRunControls,
                           public FirmwareStatusArea,
                           public UserDataFrame {
    Q_OBJECT
public:
    ~FirmwareTestWindow() override;

    FirmwareTestRunner &Runner() { return *mRunner; }

    // ---- Steps each window has its own of ----------------------------------------------------

    virtual void Form_Activate() = 0;
    virtual QString EstimateTestTime() const = 0;
    // Select All (state 1) or Unselect All (0) on the tab shown.
    virtual void SelectTabTests(int state) = 0;
    virtual void RunSelectedTests() = 0;
    // The report of the last run as Print Report sends it: the printed page, the answer to the
    // text-file form (which these windows do not write), the document.
    virtual void PrintReportPage(const FirmwareReportRec &record) = 0;
    virtual void ShowTextReportNotSupported() = 0;
    virtual void PrintReportDocument() = 0;

    // ---- Event handlers ----------------------------------------------------------------------

    // An activation waits for a query under way to end.
    bool ActivatePending() const;
    // How often Form_Activate has run since the window was built.
    int Activations() const;
    void cmdStart_Click();
    void AbortFirmwareTest();
    // Print Report (and File > Print...): the record's user data refreshed from the window, then
    // the report of the last run where the report settings send it (printer, text file, document).
    void cmdPrint_Click();
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    virtual void mnuFExit_Click();

    // ---- Controls, named as their object names -----------------------------------------------

    // The menu bar and its entries come with FirmwareWindowMenus; Start, Abort, the estimate,
    // Print and the output and frequency labels with FirmwareRunControls; ProgressBar1,
    // StatusBar1 and StatusPanel1, with the status texts, with FirmwareStatusArea; fraUserData
    // and its boxes with UserDataFrame.

    QTabBar *tabSections = nullptr;
    QPlainTextEdit *txtObservations = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdUnselect = nullptr;

    CommonDialog dlgTestFile;

public slots:
    // Closing (close box, Escape, File > Exit): Abort, the window's unload step, one second, then
    // the window goes; during a run it goes once the run has unwound.
    void reject() override;

protected:
    // The window's name, caption and font.
    FirmwareTestWindow(QWidget *owner, const QString &name, const QString &title);

    // The layout, top to bottom: the menus (File > New named newName), the run column beside
    // BuildTests and BuildRightColumn, the user data (its boxes laid out in userDataOrder), the
    // progress and status bars.
    void BuildControls(const QString &newName, const QStringList &userDataOrder);
    virtual QWidget *BuildTests() = 0;
    virtual QWidget *BuildRightColumn() = 0;

    // The runner on data, and the File menu of the window's test file.
    void StartRunner(FirmwareRunnerData &data, FirmwareRunnerSettings settings, FirmwareTestFileSteps file);

    // The handlers every firmware test window has (Help opens helpTopic); then Activate, Start and
    // closing, unload being the window's own closing step (optional).
    void ConnectCommonHandlers(int helpTopic, std::function<void()> unload = {});

    // The frames the tab strip shows one of, in tab order.
    void SetTabFrames(QList<QWidget *> frames) { mTabFrames = std::move(frames); }
    void tabSections_Click();
    void RefreshEstimate();

    // The user data of the report header, as typed.
    FirmwareUserData UserData() const;

    std::unique_ptr<FirmwareTestRunner> mRunner;

private:
    FirmwareRunnerData *mData = nullptr;
    std::unique_ptr<TestFileMenu> mFileMenu;
    FirmwareTestFileSteps mFile;
    QList<QWidget *> mTabFrames;
    std::unique_ptr<FirmwareRunFlow> mFlow;     // Activate, Start and closing
};
