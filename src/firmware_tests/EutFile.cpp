// The EUT measurement file.
#include "firmware_tests/EutFile.h"

#include <QStringList>
#include <span>

#include "platform/DataFile.h"

namespace {

// The five summary column titles, written as the file's first line. ReadEutFile skips exactly five
// texts before the summary values, so this count and that loop must change together.
const char *const kSummaryTitles[5] = {"Frequency", "Total VA", "Unbalance %", "Dist Limit %", "Pass/Fail"};
// Every line the writer makes ends in CR LF, titles and number lines alike.
const QString kLineEnd = QStringLiteral("\r\n");

// The phase index counts up from 'A': PhaseTitle(1, " Scalar Data") gives "Phase B Scalar Data",
// so phases 0..2 give A..C.
QString PhaseTitle(int phase, const char *what)
{
    return QStringLiteral("Phase ") + QChar(u'A' + phase) + QLatin1String(what);
}

// Each text goes through QuotedField and the fields are joined by commas into one CR LF line, so a
// single title becomes a line of one quoted field.
QString QuotedLine(const QStringList &texts)
{
    QStringList fields;
    for (const QString &t : texts)
        fields << QuotedField(t);
    return fields.join(QLatin1Char(',')) + kLineEnd;
}

// Takes any range of floats, a vector or a span, and writes each as DataFileNumber text,
// comma-separated, on one line.
template <typename Values> QString NumberLine(const Values &values)
{
    QStringList fields;
    fields.reserve(qsizetype(values.size()));
    for (float v : values)
        fields << DataFileNumber(v);
    return fields.join(QLatin1Char(',')) + kLineEnd;
}

} // namespace

QString TestFrequencyName(int index)
{
    static const char *const names[] = {"800_Hz", "600_Hz", "400_Hz", "360_Hz", "60_Hz"};
    return index >= 0 && index < 5 ? QString::fromLatin1(names[index]) : QStringLiteral("???_Hz");
}

// Writes the parts in a fixed order: titles, summary, then each phase's scalar title and texts,
// each phase's waveform, then each phase's current spectrum (and voltage spectrum). ReadEutFile
// reads in the same order, so both must change together.
QString EutFileText(const EutMeasurement &m, int scalarTexts, const EutFileShape &shape)
{
    // Clamped so that first(values) below stays inside each spectrum: a shape of 0 values still
    // writes 1, and one above kHarmonicEntries writes kHarmonicEntries.
    const size_t values = size_t(std::clamp(shape.spectrumValues, 1, kHarmonicEntries));
    // Clamped to 1..7 because each phase holds kEutMaxScalarTexts texts and begin() + scalarTexts
    // must stay inside them.
    scalarTexts = std::clamp(scalarTexts, 1, kEutMaxScalarTexts);
    QString text;
    QStringList titles;
    for (const char *t : kSummaryTitles)
        titles << QString::fromLatin1(t);
    text += QuotedLine(titles);
    text += QuotedLine(QStringList(m.Summary.begin(), m.Summary.end()));
    for (int p = 0; p < 3; ++p) {
        text += QuotedLine({PhaseTitle(p, " Scalar Data")});
        const auto &s = m.Scalars[size_t(p)];
        // Only the first scalarTexts texts of the phase are written; with the default 6 the
        // seventh (voltage THD) is left out.
        text += QuotedLine(QStringList(s.begin(), s.begin() + scalarTexts));
    }
    for (int p = 0; p < 3; ++p) {
        text += QuotedLine({PhaseTitle(p, " Waveform Data")});
        // The whole waveform vector is written, so its length is whatever the vector holds,
        // kEutWaveValues for a default measurement.
        text += NumberLine(m.Waveform[size_t(p)]);
    }
    for (int p = 0; p < 3; ++p) {
        text += QuotedLine({PhaseTitle(p, " Current Spectrum Data")});
        text += NumberLine(std::span<const float>(m.Spectrum[size_t(p)]).first(values));
        // A phase's voltage spectrum follows its own current spectrum, so the spectra alternate A
        // current, A voltage, B current and so on.
        if (shape.voltageSpectra) {
            text += QuotedLine({PhaseTitle(p, " Voltage Spectrum Data")});
            text += NumberLine(std::span<const float>(m.VoltageSpectrum[size_t(p)]).first(values));
        }
    }
    return text;
}

bool ReadEutFile(const QByteArray &bytes, EutMeasurement &m, bool arrays, QString &error, int scalarTexts,
                 const EutFileShape &shape, bool *spectrumFailed)
{
    // The same clamps as the writer, so a file written with a given shape and scalar count reads
    // back with the same ones.
    const size_t values = size_t(std::clamp(shape.spectrumValues, 1, kHarmonicEntries));
    // Cleared first, so every return below except the spectrum failure leaves it false.
    if (spectrumFailed)
        *spectrumFailed = false;
    scalarTexts = std::clamp(scalarTexts, 1, kEutMaxScalarTexts);
    FieldReader r(bytes);
    QString ignored;
    // The five summary titles are read and thrown away.
    for (int i = 0; i < 5; ++i)
        if (!r.NextText(ignored, error))
            return false;
    for (QString &s : m.Summary)
        if (!r.NextText(s, error))
            return false;
    // Each phase: its title, then scalarTexts texts; the phase's texts beyond that count keep what
    // m already held.
    for (auto &phase : m.Scalars) {
        if (!r.NextText(ignored, error))
            return false;
        for (int i = 0; i < scalarTexts; ++i)
            if (!r.NextText(phase[size_t(i)], error))
                return false;
    }
    // Without arrays, m's waveforms and spectra are left as the caller gave them.
    if (!arrays)
        return true;
    for (auto &wave : m.Waveform) {
        if (!r.NextText(ignored, error))
            return false;
        // Sized to kEutWaveValues, so each waveform record must hold exactly that many numbers for
        // the rest of the file to line up.
        wave.resize(kEutWaveValues);
        for (float &v : wave)
            if (!r.NextSingle(v, error))
                return false;
    }
    // The spectra in the file's order; a failure keeps what was read before it.
    std::vector<HarmonicValues *> spectra;
    // Built in the writer's order: current A, then voltage A when the shape has voltage spectra,
    // then B and C the same way.
    for (int p = 0; p < 3; ++p) {
        spectra.push_back(&m.Spectrum[size_t(p)]);
        if (shape.voltageSpectra)
            spectra.push_back(&m.VoltageSpectrum[size_t(p)]);
    }
    for (HarmonicValues *spectrum : spectra) {
        // A spectrum is its title followed by values numbers; the first item that fails stops it,
        // leaving that spectrum partly read and later ones untouched.
        bool ok = r.NextText(ignored, error);
        for (size_t k = 0; ok && k < values; ++k)
            ok = r.NextSingle((*spectrum)[k], error);
        if (!ok) {
            if (spectrumFailed)
                *spectrumFailed = true;
            return false;
        }
    }
    return true;
}
