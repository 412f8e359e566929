// The AMD24 test-table window: the tables' profile for the shared engine and its EUT measurement
// page (one or all test frequencies, the category frame, the peak-current reset, power-factor and
// unbalance curves of the total apparent power, one measurement file a test frequency).
#include "tables/amd24/Amd24TablesWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "firmware_tests/EutLimits.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/MsgBox.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

namespace {

struct Amd24Group {
    const char *caption;
    const char *code;
    bool dc;
};

// One row a power group, in option-button order.
constexpr Amd24Group kGroups[] = {
    {"SCF: 115V/400 Hz CF AC 1 Phs", "SCF", false},
    {"TCF: 115V/400 Hz CF AC 3 Phs", "TCF", false},
    {"SVF: 115V/360-620 Hz VF AC 1 Phs", "SVF", false},
    {"TVF: 115V/360-620 Hz VF AC 3 Phs", "TVF", false},
    {"LDC: 28V DC", "LDC", true},
};
constexpr int kGroupCount = int(sizeof kGroups / sizeof kGroups[0]);
constexpr int kDcGroup = 4;
constexpr int kLastRevision = 2;
// The unbalance of the phases' apparent powers is judged from this total on.
constexpr float kUnbalanceFloorVa = 500;

} // namespace

// ---------------------------------------------------------------------------------------------
// The tables' rules
// ---------------------------------------------------------------------------------------------

QString amd24::PowerGroupCode(int group)
{
    return group >= 0 && group < kGroupCount ? QLatin1String(kGroups[group].code) : QString();
}

const TestFrequencySteps &amd24::TestFrequencies()
{
    // Entries 2 to 7 are 400 to 600 Hz; 390 Hz and 620 Hz lie off the 40 Hz steps.
    static const TestFrequencySteps steps{9, 320, 40, 620, 390, 600};
    return steps;
}

float amd24::PfLeadLimit(float totalVa, int revision)
{
    if (revision < 0 || revision > kLastRevision)
        return 0;
    if (totalVa < 20)
        return 0.2f;
    if (totalVa > 600)
        return 0.95f;
    return float(0.221 * std::log(totalVa / 1000.0) + 1.0636);
}

float amd24::PfLagLimit(float totalVa, int revision)
{
    if (revision < 0 || revision > kLastRevision)
        return 0;
    if (totalVa < 20)
        return -0.2f;
    if (totalVa > 600)
        return -0.75f;
    return float(-(0.1599 * std::log(totalVa / 1000.0) + 0.8257));
}

int amd24::LimitsGroup(int powerGroup)
{
    switch (powerGroup) {
    case 0:
    case 2:
        return 4;
    case 1:
    case 3:
        return 5;
    default:
        return 0;
    }
}

const TableStandard &Amd24TableStandard()
{
    static const TableStandard s = [] {
        TableStandard t;
        t.form = QStringLiteral("frmAMD24_Tables");
        t.caption = QStringLiteral("AMD24 Test Tables");
        t.formSlot = TF_AMD24;
        t.helpTopic = 366;
        for (int i = 0; i <= kLastRevision; ++i)
            t.builtInLibraries << QStringLiteral("AMD24_Rev") + QChar(u'A' + i);
        t.fallbackLibrary = kLastRevision;
        t.libraryListFile = QStringLiteral("AMD24UserTestLibraries.txt");
        t.structurePrefix = QStringLiteral("AMD24_Structure_Tbl_");
        t.sequenceFilterName = QStringLiteral("AMD24 Test File");
        t.measFilePrefix = QStringLiteral("MeasData_AMD24_");
        t.distortionLimitsFile = QStringLiteral("AMD24_Distortion_Limits.ini");
        for (int i = 0; i < kGroupCount; ++i)
            t.groups.push_back({QLatin1String(kGroups[i].caption), kGroups[i].dc, QChar(u'A' + i),
                                QLatin1String(kGroups[i].code)});
        t.lockedGroups = {kDcGroup};
        t.dcGroup = kDcGroup;
        t.acGroup = 0;
        t.acFallbackGroup = 1;
        t.threePhaseGroups = {1, 3};
        t.variableFrequencyGroups = {2, 3};
        // The load picks its group from the phase count alone, never from the frequency.
        t.firstGroupSwitchHz = 1e9f;
        t.testFrequencies = amd24::TestFrequencies();
        // Structure tables and sequence files in the Boeing window's layout.
        t.fileStyle.numberAfterWord = true;
        t.fileStyle.freqTwoDecimals = true;
        t.fileStyle.textColumnsKept = true;
        // Taken without a group change: the load keeps the test frequency it matched.
        t.loadGroup = [] {
            if (gSteadyState.DcMode == 1)
                return kDcGroup;
            return gSteadyState.ThreePhase == 1 ? 1 : 0;
        };
        t.refusedGroupKeepsFrequency = true;
        t.dcEntryPicksFirst = true;
        t.fixedModesAfterRun = true;
        // The lists run as the Boeing window runs them, but for a trigger count of "none".
        t.runStyle.frequencyMask = QStringLiteral("##0.00");
        t.runStyle.initCommand = QStringLiteral(":init");
        t.stepAbortedFirst = true;
        // The acquisition at all frequencies programs a frequency only when its entry changes.
        t.measSweep.reselect = false;
        t.dcFallbackWarning = QStringLiteral("WARNING: Power source mode has been changed\r\n"
                                             "to DC mode. Power group LDC: 28V DC has been\r\n"
                                             "selected since previously selected group\r\n"
                                             "was valid for AC or AC+DC mode only.\r\n"
                                             "Switch output mode from main program if\r\n"
                                             "this was not your intention.");
        t.acFallbackWarning = QStringLiteral("WARNING: Power source mode has been changed\r\n"
                                             "to AC or AC+DC mode. Power group TCF: 115V/400 Hz CF AC 3 Phs has\r\n"
                                             "been selected since previously selected group\r\n"
                                             "was valid for DC mode only.\r\n"
                                             "Switch output mode from main program if\r\n"
                                             "this was not your intention.");
        return t;
    }();
    return s;
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

Amd24TablesWindow::Amd24TablesWindow(QWidget *parent) : TestTableWindow(Amd24TableStandard(), DeferredLoad{}, parent)
{
    // The trigger options stand on their own here, without the engine's caption above them.
    if (auto *trig = findChild<QGroupBox *>(QStringLiteral("fraTrigOut")))
        trig->setTitle(QString());
    optTrigOut->setText(QStringLiteral("Trig BOT"));
    optFuncStrobe->setText(QStringLiteral("Trig List"));
    // The measurement page exists before the load, which reaches it through the library choice.
    BuildMeasurementControls();
    LoadForm();
    if (gOptions[OPT_ADV] == 1 && gWaveAcquisition.Period == 0)
        gWaveAcquisition.Period = 10.4f;
    mEut->InitialiseDisplays();
    mEut->Host().displayBlocks = [] { return SingleBlockWaveformDisplay(); };
    // The load's group is chosen without its click: its limits are read here.
    mEut->LoadDistortionLimits(amd24::LimitsGroup(SelectedPowerGroup()));

    FillReportHeader(gSteadyState.DcMode);
    mReport.Result = QStringLiteral("No Test Selected");
    mReport.EndTime = mReport.StartTime;
    // The report says so when the engineer stopped the run.
    connect(cmdAbort, &QPushButton::clicked, this, [this] { mReport.Result = QStringLiteral("User Abort"); });
    connect(mnuRAbort, &QAction::triggered, this, [this] { mReport.Result = QStringLiteral("User Abort"); });
}

void Amd24TablesWindow::BuildMeasurementControls()
{
    EutPanelHost h = MeasurementHost(QStringLiteral("Error occurred in module AcquireMeasData."));
    h.limitsSection = [](int group) { return QStringLiteral("TABLE_A.") + QString::number(group); };
    h.thdSection = h.limitsSection;
    h.thdDefault = QStringLiteral("0.0");
    h.freshReadings = true;
    h.dcPower = true;
    // The load sets the graphs up for one period of the fundamental (one block in DC); later
    // set-ups and acquisitions take one block, as the Boeing window does.
    h.displayBlocks = [] {
        return gSteadyState.DcMode == 1 ? 1 : EutDisplayBlocks(gWaveAcquisition.Period, gSteadyState.Frequency);
    };
    h.capture.armCommand = QStringLiteral("init:acq");
    h.capture.querySuffix = QStringLiteral(";*wai");
    // As on the Boeing window: the LAN fetches the waveform settings' buffer (the record's blocks
    // are kept), and a fixed DC waveform scale starts at 0.
    h.capture.lanFetchesBuffer = true;
    h.dcWaveScaleFromZero = true;
    // Without an output frequency the harmonic grid has no rows to place.
    h.gridNeedsFrequency = true;
    h.unbalanceFloorVa = kUnbalanceFloorVa;
    h.unbalanceLimit = [](float va) { return tables::VaUnbalanceLimit(va); };
    h.pfLeadLimit = [this](float va) { return amd24::PfLeadLimit(va, Revision()); };
    h.pfLagLimit = [this](float va) { return amd24::PfLagLimit(va, Revision()); };
    // The limit follows phase A's fundamental current: lagging (an angle of 0 or more) or leading.
    h.pfByCurrentAngle = true;
    h.simulatedPowerFactor = 0.96f;
    h.tabShown = [this](int tab) {
        txtObservations->setVisible(tab == 0);
        ShowCategoryFrame();
    };
    BuildMeasurementPage(h, [this](QHBoxLayout *row) {
        // The EUT category is recorded by the engineer only; no limit or verdict reads it.
        fraEUTCategory = new QGroupBox(QStringLiteral("EUT Category:"), fraEutPanel);
        fraEUTCategory->setObjectName(QStringLiteral("fraEUTCategory"));
        auto *category = new QVBoxLayout(fraEUTCategory);
        for (int i = 0; i < 3; ++i) {
            optEUTCategory[size_t(i)] = new QRadioButton(QString(QChar(u'A' + i)), fraEUTCategory);
            optEUTCategory[size_t(i)]->setObjectName(QStringLiteral("optEUTCategory_%1").arg(i));
            category->addWidget(optEUTCategory[size_t(i)]);
        }
        row->addWidget(fraEUTCategory);
    });
    mEut->cmdFileRead->setToolTip(QStringLiteral("Load measurement data from file"));
    mEut->lblCDistLimit->setText(QStringLiteral("Limits:                  Pass/Fail"));

    // The peak-current reset sits beside the inrush boxes of the "Parameters" page.
    cmdResetPeak = NewPeakResetButton(mEut->fraMeas[0], [] { return FormatLocaleNumber(0, QStringLiteral("##0.00")); });
    if (auto *grid = qobject_cast<QGridLayout *>(mEut->fraMeas[0]->layout())) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(grid->indexOf(mEut->txtInrush[2]), &row, &col, &rows, &cols);
        grid->addWidget(cmdResetPeak, row, col + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Library, group and page reactions
// ---------------------------------------------------------------------------------------------

void Amd24TablesWindow::ShowCategoryFrame()
{
    if (!fraEUTCategory || !mEut)
        return;
    fraEUTCategory->setVisible(gSteadyState.DcMode != 1 && mEut->tabLoadMeas->currentIndex() == 0 && Revision() == 0);
}

QString Amd24TablesWindow::GroupLabel() const
{
    return QStringLiteral("AMD24") + QChar(u'A' + Revision()) + QStringLiteral(", ")
        + amd24::PowerGroupCode(SelectedPowerGroup());
}

QString Amd24TablesWindow::WaveformListFile() const
{
    return QStringLiteral("AMD24") + QChar(u'A' + Revision()) + QStringLiteral("_WaveformList.txt");
}

void Amd24TablesWindow::LibraryChosen(bool)
{
    lblTestGroup->setText(GroupLabel());
    // Each library brings its own distortion limits.
    mEut->Host().limitsFile = LimitsFilePath();
    ShowCategoryFrame();
    for (int g : Standard().threePhaseGroups)
        optTestTable[size_t(g)]->setEnabled(gSteadyState.ThreePhase == 1);
}

void Amd24TablesWindow::PowerGroupChosen(int group)
{
    if (mEut)
        mEut->LoadDistortionLimits(amd24::LimitsGroup(group));
}

// ---------------------------------------------------------------------------------------------
// EUT measurements
// ---------------------------------------------------------------------------------------------

void Amd24TablesWindow::ActivateMeasurements()
{
    if (!mEut)
        return;
    const bool dc = gSteadyState.DcMode == 1;
    mEut->ShowPhaseDisplays(gSteadyState.ThreePhase != 0);
    // The readings' captions follow the output mode.
    ShowModeCaptions(QStringLiteral("Total VA        "));
    LoadMeasurementLimits(dc ? 0 : gSteadyState.ThreePhase != 0 ? 5 : 4);
    ShowCategoryFrame();
}
