// "MIL-STD 704 (Rev A - F)": the modal window in which the engineer picks the MIL-STD-704
// revision A to F tests that the source's MS704 firmware runs (revision, phase, power group,
// test frequency, execution mode, 33 test boxes on six tabs), measures the equipment under test
// on the "EUT Performance Test" tab, runs the ticked tests with progress, monitor log, the
// automatic frequency cycle and Abort, and keeps the selection in ".704" test files.
// The selection controls and their rules are MS704Controls (MS704Rules.h, MS704Setup.h), the
// test table MS704Tests.h, the runner FirmwareTestRunner, the measurement pages EutPanel.
// frmMS704.cpp: construction, Load, Activate, handlers, File menu, closing;
// frmMS704Run.cpp: the run; frmMS704Meas.cpp: the measurement pages.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "firmware_tests/FirmwareRunFlow.h"
#include "firmware_tests/FirmwareTestRunner.h"
#include "firmware_tests/FirmwareWindowParts.h"
#include "firmware_tests/MS704Controls.h"
#include "firmware_tests/MS704Setup.h"
#include "firmware_tests/MS704Tests.h"
#include "platform/FileDialogs.h"

class EutPanel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTimer;
class TestFileMenu;

class frmMS704 : public QDialog, public FirmwareWindowMenus, public FirmwareStatusArea {
    Q_OBJECT
public:
    // Builds the window and runs its Load. Activate runs when it is first shown.
    explicit frmMS704(QWidget *owner = nullptr);
    ~frmMS704() override;

    // ---- The run (frmMS704Run.cpp) -----------------------------------------------------------

    // The boxes of a test group (MS704TestGroup), in index order.
    QList<QCheckBox *> GroupBoxes(int group) const;
    void BuildTestTable();
    // The 33 durations of power group (0..4) from the durations file.
    void SetTestDurations(int group);
    // Whether the automatic frequency cycle takes part: its box ticked, TVF or SVF selected.
    bool CycleActive() const;
    QString EstimateTestTime() const;
    void SelectTabTests(int state);
    void RunSelectedTests();
    void AbortFirmwareTest();
    FirmwareTestRunner &Runner() { return *mRunner; }

    // ---- Measurement pages (frmMS704Meas.cpp) ------------------------------------------------

    // The EUT measurement at the selected test frequency, phase A or all three phases.
    void AcquireMeasData(bool threePhase);
    // Whether "Update" measures three phases: a multi-phase source with TAC, TVF or no group.
    bool UpdateAllPhases() const;

    // ---- Event handlers ----------------------------------------------------------------------

    void Form_Activate();
    bool ActivatePending() const;
    // How often Form_Activate has run since the window was built.
    int Activations() const;
    void cmdStart_Click();
    void cmdPrint_Click();
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    void mnuFExit_Click();
    // The answer to the text-file report form, which this window does not write.
    void ShowTextReportNotSupported();

    // ---- Controls, named as their object names -----------------------------------------------

    // The menu bar and its entries come with FirmwareWindowMenus; ProgressBar1, StatusBar1 and
    // StatusPanel1, with the status texts, with FirmwareStatusArea.
    MS704Controls *c = nullptr;     // revision, phase, group, frequency, execution, tests, monitor
    EutPanel *Meas = nullptr;       // the "EUT Performance Test" pages

    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QPushButton *cmdSkip = nullptr;
    QLabel *lblTestTime = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLabel *imgOutput = nullptr;
    QLabel *lblOutput = nullptr;
    QLabel *lblFType = nullptr;

    QTabBar *tabSections = nullptr;
    std::array<QWidget *, 9> fraTestMode{};     // settings, EUT pages, six test groups, observations
    QPlainTextEdit *txtObservations = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdUnselect = nullptr;

    QLineEdit *txtTemp = nullptr;
    QLineEdit *txtHumidity = nullptr;
    QLineEdit *txtPressure = nullptr;

    CommonDialog dlgTestFile;

public slots:
    // Closing (close box, Escape, File > Exit): Abort, the acquisition settings put back, one
    // second, then the window goes; during a run it goes once the run has unwound.
    void reject() override;

private:
    void BuildControls();
    QWidget *BuildTests();
    QWidget *BuildSettingsPage();
    QWidget *BuildRightColumn();
    void BuildUserData();
    void ConnectHandlers();
    void FormLoad();
    void PresetFromSource();
    void tabSections_Click();
    void RefreshEstimate();
    void GroupChosen(int group);

    // The run (frmMS704Run.cpp).
    QList<FirmwareTestStep> Steps(bool cycle);
    void CycleStep(int step);
    void EnableRunControls(bool enabled);
    void FillReportHeader();
    void MeasureAfterRun(bool threePhase);

    // The measurement pages (frmMS704Meas.cpp).
    void BuildMeasurementPages(QWidget *page);
    void MeasLoad();
    void MeasActivate(bool multiPhase);
    void MeasUnload();
    void MeasSettings(int tab);
    void ShowVoltageHarmonics();

    std::unique_ptr<FirmwareTestRunner> mRunner;
    std::unique_ptr<TestFileMenu> mFileMenu;
    MS704MonitorLog mLog;
    std::unique_ptr<FirmwareRunFlow> mFlow;     // Activate, Start and closing
    // The acquisition settings as they were when the window loaded, put back when it closes.
    bool mSweepSetUp = false;
    float mSavedSamplePeriod = 0;
    float mSavedSweepOffset = 0;
};
