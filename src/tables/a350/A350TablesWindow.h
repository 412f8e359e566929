// "Airbus A350 ABD0100.1.8.1 Test Tables": the test-table window of the A350 power groups on the
// shared test-table engine, with the link cells of its test tables that open the switching
// transients window, its maximum frequency slew box and its EUT measurement page.
#pragma once

#include "tables/TableReport.h"
#include "tables/TableStandard.h"
#include "tables/TestTableWindow.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The A350 libraries, file names, power groups and runner settings.
const TableStandard &A350TableStandard();

class A350TablesWindow : public TestTableWindow {
    Q_OBJECT
public:
    explicit A350TablesWindow(QWidget *parent = nullptr);

    // The file-name code of a power group ("SVF" .. "LDC"); empty for any other index.
    static QString PowerGroupCode(int index);
    // The first row of a group's structure table whose column 7 links to the switching transients.
    static int LinkRow(int group);

    // The link rules of the selected library and group: does a click on column 7 of row open the
    // switching transients, does the hand pointer show while row is the active row.
    bool OpensTransients(int row) const;
    bool ShowsHand(int row) const;
    // "A350_" + the library's letter + ", " + the group's code.
    QString GroupLabel() const override;

    // ----- Report -------------------------------------------------------------------------------
    // The report record of the last run (or of the load, before any run).
    TableReportRec &Report() { return mReport; }
    // The report record of a run that starts (kind: 0 AC, 1 DC, other: unknown).
    void FillReportHeader(int kind) override;
    // Writes the document report from the window as it stands.
    void Print_A350_Word();

protected:
    void TestTableCellClicked(int col, int row) override;
    void PrintWordReport() override;
    void RunAborted() override;
    void StructureTableShown(int group) override;
    void ActivateMeasurements() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildSideControls();
    void BuildMeasurementControls();
    void FormatLinkCell(int row);
    void grdTestNumbers_PointerMove();
    void OpenSwitchingTransients();
    void txtMaxFreqSlew_Change();
    void optDistTable_Click(int table);
    int LibraryKind() const;    // 0, 1, 2: revisions A to C; 3: a library of the user's list
    void NameMeasurementLabels();
    // The last phase the report types: phase A only in the single-phase groups.
    int LastReportPhase() const;

    QLineEdit *txtMaxFreqSlew = nullptr;
    QGroupBox *fraCurrDistSelect = nullptr;
    QRadioButton *optDistTable7 = nullptr, *optDistTable8 = nullptr;
    QPushButton *cmdResetPeak = nullptr;
    TableReportRec mReport;
};
