// "Data File Setup": the modal dialog that sets up the two measurement logs, record 0 (the meter's
// log) and record 1 (the harmonic log) of gLogSettings: file, mode, time stamp, interval,
// comment, and the harmonic log's phases. Close stores and sets gDialogResult to 1; Cancel, Esc
// and the close box set 0.
#pragma once

#include <QDialog>
#include <array>

#include "platform/FileDialogs.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class DataFileSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataFileSetupDialog(QWidget *parent = nullptr);

    void reject() override;

    CommonDialog dlgLogger;

private:
    QGroupBox *BuildRecordFrame(int r);
    void Load();
    void txtIntvl_Change(int r);
    void cmdBrowse_Click(int r);
    void cmdOK_Click();

    std::array<QGroupBox *, 2> fraLog{};
    std::array<QLineEdit *, 2> txtLog{};
    std::array<QPushButton *, 2> cmdBrowse{};
    std::array<QRadioButton *, 4> optMode{};
    std::array<QRadioButton *, 4> optStamp{};
    std::array<QLineEdit *, 2> txtIntvl{};
    std::array<QLineEdit *, 2> txtComment{};
    QGroupBox *fraPhase = nullptr;
    std::array<QCheckBox *, 3> chkPhase{};
    QCheckBox *chkHmPhs = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
};
