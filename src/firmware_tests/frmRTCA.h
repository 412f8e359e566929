// "RTCA-DO160": the modal window in which the engineer picks the DO-160 section 16 tests that
// the source's firmware runs (standard, power group, phase, test boxes on three tabs), types
// the user data of the report, runs the ticked tests with progress and Abort, and keeps the
// selection in ".160" test files. The runner is FirmwareTestRunner; the table and rules are in
// Do160Tests.h; the file is Do160TestFile.h.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "firmware_tests/Do160Report.h"
#include "firmware_tests/Do160Tests.h"
#include "firmware_tests/FirmwareRunFlow.h"
#include "firmware_tests/FirmwareTestRunner.h"
#include "firmware_tests/FirmwareWindowParts.h"
#include "platform/FileDialogs.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabBar;
class QTimer;

class frmRTCA : public QDialog, public FirmwareStatusArea {
    Q_OBJECT
public:
    // Builds the window and runs its Load. Activate runs when it is first shown.
    explicit frmRTCA(QWidget *owner = nullptr);
    ~frmRTCA() override;

    // ---- Steps of the runner and the DO-160 rules --------------------------------------------

    int SelectedStandard() const;   // index of the selected optStandard (the last one, 0 if none)
    int SelectedGroup() const;
    int SelectedPhase() const;

    void BuildTestTable();
    void SetTestDurations();
    void FillInterruptChoices();
    void GroupCaption();
    void UpdateTestAvailability();
    // The run's steps: every test box in table order, the power interruption as often as the
    // repeat box says, the surge tests keeping the relay closed in the low range of an AC source.
    QList<FirmwareTestStep> Steps() const;
    QString EstimateTestTime() const;
    void SelectTabTests(int state);
    void RunSelectedTests();
    void AbortFirmwareTest();
    FirmwareTestRunner &Runner() { return *mRunner; }

    // ---- Event handlers ----------------------------------------------------------------------

    void Form_Activate();
    // An activation waits for a query under way to end.
    bool ActivatePending() const;
    // How often Form_Activate has run since the window was built.
    int Activations() const;
    void cmdStart_Click();
    // Print Report (and File > Print...): the record's user data refreshed from the window, then
    // the report of the last run where the report settings send it (printer, text file, document).
    void cmdPrint_Click();
    void mnuFnew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    void mnuFExit_Click();

    // ---- Reports ------------------------------------------------------------------------------

    // What the reports read of the window now. Each test frame counts as shown while its boxes
    // are read, so only the boxes the rules hide are left out; the frames are as before after.
    Do160ReportView ReportView();
    // The one-page printed report of record; 0, or the error number after the status text says
    // "Print operation failed. " and why.
    int PrintTextReport(const FirmwareReportRec &record);
    void ShowTextReportNotSupported();
    // The document report of the last run (DO160Template.docx).
    void Print_DO160_Word();

    // ---- Controls, named as their object names -----------------------------------------------

    // ProgressBar1, StatusBar1 and StatusPanel1, with the status texts, come with FirmwareStatusArea.
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFnew = nullptr;
    QAction *mnuFOpen = nullptr;
    QAction *mnuFSave = nullptr;
    QAction *mnuFSAs = nullptr;
    QAction *mnuFPrint = nullptr;
    QAction *mnuFExit = nullptr;
    QMenu *mnuRun = nullptr;
    QAction *mnuRAll = nullptr;
    QAction *mnuRStop = nullptr;
    QAction *mnuHelp = nullptr;

    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QLabel *lblTestTime = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLabel *imgOutput = nullptr;
    QLabel *lblOutput = nullptr;
    QLabel *lblFType = nullptr;
    QLabel *lblFNom = nullptr;

    QTabBar *tabSections = nullptr;
    std::array<QFrame *, 4> fraTestMode{};
    std::array<QCheckBox *, kDo160NormalTests> chkNormal{};
    std::array<QCheckBox *, kDo160EmergencyTests> chkEmergency{};
    std::array<QCheckBox *, kDo160AbnormalTests> chkAbnormal{};
    QComboBox *cmbFreq = nullptr;
    QComboBox *cmbVMod = nullptr;
    QComboBox *cmbInt = nullptr;
    QLineEdit *txtRepeat = nullptr;
    QLabel *lblTimes = nullptr;
    QPlainTextEdit *txtObservations = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdUnselect = nullptr;

    QGroupBox *fraPhase = nullptr;
    std::array<QRadioButton *, kDo160Phases> optPhase{};
    QGroupBox *fraStandard = nullptr;
    std::array<QRadioButton *, DO160_STANDARDS> optStandard{};
    QGroupBox *fraGroup = nullptr;
    std::array<QRadioButton *, kDo160Groups> optGroup{};

    QGroupBox *fraUserData = nullptr;
    QLineEdit *txtTestedBy = nullptr;
    QLineEdit *txtEUT = nullptr;
    QLineEdit *txtTemp = nullptr;
    QLineEdit *txtHumidity = nullptr;
    QLineEdit *txtComment = nullptr;
    QLineEdit *txtSite = nullptr;
    QLineEdit *txtPressure = nullptr;

    CommonDialog dlgTestFile;

public slots:
    // Closing (close box, Escape, File > Exit): Abort, one second, then the window goes; during
    // a run it goes once the run has unwound.
    void reject() override;

private:
    void BuildControls();
    QWidget *BuildTests();
    QWidget *BuildRightColumn();
    QWidget *BuildUserData();
    void ConnectHandlers();
    void FormLoad();

    void optStandard_Click();
    void optGroup_Click();
    void tabSections_Click();
    void txtRepeat_Change();
    void RefreshEstimate();
    void EnableRunControls(bool enabled);
    bool SaveAs();

    std::unique_ptr<FirmwareTestRunner> mRunner;
    std::unique_ptr<FirmwareRunFlow> mFlow;     // Activate, Start and closing
    bool mRepeatBusy = false;
};
