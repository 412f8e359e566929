// "ABD0100.1.8 Appendix 1: Switching Transients": the engineer picks Figure A or a Figure B table
// and a transient type, sees the permutations of fall and rise times in the step grid and the
// 1 ms preview of a row; Start runs every row of the grid on the ticked phases as list transients.
// User tests are kept in files, and a run is documented in a report. Modeless; deleted when it
// closes.
#pragma once

#include <QMainWindow>
#include <array>

#include "dips/SwitchingReport.h"
#include "dips/TransientCompiler.h"
#include "dips/TransientTables.h"
#include "link/SourcePolls.h"
#include "link/SourceTroubleBoxes.h"
#include "platform/FileDialogs.h"
#include "report/UserDataFrame.h"

class GraphControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class SpreadGrid;

class SwitchingTransientWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SwitchingTransientWindow(QWidget *parent = nullptr);

    // ----- Tables and types ------------------------------------------------------------------
    // The step grid's layout: 4 rows of duration, fall and rise, typed from 1 to 5000, 5000, 100.
    void SetupSettingsGrid();
    // Reads the table file at path into the window's tables; false after an error box.
    bool LoadTransTable(const QString &path);
    // The permutations of type (1..11) into the grid, its frequencies into the F1 and F2 boxes.
    void ShowTransientType(int type);
    // The reactions to choosing a table (0..3) and a type, as a click on them runs them.
    void optTestTable_Click(int index);
    void cmbTestNumber_Click();
    // Index of the selected table: 0 Figure A, 1 Table 1.1, 2 Table 1.2, 3 Table 2.
    int SelectedTestTable() const;

    // ----- Compiler and preview --------------------------------------------------------------
    // Compiles grid row (clamped to 1..row count) into the lists and the preview; with execute
    // set, sends the lists and runs the transient (in simulation it waits the delay instead)
    // once the error queue shows that the source took them.
    void CompileTransientRow(int row, bool execute);
    void ClearPreview();
    void PlotPreview();
    // Resets the preview graph: titled by the type number (by the user test file when 0), x axis
    // labelled every tenth point in ms from the transient's start, y fixed from yMin to yMax.
    void SetupPreviewGraph(int typeNumber, int points, float yMin, float yMax);

    // ----- Execution on the source -----------------------------------------------------------
    void SendDefaultLists();
    void SetFixedModes();
    void SetPhaseListModes();
    // Takes the repeat box's count when it is a whole number of 1 or more (else restores the last
    // accepted count) and sends the list stepping, count, retrigger and trigger output.
    void SetupListTrigger();
    // Runs the downloaded lists: relay closed first when open, ":init:seq1", a status poll every
    // 500 ms while the source answers "BUSY", then AbortTransient.
    void ExecuteTransient();
    // Stops the transient system and reports the source's errors (they stop the remaining rows and
    // the run does not complete). An abort whose link dropped is sent again over the link made
    // again once; one that cannot reach the source stops the run, saying so.
    void AbortTransient();
    // The repeat entry: true and the count taken when the box holds a whole number of 1 or more;
    // otherwise the last accepted count comes back into the box.
    bool AcceptRepeatCount();

    // ----- The run over the rows, the relay and the entries -----------------------------------
    // Start: every grid row in turn on the ticked phases (refused while a run is in progress).
    void cmdStart_Click();
    // Abort: stops the running transient and skips the remaining rows.
    void cmdAbort_Click();
    void cmdOutputOn_Click();
    void cmdOutputOff_Click();
    // The entry checks of the nominal voltage, nominal frequency and delay boxes (Enter, focus
    // loss): a refused entry restores the last accepted value.
    void txtVNom_Validate();
    void txtFNom_Validate();
    void txtUserDelay_Validate();
    // The largest nominal voltage the present range and mode accept.
    float VoltageRangeMax() const;
    void ShowOutputRelayState();

    // ----- Edit and File menus ---------------------------------------------------------------
    void mnuECopy_Click();
    void mnuECut_Click();
    void mnuEPaste_Click();
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    void mnuFPrint_Click();
    // The user test file: the grid's times, the nominal values, delay, repeat, retrigger, the two
    // frequencies and the phases. False after an error box; what was done before the error stays.
    bool SaveDipTestFile(const QString &path);
    bool LoadDipTestFile(const QString &path);

    // ----- Report ----------------------------------------------------------------------------
    // Fills the report record from the steady state of output mode dcMode and the window.
    void FillReportHeader(int dcMode);
    SwitchingReportRec &ReportRecord() { return mReport; }
    SpreadGrid *SettingsGrid() const { return grdSettings; }
    GraphControl *PreviewGraph() const { return pegoGraphic; }
    QString FreqF1Text() const;
    QString FreqF2Text() const;
    void ShowStatus(const QString &text);

    bool AbortRequested() const { return mAbortRequested; }
    bool TestRunning() const { return mTestRunning; }
    bool DataChanged() const { return mDataChanged; }
    QString TestFilePath() const { return mTestFilePath; }
    int PreviewRow() const { return mPreviewRow; }
    int RepeatCount() const { return mRepeatCount; }
    const PreviewTraceData &PreviewTrace() const { return mPreviewTrace; }
    const TransientTableData &Tables() const { return mTables; }
    const CompiledTransientRow &LastCompiledRow() const { return mLastRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    QWidget *BuildRelayAndPrint(QWidget *parent);
    void ConnectHandlers();
    void Form_Load();
    void Form_Activate();
    void EndStart();
    // Sends the nominal values of the ticked phases; false when the source refused them (or its
    // error queue could not be read), after saying so, with the station's steady state taken
    // from what the source holds.
    bool SendNominalValues(float v);
    // What a run does when the source refused what it sent (errors, a result of ReadErrorQueue):
    // the run's result is refused (or names the unread error queue), text goes into a box and the
    // status, and the remaining rows are skipped.
    void StopOnSourceErrors(const QString &errors, const QString &refused, const QString &text);
    // The steady state's frequency and the voltages of the ticked phases as the source holds them.
    void ReadBackNominalValues(const std::array<bool, 3> &ticked, bool dc);
    // The end of a run that did not complete because of the source: back to fixed operation
    // (SetFixedModes), or the run says that the source could not be put back.
    void PutBackFixedModes();
    // The record and the window of a run that the source ended short of its rows.
    void EndNotCompleted(const QString &result);
    // Compiles row for the preview only, as the grid's clicks and cell moves ask.
    void PreviewGridRow(int row);
    // Resets the preview graph after a new nominal voltage or file: titled by the selected type,
    // or by the user test file when one is open and byFile is set.
    void RestartPreview(bool byFile, float v);
    bool AskTestFileName(bool save, QString &path);
    // The y range of the preview of nominal voltage v: symmetric in DC, from 0 otherwise.
    void SetupPreviewFor(int typeNumber, float v);
    void SendAll(const QStringList &commands);

    QRadioButton *optTestTable[kTransientTables] = {};
    QGroupBox *fraApp1Table = nullptr;
    QLabel *lblTestType = nullptr;
    QComboBox *cmbTestNumber = nullptr;
    QLabel *lblMs = nullptr;
    SpreadGrid *grdSettings = nullptr;
    QLineEdit *txtVNom = nullptr;
    QLineEdit *txtFNom = nullptr;
    QLineEdit *txtFreqF1 = nullptr;
    QLineEdit *txtFreqF2 = nullptr;
    QLineEdit *txtUserDelay = nullptr;
    QLineEdit *txtRepeat = nullptr;
    QCheckBox *chkRetrigger = nullptr;
    QGroupBox *fraPhase = nullptr;
    std::array<QCheckBox *, 3> chkPhase{};
    GraphControl *pegoGraphic = nullptr;
    QLabel *lblPreViewNo = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QGroupBox *fraTestSelection = nullptr;
    QGroupBox *fraOutputRelay = nullptr;
    QPushButton *cmdOutputOn = nullptr;
    QPushButton *cmdOutputOff = nullptr;
    QPushButton *cmdPrint = nullptr;
    std::array<QLabel *, 3> lblDim{};
    UserDataFrame mUser;
    QMenu *mnuFile = nullptr;
    QAction *mnuFNew = nullptr;
    QAction *mnuFOpen = nullptr;
    QAction *mnuFSave = nullptr;
    QAction *mnuFSAs = nullptr;
    QAction *mnuFPrint = nullptr;
    QAction *mnuFExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuECut = nullptr;
    QAction *mnuECopy = nullptr;
    QAction *mnuEPaste = nullptr;
    QMenu *mnuRun = nullptr;
    QAction *mnuRRun = nullptr;
    QAction *mnuRStop = nullptr;
    QAction *mnuHelp = nullptr;
    CommonDialog dlgTestFile;

    TransientTableData mTables;
    PreviewTraceData mPreviewTrace{};
    CompiledTransientRow mLastRow;
    int mPreviewPoints = kPreviewLastIndex;
    bool mAbortRequested = false;
    bool mAbortPending = false;     // Abort came while the status poll waited for its reply
    bool mPolling = false;          // the status poll's query is under way
    SourcePollWatch mPolls;         // the run's status polls; gave up: the run ended on the source
    SourceTroubleBoxes mTroubleBoxes;   // what the run told of its source, each trouble once
    QString mRunFailure;            // the record's result of a run the source ended short of its
                                    // rows (a refused list, an abort that did not reach it)
    bool mSourceUnreached = false;  // the run's last end did not reach the source
    int mPreviewRow = 1;
    float mLastNominalVoltage = 0;
    float mLastNominalFrequency = 0;
    bool mTestRunning = false;
    bool mClosing = false;          // closed: its close has put the source back, nothing more goes out
    bool mDataChanged = false;
    bool mPreviewBusy = false;      // a preview's own selection moves no further preview
    std::array<QString, 3> mRowClipboard;
    SwitchingReportRec mReport;
    int mRepeatCount = 1;           // the last repeat count accepted
    QString mTestFilePath;
};
