// The grid's own printing: a grid (the whole grid, a block of cells, or only the part that holds
// data) on the station's printer, with a page header and footer in the grid's codes, margins in
// twips, the orientation, the job name and the "... - Click Cancel to quit" box. Every printed
// grid report (limits, lists, harmonic tables, sequences, dips, output checks) goes through here.
// Under test the pages also go into a record (GridPrintSeam) that report tests read.
#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class SpreadGrid;

// What to print and how. Header and footer texts use the codes "/l" (what follows on the line
// is at the left, the default), "/c" (centred), "/r" (at the right), "/p" (the page number), "/n"
// (a new line) and "//" (a slash); a final "/n" ends the last line and starts no empty one.
struct GridPrintSettings {
    QString jobName;                    // name of the print job
    QString abortMessage;               // text of the box shown while printing
    QString header;
    QString footer;
    int marginTop = 1440;               // twips (1440 an inch)
    int marginBottom = 1440;
    int marginLeft = 720;
    int marginRight = 720;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    enum class Range {
        All,        // every row and column
        UsedData,   // rows and columns 1 up to the last that holds data
        Block       // the cells (col1, row1) to (col2, row2); 0 in col1 or row1 counts as 1
    };
    Range range = Range::UsedData;
    int col1 = 1, row1 = 1, col2 = 0, row2 = 0;
    bool border = true;                 // a frame around the printed cells
    bool colHeaders = true;             // the header row on top of every page
    bool rowHeaders = true;             // the header column at the left of every page
    bool gridLines = true;
    bool color = true;                  // cell and header colours; otherwise black on white
};

// One line of a page header or footer.
struct PrintLine {
    QString left, centre, right;
    bool operator==(const PrintLine &o) const = default;
};

// What one printed page holds, as the record keeps it.
struct GridPrintPage {
    int number = 0;                     // page number, from 1
    QList<PrintLine> header;
    QList<PrintLine> footer;
    QList<int> rows;                    // grid rows on the page, top down (0: the header row)
    QList<int> cols;                    // grid columns, left to right (0: the header column)
    QList<QStringList> cells;           // cells[i][j]: the text of column cols[j] in row rows[i]
};

struct GridPrintJob {
    QString jobName;
    QString abortMessage;
    QString outputFile;                 // the PDF file under the seam
    GridPrintSettings settings;         // as the caller gave them (margins, orientation, range)
    bool cancelled = false;
    QList<GridPrintPage> pages;
};

enum class GridPrintResult { Printed, Cancelled, Failed };

// Prints grid on the station's printer (UseDefaultPrinter of FileDialogs.h) as settings say.
// Hidden columns are left out; rows run down the pages and columns too wide for one page go on
// to further pages, each with the header, the footer and the header row and column. The abort
// box stays up while it prints; Cancel there ends the job (Cancelled). Failed, with the reason in
// error, when there is no printer or it cannot be opened.
GridPrintResult PrintGrid(const SpreadGrid &grid, const GridPrintSettings &settings,
                          QString *error = nullptr);

// The lines of a header or footer text for page number page.
QList<PrintLine> ParsePrintCodes(const QString &text, int page);

// A text from outside (a file path, a comment, a name) made safe to put into a header or footer:
// its slashes are doubled, so "/home/nina/x" never reads as codes.
QString PrintCodeLiteral(const QString &text);

namespace GridPrintSeam {
// Every job printed while the dialog seam is active, in order.
QList<GridPrintJob> &jobs();
// Called after each page while the abort box is up (the box, the page just printed); a test
// clicks the box's Cancel button ("cmdCancel") from here.
void setPageHook(std::function<void(QWidget *abortBox, int page)> hook);
// Forgets the jobs and the hook.
void reset();
}
