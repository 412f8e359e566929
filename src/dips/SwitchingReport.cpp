// The switching-transient report: the record filled when a run starts, and the document of the
// selected figure or table. Each step of the writer is guarded on its own: a step that fails is
// reported and skipped, and the writer goes on with the next, as the station's reports have
// always done for this test.
#include "dips/SwitchingReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

#include "dips/SwitchingTransientWindow.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/Globals.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/ReportSummary.h"
#include "report/TestReportDocument.h"
#include "report/WordReport.h"
#include "station/Globals.h"

namespace {

struct SwitchingTable {
    const char *templateName;
    const char *prefix;
    const char *selection;      // the record's selection text before the chosen entry
};

constexpr SwitchingTable kTables[] = {
    {"ABD010018_APP1FA_Template.docx", "ABD010018_APP1FA_", "Conform Figure A, duration = "},
    {"ABD010018_APP1FB11_Template.docx", "ABD010018_APP1FB11_", "Conform Figure B, Table 1.1, Type No. = "},
    {"ABD010018_APP1FB12_Template.docx", "ABD010018_APP1FB12_", "Conform Figure B, Table 1.2, Type No. = "},
    {"ABD010018_APP1FB2_Template.docx", "ABD010018_APP1FB2_", "Conform Figure B, Table 2, Type No. = "},
};

// Export height of a preview graph, hundredths of a millimetre (its width is the standard one).
constexpr int kGraphPictureHeight = 6580;

const SwitchingTable &TableOf(int index)
{
    return kTables[qBound(0, index, 3)];
}

// The shortest text of a single-precision value, with the system's decimal character.
QString RecordNumber(float value)
{
    QString text = ShortestSingleText(value);
    if (gDecimalChar > 0)
        text.replace(QLatin1Char('.'), QChar(gDecimalChar));
    return text;
}

// Runs one step of the writer; a failure is shown and the writer goes on.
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

QString SwitchingTemplateName(int table)
{
    return QLatin1String(TableOf(table).templateName);
}

QString SwitchingReportPrefix(int table)
{
    return QLatin1String(TableOf(table).prefix);
}

// ---------------------------------------------------------------------------------------------
// The record
// ---------------------------------------------------------------------------------------------

void SwitchingTransientWindow::FillReportHeader(int dcMode)
{
    SwitchingReportRec &r = mReport;
    r.Header1 = gReportHeaders[0];
    r.Header2 = gReportHeaders[1];
    r.Title = QStringLiteral("Airbus ABD0100.1.8 Switching Transients Test Report");
    r.Result = QStringLiteral("Test completed");
    r.Phases.clear();
    for (int i = 0; i < 3; ++i)
        if (chkPhase[std::size_t(i)]->isChecked() && chkPhase[std::size_t(i)]->isEnabled())
            r.Phases += QChar(u'A' + i);
    r.Selection = QLatin1String(TableOf(SelectedTestTable()).selection) + cmbTestNumber->currentText();
    if (SelectedTestTable() == 0)
        r.Selection += QStringLiteral(" msec.");
    r.TestFile = mTestFilePath.isEmpty()
                     ? QStringLiteral("Standard Table entry selection, no user defined test file used.")
                     : FileNameFromPath(mTestFilePath);
    const PhaseSettingsRec &a = gSteadyState.Phase[0];
    if (dcMode == 1) {
        r.TestType = QStringLiteral("DC Switching Transients test");
        r.Voltage = RecordNumber(a.DcVoltage);
        r.Frequency = QStringLiteral("0");
    } else if (dcMode == 0) {
        r.TestType = QStringLiteral("AC Switching Transients test");
        r.Voltage = RecordNumber(a.Voltage);
        r.Frequency = RecordNumber(gSteadyState.Frequency);
    } else {
        r.TestType = QStringLiteral("Unknown");
        r.Voltage = QStringLiteral("0");
        r.Frequency = QStringLiteral("0");
    }
    r.EUT = mUser.txtEUT->text();
    r.TestedBy = mUser.txtTestedBy->text();
    r.Temperature = mUser.txtTemp->text();
    r.Site = mUser.txtSite->text();
    r.Humidity = mUser.txtHumidity->text();
    r.Pressure = mUser.txtPressure->text();
    r.Comment = mUser.txtComment->text();
    r.StartTime = LongDateTimeText(CurrentDateTime());
}

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

QString Print_ABD100_Word(SwitchingTransientWindow &w)
{
    const QString nothing = QStringLiteral("No report written.");
    SwitchingReportRec &r = w.ReportRecord();
    const int table = w.SelectedTestTable();
    TestReportDocument report;
    w.ShowStatus(QStringLiteral("Print processing: Initializing MS word file."));
    report.template_doc = TemplatePath(SwitchingTemplateName(table));
    report.save_name = ReportFileName(SwitchingReportPrefix(table));
    if (report.save_name.isEmpty())
        return nothing;     // no name: nothing is written
    Guarded([&] { OpenTemplate(report.template_doc); });
    // Without its template every later step would fail one by one: the report ends here.
    if (!ActiveReport())
        return nothing;
    Guarded([&] { WriteHeaderFooter(r.Header1, r.Header2); });

    w.ShowStatus(QStringLiteral("Print processing: Summary Information."));
    if (r.Result.isEmpty())
        r.Result = QStringLiteral("User Abort");
    float frequency = 0;
    TryParseSingle(r.Frequency, frequency);
    float voltage = 0;
    TryParseSingle(r.Voltage, voltage);
    const bool dc = frequency == 0;
    QList<QPair<QString, QString>> summary = SummaryBookmarks(
        {r.Title, r.Result, r.StartTime, r.EndTime, r.TestFile, r.TestType, r.TestedBy, r.EUT, r.Comment, r.Site,
         r.Temperature, r.Humidity, r.Pressure});
    summary += QList<QPair<QString, QString>>{
        {"Bk105", FormatLocaleNumber(voltage, QStringLiteral("##0.0")) + (dc ? QStringLiteral(" V DC") : QStringLiteral(" V AC"))},
        {"Bk106", dc ? QStringLiteral("DC") : FormatLocaleNumber(frequency, QStringLiteral("##0.0")) + QStringLiteral(" Hz")},
        {"Bk114", r.Phases},
        {"Bk512", r.Selection},
    };
    // A bookmark the template lacks is reported, and its text goes where the last one ended.
    auto fill = [](const QString &bookmark, const QString &text) {
        Guarded([&] { GoToBookmark(bookmark); });
        Guarded([&] { TypeText(text); });
    };
    for (const auto &[bookmark, text] : summary)
        fill(bookmark, text);

    w.ShowStatus(QStringLiteral("Print processing: ABD0100.1.8 Transient Table"));
    SpreadGrid *grid = w.SettingsGrid();
    for (int row = 1; row <= grid->MaxRows(); ++row)
        for (int col = 1; col <= grid->MaxCols(); ++col)
            fill(QStringLiteral("Ts%1%2").arg(row, 2, 10, QChar(u'0')).arg(col, 2, 10, QChar(u'0')), grid->Text(col, row));
    if (table == 3) {
        fill(QStringLiteral("Fta"), w.FreqF1Text());
        fill(QStringLiteral("Ftb"), w.FreqF2Text());
    }

    w.ShowStatus(QStringLiteral("Print processing: Waveform graphs."));
    const int graphs = table == 0 ? 1 : grid->MaxRows();
    for (int i = 1; i <= graphs; ++i) {
        w.CompileTransientRow(i, false);
        Guarded([&] {
            PasteGraphAtBookmark(w.PreviewGraph(), QStringLiteral("Gbkvi%1").arg(i), kGraphPictureHeight);
        });
    }
    bool written = false;
    Guarded([&] {
        DropUnfilledTableRows();
        SaveReport(report.save_name);
        written = true;
    });
    CloseDocuments();
    w.ShowStatus(QStringLiteral("Print processing: Completed."));
    return written ? QStringLiteral("Report saved as ") + QDir::toNativeSeparators(report.save_name) : nothing;
}
