// The printed report page shared by the firmware test windows.
#include "firmware_tests/FirmwareReportPage.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Globals.h"
#include "platform/ColumnPrint.h"
#include "platform/StringTable.h"

void PrintReportHead(ColumnPage &page, const FirmwareReportRec &rec, const QString &testLine, int thirdColumn)
{
    // A rule of 86 equals signs, printed at column 10 above and below the title line.
    const QString rule(86, QLatin1Char('='));
    page.PrintLine({{10, rec.Header1}});
    page.PrintLine({{10, rec.Header2}});
    page.PrintBlankLine();
    page.PrintLine({{10, rule}});
    page.PrintLine({{10, rec.Title}, {110, QStringLiteral("Page 1 of 1")}});
    page.PrintLine({{10, rule}});
    page.PrintLine({{10, QStringLiteral("  Program version:")}, {40, gProgramTitle + QStringLiteral("; ") + gVersionText}});
    page.PrintLine({{10, QStringLiteral("  AC Source information:")},
                    {40, QStringLiteral("Model = ") + gModelName + QStringLiteral(", Serial no.= ") + gSerialNumber}});
    page.PrintBlankLine();
    page.PrintLine({{10, testLine}, {40, rec.Status}});
    PrintSeparatorLine(page);
    page.PrintLine({{10, QStringLiteral("  Time test started:")}, {40, rec.StartTime}});
    // QString::contains asks whether EndTime is a substring of "NONE". So "NONE", an empty text,
    // or a piece such as "ON" picks the aborted label, while a date and time text never does.
    const bool aborted = QStringLiteral("NONE").contains(rec.EndTime);
    page.PrintLine({{10, aborted ? QStringLiteral("  Time test aborted:") : QStringLiteral("  Time test completed:")},
                    {40, rec.EndTime}});
    page.PrintLine({{10, QStringLiteral("  Selected test file:")}, {40, rec.TestFile}});
    page.PrintLine({{10, QStringLiteral("  Selected test type:")}, {40, rec.TestType}});
    page.PrintLine({{10, QStringLiteral("  Test operator:")}, {40, rec.TestedBy}});
    page.PrintLine({{10, QStringLiteral("  EUT description:")}, {40, rec.Eut}});
    page.PrintLine({{10, QStringLiteral("  User Comment:")}, {40, rec.Comment}});
    // Only the labels of the ambient conditions move with thirdColumn. Their values stay at column
    // 100 whatever thirdColumn is.
    page.PrintLine({{10, QStringLiteral("  Test Site:")}, {40, rec.TestSite},
                    {thirdColumn, QStringLiteral("Ambient Temperature:")}, {100, rec.Temperature}});
    page.PrintLine({{10, QStringLiteral("  Humidity:")}, {40, rec.Humidity}, {thirdColumn, QStringLiteral("Pressure:")},
                    {100, rec.Pressure}});
    page.PrintBlankLine();
    page.PrintLine({{10, QStringLiteral("TEST CONDITIONS:")}});
    PrintSeparatorLine(page);
}

ReportPageError PrintNominalLine(ColumnPage &page, const FirmwareReportRec &rec, const QString &frequencyLabel,
                                 int thirdColumn)
{
    float frequency = 0;
    // A text that does not parse returns before any line is printed, so the page keeps only what
    // was printed before this call.
    if (!TryParseSingle(rec.NominalFrequency, frequency))
        return {kErrTypeMismatch, QStringLiteral("Type mismatch")};
    const QString label = QStringLiteral("  Nominal voltage (Un):");
    // The frequency text is printed as stored, not as the parsed number: "400" prints "400 Hz.",
    // while "0" prints the voltage with " V DC." and "DC.".
    if (frequency != 0)
        page.PrintLine({{10, label}, {40, rec.NominalVoltage + QStringLiteral(" Vrms.")}, {thirdColumn, frequencyLabel},
                        {100, rec.NominalFrequency + QStringLiteral(" Hz.")}});
    else
        page.PrintLine({{10, label}, {40, rec.NominalVoltage + QStringLiteral(" V DC.")}, {thirdColumn, frequencyLabel},
                        {100, QStringLiteral("DC.")}});
    // A default ReportPageError has number 0, so the caller sees no error.
    return {};
}

void PrintTestBoxLine(ColumnPage &page, const QString &description, bool ticked, int thirdColumn)
{
    page.PrintLine({{10, QStringLiteral("  ") + description},
                    {thirdColumn, ticked ? QStringLiteral("SELECTED") : QStringLiteral("SKIPPED")}});
}

int SendReportPage(const ColumnPage &page, const QString &jobName, const ReportPageError &stopped,
                   const std::function<void(const QString &)> &showStatus, bool continued)
{
    // The caller's stop error wins over a printer failure. For example, with stopped = {13, "Type
    // mismatch"} and no printer, 13 and its text are returned and reported.
    ReportPageError error = stopped;
    QString printerError;
    // What was laid out before a stop still comes out: the page is ended, not thrown away.
    if (!PrintColumnPage(page, jobName, printerError, continued) && error.number == 0)
        error = {kErrPrinter, printerError};
    // Nothing is written to the status on success, so whatever the status showed before stays.
    if (error.number != 0)
        showStatus(QStringLiteral("Print operation failed. ") + error.text);
    return error.number;
}

void RunPrintRequest(QWidget *cmdPrint, QAction *mnuFPrint, const std::function<void(const QString &)> &showPanel,
                     const std::function<void()> &report)
{
    // Both the button and the menu entry are disabled before report runs, so neither can start a
    // second report meanwhile. They are only enabled again after report returns.
    cmdPrint->setEnabled(false);
    mnuFPrint->setEnabled(false);
    showPanel(LoadResString(1543));
    // The override cursor is set here and restored once report returns, so it covers exactly the
    // report's own work.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report();
    QApplication::restoreOverrideCursor();
    cmdPrint->setEnabled(true);
    mnuFPrint->setEnabled(true);
    showPanel(LoadResString(1135));
}
