// Arbitrary waveform files (.abw): writer, reading rule and the name a file gives.
#include "waveform/WaveFile.h"

#include <QLatin1Char>

#include "link/Helpers.h"
#include "platform/DataFile.h"

namespace {

const QString kEnd = QStringLiteral("\r\n");
// The run time's texts for the failures a reader meets.
const QString kSubscriptOutOfRange = QStringLiteral("Subscript out of range");
const QString kInvalidArgument = QStringLiteral("Invalid procedure call or argument");

} // namespace

QString WaveFileText(const QString &path, std::span<const float> values)
{
    QString text = QuotedField(path) + QLatin1Char(',') + QuotedField(QStringLiteral(" ")) + kEnd;
    for (int i = 0; i < kWaveFilePoints; ++i) {
        const float v = size_t(i) < values.size() ? values[size_t(i)] : 0.0f;
        text += QString::number(i) + QLatin1Char(',') + DataFileNumber(v) + kEnd;
    }
    return text;
}

bool WriteWaveFile(const QString &path, std::span<const float> values, QString &error)
{
    return WriteDataFile(path, WaveFileText(path, values), error);
}

bool ReadWaveFileData(const QByteArray &bytes, std::span<float> buffer, QString &error)
{
    FieldReader reader(bytes);
    QString header;
    if (!reader.NextText(header, error) || !reader.NextText(header, error))
        return false;
    // The pair of the last point ends the reading; a pair beyond the waveform (a slot from 1024
    // on) is stored and reading goes on.
    int last = 0;
    while (last != kWaveFileLastIndex && !reader.AtEnd()) {
        int index = 0;
        if (!reader.NextInt(index, error))
            return false;
        if (index < 0 || size_t(index) >= buffer.size()) {
            error = kSubscriptOutOfRange;
            return false;
        }
        float value = 0;
        if (!reader.NextSingle(value, error))
            return false;
        buffer[size_t(index)] = value;
        last = index;
    }
    return true;
}

bool ReadWaveFile(const QString &path, std::span<float> buffer, QString &error)
{
    QByteArray bytes;
    if (!ReadDataFile(path, bytes, error))
        return false;
    return ReadWaveFileData(bytes, buffer, error);
}

bool WaveNameFromPath(const QString &path, QString &name, QString &error)
{
    const QString file = FileNameFromPath(path);
    const qsizetype point = file.indexOf(QLatin1Char('.'));
    if (point < 0) {
        error = kInvalidArgument;
        return false;
    }
    name = file.left(point).toUpper();
    return true;
}
