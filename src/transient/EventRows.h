// The event-row table of the transient editor (TransientListWindow): up to 100 rows of step events on the
// spreadsheet grid, the step types and the cells each uses, the data mode and time base, the
// check of one cell as it is left (with its correction and message) and the list-capacity count.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

class SpreadGrid;

constexpr int kEventRows = 100;
constexpr int kEventCols = 7;

// Columns of the event table.
enum EventCol { COL_TYPE = 1, COL_TIME = 2, COL_VOLT = 3, COL_FREQ = 4, COL_REPEAT = 5, COL_WAVE = 6, COL_PHASE = 7 };

// Step-type codes; the names are those of the type list.
enum StepType {
    STEP_EMPTY = 0, STEP_V_DROP, STEP_V_STEP, STEP_V_SRG, STEP_V_SWEEP, STEP_F_STEP, STEP_F_SRG,
    STEP_F_SWEEP, STEP_VF_STEP, STEP_VF_SWEEP, STEP_DELAY
};

// The code of a type name, letter case aside; any other text ("Empty", "") gives 0.
int StepTypeFromName(const QString &name);

// The type list of an output mode (DcMode 1: the six DC types), in the drop-down's order.
QStringList StepTypeNames(int dcMode);

// What the table is built and checked against: the source, the window's data mode, time base
// and nominal values.
struct EventTableSetup {
    int dcMode = 0;                 // 0 AC, 1 DC, 2 AC+DC
    bool advanced = false;          // waveform column shown
    bool cycles = false;            // "Time in Cycles" ticked
    bool absolute = true;           // "Absolute" data mode
    float rangeMaxVolts = 0;        // the maximum of the present voltage range
    float highRangeVolts = 0;       // the voltage limit of the cell check
    float minFrequency = 0;
    float maxFrequency = 0;
    float vnom = 120;               // V_nom and F_nom of the relative mode
    float fnom = 60;
    QStringList waveformNames;      // the waveform drop-down's entries
    QChar decimal = u'.';           // the locale's decimal character
};

// The source part of the setup from gSteadyState, gSourceLimits, gOptions, gWaveformNames and
// gDecimalChar; the window's part keeps its defaults.
EventTableSetup CurrentEventTableSetup();

// The grid grdRegs with the row types that follow its type cells.
class EventTable {
public:
    explicit EventTable(SpreadGrid &grid) : mGrid(grid) {}

    // Builds the table: 100 Empty rows, headers, widths, formats and ranges for setup.
    void SetupTransientGrid(const EventTableSetup &setup);
    // Whites the cells of columns 2 to 7 that the row's type uses (texts kept); empties and
    // greys the others. A code outside 0..10 changes nothing.
    void ApplyStepTypeCells(int row);
    // Voltage and frequency column ranges of the data mode (absolute: the range and the
    // model's frequencies; relative: 0 to 300 %), and their headers.
    void ApplyValueColumnRanges(bool absolute, const EventTableSetup &setup);
    // Header of column 2: "Cycles" only with cycles ticked in the AC mode.
    void ApplyTimeHeader(bool cycles, int dcMode);
    // Checks and corrects one cell as it is left; message is empty when the cell is fine.
    void ValidateTransientCell(int row, int col, const EventTableSetup &setup, QString &message);
    // Empty when the rows fit the source's list; else the message naming the row that fills it.
    QString CheckListCapacity() const;
    // Every row Empty, every cell empty and grey.
    void ClearTransientGrid();
    // Row edits that keep the row types with their rows; the new row is Empty.
    void InsertRow(int row);
    void DeleteRow(int row);
    // The row's type set from its type name (as a file load does) and its cells applied.
    void SetRowType(int row, const QString &name);
    // The last printed row: the first without a known type, else row 100.
    int LastReportRow() const;

    SpreadGrid &Grid() { return mGrid; }
    std::array<int, kEventRows + 1> RowStepType{};   // index = row; 0 unused
    float MinDwellTime = 0.001f;
    float MaxDwellTime = 90000;
    QString StepSlew = QStringLiteral("MAX");

private:
    void PrepareEmptyRow(int row);

    SpreadGrid &mGrid;
    int mDcMode = 0;
};
