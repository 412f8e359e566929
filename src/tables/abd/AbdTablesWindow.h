// "Airbus ABD0100.1.8 Test Tables": the test-table window for tables A to E of the Airbus
// ABD0100.1.8 directive, on the shared test-table engine, with its EUT measurement page and its
// document report.
#pragma once

#include "tables/TableReport.h"
#include "tables/TableStandard.h"
#include "tables/TestTableWindow.h"

// The directive's libraries, file names and power groups.
const TableStandard &AbdTableStandard();

class AbdTablesWindow : public TestTableWindow {
    Q_OBJECT
public:
    explicit AbdTablesWindow(QWidget *parent = nullptr);

    // The report record of the last run.
    TableReportRec &Report() { return mReport; }

    // ----- Report -------------------------------------------------------------------------------
    // The report record of a run that starts (kind: 0 AC, 1 DC, other: unknown).
    void FillReportHeader(int kind) override;
    // Writes the document report of the last run from the window as it stands.
    void Print_ABD100_Word();

protected:
    void ActivateMeasurements() override;
    void PrintWordReport() override;

private:
    void BuildMeasurementControls();

    TableReportRec mReport;
};
