// The waveform display's table printout.
#include "measure/TracePrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "link/Helpers.h"

namespace {

// Each table row holds kColumns readings, and kValueWidth right-aligns each value to the width of
// its heading.
constexpr int kColumns = 4;
constexpr int kValueWidth = 11;     // the value column under "Buf#        Value"
constexpr double kPoints = 9;

} // namespace

// Two lines: the title with its frequency, then the manufacturer with the acquisition time.
QStringList TraceTableTitle(const QString &title, float frequency, const QString &manufacturer,
                            const QString &time)
{
    return {QStringLiteral("Waveform Data : ") + title + QStringLiteral(" @ ")
                + FormatLocaleNumber(frequency, QStringLiteral("##0.00")) + QStringLiteral(" Hz"),
            manufacturer + QStringLiteral(" - Acquisition Date : ") + time};
}

QStringList TraceTableHeadings()
{
    return {QStringLiteral("Buf#        Value | Buf#        Value | Buf#        Value | Buf#        Value"),
            QStringLiteral("----------------- | ----------------- | ----------------- | -----------------")};
}

// Rows are filled in fours from index 0. The last row is padded: count 10 gives three rows, the
// third showing 0008 to 0011. Entries past the span print 0.000.
QStringList TraceTableRows(std::span<const float> values, int count)
{
    QStringList rows;
    for (int k = 0; k < count; k += kColumns) {
        QStringList entries;
        for (int j = k; j < k + kColumns; ++j) {
            const float value = j < int(values.size()) ? values[size_t(j)] : 0.0f;
            entries << FormatNumber(j, QStringLiteral("0000")) + QStringLiteral("  ")
                           + FormatLocaleNumber(value, QStringLiteral("##0.000")).rightJustified(kValueWidth);
        }
        rows << entries.join(QStringLiteral(" | "));
    }
    return rows;
}

// Returns false, with error set, only when painting cannot start on the printer.
bool PrintTraceTable(QPrinter &printer, const QStringList &title, const QStringList &rows, QString &error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("The printer could not be opened.");
        return false;
    }
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(kPoints);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double line = metrics.lineSpacing();
    // The printable page height in printer pixels, against which each line's descent is checked.
    const double bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    double y = metrics.ascent();

    auto print = [&](const QString &text) {
        // A new page starts when the next line's descent would cross the bottom.
        if (y + metrics.descent() > bottom) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(QPointF(0, y), text);
        y += line;
    };
    for (const QString &t : title)
        print(t);
    print(QString());
    for (const QString &h : TraceTableHeadings())
        print(h);
    for (int r = 0; r < rows.size(); ++r) {
        // Headings repeat only before row kFirstPageRows. Later page breaks made in print carry no
        // headings.
        if (r == kFirstPageRows) {
            // Once: the second page starts with the headings again.
            printer.newPage();
            y = metrics.ascent();
            for (const QString &h : TraceTableHeadings())
                print(h);
        }
        print(rows[r]);
    }
    painter.end();
    return true;
}
