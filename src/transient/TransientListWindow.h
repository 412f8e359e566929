// "Transient List", the event-row transient editor: the event table with its data mode, nominal
// values, time base and phases, run and trigger settings, row editing, transient list files
// (Load, Save and the default file kept beside the executable) and the printed report.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>

#include "platform/FileDialogs.h"
#include "transient/EventRows.h"
#include "transient/TransientListFile.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class SpreadGrid;

class TransientListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TransientListWindow(QWidget *parent = nullptr);
    ~TransientListWindow() override;

    // The default transient file: the executable's name with ".dtl", in the program folder.
    static QString DefaultTransientFile();

    // Writes the window's content to path; a failure is reported ("Trapped error ...").
    void SaveTransientList(const QString &path);
    // Reads path into the window; a failure is reported and empties the table.
    void LoadTransientList(const QString &path);
    // Prints rows 1 to lastRow with the report's header (comment, maker, data-mode text).
    void PrintTransientReport(int lastRow, const QString &dataModeText);
    // The check of the source and window settings the cells are checked against.
    EventTableSetup CheckSetup() const;
    EventTable &Table() { return *mTable; }

    // Opens the standard measurement log of record 0 for a monitored run: appended to, or new
    // with its first line and the column titles ("[Ph" tags); 0 after showing why it could not.
    int GetDataFileHandle();
    // True from Start until the run has ended.
    bool Running() const { return RunInProgress; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void Form_Load();
    void Form_Activate();
    void grdRegs_LeaveCell(int col, int row);
    void grdRegs_RightClick(int col, int row);
    void cmdInsert_Click();
    void cmdDelete_Click();
    void cmdClear_Click();
    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void optData_Click(int index);
    void optMode_Click(int index);
    void optTrigSource_Click(int index);
    void chkCycles_Click();
    void ValidateVnom();
    void ValidateFnom();
    void txtMode_Change();
    void txtTrigger_Change();
    void spnTrigger_Click(int index);
    // The run behind Start, in its stages; a refusal leaves the window as it was, nothing sent.
    struct RunState;
    void cmdStart_Click();
    void cmdStop_Click();
    void RefuseRun(const QString &message);
    bool CheckTransientRun(RunState &run);
    void StartTransientList(RunState &run);
    void FollowTransient(RunState &run);
    // The source's errors during the run, shown with the table to check; a queue that could not
    // be read is said as such and becomes the run's status.
    void ShowRunErrors(RunState &run, const QString &errors);
    void ReturnToFixedModes(RunState &run);
    void EndTransientRun(const RunState &run);
    void WatchOutput(const RunState &run, float seconds, int &abort);
    void EnableTransientControls(bool enabled);
    QList<TransientRow> GridRows() const;
    TransientListSettings ShownSettings() const;
    void ShowSettings(const TransientListSettings &s, int linesRead);
    void ShowRows(const QList<TransientRow> &rows);

    QLabel *lblGrid = nullptr;
    QLineEdit *txtComment = nullptr;
    SpreadGrid *grdRegs = nullptr;
    QPushButton *cmdInsert = nullptr, *cmdDelete = nullptr, *cmdLoad = nullptr, *cmdSave = nullptr;
    QCheckBox *chkCycles = nullptr;
    QGroupBox *fraMode = nullptr;
    std::array<QRadioButton *, 2> optData{};
    QLineEdit *txtVnom = nullptr, *txtFnom = nullptr;
    QCheckBox *chkSteady = nullptr;
    QGroupBox *fraPhase = nullptr;
    std::array<QCheckBox *, 3> chkPhase{};
    QLabel *lblTrigger = nullptr;
    QLineEdit *txtTrigger = nullptr;
    std::array<QToolButton *, 2> spnTrigger{};
    QCheckBox *chkMonitor = nullptr;
    QPushButton *cmdHelp = nullptr, *cmdClear = nullptr, *cmdPrint = nullptr;
    QGroupBox *fraTrans = nullptr;
    std::array<QRadioButton *, 2> optMode{};
    QLineEdit *txtMode = nullptr;
    QGroupBox *fraTrigSource = nullptr;
    std::array<QRadioButton *, 3> optTrigSource{};
    QGroupBox *fraStep = nullptr;
    QRadioButton *optAuto = nullptr, *optOnce = nullptr;
    QCheckBox *chkBanner = nullptr;
    QPushButton *cmdStart = nullptr, *cmdStop = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    CommonDialog dlgFile;

    std::unique_ptr<EventTable> mTable;
    // The run's state.
    bool RunInProgress = false;     // set by a run; closing is refused meanwhile
    int StopRequested = 0;          // Stop was pressed: every wait and poll of the run ends
    int MonitorLogFile = 0;         // the measurement log open for the run; 0 none
};
