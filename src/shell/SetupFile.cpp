// The setup file (.stp): writing a steady-state record as five lines of numbers, and reading
// them back into a record only when the whole file has been read.
#include "shell/SetupFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/IniFile.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

QString IntText(int value)
{
    return QString::number(value);
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

const QString kPastEnd = QStringLiteral("Input past end of file");
const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");

// Reads the fields of a setup file one after another: a field ends at a comma or a line end,
// blanks around it are ignored, and empty lines between fields are skipped.
class FieldReader {
public:
    explicit FieldReader(const QByteArray &text) : mText(text) {}

    bool NextDouble(double &value, QString &error)
    {
        QByteArray field;
        if (!NextField(field, error))
            return false;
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
        if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) {
            error = kTypeMismatch;
            return false;
        }
        value = parsed;
        return true;
    }

    bool NextSingle(float &value, QString &error)
    {
        double parsed = 0;
        if (!NextDouble(parsed, error))
            return false;
        if (std::fabs(parsed) > std::numeric_limits<float>::max()) {
            error = kOverflow;
            return false;
        }
        value = static_cast<float>(parsed);
        return true;
    }

    // A whole-number field; a fraction is rounded to the nearest, halves to even.
    bool NextInt(int &value, QString &error)
    {
        double parsed = 0;
        if (!NextDouble(parsed, error))
            return false;
        const double rounded = std::nearbyint(parsed);
        if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max()) {
            error = kOverflow;
            return false;
        }
        value = static_cast<int>(rounded);
        return true;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

    bool NextField(QByteArray &field, QString &error)
    {
        // A new field begins after blanks; after a line end also after empty lines.
        while (mPos < mText.size() && (IsBlank(mText[mPos]) || (mAtLineStart && IsLineEnd(mText[mPos]))))
            ++mPos;
        if (mPos >= mText.size()) {
            error = kPastEnd;
            return false;
        }
        const qsizetype start = mPos;
        while (mPos < mText.size() && mText[mPos] != ',' && !IsLineEnd(mText[mPos]))
            ++mPos;
        field = mText.mid(start, mPos - start).trimmed();
        if (mPos < mText.size()) {
            mAtLineStart = IsLineEnd(mText[mPos]);
            ++mPos;
        }
        return true;
    }

    const QByteArray &mText;
    qsizetype mPos = 0;
    bool mAtLineStart = true;
};

// Reads the 29 fields that follow the model index, in the file's order.
bool ReadStateFields(FieldReader &in, SteadyStateRec &s, QString &error)
{
    if (!(in.NextSingle(s.Frequency, error) && in.NextInt(s.VoltageRange, error)
          && in.NextInt(s.DcMode, error) && in.NextInt(s.ThreePhase, error)
          && in.NextInt(s.CurrentProtection, error) && in.NextInt(s.OutputOn, error)
          && in.NextSingle(s.ClDelay, error) && in.NextInt(s.ExternalSense, error)
          && in.NextInt(s.SenseCouplingDc, error) && in.NextInt(s.AlcMode, error)
          && in.NextInt(s.IvraEngaged, error) && in.NextInt(s.RiMode, error)
          && in.NextInt(s.RiLevelHigh, error)))
        return false;
    for (PhaseSettingsRec &p : s.Phase) {
        if (!(in.NextSingle(p.Voltage, error) && in.NextSingle(p.CurrentLimit, error)
              && in.NextSingle(p.PhaseAngle, error) && in.NextInt(p.Waveform, error)
              && in.NextInt(p.ClipLevel, error)))
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------------------------

QString SetupFileText(int modelIndex, const SteadyStateRec &s)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = IntText(modelIndex) + crlf;
    const QStringList line2 = {
        ShortestSingleText(s.Frequency), IntText(s.VoltageRange), IntText(s.DcMode), IntText(s.ThreePhase),
        IntText(s.CurrentProtection), IntText(s.OutputOn), ShortestSingleText(s.ClDelay),
        IntText(s.ExternalSense), IntText(s.SenseCouplingDc), IntText(s.AlcMode),
        IntText(s.IvraEngaged), IntText(s.RiMode), IntText(s.RiLevelHigh)};
    text += line2.join(QLatin1Char(',')) + crlf;
    for (const PhaseSettingsRec &p : s.Phase) {
        const QStringList line = {ShortestSingleText(p.Voltage), ShortestSingleText(p.CurrentLimit),
                                  ShortestSingleText(p.PhaseAngle), IntText(p.Waveform), IntText(p.ClipLevel)};
        text += line.join(QLatin1Char(',')) + crlf;
    }
    return text;
}

bool ParseSetupFileModel(const QByteArray &text, int &modelIndex, QString &error)
{
    FieldReader in(text);
    return in.NextInt(modelIndex, error);
}

bool ParseSetupFileText(const QByteArray &text, int &modelIndex, SteadyStateRec &state,
                        QString &error)
{
    FieldReader in(text);
    int model = 0;
    SteadyStateRec read = state;   // taken only when every field has been read
    if (!in.NextInt(model, error) || !ReadStateFields(in, read, error))
        return false;
    modelIndex = model;
    state = read;
    return true;
}

bool ReadSetupFileBytes(const QString &path, QByteArray &text, QString &error)
{
    QFile file(path);
    if (!file.exists()) {
        error = QStringLiteral("File not found: ") + path;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool WriteSetupFile(const QString &path, int modelIndex, const SteadyStateRec &state,
                    QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    file.write(ToWindows1252(SetupFileText(modelIndex, state)));
    if (!file.commit()) {
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
