// "RTCA-DO160": the modal window in which the engineer picks the DO-160 section 16 tests that
// the source's firmware runs (standard, power group, phase, test boxes on three tabs), types
// the user data of the report, runs the ticked tests with progress and Abort, and keeps the
// selection in ".160" test files. The runner is FirmwareTestRunner; the table and rules are in
// Do160Tests.h; the file is Do160TestFile.h.
#pragma once

#include <array>

#include "firmware_tests/Do160Report.h"
#include "firmware_tests/Do160Tests.h"
#include "firmware_tests/FirmwareTestWindow.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class Do160FirmwareTestWindow : public FirmwareTestWindow {
    Q_OBJECT
public:
    // Builds the window and runs its Load. Activate runs when it is first shown.
    explicit Do160FirmwareTestWindow(QWidget *owner = nullptr);
    ~Do160FirmwareTestWindow() override;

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
    QString EstimateTestTime() const override;
    void SelectTabTests(int state) override;
    void RunSelectedTests() override;

    // ---- Event handlers ----------------------------------------------------------------------

    void Form_Activate() override;

    // ---- Reports ------------------------------------------------------------------------------

    // What the reports read of the window now. Each test frame counts as shown while its boxes
    // are read, so only the boxes the rules hide are left out; the frames are as before after.
    Do160ReportView ReportView();
    // The one-page printed report of record; 0, or the error number after the status text says
    // "Print operation failed. " and why.
    int PrintTextReport(const FirmwareReportRec &record);
    void ShowTextReportNotSupported() override;
    // The document report of the last run (DO160Template.docx).
    void Print_DO160_Word();
    // The report page and document as Print Report sends them.
    void PrintReportPage(const FirmwareReportRec &record) override;
    void PrintReportDocument() override;

    // ---- Controls, named as their object names -----------------------------------------------

    // The menus, the run column, the tab strip with Select All, the user data, the progress and
    // status bars come with FirmwareTestWindow. File > New is named as its object is here.
    QAction *&mnuFnew = mnuFNew;

    std::array<QFrame *, 4> fraTestMode{};
    std::array<QCheckBox *, kDo160NormalTests> chkNormal{};
    std::array<QCheckBox *, kDo160EmergencyTests> chkEmergency{};
    std::array<QCheckBox *, kDo160AbnormalTests> chkAbnormal{};
    QComboBox *cmbFreq = nullptr;
    QComboBox *cmbVMod = nullptr;
    QComboBox *cmbInt = nullptr;
    QLineEdit *txtRepeat = nullptr;
    QLabel *lblTimes = nullptr;

    QGroupBox *fraPhase = nullptr;
    std::array<QRadioButton *, kDo160Phases> optPhase{};
    QGroupBox *fraStandard = nullptr;
    std::array<QRadioButton *, DO160_STANDARDS> optStandard{};
    QGroupBox *fraGroup = nullptr;
    std::array<QRadioButton *, kDo160Groups> optGroup{};

private:
    QWidget *BuildTests() override;
    QWidget *BuildRightColumn() override;
    void ConnectHandlers();
    void FormLoad();

    void optStandard_Click();
    void optGroup_Click();
    void txtRepeat_Change();
    void EnableRunControls(bool enabled);

    bool mRepeatBusy = false;
};
