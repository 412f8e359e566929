// The spreadsheet grid read through the report writers' grid interface.
#include "report/SpreadReportGrid.h"

#include "platform/SpreadGrid.h"

int SpreadReportGrid::MaxRows() const
{
    return mGrid.MaxRows();
}

int SpreadReportGrid::MaxCols() const
{
    return mGrid.MaxCols();
}

QString SpreadReportGrid::CellText(int row, int col) const
{
    // Column 0 holds the grid's row numbers, which are no cells of the report's.
    return col < 1 ? QString() : mGrid.Text(col, row);
}
