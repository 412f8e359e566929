// "RTCA DO160 Test Tables": the test-table window for the power-input tests of DO-160 revisions
// E to G (twelve power groups, AC and DC), on the shared test-table engine, with its EUT
// measurement page and its document report.
#pragma once

#include <functional>

#include "tables/TableReport.h"
#include "tables/TableStandard.h"
#include "tables/TestTableWindow.h"

class QLineEdit;

// The standard's libraries, file names, power groups and test frequencies.
const TableStandard &Do160TableStandard();

// The structure-table code and the report caption of a power group; empty outside 0 to 11.
QString PowerGroupCode(int index);
QString PowerGroupCaption(int index);

class Do160TablesWindow : public TestTableWindow {
    Q_OBJECT
public:
    explicit Do160TablesWindow(QWidget *parent = nullptr);

    // The report record of the last run (or of the window's load).
    TableReportRec &Report() { return mReport; }

    // The limits' group code of the source's output: 0 DC, 3 three-phase, 1 single-phase.
    static int LimitsGroupCode();

    // ----- Report -------------------------------------------------------------------------------
    // The report record of a run that starts (kind: 0 AC, 1 DC, other: unknown).
    void FillReportHeader(int kind) override;
    // Writes the document report of the last run from the window as it stands.
    void Print_DO160_Word();

protected:
    void ActivateMeasurements() override;
    void PrintWordReport() override;
    void RunAborted() override;
    int MeasSweepLastEntry(int group) const override;

private:
    void BuildMeasurementControls();
    void BuildInputBox();

    QLineEdit *txtInput = nullptr;     // "Input:" of the user data, typed into the report
    TableReportRec mReport;
};
