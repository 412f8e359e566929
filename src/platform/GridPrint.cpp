// Printing a spreadsheet grid over QPrinter: page layout, header and footer codes, the abort
// box, and the record of printed pages kept under test.
#include "platform/GridPrint.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "platform/FileDialogs.h"
#include "platform/SpreadGrid.h"

namespace {

// Shared by PrintGrid and the GridPrintSeam functions: the job records a test reads, and the hook
// PrintGrid calls after each page.
struct SeamState {
    QList<GridPrintJob> jobs;
    std::function<void(QWidget *, int)> pageHook;
};

SeamState &seam()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // every caller sees the same jobs and hook.
    static SeamState s;
    return s;
}

// ---------------------------------------------------------------------------------------------
// The abort box
// ---------------------------------------------------------------------------------------------

class AbortBox : public QDialog {
public:
    // The Cancel button only raises the cancelled flag and the box stays up. PrintGrid polls the
    // flag after each page and hides the box itself. Tests find the box, label and button by their
    // object names.
    AbortBox(const QString &message, const QString &title)
    {
        setObjectName(QStringLiteral("frmPrintAbort"));
        setWindowTitle(title);
        // CustomizeWindowHint turns off the default title-bar hints, so only the hints listed here
        // apply.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(message, this);
        label->setObjectName(QStringLiteral("lblMessage"));
        layout->addWidget(label);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, [this] { cancelled = true; });
    }
    bool cancelled = false;

protected:
    // The override does not call QDialog::reject, so the box never closes on its own; only the
    // flag changes.
    void reject() override { cancelled = true; }   // Escape or the close box is Cancel too
};

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

struct Span {
    // The default {0, -1} is an empty span: a loop from first to last over it runs zero times.
    int first = 0, last = -1;   // indices into a list of rows or columns
};

// ParsePrintCodes("") would give one empty line, which takes page space. An empty header or footer
// instead yields no lines at all.
QList<PrintLine> NonEmptyOrNone(const QString &text, int page)
{
    return text.isEmpty() ? QList<PrintLine>() : ParsePrintCodes(text, page);
}

// Each header or footer line draws its three parts into the same full-width rectangle, each with
// its own alignment. The top then moves down one lineHeight.
void DrawLines(QPainter &p, const QList<PrintLine> &lines, qreal top, qreal width, qreal lineHeight)
{
    for (const PrintLine &line : lines) {
        const QRectF r(0, top, width, lineHeight);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, line.left);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, line.centre);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, line.right);
        top += lineHeight;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Header and footer codes
// ---------------------------------------------------------------------------------------------

QList<PrintLine> ParsePrintCodes(const QString &text, int page)
{
    // The list starts with one empty line, so a text without "/n" still yields exactly one line.
    // part points into a field of the last line and is set again after every append, which may
    // move the elements.
    QList<PrintLine> lines(1);
    QString *part = &lines.last().left;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A slash as the last character has no code after it, so it stays as text.
        if (ch != u'/' || i + 1 >= text.size()) {
            part->append(ch);
            continue;
        }
        // Codes ignore letter case, so "/P" prints the page number like "/p".
        const QChar code = text[i + 1].toLower();
        if (code == u'l') {
            part = &lines.last().left;
        } else if (code == u'c') {
            part = &lines.last().centre;
        } else if (code == u'r') {
            part = &lines.last().right;
        } else if (code == u'p') {
            part->append(QString::number(page));
        } else if (code == u'n') {
            lines.append(PrintLine());
            part = &lines.last().left;
        } else if (code == u'/') {
            part->append(u'/');
        } else {
            part->append(ch);
            continue;   // not a code: the slash is text, the next character is read as usual
        }
        // Skips the code character, which has now been used.
        ++i;
    }
    // A trailing "/n" leaves an empty last line, and only that one line is dropped. "A/nB/n" gives
    // two lines. "A/n/n" gives "A" and one empty line.
    if (lines.size() > 1 && lines.last() == PrintLine())
        lines.removeLast();
    return lines;
}

// Every slash is doubled: "a/b" becomes "a//b", which ParsePrintCodes reads back as "a/b".
QString PrintCodeLiteral(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'/', QStringLiteral("//"));
    return escaped;
}

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

GridPrintResult PrintGrid(const SpreadGrid &grid, const GridPrintSettings &s, QString *error)
{
    // The reason is stored only when the caller passed an error string.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return GridPrintResult::Failed;
    };

    // The rows and columns printed, before the header row and column.
    int col1 = 1, row1 = 1, col2 = grid.MaxCols(), row2 = grid.MaxRows();
    // All keeps 1 up to MaxCols and MaxRows. A Block is clamped to the grid: col1 0 becomes 1, and
    // col2 above MaxCols becomes MaxCols. When the end is below the start, the list stays empty.
    if (s.range == GridPrintSettings::Range::UsedData) {
        col2 = grid.DataColCount();
        row2 = grid.DataRowCount();
    } else if (s.range == GridPrintSettings::Range::Block) {
        col1 = qMax(1, s.col1);
        row1 = qMax(1, s.row1);
        col2 = qMin(grid.MaxCols(), s.col2);
        row2 = qMin(grid.MaxRows(), s.row2);
    }
    QList<int> cols, rows;
    // Hidden columns are dropped here, while every row in the range is kept.
    for (int c = col1; c <= col2; ++c)
        if (!grid.ColHidden(c))
            cols.append(c);
    for (int r = row1; r <= row2; ++r)
        rows.append(r);

    QPrinter printer(QPrinter::HighResolution);
    if (!UseDefaultPrinter(printer))
        return fail(QStringLiteral("No printer is available."));
    printer.setDocName(s.jobName);
    printer.setPageOrientation(s.orientation);
    // Margins are in twips, and dividing by 20 gives points: 1440 twips is 72 pt, one inch.
    printer.setPageMargins(QMarginsF(s.marginLeft / 20.0, s.marginTop / 20.0, s.marginRight / 20.0,
                                     s.marginBottom / 20.0),
                           QPageLayout::Point);

    GridPrintJob record;
    record.jobName = s.jobName;
    record.abortMessage = s.abortMessage;
    record.outputFile = printer.outputFileName();
    record.settings = s;

    QPainter p;
    // This fails before the abort box is shown or anything is drawn.
    if (!p.begin(&printer))
        return fail(QStringLiteral("The printer could not be opened."));

    QFont font = grid.font();
    // A font with no point size (pixel-sized) is printed at 9 pt.
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(9);
    p.setFont(font);
    // Measuring against the printer makes every size below printer pixels.
    const QFontMetricsF fm(font, &printer);
    const qreal pad = fm.horizontalAdvance(u'0') * 0.5;
    const qreal rowHeight = fm.height() * 1.35;
    const qreal lineHeight = fm.height() * 1.2;
    const qreal pageWidth = printer.width();
    const qreal pageHeight = printer.height();
    // The thin pen is at least one pixel wide; at 1200 dpi it is 6 pixels.
    const qreal thin = qMax<qreal>(1.0, printer.resolution() / 200.0);

    // Column widths in printer pixels: the grid's widths in characters, else the header's text.
    auto widthOf = [&](int c) {
        // With a width set, the result is characters times the width of '0' plus a pad on each
        // side. For example, 10 characters with '0' at 50 px and a pad of 25 give 550. Without a
        // width, the widest header text is used (for column 0 also each row's header text), but
        // never less than 8.43 characters.
        double chars = grid.ColWidth(c);
        if (chars <= 0) {
            qreal widest = fm.horizontalAdvance(grid.Text(c, 0));
            if (c == 0)
                for (int r : rows)
                    widest = qMax(widest, fm.horizontalAdvance(grid.Text(0, r)));
            return qMax(widest + 2 * pad, fm.horizontalAdvance(u'0') * 8.43 + 2 * pad);
        }
        return chars * fm.horizontalAdvance(u'0') + 2 * pad;
    };
    const qreal headerColWidth = s.rowHeaders ? widthOf(0) : 0;

    // Column bands: as many columns as fit across a page, at least one.
    QList<Span> bands;
    // Greedy fill: a band always takes column i, even if it alone is wider than the page, so the
    // loop always advances. It then adds columns while the running width fits.
    for (int i = 0; i < cols.size();) {
        Span band{static_cast<int>(i), static_cast<int>(i)};
        qreal used = headerColWidth + widthOf(cols[i]);
        while (band.last + 1 < cols.size() && used + widthOf(cols[band.last + 1]) <= pageWidth)
            used += widthOf(cols[++band.last]);
        bands.append(band);
        i = band.last + 1;
    }
    // With no visible columns, one empty band still gives pages holding only the header column.
    if (bands.isEmpty())
        bands.append(Span{0, -1});

    // Rows a page: what is left between header and footer, below the header row.
    const int headerLines = static_cast<int>(NonEmptyOrNone(s.header, 1).size());
    const int footerLines = static_cast<int>(NonEmptyOrNone(s.footer, 1).size());
    // Header lines plus half a line of gap, or zero with no header. For example, 2 lines at 60 px
    // give 150.
    const qreal top = headerLines * lineHeight + (headerLines ? lineHeight * 0.5 : 0);
    const qreal bottom = pageHeight - footerLines * lineHeight - (footerLines ? lineHeight * 0.5 : 0);
    const qreal gridTop = top + (s.colHeaders ? rowHeight : 0);
    // This is at least one row even when the page leaves no room. For example, 1000 px free at 70
    // px a row gives 14.
    const int rowsPerPage = qMax(1, static_cast<int>(std::floor((bottom - gridTop) / rowHeight)));
    QList<Span> chunks;
    // For example, 30 rows at 14 a page give the chunks 0–13, 14–27 and 28–29.
    for (int i = 0; i < rows.size(); i += rowsPerPage)
        chunks.append(Span{i, static_cast<int>(qMin<qsizetype>(i + rowsPerPage, rows.size())) - 1});
    if (chunks.isEmpty())
        chunks.append(Span{0, -1});

    // The box is shown before the first page, and processEvents lets it paint.
    AbortBox box(s.abortMessage, s.jobName);
    box.show();
    QApplication::processEvents();
    QPointer<AbortBox> boxGuard(&box);

    const QColor headerFill(224, 224, 224);
    int pageNumber = 0;
    bool cancelled = false;
    // Pages run down all row chunks of a band before moving to the next band; page numbers count
    // on across bands.
    for (const Span &band : bands) {
        for (const Span &chunk : chunks) {
            // The first page is the one begin() opened, so newPage comes only between pages.
            if (pageNumber > 0)
                printer.newPage();
            GridPrintPage page;
            page.number = ++pageNumber;
            page.header = NonEmptyOrNone(s.header, page.number);
            page.footer = NonEmptyOrNone(s.footer, page.number);
            p.setPen(Qt::black);
            DrawLines(p, page.header, 0, pageWidth, lineHeight);
            DrawLines(p, page.footer, pageHeight - footerLines * lineHeight, pageWidth, lineHeight);

            // Every page repeats the header column 0 and the header row 0 in front of its own
            // columns and rows.
            QList<int> pageCols;
            if (s.rowHeaders)
                pageCols.append(0);
            for (int i = band.first; i <= band.last; ++i)
                pageCols.append(cols[i]);
            QList<int> pageRows;
            if (s.colHeaders)
                pageRows.append(0);
            for (int i = chunk.first; i <= chunk.last; ++i)
                pageRows.append(rows[i]);

            qreal y = top;
            qreal tableWidth = 0;
            for (int r : pageRows) {
                QStringList texts;
                qreal x = 0;
                for (int c : pageCols) {
                    const qreal w = c == 0 ? headerColWidth : widthOf(c);
                    const QRectF cell(x, y, w, rowHeight);
                    const bool isHeader = r == 0 || c == 0;
                    // Headers use a fixed grey, and cells use the grid's colour. An invalid
                    // colour, or color off, leaves the cell unfilled.
                    QColor fill = isHeader ? headerFill : grid.BackColor(c, r);
                    if (s.color && fill.isValid())
                        p.fillRect(cell, fill);
                    if (s.gridLines) {
                        p.setPen(QPen(Qt::gray, thin));
                        p.drawRect(cell);
                    }
                    const QString text = grid.Text(c, r);
                    p.setPen(Qt::black);
                    const Qt::Alignment align = isHeader ? Qt::AlignCenter : grid.Alignment(c, r);
                    p.drawText(cell.adjusted(pad, 0, -pad, 0), align | Qt::TextSingleLine, text);
                    texts.append(text);
                    x += w;
                }
                // Every row has the same columns, so the last row's x is the table's width.
                tableWidth = x;
                page.cells.append(texts);
                y += rowHeight;
            }
            // The frame runs from the table's top to below its last row, at twice the thin pen's
            // width.
            if (s.border && !pageRows.isEmpty()) {
                p.setPen(QPen(Qt::black, thin * 2));
                p.drawRect(QRectF(0, top, tableWidth, y - top));
            }
            page.rows = pageRows;
            page.cols = pageCols;
            record.pages.append(page);

            // Events are processed before and after the hook, so a click made there sets the flag
            // before it is read. Cancel stops the job after the page just drawn, which the record
            // keeps.
            QApplication::processEvents();
            if (seam().pageHook && boxGuard)
                seam().pageHook(&box, page.number);
            QApplication::processEvents();
            if (box.cancelled) {
                cancelled = true;
                break;
            }
        }
        if (cancelled)
            break;
    }

    // The printer is aborted before the painter ends.
    if (cancelled)
        printer.abort();
    p.end();
    box.hide();
    record.cancelled = cancelled;
    // The record is kept only while the file-dialog seam is active.
    if (FileDialogSeam::active())
        seam().jobs.append(record);
    return cancelled ? GridPrintResult::Cancelled : GridPrintResult::Printed;
}

namespace GridPrintSeam {
// A reference to the shared list, so tests can read or clear it.
QList<GridPrintJob> &jobs() { return seam().jobs; }
void setPageHook(std::function<void(QWidget *, int)> hook) { seam().pageHook = std::move(hook); }
void reset()
{
    seam().jobs.clear();
    seam().pageHook = nullptr;
}
} // namespace GridPrintSeam
