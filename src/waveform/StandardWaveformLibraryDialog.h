// "Standard Waveform Library": fills the working waveform with a sine (amplitude and cycle
// count), a triangle, a twelve-step sine, a noisy or clipped sine, or lays a rectangular step
// ("Goto") over it. Close generates and only hides the dialog, so the next opening shows the
// same shape and fields; Cancel unloads it and the next opening starts from the defaults.
// Shown modally by the arbitrary waveform window; one instance for the whole program.
#pragma once

#include <QDialog>
#include <array>

#include "waveform/StandardShapes.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class StandardWaveformLibraryDialog : public QDialog {
    Q_OBJECT
public:
    explicit StandardWaveformLibraryDialog(QWidget *parent = nullptr);

    // The loaded (possibly hidden) library, loaded first when there is none.
    static StandardWaveformLibraryDialog *Instance();

    int SelectedShape() const;
    ShapeParameters Parameters() const;

protected:
    void reject() override;

private:
    void BuildControls();
    void Form_Load();
    void optStd_Click(int index);
    void FieldChanged(int field);
    void SpinClicked(int field, int button);
    void cmdOK_Click();
    void cmdCancel_Click();
    int WidthValue() const;

    std::array<QRadioButton *, STD_SHAPES> optStd{};
    std::array<QLineEdit *, SHAPE_FIELDS> mFields{};            // txtSine .. txtAngle
    std::array<std::array<QToolButton *, 2>, SHAPE_FIELDS> mSpins{};   // spnSine .. spnAngle
    QComboBox *cmbMult = nullptr;
    QLabel *lblSine = nullptr;
    QLabel *lblNoise = nullptr;
    QLabel *lblClipped = nullptr;
    QLabel *lblfor = nullptr;
    QLabel *lblat = nullptr;
    QLabel *lblPhs = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
};
