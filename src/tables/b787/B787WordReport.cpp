// The document report of the Boeing 787 test-table window: the run's summary, the power group's
// test table, the step grid without its Trig column, the EUT measurements of the four report
// frequencies (or DC), the graphs and harmonic tables of the frequency shown, and the
// observations, typed at the bookmarks of the power group's template. A failed step asks whether
// to go on; No saves what was written.
#include <QComboBox>

#include "link/Globals.h"
#include "tables/TableWordReport.h"
#include "tables/b787/B787TablesWindow.h"

namespace {

// The name prefix and template of a power group's report; revision A names DC types 2 and 3 24 V.
struct ReportFiles {
    QString prefix;
    QString templateFile;
};

ReportFiles FilesOf(int group, int revision)
{
    const bool revA = revision == 0;
    switch (group) {
    case 0: return {QStringLiteral("B787_AC115-"), QStringLiteral("B787_AC115_Template.docx")};
    case 1: return {QStringLiteral("B787_AC230-"), QStringLiteral("B787_AC230_Template.docx")};
    case 2: return {QStringLiteral("B787_GHE115-"), QStringLiteral("B787_GHE115_Template.docx")};
    case 3: return {QStringLiteral("B787_GHE235-"), QStringLiteral("B787_GHE235_Template.docx")};
    case 4: return {QStringLiteral("B787_DC28T1-"), QStringLiteral("B787_DC2XTX_Template.docx")};
    case 5: return {revA ? QStringLiteral("B787_DC24T2-") : QStringLiteral("B787_DC28T2-"), QStringLiteral("B787_DC2XTX_Template.docx")};
    case 6: return {revA ? QStringLiteral("B787_DC24T3-") : QStringLiteral("B787_DC28T3-"), QStringLiteral("B787_DC2XTX_Template.docx")};
    case 7: return {QStringLiteral("B787_DC28T4-"), QStringLiteral("B787_DC2XTX_Template.docx")};
    case 8: return {QStringLiteral("B787_DC270T5-"), QStringLiteral("B787_DC270T5_Template.docx")};
    case 9: return {QStringLiteral("787_DC130T6-"), QStringLiteral("B787_DC130T6_Template.docx")};
    default: return {};
    }
}

} // namespace

QString B787ReportPrefix(int group, int revision)
{
    return FilesOf(group, revision).prefix;
}

QString B787ReportTemplate(int group)
{
    return FilesOf(group, 1).templateFile;
}

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void B787TablesWindow::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("Boeing B787B3-0147 Test Report"), kind);
}

void B787TablesWindow::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    if (!State().TestEndTime.isEmpty())
        mReport.EndTime = State().TestEndTime;
    Print_B787T_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

void B787TablesWindow::Print_B787T_Word()
{
    const int group = SelectedPowerGroup();
    const ReportFiles files = FilesOf(group, Revision());
    const bool ac = group < kFirstDcGroupOfReport;
    TableWordReportPlan plan(mReport, QStringLiteral("Print_B787T_Word of module frmB787_Tables"));
    // After No the writer runs on to its end without effect.
    plan.failure.afterNo = TableReportFailure::AfterNo::SaveAndRunOut;
    plan.templateFile = files.templateFile;
    plan.namePrefix = files.prefix;
    plan.groupStatus = QStringLiteral("B787 Test Power Group ") + PowerGroupCode(group);
    plan.blankResultIsAbort = true;
    plan.tableLine = QStringLiteral("Rev ") + QChar(u'A' + Revision()) + QStringLiteral(", ")
        + PowerGroupCode(State().PowerGroup);
    // The Trig column is left out: the bookmark after the Trig column's stays empty.
    plan.trigLeftOut = true;
    // The AC groups are measured at the four report frequencies, each read back from its file.
    if (ac)
        plan.frequencies = {{4, 12}, {3, 7}, {2, 2}, {1, 1}};
    else
        plan.frequencies = {{0, 0}};
    plan.reloads = ac;
    plan.lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    plan.harmonics = ac;
    WriteTableWordReport(plan);
}
