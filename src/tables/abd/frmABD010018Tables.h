// "Airbus ABD0100.1.8 Test Tables": the test-table window for tables A to E of the Airbus
// ABD0100.1.8 directive, on the shared test-table engine.
#pragma once

#include "tables/TableStandard.h"
#include "tables/TestTableWindow.h"

// The directive's libraries, file names and power groups.
const TableStandard &AbdTableStandard();

class frmABD010018Tables : public TestTableWindow {
    Q_OBJECT
public:
    explicit frmABD010018Tables(QWidget *parent = nullptr);
};
