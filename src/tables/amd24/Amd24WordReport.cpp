// The document report of the AMD24 test-table window: the run's summary, the test table, the
// step grid, the EUT measurements of the power group's test frequencies, the waveform and
// spectrum graphs and the harmonic current tables, typed at the group template's bookmarks. A
// failed step asks whether to go on; No skips the rest, and what was written is still saved.
#include <QComboBox>

#include "link/Globals.h"
#include "tables/TableWordReport.h"
#include "tables/amd24/Amd24TablesWindow.h"

namespace {

// The group's test frequencies in the order they are printed: bookmark digit and test-frequency
// index.
QList<QPair<int, int>> GroupFrequencies(int group)
{
    switch (group) {
    case 0:
    case 1:
        return {{2, 2}};
    case 2:
    case 3:
        return {{4, 8}, {3, 7}, {2, 2}, {1, 1}};
    default:
        return {{0, 0}};
    }
}

// The last phase printed: the single-phase groups print phase A only.
int LastPhase(int group)
{
    const bool threePhaseGroup = group == 1 || group == 3 || group < 0 || group > 4;
    return threePhaseGroup && gSteadyState.ThreePhase != 0 ? 2 : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void Amd24TablesWindow::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("AMD24 Test Report"), kind);
}

void Amd24TablesWindow::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    if (!State().TestEndTime.isEmpty())
        mReport.EndTime = State().TestEndTime;
    Print_AMD24_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

void Amd24TablesWindow::Print_AMD24_Word()
{
    const int group = SelectedPowerGroup();
    const QString code = amd24::PowerGroupCode(group);
    TableWordReportPlan plan(mReport, QStringLiteral("Print_AMD24_Word of module frmAMD24_Tables"));
    plan.failure.afterNo = TableReportFailure::AfterNo::FinishAtEnd;
    // No group: no template to write into.
    if (!code.isEmpty())
        plan.NameFiles(QStringLiteral("AMD24_") + code);
    plan.groupStatus = QStringLiteral("AMD24 Test Power Group ") + code;
    plan.blankResultIsAbort = true;
    plan.tableLine = QStringLiteral("Rev ") + QChar(u'A' + Revision()) + QStringLiteral(", ")
        + amd24::PowerGroupCode(State().PowerGroup);
    // The three-phase groups may carry phase B and C angle columns.
    plan.angleColumns = group == 1 || group == 3;
    plan.anglesLackingOutsideGroups = true;
    plan.frequencies = GroupFrequencies(group);
    // The variable-frequency groups read each frequency's file back before printing it.
    plan.reloads = group == 2 || group == 3;
    plan.lastPhase = LastPhase(group);
    // The DC group has no harmonics; the constant-frequency groups leave out the frequency column.
    plan.harmonics = group >= 0 && group <= 3;
    plan.harmonicFirstColumn = group <= 1 ? 2 : 1;
    plan.phaseLetters = true;
    WriteTableWordReport(plan);
}
