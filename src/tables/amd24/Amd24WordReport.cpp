// The document report of the AMD24 test-table window: the run's summary, the test table, the
// step grid, the EUT measurements of the power group's test frequencies, the waveform and
// spectrum graphs and the harmonic current tables, typed at the group template's bookmarks.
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
#include "report/ReportSummary.h"
#include "report/WordReport.h"
#include "report/TestReportDocument.h"
#include "shell/Globals.h"
#include "tables/StepList.h"
#include "tables/amd24/frmAMD24_Tables.h"

namespace {

// One test frequency of a group's EUT data: its bookmark digit and test-frequency index.
struct ReportFrequency {
    int digit;
    int index;
};

// The group's test frequencies in the order they are printed.
QList<ReportFrequency> GroupFrequencies(int group)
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

// The variable-frequency groups read each frequency's file back before printing it.
bool ReloadsFromFile(int group)
{
    return group == 2 || group == 3;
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

void frmAMD24_Tables::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("AMD24 Test Report"), kind);
}

void frmAMD24_Tables::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    if (!State().TestEndTime.isEmpty())
        mReport.EndTime = State().TestEndTime;
    Print_AMD24_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

void frmAMD24_Tables::Guarded(const std::function<void()> &step)
{
    if (mReportStopped)
        return;
    try {
        step();
    } catch (const ReportError &error) {
        const int answer = MsgBox(QStringLiteral("Error in function Print_AMD24_Word of module frmAMD24_Tables.\r\n")
                                      + error.description() + QStringLiteral("\r\nDo you wish to continue?"),
                                  vbYesNo | vbCritical);
        if (answer != vbYes)
            mReportStopped = true;
    }
}

void frmAMD24_Tables::TypeAt(const QString &bookmark, const QString &text)
{
    // A bookmark the template lacks is reported, and its text goes where the last one ended.
    Guarded([&] { GoToBookmark(bookmark); });
    Guarded([&] { TypeText(text); });
}

void frmAMD24_Tables::Print_AMD24_Word()
{
    const int group = SelectedPowerGroup();
    const QString code = amd24::PowerGroupCode(group);
    mReportStopped = false;
    TestReportDocument report;
    ShowStatusNow(QStringLiteral("Print processing: Initializing MS word file."));
    if (code.isEmpty())
        return;     // no group: no template to write into
    report.template_doc = TemplatePath(QStringLiteral("AMD24_") + code + QStringLiteral("_Template.docx"));
    report.save_name = ReportFileName(QStringLiteral("AMD24_") + code + QStringLiteral("-"));
    if (report.save_name.isEmpty())
        return;     // no name: nothing is written
    Guarded([&] { OpenTemplate(report.template_doc); });
    // Without its template every later step would fail one by one: the report ends here.
    if (!ActiveReport())
        return;
    Guarded([&] { WriteHeaderFooter(mReport.Header1, mReport.Header2); });

    ShowStatusNow(QStringLiteral("Print processing: Summary Information."));
    TypeSummary();
    ShowStatusNow(QStringLiteral("Print processing: AMD24 Test Power Group ") + code);
    TypeTestTable();
    ShowStatusNow(QStringLiteral("Print processing: Test Sequence data..."));
    TypeStepGrid();
    TypeMeasurements();
    PasteGraphs();
    TypeHarmonicTables();
    TypeAt(QStringLiteral("Bk510"), txtObservations->toPlainText());

    // What was written so far is kept, also when the engineer stopped after a failure.
    const bool stopped = mReportStopped;
    mReportStopped = false;
    Guarded([&] {
        DropUnfilledTableRows();
        SaveReport(report.save_name);
    });
    CloseDocuments();
    ShowStatusNow(stopped ? QStringLiteral("Print processing: Aborted.") : QStringLiteral("Print processing: Completed."));
}

void frmAMD24_Tables::TypeSummary()
{
    TableReportRec &r = mReport;
    if (r.Result.isEmpty())
        r.Result = QStringLiteral("User Abort");
    QList<QPair<QString, QString>> marks = RunSummaryBookmarks(r, QStringLiteral("A"));
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk504"), QStringLiteral("Rev ") + QChar(u'A' + Revision()) + QStringLiteral(", ")
                                      + amd24::PowerGroupCode(State().PowerGroup)},
        {QStringLiteral("Bk511"), cmbAirFrame->currentText()},
        {QStringLiteral("Bk512"), State().SelectedTestTitle},
        {QStringLiteral("Bk513"), FileNameFromPath(r.TestFile)},
    };
    for (const auto &[bookmark, text] : marks)
        TypeAt(bookmark, text);
}

ReportTyper frmAMD24_Tables::Typer()
{
    return [this](const QString &bookmark, const QString &text) {
        TypeAt(bookmark, text);
        return true;
    };
}

void frmAMD24_Tables::TypeTestTable()
{
    TypeGridCells(*grdTestNumbers, QStringLiteral("Ts"), Typer());
}

void frmAMD24_Tables::TypeStepGrid()
{
    // The three-phase groups may carry phase B and C angle columns.
    const int group = SelectedPowerGroup();
    TypeStepGridWithAngles(*grdSettings, group == 1 || group == 3, State().TrigColumn, Typer(), true);
}

void frmAMD24_Tables::TypeMeasurements()
{
    const int group = SelectedPowerGroup();
    const int lastPhase = LastPhase(group);
    EutPanel &m = *mEut;
    for (const ReportFrequency &f : GroupFrequencies(group)) {
        if (!State().MeasAcquired[size_t(f.index)])
            continue;
        if (ReloadsFromFile(group))
            m.LoadMeasData(f.index);
        ShowStatusNow(QStringLiteral("Print processing: EUT Measurement data @ ")
                      + tables::TestFrequencyName(f.index, amd24::TestFrequencies()));
        const QString stem = QStringLiteral("Bk") + QString::number(f.digit) + QLatin1Char('m');
        for (const auto &[bookmark, text] : EutMeasurementBookmarks(m, stem, lastPhase))
            TypeAt(bookmark, text);
    }
}

void frmAMD24_Tables::PasteGraphs()
{
    const int i = cmbTestFrequency->currentIndex();
    if (i < 0 || i >= amd24::TestFrequencies().count || !State().MeasAcquired[size_t(i)])
        return;
    const int group = SelectedPowerGroup();
    ShowStatusNow(QStringLiteral("Print processing: Waveform and current spectrum graphs."));
    if (ReloadsFromFile(group))
        mEut->LoadMeasData(i);
    PasteEutGraphs(*mEut, LastPhase(group), [this](const std::function<void()> &step) {
        Guarded(step);
        return true;
    });
}

void frmAMD24_Tables::TypeHarmonicTables()
{
    const int group = SelectedPowerGroup();
    const int i = cmbTestFrequency->currentIndex();
    if (group < 0 || group > 3 || i < 0 || i >= amd24::TestFrequencies().count || !State().MeasAcquired[size_t(i)])
        return;     // the DC group has no harmonics; a frequency without data prints none
    // The constant-frequency groups leave out the frequency column.
    const int first = group <= 1 ? 2 : 1;
    for (int p = 0; p <= LastPhase(group); ++p) {
        ShowStatusNow(QStringLiteral("Print processing: Harmonic Current Table for Phase ") + QChar(u'A' + p));
        TypeHarmonicTable(*mEut->grdSpectrum[size_t(p)], p, first, true, Typer());
    }
}
