// Macro files, "#SAVE(" log lines and the macro listing.
#include "transient/MacroFile.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/DataFile.h"
#include "platform/IniFile.h"
#include "platform/Globals.h"

QString MacroFilePath(const QString &chosen)
{
    return chosen.contains(u'.') ? chosen : chosen + QStringLiteral(".txt");
}

bool WriteMacroEntries(const QString &path, const QStringList &entries, QString &error)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QStringLiteral("\r\n");
    return WriteDataFile(path, text, error);
}

bool ReadMacroEntries(const QString &path, QStringList &entries, QString &error)
{
    QByteArray bytes;
    if (!ReadDataFile(path, bytes, error))
        return false;
    // CR LF is tried before the single characters, so a Windows line end counts as one break.
    // Static, so the pattern is built once.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    // Decoded as Windows-1252. SkipEmptyParts drops blank lines, so entry numbers follow the
    // non-empty lines only.
    entries = FromWindows1252(bytes).split(lineEnd, Qt::SkipEmptyParts);
    return true;
}

QString MacroLogLine(int index, const QString &query, const QString &reply)
{
    // The entry number starts the line, then AtNextZone places the query and the reply, each in
    // turn, at the next zone.
    QString line = QString::number(index);
    AtNextZone(line, query);
    AtNextZone(line, reply);
    return line;
}

bool AppendMacroLog(const QString &path, int index, const QString &query, const QString &reply, QString &error)
{
    QFile file(path);
    // Append mode keeps every earlier log line. An empty path is refused before any open is tried.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray bytes = ToWindows1252(MacroLogLine(index, query, reply) + QStringLiteral("\r\n"));
    // A short write and a failed flush both count as failure, with the device's error text.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

QStringList MacroListingLines(const QStringList &entries)
{
    const QString rule(79, QLatin1Char('='));
    const QDateTime now = CurrentDateTime();
    // A default QLocale, so the print date and time use the system locale's short formats.
    const QLocale locale;
    QStringList lines{
        gManufacturer,
        gProgramTitle + QStringLiteral(" Command Macro Listing"),
        QStringLiteral("Print Date : ") + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + locale.toString(now.time(), QLocale::ShortFormat),
        rule,
        QStringLiteral("AC Source Model:   ") + gModelName,
        QStringLiteral("Serial Number:     ") + gSerialNumber,
        QStringLiteral("Firmware Revision: ") + FormatNumber(gFirmwareRevision, QStringLiteral("0.00")),
        rule,
        QString(),
    };
    // Entries go in unchanged between the head and the foot.
    lines << entries;
    lines << QString() << rule << QStringLiteral("Program is ") + gProgramTitle
          << QStringLiteral("Version is ") + gVersionText << rule;
    return lines;
}
