// The parts of a test-table window's report record that every standard fills alike.
#include <QLineEdit>
#include <QLocale>

#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "report/ReportSummary.h"
#include "shell/Globals.h"
#include "tables/TableReport.h"
#include "tables/TestTableWindow.h"

namespace {

// A report number as the record holds it: shortest form, the locale's decimal character.
QString RecordNumber(double value)
{
    return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

float RecordValue(const QString &text)
{
    bool ok = false;
    const float v = QLocale().toFloat(text, &ok);
    return ok ? v : ParseSingle(text);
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

QList<std::pair<QString, QString>> EutMeasurementBookmarks(const EutPanel &m, const QString &stem, int lastPhase)
{
    QList<std::pair<QString, QString>> marks;
    marks.append({stem + QStringLiteral("10"), m.txtFreqMeas->text()});
    for (int p = 0; p <= lastPhase; ++p) {
        const size_t k = size_t(p);
        const QList<std::pair<QString, QLineEdit *>> items = {
            {QStringLiteral("2"), m.txtVoltRMS[k]},     {QStringLiteral("3"), m.txtCurrRMS[k]},
            {QStringLiteral("4"), m.txtPowerLev[k]},    {QStringLiteral("6"), m.txtInrush[k]},
            {QStringLiteral("7"), m.txtPowerFactor[k]}, {QStringLiteral("8"), m.txtCurrDistortion[k]},
            {QStringLiteral("11"), m.txtVoltDistortion[k]},
        };
        for (const auto &[code, box] : items)
            marks.append({stem + code + QString::number(p), box->text()});
    }
    const QString limit = m.txtCDistLimit->text();
    const QList<std::pair<QString, QString>> totals = {
        {QStringLiteral("50"), m.txtVATotal->text()},
        {QStringLiteral("52"), m.txtPowerLev[3]->text()},
        {QStringLiteral("100"), m.txtPFLeadLimit->text()},
        {QStringLiteral("101"), m.txtPFLagLimit->text()},
        {QStringLiteral("102"), m.txtPFResult->text()},
        {QStringLiteral("90"), limit.isEmpty() ? QStringLiteral("no limit") : limit},
        {QStringLiteral("92"), m.txtCDistResult->text()},
    };
    for (const auto &[code, text] : totals)
        marks.append({stem + code, text});
    return marks;
}

QList<QPair<QString, QString>> RunSummaryBookmarks(TableReportRec &r, const QString &singleOutput)
{
    QList<QPair<QString, QString>> marks =
        SummaryBookmarks({r.Title, r.Result, r.StartTime, r.EndTime, r.TestFile, r.TestType, r.TestedBy, r.EUT,
                          r.Comment, r.Site, r.Temperature, r.Humidity, r.Pressure});
    const float frequency = RecordValue(r.NominalFreq);
    const QString voltage = FormatLocaleNumber(RecordValue(r.NominalVoltage), QStringLiteral("##0.0"));
    const bool dc = gSteadyState.DcMode == 1;
    const QString outputs = gSteadyState.ThreePhase != 0 ? (dc ? QStringLiteral("Three outputs") : QStringLiteral("Three phase mode"))
                                                         : (dc ? QStringLiteral("Output ") : QStringLiteral("Phase ")) + singleOutput;
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk105"), voltage + (frequency != 0 ? QStringLiteral(" V AC") : QStringLiteral(" V DC"))},
        {QStringLiteral("Bk106"), frequency != 0 ? FormatLocaleNumber(frequency, QStringLiteral("##0.0")) + QStringLiteral(" Hz")
                                                 : QStringLiteral("DC")},
        {QStringLiteral("Bk114"), outputs},
    };
    return marks;
}
