// The Boeing 787B3-0147 test-table window: the standard's profile for the shared engine (ten
// power groups named by code, captions and codes that change with the library's revision, the
// 40 Hz test-frequency selector) and its EUT measurement page (power-factor limits of the
// frequency, unbalance and distortion limits of the load, one measurement file a frequency).
#include "tables/b787/B787TablesWindow.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "firmware_tests/EutAcquisition.h"
#include "firmware_tests/EutLimits.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "platform/MsgBox.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

namespace {

struct B787Group {
    const char *captionA;   // the caption of revision A (the form's own)
    const char *captionBC;  // the caption of revisions B, C and user libraries
    const char *code;       // the structure table's code
    bool dc;
};

// One row a power group, in option-button order. Group 1's code also changes with the revision.
constexpr B787Group kGroups[] = {
    {"AC: 115V / 360 - 800 Hz VF", "AC: 115V / 360 - 800 Hz VF", "115VAC", false},
    {"AC: 230V / 360 - 800 Hz VF", "AC: 235V / 360 - 800 Hz VF", "235VAC", false},
    {"AC: Ground Handling Equip 115 Vac", "AC: Ground Handling Equip 115 Vac", "GHE115VAC", false},
    {"AC: Ground Handling Equip 235 Vac", "AC: Ground Handling Equip 235 Vac", "GHE235VAC", false},
    {"DC Type 1: 28 Vdc", "DC Type 1: 28 Vdc", "TYPE1DC", true},
    {"DC Type 2: 24 Vdc", "DC Type 2: 28 Vdc", "TYPE2DC", true},
    {"DC Type 3: 24 Vdc", "DC Type 3: 28 Vdc", "TYPE3DC", true},
    {"DC Type 4: 28 Vdc", "DC Type 4: 28 Vdc", "TYPE4DC", true},
    {"DC Type 5: \u00B1 270 Vdc", "DC Type 5: \u00B1 270 Vdc", "TYPE5DC", true},
    {"DC Type 6: \u00B1 130 Vdc", "DC Type 6: \u00B1 130 Vdc", "TYPE6DC", true},
};
constexpr int kGroupCount = int(sizeof kGroups / sizeof kGroups[0]);
constexpr int kRevisionC = 2;
constexpr int kFirstDcGroup = 4;
// Groups that revision A does not have.
constexpr int kNotInRevisionA[] = {2, 3, 9};
constexpr float kLargeLoadVa = 5000;   // above it a three-phase load has its own limits

const TableStandard &MakeStandard()
{
    static const TableStandard s = [] {
        TableStandard t;
        t.form = QStringLiteral("frmB787_Tables");
        t.caption = QStringLiteral("Boeing 787B3-0147 Test Tables");
        t.formSlot = TF_B787;
        t.helpTopic = 390;
        for (int i = 0; i <= kRevisionC; ++i)
            t.builtInLibraries << QStringLiteral("B787_Rev") + QChar(u'A' + i);
        t.fallbackLibrary = 0;
        t.libraryListFile = QStringLiteral("B787UserTestLibraries.txt");
        t.structurePrefix = QStringLiteral("787_Structure_Tbl_");
        t.waveformListFile = QStringLiteral("B787A_WaveformList.txt");
        t.sequenceFilterName = QStringLiteral("Boeing 787 Test File");
        t.measFilePrefix = QStringLiteral("MeasData_B787_");
        t.distortionLimitsFile = QStringLiteral("B787_Distortion_Limits.ini");
        for (int i = 0; i < kGroupCount; ++i) {
            const B787Group &g = kGroups[i];
            t.groups.push_back({QString::fromUtf8(g.captionA), g.dc, QChar(u'A' + i), QLatin1String(g.code)});
            if (g.dc)
                t.lockedGroups.push_back(i);
        }
        t.dcGroup = kFirstDcGroup;
        t.acGroup = 0;
        t.variableFrequencyGroup = 0;
        t.variableFrequencyGroups = {0, 1, 2, 3};
        // The load keeps group 0 whatever the frequency: every AC group runs at 360 to 800 Hz.
        t.firstGroupSwitchHz = 1e9f;
        t.testFrequencies = TestFrequencySteps{13, 320, 40};
        t.refusedGroupKeepsFrequency = true;
        t.loadMatchesFrequency = true;
        t.fileStyle.numberAfterWord = true;
        t.fileStyle.freqTwoDecimals = true;
        t.fileStyle.textColumnsKept = true;
        t.runStyle.frequencyMask = QStringLiteral("##0.00");
        t.runStyle.triggerCount = QStringLiteral("all");
        t.runStyle.initCommand = QStringLiteral(":init");
        t.runStyle.funcModeNeedsAdv = true;
        t.stepAbortedFirst = true;
        // "DC" chosen in AC mode stands for the first frequency, 360 Hz.
        t.dcEntryPicksFirst = true;
        // The acquisition at all frequencies programs a frequency only when its entry changes.
        t.measSweep.reselect = false;
        t.dcFallbackWarning = QStringLiteral("WARNING: Power source mode has been changed\r\n"
                                             "to DC mode. Power group DC Type 1 has been\r\n"
                                             "selected since previously selected group\r\n"
                                             "was valid for AC or AC+DC mode only.\r\n"
                                             "Switch output mode from main program if\r\n"
                                             "this was not your intention.");
        t.acFallbackWarning = QStringLiteral("WARNING: Power source mode has been changed\r\n"
                                             "to AC or AC+DC mode. Power group AC: 115V has\r\n"
                                             "been selected since previously selected group\r\n"
                                             "was valid for DC mode only.\r\n"
                                             "Switch output mode from main program if\r\n"
                                             "this was not your intention.");
        return t;
    }();
    return s;
}

} // namespace

const TableStandard &B787TableStandard()
{
    return MakeStandard();
}

QString B787PowerGroupCode(int group, int revision)
{
    if (group < 0 || group >= kGroupCount)
        return QString();
    if (group == 1 && revision == 0)
        return QStringLiteral("230VAC");
    return QLatin1String(kGroups[group].code);
}

float B787PfLeadLimit(float)
{
    return 0.98f;
}

float B787PfLagLimit(float frequency)
{
    if (frequency > 500)
        return 0.7f;
    return (frequency - 360) / 350 + 0.3f;
}

float B787VaUnbalanceLimit(float totalVa)
{
    if (totalVa < 1000)
        return 200;
    return static_cast<float>(193.09 * std::pow(double(totalVa) / 1000.0, 0.4818));
}

int B787LimitGroup(bool dc, bool threePhase, float totalVa)
{
    if (dc)
        return 0;
    if (!threePhase)
        return 1;
    return totalVa > kLargeLoadVa ? 3 : 2;
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

B787TablesWindow::B787TablesWindow(QWidget *parent) : TestTableWindow(B787TableStandard(), DeferredLoad{}, parent)
{
    BuildMeasurementControls();
    // The engineer never picks a DC group: the window chooses one itself in DC mode.
    for (int g = kFirstDcGroup; g < kGroupCount; ++g)
        optTestTable[size_t(g)]->setEnabled(false);
    // The load names files and captions by the library's revision, which this class decides.
    LoadForm();
    mEut->InitialiseDisplays();
    FillReportHeader(gSteadyState.DcMode);
    mReport.Result = QStringLiteral("No Test Selected");
    mReport.EndTime = mReport.StartTime;
    // Abort from the button or the Run menu marks the report.
    connect(cmdAbort, &QPushButton::clicked, this, [this] { mReport.Result = QStringLiteral("User Abort"); });
    connect(mnuRAbort, &QAction::triggered, this, [this] { mReport.Result = QStringLiteral("User Abort"); });
}

// ---------------------------------------------------------------------------------------------
// Libraries and power groups
// ---------------------------------------------------------------------------------------------

QString B787TablesWindow::StructureTableCode(int group) const
{
    return PowerGroupCode(group);
}

QString B787TablesWindow::GroupLabel() const
{
    return QStringLiteral("B787") + QChar(u'A' + Revision()) + QStringLiteral(", ") + PowerGroupCode(SelectedPowerGroup());
}

QString B787TablesWindow::WaveformListFile() const
{
    return QStringLiteral("B787") + QChar(u'A' + Revision()) + QStringLiteral("_WaveformList.txt");
}

void B787TablesWindow::LibraryChosen(bool changed)
{
    const int revision = Revision();
    for (int g : {1, 5, 6})
        optTestTable[size_t(g)]->setText(QString::fromUtf8(revision == 0 ? kGroups[g].captionA : kGroups[g].captionBC));
    if (revision == 0) {
        for (int g : kNotInRevisionA)
            optTestTable[size_t(g)]->setEnabled(false);
    } else {
        // The DC groups stay as the mode check left them.
        optTestTable[2]->setEnabled(true);
        optTestTable[3]->setEnabled(true);
    }
    lblTestGroup->setText(GroupLabel());
    // The same library chosen again still shows its first test afresh; a new one is loaded by
    // the engine.
    if (!changed)
        ChooseTest(1);
}

// ---------------------------------------------------------------------------------------------
// EUT measurements
// ---------------------------------------------------------------------------------------------

void B787TablesWindow::BuildMeasurementControls()
{
    EutPanelHost h = MeasurementHost(QStringLiteral("Error occurred in module AcquireMeasData."));
    h.limitsSection = [](int group) { return QStringLiteral("TABLE_") + QChar(u'0' + group); };
    h.thdSection = [](int group) { return QStringLiteral("PHASES_") + QChar(u'0' + group); };
    h.thdDefault = QStringLiteral("0.00");
    // A DC record is one block; the file's reader shows it at the same length.
    h.displayBlocks = [] { return gSteadyState.DcMode == 1 ? 1 : SingleBlockWaveformDisplay(); };
    h.unbalanceFloorVa = 0;
    h.unbalanceLimit = [](float va) { return B787VaUnbalanceLimit(va); };
    h.pfLeadLimit = [](float) { return B787PfLeadLimit(gSteadyState.Frequency); };
    h.pfLagLimit = [](float) { return B787PfLagLimit(gSteadyState.Frequency); };
    // 40 harmonics, each phase's voltage harmonics beside its currents (in the file and in the
    // grid's revised limit), judged up to the analyser's bandwidth.
    h.harmonicCount = 40;
    h.voltageSpectra = true;
    h.gridNeedsFrequency = true;
    h.dcReadKeepsRatios = true;
    h.simulatedPeakFromCurrent = true;
    h.harmonicBand = [] { return HarmonicBandLimit(gSteadyState.Frequency, gSteadyState.ThreePhase != 0); };
    h.dcWaveScaleFromZero = true;
    h.dcPower = true;
    // The LAN fetches the whole buffer of the waveform settings; the record's blocks are kept.
    h.capture.lanFetchesBuffer = true;
    // The limit follows phase A's fundamental current: lagging (an angle of 0 or more) or leading.
    h.pfByCurrentAngle = true;
    // Three phases' limits follow the total apparent power: without it no group can be chosen.
    h.beforeThdVerdict = [this](bool allPhases) {
        const bool dc = gSteadyState.DcMode == 1;
        if (allPhases && !dc && mEut->txtVATotal->text() == kNoReadingShown)
            return false;
        const float total = allPhases ? ParseSingle(mEut->txtVATotal->text()) : 0.0f;
        LoadMeasurementLimits(B787LimitGroup(dc, allPhases, total));
        return true;
    };
    BuildMeasurementPage(h);
}

void B787TablesWindow::ActivateMeasurements()
{
    if (!mEut)
        return;
    const bool threePhase = gSteadyState.ThreePhase != 0;
    mEut->ShowPhaseDisplays(threePhase);
    ShowModeCaptions(QStringLiteral("Total VA                Unbal."));
    LoadMeasurementLimits(gSteadyState.DcMode == 1 ? 0 : threePhase ? 2 : 1);
}

int B787TablesWindow::MeasSweepLastEntry(int group) const
{
    // Only the variable-frequency groups are measured across the band.
    return group == 0 || group == 1 ? cmbTestFrequency->count() - 1 : -1;
}
