// The printed and document reports of the MIL-STD-704 revision D to F window.
#include "firmware_tests/Mil704Report.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>

#include "firmware_tests/FirmwareReportPage.h"
#include "firmware_tests/FirmwareWordReport.h"
#include "firmware_tests/Globals.h"
#include "firmware_tests/TestFileCommon.h"
#include "firmware_tests/Mil704FirmwareTestWindow.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/ColumnPrint.h"
#include "platform/Globals.h"
#include "platform/MsgBox.h"
#include "report/ReportSummary.h"
#include "report/WordReport.h"
#include "report/TestReportDocument.h"

namespace {

// The template file goes to TemplatePath for the document report, and the prefix goes to
// ReportFileName for the saved name.
const QString kTemplate = QStringLiteral("MIL704Template.docx");
const QString kPrefix = QStringLiteral("MIL704-");

// The bookmark numbers of each group's captions and states.
constexpr std::array<int, MIL704_GROUPS> kCaptionBase = {115, 140, 160, 180};
// These state bases pair by group with kCaptionBase and go together to FillTestOptions; in each
// group the state base is ten above the caption base, e.g. 115 and 125 for the first group.
constexpr std::array<int, MIL704_GROUPS> kStateBase = {125, 150, 170, 190};

// Returns the text of the last checked option in list order, or an empty string when none is
// checked, so a report then shows a blank revision or phase.
QString SelectedCaption(const QList<QRadioButton *> &options)
{
    QString caption;
    for (QRadioButton *o : options)
        if (o->isChecked())
            caption = o->text();
    return caption;
}

} // namespace

// Makes one line per box of the group, in GroupBoxes order; a partially checked box counts as not
// ticked, because only Qt::Checked is compared.
QList<Mil704BoxLine> Mil704BoxLines(const Mil704FirmwareTestWindow &w, int group)
{
    QList<Mil704BoxLine> lines;
    // A box's own hidden flag says whether the window offers it; its frame's does not count.
    for (const QCheckBox *b : w.GroupBoxes(group))
        lines.append({!b->isHidden(), b->text(), b->checkState() == Qt::Checked});
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Printed report
// ---------------------------------------------------------------------------------------------

int PrintTextReport(Mil704FirmwareTestWindow &w, const FirmwareReportRec &record)
{
    ColumnPage page;
    // The revision caption is read once and used both in the heading and in the standard-revision
    // line below.
    const QString revision = SelectedCaption(ListOf(w.optStandard));
    PrintReportHead(page, record, QStringLiteral("MIL-STD ") + revision + QStringLiteral(" TEST:"));
    // Before the first run the record holds no nominal frequency: the page ends here.
    const ReportPageError stopped = PrintNominalLine(page, record, QStringLiteral("Nominal freq. (Fn):"));
    // A zero error number means the nominal line printed, so the rest of the body follows; any
    // other number skips the body and is passed on to SendReportPage.
    if (stopped.number == 0) {
        page.PrintLine({{10, QStringLiteral("  Standard revision:")},
                        {40, revision},
                        {70, QStringLiteral("Selected phase(s):")},
                        {100, SelectedCaption(ListOf(w.optPhase))}});
        page.PrintBlankLine();
        page.PrintLine({{10, QStringLiteral("TEST OPTIONS:")}});
        PrintSeparatorLine(page);
        for (int g = 0; g < MIL704_GROUPS; ++g) {
            // The heading takes the text of tab g, so the first four tabs are read as the groups
            // in Mil704Group order.
            page.PrintLine({{10, w.tabSections->tabText(g) + QStringLiteral(" Test options")}});
            PrintSeparatorLine(page);
            for (const Mil704BoxLine &line : Mil704BoxLines(w, g))
                if (line.offered)
                    PrintTestBoxLine(page, line.caption + QLatin1Char(':'), line.ticked);
            PrintSeparatorLine(page);
        }
        page.PrintLine({{10, QStringLiteral("User Observations during test")}});
        PrintSeparatorLine(page);
        page.PrintLine({{10, w.txtObservations->toPlainText()}});
    }
    // SendReportPage gets the page, the title, the stop error and a callback that shows text in
    // the window; its result is returned unchanged.
    return SendReportPage(page, QStringLiteral("MIL-STD 704 Immunity Test Report"), stopped,
                          [&w](const QString &text) { w.ShowSimpleText(text); });
}

void ShowTextReportNotSupported()
{
    MsgBox(QStringLiteral("Sorry, text file output in MIL-STD 704\r\nmode not supported."), vbInformation);
}

// ---------------------------------------------------------------------------------------------
// Document report
// ---------------------------------------------------------------------------------------------

void Print_MIL704_Word(Mil704FirmwareTestWindow &w)
{
    // The document takes the runner's stored record rather than a passed one, while the captions,
    // boxes and observations come from the window as it is now.
    FirmwareReportRec &r = gMil704Runner.Report;
    try {
        TestReportDocument report;
        // An empty name from ReportFileName ends the report before any template is opened.
        report.save_name = ReportFileName(kPrefix);
        if (report.save_name.isEmpty())
            return;   // abandoned at the name
        report.template_doc = TemplatePath(kTemplate);
        OpenTemplate(report.template_doc);
        // The header of the run, not the present report settings.
        WriteHeaderFooter(r.Header1, r.Header2);

        FillRunSummary(r, SelectedCaption(ListOf(w.optPhase)), SelectedCaption(ListOf(w.optStandard)));
        // Each group's boxes fill their own bookmark range, starting at that group's caption and
        // state bases.
        for (int g = 0; g < MIL704_GROUPS; ++g)
            FillTestOptions(w.GroupBoxes(g), kCaptionBase[g], kStateBase[g]);
        FillBookmark(QStringLiteral("Bk510"), w.txtObservations->toPlainText());

        DropUnfilledTableRows();
        SaveReport(report.save_name);
        CloseDocuments();
    } catch (const ReportError &error) {
        WordClosedError(QStringLiteral("Print_MIL704_Word"), QStringLiteral("frmMil704"), error);
    }
}
