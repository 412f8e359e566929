// "Command Macro Control": the engineer's list of commands, queries, comments and directives,
// edited in the window, kept in a text file, printed as a listing, and run on the source whole,
// in a loop or entry by entry (Run, Step, Abort), with waits, operator prompts, logged replies
// and error checks. Modeless; the window holds nothing once it has closed.
#pragma once

#include <QMainWindow>

#include "link/SourcePolls.h"
#include "platform/FileDialogs.h"
#include "transient/MacroLine.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QToolButton;

class MacroWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MacroWindow(QWidget *parent = nullptr);

    // Writes the entries to path. On failure the error is shown and the entries count as
    // unsaved still. True when written.
    bool SaveMacroFile(const QString &path);
    // Replaces the entries by the file's lines that are not empty, and selects the first.
    void LoadMacroFile(const QString &path);
    // Prints the listing on the default printer; false with the reason in error.
    bool PrintMacroListing(QString &error);

    // Runs the macro from the selected entry (from the first when none is selected).
    void RunMacro();
    // Executes the entry at index, which it selects first.
    void ExecuteMacroLine(int index);

    QString MacroFileName() const { return mFileName; }
    bool MacroChanged() const { return mChanged; }
    // A Run or Step is under way.
    bool Running() const { return mRunning; }
    QString StatusText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    void PlaceControls();
    void SetStatus(const QString &text);
    int Selected() const;
    void Select(int index);
    QStringList Entries() const;
    void SetChanged() { mChanged = true; }

    void cmdRun_Click();
    void cmdStep_Click();
    void cmdEdit_Click();
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void txtEditLine_Enter();
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    bool mnuFSaveAs_Click();
    void mnuFPrint_Click();
    void mnuECopy_Click();
    void mnuEPaste_Click();
    void mnuENotepad_Click();
    void mnuEInsert_Click();
    void mnuEDelete_Click();

    // Starts and ends a Run or Step: buttons, flags and what closing the window left to do.
    void BeginExecution();
    void EndExecution(QWidget *focus);
    // Sends a command or query as the entry asks, then checks the error queue when asked to.
    void SendMacroText(int index, const MacroStep &step, const QString &text);
    // A query of the run (2 s time-out), counted by the run's watch on the source.
    QString Ask(const QString &query);
    void EntryFailed(int index, const QString &why);
    // An error-queue read (errors, from ReadErrorQueue) that could not be carried out: the status
    // names it and a run stops after the entry.
    void NoteQueueUnread(const QString &errors);

    QPushButton *cmdRun = nullptr;
    QPushButton *cmdStep = nullptr;
    QPushButton *cmdAbort = nullptr;
    QCheckBox *chkLoop = nullptr;
    QCheckBox *chkErrorCheck = nullptr;
    QLabel *lblResp = nullptr;
    QLabel *lblRespData = nullptr;
    QLabel *lblMacroList = nullptr;
    QPushButton *cmdEdit = nullptr;
    QLineEdit *txtEditLine = nullptr;
    QToolButton *cmdMoveUp = nullptr;
    QToolButton *cmdMoveDown = nullptr;
    QListWidget *lstMacro = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QAction *mnuFPrint = nullptr;
    CommonDialog dlgFile;

    QString mFileName;
    bool mChanged = false;
    int mAbort = 0;             // Abort, "#STOP ON ERROR" with errors, Cancel in a prompt
    bool mHalt = false;         // "#HALT"
    QString mLastRead;          // the reply of the last "#READ(" query
    bool mRunning = false;
    bool mDeleteAfterRun = false;
    QString mLastFailure;       // the last entry of a run that could not be carried out
    SourcePollWatch mReplies;   // the run's queries: the source stopped answering or its link went
    QString mUnread;            // the last query whose reply was of no use, quoted
    QString mQueueUnread;       // an error-queue read that could not be carried out: it ends the run
};
