// The measurement calibration window: phase by phase, the technician gives the source a voltage
// or current reference (typed, or read from the GPIB reference multimeter), the source runs its
// calibration cycle while the window waits with a progress bar and ABORT, and the window shows
// the coefficient the source computed and its own reading of the output. On closing the meter
// addresses are stored and the window may store the coefficients in the source. It is modal;
// the main window asks for the calibration password and keeps the regulation.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "calibration/CalEquipment.h"
#include "link/SourcePolls.h"

class CalOutputSection;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

class MeasurementCalibrationWindow : public QDialog {
    Q_OBJECT
public:
    explicit MeasurementCalibrationWindow(QWidget *parent = nullptr);

    enum Quantity { Voltage = 0, Current = 1 };

    // Fills every coefficient label from the source (made-up values without a link).
    void ReadMeasCalCoefficients();
    // Shows the source's voltage (kind 0) or current (kind 1) reading of phase 0..2.
    void ReadSourceReadback(int phase, int kind);
    // The calibration step of one phase and quantity (the Calibrate buttons).
    void CalibrationStep(int phase, Quantity quantity);

    bool CalChanged() const { return mCalChanged; }
    bool StepRunning() const { return mStepRunning; }
    const CalEquipmentRec &Equipment() const { return CalEquipment; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every way of closing comes here. While a cycle waits, the close aborts it and the window
    // goes once the step has ended.
    void reject() override;

private:
    void BuildControls();
    QGroupBox *BuildQuantityFrame(Quantity quantity);
    QGroupBox *BuildMeterFrame();
    void Form_Load();
    void Form_QueryUnload();

    std::optional<float> Reference(int phase, Quantity quantity);
    void UnlockCalibration(const std::optional<QString> &code);
    // The cycle's wait: true when the source reported it complete or it was aborted; false when
    // the source stayed silent a minute beyond the nominal cycle.
    bool VoltageWait();
    bool CurrentWait();
    // One completion poll of the cycle, noted in mCyclePolls: true when the source reports it
    // complete.
    bool CycleComplete();
    void Abort_Click();
    void SetCalibrateButtons(bool enabled);   // all six
    void EnablePhasesInUse();
    void AddressEntry(int row);
    void ShuntEntry();

    std::array<QLineEdit *, 3> txtDMMVolt{};
    std::array<QLineEdit *, 3> txtDMMCurr{};
    std::array<QPushButton *, 3> cmdCalVolt{};
    std::array<QPushButton *, 3> cmdCalCurr{};
    std::array<QLabel *, 3> lblZqMVolt{};
    std::array<QLabel *, 3> lblZqMCurr{};
    std::array<QLabel *, 3> lblVoltCoef{};
    std::array<QLabel *, 3> lblCurrCoef{};
    std::array<QLabel *, 3> lblAmpGain{};
    std::array<QLabel *, 3> lblPhaseAdjust{};
    QCheckBox *chkManualVolt = nullptr;
    QCheckBox *chkManualCurr = nullptr;
    QLabel *lblMeasCurrSPhase = nullptr;
    QPushButton *cmdVoltAbort = nullptr;
    QPushButton *cmdCurrAbort = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLineEdit *txtGPIBVolt = nullptr;
    QLineEdit *txtGPIBCurr = nullptr;
    QLineEdit *txtShuntFactor = nullptr;
    CalOutputSection *fraCalOutSetting = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    CalEquipmentRec CalEquipment;
    // The cycle's completion polls: a link that went or garbage instead of a reply ends the step.
    SourcePollWatch mCyclePolls;
    bool mCalChanged = false;
    bool mCalUnlocked = false;
    bool mCalAbort = false;
    bool mStepRunning = false;
    bool mCloseRequested = false;   // closed while a cycle waited
    bool mClosed = false;
};
