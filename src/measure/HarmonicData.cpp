// The harmonic analysis' data: reply parsing, period reconstruction, .hmd files, log lines.
#include "measure/HarmonicData.h"

#include <QLocale>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/SourceQueries.h"
#include "measure/MeasLog.h"
#include "platform/DataFile.h"
#include "platform/IniFile.h"
#include "station/MeasureGlobals.h"

namespace {

const QString kEnd = QStringLiteral("\r\n");

// Takes the first character of the locale's decimal point string and falls back to a point when
// that string is empty, so callers always get one character.
QChar LocaleDecimal()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

QString WithLocaleDecimal(QString text)
{
    // QString::number always writes a point, so every point in its text is the decimal one; for
    // example, "1.5" becomes "1,5" in a comma locale and "1.15E+02" becomes "1,15E+02".
    return text.replace(QLatin1Char('.'), LocaleDecimal());
}

QString Separator()
{
    return QString(QChar(gFieldSeparator));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Spectrum
// ---------------------------------------------------------------------------------------------

void StoreHarmonicReply(const QString &reply, HarmonicValues &values, const std::function<void(int)> &onValue)
{
    // The rest of the reply starts at from; fields are taken in place, not cut off one by one.
    qsizetype from = 0;
    // Once the rest without a comma has been converted, restKept stays set, the comma search
    // stops, and restValue is reused for every later harmonic without converting again.
    bool restKept = false;
    float restValue = 0;
    for (int n = 0; n <= kHarmonicLast; ++n) {
        const qsizetype comma = restKept ? -1 : reply.indexOf(QLatin1Char(','), from);
        // Only a field of at least one character is taken here; an empty field (comma == from) and
        // a missing comma (-1) both fall to the rest branch. For example, "1,2,3" stores 1 and 2
        // in harmonics 0 and 1, then 3 in harmonics 2 to 50. An empty reply or a trailing comma
        // stores nothing, calls onValue for nothing, and leaves the remaining entries as they
        // were.
        if (comma > from) {
            if (onValue)
                onValue(n);
            values[size_t(n)] = float(LeadingNumber(reply.sliced(from, comma - from)));
            from = comma + 1;
        } else if (from < reply.size()) {
            // The rest is kept: every later harmonic takes the same value.
            if (!restKept) {
                restValue = float(LeadingNumber(reply.sliced(from)));
                restKept = true;
            }
            if (onValue)
                onValue(n);
            values[size_t(n)] = restValue;
        }
    }
}

bool IsPossibleSpectrum(const QString &reply, Measured kind)
{
    // Leading or trailing white space alone does not make a reply: the trimmed text must be
    // non-empty and pass IsReplyText before any field is checked.
    if (reply.trimmed().isEmpty() || !IsReplyText(reply.trimmed()))
        return false;
    // The fields as StoreHarmonicReply takes them: each before a comma, then the rest whole.
    qsizetype from = 0;
    for (int n = 0; n <= kHarmonicLast && from < reply.size(); ++n) {
        const qsizetype comma = reply.indexOf(QLatin1Char(','), from);
        // An empty field makes StoreHarmonicReply convert the rest starting with that comma, so
        // the text after it is accepted without being checked.
        if (comma == from)
            return true;    // stores 0 from here on
        const QString field = comma > from ? reply.sliced(from, comma - from) : reply.sliced(from);
        if (!ReadingFromReply(field, kind))
            return false;
        if (comma < 0)
            return true;    // the rest is every later harmonic's value
        from = comma + 1;
    }
    // This is reached after all 51 fields ended in a comma, or when the reply ends right after a
    // comma (from == size), where StoreHarmonicReply stores nothing more.
    return true;
}

QString AcquisitionDateText(const QDateTime &moment)
{
    return moment.date().toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" , ")
        + moment.time().toString(QStringLiteral("hh:mm:ss"));
}

QString HarmonicDataTitle(int parameter, int phase)
{
    return (parameter == 0 ? QStringLiteral("Voltage phase ") : QStringLiteral("Current phase "))
        + QChar(u'A' + phase);
}

bool IsCurrentTitle(const QString &title)
{
    return title.left(7) == QLatin1String("Current");
}

std::array<float, kPeriodPoints> RebuildPeriod(const HarmonicTable &table)
{
    // atan(1) is pi/4, so eight times it is 2 pi.
    const double twoPi = 8 * std::atan(1.0);
    std::array<float, kPeriodPoints> y{};
    for (int k = 0; k < kPeriodPoints; ++k) {
        float sum = 0;
        for (int n = 1; n <= kHarmonicLast; ++n) {
            const float amplitude = table.Amplitude[size_t(n)];
            if (amplitude == 0)
                continue;
            double degrees = table.Phase[size_t(n)];
            // Only one turn is added, so -90 becomes 270, while an angle below -360 stays
            // negative.
            if (degrees < 0)
                degrees += 360;
            const float radians = float(degrees / 360 * twoPi);
            // k counts degrees of the fundamental, so harmonic n runs n*k degrees; for example, n
            // = 3 and k = 30 give 2 pi * 90 / 360 = pi/2 before the phase is added.
            sum = float(double(sum) + double(amplitude) * std::sin(twoPi * n * k / 360 + double(radians)));
        }
        y[size_t(k)] = sum;
    }
    return y;
}

// ---------------------------------------------------------------------------------------------
// Harmonic data file
// ---------------------------------------------------------------------------------------------

QString HmdFileText(const HmdData &data)
{
    QString text = QuotedField(data.date) + kEnd + QuotedField(data.title) + kEnd + DataFileNumber(data.frequency) + kEnd
        + (data.voltageThdRead ? DataFileNumber(data.voltageThd) : QString()) + QLatin1Char(',')
        + (data.currentThdRead ? DataFileNumber(data.currentThd) : QString()) + kEnd;
    // Four header lines plus one line per harmonic 0..50 (amplitude, phase) make the 55 lines.
    for (int n = 0; n <= kHarmonicLast; ++n)
        text += DataFileNumber(data.table.Amplitude[size_t(n)]) + QLatin1Char(',') + DataFileNumber(data.table.Phase[size_t(n)])
            + kEnd;
    return text;
}

// HmdField numbers fields from 0, so each error return is the number of fields read before the
// failing one; for example, a missing title returns 1.
int ReadHmdData(const QByteArray &bytes, HmdData &data, QString &error)
{
    FieldReader reader(bytes);
    if (!reader.NextText(data.date, error))
        return HMD_DATE;
    if (!reader.NextText(data.title, error))
        return HMD_TITLE;
    if (!reader.NextSingle(data.frequency, error))
        return HMD_FREQUENCY;
    // A distortion the source did not give is an empty field.
    struct {
        float *value;
        bool *read;
    } distortions[] = {{&data.voltageThd, &data.voltageThdRead}, {&data.currentThd, &data.currentThdRead}};
    for (int i = 0; i < 2; ++i) {
        QString field;
        bool quoted = false;
        if (!reader.NextItem(field, quoted, error))
            return HMD_VTHD + i;
        *distortions[i].read = !field.trimmed().isEmpty();
        *distortions[i].value = 0;
        // A non-empty field is read again through a fresh FieldReader over its Windows-1252 bytes,
        // so it follows the same number rules as the other fields. An empty field leaves the value
        // at 0 with its read flag cleared.
        if (*distortions[i].read && !FieldReader(ToWindows1252(field)).NextSingle(*distortions[i].value, error))
            return HMD_VTHD + i;
    }
    for (int n = 0; n <= kHarmonicLast; ++n) {
        if (!reader.NextSingle(data.table.Amplitude[size_t(n)], error))
            return HMD_FIRST_HARMONIC + 2 * n;
        if (!reader.NextSingle(data.table.Phase[size_t(n)], error))
            return HMD_FIRST_HARMONIC + 2 * n + 1;
    }
    return kHmdFields;
}

bool CheckHmdData(const HmdData &data, int fieldsRead, const QString &path, QString &error)
{
    const struct {
        int field;
        float value;
        const char *what;
    } checks[] = {{HMD_FREQUENCY, data.frequency, "frequency"},
                  {HMD_VTHD, data.voltageThd, "voltage distortion"},
                  {HMD_CTHD, data.currentThd, "current distortion"}};
    for (const auto &c : checks) {
        // Field c.field was read only when fieldsRead exceeds it; for example, fieldsRead = 3
        // (stopped at the voltage distortion) checks the frequency alone. An unread distortion
        // holds 0 and passes.
        if (fieldsRead > c.field && c.value < 0) {
            error = QStringLiteral("Invalid %1 %2 in %3: it is never negative. The file was not loaded.")
                        .arg(QLatin1String(c.what), QString::number(double(c.value)), path);
            return false;
        }
    }
    return true;
}

QString GeneralLocaleNumber(float value)
{
    // Seven significant digits in general form, so 4.56 gives "4.56" and then "4,56" in a comma
    // locale.
    return WithLocaleDecimal(QString::number(double(value), 'g', 7));
}

// ---------------------------------------------------------------------------------------------
// Harmonic log
// ---------------------------------------------------------------------------------------------

QString ScientificText(float value)
{
    return WithLocaleDecimal(QString::number(double(value), 'E', 2));
}

QString HarmonicLogHeader(const LogSettingsRec &settings)
{
    QStringList names;
    // Any Stamp other than 1 gets the single serial time column, matching BuildHarmonicLogLine,
    // which passes 0 to MeasLogStampFields for every such value.
    if (settings.Stamp == 1)
        names << QStringLiteral("Date") << QStringLiteral("Time");
    else
        names << QStringLiteral("Time_serial");
    names << QStringLiteral("Phase") << QStringLiteral("DC");
    // BuildHarmonicLogLine writes a phase angle for harmonic 0 too, so "blank" stands in the
    // column where DC's phase angle goes.
    if (settings.Enabled)
        names << QStringLiteral("blank");
    for (int n = 1; n <= kHarmonicLast; ++n) {
        names << QString::number(n);
        if (settings.Enabled)
            names << QStringLiteral("Phs%1").arg(n);
    }
    for (QString &name : names)
        name = QLatin1Char('"') + name + QLatin1Char('"');
    return names.join(Separator());
}

QString BuildHarmonicLogLine(const HarmonicTable &table, int phase, const LogSettingsRec &settings,
                             const QDateTime &now)
{
    QString line = MeasLogStampFields(now, settings.Stamp == 1 ? 1 : 0) + Separator() + QChar(u'A' + phase);
    for (int n = 0; n <= kHarmonicLast; ++n) {
        line += Separator() + ScientificText(table.Amplitude[size_t(n)]);
        if (settings.Enabled)
            line += Separator() + ScientificText(table.Phase[size_t(n)]);
    }
    return line;
}
