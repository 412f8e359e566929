// The step grid of the IEC 61000-4-11 window and the rules around it: the two layouts (dips and
// variations), filling the grid from the test data and storing it back, the shared columns that
// hold one value for every step, the test-time estimates and the nominal-value entry limits.
// Nothing here needs the window: a test runs it on a grid of its own.
#pragma once

#include <QString>

#include "dips/Globals.h"

class SpreadGrid;

// Lays the grid out for mode: 6 columns, 100 data rows for dips or 2 for variations, the header
// texts, each column's cell kind and range; ends an edit in progress. Cell texts stay.
void SetupSequenceGrid(SpreadGrid &grid, int mode);

// Empties the data cells and shows the steps of mode from data (decimals with the grid's
// decimal character; an empty variation level, -1, as an empty cell).
void ShowTestDataInGrid(SpreadGrid &grid, const IEC411TestDataRec &data, int mode);

// Stores the grid's steps of mode into data. Dips: the steps end at the first row whose level
// is empty, and the shared values come from the last used row. Variations: an empty level
// stores -1, Ts or Ti of 0 become 1 and 0.5 (one warning box for both), an empty or 0 delay 1;
// the cells are updated to match. A cell that is no value of its kind ends the copy with false
// and error holding the standard text ("Type mismatch", "Overflow") and, on a second line, the
// row and column heading of the cell; what was stored before stays, and the dip count keeps its
// old value.
bool CopyGridToTestData(SpreadGrid &grid, IEC411TestDataRec &data, int mode, QString &error);

// The operator changed cell (col, row) of a grid in mode: a shared column takes the cell's value
// ("0" read as 1, an empty cell as the column's lower limit) in data rows 1 to rowCount.
void ApplySharedColumnRule(SpreadGrid &grid, int mode, int rowCount, int col, int row);

// Whether col holds one value for every step in mode.
bool IsSharedColumn(int mode, int col);

// Empties every data cell of the grid and makes (1, 1) the active cell.
void ClearSequenceGrid(SpreadGrid &grid);

// The estimated duration in seconds of the test in data, as the mode switch shows it: for
// variations the delay allowance is the variation delays above 0 of both steps. A nominal
// frequency of 0 counts every cycle term as 0.
double ModeSwitchEstimateSeconds(const IEC411TestDataRec &data, int mode);

// The same after a test file was read: every dip step also counts InterSeqDelay once.
double OpenedTestEstimateSeconds(const IEC411TestDataRec &data, int mode);

// "Test time = mm:ss" for seconds rounded to whole seconds (halves to even); the minutes take
// three digits above 99.
QString TestTimeText(double seconds);

// The range a nominal value may take: index 0 voltage (0 to the user limit of the present
// range), 1 frequency (the user frequency limits).
struct NominalRange {
    float low = 0;
    float high = 0;
};
NominalRange NominalEntryRange(int index);

// The value typed into a nominal box (0 when no number), held within range; clamped says
// whether it had to be.
float ClampNominalEntry(const QString &text, const NominalRange &range, bool &clamped);
