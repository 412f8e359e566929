// The MIL-STD-704 revision A to F window's "EUT Performance Test" tab: the EUT measurement
// panel set up for this window, the acquisition settings it makes at load and puts back at
// closing, its layout by phase mode, and its graph settings and voltage-harmonics window.
#include "firmware_tests/Ms704FirmwareTestWindow.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "firmware_tests/EutPanel.h"
#include "firmware_tests/MS704Rules.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "measure/HarmonicDisplaySetupDialog.h"
#include "measure/WaveformGraphSettingsDialog.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"

namespace {

// Each query for the sampling interval waits at most this many seconds; an empty reply skips the
// step that needed it and leaves the station's period as it was.
constexpr int kQueryTimeoutSeconds = 2;
// Compared with gFirmwareRevision: below it the offset is sent as the plain number, and from it on
// divided by 1000 with three decimals, so the zero offset set here goes out as "0" or as "0.000".
constexpr float kOffsetInSecondsFirmware = 0.85f;   // from here the offset is sent in seconds
// Tab numbers the panel passes to settingsRequested; any other tab makes MeasSettings do nothing.
constexpr int kWaveformsTab = 1;
constexpr int kCurrGraphTab = 2;

} // namespace

// The host's callbacks capture this and read c only when the panel calls them, so they see the
// selection as it is at that moment. The panel is a child of page and is owned by it; MeasLoad,
// MeasActivate and the settings methods dereference Meas, so this must run first.
void Ms704FirmwareTestWindow::BuildMeasurementPages(QWidget *page)
{
    EutPanelHost host;
    host.limitsFile = MS704Folder() + QStringLiteral("/MS704_Distortion_Limits.ini");
    host.measFolder = [] { return MS704ReportsFolder(); };
    host.testFrequencyIndex = [this] { return int(c->Selection.TestFreqIndex); };
    host.updateAllPhases = [this] { return UpdateAllPhases(); };
    host.status = [this](const QString &text) { ShowSimpleText(text); };
    host.beforeAcquire = [this] { ReadTestSelections(*c); };
    // The acquisition selects phases of its own: the window's coupling goes back to the source.
    host.afterEvaluate = [this] { SetPhaseCoupling(*c); };
    host.settingsRequested = [this](int tab) { MeasSettings(tab); };
    host.voltageHarmonicsRequested = [this] { ShowVoltageHarmonics(); };
    auto *layout = new QVBoxLayout(page);
    Meas = new EutPanel(host, page);
    layout->addWidget(Meas);
}

// For example, a three-phase source with SAC ticked gives false, with no group ticked gives true,
// and a source whose ThreePhase is not 1 gives false whatever group is ticked.
bool Ms704FirmwareTestWindow::UpdateAllPhases() const
{
    const bool noGroup = !c->optPowerGroup[GROUP_TAC]->isChecked() && !c->optPowerGroup[GROUP_TVF]->isChecked()
        && !c->optPowerGroup[GROUP_SAC]->isChecked() && !c->optPowerGroup[GROUP_SVF]->isChecked()
        && !c->optPowerGroup[GROUP_SXF]->isChecked();
    const bool threePhaseGroup =
        c->optPowerGroup[GROUP_TAC]->isChecked() || c->optPowerGroup[GROUP_TVF]->isChecked() || noGroup;
    return gSteadyState.ThreePhase == 1 && threePhaseGroup;
}

EutAcquireEnd Ms704FirmwareTestWindow::AcquireMeasData(bool threePhase)
{
    return Meas->AcquireMeasData(threePhase);
}

// ---------------------------------------------------------------------------------------------
// Load, Activate, closing
// ---------------------------------------------------------------------------------------------

void Ms704FirmwareTestWindow::MeasLoad()
{
    Meas->lblPhases->setText(IsFirstFamily(gModelIndex) ? QStringLiteral("Phs 1        Phs 2         Phs 3")
                                                        : QStringLiteral("Phs A        Phs B         Phs C"));
    // Only with the advanced option; otherwise mSweepSetUp stays false and MeasUnload leaves the
    // station's record alone.
    if (gOptions[OPT_ADV] == 1) {
        // The finest sampling the source offers, and no trigger offset, for as long as the
        // window is open.
        mSavedSamplePeriod = gWaveAcquisition.Period;
        const QString minimum = QuerySource(0, QStringLiteral("sens:swe:tint? min"), kQueryTimeoutSeconds);
        if (!minimum.isEmpty()) {
            SendCommand(0, QStringLiteral("sens:swe:tint ") + minimum);
            // The reply is scaled by 1,000,000: a reply of 0.000002 gives a Period of 2.
            gWaveAcquisition.Period = float(LeadingNumber(minimum) * 1000000.0);
        }
        // After a short pause the interval is read back, and that value, when there is one,
        // replaces the one taken from the minimum.
        WaitSeconds(0.05f);
        const QString present = QuerySource(0, QStringLiteral("sens:swe:tint?"), kQueryTimeoutSeconds);
        if (!present.isEmpty())
            gWaveAcquisition.Period = float(LeadingNumber(present) * 1000000.0);
        // The offset is saved as a float and given back through qRound when the window closes.
        mSavedSweepOffset = float(gWaveAcquisition.Offset);
        gWaveAcquisition.Offset = 0;
        const QString offset = gFirmwareRevision < kOffsetInSecondsFirmware
            ? QString::number(gWaveAcquisition.Offset)
            : FormatNumber(gWaveAcquisition.Offset / 1000.0, QStringLiteral("0.000"));
        SendCommand(0, QStringLiteral("sens:swe:offs ") + offset);
        mSweepSetUp = true;
    }
    // The displays are initialised whether or not the sweep was set up.
    Meas->InitialiseDisplays();
}

void Ms704FirmwareTestWindow::MeasActivate(bool multiPhase)
{
    // Only indices 1 and 2 change, so the phase A boxes at index 0 stay enabled in both modes.
    for (int p = 1; p < 3; ++p) {
        const size_t i = size_t(p);
        for (QLineEdit *box : {Meas->txtVoltRMS[i], Meas->txtCurrRMS[i], Meas->txtPowerLev[i], Meas->txtInrush[i],
                               Meas->txtPowerFactor[i], Meas->txtCurrDistortion[i]})
            box->setEnabled(multiPhase);
    }
    Meas->lblUnBal->setVisible(multiPhase);
    Meas->txtPowerLev[3]->setVisible(multiPhase);
    Meas->ShowPhaseDisplays(multiPhase);
    // With a single phase, each spectrum grid is set up again for the one-phase layout.
    if (!multiPhase) {
        for (SpreadGrid *grid : Meas->grdSpectrum)
            Meas->SetupSpectrumGrid(*grid);
    }
}

void Ms704FirmwareTestWindow::MeasUnload()
{
    // The source keeps the settings; only the station's record of them goes back.
    if (!mSweepSetUp)
        return;
    gWaveAcquisition.Period = mSavedSamplePeriod;
    // The offset was saved as a float, so it is rounded back: a saved 12.0 restores 12.
    gWaveAcquisition.Offset = qRound(mSavedSweepOffset);
}

// ---------------------------------------------------------------------------------------------
// Settings and the voltage harmonics
// ---------------------------------------------------------------------------------------------

void Ms704FirmwareTestWindow::MeasSettings(int tab)
{
    // Unlike UpdateAllPhases, this looks only at the source's phase mode and ignores the power
    // group.
    const bool allPhases = gSteadyState.ThreePhase == 1;
    if (tab == kWaveformsTab) {
        frmMSGraphSetup dialog(this);
        dialog.exec();
        Meas->RedrawWaveforms(allPhases);
    } else if (tab == kCurrGraphTab) {
        HarmonicDisplaySetupDialog dialog(this);
        dialog.exec();
        // The spectra are redrawn after the dialog closes however it was closed: phase 0 alone, or
        // phases 0 to 2.
        for (int p = 0; p < (allPhases ? 3 : 1); ++p)
            Meas->Display_Spectrum_Graph(*Meas->pegoSpectrum[size_t(p)], Meas->PhaseCurrentSpectrum[size_t(p)], p, 0);
    }
}

// The window is modal to this one and deletes itself when closed; the local event loop ends on its
// destroyed signal, so the call returns only once the user has closed it.
void Ms704FirmwareTestWindow::ShowVoltageHarmonics()
{
    QPointer<HarmonicAnalysisWindow> window = new HarmonicAnalysisWindow(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->setWindowModality(Qt::WindowModal);
    QEventLoop loop;
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}
