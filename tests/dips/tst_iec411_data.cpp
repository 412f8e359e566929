// The IEC 61000-4-11 test data without the window: storing the step grid into the test data,
// the shared columns, the estimates, and the ".411" test file's writer and reader.
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "dips/Globals.h"
#include "dips/IEC411File.h"
#include "dips/IEC411Grid.h"
#include "link/Globals.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "support/FileBytes.h"

namespace {

// A grid laid out for mode with rows of six cell texts from row 1.
void FillGrid(SpreadGrid &grid, int mode, const QList<QStringList> &rows)
{
    // Lays out the grid for the mode before any text goes in; the texts then start at column 1 and
    // row 1, which is where Row reads them back.
    SetupSequenceGrid(grid, mode);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetText(c + 1, r + 1, rows[r][c]);
}

// Reads back one grid row's six data columns, 1 to 6, in the order FillGrid writes them, so a
// whole row compares as one list.
QStringList Row(const SpreadGrid &grid, int row)
{
    QStringList texts;
    for (int c = 1; c <= 6; ++c)
        texts << grid.Text(c, row);
    return texts;
}

} // namespace

// Tests the sequence grid's copy into IEC411TestDataRec, the shared-column rule, the time
// estimates and the .411 reader and writer, without the window. Each file a test writes goes under
// the temporary folder, which is removed when the object is destroyed.
class TestIEC411Data : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }

    // The file's text in the test section, then loaded; the box it ended with is recorded.
    bool Load(const QString &testSection, IEC411TestDataRec &data, IEC411FileBoxes &boxes,
              const QString &nominal = QStringLiteral("[Nominal]\r\nVolt_RMS=115\r\nFrequency=400\r\n"))
    {
        // Each call overwrites the same t.411, so a test's file never carries keys from an earlier
        // call. The test section is wrapped in its header, and the nominal section follows, with
        // CRLF line ends as the writer uses.
        const QString path = Path(QStringLiteral("t.411"));
        WriteFileBytes(path, ("[IEC-1000-4-11]\r\n" + testSection + "\r\n" + nominal).toLatin1());
        // Returns the reader's result and fills data and boxes in place; MsgBoxSeam records any
        // box the reader shows.
        return LoadIEC411File(path, data, boxes);
    }

private slots:
    // Runs before each test function: it clears the recorded boxes and puts the C locale, the
    // point as decimal char and the dips globals back, so a test that changes them, such as the
    // comma round trip, does not leak into the next.
    void init()
    {
        MsgBoxSeam::reset();
        QLocale::setDefault(QLocale::c());
        gDecimalChar = '.';
        ResetDipsGlobals();
    }

    // -----------------------------------------------------------------------------------------
    // Grid to test data
    // -----------------------------------------------------------------------------------------

    void dipStepsEndAtTheFirstEmptyLevel()
    {
        SpreadGrid grid;
        IEC411TestDataRec data;
        // Set to 7 beforehand so the check below shows the count is rewritten from the grid, not
        // left as it was.
        data.SeqNumberDips = 7;
        // Row 3 has an empty level, so the copy stops there and row 4 is never stored, although it
        // is filled.
        FillGrid(grid, IEC411_DIPS,
                 {{"40", "10.0", "90.00", "3", "10", "5"},
                  {"0", "0.5", "-90.00", "4", "12", "-1"},
                  {"", "25.0", "0", "3", "10", "1"},
                  {"70", "25.0", "0", "3", "10", "1"}});
        QString error;
        QVERIFY(CopyGridToTestData(grid, data, IEC411_DIPS, error));
        // Two steps: rows 1 and 2, the rows before the first empty level.
        QCOMPARE(data.SeqNumberDips, qint16(2));
        // Row 2 is stored as typed: a level of 0, half a cycle, a negative start phase and a gap
        // of -1.
        QCOMPARE(data.TestLevel[1], qint16(0));
        QCOMPARE(data.CycleTime[1], 0.5f);
        QCOMPARE(data.StartPhase[1], -90.0f);
        QCOMPARE(data.GapDelay[1], qint16(-1));
        // The shared values come from the last used row.
        QCOMPARE(data.SeqRepeat, qint16(4));
        QCOMPARE(data.SeqDuration, qint16(12));
    }

    void allHundredDipRowsAreStored()
    {
        SpreadGrid grid;
        SetupSequenceGrid(grid, IEC411_DIPS);
        // Level r % 100 and column 6 r % 60, every other cell 2; row 100's level is therefore 0,
        // which is a value and not an empty cell.
        for (int r = 1; r <= 100; ++r)
            for (int c = 1; c <= 6; ++c)
                grid.SetText(c, r, QString::number(c == 6 ? r % 60 : c == 1 ? r % 100 : 2));
        IEC411TestDataRec data;
        QString error;
        QVERIFY(CopyGridToTestData(grid, data, IEC411_DIPS, error));
        // A level of 0 does not end the copy, so all 100 rows count.
        QCOMPARE(data.SeqNumberDips, qint16(100));
        // Row 100's gap is 100 % 60 = 40 and lands at index 99, which shows the last row was read
        // too.
        QCOMPARE(data.GapDelay[99], qint16(40));
    }

    // A used row whose cell is no value ends the copy; the count of steps stays as it was.
    void aCellThatIsNoValueFailsTheCopy()
    {
        SpreadGrid grid;
        IEC411TestDataRec data;
        // Preset to 5 so the failed copy can be seen to leave the count alone.
        data.SeqNumberDips = 5;
        FillGrid(grid, IEC411_DIPS, {{"40", "10.0", "0", "3", "10", "5"}, {"50", "", "0", "3", "10", "5"}});
        QString error;
        QVERIFY(!CopyGridToTestData(grid, data, IEC411_DIPS, error));
        // The message names the row counted from 1 and the column by its header; column 2 is
        // "Cycles".
        QCOMPARE(error, QStringLiteral("Type mismatch\r\nRow 2, column \"Cycles\""));
        QCOMPARE(data.SeqNumberDips, qint16(5));
        // Row 2's level of 50 was already stored before its empty Cycles cell failed the copy:
        // values are written as the copy goes, and only the step count is left untouched.
        QCOMPARE(data.TestLevel[1], qint16(50));
    }

    void variationsMendTsTiAndDelays()
    {
        SpreadGrid grid;
        IEC411TestDataRec data;
        FillGrid(grid, IEC411_VARIATIONS, {{"70", "2.0", "0", "0", "3", ""}, {"", "2.0", "0", "0", "3", "0"}});
        QString error;
        QVERIFY(CopyGridToTestData(grid, data, IEC411_VARIATIONS, error));
        QCOMPARE(data.VarLevel[0], qint16(70));
        // In variations an empty level is stored as -1 rather than ending the rows.
        QCOMPARE(data.VarLevel[1], qint16(-1));
        // A Ts of 0 is stored as 1 and a Ti of 0 as 0.5, and the cells of both rows are rewritten
        // to match.
        QCOMPARE(data.HoldTimeVar, 1.0f);
        QCOMPARE(data.RiseTimeVar, 0.5f);
        // An empty delay and a delay of 0 both become 1.
        QCOMPARE(data.InterVarDelay[0], qint16(1));
        QCOMPARE(data.InterVarDelay[1], qint16(1));
        QCOMPARE(Row(grid, 1), (QStringList{"70", "2.0", "1", "0.5", "3", "1"}));
        QCOMPARE(Row(grid, 2), (QStringList{"", "2.0", "1", "0.5", "3", "1"}));
        // One warning covers all mended values, not one per cell.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("WARNING: One or more Ts or Ti values entered\r\nwere found to be out of range and have "
                                "been\r\nset back to 0.5 cycles."));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbExclamation));
    }

    // -----------------------------------------------------------------------------------------
    // Shared columns and estimates
    // -----------------------------------------------------------------------------------------

    void sharedColumnRule_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("column");   // rows 1 to 4 afterwards
        // Rows named dips use mode 0 and variations mode 1. A value typed into row 1 of a shared
        // column goes to rows 1 to rowCount; row 4 lies past the used rows and stays empty. In
        // dips, 0 reads as 1 and an emptied cell takes 1; in variations, an emptied Ts takes 0.
        // With no steps, or in the level column, only the typed cell holds the value.
        QTest::newRow("dips: value to the used rows") << 0 << 4 << 3 << "5" << QStringList{"5", "5", "5", ""};
        QTest::newRow("dips: 0 reads as 1") << 0 << 5 << 3 << "0" << QStringList{"1", "1", "1", ""};
        QTest::newRow("dips: emptied takes the lower limit") << 0 << 4 << 2 << "" << QStringList{"1", "1", "", ""};
        QTest::newRow("dips: no steps, nothing copied") << 0 << 4 << 0 << "5" << QStringList{"5", "", "", ""};
        QTest::newRow("dips: level is no shared column") << 0 << 1 << 3 << "5" << QStringList{"5", "", "", ""};
        QTest::newRow("variations: Td") << 1 << 2 << 2 << "12.5" << QStringList{"12.5", "12.5", "", ""};
        QTest::newRow("variations: emptied Ts takes 0") << 1 << 3 << 2 << "" << QStringList{"0", "0", "", ""};
    }
    void sharedColumnRule()
    {
        QFETCH(int, mode);
        QFETCH(int, col);
        QFETCH(int, rowCount);
        QFETCH(QString, typed);
        QFETCH(QStringList, column);
        SpreadGrid grid;
        SetupSequenceGrid(grid, mode);
        grid.SetText(col, 1, typed);
        // Told which cell changed (column col, row 1) and how many rows are in use.
        ApplySharedColumnRule(grid, mode, rowCount, col, 1);
        QStringList texts;
        for (int r = 1; r <= 4; ++r)
            texts << grid.Text(col, r);
        QCOMPARE(texts, column);
    }

    void estimates_data()
    {
        QTest::addColumn<bool>("afterOpen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("fnom");
        QTest::addColumn<QString>("text");
        // One dip step: 1 x 50 cycles at 50 Hz, 1 s gap once, 10 s delay, InterSeqDelay 1.
        QTest::newRow("opened dips") << true << 0 << 50.0f << "Test time = 00:13";
        QTest::newRow("switched dips leave InterSeqDelay out") << false << 0 << 50.0f << "Test time = 00:12";
        QTest::newRow("no frequency: cycles count 0") << true << 0 << 0.0f << "Test time = 00:12";
        // Variations: prompts (-1) add nothing; 2 x ((100 + 50 + 100) / 50 + 1) x 1 + 1).
        QTest::newRow("variations") << true << 1 << 50.0f << "Test time = 00:14";
    }
    void estimates()
    {
        QFETCH(bool, afterOpen);
        QFETCH(int, mode);
        QFETCH(float, fnom);
        QFETCH(QString, text);
        IEC411TestDataRec d;
        d.SeqNumberDips = 1;
        d.SeqRepeat = 1;
        d.SeqDuration = 1;
        d.InterSeqDelay = 1;
        d.CycleTime[0] = 50;
        d.GapDelay[0] = 10;
        d.FallTimeVar = 100;
        d.HoldTimeVar = 50;
        d.RiseTimeVar = 100;
        d.InterVarDelay = {-1, -1, 0};
        // A fnom of 0 makes the 50 cycles count as 0 s, so the opened estimate drops from 13 to 12
        // s.
        d.NominalValues = {230, fnom};
        // The estimate after opening a file counts InterSeqDelay; the one after a mode switch does
        // not, giving 13 s against 12 s for the same data.
        const double t = afterOpen ? OpenedTestEstimateSeconds(d, mode) : ModeSwitchEstimateSeconds(d, mode);
        QCOMPARE(TestTimeText(t), text);
    }

    void testTimeText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Minutes and seconds, each with at least two digits. 90.4 s rounds to 90, which is 01:30,
        // and 12.5 rounds half to even, to 12. Minutes are never folded into hours, so 3600 s
        // reads 60:00 and 6000 s reads 100:00.
        QTest::newRow("90.4 s") << 90.4 << "Test time = 01:30";
        QTest::newRow("half to even") << 12.5 << "Test time = 00:12";
        QTest::newRow("an hour") << 3600.0 << "Test time = 60:00";
        QTest::newRow("three-digit minutes") << 6000.0 << "Test time = 100:00";
    }
    void testTimeText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TestTimeText(seconds), text);
    }

    // -----------------------------------------------------------------------------------------
    // Test file
    // -----------------------------------------------------------------------------------------

    void readerHoldsValuesWithinTheirLimits_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        // SeqDuration is held to 60 / SeqRepeat: with SeqRepeat 4, the 20 becomes 15.
        QTest::newRow("SeqDuration within 60 / SeqRepeat") << "SeqRepeat=4\r\nSeqDuration=20" << "SeqDuration" << 15.0;
        QTest::newRow("SeqRepeat 4 kept") << "SeqRepeat=4\r\nSeqDuration=20" << "SeqRepeat" << 4.0;
        // SeqRepeat 0 is raised to 1. SeqNumberDips is held to 100, GapDelay to at least -1,
        // InterVarDelay to 0 through 60, TestLevel to 200 and StartPhase to 360.
        QTest::newRow("SeqRepeat 0") << "SeqRepeat=0" << "SeqRepeat" << 1.0;
        QTest::newRow("SeqNumberDips 500") << "SeqNumberDips=500" << "SeqNumberDips" << 100.0;
        QTest::newRow("GapDelay -5") << "GapDelay0=-5" << "GapDelay0" << -1.0;
        QTest::newRow("InterVarDelay -5") << "InterVarDelay0=-5" << "InterVarDelay0" << 0.0;
        QTest::newRow("InterVarDelay 90") << "InterVarDelay1=90" << "InterVarDelay1" << 60.0;
        QTest::newRow("TestLevel 250") << "TestLevel0=250" << "TestLevel0" << 200.0;
        QTest::newRow("StartPhase 400") << "StartPhase0=400" << "StartPhase0" << 360.0;
        // An empty StartPhase reads as 0.
        QTest::newRow("StartPhase empty") << "StartPhase0=" << "StartPhase0" << 0.0;
        // A negative cycle time reads as its magnitude and text with no number reads as 0, while a
        // missing key gives 1.
        QTest::newRow("CycleTime -2.5") << "CycleTime0=-2.5" << "CycleTime0" << 2.5;
        QTest::newRow("CycleTime no number") << "CycleTime0=abc" << "CycleTime0" << 0.0;
        QTest::newRow("CycleTime default") << "" << "CycleTime5" << 1.0;
        // HoldTimeVar 0.5 is raised to 1, yet FallTimeVar 0 is kept. A comma reads as a decimal
        // point even under the C locale set in init.
        QTest::newRow("HoldTimeVar 0.5") << "HoldTimeVar=0.5" << "HoldTimeVar" << 1.0;
        QTest::newRow("FallTimeVar 0 stays") << "FallTimeVar=0" << "FallTimeVar" << 0.0;
        QTest::newRow("RiseTimeVar with a comma") << "RiseTimeVar=12,5" << "RiseTimeVar" << 12.5;
        // VarLevel is held between -1 and 99, MeasUpdateRate to at least 100, and a missing
        // InterSeqDelay defaults to 1.
        QTest::newRow("VarLevel 150") << "VarLevel0=150" << "VarLevel0" << 99.0;
        QTest::newRow("VarLevel -4") << "VarLevel1=-4" << "VarLevel1" << -1.0;
        QTest::newRow("MeasUpdateRate 50") << "MeasUpdateRate=50" << "MeasUpdateRate" << 100.0;
        QTest::newRow("InterSeqDelay default") << "" << "InterSeqDelay" << 1.0;
    }
    void readerHoldsValuesWithinTheirLimits()
    {
        QFETCH(QString, keys);
        QFETCH(QString, field);
        QFETCH(double, value);
        IEC411TestDataRec d;
        IEC411FileBoxes boxes;
        QVERIFY(Load(keys, d, boxes));
        // Maps each name to the field read, as a double so every row compares the same way. The
        // contains check stops a misspelt name from passing against value()'s default of 0.
        const QHash<QString, double> fields = {
            {"SeqRepeat", d.SeqRepeat},         {"SeqDuration", d.SeqDuration},   {"SeqNumberDips", d.SeqNumberDips},
            {"GapDelay0", d.GapDelay[0]},       {"InterVarDelay0", d.InterVarDelay[0]},
            {"InterVarDelay1", d.InterVarDelay[1]}, {"TestLevel0", d.TestLevel[0]}, {"StartPhase0", d.StartPhase[0]},
            {"CycleTime0", d.CycleTime[0]},     {"CycleTime5", d.CycleTime[5]},   {"HoldTimeVar", d.HoldTimeVar},
            {"FallTimeVar", d.FallTimeVar},     {"RiseTimeVar", d.RiseTimeVar},   {"VarLevel0", d.VarLevel[0]},
            {"VarLevel1", d.VarLevel[1]},       {"MeasUpdateRate", d.MeasUpdateRate},
            {"InterSeqDelay", d.InterSeqDelay}};
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), value);
        // A successful read marks the data as saved.
        QVERIFY(d.ParametersSaved);
    }

    void readerNominalNote_data()
    {
        QTest::addColumn<QString>("nominal");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("firstLine");
        // With both keys read, the boxes take the file's values and the box is a NOTE. A missing
        // voltage gives 230 and a frequency of -1 gives 50, each with a WARNING. An empty voltage
        // keeps the box's 7 but still counts as read.
        QTest::newRow("both keys") << "[Nominal]\r\nVolt_RMS=115\r\nFrequency=400\r\n" << QStringList{"115", "400"}
                                   << "NOTE: Nominal voltage and frequency for this test were set";
        QTest::newRow("no voltage") << "[Nominal]\r\nFrequency=400\r\n" << QStringList{"230", "400"}
                                    << "WARNING: Program could not read voltage and/or frequency setting";
        QTest::newRow("frequency -1") << "[Nominal]\r\nVolt_RMS=115\r\nFrequency=-1\r\n" << QStringList{"115", "50"}
                                      << "WARNING: Program could not read voltage and/or frequency setting";
        QTest::newRow("empty voltage keeps the box") << "[Nominal]\r\nVolt_RMS=\r\nFrequency=60\r\n"
                                                     << QStringList{"7", "60"}
                                                     << "NOTE: Nominal voltage and frequency for this test were set";
    }
    void readerNominalNote()
    {
        QFETCH(QString, nominal);
        QFETCH(QStringList, boxes);
        QFETCH(QString, firstLine);
        IEC411TestDataRec d;
        IEC411FileBoxes b;
        // The boxes start as 7 and 8 so the rows can tell kept values from defaults.
        b.Parm = {QStringLiteral("7"), QStringLiteral("8")};
        QVERIFY(Load(QString(), d, b, nominal));
        QCOMPARE((QStringList{b.Parm[0], b.Parm[1]}), boxes);
        // Exactly one box in every case; its first line depends on whether both nominal values
        // could be read.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 firstLine + "\r\nfrom setup file. Check settings in Setup tab before running this test.");
    }

    // A value the reader cannot take ends the read: the failure is said, no note follows, the
    // data are not marked saved, and nothing read before it is kept.
    void readerFailures_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // 40000 overflows the 16-bit TestLevel. A start phase or fall time that is not a number is
        // a type mismatch, whereas CycleTime0=abc in the limits test reads as 0.
        QTest::newRow("16-bit overflow") << "SeqRepeat=4\r\nTestLevel0=40000" << "Overflow";
        QTest::newRow("start phase no number") << "SeqRepeat=4\r\nStartPhase0=north" << "Type mismatch";
        QTest::newRow("fall time no number") << "SeqRepeat=4\r\nFallTimeVar=x" << "Type mismatch";
    }
    void readerFailures()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        IEC411TestDataRec d;
        // Preset to 9 while each file holds SeqRepeat=4, so the check below shows the value read
        // before the failure is dropped.
        d.SeqRepeat = 9;
        IEC411FileBoxes b;
        QVERIFY(!Load(keys, d, b));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), text);
        // The failure box uses the information style, and the count of one shows that no nominal
        // note follows it.
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QVERIFY(!d.ParametersSaved);
        QCOMPARE(d.SeqRepeat, qint16(9));
    }

    // The user data and the pre-test settings: a stored empty text keeps the box; IncludePeak 0
    // never clears a ticked box; a negative delay reads as 0.
    void readerBoxes()
    {
        IEC411TestDataRec d;
        IEC411FileBoxes b;
        // The boxes start filled so the checks show which stored values replace them.
        b.TestedBy = QStringLiteral("Lab 3");
        b.EUT = QStringLiteral("old");
        b.IncludePeak = true;
        QVERIFY(Load(QString(), d, b,
                     "[UserData]\r\nTestedBy=\r\nEUT=PSU-12\r\n[Pretest]\r\nIncludePeak=0\r\nDelay=-3\r\n"
                     "[Nominal]\r\nVolt_RMS=230\r\nFrequency=50\r\n"));
        QCOMPARE(b.TestedBy, QStringLiteral("Lab 3"));
        QCOMPARE(b.EUT, QStringLiteral("PSU-12"));
        QVERIFY(b.IncludePeak);
        QCOMPARE(b.PreTest, QStringLiteral("0"));
        // UserPrompt holds this text after the read, although the file has no key for it.
        QCOMPARE(d.UserPrompt, QStringLiteral("Prompt for user intervention"));
    }

    // Written under a comma locale, read back the same (and the file holds points).
    void commaLocaleRoundTrip()
    {
        // German locale with the comma as decimal char; init restores both before the next test.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        gDecimalChar = ',';
        IEC411TestDataRec d;
        d.SeqRepeat = 3;
        d.SeqDuration = 10;
        d.SeqNumberDips = 2;
        // The values include fractions such as 0.5, -90.25 and 100.1, plus a -1 gap, level and
        // delay, so the round trip covers both decimal handling and the -1 markers.
        d.TestLevel = {40, 0};
        d.CycleTime = {0.5f, 12.5f};
        d.StartPhase = {-90.25f, 45.5f};
        d.GapDelay = {-1, 60};
        d.FallTimeVar = 2.5f;
        d.HoldTimeVar = 1.5f;
        d.RiseTimeVar = 100.1f;
        d.VarLevel = {70, -1};
        d.InterVarDelay = {10, -1};
        IEC411FileBoxes b;
        b.TestedBy = QStringLiteral("Lab");
        b.PreTest = QStringLiteral("5");
        b.Parm = {QStringLiteral("230"), QStringLiteral("50")};
        const QString path = Path(QStringLiteral("comma.411"));
        QFile::remove(path);
        QVERIFY(SaveIEC411File(path, d, b));
        // The writer puts a point, not the locale's comma, into the file.
        QVERIFY(FileBytes(path).contains("CycleTime0=0.5\r\n"));
        QVERIFY(FileBytes(path).contains("StartPhase0=-90.25\r\n"));

        IEC411TestDataRec r;
        IEC411FileBoxes rb;
        QVERIFY(LoadIEC411File(path, r, rb));
        QCOMPARE(r.SeqNumberDips, qint16(2));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(r.TestLevel[i], d.TestLevel[i]);
            QCOMPARE(r.CycleTime[i], d.CycleTime[i]);
            QCOMPARE(r.StartPhase[i], d.StartPhase[i]);
            QCOMPARE(r.GapDelay[i], d.GapDelay[i]);
            QCOMPARE(r.VarLevel[i], d.VarLevel[i]);
        }
        QCOMPARE(r.FallTimeVar, d.FallTimeVar);
        QCOMPARE(r.HoldTimeVar, d.HoldTimeVar);
        QCOMPARE(r.RiseTimeVar, d.RiseTimeVar);
        QCOMPARE(r.InterVarDelay[0], qint16(10));
        QCOMPARE(r.InterVarDelay[1], qint16(-1));
        QCOMPARE(rb.TestedBy, QStringLiteral("Lab"));
        QCOMPARE(rb.PreTest, QStringLiteral("5"));
        QCOMPARE((QStringList{rb.Parm[0], rb.Parm[1]}), (QStringList{"230", "50"}));
    }

    void writerKeyOrder()
    {
        IEC411TestDataRec d;
        d.SeqRepeat = 3;
        d.SeqDuration = 10;
        d.SeqNumberDips = 1;
        d.TestLevel[0] = 40;
        d.CycleTime[0] = 10;
        d.GapDelay[0] = 5;
        d.FallTimeVar = 2;
        d.HoldTimeVar = 1;
        d.RiseTimeVar = 2;
        d.VarLevel = {70, 40};
        d.InterVarDelay = {1, 2};
        // Aggregate order: TestedBy, Test_Location, EUT, Comment, IncludePeak, the pre-test delay,
        // then the two nominal values, as the expected file shows.
        IEC411FileBoxes b{"Lab", "Site 1", "PSU", "none", true, "10", {"230", "50"}};
        const QString path = Path(QStringLiteral("order.411"));
        QFile::remove(path);
        QVERIFY(SaveIEC411File(path, d, b));
        // The whole file, byte for byte. Each dip step is written as TestLevel, CycleTime,
        // StartPhase, GapDelay, then the VarLevel and InterVarDelay pairs. 10.0 is written as 10,
        // an unset StartPhase0 as 0, IncludePeak true as 1 and the pre-test text under Delay.
        QCOMPARE(FileBytes(path),
                 QByteArray("[IEC-1000-4-11]\r\nSeqRepeat=3\r\nSeqDuration=10\r\nSeqNumberDips=1\r\nTestLevel0=40\r\n"
                            "CycleTime0=10\r\nStartPhase0=0\r\nGapDelay0=5\r\nFallTimeVar=2\r\nHoldTimeVar=1\r\n"
                            "RiseTimeVar=2\r\nVarLevel0=70\r\nInterVarDelay0=1\r\nVarLevel1=40\r\nInterVarDelay1=2\r\n"
                            "[UserData]\r\nTestedBy=Lab\r\nTest_Location=Site 1\r\nEUT=PSU\r\nComment=none\r\n"
                            "[Pretest]\r\nIncludePeak=1\r\nDelay=10\r\n[Nominal]\r\nVolt_RMS=230\r\nFrequency=50\r\n"));
    }

    // The help page's example file reads as the page says (the first step runs its own three dips
    // 10 s apart, the second the file's five dips 2 s apart) and is what the station writes back;
    // the page names every key the writer puts into the test section.
    void helpPageSaysWhatTheFilesHold()
    {
        // Reads the help page from the source tree, not from the installed program.
        QFile page(QStringLiteral(TARVO_SOURCE_DIR "/data/help/frmIEC411Test.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(!html.contains(QLatin1String("one value for all rows")));
        QVERIFY(html.contains(QLatin1String("every row runs its own")));
        // The example is the text between the first <pre> and </pre>; +5 skips the tag. If <pre>
        // is missing, indexOf's -1 gives 4, which the from > 4 check rejects.
        const qsizetype from = html.indexOf(QLatin1String("<pre>")) + 5;
        const qsizetype to = html.indexOf(QLatin1String("</pre>"));
        QVERIFY(from > 4 && to > from);
        const QStringList example = html.mid(from, to - from).split(u'\n');
        const QString path = Path(QStringLiteral("help.411"));
        // The page's LF lines are rewritten with CRLF ends before loading.
        QVERIFY(WriteFileBytes(path, example.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"));

        IEC411TestDataRec d;
        IEC411FileBoxes b;
        QVERIFY(LoadIEC411File(path, d, b));
        QCOMPARE(d.SeqNumberDips, qint16(2));
        QCOMPARE((QList<int>{StepDipCount(d, 0), StepDipGap(d, 0), StepDipCount(d, 1), StepDipGap(d, 1)}),
                 (QList<int>{3, 10, 5, 2}));

        const QString written = Path(QStringLiteral("written.411"));
        QFile::remove(written);
        QVERIFY(SaveIEC411File(written, d, b));
        const QString section = QStringLiteral("[IEC-1000-4-11]");
        // Collects the non-empty lines of the [IEC-1000-4-11] section only; any other header line
        // ends it.
        auto testSection = [&section](const QStringList &lines) {
            QStringList keys;
            bool in = false;
            for (const QString &line : lines) {
                if (line.startsWith(u'['))
                    in = line == section;
                else if (in && !line.isEmpty())
                    keys << line;
            }
            return keys;
        };
        const QStringList writtenLines = QString::fromLatin1(FileBytes(written)).split(QStringLiteral("\r\n"));
        // The writer's test section must match the example's in keys, order and values.
        QCOMPARE(testSection(writtenLines), testSection(example));
        // Strips the trailing step number so that TestLevel0 and TestLevel1 both look for
        // TestLevel in the page.
        static const QRegularExpression stepNumber(QStringLiteral("\\d+$"));
        for (const QString &line : testSection(writtenLines)) {
            const QString key = line.section(u'=', 0, 0).remove(stepNumber);
            // Each key must appear in the page inside code tags; the failure message names the
            // key.
            QVERIFY2(html.contains(QStringLiteral("<code>") + key + QStringLiteral("</code>")), qPrintable(key));
        }
    }

    void writeFailureIsSaid()
    {
        IEC411TestDataRec d;
        // The folder does not exist, so the save fails and shows the access error.
        QVERIFY(!SaveIEC411File(Path(QStringLiteral("missing-folder/x.411")), d, IEC411FileBoxes{}));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Path/File access error"));
    }

    void companionPath()
    {
        // The companion path appends _User to the whole name, extension included.
        QCOMPARE(IEC411UserDataPath(QStringLiteral("/tests/dips.411")), QStringLiteral("/tests/dips.411_User"));
        QCOMPARE(IEC411UserDataPath(QStringLiteral("/home/u/.local/a.411")), QStringLiteral("/home/u/.local/a.411_User"));
    }
};

// Runs each private slot of TestIEC411Data as a test; the moc include supplies the Q_OBJECT code
// for a class declared in this .cpp.
QTEST_MAIN(TestIEC411Data)
#include "tst_iec411_data.moc"
