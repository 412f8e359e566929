// The direct list editor's grid: one column per list (1 to 14), one row per point (1 to 100).
// Its set-up for the present source, the copies between the grid and the list table, clearing,
// and the printed list report.
#pragma once

#include <QString>

#include "transient/ListTable.h"

class SpreadGrid;

constexpr int kListGridRows = 100;

// What the grid's columns are set up from, besides which lists apply.
struct ListGridSetup {
    ListConfig config;
    bool firstFamily = false;       // voltage headers "Volt(Ph1)".. instead of "Volt(A)"..
    double highRangeVolts = 0;      // voltage cells up to this (and down to minus it in DC mode)
    double minFrequency = 0;        // frequency cells
    double maxFrequency = 0;
    double gridWidthTwips = 0;      // the grid's width, which the column widths divide
    QChar decimal = u'.';           // the locale's decimal character
};
// The setup of the connected source (gSteadyState, gSourceLimits, gModelIndex, gDecimalChar) for
// a grid gridWidthTwips wide.
ListGridSetup CurrentListGridSetup(double gridWidthTwips);

// The heading of list k's column ("Dwell", "Slew", ...), as a three-phase source shows it.
QString ListColumnHeading(int k);

// Sets the grid up: 14 columns and 100 rows, the headers, the columns of the lists that apply
// shown and the others hidden (their cells kept), the cell kinds, decimals and limits, and each
// column 1/(100 N) of the grid's width (N 8, or 11 for a split-phase unit; 3 less in DC mode).
void SetupListGrid(SpreadGrid &grid, const ListGridSetup &setup);

// Writes points 1 to count of every list into the grid; cells below a list's count keep theirs.
void ListsToGrid(SpreadGrid &grid, const ListTable &table);

// Reads every column (hidden ones too) into the table: a list is the unbroken run of filled
// cells from row 1 down; its cells' values become text points and its length the count. A shape
// cell "0.00" is read as "SINUSOID". Points below a count keep their old table values.
void GridToLists(const SpreadGrid &grid, ListTable &table);

// Empties every cell of rows 1 to 100, columns 1 to 14, white again, with nothing selected.
void ClearListGrid(SpreadGrid &grid);

// The end of a list report's footer: "Page #" and the page number at the right, and on the next
// line "Printed on: " with the present date and time.
QString PageAndPrintDateFooter();

// Prints the rows and columns that hold data, with the list report's header and footer naming
// fileName. False, with the reason in error, when it could not print (not when cancelled).
bool PrintListReport(const SpreadGrid &grid, const QString &fileName, QString &error);
