// "Report Setup": the modal dialog in which the engineer chooses where test reports go (printer,
// text file or document), their two header lines, how document reports are named and the
// folder they are saved in. Close stores the four report settings; Cancel and Escape leave them.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What a window whose Print makes document reports only says when another report format is
// chosen: that it cannot print so, and where the document format is chosen.
QString DocumentReportsOnlyText();

class ReportSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog and runs its load: the controls show the present settings.
    explicit ReportSetupDialog(QWidget *parent = nullptr);

private:
    void BuildControls();
    void FormLoad();
    void SetChooserFolder(const QString &folder);
    void drvDirectory_Click();
    void cmdOK_Click();
    void cmdHelp_Click();

    QGroupBox *fraHeaders = nullptr;
    QGroupBox *fraFormat = nullptr;
    QGroupBox *fraWordPrompt = nullptr;
    QGroupBox *fraDestinationFolder = nullptr;
    std::array<QLineEdit *, 2> txtHeader{};
    std::array<QRadioButton *, 3> optReportFormat{};
    std::array<QRadioButton *, 2> optUserPrompt{};
    QLineEdit *txtFolder = nullptr;
    QPushButton *drvDirectory = nullptr;   // the folder chooser
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
};
