// The data-file field reader and writers that every comma-separated file of the station uses.
#include <QTemporaryDir>
#include <QtTest>

#include "platform/DataFile.h"

// Runs FieldReader over bytes held in memory, and the whole-file helpers inside a temporary
// folder.
class TestDataFile : public QObject {
    Q_OBJECT
private slots:
    // Each row: the file's bytes, then the fields read in turn as texts ("|" between them), and
    // whether the text is then at its end.
    void textFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("atEnd");
        // Fields run on across line ends. The quotes around a are removed.
        QTest::newRow("records over lines") << QByteArray("\"a\",1\r\n2,3\r\n") << "a|1|2|3" << true;
        // Blanks and tabs around a field are trimmed, and runs of line ends produce no empty
        // fields.
        QTest::newRow("LF alone, blank lines, blanks") << QByteArray(" 1 ,\t2\n\n\n3\n\n") << "1|2|3" << true;
        QTest::newRow("quoted text holds commas and line breaks")
            << QByteArray("\"x, y\r\nz\",5\r\n") << "x, y\r\nz|5" << true;
        // Anything between a closing quote and the next comma is dropped.
        QTest::newRow("after the closing quote up to the comma is ignored")
            << QByteArray("\"ab\" junk,7") << "ab|7" << true;
        QTest::newRow("an empty quoted text") << QByteArray("\"\"\r\n0\r\n") << "|0" << true;
        // The bytes B5 and 80 are read as Windows-1252 and become µ and €.
        QTest::newRow("Windows-1252 text") << QByteArray("\"50 \xb5s \x80\"") << QString::fromUtf8("50 µs €")
                                          << true;
        // After two of three fields, text remains, so AtEnd is false.
        QTest::newRow("more left") << QByteArray("1,2,3") << "1|2" << false;
    }

    void textFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fields);
        QFETCH(bool, atEnd);
        FieldReader in(bytes);
        QString error;
        for (const QString &expected : fields.split(u'|')) {
            QString field;
            QVERIFY2(in.NextText(field, error), qPrintable(error));
            QCOMPARE(field, expected);
        }
        QCOMPARE(in.AtEnd(), atEnd);
    }

    void numberFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("whole");
        QTest::addColumn<QString>("error");
        // NextInt rounds a half to the even neighbour: 2.5 becomes 2, where 3.5 would become 4.
        QTest::newRow("a half rounds to even") << QByteArray("2.5") << true << 2 << "";
        QTest::newRow("plus sign, exponent") << QByteArray("+3.5e1") << true << 35 << "";
        QTest::newRow("negative") << QByteArray("-1,") << true << -1 << "";
        QTest::newRow("an empty field") << QByteArray(",4") << false << 0 << "Type mismatch";
        QTest::newRow("no number") << QByteArray("\"Test\"") << false << 0 << "Type mismatch";
        // The comma ends the field, so only "2" is read.
        QTest::newRow("a comma decimal") << QByteArray("2,5") << true << 2 << "";
        // 1e12 is a number but exceeds the range of an int, so the refusal reads "Overflow" rather
        // than "Type mismatch".
        QTest::newRow("beyond a whole number") << QByteArray("1e12") << false << 0 << "Overflow";
        // Only line ends and blanks remain, so no field is left to read.
        QTest::newRow("nothing left") << QByteArray("\r\n \r\n") << false << 0 << "Input past end of file";
    }

    void numberFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(int, whole);
        QFETCH(QString, error);
        FieldReader in(bytes);
        int value = 0;
        QString why;
        QCOMPARE(in.NextInt(value, why), read);
        if (read)
            QCOMPARE(value, whole);
        else
            QCOMPARE(why, error);
    }

    void writersAndWholeFiles()
    {
        // Inner double quotes become single quotes so the result stays one quoted field; line
        // breaks are kept.
        QCOMPARE(QuotedField(QStringLiteral("say \"hi\"\r\nagain")), QStringLiteral("\"say 'hi'\r\nagain\""));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QString error;
        QVERIFY2(WriteDataFile(path, QString::fromUtf8("\"€\"\r\n"), error), qPrintable(error));
        QByteArray bytes;
        QVERIFY2(ReadDataFile(path, bytes, error), qPrintable(error));
        // The euro sign is written as the single byte 80, so files are stored in Windows-1252, the
        // same encoding the reader decodes.
        QCOMPARE(bytes, QByteArray("\"\x80\"\r\n"));
        // After a successful write, the folder holds only the target file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});   // no temporary left

        QVERIFY(!ReadDataFile(dir.filePath(QStringLiteral("none.txt")), bytes, error));
        QVERIFY(error.startsWith(QStringLiteral("File not found")));
        // Both a missing folder and an empty path are refused.
        QVERIFY(!WriteDataFile(dir.filePath(QStringLiteral("no/such/folder/a.txt")), QString(), error));
        QVERIFY(!WriteDataFile(QString(), QString(), error));
    }
};

QTEST_MAIN(TestDataFile)
#include "tst_datafile.moc"
