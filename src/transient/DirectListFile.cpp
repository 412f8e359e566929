// The direct list file (.TRL): writer and reader.
#include "transient/DirectListFile.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

#include "link/Helpers.h"
#include "platform/DataFile.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kOverflow = QStringLiteral("Overflow");

QString Join(const QStringList &items)
{
    return items.join(QLatin1Char(',')) + kCrLf;
}

// An entry as the file holds it: a text quoted, a number bare, an empty entry as nothing.
QString FileItem(const ListValue &v)
{
    return v.kind == ListValue::Kind::Text ? QuotedField(v.text) : v.toText();
}

bool Fits16(int value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// The next whole number of a 16-bit field.
bool NextInt16(FieldReader &in, int &value, QString &error)
{
    if (!in.NextInt(value, error))
        return false;
    if (!Fits16(value)) {
        error = kOverflow;
        return false;
    }
    return true;
}

ListValue ItemValue(const QString &text, bool quoted)
{
    if (quoted)
        return ListValue::Txt(text);
    if (text.isEmpty())
        return ListValue();
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    return ok ? ListValue::Num(number) : ListValue::Txt(text);
}

} // namespace

bool SaveDirectListFile(const QString &path, const DirectListSettings &s, const ListTable &table, QString &error)
{
    const double repeat = std::nearbyint(s.repeat);
    if (!(repeat >= std::numeric_limits<qint16>::min() && repeat <= std::numeric_limits<qint16>::max())) {
        error = kOverflow;
        return false;
    }
    // The comment is quoted, so a comma in it stays in line 1 when the file is read back.
    QString text = QuotedField(s.comment) + kCrLf;
    QStringList line2{QString::number(int(repeat))};
    for (int v : s.select)
        line2 << QString::number(v);
    for (int v : s.startPhase)
        line2 << QString::number(v);
    text += Join(line2);
    text += ShortestSingleText(s.phaseAngle) + kCrLf;
    text += QString::number(s.trigSource) + kCrLf;
    text += QString::number(s.stepAuto) + kCrLf;
    text += QString::number(s.stepOnce) + kCrLf;
    for (int p = 0; p <= kListPoints; ++p) {
        QStringList items;
        for (int k = 1; k <= kListCount; ++k)
            items << FileItem(table[k][p]);
        text += Join(items);
    }
    return WriteDataFile(path, text, error);
}

bool LoadDirectListFile(const QString &path, DirectListSettings &settings, ListTable &table, QString &error)
{
    QByteArray bytes;
    if (!ReadDataFile(path, bytes, error))
        return false;
    // An empty first line (an older file without a comment) is an empty comment, not a blank
    // line for the reader to skip.
    const bool noComment = bytes.startsWith('\r') || bytes.startsWith('\n');
    FieldReader in(noComment ? bytes.mid(bytes.indexOf('\n') + 1) : bytes);
    DirectListSettings s;
    ListTable t = table;
    int repeat = 0;
    if ((!noComment && !in.NextText(s.comment, error)) || !NextInt16(in, repeat, error))
        return false;
    // A list runs a number of times; no file of the editor holds a negative count.
    if (repeat < 0) {
        error = NegativeCountText(QStringLiteral("repeat count"), repeat, path);
        return false;
    }
    s.repeat = repeat;
    for (int &v : s.select)
        if (!NextInt16(in, v, error))
            return false;
    for (int &v : s.startPhase)
        if (!NextInt16(in, v, error))
            return false;
    if (!in.NextSingle(s.phaseAngle, error) || !NextInt16(in, s.trigSource, error)
        || !NextInt16(in, s.stepAuto, error) || !NextInt16(in, s.stepOnce, error))
        return false;
    if (s.trigSource < 0 || s.trigSource > 2)
        s.trigSource = 0;
    for (int p = 0; p <= kListPoints; ++p) {
        for (int k = 1; k <= kListCount; ++k) {
            QString item;
            bool quoted = false;
            if (!in.NextItem(item, quoted, error))
                return false;
            t[k][p] = ItemValue(item, quoted);
        }
    }
    settings = s;
    table = t;
    return true;
}
