// "Harmonic Analysis": the engineer chooses voltage or current and a phase, presses Meas. and
// reads the amplitudes and phase angles of harmonics 0 to 50 of that phase with the voltage and
// current distortion; sees them in an odd and an even grid and as absolute bars, relative bars
// or a rebuilt period; keeps spectra in .hmd files, logs them at an interval and prints the
// grids or the graph. Without a link the spectrum is made up from the programmed output.
//
// One instance, shown modeless from the Measurements menu or modally by a test window. A close
// asked for while Meas. or the log runs ends the run first, then closes the window.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <array>
#include <optional>

#include "measure/HarmonicData.h"
#include "platform/FileDialogs.h"

class GraphControl;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolBar;
class SourcePollWatch;
class SpreadGrid;

enum HarmonicGraphKind { HG_ABSOLUTE = 0, HG_RELATIVE = 1, HG_TIME_DOMAIN = 2 };

// Phase data (the grids' "Phase" column and the "Time Domain" graph) is offered by every model
// but the smallest of the first family.
bool HarmonicPhaseDataOffered(int modelIndex);

class HarmonicAnalysisWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HarmonicAnalysisWindow(QWidget *owner = nullptr);
    ~HarmonicAnalysisWindow() override;

    // ---- Acquisition ----
    // Fills table with the spectrum of parameter (0 voltage, 1 current) on phase 0..2 from the
    // source, or made up without a link; sets AcquisitionDate, DataTitle and DataFrequency.
    // Each query is noted in polls, and none is sent once it gave up. False when the amplitudes
    // or the phase angles did not come as readings (nothing, garbage, a value no source gives):
    // the table, AcquisitionDate, DataTitle and DataFrequency then stay those of the last
    // spectrum read.
    bool AcquireHarmonics(HarmonicTable &table, int parameter, int phase, SourcePollWatch &polls);
    // Reads the voltage and current distortion of the phase into lblVthd and lblCthd; a value
    // that did not come leaves its label empty and the status names it. Each query is noted in
    // polls.
    void QueryThd(int phase, SourcePollWatch &polls);
    // What the last AcquireHarmonics that returned false did not get ("the voltage harmonics of
    // phase A"), for a message.
    QString MissingSpectrum() const { return mMissingSpectrum; }

    // ---- Grids and graph ----
    void SetupHarmonicDataGrids();
    void FillHarmonicGrids(const HarmonicTable &table);
    // Draws table (parameter 0 voltage, else current) as graph kind 0..2; any other kind leaves
    // the graph and its caption as they are.
    void GraphData(const HarmonicTable &table, int parameter, int kind);

    // ---- Files and printing ----
    // False after a failure, which is shown.
    bool WriteHmdFile(const QString &path);
    bool ReadHmdFile(const QString &path);
    // Prints both grids, each as a job of its own, headed with text; false when a job failed
    // (said in a box) or was cancelled, and the second grid is then not printed.
    bool PrintHarmonicTable(const QString &text);

    // ---- State ----
    HarmonicTable VoltageHarmonics;
    HarmonicTable CurrentHarmonics;
    QString AcquisitionDate;
    QString DataTitle;
    float DataFrequency = 0;
    int SelectedPhase = 0;
    bool Logging = false;
    // The distortion values the THD labels show, as numbers, and whether each came as a reading
    // (a label left empty shows one that did not).
    std::array<float, 2> Thd{};   // voltage, current
    std::array<bool, 2> ThdRead{true, true};

    QString StatusText() const;
    HarmonicTable &TableOf(int parameter) { return parameter == 0 ? VoltageHarmonics : CurrentHarmonics; }

    GraphControl *Pego1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Construction
    void BuildControls();
    QWidget *BuildButtons();
    void Form_Load();
    void Form_Activate();
    void SetGraphToBar(int subsets, int points, int grid, int oddColour, int evenColour, int yScale, int yMaximum);
    void SetGraphToLine(int subsets, int points, int grid);

    // Event handlers
    void optPhs_Click(int index);
    void cmbParam_Click();
    void cmbGraph_Click();
    void cmdMeas_Click();
    void cmdLoad_Click();
    void cmdSaveAs_Click();
    void cmdLog_Click();
    void cmdSetup_Click();
    void cmdPrint_Click();
    void cmdOk_Click();
    void Pego1_Zoomed();
    void Pego1_Unzoomed();

    // Helpers
    int Parameter() const;
    int GraphKind() const;
    void SetStatus(const QString &text);
    // A text of a run of them (one a harmonic): set at once; the first of a run is painted at
    // once, the others no more often than a screen shows a change, the latest at the next event
    // pass unless a text set with SetStatus replaces it first.
    void SetProgressStatus(const QString &text);
    // Shows a distortion; read false: no reading, an empty label.
    void ShowThd(int which, float value, const QString &text, bool read = true);
    void RunHarmonicLog(int parameter);
    bool PrintGraph();
    bool Busy() const { return mMeasuring || Logging; }

    CommonDialog dlgFile;
    bool mMeasuring = false;
    bool mCloseRequested = false;
    QString mMissingSpectrum;

    QToolBar *Toolbar1 = nullptr;
    QComboBox *cmbParam = nullptr;
    QComboBox *cmbGraph = nullptr;
    QComboBox *cmbPrint = nullptr;
    SpreadGrid *grdOdd = nullptr;
    SpreadGrid *grdEven = nullptr;
    QGroupBox *fraPreview = nullptr;
    QGroupBox *fraTHD = nullptr;
    QLabel *lblVthd = nullptr;
    QLabel *lblCthd = nullptr;
    QGroupBox *fraPhase = nullptr;
    std::array<QRadioButton *, 3> optPhs{};
    QPushButton *cmdMeas = nullptr;
    QPushButton *cmdLoad = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QPushButton *cmdLog = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdOk = nullptr;
    // How the bar graph was last set up; none while the graph shows something else.
    struct BarGraphSetup {
        int grid, oddColour, evenColour, yScale, yMaximum;
        bool operator==(const BarGraphSetup &) const = default;
    };
    std::optional<BarGraphSetup> mBarGraph;
    QLabel *mStatus = nullptr;
    QElapsedTimer mStatusPainted;      // since the status text was last painted
    bool mProgressRun = false;         // the status shows a run of progress texts
};
