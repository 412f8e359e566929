// INI files: the first three lines of the input are a section, a key and a value, the rest is a
// file. Writing the key either is refused and changes no byte, or changes only the one line
// of that key (or adds it, with its section), keeping every other line's bytes; a value the
// reader can give back exactly (no blanks or quotes around it, no longer than the buffer,
// Windows-1252 text) reads back equal.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>

namespace {

// The lines of the file without their line ends.
QList<QByteArray> Lines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// after is before with at most one line replaced by, or one line inserted as, entry, or with
// the two lines header and entry added at its end.
bool OnlyThatLineChanged(const QList<QByteArray> &before, const QList<QByteArray> &after,
                         const QByteArray &entry, const QByteArray &header)
{
    if (after == before + QList<QByteArray>{header, entry})
        return true;
    if (after.size() == before.size() + 1) {
        for (qsizetype i = 0; i < after.size(); ++i) {
            QList<QByteArray> without = after;
            if (without.takeAt(i) == entry && without == before)
                return true;
        }
        return false;
    }
    if (after.size() != before.size())
        return false;
    qsizetype differing = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            if (after[i] != entry)
                return false;
            ++differing;
        }
    return differing <= 1;
}

bool ReadsBackExactly(const QString &value)
{
    if (value != value.trimmed() || value.size() > kIniBufferSize - 1)
        return false;
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return false;
    return FromWindows1252(ToWindows1252(value)) == value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> parts = input.split('\n');
    if (parts.size() < 4)
        return 0;
    const QString section = FromWindows1252(parts.takeFirst());
    const QString key = FromWindows1252(parts.takeFirst());
    const QString value = FromWindows1252(parts.takeFirst());
    const QByteArray file = parts.join('\n');

    const QString path = QDir(FuzzFolder()).filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file);
    }
    const bool written = WriteIniString(path, section, key, value);
    const QByteArray after = ReadFileBytes(path);
    if (!written) {
        FUZZ_CHECK(after == file);
        return 0;
    }
    FUZZ_CHECK(OnlyThatLineChanged(Lines(file), Lines(after), ToWindows1252(key + u'=' + value),
                                   ToWindows1252(u'[' + section + u']')));
    if (ReadsBackExactly(value))
        FUZZ_CHECK(ReadIniString(path, section, key, QStringLiteral("\x01missing")) == value);
    return 0;
}
