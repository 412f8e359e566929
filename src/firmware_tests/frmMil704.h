// "MIL-STD 704 (Rev D/E/F)": the modal window in which the engineer picks the MIL-STD-704
// revision D to F tests that the source's firmware runs (revision, nominal frequency, phase,
// test boxes on four tabs), types the user data of the report, runs the ticked tests with
// progress and Abort, keeps the selection in ".704" test files and reports the last run on
// paper or as a document. The runner is FirmwareTestRunner; the table and rules are in
// Mil704Tests.h; the file is TestFile704.h; the reports are Mil704Report.h.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "firmware_tests/FirmwareRunFlow.h"
#include "firmware_tests/FirmwareTestRunner.h"
#include "firmware_tests/FirmwareWindowParts.h"
#include "firmware_tests/Mil704Tests.h"
#include "platform/FileDialogs.h"

class QAction;
class QCheckBox;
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
class TestFileMenu;
struct TestFile704Controls;

class frmMil704 : public QDialog, public FirmwareWindowMenus, public FirmwareStatusArea {
    Q_OBJECT
public:
    // Builds the window and runs its Load. Activate runs when it is first shown.
    explicit frmMil704(QWidget *owner = nullptr);
    ~frmMil704() override;

    // ---- Steps of the runner and the MIL-STD-704 rules ---------------------------------------

    int SelectedRevision() const;   // index of the selected optStandard (the last one, 0 if none)
    int SelectedPhase() const;
    int SelectedTestFreq() const;

    // The boxes of a group (Mil704Group), in index order.
    QList<QCheckBox *> GroupBoxes(int group) const;

    void BuildTestTable();
    void SetTestDurations();
    // The run's steps: every test box in table order; the DC ripple test is polled only after
    // its full duration.
    QList<FirmwareTestStep> Steps() const;
    QString EstimateTestTime() const;
    void SelectTabTests(int state);
    void RunSelectedTests();
    void AbortFirmwareTest();
    FirmwareTestRunner &Runner() { return *mRunner; }

    // The controls the ".704" file keeps.
    TestFile704Controls FileControls();

    // ---- Event handlers ----------------------------------------------------------------------

    void Form_Activate();
    // An activation waits for a query under way to end.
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

    // ---- Controls, named as their object names -----------------------------------------------

    // The menu bar and its entries come with FirmwareWindowMenus; ProgressBar1, StatusBar1 and
    // StatusPanel1, with the status texts, with FirmwareStatusArea.

    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QLabel *lblTestTime = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLabel *imgOutput = nullptr;
    QLabel *lblOutput = nullptr;
    QLabel *lblFType = nullptr;
    QLabel *lblFNom = nullptr;

    QTabBar *tabSections = nullptr;
    std::array<QFrame *, 5> fraTestMode{};      // the four groups, then the observations
    std::array<QCheckBox *, 7> chkNormal{};
    std::array<QCheckBox *, 4> chkTransient{};
    std::array<QCheckBox *, 2> chkEmergency{};
    std::array<QCheckBox *, 4> chkAbnormal{};
    QPlainTextEdit *txtObservations = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdUnselect = nullptr;

    QGroupBox *fraPhase = nullptr;
    std::array<QRadioButton *, kMil704Phases> optPhase{};
    QGroupBox *fraRevision = nullptr;
    std::array<QRadioButton *, MIL704_REVISIONS> optStandard{};
    QGroupBox *fraTestFreq = nullptr;
    std::array<QRadioButton *, MIL704_TEST_FREQS> optTestFreq{};

    QGroupBox *fraUserData = nullptr;
    QLineEdit *txtTestedBy = nullptr;
    QLineEdit *txtEUT = nullptr;
    QLineEdit *txtComment = nullptr;
    QLineEdit *txtSite = nullptr;
    QLineEdit *txtTemp = nullptr;
    QLineEdit *txtHumidity = nullptr;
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

    void OfferTests();
    void optStandard_Click();
    void tabSections_Click();
    void RefreshEstimate();
    void EnableRunControls(bool enabled);

    std::unique_ptr<FirmwareTestRunner> mRunner;
    std::unique_ptr<TestFileMenu> mFileMenu;
    std::unique_ptr<FirmwareRunFlow> mFlow;     // Activate, Start and closing
};
