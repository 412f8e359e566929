// The ".704" test file of the MIL-STD-704 revision A to F window: what Save writes, what Load
// sets and which reactions it runs, and the files it refuses.
#include <QtTest>

#include <QLineEdit>
#include <QTemporaryDir>

#include "MS704Harness.h"
#include "firmware_tests/MS704Rules.h"
#include "firmware_tests/MS704TestFile.h"
#include "link/Globals.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "support/FileBytes.h"

namespace {

// Every box of every group, as one text per group.
QStringList AllTicked(const MS704Controls &c)
{
    return {Ticked(c.chkNormal), Ticked(c.chkTransients), Ticked(c.chkTransfer), Ticked(c.chkAbnormal),
            Ticked(c.chkEmergency), Ticked(c.chkPowerFail)};
}

} // namespace

// Each slot below runs between init and cleanup, because SaveTestFile and LoadTestFile work with
// shared link globals such as gSteadyState, and one slot's values must not leak into the next.
class TestMS704TestFile : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Clears the globals a slot may have changed before the slot sets its own supply below.
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        gInterfaceType = IF_LAN;      // no query is made; the 60 Hz rule's simulation step stays out
        // With a three-phase supply at 400 Hz, the saved Nominal Settings end in "Frequency=400",
        // as saveWritesTheLayout expects.
        gSteadyState.ThreePhase = 1;
        gSteadyState.Frequency = 400;
    }
    void cleanup()
    {
        // Puts the default locale back, because saveWritesTheLayout switches it to French; without
        // this, later slots would format numbers with a decimal comma.
        QLocale::setDefault(QLocale::c());
        ResetLinkGlobals();
        MsgBoxSeam::reset();
    }

    // Save writes the sections and keys in their order, the captions character for character,
    // numbers with a point in any locale.
    void saveWritesTheLayout()
    {
        // French uses a comma as the decimal separator, so "AC_Voltage=115.2" in the expected
        // bytes shows that Save writes a point whatever the locale.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sel.704"));
        MS704Harness h;
        MS704Controls &c = *h.c;
        // These ticks are the only "=1" lines expected: the first Normal key, Power Interrupt, and
        // the ninth Abnormal key, Abnormal Frequency Transients Combination.
        c.chkNormal[0]->setChecked(true);
        c.chkTransfer[0]->setChecked(true);
        c.chkAbnormal[8]->setChecked(true);
        c.chkTransients[0]->setChecked(true);    // not stored
        c.txtSite->setText(QStringLiteral("Bay 3"));
        c.txtEUT->setText(QStringLiteral("Inverter"));
        // The voltage is written as 115.2, and the whole number 28 as "28" with no decimals.
        gSteadyState.Phase[0].Voltage = 115.2f;
        gSteadyState.Phase[0].DcVoltage = 28;
        // The expected bytes pin CRLF line endings and the section order, in which Emergency comes
        // before Abnormal. TestedBy holds the window's own text, which this slot never sets.
        QVERIFY(SaveTestFile(c, path));
        QCOMPARE(FileBytes(path),
                 QByteArray("[General Settings]\r\nTest_Standard=5\r\n"
                            "[Normal State test]\r\n"
                            "Steady State Limits, Nominal Voltage (Method 102)=1\r\n"
                            "Steady State Limits, High Voltage (Method 102)=0\r\n"
                            "Steady State Limits, Low Voltage (Method 102)=0\r\n"
                            "Steady State Limits, Unbalance (Method 102)=0\r\n"
                            "Voltage Phase Difference (Method 103)=0\r\n"
                            "Voltage Modulation (Method 104)=0\r\n"
                            "Frequency Modulation (Method 105)=0\r\n"
                            "Voltage, Total Distortion (Method 107)=0\r\n"
                            "[Transient State test]\r\n"
                            "Power Interrupt (Method 201)=1\r\n"
                            "[Emergency State test]\r\n"
                            "Voltage and Frequency, Nominal (Method 401)=0\r\n"
                            "Voltage and Frequency, Low (Method 401)=0\r\n"
                            "Voltage and Frequency, High (Method 401)=0\r\n"
                            "Voltage and Frequency, Unbalance (Method 401)=0\r\n"
                            "[Abnormal State test]\r\n"
                            "Abnormal Limits, Nominal (Method 301)=0\r\n"
                            "Abnormal Limits, Low (Method 301)=0\r\n"
                            "Abnormal Limits, High (Method 301)=0\r\n"
                            "Abnormal Voltage Transients Over (Method 302)=0\r\n"
                            "Abnormal Voltage Transients Under (Method 302)=0\r\n"
                            "Abnormal Voltage Transients Combination (Method 302)=0\r\n"
                            "Abnormal Frequency Transients Over (Method 303)=0\r\n"
                            "Abnormal Frequency Transients Under (Method 303)=0\r\n"
                            "Abnormal Frequency Transients Combination (Method 303)=1\r\n"
                            "[UserData]\r\nTest Site=Bay 3\r\nTestedBy=Test department\r\nEUT=Inverter\r\nComment=\r\n"
                            "[Nominal Settings]\r\nAC_Voltage=115.2\r\nDC_Voltage=28\r\nFrequency=400\r\n"));
    }

    // Everything ticked, saved, and loaded into a fresh window: exactly the four stored groups
    // come back; the Normal Transients and Power Failure boxes keep what they had.
    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("all.704"));
        {
            MS704Harness h;
            MS704Controls &c = *h.c;
            TickAll(c.chkNormal);
            TickAll(c.chkTransients);
            TickAll(c.chkTransfer);
            TickAll(c.chkAbnormal);
            TickAll(c.chkEmergency);
            TickAll(c.chkPowerFail);
            c.optStandard[REV_704B]->setChecked(true);
            // A comment that starts and ends with "=" must come back whole, so the value is
            // everything after the key's first "=".
            c.txtComment->setText(QStringLiteral("= not a key ="));
            QVERIFY(SaveTestFile(c, path));
        }
        MS704Harness h;
        MS704Controls &c = *h.c;
        // Ticks boxes in the two groups the file does not store. They show that Load leaves those
        // groups as they are.
        c.chkTransients[2]->setChecked(true);
        c.chkPowerFail[0]->setChecked(true);
        c.txtTestedBy->setText(QStringLiteral("kept when stored"));
        QVERIFY(LoadTestFile(c, path));
        QCOMPARE(AllTicked(c), (QStringList{"11111111", "0010000", "1", "111111111", "1111", "1000"}));
        // The second option is REV_704B, which the first window selected before saving.
        QCOMPARE(Checked(c.optStandard), QStringLiteral("010000"));
        QCOMPARE(c.txtComment->text(), QStringLiteral("= not a key ="));
        // A stored TestedBy overwrites what the window held.
        QCOMPARE(c.txtTestedBy->text(), QStringLiteral("Test department"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // "704F-2004" is stored as 5 and brings its rules back even into a window that shows it
    // selected already: the frequency frame and the groups of 704F.
    void revisionReloadsWithItsRules_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("from 704D") << int(REV_704D);
        QTest::newRow("already 704F") << int(REV_704F);
    }
    void revisionReloadsWithItsRules()
    {
        QFETCH(int, before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.704"));
        QVERIFY(WriteFileBytes(path, "[General Settings]\r\nTest_Standard=5\r\n"));
        MS704Harness h;
        MS704Controls &c = *h.c;
        // In the "already 704F" row, the option is checked before the load, so the load cannot
        // count on a change of selection to apply the 704F rules.
        c.optStandard[before]->setChecked(true);
        QVERIFY(LoadTestFile(c, path));
        QCOMPARE(Checked(c.optStandard), QStringLiteral("000001"));
        QVERIFY(!c.fraTestFreq->isHidden());
        QCOMPARE(Enabled(c.optPowerGroup), QStringLiteral("11111"));
        QCOMPARE(c.Selection.RevisionIndex, short(REV_704F));
        // The harness counts estimates. A positive count shows the load reran the revision's
        // reactions.
        QVERIFY(h.estimates > 0);
    }

    // A missing file reads as every key missing: 704A, the stored boxes cleared, user data kept.
    void missingFileReadsDefaults()
    {
        // The directory exists, but "none.704" is never created.
        QTemporaryDir dir;
        MS704Harness h;
        MS704Controls &c = *h.c;
        TickAll(c.chkNormal);
        TickAll(c.chkTransients);
        c.txtSite->setText(QStringLiteral("Site"));
        // A missing file still counts as loaded: the call returns true.
        QVERIFY(LoadTestFile(c, dir.filePath(QStringLiteral("none.704"))));
        QCOMPARE(Checked(c.optStandard), QStringLiteral("100000"));
        // Transients stays all ticked because the file does not keep it. The four stored groups
        // clear because their keys are absent.
        QCOMPARE(AllTicked(c), (QStringList{"00000000", "1111111", "0", "000000000", "0000", "0000"}));
        QCOMPARE(c.txtSite->text(), QStringLiteral("Site"));
    }

    // A revision outside 0 to 5 is refused before any control changes.
    void badRevisionChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("7") << QByteArray("7");
        QTest::newRow("6") << QByteArray("6");
        QTest::newRow("-1") << QByteArray("-1");
        // Per the row name, 5.5 rounds to 6, which is outside 0 to 5 and so is refused like 6.
        QTest::newRow("5.5 rounds to 6") << QByteArray("5.5");
    }
    void badRevisionChangesNothing()
    {
        QFETCH(QByteArray, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.704"));
        // The EUT line shows that nothing later in a refused file is applied either.
        QVERIFY(WriteFileBytes(path, "[General Settings]\r\nTest_Standard=" + value + "\r\n[UserData]\r\nEUT=New\r\n"));
        MS704Harness h;
        MS704Controls &c = *h.c;
        c.chkNormal[2]->setChecked(true);
        c.optStandard[REV_704C]->setChecked(true);
        // Snapshot of the estimate count, so the slot can check that a refused load runs no
        // reactions.
        const int estimates = h.estimates;
        QVERIFY(!LoadTestFile(c, path));
        // Exactly one message, with the critical style, naming the offending key.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().style & vbCritical, int(vbCritical));
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("Test_Standard")));
        QCOMPARE(Checked(c.optStandard), QStringLiteral("001000"));
        QCOMPARE(Ticked(c.chkNormal), QStringLiteral("00100000"));
        // txtEUT stays empty rather than taking "New" from the file.
        QCOMPARE(c.txtEUT->text(), QString());
        QCOMPARE(h.estimates, estimates);
    }

    // A box value whose first "1" stands third refuses the file with the error before any
    // control changes.
    void badBoxStateStopsTheRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("box.704"));
        // Test_Standard=4 differs from the window's selection, so any partial apply would show.
        QVERIFY(WriteFileBytes(path, "[General Settings]\r\nTest_Standard=4\r\n"
                        "[Normal State test]\r\nSteady State Limits, Nominal Voltage (Method 102)=01\r\n"
                        "[Transient State test]\r\nPower Interrupt (Method 201)=001\r\n"
                        "[Emergency State test]\r\nVoltage and Frequency, Nominal (Method 401)=1\r\n"
                        "[UserData]\r\nEUT=New\r\n"));
        MS704Harness h;
        MS704Controls &c = *h.c;
        // The selection is captured before the load, to prove the refusal leaves it unchanged.
        const QString standard = Checked(c.optStandard);
        QVERIFY(!LoadTestFile(c, path));
        QCOMPARE(Checked(c.optStandard), standard);
        // The file ticks these two boxes, so they stay unchecked only because the read stopped
        // first.
        QCOMPARE(c.chkNormal[0]->checkState(), Qt::Unchecked);
        QCOMPARE(c.chkEmergency[0]->checkState(), Qt::Unchecked);
        QCOMPARE(c.txtEUT->text(), QString());
        // The message names Power Interrupt and not the "01" key before it, so "01" is accepted
        // and "001" is what refuses the file.
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("Power Interrupt (Method 201)")));
    }

    // A number that stands for none ("nan", "inf", "1e999") refuses the file with its name before
    // any control changes; read as 0 it would select 704A and clear the boxes without a word. The
    // nominal settings are not read, so one of them alone refuses nothing.
    void noNumberRefusesTheFile_data()
    {
        QTest::addColumn<QByteArray>("standard");
        QTest::addColumn<QByteArray>("box");
        // In the last row the key is empty, and the file loads.
        QTest::addColumn<QString>("named");     // the key the message names; empty: the file loads
        const QString standardKey = QStringLiteral("Test_Standard");
        const QString boxKey = QStringLiteral("Steady State Limits, Nominal Voltage (Method 102)");
        QTest::newRow("every number nan") << QByteArray("nan") << QByteArray("nan") << standardKey;
        QTest::newRow("revision NaN") << QByteArray("NaN") << QByteArray("1") << standardKey;
        QTest::newRow("revision inf") << QByteArray("inf") << QByteArray("1") << standardKey;
        QTest::newRow("revision -inf") << QByteArray("-inf") << QByteArray("1") << standardKey;
        QTest::newRow("revision beyond a double") << QByteArray("1e999") << QByteArray("1") << standardKey;
        QTest::newRow("box nan") << QByteArray("5") << QByteArray("nan") << boxKey;
        QTest::newRow("box -inf") << QByteArray("5") << QByteArray("-inf") << boxKey;
        QTest::newRow("nominal settings alone") << QByteArray("5") << QByteArray("1") << QString();
    }
    void noNumberRefusesTheFile()
    {
        QFETCH(QByteArray, standard);
        QFETCH(QByteArray, box);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nan.704"));
        // The same box value goes into all four stored-group keys, while the nominal settings are
        // always nan.
        QVERIFY(WriteFileBytes(path, "[General Settings]\r\nTest_Standard=" + standard + "\r\n"
                        "[Normal State test]\r\nSteady State Limits, Nominal Voltage (Method 102)=" + box + "\r\n"
                        "[Transient State test]\r\nPower Interrupt (Method 201)=" + box + "\r\n"
                        "[Emergency State test]\r\nVoltage and Frequency, Nominal (Method 401)=" + box + "\r\n"
                        "[Abnormal State test]\r\nAbnormal Limits, Nominal (Method 301)=" + box + "\r\n"
                        "[UserData]\r\nEUT=New\r\n"
                        "[Nominal Settings]\r\nAC_Voltage=nan\r\nDC_Voltage=nan\r\nFrequency=nan\r\n"));
        MS704Harness h;
        MS704Controls &c = *h.c;
        // Starts from 704C with the third Normal box ticked, so any change on load is visible.
        c.optStandard[REV_704C]->setChecked(true);
        c.chkNormal[2]->setChecked(true);
        const int estimates = h.estimates;
        // The nominal-settings row: nan appears only where Load does not read, and the file must
        // load silently.
        if (named.isEmpty()) {
            QVERIFY(LoadTestFile(c, path));
            QVERIFY(MsgBoxSeam::shown().isEmpty());
            // Test_Standard=5 selects 704F. Normal becomes "10000000" because the third box's key
            // is absent and so clears.
            QCOMPARE(Checked(c.optStandard), QStringLiteral("000001"));
            QCOMPARE(Ticked(c.chkNormal), QStringLiteral("10000000"));
            QCOMPARE(Ticked(c.chkTransfer), QStringLiteral("1"));
            QCOMPARE(c.txtEUT->text(), QStringLiteral("New"));
            return;
        }
        QVERIFY(!LoadTestFile(c, path));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().style & vbCritical, int(vbCritical));
        // The message names both the key and the file's path.
        QVERIFY(MsgBoxSeam::lastPrompt().contains(named));
        QVERIFY(MsgBoxSeam::lastPrompt().contains(path));
        QCOMPARE(Checked(c.optStandard), QStringLiteral("001000"));
        QCOMPARE(Ticked(c.chkNormal), QStringLiteral("00100000"));
        // Transfer stays at "0" despite the file's "1", confirming no box was applied.
        QCOMPARE(Ticked(c.chkTransfer), QStringLiteral("0"));
        QCOMPARE(c.txtEUT->text(), QString());
        QCOMPARE(h.estimates, estimates);
    }

    // Saving into an existing file replaces the keys it writes and keeps every other line.
    void saveKeepsOtherSections()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.704"));
        // The existing file holds a foreign section, an extra key in General Settings, and a
        // Normal caption the window does not use.
        QVERIFY(WriteFileBytes(path, "[Site Notes]\r\nBench=7\r\n[General Settings]\r\nTest_Standard=1\r\nOperator=Kim\r\n"
                        "[Normal State test]\r\nRenamed Box (Method 999)=1\r\n"));
        MS704Harness h;
        // Saving the harness's default window writes Test_Standard=5.
        QVERIFY(SaveTestFile(*h.c, path));
        QCOMPARE(ReadIniString(path, QStringLiteral("Site Notes"), QStringLiteral("Bench"), QString()), QStringLiteral("7"));
        QCOMPARE(ReadIniString(path, QStringLiteral("General Settings"), QStringLiteral("Operator"), QString()), QStringLiteral("Kim"));
        QCOMPARE(ReadIniString(path, QStringLiteral("General Settings"), QStringLiteral("Test_Standard"), QString()), QStringLiteral("5"));
        // Test_Standard is replaced where it stood, and the keys around it keep their place and
        // order.
        QVERIFY(FileBytes(path).startsWith("[Site Notes]\r\nBench=7\r\n[General Settings]\r\nTest_Standard=5\r\nOperator=Kim\r\n"));

        // The box of another build's caption is not found: cleared on load.
        h.c->chkNormal[0]->setChecked(true);
        QVERIFY(LoadTestFile(*h.c, path));
        // "Renamed Box (Method 999)=1" ticks nothing. Each box reads only its own caption, and the
        // first box's caption is now stored as 0 by the save above.
        QCOMPARE(Ticked(h.c->chkNormal), QStringLiteral("00000000"));
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        MS704Harness h;
        // The folder "missing/folder" does not exist in the temporary directory, so the file
        // cannot be created and Save returns false.
        QVERIFY(!SaveTestFile(*h.c, dir.filePath(QStringLiteral("missing/folder/x.704"))));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        // A failed save is reported by one critical message box.
        QCOMPARE(MsgBoxSeam::shown().first().style & vbCritical, int(vbCritical));
    }
};

// QTEST_MAIN builds the application object, which the harness's widgets need before any slot runs.
QTEST_MAIN(TestMS704TestFile)
#include "tst_ms704_testfile.moc"
