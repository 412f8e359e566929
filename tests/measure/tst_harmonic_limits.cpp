// Harmonic limit files: the exact bytes written, what reading makes of unusual files, and
// that a failed read or write leaves the tables, the current file and the old file alone.
#include <QTemporaryDir>
#include <QtTest>

#include "measure/Harmonic_Functions.h"
#include "platform/MsgBox.h"
#include "support/FileBytes.h"

// Tests for SaveLimitFile and LoadLimitFile, which read into the global tables HarmonicLimitFlags
// and HarmonicLimits and set CurrentLimitFile. All files sit in one temporary directory that lives
// as long as the test object.
class TestHarmonicLimits : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Paths inside the temporary directory, removed with it at the end of the run.
    QString Path(const QString &name) const { return dir.filePath(name); }

private slots:
    void init()
    {
        // Clears the global tables and the current file, and the message-box record.
        ResetHarmonicLimits();
        MsgBoxSeam::reset();
    }

    // Only flagged harmonics are written; a limit without a flag is lost on the way back.
    void writesExactlyTheFlaggedHarmonics()
    {
        HarmonicFlagTable flags{};
        HarmonicLimitTable limits{};
        flags[3] = 1;
        limits[3] = 4;
        flags[5] = 1;
        limits[5] = 2.5f;
        limits[7] = 9;              // no flag: not written
        const QString path = Path("a.hlm");
        QVERIFY(SaveLimitFile(path, QStringLiteral("Test"), 1, flags, limits));
        // The layout is a quoted comment, the type, then one "harmonic,flag,limit" line for each
        // harmonic with a nonzero flag, each ending in CRLF; 2.5 is written without trailing
        // zeros.
        QCOMPARE(FileBytes(path), QByteArray("\"Test\"\r\n1\r\n3,1,4\r\n5,1,2.5\r\n"));

        QString comment;
        int type = 0;
        // Reads into the globals, not into flags and limits, so harmonic 7 reads back 0 because
        // its limit was never written.
        QVERIFY(LoadLimitFile(path, comment, type, HarmonicLimitFlags, HarmonicLimits));
        QCOMPARE(comment, QStringLiteral("Test"));
        QCOMPARE(type, 1);
        QCOMPARE(HarmonicLimitFlags[5], qint16(1));
        QCOMPARE(HarmonicLimits[5], 2.5f);
        QCOMPARE(HarmonicLimits[7], 0.0f);
        // A successful load makes the loaded path the current file.
        QCOMPARE(CurrentLimitFile, path);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // Harmonic 0 is kept like the others; a comment with a quote and several lines reads back
    // whole, with the quote as an apostrophe.
    void commentAndHarmonicZeroRoundTrip()
    {
        HarmonicFlagTable flags{};
        HarmonicLimitTable limits{};
        // Any nonzero flag is written, -1 and 2 included.
        flags[0] = -1;
        limits[0] = 0.25f;
        flags[50] = 2;
        limits[50] = 12.5f;
        const QString path = Path("b.hlm");
        QVERIFY(SaveLimitFile(path, QStringLiteral("Line \"one\", more\nLine two"), 0, flags, limits));
        // A double quote in the comment is written as an apostrophe, and its LF as CRLF.
        QCOMPARE(FileBytes(path),
                 QByteArray("\"Line 'one', more\r\nLine two\"\r\n0\r\n0,-1,0.25\r\n50,2,12.5\r\n"));
        QString comment;
        int type = 5;
        QVERIFY(LoadLimitFile(path, comment, type, HarmonicLimitFlags, HarmonicLimits));
        QCOMPARE(comment, QStringLiteral("Line 'one', more\r\nLine two"));
        QCOMPARE(type, 0);
        // The whole tables match, so each harmonic without a line reads back 0.
        QCOMPARE(HarmonicLimitFlags, flags);
        QCOMPARE(HarmonicLimits, limits);
    }

    void readsUnusualFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("harmonic");
        QTest::addColumn<int>("flag");
        QTest::addColumn<float>("limit");
        // A harmonic above 50 is stored at 50. Fields may run over several lines, a lone LF ends a
        // line, blank lines are skipped, and a comma inside the quotes stays part of the comment.
        QTest::newRow("harmonic 75 sets harmonic 50") << QByteArray("\"c\"\r\n0\r\n75,1,3\r\n") << 50 << 1 << 3.0f;
        QTest::newRow("a later line replaces an earlier one")
            << QByteArray("\"c\"\r\n0\r\n4,1,3\r\n4,2,6\r\n") << 4 << 2 << 6.0f;
        QTest::newRow("only comment and type: all 0") << QByteArray("\"c\"\r\n1\r\n") << 9 << 0 << 0.0f;
        QTest::newRow("fields over other lines, LF alone, blank lines")
            << QByteArray("\"a, b\"\n1\n\n7\n1,0.5\n") << 7 << 1 << 0.5f;
    }
    void readsUnusualFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, harmonic);
        QFETCH(int, flag);
        QFETCH(float, limit);
        const QString path = Path("u.hlm");
        QVERIFY(WriteFileBytes(path, bytes));
        QString comment;
        int type = 0;
        QVERIFY(LoadLimitFile(path, comment, type, HarmonicLimitFlags, HarmonicLimits));
        QCOMPARE(int(HarmonicLimitFlags[harmonic]), flag);
        QCOMPARE(HarmonicLimits[harmonic], limit);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");     // empty with missing: no file at all
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << true << "File not found";
        QTest::newRow("empty file") << QByteArray() << false << "Input past end of file";
        QTest::newRow("harmonic -1") << QByteArray("\"c\"\r\n0\r\n3,1,4\r\n-1,1,2\r\n") << false << "Subscript out of range";
        QTest::newRow("limit that is no number") << QByteArray("\"c\"\r\n0\r\n3,1,abc\r\n") << false << "Type mismatch";
        QTest::newRow("line cut short") << QByteArray("\"c\"\r\n0\r\n3,1\r\n") << false << "Input past end of file";
        // 40000 is above the 32767 that a qint16 flag holds.
        QTest::newRow("flag beyond 16 bits") << QByteArray("\"c\"\r\n0\r\n3,40000,1\r\n") << false << "Overflow";
    }
    void refusesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, missing);
        QFETCH(QString, message);
        // Values the failed read must leave in place.
        HarmonicLimitFlags[2] = 1;
        HarmonicLimits[2] = 7;
        CurrentLimitFile = QStringLiteral("/earlier.hlm");
        const QString path = Path("bad.hlm");
        // Removed so the "missing file" row finds no file left by an earlier row.
        QFile::remove(path);
        if (!missing)
            QVERIFY(WriteFileBytes(path, bytes));
        QString comment = QStringLiteral("kept");
        int type = 1;
        QVERIFY(!LoadLimitFile(path, comment, type, HarmonicLimitFlags, HarmonicLimits));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::shown()[0].prompt.contains(message), qPrintable(MsgBoxSeam::shown()[0].prompt));
        QCOMPARE(MsgBoxSeam::shown()[0].style & vbExclamation, int(vbExclamation));
        // Nothing of the failed file reaches the tables or the current file.
        QCOMPARE(HarmonicLimitFlags[2], qint16(1));
        QCOMPARE(HarmonicLimits[2], 7.0f);
        // Harmonic 3's good line before the bad one does not reach the table either.
        QCOMPARE(HarmonicLimitFlags[3], qint16(0));
        QCOMPARE(CurrentLimitFile, QStringLiteral("/earlier.hlm"));
        QCOMPARE(comment, QStringLiteral("kept"));
        QCOMPARE(type, 1);
    }

    // A write that fails says so and keeps the old file whole.
    void failedWriteKeepsTheOldFile()
    {
        HarmonicFlagTable flags{};
        HarmonicLimitTable limits{};
        // A folder that does not exist and an empty path each fail with one message.
        QVERIFY(!SaveLimitFile(Path("no such folder/x.hlm"), "c", 0, flags, limits));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(!SaveLimitFile(QString(), "c", 0, flags, limits));
        QCOMPARE(MsgBoxSeam::shown().size(), 2);

        const QString path = Path("old.hlm");
        QVERIFY(WriteFileBytes(path, "\"old\"\r\n0\r\n"));
        // With the directory's write permission removed, a save that must create a file in it
        // fails. Permissions are restored before any compare, so the temporary directory can still
        // be deleted if a compare fails.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool refused = !SaveLimitFile(path, "new", 1, flags, limits);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Root ignores the permission bits, so the save may succeed. The new file then holds only
        // the comment and type, because the tables have no flags.
        if (refused)
            QCOMPARE(FileBytes(path), QByteArray("\"old\"\r\n0\r\n"));
        else
            QCOMPARE(FileBytes(path), QByteArray("\"new\"\r\n1\r\n"));    // running as root
    }
};

QTEST_MAIN(TestHarmonicLimits)
#include "tst_harmonic_limits.moc"
