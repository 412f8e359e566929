// The direct list file (.TRL) as bytes on disk: its layout line by line, a round trip of every
// setting and point, quoted comments, older files, bad fields and a save that cannot be written.
#include <QTemporaryDir>
#include <QtTest>

#include "support/FileBytes.h"
#include "transient/DirectListFile.h"

namespace {

// Splits on LF and drops a trailing CR from each piece, so CRLF files compare line by line; the
// final CRLF leaves an empty last element.
QList<QByteArray> Lines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// Line 2 to 107 of a file whose settings are the defaults and whose lists are empty.
QByteArray DefaultBody()
{
    // The first line holds repeat 1, the four select flags 0,1,1,1 and the start phases -1,0. Then
    // come the angle 0, the trigger source 0, step-auto -1 and step-once 0. Next is the count row,
    // 14 zeros, one per list. After it, each point row has 14 empty fields.
    QByteArray body = "1,0,1,1,1,-1,0\r\n0\r\n0\r\n-1\r\n0\r\n";
    for (int p = 0; p <= kListPoints; ++p)
        body += (p == 0 ? QByteArray("0,0,0,0,0,0,0,0,0,0,0,0,0,0") : QByteArray(",,,,,,,,,,,,,")) + "\r\n";
    return body;
}

} // namespace

class TestDirectListFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // A new window puts count 0 in point 0 of every list, so saving it with default settings gives
    // an empty quoted comment followed by the default body.
    void newWindowSavedAtOnce()
    {
        ListTable t;
        for (int k = 1; k <= kListCount; ++k)
            t[k][0] = ListValue::Num(0);
        const QString path = dir.filePath("new.trl");
        QString error;
        QVERIFY2(SaveDirectListFile(path, DirectListSettings{}, t, error), qPrintable(error));
        QCOMPARE(FileBytes(path), "\"\"\r\n" + DefaultBody());
    }

    void roundTrip()
    {
        DirectListSettings s;
        // The embedded double quotes are written as single quotes (see the first line checked
        // below), so they do not come back on load.
        s.comment = QStringLiteral("Sag, then \"swell\" test");
        s.repeat = 12.5;    // to the even neighbour: 12
        s.select = {1, 0, 1, 0};
        s.startPhase = {0, -1};
        s.phaseAngle = 45;
        s.trigSource = 2;
        s.stepAuto = 0;
        s.stepOnce = -1;
        ListTable t;
        t[1][0] = ListValue::Num(2);
        t[1][1] = ListValue::Txt("0.1");
        t[1][2] = ListValue::Txt("2");
        t[6][0] = ListValue::Num(1);
        t[6][1] = ListValue::Txt("SQUARE");
        t[6][2] = ListValue::Num(0);            // stale, above the count: stored as it is
        t[13][0] = ListValue::Num(1);
        t[13][1] = ListValue::Txt("5");
        const QString path = dir.filePath("round.trl");
        QString error;
        QVERIFY2(SaveDirectListFile(path, s, t, error), qPrintable(error));

        // Index 0 is the comment, 1 to 5 are the settings lines, 6 is the count row (point 0) and
        // 7 onwards are points 1, 2, ...
        const QList<QByteArray> lines = Lines(FileBytes(path));
        QCOMPARE(lines[0], "\"Sag, then 'swell' test\"");
        QCOMPARE(lines[1], "12,1,0,1,0,0,-1");
        QCOMPARE(lines[2], "45");
        QCOMPARE(lines[3], "2");
        // Counts are written bare: list 1 has 2 points, lists 6 and 13 have 1 each, and the other
        // lists' fields stay empty.
        QCOMPARE(lines[6], "2,,,,,1,,,,,,,1,");
        // Text values are quoted in their list's column.
        QCOMPARE(lines[7], "\"0.1\",,,,,\"SQUARE\",,,,,,,\"5\",");
        // List 6's numeric 0 at point 2 is written bare even though its count is only 1.
        QCOMPARE(lines[8], "\"2\",,,,,0,,,,,,,,");

        DirectListSettings back;
        ListTable read;
        QVERIFY2(LoadDirectListFile(path, back, read, error), qPrintable(error));
        QCOMPARE(back.comment, QStringLiteral("Sag, then 'swell' test"));
        QCOMPARE(back.repeat, 12.0);
        QCOMPARE(back.select, s.select);
        QCOMPARE(back.startPhase, s.startPhase);
        QCOMPARE(back.phaseAngle, 45.0f);
        QCOMPARE(back.trigSource, 2);
        QCOMPARE(back.stepAuto, 0);
        QCOMPARE(back.stepOnce, -1);
        // Points 0 to 3 are compared for every list, so a stale entry must survive the round trip
        // too.
        for (int k = 1; k <= kListCount; ++k)
            for (int p = 0; p <= 3; ++p)
                QVERIFY2(read[k][p] == t[k][p], qPrintable(QStringLiteral("list %1 point %2").arg(k).arg(p)));
    }

    // Files written before the comment was quoted load as before, an empty first line included.
    void olderUnquotedFiles_data()
    {
        QTest::addColumn<QByteArray>("line1");
        QTest::addColumn<QString>("comment");
        QTest::newRow("plain comment") << QByteArray("Dip test") << "Dip test";
        QTest::newRow("empty comment") << QByteArray() << "";
    }

    void olderUnquotedFiles()
    {
        QFETCH(QByteArray, line1);
        QFETCH(QString, comment);
        const QString path = dir.filePath("old.trl");
        // A first line without quotes, followed by the default body, matches what files written
        // before the comment was quoted contain.
        QVERIFY(WriteFileBytes(path, line1 + "\r\n" + DefaultBody()));
        DirectListSettings s;
        // A non-empty value here shows that an empty first line really sets the comment to empty
        // rather than leaving it alone.
        s.comment = QStringLiteral("kept?");
        ListTable t;
        QString error;
        QVERIFY2(LoadDirectListFile(path, s, t, error), qPrintable(error));
        QCOMPARE(s.comment, comment);
        QCOMPARE(s.repeat, 1.0);
        QCOMPARE(s.stepAuto, -1);
        QVERIFY(t[1][1].isEmpty());
        QCOMPARE(ListPointCount(t, 1), 0);
    }

    void triggerSourceOutsideTheOptionsIsImmediate_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::newRow("5") << QByteArray("5");
        QTest::newRow("-1") << QByteArray("-1");
    }

    void triggerSourceOutsideTheOptionsIsImmediate()
    {
        QFETCH(QByteArray, index);
        QByteArray body = DefaultBody();
        // The pattern matches the angle, trigger-source and step-auto lines, and only the middle
        // line is swapped for the index.
        body.replace("0\r\n0\r\n-1\r\n", "0\r\n" + index + "\r\n-1\r\n");
        const QString path = dir.filePath("trig.trl");
        QVERIFY(WriteFileBytes(path, "\"x\"\r\n" + body));
        DirectListSettings s;
        // Starting from 1 proves that the load writes 0 rather than skipping the field.
        s.trigSource = 1;
        ListTable t;
        QString error;
        QVERIFY2(LoadDirectListFile(path, s, t, error), qPrintable(error));
        QCOMPARE(s.trigSource, 0);
    }

    // A bad file changes nothing: neither the settings nor the lists.
    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QByteArray cut = "\"x\"\r\n" + DefaultBody();
        // Dropping the last 40 bytes cuts into the point rows, so the reader runs out of input.
        cut.chop(40);
        QTest::newRow("cut short") << cut << "Input past end of file";
        QByteArray big = "\"x\"\r\n" + DefaultBody();
        // The first 6 bytes are the quoted comment, the CRLF and the repeat digit "1", so the
        // repeat becomes 40000.
        big.replace(0, 6, "\"x\"\r\n40000");
        QTest::newRow("repeat beyond 16 bits") << big << "Overflow";
        QByteArray text = "\"x\"\r\n" + DefaultBody();
        // The first match begins at the end of the first line, so the angle line becomes "abc".
        text.replace("\r\n0\r\n0\r\n-1", "\r\nabc\r\n0\r\n-1");
        QTest::newRow("angle not a number") << text << "Type mismatch";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = dir.filePath("bad.trl");
        QVERIFY(WriteFileBytes(path, bytes));
        DirectListSettings s;
        s.comment = QStringLiteral("before");
        ListTable t;
        t[1][0] = ListValue::Num(1);
        t[1][1] = ListValue::Txt("3");
        // The copy taken before the load is compared against the table after the failed load.
        const ListTable before = t;
        QString why;
        QVERIFY(!LoadDirectListFile(path, s, t, why));
        QCOMPARE(why, error);
        QCOMPARE(s.comment, QStringLiteral("before"));
        QVERIFY(t == before);
    }

    // A repeat count the file cannot hold fails before anything is written: the old file stays.
    void repeatBeyond16BitsKeepsThePreviousFile()
    {
        const QString path = dir.filePath("keep.trl");
        const QByteArray old = "\"old\"\r\n" + DefaultBody();
        QVERIFY(WriteFileBytes(path, old));
        DirectListSettings s;
        // 32768 is one past the largest signed 16-bit value; 32767 is accepted below.
        s.repeat = 32768;
        QString error;
        QVERIFY(!SaveDirectListFile(path, s, ListTable{}, error));
        QCOMPARE(error, QStringLiteral("Overflow"));
        QCOMPARE(FileBytes(path), old);
        s.repeat = 32767;
        QVERIFY(SaveDirectListFile(path, s, ListTable{}, error));
        QVERIFY(FileBytes(path).startsWith("\"\"\r\n32767,"));
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestDirectListFile)
#include "tst_direct_list_file.moc"
