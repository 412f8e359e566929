// "Transient Control", the direct list editor: the source's 14 lists in a grid with the list
// selections, stepping, repeat count, trigger source and start phase, a comment, Start and Stop,
// the status bar and the output indicator; File (new, .TRL files, print), Edit (rows), Transient
// and Help menus. The lists and the current file live in the transient globals for the whole
// program run, so the window shows them again when it is opened again.
#pragma once

#include <QMainWindow>
#include <array>

#include "platform/FileDialogs.h"
#include "transient/DirectListFile.h"
#include "transient/ListRun.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class SourcePollWatch;
class SpreadGrid;

class TransientControlWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TransientControlWindow(QWidget *parent = nullptr);

    // Sets the grid, the selection boxes and the start-phase frame up for the present source.
    void Initialize_Grid();
    // The repeat box brought into 1..99999 (a half rounds to even); shown in plain digits.
    void ValidateRepeatCount();
    // The start-phase box brought into -360..360, shown with one decimal in the user's locale.
    void ValidateStartPhase();
    // Writes the lists shown with the window's settings to path; on failure "Trapped error ...".
    bool SaveListFile(const QString &path);
    // Reads path into the window's settings and lists; on failure "Trapped error ...".
    bool LoadListFile(const QString &path);
    // The grid's width in twips, which the column widths divide.
    double GridWidthTwips() const { return mGridWidthTwips; }
    // A list transient is running (from Start until the source is idle or Stop).
    bool Running() const { return mRunning; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    void Form_Activate();
    void optTrigSource_Click(int index);
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFAs_Click();
    void mnuFPrint_Click();
    void mnuEInsert_Click();
    void mnuEDelete_Click();
    DirectListSettings ShownSettings() const;
    void ShowSettings(const DirectListSettings &s);

    // Transient menu, Start and Stop
    ListRunSettings RunSettings() const;
    // False after showing the refusal of the lists, with the grid at the cell it names.
    bool ListsAccepted(const ListRunSettings &settings);
    void ShowListCell(const ListCell &at);
    void RunLists();
    void StopLists();
    void WriteSourceList();
    void ReadSourceListClick();
    void RunListTransient();
    // Aborts the transient and reads the source's errors: the read confirms that the abort
    // reached the source, over a link made again if it went (PutSourceBack). When it did not,
    // the status and a box say so. A run that gave up on its source (gaveUp) says that itself:
    // the abort then goes to a source that stopped answering unconfirmed. True when the abort
    // reached the source (or was sent to a silent one).
    bool StopListTransient(const SourcePollWatch *gaveUp = nullptr);
    void ShowRunning(bool running);

    QGroupBox *fraTrigSource = nullptr;
    std::array<QRadioButton *, 3> optTrigSource{};
    QGroupBox *fraStep = nullptr;
    QRadioButton *optAuto = nullptr;
    QRadioButton *optOnce = nullptr;
    QCheckBox *chkRetrigger = nullptr;
    QLabel *lblRepeat = nullptr;
    QLineEdit *txtRepeat = nullptr;
    QGroupBox *fraPhaseAngle = nullptr;
    std::array<QRadioButton *, 2> optPhaseAngle{};
    QLineEdit *txtPhaseAngle = nullptr;
    QGroupBox *fraSelection = nullptr;
    std::array<QCheckBox *, 4> chkSelect{};
    SpreadGrid *grdTransList = nullptr;
    QLabel *lblComment = nullptr;
    QLineEdit *txtComment = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdStop = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QAction *mnuTRun = nullptr;
    QAction *mnuTStop = nullptr;
    CommonDialog dlgTransFile;

    double mGridWidthTwips = 10605;
    bool mStopFlag = false;      // asks the poll loop of a run to end
    bool mRunning = false;
    bool mStopPending = false;   // Stop came while a query waited: the poll loop stops on its return
    bool mClosing = false;       // the window closed during a run: the poll loop leaves it alone
    bool mEndLost = false;       // the run's abort could not reach the source, which it said
};
