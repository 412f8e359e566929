// Command macro files (one entry a line, CR LF, 8-bit text), the log lines that a "#SAVE("
// entry appends, and the lines of the printed macro listing.
#pragma once

#include <QString>
#include <QStringList>

// The path a macro is opened from or saved to: the chosen one, with ".txt" appended only when it
// holds no point anywhere; a point in a folder's name counts too, so such a path stays as chosen.
QString MacroFilePath(const QString &chosen);

// Writes each entry unchanged followed by CR LF, in order, replacing the file at path in one
// step (a failure leaves any older file whole). False with the reason in error.
bool WriteMacroEntries(const QString &path, const QStringList &entries, QString &error);

// The file's lines that are not empty, in order, without their line ends (CR LF, LF or CR); a
// line of blanks is an entry. False with the reason in error.
bool ReadMacroEntries(const QString &path, QStringList &entries, QString &error);

// The log line of a "#SAVE(" entry: the entry's number, the query and the reply in 14-column
// print zones.
QString MacroLogLine(int index, const QString &query, const QString &reply);

// Appends that line and CR LF to the file at path (created when missing; a relative name is
// taken from the current folder). False with the reason in error.
bool AppendMacroLog(const QString &path, int index, const QString &query, const QString &reply, QString &error);

// The printed listing: a head with the program, the print date and the source, the entries,
// and a foot with the program's version, between rules of 79 "=".
QStringList MacroListingLines(const QStringList &entries);
