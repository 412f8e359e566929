// Whole files: a save replaces the file in one step and clears what an interrupted save left; a
// reader refuses a file far too large before reading it, and binary data where text belongs.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "platform/WholeFile.h"

namespace {

// Opens the file for writing and truncates it first, so a shorter write never leaves old bytes
// behind. A failed check here marks the test failed but returns only from this helper, so the
// caller goes on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty
// content.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists plain and dot-named files alike, sorted by name, so one comparison covers the saved file
// and every leftover temporary.
QStringList Hidden(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT

private slots:
    // What an interrupted save of the file left is removed; temporaries of another file and
    // names that only look alike stay.
    void saveReplacesTheFileAndClearsItsLeftOvers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("test.160"));
        WriteBytes(path, "old\r\n");
        // Only a dot, the file's exact name, ".save-" and six letters or digits mark a leftover of
        // this file. The first two names match and must go. The others are another file's
        // temporary, a suffix of three or seven characters, and a name without the leading dot,
        // and all of them must stay.
        const QStringList planted = {QStringLiteral(".test.160.save-a1B2c3"), QStringLiteral(".test.160.save-ZZZZZZ"),
                                     QStringLiteral(".other.160.save-a1B2c3"), QStringLiteral(".test.160.save-abc"),
                                     QStringLiteral("test.160.save-a1B2c3"), QStringLiteral(".test.160.save-a1B2c3x")};
        for (const QString &name : planted)
            WriteBytes(dir.filePath(name), "half");

        QString error;
        QVERIFY2(ReplaceFile(path, "new\r\n", error), qPrintable(error));
        QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
        // The expected names are in the name order that Hidden returns: the two removed
        // temporaries are absent and the saved file sits among the survivors.
        QCOMPARE(Hidden(dir.path()), (QStringList{QStringLiteral(".other.160.save-a1B2c3"),
                                                  QStringLiteral(".test.160.save-a1B2c3x"),
                                                  QStringLiteral(".test.160.save-abc"), QStringLiteral("test.160"),
                                                  QStringLiteral("test.160.save-a1B2c3")}));
    }

    void saveKeepsTheFilesPermissionsAndFollowsALink()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.mod"));
        WriteBytes(path, "old");
        // 0640 differs from a usual default mode, so the check at the end shows the mode was
        // carried over rather than recreated.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        const QString link = dir.filePath(QStringLiteral("link.mod"));
        QVERIFY(QFile::link(path, link));

        QString error;
        QVERIFY2(ReplaceFile(link, "new", error), qPrintable(error));
        // Saving through the link must write its target and leave the link itself a link, not a
        // regular file in its place.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(path), QByteArray("new"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        // Masking with 07777 drops the file-type bits and keeps only the permission bits to
        // compare.
        QCOMPARE(int(st.st_mode & 07777), 0640);
    }

    // A save that cannot be written leaves the old file as it was, and no temporary.
    void failedSaveChangesNothing()
    {
        // The superuser ignores directory permissions, so the locked folder would not stop the
        // save.
        if (::geteuid() == 0)
            QSKIP("a folder without write permission does not stop the superuser");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.ini"));
        WriteBytes(path, "old");
        // A read-only folder lets the old file be read but lets no new entry be created, so the
        // temporary cannot be made.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        QString error;
        int code = 0;
        // The optional last argument receives the error code of the failing step.
        const bool saved = ReplaceFile(path, "new", error, &code);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QVERIFY(!saved);
        QVERIFY(error.contains(path));
        QCOMPARE(code, EACCES);
        QCOMPARE(ReadBytes(path), QByteArray("old"));
        QCOMPARE(Hidden(dir.path()), QStringList{QStringLiteral("locked.ini")});
    }

    void saveToAMissingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        int code = 0;
        // A path through folders that do not exist fails with ENOENT.
        QVERIFY(!ReplaceFile(dir.filePath(QStringLiteral("no/such/x.txt")), "x", error, &code));
        QCOMPARE(code, ENOENT);
        // An empty path also fails; the code argument may be left out.
        QVERIFY(!ReplaceFile(QString(), "x", error));
    }

    // The size is asked before anything is read: a 50 MB file costs no time.
    void farTooLargeFileIsRefusedBeforeItIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Dimensions]\r\nNoRows=1\r\n");
            // Resizing grows the file to 50 × 1024 × 1024 bytes without writing them. That count
            // is reported as "50.0 MB", so the size alone decides the refusal.
            QVERIFY(f.resize(50LL * 1024 * 1024));
        }
        QByteArray bytes;
        QString error;
        QCOMPARE(ReadWholeFile(path, kMaxIniFileBytes, true, bytes, error), WholeFileRead::Refused);
        // A refused read leaves the output array empty.
        QVERIFY(bytes.isEmpty());
        QVERIFY(error.contains(path));
        QVERIFY(error.contains(QStringLiteral("50.0 MB")));
    }

    // Tab, form feed, the 0x1A end mark, ESC and high bytes all count as text. A NUL byte does
    // not, and UTF-16 text fails because every other byte is NUL. An empty array counts as text.
    void textCheck_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("text");
        QTest::newRow("INI text") << QByteArray("[A]\r\nKey=value\r\n") << true;
        QTest::newRow("tabs, form feed, old end mark") << QByteArray("a\tb\fc\x1a") << true;
        QTest::newRow("Windows-1252 letters") << QByteArray("25 \xb0" "C \x80 \x96") << true;
        QTest::newRow("a pasted escape") << QByteArray("abc\x1b[0m") << true;
        QTest::newRow("a NUL") << QByteArray("abc\0def", 7) << false;
        QTest::newRow("UTF-16 text") << QByteArray("[\0A\0]\0", 6) << false;
        QTest::newRow("empty") << QByteArray() << true;
    }
    // IsTextData and a checked ReadWholeFile must agree on each row, and a refusal must name the
    // file and say "binary".
    void textCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, text);
        QCOMPARE(IsTextData(bytes), text);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        WriteBytes(path, bytes);
        QByteArray read;
        QString error;
        QCOMPARE(ReadWholeFile(path, kMaxDataFileBytes, true, read, error),
                 text ? WholeFileRead::Read : WholeFileRead::Refused);
        QCOMPARE(read, text ? bytes : QByteArray());
        if (!text)
            QVERIFY(error.contains(path) && error.contains(QStringLiteral("binary")));
        // With the check turned off, the same bytes are read whatever they hold.
        QCOMPARE(ReadWholeFile(path, kMaxDataFileBytes, false, read, error), WholeFileRead::Read);
    }

    void missingFile()
    {
        QByteArray bytes;
        QString error;
        // A path that does not exist gives Missing, not Refused.
        QCOMPARE(ReadWholeFile(QStringLiteral("/no/such/file.ini"), kMaxIniFileBytes, true, bytes, error),
                 WholeFileRead::Missing);
    }
};

QTEST_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
