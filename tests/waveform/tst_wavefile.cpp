// Arbitrary waveform files: the written layout, reading back bit for bit, the reading rule's
// stops and failures, a .csv file without a header, and the name a file gives.
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cmath>

#include "support/FileBytes.h"
#include "waveform/WaveFile.h"

namespace {

using Buffer = std::array<float, 4096>;

// Tests fill with -7 so any slot the reader leaves untouched can be recognised.
Buffer Filled(float value)
{
    Buffer b;
    b.fill(value);
    return b;
}

// "header" then "i,value" lines for the given pairs.
QByteArray Pairs(const QList<QPair<QByteArray, QByteArray>> &pairs, bool header = true)
{
    // The header line is a quoted path and a quoted blank; header false models a .csv file that
    // has none.
    QByteArray text = header ? QByteArray("\"C:\\w.abw\",\" \"\r\n") : QByteArray();
    for (const auto &p : pairs)
        text += p.first + "," + p.second + "\r\n";
    return text;
}

} // namespace

class TestWaveFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void writtenAndReadBack()
    {
        Buffer values{};
        for (int i = 0; i < kWaveFilePoints; ++i)
            values[size_t(i)] = float(std::sin(2 * M_PI * i / 1024.0) * 0.987654321 + (i == 7 ? 1e-9 : 0));
        values[1024] = 5;   // beyond the waveform: not written
        const QString path = dir.filePath("my.folder/My.Wave.abw");
        QVERIFY(QDir().mkpath(dir.filePath("my.folder")));
        QString error;
        QVERIFY2(WriteWaveFile(path, values, error), qPrintable(error));
        const QStringList lines = QString::fromLatin1(FileBytes(path)).split("\r\n");
        QCOMPARE(lines.size(), 1026);   // 1025 lines, each ended
        QCOMPARE(lines[0], "\"" + path + "\",\" \"");
        QCOMPARE(lines[1], "0,0");
        QCOMPARE(lines[1024].section(',', 0, 0), "1023");
        QCOMPARE(lines[1025], QString());
        for (const QString &line : lines.mid(1, 1024))
            QVERIFY2(!line.contains(' ') && !line.contains("e"), qPrintable(line));

        Buffer back = Filled(-7);
        QVERIFY2(ReadWaveFile(path, back, error), qPrintable(error));
        QCOMPARE(std::memcmp(back.data(), values.data(), kWaveFilePoints * sizeof(float)), 0);
        // Reading fills only the waveform's points, so slot 1024 keeps its -7.
        QCOMPARE(back[1024], -7.0f);
        QString name;
        QVERIFY(WaveNameFromPath(path, name, error));
        // The name is the file name up to its first point, upper-cased, so the folder's point
        // plays no part.
        QCOMPARE(name, "MY");
    }

    // Saving over a file replaces it entirely.
    void saveOverAnOldFile()
    {
        const QString path = dir.filePath("over.abw");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        Buffer values{};
        QString error;
        QVERIFY(WriteWaveFile(path, values, error));
    QVERIFY(!FileBytes(path).contains(QByteArray(16, 'x')));   // none of the old bytes (a short x may be in the file's own text)
    }

    void readingRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("changed");   // slots that took a new value
        QTest::addColumn<QList<int>>("kept");      // slots that keep the old one

        QList<QPair<QByteArray, QByteArray>> half;
        for (int i = 0; i <= 511; ++i)
            half << qMakePair(QByteArray::number(i), QByteArray("0.25"));
        // Pairs 0 to 511 then the end of the file is a normal stop, and the later slots keep their
        // values.
        QTest::newRow("data stop after 511") << Pairs(half) << true << QList<int>{0, 511} << QList<int>{512, 1023};
        // A pair for index 1023 ends the reading, so the pair after it is ignored.
        QTest::newRow("1023 ends the reading") << Pairs({{"1023", "0.25"}, {"5", "0.25"}}) << true
                                               << QList<int>{1023} << QList<int>{5};
        QTest::newRow("2000 fills its slot, reading goes on") << Pairs({{"2000", "0.25"}, {"6", "0.25"}}) << true
                                                              << QList<int>{2000, 6} << QList<int>{};
        // Pairs may come in any order, and an index is rounded, so 2.6 fills slot 3.
        QTest::newRow("any order, rounded index") << Pairs({{"9", "0.25"}, {"2.6", "0.25"}}) << true
                                                  << QList<int>{9, 3} << QList<int>{2};
        // An index beyond the buffer or below 0, a value that is not a number, and a file ending
        // inside a pair each fail; the pairs read before the failure stay and later ones are not
        // read.
        QTest::newRow("5000 stops with an error") << Pairs({{"4", "0.25"}, {"5000", "0.25"}, {"6", "0.25"}}) << false
                                                  << QList<int>{4} << QList<int>{6};
        QTest::newRow("-1 stops with an error") << Pairs({{"-1", "0.25"}}) << false << QList<int>{} << QList<int>{0};
        QTest::newRow("not a number") << Pairs({{"4", "0.25"}, {"5", "abc"}}) << false << QList<int>{4} << QList<int>{5};
        QTest::newRow("ends inside a pair") << QByteArray("\"x\",\" \"\r\n4,0.25\r\n5") << false
                                            << QList<int>{4} << QList<int>{5};
        // Without a header the first line is taken as the header, so pair 0 is lost.
        QTest::newRow("csv without header loses its first pair")
            << Pairs({{"0", "0.25"}, {"1", "0.25"}}, false) << true << QList<int>{1} << QList<int>{0};
    }
    void readingRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QList<int>, changed);
        QFETCH(QList<int>, kept);
        Buffer buffer = Filled(-7);
        QString error;
        QCOMPARE(ReadWaveFileData(text, buffer, error), ok);
        // The error text is empty exactly when the reading succeeds.
        QCOMPARE(error.isEmpty(), ok);
        for (int i : changed)
            QCOMPARE(buffer[size_t(i)], 0.25f);
        for (int i : kept)
            QCOMPARE(buffer[size_t(i)], -7.0f);
    }

    void missingFile()
    {
        Buffer buffer = Filled(-7);
        QString error;
        QVERIFY(!ReadWaveFile(dir.filePath("none.abw"), buffer, error));
        QVERIFY(!error.isEmpty());
        // A missing file fails before touching the buffer.
        QCOMPARE(buffer[0], -7.0f);
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("folders with points") << "/home/nina/.local/my.waves/Step.abw" << "STEP";
        QTest::newRow("csv") << "sine50.csv" << "SINE50";
        // Backslashes also count as folder separators, and a file name without a point gives no
        // name.
        QTest::newRow("Windows path") << "C:\\Waves\\ramp.up.abw" << "RAMP";
        QTest::newRow("no point in the file name") << "/tmp/my.folder/wave" << "";
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QString got = QStringLiteral("OLD");
        QString error;
        QCOMPARE(WaveNameFromPath(path, got, error), !name.isEmpty());
        // On failure the out parameter keeps its old value.
        QCOMPARE(got, name.isEmpty() ? QStringLiteral("OLD") : name);
    }
};

QTEST_GUILESS_MAIN(TestWaveFile)
#include "tst_wavefile.moc"
