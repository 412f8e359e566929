// What a report reads of a spreadsheet grid: the column headings in row 0 and the data rows
// below, columns counted from 1. The grid windows' grid serves it, and so do tests.
#pragma once

#include <QString>

class ReportGrid {
public:
    virtual ~ReportGrid() = default;
    // Data rows, 1 to MaxRows (the heading row 0 not counted).
    virtual int MaxRows() const = 0;
    // Columns, 1 to MaxCols.
    virtual int MaxCols() const = 0;
    // The text of a cell; row 0 gives the column's heading. Empty outside the grid.
    virtual QString CellText(int row, int col) const = 0;
};
