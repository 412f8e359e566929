// The output sequencer's sheet without its window: the built sheet, the limit check's table, the
// step commands, the sheet file (round trip in a comma locale, damaged files refused without
// touching the sheet, fuzzed), the companion and test data file names, and the report header.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "link/Globals.h"
#include "platform/GridPrint.h"
#include "platform/SpreadGrid.h"
#include "support/FileBytes.h"
#include "transient/SequenceSheet.h"

namespace {

// Every sheet in these tests is built from this setup: 45 to 1000 Hz, a high range of 300 V and at
// most 20 A. The decimal argument is the separator the sheet shows numbers with. Passing dc true
// selects the DC layout, in which the voltage column may go below zero.
SequenceSheetSetup Setup(QChar decimal = u'.', bool dc = false)
{
    SequenceSheetSetup s;
    s.minFrequency = 45;
    s.maxFrequency = 1000;
    s.highRangeVolts = 300;
    s.maxCurrent = 20;
    s.dcMode = dc;
    s.decimal = decimal;
    return s;
}

} // namespace

// Each slot builds the sheet it needs, through Build or a local SpreadGrid. dir lives for the
// whole run and holds every file the file and name tests write.
class TestSequenceSheet : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The test object owns this grid. Build replaces it and cleanup deletes it after each slot, so
    // no slot inherits another's sheet.
    SpreadGrid *grid = nullptr;

    // Deleting first lets a slot call Build twice, as builtSheet does. InitSequenceGrid lays out
    // the headers, formats, ranges and limit-row grey from the setup, and ResetSequenceSheet then
    // brings that layout to its empty state.
    void Build(QChar decimal = u'.', bool dc = false)
    {
        delete grid;
        grid = new SpreadGrid;
        InitSequenceGrid(*grid, Setup(decimal, dc));
        ResetSequenceSheet(*grid);
    }

    // Results and limits of step row 2: texts "" leave a cell empty.
    void Step(const QStringList &upper, const QStringList &results, const QStringList &lower)
    {
        // Five result columns start at SEQ_VRMS. Row 1 holds step 1's upper limits, row 2 its
        // readings and row 3 its lower limits. QStringList::value gives an empty string past the
        // end of the list, so a short or empty list clears the remaining cells: {"", "4.5"} sets
        // only the second column.
        for (int k = 0; k < 5; ++k) {
            grid->SetText(SEQ_VRMS + k, 1, upper.value(k));
            grid->SetText(SEQ_VRMS + k, 2, results.value(k));
            grid->SetText(SEQ_VRMS + k, 3, lower.value(k));
        }
    }

private slots:
    // Without a usable temporary directory every file test would fail for an unrelated reason, so
    // this is checked once before any slot runs.
    void initTestCase() { QVERIFY(dir.isValid()); }
    // cleanup runs after every slot, failed ones included.
    void cleanup()
    {
        delete grid;
        // Setting the pointer to null keeps the next Build from deleting the same grid twice.
        grid = nullptr;
    }

    void builtSheet()
    {
        Build(u'.', true);
        // 50 steps of three rows each (upper limit, step, lower limit) give 150 rows. Column 0 and
        // row 0 hold the headers.
        QCOMPARE(grid->MaxCols(), 10);
        QCOMPARE(grid->MaxRows(), 150);
        const QStringList headers = {"Status", "F (Hz)", "Volt", "Cur Lim.", "Dwell (s)",
                                     "Vrms (V)", "Irms (A)", "Ipeak (A)", "Pwr(kW)", "PF"};
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(grid->Text(c, 0), headers[c - 1]);
        QCOMPARE(grid->Text(0, 1), QStringLiteral("Hi lim 1"));
        QCOMPARE(grid->Text(0, 2), QStringLiteral("Step #1"));
        QCOMPARE(grid->Text(0, 3), QStringLiteral("Lo lim 1"));
        // Step n sits on row 3n−1, so step 50 lies on row 149 and its lower limit on row 150.
        QCOMPARE(grid->Text(0, 149), QStringLiteral("Step #50"));
        QCOMPARE(grid->Text(0, 150), QStringLiteral("Lo lim 50"));
        // Kinds and ranges: the status is locked text, the rest numbers of 3 decimals.
        QVERIFY(grid->Format(1, 2).locked);
        QCOMPARE(grid->Format(3, 2).kind, CellKind::Number);
        QCOMPARE(grid->Format(3, 2).decimals, 3);
        // With dc true the voltage minimum is −highRangeVolts, that is −300. The rebuild with dc
        // false at the end checks that it becomes 0.
        QCOMPARE(grid->Format(3, 1).minimum, -300.0);   // DC: down to minus the high range
        QCOMPARE(grid->Format(2, 5).minimum, 45.0);
        QCOMPARE(grid->Format(4, 5).maximum, 20.0);
        // The dwell maximum does not come from the setup, which has no field for it.
        QCOMPARE(grid->Format(5, 5).maximum, 99999.0);
        QCOMPARE(grid->Format(9, 4).minimum, -1000.0);
        // Colours: limit rows grey in columns 2 to 5, everything else white.
        QCOMPARE(grid->BackColor(2, 1), kSeqGrey);
        QCOMPARE(grid->BackColor(5, 3), kSeqGrey);
        QCOMPARE(grid->BackColor(6, 3), kSeqWhite);
        QCOMPARE(grid->BackColor(3, 2), kSeqWhite);
        QCOMPARE(grid->BackColor(1, 1), kSeqWhite);
        Build(u'.', false);
        QCOMPARE(grid->Format(3, 2).minimum, 0.0);
    }

    // -----------------------------------------------------------------------------------------
    // The limit check
    // -----------------------------------------------------------------------------------------

    void limitCheck_data()
    {
        QTest::addColumn<QStringList>("upper");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("lower");
        QTest::addColumn<QString>("upperVerdict");
        QTest::addColumn<QString>("lowerVerdict");
        QTest::addColumn<QList<int>>("pink");
        QTest::addColumn<bool>("failed");
        // One step's five readings. The second row uses them as both limits, showing that a
        // reading equal to a limit passes on either side.
        const QStringList results = {"115.00", "5.000", "7.071", "0.575", "1.000"};
        QTest::newRow("no limits: pass twice")
            << QStringList() << results << QStringList() << "pass" << "pass" << QList<int>() << false;
        QTest::newRow("equal to both limits passes")
            << results << results << results << "pass" << "pass" << QList<int>() << false;
        // Upper limit 4.5 applies to column 7, where Irms 5.000 exceeds it, so that cell turns
        // pink. Lower limits 110 and 1 sit below 115.00 and 5.000, so the lower verdict passes.
        QTest::newRow("upper violated in column 7 only")
            << QStringList{"", "4.5"} << results << QStringList{"110", "1"} << "FAIL" << "pass" << QList<int>{7} << true;
        // Lower limit 116 is above Vrms 115.00 in column 6, and 1.2 is above PF 1.000 in column
        // 10. One lower FAIL therefore colours two cells.
        QTest::newRow("lower violated in columns 6 and 10")
            << QStringList() << results << QStringList{"116", "", "", "", "1.2"} << "pass" << "FAIL"
            << QList<int>{6, 10} << true;
        // Column 9 reads −2.5, between −3 and −1, so this case passes only if the limits are
        // compared as numbers.
        QTest::newRow("negative limits")
            << QStringList{"", "", "", "-1"} << QStringList{"0", "0", "0", "-2.5", "0"} << QStringList{"", "", "", "-3"}
            << "pass" << "pass" << QList<int>() << false;
        // The empty Irms fails both of its column's limits, yet only that one reading cell turns
        // pink.
        QTest::newRow("a missing reading fails the limits of its column")
            << QStringList{"", "6"} << QStringList{"115.00", "", "7.071", "0.575", "1.000"} << QStringList{"", "4"}
            << "FAIL" << "FAIL" << QList<int>{7} << true;
        // With no limits at all, an empty Ipeak reading in column 8 still fails both verdicts.
        QTest::newRow("a missing reading without limits is pink, and fails both")
            << QStringList() << QStringList{"115.00", "5.000", "", "0.575", "1.000"} << QStringList() << "FAIL" << "FAIL"
            << QList<int>{8} << true;
    }
    void limitCheck()
    {
        QFETCH(QStringList, upper);
        QFETCH(QStringList, results);
        QFETCH(QStringList, lower);
        QFETCH(QString, upperVerdict);
        QFETCH(QString, lowerVerdict);
        QFETCH(QList<int>, pink);
        QFETCH(bool, failed);
        Build();
        Step(upper, results, lower);
        // The check must leave the active cell where it was, as the last two compares show. The
        // cell chosen is one the check does not write.
        grid->SetActiveCell(4, 7);
        // The return value is true when the step failed.
        QCOMPARE(CheckStepLimits(*grid, 2), failed);
        QCOMPARE(grid->Text(1, 1), upperVerdict);
        QCOMPARE(grid->Text(1, 3), lowerVerdict);
        // A FAIL verdict turns its status cell pink, and a pass leaves it white.
        QCOMPARE(grid->BackColor(1, 1), upperVerdict == "FAIL" ? kSeqPink : kSeqWhite);
        QCOMPARE(grid->BackColor(1, 3), lowerVerdict == "FAIL" ? kSeqPink : kSeqWhite);
        for (int c = SEQ_VRMS; c <= SEQ_PF; ++c)
            QCOMPARE(grid->BackColor(c, 2), pink.contains(c) ? kSeqPink : kSeqWhite);
        QCOMPARE(grid->ActiveCol(), 4);
        QCOMPARE(grid->ActiveRow(), 7);
    }

    void clearingResults()
    {
        Build();
        // Step writes only columns 6 to 10, so this setting survives. The empty lower list clears
        // row 3 of those columns.
        grid->SetText(3, 2, QStringLiteral("115.000"));
        Step({"", "4.5"}, {"115.00", "5.000"}, {});
        // This overrides Step's empty upper limit for Vrms. The upper limits are now 120 for Vrms
        // and 4.5 for Irms.
        grid->SetText(6, 1, QStringLiteral("120"));
        // Irms 5.000 exceeds 4.5, so the check leaves a pink cell and an upper FAIL for
        // ClearStepResults to undo.
        CheckStepLimits(*grid, 2);
        // Row 5 is step 2's row. Its status must be cleared as well, not only step 1's.
        grid->SetText(1, 5, QStringLiteral("End"));
        ClearStepResults(*grid);
        for (int c = 6; c <= 10; ++c) {
            QCOMPARE(grid->Text(c, 2), QString());
            QCOMPARE(grid->BackColor(c, 2), kSeqWhite);
        }
        QCOMPARE(grid->Text(1, 1), QString());
        QCOMPARE(grid->Text(1, 5), QString());
        QCOMPARE(grid->BackColor(1, 1), kSeqWhite);
        // Steps and limits stay.
        QCOMPARE(grid->Text(3, 2), QStringLiteral("115.000"));
        QCOMPARE(grid->Text(6, 1), QStringLiteral("120"));
    }

    void stepCommands()
    {
        // Mode 1 gives the DC form without frequency, while modes 0 and 2 include it. Each value
        // goes out with two decimals: 400.125 gives 400.13, 0.5 gives 0.50 and 12.345 gives 12.35.
        QCOMPARE(SequenceStepCommand(0, 50, 115, 5), QStringLiteral("freq 50.00;:volt 115.00;:curr 5.00"));
        QCOMPARE(SequenceStepCommand(2, 400.125, 0.5, 12.345), QStringLiteral("freq 400.13;:volt 0.50;:curr 12.35"));
        QCOMPARE(SequenceStepCommand(1, 50, -115, 5), QStringLiteral("volt:dc -115.00;:curr 5.00"));
        // In mode 1 the five queries read DC values, in the order of the result columns from Vrms
        // to PF.
        QCOMPARE(SequenceQueries(1), (QStringList{"meas:volt:dc?", "fetc:curr:dc?", "fetc:curr:ampl:max?",
                                                  "fetc:pow:dc?", "fetc:pow:ac:pfac?"}));
    }

    // -----------------------------------------------------------------------------------------
    // The sheet file
    // -----------------------------------------------------------------------------------------

    // Saved in a comma locale and read in a point locale: every text, number and colour comes back,
    // numbers in the reading sheet's own form; the file holds points only.
    void fileRoundTrip()
    {
        // These values are typed with commas, as a user of a comma locale would enter them.
        Build(u',');
        grid->SetText(2, 2, QStringLiteral("50,000"));
        grid->SetText(3, 2, QStringLiteral("115,000"));
        grid->SetText(6, 2, QStringLiteral("114,97"));
        grid->SetText(7, 1, QStringLiteral("4,5"));
        grid->SetText(3, 5, QStringLiteral("-12,5"));
        grid->SetText(1, 1, QStringLiteral("FAIL"));
        grid->SetBackColor(1, 1, kSeqPink);
        grid->SetBackColor(7, 2, kSeqPink);
        grid->SetText(1, 3, QStringLiteral("pass"));
        const QString path = dir.filePath("round.seq");
        QString error;
        // On failure, qPrintable(error) prints the writer's own reason.
        QVERIFY2(WriteSequenceSheet(*grid, path, error), qPrintable(error));
        const QByteArray bytes = FileBytes(path);
        // The file stores numbers with points only and ends its lines with CRLF.
        QVERIFY(bytes.contains("115.000"));
        QVERIFY(!bytes.contains("115,000"));
        QVERIFY(bytes.contains("\r\n"));

        // Reading the same file into a comma sheet shows that the reading sheet's own separator
        // decides how numbers appear.
        SpreadGrid commaSheet;
        InitSequenceGrid(commaSheet, Setup(u','));
        QVERIFY2(ReadSequenceSheet(commaSheet, path, error), qPrintable(error));
        // Rows 140 and 141 get content the file does not hold. The read must replace the whole
        // sheet, not merge into it.
        Build(u'.');
        grid->SetText(9, 140, QStringLiteral("stale"));
        grid->SetBackColor(9, 141, kSeqPink);
        QVERIFY2(ReadSequenceSheet(*grid, path, error), qPrintable(error));
        // For every cell, colours must match and texts must match once commas become points.
        for (int r = 1; r <= 150; ++r)
            for (int c = 1; c <= 10; ++c) {
                QCOMPARE(commaSheet.BackColor(c, r), grid->BackColor(c, r));
                QString comma = commaSheet.Text(c, r);
                QCOMPARE(comma.replace(u',', u'.'), grid->Text(c, r));
            }
        QCOMPARE(grid->Text(6, 2), QStringLiteral("114.97"));
        QCOMPARE(grid->Text(3, 5), QStringLiteral("-12.5"));
        QCOMPARE(grid->Text(1, 1), QStringLiteral("FAIL"));
        QCOMPARE(grid->BackColor(7, 2), kSeqPink);
        // The limit-row grey is still there after the read.
        QCOMPARE(grid->BackColor(2, 1), kSeqGrey);
        QCOMPARE(grid->Text(9, 140), QString());
        QCOMPARE(grid->BackColor(9, 141), kSeqWhite);
    }

    void damagedFileRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // This header is a title line followed by "Size columns rows". Each cell line below is
        // "column row kind colour text", and End closes the file.
        const QByteArray head = "Tarvo sequence sheet 1\r\nSize 10 150\r\n";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another file") << QByteArray("[UserData]\r\nEUT=x\r\n");
        // The size must be the sheet's own 10 by 150.
        QTest::newRow("wrong size") << QByteArray("Tarvo sequence sheet 1\r\nSize 14 100\r\nEnd\r\n");
        // This file has no End line.
        QTest::newRow("cut short") << head + "3 2 N ffffff 115.000\r\n";
        QTest::newRow("cell outside the sheet") << head + "11 2 T ffffff x\r\nEnd\r\n";
        QTest::newRow("row 0") << head + "3 0 T ffffff x\r\nEnd\r\n";
        // The colour field must be hexadecimal, and "g" is not.
        QTest::newRow("bad colour") << head + "3 2 T fffgff x\r\nEnd\r\n";
        // A number cell must hold a number with a point, so "1,5" is refused.
        QTest::newRow("number that is none") << head + "3 2 N ffffff 1,5\r\nEnd\r\n";
        // Texts carry backslash escapes, and \q is not one the reader accepts.
        QTest::newRow("bad escape") << head + "1 2 T ffffff a\\q\r\nEnd\r\n";
        // Nothing may follow End.
        QTest::newRow("text after the end") << head + "End\r\n1 2 T ffffff x\r\n";
        // The column number does not fit in an int.
        QTest::newRow("huge numbers") << head + "99999999999 2 T ffffff x\r\nEnd\r\n";
    }
    void damagedFileRefused()
    {
        QFETCH(QByteArray, bytes);
        // Two cells are marked before the read. A refused file must leave them, and the layout
        // grey, untouched, so the reader has to check the whole file before writing anything.
        Build();
        grid->SetText(3, 2, QStringLiteral("99.000"));
        grid->SetBackColor(6, 2, kSeqPink);
        const QString path = dir.filePath("damaged.seq");
        WriteFileBytes(path, bytes);
        QString error;
        QVERIFY(!ReadSequenceSheet(*grid, path, error));
        // Every refusal comes with a reason.
        QVERIFY(!error.isEmpty());
        QCOMPARE(grid->Text(3, 2), QStringLiteral("99.000"));
        QCOMPARE(grid->BackColor(6, 2), kSeqPink);
        QCOMPARE(grid->BackColor(2, 1), kSeqGrey);
    }

    // Random damage to a good file: each read either refuses it or gives a sheet, never a crash.
    void fuzzedFiles()
    {
        Build();
        for (int n = 1; n <= 50; ++n) {
            // StepRow(n) is step n's row, and each step gets the setting 2.5n with three decimals.
            // The limit row above it alternates between FAIL and a text holding a backslash, so
            // the file carries numbers, colours and escapes to damage.
            grid->SetText(3, StepRow(n), QString::number(n * 2.5, 'f', 3));
            grid->SetText(1, StepRow(n) - 1, n % 2 ? QStringLiteral("FAIL") : QStringLiteral("pass\\x"));
        }
        const QString path = dir.filePath("fuzz.seq");
        QString error;
        QVERIFY(WriteSequenceSheet(*grid, path, error));
        const QByteArray good = FileBytes(path);
        // A fixed seed damages the file the same way on every run, so a failure can be repeated.
        QRandomGenerator rng(38);
        int refused = 0;
        for (int i = 0; i < 300; ++i) {
            QByteArray bad = good;
            // Each copy gets 1 to 4 edits: a byte overwritten, 1 to 20 bytes deleted, or a byte
            // inserted.
            const int edits = 1 + int(rng.bounded(4));
            for (int e = 0; e < edits; ++e) {
                // The position is drawn within the current size, because earlier edits in this
                // copy may have shortened or lengthened it.
                const int at = int(rng.bounded(quint32(bad.size())));
                switch (rng.bounded(3)) {
                case 0: bad[at] = char(rng.bounded(256)); break;
                case 1: bad.remove(at, 1 + int(rng.bounded(20))); break;
                default: bad.insert(at, char(rng.bounded(256))); break;
                }
            }
            WriteFileBytes(path, bad);
            // A fresh sheet for each read keeps one accepted copy from affecting the next.
            SpreadGrid sheet;
            InitSequenceGrid(sheet, Setup());
            if (!ReadSequenceSheet(sheet, path, error))
                ++refused;
        }
        // Only the count of refusals is asserted. Running all 300 reads to the end is what shows
        // that no damaged copy crashes the reader.
        QVERIFY(refused > 0);
    }

    // -----------------------------------------------------------------------------------------
    // File names
    // -----------------------------------------------------------------------------------------

    void userDataFile_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("ini");
        // The companion file takes the sheet's path with its last four characters replaced by
        // .ini.
        QTest::newRow("seq") << "/data/SEQ_Test/load.seq" << "/data/SEQ_Test/load.ini";
        QTest::newRow("other extension") << "/data/plan.txt" << "/data/plan.ini";
        // With a longer extension, only its tail is replaced, so plan.sheet becomes plan.s.ini.
        QTest::newRow("long extension") << "/data/plan.sheet" << "/data/plan.s.ini";
        // A point in a folder name does not matter, since only the end of the path changes.
        QTest::newRow("folder with a point") << "/home/u/.local/ramp.seq" << "/home/u/.local/ramp.ini";
    }
    void userDataFile()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, ini);
        QCOMPARE(SequenceUserDataFile(sheet), ini);
    }

    void testDataFile_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("expected");
        // The first .seq of the file name, in any case, becomes an underscore, the moment as year,
        // month and day, another underscore, hour, minute and second, then a lower-case .seq.
        // Without .seq in the name, no file is named.
        QTest::newRow("load.seq") << "load.seq" << "load_20240303_140509.seq";
        QTest::newRow("capitals") << "LOAD.SEQ" << "LOAD_20240303_140509.seq";
        QTest::newRow("first .seq of the name") << "a.seq.seq" << "a_20240303_140509.seq";
        QTest::newRow("no .seq") << "plan.txt" << "";
        // Only the file name is searched for .seq, never a folder name.
        QTest::newRow(".seq only in a folder") << "runs.seqs/plan.txt" << "";
        QTest::newRow("folder and name") << "x.seq/plan.seq" << "x.seq/plan_20240303_140509.seq";
    }
    void testDataFile()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, expected);
        // A fixed moment keeps the expected names constant. The sheets need not exist, since the
        // function only builds a name.
        const QDateTime moment(QDate(2024, 3, 3), QTime(14, 5, 9));
        const QString base = dir.path() + u'/';
        // An empty expected name means no test data file, for which the function returns a null
        // QString.
        QCOMPARE(SequenceTestDataFile(base + sheet, moment), expected.isEmpty() ? QString() : base + expected);
    }

    // A second pass within the same second does not overwrite the first one's file.
    void testDataFileNeverOverwritten()
    {
        const QDateTime moment(QDate(2024, 3, 3), QTime(14, 5, 9));
        const QString sheet = dir.filePath("same.seq");
        // The function only picks a name, so each pick is written to disk to take that name.
        const QString first = SequenceTestDataFile(sheet, moment);
        WriteFileBytes(first, "x");
        const QString second = SequenceTestDataFile(sheet, moment);
        // Once the stamped name exists, _2 and then _3 are added, each time taking the first name
        // not yet on disk.
        QCOMPARE(second, dir.filePath("same_20240303_140509_2.seq"));
        WriteFileBytes(second, "x");
        QCOMPARE(SequenceTestDataFile(sheet, moment), dir.filePath("same_20240303_140509_3.seq"));
    }

    // -----------------------------------------------------------------------------------------
    // Report header
    // -----------------------------------------------------------------------------------------

    void reportHeader()
    {
        SequenceReportInfo info;
        info.programTitle = QStringLiteral("Tarvo");
        info.modelName = QStringLiteral("18000Zr-3");
        info.serialNumber = QStringLiteral("S/N 42");
        // Mode 1 shows as Volt mode = DC. With multiPhase set, phase 1 shows as Phase = B.
        info.mode = 1;
        info.multiPhase = true;
        info.phase = 1;
        info.testedBy = QStringLiteral("Lab 2");
        info.eut = QStringLiteral("PSU/7");
        info.comment = QString();
        // Every separator line of the report is 128 dashes.
        const QString rule = QString(128, u'-');
        // ParsePrintCodes splits the header's print codes into lines with left, centre and right
        // parts. The 1 is the page number, shown as Page #1.
        const QList<PrintLine> lines = ParsePrintCodes(SequenceReportHeader(info), 1);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], (PrintLine{"Tarvo", "Source Output Sequence", "Page #1"}));
        QCOMPARE(lines[1].left, QStringLiteral("Model = 18000Zr-3, Serial no.= S/N 42, Volt mode = DC, Phase = B"));
        QCOMPARE(lines[2].left, rule);
        QCOMPARE(lines[3].left, QStringLiteral("Information about this test run:"));
        QCOMPARE(lines[6].left, QStringLiteral("EUT info  : PSU/7"));
        // An empty comment still gets its own line, ending in ": ".
        QCOMPARE(lines[7].left, QStringLiteral("Comment  : "));
        QCOMPARE(lines[9].left, QStringLiteral("Test options selected:"));
        QCOMPARE(lines[10].left, rule);
        QCOMPARE(lines[11].left, rule);     // no option ticked
        // In single phase the model line drops its phase part, and mode 2 shows as AC+DC.
        info.multiPhase = false;
        info.mode = 2;
        info.options = QStringList{"Fail", "Auto Vrange change"};
        const QList<PrintLine> single = ParsePrintCodes(SequenceReportHeader(info), 1);
        QCOMPARE(single[1].left, QStringLiteral("Model = 18000Zr-3, Serial no.= S/N 42, Volt mode = AC+DC"));
        // Each ticked option gets its own line between the two rules, in the order given.
        QCOMPARE(single[11].left, QStringLiteral("Fail"));
        QCOMPARE(single[12].left, QStringLiteral("Auto Vrange change"));
        QCOMPARE(single[13].left, rule);
    }
};

// QTEST_MAIN supplies main for this class. The moc include below builds the Q_OBJECT code, which
// is needed because the class is declared in this .cpp.
QTEST_MAIN(TestSequenceSheet)
#include "tst_sequence_sheet.moc"
