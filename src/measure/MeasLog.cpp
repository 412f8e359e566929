// The measurement log: title and first lines, time stamps, and the open logs by file number.
#include "measure/MeasLog.h"

#include <QDir>
#include <QFile>
#include <map>
#include <memory>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "measure/MeterReadouts.h"
#include "platform/DataFolders.h"
#include "platform/IniFile.h"

namespace {

// The open logs by file number. The map owns each QFile, so removing an entry closes its file. It
// is a function-local static, built on first use.
std::map<int, std::unique_ptr<QFile>> &OpenLogs()
{
    static std::map<int, std::unique_ptr<QFile>> logs;
    return logs;
}

// Returns the lowest number from 1 that is not in use, so a closed log's number is handed out
// again. For example, with logs 1 and 3 open it returns 2.
int FreeLogNumber()
{
    int f = 1;
    while (OpenLogs().count(f))
        ++f;
    return f;
}

// The field separator is one character, taken from gFieldSeparator each time it is called.
QString Separator()
{
    return QString(QChar(gFieldSeparator));
}

// Writes the line as Windows-1252 bytes followed by CR LF, then flushes at once. A short write or
// a failed flush returns false, with the file's own error text.
bool WriteLine(QFile &file, const QString &line, QString &error)
{
    const QByteArray bytes = ToWindows1252(line) + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// Titles run in this order: the stamp columns, the frequency, then for each phase that is set,
// each ticked readout 0..7 in turn, then the three line-to-line voltages. For example, with stamp
// 0, only phase A and readout 0, and tag "[Phs", the titles are "Time_serial", "F (Hz)" and "Vrms
// (V) [PhsA]".
QString MeasLogTitleLine(const MeasLogColumns &columns, const QString &tag)
{
    QStringList titles;
    if (columns.stamp != 0)
        titles << QStringLiteral("Date") << QStringLiteral("Time");
    else
        titles << QStringLiteral("Time_serial");
    titles << QStringLiteral("F (Hz)");
    for (int p = 0; p < 3; ++p) {
        if (!columns.phases[p])
            continue;
        for (int j = 0; j < kMeasuredReadouts; ++j)
            if (columns.readouts[j])
                titles << QString::fromUtf8(kMeterReadouts[j].logTitle) + tag + QChar(u'A' + p) + QLatin1Char(']');
    }
    if (columns.lineVoltages)
        titles << QStringLiteral("Vac (V)") << QStringLiteral("Vab (V)") << QStringLiteral("Vbc (V)");
    for (QString &t : titles)
        t = QLatin1Char('"') + t + QLatin1Char('"');
    return titles.join(Separator());
}

QString MeasLogFirstLine(const QDateTime &start, const QString &comment)
{
    // The time is written at midnight too ("00:00:00"): a reader of the log finds one form on
    // every first line.
    const QString when = start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QLatin1Char('#') + when + QStringLiteral("#,\"") + comment + QLatin1Char('"');
}

QString MeasLogStampFields(const QDateTime &now, int stamp)
{
    if (stamp != 0)
        return now.date().toString(QStringLiteral("MM-dd-yyyy")) + Separator()
            + now.time().toString(QStringLiteral("hh:mm:ss"));
    // Days since 30 December 1899, plus the elapsed part of the day as a fraction. For example,
    // noon on 31 December 1899 gives 1.5, written as "1.50000" with a point as the decimal
    // character.
    const double days = QDate(1899, 12, 30).daysTo(now.date())
        + now.time().msecsSinceStartOfDay() / 86400000.0;
    return FormatLocaleNumber(days, QStringLiteral("####0.00000"));
}

QString MeasLogPath(const QString &fileName)
{
    // An empty name is returned unchanged, and so is a full path.
    if (fileName.isEmpty() || QDir::isAbsolutePath(fileName))
        return fileName;
    return QDir::cleanPath(QDir(UserDataFolder()).filePath(fileName));
}

int OpenMeasLogFile(const QString &path, bool append, const QStringList &headLines, QString &error)
{
    if (path.isEmpty()) {
        error = QStringLiteral("No file name");
        return 0;
    }
    // The path is placed by MeasLogPath on every open, so a bare name always lands in the user's
    // data folder.
    auto file = std::make_unique<QFile>(MeasLogPath(path));
    const QIODevice::OpenMode mode = append ? QIODevice::WriteOnly | QIODevice::Append
                                            : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file->open(mode)) {
        error = file->errorString();
        return 0;
    }
    // If a head line fails to write, the unique_ptr closes the file on return and no number is
    // taken.
    for (const QString &line : headLines)
        if (!WriteLine(*file, line, error))
            return 0;
    // The number is taken only after the head lines are written, so a failed open never holds one.
    const int f = FreeLogNumber();
    OpenLogs()[f] = std::move(file);
    return f;
}

bool WriteMeasLogLine(int f, const QString &line, QString &error)
{
    const auto it = OpenLogs().find(f);
    if (it == OpenLogs().end()) {
        error = QStringLiteral("Bad file number");
        return false;
    }
    return WriteLine(*it->second, line, error);
}

void CloseMeasLogFile(int f)
{
    // Erasing destroys the QFile, which closes it. A number that is not in the map erases nothing.
    OpenLogs().erase(f);
}

QString MeasLogOpenFailureText(const QString &error, const QString &path)
{
    return QStringList{error, QStringLiteral("Trying to open or create measurement data log file"), path,
                       QStringLiteral("Logging will be suspended till file is released"),
                       QStringLiteral("or different path/file is selected.")}
        .join(QStringLiteral("\r\n"));
}

// For example, with an interval of 5 and a reading that took 1.2 s, the pause is 3.8 s. A reading
// that took 6 s gives a pause of 0.
double CyclePauseSeconds(double interval, double secondsSinceReadingBegan)
{
    const double left = interval - secondsSinceReadingBegan;
    return left > 0 ? left : 0.0;
}
