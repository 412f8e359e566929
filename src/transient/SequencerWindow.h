// "Stimulus / Response Test Sequencer": the sequence sheet of up to 50 output steps with limits on
// five readings, its runs against the source (once, in a loop or step by step), the ".seq" sheet
// files with their ".ini" user data, and the printed sheet. Shown modeless from the Source menu;
// deleted when it closes, which during a run waits until the run has unwound.
#pragma once

#include <QMainWindow>
#include <array>

#include "link/SourcePolls.h"
#include "platform/FileDialogs.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabBar;
class QTimer;
class SpreadGrid;

class SequencerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SequencerWindow(QWidget *parent = nullptr);

    // Runs passes of the sheet on the selected phase until a pass ends and loop mode does not
    // apply. Chosen while a stopped pass still unwinds, it starts once that run has returned.
    void StartSequence();
    // One pass over the sheet on phase p (0..2) in output mode (0 AC, 1 DC, 2 AC+DC); false when
    // a run-time error ended it (another pass would only meet it again).
    bool RunSequence(int phase, int mode);
    // Judges the results of step row iStep (2, 5, 8, ...) against its limit rows; true on a failure.
    bool bCheckAgainstLimits(int iStep);
    // Chooses the voltage range for volts ("volt:rang"); errorText: the source's errors, or empty.
    void SelectVoltageRange(float volts, QString &errorText);
    // Prints the sheet with the report's header for output mode and phase index (0..2).
    void PrintSequenceReport(int mode, int phase);

    void InitSequenceGrid();
    void ResetSequenceSheet();
    void ReadSequenceUserData(const QString &iniFile);
    void WriteSequenceUserData(const QString &iniFile);

    SpreadGrid *Sheet() const { return grdSequence; }
    QString SequenceFile() const { return mSequenceFile; }
    bool SequenceChanged() const { return mSequenceChanged; }
    bool Running() const { return mRunning; }
    QString StatusText() const;
    // The phase index a run or print takes from the phase tabs.
    int SelectedPhase() const;

signals:
    // Every text shown in the status panel, as it is shown (a run's progress included).
    void statusShown(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildStatusBar();
    void Form_Activate();
    void ShowStatus(const QString &text);
    void UpdateClock();
    void SetRunState(bool running);
    void ShowFrequencyColumn();
    void ClearMeasData();

    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFSAs_Click();
    void mnuFPrint_Click();
    void mnuTRun_Click();
    void mnuTStop_Click();
    void SetMode(bool single);
    void grdSequence_Change();
    void grdSequence_RightClick(int col, int row);
    // Prepares the file dialog for Open or Save As.
    void PrepareDialog(const QString &filter, const QString &title);
    // The sheet into path and its user data beside it; false (after saying why) when the sheet
    // could not be written.
    bool SaveSequence(const QString &path);

    bool StopRequested() const;
    // Waits a step's dwell; false when a stop request ended it.
    bool Dwell(double seconds, int step);
    // Reads the five results of step row row into the sheet (made up from the step without a
    // link); returns the column headers of the readings that did not come, whose cells stay
    // empty.
    QStringList MeasureStep(int row, int mode, double volts, double current);
    // "Output OFF" ticked: the output switched off, so that it reaches the source, over a link
    // made again if it went (PutSourceBack); a source the readings found no longer answering is
    // told unconfirmed. Empty when it reached the source (or nothing was to be sent); otherwise
    // the status the pass ends with, named in a box unless the run already said why it gave up
    // (status, which this then completes). No further pass starts after it.
    QString SwitchOutputOffAsTicked(const QString &status);
    void EndOfPass(int phase, bool failed, QString &status);
    void SaveTestData(QString &status);

    QTabBar *tbsPhase = nullptr;
    SpreadGrid *grdSequence = nullptr;
    QGroupBox *fraUserData = nullptr;
    QLineEdit *txtTestedBy = nullptr;
    QLineEdit *txtEUT = nullptr;
    QLineEdit *txtComment = nullptr;
    QGroupBox *fraTestEnds = nullptr;
    QGroupBox *fraTestOptions = nullptr;
    std::array<QCheckBox *, 7> chkTestOption{};
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 3> mPanels{};
    QTimer *mClock = nullptr;
    CommonDialog dlgSequenceFile;

    QAction *mnuFNew = nullptr;
    QAction *mnuFOpen = nullptr;
    QAction *mnuFSave = nullptr;
    QAction *mnuFSAs = nullptr;
    QAction *mnuFPrint = nullptr;
    QAction *mnuTRun = nullptr;
    QAction *mnuTStop = nullptr;
    QAction *mnuTMNormal = nullptr;
    QAction *mnuTMSingle = nullptr;
    QAction *mnuTClear = nullptr;

    QString mSequenceFile;
    bool mSequenceChanged = false;
    bool AbortedByUser = false;
    int mStopFlag = 0;              // set with St&op disabled: the run's stop request
    bool mRunning = false;
    bool mRunPending = false;       // Run chosen while a stopped pass unwound
    bool mCloseAfterRun = false;    // closed during a run: close once it has unwound
    SourcePollWatch mReadings;      // the run's readings: the source stopped answering or its link went
    bool mRunOnLink = false;        // the run began with a link: its readings come from the source
    bool mNoFurtherPass = false;    // the source could not be put back, or its error queue not read
};
