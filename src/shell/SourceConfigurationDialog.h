// "AC Source Configuration": what the station knows of the connected source (identity, hardware
// limits, fitted features, resistance range, phase-C angle, controller role), the source's
// secondary settings and the station's user limits. Some settings go to the source on a click;
// clock sync, trigger output and relay hold-off go when the dialog closes, with the user limits.
// Every close applies (Cancel only reports 0 in gDialogResult); a lower frequency limit above
// the upper one refuses the close.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SourceConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    explicit SourceConfigurationDialog(QWidget *parent = nullptr);

    // OK as the Close button; Cancel as the Cancel button (and Escape).
    void accept() override;
    void reject() override;

    QLabel *lblModel = nullptr;
    QLabel *lblSerial = nullptr;
    QLabel *lblFWRev = nullptr;
    QLabel *lblVQCPartNumber = nullptr;
    std::array<QLineEdit *, 6> txtLimit{};
    std::array<QCheckBox *, 16> chkOption{};
    QGroupBox *fraImpedance = nullptr;
    std::array<QLineEdit *, 2> txtImpedance{};
    QLineEdit *txtPhase = nullptr;
    QGroupBox *fraController = nullptr;
    QLabel *lblControllerState = nullptr;
    QGroupBox *fraSync = nullptr;
    std::array<QRadioButton *, 3> optSync{};
    QGroupBox *fraTrigMode = nullptr;
    std::array<QRadioButton *, 2> optTrigMode{};
    QGroupBox *fraTHDMode = nullptr;
    std::array<QRadioButton *, 2> optTHDMode{};
    QGroupBox *fraTransMode = nullptr;
    std::array<QRadioButton *, 2> optTransMode{};
    QGroupBox *fraRemInhibit = nullptr;
    std::array<QRadioButton *, 3> optRemInhibit{};
    QGroupBox *fraRILevel = nullptr;
    std::array<QRadioButton *, 2> optRILevel{};
    QGroupBox *fraRelayHoldoff = nullptr;
    QLineEdit *txtRelayHoldoff = nullptr;
    QCheckBox *chkAsciiMode = nullptr;
    std::array<QLineEdit *, 4> txtSoft{};
    QPushButton *cmdResetUserLimits = nullptr;
    QCheckBox *chkDataEntryError = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdLANSettings = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void FormLoad();
    void LoadSettings(bool linked);
    void ShowImpedanceSettings();
    void TickOptionsFromReply(const QString &reply);

    // Settings that act on a click
    void optRemInhibit_Click(int index);
    void optRILevel_Click(int index);
    void optTHDMode_Click(int index);
    void optTransMode_Click(int index);
    void optSync_Click(int index);
    void optTrigMode_Click(int index);
    void chkAsciiMode_Click(bool ticked);
    void chkOption_Click(int index, bool ticked);
    void txtRelayHoldoff_Accept();
    void cmdResetUserLimits_Click();
    void cmdLANSettings_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    // Closing
    void CloseDialog();
    bool ApplyConfiguration();
    void ApplyClockSync();

    bool mSyncChanged = false;
    bool mTrigOutChanged = false;
    bool mHoldOffChanged = false;
    int mResult = 0;
    bool mLimitsAdjusted = false;
    bool mLoading = true;    // load shows values: no command, no change marked
    bool mApplying = false;  // ApplyConfiguration runs (it waits with events processed)
    bool mFinishing = false; // the close was accepted: the window goes
};
