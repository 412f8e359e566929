// The DO-160 test-table window: the standard's profile for the shared engine.
#include "tables/do160/frmDO160Tables.h"

#include "shell/Globals.h"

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
        t.libraryLoadsFirstTest = true;
        t.groupCaptionLabel = true;
        t.replaceStoredWaveforms = true;
        // The lists carry no phase angles: the source keeps the angles it runs with.
        t.groupPhaseAngles = false;
        t.testClickClearsChanges = true;
        t.groupFrameCaption = QStringLiteral("Power Group Test Category:");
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

frmDO160Tables::frmDO160Tables(QWidget *parent) : TestTableWindow(Do160TableStandard(), parent) {}
