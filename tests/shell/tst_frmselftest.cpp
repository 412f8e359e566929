// Self-test window against the emulated source: the commands of a run in their order, PASS and
// FAIL by the first character of the reply, the error queue on a failure, regulation put back,
// and the high range restored when the window closes.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "shell/SelfTestDialog.h"
#include "support/DialogTest.h"
#include "support/HelpPage.h"
#include "support/SourceDialogFixture.h"

// Each test starts the emulated source through the fixture `f` over the interface kind it names.
// It reads back the commands the dialog sent with `Traffic()`, queries the source directly with
// `Ask()`, and stops the source again in `cleanup()`.
class TestFrmSelfTest : public QObject {
    Q_OBJECT

    SourceDialogFixture f;

    // Reads the Window role of the result label's palette, which is the background colour the
    // dialog gives the IDLE, PASS and FAIL states.
    static QColor Background(const SelfTestDialog &dlg)
    {
        return dlg.lblResult->palette().color(QPalette::Window);
    }

    // Puts the shared records into a known state before a run so the tests can see the run change
    // them. Each waveform is set to 3 and output is on, and a run must leave both at 0. The range
    // voltages are 135 and 270, which reappear in the commands as "volt:rang 135.0" during a run
    // and "volt:rang 270.0" when a high-range window closes.
    void Records()
    {
        gSourceLimits.LowRangeVolts = 135;
        gSourceLimits.HighRangeVolts = 270;
        for (PhaseSettingsRec &p : gSteadyState.Phase)
            p.Waveform = 3;
        gSteadyState.OutputOn = 1;
    }

private slots:
    // The windows go first so that nothing still tied to the source outlives `f.Stop()`, and the
    // next test starts with no window open.
    void cleanup()
    {
        DeleteTopLevelWindows();
        f.Stop();
    }

    // A dialog that has not run shows IDLE on a light cyan background, Ready... in the status bar,
    // and opens the frmSelfTest.html help page.
    void loadIsIdle()
    {
        QVERIFY(f.Start({}, IF_SIMULATION));
        SelfTestDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Internal SeltTest"));
        QCOMPARE(dlg.lblResult->text(), QStringLiteral("IDLE"));
        QCOMPARE(Background(dlg), QColor(192, 255, 255));
        QCOMPARE(dlg.StatusBar1->currentMessage(), QStringLiteral("Ready..."));
        QCOMPARE(HelpPageOpenedBy(&dlg), QStringLiteral("frmSelfTest.html"));
    }

    // Only a reply whose first character is 0 passes. So "0" and "0,ok" pass, while "+0", "1" and
    // "E" fail, each row on a different interface kind and phase layout.
    void result_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("pass");
        QTest::newRow("0 on LAN") << int(IF_LAN) << int(SourcePhases::Single) << "0" << true;
        QTest::newRow("0 and more on serial") << int(IF_SERIAL) << int(SourcePhases::Three) << "0,ok" << true;
        QTest::newRow("+0 on GPIB") << int(IF_GPIB) << int(SourcePhases::Split) << "+0" << false;
        QTest::newRow("1 on LAN") << int(IF_LAN) << int(SourcePhases::Three) << "1" << false;
        QTest::newRow("letter on serial") << int(IF_SERIAL) << int(SourcePhases::Single) << "E" << false;
    }
    void result()
    {
        QFETCH(int, kind);
        QFETCH(int, phases);
        QFETCH(QString, reply);
        QFETCH(bool, pass);
        // The row's reply becomes the emulated source's answer to *tst?, and the option string ADV
        // is handed to the source alongside firmware 1.70.
        QVERIFY(f.Start({SourcePhases(phases), "1.70", "ADV", {"selftest.result=" + reply, "selftest.ms=200"}}, kind));
        Records();
        // With the advanced option set, the run sends "func sin"; `withoutAdvancedOptionNoSine`
        // covers the opposite case.
        gOptions[OPT_ADV] = 1;
        // Regulation mode 2 must come back at the end of the run as "volt:alc reg", and afterwards
        // as 2 when the source is queried.
        gSteadyState.AlcMode = 2;
        SelfTestDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // An error the source held before the test is read out first and not shown.
        f.Ask(QStringLiteral("bogus:command"));
        // The click returns only when the whole run is over, which is why the button is checked as
        // enabled again straight away.
        QTest::mouseClick(dlg.cmdRunSelftest, Qt::LeftButton);
        QVERIFY(dlg.cmdRunSelftest->isEnabled());
        // The run first reads the error queue twice, then clears it, switches output off, couples
        // all phases, sets sine, and selects the 135.0 low range from `Records`. It then turns
        // regulation on and sends the identity query before *tst?. A failing reply adds two more
        // error-queue reads, and the last command puts regulation back.
        QCOMPARE(f.Traffic(), (QStringList{"syst:err?", "syst:err?", "*cls", "outp 0", "inst:coup all", "func sin", "volt:rang 135.0",
                                           "volt:alc on", "*idn?", "*tst?"}
                               + (pass ? QStringList() : QStringList{"syst:err?", "syst:err?"}) + QStringList{"volt:alc reg"}));
        QCOMPARE(dlg.lblResult->text(), pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        QCOMPARE(Background(dlg), pass ? QColor(0, 255, 0) : QColor(255, 0, 0));
        QCOMPARE(dlg.StatusBar1->currentMessage(), QStringLiteral("Selftest completed."));
        const QString text = dlg.txtDisplay->toPlainText();
        // The display opens with the source's own identity, exactly as `*idn?` returns it,
        // followed by a dashed rule.
        QVERIFY2(text.startsWith(f.Ask(QStringLiteral("*idn?")) + QStringLiteral("\n-------------------------------------")), qPrintable(text));
        // The error held before the test is not shown; a failing source says why.
        QVERIFY(!text.contains(QLatin1String("-113")));
        QCOMPARE(text.contains(QLatin1String("-330,\"Self-test failed\"")), !pass);
        QCOMPARE(gSteadyState.OutputOn, 0);
        for (const PhaseSettingsRec &p : gSteadyState.Phase)
            QCOMPARE(p.Waveform, 0);
        QCOMPARE(f.Ask(QStringLiteral("volt:alc?")), QStringLiteral("2"));
        // Neither the run nor the restoring commands leave anything in the source's error queue.
        QVERIFY(f.ErrorQueueEmpty());
    }

    void withoutAdvancedOptionNoSine()
    {
        // No options are given to the source and the reply is left at the emulator's default,
        // which still passes.
        QVERIFY(f.Start({SourcePhases::Three, "1.70", "", {}}, IF_GPIB));
        Records();
        gSteadyState.AlcMode = 0;
        SelfTestDialog dlg;
        dlg.show();
        QTest::mouseClick(dlg.cmdRunSelftest, Qt::LeftButton);
        const QStringList traffic = f.Traffic();
        QVERIFY(!traffic.contains(QStringLiteral("func sin")));
        // With regulation mode 0, the restoring command is "volt:alc off" rather than "reg". The
        // waveforms are still reset even though no "func sin" was sent.
        QCOMPARE(traffic.last(), QStringLiteral("volt:alc off"));
        for (const PhaseSettingsRec &p : gSteadyState.Phase)
            QCOMPARE(p.Waveform, 0);
        QCOMPARE(dlg.lblResult->text(), QStringLiteral("PASS"));
    }

    // A link that drops during the test: no identity, no answer: FAIL, and the window recovers.
    void linkDropped()
    {
        QVERIFY(f.Start({SourcePhases::Single, "1.70", "", {}}, IF_LAN));
        Records();
        SelfTestDialog dlg;
        dlg.show();
        // The fault closes the TCP link when "*idn?" arrives, so the run gets no identity and no
        // self-test answer.
        QVERIFY(f.emu->setFault(QStringLiteral("tcp"), QStringLiteral("close"), 0, 1, QStringLiteral("*idn?")));
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(dlg.cmdRunSelftest, Qt::LeftButton);
        // The run must give up within 15 seconds instead of waiting on the closed link.
        QVERIFY(t.elapsed() < 15000);
        QVERIFY(dlg.txtDisplay->toPlainText().startsWith(QLatin1String("ERROR: No response to IDN query.")));
        QCOMPARE(dlg.lblResult->text(), QStringLiteral("FAIL"));
        QVERIFY(dlg.cmdRunSelftest->isEnabled());
    }

    // Leaving in the high range (1) by either route sends the 270.0 high-range voltage from
    // `Records`. Leaving in the low range (0) sends nothing at all.
    void closingRestoresTheHighRange_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("high, close box") << 1 << "close box" << QStringList{"volt:rang 270.0"};
        QTest::newRow("high, Escape") << 1 << "Escape" << QStringList{"volt:rang 270.0"};
        QTest::newRow("low, close box") << 0 << "close box" << QStringList();
    }
    void closingRestoresTheHighRange()
    {
        QFETCH(int, range);
        QFETCH(QString, how);
        QFETCH(QStringList, sent);
        QVERIFY(f.Start({SourcePhases::Three, "1.70", "", {}}, IF_SERIAL));
        Records();
        gSteadyState.VoltageRange = range;
        SelfTestDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // No test is run here, so all the traffic comes from closing the window in the named way.
        LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(f.Traffic(), sent);
        QVERIFY(f.ErrorQueueEmpty());
    }
};

QTEST_MAIN(TestFrmSelfTest)
#include "tst_frmselftest.moc"
