// The event-row table: step types, the grid's set-up, the cells each type uses, the cell check
// with its corrections and messages, the list-capacity count and the row edits.
#include "transient/EventRows.h"

#include <QColor>
#include <cmath>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/SpreadGrid.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kProgramError = QStringLiteral("Transient Step program error.\r\n");

// Indexed by step code: StepTypeFromName returns the index of the matching name. This order, the
// codes and kUsedCells have to stay aligned.
const char *const kTypeNames[] = {"Empty",   "V Drop",    "V Step", "V Srg/Sag", "V Sweep", "F Step",
                                  "F Srg/Sag", "F Sweep", "VF Step", "VF Sweep", "Delay"};

// Columns 2 to 7 a type uses, one bit a column (bit c for column c).
constexpr unsigned Bit(int col) { return 1u << col; }
constexpr unsigned kT = Bit(COL_TIME), kV = Bit(COL_VOLT), kF = Bit(COL_FREQ), kR = Bit(COL_REPEAT),
                   kW = Bit(COL_WAVE), kP = Bit(COL_PHASE);
// One mask per code, in kTypeNames order. V Drop has no voltage cell since it always drops to 0;
// the Srg/Sag types have no repeat; Delay uses only the time. Cells a type does not use are
// cleared and greyed.
constexpr unsigned kUsedCells[] = {
    0,                              // Empty
    kT | kW | kP,                   // V Drop
    kT | kV | kR | kW | kP,         // V Step
    kT | kV | kW | kP,              // V Srg/Sag
    kT | kV | kR | kW | kP,         // V Sweep
    kT | kF | kR | kW | kP,         // F Step
    kT | kF | kW | kP,              // F Srg/Sag
    kT | kF | kR | kW | kP,         // F Sweep
    kT | kV | kF | kR | kW | kP,    // VF Step
    kT | kV | kF | kR | kW | kP,    // VF Sweep
    kT,                             // Delay
};

const QColor kWhite(255, 255, 255);
const QColor kGrey(224, 224, 224);
const QColor kYellow(255, 255, 0);

bool Uses(int code, int col)
{
    // code has to lie within 0..STEP_DELAY; ApplyStepTypeCells checks that before calling.
    return (kUsedCells[code] & Bit(col)) != 0;
}

// A whole or short number as the messages write it ("45", "47.5"), with the locale's decimal.
QString PlainNumber(float value, QChar decimal)
{
    QString text = ShortestSingleText(value);
    text.replace(u'.', decimal);
    return text;
}

// A fixed cell text ("1.000", "100.0") with the locale's decimal character.
QString CellNumber(double value, const char *mask)
{
    return FormatLocaleNumber(value, QLatin1String(mask));
}

QString Entry(int row)
{
    return QString::number(row);
}

} // namespace

int StepTypeFromName(const QString &name)
{
    // Starts at 1, so the text "Empty", an empty cell and any unknown name all give STEP_EMPTY.
    // The match is case-insensitive but exact: "v drop" matches, " V Drop" does not.
    for (int code = 1; code <= STEP_DELAY; ++code)
        if (name.compare(QLatin1String(kTypeNames[code]), Qt::CaseInsensitive) == 0)
            return code;
    return STEP_EMPTY;
}

QStringList StepTypeNames(int dcMode)
{
    QStringList names;
    for (int code = 0; code <= STEP_DELAY; ++code)
        if (dcMode != 1 || code <= STEP_V_SWEEP || code == STEP_DELAY)
            names << QLatin1String(kTypeNames[code]);
    return names;
}

EventTableSetup CurrentEventTableSetup()
{
    EventTableSetup s;
    s.dcMode = gSteadyState.DcMode;
    s.advanced = gOptions[OPT_ADV] != 0;
    // The range limit follows the selected range: VoltageRange 1 is the high range, any other
    // value the low.
    s.rangeMaxVolts = gSteadyState.VoltageRange == 1 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
    s.highRangeVolts = gSourceLimits.HighRangeVolts;
    s.minFrequency = gSourceLimits.MinFrequency;
    s.maxFrequency = gSourceLimits.MaxFrequency;
    // Slots 0 to gWaveformCount inclusive are read, capped at WAVEFORM_NAME_SLOTS, and empty names
    // are skipped.
    for (int i = 0; i <= gWaveformCount && i < WAVEFORM_NAME_SLOTS; ++i)
        if (!gWaveformNames[i].isEmpty())
            s.waveformNames << gWaveformNames[i];
    s.decimal = QChar(gDecimalChar);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Building the table
// ---------------------------------------------------------------------------------------------

void EventTable::SetupTransientGrid(const EventTableSetup &s)
{
    mDcMode = s.dcMode;
    // Hidden while the columns and all rows are rebuilt, and shown again at the end.
    mGrid.setVisible(false);
    mGrid.SetDecimalChar(s.decimal);
    mGrid.SetMaxCols(kEventCols);
    mGrid.SetMaxRows(kEventRows);
    MinDwellTime = 0.001f;
    MaxDwellTime = 90000;
    StepSlew = QStringLiteral("MAX");
    mGrid.SetColFormat(COL_TYPE, CellFormat::List(StepTypeNames(s.dcMode).join(u'\t')));
    // The lower bound sits 0.0001 under MinDwellTime, so a cell of 0.001 lies inside the range
    // even though MinDwellTime is a float.
    mGrid.SetColFormat(COL_TIME, CellFormat::Number(3, MinDwellTime - 0.0001, MaxDwellTime));
    mGrid.SetColFormat(COL_REPEAT, CellFormat::Integer(0, 99));
    mGrid.SetColFormat(COL_WAVE, s.advanced ? CellFormat::List(s.waveformNames.join(u'\t')) : CellFormat::Text());
    mGrid.SetColFormat(COL_PHASE, CellFormat::Number(2, -360, 360));
    mGrid.SetText(0, 0, QStringLiteral("No."));
    mGrid.SetText(COL_TYPE, 0, QStringLiteral("Type"));
    ApplyTimeHeader(s.cycles, s.dcMode);
    mGrid.SetText(COL_REPEAT, 0, QStringLiteral("Repeat"));
    mGrid.SetText(COL_WAVE, 0, QStringLiteral("Waveform"));
    mGrid.SetText(COL_PHASE, 0, QStringLiteral("Strt Phs"));
    static const double kNarrow[] = {3, 10, 8, 8, 8, 6, 11, 6.5};
    static const double kWide[] = {3, 12, 10, 10, 10, 8, 0, 7.5};
    // The loop reads entries 0..kEventCols of these eight-entry tables. The wide table gives the
    // waveform column width 0, and that column is also hidden without the advanced features.
    for (int c = 0; c <= kEventCols; ++c)
        mGrid.SetColWidth(c, s.advanced ? kNarrow[c] : kWide[c]);
    mGrid.SetColHidden(COL_WAVE, !s.advanced);
    for (int r = 1; r <= kEventRows; ++r)
        PrepareEmptyRow(r);
    ApplyValueColumnRanges(s.absolute, s);
    mGrid.setVisible(true);
}

void EventTable::PrepareEmptyRow(int row)
{
    // List index 0 is Empty in both the AC and the DC type list.
    mGrid.SetListIndex(COL_TYPE, row, 0);
    RowStepType[row] = STEP_EMPTY;
    ApplyStepTypeCells(row);
}

void EventTable::ApplyTimeHeader(bool cycles, int dcMode)
{
    mGrid.SetText(COL_TIME, 0, cycles && dcMode == 0 ? QStringLiteral("Cycles") : QStringLiteral("Time (s)"));
}

void EventTable::ApplyValueColumnRanges(bool absolute, const EventTableSetup &s)
{
    if (absolute) {
        // Only DC mode 1 allows negative absolute volts, down to minus the range limit. Relative
        // mode takes 0 to 300 % in both columns whatever the limits; ValidateTransientCell checks
        // the converted values.
        const double low = s.dcMode == 1 ? -s.rangeMaxVolts : 0;
        mGrid.SetColFormat(COL_VOLT, CellFormat::Number(2, low, s.rangeMaxVolts));
        mGrid.SetColFormat(COL_FREQ, CellFormat::Number(2, s.minFrequency, s.maxFrequency));
    } else {
        mGrid.SetColFormat(COL_VOLT, CellFormat::Number(2, 0, 300));
        mGrid.SetColFormat(COL_FREQ, CellFormat::Number(2, 0, 300));
    }
    mGrid.SetText(COL_VOLT, 0, absolute ? QStringLiteral("Voltage") : QStringLiteral("Volt (%)"));
    mGrid.SetText(COL_FREQ, 0, absolute ? QStringLiteral("Freq.") : QStringLiteral("Freq. (%)"));
}

void EventTable::ApplyStepTypeCells(int row)
{
    // RowStepType is indexed by row, and the code indexes kUsedCells, so both are bounded before
    // use.
    if (row < 1 || row > kEventRows)
        return;
    const int code = RowStepType[row];
    if (code < STEP_EMPTY || code > STEP_DELAY)
        return;
    // Unused cells are emptied as well as greyed, so a row whose type changes loses the values the
    // new type does not use.
    for (int c = COL_TIME; c <= COL_PHASE; ++c) {
        if (Uses(code, c)) {
            mGrid.SetBackColor(c, row, kWhite);
        } else {
            mGrid.SetText(c, row, QString());
            mGrid.SetBackColor(c, row, kGrey);
        }
    }
}

void EventTable::SetRowType(int row, const QString &name)
{
    mGrid.SetText(COL_TYPE, row, name);
    // The name is written as given. An unknown name keeps its text but sets the Empty code.
    RowStepType[row] = StepTypeFromName(name);
    ApplyStepTypeCells(row);
}

void EventTable::ClearTransientGrid()
{
    mGrid.setUpdatesEnabled(false);
    mGrid.ClearBlock(1, 1, kEventCols, kEventRows);
    for (int r = 1; r <= kEventRows; ++r)
        PrepareEmptyRow(r);
    mGrid.setUpdatesEnabled(true);
}

void EventTable::InsertRow(int row)
{
    if (row < 1 || row > kEventRows)
        return;
    // The grid moves its own rows. The type codes are shifted by hand to match: the code of row
    // kEventRows falls off, and the new row starts Empty.
    mGrid.InsertRow(row);
    for (int r = kEventRows; r > row; --r)
        RowStepType[r] = RowStepType[r - 1];
    PrepareEmptyRow(row);
}

void EventTable::DeleteRow(int row)
{
    if (row < 1 || row > kEventRows)
        return;
    mGrid.DeleteRow(row);
    // Rows below move up one, and the freed last row is made Empty.
    for (int r = row; r < kEventRows; ++r)
        RowStepType[r] = RowStepType[r + 1];
    PrepareEmptyRow(kEventRows);
}

int EventTable::LastReportRow() const
{
    // Returns the first row without a known type, not the last filled one. Rows 1 to 3 filled give
    // 4, and a table filled to row 100 gives 100.
    for (int r = 1; r <= kEventRows; ++r)
        if (StepTypeFromName(mGrid.Text(COL_TYPE, r)) == STEP_EMPTY)
            return r;
    return kEventRows;
}

// ---------------------------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------------------------

void EventTable::ValidateTransientCell(int row, int col, const EventTableSetup &s, QString &message)
{
    // An empty message on return means the cell needed no correction.
    message.clear();
    if (row < 1 || row > kEventRows)
        return;
    const QString text = mGrid.Text(col, row).trimmed();
    const bool empty = text.isEmpty();
    const float x = ParseSingle(text);
    const int code = RowStepType[row];
    const QString n = Entry(row);
    switch (col) {
    case COL_TYPE:
        // A type edit only re-reads the code from the cell and re-colours the row, with no
        // message.
        RowStepType[row] = StepTypeFromName(mGrid.Text(COL_TYPE, row));
        ApplyStepTypeCells(row);
        return;
    case COL_TIME: {
        if (code == STEP_EMPTY)
            return;
        const QString minMs = PlainNumber(MinDwellTime * 1000, s.decimal);
        const QString minText = FormatLocaleNumber(MinDwellTime, QStringLiteral("0.###"));
        // Cycles and seconds share the MinDwellTime bound, so 0.0005 is corrected in either mode:
        // to 1.000 cycles, or to the minimum time written through the mask 0.###. The message
        // gives the bound in milliseconds, 1 ms by default.
        if (empty && s.cycles) {
            message = kProgramError + "You must provide the number of cycles for entry " + n + "." + kCrLf
                      + "Cycles field set to one.";
            mGrid.SetText(col, row, CellNumber(1, "0.000"));
        } else if (empty) {
            message = kProgramError + "You must provide a Duration time value for entry " + n + "." + kCrLf
                      + "Duration time set to minimum.";
            mGrid.SetText(col, row, minText);
        } else if (x < MinDwellTime && s.cycles) {
            message = kProgramError + "Cycles value for entry " + n + " must be at least " + kCrLf + minMs
                      + " ms. Cycles field set to one.";
            mGrid.SetText(col, row, CellNumber(1, "0.000"));
        } else if (x < MinDwellTime) {
            message = kProgramError + "Duration time value for entry " + n + " must be at least " + kCrLf + minMs
                      + " ms. Duration time set to minimum.";
            mGrid.SetText(col, row, minText);
        }
        return;
    }
    case COL_VOLT: {
        if (!(code == STEP_V_STEP || code == STEP_V_SRG || code == STEP_V_SWEEP || code == STEP_VF_STEP
              || code == STEP_VF_SWEEP)) {
            // Types without a voltage have the cell emptied silently.
            mGrid.SetText(col, row, QString());
            return;
        }
        // Only the magnitude is checked, and always against the high range, whatever range is
        // selected. Relative 150 % of a V_nom of 120 is 180 V, which is compared with
        // highRangeVolts.
        const float volts = s.absolute ? x : x * s.vnom * 0.01f;
        if (empty) {
            message = kProgramError + "You must provide a Voltage value for entry " + n + "." + kCrLf
                      + "Voltage set to 0 Volt.";
            mGrid.SetText(col, row, CellNumber(0, "0.0"));
        } else if (std::fabs(volts) > s.highRangeVolts) {
            message = kProgramError + "Voltage for entry " + n + " exceeds high range limit." + kCrLf
                      + (s.absolute ? "Voltage set to 0 Volt." : "Voltage set to 100 % of Vnom.");
            mGrid.SetText(col, row, CellNumber(s.absolute ? 0 : 100, "0.0"));
        }
        return;
    }
    case COL_FREQ: {
        // DC mode 1 has no frequency, so the cell is left as it stands.
        if (s.dcMode == 1)
            return;
        if (!(code == STEP_F_STEP || code == STEP_F_SRG || code == STEP_F_SWEEP || code == STEP_VF_STEP
              || code == STEP_VF_SWEEP)) {
            mGrid.SetText(col, row, QString());
            return;
        }
        // Relative cells are converted before the range check. 110 % of an F_nom of 60 is 66 Hz,
        // so with a maximum of 65 Hz the cell is set to 100 %.
        const float hertz = s.absolute ? x : x * s.fnom * 0.01f;
        const auto outside = [&](const char *side, float limit) {
            const QString lim = PlainNumber(limit, s.decimal);
            message = kProgramError + "Frequency value must be " + side + " than " + lim + "  for entry " + n + "."
                      + kCrLf + (s.absolute ? "Frequency set to " + lim + " Hz." : QStringLiteral("Frequency set to 100 % of Fnom."));
            // In absolute mode the cell gets the limit itself, written with the locale's decimal
            // character.
            mGrid.SetText(col, row, s.absolute ? lim : CellNumber(100, "0.0"));
        };
        if (empty) {
            message = kProgramError + "You must provide a Frequency value for entry " + n + "." + kCrLf
                      + (s.absolute ? "Frequency set to 60 Hz." : "Frequency set to 100 % on Fnom.");
            mGrid.SetText(col, row, CellNumber(s.absolute ? 60 : 100, "0.00"));
        } else if (hertz < s.minFrequency) {
            outside("larger", s.minFrequency);
        } else if (hertz > s.maxFrequency) {
            outside("less", s.maxFrequency);
        }
        return;
    }
    case COL_REPEAT:
        // Types with no repeat have the cell cleared. An empty repeat on any other type becomes 0,
        // which runs the row once.
        if (code == STEP_EMPTY || code == STEP_V_DROP || code == STEP_V_SRG || code == STEP_F_SRG)
            mGrid.SetText(col, row, QString());
        else if (empty)
            mGrid.SetText(col, row, QStringLiteral("0"));
        return;
    case COL_PHASE:
        // Empty and Delay rows hold no start phase; any start phase that remains is marked yellow.
        if (code == STEP_EMPTY || code == STEP_DELAY)
            mGrid.SetText(col, row, QString());
        if (!mGrid.Text(col, row).isEmpty())
            mGrid.SetBackColor(col, row, kYellow);
        return;
    default:
        return;
    }
}

QString EventTable::CheckListCapacity() const
{
    int count = 0;
    for (int r = 1; r <= kEventRows; ++r) {
        // A start phase begins a new list at its row, so the count restarts before that row itself
        // is counted.
        if (!mGrid.Text(COL_PHASE, r).isEmpty())
            count = 0;
        const int code = StepTypeFromName(mGrid.Text(COL_TYPE, r));
        if (code == STEP_EMPTY)
            break;
        // V Drop and the Srg/Sag types count two points because of their return point; every other
        // type counts one. Counting stops at the first Empty row. For example, 50 V Drop rows
        // reach 100 points and fail at row 50 unless a start phase breaks them up.
        count += (code == STEP_V_DROP || code == STEP_V_SRG || code == STEP_F_SRG) ? 2 : 1;
        if (count > 99)
            return QStringLiteral("ERROR: Analysis of the transient data you entered \r\n"
                                  "reveals that the number of data points exceeds the \r\n"
                                  "capability of the unit at row number ")
                   + QString::number(r)
                   + QStringLiteral(".\r\nSuggest putting a start phase angle in this row \r\n"
                                    "which will cause the transient program to be broken \r\n"
                                    "up into smaller lists.");
    }
    return QString();
}
