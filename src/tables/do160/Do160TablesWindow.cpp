// The DO-160 test-table window: the standard's profile for the shared engine and its EUT
// measurement page (one or all test frequencies of the power group, voltage and current
// harmonics with the harmonic limits revised by the voltage distortion, one measurement file a
// test frequency).
#include "tables/do160/Do160TablesWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "platform/MsgBox.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

namespace {

struct Do160Group {
    const char *option;     // the option button's caption
    const char *code;       // the structure table's code
    const char *caption;    // the group as the report names it
    bool dc;
};

// One row a power group, in option-button order.
constexpr Do160Group kGroups[] = {
    {"A (CF): 115V/400Hz", "ACF115", "A(CF) 115V", false},
    {"A (CF): 230V/400Hz AC", "ACF230", "A(CF) 230V", false},
    {"A (NF): 115V/360-650Hz", "ANF115", "A(NF) 115V", false},
    {"A (NF): 230V/360-650Hz", "ANF230", "A(NF) 230V", false},
    {"A (WF): 115V/360-800Hz", "AWF115", "A(WF) 115V", false},
    {"A (WF): 230V/360-800Hz", "AWF230", "A(WF) 230V", false},
    {"A: Conventional 28V DC", "ADC28", "A DC 28VDC", true},
    {"A: Conventional 14V DC", "ADC14", "A DC 14VDC", true},
    {"B: 28V DC", "BDC28", "B DC 28VDC", true},
    {"B: 14V DC", "BDC14", "B DC 14VDC", true},
    {"Z: Other 28V DC", "ZDC28", "Z DC 28VDC", true},
    {"Z: Other 14V DC", "ZDC14", "Z DC 14VDC", true},
};
constexpr int kGroupCount = int(sizeof kGroups / sizeof kGroups[0]);

// Revisions A to D are listed but not shipped.
constexpr int kFirstShippedRevision = 4;
constexpr int kNewestRevision = 6;

// Harmonics the DO-160 page reads, judges and stores.
constexpr int kDo160Harmonics = 40;

} // namespace

QString PowerGroupCode(int index)
{
    return index >= 0 && index < kGroupCount ? QLatin1String(kGroups[index].code) : QString();
}

QString PowerGroupCaption(int index)
{
    return index >= 0 && index < kGroupCount ? QLatin1String(kGroups[index].caption) : QString();
}

const TableStandard &Do160TableStandard()
{
    static const TableStandard s = [] {
        TableStandard t;
        t.form = QStringLiteral("frmDO160Tables");
        t.caption = QStringLiteral("RTCA DO160 Test Tables");
        t.formSlot = TF_DO160;
        t.helpTopic = 365;
        for (int i = 0; i <= kNewestRevision; ++i)
            t.builtInLibraries << QStringLiteral("DO160_Rev") + QChar(u'A' + i)
                    + (i < kFirstShippedRevision ? QStringLiteral(" - Not Available") : QString());
        t.fallbackLibrary = kNewestRevision;
        // The window always opens on the newest revision; closing still stores the last choice.
        t.startLibrary = kNewestRevision;
        t.libraryListFile = QStringLiteral("DO160UserTestLibraries.txt");
        t.structurePrefix = QStringLiteral("DO160_Structure_");
        // The load always selects revision G, whose letter names its waveform list.
        t.waveformListFile = QStringLiteral("DO160G_WaveformList.txt");
        t.sequenceFilterName = QStringLiteral("RTCA/DO160 Test File");
        t.measFilePrefix = QStringLiteral("MeasData_DO160_");
        // The last column (the step's description) takes at most 255 characters a cell.
        t.lastStepColumnMaxLength = 255;
        t.distortionLimitsFile = QStringLiteral("DO160_Distortion_Limits.ini");
        for (int i = 0; i < kGroupCount; ++i) {
            const Do160Group &g = kGroups[i];
            t.groups.push_back({QLatin1String(g.option), g.dc, QChar(u'A' + i), QLatin1String(g.code)});
            if (g.dc)
                t.lockedGroups.push_back(i);
        }
        t.dcGroup = 6;
        t.acGroup = 0;
        t.variableFrequencyGroup = 4;
        t.firstGroupSwitchHz = 400;
        t.highRangeGroupStep = 1;
        t.variableFrequencyGroups = {2, 3, 4, 5};
        t.testFrequencies = TestFrequencySteps{11, 300, 50};
        t.groupCaptionLabel = true;
        t.replaceStoredWaveforms = true;
        // The lists carry no phase angles: the source keeps the angles it runs with.
        t.groupPhaseAngles = false;
        t.testClickClearsChanges = true;
        t.groupFrameCaption = QStringLiteral("Power Group Test Category:");
        t.fileStyle.textColumnsKept = true;
        t.unansweredSamplePeriodUs = 10.4f;
        t.locksColumns = true;
        t.dcFallbackWarning = QStringLiteral("WARNING: Power source mode has been changed\r\n"
                                             "to DC mode. Power group Category A(DC) has been\r\n"
                                             "selected since previously selected group\r\n"
                                             "was valid for AC or AC+DC mode only.\r\n"
                                             "Switch output mode from main program if\r\n"
                                             "this was not your intention.");
        // Names the group the window selects in AC mode.
        t.acFallbackWarning = QStringLiteral("WARNING: Power source mode has been changed\r\n"
                                             "to AC or AC+DC mode. Power group Category A(CF) has\r\n"
                                             "been selected since previously selected group\r\n"
                                             "was valid for DC mode only.\r\n"
                                             "Switch output mode from main program if\r\n"
                                             "this was not your intention.");
        t.startDescription = QStringLiteral("The limit values are based on a linear load condition at 25C. The user "
                                            "should verify the test limits under actual load to ensure accurary of the test.");
        return t;
    }();
    return s;
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

Do160TablesWindow::Do160TablesWindow(QWidget *parent) : TestTableWindow(Do160TableStandard(), parent)
{
    BuildInputBox();
    BuildMeasurementControls();
    mEut->InitialiseDisplays();
    // Until a run starts, the report describes the window as it was opened.
    FillReportHeader(gSteadyState.DcMode);
    mReport.Result = QStringLiteral("No Test Selected");
    mReport.EndTime = mReport.StartTime;
}

void Do160TablesWindow::BuildInputBox()
{
    // The user data of this window end with the EUT's input, which the report names.
    auto *frame = findChild<QGroupBox *>(QStringLiteral("fraUserData"));
    auto *grid = frame ? qobject_cast<QGridLayout *>(frame->layout()) : nullptr;
    if (!grid)
        return;
    auto *lblInput = new QLabel(QStringLiteral("Input:"), frame);
    lblInput->setObjectName(QStringLiteral("lblInput"));
    txtInput = new QLineEdit(frame);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    const int row = grid->rowCount() - 1;
    const bool rowFull = grid->itemAtPosition(row, 2) != nullptr;
    grid->addWidget(lblInput, rowFull ? row + 1 : row, rowFull ? 0 : 2);
    grid->addWidget(txtInput, rowFull ? row + 1 : row, rowFull ? 1 : 3);
}

int Do160TablesWindow::LimitsGroupCode()
{
    return gSteadyState.DcMode == 1 ? 0 : gSteadyState.ThreePhase != 0 ? 3 : 1;
}

void Do160TablesWindow::BuildMeasurementControls()
{
    EutPanelHost h = MeasurementHost(QStringLiteral("Error occurred in module AcquireMeasData."));
    h.limitsSection = [](int code) { return QStringLiteral("TABLE_") + QString::number(code); };
    h.thdSection = [](int code) { return QStringLiteral("PHASES_") + QString::number(code); };
    // Without a limit the current distortion is not judged.
    h.thdDefault = QStringLiteral("0.0");
    // A DC record has no period to cover: one block.
    h.displayBlocks = [] { return gSteadyState.DcMode == 1 ? 1 : WaveformDisplayBlocks(); };
    // The standard sets no limit on the unbalance nor on the power factor.
    h.unbalanceFloorVa = std::numeric_limits<float>::infinity();
    h.pfNotJudged = true;
    h.harmonicCount = kDo160Harmonics;
    h.voltageSpectra = true;
    h.readFailed = [](const QString &name, const QString &error, bool inSpectra) {
        if (inSpectra)
            MsgBox(QStringLiteral("Error Reading Harmonic data from disk\r\n") + error, vbExclamation);
        else
            MsgBox(QStringLiteral("File ") + name + QStringLiteral(" could not be read completely:\r\n") + error,
                   vbExclamation);
    };
    BuildMeasurementPage(h);
    mEut->lblCDistLimit->setText(QStringLiteral("Limits:                  Pass/Fail"));
}

// ---------------------------------------------------------------------------------------------
// EUT measurements
// ---------------------------------------------------------------------------------------------

void Do160TablesWindow::ActivateMeasurements()
{
    if (!mEut)
        return;
    mEut->ShowPhaseDisplays(gSteadyState.ThreePhase != 0);
    // The readings' captions follow the output mode.
    ShowModeCaptions(QStringLiteral("Total VA        "));
    LoadMeasurementLimits(LimitsGroupCode());
}

void Do160TablesWindow::RunAborted()
{
    mReport.Result = QStringLiteral("User Abort");
}

int Do160TablesWindow::MeasSweepLastEntry(int group) const
{
    // The wide-frequency groups visit 360 to 800 Hz, the narrow ones 360 to 700 Hz; the others
    // are measured at their present frequency.
    int last = 0;
    if (group == 4 || group == 5)
        last = cmbTestFrequency->count() - 1;
    else if (group == 2 || group == 3)
        last = cmbTestFrequency->count() - 3;
    return last >= 1 ? last : -1;
}
