// The document report of the ABD0100.1.8 test-table window: the run's summary, the test table,
// the step grid, the EUT measurements of every test frequency measured since the run started,
// the waveform and spectrum graphs and the harmonic current tables, typed at the template's
// bookmarks. A failed step is shown and the writer goes on.
#include "link/Globals.h"
#include "tables/StepList.h"
#include "tables/TableWordReport.h"
#include "tables/abd/AbdTablesWindow.h"

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void AbdTablesWindow::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("Airbus ABD0100.1.8 Test Report"), kind);
    mReport.EndTime.clear();
}

void AbdTablesWindow::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    mReport.EndTime = State().TestEndTime;
    Print_ABD100_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

void AbdTablesWindow::Print_ABD100_Word()
{
    const int group = SelectedPowerGroup();
    const QString letter = QString(QChar(u'A' + group));
    TableWordReportPlan plan(mReport, QStringLiteral("Print_ABD100_Word of module frmABD010018"));
    plan.failure.ask = false;
    plan.templateFile = QStringLiteral("ABD010018_TBL") + letter + QStringLiteral("_Template.docx");
    plan.namePrefix = QStringLiteral("ABD010018_") + letter + QStringLiteral("-");
    plan.groupStatus = QStringLiteral("ABD0100.1.8 Test Standard Table ") + letter;
    plan.singleOutput = QStringLiteral("A/1");
    plan.tableLine = QStringLiteral("Table ") + letter;
    // Tables A and C may carry phase B and C angle columns; the bookmarks after them move up
    // by one for each one the grid lacks.
    plan.angleColumns = group == 0 || group == 2;
    // Table C is measured at every test frequency, each read back from its file.
    if (group == 0 || group == 1)
        plan.frequencies = {{2, 2}};
    else if (group == 2)
        for (int i = kTestFrequencyCount - 1; i >= 1; --i)
            plan.frequencies << qMakePair(i, i);
    else
        plan.frequencies = {{0, 0}};
    plan.reloads = group == 2;
    plan.lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    // DC tables have no harmonics; tables A and B leave out the frequency column. Every cell of
    // a measured phase is typed, also beyond the analyser's bandwidth.
    plan.harmonics = group < 3;
    plan.harmonicFirstColumn = group == 2 ? 1 : 2;
    plan.stopAtBandwidth = false;
    WriteTableWordReport(plan);
}
