// "Harmonics Generation": the engineer types the amplitudes and phases of the fundamental and
// of the harmonics 2 to 50 into two grids, previews the synthesised period (V-t) or the bars of
// the table (Harm.), keeps tables in .hwv files (the last one in lastsave.$$$, back at the next
// opening), writes the waveform beside a saved table as an .abw file, and stores the waveform in
// one of the source's waveform registers or clears a register.
// Shown modeless from the Waveforms menu; the table and waveform live with the window.
#pragma once

#include <QMainWindow>
#include <array>

#include "platform/FileDialogs.h"
#include "waveform/HarmonicSynthesis.h"

class GraphControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SpreadGrid;
class UploadRun;

class HarmonicsGenerationWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HarmonicsGenerationWindow(QWidget *owner = nullptr);
    ~HarmonicsGenerationWindow() override;

    // ---- Synthesis ----
    // Synthesises SynthWave from the grids as they stand, with the two progress texts in the
    // status bar.
    void SynthesizeHarmonics();
    // Raises the fundamental's amplitude to 50 when it reads as less (not while gArbRestriction).
    void CheckFundamental();
    // Synthesises and plots, Transfer disabled meanwhile. A preview asked for while one runs
    // (an edit let through during the synthesis) runs once more when it ends.
    void PreviewHarmonics();

    // ---- Graph ----
    // The V-t view: black, white text, the series bright green, angle labels every 128 points,
    // "Voltage", y fixed to +-1.1 PeakVolts; grid lines both ways when grid.
    void SetupVoltageTimeGraph(int series, int points, bool grid);
    // The Harm. view: white, black text, odd bars light blue and even bars light red side by
    // side at "Fund", "3" .. "49", y fixed 0 to 100.
    void SetupSpectrumGraph(int series, int points, bool grid);
    // Shows the last synthesis (V-t, with its RMS in the title) or the amplitude cells as they
    // are now (Harm.), and the frame caption with WaveName. Never synthesises.
    void PlotHarmonics();

    // ---- Table files ----
    // Reads a table file into the grids (rows read before a failure stay) and sets WaveName from
    // its name. False, with the reason in error, when it cannot be read whole or named.
    bool LoadHarmonicTable(const QString &path, QString &error);
    // Writes the grids' texts to a table file and sets WaveName from its name.
    bool SaveHarmonicTable(const QString &path, QString &error);
    // Writes SynthWave normalised to PeakVolts as a waveform file.
    bool SaveSynthesizedWave(const QString &path, QString &error);

    // ---- State ----
    std::array<float, kSynthPoints> SynthWave{};
    float PeakVolts = 0;
    QString WaveName;
    // The table as the grids show it.
    HarmonicCells Cells() const;
    QString StatusText() const;
    // A transfer or deletion is talking to the source.
    bool SourceBusy() const { return mSourceBusy; }

    SpreadGrid *grdOdd = nullptr;
    SpreadGrid *grdEven = nullptr;
    GraphControl *Pego1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Construction and load
    void BuildControls();
    QWidget *BuildSideColumn();
    void SetupHarmonicGrids();
    void PresetFundamental();
    void Form_Load();

    // Event handlers
    void grdOdd_Change();
    void grdEven_Change();
    void grdOdd_LostFocus();
    void optView_Click();
    void chkGrid_Click();
    void chkAutoPreview_Click();
    void cmdPreview_Click();
    void cmbWaveform_Click(int index);
    void cmdClear_Click();
    void cmdDelete_Click();
    void cmdTransfer_Click();
    // Sends SynthWave under name and checks the source's errors; true when the register may
    // take the name.
    bool TransferSynthWave(const QString &name);
    void cmdLoad_Click();
    void cmdSaveAs_Click();
    void CloseWindow(int dialogResult);

    // Helpers
    void PutCells(const HarmonicCells &cells);
    void SetStatus(const QString &text);
    void PrepareFileDialog(const QString &fileName, const QString &title);
    // WaveName becomes the name of the file at path.
    bool TakeWaveName(const QString &path, QString &error);
    void UpdateSourceButtons();
    // Counts a synthesis or source exchange that lets window input through; closing waits for
    // the last of them to end.
    void EnterBusy();
    void LeaveBusy();

    CommonDialog dlgFile;
    int mBusy = 0;
    bool mPreviewing = false;
    bool mPreviewAgain = false;
    bool mSourceBusy = false;
    UploadRun *mUpload = nullptr;   // the upload under way, which the Transfer button stops
    int mPendingClose = -2;         // -2 none; -1 the close box; 0 Cancel; 1 Close

    QGroupBox *fraPreview = nullptr;
    std::array<QRadioButton *, 2> optView{};
    QCheckBox *chkGrid = nullptr;
    QCheckBox *chkAutoPreview = nullptr;
    QPushButton *cmdLoad = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdDelete = nullptr;
    QComboBox *cmbWaveform = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLabel *mStatus = nullptr;
};
