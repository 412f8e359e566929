// The about box: program title and version, the edition's branding, and facts about the
// computer. A click on the program logo shows a hidden picture and credit.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    QLabel *imgApplicationIcon = nullptr;
    QLabel *imgPartnerLogo = nullptr;
    QLabel *lblApplicationName = nullptr;
    QLabel *lblAuthorName = nullptr;
    QLabel *lblNotice = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblWinPlatform = nullptr;
    QLabel *lblWinVer = nullptr;
    QLabel *lblWinBuild = nullptr;
    QLabel *lblPCName = nullptr;
    QLabel *lblUserName = nullptr;
    QLabel *lblCPU = nullptr;
    QLabel *lblNoProcessors = nullptr;
    QLabel *imgMonkey = nullptr;
    QLabel *lblAuthor = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void Form_Load();
    void imgApplicationIcon_Click();
};
