// Waveform data files (.wfd): writer and reader.
#include "measure/WfdFile.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/IniFile.h"
#include "platform/WholeFile.h"

namespace {

// Every field written ends with CR LF. The reader splits on LF and drops a trailing CR.
const QString kEnd = QStringLiteral("\r\n");

QString Quoted(const QString &text)
{
    // The reader takes text up to the next double quote, so the text read back is what lies
    // between this pair.
    return QLatin1Char('"') + text + QLatin1Char('"') + kEnd;
}

// The shortest text that reads back as the same single-precision value.
QString SingleText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Samples per line of the parameter's section and where each sits in the store's array:
// sample i of column k is at k x n + i.
int Columns(int parameter)
{
    switch (parameter) {
    // For TP_BOTH with n = 3, the store holds V0 V1 V2 I0 I1 I2, and the file lists them as V0 I0
    // V1 I1 V2 I2.
    case TP_BOTH: return 2;
    case TP_VOLT3:
    case TP_CURR3: return 3;
    default: return 1;
    }
}

// Reads the file's fields one line at a time.
class FieldReader {
public:
    explicit FieldReader(const QByteArray &bytes)
    {
        // The bytes are decoded as Windows-1252, matching the encoding WriteWfdFile uses to write
        // them.
        const QString text = FromWindows1252(bytes);
        m_lines = text.split(QLatin1Char('\n'));
        // The line end after the last field makes no line of its own.
        if (!m_lines.isEmpty() && m_lines.constLast().trimmed().isEmpty())
            m_lines.removeLast();
    }

    bool Text(QString &value, QString &error)
    {
        QString line;
        if (!Next(line, error))
            return false;
        const QString t = line.trimmed();
        // A quoted field is the text up to the next quote, or the rest of the line if there is
        // none. An unquoted field is the trimmed line.
        if (t.startsWith(QLatin1Char('"'))) {
            const qsizetype close = t.indexOf(QLatin1Char('"'), 1);
            value = close < 0 ? t.mid(1) : t.mid(1, close - 1);
        } else {
            value = t;
        }
        return true;
    }

    bool Number(float &value, QString &error, QString *asRead = nullptr)
    {
        QString line;
        if (!Next(line, error))
            return false;
        QByteArray t = line.trimmed().toLatin1();
        if (asRead)
            *asRead = QString::fromLatin1(t);
        // from_chars does not accept a leading '+', so it is removed before parsing.
        if (t.startsWith('+'))
            t.remove(0, 1);
        const char *end = t.constData() + t.size();
        const auto result = std::from_chars(t.constData(), end, value);
        // Empty text, trailing characters, infinity and NaN are all rejected. m_next has already
        // moved past the line, so it gives the line's 1-based number: the tenth line, at index 9,
        // reports 10.
        if (t.isEmpty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
            error = QStringLiteral("Type mismatch: line %1 holds no number.").arg(m_next);
            return false;
        }
        return true;
    }

private:
    bool Next(QString &line, QString &error)
    {
        if (m_next >= m_lines.size()) {
            error = QStringLiteral("Input past end of file");
            return false;
        }
        line = m_lines[m_next++];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        return true;
    }

    QStringList m_lines;
    int m_next = 0;
};

} // namespace

bool WriteWfdFile(const QString &path, const WfdHeader &header, const TraceStore &store, int parameter,
                  QString &error)
{
    QString text;
    for (int i = 0; i < kReadoutCount; ++i)
        text += Quoted(header.captions[i] + QStringLiteral(" =\t") + header.readouts[i]);
    // The count written is held to 0..kTraceSamples, and that same n is used to index the columns
    // below.
    const int n = std::clamp(store.TraceLength, 0, kTraceSamples);
    text += Quoted(store.TraceTime);
    text += Quoted(store.TraceTitle);
    text += QString::number(n) + kEnd;
    text += Quoted(header.offsetText);
    text += SingleText(store.TracePeriod) + kEnd;
    const std::span<const float> trace = store.Trace(parameter);
    // A parameter without an array still writes every header field and the count, but no samples.
    if (!trace.empty()) {
        const int columns = Columns(parameter);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < columns; ++k)
                text += SingleText(trace[size_t(k * n + i)]) + kEnd;
    }

    return ReplaceFile(path, ToWindows1252(text), error);
}

bool ReadWfdFile(const QString &path, WfdData &data, QString &error)
{
    QByteArray bytes;
    if (ReadWholeFile(path, kMaxDataFileBytes, true, bytes, error) != WholeFileRead::Read)
        return false;
    FieldReader in(bytes);
    WfdData d;
    for (int i = 0; i < kReadoutCount; ++i) {
        QString line;
        if (!in.Text(line, error))
            return false;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Only the text after the first tab is kept. The caption before it is ignored, because the
        // window uses its own captions.
        d.header.readouts[i] = tab < 0 ? line : line.mid(tab + 1);
    }
    float count = 0;
    if (!in.Text(d.time, error) || !in.Text(d.title, error) || !in.Number(count, error)
        || !in.Text(d.header.offsetText, error) || !in.Number(d.period, error, &d.header.periodText))
        return false;
    // The count is rounded to the nearest whole number, so 2.6 reads as 3. Zero and negative
    // counts are rejected.
    const double whole = std::nearbyint(double(count));
    if (whole < 1) {
        error = QStringLiteral("The file holds no samples (count %1).").arg(whole);
        return false;
    }
    // The count is capped at kTraceSamples, so samples beyond that are never read.
    d.count = int(std::min<double>(whole, kTraceSamples));
    d.parameter = ParameterOfTitle(d.title);
    const int columns = Columns(d.parameter);
    // Zero-filled to columns × count and then filled column by column, so sample i of column k
    // ends at k × count + i, as in the store.
    d.samples.assign(size_t(columns * d.count), 0.0f);
    for (int i = 0; i < d.count; ++i)
        for (int k = 0; k < columns; ++k)
            if (!in.Number(d.samples[size_t(k * d.count + i)], error))
                return false;
    // Extremes are found only for one-column traces; for the others, largest and smallest stay 0.
    if (columns == 1)
        std::tie(d.largest, d.smallest) = TraceExtremes(d.samples);
    // Data is replaced only here, after every field has been read.
    data = std::move(d);
    return true;
}
