// Harmonic limit files: writing, reading and the shared limit tables.
#include "measure/Harmonic_Functions.h"

#include <QByteArray>
#include <algorithm>
#include <limits>

#include "link/Helpers.h"
#include "platform/DataFile.h"
#include "platform/MsgBox.h"

HarmonicFlagTable HarmonicLimitFlags{};
HarmonicLimitTable HarmonicLimits{};
QString CurrentLimitFile;

void ResetHarmonicLimits()
{
    HarmonicLimitFlags = {};
    HarmonicLimits = {};
    CurrentLimitFile.clear();
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A 16-bit whole number field, as the flags and the type are kept.
bool NextShort(FieldReader &in, int &value, QString &error)
{
    if (!in.NextInt(value, error))
        return false;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        error = QStringLiteral("Overflow");
        return false;
    }
    return true;
}

bool ParseLimitFile(const QByteArray &bytes, QString &comment, int &type, HarmonicFlagTable &flags,
                    HarmonicLimitTable &limits, QString &error)
{
    FieldReader in(bytes);
    if (!in.NextText(comment, error) || !NextShort(in, type, error))
        return false;
    flags = {};
    limits = {};
    while (!in.AtEnd()) {
        int n = 0;
        int flag = 0;
        float limit = 0;
        if (!in.NextInt(n, error) || !NextShort(in, flag, error) || !in.NextSingle(limit, error))
            return false;
        if (n < 0) {
            error = QStringLiteral("Subscript out of range: harmonic %1").arg(n);
            return false;
        }
        n = std::min(n, kLastHarmonic);
        flags[n] = static_cast<qint16>(flag);
        limits[n] = limit;
    }
    return true;
}

} // namespace

QString LimitFileText(const QString &comment, int type, const HarmonicFlagTable &flags,
                      const HarmonicLimitTable &limits)
{
    // The comment box may hold several lines; the file keeps them with the system's line end.
    QString text = comment;
    text.replace(kCrLf, QStringLiteral("\n")).replace(u'\r', u'\n').replace(QStringLiteral("\n"), kCrLf);
    QString out = QuotedField(text) + kCrLf + QString::number(type) + kCrLf;
    for (int n = 0; n <= kLastHarmonic; ++n) {
        if (flags[n] != 0)
            out += QStringLiteral("%1,%2,%3").arg(n).arg(flags[n]).arg(ShortestSingleText(limits[n])) + kCrLf;
    }
    return out;
}

bool SaveLimitFile(const QString &path, const QString &comment, int type,
                   const HarmonicFlagTable &flags, const HarmonicLimitTable &limits)
{
    QString error;
    if (WriteDataFile(path, LimitFileText(comment, type, flags, limits), error))
        return true;
    MsgBox(error, vbExclamation);
    return false;
}

bool LoadLimitFile(const QString &path, QString &comment, int &type, HarmonicFlagTable &flags,
                   HarmonicLimitTable &limits)
{
    // Read into copies: a file that fails half-way must not leave the tables half filled, or
    // a later save would write limits that the editor never showed.
    QByteArray bytes;
    QString error;
    QString readComment;
    int readType = 0;
    HarmonicFlagTable readFlags{};
    HarmonicLimitTable readLimits{};
    if (!ReadDataFile(path, bytes, error)
        || !ParseLimitFile(bytes, readComment, readType, readFlags, readLimits, error)) {
        MsgBox(error, vbExclamation);
        return false;
    }
    comment = readComment;
    type = readType;
    flags = readFlags;
    limits = readLimits;
    CurrentLimitFile = path;
    return true;
}
