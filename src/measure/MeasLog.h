// The measurement log: a tab-separated 8-bit text file (CR LF) that the meter writes one line a
// pass into, while a logged meter cycle or a monitored transient run holds it open. Opened logs
// are known by a file number, as the meter's callers pass them around; 0 is no file.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

#include "link/LogSettings.h"

// Which columns a log has: the phases measured (ticked and enabled), the readouts 0..7 ticked,
// the time-stamp form (record 0's Stamp: 0 a day number, else date and time) and whether the
// three line-to-line voltages follow.
struct MeasLogColumns {
    std::array<bool, 3> phases{};
    std::array<bool, 8> readouts{};
    int stamp = 1;
    bool lineVoltages = false;
};

// The title line: every column title in double quotes, joined by the field separator; a readout
// title ends in tag ("[Phs" for the meter, "[Ph" for the transient window), the phase letter
// and "]".
QString MeasLogTitleLine(const MeasLogColumns &columns, const QString &tag);

// The first line of a new log: "#yyyy-mm-dd hh:mm:ss#" (also at midnight, "00:00:00"), a comma
// and the comment in double quotes.
QString MeasLogFirstLine(const QDateTime &start, const QString &comment);

// The time-stamp fields that begin a data line: with stamp not 0 the date (mm-dd-yyyy) and the
// time (hh:mm:ss) joined by the separator, with stamp 0 the day number (days since 30 December
// 1899, the time of day as the fraction) with "####0.00000" and the locale's decimal character.
QString MeasLogStampFields(const QDateTime &now, int stamp);

// Where a log's file name puts the log: a full path stays as it is; a name without a folder
// ("MeasurementLog.txt", or "dummy.txt" stored by an older station) or with a relative one is a
// file of the user's data folder, never of the folder the program was started in.
QString MeasLogPath(const QString &fileName);

// Opens the log at path (placed by MeasLogPath): appended to (created when missing) when append
// is set, else created anew, replacing a file of that name; then writes headLines. Returns a file number above 0, or
// 0 with the reason in error (nothing is left open).
int OpenMeasLogFile(const QString &path, bool append, const QStringList &headLines, QString &error);

// Writes one line (8-bit text, CR LF) to log f and hands it to the system at once. False with the
// reason in error when f is not open or the line could not be written whole.
bool WriteMeasLogLine(int f, const QString &line, QString &error);

// Closes log f; 0 or a number that is not open does nothing.
void CloseMeasLogFile(int f);

// The message shown when a log cannot be opened: the reason, what was tried, the file name and
// that logging waits for another file.
QString MeasLogOpenFailureText(const QString &error, const QString &path);

// The pause of a meter cycle after a reading, so that readings begin every interval seconds by
// the clock: what is left of the interval since the reading began, and none when the reading
// took the whole interval or longer (the next one then begins at once).
double CyclePauseSeconds(double interval, double secondsSinceReadingBegan);
