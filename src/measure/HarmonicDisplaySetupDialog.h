// "Harmonic Data Display Setup": the modal dialog that edits gHarmGraphSettings, the look of the
// harmonic bar graphs (bar colours, vertical scaling, grid, printing). It has no OK or Cancel:
// closing it in any way stores what it shows and sets gDialogResult to 1.
#pragma once

#include <QDialog>
#include <array>

#include "measure/GraphSettingsControls.h"

class QComboBox;
class QPushButton;

class HarmonicDisplaySetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit HarmonicDisplaySetupDialog(QWidget *parent = nullptr);

    // Every way of closing ends here: stores the dialog into the record first.
    void done(int result) override;

private:
    void BuildControls();
    void StoreSettings();

    std::array<ScaleControls, 2> mScale{};
    std::array<QComboBox *, 4> cmbColor{};
    QComboBox *cmbGrid = nullptr;
    PrintModeControls mPrint;
    QPushButton *cmdHelp = nullptr;
};
