// The switching-transient compiler and tables without a window: the Figure A and Figure B shapes
// as lists and preview trace, the grid cells' times, the table files (defaults, an empty
// frequency, a time that does not fit) and the permutation rule.
#include <QTemporaryDir>
#include <QtTest>

#include "dips/TransientCompiler.h"
#include "dips/TransientTables.h"
#include "platform/IniFile.h"

namespace {

TransientRowInput Row(TransientShape shape, int t1, int t2, int t3, float vnom, float delay = 1)
{
    TransientRowInput in;
    in.shape = shape;
    in.t1 = t1;
    in.t2 = t2;
    in.t3 = t3;
    in.vnom = vnom;
    in.f1 = QStringLiteral("400.0");
    in.f2 = QStringLiteral("800.0");
    in.delay = delay;
    return in;
}

constexpr auto A = TransientShape::FigureA;
constexpr auto B = TransientShape::FigureB;

} // namespace

class TestTransientCompiler : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Each row gives a shape and times in ms and the exact list strings expected. The shape is
    // carried as an int and cast back in lists(). With T2 or T3 at 1 ms that edge is a single step
    // at slew max; a longer edge becomes a ramp point whose slew is the drop over its time.
    void lists_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("t1");
        QTest::addColumn<int>("t2");
        QTest::addColumn<int>("t3");
        QTest::addColumn<float>("vnom");
        QTest::addColumn<QString>("volt");
        QTest::addColumn<QString>("slew");
        QTest::addColumn<QString>("dwell");
        QTest::newRow("A 10/1/1") << int(A) << 10 << 1 << 1 << 115.0f << "115.0,0.0,115.0" << "max,max,max"
                                  << "0.01,0.010,1.000";
        // Worked slew: 115 V over a 5 ms ramp is 115 / 0.005 = 23000 V/s, on both the fall and the
        // rise. Each dwell is the cell's ms written in seconds with three decimals.
        QTest::newRow("A 10/5/5") << int(A) << 10 << 5 << 5 << 115.0f << "115.0,0.0,0.0,115.0,115.0"
                                  << "max,23000.000,max,23000.000,max" << "0.01,0.005,0.010,0.005,1.000";
        QTest::newRow("B1 2/1, rise 1") << int(B) << 2 << 1 << 1 << 100.0f << "100.0,0.0,46.5,100.0,100.0"
                                        << "max,max,max,max,max" << "0.01,0.002,0.001,0.001,1.000";
        QTest::newRow("B2 2/4") << int(B) << 2 << 4 << 1 << 100.0f << "100.0,50.0,0.0,46.5,100.0,100.0"
                                << "max,max,max,max,max,max" << "0.01,0.001,0.001,0.001,0.001,1.000";
        QTest::newRow("B3 10/1, hold") << int(B) << 10 << 1 << 1 << 100.0f << "100.0,10.0,0.0,46.5,100.0,100.0"
                                       << "max,90000.000,1250.000,max,max,max" << "0.01,0.001,0.009,0.001,0.001,1.000";
        QTest::newRow("B4 3/2, hold") << int(B) << 3 << 2 << 1 << 100.0f << "100.0,53.5,30.3,0.0,46.5,100.0,100.0"
                                      << "max,46500.000,23250.000,max,max,max,max"
                                      << "0.01,0.001,0.001,0.001,0.001,0.001,1.000";
        QTest::newRow("B5 3/20, no hold") << int(B) << 3 << 20 << 1 << 100.0f << "100.0,53.5,73.3,100.0,100.0"
                                          << "max,max,max,max,max" << "0.01,0.001,0.001,0.001,1.000";
        // A negative DC nominal keeps its sign in the lists. Its slew is the size of the drop: 50
        // V over 5 ms is 10000 V/s. T3 of 1 ms leaves the rise a step, so four points instead of
        // five.
        QTest::newRow("negative DC nominal") << int(A) << 10 << 5 << 1 << -50.0f << "-50.0,0.0,0.0,-50.0"
                                             << "max,10000.000,max,max" << "0.01,0.005,0.010,1.000";
    }
    // Checks the three lists against the data row. The point count must be the number of voltage
    // entries. The frequency list must start at F1 and end at F2 whatever the shape.
    void lists()
    {
        QFETCH(int, shape);
        QFETCH(int, t1);
        QFETCH(int, t2);
        QFETCH(int, t3);
        QFETCH(float, vnom);
        QFETCH(QString, volt);
        QFETCH(QString, slew);
        QFETCH(QString, dwell);
        PreviewTraceData trace{};
        const CompiledTransientRow row = CompileTransient(Row(TransientShape(shape), t1, t2, t3, vnom), trace);
        QCOMPARE(row.voltList, QStringLiteral("list:volt ") + volt);
        QCOMPARE(row.slewList, QStringLiteral("list:volt:slew ") + slew);
        QCOMPARE(row.dwellList, QStringLiteral("list:dwell ") + dwell);
        QCOMPARE(row.points, int(volt.count(u',')) + 1);
        // Figure B's frequency list has a point for each voltage point; Figure A only its closing one.
        const int freqPoints = int(row.freqList.count(u',')) + 1;
        QCOMPARE(freqPoints, TransientShape(shape) == B ? row.points : 2);
        QVERIFY(row.freqList.startsWith(QStringLiteral("list:freq 400.0")));
        QVERIFY(row.freqList.endsWith(QStringLiteral(",800.0")));
    }

    void figureATrace()
    {
        PreviewTraceData trace{};
        const CompiledTransientRow row = CompileTransient(Row(A, 10, 1, 1, 115.0f), trace);
        // One trace index per ms: indices 0..19 are the nominal lead-in, 20..29 the ten ms at zero
        // (T1 = 10). Both 1 ms edges are instant steps, so nominal returns at index 30, the value
        // traceWanted reports.
        for (int i = 0; i <= kPreviewLastIndex; ++i)
            QCOMPARE(trace[std::size_t(i)], (i >= 20 && i < 30) ? 0.0f : 115.0f);
        QCOMPARE(row.traceWanted, 30);
    }

    // Figure B fall points carry F1, the hold after them F2.
    void figureBTraceAndFrequencies()
    {
        PreviewTraceData trace{};
        CompiledTransientRow row = CompileTransient(Row(B, 2, 4, 1, 100.0f), trace);
        // T1 = 2 with T2 = 4: the fall passes through 50.0 at index 20 and reaches 0.0 a ms later.
        // The frequency list gives three F1 points, then F2 from the 46.5 point on.
        QCOMPARE(trace[20], 50.0f);
        QCOMPARE(trace[21], 0.0f);
        QCOMPARE(trace[22], 0.0f);
        QCOMPARE(row.freqList, QStringLiteral("list:freq 400.0,400.0,400.0,800.0,800.0,800.0"));

        // 3/20: one fall step of 1 ms drawn over 4 points, then straight into the rise.
        row = CompileTransient(Row(B, 3, 20, 1, 100.0f), trace);
        QCOMPARE(trace[20], 100.0f);
        // Worked value: the 46.5 V fall (100 to 53.5) spread over 4 indices drops 11.625 V per
        // index, so index 23 holds 100 - 34.875 = 65.125.
        QCOMPARE(trace[23], 100.0f - 3.0f * 46.5f / 4.0f);
        QCOMPARE(trace[24], 53.5f);
        QCOMPARE(row.freqList, QStringLiteral("list:freq 400.0,400.0,800.0,800.0,800.0"));

        // With T1 > 2 and T1 > T2 the hold at 0.0 carries F2.
        row = CompileTransient(Row(B, 10, 1, 1, 100.0f), trace);
        QCOMPARE(row.freqList, QStringLiteral("list:freq 400.0,400.0,800.0,800.0,800.0,800.0"));
        QCOMPARE(trace[21], 0.0f);
        QCOMPARE(trace[30], 0.0f);
        QCOMPARE(trace[31], 0.0f);     // the rise's step starts from the level it leaves
        QCOMPARE(trace[32], 100.0f);
    }

    // A huge time costs nothing: the trace stops at its last index, the lists stay complete.
    void hugeTimesAreCutInTheTrace()
    {
        PreviewTraceData trace{};
        // T2 = T3 = 32767 ms are both ramps, which gives five points. T3 = 100 is written 0.100 s
        // in the dwell list.
        const CompiledTransientRow row = CompileTransient(Row(A, 32767, 32767, 100, 115.0f), trace);
        QCOMPARE(row.points, 5);
        QCOMPARE(row.dwellList, QStringLiteral("list:dwell 0.01,32.767,32.767,0.100,1.000"));
        QVERIFY(row.traceWanted > kPreviewLastIndex);
        // The expected value is the level 5181 ms into a linear fall of 115 V over 32767 ms. The
        // trace is cut partway down the ramp, not at its end.
        QCOMPARE(trace[kPreviewLastIndex], 115.0f - 5181.0f * 115.0f / 32767.0f);
    }

    // The preview's axis: the 20 ms of nominal before the transient (Figure A: fall over T2 when
    // above 1 ms, T1 at zero, rise over T3 when above 1 ms), as much after it, whole tens of ms,
    // never past the last point shown.
    void previewAxisFitsTheTransient_data()
    {
        QTest::addColumn<int>("t1");
        QTest::addColumn<int>("t2");
        QTest::addColumn<int>("t3");
        QTest::addColumn<int>("lastShown");
        QTest::newRow("10 ms: 20 + 10 + 20 = 50") << 10 << 1 << 1 << 50;
        QTest::newRow("1 ms: 20 + 1 + 20 = 41, up to 50") << 1 << 1 << 1 << 50;
        QTest::newRow("ramps: 20 + 5 + 100 + 5 + 20 = 150") << 100 << 5 << 5 << 150;
        QTest::newRow("ramp down: 20 + 3 + 7 + 20 = 50") << 7 << 3 << 1 << 50;
        QTest::newRow("19 ms: 20 + 19 + 20 = 59, up to 60") << 19 << 1 << 1 << 60;
        QTest::newRow("5160 ms: 20 + 5160 + 20 = 5200, cut to 5199") << 5160 << 1 << 1 << 5199;
        QTest::newRow("10 s: cut to 5199") << 5000 << 5000 << 1 << 5199;
    }
    // The second argument of PreviewShownLastIndex is the cap. The 5160 ms row reaches 5200 after
    // rounding and is cut to 5199.
    void previewAxisFitsTheTransient()
    {
        QFETCH(int, t1);
        QFETCH(int, t2);
        QFETCH(int, t3);
        QFETCH(int, lastShown);
        PreviewTraceData trace{};
        const CompiledTransientRow row = CompileTransient(Row(A, t1, t2, t3, 115.0f), trace);
        QCOMPARE(PreviewShownLastIndex(row, 5199), lastShown);
    }

    void cellTimes_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("ms");
        QTest::newRow("whole") << "10" << 10;
        QTest::newRow("half to even, down") << "2.5" << 2;
        QTest::newRow("half to even, up") << "3.5" << 4;
        QTest::newRow("below a half") << "0.4" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("no number") << "abc" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("negative") << "-3" << -3;
    }
    // Rounding is half to even: 2.5 gives 2 and 3.5 gives 4. A cell that rounds to 0 (0, 0.4) and
    // text that is not a number, or is empty, yield 1 ms. A negative value passes through
    // unchanged.
    void cellTimes()
    {
        QFETCH(QString, cell);
        QFETCH(int, ms);
        QCOMPARE(TransientCellTime(cell), ms);
    }

    void commandsOfARow()
    {
        PreviewTraceData trace{};
        const CompiledTransientRow row = CompileTransient(Row(B, 2, 1, 1, 100.0f), trace);
        // Without frequencies the row couples all phases, sets list repeat and TTL, sends the
        // three voltage-side lists and fixes the frequency mode.
        QCOMPARE(TransientRowCommands(row, false),
                 (QStringList{"inst:coup all;:list:rep 0;:list:ttlt 1", row.voltList, row.slewList, row.dwellList,
                              "freq:mode fix"}));
        // With frequencies the first four commands are not rechecked here. The fixed mode is
        // replaced by list mode, maximum frequency slew and the frequency list.
        QCOMPARE(TransientRowCommands(row, true).mid(4),
                 (QStringList{"freq:mode list", "list:freq:slew max", row.freqList}));
    }

    // ---------------------------------------------------------------------------------------
    // Table files
    // ---------------------------------------------------------------------------------------

    void tableFiles()
    {
        const QString path = dir.filePath(QStringLiteral("table.ini"));
        TransientTableData data;
        QString error;
        // A missing file is not an error: the table keeps its defaults, 1 ms for every time and
        // "400" for every frequency.
        QVERIFY(ReadTransientTable(dir.filePath(QStringLiteral("missing.ini")), data, error));
        QCOMPARE(data.Time(11, 5), 1);
        QCOMPARE(data.Freq(11, 2), QStringLiteral("400"));

        QVERIFY(WriteIniString(path, QStringLiteral("TransientType2"), QStringLiteral("Time1"), QStringLiteral("25")));
        QVERIFY(WriteIniString(path, QStringLiteral("TransientType2"), QStringLiteral("Time3"), QStringLiteral("-7")));
        // Section and key match whatever their case. An empty value leaves the frequency already
        // held, shown by "kept" at index [1][0], which is Freq(2, 1): the accessors count from 1.
        QVERIFY(WriteIniString(path, QStringLiteral("transienttype2"), QStringLiteral("freqf1"), QString()));
        // A value with surrounding blanks is trimmed. A negative time such as -7 is accepted as it
        // stands.
        QVERIFY(WriteIniString(path, QStringLiteral("TransientType2"), QStringLiteral("FreqF2"), QStringLiteral(" 360 ")));
        data.freqs[1][0] = QStringLiteral("kept");
        QVERIFY(ReadTransientTable(path, data, error));
        QCOMPARE(data.Time(2, 1), 25);
        QCOMPARE(data.Time(2, 2), 1);
        QCOMPARE(data.Time(2, 3), -7);
        QCOMPARE(data.Freq(2, 1), QStringLiteral("kept"));
        QCOMPARE(data.Freq(2, 2), QStringLiteral("360"));

        // 32768 ms does not fit, while 32767 was used above as a valid time. The read fails, and
        // the error text names the key, the section and the file.
        QVERIFY(WriteIniString(path, QStringLiteral("TransientType4"), QStringLiteral("Time2"), QStringLiteral("32768")));
        QVERIFY(WriteIniString(path, QStringLiteral("TransientType2"), QStringLiteral("Time1"), QStringLiteral("26")));
        QVERIFY(!ReadTransientTable(path, data, error));
        QVERIFY(error.contains(QStringLiteral("\"Time2\"")));
        QVERIFY(error.contains(QStringLiteral("[TransientType4]")));
        QVERIFY(error.contains(QStringLiteral("table.ini")));
        // A refused table leaves the last one loaded as it was.
        QCOMPARE(data.Time(2, 1), 25);
        QCOMPARE(data.Time(4, 1), 1);
    }

    void permutations()
    {
        TransientTableData data;
        // times[2] is table 3, since the index counts from 0. Its first time is fixed; the second
        // is chosen from {2, 3} and the third from {4, 5}.
        data.times[2] = {100, 2, 3, 4, 5};
        // Permutations 1 to 4 walk the pairs with the third time changing fastest: 2/4, 2/5, 3/4,
        // 3/5. Number 5 is past the last and gives the same times as 4.
        QCOMPARE(TransientPermutation(data, 3, 1), (std::array<int, 3>{100, 2, 4}));
        QCOMPARE(TransientPermutation(data, 3, 2), (std::array<int, 3>{100, 2, 5}));
        QCOMPARE(TransientPermutation(data, 3, 3), (std::array<int, 3>{100, 3, 4}));
        QCOMPARE(TransientPermutation(data, 3, 4), (std::array<int, 3>{100, 3, 5}));
        QCOMPARE(TransientPermutation(data, 3, 5), (std::array<int, 3>{100, 3, 5}));
        QCOMPARE(TransientTable(0).items.size(), 10);
        QCOMPARE(TransientTable(3).gridRows, 1);
    }
};

// Runs the tests with a core application and no windows. The compiler and table code tested here
// need none.
QTEST_GUILESS_MAIN(TestTransientCompiler)
#include "tst_transient_compiler.moc"
