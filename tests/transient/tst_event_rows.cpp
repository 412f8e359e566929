// The event-row table without its window: step-type names, the cells each type uses, the cell
// check's corrections and messages, and the list-capacity count.
#include <QtTest>

#include "platform/SpreadGrid.h"
#include "transient/EventRows.h"

namespace {

// The heading that opens every message the cell check writes.
const QString P = QStringLiteral("Transient Step program error.\r\n");
// Background of a cell the row's type uses.
const QColor kWhite(255, 255, 255);
// Background of a cell the row's type does not use.
const QColor kGrey(224, 224, 224);

// A 300 V range, 45 to 1000 Hz, and four wave names; only the DC mode and advanced flag vary.
EventTableSetup Setup(int dcMode = 0, bool advanced = true)
{
    EventTableSetup s;
    s.dcMode = dcMode;
    s.advanced = advanced;
    s.rangeMaxVolts = 300;
    s.highRangeVolts = 300;
    s.minFrequency = 45;
    s.maxFrequency = 1000;
    s.waveformNames = {"SINE", "SQUARE", "CLIPSINE", "USER1"};
    return s;
}

} // namespace

class TestEventRows : public QObject {
    Q_OBJECT

private slots:
    // Names match without regard to case; unknown text, empty text and "Empty" all give 0.
    void stepTypeFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("lower") << "v step" << 2;
        QTest::newRow("upper") << "V STEP" << 2;
        QTest::newRow("as listed") << "V Step" << 2;
        QTest::newRow("srg") << "v srg/sag" << 3;
        QTest::newRow("vf sweep") << "VF Sweep" << 9;
        QTest::newRow("delay") << "Delay" << 10;
        QTest::newRow("no type") << "Step" << 0;
        QTest::newRow("empty text") << "" << 0;
        QTest::newRow("Empty") << "Empty" << 0;
    }
    void stepTypeFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(StepTypeFromName(name), code);
    }

    // In the DC mode the short list's sixth entry is Delay, code 10: only the time cell is used.
    void dcDelayUsesOnlyTime()
    {
        // Each slot builds the table on its own grid.
        SpreadGrid grid;
        EventTable table(grid);
        table.SetupTransientGrid(Setup(1));
        // The DC mode offers only the voltage types and Delay.
        QCOMPARE(grid.Format(COL_TYPE, 1).items,
                 (QStringList{"Empty", "V Drop", "V Step", "V Srg/Sag", "V Sweep", "Delay"}));
        // Every cell is filled first, so clearing by the check can be seen.
        for (int c = COL_TIME; c <= COL_PHASE; ++c)
            grid.SetText(c, 3, QStringLiteral("5"));
        // List position 5 is Delay, whose code is 10, so the stored code is not the list position.
        grid.SetListIndex(COL_TYPE, 3, 5);
        QString message;
        // Checking the type column reapplies which cells the row uses.
        table.ValidateTransientCell(3, COL_TYPE, Setup(1), message);
        QVERIFY(message.isEmpty());
        QCOMPARE(table.RowStepType[3], 10);
        QCOMPARE(grid.BackColor(COL_TIME, 3), kWhite);
        QCOMPARE(grid.Text(COL_TIME, 3), QStringLiteral("5"));
        for (int c = COL_VOLT; c <= COL_PHASE; ++c) {
            QCOMPARE(grid.BackColor(c, 3), kGrey);
            QCOMPARE(grid.Text(c, 3), QString());
        }
    }

    // The layout changes with the advanced flag.
    void headersAndWidths()
    {
        SpreadGrid grid;
        EventTable table(grid);
        table.SetupTransientGrid(Setup(0, false));
        // Row 0 is the header row and column 0 numbers the rows.
        QCOMPARE(grid.Text(0, 0), QStringLiteral("No."));
        QCOMPARE(grid.MaxRows(), 100);
        QVERIFY(grid.ColHidden(COL_WAVE));
        // Without the wave column the type column is wider.
        QCOMPARE(grid.ColWidth(COL_TYPE), 12.0);
        QCOMPARE(grid.ColWidth(COL_PHASE), 7.5);
        QCOMPARE(grid.Text(COL_TIME, 0), QStringLiteral("Time (s)"));
        // The second argument is the DC mode.
        table.ApplyTimeHeader(true, 0);
        QCOMPARE(grid.Text(COL_TIME, 0), QStringLiteral("Cycles"));
        table.ApplyTimeHeader(true, 2);     // AC+DC counts cycles under the seconds header
        QCOMPARE(grid.Text(COL_TIME, 0), QStringLiteral("Time (s)"));

        table.SetupTransientGrid(Setup(0, true));
        QVERIFY(!grid.ColHidden(COL_WAVE));
        QCOMPARE(grid.ColWidth(COL_TYPE), 10.0);
        QCOMPARE(grid.ColWidth(COL_WAVE), 11.0);
        QCOMPARE(grid.Format(COL_WAVE, 1).items, (QStringList{"SINE", "SQUARE", "CLIPSINE", "USER1"}));
        // -1: no wave is chosen in a fresh row.
        QCOMPARE(grid.ListIndex(COL_WAVE, 1), -1);
    }

    // Each case types into row 7 under a given type and settings, then compares the message and
    // the corrected cell.
    void validateCell_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cycles");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        // The ending of both seconds messages.
        const QString dur = "Duration time set to minimum.";
        // An empty time in seconds becomes the 1 ms minimum.
        QTest::newRow("empty seconds") << "V Step" << 2 << "" << false << true << 0 << "0.001"
                                       << P + "You must provide a Duration time value for entry 7.\r\n" + dur;
        QTest::newRow("short seconds") << "V Step" << 2 << "0.0005" << false << true << 0 << "0.001"
                                       << P + "Duration time value for entry 7 must be at least \r\n1 ms. " + dur;
        // In cycle mode, a zero count becomes 1.000.
        QTest::newRow("zero cycles") << "V Step" << 2 << "0" << true << true << 0 << "1.000"
                                     << P + "Cycles value for entry 7 must be at least \r\n1 ms. Cycles field set to one.";
        QTest::newRow("empty cycles") << "F Step" << 2 << "" << true << true << 0 << "1.000"
                                      << P + "You must provide the number of cycles for entry 7.\r\nCycles field set to one.";
        QTest::newRow("time fine") << "Delay" << 2 << "0.001" << false << true << 0 << "0.001" << "";
        // An Empty row's cells are not checked.
        QTest::newRow("empty row time") << "Empty" << 2 << "" << false << true << 0 << "" << "";
        // -200 V passes unchanged, inside the 300 V limit.
        QTest::newRow("negative volts pass") << "V Step" << 3 << "-200" << false << true << 0 << "-200" << "";
        // 350 V is above the 300 V range and becomes 0.0.
        QTest::newRow("volts above") << "V Step" << 3 << "350" << false << true << 0 << "0.0"
                                     << P + "Voltage for entry 7 exceeds high range limit.\r\nVoltage set to 0 Volt.";
        // In relative mode, an over-range value falls back to 100.0 %.
        QTest::newRow("relative volts above") << "VF Sweep" << 3 << "300" << false << false << 0 << "100.0"
                                              << P + "Voltage for entry 7 exceeds high range limit.\r\n"
                                                     "Voltage set to 100 % of Vnom.";
        QTest::newRow("empty volts") << "V Sweep" << 3 << "" << false << true << 0 << "0.0"
                                     << P + "You must provide a Voltage value for entry 7.\r\nVoltage set to 0 Volt.";
        // Frequency is clamped to the 45 Hz minimum.
        QTest::newRow("freq below") << "F Step" << 4 << "30" << false << true << 0 << "45"
                                    << P + "Frequency value must be larger than 45  for entry 7.\r\nFrequency set to 45 Hz.";
        QTest::newRow("freq above") << "F Sweep" << 4 << "1200" << false << true << 0 << "1000"
                                    << P + "Frequency value must be less than 1000  for entry 7.\r\n"
                                           "Frequency set to 1000 Hz.";
        // Relative 50 is refused as below 45, so the check is not made on the raw 50; it falls
        // back to 100.0 %.
        QTest::newRow("relative freq below") << "F Srg/Sag" << 4 << "50" << false << false << 0 << "100.0"
                                             << P + "Frequency value must be larger than 45  for entry 7.\r\n"
                                                    "Frequency set to 100 % of Fnom.";
        // An empty relative frequency is filled with two decimals, 100.00.
        QTest::newRow("empty relative freq") << "VF Step" << 4 << "" << false << false << 0 << "100.00"
                                             << P + "You must provide a Frequency value for entry 7.\r\n"
                                                    "Frequency set to 100 % on Fnom.";
        // DC mode 2 fills an empty absolute frequency with 60.00.
        QTest::newRow("empty freq") << "VF Step" << 4 << "" << false << true << 2 << "60.00"
                                    << P + "You must provide a Frequency value for entry 7.\r\nFrequency set to 60 Hz.";
        // In DC mode 1, a frequency of 30 below the 45 Hz minimum is left as typed.
        QTest::newRow("freq untouched in DC") << "V Step" << 4 << "30" << false << true << 1 << "30" << "";
        // A Delay's empty repeat is filled with 0.
        QTest::newRow("repeat filled") << "Delay" << 5 << "" << false << true << 0 << "0" << "";
        // A V Drop's repeat is cleared.
        QTest::newRow("repeat emptied") << "V Drop" << 5 << "4" << false << true << 0 << "" << "";
        // A Delay's phase is cleared.
        QTest::newRow("phase emptied") << "Delay" << 7 << "90" << false << true << 0 << "" << "";
    }
    // The message starts as "stale" to show the check always overwrites it, with an empty string
    // when all is well.
    void validateCell()
    {
        QFETCH(QString, type);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, cycles);
        QFETCH(bool, absolute);
        QFETCH(int, dcMode);
        QFETCH(QString, cell);
        QFETCH(QString, message);
        EventTableSetup s = Setup(dcMode);
        s.cycles = cycles;
        s.absolute = absolute;
        SpreadGrid grid;
        EventTable table(grid);
        table.SetupTransientGrid(s);
        // The type is set before typing, so the check uses it.
        table.SetRowType(7, type);
        grid.SetText(col, 7, typed);
        QString said = QStringLiteral("stale");
        table.ValidateTransientCell(7, col, s, said);
        QCOMPARE(said, message);
        QCOMPARE(grid.Text(col, 7), cell);
    }

    // A start phase in a V Step row turns the cell yellow.
    void startPhaseTurnsYellow()
    {
        SpreadGrid grid;
        EventTable table(grid);
        table.SetupTransientGrid(Setup());
        table.SetRowType(2, QStringLiteral("V Step"));
        grid.SetText(COL_PHASE, 2, QStringLiteral("90.00"));
        QString message;
        table.ValidateTransientCell(2, COL_PHASE, Setup(), message);
        QCOMPARE(grid.BackColor(COL_PHASE, 2), QColor(255, 255, 0));
    }

    // refusedAt 0 means the table fits; otherwise it is the row named in the message.
    void listCapacity_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("phaseRow");
        QTest::addColumn<int>("refusedAt");
        QTest::newRow("99 one-point rows") << "V Step" << 99 << 0 << 0;
        // 100 one-point rows are refused at row 100, so the 99 above fit.
        QTest::newRow("100 one-point rows") << "Delay" << 100 << 0 << 100;
        // A surge row adds a return point: 50 rows × 2 = 100 points, refused at row 50.
        QTest::newRow("50 surge rows") << "V Srg/Sag" << 50 << 0 << 50;
        QTest::newRow("80 surge rows") << "V Srg/Sag" << 80 << 0 << 50;
        // A phase at row 41 splits the table into rows 1 to 40 and 41 to 80, 80 points each, so
        // both fit.
        QTest::newRow("80 surge rows, phase at 41") << "V Srg/Sag" << 80 << 41 << 0;
        // Row 50 already overflows before the phase at row 60 could split it.
        QTest::newRow("phase at 60 comes too late") << "F Srg/Sag" << 80 << 60 << 50;
    }
    void listCapacity()
    {
        QFETCH(QString, type);
        QFETCH(int, rows);
        QFETCH(int, phaseRow);
        QFETCH(int, refusedAt);
        SpreadGrid grid;
        EventTable table(grid);
        table.SetupTransientGrid(Setup());
        for (int r = 1; r <= rows; ++r)
            table.SetRowType(r, type);
        // A start phase text in a row marks where a new list begins.
        if (phaseRow)
            grid.SetText(COL_PHASE, phaseRow, QStringLiteral("0.00"));
        const QString message = table.CheckListCapacity();
        if (!refusedAt) {
            QCOMPARE(message, QString());
            return;
        }
        // The row number is filled in where the count overflowed.
        QCOMPARE(message, QStringLiteral("ERROR: Analysis of the transient data you entered \r\n"
                                         "reveals that the number of data points exceeds the \r\n"
                                         "capability of the unit at row number %1.\r\n"
                                         "Suggest putting a start phase angle in this row \r\n"
                                         "which will cause the transient program to be broken \r\n"
                                         "up into smaller lists.")
                              .arg(refusedAt));
    }

    // The count ends at the first Empty row.
    void rowsAfterEmptyNotCounted()
    {
        // Rows after the Empty row are not counted.
        SpreadGrid grid;
        EventTable table(grid);
        table.SetupTransientGrid(Setup());
        // Row 30 is left Empty, so only rows 1 to 29 (58 points) are counted.
        for (int r = 1; r <= 100; ++r)
            if (r != 30)
                table.SetRowType(r, QStringLiteral("V Drop"));
        QCOMPARE(table.CheckListCapacity(), QString());
        // The report stops at the Empty row 30.
        QCOMPARE(table.LastReportRow(), 30);
    }

    void insertAndDeleteKeepRowTypes()
    {
        SpreadGrid grid;
        EventTable table(grid);
        table.SetupTransientGrid(Setup());
        // The codes for these seven types are stored in RowStepType as each row is set.
        const QStringList types{"V Drop", "V Step", "V Srg/Sag", "V Sweep", "F Step", "F Srg/Sag", "Delay"};
        for (int r = 1; r <= 7; ++r) {
            table.SetRowType(r, types[r - 1]);
            grid.SetText(COL_TIME, r, QString::number(r));
        }
        // Deleting row 5 (the F Step) shifts text and codes up together.
        table.DeleteRow(5);
        QCOMPARE(grid.Text(COL_TYPE, 5), QStringLiteral("F Srg/Sag"));
        QCOMPARE(grid.Text(COL_TIME, 6), QStringLiteral("7"));
        QCOMPARE(table.RowStepType[5], 6);
        QCOMPARE(table.RowStepType[6], 10);
        QCOMPARE(table.RowStepType[7], 0);
        // The row freed at the bottom becomes Empty with grey cells.
        QCOMPARE(grid.Text(COL_TYPE, 100), QStringLiteral("Empty"));
        QCOMPARE(grid.BackColor(COL_TIME, 100), kGrey);

        for (int r = 1; r <= 100; ++r)
            table.SetRowType(r, QStringLiteral("V Step"));
        table.SetRowType(100, QStringLiteral("Delay"));
        // Inserting at row 1 pushes every row down one.
        table.InsertRow(1);
        QCOMPARE(table.RowStepType[1], 0);
        QCOMPARE(grid.Text(COL_TYPE, 1), QStringLiteral("Empty"));
        QCOMPARE(table.RowStepType[100], 2);    // the Delay row fell off the end
        QCOMPARE(grid.Text(COL_TYPE, 100), QStringLiteral("V Step"));
    }
};

// The table's grid runs with a full application object.
QTEST_MAIN(TestEventRows)
#include "tst_event_rows.moc"
