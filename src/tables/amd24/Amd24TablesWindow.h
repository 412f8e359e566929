// "AMD24 Test Tables": the test-table window for the five power groups of the Airbus AMD24
// tables (revisions A to C and the user's libraries), on the shared test-table engine, with its
// EUT measurement page (category frame, peak-current reset, 50 harmonics) and its document report.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "tables/TableReport.h"
#include "tables/TableStandard.h"
#include "tables/TestTableWindow.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace amd24 {
// "SCF", "TCF", "SVF", "TVF", "LDC" for the power groups 0 to 4; "" for any other index.
QString PowerGroupCode(int group);
// The nine test frequencies: "DC", "390_Hz", 400 to 600 Hz in steps of 40 Hz, "620_Hz".
const TestFrequencySteps &TestFrequencies();
// The power-factor limits at a total apparent power (VA): 0 for a revision outside 0..2.
float PfLeadLimit(float totalVa, int revision);
float PfLagLimit(float totalVa, int revision);
// The distortion-limits group of a power group: 4 single-phase AC, 5 three-phase AC, 0 DC.
int LimitsGroup(int powerGroup);
} // namespace amd24

// The tables' libraries, file names and power groups.
const TableStandard &Amd24TableStandard();

class Amd24TablesWindow : public TestTableWindow {
    Q_OBJECT
public:
    explicit Amd24TablesWindow(QWidget *parent = nullptr);

    // The report record of the last run.
    TableReportRec &Report() { return mReport; }

    // ----- Report -------------------------------------------------------------------------------
    // The report record of a run that starts (kind: 0 AC, 1 DC, other: unknown).
    void FillReportHeader(int kind) override;
    // Writes the document report of the last run from the window as it stands.
    void Print_AMD24_Word();

protected:
    void ActivateMeasurements() override;
    void PrintWordReport() override;
    QString GroupLabel() const override;
    QString WaveformListFile() const override;
    void LibraryChosen(bool changed) override;
    void PowerGroupChosen(int group) override;

private:
    void BuildMeasurementControls();
    void ShowCategoryFrame();

    QPushButton *cmdResetPeak = nullptr;
    QGroupBox *fraEUTCategory = nullptr;
    std::array<QRadioButton *, 3> optEUTCategory{};
    TableReportRec mReport;
};
