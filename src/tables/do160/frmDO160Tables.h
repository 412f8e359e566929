// "RTCA DO160 Test Tables": the test-table window for the power-input tests of DO-160 revisions
// E to G (twelve power groups, AC and DC), on the shared test-table engine.
#pragma once

#include "tables/TableStandard.h"
#include "tables/TestTableWindow.h"

// The standard's libraries, file names, power groups and test frequencies.
const TableStandard &Do160TableStandard();

// The structure-table code and the report caption of a power group; empty outside 0 to 11.
QString PowerGroupCode(int index);
QString PowerGroupCaption(int index);

class frmDO160Tables : public TestTableWindow {
    Q_OBJECT
public:
    explicit frmDO160Tables(QWidget *parent = nullptr);
};
