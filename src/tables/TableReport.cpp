// The parts of a test-table window's report record that every standard fills alike.
#include <QLineEdit>
#include <QLocale>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "shell/Globals.h"
#include "tables/TableReport.h"
#include "tables/TestTableWindow.h"

namespace {

// A report number as the record holds it: shortest form, the locale's decimal character.
QString RecordNumber(double value)
{
    return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

void TestTableWindow::FillCommonReportHeader(TableReportRec &r, const QString &title, int kind)
{
    r.Header1 = gReportHeaders[0];
    r.Header2 = gReportHeaders[1];
    r.Title = title;
    r.Result = QStringLiteral("Test completed");
    r.TestFile = !State().SequenceFilePath.isEmpty() ? FileNameFromPath(State().SequenceFilePath)
                                                     : State().TableSequencePath;
    if (kind == 0) {
        r.TestType = QStringLiteral("AC Frequency and Voltage test");
        r.NominalVoltage = RecordNumber(gSteadyState.Phase[0].Voltage);
        r.NominalFreq = RecordNumber(gSteadyState.Frequency);
    } else if (kind == 1) {
        r.TestType = QStringLiteral("DC Voltage test");
        r.NominalVoltage = RecordNumber(gSteadyState.Phase[0].DcVoltage);
        r.NominalFreq = QStringLiteral("0");
    } else {
        r.TestType = QStringLiteral("Unknown");
        r.NominalVoltage = QStringLiteral("0");
        r.NominalFreq = QStringLiteral("0");
    }
    r.EUT = txtEUT->text();
    r.TestedBy = txtTestedBy->text();
    r.Temperature = txtTemp->text();
    r.Site = txtSite->text();
    r.Humidity = txtHumidity->text();
    r.Pressure = txtPressure->text();
    r.Comment = txtComment->text();
    r.StartTime = QLocale().toString(CurrentDateTime().date(), QLocale::LongFormat) + QLatin1Char(' ')
        + LongTimeText(CurrentDateTime().time());
}

void TestTableWindow::TakeReportOperatorData(TableReportRec &r)
{
    r.EUT = State().ReportEut;
    r.TestedBy = State().ReportTestedBy;
    r.Temperature = State().ReportTemperature;
    r.Site = State().ReportSite;
    r.Humidity = State().ReportHumidity;
    r.Pressure = State().ReportPressure;
    r.Comment = State().ReportComment;
}
