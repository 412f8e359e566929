// INI profile strings and the per-user settings store.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/AppSettings.h"
#include "platform/IniFile.h"

namespace {

// The sample holds a section named twice in different case, a key written twice in different case,
// blanks around a key and its value, a quoted value, a commented key and a blank line; the rows
// below rely on each of these lines as written, and several write tests compare the whole file
// against it with one line swapped.
const QByteArray kSample =
    "; station file\r\n"
    "[OEM_Info]\r\n"
    "Manufacturer =  Bellmor AG  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    ";Commented=yes\r\n"
    "\r\n"
    "[Other]\r\n"
    "Manufacturer=Other\r\n"
    "Count=42 units\r\n"
    "Negative=-7\r\n"
    "Word=abc\r\n"
    "[oem_info]\r\n"
    "Late=from the second copy\r\n";

// Writes the bytes unaltered, with no text-mode line-end translation, so CR, LF and bytes above
// 0x7F reach the disk as given; a failed open fails the slot through QVERIFY, which returns from
// this helper only.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unopenable file gives an empty array, so a byte comparison then fails rather than the test
// stopping.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// mDir lives as long as the test object, so files that one slot adds beside sample.ini stay there
// for later slots; only sample.ini is rewritten before each one.
class TestIniFile : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;
    QString mFile;

private slots:
    // Runs before every slot and before each data row, so each row starts from kSample and no
    // write carries over.
    void init()
    {
        mFile = mDir.filePath(QStringLiteral("sample.ini"));
        WriteBytes(mFile, kSample);
    }

    void readString_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks trimmed") << "OEM_Info" << "Manufacturer" << "Bellmor AG";
        QTest::newRow("section and key in other case") << "oem_INFO" << "MANUFACTURER" << "Bellmor AG";
        QTest::newRow("blanks around the names asked") << " OEM_Info " << " Manufacturer " << "Bellmor AG";
        QTest::newRow("quotes dropped, inner blanks kept") << "OEM_Info" << "Quoted" << "  spaced  ";
        // Dup and dup are the same key regardless of case, and the earlier line, first, is the one
        // read.
        QTest::newRow("first key wins") << "OEM_Info" << "DUP" << "first";
        // Late appears only under the second copy of the section, and only the first copy is
        // searched, so the default comes back.
        QTest::newRow("first section wins") << "OEM_Info" << "Late" << "dflt";
        // A line starting with a semicolon is a comment, not a key named ;Commented.
        QTest::newRow("comment is no key") << "OEM_Info" << "Commented" << "dflt";
        QTest::newRow("key of another section") << "Other" << "Manufacturer" << "Other";
        QTest::newRow("missing key") << "OEM_Info" << "Nothing" << "dflt";
        QTest::newRow("missing section") << "Nowhere" << "Manufacturer" << "dflt";
    }
    void readString()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(ReadIniString(mFile, section, key, QStringLiteral("dflt")), expected);
    }

    // The default loses its two trailing blanks just as a stored value would; reading a missing
    // file gives the default and does not create the file.
    void missingFileGivesDefaultWithoutTrailingBlanks()
    {
        const QString none = mDir.filePath(QStringLiteral("none.ini"));
        QCOMPARE(ReadIniString(none, QStringLiteral("OEM_Info"), QStringLiteral("Manufacturer"),
                               QStringLiteral("Orrelin  ")),
                 QStringLiteral("Orrelin"));
        QCOMPARE(ReadIniInt(none, QStringLiteral("A"), QStringLiteral("B"), 5), 5);
        QVERIFY(!QFile::exists(none));
    }

    // A result is at most the buffer size less one character: a buffer of 20 gives 19 of the 300
    // stored characters, and with no size given 254 come back; a long default is cut the same way.
    void valueBufferLimits()
    {
        const QString longValue(300, QLatin1Char('x'));
        QVERIFY(WriteIniString(mFile, QStringLiteral("Other"), QStringLiteral("Long"), longValue));
        QCOMPARE(ReadIniString(mFile, QStringLiteral("Other"), QStringLiteral("Long"), {}).size(), 254);
        QCOMPARE(ReadIniString(mFile, QStringLiteral("Other"), QStringLiteral("Long"), {}, 20).size(), 19);
        QCOMPARE(ReadIniString(mFile, QStringLiteral("Other"), QStringLiteral("Nothing"),
                               QString(300, QLatin1Char('d'))).size(), 254);
    }

    // Only a leading number counts: "42 units" gives 42, "-7" gives -7, and "abc" gives 0, not the
    // default; the default 99 is only for a missing key.
    void readInt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("leading number") << "Count" << 42;
        QTest::newRow("negative") << "Negative" << -7;
        QTest::newRow("no number") << "Word" << 0;
        QTest::newRow("missing") << "Nothing" << 99;
    }
    void readInt()
    {
        QFETCH(QString, key);
        QFETCH(int, expected);
        QCOMPARE(ReadIniInt(mFile, QStringLiteral("Other"), key, 99), expected);
    }

    // Bare line feeds split lines as CRLF does, and "b" and "key" find [B] and Key.
    void lineFeedAloneIsAccepted()
    {
        WriteBytes(mFile, "[A]\nKey=value\n[B]\nKey=other\n");
        QCOMPARE(ReadIniString(mFile, QStringLiteral("b"), QStringLiteral("key"), {}), QStringLiteral("other"));
    }

    // The written line takes the key's spelling from the caller, COUNT, and loses the old value
    // with its trailing text; "other" finds [Other], and every other byte of kSample stays.
    void writingOneKeyKeepsTheRestOfTheFile()
    {
        QVERIFY(WriteIniString(mFile, QStringLiteral("other"), QStringLiteral("COUNT"), QStringLiteral("7")));
        QByteArray expected = kSample;
        expected.replace("Count=42 units", "COUNT=7");
        QCOMPARE(ReadBytes(mFile), expected);
    }

    // The new key goes right after the section's last non-blank line, the comment, and before the
    // blank line that separates it from [Other].
    void newKeyGoesToTheEndOfItsSection()
    {
        QVERIFY(WriteIniString(mFile, QStringLiteral("OEM_Info"), QStringLiteral("Added"), QStringLiteral("1")));
        QByteArray expected = kSample;
        expected.replace(";Commented=yes\r\n", ";Commented=yes\r\nAdded=1\r\n");
        QCOMPARE(ReadBytes(mFile), expected);
    }

    // An absent section is appended at the end with CRLF line ends; a missing file is created by
    // the first write, and a later key of the same section goes in under it, before the next
    // section.
    void newSectionAndNewFile()
    {
        QVERIFY(WriteIniString(mFile, QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v")));
        QCOMPARE(ReadBytes(mFile), kSample + "[New]\r\nKey=v\r\n");

        const QString fresh = mDir.filePath(QStringLiteral("fresh.ini"));
        QVERIFY(WriteIniString(fresh, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1")));
        QVERIFY(WriteIniString(fresh, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2")));
        QVERIFY(WriteIniString(fresh, QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("3")));
        QCOMPARE(ReadBytes(fresh), QByteArray("[S]\r\nA=1\r\nB=2\r\n[T]\r\nA=3\r\n"));
    }

    // The lines that are not written keep their bytes and their line ends exactly.
    void writeKeepsOtherLinesBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");
        // These bytes are kept as they were on the untouched line, so a write does not re-encode
        // lines it leaves alone.
        QTest::newRow("bytes without a Windows-1252 character")
            << QByteArray("[A]\r\nK=\x81\x8D\x8F\x90\x9D\r\n[B]\r\nX=1\r\n") << "B" << "X"
            << QByteArray("[A]\r\nK=\x81\x8D\x8F\x90\x9D\r\n[B]\r\nX=v\r\n");
        // In a bare-LF file the rewritten line keeps the LF its old line had.
        QTest::newRow("line feeds alone") << QByteArray("[A]\nK=w\n[B]\nX=1\n") << "B" << "X"
                                          << QByteArray("[A]\nK=w\n[B]\nX=v\n");
        // A last line lacking its line end is given CRLF before the new key is added after it.
        QTest::newRow("last line without its line end") << QByteArray("[A]\r\nK=w") << "A" << "N"
                                                        << QByteArray("[A]\r\nK=w\r\nN=v\r\n");
        // Lines added to a bare-LF file still end in CRLF; only the kept lines keep their LF.
        QTest::newRow("new section after such a line") << QByteArray("[A]\nK=w") << "B" << "X"
                                                       << QByteArray("[A]\nK=w\r\n[B]\r\nX=v\r\n");
        // A lone CR at the end is completed to CRLF rather than followed by a second line end.
        QTest::newRow("last line ending in a carriage return") << QByteArray("[A]\r\nK=w\r") << "A" << "N"
                                                               << QByteArray("[A]\r\nK=w\r\nN=v\r\n");
    }
    void writeKeepsOtherLinesBytes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        WriteBytes(mFile, before);
        QVERIFY(WriteIniString(mFile, section, key, QStringLiteral("v")));
        QCOMPARE(ReadBytes(mFile), after);
    }

    // Text that would be read back as other lines, keys or sections is refused; nothing changes.
    void writeRefusesWhatWouldReadBackOtherwise_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as is, this value would read back as a new [OEM_Info] header and a Manufacturer
        // key, so the write is refused.
        QTest::newRow("line break in value") << "Other" << "Count" << "7\r\n[OEM_Info]\r\nManufacturer=x";
        QTest::newRow("line feed in key") << "Other" << "A\nB" << "1";
        QTest::newRow("equals sign in key") << "Other" << "A=B" << "1";
        QTest::newRow("bracket in section") << "Oth]er" << "A" << "1";
        // An empty key is refused too, though it breaks no line.
        QTest::newRow("empty key") << "Other" << "" << "1";
    }
    void writeRefusesWhatWouldReadBackOtherwise()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(!WriteIniString(mFile, section, key, value));
        // Comparing all the bytes shows a refused write leaves no partial change.
        QCOMPARE(ReadBytes(mFile), kSample);
    }

    // The value is stored in Windows-1252: each of the three non-ASCII characters becomes one byte
    // in the file, reading decodes them back to the same text, and a character the code page lacks
    // becomes a question mark.
    void textIsWindows1252()
    {
        const QString text = QStringLiteral("25 \u00B0C \u20AC \u2013");
        QVERIFY(WriteIniString(mFile, QStringLiteral("Other"), QStringLiteral("Temp"), text));
        QVERIFY(ReadBytes(mFile).contains(QByteArray("Temp=25 \xB0" "C \x80 \x96\r\n")));
        QCOMPARE(ReadIniString(mFile, QStringLiteral("Other"), QStringLiteral("Temp"), {}), text);
        QCOMPARE(ToWindows1252(QStringLiteral("\u4E00")), QByteArray("?"));
    }

    // A path through folders that do not exist makes the write return false.
    void unwritableFolderFails()
    {
        const QString bad = mDir.filePath(QStringLiteral("no/such/folder/x.ini"));
        QVERIFY(!WriteIniString(bad, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    }

    // A document read once, changed key by key in memory and saved once gives the very bytes
    // that the same keys written one call at a time give.
    void documentSavesWhatKeyByKeyWritesGive_data()
    {
        QTest::addColumn<QStringList>("writes");   // "section|key|value"
        QTest::newRow("replace, add to a section, add a section")
            << QStringList{"Other|Count|7", "OEM_Info|NewKey|x", "Fresh|A|1", "Fresh|B|2"};
        // Late lives only in the second [oem_info], which neither path writes into; the two must
        // still agree on where the new line goes.
        QTest::newRow("second copy of a section is never written") << QStringList{"OEM_INFO|Late|changed"};
        // Two writes that differ only in case land on one line, which ends with the second value
        // and spelling.
        QTest::newRow("the same key twice keeps the last") << QStringList{"Other|Word|one", "other|WORD|two"};
        // Both paths must refuse the two bad names alike, leaving only Word=ok written.
        QTest::newRow("refused names change nothing") << QStringList{"Other|K=ey|v", "Oth]er|K|v", "Other|Word|ok"};
    }
    void documentSavesWhatKeyByKeyWritesGive()
    {
        QFETCH(QStringList, writes);
        const QString byKey = mDir.filePath(QStringLiteral("bykey.ini"));
        // Both files end in a line without its line end, so both paths must add the same line end
        // before anything they append.
        WriteBytes(byKey, kSample + "Tail=no line end");
        WriteBytes(mFile, kSample + "Tail=no line end");
        IniDocument document;
        QString error;
        QVERIFY(document.Load(mFile, error));
        QVERIFY(document.Exists());
        for (const QString &w : writes) {
            const QStringList p = w.split(QLatin1Char('|'));
            // Set must accept or refuse each write exactly as WriteIniString does, so the two
            // results are compared, not just checked true.
            QCOMPARE(document.Set(p[0], p[1], p[2]), WriteIniString(byKey, p[0], p[1], p[2]));
        }
        QVERIFY2(document.Save(mFile, error), qPrintable(error));
        // One Save of all the changes must equal the file written call by call, byte for byte.
        QCOMPARE(ReadBytes(mFile), ReadBytes(byKey));
        for (const QString &w : writes) {
            const QStringList p = w.split(QLatin1Char('|'));
            // Value reads the changed document in memory and must find what ReadIniString finds in
            // the saved file.
            QCOMPARE(document.Value(p[0], p[1], QStringLiteral("?")), ReadIniString(byKey, p[0], p[1], QStringLiteral("?")));
        }
    }

    void documentKeysInFileOrder()
    {
        IniDocument document;
        QString error;
        QVERIFY(document.Load(mFile, error));
        // Keys lists the first copy of the section only, in file order, with Dup once under its
        // first spelling; the comment line and Late from the second copy are absent.
        QCOMPARE(document.Keys(QStringLiteral("oem_info")),
                 (QStringList{QStringLiteral("Manufacturer"), QStringLiteral("Quoted"), QStringLiteral("Dup")}));
        // An absent section gives an empty list rather than a failure.
        QVERIFY(document.Keys(QStringLiteral("Missing")).isEmpty());
        // Has matches section and key regardless of case.
        QVERIFY(document.Has(QStringLiteral("OTHER"), QStringLiteral("word")));
    }

    // A file that is no INI text is neither read as one nor written into.
    void binaryFileIsRefusedAndKept()
    {
        // The length 23 keeps the NUL and the three bytes after it; a constructor taking only the
        // char pointer would stop at the NUL after 19 bytes.
        const QByteArray binary("[Other]\r\nWord=abc\r\n\0\x01\x02\xff", 23);
        WriteBytes(mFile, binary);
        IniDocument document;
        QString error;
        QVERIFY(!document.Load(mFile, error));
        // The error text names the file, and Exists stays false after a refused load.
        QVERIFY(error.contains(mFile));
        QVERIFY(!document.Exists());
        // Although the first two lines look like INI text, the per-call read also refuses the file
        // and gives the default.
        QCOMPARE(ReadIniString(mFile, QStringLiteral("Other"), QStringLiteral("Word"), QStringLiteral("none")),
                 QStringLiteral("none"));
        QVERIFY(!WriteIniString(mFile, QStringLiteral("Other"), QStringLiteral("Word"), QStringLiteral("x")));
        // The refused write leaves every byte in place.
        QCOMPARE(ReadBytes(mFile), binary);
    }

    void appSettingsStoreTexts()
    {
        QTemporaryDir folder;
        // SetLocation points the store at a new, empty folder, so the first read gives the default
        // 0.
        AppSettingsSeam::SetLocation(folder.path());
        QVERIFY(AppSettingsSeam::FileName().startsWith(folder.path()));
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("0")),
                 QStringLiteral("0"));
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("3"));
        // A text with a comma and a blank must come back after the reopen as the same single text.
        SaveSetting(QStringLiteral("Calibration Equipment"), QStringLiteral("Make0"), QStringLiteral("a, b"));
        // SyncSettings must report success before the reopen below can read the values back.
        QVERIFY(SyncSettings());
        AppSettingsSeam::SetLocation(folder.path()); // reopen: the values come from the file
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("0")),
                 QStringLiteral("3"));
        QCOMPARE(GetSetting(QStringLiteral("Calibration Equipment"), QStringLiteral("Make0")),
                 QStringLiteral("a, b"));
        // Clear removes the stored values, so the default x comes back.
        AppSettingsSeam::Clear();
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("x")),
                 QStringLiteral("x"));
    }

    // A save of the settings removes what an earlier save that was killed left beside the store:
    // the store's temporaries and the lock file of the process that is gone. Other files stay,
    // the names that only look alike among them.
    void settingsSaveRemovesWhatAKilledSaveLeft()
    {
        QTemporaryDir folder;
        AppSettingsSeam::SetLocation(folder.path());
        const QString store = AppSettingsSeam::FileName();
        // The store's file name stays fixed whatever folder is set; the leftover names below are
        // built on it.
        QCOMPARE(QFileInfo(store).fileName(), QStringLiteral("Tarvo.ini"));
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("1"));
        QVERIFY(SyncSettings());

        // A process that took the store's lock and died holding it, as a killed save does.
        const pid_t child = fork();
        // A failed fork fails here before either branch runs.
        QVERIFY(child >= 0);
        if (child == 0) {
            // _exit skips the QLockFile destructor, which would release the lock and remove the
            // file; exit status 1 reports a lock not taken.
            QLockFile lock(store + QStringLiteral(".lock"));
            _exit(lock.lock() ? 0 : 1);   // ends without unlocking
        }
        int status = 0;
        // Waiting reaps the child, so its process id is gone and its lock belongs to no living
        // process; status 0 proves it did take the lock.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFile::exists(store + QStringLiteral(".lock")));

        const QDir dir(folder.path());
        // Only the two names made of the store's name, a dot and exactly six letters or digits
        // count as its temporaries and must go; the .bak suffix, a seventh character, a dash,
        // another base name and a longer suffix after .lock keep a file.
        for (const char *name : {"Tarvo.ini.AbCdEf", "Tarvo.ini.x9Y8z7", "Tarvo.ini.bak", "Tarvo.ini.AbCdEfG",
                                 "Tarvo.ini.Ab-dEf", "Notes.ini.AbCdEf", "Tarvo.ini.lock.txt"})
            WriteBytes(dir.filePath(QString::fromLatin1(name)), "[Interface]\nBus=");

        SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("2"));
        QVERIFY(SyncSettings());
        // The list holds neither the two temporaries nor the dead process's .lock file; with
        // QDir::Hidden a file whose name begins with a dot would show here too.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"Notes.ini.AbCdEf", "Tarvo.ini", "Tarvo.ini.Ab-dEf", "Tarvo.ini.AbCdEfG",
                              "Tarvo.ini.bak", "Tarvo.ini.lock.txt"}));
        AppSettingsSeam::SetLocation(folder.path());
        // Reopening reads 2, so the save went through despite the lock left by the dead process.
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("Bus")), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
