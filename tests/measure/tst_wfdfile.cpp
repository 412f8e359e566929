// Waveform data files: the lines written, the read back of every parameter at single precision,
// the count limits, and files that end early, hold no number or replace an older file.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "measure/WfdFile.h"
#include "support/FileBytes.h"

namespace {

WfdHeader Header()
{
    WfdHeader h;
    const char *captions[kReadoutCount] = {"V rms", "V dc", "V THD", "I rms", "I CF", "I THD", "Power", "PF"};
    const char *values[kReadoutCount] = {"115.02", "0.00", "0.12 %", "1.500", "1.414", "2.30 %", "172.50", "1.000"};
    for (int i = 0; i < kReadoutCount; ++i) {
        h.captions[size_t(i)] = QString::fromLatin1(captions[i]);
        h.readouts[size_t(i)] = QString::fromLatin1(values[i]);
    }
    h.offsetText = "-20";
    return h;
}

// A store whose trace of parameter holds distinct values that need all digits of a single.
TraceStore Store(int parameter, int count)
{
    // Sample i is sin(i·0.01)·169.705627 plus 1e-5·i. For example, i = 1 gives about 1.69703 +
    // 0.00001. The small ramp keeps neighbouring values apart in their low digits, and for the
    // first 4096 samples the peak stays below 170.
    TraceStore s;
    s.TraceLength = count;
    s.TraceTitle = TraceTitleFor(parameter, 1, QString());
    s.TraceTime = "05-19-2026 , 20:46:27";
    s.TracePeriod = 25.6f;
    // The span's size comes from the store and the parameter, not from count, so every slot of the
    // trace is filled.
    std::span<float> trace = s.Trace(parameter);
    for (size_t i = 0; i < trace.size(); ++i)
        trace[i] = float(std::sin(double(i) * 0.01) * 169.705627) + 1e-5f * float(i);
    return s;
}

// Decodes the file as Latin-1 and splits it on CR LF. The trailing CR LF is cut first so the split
// yields no empty last entry, and the list size equals the number of lines written.
QStringList Lines(const QString &path)
{
    QString text = QString::fromLatin1(FileBytes(path));
    if (text.endsWith("\r\n"))
        text.chop(2);
    return text.split("\r\n");
}

} // namespace

class TestWfdFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Every file lives in the one temporary folder owned by the test object. Data rows that reuse
    // a name overwrite the file of the row before.
    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void bothTraceLines()
    {
        const TraceStore s = Store(TP_BOTH, 256);
        QString error;
        QVERIFY(WriteWfdFile(Path("both.wfd"), Header(), s, TP_BOTH, error));
        const QByteArray bytes = FileBytes(Path("both.wfd"));
        // If each LF is counted once as part of a CR LF, no line ends with a bare LF.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));   // every line ends with CR LF
        const QStringList lines = Lines(Path("both.wfd"));
        QCOMPARE(lines.size(), 13 + 512);
        QCOMPARE(lines[0], QStringLiteral("\"V rms =\t115.02\""));
        QCOMPARE(lines[5], QStringLiteral("\"I THD =\t2.30 %\""));
        QCOMPARE(lines[8], QStringLiteral("\"05-19-2026 , 20:46:27\""));
        QCOMPARE(lines[9], QStringLiteral("\"Volt & Curr phase B\""));
        QCOMPARE(lines[10], QStringLiteral("256"));
        QCOMPARE(lines[11], QStringLiteral("\"-20\""));
        QCOMPARE(lines[12].toFloat(), 25.6f);
        // Voltage and current alternate.
        QCOMPARE(lines[13].toFloat(), s.BothTrace[0]);
        QCOMPARE(lines[14].toFloat(), s.BothTrace[256]);
        QCOMPARE(lines[15].toFloat(), s.BothTrace[1]);
    }

    // sampleLines is count times the number of traces in the file. For example, three-phase
    // voltage at 4096 gives 3 × 4096 = 12288.
    void readsBackWhatWasWritten_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sampleLines");
        QTest::newRow("voltage") << int(TP_VOLTAGE) << 4096 << 4096;
        QTest::newRow("current") << int(TP_CURRENT) << 256 << 256;
        QTest::newRow("power") << int(TP_POWER) << 1024 << 1024;
        QTest::newRow("both") << int(TP_BOTH) << 256 << 512;
        QTest::newRow("three-phase voltage") << int(TP_VOLT3) << 4096 << 12288;
        QTest::newRow("three-phase current") << int(TP_CURR3) << 512 << 1536;
    }
    void readsBackWhatWasWritten()
    {
        QFETCH(int, parameter);
        QFETCH(int, count);
        QFETCH(int, sampleLines);
        const TraceStore s = Store(parameter, count);
        QString error;
        QVERIFY(WriteWfdFile(Path("trace.wfd"), Header(), s, parameter, error));
        QCOMPARE(Lines(Path("trace.wfd")).size(), 13 + sampleLines);
        WfdData d;
        QVERIFY2(ReadWfdFile(Path("trace.wfd"), d, error), qPrintable(error));
        QCOMPARE(d.parameter, parameter);
        QCOMPARE(d.count, count);
        QCOMPARE(d.title, s.TraceTitle);
        QCOMPARE(d.time, s.TraceTime);
        // The period is compared exactly as a float, so the written text must carry enough digits
        // to rebuild the same single.
        QCOMPARE(d.period, s.TracePeriod);
        QCOMPARE(d.header.offsetText, QStringLiteral("-20"));
        QCOMPARE(d.header.readouts, Header().readouts);
        const std::span<const float> trace = s.Trace(parameter);
        QCOMPARE(int(d.samples.size()), sampleLines);
        // Laid out as in the store: block k of count samples each.
        const int blocks = sampleLines / count;
        for (int k = 0; k < blocks; ++k)
            for (int i = 0; i < count; ++i)
                QCOMPARE(d.samples[size_t(k * count + i)], trace[size_t(k * count + i)]);
        // Extremes are checked only for single-trace files, against TraceExtremes over the first
        // count samples.
        if (blocks == 1) {
            const auto [largest, smallest] = TraceExtremes(trace.first(size_t(count)));
            QCOMPARE(d.largest, largest);
            QCOMPARE(d.smallest, smallest);
        }
    }

    void readoutLineWithoutATab()
    {
        const TraceStore s = Store(TP_VOLTAGE, 256);
        QString error;
        QVERIFY(WriteWfdFile(Path("tab.wfd"), Header(), s, TP_VOLTAGE, error));
        QStringList lines = Lines(Path("tab.wfd"));
        lines[2] = "\"no tab here\"";
        WriteFileBytes(Path("tab.wfd"), lines.join("\r\n").toLatin1() + "\r\n");
        WfdData d;
        QVERIFY(ReadWfdFile(Path("tab.wfd"), d, error));
        QCOMPARE(d.header.readouts[2], QStringLiteral("no tab here"));
    }

    // The count line is raised to 5000, and 904 extra lines of 1e30 make 5000 sample lines in all.
    // A reader that took any of them would report a largest value far above 170 and a different
    // last sample.
    void countAbove4096ReadsTheFirst4096()
    {
        const TraceStore s = Store(TP_VOLTAGE, 4096);
        QString error;
        QVERIFY(WriteWfdFile(Path("big.wfd"), Header(), s, TP_VOLTAGE, error));
        QStringList lines = Lines(Path("big.wfd"));
        lines[10] = "5000";
        for (int i = 0; i < 904; ++i)
            lines << "1e30";
        WriteFileBytes(Path("big.wfd"), lines.join("\r\n").toLatin1() + "\r\n");
        WfdData d;
        QVERIFY2(ReadWfdFile(Path("big.wfd"), d, error), qPrintable(error));
        QCOMPARE(d.count, 4096);
        QCOMPARE(d.samples.back(), s.VoltTrace[4095]);
        QVERIFY(d.largest < 170);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("ends early") << "truncate";
        QTest::newRow("sample not a number") << "sample";
        QTest::newRow("count not a number") << "count";
        QTest::newRow("count 0") << "zero";
        QTest::newRow("missing file") << "missing";
    }
    void refusedFiles()
    {
        QFETCH(QString, change);
        const TraceStore s = Store(TP_VOLTAGE, 256);
        QString error;
        QVERIFY(WriteWfdFile(Path("bad.wfd"), Header(), s, TP_VOLTAGE, error));
        QStringList lines = Lines(Path("bad.wfd"));
        // Cutting to 200 lines leaves the 13 header lines and 187 of the 256 samples. "12,5" is a
        // comma-decimal text, not a number for this reader.
        if (change == "truncate")
            lines = lines.mid(0, 200);
        else if (change == "sample")
            lines[100] = "12,5";
        else if (change == "count")
            lines[10] = "many";
        else if (change == "zero")
            lines[10] = "0";
        // The file is rewritten even for the missing row and only then removed, so that row fails
        // on the absent path alone.
        WriteFileBytes(Path("bad.wfd"), lines.join("\r\n").toLatin1() + "\r\n");
        if (change == "missing")
            QFile::remove(Path("bad.wfd"));
        WfdData d;
        // 77 is a sentinel. A refused read must leave d untouched, not half filled.
        d.count = 77;
        error.clear();
        QVERIFY(!ReadWfdFile(Path("bad.wfd"), d, error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(d.count, 77);   // nothing of a refused file is handed out
    }

    void saveToAFolderThatIsNotThere()
    {
        QString error;
        // The folder under the temporary directory does not exist, so the write fails and must
        // explain why.
        QVERIFY(!WriteWfdFile(Path("no such folder/x.wfd"), Header(), Store(TP_VOLTAGE, 256), TP_VOLTAGE, error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestWfdFile)
#include "tst_wfdfile.moc"
