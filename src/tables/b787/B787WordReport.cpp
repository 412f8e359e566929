// The document report of the Boeing 787 test-table window: the run's summary, the power group's
// test table, the step grid without its Trig column, the EUT measurements of the four report
// frequencies (or DC), the graphs and harmonic tables of the frequency shown, and the
// observations, typed at the bookmarks of the power group's template. A failed step asks whether
// to go on; No saves what was written.
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QStatusBar>
#include <QTextEdit>

#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/Globals.h"
#include "report/ReportError.h"
#include "report/ReportSummary.h"
#include "report/WordReport.h"
#include "report/TestReportDocument.h"
#include "shell/Globals.h"
#include "tables/StepList.h"
#include "tables/b787/frmB787_Tables.h"

namespace {

// The report frequencies of the AC groups: bookmark digit and test-frequency index.
constexpr struct {
    int digit;
    int index;
} kAcReportFrequencies[] = {{4, 12}, {3, 7}, {2, 2}, {1, 1}};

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

void frmB787_Tables::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("Boeing B787B3-0147 Test Report"), kind);
}

void frmB787_Tables::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    if (!State().TestEndTime.isEmpty())
        mReport.EndTime = State().TestEndTime;
    Print_B787T_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

bool frmB787_Tables::ReportStep(const std::function<void()> &step)
{
    if (mReportStopped)
        return false;
    try {
        step();
        return true;
    } catch (const ReportError &error) {
        const int answer = MsgBox(QStringLiteral("Error in function Print_B787T_Word of module frmB787_Tables.\r\n")
                                      + error.description() + QStringLiteral("\r\nDo you wish to continue?"),
                                  vbYesNo | vbCritical);
        if (answer != vbYes) {
            // What was written so far is kept.
            mReportStopped = true;
            try {
                SaveReport(mReportPath);
            } catch (const ReportError &) {
            }
            CloseDocuments();
            ShowStatusNow(QStringLiteral("Print processing: Aborted."));
        }
        return false;
    }
}

void frmB787_Tables::TypeAt(const QString &bookmark, const QString &text)
{
    // After a missing bookmark the text goes where the last one ended.
    ReportStep([&] { GoToBookmark(bookmark); });
    ReportStep([&] { TypeText(text); });
}

void frmB787_Tables::Print_B787T_Word()
{
    const int group = SelectedPowerGroup();
    const ReportFiles files = FilesOf(group, Revision());
    TestReportDocument report;
    mReportStopped = false;
    ShowStatusNow(QStringLiteral("Print processing: Initializing MS word file."));
    report.template_doc = TemplatePath(files.templateFile);
    report.save_name = ReportFileName(files.prefix);
    if (report.save_name.isEmpty())
        return;     // no name: nothing is written
    mReportPath = report.save_name;
    ReportStep([&] { OpenTemplate(report.template_doc); });
    // Without its template every later step would fail one by one: the report ends here.
    if (!ActiveReport())
        return;
    ReportStep([&] { WriteHeaderFooter(mReport.Header1, mReport.Header2); });

    ShowStatusNow(QStringLiteral("Print processing: Summary Information."));
    TypeReportSummary();
    ShowStatusNow(QStringLiteral("Print processing: B787 Test Power Group ") + PowerGroupCode(group));
    TypeGridCells(*grdTestNumbers, QStringLiteral("Ts"), Typer());
    ShowStatusNow(QStringLiteral("Print processing: Test Sequence data..."));
    TypeReportSteps();
    TypeReportMeasurements();
    TypeReportGraphsAndHarmonics();
    TypeAt(QStringLiteral("Bk510"), txtObservations->toPlainText());
    if (mReportStopped)
        return;
    ReportStep([&] {
        DropUnfilledTableRows();
        SaveReport(report.save_name);
    });
    CloseDocuments();
    if (!mReportStopped)
        ShowStatusNow(QStringLiteral("Print processing: Completed."));
}

ReportTyper frmB787_Tables::Typer()
{
    // A stopped report types nothing more: the writer runs on to its end without effect.
    return [this](const QString &bookmark, const QString &text) {
        TypeAt(bookmark, text);
        return true;
    };
}

void frmB787_Tables::TypeReportSummary()
{
    TableReportRec &r = mReport;
    if (r.Result.isEmpty())
        r.Result = QStringLiteral("User Abort");
    QList<QPair<QString, QString>> marks = RunSummaryBookmarks(r, QStringLiteral("A"));
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk504"), QStringLiteral("Rev ") + QChar(u'A' + Revision()) + QStringLiteral(", ")
                                      + PowerGroupCode(State().PowerGroup)},
        {QStringLiteral("Bk511"), cmbAirFrame->currentText()},
        {QStringLiteral("Bk512"), State().SelectedTestTitle},
        {QStringLiteral("Bk513"), FileNameFromPath(r.TestFile)},
    };
    for (const auto &[bookmark, text] : marks)
        TypeAt(bookmark, text);
}

void frmB787_Tables::TypeReportSteps()
{
    // The Trig column is left out: the bookmark after the Trig column's stays empty.
    TypeStepGridWithoutTrig(*grdSettings, State().TrigColumn, Typer());
}

void frmB787_Tables::TypeReportMeasurements()
{
    const bool ac = SelectedPowerGroup() < kFirstDcGroupOfReport;
    const int lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    QList<QPair<int, int>> frequencies;   // bookmark digit, test-frequency index
    if (ac)
        for (const auto &f : kAcReportFrequencies)
            frequencies << qMakePair(f.digit, f.index);
    else
        frequencies << qMakePair(0, 0);
    EutPanel &m = *mEut;
    for (const auto &[digit, index] : frequencies) {
        if (!State().MeasAcquired[size_t(index)])
            continue;
        if (ac)
            m.LoadMeasData(index);
        ShowStatusNow(QStringLiteral("Print processing: EUT Measurement data @ ") + tables::TestFrequencyName(index));
        const QString stem = QStringLiteral("Bk") + QString::number(digit) + QLatin1Char('m');
        for (const auto &[bookmark, text] : EutMeasurementBookmarks(m, stem, lastPhase))
            TypeAt(bookmark, text);
    }
}

void frmB787_Tables::TypeReportGraphsAndHarmonics()
{
    const int i = cmbTestFrequency->currentIndex();
    if (i < 0 || i >= kTestFrequencyCount || !State().MeasAcquired[size_t(i)])
        return;
    ShowStatusNow(QStringLiteral("Print processing: Waveform and current spectrum graphs."));
    const bool ac = SelectedPowerGroup() < kFirstDcGroupOfReport;
    if (ac)
        mEut->LoadMeasData(i);
    const int lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    // A failed graph the engineer goes on after leaves the next ones to paste.
    PasteEutGraphs(*mEut, lastPhase, [this](const std::function<void()> &step) {
        ReportStep(step);
        return true;
    });
    if (!ac)
        return;
    for (int p = 0; p <= lastPhase; ++p) {
        ShowStatusNow(QStringLiteral("Print processing: Harmonic Current Table for Phase ") + QString::number(p + 1));
        TypeHarmonicTable(*mEut->grdSpectrum[size_t(p)], p, 1, true, Typer());
    }
}
