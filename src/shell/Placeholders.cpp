// Stand-in windows opened by the main window's menu entries until their own windows exist.
#include "shell/Placeholders.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using WS = WindowShow;

// Entries opened by the main window's menus, toolbar and command line, with the way each
// window is shown.
constexpr MenuWindowRow kMenuWindows[] = {
    {"mnuSTrans", "frmTrans", "Transient List Editor", WS::Modeless, false, true},
    {"mnuSListEdit", "frmTrnstList", "Direct Transient Control", WS::Modeless, false, false},
    {"mnuSSequencer", "frmSequencer", "Output Sequencer", WS::Modeless, false, true},
    {"frmSModulation", "frmModulation", "Modulation", WS::Modeless, false, false},
    {"mnuSInit", "frmInit", "Power-on Settings", WS::Modal, false, false},
    {"mnuSConf", "frmConfig", "Configuration", WS::Modal, false, false},
    {"mnuSCalOutput", "frmOczqs", "Output Calibration", WS::Modal, false, false},
    {"mnuSCalMeas", "frmMcZqs", "Measurement Calibration", WS::Modal, false, false},
    {"mnuSCalRep", "frmRZqs", "Calibration Report", WS::Modal, false, false},
    {"mnuSCalCheck", "frmCalCheck", "Check Output", WS::Modeless, false, false},
    {"mnuSSelftest", "frmSelfTest", "Selftest", WS::Modal, true, false},
    {"mnuSDisplay", "frmDisplayLCD", "Display", WS::Modeless, true, false},
    {"mnuWHarm", "frmHarmgen", "Harmonics", WS::Modeless, false, true},
    {"mnuWArb", "frmArb", "Arbitrary Waveforms", WS::Modeless, false, true},
    {"mnuWLibrary", "frmWaveLibrary", "Disk Library", WS::Modeless, false, true},
    {"mnuMStand", "frmMeas", "Measurements", WS::Modeless, false, false},
    {"mnuMAnal", "frmHMeas", "Harmonic Analysis", WS::Modeless, false, true},
    {"mnuMWave", "frmTMeas", "Waveform Display", WS::Modeless, false, true},
    {"mnuMData", "frmLogger", "Data Log Files", WS::Modal, false, false},
    {"mnuOMacros", "frmMacro", "Command Macros", WS::Modeless, false, false},
    {"mnuOReports", "frmIEC_Report_setup", "Test Report Setup", WS::Modal, false, false},
    {"mnuOGUISettings", "frmGuiSettings", "GUI Program Settings", WS::Modeless, true, false},
    {"mnuOScope", "frmDSOmdl", "Scope Setup", WS::Modal, false, false},
    {"mnuAMilAdvanced", "frmMS704", "MIL-STD-704 Revisions A-F", WS::Modal, false, false},
    {"mnuAMilLegacy", "frmMil704", "MIL-STD-704 Revisions D-F", WS::Modal, false, false},
    {"mnuADO160Tables", "frmDO160Tables", "RTCA/DO-160 Tables", WS::Modeless, false, false},
    {"mnuADO160FW", "frmRTCA", "RTCA/DO-160 Revision D", WS::Modal, false, false},
    {"mnuAABDTables", "frmABD010018Tables", "ABD 0100.1.8 Tables", WS::Modeless, false, false},
    {"mnuAABDA350Tables", "frmABD_A350Tables", "ABD 0100.1.8.1 A350", WS::Modeless, false, false},
    {"mnuAABDTransients", "frmABD0100Dips", "ABD Switching Transients", WS::Modeless, false, false},
    {"mnuAAirbusAMDTables", "frmAMD24_Tables", "AMD24 Rev C", WS::Modeless, false, false},
    {"mnuAB787Tables", "frmB787_Tables", "B787-0147 Rev A-C", WS::Modeless, false, false},
    {"mnuAIEC411", "frmIEC411Test", "EN/IEC 61000-4-11", WS::Modal, true, false},
    {"mnuHAbout", "frmAbout", "About", WS::Modal, false, false},
};

QDialog *MakeStandIn(const MenuWindowRow &row, QWidget *owner)
{
    auto *w = new QDialog(owner, Qt::Window);
    w->setObjectName(QString::fromLatin1(row.form));
    w->setWindowTitle(QString::fromLatin1(row.caption));
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(QString::fromLatin1(row.caption), w));
    // The engineer must not take the empty window for a working one.
    layout->addWidget(new QLabel(QStringLiteral("This window is not available in this version of the station."), w));
    w->resize(360, 120);
    return w;
}

} // namespace

const MenuWindowRow *MenuWindowFor(const QString &entry)
{
    for (const MenuWindowRow &row : kMenuWindows)
        if (entry == QLatin1String(row.entry))
            return &row;
    return nullptr;
}

QStringList PlaceholderMenuEntries()
{
    QStringList names;
    for (const MenuWindowRow &row : kMenuWindows)
        names << QString::fromLatin1(row.entry);
    return names;
}

QWidget *FindOpenWindow(const QString &form)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == form)
            return w;
    return nullptr;
}

QWidget *ShowPlaceholderForMenuEntry(const QString &entry, QWidget *mainWindow)
{
    const MenuWindowRow *row = MenuWindowFor(entry);
    if (!row)
        return nullptr;
    QWidget *owner = row->ownerMain ? mainWindow : nullptr;
    if (row->hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);

    if (row->show == WindowShow::Modal) {
        QDialog *w = MakeStandIn(*row, owner);
        w->setModal(true);
        if (row->hourglass)
            QApplication::restoreOverrideCursor();
        w->exec();
        delete w;
        return nullptr;
    }

    QWidget *w = FindOpenWindow(QString::fromLatin1(row->form));
    if (!w)
        w = MakeStandIn(*row, owner);
    w->show();
    w->raise();
    if (row->hourglass)
        QApplication::restoreOverrideCursor();
    return w;
}
