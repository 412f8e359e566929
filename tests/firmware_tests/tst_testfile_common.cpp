// The pieces every firmware test window's file shares: a box's state as stored text, the
// [UserData] keys, the nominal settings and stored numbers that pick an option.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "firmware_tests/TestFileCommon.h"
#include "link/Globals.h"
#include "platform/IniFile.h"
#include "support/FileBytes.h"

namespace {

// The file as a test file reader sees it.
IniDocument Loaded(const QString &path)
{
    IniDocument file;
    QString error;
    // The load's result and error are dropped on purpose: the tests call this on files that do not
    // exist yet, and on a missing folder, and still write into the document it returns.
    file.Load(path, error);
    return file;
}

} // namespace

class TestTestFileCommon : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // nominalSettingsWithAPoint sets a German default locale, so every test ends by going back
        // to the C locale and fresh link globals before the next one starts.
        QLocale::setDefault(QLocale::c());
        ResetLinkGlobals();
    }

    void boxStateFromText_data()
    {
        QTest::addColumn<QString>("text");
        // Each row maps a stored text to the box state it reads as, with -1 standing for no state
        // at all.
        QTest::addColumn<int>("state");   // -1: no state
        QTest::newRow("1 ticks") << "1" << 1;
        QTest::newRow("10 ticks") << "10" << 1;
        QTest::newRow("0 clears") << "0" << 0;
        QTest::newRow("empty clears") << "" << 0;
        // A stored 2 does not come back greyed: it reads as cleared, which the file round trip
        // below checks too.
        QTest::newRow("greyed 2 comes back cleared") << "2" << 0;
        // 01 and x1 grey the box, while 001 and yes1 hold no state; the rule is pinned down only
        // by these rows.
        QTest::newRow("01 greys") << "01" << 2;
        QTest::newRow("x1 greys") << "x1" << 2;
        QTest::newRow("001 is no state") << "001" << -1;
        QTest::newRow("yes1 is no state") << "yes1" << -1;
    }
    void boxStateFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        const std::optional<TestBoxState> s = BoxStateFromText(text);
        // An empty optional is turned into -1, so one int column covers both the states and the
        // refusal.
        QCOMPARE(s ? int(*s) : -1, state);
    }

    // Boxes are written under their captions with "0", "1" or "2" and read back in order; a
    // value that holds no state refuses the read before any box changes.
    void boxStatesThroughAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.704"));
        QWidget owner;
        // The caption is the key that gets written, so its non-ASCII character tests the file's
        // encoding in the comparison below.
        QCheckBox ticked(QStringLiteral("Voltage Unbalance (3 \u00f8) (16.5.3.1)"), &owner);
        QCheckBox cleared(QStringLiteral("Second"), &owner);
        QCheckBox greyed(QStringLiteral("Third"), &owner);
        ticked.setChecked(true);
        SetBoxState(&greyed, BoxGreyed);
        QString error;
        // The path does not exist yet, so the boxes are written into an empty document; nothing
        // reaches the disk until SaveTestFileDocument.
        IniDocument file = Loaded(path);
        QVERIFY(WriteBoxStates(file, QStringLiteral("Normal State test"), {&ticked, &cleared, &greyed}, error));
        QVERIFY(SaveTestFileDocument(file, path, error));
        // The key's "ø" is one byte of the station's 8-bit files.
        QCOMPARE(FileBytes(path), QByteArray("[Normal State test]\r\nVoltage Unbalance (3 \xf8) (16.5.3.1)=1\r\n"
                                            "Second=0\r\nThird=2\r\n"));

        // Read back: "2" clears; a key the file does not hold clears too.
        QCheckBox unknown(QStringLiteral("Not in the file"), &owner);
        // This box starts ticked, so reading it back as cleared shows that a missing key clears
        // the box rather than leaving it alone.
        unknown.setChecked(true);
        QVERIFY(ReadBoxStates(Loaded(path), QStringLiteral("Normal State test"), {&ticked, &cleared, &greyed, &unknown},
                              error));
        QCOMPARE(BoxState(&ticked), BoxTicked);
        QCOMPARE(BoxState(&greyed), BoxCleared);
        QCOMPARE(BoxState(&unknown), BoxCleared);

        QVERIFY(WriteFileBytes(path, "[G]\r\nFirst=01\r\nSecond=001\r\nThird=1\r\n"));
        QCheckBox first(QStringLiteral("First"), &owner);
        QCheckBox second(QStringLiteral("Second"), &owner);
        QCheckBox third(QStringLiteral("Third"), &owner);
        second.setChecked(true);
        // The section is asked for as g while the file says G, and the read still reaches Second's
        // 001 and is refused there.
        QVERIFY(!ReadBoxStates(Loaded(path), QStringLiteral("g"), {&first, &second, &third}, error));
        // None of the three boxes changed. First stays cleared though 01 would grey it, Second
        // stays ticked, and Third stays cleared though 1 would tick it.
        QCOMPARE(BoxState(&first), BoxCleared);
        QCOMPARE(BoxState(&second), BoxTicked);
        QCOMPARE(BoxState(&third), BoxCleared);
        QVERIFY2(error.contains(QLatin1String("Second")) && error.contains(QLatin1String("001")), qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
        // The whole section is checked, whatever box a key names.
        QVERIFY(!CheckBoxStates(Loaded(path), QStringLiteral("G"), error));
        QVERIFY(error.contains(QLatin1String("Second")));
        // A section the file does not hold has no bad values, so the check passes.
        QVERIFY(CheckBoxStates(Loaded(path), QStringLiteral("Other"), error));
    }

    // A stored user-data text replaces the box's only when it is not empty; blanks around it
    // and a text longer than 254 characters are cut.
    void userData()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.160"));
        QWidget owner;
        QLineEdit site(QStringLiteral("Lab 2"), &owner);
        QLineEdit testedBy(QStringLiteral("Test department"), &owner);
        QLineEdit eut(QStringLiteral("PSU-7"), &owner);
        QLineEdit comment(QString(), &owner);
        // The boxes are given in the order site, tested-by, EUT, comment, which is the order of
        // the keys in the written section.
        const UserDataBoxes boxes{&site, &testedBy, &eut, &comment};
        QString error;
        IniDocument file = Loaded(path);
        QVERIFY(WriteUserData(file, boxes, error));
        QVERIFY(SaveTestFileDocument(file, path, error));
        // The empty comment is still written, as a key with nothing after the equals sign.
        QCOMPARE(FileBytes(path), QByteArray("[UserData]\r\nTest Site=Lab 2\r\nTestedBy=Test department\r\n"
                                            "EUT=PSU-7\r\nComment=\r\n"));

        // Test Site is empty, TestedBy is padded with blanks, EUT is missing and Comment is 300
        // characters long.
        QVERIFY(WriteFileBytes(path, "[UserData]\r\nTest Site=\r\nTestedBy=  Night shift  \r\nComment=" + QByteArray(300, 'c') + "\r\n"));
        eut.setText(QStringLiteral("kept"));
        comment.setText(QStringLiteral("old"));
        ReadUserData(Loaded(path), boxes);
        // An empty stored text leaves the box's own text in place.
        QCOMPARE(site.text(), QStringLiteral("Lab 2"));
        QCOMPARE(testedBy.text(), QStringLiteral("Night shift"));
        // A missing key leaves the box's text untouched as well.
        QCOMPARE(eut.text(), QStringLiteral("kept"));
        // The 300 stored characters are cut to 254.
        QCOMPARE(comment.text(), QString(254, QLatin1Char('c')));

        const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/t.160"));
        file = Loaded(nowhere);
        QVERIFY(WriteUserData(file, boxes, error));
        // The write succeeds because it only fills the document in memory; the save to a folder
        // that does not exist is what fails and fills the error text.
        QVERIFY(!SaveTestFileDocument(file, nowhere, error));
        QVERIFY(error.contains(QLatin1String("could not be written")));
    }

    // Nominal settings carry a point whatever the user's decimal character.
    void nominalSettingsWithAPoint()
    {
        // The German locale uses a comma as its decimal character, yet the file must still hold
        // 115.5 with a point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.704"));
        gSteadyState.Phase[0].Voltage = 115.5f;
        // Whole values are written without decimals, as 0 and 400.
        gSteadyState.Phase[0].DcVoltage = 0;
        gSteadyState.Frequency = 400;
        QString error;
        IniDocument file = Loaded(path);
        QVERIFY(WriteNominalSettings(file, error));
        QVERIFY(SaveTestFileDocument(file, path, error));
        QCOMPARE(FileBytes(path), QByteArray("[Nominal Settings]\r\nAC_Voltage=115.5\r\nDC_Voltage=0\r\nFrequency=400\r\n"));
    }

    void indexFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");   // -1: refused
        QTest::newRow("5") << "5" << 5;
        QTest::newRow("blanks") << " 2 " << 2;
        // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("half to even down") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        // With 6 options the valid indexes are 0 to 5. 5.5 rounds to the even 6 and is refused,
        // like 6 itself.
        QTest::newRow("5.5 rounds past the last") << "5.5" << -1;
        QTest::newRow("small negative rounds to 0") << "-0.4" << 0;
        // Text with no number counts as 0 and is accepted rather than refused.
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("leading number") << "3x" << 3;
        QTest::newRow("6 beyond six options") << "6" << -1;
        QTest::newRow("7") << "7" << -1;
        QTest::newRow("-1") << "-1" << -1;
        // A value far beyond the int range is refused instead of being wrapped or clamped.
        QTest::newRow("huge") << "1e300" << -1;
    }
    void indexFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        // got starts at 99, so a refused text can be seen to leave the output untouched.
        int got = 99;
        const bool ok = IndexFromText(text, 6, got);
        QCOMPARE(ok ? got : -1, index);
        if (!ok)
            QCOMPARE(got, 99);
    }
};

QTEST_MAIN(TestTestFileCommon)
#include "tst_testfile_common.moc"
