// "Waveform Editor": the 1024 points of the working waveform as whole volts in a grid, one row a
// point, with Insert, Delete and Clear. Close stores every row back (the waveform then steps by
// whole volts) once something changed; Cancel leaves the waveform as it was.
// Shown modally by the arbitrary waveform window, whose status bar it writes to.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;
class SpreadGrid;

class WaveformEditorDialog : public QDialog {
    Q_OBJECT
public:
    // status shows a text in the opening window's status bar (may be empty).
    explicit WaveformEditorDialog(QWidget *parent = nullptr, std::function<void(const QString &)> status = {});

    float PeakVolts = 0;
    bool PointsChanged = false;

    SpreadGrid *grdEdit = nullptr;

protected:
    void reject() override;

private:
    void BuildControls();
    void Form_Load();
    void cmdInsert_Click();
    void cmdDelete_Click();
    void cmdClear_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void SetStatus(const QString &text);
    int CurrentRow() const;

    std::function<void(const QString &)> mStatus;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdInsert = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClear = nullptr;
};
