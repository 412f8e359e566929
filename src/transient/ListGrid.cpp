// The direct list editor's grid: set-up, copies to and from the list table, clearing, printing.
#include "transient/ListGrid.h"

#include <QLocale>

#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "platform/Clock.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/SpreadGrid.h"

namespace {

// Sets up the direct list editor's spreadsheet from a ListGridSetup taken from the source globals,
// then copies data between the grid and a ListTable in both directions. A cell's column is its
// list number and its row is its point number, and row 0 holds the headers. ListsToGrid writes
// each list up to its count. GridToLists reads back each column's unbroken run of filled cells and
// stores its length in point 0. kHeaders is indexed by list number, so entry 0 is only a
// placeholder. SetupListGrid and ListColumnHeading both read it.
const char *const kHeaders[kListCount + 1] = {"",     "Dwell", "Freq.",    "FSlew",    "Volt(A)",
                                              "Slew", "Function", "Volt(B)", "Slew",  "Function",
                                              "Volt(C)", "Slew", "Function", "Repeat", "Acq Trig"};

// The upper limit of the four slew columns: 3, 5, 8 and 11.
constexpr double kMaxSlew = 1000000000;

} // namespace

QString ListColumnHeading(int k)
{
    // Any k outside 1..kListCount gives an empty string instead of reading past kHeaders.
    return k >= 1 && k <= kListCount ? QString::fromLatin1(kHeaders[k]) : QString();
}

ListGridSetup CurrentListGridSetup(double gridWidthTwips)
{
    ListGridSetup s;
    s.config = CurrentListConfig();
    s.firstFamily = IsFirstFamily(gModelIndex);
    s.highRangeVolts = gSourceLimits.HighRangeVolts;
    s.minFrequency = gSourceLimits.MinFrequency;
    s.maxFrequency = gSourceLimits.MaxFrequency;
    s.gridWidthTwips = gridWidthTwips;
    // A gDecimalChar of zero or below falls back to a point.
    s.decimal = gDecimalChar > 0 ? QChar(gDecimalChar) : QChar(u'.');
    return s;
}

void SetupListGrid(SpreadGrid &grid, const ListGridSetup &s)
{
    // Updates stay off while the columns change, so the grid repaints only once at the end.
    grid.setUpdatesEnabled(false);
    grid.SetMaxCols(kListCount);
    grid.SetMaxRows(kListGridRows);
    grid.SetDecimalChar(s.decimal);
    for (int c = 1; c <= kListCount; ++c) {
        grid.SetText(c, 0, QString::fromLatin1(kHeaders[c]));
        // Columns are hidden, not cleared, so the cells of lists that do not apply keep their data
        // and GridToLists still reads them.
        grid.SetColHidden(c, !ListApplies(c, s.config));
    }
    // First-family units name the voltage columns by phase number: 1 + 3 * phase gives columns 4,
    // 7 and 10 for phases 1 to 3.
    if (s.firstFamily)
        for (int phase = 1; phase <= 3; ++phase)
            grid.SetText(1 + 3 * phase, 0, QStringLiteral("Volt(Ph%1)").arg(phase));
    grid.setHorizontalScrollBarPolicy(s.config.ac ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    // For a split-phase multi-phase AC unit N is 11, for other AC units 8, and DC takes 3 off (8
    // or 5). For example, a 14400-twip grid with N = 8 passes 14400 / 800 = 18 to SetColWidth.
    int n = s.config.multiPhase && s.config.splitPhase ? 11 : 8;
    if (!s.config.ac)
        n -= 3;
    for (int c = 1; c <= kListCount; ++c)
        grid.SetColWidth(c, s.gridWidthTwips / (100.0 * n));

    // DC voltages may be negative, so their cells go down to minus the range, while AC cells start
    // at 0.
    const double minVolts = s.config.ac ? 0 : -s.highRangeVolts;
    for (int c = 1; c <= kListCount; ++c) {
        CellFormat f = CellFormat::Number(1, 0, 9999);
        // Column 1 is dwell, column 2 is frequency, and the slews, voltages and shape texts follow
        // per phase. Column 13 is the repeat count (0 to 99) and column 14 the trigger flag (0 or
        // 1).
        switch (c) {
        case 1: f = CellFormat::Number(3, 0.001, 90000); break;
        case 2: f = CellFormat::Number(2, s.minFrequency, s.maxFrequency); break;
        case 3: case 5: case 8: case 11: f = CellFormat::Number(4, 0, kMaxSlew); break;
        case 4: case 7: case 10: f = CellFormat::Number(1, minVolts, s.highRangeVolts); break;
        case 6: case 9: case 12: f = CellFormat::Text(); break;
        case 13: f = CellFormat::Integer(0, 99); break;
        case 14: f = CellFormat::Integer(0, 1); break;
        default: break;
        }
        grid.SetColFormat(c, f);
    }
    grid.setUpdatesEnabled(true);
}

void ListsToGrid(SpreadGrid &grid, const ListTable &table)
{
    for (int c = 1; c <= kListCount; ++c) {
        // Only points 1..count are written. The rows below keep their old text, so a shorter list
        // leaves a longer list's tail in place unless the grid is cleared first.
        const int count = ListPointCount(table, c);
        for (int r = 1; r <= count; ++r) {
            const ListValue &v = table[c][r];
            bool number = v.kind == ListValue::Kind::Number;
            double value = v.number;
            // A text point of a number column (from the grid or a file) is a number with a point.
            if (v.kind == ListValue::Kind::Text)
                value = QLocale::c().toDouble(v.text.trimmed(), &number);
            // Shape columns, and texts that do not parse as C-locale numbers, go in as text. The
            // rest go in as values, which the grid shows with its own decimal character.
            if (IsShapeList(c) || !number)
                grid.SetText(c, r, v.toText());
            else
                grid.SetValue(c, r, value);
        }
    }
}

void GridToLists(const SpreadGrid &grid, ListTable &table)
{
    for (int c = 1; c <= kListCount; ++c) {
        // The count starts at 100, so a column filled to the bottom gets count 100. The first
        // empty cell ends the list, and any cells after a gap are ignored.
        int count = kListGridRows;
        for (int r = 1; r <= kListGridRows; ++r) {
            const QString text = grid.Text(c, r);
            if (text.isEmpty()) {
                count = r - 1;
                break;
            }
            if (IsShapeList(c))
                table[c][r] = ListValue::Txt(text == QLatin1String("0.00") ? QStringLiteral("SINUSOID") : text);
            else
                table[c][r] = ListValue::Txt(grid.Value(c, r));
        }
        // Point 0 of each list holds its count.
        table[c][0] = ListValue::Num(count);
    }
}

void ClearListGrid(SpreadGrid &grid)
{
    grid.setUpdatesEnabled(false);
    grid.ClearBlock(1, 1, kListCount, kListGridRows);
    // Besides emptying the cells, each cell's back colour is set white, so greyed cells are reset
    // too.
    for (int c = 1; c <= kListCount; ++c)
        for (int r = 1; r <= kListGridRows; ++r)
            grid.SetBackColor(c, r, QColor(Qt::white));
    grid.clearSelection();
    grid.setUpdatesEnabled(true);
}

QString PageAndPrintDateFooter()
{
    const QDateTime now = CurrentDateTime();
    // /r, /p and /n are print codes. The date and time go through PrintCodeLiteral so that their
    // own characters are not read as codes.
    return QStringLiteral("/rPage #/p/nPrinted on: ")
           + PrintCodeLiteral(QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                              + LongTimeText(now.time()));
}

bool PrintListReport(const SpreadGrid &grid, const QString &fileName, QString &error)
{
    GridPrintSettings s;
    s.jobName = gProgramTitle + QStringLiteral(" Transient List Control");
    s.abortMessage = QStringLiteral("Printing Transient List Report - Click Cancel to quit");
    s.header = QStringLiteral("/cTransient List Data/rPage #/p/n") + PrintCodeLiteral(gManufacturer);
    s.footer = QStringLiteral("List file = ") + PrintCodeLiteral(fileName) + PageAndPrintDateFooter();
    // Margins are in twips: one inch top and bottom, half an inch at the sides.
    s.marginTop = 1440;
    s.marginBottom = 1440;
    s.marginLeft = 720;
    s.marginRight = 720;
    s.orientation = QPageLayout::Portrait;
    s.range = GridPrintSettings::Range::UsedData;
    // A cancelled job still returns true; only GridPrintResult::Failed gives false.
    return PrintGrid(grid, s, &error) != GridPrintResult::Failed;
}
