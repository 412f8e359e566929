// The test-table window shared by the aircraft-power standards: three pages (test selection,
// test control, EUT measurements), test libraries, power groups and their structure tables, the
// step grid with its sequence files and Edit menu, the steady-state display, test frequency and
// output relay, and the list runner with abort and revert. Each standard's window derives from
// it with its TableStandard. Modeless; deleted when it closes, so the next showing loads afresh.
#pragma once

#include <QMainWindow>
#include <QList>
#include <array>
#include <functional>

#include "link/SourcePolls.h"
#include "platform/FileDialogs.h"
#include "tables/TableStandard.h"
#include "tables/TestTableState.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class SpreadGrid;
class EutPanel;
enum class EutAcquireEnd;
struct EutPanelHost;
struct TableReportRec;
struct TableWordReportPlan;

class TestTableWindow : public QMainWindow {
    Q_OBJECT
public:
    TestTableWindow(const TableStandard &standard, QWidget *parent = nullptr);
    ~TestTableWindow() override;

    const TableStandard &Standard() const { return mStd; }
    TestTableState &State() { return mState; }
    // The EUT measurement panel of the measurement page; nullptr until the window has built it.
    EutPanel *MeasurementPanel() const { return mEut; }
    // The distortion limits file of the selected test library.
    QString LimitsFilePath() const;
    // The measurement file of a test-frequency entry: the standard's prefix, the entry's name and
    // ".txt" ("MeasData_DO160_400_Hz.txt").
    QString MeasFileName(int index) const;

    // ----- Libraries, groups and tests ---------------------------------------------------------
    // The highest ticked power group, 0 when none is.
    int SelectedPowerGroup() const;
    // The selected library's revision: its list index, user libraries counting as the last.
    int Revision() const;
    // Loads the group's structure table into the test table ("Load FAILED" when it cannot).
    void LoadStructureTable(int group);
    // lblTestGroup's text for the selected group.
    virtual QString GroupLabel() const;
    // The code that names a group's structure table (the group's code, else its letter).
    virtual QString StructureTableCode(int group) const;
    bool LoadGridIni(const QString &fileName);
    // Path of a file of the selected library.
    QString LibraryFile(const QString &fileName) const;

    // ----- Step grid and sequence files --------------------------------------------------------
    bool LoadTestSequenceFile(const QString &fileName);
    bool SaveTestSequenceFile(const QString &fileName);
    void LockFrequencyColumns(int show);
    void LockPhaseBCColumns(int show);
    void LockDescriptionColumns();
    void ClearGrid(SpreadGrid *grid);
    // Opens a step-grid column to the engineer, or closes it: hidden, or shown read-only where
    // the standard locks columns.
    void OpenStepColumn(int col, bool open);

    // ----- Steady state, test frequency, relay -------------------------------------------------
    void Display_Steady_State_Settings();
    void ShowOutputRelayState();
    // The demo-mode label and the relay buttons for the present link and output state.
    void ShowLinkAndRelay();

    // ----- Runner ------------------------------------------------------------------------------
    void RunTest();
    void AbortAndRevert();
    void ResetSourceList();
    void SetFixedModes();
    // Counts a running group of seconds, one second at a time.
    void ShowStepProgress(float seconds);

protected:
    // For a window whose load calls its own overrides: the engine builds the controls and menus,
    // and the derived constructor runs the load itself (LoadForm) once it is complete.
    struct DeferredLoad {};
    TestTableWindow(const TableStandard &standard, DeferredLoad, QWidget *parent = nullptr);
    void LoadForm() { Form_Load(); }

    // The standard's word-processor report of the selected test.
    virtual void PrintWordReport() = 0;
    // The EUT measurement at the end of a run and of the page's buttons: the panel's acquisition.
    EutAcquireEnd AcquireMeasData(int threePhase);
    // The EUT page's own reaction to an activation (limits of the source's mode).
    virtual void ActivateMeasurements() {}
    // The standard's report record of a run that starts; kind is the output mode (0 AC, 1 DC).
    virtual void FillReportHeader(int kind) { Q_UNUSED(kind) }
    // What every standard's record of a starting run holds alike: the header lines, the title,
    // the test file, the output mode's test type and nominal values, the operator's data of the
    // measurement page and the start time. The end time is left to the standard.
    void FillCommonReportHeader(TableReportRec &r, const QString &title, int kind);
    // The operator's data the run kept, taken into the record before it is printed.
    void TakeReportOperatorData(TableReportRec &r);
    // Writes the standard's document report as its plan says (TableWordReport.h).
    void WriteTableWordReport(const TableWordReportPlan &plan);
    // The run's Abort button was clicked (before the source is stopped).
    virtual void RunAborted() {}
    // A click on a cell of the test table, before the row's test is chosen.
    virtual void TestTableCellClicked(int col, int row) { Q_UNUSED(col) Q_UNUSED(row) }
    // The structure table of group was read into the test table.
    virtual void StructureTableShown(int group) { Q_UNUSED(group) }
    // After a power group has been taken.
    virtual void PowerGroupChosen(int group) { Q_UNUSED(group) }
    // Selects a test-frequency entry; its handler programs the source's frequency, also when the
    // entry is already selected.
    void ChooseTestFrequency(int index) { SelectTestFrequency(index); }
    // Acts as a click on a test-table row: its sequence is loaded into the step grid. While the
    // window loads nothing is chosen yet: the load chooses the first test of the table it ends
    // with, once, so that the test loaded is the row shown highlighted.
    void ChooseTest(int row)
    {
        if (!mLoading)
            grdTestNumbers_Click(row);
    }
    // The library's waveform list, read by the load.
    virtual QString WaveformListFile() const { return mStd.waveformListFile; }
    // The standard's reaction to a library choice; changed is false when the same library was
    // chosen again (nothing was reloaded).
    virtual void LibraryChosen(bool changed) { Q_UNUSED(changed) }

    void closeEvent(QCloseEvent *event) override;

    // ----- EUT measurement page ----------------------------------------------------------------
    // The panel host with what every standard's page does alike: the selected library's limits
    // file, the measurement files in the reports folder, the selected test-frequency entry, all
    // phases of a multi-phase source, status lines, the outputs coupled again after an
    // evaluation, the display-settings dialogs, the tables' verdict rules, display length and
    // harmonic band, the observations shown with the first tab, an acquisition marked on its
    // entry and a failure shown with failureLine. The window adds its limits and verdicts.
    EutPanelHost MeasurementHost(const QString &failureLine);
    // Builds the page on host: a row of "Acquire data at all frequencies" and "Abort Meas."
    // (addToRow adds the window's own controls to it), the panel below, its update and file
    // buttons' captions. Update Meas. and the row's buttons run the page's handlers.
    void BuildMeasurementPage(const EutPanelHost &host, const std::function<void(QHBoxLayout *row)> &addToRow = {});
    // Reads the limits of a group from the selected library's limits file into the panel.
    void LoadMeasurementLimits(int group);
    // Captions the panel's readings by the source's output mode, DC or AC: volts, amperes,
    // frequency, power (the label named powerLabel) and the total beside the unbalance, whose AC
    // caption is acTotalCaption.
    void ShowModeCaptions(const QString &acTotalCaption, const QString &powerLabel = QStringLiteral("lblPowerLev"));
    // A "clr" button on parent that resets the source's latched peak currents and shows cleared
    // (asked at each click) in the panel's inrush boxes; it rests during acquisitions.
    QPushButton *NewPeakResetButton(QWidget *parent, const std::function<QString()> &cleared);
    // A control of the window that rests with the acquisition buttons while an acquisition runs.
    void RestDuringAcquisition(QWidget *control) { mAcquisitionRests.push_back(control); }
    // The last selector entry that "Acquire data at all frequencies" measures at, from entry 1,
    // in the power group; -1 when the group is measured at its present entry only. By default
    // the groups whose test frequency may be chosen visit every entry.
    virtual int MeasSweepLastEntry(int group) const;
    // The display-settings dialogs of the waveform (tab 1) and spectrum (tab 2) pages, after
    // which the page's graphs are drawn again.
    void ShowMeasurementSettings(int tab);
    // Shows text on the status bar at once: the page's loops process events only between waits.
    void ShowStatusNow(const QString &text);

    // ----- Controls (named as the form names them) ---------------------------------------------
    QTabWidget *tabSections = nullptr;
    std::array<QWidget *, 3> fraTestMode{};
    QComboBox *cmbAirFrame = nullptr;
    QGroupBox *fraTableSelect = nullptr;
    std::vector<QRadioButton *> optTestTable;
    QGroupBox *fraSteadyState = nullptr;
    QLabel *lblAmplitude = nullptr;
    std::array<QLineEdit *, 3> txtAmplitude{}, txtCurrent{}, txtPhaseAngle{};
    std::array<QComboBox *, 3> cmbWaveform{};
    QLineEdit *txtOprnMode = nullptr;
    QLineEdit *txtFrequency = nullptr;
    QLabel *lblTableHeader = nullptr;
    SpreadGrid *grdTestNumbers = nullptr;

    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QGroupBox *fraExecOptions = nullptr;
    std::array<QRadioButton *, 3> optExecutionControl{};
    QCheckBox *chkReturnSteady = nullptr;
    QCheckBox *chkAutoAcquire = nullptr;
    QCheckBox *chkPhaseDisplay = nullptr;
    QRadioButton *optTrigOut = nullptr;
    QRadioButton *optFuncStrobe = nullptr;
    QLabel *lblProgressTest = nullptr;
    QProgressBar *pgbProgressTest = nullptr;
    QLabel *lblProgressStep = nullptr;
    QProgressBar *pgbProgressStep = nullptr;
    QLineEdit *txtDescription = nullptr;
    QLabel *lblTestGroup = nullptr;
    QLineEdit *txtTestFileHeader = nullptr;
    SpreadGrid *grdSettings = nullptr;

    QWidget *fraEutPanel = nullptr;     // the EUT measurement panel's place on the page
    QComboBox *cmbTestFrequency = nullptr;
    QTextEdit *txtObservations = nullptr;

    QPushButton *cmdOutputOn = nullptr;
    QPushButton *cmdOutputOff = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLineEdit *txtTestedBy = nullptr, *txtEUT = nullptr, *txtComment = nullptr, *txtSite = nullptr,
              *txtTemp = nullptr, *txtHumidity = nullptr, *txtPressure = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *lblTestInProgress = nullptr;
    QLabel *lblDemoMode = nullptr;
    CommonDialog dlgTestFile;

    QAction *mnuFNew = nullptr, *mnuFOpen = nullptr, *mnuFSave = nullptr, *mnuFSAs = nullptr,
            *mnuFPrint = nullptr, *mnuFExit = nullptr;
    QAction *mnuECut = nullptr, *mnuECopy = nullptr, *mnuEPaste = nullptr, *mnuEInsert = nullptr,
            *mnuEDelete = nullptr;
    QAction *mnuRStart = nullptr, *mnuRAbort = nullptr, *mnuHelp = nullptr;

    EutPanel *mEut = nullptr;           // built by the window with BuildMeasurementPage
    QPushButton *cmdAutoAcquire = nullptr;
    QPushButton *cmdMeasAbort = nullptr;

private:
    // ----- Construction ------------------------------------------------------------------------
    void Construct();
    void BuildControls();
    QWidget *BuildSelectionPage();
    QWidget *BuildControlPage();
    QWidget *BuildMeasurementPage();
    void BuildMenus();
    void Form_Load();
    void Form_Activate();
    void LoadTestLibraries();
    void SendPresentVoltages();
    void FillWaveformSelectors();
    void ReplaceLibraryWaveforms();
    void SetupAcquisitionTiming();

    // ----- Handlers ----------------------------------------------------------------------------
    void tabSections_Click(int index);
    void cmdStart_Click();
    void cmdAbort_Click();
    void cmdPrint_Click();
    void optTrigOut_Click(bool listTrigger);
    void chkPhaseDisplay_Click();
    void cmbAirFrame_Click();
    void optTestTable_Click(int index);
    void grdTestNumbers_Click(int row);
    void cmbTestFrequency_Click();
    void cmdOutputOn_Click();
    void cmdOutputOff_Click();
    void grdSettings_Change(int col, int row);
    void grdSettings_LeaveCell(int row, int newRow);
    void cmdUpdateMeas_Click();
    void cmdAutoAcquire_Click();
    void SetAcquisitionButtons(bool enabled);
    void ResetPeakCurrents(const QString &cleared);
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    void EditMenu(int action);

    // ----- Runner parts ------------------------------------------------------------------------
    void RunListSteps(int startRow, int endRow, int threePhase);
    // Sets the phase B and C angles of a group's first row, and shows each one the source took.
    void SetPhaseAnglesBC(int row);
    // Sends "abort" until the source is idle; false when an abort was asked for meanwhile.
    bool StopRunningList();
    // Polls "trig:stat?" until the source reports IDLE; false when the run gave up on the source.
    bool PollUntilIdle();
    void RunEnd();
    // The run gives up on its source: what Abort sends goes out (a source that stopped answering
    // may still listen), and the run is recorded as not completed.
    void GiveUpOnSource();
    // The end of a run whose standard returns the source to fixed mode: the fixed modes go out
    // through PutSourceBack (mRunEnd says whether they reached the source); errors the source
    // then reports are shown.
    void PutSourceBackAfterRun();
    // A query of the run's end (the automatic acquisition's "freq?"), with the link's time-out. A
    // link that went after the run's last poll is made again once and the query asked over it;
    // when it cannot be, mEndLinkLost says so and the reply is empty.
    QString AskAfterRun(const QString &query);
    // Notes the error-queue read after a step's start (ReadErrorQueue's text): the first that
    // could not be read is kept in mQueueUnread, and the run cannot be vouched for.
    void NoteRunErrorQueue(const QString &errors);
    void HighlightRow(int row);
    void ShowStatus(const QString &text);
    void SendAll(const QStringList &commands);
    // A run's commands: none goes out once Abort has been pressed (each command lets the window's
    // events through, and Abort puts the source back at once).
    void SendUnlessAborted(const QStringList &commands);
    // The commands without the waveform-function ones when the standard sends those only with
    // the advanced-features option and the source lacks it.
    QStringList GateFunctionCommands(QStringList commands) const;
    void UpdateTestProgressLabel(qint64 elapsed);
    void SelectTestFrequency(int index);
    bool DcMode() const;
    // Runs action now, or as soon as no query of the run waits for its reply.
    void WhenLinkFree(const std::function<void()> &action);
    void RunPending();

    TableStandard mStd;
    TestTableState mState;
    double mTestTableWidthTwips = 10215;
    double mStepGridWidthTwips = 10215;
    QVector<double> mStepWidths;            // twips of the step grid's columns (0..)
    bool mLoading = true;
    SourcePollWatch mPolls;                 // the run's status polls
    QString mAbortOutcome;                  // whether a run that gave up could tell the source
    RunEndOutcome mRunEnd;                  // what the run's end did at the source
    QString mEndLinkLost;                   // the link went at the run's end and could not be made again
    QString mQueueUnread;                   // why a step's error queue could not be read (the first)
    TableReportRec *mRunRecord = nullptr;   // the standard's record of the present run
    QString mPrintOutcome;                  // what the last report wrote, for the status bar
    bool mRunActive = false;                // Start's handler runs: a run is under way
    bool mCloseAfterRun = false;            // closed during a run: close once it has unwound
    bool mSweepActive = false;              // "Acquire data at all frequencies" runs
    bool mCloseAfterSweep = false;          // closed during it: close once it has unwound
    QList<std::function<void()>> mPending;  // commands held while a query waited
    QList<QWidget *> mAcquisitionRests;     // the window's controls that rest with the acquisition buttons
};
