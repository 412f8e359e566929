// The MIL-STD-704 revision A to F test table, durations file and estimate.
#include "firmware_tests/MS704Tests.h"

#include <QLocale>

#include "firmware_tests/FirmwareTestRunner.h"
#include "platform/IniFile.h"
#include "report/WordReport.h"
#include "station/Settings.h"

// Rows are in test index order, so a row's position is its group offset plus its box index; for
// example, row 15 is the single Transfer test and rows 25 to 28 are the Emergency group.
const std::array<MS704TestRow, kMS704Tests> kMS704TestTable = {{
    {":norm:ssl:nom", false},
    {":norm:ssl:high", false},
    {":norm:ssl:low", false},
    {":norm:ssl:unb", false},
    {":norm:volt:phas:diff", false},
    {":norm:volt:mod", true},
    {":norm:freq:mod", true},
    {":norm:volt:dist:tot", true},
    {":norm:volt:tran:over", true},
    {":norm:volt:tran:und", true},
    {":norm:volt:tran:comb", true},
    {":norm:volt:tran:rep", true},
    {":norm:freq:tran:over", false},
    {":norm:freq:tran:und", false},
    {":norm:freq:tran:comb", false},
    {":tran:pow:int", true},
    {":abn:lim:nom", false},
    {":abn:lim:low", false},
    {":abn:lim:high", false},
    {":abn:volt:tran:over", true},
    {":abn:volt:tran:und", true},
    {":abn:volt:tran:comb", true},
    {":abn:freq:tran:over", false},
    {":abn:freq:tran:und", false},
    {":abn:freq:tran:comb", false},
    {":emer:lim:nom", false},
    {":emer:lim:low", false},
    {":emer:lim:high", false},
    // The firmware has no emergency unbalance test of its own: it runs the normal one.
    {":norm:ssl:unb", false},
    {":pow:fail:thr", true},
    {":pow:fail:comb:one", true},
    {":pow:fail:comb:two", true},
    {":pow:fail:phas:rev", true},
}};

// The group is clamped to 0..5 and the box is added as given; group 3, box 2 gives 16 + 2 = 18,
// ":abn:lim:high", and group 9 is taken as group 5, offset 29.
int MS704TestIndex(int group, int box)
{
    return kMS704GroupOffsets[size_t(qBound(0, group, MS704_TEST_GROUPS - 1))] + box;
}

// Empty means the program folder and the stations reports folder are used.
QString gMS704Folder;

QString MS704Folder()
{
    return gMS704Folder.isEmpty() ? ProgramFolder() : gMS704Folder;
}

QString MS704ReportsFolder()
{
    return gMS704Folder.isEmpty() ? ReportFolder() : gMS704Folder + QStringLiteral("/Reports");
}

QString MS704DurationsPath()
{
    return MS704Folder() + QStringLiteral("/MS704_Durations.ini");
}

// The loop always yields 33 entries: when the file fails to load, every key reads as missing and
// takes the default of 1.
QList<int> ReadMS704Durations(const QString &path, int group, QString *error)
{
    IniDocument file;
    QString reason;
    const bool read = file.Load(path, reason);
    // A successful load empties error, so the check below can tell whether a bad key was already
    // named.
    if (error)
        *error = read ? QString() : reason;
    // Group 2, for example, reads section "MS704_Group_2", keys "time_secs_0" to "time_secs_32".
    const QString section = QStringLiteral("MS704_Group_") + QString::number(group);
    QList<int> seconds;
    for (int i = 0; i < kMS704Tests; ++i) {
        const QString key = QStringLiteral("time_secs_") + QString::number(i);
        // The third argument is the default for a missing section or key; an empty result means
        // the value was present but not a whole number.
        const std::optional<int> whole = file.WholeNumber(section, key, 1);
        // A duration that is no whole number keeps the default and is named, once.
        if (!whole && error && error->isEmpty())
            *error = file.InvalidValueText(section, key);
        seconds << whole.value_or(1);
    }
    return seconds;
}

QString MS704EstimateText(int seconds, const QDateTime &now)
{
    // The date line shows the day the run would end, now plus the estimated seconds, which can
    // differ from today's date in the common estimate lines.
    const QDateTime end = now.addSecs(seconds);
    return FirmwareEstimateText(seconds, now) + QStringLiteral("\nDate: ")
        + QLocale().toString(end.date(), QLocale::ShortFormat);
}
