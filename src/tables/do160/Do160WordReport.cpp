// The document report of the DO-160 test-table window: the run's summary, the test table, the
// step grid, the EUT measurements of each test frequency of the power group, the waveform and
// spectrum graphs and the harmonic current tables of the selected frequency, typed at the
// bookmarks of the power group's template.
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextEdit>

#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/ReportSummary.h"
#include "report/WordReport.h"
#include "report/TestReportDocument.h"
#include "shell/Globals.h"
#include "tables/StepList.h"
#include "tables/do160/frmDO160Tables.h"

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

bool VariableFrequency(int group)
{
    return group >= 2 && group <= 5;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void frmDO160Tables::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("RTCA/DO160 Test Report"), kind);
    mReport.EndTime.clear();
}

void frmDO160Tables::PrintWordReport()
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

bool frmDO160Tables::Step(const std::function<void()> &step)
{
    if (mReportAbandoned)
        return false;
    try {
        step();
        return true;
    } catch (const ReportError &error) {
        const int answer = MsgBox(QStringLiteral("Error in function Print_DO160_Word of module frmDO160.\r\n")
                                      + error.description() + QStringLiteral("\r\nDo you wish to continue?"),
                                  vbYesNo | vbCritical);
        if (answer == vbYes)
            return true;
    }
    // No: what was written so far is kept.
    mReportAbandoned = true;
    try {
        if (ActiveReport())
            SaveReport(mReportPath);
    } catch (const ReportError &) {
    }
    CloseDocuments();
    ShowStatusNow(QStringLiteral("Print processing: Aborted."));
    return false;
}

bool frmDO160Tables::TypeAt(const QString &bookmark, const QString &text)
{
    // A bookmark the template lacks: its text goes where the last one ended, if so chosen.
    return Step([&] { GoToBookmark(bookmark); }) && Step([&] { TypeText(text); });
}

void frmDO160Tables::Print_DO160_Word()
{
    mReportAbandoned = false;
    const int group = SelectedPowerGroup();
    TestReportDocument report;
    ShowStatusNow(QStringLiteral("Print processing: Initializing MS word file."));
    const QString category = Category(group);
    report.template_doc = TemplatePath(QStringLiteral("DO160_") + category + QStringLiteral("_Template.docx"));
    report.save_name = ReportFileName(category.isEmpty() ? QString() : QStringLiteral("DO160_") + category + QLatin1Char('-'));
    if (report.save_name.isEmpty())
        return;     // no name: nothing is written
    mReportPath = report.save_name;
    if (!Step([&] { OpenTemplate(report.template_doc); }))
        return;
    // Without its template every later step would fail one by one: the report ends here.
    if (!ActiveReport())
        return;
    if (!Step([&] { WriteHeaderFooter(mReport.Header1, mReport.Header2); }))
        return;

    ShowStatusNow(QStringLiteral("Print processing: Summary Information."));
    if (!TypeSummary())
        return;
    ShowStatusNow(QStringLiteral("Print processing: DO160 Test Power Group ") + PowerGroupCaption(group));
    if (!TypeTestTable())
        return;
    ShowStatusNow(QStringLiteral("Print processing: Test Sequence data..."));
    if (!TypeStepGrid() || !TypeMeasurements())
        return;
    const int i = cmbTestFrequency->currentIndex();
    if (i >= 0 && i < kTestFrequencyCount && State().MeasAcquired[size_t(i)])
        if (!PasteGraphs() || !TypeHarmonicTables())
            return;
    if (!TypeAt(QStringLiteral("Bk510"), txtObservations->toPlainText()))
        return;

    if (!Step([&] {
            DropUnfilledTableRows();
            SaveReport(report.save_name);
        }))
        return;
    CloseDocuments();
    ShowStatusNow(QStringLiteral("Print processing: Completed."));
}

bool frmDO160Tables::TypeSummary()
{
    TableReportRec &r = mReport;
    QList<QPair<QString, QString>> marks = RunSummaryBookmarks(r, QStringLiteral("A"));
    // Every user library counts as the newest revision.
    const int revision = std::clamp(cmbAirFrame->currentIndex(), 0, 6);
    // The EUT's input, typed before the nominal values (the last three); one blank when empty.
    const QString input = txtInput ? txtInput->text() : QString();
    marks.insert(marks.size() - 3, {QStringLiteral("bkInput"), input.isEmpty() ? QStringLiteral(" ") : input});
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk504"), QStringLiteral("Rev ") + QChar(u'A' + revision) + QStringLiteral(", ")
                                      + PowerGroupCaption(State().PowerGroup)},
        {QStringLiteral("Bk511"), cmbAirFrame->currentText()},
        {QStringLiteral("Bk512"), State().SelectedTestTitle},
        {QStringLiteral("Bk513"), FileNameFromPath(r.TestFile)},
    };
    for (const auto &[bookmark, text] : marks)
        if (!TypeAt(bookmark, text))
            return false;
    return true;
}

ReportTyper frmDO160Tables::Typer()
{
    return [this](const QString &bookmark, const QString &text) { return TypeAt(bookmark, text); };
}

bool frmDO160Tables::TypeTestTable()
{
    return TypeGridCells(*grdTestNumbers, QStringLiteral("Ts"), Typer());
}

bool frmDO160Tables::TypeStepGrid()
{
    // The Trig column is not reported: its bookmark takes the next column's cells, and the
    // bookmark after it stays as the template has it.
    return TypeStepGridWithoutTrig(*grdSettings, State().TrigColumn, Typer());
}

bool frmDO160Tables::TypeMeasurements()
{
    const int group = SelectedPowerGroup();
    const int lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    EutPanel &m = *mEut;
    for (const QPair<int, int> &entry : MeasurementBlocks(group)) {
        const int block = entry.first, index = entry.second;
        if (!State().MeasAcquired[size_t(index)])
            continue;
        if (VariableFrequency(group) && !Step([&] { m.LoadMeasData(index); }))
            return false;
        ShowStatusNow(QStringLiteral("Print processing: EUT Measurement data @ ")
                      + tables::TestFrequencyName(index, Standard().testFrequencies));
        const QString stem = QStringLiteral("Bk") + QString::number(block) + QLatin1Char('m');
        for (const auto &[bookmark, text] : EutMeasurementBookmarks(m, stem, lastPhase))
            if (!TypeAt(bookmark, text))
                return false;
    }
    return true;
}

bool frmDO160Tables::PasteGraphs()
{
    const int i = cmbTestFrequency->currentIndex();
    ShowStatusNow(QStringLiteral("Print processing: Waveform and current spectrum graphs."));
    // The measurement blocks left another frequency in the panel.
    if (VariableFrequency(SelectedPowerGroup()) && !Step([&] { mEut->LoadMeasData(i); }))
        return false;
    return PasteEutGraphs(*mEut, gSteadyState.ThreePhase != 0 ? 2 : 0,
                          [this](const std::function<void()> &step) { return Step(step); });
}

bool frmDO160Tables::TypeHarmonicTables()
{
    const int group = SelectedPowerGroup();
    if (group < 0 || group > 5)
        return true;     // DC groups have no harmonics
    // The fixed-frequency groups leave out the frequency column.
    const int first = group <= 1 ? 2 : 1;
    const int lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    for (int p = 0; p <= lastPhase; ++p) {
        ShowStatusNow(QStringLiteral("Print processing: Harmonic Current Table for Phase ") + QString::number(p + 1));
        if (!TypeHarmonicTable(*mEut->grdSpectrum[size_t(p)], p, first, true, Typer()))
            return false;
    }
    return true;
}
