// "Interface Configuration": chooses how the station reaches the AC source (simulation, serial
// or USB, GPIB, LAN), tests a link with Verify, stores the choice and opens the port or socket
// on Close. Its lower half is a small command terminal that sends one command at a time over
// the link selected in the dialog and shows the reply. Reports through gDialogResult.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class InterfaceConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    explicit InterfaceConfigurationDialog(QWidget *parent = nullptr);

    // Cancel, Esc and the window's close box: gDialogResult 0, nothing undone.
    void reject() override;

    // Model index that Close stores in gModelIndex: gModelIndex at load, then the result of
    // every successful Verify.
    int mFoundModel = 0;
    // The serial settings changed since the terminal last opened the port.
    bool mSerialChanged = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction and load
    void BuildControls();
    void FormLoad();
    void FillCommandList();

    // Dialog
    void ShowInterfaceFields(int kind);
    int SelectedKind() const;
    int SelectedCommPort() const;
    void SelectKind(int kind);
    void optType_Click(int index);
    void txtBoardID_LostFocus();
    void cmdVerify_Click();
    void cmdOk_Click();
    bool CloseSerial();
    bool CloseLan();
    void CloseFailed(const QString &message);
    void cmdHelp_Click();

    // Terminal
    void cmdSend_Click();
    void cmdClear_Click();
    bool SendSerial(const QString &command);
    bool SendGpib(const QString &command);
    void SendLan(const QString &command);
    void ResetAndSelfTestWaits(const QString &command);
    void InsertReply(const QString &reply);
    void MonitorCommand(const QString &command);
    void MonitorReply(const QString &reply);
    void ShowErrorQueue();
    void EndSend();
    bool ConnectSocket(const QString &host, int port, bool showProgress);

    bool mClosing = false;   // the dialog has been closed; loops still running give up

    std::array<QRadioButton *, 4> optType{};
    std::array<QRadioButton *, 8> optRS{};
    QGroupBox *fraType = nullptr;
    QGroupBox *fraRS = nullptr;
    QGroupBox *fraIEEE = nullptr;
    QGroupBox *fraLanIO = nullptr;
    QGroupBox *fraSend = nullptr;
    QGroupBox *fraReceive = nullptr;
    QLabel *lblWarning = nullptr;
    QComboBox *cmbBaud = nullptr;
    QCheckBox *chkHandshake = nullptr;
    QCheckBox *chkLan = nullptr;
    QLineEdit *txtLanDelay = nullptr;
    QComboBox *cboAddress = nullptr;
    QLineEdit *txtBoardID = nullptr;
    QLineEdit *txtIPaddress = nullptr;
    QLineEdit *txtIPPort = nullptr;
    QPushButton *cmdVerify = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QComboBox *cboSend = nullptr;
    QPushButton *cmdSend = nullptr;
    QPlainTextEdit *txtReceive = nullptr;
    QPushButton *cmdClear = nullptr;
};
