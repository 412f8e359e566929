// The step grid of the IEC 61000-4-11 window: layouts, grid <-> test data, shared columns,
// estimates and the nominal entry limits.
#include "dips/IEC411Grid.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"

namespace {

constexpr int kColumns = 6;
constexpr int kDipRows = kIEC411MaxDips;
constexpr int kVariationRows = 2;

// The cell range of a column: SetupSequenceGrid gives it to the grid format (whole-number columns
// cast to int), and ApplySharedColumnRule puts minimum into a shared column whose cell was left
// empty.
struct ColumnLayout {
    const char *header;
    int decimals;       // -1: a whole-number cell
    double minimum;
    double maximum;
};

// Column order is the order CopyDips reads: level, cycles, start phase, dip repeat, gap, delay.
// The delay column admits -1, but the estimates add a GapDelay only when it is above 0.
constexpr ColumnLayout kDipColumns[kColumns] = {
    {"Dip to % Unom", -1, 0, 100}, {"Cycles", 1, 0, 2000}, {"Start Phase", 2, -360, 360},
    {"No. Dips", -1, 1, 30},       {"Gap (s)", -1, 1, 30}, {"Delay (s)", -1, -1, 60}};
// Column order is the order CopyVariations reads: level, then Td into FallTimeVar, Ts into
// HoldTimeVar, Ti into RiseTimeVar, No. Vars into SeqRepeat, and the delay into InterVarDelay.
constexpr ColumnLayout kVariationColumns[kColumns] = {
    {"Level %Unom", -1, 0, 99},    {"Td (cycles)", 1, 0, 1000}, {"Ts (cycles)", 1, 0, 1000},
    {"Ti (cycles)", 1, 0, 1000},   {"No. Vars", -1, 1, 30},     {"Delay (s)", -1, -1, 60}};

// col is a 1-based grid column and is not range-checked here. The callers keep it within
// 1..kColumns: the setup loop does, and ApplySharedColumnRule checks first.
const ColumnLayout &Layout(int mode, int col)
{
    return mode == IEC411_DIPS ? kDipColumns[col - 1] : kVariationColumns[col - 1];
}

// The first line of every cell error; CellError adds the row and heading after it.
const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");

// The shortest text of a number, with the grid's decimal character.
QString GridNumberText(const SpreadGrid &grid, float value)
{
    // The point in the number's text is swapped for the grid's decimal character, so 0.5 shows as
    // "0,5" on a comma grid.
    QString text = ShortestSingleText(value);
    text.replace(QLatin1Char('.'), grid.DecimalChar());
    return text;
}

// The standard text of a cell's failure and, on a line of its own, the cell it is about.
QString CellError(const SpreadGrid &grid, int col, int row, const QString &standard)
{
    // The heading is read from row 0, giving e.g. "Overflow\r\nRow 3, column \"Cycles\"".
    return standard + QStringLiteral("\r\nRow %1, column \"%2\"").arg(row).arg(grid.Text(col, 0));
}

// A cell's value as a whole number of 16 bits, rounded halves to even as the old conversion
// did; false with the standard text when it is none.
bool CellInt16(const SpreadGrid &grid, int col, int row, qint16 &out, QString &error)
{
    bool ok = false;
    // Parsed with the C locale, so the value text must use a point. Infinity and NaN count as a
    // type mismatch, not as an overflow.
    const double v = QLocale::c().toDouble(grid.Value(col, row), &ok);
    if (!ok || !std::isfinite(v)) {
        error = CellError(grid, col, row, kTypeMismatch);
        return false;
    }
    // The range is checked after rounding, so 32767.4 stores 32767 while 32767.6 rounds to 32768
    // and is an Overflow. Halves go to even: 2.5 gives 2, 3.5 gives 4.
    const double whole = std::nearbyint(v);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max()) {
        error = CellError(grid, col, row, kOverflow);
        return false;
    }
    out = static_cast<qint16>(whole);
    return true;
}

// Same parse as CellInt16. A magnitude beyond the float maximum is reported as Overflow rather
// than cast to infinity; smaller values only lose precision.
bool CellSingle(const SpreadGrid &grid, int col, int row, float &out, QString &error)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(grid.Value(col, row), &ok);
    if (!ok || !std::isfinite(v)) {
        error = CellError(grid, col, row, kTypeMismatch);
        return false;
    }
    if (std::fabs(v) > std::numeric_limits<float>::max()) {
        error = CellError(grid, col, row, kOverflow);
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool CopyDips(SpreadGrid &grid, IEC411TestDataRec &data, QString &error)
{
    // Levels in rows 1 to 3 with row 4 empty give SeqNumberDips 3. The count is only stored on
    // success, so a failing cell leaves the old count in place.
    for (int r = 1; r <= kDipRows; ++r) {
        if (grid.Text(1, r).isEmpty()) {
            data.SeqNumberDips = qint16(r - 1);
            return true;
        }
        const int i = r - 1;
        // The || chain stops at the first failing cell, which sets error. Cells of this row read
        // before it are already stored.
        if (!CellInt16(grid, 1, r, data.TestLevel[i], error) || !CellSingle(grid, 2, r, data.CycleTime[i], error)
            || !CellSingle(grid, 3, r, data.StartPhase[i], error) || !CellInt16(grid, 4, r, data.DipRepeat[i], error)
            || !CellInt16(grid, 5, r, data.DipGap[i], error) || !CellInt16(grid, 6, r, data.GapDelay[i], error))
            return false;
        // Each step runs its own dips and gap; the shared fields keep the last step's, as the
        // test file and the variations' "No. Vars" have always had them.
        data.SeqRepeat = data.DipRepeat[i];
        data.SeqDuration = data.DipGap[i];
    }
    // Every one of the 100 rows has a level.
    data.SeqNumberDips = kDipRows;
    return true;
}

bool CopyVariations(SpreadGrid &grid, IEC411TestDataRec &data, QString &error)
{
    // Collects both the Ts and the Ti corrections so that a single box is shown after the loop.
    bool warn = false;
    for (int r = 1; r <= kVariationRows; ++r) {
        const int i = r - 1;
        // Trimmed, so a cell of spaces counts as empty. The cell is cleared so the grid matches
        // the stored -1.
        if (grid.Text(1, r).trimmed().isEmpty()) {
            data.VarLevel[i] = -1;
            grid.SetText(1, r, QString());
        } else if (!CellInt16(grid, 1, r, data.VarLevel[i], error)) {
            return false;
        }
        // FallTimeVar, HoldTimeVar, RiseTimeVar and SeqRepeat are single fields. Each row
        // overwrites them, so row 2's values are the ones kept.
        if (!CellSingle(grid, 2, r, data.FallTimeVar, error) || !CellSingle(grid, 3, r, data.HoldTimeVar, error))
            return false;
        // Ts and Ti divide the level change in the source's list: neither may be 0.
        if (data.HoldTimeVar == 0) {
            data.HoldTimeVar = 1;
            grid.SetText(3, r, GridNumberText(grid, 1));
            warn = true;
        }
        if (!CellSingle(grid, 4, r, data.RiseTimeVar, error))
            return false;
        if (data.RiseTimeVar == 0) {
            data.RiseTimeVar = 0.5f;
            grid.SetText(4, r, GridNumberText(grid, 0.5f));
            warn = true;
        }
        if (!CellInt16(grid, 5, r, data.SeqRepeat, error))
            return false;
        // An empty or zero delay becomes 1 s in both the data and the cell, without a warning.
        if (grid.Text(6, r).trimmed().isEmpty()) {
            data.InterVarDelay[i] = 1;
            grid.SetText(6, r, QStringLiteral("1"));
        } else {
            if (!CellInt16(grid, 6, r, data.InterVarDelay[i], error))
                return false;
            if (data.InterVarDelay[i] == 0) {
                data.InterVarDelay[i] = 1;
                grid.SetText(6, r, QStringLiteral("1"));
            }
        }
    }
    if (warn)
        MsgBox(QStringLiteral("WARNING: One or more Ts or Ti values entered\r\n"
                              "were found to be out of range and have been\r\n"
                              "set back to 0.5 cycles."),
               vbExclamation);
    return true;
}

// Seconds of cycles at frequency f; without a frequency the cycles count nothing.
double CycleSeconds(double cycles, float f)
{
    // Avoids dividing by zero. For example, 10 cycles at 50 Hz is 0.2 s.
    return f != 0 ? cycles / f : 0.0;
}

double DipCycleSeconds(const IEC411TestDataRec &data)
{
    double t = 0;
    // Clamped to 0..100 so that a count read from a file cannot index past the arrays.
    const int steps = qBound(0, int(data.SeqNumberDips), kIEC411MaxDips);
    for (int i = 0; i < steps; ++i) {
        // For example, 3 dips of 10 cycles at 50 Hz add 0.6 s. A GapDelay of 0 or below adds
        // nothing.
        t += CycleSeconds(double(StepDipCount(data, i)) * data.CycleTime[i], data.NominalValues[1]);
        if (data.GapDelay[i] > 0)
            t += data.GapDelay[i];
    }
    return t;
}

// The time at Unom after the dips: each step's gap after each of its dips.
double DipGapSeconds(const IEC411TestDataRec &data)
{
    double t = 0;
    const int steps = qBound(0, int(data.SeqNumberDips), kIEC411MaxDips);
    for (int i = 0; i < steps; ++i)
        t += double(StepDipGap(data, i)) * StepDipCount(data, i);
    return t;
}

double VariationSeconds(const IEC411TestDataRec &data)
{
    const float f = data.NominalValues[1];
    double t = 0;
    for (int i = 0; i < 2; ++i)
        if (data.InterVarDelay[i] > 0)
            t += data.InterVarDelay[i];
    // One pass is Td + SeqDuration + Ts + Ti in seconds, and both steps run it SeqRepeat times.
    // For example, at 50 Hz with Td 0, Ts 50, Ti 25, SeqDuration 2, SeqRepeat 3, InterSeqDelay 0
    // and delays 1 and 1: one pass is 3.5 s, twice 10.5 s is 21 s, and the delays bring it to 23
    // s.
    const double oneVariation = CycleSeconds(data.FallTimeVar, f) + data.SeqDuration + CycleSeconds(data.HoldTimeVar, f)
        + CycleSeconds(data.RiseTimeVar, f);
    return t + 2 * (oneVariation * data.SeqRepeat + data.InterSeqDelay);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Layout and filling
// ---------------------------------------------------------------------------------------------

void SetupSequenceGrid(SpreadGrid &grid, int mode)
{
    // The grid is hidden while it is relaid out, and the pending edit is ended before the headings
    // and formats change under it.
    grid.hide();
    grid.EndEdit();
    // A gDecimalChar of 0 or below falls back to a point.
    grid.SetDecimalChar(gDecimalChar > 0 ? QChar(gDecimalChar) : QChar(u'.'));
    grid.SetMaxCols(kColumns);
    grid.SetMaxRows(mode == IEC411_DIPS ? kDipRows : kVariationRows);
    for (int col = 1; col <= kColumns; ++col) {
        const ColumnLayout &c = Layout(mode, col);
        grid.SetText(col, 0, QString::fromLatin1(c.header));
        grid.SetColWidth(col, 0);   // as wide as the heading: the six columns fit the tab
        if (c.decimals < 0) {
            // A shared whole-number column takes a typed 0 so that the shared-column rule can
            // turn it into 1; every other value keeps to the column's range.
            const int typedMinimum = IsSharedColumn(mode, col) ? 0 : int(c.minimum);
            grid.SetColFormat(col, CellFormat::Integer(typedMinimum, int(c.maximum)));
        } else {
            grid.SetColFormat(col, CellFormat::Number(c.decimals, c.minimum, c.maximum));
        }
    }
    grid.show();
}

void ShowTestDataInGrid(SpreadGrid &grid, const IEC411TestDataRec &data, int mode)
{
    // Starts at row 1, so the headings in row 0 stay.
    grid.ClearBlock(1, 1, kColumns, grid.MaxRows());
    auto whole = [](int v) { return QString::number(v); };
    if (mode == IEC411_DIPS) {
        // Also bounded by the grid's rows, so a grid still laid out for variations shows at most 2
        // steps.
        const int steps = qBound(0, int(data.SeqNumberDips), qMin(kIEC411MaxDips, grid.MaxRows()));
        for (int i = 0; i < steps; ++i) {
            const int r = i + 1;
            grid.SetText(1, r, whole(data.TestLevel[i]));
            grid.SetText(2, r, GridNumberText(grid, data.CycleTime[i]));
            grid.SetText(3, r, GridNumberText(grid, data.StartPhase[i]));
            grid.SetText(4, r, whole(StepDipCount(data, i)));
            grid.SetText(5, r, whole(StepDipGap(data, i)));
            grid.SetText(6, r, whole(data.GapDelay[i]));
        }
        return;
    }
    for (int i = 0; i < qMin(kVariationRows, grid.MaxRows()); ++i) {
        const int r = i + 1;
        // -1 shows as an empty cell, which CopyVariations reads back as -1.
        grid.SetText(1, r, data.VarLevel[i] == -1 ? QString() : whole(data.VarLevel[i]));
        grid.SetText(2, r, GridNumberText(grid, data.FallTimeVar));
        grid.SetText(3, r, GridNumberText(grid, data.HoldTimeVar));
        grid.SetText(4, r, GridNumberText(grid, data.RiseTimeVar));
        grid.SetText(5, r, whole(data.SeqRepeat));
        grid.SetText(6, r, whole(data.InterVarDelay[i]));
    }
}

bool CopyGridToTestData(SpreadGrid &grid, IEC411TestDataRec &data, int mode, QString &error)
{
    // Ends the edit first so that text still in the cell editor is included in the copy.
    grid.EndEdit();
    return mode == IEC411_DIPS ? CopyDips(grid, data, error) : CopyVariations(grid, data, error);
}

void ClearSequenceGrid(SpreadGrid &grid)
{
    grid.ClearBlock(1, 1, grid.MaxCols(), grid.MaxRows());
    grid.SetActiveCell(1, 1);
}

// ---------------------------------------------------------------------------------------------
// Shared columns
// ---------------------------------------------------------------------------------------------

bool IsSharedColumn(int mode, int col)
{
    if (mode == IEC411_DIPS)
        return col == 4 || col == 5;
    return col >= 2 && col <= 5;
}

void ApplySharedColumnRule(SpreadGrid &grid, int mode, int rowCount, int col, int row)
{
    // Checked before Layout, which indexes its table without checking.
    if (col < 1 || col > kColumns || !IsSharedColumn(mode, col))
        return;
    // Only the exact text "0" becomes 1; " 0" or "0.0" do not. SetupSequenceGrid lets a shared
    // whole-number column accept the 0 for this.
    if (grid.Text(col, row) == QLatin1String("0"))
        grid.SetText(col, row, QStringLiteral("1"));
    float v = 0;
    // An empty cell takes the column minimum, e.g. 1 for No. Dips or 0 for Td.
    if (grid.Text(col, row).trimmed().isEmpty()) {
        v = float(Layout(mode, col).minimum);
    } else {
        bool ok = false;
        const double typed = QLocale::c().toDouble(grid.Value(col, row), &ok);
        // Text that does not parse, or a value too large for a float, becomes 0.
        v = ok && std::fabs(typed) <= std::numeric_limits<float>::max() ? float(typed) : 0.0f;
    }
    // Every row from 1 to rowCount, the edited one included, is rewritten with the shortest form,
    // so "2.50" becomes "2.5".
    const QString text = GridNumberText(grid, v);
    const int rows = qMin(rowCount, grid.MaxRows());
    for (int r = 1; r <= rows; ++r)
        grid.SetText(col, r, text);
}

// ---------------------------------------------------------------------------------------------
// Estimates
// ---------------------------------------------------------------------------------------------

double ModeSwitchEstimateSeconds(const IEC411TestDataRec &data, int mode)
{
    if (mode != IEC411_DIPS)
        return VariationSeconds(data);
    return DipCycleSeconds(data) + DipGapSeconds(data);
}

double OpenedTestEstimateSeconds(const IEC411TestDataRec &data, int mode)
{
    if (mode != IEC411_DIPS)
        return VariationSeconds(data);
    const int steps = qBound(0, int(data.SeqNumberDips), kIEC411MaxDips);
    // Unlike the mode-switch estimate, each dip step adds InterSeqDelay once: 3 steps with
    // InterSeqDelay 2 add 6 s.
    return DipCycleSeconds(data) + DipGapSeconds(data) + double(steps) * data.InterSeqDelay;
}

QString TestTimeText(double seconds)
{
    // Negative, infinite or NaN seconds show as 0. Halves go to even, so 90.5 s gives 90, shown as
    // "01:30".
    const double rounded = std::isfinite(seconds) ? std::nearbyint(qMax(0.0, seconds)) : 0.0;
    // The cap keeps the conversion to qint64 within range.
    const qint64 n = qint64(qMin(rounded, 9.0e15));
    // For example, 125 s gives "02:05" and 6000 s gives "100:00".
    return QStringLiteral("Test time = %1:%2")
        .arg(n / 60, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------------
// Nominal entry
// ---------------------------------------------------------------------------------------------

NominalRange NominalEntryRange(int index)
{
    // Any index other than 0 gets the frequency limits. For voltage, the high limit depends on
    // whether VoltageRange is non-zero.
    if (index == 0)
        return {0.0f, gSteadyState.VoltageRange != 0 ? gUserLimits[UL_VAC_HIGH] : gUserLimits[UL_VAC_LOW]};
    return {gUserLimits[UL_FREQ_MIN], gUserLimits[UL_FREQ_MAX]};
}

float ClampNominalEntry(const QString &text, const NominalRange &range, bool &clamped)
{
    float v = ParseSingle(text);
    // Set first and cleared only in the in-range branch. For example, in a 0..300 range, "310"
    // returns 300 with clamped true.
    clamped = true;
    if (v > range.high)
        v = range.high;
    else if (v < range.low)
        v = range.low;
    else
        clamped = false;
    return v;
}
