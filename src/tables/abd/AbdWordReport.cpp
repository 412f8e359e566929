// The document report of the ABD0100.1.8 test-table window: the run's summary, the test table,
// the step grid, the EUT measurements of every test frequency measured since the run started,
// the waveform and spectrum graphs and the harmonic current tables, typed at the template's
// bookmarks.
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTextEdit>

#include "firmware_tests/EutPanel.h"
#include "link/CommandLayer.h"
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
#include "tables/abd/frmABD010018Tables.h"

namespace {

// Runs one step of the writer; its failure costs one message and the writer goes on.
void Guarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ReportError &error) {
        MsgBox(QStringLiteral("Error in function Print_ABD100_Word of module frmABD010018.\r\n") + error.description(),
               vbCritical);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void frmABD010018Tables::FillReportHeader(int kind)
{
    FillCommonReportHeader(mReport, QStringLiteral("Airbus ABD0100.1.8 Test Report"), kind);
    mReport.EndTime.clear();
}

void frmABD010018Tables::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    mReport.EndTime = State().TestEndTime;
    Print_ABD100_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

void frmABD010018Tables::TypeAt(const QString &bookmark, const QString &text)
{
    // A bookmark the template lacks is reported, and its text goes where the last one ended.
    Guarded([&] { GoToBookmark(bookmark); });
    Guarded([&] { TypeText(text); });
}

void frmABD010018Tables::Print_ABD100_Word()
{
    const int group = SelectedPowerGroup();
    const QString letter = QString(QChar(u'A' + group));
    TestReportDocument report;
    ShowStatusNow(QStringLiteral("Print processing: Initializing MS word file."));
    report.template_doc = TemplatePath(QStringLiteral("ABD010018_TBL") + letter + QStringLiteral("_Template.docx"));
    report.save_name = ReportFileName(QStringLiteral("ABD010018_") + letter + QStringLiteral("-"));
    if (report.save_name.isEmpty())
        return;     // no name: nothing is written
    Guarded([&] { OpenTemplate(report.template_doc); });
    // Without its template every later step would fail one by one: the report ends here.
    if (!ActiveReport())
        return;
    Guarded([&] { WriteHeaderFooter(mReport.Header1, mReport.Header2); });

    ShowStatusNow(QStringLiteral("Print processing: Summary Information."));
    TypeSummary();
    ShowStatusNow(QStringLiteral("Print processing: ABD0100.1.8 Test Standard Table ") + letter);
    TypeTestTable();
    ShowStatusNow(QStringLiteral("Print processing: Test Sequence data..."));
    TypeStepGrid();
    TypeMeasurements();
    PasteGraphs();
    TypeHarmonicTables();
    TypeAt(QStringLiteral("Bk510"), txtObservations->toPlainText());

    Guarded([&] {
        DropUnfilledTableRows();
        SaveReport(report.save_name);
    });
    CloseDocuments();
    ShowStatusNow(QStringLiteral("Print processing: Completed."));
}

void frmABD010018Tables::TypeSummary()
{
    TableReportRec &r = mReport;
    QList<QPair<QString, QString>> marks = RunSummaryBookmarks(r, QStringLiteral("A/1"));
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk504"), QStringLiteral("Table ") + QChar(u'A' + SelectedPowerGroup())},
        {QStringLiteral("Bk511"), cmbAirFrame->currentText()},
        {QStringLiteral("Bk512"), State().SelectedTestTitle},
        {QStringLiteral("Bk513"), FileNameFromPath(r.TestFile)},
    };
    for (const auto &[bookmark, text] : marks)
        TypeAt(bookmark, text);
}

ReportTyper frmABD010018Tables::Typer()
{
    return [this](const QString &bookmark, const QString &text) {
        TypeAt(bookmark, text);
        return true;
    };
}

void frmABD010018Tables::TypeTestTable()
{
    TypeGridCells(*grdTestNumbers, QStringLiteral("Ts"), Typer());
}

void frmABD010018Tables::TypeStepGrid()
{
    // Tables A and C may carry phase B and C angle columns; the bookmarks after them move up
    // by one for each one the grid lacks.
    const int group = SelectedPowerGroup();
    TypeStepGridWithAngles(*grdSettings, group == 0 || group == 2, State().TrigColumn, Typer());
}

void frmABD010018Tables::TypeMeasurements()
{
    const int group = SelectedPowerGroup();
    const int lastPhase = gSteadyState.ThreePhase != 0 ? 2 : 0;
    QList<int> indexes;
    if (group == 0 || group == 1)
        indexes = {2};
    else if (group == 2)
        for (int i = kTestFrequencyCount - 1; i >= 1; --i)
            indexes << i;
    else
        indexes = {0};
    EutPanel &m = *mEut;
    for (int i : indexes) {
        if (!State().MeasAcquired[size_t(i)])
            continue;
        if (group == 2)
            m.LoadMeasData(i);
        ShowStatusNow(QStringLiteral("Print processing: EUT Measurement data @ ") + tables::TestFrequencyName(i));
        const QString stem = QStringLiteral("Bk") + QString::number(i) + QLatin1Char('m');
        for (const auto &[bookmark, text] : EutMeasurementBookmarks(m, stem, lastPhase))
            TypeAt(bookmark, text);
    }
}

void frmABD010018Tables::PasteGraphs()
{
    const int i = cmbTestFrequency->currentIndex();
    if (i < 0 || i >= kTestFrequencyCount || !State().MeasAcquired[size_t(i)])
        return;
    ShowStatusNow(QStringLiteral("Print processing: Waveform and current spectrum graphs."));
    if (SelectedPowerGroup() == 2)
        mEut->LoadMeasData(i);
    PasteEutGraphs(*mEut, gSteadyState.ThreePhase != 0 ? 2 : 0, [](const std::function<void()> &step) {
        Guarded(step);
        return true;
    });
}

void frmABD010018Tables::TypeHarmonicTables()
{
    const int group = SelectedPowerGroup();
    if (group >= 3)
        return;     // DC tables have no harmonics
    // Tables A and B leave out the frequency column.
    const int first = group == 2 ? 1 : 2;
    for (int p = 0; p < 3; ++p) {
        ShowStatusNow(QStringLiteral("Print processing: Harmonic Current Table for Phase ") + QString::number(p + 1));
        // Every cell is typed, also beyond the analyser's bandwidth.
        TypeHarmonicTable(*mEut->grdSpectrum[size_t(p)], p, first, false, Typer());
    }
}
