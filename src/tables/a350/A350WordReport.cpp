// The document report of the A350 test-table window: the run's summary, the power group's test
// table, the step grid, the EUT measurements of every measured test frequency of the group, the
// waveform and spectrum graphs and the harmonic current tables, typed at the bookmarks of the
// group's template.
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QStatusBar>
#include <QTextEdit>
#include <functional>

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
#include "tables/a350/frmABD_A350Tables.h"

namespace {

// The engineer answered No to a failed step: the report is saved as it stands and ends.
struct ReportAbandoned {};

bool VariableGroup(int group)
{
    return group >= 0 && group <= 3;
}

bool FixedFrequencyGroup(int group)
{
    return group >= 4 && group <= 7;
}

// Runs one step of the writer; a failure asks whether to go on with the next step.
void Guarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ReportError &error) {
        const int answer = MsgBox(QStringLiteral("Error in function Print_A350_Word of module frmABD_A350Tables.\r\n")
                                      + error.description() + QStringLiteral("\r\nDo you wish to continue?"),
                                  vbYesNo | vbCritical);
        if (answer != vbYes)
            throw ReportAbandoned{};
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report record
// ---------------------------------------------------------------------------------------------

void frmABD_A350Tables::FillReportHeader(int kind)
{
    TableReportRec &r = mReport;
    FillCommonReportHeader(r, QStringLiteral("Airbus A350 Test Report"), kind);
    // Until a run ends, the end is the start.
    r.EndTime = r.StartTime;
    State().TestEndTime.clear();
}

void frmABD_A350Tables::RunAborted()
{
    mReport.Result = QStringLiteral("User Abort");
}

void frmABD_A350Tables::PrintWordReport()
{
    TakeReportOperatorData(mReport);
    if (!State().TestEndTime.isEmpty())
        mReport.EndTime = State().TestEndTime;
    Print_A350_Word();
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

int frmABD_A350Tables::LastReportPhase() const
{
    const int group = SelectedPowerGroup();
    const bool threePhaseGroup = group == 1 || group == 3 || group == 5 || group == 7 || group == 8;
    return gSteadyState.ThreePhase != 0 && threePhaseGroup ? 2 : 0;
}

void frmABD_A350Tables::TypeAt(const QString &bookmark, const QString &text)
{
    // A bookmark the template lacks is asked about, and on Yes its text goes where the last
    // one ended.
    Guarded([&] { GoToBookmark(bookmark); });
    Guarded([&] { TypeText(text); });
}

void frmABD_A350Tables::Print_A350_Word()
{
    const QString code = PowerGroupCode(SelectedPowerGroup());
    TestReportDocument report;
    ShowStatusNow(QStringLiteral("Print processing: Initializing MS word file."));
    report.template_doc = TemplatePath(QStringLiteral("A350_") + code + QStringLiteral("_Template.docx"));
    report.save_name = ReportFileName(QStringLiteral("A350_") + code + QStringLiteral("-"));
    if (report.save_name.isEmpty())
        return;     // no name: nothing is written
    try {
        Guarded([&] { OpenTemplate(report.template_doc); });
        // Without its template every later step would fail one by one: the report ends here.
        if (!ActiveReport())
            return;
        Guarded([&] { WriteHeaderFooter(mReport.Header1, mReport.Header2); });

        ShowStatusNow(QStringLiteral("Print processing: Summary Information."));
        TypeSummary();
        ShowStatusNow(QStringLiteral("Print processing: ABD A350 Test Power Group ") + code);
        TypeTestTable();
        ShowStatusNow(QStringLiteral("Print processing: Test Sequence data..."));
        TypeStepGrid();
        TypeMeasurements();
        const int selected = cmbTestFrequency->currentIndex();
        if (selected >= 0 && selected < int(State().MeasAcquired.size()) && State().MeasAcquired[size_t(selected)]) {
            PasteGraphs();
            TypeHarmonicTables();
        }
        TypeAt(QStringLiteral("Bk510"), txtObservations->toPlainText());
        Guarded([&] {
            DropUnfilledTableRows();
            SaveReport(report.save_name);
        });
        CloseDocuments();
        ShowStatusNow(QStringLiteral("Print processing: Completed."));
    } catch (const ReportAbandoned &) {
        // What was written so far is kept.
        try {
            SaveReport(report.save_name);
        } catch (const ReportError &error) {
            MsgBox(error.description(), vbCritical);
        }
        CloseDocuments();
        ShowStatusNow(QStringLiteral("Print processing: Aborted."));
    }
}

void frmABD_A350Tables::TypeSummary()
{
    TableReportRec &r = mReport;
    if (r.Result.isEmpty())
        r.Result = QStringLiteral("User Abort");
    QList<QPair<QString, QString>> marks = RunSummaryBookmarks(r, QStringLiteral("A"));
    const int library = std::max(0, cmbAirFrame->currentIndex());
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk504"), QStringLiteral("Table ") + QChar(u'A' + SelectedPowerGroup()) + QStringLiteral(", Rev ")
                                      + QChar(u'A' + library)},
        {QStringLiteral("Bk511"), cmbAirFrame->currentText()},
        {QStringLiteral("Bk512"), State().SelectedTestTitle},
        {QStringLiteral("Bk513"), FileNameFromPath(r.TestFile)},
    };
    for (const auto &[bookmark, text] : marks)
        TypeAt(bookmark, text);
}

ReportTyper frmABD_A350Tables::Typer()
{
    return [this](const QString &bookmark, const QString &text) {
        TypeAt(bookmark, text);
        return true;
    };
}

void frmABD_A350Tables::TypeTestTable()
{
    TypeGridCells(*grdTestNumbers, QStringLiteral("Ts"), Typer());
}

void frmABD_A350Tables::TypeStepGrid()
{
    // The three-phase groups may carry phase B and C angle columns; the bookmark of the
    // next-to-last column moves up by one for each one the grid lacks.
    const int group = SelectedPowerGroup();
    TypeStepGridWithAngles(*grdSettings, group == 1 || group == 3 || group == 5 || group == 7, State().TrigColumn, Typer());
}

void frmABD_A350Tables::TypeMeasurements()
{
    const int group = SelectedPowerGroup();
    const int lastPhase = LastReportPhase();
    const auto &steps = Standard().testFrequencies;
    QList<int> indexes;
    if (VariableGroup(group))
        for (int i = steps.count - 1; i >= 1; --i)
            indexes << i;
    else if (FixedFrequencyGroup(group))
        indexes = {2};
    else
        indexes = {0};
    EutPanel &m = *MeasurementPanel();
    for (int i : indexes) {
        if (!State().MeasAcquired[size_t(i)])
            continue;
        if (VariableGroup(group))
            m.LoadMeasData(i);
        ShowStatusNow(QStringLiteral("Print processing: EUT Measurement data @ ") + tables::TestFrequencyName(i, steps));
        const QString stem = QStringLiteral("Bk") + QString::number(i) + QLatin1Char('m');
        for (const auto &[bookmark, text] : EutMeasurementBookmarks(m, stem, lastPhase))
            TypeAt(bookmark, text);
    }
}

void frmABD_A350Tables::PasteGraphs()
{
    ShowStatusNow(QStringLiteral("Print processing: Waveform and current spectrum graphs."));
    if (VariableGroup(SelectedPowerGroup()))
        MeasurementPanel()->LoadMeasData(cmbTestFrequency->currentIndex());
    PasteEutGraphs(*MeasurementPanel(), LastReportPhase(), [](const std::function<void()> &step) {
        Guarded(step);
        return true;
    });
}

void frmABD_A350Tables::TypeHarmonicTables()
{
    const int group = SelectedPowerGroup();
    if (!VariableGroup(group) && !FixedFrequencyGroup(group))
        return;     // the DC group has no harmonics
    // The 400 Hz groups leave out the frequency column.
    const int first = VariableGroup(group) ? 1 : 2;
    for (int p = 0; p <= LastReportPhase(); ++p) {
        ShowStatusNow(QStringLiteral("Print processing: Harmonic Current Table for Phase ") + QChar(u'A' + p));
        TypeHarmonicTable(*MeasurementPanel()->grdSpectrum[size_t(p)], p, first, true, Typer());
    }
}
