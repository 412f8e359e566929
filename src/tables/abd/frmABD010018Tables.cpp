// The ABD0100.1.8 test-table window: the directive's profile for the shared engine.
#include "tables/abd/frmABD010018Tables.h"

#include "shell/Globals.h"

const TableStandard &AbdTableStandard()
{
    static const TableStandard s = [] {
        TableStandard t;
        t.form = QStringLiteral("frmABD010018Tables");
        t.caption = QStringLiteral("Airbus ABD0100.1.8 Test Tables");
        t.formSlot = TF_ABD;
        t.helpTopic = 370;
        t.builtInLibraries = {QStringLiteral("ABD010018_RevD"), QStringLiteral("ABD010018_RevE")};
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
        t.lockedGroups = {3, 4};
        t.dcGroup = 3;
        t.acGroup = 0;
        t.variableFrequencyGroup = 2;
        t.firstGroupSwitchHz = 400;
        return t;
    }();
    return s;
}

frmABD010018Tables::frmABD010018Tables(QWidget *parent) : TestTableWindow(AbdTableStandard(), parent) {}
