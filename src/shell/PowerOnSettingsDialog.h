// "Power on settings": what the source does when it is switched on (its default settings or
// those of setup register 0) and, above firmware 0.93, its clock mode as a standard, master or
// auxiliary unit. Reads the source's settings when it opens; "Cl&ose" sends the choices.
#pragma once

#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

class PowerOnSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PowerOnSettingsDialog(QWidget *parent = nullptr);

    // Escape and the close box: as Cancel.
    void reject() override;

    QGroupBox *fraSettings = nullptr;
    std::array<QRadioButton *, 2> optPon{};
    QGroupBox *fraClockMode = nullptr;
    std::array<QRadioButton *, 3> optClockMode{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;

private:
    void BuildControls();
    void FormLoad();
    void SendPowerOnSettings();
    void cmdOK_Click();
    void cmdHelp_Click();
};
