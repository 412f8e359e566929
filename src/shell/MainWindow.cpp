// Main window frame: construction, menus, the two toolbars, the status bar and the dispatch of
// menu entries and toolbar buttons to the windows they open.
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "link/Globals.h"
#include "link/MainWindowHooks.h"
#include "link/StatusPanel.h"
#include "platform/ProgressWindow.h"
#include "platform/TextPicture.h"
#include "station/MainWindowServices.h"
#include "station/Settings.h"

// Pointer to the run's main window. Every hook below checks it or returns it, so a call made while
// it is null does nothing or returns null or empty.
MainWindow *gMainForm = nullptr;

namespace {

// Lower layers name no window: they reach the run's main window (gMainForm) through these.
void InstallMainWindowHooks()
{
    // Sets the main window's title to the caption passed in by lower layers.
    SetMainWindowCaptionHook([](const QString &caption) {
        if (gMainForm)
            gMainForm->setWindowTitle(caption);
    });
    // The box is changed only when its state differs from the one asked for, so an unchanged lock
    // emits no toggled signal.
    SetFrontPanelLockHook([](bool ticked) {
        if (!gMainForm)
            return;
        // The box is found by object name, so the hook depends only on the name "chkFront" that
        // BuildToolbar2 gives it.
        auto *box = gMainForm->findChild<QAbstractButton *>(QStringLiteral("chkFront"));
        if (box && box->isChecked() != ticked)
            box->setChecked(ticked);
    });
    // The progress-window owner is the main window itself, or null when none exists.
    SetProgressOwnerLookup([]() -> QWidget * { return gMainForm; });
    // A read-back that finds the link gone puts the station into simulation: show it.
    SetLinkChangedHook([] {
        if (gMainForm)
            gMainForm->ShowInterfaceStatus();
    });
    SetMainWindowWidgetHook([]() -> QWidget * { return gMainForm; });
    // The six output-related frames are returned in this fixed order. With no main window the list
    // is empty.
    SetMainWindowOutputFramesHook([]() -> QList<QGroupBox *> {
        if (!gMainForm)
            return {};
        return {gMainForm->fraOutput, gMainForm->fraFreq, gMainForm->fraWave,
                gMainForm->fraRelay,  gMainForm->fraRange, gMainForm->fraPhase};
    });
    SetMainWindowWaveListsHook([] {
        if (gMainForm)
            gMainForm->RefillMainWaveLists(true, true);
    });
}

// Widths of the status-bar panels, in pixels at the usual 15 twips a pixel.
constexpr int kPanelStatusMin = 3500 / 15;
// Integer division gives 56 pixels for the date and 53 for the time; the status minimum above
// gives 233.
constexpr int kPanelDateWidth = 850 / 15;
constexpr int kPanelTimeWidth = 800 / 15;
// 1000/15 gives 66 pixels.
constexpr int kPanelRelayMin = 1000 / 15;
// 1200/15 gives 80 pixels.
constexpr int kPanelLinkMin = 1200 / 15;

// One button of Toolbar1: an empty key is a separator.
struct ToolbarButtonRow {
    // Becomes the button's object name, and it is what Toolbar1_ButtonClick matches.
    const char *key;
    // Key looked up in kImageList1. It can differ from key, as in the power-on row: key
    // tb-power_on, picture tb-poweron.
    const char *picture;
    const char *toolTip;
    const char *menuEntry;   // control name of the menu entry the button runs
};

// The order is binding: the panel shows and hides buttons by their one-based position.
constexpr ToolbarButtonRow kToolbar1[] = {
    {"", "", "", ""},
    {"tb-filenew", "tb-filenew", "Reset to Defaults", "mnuFNew"},
    {"tb-fileopen", "tb-fileopen", "Open Setup File", "mnuFOpen"},
    {"tb-filesave", "tb-filesave", "Save Setup", "mnuFSave"},
    {"", "", "", ""},
    {"tb-transients", "tb-transients", "Transients", "mnuSTrans"},
    {"tb-sequencer", "tb-sequencer", "Output Sequencer", "mnuSSequencer"},
    {"tb-power_on", "tb-poweron", "Power on Settings", "mnuSInit"},
    {"tb-configuration", "tb-configuration", "AC Source Configuration", "mnuSConf"},
    {"tb-interface", "tb-interface", "Interface Settings", "mnuSInter"},
    {"tb-busmonitor", "tb-busmonitor", "Open bus monitor window", "mnuOViewer"},
    {"", "", "", ""},
    {"tb-harmwave", "tb-harmwave", "Create harmonic waveforms", "mnuWHarm"},
    {"tb-arbwave", "tb-arbwave", "Create arbitrary waveforms", "mnuWArb"},
    {"", "", "", ""},
    {"tb-measurements", "tb-measurements", "Display standard measurement window", "mnuMStand"},
    {"tb-harmonics", "tb-harmonics", "Display harmonic analysis window", "mnuMAnal"},
    {"tb-trace", "tb-trace", "Display waveform capture window", "mnuMWave"},
    {"", "", "", ""},
    {"tb-do160", "tb-do160", "RTCA DO-160 Test window", "mnuADO160Tables"},
    {"tb-ms704", "tb-ms704", "MIL STD-704 A-F Test window (MS704 mode)", "mnuAMilAdvanced"},
    {"tb-mil704", "tb-mil704", "MIL STD-704 D-F Test window (MIL704 mode)", "mnuAMilLegacy"},
    {"tb-Abd010018", "tb-Abd010018", "Airbus ABD0100.1.8 Test window", "mnuAABDTables"},
    {"tb-A350", "tb-A350", "Airbus ABD0100.1.8.1 A350 Test window", "mnuAABDA350Tables"},
    {"tb-AMD24", "tb-AMD24", "Airbus AMD24 Test window (SW)", "mnuAAirbusAMDTables"},
    {"tb-b787", "tb-b787", "Boeing 787B3-0147  Test window", "mnuAB787Tables"},
    {"", "", "", ""},
    {"tb-iec411", "tb-iec411", "EN/IEC61000-4-11 Voltage Dips Test window", "mnuAIEC411"},
    {"tb-help", "tb-help", "On line Help", "mnuHContents"},
};

// Short texts drawn on the toolbar pictures (the image list of the design).
struct PictureRow {
    const char *key;
    const char *text;
};
// Searched in order by ToolbarPicture. A picture key not listed here gives an empty icon.
constexpr PictureRow kImageList1[] = {
    {"tb-filenew", "New"},     {"tb-fileopen", "Open"},    {"tb-filesave", "Save"},
    {"tb-transients", "Trn"},  {"tb-sequencer", "Seq"},    {"tb-poweron", "PwOn"},
    {"tb-configuration", "Cfg"}, {"tb-interface", "I/F"}, {"tb-busmonitor", "Bus"},
    {"tb-harmwave", "HGen"},   {"tb-arbwave", "Arb"},      {"tb-measurements", "Meas"},
    {"tb-harmonics", "Harm"},  {"tb-trace", "Wave"},       {"tb-harmcomp", "HCmp"},
    {"tb-do160", "D160"},      {"tb-ms704", "MS704"},      {"tb-mil704", "M704"},
    {"tb-Abd010018", "ABD"},   {"tb-A350", "A350"},        {"tb-AMD24", "AMD"},
    {"tb-b787", "B787"},       {"tb-iec411", "IEC"},       {"tb-help", "?"},
    {"lt", "lt"},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(gProgramTitle);
    resize(900, 640);

    // Middle of the window: the panel container, and the simulation label just above the
    // bottom toolbar.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("fraMain"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    // A stretch of 1 gives the panel container all spare height, so the simulation label and
    // Toolbar2 stay at the bottom.
    fraPanel = new QWidget(central);
    fraPanel->setObjectName(QStringLiteral("fraPanel"));
    layout->addWidget(fraPanel, 1);
    lblDemoMode = new QLabel(QStringLiteral("SIMULATION MODE"), central);
    lblDemoMode->setObjectName(QStringLiteral("lblDemoMode"));
    lblDemoMode->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Hidden until ShowInterfaceStatus finds an interface type other than serial, GPIB or LAN.
    lblDemoMode->setVisible(false);
    layout->addWidget(lblDemoMode, 0, Qt::AlignLeft);
    setCentralWidget(central);
    // Must follow setCentralWidget, because BuildToolbar2 takes centralWidget() as its parent and
    // adds itself to that widget's layout, below the label.
    BuildToolbar2();
    BuildPanelControls();

    BuildMenus();

    // The toolbar starts empty; BuildToolbar fills it from kToolbar1.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(32, 28));
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    // The status bar starts with no panels; BuildStatusBar adds the five labels.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    // The clock timer is created stopped. BuildStatusBar starts it after writing the first date
    // and time.
    mClock = new QTimer(this);
    mClock->setInterval(1000);
    connect(mClock, &QTimer::timeout, this, &MainWindow::UpdateClock);

    // Link code writes the panels through the status-panel module; the bar shows each change.
    SetStatusPanelHook([this](int panel, const QString &text) {
        // Panels are found by the name Panel_n. A write made before BuildStatusBar, or for a
        // number outside 1 to 5, finds no label and is dropped.
        if (auto *l = StatusBar1->findChild<QLabel *>(QStringLiteral("Panel_%1").arg(panel)))
            l->setText(text);
    });

    InstallMainWindowHooks();
    ConnectSwitchHandlers();
}

MainWindow::~MainWindow()
{
    // The hook's lambda holds this window. Clearing it first stops later panel writes from
    // reaching the status bar being destroyed.
    SetStatusPanelHook({});
    // Cleared only when it points at this window, so destroying some other MainWindow leaves the
    // registered one in place.
    if (gMainForm == this)
        gMainForm = nullptr;
}

// Toolbar2 along the bottom: the front-panel lock, the setup-register controls and the logo.
void MainWindow::BuildToolbar2()
{
    Toolbar2 = new QFrame(centralWidget());
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *row = new QHBoxLayout(Toolbar2);
    row->setContentsMargins(4, 2, 4, 2);

    chkFront = new QCheckBox(QStringLiteral("Front Panel Loc&k"), Toolbar2);
    chkFront->setObjectName(QStringLiteral("chkFront"));
    chkFront->setToolTip(QStringLiteral("Lock or Unlock front panel controls"));
    // The lock box starts ticked.
    chkFront->setChecked(true);
    cmdSave = new QPushButton(QStringLiteral("Save"), Toolbar2);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setToolTip(QStringLiteral("Save steady state settings to non volatile memory"));
    cmdRecall = new QPushButton(QStringLiteral("Reca&ll"), Toolbar2);
    cmdRecall->setObjectName(QStringLiteral("cmdRecall"));
    cmdRecall->setToolTip(QStringLiteral("Recall steady state settings from non volatile memory"));
    cmbNvm = new QComboBox(Toolbar2);
    cmbNvm->setObjectName(QStringLiteral("cmbNvm"));
    cmbNvm->setToolTip(QStringLiteral("Non volatile memory number"));
    row->addWidget(chkFront);
    row->addWidget(cmdSave);
    row->addWidget(cmdRecall);
    row->addWidget(cmbNvm);
    row->addStretch(1);
    // Added last to the central layout, so it sits under the panel container and the simulation
    // label.
    centralWidget()->layout()->addWidget(Toolbar2);
}

// ---------------------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------------------

QAction *MainWindow::AddMenuEntry(QMenu *menu, const char *name, const QString &caption)
{
    // Each entry is recorded by object name. MenuEntry and RunMenuEntry find entries only through
    // this record, so entries made without AddMenuEntry cannot be run by name.
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    mMenuEntries.insert(a->objectName(), a);
    return a;
}

void MainWindow::BuildMenus()
{
    // A null parent puts the menu on the menu bar. Both the menu and its menu action get the name,
    // so either can be found by it.
    auto submenu = [this](QMenu *parent, const char *name, const QString &caption) {
        QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };

    // An entry whose Click handler is a member of the main window.
    auto entry = [this](QMenu *menu, const char *name, const QString &caption, void (MainWindow::*click)()) {
        // Registers the entry and connects its triggered signal to the given Click member.
        connect(AddMenuEntry(menu, name, caption), &QAction::triggered, this, click);
    };

    QMenu *file = submenu(nullptr, "mnuFile", QStringLiteral("&File"));
    // New, Open, Save and Save As get only captions and shortcuts here; this method connects no
    // handler to them.
    AddMenuEntry(file, "mnuFNew", QStringLiteral("&New"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    AddMenuEntry(file, "mnuFOpen", QStringLiteral("&Open"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    AddMenuEntry(file, "mnuFSave", QStringLiteral("&Save"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    AddMenuEntry(file, "mnuFAs", QStringLiteral("Save &As..."));
    file->addSeparator();
    AddMenuEntry(file, "mnuFPrintSet", QStringLiteral("&Printer Setup..."));
    file->addSeparator();
    // Exit closes the window, which goes through closeEvent.
    connect(AddMenuEntry(file, "mnuFExit", QStringLiteral("E&xit")), &QAction::triggered, this,
            &QWidget::close);

    QMenu *source = submenu(nullptr, "mnuSource", QStringLiteral("&Source"));
    entry(source, "mnuSTrans", QStringLiteral("&Transient List Editor..."), &MainWindow::mnuSTrans_Click);
    entry(source, "mnuSListEdit", QStringLiteral("&Direct Transient Control..."), &MainWindow::mnuSListEdit_Click);
    entry(source, "mnuSSequencer", QStringLiteral("&Output Sequencer..."), &MainWindow::mnuSSequencer_Click);
    entry(source, "frmSModulation", QStringLiteral("Mod&ulation..."), &MainWindow::frmSModulation_Click);
    entry(source, "mnuSInit", QStringLiteral("&Power-on Settings..."), &MainWindow::mnuSInit_Click);
    entry(source, "mnuSModel", QStringLiteral("&Model..."), &MainWindow::mnuSModel_Click);
    entry(source, "mnuSConf", QStringLiteral("&Configuration..."), &MainWindow::mnuSConf_Click);
    entry(source, "mnuSInter", QStringLiteral("&Interface..."), &MainWindow::mnuSInter_Click);
    QMenu *cal = submenu(source, "mnuSCalibration", QStringLiteral("C&alibration"));
    entry(cal, "mnuSCalOutput", QStringLiteral("&Output..."), &MainWindow::mnuSCalOutput_Click);
    entry(cal, "mnuSCalMeas", QStringLiteral("&Measurements..."), &MainWindow::mnuSCalMeas_Click);
    entry(cal, "mnuSCalRep", QStringLiteral("&Report..."), &MainWindow::mnuSCalRep_Click);
    entry(cal, "mnuSCalCheck", QStringLiteral("&Check output..."), &MainWindow::mnuSCalCheck_Click);
    entry(source, "mnuSSelftest", QStringLiteral("S&elftest..."), &MainWindow::mnuSSelftest_Click);
    entry(source, "mnuSDisplay", QStringLiteral("Disp&lay..."), &MainWindow::mnuSDisplay_Click);

    QMenu *wave = submenu(nullptr, "mnuWave", QStringLiteral("&Waveforms"));
    entry(wave, "mnuWHarm", QStringLiteral("&Harmonics..."), &MainWindow::mnuWHarm_Click);
    entry(wave, "mnuWArb", QStringLiteral("&Arbitrary..."), &MainWindow::mnuWArb_Click);
    entry(wave, "mnuWLibrary", QStringLiteral("&Disk Library..."), &MainWindow::mnuWLibrary_Click);

    QMenu *meas = submenu(nullptr, "mnuMeasurements", QStringLiteral("&Measurements"));
    entry(meas, "mnuMStand", QStringLiteral("&Standard..."), &MainWindow::mnuMStand_Click);
    entry(meas, "mnuMAnal", QStringLiteral("&Analysis..."), &MainWindow::mnuMAnal_Click);
    entry(meas, "mnuMLimits", QStringLiteral("Harmonic Li&mits..."), &MainWindow::mnuMLimits_Click);
    entry(meas, "mnuMWave", QStringLiteral("&Waveform..."), &MainWindow::mnuMWave_Click);
    entry(meas, "mnuMData", QStringLiteral("Data &Log Files..."), &MainWindow::mnuMData_Click);

    QMenu *options = submenu(nullptr, "mnuOptions", QStringLiteral("&Options"));
    entry(options, "mnuOViewer", QStringLiteral("&Bus Monitor"), &MainWindow::mnuOViewer_Click);
    entry(options, "mnuOMacros", QStringLiteral("Command &Macros"), &MainWindow::mnuOMacros_Click);
    entry(options, "mnuOReports", QStringLiteral("Test &Report Setup..."), &MainWindow::mnuOReports_Click);
    entry(options, "mnuOGUISettings", QStringLiteral("&GUI Settings..."), &MainWindow::mnuOGUISettings_Click);
    entry(options, "mnuOScope", QStringLiteral("S&cope Setup..."), &MainWindow::mnuOScope_Click);
    // The DMM entry is hidden and disabled but still registered, so RunMenuEntry can still emit
    // its triggered signal; this method connects nothing to it.
    QAction *dmm = AddMenuEntry(options, "mnuODmm", QStringLiteral("&DMM Setup..."));
    dmm->setVisible(false);
    dmm->setEnabled(false);

    QMenu *apps = submenu(nullptr, "mnuApplications", QStringLiteral("&Applications"));
    QMenu *mil = submenu(apps, "mnuAMil", QStringLiteral("&MIL-STD-704"));
    entry(mil, "mnuAMilAdvanced", QStringLiteral("Revisions &A-F"), &MainWindow::mnuAMilAdvanced_Click);
    entry(mil, "mnuAMilLegacy", QStringLiteral("Revisions &D-F"), &MainWindow::mnuAMilLegacy_Click);
    QMenu *rtca = submenu(apps, "mnuARTCA", QStringLiteral("&RTCA/DO-160"));
    entry(rtca, "mnuADO160Tables", QStringLiteral("Revision &E, F,G(SW)"), &MainWindow::mnuADO160Tables_Click);
    entry(rtca, "mnuADO160FW", QStringLiteral("Revision &D (FW)"), &MainWindow::mnuADO160FW_Click);
    QMenu *airbus = submenu(apps, "mnuAABD", QStringLiteral("&Airbus"));
    entry(airbus, "mnuAABDTables", QStringLiteral("ABD 0100.1.8 &Tables A-E"), &MainWindow::mnuAABDTables_Click);
    entry(airbus, "mnuAABDA350Tables", QStringLiteral("ABD 0100.1.8.1 A&350"), &MainWindow::mnuAABDA350Tables_Click);
    entry(airbus, "mnuAABDTransients", QStringLiteral("ABD &Switching Transients"), &MainWindow::mnuAABDTransients_Click);
    // The separator is named so it can be found by name.
    airbus->addSeparator()->setObjectName(QStringLiteral("mnuAABDBar1"));
    entry(airbus, "mnuAAirbusAMDTables", QStringLiteral("A&MD24 Rev C"), &MainWindow::mnuAAirbusAMDTables_Click);
    QMenu *boeing = submenu(apps, "mnuABoeing", QStringLiteral("&Boeing"));
    entry(boeing, "mnuAB787Tables", QStringLiteral("&B787-0147 Rev A-C (SW)"), &MainWindow::mnuAB787Tables_Click);
    // The aircraft standards above, the mains standard below.
    apps->addSeparator()->setObjectName(QStringLiteral("mnuABar1"));
    entry(apps, "mnuAIEC411", QStringLiteral("EN/IE&C 61000-4-11"), &MainWindow::mnuAIEC411_Click);

    QMenu *help = submenu(nullptr, "mnuHelp", QStringLiteral("&Help"));
    entry(help, "mnuHContents", QStringLiteral("&Contents..."), &MainWindow::mnuHContents_Click);
    entry(help, "mnuHAbout", QStringLiteral("&About..."), &MainWindow::mnuHAbout_Click);

}

QAction *MainWindow::MenuEntry(const QString &name) const
{
    // Returns null for a name never registered.
    return mMenuEntries.value(name);
}

bool MainWindow::RunMenuEntry(const QString &name)
{
    // An unknown name returns false and does nothing.
    QAction *a = mMenuEntries.value(name);
    if (!a)
        return false;
    // A Click handler runs whether or not its entry is visible at the moment.
    Q_EMIT a->triggered(a->isChecked());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Toolbars
// ---------------------------------------------------------------------------------------------

QIcon MainWindow::ToolbarPicture(const QString &key) const
{
    // Returns an icon drawn by TextPicture from the short text, in one fixed colour.
    for (const PictureRow &row : kImageList1)
        if (key == QLatin1String(row.key))
            return QIcon(TextPicture(QString::fromLatin1(row.text), QColor(40, 80, 150)));
    return QIcon();
}

void MainWindow::BuildToolbar()
{
    // Clearing first lets the toolbar be rebuilt without doubling its buttons.
    Toolbar1->clear();
    for (const ToolbarButtonRow &row : kToolbar1) {
        const QString key = QString::fromLatin1(row.key);
        // An empty key, as in the first row, adds a separator and no button.
        if (key.isEmpty()) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(ToolbarPicture(QString::fromLatin1(row.picture)), QString());
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(row.toolTip));
        // The tooltip also serves as the status tip and the text, so every place Qt shows an
        // action's text gives the same description.
        a->setStatusTip(a->toolTip());   // the button's description
        a->setText(a->toolTip());
        // The key is captured by value, so each button keeps its own key after the loop ends.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    Toolbar1->update();
}

// Positions are one-based over all toolbar actions, separators included. Position 1 is the leading
// separator and 2 is the New button; 0 or anything past the end gives null.
QAction *MainWindow::ToolbarButton(int position) const
{
    const QList<QAction *> buttons = Toolbar1->actions();
    if (position < 1 || position > buttons.size())
        return nullptr;
    return buttons.at(position - 1);
}

void MainWindow::Toolbar1_ButtonClick(const QString &key)
{
    for (const ToolbarButtonRow &row : kToolbar1) {
        // Separator rows are skipped and the first matching key wins. An unknown key, or a menu
        // name never registered, does nothing.
        if (row.key[0] != '\0' && key == QLatin1String(row.key)) {
            RunMenuEntry(QString::fromLatin1(row.menuEntry));
            return;
        }
    }
}

void MainWindow::Toolbar2_ButtonClick()
{
    // The logo button does the same as Help, About.
    RunMenuEntry(QStringLiteral("mnuHAbout"));
}

void MainWindow::ShowManufacturerLogo()
{
    // The logo is the only button of Toolbar2; the lock box and register controls stay.
    for (QToolButton *old : Toolbar2->findChildren<QToolButton *>()) {
        Toolbar2->layout()->removeWidget(old);
        delete old;
    }
    // The edition decides both the button's object name and its picture.
    const bool partner = IsPartnerEdition(gManufacturer);
    const QString key = partner ? QStringLiteral("Oemlogo") : QStringLiteral("Vqlogo");
    auto *logo = new QToolButton(Toolbar2);
    logo->setObjectName(key);
    logo->setAutoRaise(true);
    logo->setIconSize(QSize(64, 24));
    logo->setIcon(QIcon(partner ? TextPicture(QStringLiteral("BELLMOR"), QColor(20, 110, 60), 64, 24)
                                : TextPicture(QStringLiteral("TARVO"), QColor(150, 30, 30), 64, 24)));
    // Appended after the stretch, so the logo sits at the right end of the bar.
    Toolbar2->layout()->addWidget(logo);
    connect(logo, &QToolButton::clicked, this, &MainWindow::Toolbar2_ButtonClick);
}

// ---------------------------------------------------------------------------------------------
// Status bar
// ---------------------------------------------------------------------------------------------

void MainWindow::BuildStatusBar()
{
    // Only direct child labels are removed, which deletes the panels of an earlier call so a
    // rebuild keeps exactly five.
    for (QLabel *old : StatusBar1->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        StatusBar1->removeWidget(old);
        delete old;
    }
    struct PanelRow {
        int minWidth;
        int stretch;
        Qt::Alignment align;
        const char *text;
        const char *toolTip;
    };
    // Each date and time panel carries the tool tip that names what it shows. The program
    // status takes all the width the others leave, so its long texts are not cut; the other
    // panels keep their minimum and grow to fit their own texts.
    const PanelRow rows[5] = {
        {kPanelStatusMin, 1, Qt::AlignLeft | Qt::AlignVCenter, "Ready...", "Program Status"},
        {kPanelDateWidth, 0, Qt::AlignCenter, "", "System Date"},
        {kPanelTimeWidth, 0, Qt::AlignCenter, "", "System Time"},
        {kPanelRelayMin, 0, Qt::AlignCenter, "", "Output relay status"},
        {kPanelLinkMin, 0, Qt::AlignCenter, "Simulation", "Interface Status"},
    };
    // Panels are numbered 1 to 5: program status, date, time, output relay and interface. These
    // are the numbers SetStatusPanel and StatusPanel use.
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("Panel_%1").arg(i + 1));
        panel->setAlignment(rows[i].align);
        panel->setToolTip(QString::fromLatin1(rows[i].toolTip));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The date and time panels keep their width but grow when the locale's texts are
        // longer, so a date is never cut.
        panel->setMinimumWidth(rows[i].minWidth);
        StatusBar1->addWidget(panel, rows[i].stretch);
        // The start text goes through SetStatusPanel. The hook set in the constructor finds the
        // new label by the name just given to it.
        SetStatusPanel(i + 1, QString::fromLatin1(rows[i].text));
    }
    // Writing the date and time at once fills the panels without waiting for the first one-second
    // tick.
    UpdateClock();
    mClock->start();
}

void MainWindow::UpdateClock()
{
    // A default-constructed QLocale gives the application's default locale, so both panels use its
    // short formats.
    const QLocale locale;
    SetStatusPanel(2, locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    SetStatusPanel(3, locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

QString MainWindow::StatusPanel(int panel) const
{
    // Reads the label directly; an unknown panel number gives an empty string.
    if (auto *l = StatusBar1->findChild<QLabel *>(QStringLiteral("Panel_%1").arg(panel)))
        return l->text();
    return QString();
}

void MainWindow::SetStatusPanel(int panel, const QString &text)
{
    // Writes go through the status-panel module, which reaches the label through the hook set in
    // the constructor.
    SetStatusPanelText(panel, text);
}

void MainWindow::ShowInterfaceStatus()
{
    const QString text = LinkStatusText();
    // Panel 5 shows the interface status text.
    SetStatusPanel(5, text);
    chkFront->setVisible(true);
    // Any interface type other than serial, GPIB or LAN counts as simulation and shows the red
    // label.
    const bool simulation = gInterfaceType != IF_SERIAL && gInterfaceType != IF_GPIB && gInterfaceType != IF_LAN;
    lblDemoMode->setVisible(simulation);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent *event)
{
    // QueryUnload runs first. The close is then always accepted, so nothing here can cancel it.
    QueryUnload();
    event->accept();
}
