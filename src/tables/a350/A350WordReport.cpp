// The document report of the A350 test-table window: the run's summary, the power group's test
// table, the step grid, the EUT measurements of every measured test frequency of the group, the
// waveform and spectrum graphs and the harmonic current tables, typed at the bookmarks of the
// group's template. A failed step asks whether to go on; No saves what was written.
#include <QComboBox>
#include <algorithm>

#include "link/Globals.h"
#include "tables/TableWordReport.h"
#include "tables/a350/A350TablesWindow.h"

namespace {

bool VariableGroup(int group)
{
    return group >= 0 && group <= 3;
}

bool FixedFrequencyGroup(int group)
{
    return group >= 4 && group <= 7;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void A350TablesWindow::FillReportHeader(int kind)
{
    TableReportRec &r = mReport;
    FillCommonReportHeader(r, QStringLiteral("Airbus A350 Test Report"), kind);
    // Until a run ends, the end is the start.
    r.EndTime = r.StartTime;
    State().TestEndTime.clear();
}

void A350TablesWindow::RunAborted()
{
    mReport.Result = QStringLiteral("User Abort");
}

void A350TablesWindow::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    if (!State().TestEndTime.isEmpty())
        mReport.EndTime = State().TestEndTime;
    Print_A350_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

int A350TablesWindow::LastReportPhase() const
{
    const int group = SelectedPowerGroup();
    const bool threePhaseGroup = group == 1 || group == 3 || group == 5 || group == 7 || group == 8;
    return gSteadyState.ThreePhase != 0 && threePhaseGroup ? 2 : 0;
}

void A350TablesWindow::Print_A350_Word()
{
    const int group = SelectedPowerGroup();
    const QString code = PowerGroupCode(group);
    TableWordReportPlan plan(mReport, QStringLiteral("Print_A350_Word of module frmABD_A350Tables"));
    plan.failure.showSaveFailure = true;
    plan.NameFiles(QStringLiteral("A350_") + code);
    plan.groupStatus = QStringLiteral("ABD A350 Test Power Group ") + code;
    plan.blankResultIsAbort = true;
    const int library = std::max(0, cmbAirFrame->currentIndex());
    plan.tableLine = QStringLiteral("Table ") + QChar(u'A' + group) + QStringLiteral(", Rev ") + QChar(u'A' + library);
    // The three-phase groups may carry phase B and C angle columns; the bookmark of the
    // next-to-last column moves up by one for each one the grid lacks.
    plan.angleColumns = group == 1 || group == 3 || group == 5 || group == 7;
    // The variable-frequency groups are measured at every test frequency, each read back from
    // its file.
    if (VariableGroup(group))
        for (int i = Standard().testFrequencies.count - 1; i >= 1; --i)
            plan.frequencies << qMakePair(i, i);
    else if (FixedFrequencyGroup(group))
        plan.frequencies = {{2, 2}};
    else
        plan.frequencies = {{0, 0}};
    plan.reloads = VariableGroup(group);
    plan.lastPhase = LastReportPhase();
    // The DC group has no harmonics; the 400 Hz groups leave out the frequency column.
    plan.harmonics = VariableGroup(group) || FixedFrequencyGroup(group);
    plan.harmonicFirstColumn = VariableGroup(group) ? 1 : 2;
    plan.phaseLetters = true;
    WriteTableWordReport(plan);
}
