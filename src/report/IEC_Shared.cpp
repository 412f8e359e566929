// The IEC 61000-4-11 report record and its text-file writer.
#include "report/IEC_Shared.h"

#include <QLocale>
#include <QSaveFile>
#include <QStringList>

#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "report/ReportError.h"
#include "report/ReportGrid.h"

namespace {

const QString kDashes = QString(79, QLatin1Char('-'));

// How the reports stamp "now" in their header: month-day-year with dashes, 24-hour time.
QString PrintDateText(const QDateTime &now)
{
    return now.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') + now.toString(QStringLiteral("hh:mm:ss"));
}

// The system's general date-and-time form: the short date and the long time.
QString GeneralDateText(const QDateTime &now)
{
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + LongTimeText(now.time());
}

} // namespace

bool IECRunAborted(const IECReportRec &rec)
{
    return QStringLiteral("NONE").contains(rec.EndTime);
}

int WriteIECTextReport(const ReportGrid &grid, IECReportRec &rec, const QString &path)
{
    const QDateTime now = CurrentDateTime();
    rec.TestFile = FileNameFromPath(rec.TestFile);
    QStringList lines = {
        rec.Header1,
        rec.Header2,
        QString(),
        rec.Title,
        kDashes,
        QStringLiteral("Print Date           = ") + PrintDateText(now),
        QStringLiteral("Program version      = ") + gProgramTitle + QStringLiteral("; ") + gVersionText,
        kDashes,
        QStringLiteral("IEC TEST RESULT      = ") + rec.Result,
        kDashes,
        QStringLiteral("Time test started    = ") + rec.StartTime,
        (IECRunAborted(rec) ? QStringLiteral("Time test aborted    = ") : QStringLiteral("Time test completed  = "))
            + rec.EndTime,
        QStringLiteral("Selected test file   = ") + rec.TestFile,
        QStringLiteral("Selected test type   = ") + rec.TestType,
        QStringLiteral("Test operator        = ") + rec.TestedBy,
        QStringLiteral("Test site            = ") + rec.Site,
        kDashes,
        QStringLiteral("TEST CONDITIONS:"),
        kDashes,
        QStringLiteral("Nominal voltage (Un) = ") + rec.NominalVoltage + QStringLiteral(" Vrms."),
        QStringLiteral("Nominal freq. (Fn)   = ") + rec.NominalFreq + QStringLiteral(" Hz."),
        QStringLiteral("Ambient Temperature  = ") + rec.Temperature,
        QStringLiteral("Relative Humidity    = ") + rec.Humidity,
        QStringLiteral("Pressure             = ") + rec.Pressure,
        QStringLiteral("Equipment under test description: "),
        rec.EUT,
        QStringLiteral("User comment regarding this test: "),
        rec.Comment,
        kDashes,
    };
    if (!rec.PeakInrush.isEmpty())
        lines << QStringLiteral("Peak inrush current test: ") << rec.PeakInrush << kDashes;
    lines << kDashes;
    for (int row = 0; row <= grid.MaxRows(); ++row) {
        QString line = row == 0 ? QStringLiteral("Step no.") : QString::number(row);
        for (int col = 1; col <= grid.MaxCols(); ++col)
            line += QLatin1Char('\t') + grid.CellText(row, col);
        lines << line;
        // The steps end with the first row that has no first cell; that row is still written.
        if (row > 0 && grid.CellText(row, 1).isEmpty())
            break;
    }
    lines << QString() << QStringLiteral("Operator Observations = ") + rec.Observations << QString() << QString()
          << gManufacturer + QStringLiteral(" - Printed on: ") + GeneralDateText(now);

    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Observations typed in the window end their lines with a line feed alone.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ToWindows1252(text)) < 0 || !file.commit()) {
        const int number = file.error() == QFileDevice::PermissionsError ? errPermissionDenied : errPathFileAccess;
        MsgBox(ReportErrorDescription(number), vbInformation);
        return number;
    }
    return 0;
}
