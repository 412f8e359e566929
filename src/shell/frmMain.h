// The main window of the station: the frame that start-up fills with the panel, the menus,
// the two toolbars and the status bar, start-up (Load, StartUp) and shut-down (QueryUnload).
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QIcon;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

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

    // ---------------------------------------------------------------------------------------
    // End of main panel
    // ---------------------------------------------------------------------------------------

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();
    void BuildToolbar2();
    QAction *AddMenuEntry(QMenu *menu, const char *name, const QString &caption);
    void OpenMenuWindow(const QString &entry);
    QIcon ToolbarPicture(const QString &key) const;
    void UpdateClock();

    QMap<QString, QAction *> mMenuEntries;
    QTimer *mClock = nullptr;
    bool mUnloaded = false;
};

// The one main window of the run, or nullptr before it exists (tests may run without it).
extern frmMain *gMainForm;
