// Waveform display logic without a window: the digitiser commands and fetch queries, the wait
// for a record, the time labels, titles and their parameters, the table rows of the printout and
// the traces made up without a source.
#include <QtTest>
#include <vector>

#include "link/Globals.h"
#include "measure/TraceGraph.h"
#include "measure/TracePrint.h"
#include "measure/TraceRules.h"
#include "measure/TraceStore.h"

class TestTraceRules : public QObject {
    Q_OBJECT
private slots:
    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // The period is given in microseconds and sent in seconds with seven decimals: 25.6 gives
        // 0.0000256.
        QTest::newRow("period in seconds, seven decimals") << SamplePeriodCommand(25.6f) << "sens:swe:tint 0.0000256";
        QTest::newRow("period of 200 us") << SamplePeriodCommand(200.0f) << "sens:swe:tint 0.0002000";
        // When the second argument is below 0.85, the offset is sent unchanged. From 0.85 on, it
        // is divided by 1000 and sent with three decimals: -20 gives -0.020.
        QTest::newRow("offset before 0.85 in ms") << SweepOffsetCommand(-20, 0.80f) << "sens:swe:offs -20";
        QTest::newRow("offset from 0.85 in s") << SweepOffsetCommand(-20, 1.00f) << "sens:swe:offs -0.020";
        QTest::newRow("offset 0 at 0.85") << SweepOffsetCommand(0, 0.85f) << "sens:swe:offs 0.000";
        // The phase text is read as a number and sent with one decimal. Text that is not a number
        // is sent as 0.0.
        QTest::newRow("trigger phase") << TriggerPhaseCommand("45") << "trig:sync:phas 45.0";
        QTest::newRow("trigger phase no number") << TriggerPhaseCommand("x") << "trig:sync:phas 0.0";
        // Phase index 2 selects instrument 3, one above the index, after uncoupling.
        QTest::newRow("phase C") << PhaseSelectCommand(2) << "inst:coup none;:inst:nsel 3";
        // Quantity 0 fetches voltage and 1 fetches current. 16 blocks from block 0 is the whole
        // buffer and is sent with no arguments; otherwise the arguments are the start block, then
        // the count.
        QTest::newRow("whole buffer bare") << ArrayFetchQuery(0, 16, 0) << "FETCH:ARR:volt?";
        QTest::newRow("8 blocks from 0") << ArrayFetchQuery(0, 8, 0) << "FETCH:ARR:volt? 0,8";
        QTest::newRow("current, 4 blocks from 2") << ArrayFetchQuery(1, 4, 2) << "FETCH:ARR:curr? 2,4";
        QTest::newRow("16 blocks from 1 is not the whole buffer") << ArrayFetchQuery(0, 16, 1) << "FETCH:ARR:volt? 1,16";
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(command, expected);
    }

    void commandsCarryAPointUnderACommaLocale()
    {
        // The previous default is saved and restored before the comparisons, so that a failure
        // does not leave German as the default.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString period = SamplePeriodCommand(25.6f);
        const QString offset = SweepOffsetCommand(-20, 1.0f);
        const QString phase = TriggerPhaseCommand("12.5");
        QLocale::setDefault(before);
        // Commands sent to the source keep a point whatever the default locale.
        QCOMPARE(period, QStringLiteral("sens:swe:tint 0.0000256"));
        QCOMPARE(offset, QStringLiteral("sens:swe:offs -0.020"));
        QCOMPARE(phase, QStringLiteral("trig:sync:phas 12.5"));
    }

    void captureWait()
    {
        // 4096 samples at 25.6 us, one period of 45 Hz and 10 ms: Int(104.8576 + 22.222 + 10).
        QCOMPARE(CaptureWaitMs(25.6f, 45), 137);
        // A lowest frequency not yet read counts as 45 Hz instead of dividing by zero.
        QCOMPARE(CaptureWaitMs(25.6f, 0), 137);
        // A period or lowest frequency no source has: a bounded wait, never an endless one.
        QCOMPARE(CaptureWaitMs(1e30f, 45), 60000);
        // A lowest frequency near zero would make one period enormous. The wait is capped at 60000
        // ms, as it is for an impossible sample period.
        QCOMPARE(CaptureWaitMs(25.6f, 1e-30f), 60000);
        // A negative period gives a wait of 0, never a negative one.
        QCOMPARE(CaptureWaitMs(-1e30f, 45), 0);
    }

    void timeLabels_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<float>("period");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("text");
        QTest::newRow("4096: first") << 4096 << 25.6f << 0 << 0 << 0 << "0.0 ms";
        // Labels for 4096 samples are 390 points apart: 390 × 25.6 µs = 9984 µs, shown as 10.0 ms.
        // The last, at 3900, is 99.84 ms, shown as 99.8.
        QTest::newRow("4096: second") << 4096 << 25.6f << 0 << 1 << 390 << "10.0 ms";
        QTest::newRow("4096: third") << 4096 << 25.6f << 0 << 2 << 780 << "20.0 ms";
        QTest::newRow("4096: last") << 4096 << 25.6f << 0 << 10 << 3900 << "99.8 ms";
        // The offset in ms is added to each label's time.
        QTest::newRow("offset -50: first") << 4096 << 25.6f << -50 << 0 << 0 << "-50.0 ms";
        // For 256 samples the step is 24 points: 24 × 25.6 µs = 614.4 µs, shown as 0.6 ms, and 240
        // points give 6.1 ms.
        QTest::newRow("256: step 24") << 256 << 25.6f << 0 << 1 << 24 << "0.6 ms";
        QTest::newRow("256: last at 240") << 256 << 25.6f << 0 << 10 << 240 << "6.1 ms";
    }
    void timeLabels()
    {
        QFETCH(int, points);
        QFETCH(float, period);
        QFETCH(int, offset);
        QFETCH(int, index);
        QFETCH(int, point);
        QFETCH(QString, text);
        const auto labels = TraceTimeLabels(points, period, offset);
        // Every call gives 11 labels.
        QCOMPARE(labels.size(), 11);
        QCOMPARE(labels[index].first, point);
        QCOMPARE(labels[index].second, text);
    }

    void titlesMapBackToTheirParameter()
    {
        for (int parameter = 0; parameter < TRACE_PARAMETERS; ++parameter)
            for (int phase = 0; phase < 3; ++phase)
                QCOMPARE(ParameterOfTitle(TraceTitleFor(parameter, phase, QString())), parameter);
        // A combined title and an unrecognised one both map to TP_BOTH.
        QCOMPARE(ParameterOfTitle("Volt & Curr phase B"), int(TP_BOTH));
        QCOMPARE(ParameterOfTitle("something else"), int(TP_BOTH));
        // For parameter 7 the title passed in is returned unchanged.
        QCOMPARE(TraceTitleFor(7, 0, "kept"), QStringLiteral("kept"));
    }

    void tableRows()
    {
        // The buffer is full-size, but the trace length passed below is 5. The values are placed
        // to show each column's format.
        std::vector<float> values(kTraceSamples, 0.0f);
        values[0] = -141.4214f;
        values[3] = 5;
        values[5] = 7.25f;      // beyond a trace of 5 samples, still printed in its row
        const QStringList rows = TraceTableRows(values, 5);
        // Each row holds four samples, so 5 samples need two rows. The second row is still filled
        // to four entries from the buffer.
        QCOMPARE(rows.size(), 2);
        // Each entry is a four-digit zero-padded index, then the value right-aligned with three
        // decimals. Entries are separated by " | ".
        QCOMPARE(rows[0], QStringLiteral("0000     -141.421 | 0001        0.000 | 0002        0.000 | 0003        5.000"));
        QVERIFY(rows[1].startsWith("0004        0.000 | 0005        7.250 | 0006"));
        QCOMPARE(rows[1].count(" | "), 3);
        // 4096 samples at four per row give 1024 rows.
        QCOMPARE(TraceTableRows(values, 4096).size(), 1024);
        // The frequency in the title has two decimals.
        QCOMPARE(TraceTableTitle("Voltage phase A", 60, "Maker", "01-02-2026 , 10:11:12"),
                 QStringList({"Waveform Data : Voltage phase A @ 60.00 Hz", "Maker - Acquisition Date : 01-02-2026 , 10:11:12"}));
    }

    void simulatedTraces()
    {
        PhaseSettingsRec phase;
        phase.Voltage = 120;
        phase.CurrentLimit = 10;
        SimulatedTrace how;
        how.frequency = 60;
        how.periodUs = 25.6f;
        how.tracePeriodUs = 25.6f;
        std::vector<float> samples(kTraceSamples, 99.0f);

        // With the output off, every sample is near zero, within -0.25 to 0.25.
        how.outputOn = 0;
        SimulateTrace(samples, how, phase);
        for (float s : samples)
            QVERIFY(s >= -0.25f && s < 0.25f);

        how.outputOn = 1;
        // An offset of -10 ms leaves the first 390 samples (10000 / 25.6 ≈ 390.6) at exactly 0,
        // before the waveform starts.
        how.offsetMs = -10;
        SimulateTrace(samples, how, phase);
        for (int i = 0; i < 390; ++i)
            QCOMPARE(samples[size_t(i)], 0.0f);
        float peak = 0;
        for (int i = 390; i < kTraceSamples; ++i)
            peak = std::max(peak, std::abs(samples[size_t(i)]));
        // The peak is 120 V times √2, about 169.7.
        QVERIFY(peak > 169 && peak < 170);

        // DC mode with quantity 1 gives a flat trace at the phase's current limit of 10.
        how.dcMode = 1;
        how.quantity = 1;
        how.offsetMs = 0;
        SimulateTrace(samples, how, phase);
        QCOMPARE(samples[0], 10.0f);
        QCOMPARE(samples[4095], 10.0f);

        // A shorter buffer leaves the samples beyond it alone.
        how.bufferSize = 1;
        // With bufferSize 1 only the first 256 samples are written; the rest keep their 99.
        samples.assign(kTraceSamples, 99.0f);
        SimulateTrace(samples, how, phase);
        QCOMPARE(samples[255], 10.0f);
        QCOMPARE(samples[256], 99.0f);
    }
};

// This test uses QTEST_MAIN, which creates a full application.
QTEST_MAIN(TestTraceRules)
#include "tst_tracerules.moc"
