// The output calibration window: the technician trims the source's amplifier gain set point
// ("cal:volt:hran") and phase offset ("cal:phas") phase by phase, programs a calibration
// output, measures the phase angles, and on closing may store the new values in the source.
// The window computes nothing: every value is the source's own, read, changed and sent at once.
// It is modal; the main window asks for the calibration password and keeps the regulation.
#pragma once

#include <QDialog>
#include <array>

class CalOutputSection;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;

class OutputCalibrationWindow : public QDialog {
    Q_OBJECT
public:
    explicit OutputCalibrationWindow(QWidget *parent = nullptr);

    // Fills the gain and offset boxes and the sliders from the source (simulated values without
    // a link).
    void ReadOutputCalValues();
    // Fills the measured phase angles (the programmed ones without a link).
    void MeasurePhaseAngles();
    // A set point or offset was sent since the window opened.
    bool CalChanged() const { return mCalChanged; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every way of closing (close box, Escape) comes here: the closing steps run once.
    void reject() override;

private:
    void BuildControls();
    QWidget *BuildGainFrame();
    QWidget *BuildPhaseFrame();
    void Form_Load();
    void Form_QueryUnload();

    void optFactorySet_Click(int k);
    void GainEntry(int phase);
    void OffsetEntry(int phase);
    void hscPhaseAdjust_Change(int phase);
    void PhaseControl_GotFocus(int phase);
    void cmdMeasPhase_Click();
    void ShowGainPots(bool show);
    void ShowOffset(int phase, double offset);
    void SetSlider(int phase, double offset);
    void SetCalChanged();

    std::array<QLineEdit *, 3> txtGainSetting{};
    std::array<QRadioButton *, 3> optFactorySet{};
    std::array<QLineEdit *, 3> txtPhaseOffset{};
    std::array<QSlider *, 3> hscPhaseAdjust{};
    std::array<QLabel *, 3> lblPhaseMeas{};
    std::array<QLabel *, 3> lblAmpGain{};
    std::array<QLabel *, 3> lblPhaseAdjust{};
    QGroupBox *fraAmpGain = nullptr;
    QGroupBox *fraPhaseAngles = nullptr;
    QPushButton *cmdShowPicture = nullptr;
    QPushButton *cmdMeasPhase = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLabel *imgGainPots = nullptr;
    CalOutputSection *fraCalOutSetting = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    bool mCalChanged = false;
    bool mSettingSlider = false;   // a slider set by the program does not send
    bool mClosed = false;
};
