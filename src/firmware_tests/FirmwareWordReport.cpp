// The summary and test-option bookmarks of the MIL-STD-704 document reports.
#include "firmware_tests/FirmwareWordReport.h"

#include <QCheckBox>

#include "firmware_tests/FirmwareTestRunner.h"
#include "link/Helpers.h"
#include "report/ReportSummary.h"
#include "report/WordReport.h"

namespace {

QString Bookmark(int number)
{
    return QStringLiteral("Bk") + QString::number(number);
}

float NumberOf(const QString &text)
{
    float value = 0;
    if (!TryParseSingle(text, value))
        throw MakeReportError(errTypeMismatch);
    return value;
}

} // namespace

void FillRunSummary(FirmwareReportRec &r, const QString &phase, const QString &revision)
{
    if (r.Status.isEmpty())
        r.Status = QStringLiteral("User Abort");
    const QList<QPair<QString, QString>> summary =
        SummaryBookmarks({r.Title, r.Status, r.StartTime, r.EndTime, r.TestFile, r.TestType, r.TestedBy, r.Eut,
                          r.Comment, r.TestSite, r.Temperature, r.Humidity, r.Pressure});
    for (const auto &[bookmark, text] : summary)
        FillBookmark(bookmark, text);

    // A run's nominal frequency; "0" for a DC run (and an unknown mode). Before the first
    // run the record holds no number and the report cannot be made.
    const float frequency = NumberOf(r.NominalFrequency);
    const QString voltage = FormatLocaleNumber(NumberOf(r.NominalVoltage), QStringLiteral("##0.0"));
    if (frequency != 0.0f) {
        FillBookmark(QStringLiteral("Bk105"), voltage + QStringLiteral(" V AC"));
        FillBookmark(QStringLiteral("Bk106"),
                     FormatLocaleNumber(frequency, QStringLiteral("##0.0")) + QStringLiteral(" Hz"));
    } else {
        FillBookmark(QStringLiteral("Bk105"), voltage + QStringLiteral(" V DC"));
        FillBookmark(QStringLiteral("Bk106"), QStringLiteral("DC"));
    }
    FillBookmark(QStringLiteral("Bk114"), phase);
    FillBookmark(QStringLiteral("Bk504"), revision);
}

void FillTestOptions(const QList<QCheckBox *> &boxes, int captionBase, int stateBase)
{
    for (int i = 0; i < boxes.size(); ++i) {
        const QCheckBox *b = boxes[i];
        // A box's own hidden flag says whether the window offers it; its frame's does not count.
        const bool offered = !b->isHidden();
        FillBookmark(Bookmark(captionBase + i), offered ? b->text() + QLatin1Char(':') : QStringLiteral(" "));
        FillBookmark(Bookmark(stateBase + i), !offered                          ? QStringLiteral(" ")
                                              : b->checkState() == Qt::Checked ? QStringLiteral("SELECTED")
                                                                               : QStringLiteral("SKIPPED"));
    }
}
