// "AC Source Measurements": the meter window. It reads the source's meter once or in a timed
// cycle (MeasData), shows frequency and per-phase readouts with line-to-line voltages, and logs
// each pass of a cycle to the measurement log. The transient window logs through the same
// MeasData with the selections made here, so the window exists (unseen) whenever it is reached.
#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "link/SourcePolls.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class MeterWindow : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load (selections from record 0 of gLogSettings); hidden.
    explicit MeterWindow(QWidget *owner = nullptr);
    ~MeterWindow() override;

    // One pass over the meter: frequency and every ticked readout of every ticked and enabled
    // phase, shown as each arrives; with f not 0, one data line written to log file f. Errors
    // are reported inside; the main window's frames are as before on return. A reading that did
    // not come shows as kNoReadingShown (its tool tip says which) and leaves its log field
    // empty; three in a row and the pass asks nothing more.
    void MeasData(int f);

    // The log's title line for the present selections, readout titles ending in tag ("[Phs"
    // here, "[Ph" for the transient window) with the phase letter and "]".
    QString LogTitleLine(const QString &tag) const;

    // Opens the log file of record 0 (appending, or new with its first line and LogTitleLine(tag));
    // returns its file number for MeasData, or 0 after showing why it could not be opened.
    int OpenLogFile(const QString &tag);

    // Enables the value labels of column phase for the ticked readouts, or greys the whole column.
    void EnablePhaseColumn(int phase, bool on);
    // Enables each line-to-line readout whose two phases are ticked and enabled while the voltage
    // readout is ticked; greys the others.
    void UpdateLineToLineEnables();
    // Shows or hides the line-to-line frame as gShowLineVoltage says, fits and centres the window.
    void LayoutLineToLine();

    // What the transient window reads and greys.
    QCheckBox *chkLog = nullptr;
    std::array<QCheckBox *, 3> chkPhase{};
    std::array<QCheckBox *, 12> chkReadout{};
    QGroupBox *fraMode = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Busy;
    struct PhasePass;

    void BuildControls();
    QWidget *BuildReadoutGrid();
    QWidget *BuildLogFrame();
    QWidget *BuildModeFrame();
    void Load();
    void EnablePhaseBoxes(bool splitPhaseTest);
    void ShowLogFileName();
    void FitHeight();

    // Handlers
    void chkPhase_Click(int phase);
    void chkReadout_Click(int index);
    void txtLog_Change();
    void cmdLogFileSelect_Click();
    void chkOnTop_Click();
    void chkLLMeas_Click();
    void cmdPeakzero_Click();
    void cmdMeas_Click();
    void cmdStop_Click();
    void cmdOK_Click();

    // A pass
    void MeasurePhase(int p, bool link, int unit, QStringList *logFields);
    void ShowLineVoltages(QStringList *logFields);
    void Unload();
    void EndBusy();

    QGroupBox *fraMeas = nullptr;
    QLabel *lblFreq = nullptr;
    QLabel *Freq = nullptr;
    QFrame *shpFLed = nullptr;
    std::array<std::array<QLabel *, 3>, 9> mValue{};   // [readout 0..8][phase]
    std::array<QFrame *, 27> shpLed{};
    std::array<QLabel *, 3> mLineValue{};              // lblVAC, lblVAB, lblVBC
    QPushButton *cmdPeakzero = nullptr;
    QGroupBox *fraLLMeas = nullptr;
    QGroupBox *fraLog = nullptr;
    QLineEdit *txtLog = nullptr;
    QLabel *lblLogtime = nullptr;
    QLabel *lblLog = nullptr;
    QPushButton *cmdLogFileSelect = nullptr;
    QCheckBox *chkOnTop = nullptr;
    std::array<QRadioButton *, 2> optMode{};
    QPushButton *cmdMeas = nullptr;
    QPushButton *cmdStop = nullptr;
    QCheckBox *chkLLMeas = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;

    SourcePollWatch mReadings;  // the readings of a pass, or of the whole cycle while one runs
    QStringList mUnread;        // the readings the last pass did not get, named as their tips name them
    bool mCycleRunning = false; // the window's own cycle runs: its passes share mReadings
    int mBusy = 0;              // passes and cycles running on this window
    bool mPassRunning = false;  // a pass is under way (a nested one is refused)
    bool mUnloading = false;    // closed: gone once nothing runs on it any more
};

// The loaded meter window, or nullptr while it is not loaded.
extern MeterWindow *gMeasForm;

// The meter window, loaded unseen when it is not: callers reach MeasData and the selections
// through it. It can be closed whenever events are processed; ask for it anew after a wait.
MeterWindow *MeterForm();

// A simulated exchange in the bus monitor: the command (when commands are shown), a pause of
// pauseMs, then "<-- " and the reply (when replies are shown).
void EchoDemoExchange(const QString &command, const QString &reply, float pauseMs);
