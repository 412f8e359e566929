// "Boeing 787B3-0147 Test Tables": the test-table window for revisions A to C of the Boeing
// power-quality tables (and user libraries), on the shared test-table engine, with its EUT
// measurement page. Revision-dependent power-group captions and codes live here.
#pragma once

#include <functional>

#include "tables/TableReport.h"
#include "tables/TableStandard.h"
#include "tables/TestTableWindow.h"

// The standard's libraries, file names, power groups and test frequencies.
const TableStandard &B787TableStandard();

// The structure-table code of a power group for a revision (0 A, 1 B, 2 C and user libraries);
// empty outside 0 to 9.
QString B787PowerGroupCode(int group, int revision);
// The power-factor limits of a fundamental frequency in hertz.
float B787PfLeadLimit(float frequency);
float B787PfLagLimit(float frequency);
// The largest acceptable spread between the phases' apparent powers in VA.
float B787VaUnbalanceLimit(float totalVa);
// The distortion-limit group of an acquisition: 0 DC, 1 single-phase, 2 three-phase up to
// 5000 VA in total, 3 above.
int B787LimitGroup(bool dc, bool threePhase, float totalVa);

// The report document's name prefix of a power group (revision A names DC types 2 and 3 by
// 24 V) and its template in the Reports folder; empty outside 0 to 9.
QString B787ReportPrefix(int group, int revision);
QString B787ReportTemplate(int group);

class B787TablesWindow : public TestTableWindow {
    Q_OBJECT
public:
    explicit B787TablesWindow(QWidget *parent = nullptr);

    QString PowerGroupCode(int group) const { return B787PowerGroupCode(group, Revision()); }

    QString GroupLabel() const override;
    QString StructureTableCode(int group) const override;

    // ----- Report -------------------------------------------------------------------------------
    // The report record of the last run.
    TableReportRec &Report() { return mReport; }
    // The report record of a run that starts (kind: 0 AC, 1 DC, other: unknown).
    void FillReportHeader(int kind) override;
    // Writes the document report of the last run from the window as it stands.
    void Print_B787T_Word();

protected:
    QString WaveformListFile() const override;
    void LibraryChosen(bool changed) override;
    int MeasSweepLastEntry(int group) const override;
    void ActivateMeasurements() override;
    void PrintWordReport() override;

private:
    void BuildMeasurementControls();

    static constexpr int kFirstDcGroupOfReport = 4;
    TableReportRec mReport;
};
