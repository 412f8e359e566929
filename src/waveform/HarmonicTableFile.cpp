// Harmonic table files: writer, reader and the waveform file written beside a table.
#include "waveform/HarmonicTableFile.h"

#include <QLatin1Char>
#include <vector>

#include "link/Helpers.h"
#include "platform/DataFile.h"
#include "platform/DataFolders.h"
#include "waveform/WaveFile.h"

const QString kLastSaveFile = QStringLiteral("lastsave.$$$");

QString LastSaveFilePath()
{
    return UserDataPath(kLastSaveFile);
}

namespace {

const QString kEnd = QStringLiteral("\r\n");
constexpr int kWaveSuffixCut = 4;   // the characters of ".hwv" that the waveform file replaces

} // namespace

QString HarmonicTableText(const HarmonicCells &cells)
{
    QString text;
    // Line r+1 carries odd row r and even row r, so the first line holds the fields of harmonics 1
    // and 2.
    for (int r = 0; r < kHarmonicRows; ++r) {
        const HarmonicRow &odd = cells.odd[size_t(r)];
        const HarmonicRow &even = cells.even[size_t(r)];
        text += QuotedField(odd.amplitude) + QLatin1Char(',') + QuotedField(odd.phase) + QLatin1Char(',')
            + QuotedField(even.amplitude) + QLatin1Char(',') + QuotedField(even.phase) + kEnd;
    }
    return text;
}

bool WriteHarmonicTable(const QString &path, const HarmonicCells &cells, QString &error)
{
    return WriteDataFile(path, HarmonicTableText(cells), error);
}

int ReadHarmonicTableData(const QByteArray &bytes, HarmonicCells &cells, QString &error)
{
    FieldReader reader(bytes);
    for (int r = 0; r < kHarmonicRows; ++r) {
        // A row goes into the table only when all four of its fields were read.
        HarmonicRow odd;
        HarmonicRow even;
        // The first field that fails stops the read with its reason in error, and r counts the
        // complete rows already stored. A file that ends inside the third row returns 2, with rows
        // 1 and 2 filled.
        if (!reader.NextText(odd.amplitude, error) || !reader.NextText(odd.phase, error)
            || !reader.NextText(even.amplitude, error) || !reader.NextText(even.phase, error))
            return r;
        cells.odd[size_t(r)] = odd;
        cells.even[size_t(r)] = even;
    }
    // Any data after the 25th line is ignored.
    return kHarmonicRows;
}

int ReadHarmonicTable(const QString &path, HarmonicCells &cells, QString &error)
{
    QByteArray bytes;
    // A file that cannot be read returns 0 and leaves cells untouched.
    if (!ReadDataFile(path, bytes, error))
        return 0;
    return ReadHarmonicTableData(bytes, cells, error);
}

QString SynthWavePath(const QString &tablePath)
{
    const QString name = FileNameFromPath(tablePath);
    // A name of four characters or fewer gets ".abw" appended, so chopping never eats into the
    // folder part: "/d/x.h" gives "/d/x.h.abw".
    if (name.size() <= kWaveSuffixCut)
        return tablePath + QStringLiteral(".abw");
    return tablePath.chopped(kWaveSuffixCut) + QStringLiteral(".abw");
}

bool WriteSynthesizedWave(const QString &path, std::span<const float> wave, float peakVolts, QString &error)
{
    // The output is always 1024 points: a shorter wave leaves trailing zeros and a longer one is
    // cut off.
    std::vector<float> normalised(size_t(kSynthPoints), 0.0f);
    // A zero peak leaves every point 0 instead of dividing by zero; otherwise a sample of 5 V with
    // a peak of 10 is written as 0.5.
    if (peakVolts != 0)
        for (size_t k = 0; k < normalised.size() && k < wave.size(); ++k)
            normalised[k] = wave[k] / peakVolts;
    return WriteWaveFile(path, normalised, error);
}
