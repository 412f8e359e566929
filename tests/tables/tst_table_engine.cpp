// The test-table engine without its window: times and progress texts, groups and run times of a
// step grid, the list download of a group, the structure-table and list readers, and the
// test-sequence file written and read back (also under a comma-decimal locale).
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "link/Globals.h"
#include "platform/IniFile.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "tables/StepList.h"
#include "tables/TableFiles.h"
#include "tables/TableMeasurements.h"
#include "tables/a350/A350TablesWindow.h"
#include "tables/b787/B787TablesWindow.h"

namespace {

// A step grid with the given headers (columns 1..) and rows of cells.
void Fill(SpreadGrid &g, const QStringList &headers, const QList<QStringList> &rows)
{
    // The grid is sized to exactly the header and row counts before any text goes in. Headers sit
    // in row 0 and data starts at row 1, both counted from column 1.
    g.SetMaxCols(int(headers.size()));
    g.SetMaxRows(int(rows.size()));
    for (int c = 1; c <= headers.size(); ++c)
        g.SetText(c, 0, headers[c - 1]);
    for (int r = 1; r <= rows.size(); ++r)
        for (int c = 1; c <= rows[r - 1].size(); ++c)
            g.SetText(c, r, rows[r - 1][c - 1]);
}

// There are seventeen columns: Freq is 1, Wave_A 5, Volt_B 6, Wave_B 8, Dwell 12, Loop 13, Link 14
// and Trig 15. The SetText and FindSettingsColumn checks below use these numbers.
const QStringList kHeaders{"Freq", "F_Slew", "Volt_A", "VA_Slew", "Wave_A", "Volt_B", "VB_Slew", "Wave_B",
                           "Volt_C", "VC_Slew", "Wave_C", "Dwell", "Loop", "Link", "Trig", "Comment", "Description"};

// Builds one full step: 400.0 Hz at MAX slew and the same voltage and slew on all three phases
// with empty waveforms. Dwell, loop, link and trigger follow at list indexes 11 to 14, with the
// comment and description left empty.
QStringList Row(const QString &volts, const QString &dwell, const QString &loop = {}, const QString &link = {},
                const QString &trig = {})
{
    // The frequency slew is written MAX and the voltage slews max, yet the expected download
    // commands show both as max.
    return {"400.0", "MAX", volts, "max", "", volts, "max", "", volts, "max", "", dwell, loop, link, trig, "", ""};
}

// Raw bytes are written, so the CRLF and LF endings callers pass reach the file unchanged. The
// file closes when f goes out of scope, before the caller reads it.
void WriteFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// QtTest runs these private slots in order, each _data slot feeding the test of the same name.
// Several tests write the shared globals gSteadyState, gWaveAcquisition and gSourceLimits, so
// tests that need their defaults reset them first.
class TestTableEngine : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so the comma-decimal locale set by the sequence round trip
    // never reaches the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void elapsedTimes_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // The text is days, hours, minutes and seconds, with at least three digits for the days.
        QTest::newRow("0") << qint64(0) << "000:00:00:00";
        QTest::newRow("90 s") << qint64(90) << "000:00:01:30";
        QTest::newRow("a day") << qint64(86400) << "001:00:00:00";
        // 90061 s is 86400 + 3600 + 60 + 1, one of each unit.
        QTest::newRow("day and a bit") << qint64(90061) << "001:01:01:01";
    }
    void elapsedTimes()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(FormatElapsedTime(seconds), text);
        // The second argument is the elapsed time and the third the total, joined by " / " after
        // the prefix.
        QCOMPARE(FormatProgressTime("Complete test: ", 0, seconds), "Complete test: 000:00:00:00 / " + text);
    }

    void testFrequencies()
    {
        // Index 0 is the DC entry, index 1 is 360 Hz and index 12 is 800 Hz.
        QCOMPARE(tables::TestFrequencyName(0), QStringLiteral("DC"));
        QCOMPARE(tables::TestFrequencyName(1), QStringLiteral("360_Hz"));
        QCOMPARE(tables::TestFrequencyName(12), QStringLiteral("800_Hz"));
        QCOMPARE(iMatchFrequencyIndex(400, false), 2);
        // With the DC flag set the result is 0 whatever the frequency.
        QCOMPARE(iMatchFrequencyIndex(400, true), 0);
        // Below the first AC entry the match stays at index 1, and above 800 Hz at index 12, so
        // out-of-table readings clamp to the ends.
        QCOMPARE(iMatchFrequencyIndex(300, false), 1);
        QCOMPARE(iMatchFrequencyIndex(900, false), 12);
        // 439 Hz still picks the 400 Hz entry rather than a higher one.
        QCOMPARE(iMatchFrequencyIndex(439, false), 2);
    }

    // The entry a measured frequency picks on a standard's selector: above 800 Hz the A350's
    // last entry (15, "900_Hz"), the Boeing's 800 Hz.
    void standardFrequencyMatch_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<int>("index");
        QTest::newRow("A350 359.9 Hz") << "A350" << 359.9f << 1;
        QTest::newRow("A350 400 Hz") << "A350" << 400.0f << 2;
        QTest::newRow("A350 800 Hz") << "A350" << 800.0f << 12;
        QTest::newRow("A350 800.1 Hz") << "A350" << 800.1f << 15;
        QTest::newRow("A350 840 Hz") << "A350" << 840.0f << 15;
        QTest::newRow("B787 800 Hz") << "B787" << 800.0f << 12;
        QTest::newRow("B787 800.1 Hz") << "B787" << 800.1f << 12;
    }
    void standardFrequencyMatch()
    {
        QFETCH(QString, standard);
        QFETCH(float, frequency);
        QFETCH(int, index);
        const TestFrequencySteps &steps =
            standard == "A350" ? A350TableStandard().testFrequencies : B787TableStandard().testFrequencies;
        QCOMPARE(iMatchFrequencyIndex(frequency, false, steps), index);
        QCOMPARE(iMatchFrequencyIndex(frequency, true, steps), 0);
    }

    // The 256-sample blocks of a waveform display: one whole period of the fundamental for the
    // ABD0100.1.8 and DO-160 windows, one block for the Boeing, AMD24 and A350 windows. An
    // unset sample period is first taken as 10.4 us (single-phase) or 31.2 us (three-phase).
    void displayBlocks_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<float>("period");   // 0: unset
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<int>("onePeriod");
        // This is the sample period left in the global after the call, showing that defaulting an
        // unset period writes into gWaveAcquisition.
        QTest::addColumn<float>("periodAfter");
        // At 360 Hz a period lasts 2.78 ms, while a block of 256 x 10.4 us covers 2.66 ms, so one
        // period needs 2 blocks.
        QTest::newRow("360 Hz, 10.4 us") << 360.0f << 10.4f << false << 2 << 10.4f;
        QTest::newRow("400 Hz, 10.4 us") << 400.0f << 10.4f << false << 1 << 10.4f;
        // With 5 us samples a block covers 1.28 ms, and a 2.5 ms period needs 2 of them.
        QTest::newRow("400 Hz, 5 us") << 400.0f << 5.0f << false << 2 << 5.0f;
        // A 60 Hz period lasts 16.7 ms, a little over 6 blocks of 2.66 ms, so 7.
        QTest::newRow("60 Hz, 10.4 us") << 60.0f << 10.4f << false << 7 << 10.4f;
        QTest::newRow("unset, single-phase") << 360.0f << 0.0f << false << 2 << 10.4f;
        // Three-phase defaulting gives 31.2 us samples and a 7.99 ms block, which holds a whole
        // 360 Hz period.
        QTest::newRow("unset, three-phase") << 360.0f << 0.0f << true << 1 << 31.2f;
    }
    void displayBlocks()
    {
        QFETCH(float, frequency);
        QFETCH(float, period);
        QFETCH(bool, threePhase);
        QFETCH(int, onePeriod);
        QFETCH(float, periodAfter);
        // The display functions take no arguments, so each row sets the globals they read.
        gSteadyState.Frequency = frequency;
        gSteadyState.ThreePhase = threePhase ? 1 : 0;
        gWaveAcquisition.Period = period;
        QCOMPARE(WaveformDisplayBlocks(), onePeriod);
        QCOMPARE(gWaveAcquisition.Period, periodAfter);
        // The period goes back to the row's value so the single-block path also meets an unset
        // period and must default it on its own.
        gWaveAcquisition.Period = period;
        QCOMPARE(SingleBlockWaveformDisplay(), 1);
        QCOMPARE(gWaveAcquisition.Period, periodAfter);
    }

    void runTimes_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("selectedRow1");
        // The total is 10 + 20 + 30 s, while the selected-step text of row 1 shows only its own 10
        // s.
        QTest::newRow("three unlinked") << QList<QStringList>{Row("115", "10"), Row("115", "20"), Row("115", "30")}
                                        << 60.0 << "Selected step: 000:00:00:00 / 000:00:00:10";
        // Row 1 links one row onward and loops 3 times, giving (1.5 + 2.5) x 3 = 12 s. Row 1's
        // selected-step time is then the whole group's.
        QTest::newRow("linked, loop 3") << QList<QStringList>{Row("115", "1.5", "3", "1"), Row("115", "2.5")} << 12.0
                                        << "Selected step: 000:00:00:00 / 000:00:00:12";
        QTest::newRow("empty dwell counts 1 ms") << QList<QStringList>{Row("115", "")} << 0.001
                                                 << "Selected step: 000:00:00:00 / 000:00:00:00";
        QTest::newRow("loop 0 is one pass") << QList<QStringList>{Row("115", "5", "0")} << 5.0
                                            << "Selected step: 000:00:00:00 / 000:00:00:05";
        // Rows a link reaches beyond the last count as empty ones in the total.
        QTest::newRow("link past the end") << QList<QStringList>{Row("115", "4", "2", "5")} << 8.01
                                           << "Selected step: 000:00:00:00 / 000:00:00:08";
        // Typed or stored counts beyond any table are held (a million) before they convert.
        QTest::newRow("loop 1e20") << QList<QStringList>{Row("115", "4", "1e20")} << 4.0e6
                                   << "Selected step: 000:00:00:00 / 046:07:06:40";
        // The link is held at a million empty rows of 1 ms each, which adds 1000 s to the row's 4
        // s. Row 1's selected-step text still shows only 4 s.
        QTest::newRow("link 1e20") << QList<QStringList>{Row("115", "4", "", "1e20")} << 1004.0
                                   << "Selected step: 000:00:00:00 / 000:00:00:04";
        // A negative link, however large, adds no rows.
        QTest::newRow("link -1e20") << QList<QStringList>{Row("115", "4", "", "-1e20")} << 4.0
                                    << "Selected step: 000:00:00:00 / 000:00:00:04";
        // The dwell is held as a float, so the total is compared with 1e30 rounded to float, and
        // its day field widens far past three digits.
        QTest::newRow("dwell 1e30") << QList<QStringList>{Row("115", "1e30")} << double(1e30f)
                                    << "Selected step: 000:00:00:00 / 11574074:01:46:40";
    }
    void runTimes()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(double, total);
        QFETCH(QString, selectedRow1);
        SpreadGrid g;
        Fill(g, kHeaders, rows);
        // The tolerance scales with the total, with 1e-6 s as its floor, so both the 1 ms row and
        // the 1e30 s row compare sensibly.
        QVERIFY(qAbs(TotalTestTime(g) - total) < 1e-6 * std::max(1.0, std::abs(total)));
        QCOMPARE(SelectedStepTimeText(g, 1), selectedRow1);
    }

    // The harmonic band of a fundamental near zero is held before it converts.
    void harmonicBands()
    {
        // With the flag set the band is 40 at 400 Hz; without it the band is 120, three times as
        // many.
        QCOMPARE(HarmonicBandLimit(400, true), 40);
        QCOMPARE(HarmonicBandLimit(400, false), 120);
        // A zero fundamental gives 50 rather than the held million that 1e-30 Hz gives.
        QCOMPARE(HarmonicBandLimit(0, true), 50);
        QCOMPARE(HarmonicBandLimit(1e-30f, true), 1000000);
        QCOMPARE(HarmonicBandLimit(1e-30f, false), 3000000);
    }

    void groupsAndColumns()
    {
        SpreadGrid g;
        // Row 3 links one row onward and row 5 carries a negative link.
        Fill(g, kHeaders, {Row("115", "1"), Row("115", "1"), Row("115", "1", "", "1"), Row("115", "1"), Row("115", "1", "", "-2")});
        // Header lookup ignores case and returns the 1-based column, or 0 when no header matches.
        QCOMPARE(FindSettingsColumn(g, "link"), 14);
        QCOMPARE(FindSettingsColumn(g, "volt_b"), 6);
        QCOMPARE(FindSettingsColumn(g, "Nope"), 0);
        // A link of 1 on row 3 ends its group on row 4.
        QCOMPARE(LinkedGroupEnd(g, 3), 4);
        // The negative link on row 5 makes no group, so the group ends where it starts.
        QCOMPARE(LinkedGroupEnd(g, 5), 5);
        g.SetText(14, 4, "9");
        // A link of 9 on row 4 stops at the grid's last row, 5.
        QCOMPARE(LinkedGroupEnd(g, 4), 5);
        // After renaming the Freq header to FREQ_1, it still answers to freq.
        g.SetText(1, 0, "FREQ_1");
        QCOMPARE(FindSettingsColumn(g, "freq"), 1);
    }

    // The directive's example: two linked rows on one phase, trigger-out at the start of the list.
    void groupDownload_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<bool>("listTrigger");
        QTest::addColumn<QStringList>("commands");
        // One AC phase sends the frequency lists, then phase 1 uncoupled with its volts and
        // shapes, then the dwells with one count. The ttlt 0 and rep 0 settings go in one joined
        // command.
        QTest::newRow("AC one phase, BoT")
            << 1 << false << false
            << QStringList{"list:freq 400.0,400.0;:list:freq:slew max,max", "inst:coup none;:inst:nsel 1",
                           "list:volt 115.0,160.0;:list:volt:slew max,max", "list:shap sin,sin",
                           "list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0"};
        // With the list trigger, the Trig column's 1 and x become ttlt 1,0, sent apart from rep 0.
        QTest::newRow("AC three phases, List trigger")
            << 3 << false << true
            << QStringList{"list:freq 400.0,400.0;:list:freq:slew max,max", "inst:coup none;:inst:nsel 1",
                           "list:volt 115.0,160.0;:list:volt:slew max,max", "list:shap sin,sin", "inst:nsel 2",
                           "list:volt 115.0,160.0;:list:volt:slew max,max", "list:shap sin,WAVE_B2", "inst:nsel 3",
                           "list:volt 115.0,160.0;:list:volt:slew max,max", "list:shap sin,sin",
                           "list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 1,0", "list:rep 0"};
        // DC sends neither frequency nor shape lists.
        QTest::newRow("DC one phase")
            << 1 << true << false
            << QStringList{"inst:coup none;:inst:nsel 1", "list:volt 115.0,160.0;:list:volt:slew max,max",
                           "list:dwell 0.0500,0.0300;:list:coun 1", "list:ttlt 0;:list:rep 0"};
    }
    void groupDownload()
    {
        QFETCH(int, phases);
        QFETCH(bool, dc);
        QFETCH(bool, listTrigger);
        QFETCH(QStringList, commands);
        SpreadGrid g;
        // Row 1 links to row 2 and has trigger 1, while row 2's trigger is the non-number x.
        Fill(g, kHeaders, {Row("115", "0.05", "", "1", "1"), Row("160", "0.03", "", "", "x")});
        // Row 2's phase B waveform is a custom name and row 1's phase A waveform is the word Sine.
        // The expected shapes keep the name as it stands and send Sine as sin.
        g.SetText(8, 2, "WAVE_B2");
        g.SetText(5, 1, "Sine");
        GroupProgram p;
        QString error;
        QVERIFY(BuildGroupProgram(g, 1, 2, phases, dc, listTrigger, 15, p, error));
        QCOMPARE(p.commands, commands);
        // The dwell sum is 0.05 + 0.03 s, and an empty loop gives one pass.
        QVERIFY(qAbs(p.dwellSum - 0.08) < 1e-6);
        QCOMPARE(p.passes, 1);
    }

    void groupLoopAndLimits()
    {
        SpreadGrid g;
        QList<QStringList> rows;
        for (int i = 0; i < 101; ++i)
            rows << Row("115", "1");
        // Index 12 is the Loop column, so row 1 repeats 3 times.
        rows[0][12] = "3";
        Fill(g, kHeaders, rows);
        GroupProgram p;
        QString error;
        // For a one-row group, its dwell goes out in four decimals beside count 3, and the passes
        // follow the count.
        QVERIFY(BuildGroupProgram(g, 1, 1, 1, false, false, 0, p, error));
        QVERIFY(p.commands.contains("list:dwell 1.0000;:list:coun 3"));
        QCOMPARE(p.passes, 3);
        // A group larger than the source's lists is refused before anything is built.
        QVERIFY(!BuildGroupProgram(g, 1, 101, 1, false, false, 0, p, error));
        // p still held the first build, so the empty command list shows that a refused build
        // clears it.
        QVERIFY(p.commands.isEmpty());
        // The error text names the count 100.
        QVERIFY(error.contains("100"));
    }

    void rangeChecks()
    {
        // Earlier tests leave frequency, phase and period values in the globals, so both records
        // start from their defaults.
        gSteadyState = SteadyStateRec{};
        gSourceLimits = SourceLimitsRec{};
        gSourceLimits.LowRangeVolts = 150;
        gSourceLimits.HighRangeVolts = 300;
        gSourceLimits.MinFrequency = 45;
        gSourceLimits.MaxFrequency = 800;
        SpreadGrid g;
        Fill(g, kHeaders, {Row("115", "1"), Row("150", "1"), Row("151", "1")});
        // The result is the first out-of-range row: row 3 at 151 V against the 150 V low range.
        // 150 V itself passes.
        QCOMPARE(CheckVoltageRange(g), 3);
        gSteadyState.VoltageRange = 1;
        QCOMPARE(CheckVoltageRange(g), 0);
        // Phase B counts only on a three-phase source.
        g.SetText(6, 1, "400");
        QCOMPARE(CheckVoltageRange(g), 0);
        gSteadyState.ThreePhase = 1;
        // Row 1's 400 V on phase B now exceeds the 300 V range, so row 1 is returned.
        QCOMPARE(CheckVoltageRange(g), 1);
        g.SetText(1, 2, "800");
        QCOMPARE(CheckFrequencyRange(g), 0);   // the limits themselves pass
        g.SetText(1, 3, "800.5");
        // Row 3 at 800.5 Hz is over the 800 Hz maximum.
        QCOMPARE(CheckFrequencyRange(g), 3);
        gSteadyState.DcMode = 1;
        // With DcMode 1 no frequency is checked.
        QCOMPARE(CheckFrequencyRange(g), 0);
        gSteadyState = SteadyStateRec{};
    }

    void revertAndReset()
    {
        gSteadyState = SteadyStateRec{};
        gSteadyState.Frequency = 400;
        gSteadyState.Phase[0].Voltage = 115;
        gSteadyState.Phase[0].DcVoltage = 28;
        gSteadyState.DcMode = 2;
        // With DcMode 2 the AC state is sent: fixed-mode voltage in one decimal, the sine
        // function, and fixed-mode frequency in two decimals.
        QCOMPARE(RevertCommands(), (QStringList{"volt:mode fix;:volt:ac 115.0", "func sin", "freq:mode fix;:freq 400.00"}));
        gSteadyState.DcMode = 1;
        // With DcMode 1 only the DC level goes out, again in one decimal.
        QCOMPARE(RevertCommands(), QStringList{"volt:dc 28.0"});
        QCOMPARE(ResetListCommands(), (QStringList{"inst:coup all", "list:volt 0;:list:volt:slew max", "list:ttlt 0;:list:rep 0"}));
        gSteadyState = SteadyStateRec{};
    }

    void structureTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tbl.ini");
        // The lines end in CRLF, the description is padded, and the second width is not a number.
        // Row 2 has no section, and the key seq is lower-case while its header is Seq.
        WriteFile(path, "[Dimensions]\r\nNoRows=2\r\nNoCols=2\r\nDescription=  Table Q \r\n[GridData]\r\n1Header=Test\r\n"
                        "2Header=Seq\r\n1ColWidth=25\r\n2ColWidth=x\r\n[1RowData]\r\nTest=Q1\r\nseq=SEQ_Q1\r\n");
        StructureTable t;
        QString error;
        QVERIFY(ReadStructureTable(path, t, error));
        QCOMPARE(t.description, QStringLiteral("Table Q"));
        // Row 2, lacking a section, reads as empty cells, and Seq's value is found under the key
        // seq.
        QCOMPARE(t.cells, (QVector<QStringList>{{"Q1", "SEQ_Q1"}, {"", ""}}));
        // At 4400, width 25 gives 1000 twips and the default 8 gives 320: 40 twips per unit in
        // both cases.
        QCOMPARE(ColumnWidthTwips(4400, t.widths[1]), 1000.0);
        // A width that is not a number gives 0 twips.
        QCOMPARE(ColumnWidthTwips(4400, t.widths[2]), 0.0);
        QCOMPARE(ColumnWidthTwips(4400, t.widths[0]), 320.0);   // default 8 %
        // A missing table gives one empty cell and "Table X".
        QVERIFY(ReadStructureTable(dir.filePath("none.ini"), t, error));
        QCOMPARE(t.description, QStringLiteral("Table X"));
        QCOMPARE(t.rows, 1);
        QCOMPARE(t.cols, 1);
        WriteFile(path, "[Dimensions]\r\nNoCols=13\r\n");
        // Thirteen columns are refused with a message.
        QVERIFY(!ReadStructureTable(path, t, error));
        QVERIFY(!error.isEmpty());
        // A leading space and a trailing NUL character are both removed.
        QCOMPARE(TrimIniValue(QStringLiteral(" abc") + QChar(0)), QStringLiteral("abc"));
    }

    void delimitedItems()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.txt");
        // Commas and line ends split items, and quotes keep a comma inside an item. A blank-only
        // line and an empty line give nothing, and the last line ends in LF alone.
        WriteFile(path, "LibOne,LibTwo\r\n  \"Lib,Three\"\r\n\r\nLibFour\n");
        QCOMPARE(ReadDelimitedItems(path), (QStringList{"LibOne", "LibTwo", "Lib,Three", "LibFour"}));
        // A path with no file gives an empty list.
        QCOMPARE(ReadDelimitedItems(dir.filePath("missing.txt")), QStringList());
    }

    void sequenceRoundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("point") << "C";
        QTest::newRow("comma") << "de_DE";
    }
    void sequenceRoundTrip()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // d is the locale's decimal separator, used to build cells the way a user of that locale
        // would type them.
        const QString d = QLocale().decimalPoint();
        QTemporaryDir dir;
        const QString path = dir.filePath("seq.ini");
        SequenceData s;
        s.rows = 2;
        s.cols = 5;
        s.description = "My sequence";
        s.phaseDisplay = 0;
        // Step heads the label column. A row's five cells follow Freq through Description, and
        // each of the six headers has a width.
        s.headers = QStringList{"Step", "Freq", "F_Slew", "Dwell", "Loop", "Description"};
        s.widthTwips = {980, 1960, 980, 980, 980, 4900};
        // Row 1 mixes a decimal frequency, the word MAX and a description holding a comma; row 2
        // leaves its loop empty.
        s.cells = {{"400" + d + "25", "MAX", "5", "3", "Step, one"}, {"360", "12" + d + "5", "0" + d + "05", "", "two"}};
        QString error;
        QVERIFY(WriteSequenceFile(path, 10200, s, error));
        // The file always carries points.
        QCOMPARE(ReadIniString(path, "1RowData", "Freq", ""), QStringLiteral("400.3"));
        // Frequencies keep one decimal (400.25 becomes 400.3), dwells four and slews three.
        QCOMPARE(ReadIniString(path, "1RowData", "Dwell", ""), QStringLiteral("5.0000"));
        QCOMPARE(ReadIniString(path, "2RowData", "F_Slew", ""), QStringLiteral("12.500"));
        QCOMPARE(ReadIniString(path, "1RowData", "Description", ""), QStringLiteral("Step, one"));
        // Freq's 1960 twips are stored as 20 and read back below as 1960.
        QCOMPARE(ReadIniString(path, "GridData", "1ColWidth", ""), QStringLiteral("20"));
        SequenceData r;
        QVERIFY(ReadSequenceFile(path, 10200, r, error));
        QCOMPARE(r.headers, s.headers);
        QCOMPARE(r.description, s.description);
        QCOMPARE(r.phaseDisplay, 0);
        // Read back, every number carries the locale's separator, and slews and dwells come back
        // with four decimals.
        QCOMPARE(r.cells[0], (QStringList{"400" + d + "3", "MAX", "5" + d + "0000", "3", "Step, one"}));
        QCOMPARE(r.cells[1], (QStringList{"360", "12" + d + "5000", "0" + d + "0500", "", "two"}));
        QCOMPARE(r.widthTwips[1], 1960.0);

        // A shorter sequence over a longer file leaves the old rows in it; reading gives the shorter one.
        s.rows = 1;
        s.cells.removeLast();
        QVERIFY(WriteSequenceFile(path, 10200, s, error));
        // The second row's section is still in the file after the shorter write.
        QCOMPARE(ReadIniString(path, "2RowData", "Freq", ""), QStringLiteral("360"));
        QVERIFY(ReadSequenceFile(path, 10200, r, error));
        // The row count now stored in the file, not the sections it still carries, decides how
        // many rows are read.
        QCOMPARE(r.rows, 1);
        QCOMPARE(r.cells.size(), 1);
    }

    void sequenceFailures()
    {
        QTemporaryDir dir;
        SequenceData r;
        QString error;
        // A missing file reads as the defaults.
        QVERIFY(ReadSequenceFile(dir.filePath("none.ini"), 10200, r, error));
        // These defaults match those of a structure table read from a path with no file: one row,
        // one column, Table X.
        QCOMPARE(r.rows, 1);
        QCOMPARE(r.cols, 1);
        QCOMPARE(r.description, QStringLiteral("Table X"));
        // A file that cannot be written is a failure, not a silent success.
        SequenceData s;
        s.headers = QStringList{"", "A"};
        s.widthTwips = {800, 800};
        s.cells = {{"1"}};
        // The folder path does not exist, so the file cannot be opened for writing.
        QVERIFY(!WriteSequenceFile(dir.filePath("no/such/folder/seq.ini"), 10200, s, error));
        QVERIFY(!error.isEmpty());
    }
};

// Generates main, which runs every private slot. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestTableEngine)
#include "tst_table_engine.moc"
