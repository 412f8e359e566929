// The Click handlers of the main window's menu entries that open windows: each shows its window
// through the one show step and does what the entry needs around it:
// the calibration password and regulation state, the gates of the firmware test windows, the
// open flags of the test-table windows, the waveform lists and the read-backs of the source.
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include "link/BusMonitorWindow.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/InterfaceConfigurationDialog.h"
#include "link/MainWindowHooks.h"
#include "link/ModelConfigurationDialog.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "shell/MenuWindows.h"
#include "station/Globals.h"
#include "station/Passwords.h"

namespace {

using WS = WindowShow;

void HideWindow(const QString &name)
{
    if (QWidget *w = FindOpenWindow(name))
        w->hide();
}

// The test-table windows that a change of link kind hides, in the order they are hidden.
struct TestWindow {
    int slot;
    const char *name;
};
constexpr TestWindow kTestWindows[] = {
    {TF_DO160, "frmDO160Tables"},  {TF_ABD, "frmABD010018Tables"}, {TF_A350, "frmABD_A350Tables"},
    {TF_AMD24, "frmAMD24_Tables"}, {TF_B787, "frmB787_Tables"},
};

// The refusal of a firmware test window when the steady state is not a nominal supply for it.
enum class NominalTest { MilStdAtoF, MilStdDtoF, Do160 };

QString NominalRefusal(NominalTest test)
{
    const QString phaseLine = IsFirstFamily(gModelIndex)
        ? QStringLiteral("In 3 phase mode, Phs 1=0\u00B0, Phs 2=240\u00B0, Phs 3=120\u00B0.")
        : QStringLiteral("In 3 phase mode, Phs A=0\u00B0, Phs B=240\u00B0, Phs C=120\u00B0.");
    const QString head = QStringLiteral("Steady state settings are incorrect for this test\r\n");
    const QString finally = QStringLiteral("Finally, selected waveform must be SINUSOID to run\r\n");
    const QString milStd = head
        + QStringLiteral("AC mode settings must be between 114 to 116 V or 225 to 235 V and\r\n"
                         "360 to 800Hz (or 60Hz for rev F, single phase EUT's only)\r\n")
        + phaseLine;
    switch (test) {
    case NominalTest::MilStdAtoF:
        return milStd + QStringLiteral("\r\n") + finally + QStringLiteral("the Mil-Std 704 Option.");
    case NominalTest::MilStdDtoF:
        return milStd;
    case NominalTest::Do160:
        break;
    }
    return head
        + QStringLiteral("AC mode settings must be between 114 and 116 V\r\n"
                         "or 228 and 232 V, frequency from 360 to 800 Hz.\r\n")
        + phaseLine + QStringLiteral("\r\n") + finally + QStringLiteral("the RTCA/DO160 Option.");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps
// ---------------------------------------------------------------------------------------------

// After a window that may have changed the source: read its state back (with a link) and
// rebuild the panel from it.
void MainWindow::ReReadSource()
{
    if (gInterfaceType != IF_SIMULATION)
        QuerySteadyState(gModelIndex);
    RebuildPanel();
}

// Only the toolbar and the Applications menu: the firmware test windows drive the source, and
// the other test windows must not be started beside them.
void MainWindow::EnableTestWindowGate(bool enabled)
{
    if (Toolbar1)
        Toolbar1->setEnabled(enabled);
    if (auto *apps = findChild<QMenu *>(QStringLiteral("mnuApplications")))
        apps->menuAction()->setEnabled(enabled);
}

void MainWindow::RunCalibrationWindow(const char *form)
{
    if (!VerifyCalPassword()) {
        MsgBox(QStringLiteral("Access Denied\r\nInvalid Calibration Password."), vbCritical);
        return;
    }
    // The calibration windows change the regulation freely; it is put back as it was.
    const QString regulation = gInterfaceType != IF_SIMULATION
        ? QuerySource(0, QStringLiteral("volt:alc?"), 2).trimmed()
        : QString::number(gSteadyState.AlcMode);
    ShowMenuWindow({form, WS::Modal, false, false}, this);
    if (!regulation.isEmpty()) {
        SendCommand(0, QStringLiteral("volt:alc ") + regulation);
    } else {
        // An empty restore command would only put an error in the source's queue; the
        // engineer must know that the regulation may no longer be what it was.
        MsgBox(QStringLiteral("The regulation (ALC) state could not be read before calibration,\r\n"
                              "so it was not restored. Check the regulation setting."),
               vbExclamation);
    }
    ReReadSource();
}

void MainWindow::RunFirmwareTestWindow(const char *form, bool milStd, const QString &refusal)
{
    if (milStd && gSourceLimits.LowRangeVolts < 200 && gSteadyState.VoltageRange == 0) {
        const QString question =
            QStringLiteral("Warning: The currently selected voltage range is limited to \r\n")
            + FormatLocaleNumber(gSourceLimits.LowRangeVolts, QStringLiteral("##0.0"))
            + QStringLiteral(" Vrms. Some Mil-Std 704 tests require higher test\r\n"
                             "voltages. Using the low voltage range will result in some\r\n"
                             "tests being skipped. Do you wish to continue anyway?");
        if (MsgBox(question, vbYesNo + vbQuestion) == vbNo)
            return;
    }
    // The steady state as the panel holds it now; it is not read again first.
    if (!(milStd ? IsNominal704Supply() : IsNominalDO160Supply())) {
        MsgBox(refusal, vbInformation);
        return;
    }
    EnableTestWindowGate(false);
    ShowMenuWindow({form, WS::Modal, false, false}, this);
    ReReadSource();
    EnableTestWindowGate(true);
}

void MainWindow::ShowTestTableWindow(const char *form, int openFlag)
{
    if (ShowMenuWindow({form, WS::Modeless, false, false}, this))
        gTestFormState[openFlag].Open = 1;
}

// ---------------------------------------------------------------------------------------------
// Source menu
// ---------------------------------------------------------------------------------------------

void MainWindow::mnuSTrans_Click()
{
    ShowMenuWindow({"frmTrans", WS::Modeless, false, true}, this);
}

void MainWindow::mnuSListEdit_Click()
{
    ShowMenuWindow({"frmTrnstList", WS::Modeless, false, false}, this);
}

void MainWindow::mnuSSequencer_Click()
{
    ShowMenuWindow({"frmSequencer", WS::Modeless, false, true}, this);
}

void MainWindow::frmSModulation_Click()
{
    ShowMenuWindow({"frmModulation", WS::Modeless, false, false}, this);
}

void MainWindow::mnuSInit_Click()
{
    ShowMenuWindow({"frmInit", WS::Modal, false, false}, this);
}

void MainWindow::mnuSConf_Click()
{
    if (gInterfaceType != IF_SIMULATION)
        QueryLimits(gModelIndex);
    // Only an OK given by this dialog may rebuild the panel.
    gDialogResult = 0;
    ShowMenuWindow({"frmConfig", WS::Modal, false, false}, this);
    if (gDialogResult == 1)
        RebuildPanel();
}

void MainWindow::mnuSCalOutput_Click()
{
    RunCalibrationWindow("frmOczqs");
}

void MainWindow::mnuSCalMeas_Click()
{
    RunCalibrationWindow("frmMcZqs");
}

void MainWindow::mnuSCalRep_Click()
{
    ShowMenuWindow({"frmRZqs", WS::Modal, false, false}, this);
}

void MainWindow::mnuSCalCheck_Click()
{
    ShowMenuWindow({"frmCalCheck", WS::Modeless, false, false}, this);
    ReReadSource();
}

void MainWindow::mnuSSelftest_Click()
{
    ShowMenuWindow({"frmSelfTest", WS::Modal, true, false}, this);
}

void MainWindow::mnuSDisplay_Click()
{
    ShowMenuWindow({"frmDisplayLCD", WS::Modeless, true, false}, this);
}

// ---------------------------------------------------------------------------------------------
// Waveforms and Measurements menus
// ---------------------------------------------------------------------------------------------

void MainWindow::mnuWHarm_Click()
{
    ShowMenuWindow({"frmHarmgen", WS::Modeless, false, true}, this);
    RefillMainWaveLists(false);
}

void MainWindow::mnuWArb_Click()
{
    ShowMenuWindow({"frmArb", WS::Modeless, false, true}, this);
    RefillMainWaveLists(true);
}

void MainWindow::mnuWLibrary_Click()
{
    // The library reads and draws a page of files while it loads.
    WaitCursor cursor;
    ShowMenuWindow({"frmWaveLibrary", WS::Modeless, false, true}, this);
}

void MainWindow::mnuMStand_Click()
{
    ShowMenuWindow({"frmMeas", WS::Modeless, false, false}, this);
}

void MainWindow::mnuMAnal_Click()
{
    ShowMenuWindow({"frmHMeas", WS::Modeless, false, true}, this);
}

void MainWindow::mnuMLimits_Click()
{
    ShowMenuWindow({"frmLimitEdit", WS::Modeless, false, false}, this);
}

void MainWindow::mnuMWave_Click()
{
    ShowMenuWindow({"frmTMeas", WS::Modeless, false, true}, this);
}

void MainWindow::mnuMData_Click()
{
    ShowMenuWindow({"frmLogger", WS::Modal, false, false}, this);
}

// ---------------------------------------------------------------------------------------------
// Options menu
// ---------------------------------------------------------------------------------------------

void MainWindow::mnuOViewer_Click()
{
    ShowViewerForm();
}

void MainWindow::mnuOMacros_Click()
{
    ShowMenuWindow({"frmMacro", WS::Modeless, false, false}, this);
}

void MainWindow::mnuOReports_Click()
{
    ShowMenuWindow({"frmIEC_Report_setup", WS::Modal, false, false}, this);
}

void MainWindow::mnuOGUISettings_Click()
{
    ShowMenuWindow({"frmGuiSettings", WS::Modeless, true, false}, this);
}

void MainWindow::mnuOScope_Click()
{
    ShowMenuWindow({"frmDSOmdl", WS::Modal, false, false}, this);
}

// ---------------------------------------------------------------------------------------------
// Applications menu
// ---------------------------------------------------------------------------------------------

void MainWindow::mnuAMilAdvanced_Click()
{
    RunFirmwareTestWindow("frmMS704", true, NominalRefusal(NominalTest::MilStdAtoF));
}

void MainWindow::mnuAMilLegacy_Click()
{
    RunFirmwareTestWindow("frmMil704", true, NominalRefusal(NominalTest::MilStdDtoF));
}

void MainWindow::mnuADO160FW_Click()
{
    RunFirmwareTestWindow("frmRTCA", false, NominalRefusal(NominalTest::Do160));
}

void MainWindow::mnuADO160Tables_Click()
{
    ShowTestTableWindow("frmDO160Tables", TF_DO160);
}

void MainWindow::mnuAABDTables_Click()
{
    ShowTestTableWindow("frmABD010018Tables", TF_ABD);
}

void MainWindow::mnuAABDA350Tables_Click()
{
    ShowTestTableWindow("frmABD_A350Tables", TF_A350);
}

void MainWindow::mnuAABDTransients_Click()
{
    ShowMenuWindow({"frmABD0100Dips", WS::Modeless, false, false}, this);
}

void MainWindow::mnuAAirbusAMDTables_Click()
{
    ShowTestTableWindow("frmAMD24_Tables", TF_AMD24);
}

void MainWindow::mnuAB787Tables_Click()
{
    ShowTestTableWindow("frmB787_Tables", TF_B787);
}

void MainWindow::mnuAIEC411_Click()
{
    ShowMenuWindow({"frmIEC411Test", WS::Modal, true, false}, this);
}

// ---------------------------------------------------------------------------------------------
// Help menu
// ---------------------------------------------------------------------------------------------

void MainWindow::mnuHContents_Click()
{
    ShowHelpTopic(0);
}

void MainWindow::mnuHAbout_Click()
{
    ShowMenuWindow({"frmAbout", WS::Modal, false, false}, this);
}

// ---------------------------------------------------------------------------------------------
// Model and Interface
// ---------------------------------------------------------------------------------------------

void MainWindow::mnuSModel_Click()
{
    {
        ModelConfigurationDialog dlg;
        dlg.exec();
    }
    if (gInterfaceType != IF_SIMULATION || gDialogResult != 1)
        return;
    gSourceLimits.ThreePhaseCapable = gSourceLimits.PhaseCAngle != 0 ? 1 : 0;
    SetModelDefaults(gModelIndex);
    mMaxCurrent = gSourceLimits.MaxCurrent;
    // The panel stays live: without a link its handlers only do their local work.
    if (!mInitBusy)
        InitControls();
}

void MainWindow::mnuSInter_Click()
{
    const int oldKind = gInterfaceType;
    const int oldModel = gModelIndex;
    // Keeps the activation refresh from querying the source while the link is being changed.
    gLimitsQueryBusy = 1;

    {
        InterfaceConfigurationDialog dlg;
        dlg.exec();
    }

    if (gDialogResult == 1) {
        SetModelDefaults(gModelIndex);
        if (gInterfaceType != IF_SIMULATION) {
            if (gInterfaceType != oldKind) {
                for (const TestWindow &t : kTestWindows) {
                    if (gTestFormState[t.slot].Open) {
                        HideWindow(QString::fromLatin1(t.name));
                        gTestFormState[t.slot].Open = 0;
                    }
                }
                HideWindow(QStringLiteral("frmABD0100Dips"));
            }
            SetFrontPanelLock(true);
            QueryLimits(gModelIndex);
            QuerySteadyState(gModelIndex);
            if (gLanMode || gInterfaceType == IF_LAN)
                gArrayAscii = 1;
            SendCommand(0, gArrayAscii ? QStringLiteral("meas:array:mode asc")
                                       : QStringLiteral("meas:array:mode bin"));
        }
        mPanelReady = false;
        if (!mInitBusy)
            InitControls();
        mPanelReady = true;
    } else {
        gInterfaceType = oldKind;
        gModelIndex = oldModel;
    }

    gLimitsQueryBusy = 0;
    ShowInterfaceStatus();
}
