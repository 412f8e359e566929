// The parts the firmware test windows (DO-160 section 16, MIL-STD-704 A to F) have in the same
// form: the File, Run and Help menus with their string-table captions, the run column (Start,
// Abort, the estimate, Print, the output indicator and the nominal frequency), and the progress
// and status bars at the bottom. A window derives from the menus and the status area, whose
// pointers so become its named controls (DO-160 copies the menus, its File > New having a name of
// its own), and keeps the run column's pointers.
#pragma once

#include <QString>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class QWidget;

struct FirmwareWindowMenus {
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFNew = nullptr;
    QAction *mnuFOpen = nullptr;
    QAction *mnuFSave = nullptr;
    QAction *mnuFSAs = nullptr;
    QAction *mnuFPrint = nullptr;
    QAction *mnuFExit = nullptr;
    QMenu *mnuRun = nullptr;
    QAction *mnuRAll = nullptr;
    QAction *mnuRStop = nullptr;
    QAction *mnuHelp = nullptr;
};

// The menu bar of window; newName is the object name of File > New ("mnuFNew").
FirmwareWindowMenus BuildFirmwareMenus(QWidget *window, const QString &newName);

struct FirmwareRunColumn {
    QWidget *column = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QLabel *lblTestTime = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLabel *imgOutput = nullptr;
    QLabel *lblOutput = nullptr;
    QLabel *lblFType = nullptr;     // "Fnom:"
    QLabel *lblFNom = nullptr;      // "400 Hz", yellow on black
};

// The column of window's run controls, top to bottom.
FirmwareRunColumn BuildFirmwareRunColumn(QWidget *window);

// A window takes these as its own named controls (it derives from the area), and with them the
// status bar's two texts: the runner's simple text, which covers the panel while it is set, and
// the one panel, which printing writes.
struct FirmwareStatusArea {
    QProgressBar *ProgressBar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel1 = nullptr;     // the status bar's one panel, "Status"

    QString SimpleText() const;
    QString PanelText() const;
    void ShowPanelText(const QString &text);
    void ShowSimpleText(const QString &text);
};

// The progress bar and the status bar with its one panel, added to outer.
FirmwareStatusArea BuildFirmwareStatusArea(QWidget *window, QVBoxLayout *outer);
