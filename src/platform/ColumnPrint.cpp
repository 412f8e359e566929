// One-page column reports: the page of items, its layout against the printer's font metrics,
// and the print job.
#include "platform/ColumnPrint.h"

#include <cmath>
#include <limits>

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include "platform/FileDialogs.h"
#include "platform/TextPrint.h"

namespace {

QList<ColumnPrintSeam::Job> &seamJobs()
{
    static QList<ColumnPrintSeam::Job> jobs;
    return jobs;
}

// How many blank columns of the page's left indent (those before its leftmost text) the sheet
// takes back: a page wider than the sheet's printable width moves left into its own indent
// before its columns close up, the sheet's margins keeping the paper's edge clear. None when
// the page fits as it is laid out.
int IndentGivenUp(const ColumnPage &page, const QFontMetricsF &metrics, double width)
{
    const double average = metrics.averageCharWidth();
    double needed = 0;
    int blank = std::numeric_limits<int>::max();
    for (const ColumnItem &item : page.Items()) {
        needed = qMax(needed, (item.column - 1) * average + metrics.horizontalAdvance(item.text));
        if (!item.text.trimmed().isEmpty())
            blank = qMin(blank, item.column - 1);
    }
    if (needed <= width || blank == std::numeric_limits<int>::max() || average <= 0)
        return 0;
    return qMin(blank, int(std::ceil((needed - width) / average)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------------------------

void ColumnPage::PrintLine(const QList<ColumnText> &items)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    int line = mLines + 1;
    int last = line;
    for (const ColumnText &item : items) {
        const QStringList parts = item.text.split(lineBreak);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            mItems.append({line + int(i), qMax(1, item.column), parts[i]});
            last = qMax(last, line + int(i));
        }
        line = last;    // what follows a multi-line text goes on its last line
    }
    mLines = last;
}

void ColumnPage::PrintBlankLine()
{
    PrintLine({{1, QStringLiteral(" ")}});
}

QList<ColumnText> ColumnPage::Line(int line) const
{
    QList<ColumnText> items;
    for (const ColumnItem &item : mItems)
        if (item.line == line)
            items.append({item.column, item.text});
    return items;
}

QString ColumnPage::TextAt(int line, int column) const
{
    for (const ColumnItem &item : mItems)
        if (item.line == line && item.column == column)
            return item.text;
    return QString();
}

ColumnPage ColumnPage::LaidOut(const QFontMetricsF &metrics, int maxLines) const
{
    return LaidOut(metrics, maxLines, metrics.averageCharWidth());
}

double ColumnPage::FittedColumnWidth(const QFontMetricsF &metrics, double width, int indent) const
{
    const double average = metrics.averageCharWidth();
    // Never narrower than this: a text wider than the sheet is not worth crowding the rest.
    const double narrowest = average * 0.5;
    double fitted = average;
    for (const ColumnItem &item : mItems) {
        const int columnsBefore = item.column - 1 - indent;
        if (columnsBefore <= 0)
            continue;
        const double room = width - metrics.horizontalAdvance(item.text);
        fitted = qMin(fitted, qMax(narrowest, room / columnsBefore));
    }
    return fitted;
}

ColumnPage ColumnPage::LaidOut(const QFontMetricsF &metrics, int maxLines, double columnWidth) const
{
    ColumnPage out;
    int shift = 0;          // lines added so far by items moved down
    int sourceLine = 0;
    qreal x = 0;            // where the last item printed on the present line ends
    for (const ColumnItem &item : mItems) {
        if (item.line != sourceLine) {
            sourceLine = item.line;
            x = 0;
        }
        const qreal left = (item.column - 1) * columnWidth;
        if (left < x - 0.5) {   // half a pixel of rounding is no overlap
            ++shift;
            x = 0;
        }
        const int line = item.line + shift;
        if (line > maxLines)
            break;
        out.mItems.append({line, item.column, item.text});
        out.mLines = line;
        x = left + metrics.horizontalAdvance(item.text);
    }
    return out;
}

void PrintSeparatorLine(ColumnPage &page)
{
    page.PrintLine({{10, QString(147, QLatin1Char('-'))}});
}

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

QFont ReportFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

bool PrintColumnPage(const ColumnPage &page, const QString &jobName, QString &error, bool continued)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!UseDefaultPrinter(printer)) {
        error = QStringLiteral("No printer is available.");
        return false;
    }
    printer.setDocName(jobName);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!BeginTextPrint(painter, printer, error))
        return false;
    const QFont font = ReportFont(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    const int maxLines = qMax(0, int((height - metrics.ascent() - metrics.descent()) / metrics.lineSpacing()) + 1);
    const int sheetLines = qMax(1, maxLines);
    const qreal width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    const int indent = IndentGivenUp(page, metrics, width);
    const qreal columnWidth = page.FittedColumnWidth(metrics, width, indent);
    const ColumnPage printed =
        page.LaidOut(metrics, continued ? std::numeric_limits<int>::max() : maxLines, columnWidth);
    int sheet = 0;
    for (const ColumnItem &item : printed.Items()) {
        while (sheet < (item.line - 1) / sheetLines) {
            printer.newPage();
            ++sheet;
        }
        painter.drawText(QPointF(qMax(0, item.column - 1 - indent) * columnWidth,
                                 metrics.ascent() + ((item.line - 1) % sheetLines) * metrics.lineSpacing()),
                         item.text);
    }
    painter.end();
    if (FileDialogSeam::active())
        seamJobs().append({jobName, printer.outputFileName(), printed});
    return true;
}

namespace ColumnPrintSeam {
QList<Job> &jobs() { return seamJobs(); }
void reset() { seamJobs().clear(); }
}
