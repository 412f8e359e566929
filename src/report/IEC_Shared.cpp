// The IEC 61000-4-11 report record and its three writers: the printed grid, the text file and
// the document report.
#include "report/IEC_Shared.h"

#include <QLocale>
#include <cerrno>
#include <QStringList>
#include <iterator>

#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/WholeFile.h"
#include "report/ReportError.h"
#include "report/ReportGrid.h"
#include "report/ReportSummary.h"
#include "report/WordReport.h"
#include "report/TestReportDocument.h"

namespace {

const QString kDashes = QString(79, QLatin1Char('-'));
const QString kPrintEquals = QString(62, QLatin1Char('='));
const QString kPrintDashes = QString(62, QLatin1Char('-'));
constexpr int kShownTestFileLength = 60;   // the document shows "..." and the path's last 60

// How the reports stamp "now" in their header: month-day-year with dashes, 24-hour time.
QString PrintDateText(const QDateTime &now)
{
    return now.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') + now.toString(QStringLiteral("hh:mm:ss"));
}

// The system's general date-and-time form: the short date and the long time.
QString GeneralDateText(const QDateTime &now)
{
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + LongTimeText(now.time());
}

QString EndTimeLabel(const IECReportRec &rec)
{
    return IECRunAborted(rec) ? QStringLiteral("Time test aborted    = ") : QStringLiteral("Time test completed  = ");
}

// The printed page header in the grid's codes: one "/n" a line. Texts of the record are made
// literal, so a slash in a name or date is printed as typed.
QString IECPrintHeader(const IECReportRec &rec, const QDateTime &now)
{
    QStringList lines = {
        PrintCodeLiteral(rec.Header1),
        PrintCodeLiteral(rec.Header2),
        kPrintEquals,
        PrintCodeLiteral(rec.Title),
        kPrintEquals,
        QString(),
        QStringLiteral("  Report Print Date = ") + PrintDateText(now),
        QStringLiteral("  Program version    = ") + PrintCodeLiteral(gProgramTitle + QStringLiteral("; ") + gVersionText),
        QString(),
        QStringLiteral(" IEC TEST RESULT        = ") + PrintCodeLiteral(rec.Result),
        kPrintDashes,
        QStringLiteral("  Time test started        = ") + PrintCodeLiteral(rec.StartTime),
        QStringLiteral("  ") + EndTimeLabel(rec) + PrintCodeLiteral(rec.EndTime),
        QStringLiteral("  Selected test file        = ") + PrintCodeLiteral(rec.TestFile),
        QStringLiteral("  Selected test type      = ") + PrintCodeLiteral(rec.TestType),
        QStringLiteral("  Test operator             = ") + PrintCodeLiteral(rec.TestedBy),
        QStringLiteral("  Test site                    = ") + PrintCodeLiteral(rec.Site),
        QString(),
        QStringLiteral("TEST CONDITIONS:"),
        kPrintDashes,
        QStringLiteral("  Nominal voltage (Un)  = ") + PrintCodeLiteral(rec.NominalVoltage) + QStringLiteral(" Vrms."),
        QStringLiteral("  Nominal freq. (Fn)       = ") + PrintCodeLiteral(rec.NominalFreq) + QStringLiteral(" Hz."),
    };
    if (rec.QswUsed != 0)
        lines << QStringLiteral("  Electronic Output Switch option used.");
    lines << QStringLiteral("  Ambient Temperature = ") + PrintCodeLiteral(rec.Temperature)
          << QStringLiteral("  Relative Humidity        = ") + PrintCodeLiteral(rec.Humidity)
          << QStringLiteral("  Pressure                     = ") + PrintCodeLiteral(rec.Pressure)
          << kPrintDashes
          << QStringLiteral("  Equipment under test description: ")
          << QStringLiteral("  ") + PrintCodeLiteral(rec.EUT)
          << QStringLiteral("  User comment regarding this test: ")
          << QStringLiteral("  ") + PrintCodeLiteral(rec.Comment);
    if (!rec.PeakInrush.isEmpty())
        lines << QStringLiteral("  Peak inrush current test: ") << QStringLiteral("  ") + PrintCodeLiteral(rec.PeakInrush);
    lines << QString() << QStringLiteral("TEST PARAMETERS:") << kPrintDashes;
    return lines.join(QStringLiteral("/n")) + QStringLiteral("/n");
}

// The printed page footer: the observations a line each, two empty lines, then the maker and
// when the print started, with the page number at the right.
QString IECPrintFooter(const IECReportRec &rec, const QDateTime &now)
{
    QString observations = rec.Observations;
    // A carriage return would print as a character of its own: CR LF, CR and LF each end a line.
    observations.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    observations = PrintCodeLiteral(observations).replace(QLatin1Char('\n'), QStringLiteral("/n"));
    return observations + QStringLiteral("/n/n/n") + PrintCodeLiteral(gManufacturer + QStringLiteral(" - Printed on: ") + GeneralDateText(now))
           + QStringLiteral("/rPage #/p");
}

// The template and report-name prefix of a document report, by what the title names.
struct IECTemplate {
    const char *titleHolds;   // nullptr: every other title
    const char *file;
    const char *prefix;
};
constexpr IECTemplate kIECTemplates[] = {
    {"4-11", "IEC411Template.docx", "IEC411-"},
    {"4-14", "IEC414Template.docx", "IEC414-"},
    {nullptr, "IEC428Template.docx", "IEC428-"},
};

const IECTemplate &IECTemplateFor(const QString &title)
{
    for (const IECTemplate &t : kIECTemplates)
        if (!t.titleHolds || title.contains(QLatin1String(t.titleHolds), Qt::CaseInsensitive))
            return t;
    return kIECTemplates[std::size(kIECTemplates) - 1];
}

} // namespace

bool IECRunAborted(const IECReportRec &rec)
{
    return QStringLiteral("NONE").contains(rec.EndTime);
}

int WriteIECTextReport(const ReportGrid &grid, IECReportRec &rec, const QString &path)
{
    const QDateTime now = CurrentDateTime();
    rec.TestFile = FileNameFromPath(rec.TestFile);
    QStringList lines = {
        rec.Header1,
        rec.Header2,
        QString(),
        rec.Title,
        kDashes,
        QStringLiteral("Print Date           = ") + PrintDateText(now),
        QStringLiteral("Program version      = ") + gProgramTitle + QStringLiteral("; ") + gVersionText,
        kDashes,
        QStringLiteral("IEC TEST RESULT      = ") + rec.Result,
        kDashes,
        QStringLiteral("Time test started    = ") + rec.StartTime,
        EndTimeLabel(rec) + rec.EndTime,
        QStringLiteral("Selected test file   = ") + rec.TestFile,
        QStringLiteral("Selected test type   = ") + rec.TestType,
        QStringLiteral("Test operator        = ") + rec.TestedBy,
        QStringLiteral("Test site            = ") + rec.Site,
        kDashes,
        QStringLiteral("TEST CONDITIONS:"),
        kDashes,
        QStringLiteral("Nominal voltage (Un) = ") + rec.NominalVoltage + QStringLiteral(" Vrms."),
        QStringLiteral("Nominal freq. (Fn)   = ") + rec.NominalFreq + QStringLiteral(" Hz."),
        QStringLiteral("Ambient Temperature  = ") + rec.Temperature,
        QStringLiteral("Relative Humidity    = ") + rec.Humidity,
        QStringLiteral("Pressure             = ") + rec.Pressure,
        QStringLiteral("Equipment under test description: "),
        rec.EUT,
        QStringLiteral("User comment regarding this test: "),
        rec.Comment,
        kDashes,
    };
    if (!rec.PeakInrush.isEmpty())
        lines << QStringLiteral("Peak inrush current test: ") << rec.PeakInrush << kDashes;
    lines << kDashes;
    for (int row = 0; row <= grid.MaxRows(); ++row) {
        QString line = row == 0 ? QStringLiteral("Step no.") : QString::number(row);
        for (int col = 1; col <= grid.MaxCols(); ++col)
            line += QLatin1Char('\t') + grid.CellText(row, col);
        lines << line;
        // The steps end with the first row that has no first cell; that row is still written.
        if (row > 0 && grid.CellText(row, 1).isEmpty())
            break;
    }
    lines << QString() << QStringLiteral("Operator Observations = ") + rec.Observations << QString() << QString()
          << gManufacturer + QStringLiteral(" - Printed on: ") + GeneralDateText(now);

    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Observations typed in the window end their lines with a line feed alone.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString error;
    int code = 0;
    if (!ReplaceFile(path, ToWindows1252(text), error, &code)) {
        const int number = code == EACCES || code == EPERM ? errPermissionDenied : errPathFileAccess;
        MsgBox(ReportErrorDescription(number), vbInformation);
        return number;
    }
    return 0;
}

void PrintIECReport(SpreadGrid &grid, IECReportRec &rec)
{
    const QDateTime now = CurrentDateTime();
    rec.TestFile = FileNameFromPath(rec.TestFile);
    GridPrintSettings s;
    s.jobName = gProgramTitle + rec.Title;
    s.abortMessage = QStringLiteral("Printing ") + rec.Title + QStringLiteral(" - Click Cancel to quit");
    s.header = IECPrintHeader(rec, now);
    s.footer = IECPrintFooter(rec, now);
    // The settings' defaults are this report's: margins of 1440 twips top and bottom and 720 at
    // the sides, only the cells that hold data, with borders, headings, colours and grid lines.
    // Portrait, since the 36-line header block needs the page's height; six columns fit across.
    s.orientation = QPageLayout::Portrait;
    QString error;
    if (PrintGrid(grid, s, &error) == GridPrintResult::Failed)
        MsgBox(error, vbInformation);
}

void WriteIECWordReport(const ReportGrid &grid, IECReportRec &rec)
{
    TestReportDocument report;
    const IECTemplate &chosen = IECTemplateFor(rec.Title);
    report.template_doc = TemplatePath(QLatin1String(chosen.file));
    report.save_name = ReportFileName(QLatin1String(chosen.prefix));
    if (report.save_name.isEmpty())
        return;   // no name given, or none free (said there)
    if (rec.TestFile.size() > kShownTestFileLength)
        rec.TestFile = QStringLiteral("...") + rec.TestFile.right(kShownTestFileLength);

    const QString qsw = rec.QswUsed != 0 ? QStringLiteral("Electronic Output Switch (QSW) option used")
                                         : QStringLiteral("Electronic Output Switch (QSW) option not used");
    const QString inrush = rec.PeakInrush.isEmpty()
                               ? QString()
                               : QStringLiteral("Peak inrush current test: \t") + rec.PeakInrush;
    // Entry i goes to bookmark "Bk<100 + i>"; 0 and 1 are the page header's lines.
    QStringList texts = {
        rec.Header1, rec.Header2,
        rec.Title, rec.TestFile, rec.TestType, rec.NominalVoltage, rec.NominalFreq, rec.Result,
        rec.EUT, rec.TestedBy, rec.Comment,
        rec.Observations, rec.StartTime, rec.EndTime, rec.Spare1, rec.PeakInrush, rec.Spare2, rec.Spare3,
        qsw, inrush, PrintDateText(CurrentDateTime()),
        ReportProgramLine(),
        rec.Site, rec.Temperature, rec.Humidity, rec.Pressure,
    };
    report.gen_IECText(grid, texts);
}

// =============================================================================================
// The operator's verdict
// =============================================================================================

int EutFunctionalHelpContext(const QString &title)
{
    static const struct {
        const char *part;
        int topic;
    } kTopics[] = {{"4-11", 650}, {"4-14", 660}, {"4-17", 665}, {"4-27", 667}, {"4-28", 670}, {"4-29", 675}};
    for (const auto &t : kTopics)
        if (title.contains(QLatin1String(t.part), Qt::CaseInsensitive))
            return t.topic;
    return 0;
}

QString AskEutFunctional(const QString &title)
{
    const int answer = MsgBoxWithHelp(QStringLiteral("Is the equipment under test still functional?"),
                                      vbYesNo + vbQuestion, title, EutFunctionalHelpContext(title));
    return answer == vbYes ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}
