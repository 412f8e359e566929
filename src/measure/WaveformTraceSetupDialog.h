// "Waveform Trace Setup": the modal dialog that edits gWaveGraphSettings, the waveform display's
// trace colours and scales, grid, printing, and which part of the source's trace buffer is
// fetched (size and offset in 256-sample blocks). Close stores and sets gDialogResult to 1;
// Cancel, Esc and the close box set 0 and store nothing.
#pragma once

#include <QDialog>
#include <array>

#include "measure/GraphSettingsControls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

class WaveformTraceSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaveformTraceSetupDialog(QWidget *parent = nullptr);

    // Blocks in the source's trace buffer: 16, or 8 while arrays come as hexadecimal text.
    static int BufferBlocks();

    // Sets the size (blocks), pushing the offset back first when both would not fit.
    void SetBufferSize(int blocks);
    // Sets the offset (blocks), pushing the size back first when both would not fit.
    void SetBufferOffset(int blocks);

    void reject() override;

private:
    void BuildControls();
    QWidget *BuildBufferFrame();
    void cmdOk_Click();

    std::array<QComboBox *, 3> cmbColor{};
    QComboBox *cmbGrid = nullptr;
    std::array<ScaleControls, 3> mScale{};
    PrintModeControls mPrint;
    QCheckBox *chkWhiteBack = nullptr;
    QScrollBar *hscBufferSize = nullptr;
    QScrollBar *hscBufferOffset = nullptr;
    QLabel *lblBufferSize = nullptr;
    QLabel *lblBufferOffset = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;

    // Working copy of the buffer part, in blocks, while the dialog is open.
    int mBufferSize = 0;
    int mBufferOffset = 0;
};
