// Monospaced listings on a printer.
#include "platform/TextPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace {
constexpr double kSmallestListingPoints = 5;   // below it a printout is no longer read
constexpr int kTabColumns = 8;

// line with each tab turned into the blanks up to the next tab stop, every 8 columns: a listing
// is measured as it is drawn (the painter's own tab stops are not in character columns).
QString WithTabsExpanded(const QString &line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    for (const QChar c : line) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        do
            out += QLatin1Char(' ');
        while (out.size() % kTabColumns != 0);
    }
    return out;
}
}

QFont ListingFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    return font;
}

bool BeginTextPrint(QPainter &painter, QPrinter &printer, QString &error)
{
    if (painter.begin(&printer))
        return true;
    error = QStringLiteral("The printer could not be opened.");
    return false;
}

bool PrintTextLines(QPrinter &printer, const QStringList &listing, const TextPrintLook &look, QString &error)
{
    QStringList lines;
    for (const QString &line : listing)
        lines << WithTabsExpanded(line);
    QPainter painter;
    if (!BeginTextPrint(painter, printer, error))
        return false;
    // A listing whose longest line (indent included) is wider than the sheet is printed smaller,
    // so that no line runs past the right margin.
    QFont font = ListingFont(look.points);
    const double width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    {
        const QFontMetricsF wanted(font, &printer);
        double widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, wanted.horizontalAdvance(QString(look.indentColumns, QLatin1Char(' ')) + line));
        if (widest > width && width > 0)
            font.setPointSizeF(qMax(kSmallestListingPoints, look.points * width / widest * 0.99));
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double left = metrics.horizontalAdvance(QString(look.indentColumns, QLatin1Char(' ')));
    const double bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    double y = metrics.ascent();
    for (const QString &line : lines) {
        if (y + metrics.descent() > bottom) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(QPointF(left, y), line);
        y += metrics.lineSpacing();
    }
    painter.end();
    return true;
}
