// "Model Configuration": the dialog that chooses which source model the program simulates
// while no source is connected (one of the seventeen models, and for the second and third
// family whether the unit is single- or multi-phase). It refuses to change the model while a
// link is configured. Reports through gDialogResult (1 Close, 0 Cancel or refusal).
#pragma once

#include <QDialog>
#include <array>

#include "link/Globals.h"

class QPushButton;
class QRadioButton;
class QGroupBox;

class ModelConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModelConfigurationDialog(QWidget *parent = nullptr);

    // Esc and the window's close box: the same as Cancel.
    void reject() override;

private:
    void BuildControls();
    void FormLoad();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    QGroupBox *fraModel = nullptr;
    QGroupBox *fraController = nullptr;
    std::array<QRadioButton *, MODEL_COUNT> optModel{};
    std::array<QRadioButton *, 2> optController{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
};
