// "Arbitrary Waveforms": the workbench of the 1024-point working waveform. It shows the waveform
// in volts with its RMS value, lets the engineer draw on it with the right mouse button (the left
// one zooms, Z undoes the zoom), opens the point editor and the standard library, loads and
// saves waveform files (.abw), and lists the source's waveform registers.
// Shown modeless from the Waveforms menu; the working waveform outlives the window.
#pragma once

#include <QMainWindow>
#include <QVector>
#include <array>

#include "platform/FileDialogs.h"
#include "waveform/TransferGate.h"

class GraphControl;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class UploadRun;

class ArbitraryWaveformWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ArbitraryWaveformWindow(QWidget *owner = nullptr);
    ~ArbitraryWaveformWindow() override;

    // ---- Graph ----
    // Prepares the graph for subsets series of points points: black with white text, the
    // series bright green, the angle labels, "Voltage", no grid, lines, y fixed to +-1.1 peak.
    void SetupWaveGraph(int subsets, int points);
    // Shows points 0..1022 of the working waveform in volts, the frame caption with WaveName
    // and the RMS title.
    void PlotWaveform();

    // ---- Waveform files ----
    // Writes points 0..1023 to path; WaveName then comes from the file name. False, with the
    // reason in error, when the file cannot be written.
    bool SaveWaveFile(const QString &path, QString &error);
    // Reads path (a bare name is taken in the program folder) into the working waveform by the
    // reading rule and sets WaveName from its file name; a failure is shown.
    void LoadWaveFile(const QString &path);

    // ---- State ----
    QString WaveName;
    int LastPoint = 0;
    float PeakVolts = 0;
    bool Drawing = false;
    int AnchorPoint = 0;
    double AnchorVolts = 0;

    QString StatusText() const;
    // True while a transfer to the source runs (Transfer and Delete are disabled meanwhile).
    bool TransferRunning() const { return mTransfer.Busy(); }

    GraphControl *Pego1 = nullptr;

protected:
    // A close while a transfer runs waits until the transfer has ended.
    void closeEvent(QCloseEvent *event) override;

private:
    // Construction
    void BuildControls();
    QWidget *BuildSideColumn();
    void Form_Load();
    void Form_Activate();

    // Event handlers
    void Pego1_MouseDown(QMouseEvent *event);
    void Pego1_MouseMove(QMouseEvent *event);
    void Pego1_MouseUp(QMouseEvent *event);
    void optView_Click(int index);
    void chkGrid_Click();
    void cmbWaveform_Click(int index);
    void cmdLoad_Click();
    void cmdSaveAs_Click();
    void cmdEdit_Click();
    void cmdLibrary_Click();
    void cmdTransfer_Click();
    void cmdDelete_Click();
    void cmdDSO_Click();
    bool StoreInSource();
    void ReturnFromDialog();
    void CloseWindow(int dialogResult);

    // Helpers
    void SetStatus(const QString &text);
    void ShowRmsTitle();
    void PrepareFileDialog(const QString &fileName, const QString &title);

    CommonDialog dlgFile;
    QVector<double> mVolts;         // the graph's series: points 0..LastPoint - 1 in volts
    TransferGate mTransfer;
    UploadRun *mUpload = nullptr;   // the upload under way, which the Transfer button stops

    QGroupBox *fraPreview = nullptr;
    std::array<QRadioButton *, 2> optView{};
    QCheckBox *chkGrid = nullptr;
    QPushButton *cmdLoad = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QPushButton *cmdDelete = nullptr;
    QLabel *lblWaveform = nullptr;
    QComboBox *cmbWaveform = nullptr;
    QPushButton *cmdLibrary = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDSO = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLabel *mStatus = nullptr;
};
