// The document report of the DO-160 test-table window: the run's summary, the test table, the
// step grid, the EUT measurements of each test frequency of the power group, the waveform and
// spectrum graphs and the harmonic current tables of the selected frequency, typed at the
// bookmarks of the power group's template. A failed step asks whether to go on; No saves what
// was written and ends the report.
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "link/Globals.h"
#include "tables/TableWordReport.h"
#include "tables/do160/Do160TablesWindow.h"

namespace {

// The template's category of a power group: two groups (115 V and 230 V, or 28 V and 14 V)
// share one.
QString Category(int group)
{
    static const char *const names[] = {"ACF", "ANF", "AWF", "ADC", "BDC", "ZDC"};
    return group >= 0 && group <= 11 ? QString::fromLatin1(names[group / 2]) : QString();
}

// The measurement blocks of a power group: the block number and its test-frequency index, in
// the order they are typed.
QList<QPair<int, int>> MeasurementBlocks(int group)
{
    if (group == 0 || group == 1)
        return {{2, 2}};
    if (group == 2 || group == 3)
        return {{3, 7}, {2, 2}, {1, 1}};
    if (group == 4 || group == 5)
        return {{4, 10}, {3, 7}, {2, 2}, {1, 1}};
    if (group >= 6 && group <= 11)
        return {{0, 0}};
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void Do160TablesWindow::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("RTCA/DO160 Test Report"), kind);
    mReport.EndTime.clear();
}

void Do160TablesWindow::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    // The run's end; a record of the window's load keeps its own.
    if (!State().TestEndTime.isEmpty() && mReport.Result != QLatin1String("No Test Selected"))
        mReport.EndTime = State().TestEndTime;
    Print_DO160_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

void Do160TablesWindow::Print_DO160_Word()
{
    const int group = SelectedPowerGroup();
    const QString category = Category(group);
    TableWordReportPlan plan(mReport, QStringLiteral("Print_DO160_Word of module frmDO160"));
    plan.NameFiles(QStringLiteral("DO160_") + category);
    // No category: the report's name has no prefix.
    if (category.isEmpty())
        plan.namePrefix.clear();
    plan.groupStatus = QStringLiteral("DO160 Test Power Group ") + PowerGroupCaption(group);
    // Two groups share a category's template: its title line names the group, with its voltage,
    // as the window's option does.
    if (group >= 0 && group < int(Standard().groups.size()))
        plan.titleMarks = {{QStringLiteral("BkCategory"), Standard().groups[size_t(group)].caption}};
    // The EUT's input, typed before the nominal values; one blank when empty.
    const QString input = txtInput ? txtInput->text() : QString();
    plan.beforeNominal = {{QStringLiteral("bkInput"), input.isEmpty() ? QStringLiteral(" ") : input}};
    // Every user library counts as the newest revision.
    const int revision = std::clamp(cmbAirFrame->currentIndex(), 0, 6);
    plan.tableLine = QStringLiteral("Rev ") + QChar(u'A' + revision) + QStringLiteral(", ")
        + PowerGroupCaption(State().PowerGroup);
    // The Trig column is not reported: its bookmark takes the next column's cells, and the
    // bookmark after it stays as the template has it.
    plan.trigLeftOut = true;
    plan.frequencies = MeasurementBlocks(group);
    // The variable-frequency groups read each block's data back from its file.
    plan.reloads = group >= 2 && group <= 5;
    plan.lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    // DC groups have no harmonics; the fixed-frequency groups leave out the frequency column.
    plan.harmonics = group >= 0 && group <= 5;
    plan.harmonicFirstColumn = group <= 1 ? 2 : 1;
    WriteTableWordReport(plan);
}
