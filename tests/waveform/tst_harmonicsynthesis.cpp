// Harmonic synthesis without a window: the synthesised period and its rescale, the fundamental's
// floor, the spectrum values, the .hwv table file (layout, reading back, short and long files)
// and the waveform file written beside a table.
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cmath>
#include <numeric>

#include "link/Waveforms.h"
#include "support/FileBytes.h"
#include "waveform/HarmonicSynthesis.h"
#include "waveform/HarmonicTableFile.h"
#include "waveform/WaveFile.h"

namespace {

using Wave = std::array<float, kSynthPoints>;
constexpr float kPeak150 = 212.13203f;   // sqrt(2) x 150 V

// A table of (harmonic, amplitude, phase) rows; harmonic 1 is the fundamental.
HarmonicCells Table(const QList<std::tuple<int, QString, QString>> &rows)
{
    HarmonicCells cells;
    for (const auto &[n, amplitude, phase] : rows) {
        // Odd harmonic n goes to odd[(n-1)/2] and even n to even[n/2-1], so 1 and 49 land in
        // odd[0] and odd[24], and 2 and 50 in even[0] and even[24]; a repeated n overwrites the
        // earlier row.
        HarmonicRow &row = n % 2 ? cells.odd[size_t((n - 1) / 2)] : cells.even[size_t(n / 2 - 1)];
        row = {amplitude, phase};
    }
    return cells;
}

Wave Synth(const HarmonicCells &cells, float peak = kPeak150)
{
    Wave wave;
    // The 99 fill makes any sample that SynthesizeHarmonics leaves unwritten show up, so the
    // all-zero check on an empty table proves the zeros were written.
    wave.fill(99);
    SynthesizeHarmonics(cells, peak, wave);
    return wave;
}

double Mean(const Wave &w)
{
    // Sums in double over all kSynthPoints samples, then divides by that count.
    return std::accumulate(w.begin(), w.end(), 0.0) / kSynthPoints;
}

// The tolerance is inclusive: a difference equal to it still counts as near.
bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

} // namespace

// Registering the type lets HarmonicCells be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(HarmonicCells)

class TestHarmonicSynthesis : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // ---- Synthesis ----

    void fundamentalOnlyOn150V()
    {
        // With 1024 points per period and no phase, sample 128 sits at 45 degrees, so 212.132 x
        // sin 45 = 150; sample 256 is the crest and 768 the trough.
        const Wave w = Synth(Table({{1, "100.00", ""}}));
        QCOMPARE(w[0], 0.0f);
        QVERIFY(Near(w[128], 150.0, 0.001));
        QCOMPARE(w[256], kPeak150);
        QVERIFY(Near(w[512], 0.0, 0.0001));
        QCOMPARE(w[768], -kPeak150);
        // A full sine's RMS is its peak over sqrt 2, so the 150 V setting comes back as 150.
        QVERIFY(Near(WaveformRms(1.0f, kSynthPoints - 1, w), 150.0, 0.001));
    }

    void secondHarmonicShiftsTheMean()
    {
        const Wave w = Synth(Table({{1, "100", ""}, {2, "50", "90"}}));
        // The rescale maps the raw minimum and maximum onto minus and plus the peak, so both
        // extremes equal it exactly even though the raw sum is lopsided.
        QCOMPARE(*std::max_element(w.begin(), w.end()), kPeak150);
        QCOMPARE(*std::min_element(w.begin(), w.end()), -kPeak150);
        // Before the rescale the span is -1.5 .. 0.75 and sample 0 is 0.5.
        QVERIFY(Near(w[0], 212.13203 * 2 * (0.5 + 0.375) / 2.25, 0.001));
        QVERIFY(Near(w[0], 164.99, 0.01));
        // The raw sum averages 0, so after the same mapping the mean is 212.13 x 2 x 0.375 / 2.25
        // = 70.71.
        QVERIFY2(Near(Mean(w), 70.71, 0.01), qPrintable(QString::number(Mean(w))));
    }

    void thirdHarmonicAloneGivesThreeCycles()
    {
        // A lone harmonic is symmetric, so the rescale is a pure scaling; harmonic 3 gives three
        // cycles per period and a blank phase acts as 0.
        const Wave w = Synth(Table({{3, "100", ""}}));
        for (int k = 0; k < kSynthPoints; ++k)
            QVERIFY(Near(w[size_t(k)], kPeak150 * std::sin(3 * 2 * M_PI * k / 1024.0), 0.001));
    }

    void equalTables_data()
    {
        QTest::addColumn<HarmonicCells>("a");
        QTest::addColumn<HarmonicCells>("b");
        // Phase is read in degrees, so -90 and 270 match; an amplitude that is not a number counts
        // as 0; a row with no amplitude has its phase ignored; halving every amplitude changes
        // nothing because the rescale fixes the peak.
        QTest::newRow("-90 is 270") << Table({{1, "100", ""}, {5, "30", "-90"}}) << Table({{1, "100", ""}, {5, "30", "270"}});
        QTest::newRow("no number is 0") << Table({{1, "100", ""}, {4, "abc", "45"}}) << Table({{1, "100", ""}});
        QTest::newRow("phase of an empty row unread") << Table({{1, "100", ""}, {7, "", "xyz"}}) << Table({{1, "100", ""}});
        QTest::newRow("only ratios count") << Table({{1, "50", ""}, {2, "25", "10"}}) << Table({{1, "100", ""}, {2, "50", "10"}});
    }
    void equalTables()
    {
        QFETCH(HarmonicCells, a);
        QFETCH(HarmonicCells, b);
        const Wave wa = Synth(a);
        const Wave wb = Synth(b);
        for (int k = 0; k < kSynthPoints; ++k)
            QVERIFY2(Near(wa[size_t(k)], wb[size_t(k)], 0.0005), qPrintable(QString::number(k)));
    }

    void emptyTableGivesZeros()
    {
        // An empty table must give zeros, rather than leaving the 99 fill or dividing by a zero
        // span.
        const Wave w = Synth(HarmonicCells{});
        QVERIFY(std::all_of(w.begin(), w.end(), [](float v) { return v == 0; }));
        QCOMPARE(WaveformRms(1.0f, kSynthPoints - 1, w), 0.0f);
    }

    void eachRowLetsInputThrough()
    {
        int calls = 0;
        Wave w;
        // The fourth argument is a callback, and it runs once per table row whatever the rows
        // hold, even with only the fundamental filled.
        SynthesizeHarmonics(Table({{1, "100", ""}}), kPeak150, w, [&] { ++calls; });
        QCOMPARE(calls, kHarmonicRows);
    }

    // ---- Fundamental floor and spectrum ----

    void fundamentalFloor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("below");
        // The floor lies at 50: anything strictly below it, an empty cell or unreadable text all
        // count as below.
        QTest::newRow("20") << "20.00" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("no number") << "abc" << true;
        QTest::newRow("49.99") << "49.99" << true;
        QTest::newRow("50") << "50.00" << false;
        QTest::newRow("100") << "100.00" << false;
    }
    void fundamentalFloor()
    {
        QFETCH(QString, text);
        QFETCH(bool, below);
        QCOMPARE(FundamentalBelowFloor(text), below);
    }

    void fundamentalFloorReadsTheLocalesComma()
    {
        // The default locale is saved and then restored before the checks, because a failed
        // QVERIFY returns at once and would leave the German default for later tests.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Under the German locale the comma is the decimal sign, so 49,50 reads as 49.5.
        const bool below = FundamentalBelowFloor(QStringLiteral("49,50"));
        const bool above = FundamentalBelowFloor(QStringLiteral("60,25"));
        QLocale::setDefault(saved);
        QVERIFY(below);
        QVERIFY(!above);
    }

    void spectrumValuesOddThenEven()
    {
        // Odd harmonics 1 to 49 fill indices 0 to 24 and even ones 2 to 50 fill 25 to 49, so
        // harmonic 2 is at 25, 49 at 24 and the unreadable 50 gives 0 at 49; the total is 100 + 30
        // + 7.5 = 137.5.
        const QVector<double> v = SpectrumValues(Table({{1, "100.00", ""}, {2, "30", ""}, {49, "7.5", ""}, {50, "x", ""}}));
        QCOMPARE(v.size(), 50);
        QCOMPARE(v[0], 100.0);
        QCOMPARE(v[24], 7.5);
        QCOMPARE(v[25], 30.0);
        QCOMPARE(v[49], 0.0);
        QCOMPARE(std::accumulate(v.begin(), v.end(), 0.0), 137.5);
    }

    // ---- Table file ----

    void defaultTableLayout()
    {
        const QString text = HarmonicTableText(Table({{1, "100.00", ""}}));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Every line ends in CRLF, so splitting yields an empty string after the last one.
        QCOMPARE(lines.size(), 26);   // 25 lines, each ended
        // Each line has four quoted fields, and the fundamental's amplitude text is the first
        // field of the first line, copied unchanged.
        QCOMPARE(lines[0], QStringLiteral("\"100.00\",\"\",\"\",\"\""));
        for (int i = 1; i < 25; ++i)
            QCOMPARE(lines[i], QStringLiteral("\"\",\"\",\"\",\"\""));
        QCOMPARE(lines[25], QString());
    }

    void writtenAndReadBack()
    {
        // The cells hold commas, blanks, non-numeric text and 360; they are kept as text, so each
        // must come back exactly as written.
        HarmonicCells cells = Table({{1, "100,00", "-12,50"}, {2, "3.25", ""}, {3, "", "90.00"}, {49, "1.00", "2.00"}, {50, "x y", "360"}});
        const QString path = dir.filePath("my.tables/Square5.hwv");
        QVERIFY(QDir().mkpath(dir.filePath("my.tables")));
        QString error;
        QVERIFY2(WriteHarmonicTable(path, cells, error), qPrintable(error));
        QCOMPARE(QString::fromLatin1(FileBytes(path)), HarmonicTableText(cells));
        // Harmonic 5 is preset to "9", and the written table leaves it empty, so a match proves
        // that reading replaced it.
        HarmonicCells back = Table({{5, "9", "9"}});
        QCOMPARE(ReadHarmonicTable(path, back, error), kHarmonicRows);
        for (int r = 0; r < kHarmonicRows; ++r) {
            QCOMPARE(back.odd[size_t(r)].amplitude, cells.odd[size_t(r)].amplitude);
            QCOMPARE(back.odd[size_t(r)].phase, cells.odd[size_t(r)].phase);
            QCOMPARE(back.even[size_t(r)].amplitude, cells.even[size_t(r)].amplitude);
            QCOMPARE(back.even[size_t(r)].phase, cells.even[size_t(r)].phase);
        }
    }

    void shortAndLongFiles_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("lineFeedsOnly");
        // 24 lines give 24 rows with an error, a 26th line is ignored without error, LF-only
        // endings still read all rows, and an empty file reads none.
        QTest::newRow("24 lines") << 24 << 24 << false;
        QTest::newRow("26 lines") << 26 << 25 << false;
        QTest::newRow("25 lines, LF only") << 25 << 25 << true;
        QTest::newRow("empty file") << 0 << 0 << false;
    }
    void shortAndLongFiles()
    {
        QFETCH(int, lines);
        QFETCH(int, rows);
        QFETCH(bool, lineFeedsOnly);
        QByteArray bytes;
        // The first field of line i is i, so odd row r must end up holding r + 1.
        for (int i = 1; i <= lines; ++i)
            bytes += "\"" + QByteArray::number(i) + "\",\"1\",\"2\",\"3\"" + (lineFeedsOnly ? "\n" : "\r\n");
        // Harmonic 49 is odd[24], the last row, so "keep" shows whether a short file left it
        // alone.
        HarmonicCells cells = Table({{49, "keep", "me"}});
        QString error;
        QCOMPARE(ReadHarmonicTableData(bytes, cells, error), rows);
        // The error text is empty exactly when all rows were read.
        QCOMPARE(error.isEmpty(), rows == kHarmonicRows);
        if (rows < kHarmonicRows)
            QCOMPARE(error, QStringLiteral("Input past end of file"));
        for (int r = 0; r < rows; ++r)
            QCOMPARE(cells.odd[size_t(r)].amplitude, QString::number(r + 1));
        // Row 25 keeps what it held unless the file had it.
        QCOMPARE(cells.odd[24].amplitude, rows == kHarmonicRows ? QStringLiteral("25") : QStringLiteral("keep"));
    }

    void missingFileReadsNoRows()
    {
        HarmonicCells cells;
        QString error;
        QCOMPARE(ReadHarmonicTable(dir.filePath("none.hwv"), cells, error), 0);
        QVERIFY(!error.isEmpty());
    }

    // ---- Waveform file beside a table ----

    void wavePath_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("wave");
        // The rows show the last four characters of the file name replaced by .abw, so tab.table
        // keeps tab.t, while a name shorter than that gets .abw appended instead of losing part of
        // its folder.
        QTest::newRow("hwv") << "/data/flat.hwv" << "/data/flat.abw";
        QTest::newRow("txt") << "/data/tab.txt" << "/data/tab.abw";
        QTest::newRow("table") << "/data/tab.table" << "/data/tab.t.abw";
        QTest::newRow("abw itself") << "/data/x.abw" << "/data/x.abw";
        QTest::newRow("short name not cut into its folder") << "/data/a.b" << "/data/a.b.abw";
        QTest::newRow("folder with a point") << "/my.tables/flat.hwv" << "/my.tables/flat.abw";
    }
    void wavePath()
    {
        QFETCH(QString, table);
        QFETCH(QString, wave);
        QCOMPARE(SynthWavePath(table), wave);
    }

    void waveFileIsNormalised()
    {
        const Wave w = Synth(Table({{1, "100", ""}}));
        const QString path = dir.filePath("flat.abw");
        QString error;
        // The file stores the points divided by the peak, so the crest and trough read back as 1
        // and -1 and every point equals w divided by the peak.
        QVERIFY2(WriteSynthesizedWave(path, w, kPeak150, error), qPrintable(error));
        std::array<float, 4096> back{};
        QVERIFY2(ReadWaveFile(path, back, error), qPrintable(error));
        QCOMPARE(back[256], 1.0f);
        QCOMPARE(back[768], -1.0f);
        for (int k = 0; k < kSynthPoints; ++k)
            QCOMPARE(back[size_t(k)], w[size_t(k)] / kPeak150);
        // The first line is the quoted path followed by a quoted blank, ending in CRLF.
        QVERIFY(FileBytes(path).startsWith("\"" + path.toLatin1() + "\",\" \"\r\n"));
        // Without a peak (no source limits known) the points are 0, never a division by zero.
        QVERIFY(WriteSynthesizedWave(path, w, 0.0f, error));
        QVERIFY(ReadWaveFile(path, back, error));
        QVERIFY(std::all_of(back.begin(), back.begin() + kSynthPoints, [](float v) { return v == 0; }));
    }
};

QTEST_MAIN(TestHarmonicSynthesis)
#include "tst_harmonicsynthesis.moc"
