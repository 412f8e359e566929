// The direct list editor's lists without a source: command texts built from the table (also
// under a comma-decimal locale), replies split into it, counts, and which lists a source has.
#include <QtTest>

#include "link/Globals.h"
#include "transient/ListTable.h"

// Registered so that a table and single values can be carried in QTest data columns.
Q_DECLARE_METATYPE(ListTable)
Q_DECLARE_METATYPE(ListValue)

namespace {

// A table with list k holding the given points as the grid leaves them (texts).
ListTable WithPoints(int k, const QStringList &points)
{
    ListTable t;
    // The count is a number and the points are texts, so the tests cover conversion from text.
    t[k][0] = ListValue::Num(points.size());
    for (int p = 1; p <= points.size(); ++p)
        t[k][p] = ListValue::Txt(points[p - 1]);
    return t;
}

// ApplicableLists returns a vector; converting it lets QCOMPARE match the QList<int> data column.
QList<int> ToList(const QVector<int> &v)
{
    return QList<int>(v.begin(), v.end());
}

} // namespace

class TestListTable : public QObject {
    Q_OBJECT

private slots:
    // Restores the C locale after commandsCarryAPointUnderACommaLocale switches it to German.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void buildListCommand_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<ListTable>("table");
        QTest::addColumn<QString>("command");
        // Decimals per list, as the rows show: four for dwell and slews, two for frequency, one
        // for voltage, none for repeat and trigger; shapes pass as typed.
        QTest::newRow("dwell, four decimals") << 1 << WithPoints(1, {"0.1", "0.5", "2"})
                                              << "list:dwell 0.1000,0.5000,2.0000";
        QTest::newRow("phase B voltage selects its phase") << 7 << WithPoints(7, {"120", "0"})
                                                           << "inst:nsel 2;:list:volt 120.0,0.0";
        QTest::newRow("shapes as typed") << 6 << WithPoints(6, {"SINUSOID", "SQUARE"}) << "list:shap SINUSOID,SQUARE";
        // Empty numeric lists still send one 0 with the list's decimals, while an empty shape list
        // sends no command at all.
        QTest::newRow("empty trigger list: a single 0") << 14 << ListTable{} << "list:ttlt 0";
        QTest::newRow("empty dwell list: a single 0") << 1 << ListTable{} << "list:dwell 0.0000";
        QTest::newRow("one point, no comma") << 2 << WithPoints(2, {"400"}) << "list:freq 400.00";
        QTest::newRow("dwell of 1") << 1 << WithPoints(1, {"1"}) << "list:dwell 1.0000";
        QTest::newRow("repeat, whole number") << 13 << WithPoints(13, {"5"}) << "list:rep 5";
        // -12.25 with one decimal gives -12.3, and the sign stays.
        QTest::newRow("DC voltage keeps its sign") << 10 << WithPoints(10, {"-12.25"}) << "inst:nsel 3;:list:volt -12.3";
        // Number cells, not texts, as a read-back leaves them; 1e9 is written in full, not in
        // exponent form.
        QTest::newRow("numbers from a read-back") << 5 << [] {
            ListTable t;
            t[5][0] = ListValue::Num(2);
            t[5][1] = ListValue::Num(1e9);
            t[5][2] = ListValue::Num(0.25);
            return t;
        }() << "list:volt:slew 1000000000.0000,0.2500";
        QTest::newRow("empty shape list: no command") << 9 << ListTable{} << QString();
        // Points above the count are stale and never sent.
        QTest::newRow("points above the count ignored") << 1 << [] {
            ListTable t = WithPoints(1, {"1", "2", "3"});
            // The count is lowered to 2 while point 3 still holds 3.
            t[1][0] = ListValue::Num(2);
            return t;
        }() << "list:dwell 1.0000,2.0000";
    }

    void buildListCommand()
    {
        QFETCH(int, list);
        QFETCH(ListTable, table);
        QFETCH(QString, command);
        QCOMPARE(BuildListCommand(list, table), command);
    }

    // A count above what the table holds (a hand-made file) is taken as 100.
    void countAbove100IsTakenAs100()
    {
        ListTable t;
        // Fills every kListPoints cell with p%10, then claims 250 points: the count is capped at
        // 100, giving 100 values and 99 commas, and a negative count text gives 0.
        for (int p = 1; p <= kListPoints; ++p)
            t[13][p] = ListValue::Num(p % 10);
        t[13][0] = ListValue::Num(250);
        QCOMPARE(ListPointCount(t, 13), 100);
        QCOMPARE(BuildListCommand(13, t).count(u','), 99);
        t[13][0] = ListValue::Txt(QStringLiteral("-3"));
        QCOMPARE(ListPointCount(t, 13), 0);
    }

    void commandsCarryAPointUnderACommaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A German decimal comma is the default here, yet the commands carry points.
        QCOMPARE(BuildListCommand(1, WithPoints(1, {"0.1", "2.5"})), QStringLiteral("list:dwell 0.1000,2.5000"));
        gSteadyState.Frequency = 50.5f;
        // A steady-state 50.5 appears with one decimal, as 60 does in list:freq 60.0.
        QCOMPARE(DefaultListCommand(2), QStringLiteral("list:freq 50.5"));
        ListTable t;
        // In a reply the comma separates points rather than decimals: 1.5,2 yields two points, the
        // first 1.5.
        QCOMPARE(ParseListReply(QStringLiteral("1.5,2"), 4, t), 2);
        QCOMPARE(t[4][1].toNumber(), 1.5);
    }

    void defaultCommands_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("command");
        QTest::newRow("dwell") << 1 << "list:dwell 1";
        QTest::newRow("frequency: the steady state's") << 2 << "list:freq 60.0";
        QTest::newRow("frequency slew") << 3 << "list:freq:slew Max";
        QTest::newRow("phase C voltage") << 10 << "inst:nsel 3;:list:volt 0";
        QTest::newRow("shape") << 12 << "list:shap sinusoid";
        QTest::newRow("repeat") << 13 << "list:rep 0";
        QTest::newRow("trigger") << 14 << "list:ttlt 1";
        // Lists outside 1 to 14 give an empty command.
        QTest::newRow("below the table") << 0 << QString();
        QTest::newRow("above the table") << 15 << QString();
    }

    void defaultCommands()
    {
        QFETCH(int, list);
        QFETCH(QString, command);
        // The default frequency list is built from this value, which the comma test left at 50.5.
        gSteadyState.Frequency = 60;
        QCOMPARE(DefaultListCommand(list), command);
    }

    void parseListReply_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<ListValue>>("points");
        // A trailing comma adds a point: 0 in a numeric list, an empty text in a shape list.
        QTest::newRow("trailing comma, numeric: a third point 0")
            << 1 << "1,2," << 3 << QList<ListValue>{ListValue::Num(1), ListValue::Num(2), ListValue::Num(0)};
        QTest::newRow("trailing comma, shape: a third point empty")
            << 6 << "SINE,SQUARE," << 3
            << QList<ListValue>{ListValue::Txt("SINE"), ListValue::Txt("SQUARE"), ListValue::Txt("")};
        // Shape texts are not trimmed, so the leading blank stays.
        QTest::newRow("shape texts kept with their blanks")
            << 9 << "SINUSOID, SQUARE" << 2 << QList<ListValue>{ListValue::Txt("SINUSOID"), ListValue::Txt(" SQUARE")};
        QTest::newRow("exponent") << 4 << "1.5E+1" << 1 << QList<ListValue>{ListValue::Num(15)};
        // Numbers are read from the start of each item: leading blanks are skipped, 3V gives 3 and
        // abc gives 0.
        QTest::newRow("leading blanks, trailing text, no number")
            << 5 << "  2.5,3V,abc" << 3 << QList<ListValue>{ListValue::Num(2.5), ListValue::Num(3), ListValue::Num(0)};
    }

    void parseListReply()
    {
        QFETCH(int, list);
        QFETCH(QString, reply);
        QFETCH(int, count);
        QFETCH(QList<ListValue>, points);
        ListTable t;
        // A count of 7 and a text just past the reply's last point show that parsing changes
        // neither; the returned number is only the point count.
        t[list][0] = ListValue::Num(7);
        t[list][count + 1] = ListValue::Txt(QStringLiteral("older"));
        QCOMPARE(ParseListReply(reply, list, t), count);
        for (int p = 1; p <= count; ++p)
            QVERIFY2(t[list][p] == points[p - 1], qPrintable(QString::number(p)));
        // The count is the caller's; points past the reply keep what they held.
        QCOMPARE(t[list][0].toNumber(), 7.0);
        QCOMPARE(t[list][count + 1].toText(), QStringLiteral("older"));
    }

    void emptyReplyLeavesTheTable()
    {
        ListTable t = WithPoints(13, {"4", "5"});
        const ListTable before = t;
        // An empty reply yields 0 points and leaves the count and the points as they were.
        QCOMPARE(ParseListReply(QString(), 13, t), 0);
        QVERIFY(t == before);
    }

    void replyBeyond100PointsKeepsTheFirst100()
    {
        QStringList items;
        // 120 items: only the first 100 are stored, the last of them holding 100.
        for (int i = 1; i <= 120; ++i)
            items << QString::number(i);
        ListTable t;
        QCOMPARE(ParseListReply(items.join(u','), 1, t), 100);
        QCOMPARE(t[1][100].toNumber(), 100.0);
    }

    void applicableLists_data()
    {
        QTest::addColumn<bool>("ac");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QList<int>>("lists");
        // The rows show the rules: no option drops shapes 6, 9 and 12; split-phase drops phase B's
        // 7 to 9; DC drops frequency 2 and 3; single-phase drops phases B and C; lists 1, 4, 5, 13
        // and 14 are in every row.
        QTest::newRow("three-phase AC, advanced") << true << true << false << true
                                                  << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        QTest::newRow("three-phase AC") << true << true << false << false
                                        << QList<int>{1, 2, 3, 4, 5, 7, 8, 10, 11, 13, 14};
        QTest::newRow("split-phase: no phase B") << true << true << true << true
                                                 << QList<int>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14};
        QTest::newRow("single-phase AC, advanced") << true << false << false << true << QList<int>{1, 2, 3, 4, 5, 6, 13, 14};
        QTest::newRow("single-phase DC") << false << false << false << false << QList<int>{1, 4, 5, 13, 14};
        // With the option a DC three-phase source keeps its shape lists, while the frequency lists
        // still go.
        QTest::newRow("three-phase DC, advanced") << false << true << false << true
                                                  << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    }

    void applicableLists()
    {
        QFETCH(bool, ac);
        QFETCH(bool, multi);
        QFETCH(bool, split);
        QFETCH(bool, advanced);
        QFETCH(QList<int>, lists);
        QCOMPARE(ToList(ApplicableLists(ListConfig{ac, multi, split, advanced})), lists);
    }

    void clearListTableZeroesEverything()
    {
        // Clearing sets the count to 0 and overwrites the points with the number 0, so the shape
        // text is gone and the trigger list sends a single 0.
        ListTable t = WithPoints(6, {"SQUARE"});
        ClearListTable(t);
        QCOMPARE(ListPointCount(t, 6), 0);
        QVERIFY(t[6][1] == ListValue::Num(0));
        QCOMPARE(BuildListCommand(14, t), QStringLiteral("list:ttlt 0"));
    }
};

QTEST_GUILESS_MAIN(TestListTable)
#include "tst_list_table.moc"
