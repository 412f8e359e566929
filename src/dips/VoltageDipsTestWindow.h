// "EN/IEC 61000-4-11 Voltage Dips and Variations Immunity Test": the modal window in which the
// engineer edits the dip or variation steps in the grid, sets the nominal voltage and frequency,
// types the user data, keeps the test in ".411" files with their ".411_User" companions, and
// sees the estimated test time. The test data outlive the window (dips/Globals.h); the grid
// rules are IEC411Grid.h, the files IEC411File.h.
#pragma once

#include <QDialog>
#include <array>

#include "link/SourcePolls.h"
#include "link/SourceTroubleBoxes.h"
#include "platform/FileDialogs.h"
#include "report/IEC_Shared.h"

class QAction;
class QCheckBox;
class QColor;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabBar;
class QTimer;
class SpreadGrid;
struct IEC411FileBoxes;

class VoltageDipsTestWindow : public QDialog {
    Q_OBJECT
public:
    // Builds the controls and runs the opening steps.
    explicit VoltageDipsTestWindow(QWidget *owner = nullptr);
    ~VoltageDipsTestWindow() override;

    // 0 dips, 1 variations, from the selected test mode.
    int Mode() const;

    // ---- Grid and test data -----------------------------------------------------------------

    void SetupSequenceGrid(int mode);
    void ShowTestDataInGrid(int mode);
    // Stores the grid into the test data; false (status and box shown) when a cell failed.
    bool CopyGridToTestData(int mode);
    // Loads a test file, shows its estimate, sets the read-back interval and shows its steps.
    void OpenIEC411Test(const QString &path);

    // ---- Source -------------------------------------------------------------------------------

    // Shows the measured output voltage and current (simulation: the nominal voltage and the
    // current limit). False when a connected source gave no voltage reading.
    bool ReadBackOutput();
    // The readings of ReadBackOutput alone, without its error-queue read and "*CLS".
    bool ReadOutputReadings();
    // Aborts the source's transient, restores the nominal output and shows "ABORT".
    void StopIEC411Sequence(int unitSelector);
    // Voltage back to fixed mode at the nominal value; nothing in simulation.
    void RestoreNominalOutput(int unitSelector, int threePhase);
    // Puts the source at the nominal values in list mode (output on) and waits the pre-test
    // delay; false after a warning when the source reported an error or the output is more
    // than 2.3 V from unom.
    bool InitIEC411Source(int unitSelector, int threePhase, float unom, float fnom);
    // Programs and triggers step StepIndex and arms the step timer, or ends the run when no
    // step is left; advances StepIndex.
    void ExecuteIEC411Step();
    // The peak inrush pre-test: four switch-ons from 0 V to Unom; returns the largest peak in A,
    // or 0 with aborted set when the operator stopped or cancelled (or the source went silent).
    float RunPeakInrushTest(bool &aborted, const std::array<float, 2> &nominal);
    // Shows "PASS" in green or "FAIL" in red.
    void ShowPassFail(bool passed);
    // Fills the report record's headers, test settings, user data and start time.
    void FillIECReportRecord();

    // ---- Run state ------------------------------------------------------------------------

    int StepIndex() const { return mStepIndex; }
    bool DelayPending() const { return mDelayPending; }
    // The report record of the last run (it lives as long as the window).
    const IECReportRec &ReportRecord() const { return mReport; }

    // ---- Event handlers ---------------------------------------------------------------------

    void Form_Activate();
    void optLevel_Click(int index);
    void grdSequence_Change(int col, int row);
    void txtParm_Validate(int index);
    void TabStrip1_Click();
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    void cmdStart_Click();
    void cmdAbort_Click();
    void tmrStateMachine_Timer();
    void cmdPrint_Click();

    // The first status-bar panel.
    QString StatusText() const;
    void ShowStatus(const QString &text);

    // ---- Controls, named as their object names -----------------------------------------------

    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFNew = nullptr;
    QAction *mnuFOpen = nullptr;
    QAction *mnuFSave = nullptr;
    QAction *mnuFSAs = nullptr;
    QAction *mnuFPrint = nullptr;
    QAction *mnuFExit = nullptr;
    QMenu *mnuRun = nullptr;
    QAction *mnuRAll = nullptr;
    QAction *mnuRAbort = nullptr;
    QAction *mnuHelp = nullptr;

    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QLabel *lblResult = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLabel *lblVoltage = nullptr;
    QLabel *lblCurrent = nullptr;
    std::array<QLabel *, 2> lblMData{};

    QTabBar *TabStrip1 = nullptr;
    std::array<QFrame *, 3> fraIEC411{};
    QGroupBox *fraTestLevel = nullptr;
    std::array<QRadioButton *, 2> optLevel{};
    QGroupBox *fraNominal = nullptr;
    std::array<QLabel *, 2> lblParm{};
    std::array<QLineEdit *, 2> txtParm{};
    std::array<QLabel *, 2> lblDim{};
    QGroupBox *fraPhase = nullptr;
    QLabel *lblPhaseMode = nullptr;
    QLabel *lblTestTime = nullptr;
    QLabel *lblPreTest = nullptr;
    QLineEdit *txtPreTest = nullptr;
    QCheckBox *chkPeakCurrent = nullptr;
    QLabel *lblPeakCurrent = nullptr;
    SpreadGrid *grdSequence = nullptr;
    QLabel *lblGapDelay = nullptr;
    QPlainTextEdit *txtObservation = nullptr;

    QGroupBox *fraUserData = nullptr;
    QLineEdit *txtTestedBy = nullptr;
    QLineEdit *txtEUT = nullptr;
    QLineEdit *txtComment = nullptr;
    QLineEdit *txtSite = nullptr;
    QLineEdit *txtTemp = nullptr;
    QLineEdit *txtHumidity = nullptr;
    QLineEdit *txtPressure = nullptr;

    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 3> StatusPanel{};   // text, date, time

    QTimer *tmrStateMachine = nullptr;
    QTimer *tmrMeas = nullptr;
    CommonDialog dlgTestFile;
    CommonDialog dlgReportTextFile;

public slots:
    // Every way of closing (close box, Escape, File > Exit) runs the closing steps; closing is
    // never cancelled.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    QWidget *BuildLeftColumn();
    QWidget *BuildTabs();
    QWidget *BuildSetupFrame(QFrame *frame);
    QWidget *BuildUserData();
    void BuildMenus();
    void BuildStatusBar();
    void ConnectHandlers();
    void FormLoad();
    void QueryUnload();
    bool SaveAs();
    IEC411FileBoxes Boxes() const;
    void ApplyBoxes(const IEC411FileBoxes &boxes);
    void ShowEstimate(double seconds);
    // Run controls: while running Start, Print and the set-up frames are disabled and Stop
    // enabled; after a run the other way round.
    void SetRunControls(bool running);
    void EndRunControls();
    void SetResultLabel(const QString &text, const QColor &color);
    void StartRun();
    // One transition of the state machine: a step, or the delay after one.
    void Tick();
    // The run ends: completed asks the operator's verdict, otherwise it shows "ABORT"; the
    // output goes back to fixed nominal voltage.
    void EndRun(bool completed);
    // Ends the run at once when the source's link has gone, or when it no longer answers
    // (answered false and the source is asked again until it answers or the run gives up on it):
    // what Abort sends goes out, the run is recorded as not completed and the engineer told why.
    // True when it ended the run.
    bool EndRunIfLinkLost(bool answered = true);
    // What Abort sends to the source, without the reads that a source that stopped answering
    // would leave to time out: the transient aborted and the voltage back to fixed nominal.
    void SendAbortCommands();
    // The end of a run: RestoreNominalOutput and ReadBackOutput, whose error-queue read shows
    // that the link carried the restore; a link that dropped is made again once and both sent
    // again. False when the source could not be put back: the status and a box say so, and the
    // record is not completed.
    bool PutNominalOutputBack();
    // Arms the step timer for ms of the program's time.
    void ArmStepTimer(double ms);
    // The completion poll of the pre-test: "*opc?" once a second until "+1", a stop, or a source
    // that no longer answers; false when it ended without "+1".
    bool AwaitCompletion(const QString &query, bool &aborted);
    // The counted seconds of the pre-test's off periods and pauses; false when stopped.
    bool RunTicks(int first, int last, const QString &prefix, bool &aborted);

    IECReportRec mReport;
    SourcePollWatch mPolls;       // the run's questions to the source
    SourceTroubleBoxes mTroubleBoxes;   // what the run told of its source, each trouble once
    int mStepIndex = 100;
    bool mDelayPending = false;
    bool mRunArmed = false;       // the step timer drives a run: its ticks act
    bool mStopRequested = false;  // Stop ran since the last Start
    bool mStarting = false;       // the Start handler runs (it waits inside)
    int mStopWait = 0;            // set by Stop: ends the pre-test delay
    int mListCount = 0;           // the list count the source was last given
    bool mTicking = false;        // a tick of the step timer runs (it waits for the source)
    bool mNominalBusy = false;
    bool mUnloading = false;
};
