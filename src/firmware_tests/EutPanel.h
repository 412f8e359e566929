// The EUT measurement panel: scalar readings per phase ("Parameters"), each phase's voltage and
// current waveform ("Waveforms"), its current harmonics as bars ("Curr Graph") and as a table
// with limits and verdicts ("Curr Spectrum"). The MIL-STD-704 window and the test-table windows
// each embed one and configure it through EutPanelHost: where its limits and measurement files
// are, which test frequency is selected, and what the window does around an acquisition.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "firmware_tests/EutAcquisition.h"
#include "firmware_tests/EutFile.h"
#include "firmware_tests/TestFileCommon.h"
#include "link/SourcePolls.h"
#include "measure/HarmonicData.h"

struct EutScalarRules;

// Harmonic rows of the panel's grids unless the host asks for fewer.
constexpr int kEutHarmonicRows = 50;
struct EutScalarTexts;
class GraphControl;
class QGroupBox;
class QTabBar;
class SpreadGrid;

// What the host window tells the panel. Every member has a default that suits the MIL-STD-704
// revision A to F window.
struct EutPanelHost {
    // The distortion limits file (default: the program folder's MS704_Distortion_Limits.ini) and
    // the section of a power group (default "MS704_Group_" and the index).
    QString limitsFile;
    std::function<QString(int group)> limitsSection;
    // Folder of the measurement files (default: the program folder's Reports folder) and the
    // file's name for a test-frequency index (default "MeasData_", TestFrequencyName, ".txt").
    std::function<QString()> measFolder;
    std::function<QString(int index)> measFileName;
    // The window's selected test-frequency index (default 2, 400 Hz).
    std::function<int()> testFrequencyIndex;
    // Whether "Update" measures all three phases (default: the source is in multi-phase mode).
    std::function<bool()> updateAllPhases;
    // Progress texts (the window's status bar); none by default.
    std::function<void(const QString &)> status;
    // Run before an acquisition (the window refreshes its selections) and after its evaluation
    // (the window sends its own phase selection back to the source).
    std::function<void()> beforeAcquire;
    std::function<void()> afterEvaluate;
    // "Settings" on the "Waveforms" (tab 1) or "Curr Graph" (tab 2) page; "Display Volt Harm.".
    std::function<void(int tab)> settingsRequested;
    std::function<void()> voltageHarmonicsRequested;

    // ---- The test-table windows' rules (none of them by default) ----
    // The voltage THD row and its seventh text a phase in the measurement file; the voltage THD
    // reading; DC mode as the tables treat it (no frequency query, no harmonics, DC readings,
    // "Output n" graph titles, the harmonic pages empty). Read when the panel is built.
    bool tableRules = false;
    // 256-sample blocks of a display (default: the present period, 31.2 us when unset).
    std::function<int()> displayBlocks;
    // The unbalance is judged from this total VA on (default 30), against this curve (default
    // the MIL-STD-704 curve).
    float unbalanceFloorVa = 30;
    std::function<float(float totalVa)> unbalanceLimit;
    // The power-factor limits at a total VA; with both set the panel has the power-factor boxes
    // and judges the power factor after each acquisition.
    std::function<float(float totalVa)> pfLeadLimit, pfLagLimit;
    // The highest harmonic judged (rows above it read "BWL"); default: all 50.
    std::function<int()> harmonicBand;
    // A page of tabLoadMeas (0..3) was chosen.
    std::function<void(int tab)> tabShown;
    // The measurement file of a test-frequency index was written; or an acquisition at that index
    // did not get every reading and wrote none (what was acquired there before is not this one).
    std::function<void(int index)> acquired;
    std::function<void(int index)> notAcquired;
    // The power factor is judged against the limit that phase A's fundamental current angle
    // chooses (PowerFactorPassesByCurrentAngle), not by the sign of the reading.
    bool pfByCurrentAngle = false;
    // Run after the power-factor verdict and before the distortion verdict (a window reloads the
    // limits that suit the acquisition). False: the limits could not be chosen (a reading they
    // depend on did not come), and the distortion is judged neither way.
    std::function<bool(bool allPhases)> beforeThdVerdict;
    // Shows a failed acquisition's description (default: "Error in AcquireMeasData" and the
    // description, critical).
    std::function<void(const QString &description)> acquisitionFailed;

    // ---- Further table rules (off by default) ----
    // Harmonics the spectra, graphs, grids, limits and the file's spectra hold (1..50).
    int harmonicCount = kEutHarmonicRows;
    // Each phase's voltage harmonics are read after its current harmonics and kept in the file
    // after them; the harmonic grid gains the voltage percentage and the limit revised by it
    // ("Limit [B]" + 1.25 x "% VFund [C]"), against which the current is judged, and a
    // frequency below 16 Hz counts as 400 Hz there (see gridNeedsFrequency).
    bool voltageSpectra = false;
    // The section of the THD limit (default: the harmonic limits' section) and its default
    // text (default "12.0").
    std::function<QString(int group)> thdSection;
    QString thdDefault = QStringLiteral("12.0");
    // No power-factor limit applies: the panel has the power-factor boxes, and they read "n/a".
    bool pfNotJudged = false;
    // A measurement file that could not be read whole (file name, error, whether the spectrum
    // part failed); default: "could not be read completely".
    std::function<void(const QString &name, const QString &error, bool inSpectra)> readFailed;
    // The voltage and peak current read as fresh measurements (EutScalarRules::freshReadings),
    // and the power factor shown in simulation with the output on.
    bool freshReadings = false;
    float simulatedPowerFactor = 0.7f;
    // In DC mode the power reading is the DC power (EutScalarRules::dcPower).
    bool dcPower = false;
    // The peak current made up in simulation (EutScalarRules::simulatedPeakFromCurrent).
    bool simulatedPeakFromCurrent = false;
    // How the waveform capture starts the acquisition and asks for the record.
    EutCaptureRules capture;
    // In DC mode a file read leaves the power-factor and both distortion boxes as they are (the
    // file holds what they showed, which means nothing for a DC output).
    bool dcReadKeepsRatios = false;
    // A grid without an output frequency: by default the revised grid counts a frequency below
    // 16 Hz as 400 Hz and the plain grid places its rows at the frequency it has; with this set,
    // either grid refuses a frequency not above 0 with gridFrequencyMessage (exclamation) and
    // keeps its rows, and uses any other as it is.
    bool gridNeedsFrequency = false;
    QString gridFrequencyMessage = QStringLiteral("Division by zero\r\nError in Display_Spectrum_Grid");
    // In DC mode a fixed waveform scale runs from 0 to its maximum instead of +-maximum (a DC
    // output has no negative half).
    bool dcWaveScaleFromZero = false;
};

// How an acquisition ended.
enum class EutAcquireEnd {
    Stored,         // every reading came; judged and written to the measurement file
    Incomplete,     // a reading did not come: it was not judged, and no file was written
    SourceLost,     // the source fell silent or its link went: the rest was not asked, no file
    NotMade         // none made (one under way, no folder), or the file could not be written
};

class EutPanel : public QWidget {
    Q_OBJECT
public:
    explicit EutPanel(EutPanelHost host = {}, QWidget *parent = nullptr);

    // The host's settings; a window may change them while the panel lives.
    EutPanelHost &Host() { return mHost; }

    // ---- What the window calls ----
    // At the window's load: with the advanced-features option sets up and clears the graphs and
    // sets up the grids; without it hides the distortion row and the page tabs.
    void InitialiseDisplays();
    // One acquisition at the selected test frequency: phase A, or all three phases (with the VA
    // total and unbalance); evaluated and stored in the measurement file of that frequency. A
    // reading that did not come shows kNoReadingShown, judges nothing, is named in the failure
    // message and leaves the file unwritten.
    EutAcquireEnd AcquireMeasData(bool allPhases);
    // Loads the measurement file of a test-frequency index into the panel; a missing or unreadable
    // file is reported, changes nothing and gives false.
    bool LoadMeasData(int index);
    // Reads one power group's THD limit and harmonic limits into the panel.
    void LoadDistortionLimits(int group);
    // Judges the current THD of phase A (or all phases) against the limit box; a phase without a
    // reading (kNoReadingShown) leaves the verdict empty.
    void EvaluateCurrentThd(bool allPhases);
    // Shows (or hides, selecting phase A) the phase selectors and the phase B and C displays.
    void ShowPhaseDisplays(bool show);
    // The measurement file's full path for a test-frequency index.
    QString MeasFilePath(int index) const;
    bool Acquiring() const { return mAcquiring; }

    // ---- Graphs and grids ----
    void SetupWaveformGraph(GraphControl &graph, int phase, int subsets, int points);
    void ClearWaveformGraphs();
    // After the waveform graphs' settings changed: the graphs set up again for the present
    // record length (the host's display blocks when it has them), and the stored records of
    // phase A (all phases: A to C) shown again.
    void RedrawWaveforms(bool allPhases);
    // Two bar series (odd, even harmonics) of points pairs; automatic scale or 0..maximum.
    void SetupSpectrumGraph(GraphControl &graph, int phase, int subsets, int points, int grid, int oddColour,
                            int evenColour, bool automatic, float maximum);
    // Mode 0 absolute, 1 relative to the fundamental.
    void Display_Spectrum_Graph(GraphControl &graph, const HarmonicValues &spectrum, int phase, int mode);
    void RefreshSpectrumGraphs();
    void SetupSpectrumGrid(SpreadGrid &grid);
    void Display_Spectrum_Grid(SpreadGrid &grid, const HarmonicValues &spectrum);
    // The grid with the voltage columns: the limit revised by the voltage harmonic.
    void Display_Spectrum_Grid(SpreadGrid &grid, const HarmonicValues &currents, const HarmonicValues &voltages);

    // ---- Panel data ----
    std::vector<float> VoltageSamples = std::vector<float>(4096);
    std::vector<float> CurrentSamples = std::vector<float>(4096);
    std::array<std::vector<float>, 3> PhaseWaveformData{std::vector<float>(kEutWaveValues),
                                                        std::vector<float>(kEutWaveValues),
                                                        std::vector<float>(kEutWaveValues)};
    std::array<HarmonicValues, 3> PhaseCurrentSpectrum{};
    std::array<HarmonicValues, 3> PhaseVoltageSpectrum{};   // with voltageSpectra only

    // ---- Controls ----
    QPushButton *cmdUpdateMeas = nullptr;
    QPushButton *cmdDispSettings = nullptr;
    QTabBar *tabLoadMeas = nullptr;
    std::array<QWidget *, 4> fraMeas{};          // pages 1..4 at 0..3
    QLabel *lblPhases = nullptr;
    std::array<QLineEdit *, 3> txtVoltRMS{}, txtCurrRMS{}, txtInrush{}, txtPowerFactor{}, txtCurrDistortion{};
    // The test tables' voltage THD row and power-factor boxes (null without tableRules or the
    // power-factor curves).
    std::array<QLineEdit *, 3> txtVoltDistortion{};
    QLineEdit *txtPFLeadLimit = nullptr, *txtPFLagLimit = nullptr, *txtPFResult = nullptr;
    std::array<QLineEdit *, 4> txtPowerLev{};    // 3: the VA unbalance
    QLabel *lblCurrDistortion = nullptr;
    QLabel *lblUnBal = nullptr;
    QLabel *lblCDistLimit = nullptr;
    QLineEdit *txtFreqMeas = nullptr;
    QLineEdit *txtVATotal = nullptr;
    QLineEdit *txtCDistLimit = nullptr;
    QLineEdit *txtCDistResult = nullptr;
    QPushButton *cmdFileRead = nullptr;
    QPushButton *cmdVHarmonics = nullptr;
    QGroupBox *fraDispWave = nullptr, *fraDispSpectrum = nullptr, *fraDispTable = nullptr;
    std::array<QRadioButton *, 3> optPhsWave{}, optPhsSpectrum{}, optPhsTable{};
    std::array<GraphControl *, 3> pegoCurrent{};
    std::array<GraphControl *, 3> pegoSpectrum{};
    std::array<SpreadGrid *, 3> grdSpectrum{};

private:
    void BuildParametersPage(QWidget *page);
    void BuildPhasePage(QWidget *page, QGroupBox *&selector, std::array<QRadioButton *, 3> &options,
                        const char *optionName, const std::array<QWidget *, 3> &displays);
    void ShowTab(int tab);
    void Status(const QString &text) const;
    void ShowWaveform(int phase, int points);
    void MeasureAllScalars();
    void FailAcquisition(const QString &description);
    EutMeasurement CurrentMeasurement() const;
    void ApplyScalars(int phase, const EutScalarTexts &texts);
    void JudgePowerFactor(bool allPhases);
    int DisplayBlocks() const;
    bool TableDc() const;
    // True, after saying so, when the grids are to be refused for want of a frequency.
    bool GridFrequencyRefused() const;
    int ScalarTexts() const;
    EutScalarRules ScalarRules() const;
    EutFileShape FileShape() const;
    int GridColumns() const;
    int SpectrumPoints() const;
    void ShowSpectrum(int phase);
    void ShowNoSpectrum(int phase);
    void NoteMissing(int phase, const QString &what);
    QString MissingText() const;

    EutPanelHost mHost;
    FileRefusalNotice mLimitsRefusal;   // a damaged limits file, said once while the window is open
    int mGraphPoints = 0;       // points the waveform graphs are set up for
    bool mAcquiring = false;
    // The acquisition under way: its replies (a silent source is given up on) and the readings
    // that did not come, each with its phase (-1 for none).
    SourcePollWatch mReplies;
    QList<QPair<int, QString>> mMissing;
    // Whether each phase's spectra hold what was measured or loaded, not a reply that was none.
    std::array<bool, 3> mSpectrumRead{true, true, true};
};
