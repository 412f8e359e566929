// One-page printed reports of text placed at character columns (the firmware test reports):
// "Arial" 10 points with its metric twin Liberation Sans, portrait, printed on the station's
// printer without a dialog. The page is built as (line, column, text) items that tests read;
// under test the printed pages are also kept in a record (ColumnPrintSeam).
#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QFontMetricsF;

// One item of a line as the caller asks for it: text starting at a character column (column 1
// at the printable area's left edge, one column the width of the font's average character).
struct ColumnText {
    int column = 1;
    QString text;
    bool operator==(const ColumnText &o) const = default;
};

// One item as it stands on the page: its line (from 1), its column and its text.
struct ColumnItem {
    int line = 1;
    int column = 1;
    QString text;
    bool operator==(const ColumnItem &o) const = default;
};

// A page of text items, line by line, in the order printed.
class ColumnPage {
public:
    // Prints items on the next line, left to right; the line ends after the last of them.
    // A text holding line breaks goes on at its column on the following lines.
    void PrintLine(const QList<ColumnText> &items);
    // A line that holds one blank.
    void PrintBlankLine();

    int LineCount() const { return mLines; }
    const QList<ColumnItem> &Items() const { return mItems; }
    // The items of line (from 1), left to right; empty for a line beyond the page's last.
    QList<ColumnText> Line(int line) const;
    // The text of the item at (line, column); a null text when there is none.
    QString TextAt(int line, int column) const;

    // The page as a printer lays it out with metrics: an item that would start left of where
    // the one before it on its line ended moves to the next line at its column (so texts never
    // overwrite each other), and lines below maxLines are left out (the page is never continued).
    ColumnPage LaidOut(const QFontMetricsF &metrics, int maxLines) const;
    // The same with columns columnWidth apart instead of the font's average character width.
    ColumnPage LaidOut(const QFontMetricsF &metrics, int maxLines, double columnWidth) const;

    // The width of a column (at most the font's average character width) at which every item
    // of the page ends within width, the page's printable width, when the first indent columns
    // are left out (the page drawn that far to the left): fonts whose average character is
    // wider than the one the columns were counted in keep the page on the sheet.
    double FittedColumnWidth(const QFontMetricsF &metrics, double width, int indent = 0) const;

private:
    QList<ColumnItem> mItems;
    int mLines = 0;
};

// Ends the line after 147 "-" at column 10: the rule between the sections of a report page.
void PrintSeparatorLine(ColumnPage &page);

// The report font at points: "Arial", else Liberation Sans (same metrics), else a sans serif.
QFont ReportFont(double points = 10);

// Prints page as one job named jobName on the station's printer (UseDefaultPrinter: no dialog),
// portrait, in ReportFont(10). A page wider than the printable width first moves left into its
// blank indent, then its columns close up (FittedColumnWidth). False with the reason in error when there is no printer or it
// cannot be opened. A page longer than a sheet loses its lines below the sheet, unless
// continued is set: they then go on at the top of further sheets of the same job.
bool PrintColumnPage(const ColumnPage &page, const QString &jobName, QString &error, bool continued = false);

namespace ColumnPrintSeam {
struct Job {
    QString jobName;
    QString outputFile;     // the PDF file the job went to
    ColumnPage page;        // the page as printed (ColumnPage::LaidOut)
};
// Every page printed while the dialog seam is active, in order.
QList<Job> &jobs();
void reset();
}
