// "MIL-STD 704 (Rev D/E/F)": the modal window in which the engineer picks the MIL-STD-704
// revision D to F tests that the source's firmware runs (revision, nominal frequency, phase,
// test boxes on four tabs), types the user data of the report, runs the ticked tests with
// progress and Abort, keeps the selection in ".704" test files and reports the last run on
// paper or as a document. The runner is FirmwareTestRunner; the table and rules are in
// Mil704Tests.h; the file is TestFile704.h; the reports are Mil704Report.h.
#pragma once

#include <array>

#include "firmware_tests/FirmwareTestWindow.h"
#include "firmware_tests/Mil704Tests.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QRadioButton;
struct TestFile704Controls;

class Mil704FirmwareTestWindow : public FirmwareTestWindow {
    Q_OBJECT
public:
    // Builds the window and runs its Load. Activate runs when it is first shown.
    explicit Mil704FirmwareTestWindow(QWidget *owner = nullptr);
    ~Mil704FirmwareTestWindow() override;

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
    QString EstimateTestTime() const override;
    void SelectTabTests(int state) override;
    void RunSelectedTests() override;

    // The controls the ".704" file keeps.
    TestFile704Controls FileControls();

    // ---- Event handlers ----------------------------------------------------------------------

    void Form_Activate() override;
    void mnuFExit_Click() override;

    // ---- Reports (Mil704Report.h) ------------------------------------------------------------

    void PrintReportPage(const FirmwareReportRec &record) override;
    void ShowTextReportNotSupported() override;
    void PrintReportDocument() override;

    // ---- Controls, named as their object names -----------------------------------------------

    // The menus, the run column, the tab strip with Select All, the user data, the progress and
    // status bars come with FirmwareTestWindow.

    std::array<QFrame *, 5> fraTestMode{};      // the four groups, then the observations
    std::array<QCheckBox *, 7> chkNormal{};
    std::array<QCheckBox *, 4> chkTransient{};
    std::array<QCheckBox *, 2> chkEmergency{};
    std::array<QCheckBox *, 4> chkAbnormal{};

    QGroupBox *fraPhase = nullptr;
    std::array<QRadioButton *, kMil704Phases> optPhase{};
    QGroupBox *fraRevision = nullptr;
    std::array<QRadioButton *, MIL704_REVISIONS> optStandard{};
    QGroupBox *fraTestFreq = nullptr;
    std::array<QRadioButton *, MIL704_TEST_FREQS> optTestFreq{};

private:
    QWidget *BuildTests() override;
    QWidget *BuildRightColumn() override;
    void ConnectHandlers();
    void FormLoad();

    void OfferTests();
    void optStandard_Click();
    void EnableRunControls(bool enabled);
};
