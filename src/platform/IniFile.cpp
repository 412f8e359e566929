// INI reader and writer with the profile-string rules of the station's files.
#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

// ---------------------------------------------------------------------------------------------
// Windows-1252
// ---------------------------------------------------------------------------------------------

namespace {

// Codes 0x80..0x9F; 0 marks the five codes the code page leaves unassigned.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString FromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
            text.append(QChar(kCp1252High[b - 0x80]));
        else
            text.append(QChar(char16_t(b))); // unassigned codes pass through as their C1 controls
    }
    return text;
}

QByteArray ToWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        char out = '?';
        // The five codes the code page leaves unassigned came in as their C1 controls: they go
        // back out as the same bytes.
        if (u >= 0x80 && u < 0xA0 && kCp1252High[u - 0x80] == 0)
            out = static_cast<char>(u);
        for (int i = 0; i < 32 && out == '?'; ++i) {
            if (kCp1252High[i] == u && u != 0) {
                out = static_cast<char>(0x80 + i);
                break;
            }
        }
        bytes.append(out);
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------------------------

namespace {

// One line of the file as its bytes: its text and the line end that follows it ("\r\n", "\n";
// for a last line without a line feed "\r" or nothing).
struct RawLine {
    QByteArray bytes;
    QByteArray end;
};

// The lines of the file; an empty list when it cannot be read.
QList<RawLine> ReadRawLines(const QString &path, bool *exists = nullptr)
{
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (exists)
        *exists = ok;
    if (!ok)
        return {};
    const QByteArray data = f.readAll();
    QList<RawLine> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype lf = data.indexOf('\n', start);
        if (lf < 0) {
            // A last line without its line feed; a carriage return there is its line end.
            QByteArray last = data.mid(start);
            const bool cr = last.endsWith('\r');
            if (cr)
                last.chop(1);
            lines.append({last, cr ? QByteArray("\r") : QByteArray()});
            break;
        }
        const bool cr = lf > start && data[lf - 1] == '\r';
        lines.append({data.mid(start, lf - start - (cr ? 1 : 0)), cr ? QByteArray("\r\n") : QByteArray("\n")});
        start = lf + 1;
    }
    return lines;
}

// The lines of the file as text (Windows-1252), without their line ends.
QStringList TextOf(const QList<RawLine> &raw)
{
    QStringList lines;
    lines.reserve(raw.size());
    for (const RawLine &line : raw)
        lines << FromWindows1252(line.bytes);
    return lines;
}

QStringList ReadLines(const QString &path)
{
    return TextOf(ReadRawLines(path));
}

// The section name when the line is a section header, else a null string.
QString SectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool IsComment(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line, or a null string when the line holds none.
QString KeyOf(const QString &line)
{
    if (IsComment(line))
        return {};
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    return line.left(eq).trimmed();
}

// Section and key names match without regard to letter case or blanks around them: the file's
// names are read trimmed, so a caller's name must be too.
bool SameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Index range [first, end) of the body of the first section named section; first is -1 when
// the file has no such section.
void FindSection(const QStringList &lines, const QString &section, int &first, int &end)
{
    first = -1;
    end = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = SectionOf(lines[i]);
        if (name.isNull())
            continue;
        if (first >= 0) {
            end = i;
            return;
        }
        if (SameName(name, section))
            first = i + 1;
    }
    if (first >= 0)
        end = static_cast<int>(lines.size());
}

// Index of the first line of key within [first, end), or -1.
int FindKey(const QStringList &lines, int first, int end, const QString &key)
{
    for (int i = first; i < end; ++i) {
        const QString k = KeyOf(lines[i]);
        if (!k.isNull() && SameName(k, key))
            return i;
    }
    return -1;
}

// The raw value of the key, or a null string when file, section or key is missing.
QString LookUp(const QString &path, const QString &section, const QString &key)
{
    const QStringList lines = ReadLines(path);
    int first = 0;
    int end = 0;
    FindSection(lines, section, first, end);
    if (first < 0)
        return {};
    const int at = FindKey(lines, first, end, key);
    if (at < 0)
        return {};
    const QString &line = lines[at];
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading and writing
// ---------------------------------------------------------------------------------------------

QString ReadIniString(const QString &path, const QString &section, const QString &key,
                      const QString &defaultValue, int bufferSize)
{
    QString value = LookUp(path, section, key);
    if (value.isNull()) {
        value = defaultValue;
        while (!value.isEmpty() && value.back() == QLatin1Char(' '))
            value.chop(1);
    }
    if (bufferSize < 1)
        return QString();
    return value.left(bufferSize - 1);
}

int ReadIniInt(const QString &path, const QString &section, const QString &key, int defaultValue)
{
    const QString value = LookUp(path, section, key);
    if (value.isNull())
        return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+'))) {
        negative = value[i] == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < value.size() && value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9'); ++i) {
        n = n * 10 + (value[i].unicode() - '0');
        if (n > 0x7FFFFFFFLL)
            n = 0x7FFFFFFFLL; // saturate instead of wrapping on absurdly long digit runs
    }
    return static_cast<int>(negative ? -n : n);
}

bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value)
{
    // A line break would add lines of its own to the file, an '=' in a key or a ']' in a
    // section name would be read back as another key or section.
    auto hasLineBreak = [](const QString &t) { return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')); };
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || hasLineBreak(section) || hasLineBreak(key)
        || hasLineBreak(value) || key.contains(QLatin1Char('=')) || section.contains(QLatin1Char(']'))
        || key.trimmed().startsWith(QLatin1Char('[')) || key.trimmed().startsWith(QLatin1Char(';')))
        return false;

    bool exists = false;
    QList<RawLine> raw = ReadRawLines(path, &exists);
    if (!exists && QFile::exists(path))
        return false; // present but unreadable: never replace what we could not read
    const QStringList lines = TextOf(raw);

    const QByteArray crlf("\r\n");
    const RawLine entry{ToWindows1252(key + QLatin1Char('=') + value), crlf};
    // Lines added after a last line without a line feed need one between them.
    auto endLastLine = [&raw, &crlf] {
        if (!raw.isEmpty() && !raw.last().end.endsWith('\n'))
            raw.last().end = crlf;
    };
    int first = 0;
    int end = 0;
    FindSection(lines, section, first, end);
    if (first < 0) {
        endLastLine();
        raw.append({ToWindows1252(QLatin1Char('[') + section + QLatin1Char(']')), crlf});
        raw.append(entry);
    } else {
        const int at = FindKey(lines, first, end, key);
        if (at >= 0) {
            raw[at].bytes = entry.bytes;
            if (!raw[at].end.endsWith('\n'))
                raw[at].end = crlf;
        } else {
            // After the last non-blank line of the section, before any blank lines that
            // separate it from the next one.
            int insertAt = end;
            while (insertAt > first && lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            if (insertAt == raw.size())
                endLastLine();
            raw.insert(insertAt, entry);
        }
    }

    QByteArray bytes;
    for (const RawLine &line : raw)
        bytes += line.bytes + line.end;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(bytes);
    return out.commit();
}
