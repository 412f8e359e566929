// "MIL-STD 704 (Rev A - F)": the modal window in which the engineer picks the MIL-STD-704
// revision A to F tests that the source's MS704 firmware runs (revision, phase, power group,
// test frequency, execution mode, 33 test boxes on six tabs), measures the equipment under test
// on the "EUT Performance Test" tab, runs the ticked tests with progress, monitor log, the
// automatic frequency cycle and Abort, and keeps the selection in ".704" test files.
// The selection controls and their rules are MS704Controls (MS704Rules.h, MS704Setup.h), the
// test table MS704Tests.h, the runner FirmwareTestRunner, the measurement pages EutPanel.
// Ms704FirmwareTestWindow.cpp: construction, Load, Activate, handlers, File menu, closing;
// Ms704FirmwareTestWindowRun.cpp: the run; Ms704FirmwareTestWindowMeas.cpp: the measurement pages.
#pragma once

#include <array>

#include "firmware_tests/FirmwareTestWindow.h"
#include "firmware_tests/MS704Controls.h"
#include "firmware_tests/MS704Setup.h"
#include "firmware_tests/MS704Tests.h"
#include "firmware_tests/TestFileCommon.h"

class EutPanel;
enum class EutAcquireEnd;
class QCheckBox;
class QPushButton;

class Ms704FirmwareTestWindow : public FirmwareTestWindow {
    Q_OBJECT
public:
    // Builds the window and runs its Load. Activate runs when it is first shown.
    explicit Ms704FirmwareTestWindow(QWidget *owner = nullptr);
    ~Ms704FirmwareTestWindow() override;

    // ---- The run (Ms704FirmwareTestWindowRun.cpp) -----------------------------------------------

    // The boxes of a test group (MS704TestGroup), in index order.
    QList<QCheckBox *> GroupBoxes(int group) const;
    void BuildTestTable();
    // The 33 durations of power group (0..4) from the durations file.
    void SetTestDurations(int group);
    // Whether the automatic frequency cycle takes part: its box ticked, TVF or SVF selected.
    bool CycleActive() const;
    QString EstimateTestTime() const override;
    void SelectTabTests(int state) override;
    void RunSelectedTests() override;

    // ---- Measurement pages (Ms704FirmwareTestWindowMeas.cpp) ------------------------------------

    // The EUT measurement at the selected test frequency, phase A or all three phases.
    EutAcquireEnd AcquireMeasData(bool threePhase);
    // Whether "Update" measures three phases: a multi-phase source with TAC, TVF or no group.
    bool UpdateAllPhases() const;

    // ---- Event handlers ----------------------------------------------------------------------

    void Form_Activate() override;
    void mnuFExit_Click() override;

    // ---- Reports (MS704Report.h) ----------------------------------------------------------------

    void PrintReportPage(const FirmwareReportRec &record) override;
    void ShowTextReportNotSupported() override;
    void PrintReportDocument() override;

    // ---- Controls, named as their object names -----------------------------------------------

    // The menus, the run column, the tab strip with Select All, the user data, the progress and
    // status bars come with FirmwareTestWindow; the selection controls keep their own pointers to
    // the nominal frequency and the user data the test file reads.
    MS704Controls *c = nullptr;     // revision, phase, group, frequency, execution, tests, monitor
    EutPanel *Meas = nullptr;       // the "EUT Performance Test" pages

    QPushButton *cmdSkip = nullptr;
    std::array<QWidget *, 9> fraTestMode{};     // settings, EUT pages, six test groups, observations

private:
    QWidget *BuildTests() override;
    QWidget *BuildSettingsPage();
    QWidget *BuildRightColumn() override;
    void ConnectHandlers();
    void FormLoad();
    void PresetFromSource();
    void GroupChosen(int group);

    // The run (Ms704FirmwareTestWindowRun.cpp).
    QList<FirmwareTestStep> Steps(bool cycle);
    void CycleStep(int step);
    void EnableRunControls(bool enabled);
    void FillReportHeader();
    void MeasureAfterRun(bool threePhase);

    // The measurement pages (Ms704FirmwareTestWindowMeas.cpp).
    void BuildMeasurementPages(QWidget *page);
    void MeasLoad();
    void MeasActivate(bool multiPhase);
    void MeasUnload();
    void MeasSettings(int tab);
    void ShowVoltageHarmonics();

    MS704MonitorLog mLog;
    FileRefusalNotice mDurationsRefusal;    // a damaged durations file, said once while open
    // The acquisition settings as they were when the window loaded, put back when it closes.
    bool mSweepSetUp = false;
    float mSavedSamplePeriod = 0;
    float mSavedSweepOffset = 0;
};
