// "GUI Program Settings": the command delay, the LAN query delay and the entry-error pop-ups.
// It has no OK or Cancel: closing it, by any means, applies the entries.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

class ProgramSettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgramSettingsWindow(QWidget *owner = nullptr);

    QLineEdit *txtCmdDelay = nullptr;
    QLineEdit *txtLANDelay = nullptr;
    QPushButton *cmdSetDefaults = nullptr;
    QCheckBox *chkDataEntryError = nullptr;
    QPushButton *cmdHelp = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void Form_Load();
    void ApplyEntries();
    void cmdSetDefaults_Click();
    void cmdHelp_Click();
};
