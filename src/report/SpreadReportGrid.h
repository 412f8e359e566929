// A window's spreadsheet grid as the report writers read it: the text and document writers take
// a ReportGrid, and a grid window hands them its SpreadGrid through this.
#pragma once

#include "report/ReportGrid.h"

class SpreadGrid;

class SpreadReportGrid : public ReportGrid {
public:
    // Reads grid as it stands at each call; the grid must outlive this.
    explicit SpreadReportGrid(const SpreadGrid &grid) : mGrid(grid) {}

    int MaxRows() const override;
    int MaxCols() const override;
    // The text the cell shows (row 0: the column's heading, its letter when it has no text of
    // its own); empty outside the grid.
    QString CellText(int row, int col) const override;

private:
    const SpreadGrid &mGrid;
};
