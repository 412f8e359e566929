// INI reader and writer with the profile-string rules of the station's files.
#include "platform/IniFile.h"

#include "platform/WholeFile.h"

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
// Lines
// ---------------------------------------------------------------------------------------------

namespace {

// Section and key names match without regard to letter case or blanks around them: a name is
// looked up by its trimmed text with each character folded on its own, as the comparison
// without regard to case folds them.
QString Fold(const QString &name)
{
    QString t = name.trimmed();
    for (QChar &c : t)
        c = c.toCaseFolded();
    return t;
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

// The value of a key's line: blanks around it removed, one pair of matching quotes dropped.
QString ValueOf(const QString &line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.isNull() ? QStringLiteral("") : value;
}

bool HasLineBreak(const QString &t)
{
    return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
}

// A line break would add lines of its own to the file, an '=' in a key or a ']' in a section
// name would be read back as another key or section, and a NUL would make the file binary data
// that no reader takes.
bool Writable(const QString &section, const QString &key, const QString &value)
{
    const QChar nul(0);
    return !(section.trimmed().isEmpty() || key.trimmed().isEmpty() || HasLineBreak(section) || HasLineBreak(key)
             || HasLineBreak(value) || key.contains(QLatin1Char('=')) || section.contains(QLatin1Char(']'))
             || key.trimmed().startsWith(QLatin1Char('[')) || key.trimmed().startsWith(QLatin1Char(';'))
             || section.contains(nul) || key.contains(nul) || value.contains(nul));
}

const QByteArray kCrLf("\r\n");

} // namespace

// ---------------------------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------------------------

bool IniDocument::Load(const QString &path, QString &error)
{
    *this = IniDocument{};
    mPath = path;
    mSections.append(Section{true, {}, {}});
    QByteArray data;
    switch (ReadWholeFile(path, kMaxIniFileBytes, true, data, error)) {
    case WholeFileRead::Missing:
        error.clear();
        return true;
    case WholeFileRead::Refused:
        return false;
    case WholeFileRead::Read:
        break;
    }
    mExists = true;
    qsizetype start = 0;
    while (start < data.size()) {
        Line line;
        const qsizetype lf = data.indexOf('\n', start);
        if (lf < 0) {
            // A last line without its line feed; a carriage return there is its line end.
            line.bytes = data.mid(start);
            if (line.bytes.endsWith('\r')) {
                line.bytes.chop(1);
                line.end = QByteArray("\r");
            }
            start = data.size();
        } else {
            const bool cr = lf > start && data[lf - 1] == '\r';
            line.bytes = data.mid(start, lf - start - (cr ? 1 : 0));
            line.end = cr ? kCrLf : QByteArray("\n");
            start = lf + 1;
        }
        line.text = FromWindows1252(line.bytes);
        // The first section and the first key of a name win; later ones are kept as lines only.
        const QString name = SectionOf(line.text);
        if (!name.isNull()) {
            const QString folded = Fold(name);
            if (!mFirstSection.contains(folded))
                mFirstSection.insert(folded, mSections.size());
            mSections.append(Section{false, {line}, {}});
            continue;
        }
        Section &current = mSections.last();
        const QString key = KeyOf(line.text);
        if (!key.isNull() && !current.preamble) {
            const QString folded = Fold(key);
            if (!current.firstKey.contains(folded))
                current.firstKey.insert(folded, int(current.lines.size()));
        }
        current.lines.append(line);
    }
    return true;
}

bool IniDocument::Locate(const QString &section, const QString &key, qsizetype &sectionIndex, int &lineIndex) const
{
    sectionIndex = mFirstSection.value(Fold(section), -1);
    lineIndex = -1;
    if (sectionIndex < 0)
        return false;
    lineIndex = mSections[sectionIndex].firstKey.value(Fold(key), -1);
    return lineIndex >= 0;
}

bool IniDocument::Has(const QString &section, const QString &key) const
{
    qsizetype s = 0;
    int l = 0;
    return Locate(section, key, s, l);
}

QStringList IniDocument::Keys(const QString &section) const
{
    const qsizetype s = mFirstSection.value(Fold(section), -1);
    if (s < 0)
        return {};
    const Section &found = mSections[s];
    QStringList keys;
    for (int l = 1; l < found.lines.size(); ++l) {
        const QString key = KeyOf(found.lines[l].text);
        if (!key.isNull() && found.firstKey.value(Fold(key), -1) == l)
            keys << key;
    }
    return keys;
}

QString IniDocument::Value(const QString &section, const QString &key, const QString &defaultValue,
                           int bufferSize) const
{
    qsizetype s = 0;
    int l = 0;
    QString value;
    if (Locate(section, key, s, l)) {
        value = ValueOf(mSections[s].lines[l].text);
    } else {
        value = defaultValue;
        while (!value.isEmpty() && value.back() == QLatin1Char(' '))
            value.chop(1);
    }
    if (bufferSize < 1)
        return QString();
    return value.left(bufferSize - 1);
}

int IniDocument::Int(const QString &section, const QString &key, int defaultValue) const
{
    qsizetype s = 0;
    int l = 0;
    if (!Locate(section, key, s, l))
        return defaultValue;
    const QString value = ValueOf(mSections[s].lines[l].text);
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

std::optional<int> IniDocument::WholeNumber(const QString &section, const QString &key, int defaultValue) const
{
    qsizetype s = 0;
    int l = 0;
    if (Locate(section, key, s, l)) {
        const QString value = ValueOf(mSections[s].lines[l].text);
        const qsizetype start = !value.isEmpty() && (value[0] == QLatin1Char('-') || value[0] == QLatin1Char('+')) ? 1 : 0;
        if (!value.isEmpty() && start == value.size())
            return std::nullopt;
        for (qsizetype i = start; i < value.size(); ++i)
            if (value[i] < QLatin1Char('0') || value[i] > QLatin1Char('9'))
                return std::nullopt;
    }
    return Int(section, key, defaultValue);
}

QString IniDocument::InvalidValueText(const QString &section, const QString &key) const
{
    return QStringLiteral("Invalid property value: [%1] %2=%3 in %4.")
        .arg(section, key, Value(section, key, QString()), mPath);
}

void IniDocument::EndLastLine()
{
    // Lines added after a last line without a line feed need one between them.
    for (qsizetype s = mSections.size() - 1; s >= 0; --s) {
        if (mSections[s].lines.isEmpty())
            continue;
        Line &last = mSections[s].lines.last();
        if (!last.end.endsWith('\n'))
            last.end = kCrLf;
        return;
    }
}

bool IniDocument::Set(const QString &section, const QString &key, const QString &value)
{
    if (!Writable(section, key, value))
        return false;
    Line entry;
    entry.bytes = ToWindows1252(key + QLatin1Char('=') + value);
    entry.end = kCrLf;
    entry.text = FromWindows1252(entry.bytes);

    qsizetype s = 0;
    int l = 0;
    if (Locate(section, key, s, l)) {
        Line &line = mSections[s].lines[l];
        line.bytes = entry.bytes;
        line.text = entry.text;
        if (!line.end.endsWith('\n'))
            line.end = kCrLf;
        return true;
    }
    if (s < 0) {
        EndLastLine();
        Line header;
        header.bytes = ToWindows1252(QLatin1Char('[') + section + QLatin1Char(']'));
        header.end = kCrLf;
        header.text = FromWindows1252(header.bytes);
        mFirstSection.insert(Fold(section), mSections.size());
        Section added{false, {header, entry}, {}};
        added.firstKey.insert(Fold(key), 1);
        mSections.append(added);
        return true;
    }
    // After the last non-blank line of the section, before any blank lines that separate it
    // from the next one; only blank lines follow, so no key's line moves.
    Section &target = mSections[s];
    int insertAt = int(target.lines.size());
    while (insertAt > 1 && target.lines[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    if (insertAt == target.lines.size() && s == mSections.size() - 1)
        EndLastLine();
    target.lines.insert(insertAt, entry);
    target.firstKey.insert(Fold(key), insertAt);
    return true;
}

QByteArray IniDocument::Bytes() const
{
    QByteArray bytes;
    for (const Section &section : mSections)
        for (const Line &line : section.lines)
            bytes += line.bytes + line.end;
    return bytes;
}

bool IniDocument::Save(const QString &path, QString &error) const
{
    return ReplaceFile(path, Bytes(), error);
}

// ---------------------------------------------------------------------------------------------
// One key at a time
// ---------------------------------------------------------------------------------------------

QString ReadIniString(const QString &path, const QString &section, const QString &key,
                      const QString &defaultValue, int bufferSize)
{
    IniDocument document;
    QString error;
    document.Load(path, error);
    return document.Value(section, key, defaultValue, bufferSize);
}

int ReadIniInt(const QString &path, const QString &section, const QString &key, int defaultValue)
{
    IniDocument document;
    QString error;
    document.Load(path, error);
    return document.Int(section, key, defaultValue);
}

bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value)
{
    IniDocument document;
    QString error;
    // A file that could not be read is never replaced.
    return document.Load(path, error) && document.Set(section, key, value) && document.Save(path, error);
}
