// The source output check: one output phase is stepped from a small voltage up to the maximum
// of the present range, and at each step the source's own meter is read (voltage, current,
// power) into a grid that can be printed. Modeless; the check closes the output relay and
// leaves it closed, and the window cannot be closed while a check runs.
#pragma once

#include <QMainWindow>

class QPushButton;
class QTabBar;
class SpreadGrid;

class OutputCheckWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit OutputCheckWindow(QWidget *parent = nullptr);

    // Step size (V) for a range maximum: 10 above 150 V, else 5.
    static float StepSize(float rangeMax);
    // Number of steps: the whole part of rangeMax / StepSize.
    static int StepCount(float rangeMax);

    // Runs the check of the selected tab's phase.
    void RunOutputCheck();
    // Steps phase index p (0..2) up to vmax volts at frequency f.
    void CheckPhaseOutput(int p, float vmax, float f);
    // Empties every data cell of the grid.
    void ClearCheckGrid();
    // Prints the used part of the grid for volt mode mode (0 AC, 1 DC, 2 AC+DC) and phase p.
    bool PrintOutputCheck(int mode, int p);

    bool CheckBusy() const { return mCheckBusy; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void Form_Load();
    void Form_Activate();
    void cmdTest_Click();
    void cmdPrint_Click();
    int SelectedPhase() const;
    float RangeMax() const;

    SpreadGrid *grdCalCheck = nullptr;
    QPushButton *cmdTest = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdHelp = nullptr;
    QTabBar *tbsPhase = nullptr;

    bool mCheckAbort = false;
    bool mCheckBusy = false;
};
