// The parts the firmware test windows (DO-160 section 16, MIL-STD-704 D to F and A to F) have in
// the same form: the File, Run and Help menus with their string-table captions, the run column
// (Start, Abort, the estimate, Print, the output indicator and the nominal frequency), the
// progress and status bars at the bottom, and the option frames with the phase options' rules.
// FirmwareTestWindow puts them together; its windows so take the menus' and the status area's
// pointers as their named controls.
#pragma once

#include <QList>
#include <array>
#include <functional>
#include <span>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QObject;
class QProgressBar;
class QPushButton;
class QRadioButton;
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

// The run column's controls.
struct FirmwareRunControls {
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdAbort = nullptr;
    QLabel *lblTestTime = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLabel *imgOutput = nullptr;
    QLabel *lblOutput = nullptr;
    QLabel *lblFType = nullptr;     // "Fnom:"
    QLabel *lblFNom = nullptr;      // "400 Hz", yellow on black
};

struct FirmwareRunColumn : FirmwareRunControls {
    QWidget *column = nullptr;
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

// ---- The options of the selection columns ---------------------------------------------------

// A titled frame named frameName in column with an option a caption, one under another, each
// named optionName_index ("optStandard_2") and kept in options (as many as captions).
QGroupBox *FirmwareOptionFrame(QWidget *column, const QString &frameName, const QString &title,
                               const QString &optionName, std::span<const QString> captions,
                               std::span<QRadioButton *> options);
// The phase frame ("fraPhase") in column with the options A, B, C and All.
QGroupBox *FirmwarePhaseFrame(QWidget *column, std::array<QRadioButton *, 4> &optPhase);
// Runs selected (in context) whenever one of options becomes the selected one.
void OnOptionSelected(QObject *context, std::span<QRadioButton *const> options, const std::function<void()> &selected);
// The index of the selected option (the last one, 0 if none).
int LastCheckedOption(const QList<QRadioButton *> &options);

// Load: the three single-phase options (A, B, C, then "All") numbered 1 to 3 on the first model
// family, lettered on the others.
void NamePhaseOptions(const QList<QRadioButton *> &optPhase);
// Activate: on a multi-phase source every phase offered (but B on a split-phase one) and "All"
// selected; on a single-phase one only A, selected, with the frame greyed.
void OfferPhaseOptions(QGroupBox *fraPhase, const QList<QRadioButton *> &optPhase);
