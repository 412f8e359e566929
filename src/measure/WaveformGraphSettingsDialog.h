// "Waveform Graph Settings": the trace colour and the y-axis scaling (automatic or a fixed
// maximum) of the voltage and current waveform graphs of the EUT measurement panels, entries
// 0 and 1 of gWaveGraphSettings. One dialog shown under two object names: frmMeasGraphSetup by the
// test-table windows, frmMSGraphSetup by the MIL-STD-704 window. It has no OK or Cancel:
// however it is closed, it stores what it shows, and it leaves gDialogResult alone.
#pragma once

#include <QDialog>
#include <array>

#include "measure/GraphSettingsControls.h"

class QComboBox;
class QPushButton;

class WaveformGraphSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaveformGraphSettingsDialog(QWidget *parent = nullptr)
        : WaveformGraphSettingsDialog(parent, QStringLiteral("frmMeasGraphSetup")) {}

    void done(int result) override;

protected:
    WaveformGraphSettingsDialog(QWidget *parent, const QString &formName);
    void showEvent(QShowEvent *event) override;

private:
    // Writes the colours, modes and limited maxima into gWaveGraphSettings.
    void StoreSettings();

    std::array<ScaleControls, 2> mScale{};
    std::array<QComboBox *, 2> cmbColor{};
    QPushButton *cmdHelp = nullptr;
    bool mStored = false;
};

class frmMSGraphSetup : public WaveformGraphSettingsDialog {
    Q_OBJECT
public:
    explicit frmMSGraphSetup(QWidget *parent = nullptr)
        : WaveformGraphSettingsDialog(parent, QStringLiteral("frmMSGraphSetup")) {}
};
