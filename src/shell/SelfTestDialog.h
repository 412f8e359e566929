// "Internal SeltTest": brings the source into a defined state (output off, phases coupled, sine,
// low range, regulation on), runs its built-in self test and shows PASS or FAIL with the
// source's identity and error codes. Closing it puts a source left in the high range back there.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class SelfTestDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelfTestDialog(QWidget *parent = nullptr);

    // Every close (the close box, Escape) ends here: the high range is sent back first.
    void done(int result) override;

    QPushButton *cmdRunSelftest = nullptr;
    QLabel *lblResult = nullptr;
    QLabel *lblDisplay = nullptr;
    QPlainTextEdit *txtDisplay = nullptr;
    QPushButton *cmdHelp = nullptr;
    QStatusBar *StatusBar1 = nullptr;

private:
    void BuildControls();
    void ShowResult(const QString &caption, const QColor &background);
    void cmdRunSelftest_Click();
    void cmdHelp_Click();

    bool mClosed = false;
};
