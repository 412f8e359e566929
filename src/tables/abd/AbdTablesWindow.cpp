// The ABD0100.1.8 test-table window: the directive's profile for the shared engine and its EUT
// measurement page (one or all test frequencies, power-factor, unbalance and harmonic verdicts
// within the analyser's bandwidth, one measurement file a test frequency).
#include "tables/abd/AbdTablesWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "platform/MsgBox.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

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
        t.measFilePrefix = QStringLiteral("MeasData_ABD01008_");
        t.distortionLimitsFile = QStringLiteral("ABD010018_Distortion_Limits.ini");
        t.tableLabel = QStringLiteral("Table ");
        t.groups = {
            {QStringLiteral("Table A: 115V/400 Hz CF AC Power"), false, QLatin1Char('A'), {}},
            {QStringLiteral("Table B: 26V/400 Hz CF AC Power"), false, QLatin1Char('B'), {}},
            {QStringLiteral("Table C: 115V/360-800 Hz VF AC Power"), false, QLatin1Char('C'), {}},
            {QStringLiteral("Table D: Conventional 28V DC Network Power"), true, QLatin1Char('D'), {}},
            {QStringLiteral("Table E: NBPT 28V DC Network Power"), true, QLatin1Char('E'), {}},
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

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

AbdTablesWindow::AbdTablesWindow(QWidget *parent) : TestTableWindow(AbdTableStandard(), parent)
{
    BuildMeasurementControls();
    mEut->InitialiseDisplays();
}

void AbdTablesWindow::BuildMeasurementControls()
{
    EutPanelHost h = MeasurementHost(QStringLiteral("Error occured in module AcquireMeasData."));
    h.limitsSection = [](int code) { return QStringLiteral("TABLE_") + QChar(u'A' + code); };
    h.unbalanceFloorVa = 500;
    h.unbalanceLimit = [](float va) { return tables::VaUnbalanceLimit(va); };
    h.pfLeadLimit = [](float va) { return PfLeadLimit(va); };
    h.pfLagLimit = [](float va) { return PfLagLimit(va); };
    // Without an output frequency there is no band to judge the harmonics in, nor a place for
    // their rows: the grid says so and keeps what it showed.
    h.gridNeedsFrequency = true;
    h.gridFrequencyMessage = QStringLiteral("Error in Display_Spectrum_Grid\r\nDivision by zero");
    BuildMeasurementPage(h);
    mEut->cmdFileRead->setToolTip(QStringLiteral("Load measurement data from file"));
    mEut->lblCDistLimit->setText(QStringLiteral("Limits:                  Pass/Fail"));
}

// ---------------------------------------------------------------------------------------------
// EUT measurements
// ---------------------------------------------------------------------------------------------

void AbdTablesWindow::ActivateMeasurements()
{
    if (!mEut)
        return;
    mEut->ShowPhaseDisplays(gSteadyState.ThreePhase != 0);
    // The readings' captions follow the output mode.
    ShowModeCaptions(QStringLiteral("Total VA        "));
    LoadMeasurementLimits(gSteadyState.DcMode == 1 ? 0 : gSteadyState.ThreePhase != 0 ? 6 : 5);
}
