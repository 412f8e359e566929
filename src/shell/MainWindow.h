// The main window of the station: the frame that start-up fills with the panel, the menus,
// the two toolbars and the status bar, start-up (Load, StartUp) and shut-down (QueryUnload).
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <array>
#include <memory>

#include "platform/FileDialogs.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QResizeEvent;
class QSlider;
class QToolButton;
class QIcon;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class SplashWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // ---------------------------------------------------------------------------------------
    // Start-up and shut-down
    // ---------------------------------------------------------------------------------------

    // The Load handler: the second-copy question, the locale's decimal character and StartUp.
    // commandLine is the program's arguments as one text. Returns false when the user chose
    // not to start a second copy: the program must then end at once, touching nothing.
    bool Load(const QString &commandLine);

    // The start-up sequence: settings, branding, detection of the source, options, limits,
    // setup file or steady-state read-back, the panel and the window named by "/O".
    void StartUp();

    // The shut-down: saves the settings, makes the source safe, hands it back to local
    // control and closes the link. Runs once; closing the window by any means comes here.
    void QueryUnload();

    // ---------------------------------------------------------------------------------------
    // Toolbars and status bar
    // ---------------------------------------------------------------------------------------

    void BuildToolbar();
    void BuildStatusBar();
    // Writes the link in use into panel 5 and shows the simulation label in simulation only.
    void ShowInterfaceStatus();
    // Puts the logo button for the branding in gManufacturer on Toolbar2.
    void ShowManufacturerLogo();

    // The button of Toolbar1 at its one-based position (separators count), or nullptr.
    QAction *ToolbarButton(int position) const;
    // Runs the menu entry of a Toolbar1 button key; an unknown key does nothing.
    void Toolbar1_ButtonClick(const QString &key);
    // Any button of Toolbar2 opens the About window.
    void Toolbar2_ButtonClick();

    // Text of status-bar panel 1..5 (read and written).
    QString StatusPanel(int panel) const;
    void SetStatusPanel(int panel, const QString &text);

    // The menu entry of that control name, or nullptr.
    QAction *MenuEntry(const QString &name) const;

    // Runs the Click handler of the menu entry of that control name (as the toolbar and the
    // "/O" command-line option do); false when there is no such entry.
    bool RunMenuEntry(const QString &name);

    // ---------------------------------------------------------------------------------------
    // Window variables shared by the main window's modules
    // ---------------------------------------------------------------------------------------

    bool mPanelReady = false;       // control handlers send to the source only while set
    bool mInitBusy = false;         // InitControls is running
    float mMaxCurrent = 0;          // top of the current-limit range
    QString mSetupFileName;         // current setup file, target of File > Save

    // Controls of the frame.
    QToolBar *Toolbar1 = nullptr;
    QFrame *Toolbar2 = nullptr;        // bottom bar: lock box, register controls, logo
    QStatusBar *StatusBar1 = nullptr;
    QLabel *lblDemoMode = nullptr;
    QCheckBox *chkFront = nullptr;   // "Front Panel Loc&k", ticked in the design
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdRecall = nullptr;
    QComboBox *cmbNvm = nullptr;

    // The detection failure text of the last start-up (empty when the source was found or no
    // link was configured).
    QString mDetectFailureText;

    // ---------------------------------------------------------------------------------------
    // Main panel
    // ---------------------------------------------------------------------------------------

    // The container of the steady-state panel, in the middle of the window.
    QWidget *fraPanel = nullptr;
    // Rebuilds the whole panel from the program's picture of the source.
    void InitControls();

    // Builds the panel's controls into fraPanel with their names, captions and places. Runs once;
    // InitControls calls it when the frame has not.
    void BuildPanelControls();

    // The rebuild's routines, in the order InitControls runs them.
    void SetupSliders();
    void ShowModelFeatures();
    void ShowOptionMenus();
    void FillRegisterList();
    void FillClipLevels();
    void FillWaveformLists();
    void ShowPhaseMode();
    void EnablePhaseSelectors();
    void ShowProtectionAndRange();
    void ShowCurrentLimitRange();
    void ShowSteadyState();
    void ArrangeOutputFrames();
    // phaseMode 1: multi-phase layout, 0: single phase.
    void ShowPhaseControls(int phaseMode);
    // The current (A) available at phase A's programmed voltage, from the model.
    float MaxCurrentAtVoltage();

    // Value entry: the Enter key in the four boxes, and the sliders' events.
    void txtFreq_Enter();
    void txtAmpc_Enter();
    void txtCurc_Enter();
    void txtPhsc_Enter();
    void hscAmp_Change();
    void hscAmp_Scroll();
    void hscCur_Change();
    void hscCur_Scroll();
    void hscPhase_Scroll();
    void hscFreq_Scroll();
    void hscFreq_MouseUp();

    // The per-phase setters: show the value on the selected phases and, while the panel is
    // live, store it in their records and send it. Each phase keeps exactly what it was sent
    // (a phase lowered to its own maximum holds that maximum).
    void SetPhaseVoltage(float volts);
    void SetPhaseCurrentLimit(float amps);
    void SetPhaseAngle(float degrees);
    // Every phase that the unit has is ticked (and enabled): the coupled commands apply.
    bool AllPhasesSelected();

    bool mShowingSteadyState = false;   // ShowSteadyState is running
    bool mShowingPhaseMode = false;     // ShowPhaseMode is running
    int mVoltScale = 10;                // slider steps per volt of hscAmp
    int mCurrentScale = 100;            // slider steps per ampere of hscCur
    int mPhaseScale = 10;               // slider steps per degree of hscPhase
    int mFreqScale = 10;                // slider steps per hertz of hscFreq

    // Frames
    QGroupBox *fraFreq = nullptr;
    QGroupBox *fraImpedance = nullptr;
    QGroupBox *fraMode = nullptr;
    QGroupBox *fraOutput = nullptr;
    QGroupBox *fraWave = nullptr;
    QGroupBox *fraRelay = nullptr;
    QGroupBox *fraRange = nullptr;
    QGroupBox *fraPhase = nullptr;
    QGroupBox *fraProt = nullptr;
    QGroupBox *fraSense = nullptr;
    QGroupBox *fraClip = nullptr;
    QGroupBox *fraIvra = nullptr;

    // Frequency
    QSlider *hscFreq = nullptr;
    QLineEdit *txtFreq = nullptr;
    QLabel *lblFmin = nullptr;
    QLabel *lblFMax = nullptr;
    QLabel *lblFreq = nullptr;

    // Output impedance (kept hidden) and regulation
    QCheckBox *chkImpedance = nullptr;
    QLineEdit *txtResistive = nullptr;
    std::array<QToolButton *, 2> spnResistive{};
    QPushButton *cmdFlickZ = nullptr;
    QLabel *lblResistive = nullptr;
    QLabel *lblOhms = nullptr;
    QCheckBox *chkALC = nullptr;
    QCheckBox *chkALTrip = nullptr;

    // Amplitude, current limit and phase angle rows, per phase A, B, C
    QLabel *lblVolt = nullptr;
    QLabel *lblCLim = nullptr;
    QLabel *lblPhase = nullptr;
    QSlider *hscAmp = nullptr;
    QSlider *hscCur = nullptr;
    QSlider *hscPhase = nullptr;
    QLineEdit *txtAmpc = nullptr;
    QLineEdit *txtCurc = nullptr;
    QLineEdit *txtPhsc = nullptr;
    std::array<QCheckBox *, 3> chkPh{};
    std::array<QLabel *, 3> lblAmp{};
    std::array<QLabel *, 3> lblCur{};
    std::array<QLabel *, 3> lblPhs{};
    std::array<QRadioButton *, 3> optPhaseSelect{};
    QFrame *shpPhaseBox = nullptr;

    // Waveforms and clipped sine, per phase
    std::array<QComboBox *, 3> cmbWave{};
    std::array<QLabel *, 3> lblWave{};
    std::array<QComboBox *, 3> cmbClip{};
    QLabel *lblTHD = nullptr;

    // Switches (their handlers belong to the output-switch module)
    std::array<QRadioButton *, 2> optRelay{};
    std::array<QRadioButton *, 2> optRange{};
    std::array<QRadioButton *, 2> optPhase{};
    std::array<QRadioButton *, 2> optProt{};
    QLineEdit *txtCLDelay = nullptr;
    std::array<QToolButton *, 2> spnCLDelay{};
    std::array<QRadioButton *, 2> optSense{};
    std::array<QRadioButton *, 2> optIvra{};

    // Keeps the bottom bar's buttons and the simulation label in place, then repaints Toolbar1
    // once the size has settled.
    void resizeEvent(QResizeEvent *event) override;

private:
    void ConnectPanelHandlers();
    QAction *PanelMenuEntry(const char *name) const;
    void ShowMenuEntry(const char *name, bool visible);
    void ShowToolbarButton(int position, bool visible);
    void AmplitudeSliderSteps(int position, bool scrolling);
    void CurrentSliderSteps(int position);
    float FrequencyFloorForPanelVoltage() const;
    int AnglePhase() const;   // the phase whose selector is set, -1 when none is
    void RefuseEntry();
    QTimer *mToolbarRepaint = nullptr;

public:

    // ---------------------------------------------------------------------------------------
    // End of main panel
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Window menus
    // ---------------------------------------------------------------------------------------

    // Source > Model...: the model dialog; in simulation, after OK, the model defaults and the
    // panel for the chosen model.
    void mnuSModel_Click();
    // Source > Interface...: the interface dialog; after OK the model defaults, a fresh read of
    // a connected source and the panel; after Cancel the link kind and model it had before.
    void mnuSInter_Click();

    // The other entries, each showing its window (see MenuWindows.h) with the steps around it.
    void mnuSTrans_Click();
    void mnuSListEdit_Click();
    void mnuSSequencer_Click();
    void frmSModulation_Click();
    void mnuSInit_Click();
    // With a link the limits are read first; OK rebuilds the panel.
    void mnuSConf_Click();
    // Calibration: the password, the regulation state kept around the modal window and
    // restored after it, then the source read back.
    void mnuSCalOutput_Click();
    void mnuSCalMeas_Click();
    void mnuSCalRep_Click();
    // The source is read back at once, while the check window is open.
    void mnuSCalCheck_Click();
    void mnuSSelftest_Click();
    void mnuSDisplay_Click();
    // The waveform windows; afterwards the waveform lists are refilled (quietly after
    // Harmonics, live after Arbitrary).
    void mnuWHarm_Click();
    void mnuWArb_Click();
    void mnuWLibrary_Click();
    void mnuMStand_Click();
    void mnuMAnal_Click();
    void mnuMLimits_Click();
    void mnuMWave_Click();
    void mnuMData_Click();
    void mnuOViewer_Click();
    void mnuOMacros_Click();
    void mnuOReports_Click();
    void mnuOGUISettings_Click();
    void mnuOScope_Click();
    // The firmware test windows: the range question (MIL-STD-704 only) and the nominal-supply
    // test first, the toolbar and the Applications menu disabled while the window is open, the
    // source read back after it.
    void mnuAMilAdvanced_Click();
    void mnuAMilLegacy_Click();
    void mnuADO160FW_Click();
    // The test-table windows; each sets its open flag in gTestFormState once shown.
    void mnuADO160Tables_Click();
    void mnuAABDTables_Click();
    void mnuAABDA350Tables_Click();
    void mnuAABDTransients_Click();
    void mnuAAirbusAMDTables_Click();
    void mnuAB787Tables_Click();
    void mnuAIEC411_Click();
    void mnuHContents_Click();
    void mnuHAbout_Click();

    // Refills the three waveform lists from gWaveformNames (entries 0 to gWaveformCount) and
    // selects each phase's Waveform, when the waveform frame is shown. live false: quiet, with
    // mPanelReady cleared and an index past the list cut to its last item; live true: each
    // list's Click handler runs as for a user's choice and may send the phase's waveform.
    // lowerPastEnd: a live refill cuts an index past the list to its last item too (after a
    // register was stored or deleted).
    void RefillMainWaveLists(bool live, bool lowerPastEnd = false);

private:
    void ReReadSource();
    void RunCalibrationWindow(const char *form);
    void RunFirmwareTestWindow(const char *form, bool milStd, const QString &refusal);
    void ShowTestTableWindow(const char *form, int openFlag);
    void EnableTestWindowGate(bool enabled);

public:
    // ---------------------------------------------------------------------------------------
    // End of window menus
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Output switches, registers and setup files
    // ---------------------------------------------------------------------------------------

    // Connects the switch, register and File-menu handlers to their controls (building the
    // panel's controls first when they are not yet), and installs the command layer's
    // front-panel tick and the Activate refresh. The constructor calls it; later calls do nothing.
    void ConnectSwitchHandlers();

    // Handlers of the output switches; each control array's handler takes the element's index.
    // They bring gSteadyState into line with the control and send only while mPanelReady is
    // set (the front-panel lock always acts).
    void optRelay_Click(int index);
    void optRange_Click(int index);
    void optPhase_Click(int index);
    void optPhaseSelect_Click(int index);
    void optSense_Click(int index);
    void optProt_Click(int index);
    void spnCLDelay_Click(int index);     // 0 up, 1 down
    void txtCLDelay_Enter();
    void chkALC_Click();
    void chkALTrip_Click();
    void chkFront_Click();
    void cmbWave_Click(int index);
    void cmbClip_Click(int index);
    void optIvra_Click(int index);

    // Setup registers of the source: save into and recall from the register chosen in cmbNvm.
    void cmdSave_Click();
    void cmdRecall_Click();

    // Sends the whole gSteadyState to the source (nothing without a link): phase mode first,
    // waiting for the source to switch when it differs, then the scalar settings, each phase's
    // voltage, current limit, angle and clip level, and the output relay last.
    void ApplySteadyState();

    // The Activate refresh: re-reads limits and steady state from a connected source while no
    // meter cycle runs, then shows the steady state, phase mode and waveform lists. displayOnly:
    // the source is not read (the window came back during a read of limits or catalogue).
    void Form_Activate(bool displayOnly = false);

    // Reads the setup file at path; a file for this model is taken whole, sent to the source and
    // shown. A file for another model, or one that cannot be read completely, is refused with a
    // message and changes nothing. True when the file was taken.
    bool LoadSetupFile(const QString &path);
    // Writes gModelIndex and gSteadyState to path, replacing any file of that name. True when
    // written; a failure is shown and leaves any earlier file as it was.
    bool SaveSetupFile(const QString &path);

    // File menu.
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFSave_Click();
    void mnuFAs_Click();
    void mnuFPrintSet_Click();

    bool mLoadingSetup = false;     // a loaded setup is being shown: the range switch keeps volts
    CommonDialog dlgmain;           // the File menu's dialogs; each opens with the last name

private:
    bool ConfirmZeroCurrent(bool registerWording);
    void RebuildPanel();
    void CheckSourceErrors();
    void SetClDelay(float seconds, const QString &sendMask);
    void ZeroAmplitude();
    void RescaleCurrentSlider();
    void PlaceCurrentPosition(int position);
    void SwitchPhaseMode(bool multi);   // optPhase's steps, under its trap
    void SelectWaveform(int phase);     // cmbWave's steps, under its trap
    bool IsLiveCurrentPhase(int phase) const;
    void InstallActivateRefresh();
    void RunRequestedActivate();
    void EnableMenusForRefresh(bool enabled);

    bool mSwitchHandlersConnected = false;
    bool mSenseBusy = false;        // optSense's handler is running
    bool mActivateBusy = false;     // the Activate refresh is running
    bool mActivatedOnce = false;    // the window has been activated since it was shown
    bool mFormActiveSinceActivate = false;  // another form had the focus since then
    bool mActivateDisplayOnly = false;      // the requested refresh reads nothing from the source
    QTimer *mActivateTimer = nullptr;       // runs a requested refresh from the event loop

public:
    // ---------------------------------------------------------------------------------------
    // End of output switches, registers and setup files
    // ---------------------------------------------------------------------------------------

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void StartUpSteps(std::unique_ptr<SplashWindow> &splash);
    void LoadCommandLineSetup(const QString &path);
    void BuildMenus();
    void BuildToolbar2();
    QAction *AddMenuEntry(QMenu *menu, const char *name, const QString &caption);
    QIcon ToolbarPicture(const QString &key) const;
    void UpdateClock();

    QString mCommandLine;           // the program's arguments, as Load was given them
    QMap<QString, QAction *> mMenuEntries;
    QTimer *mClock = nullptr;
    bool mUnloaded = false;
};

// The one main window of the run, or nullptr before it exists (tests may run without it).
extern MainWindow *gMainForm;
