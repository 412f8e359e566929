// Comma-separated data files: the field reader, the field writers and the whole-file read and
// replace.
#include "platform/DataFile.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/IniFile.h"
#include "platform/WholeFile.h"

namespace {

// Error texts that callers receive through the error argument of the readers.
const QString kPastEnd = QStringLiteral("Input past end of file");
const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");

// Only space and tab count as blanks; line ends are tested apart because they end a field and may
// start empty lines.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

FieldReader::FieldReader(QByteArray text) : mText(std::move(text)) {}

// Looks ahead without moving mPos: trailing blanks and line breaks do not count as another field.
bool FieldReader::AtEnd() const
{
    for (qsizetype i = mPos; i < mText.size(); ++i)
        if (!IsBlank(mText[i]) && !IsLineEnd(mText[i]))
            return false;
    return true;
}

// Empty lines are skipped only at a line start, so "a,,b" yields an empty second field, while a
// blank line between records yields none.
bool FieldReader::NextField(QByteArray &field, bool &quoted, QString &error)
{
    // A new field begins after blanks; after a line end also after empty lines.
    while (mPos < mText.size() && (IsBlank(mText[mPos]) || (mAtLineStart && IsLineEnd(mText[mPos]))))
        ++mPos;
    if (mPos >= mText.size()) {
        error = kPastEnd;
        return false;
    }
    quoted = mText[mPos] == '"';
    // A quoted field has no escape: it ends at the next quote, or at the text's end when no quote
    // closes it.
    if (quoted) {
        const qsizetype start = ++mPos;
        while (mPos < mText.size() && mText[mPos] != '"')
            ++mPos;
        field = mText.mid(start, mPos - start);
        // What follows the closing quote up to the field's end is not part of the text.
        while (mPos < mText.size() && mText[mPos] != ',' && !IsLineEnd(mText[mPos]))
            ++mPos;
    } else {
        const qsizetype start = mPos;
        while (mPos < mText.size() && mText[mPos] != ',' && !IsLineEnd(mText[mPos]))
            ++mPos;
        // Unquoted fields lose surrounding blanks; quoted ones keep theirs.
        field = mText.mid(start, mPos - start).trimmed();
    }
    mAtLineStart = true;
    if (mPos < mText.size()) {
        // The field's delimiter decides whether the next field starts a line; at the text's end
        // the reader stays at a line start.
        mAtLineStart = IsLineEnd(mText[mPos]);
        // A CR LF pair ends one line, not two.
        if (mText[mPos] == '\r' && mPos + 1 < mText.size() && mText[mPos + 1] == '\n')
            ++mPos;
        ++mPos;
    }
    return true;
}

bool FieldReader::NextText(QString &value, QString &error)
{
    QByteArray field;
    bool quoted = false;
    if (!NextField(field, quoted, error))
        return false;
    value = FromWindows1252(field);
    return true;
}

// Unlike NextText, this passes on quoted, so a caller can tell a quoted empty text "" apart from a
// bare empty field.
bool FieldReader::NextItem(QString &value, bool &quoted, QString &error)
{
    QByteArray field;
    if (!NextField(field, quoted, error))
        return false;
    value = FromWindows1252(field);
    return true;
}

bool FieldReader::NextDouble(double &value, QString &error)
{
    QByteArray field;
    bool quoted = false;
    if (!NextField(field, quoted, error))
        return false;
    // Quoted fields were not trimmed yet. from_chars rejects a leading '+', so "+1.5" is parsed as
    // "1.5".
    field = field.trimmed();
    if (field.startsWith('+'))
        field.remove(0, 1);
    if (field.isEmpty()) {
        error = kTypeMismatch;
        return false;
    }
    const char *first = field.constData();
    const char *last = first + field.size();
    double parsed = 0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        error = kOverflow;
        return false;
    }
    // Trailing characters ("1.5x") and the inf and nan words that from_chars accepts are reported
    // as a type mismatch. A too-large value such as "1e999" is reported as an overflow.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) {
        error = kTypeMismatch;
        return false;
    }
    value = parsed;
    return true;
}

bool FieldReader::NextSingle(float &value, QString &error)
{
    double parsed = 0;
    if (!NextDouble(parsed, error))
        return false;
    // A value in double range but beyond float, such as 1e39, is an overflow here rather than
    // becoming infinity.
    if (std::fabs(parsed) > std::numeric_limits<float>::max()) {
        error = kOverflow;
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

bool FieldReader::NextInt(int &value, QString &error)
{
    double parsed = 0;
    if (!NextDouble(parsed, error))
        return false;
    // Rounds under the current rounding mode, which by default sends halves to even: 2.5 gives 2,
    // 3.5 gives 4. The range check comes before the cast, because the cast of an out-of-range
    // double is undefined.
    const double rounded = std::nearbyint(parsed);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max()) {
        error = kOverflow;
        return false;
    }
    value = static_cast<int>(rounded);
    return true;
}

bool FieldReader::NextIntIn(int &value, int lo, int hi, QString &error)
{
    int parsed = 0;
    if (!NextInt(parsed, error))
        return false;
    // A whole number outside lo..hi is reported as a type mismatch, not as an overflow.
    if (parsed < lo || parsed > hi) {
        error = kTypeMismatch;
        return false;
    }
    value = parsed;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

QString DataFileNumber(float value)
{
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same float, so 0.1f gives "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer)).toUpper();
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        QChar sign = u'+';
        if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
            sign = exponent.at(0);
            exponent = exponent.mid(1);
        }
        // The exponent always gets a sign and at least two digits: an exponent written "E5"
        // becomes "E+05".
        text = text.left(e + 1) + sign + exponent.rightJustified(2, QLatin1Char('0'));
    }
    return text;
}

QString QuotedField(const QString &text)
{
    QString inner = text;
    // NextField cannot read a quote inside a quoted field, so double quotes become single quotes
    // to keep the field whole.
    inner.replace(u'"', u'\'');
    return u'"' + inner + u'"';
}

// ---------------------------------------------------------------------------------------------
// Whole files
// ---------------------------------------------------------------------------------------------

QString NegativeCountText(const QString &what, int count, const QString &path)
{
    return QStringLiteral("Invalid %1 %2 in %3: a count is never negative.").arg(what).arg(count).arg(path);
}

bool ReadDataFile(const QString &path, QByteArray &bytes, QString &error)
{
    // Only a complete read counts as success; any other WholeFileRead outcome gives false with
    // error set.
    return ReadWholeFile(path, kMaxDataFileBytes, true, bytes, error) == WholeFileRead::Read;
}

bool WriteDataFile(const QString &path, const QString &text, QString &error)
{
    // A NUL would make the file binary data that no reader of the station takes.
    if (text.contains(QChar(0))) {
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": the text holds a NUL character");
        return false;
    }
    // The text is encoded as Windows-1252, the encoding FieldReader decodes, and ReplaceFile swaps
    // it in for the file at path.
    return ReplaceFile(path, ToWindows1252(text), error);
}
