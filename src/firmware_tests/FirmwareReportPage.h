// The printed one-page report of a firmware test window (DO-160, MIL-STD-704): the heading
// lines every such page starts with, the nominal-values line, the test-box lines, the job that
// sends the page to the printer, and the Print handler's frame around a report. Each window adds
// its own conditions and test sections (Do160Report.h).
#pragma once

#include <QString>
#include <functional>

#include "firmware_tests/FirmwareTestRunner.h"

class ColumnPage;
class QAction;
class QWidget;

// Error numbers of a printed report.
constexpr int kErrTypeMismatch = 13;    // a nominal frequency that is no number
constexpr int kErrPrinter = 482;        // no printer, or it could not be opened

// Why printing a report page stopped.
struct ReportPageError {
    int number = 0;                     // 0: none
    QString text;
};

// Lines 1 to 23 of the page: header lines, the title between rules with "Page 1 of 1", program
// and source, testLine with the run's Status, the times, the test file and type, the user data,
// and "TEST CONDITIONS:" with its separator. The end time is labelled as an aborted test's when
// it occurs within "NONE" (so "NONE" and an empty text). thirdColumn: where the ambient
// conditions stand.
void PrintReportHead(ColumnPage &page, const FirmwareReportRec &rec, const QString &testLine, int thirdColumn = 70);

// The nominal-values line: the voltage with " Vrms." and the frequency with " Hz.", or, when
// the frequency's number is 0, the voltage with " V DC." and "DC."; frequencyLabel at column 70.
// A frequency that is no number (before the first run) prints nothing and gives error 13.
ReportPageError PrintNominalLine(ColumnPage &page, const FirmwareReportRec &rec, const QString &frequencyLabel,
                                 int thirdColumn = 70);

// One test box: two blanks and description at column 10, "SELECTED" or "SKIPPED" at column 70.
void PrintTestBoxLine(ColumnPage &page, const QString &description, bool ticked, int thirdColumn = 70);

// Sends page (complete, or what was printed before stopped) to the printer as one job. On a
// failure (stopped, or no printer) the status text becomes "Print operation failed. " and the
// error's text. Returns the error number, 0 when the page printed whole.
// continued: a page longer than a sheet goes on on further sheets instead of losing its end.
int SendReportPage(const ColumnPage &page, const QString &jobName, const ReportPageError &stopped,
                   const std::function<void(const QString &)> &showStatus, bool continued = false);

// The Print handler's frame: the print button and menu entry disabled, the panel reading
// "Processing print request...Please stand by..." and the hourglass while report runs, then
// both enabled again and "Ready...".
void RunPrintRequest(QWidget *cmdPrint, QAction *mnuFPrint, const std::function<void(const QString &)> &showPanel,
                     const std::function<void()> &report);
