// "Display Subsystem": switches the source's front-panel display on and off, between its normal
// readout and two 16-character lines of user text, and flashes it. Each activation reads the
// display's state back, and a changed selection is sent back as a click would send it.
#pragma once

#include <QWidget>
#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class FrontPanelDisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit FrontPanelDisplayWindow(QWidget *owner = nullptr);

    std::array<QRadioButton *, 2> optDispState{};
    std::array<QRadioButton *, 2> optDispMode{};
    QGroupBox *fraDispText = nullptr;
    QLineEdit *txtLine1 = nullptr;
    QLineEdit *txtLine2 = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdFlash = nullptr;
    QTimer *tmrFlashDisplay = nullptr;

    // Runs what the window does each time it becomes active.
    void Form_Activate();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void Form_Load();
    void optDispState_Click(int index);
    void optDispMode_Click(int index);
    void cmdUpdate_Click();
    void cmdFlash_Click();
    void tmrFlashDisplay_Timer();

    int mFlashPhase = 0;   // what the next tick sends: 0 "on", 1 "off"
};

// The "disp:text" command for two typed lines: line 1 padded with blanks to 16 characters, then
// line 2, in one quoted string. A double quote is doubled and control characters are dropped, so
// the text always reaches the source as one string and never as a command of its own.
QString DisplayTextCommand(const QString &line1, const QString &line2);
