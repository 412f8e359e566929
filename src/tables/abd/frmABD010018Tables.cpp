// The ABD0100.1.8 test-table window: the directive's profile for the shared engine and its EUT
// measurement page (one or all test frequencies, power-factor, unbalance and harmonic verdicts
// within the analyser's bandwidth, one measurement file a test frequency).
#include "tables/abd/frmABD010018Tables.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "firmware_tests/EutPanel.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/SampleArrays.h"
#include "measure/Globals.h"
#include "measure/frmMeasGraphSetup.h"
#include "measure/frmSetup.h"
#include "platform/MsgBox.h"
#include "platform/GraphControl.h"
#include "report/WordReport.h"
#include "shell/Globals.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

// Builds the profile once, on the first call, through a function-local static, and returns that
// same object on every later call.
const TableStandard &AbdTableStandard()
{
    static const TableStandard s = [] {
        TableStandard t;
        t.form = QStringLiteral("frmABD010018Tables");
        t.caption = QStringLiteral("Airbus ABD0100.1.8 Test Tables");
        t.formSlot = TF_ABD;
        t.helpTopic = 370;
        t.builtInLibraries = {QStringLiteral("ABD010018_RevD"), QStringLiteral("ABD010018_RevE")};
        // Index 1 into builtInLibraries, which is the "ABD010018_RevE" entry of the two-entry
        // list.
        t.fallbackLibrary = 1;
        t.libraryListFile = QStringLiteral("ABDUserTestLibraries.txt");
        t.structurePrefix = QStringLiteral("ABD_Structure_Tbl_");
        t.waveformListFile = QStringLiteral("ABD_WaveformList.txt");
        t.sequenceFilterName = QStringLiteral("ABD Test File");
        t.tableLabel = QStringLiteral("Table ");
        t.groups = {
            {QStringLiteral("Table A: 115V/400 Hz CF AC Power"), false, QLatin1Char('A')},
            {QStringLiteral("Table B: 26V/400 Hz CF AC Power"), false, QLatin1Char('B')},
            {QStringLiteral("Table C: 115V/360-800 Hz VF AC Power"), false, QLatin1Char('C')},
            {QStringLiteral("Table D: Conventional 28V DC Network Power"), true, QLatin1Char('D')},
            {QStringLiteral("Table E: NBPT 28V DC Network Power"), true, QLatin1Char('E')},
        };
        // Groups 3 and 4 are tables D and E, the two groups flagged true (the DC networks);
        // dcGroup names table D, acGroup table A and variableFrequencyGroup table C.
        t.lockedGroups = {3, 4};
        t.dcGroup = 3;
        t.acGroup = 0;
        t.variableFrequencyGroup = 2;
        t.firstGroupSwitchHz = 400;
        return t;
    }();
    return s;
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

frmABD010018Tables::frmABD010018Tables(QWidget *parent) : TestTableWindow(AbdTableStandard(), parent)
{
    // BuildMeasurementControls dereferences mEut only after BuildMeasurementPage has run, and
    // InitialiseDisplays comes last, so the page has to be built before its displays are set up.
    BuildMeasurementControls();
    mEut->InitialiseDisplays();
}

// Static so that the capture-less lambda in BuildMeasurementControls can call it; each test
// frequency index gets its own file, "MeasData_ABD01008_" plus the frequency's name plus ".txt".
QString frmABD010018Tables::MeasFileName(int index)
{
    return QStringLiteral("MeasData_ABD01008_") + tables::TestFrequencyName(index) + QStringLiteral(".txt");
}

QString frmABD010018Tables::MeasFolder()
{
    return ReportFolder();
}

// Resolved through LibraryFile each time it is called; ActivateMeasurements calls it again, so the
// panel uses the path as it stands at activation rather than the one from construction.
QString frmABD010018Tables::LimitsFilePath() const
{
    return LibraryFile(QStringLiteral("ABD010018_Distortion_Limits.ini"));
}

void frmABD010018Tables::BuildMeasurementControls()
{
    EutPanelHost h = MeasurementHost([](int index) { return MeasFileName(index); },
                                     QStringLiteral("Error occured in module AcquireMeasData."));
    h.limitsFile = LimitsFilePath();
    // Maps a limits code to its section letter: code 0 gives "TABLE_A" and code 2 gives "TABLE_C".
    h.limitsSection = [](int code) { return QStringLiteral("TABLE_") + QChar(u'A' + code); };
    // The panel reports which settings tab asked; cmdDispSettings_Click acts on tabs 1 and 2 and
    // ignores every other value.
    h.settingsRequested = [this](int tab) { cmdDispSettings_Click(tab); };
    h.unbalanceFloorVa = 500;
    h.unbalanceLimit = [](float va) { return tables::VaUnbalanceLimit(va); };
    h.pfLeadLimit = [](float va) { return PfLeadLimit(va); };
    h.pfLagLimit = [](float va) { return PfLagLimit(va); };
    BuildMeasurementPage(h);
    mEut->cmdFileRead->setToolTip(QStringLiteral("Load measurement data from file"));
    mEut->lblCDistLimit->setText(QStringLiteral("Limits:                  Pass/Fail"));
}

// ---------------------------------------------------------------------------------------------
// EUT measurements
// ---------------------------------------------------------------------------------------------

void frmABD010018Tables::ActivateMeasurements()
{
    if (!mEut)
        return;
    mEut->ShowPhaseDisplays(gSteadyState.ThreePhase != 0);
    mEut->Host().limitsFile = LimitsFilePath();
    // DcMode is checked first, so a DC output gives 0 even when ThreePhase is set; otherwise
    // three-phase gives 6 and single-phase gives 5.
    mEut->LoadDistortionLimits(gSteadyState.DcMode == 1 ? 0 : gSteadyState.ThreePhase != 0 ? 6 : 5);
}

void frmABD010018Tables::cmdDispSettings_Click(int tab)
{
    // Only the measured phases get data redrawn: 3 in three-phase mode, else phase A alone.
    const int phases = gSteadyState.ThreePhase != 0 ? 3 : 1;
    if (tab == 1) {
        frmMeasGraphSetup dialog(this);
        dialog.exec();
        // Each phase's waveform vector holds two series back to back, n samples each, so it must
        // hold at least 2n values; for example, with 2 displayed blocks, series 0 is samples 0 to
        // 2·kSamplesPerBlock−1 and series 1 the next 2·kSamplesPerBlock.
        const int n = kSamplesPerBlock * WaveformDisplayBlocks();
        // All three graphs are reconfigured, even in single-phase mode, while only the measured
        // phases receive new series data below.
        for (int p = 0; p < 3; ++p)
            mEut->SetupWaveformGraph(*mEut->pegoCurrent[size_t(p)], p, 2, n);
        for (int p = 0; p < phases; ++p) {
            GraphControl &graph = *mEut->pegoCurrent[size_t(p)];
            const std::vector<float> &data = mEut->PhaseWaveformData[size_t(p)];
            graph.SetSeriesData(0, std::span<const float>(data).first(size_t(n)));
            graph.SetSeriesData(1, std::span<const float>(data).subspan(size_t(n), size_t(n)));
            graph.Redraw();
        }
    } else if (tab == 2) {
        frmSetup dialog(this);
        dialog.exec();
        // The spectrum graphs are redrawn from the stored spectra once the setup dialog closes, so
        // they pick up whatever it changed.
        for (int p = 0; p < phases; ++p)
            mEut->Display_Spectrum_Graph(*mEut->pegoSpectrum[size_t(p)], mEut->PhaseCurrentSpectrum[size_t(p)], p, 0);
    }
}
