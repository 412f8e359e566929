// The transient list file: writer and reader.
#include "transient/TransientListFile.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "platform/DataFile.h"

namespace {

// The writer ends every line with CR LF, including the last row it writes.
const QString kCrLf = QStringLiteral("\r\n");
// The reader takes at most this many rows. If row 100 is not an Empty row, the loop simply ends
// and the read still succeeds.
constexpr int kMaxRows = 100;

// A type of "" or "Empty" in any letter case ("EMPTY", "empty") ends the list, for the writer and
// the reader alike.
bool IsEmptyType(const QString &type)
{
    return type.isEmpty() || type.compare(QLatin1String("Empty"), Qt::CaseInsensitive) == 0;
}

// Reads one integer that must lie within the signed 16-bit range -32768..32767. Otherwise it
// fails, and error says why.
bool Next16(FieldReader &in, int &value, QString &error)
{
    return in.NextIntIn(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), error);
}

// A check box's value: -1 (a ticked box of old) and 1 tick it, 0 does not.
bool NextBox(FieldReader &in, int &value, QString &error)
{
    // Only -1, 0 and 1 are accepted. The next line folds -1 and 1 into 1, so a box read as -1 is
    // stored as 1.
    if (!in.NextIntIn(value, -1, 1, error))
        return false;
    value = value != 0 ? 1 : 0;
    return true;
}

} // namespace

bool SaveTransientListFile(const QString &path, const TransientListSettings &s, const QList<TransientRow> &rows,
                           QString &error)
{
    QString text = QuotedField(s.comment) + kCrLf;
    text += QString::number(s.dataMode) + ',' + QuotedField(s.vnom) + ',' + QuotedField(s.fnom) + kCrLf;
    for (int v : {s.cycles, s.steady, s.runMode, s.runCount, s.trigSource, s.stepAuto, s.stepOnce, s.banner,
                  s.phases[0], s.phases[1], s.phases[2]})
        text += QString::number(v) + kCrLf;
    for (const TransientRow &row : rows) {
        QStringList items;
        for (const QString &cell : row)
            items << QuotedField(cell);
        text += items.join(u',') + kCrLf;
        // The Empty row is written before the loop stops, so the reader finds the row that ends
        // the list.
        if (IsEmptyType(row[0]))
            break;
    }
    return WriteDataFile(path, text, error);
}

bool LoadTransientListFile(const QString &path, TransientListSettings &s, int &settingsRead,
                           QList<TransientRow> &rows, QString &error)
{
    // The outputs are reset first. A file that cannot be read then leaves settingsRead at 0 and no
    // rows.
    settingsRead = 0;
    rows.clear();
    QByteArray bytes;
    if (!ReadDataFile(path, bytes, error))
        return false;
    // An empty first line is an empty comment, not a blank line for the reader to skip.
    const bool noComment = bytes.startsWith('\r') || bytes.startsWith('\n');
    // For "\r\nX..." the index of '\n' is 1, so reading starts at byte 2, just past the empty
    // first line.
    FieldReader in(noComment ? bytes.mid(bytes.indexOf('\n') + 1) : bytes);
    QString comment;
    if (!noComment && !in.NextText(comment, error))
        return false;
    s.comment = comment;
    // settingsRead rises only after a line has been read whole. When a later field fails, the
    // caller applies just the lines counted.
    settingsRead = 1;
    if (!Next16(in, s.dataMode, error) || !in.NextText(s.vnom, error) || !in.NextText(s.fnom, error))
        return false;
    settingsRead = 2;
    if (!NextBox(in, s.cycles, error))
        return false;
    settingsRead = 3;
    if (!NextBox(in, s.steady, error))
        return false;
    settingsRead = 4;
    if (!Next16(in, s.runMode, error))
        return false;
    // A run mode of, say, 5 or -1 becomes 1 (Run), so it can index the window's two mode buttons.
    if (s.runMode < 0 || s.runMode >= 2)
        s.runMode = 1;
    settingsRead = 5;
    if (!Next16(in, s.runCount, error))
        return false;
    // The list runs that many times: no file of the window holds a negative count.
    if (s.runCount < 0) {
        error = NegativeCountText(QStringLiteral("run count"), s.runCount, path);
        return false;
    }
    settingsRead = 6;
    if (!Next16(in, s.trigSource, error))
        return false;
    // A trigger index outside 0..2 becomes 0 (Immediate), matching the window's three buttons.
    if (s.trigSource < 0 || s.trigSource >= 3)
        s.trigSource = 0;
    settingsRead = 7;
    if (!Next16(in, s.stepAuto, error))
        return false;
    settingsRead = 8;
    if (!Next16(in, s.stepOnce, error))
        return false;
    settingsRead = 9;
    if (!NextBox(in, s.banner, error))
        return false;
    settingsRead = 10;
    // Each phase is its own line, so settingsRead reaches 11, 12 and then 13.
    for (int &phase : s.phases) {
        if (!NextBox(in, phase, error))
            return false;
        ++settingsRead;
    }
    for (int r = 1; r <= kMaxRows; ++r) {
        TransientRow row;
        // A row that fails partway is not appended: rows holds only whole rows when false is
        // returned.
        for (QString &cell : row)
            if (!in.NextText(cell, error))
                return false;
        rows << row;
        // The Empty row is kept in rows as the last one, and reading stops there.
        if (IsEmptyType(row[0]))
            break;
    }
    return true;
}
