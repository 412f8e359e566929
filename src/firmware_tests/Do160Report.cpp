// The printed and document reports of a DO-160 section 16 run.
#include "firmware_tests/Do160Report.h"

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Globals.h"
#include "platform/Clock.h"
#include "platform/ColumnPrint.h"
#include "report/ReportSummary.h"
#include "report/WordReport.h"
#include "report/TestReportDocument.h"

namespace {

// Bookmarks that must be filled but show nothing get this single space rather than an empty text.
const QString kBlank = QStringLiteral(" ");
constexpr int kSections = 3;
// The first bookmark of each section's descriptions; its states follow ten numbers later.
constexpr std::array<int, kSections> kFirstDescriptionBookmark = {115, 140, 160};
// Box k of section s fills description bookmark kFirstDescriptionBookmark[s] + k and state
// bookmark ten higher: box 2 of the normal section writes Bk117 and Bk127, box 3 of the emergency
// section Bk143 and Bk153.
constexpr int kStateBookmarkOffset = 10;
// The modulation boxes choose the modulation's rate: 0.014 to 100 Hz for the frequency, 1 to
// 200 Hz for the voltage.
const QString kModulationUnit = QStringLiteral(" Hz");

QString Bookmark(int number)
{
    // For example 117 gives "Bk117".
    return QStringLiteral("Bk%1").arg(number);
}

// A record's nominal value (held as the user's decimal form) as a mask writes it, with a point;
// a text that is no number stays as it is.
QString MaskedNumber(const QString &text)
{
    float value = 0;
    // A record holding "400" is written "400.0"; a text that does not parse, such as an empty one,
    // is returned unchanged.
    return TryParseSingle(text, value) ? FormatNumber(value, QStringLiteral("##0.0")) : text;
}

} // namespace

QString Do160TestDescription(const Do160ReportView &view, int section, int k)
{
    // QList::value gives a default Do160BoxView for a k outside the section, so the caption is
    // then empty and the result is just ":".
    const QString caption = view.sections[section].value(k).caption;
    if (section == 0) {
        if (k == DO160_FREQ_MODULATION)
            return caption + QStringLiteral(" Level = ") + view.frequencyLevel + kModulationUnit + QStringLiteral(":");
        // In a DC mode the voltage modulation is described by its caption alone, without the
        // depth.
        if (k == DO160_VOLT_MODULATION && view.dcMode == 0)
            return caption + QStringLiteral(" Depth = ") + view.modulationDepth + kModulationUnit + QStringLiteral(":");
        // The interruption reads as caption, one blank, the chosen interruption, then ", Repeat= "
        // and the repeat count.
        if (k == DO160_POWER_INTERRUPTION)
            return caption + kBlank + view.interruption + QStringLiteral(", Repeat= ") + view.repeat
                + QStringLiteral(":");
    }
    return caption + QStringLiteral(":");
}

// ---------------------------------------------------------------------------------------------
// The printed page
// ---------------------------------------------------------------------------------------------

ReportPageError BuildDo160Page(const FirmwareReportRec &rec, const Do160ReportView &view, ColumnPage &page)
{
    // The head is printed before the nominal check, so a stopped page still carries its heading
    // lines.
    PrintReportHead(page, rec, Do160TestLine(view.standard));
    const ReportPageError nominal = PrintNominalLine(page, rec, QStringLiteral("  Nominal freq. (Fn):"));
    // A nominal error ends the page here and is handed back to the caller with the page as built
    // so far.
    if (nominal.number != 0)
        return nominal;
    page.PrintLine({{10, QStringLiteral("  Selected phase(s):")}, {40, view.phaseCaption}});
    QList<ColumnText> standard{{10, QStringLiteral("  Standard revision:")}, {40, view.standardCaption}};
    // The group line is printed only for a EUROCAE standard with the output in mode 0; every other
    // case leaves the group out.
    if (view.standard == STD_EUROCAE && view.dcMode == 0)
        standard += {{70, QStringLiteral("  Group number:")}, {100, QString::number(view.group + 1)}};
    page.PrintLine(standard);
    page.PrintBlankLine();
    page.PrintLine({{10, QStringLiteral("TEST OPTIONS:")}});

    for (int s = 0; s < kSections; ++s) {
        PrintSeparatorLine(page);
        page.PrintLine({{10, view.tabCaptions[s] + QStringLiteral(" Test options")}});
        PrintSeparatorLine(page);
        const QList<Do160BoxView> &boxes = view.sections[s];
        // Boxes hidden by the rules leave no line at all, so the sections can differ in length
        // from run to run.
        for (int k = 0; k < boxes.size(); ++k)
            if (boxes[k].offered)
                PrintTestBoxLine(page, Do160TestDescription(view, s, k), boxes[k].ticked);
    }
    PrintSeparatorLine(page);
    page.PrintLine({{10, QStringLiteral("User Observations during test")}});
    PrintSeparatorLine(page);
    page.PrintLine({{10, view.observations}});
    return {};
}

int PrintDo160Report(const FirmwareReportRec &rec, const Do160ReportView &view,
                     const std::function<void(const QString &)> &showStatus)
{
    ColumnPage page;
    // Any stop error from building the page goes to SendReportPage with the page, and its result
    // is returned.
    const ReportPageError stopped = BuildDo160Page(rec, view, page);
    return SendReportPage(page, rec.Title, stopped, showStatus);
}

// ---------------------------------------------------------------------------------------------
// The document report
// ---------------------------------------------------------------------------------------------

QList<QPair<QString, QString>> Do160Bookmarks(FirmwareReportRec &rec, const Do160ReportView &view)
{
    // This writes to the caller's record, so "User Abort" also stays in rec after the report.
    if (rec.Status.isEmpty())
        rec.Status = QStringLiteral("User Abort");
    // A DC run's voltage is no AC voltage: the record's frequency of 0 marks it.
    float frequency = -1;
    // frequency starts at -1 so that a text that does not parse counts as AC; only a value parsing
    // to exactly 0 makes the voltage read "V DC".
    const bool dcRun = TryParseSingle(rec.NominalFrequency, frequency) && frequency == 0;
    QList<QPair<QString, QString>> marks = SummaryBookmarks(
        {rec.Title, rec.Status, rec.StartTime, rec.EndTime, rec.TestFile, rec.TestType, rec.TestedBy, rec.Eut,
         rec.Comment, rec.TestSite, rec.Temperature, rec.Humidity, rec.Pressure});
    // The summary bookmarks are filled first, then these run conditions, then the three test
    // sections, then the observations.
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk105"), MaskedNumber(rec.NominalVoltage) + (dcRun ? QStringLiteral(" V DC") : QStringLiteral(" V AC"))},
        {QStringLiteral("Bk106"), MaskedNumber(rec.NominalFrequency) + QStringLiteral(" Hz")},
        {QStringLiteral("Bk114"), view.phaseCaption},
        {QStringLiteral("Bk504"), view.standardCaption},
        {QStringLiteral("Bk505"), view.dcMode == 0 && view.standard == STD_EUROCAE
                                      ? QStringLiteral("Group %1").arg(view.group + 1)
                                      : QStringLiteral("N/A")},
    };
    for (int s = 0; s < kSections; ++s) {
        const QList<Do160BoxView> &boxes = view.sections[s];
        for (int k = 0; k < boxes.size(); ++k) {
            const int description = kFirstDescriptionBookmark[s] + k;
            const bool offered = boxes[k].offered;
            // A hidden box still fills both of its bookmarks, each with one blank, so every
            // bookmark number of a section is written.
            marks.append({Bookmark(description), offered ? Do160TestDescription(view, s, k) : kBlank});
            // The state bookmark reads "SELECTED" for a ticked offered box, "SKIPPED" for an
            // unticked one, and a blank when the box is hidden.
            marks.append({Bookmark(description + kStateBookmarkOffset),
                          !offered ? kBlank
                          : boxes[k].ticked ? QStringLiteral("SELECTED")
                                            : QStringLiteral("SKIPPED")});
        }
    }
    marks.append({QStringLiteral("Bk166"), kBlank});
    marks.append({QStringLiteral("Bk176"), kBlank});
    marks.append({QStringLiteral("Bk510"), view.observations});
    return marks;
}

QString Do160TemplatePath()
{
    return TemplatePath(QStringLiteral("DO160Template.docx"));
}

void WriteDo160Document(FirmwareReportRec &rec, const Do160ReportView &view, const QString &templatePath)
{
    TestReportDocument report;
    report.save_name = ReportFileName(QStringLiteral("DO160-"));
    if (report.save_name.isEmpty())
        return;     // the name was refused or none is free: nothing to write
    report.template_doc = templatePath;
    try {
        OpenTemplate(report.template_doc);
        WriteHeaderFooter(rec.Header1, rec.Header2);
        // Do160Bookmarks runs here, so rec's Status is set before any bookmark is filled.
        for (const auto &[name, text] : Do160Bookmarks(rec, view))
            FillBookmark(name, text);
        DropUnfilledTableRows();
        // The report is saved only after every bookmark and row step has succeeded; a ReportError
        // thrown earlier jumps past the save.
        SaveReport(report.save_name);
        CloseDocuments();
    } catch (const ReportError &e) {
        // Any ReportError from opening, filling, saving or closing ends up here, reported under
        // the function and module names given.
        WordClosedError(QStringLiteral("Print_DO160_Word"), QStringLiteral("frmRTCA"), e);
    }
}
