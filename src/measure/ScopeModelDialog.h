// "Select DSO Model": the modal dialog that names the storage oscilloscope on the GPIB bus
// (gScopeModel) and its bus address (gScopeAddress), and verifies the choice by asking the
// instrument for its identity. A failed verification stores model 4 (no oscilloscope) at once.
// It leaves gDialogResult as it was.
#pragma once

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// Oscilloscope models of gScopeModel.
enum ScopeModel { SCOPE_TEK = 0, SCOPE_HP54600 = 1, SCOPE_LECROY = 2, SCOPE_SCPI = 3, SCOPE_NONE = 4 };
constexpr int SCOPE_MODELS = 5;

class ScopeModelDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScopeModelDialog(QWidget *parent = nullptr);

private:
    void BuildControls();
    void txtDSOAdr_Change();
    void spnDSOAdr_Click(int arrow);   // 0 up, 1 down
    void cmdVerify_Click();
    void cmdOK_Click();
    int Address() const;               // the box's value rounded down
    int SelectedModel() const;         // index of the selected option button
    bool AddressIsSources(int address) const;
    bool VerifyScope(int address);     // true when the oscilloscope answered as its model

    std::array<QRadioButton *, SCOPE_MODELS> optDSO{};
    QLineEdit *txtDSOAdr = nullptr;
    std::array<QToolButton *, 2> spnDSOAdr{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdVerify = nullptr;

    // A Verify of this opening failed and no later one succeeded: Close keeps model 4.
    bool mVerifyFailed = false;
};
