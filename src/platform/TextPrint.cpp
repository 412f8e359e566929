// Monospaced listings on a printer.
#include "platform/TextPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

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

bool PrintTextLines(QPrinter &printer, const QStringList &lines, const TextPrintLook &look, QString &error)
{
    QPainter painter;
    if (!BeginTextPrint(painter, printer, error))
        return false;
    const QFont font = ListingFont(look.points);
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
