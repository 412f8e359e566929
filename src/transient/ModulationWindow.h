// "Modulation Control": modulates the output voltage of chosen phases, or the output frequency,
// between Average + Depth and Average - Depth at a repetition rate for a run time, through the
// source's list system; keeps both settings in ".mod" files (File menu). Shown modeless from the
// Source menu; deleted when it closes.
#pragma once

#include <QMainWindow>
#include <array>

#include "platform/FileDialogs.h"
#include "transient/Modulation.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabBar;

class ModulationWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ModulationWindow(QWidget *parent = nullptr);

    void SetModulationDefaults(int index);
    // Record index into its frame's boxes (and, for the voltage record, the phase boxes).
    void ShowModulationSettings(int index);
    // The frame's boxes into record index.
    void ReadModulationFields(int index);
    void ClampRepRate(int index);
    void ClampRunTime(int index);
    // Programs, runs and ends one modulation of record index; the window's Start calls it.
    void RunModulation(int index);
    // Sets the source's frequency and voltage modes back to fixed.
    void SetFixedModes();
    // Writes both records to fileName; on failure says so and leaves the changed flag set.
    void Save_To_IniFile(const QString &fileName);
    // Reads both records from fileName (the boxes are not touched); false after saying why.
    bool LoadModulationFile(const QString &fileName);

    const ModulationRecords &Records() const { return mRecords; }
    bool Changed() const { return mChanged; }
    QString FileName() const { return mFileName; }
    bool Running() const { return mRunning; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    void tabModulation_Click(int tab);
    void cmdStart_Click();
    void cmdAbort_Click() { mAbort = true; }
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFAs_Click();
    // The question of unsaved changes when the window closes.
    void AskToSaveChanges();
    void ShowStatus(const QString &text);

    QTabBar *tabModulation = nullptr;
    std::array<QGroupBox *, 2> fraModMode{};
    std::array<QLineEdit *, 2> txtVnom{};
    std::array<QLineEdit *, 2> txtModDepth{};
    std::array<QLineEdit *, 2> txtModFreq{};
    std::array<QLineEdit *, 2> txtRunTime{};
    std::array<QLabel *, 2> lblAverageUnit{};
    std::array<QLabel *, 2> lblDepthUnit{};
    QGroupBox *fraPhase = nullptr;
    std::array<QCheckBox *, 3> chkPhase{};
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    CommonDialog dlgTestFile;

    ModulationRecords mRecords{};
    int mTab = 0;
    bool mAbort = false;
    bool mChanged = false;
    QString mFileName;
    bool mRunning = false;
    bool mCloseAfterRun = false;   // closed during a run: close once the run has unwound
};
