// "Waveform Display": the window in which the engineer captures the voltage and current that the
// source's digitiser records, on one phase or on all phases, and inspects them as graphs with
// their extremes and eight readouts beside them; keeps them in .wfd files and prints them as a
// graph or a table. Without a link the traces are made up from the programmed output.
//
// The window lives until it is closed; its trace store goes with it. A close asked for while an
// acquisition runs ends the acquisition first, then closes the window.
#pragma once

#include <QMainWindow>
#include <array>
#include <span>

#include "link/SourcePolls.h"
#include "measure/TraceStore.h"
#include "platform/FileDialogs.h"

class GraphControl;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

class WaveformDisplayWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit WaveformDisplayWindow(QWidget *owner = nullptr);
    ~WaveformDisplayWindow() override;

    // ---- Procedures the toolbar, the menus and the activation run ----
    void BuildTraceToolbar();
    // Acquires the traces of the selected parameter (again and again in continuous mode), plots
    // them and reads the readouts. Does nothing while an acquisition runs.
    void RetrieveTraceData();
    void OpenTraceFile();
    void SaveTraceFileAs();
    void PrintTrace();
    QStringList GraphPrintNotes() const;
    void ShowTraceSetup();
    void ClearTraceDisplay();
    // Commits the offset box: rounded down, held within its limits, stored in gWaveAcquisition.
    void ApplyOffset();

    // Plots count samples a series of samples as the trace of parameter; clears SetupPending.
    void PlotTrace(std::span<const float> samples, int count, int parameter);
    // Fetches (or, without a link, makes up) one trace of the phase into samples. arm: first
    // trace of an acquisition, which programs and starts the digitiser. False when the trace
    // could not be fetched whole; the status bar then keeps the failure.
    bool AcquireWaveform(std::span<float> samples, bool arm, int quantity, int phase);
    void ReadWaveformReadouts(int phase);
    // Writes the trace of the selected parameter and the readouts to path; false after a
    // failure, which it shows.
    bool WriteWfdFile(const QString &path);
    // Reads path into the window and returns its parameter; -1 after a failure, which it shows,
    // and which leaves the window as it was.
    int ReadWfdFile(const QString &path);

    // ---- State the tests and the window's procedures read ----
    const TraceStore &Store() const { return mStore; }
    TraceStore &Store() { return mStore; }
    QString StatusText() const;
    bool AcquisitionRunning() const { return mAcquiring; }
    bool SetupPending = false;
    bool ReplotEnabled = true;
    bool AbortRequested = false;

    GraphControl *Pego1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction
    void BuildControls();
    void BuildMenus();
    QWidget *BuildAcquisitionFrame();
    QWidget *BuildReadouts();
    void Form_Load();
    void Form_Activate();

    // Event handlers
    void Toolbar1_ButtonClick(const QString &key);
    void mnuASync_Click();
    void mnuAMode_Click();
    void mnuGPParam_Click(int index);
    void chkContinuous_Click();
    void chkSync_Click();
    void cmbParam_Click();
    void cmdAbort_Click();
    void optPhs_Click(int index);
    void spnOffset_Click(int index);
    void spnPeriod_Click(int index);
    void txtPeriod_Enter();
    void Exit();

    // Helpers
    bool MultiPhase() const;
    int SelectedParameter() const;
    void SetStatus(const QString &text);
    void SetReadouts(const std::array<QString, 8> &texts);
    void ShowPeriod(float period);
    bool ArmedAcquisitionStep(int parameter, int phase);

    TraceStore mStore;
    CommonDialog dlgFile;
    // The queries of the acquisition under way: a source that went or stopped answering ends it.
    SourcePollWatch mPolls;
    // What the pass under way could not read, as its status names it ("the voltage trace of phase
    // A", "V rms"): the reason it ends with when its source replied with nothing usable.
    QStringList mUnread;
    bool mAcquiring = false;
    bool mCloseRequested = false;
    bool mLoaded = false;

    QToolBar *Toolbar1 = nullptr;
    QComboBox *cmbParam = nullptr;
    QComboBox *cmbPrint = nullptr;
    QGroupBox *fraPhase = nullptr;
    std::array<QRadioButton *, 3> optPhs{};
    QCheckBox *chkSync = nullptr;
    QCheckBox *chkContinuous = nullptr;
    QGroupBox *fraAcq = nullptr;
    QLineEdit *txtOffset = nullptr;
    std::array<QToolButton *, 2> spnOffset{};
    QLabel *lblTrigPhase = nullptr;
    QLineEdit *txtTrigPhase = nullptr;
    QLineEdit *txtPeriod = nullptr;
    std::array<QToolButton *, 2> spnPeriod{};
    QGroupBox *fraPreview = nullptr;
    std::array<QLabel *, 8> lblMType{};
    std::array<QLabel *, 8> lblMeas{};
    QPushButton *cmdAbort = nullptr;
    QLabel *mStatus = nullptr;

    QAction *mnuASync = nullptr;
    QAction *mnuAMode = nullptr;
    std::array<QAction *, 6> mnuGPParam{};
};
