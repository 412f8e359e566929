// Front-panel display window against the emulated source: the text read at load, the state read
// at each activation and sent back when it changed, the mode, Update with its quoted text, and
// flashing.
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "shell/MenuWindows.h"
#include "shell/FrontPanelDisplayWindow.h"
#include "support/DialogTest.h"
#include "support/StationLink.h"
#include "support/SourceDialogFixture.h"

// Each slot starts its own emulated source through the shared fixture f, with a phase layout,
// firmware, option string, preset answers and an interface kind, and cleanup tears both window and
// source down again.
class TestFrmDisplayLCD : public QObject {
    Q_OBJECT

    SourceDialogFixture f;

    // Shows the window as the menu does and lets its first activation run.
    static void ShowAndActivate(FrontPanelDisplayWindow &w)
    {
        w.show();
        w.activateWindow();
        // Waiting for the window to become active is what triggers its activation handler; the
        // extra 50 ms lets that handler's queries and any write-backs reach the source before the
        // test reads the traffic.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::qWait(50);
    }

private slots:
    void cleanup()
    {
        // Top-level windows go first so that none is left holding on to the source when the
        // fixture stops it.
        DeleteTopLevelWindows();
        f.Stop();
    }

    void textCommand_data()
    {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("command");
        QTest::newRow("two letters each") << "ab" << "cd" << "disp:text \"ab              cd\"";
        QTest::newRow("line 1 empty") << "" << "cd" << "disp:text \"                cd\"";
        QTest::newRow("full line 1") << "0123456789abcdef" << "" << "disp:text \"0123456789abcdef\"";
        // Padding counts the typed text before quotes are doubled: "say "hi"" is 8 characters, so
        // 8 spaces follow, and each quote is doubled only afterwards.
        QTest::newRow("a quote is doubled") << "say \"hi\"" << "x\";outp 1" << "disp:text \"say \"\"hi\"\"        x\"\";outp 1\"";
        // The tab and newline are removed before padding, so "a\tb" becomes "ab" and is padded
        // exactly as in the first row.
        QTest::newRow("control characters dropped") << "a\tb" << "c\nd" << "disp:text \"ab              cd\"";
    }
    void textCommand()
    {
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(QString, command);
        QCOMPARE(DisplayTextCommand(line1, line2), command);
    }

    void updateSendsOneString_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("shown");
        // shown is the text the source should hold afterwards, padded but with no quotes doubled.
        QTest::newRow("LAN") << int(IF_LAN) << "ab" << "cd" << "ab              cd";
        QTest::newRow("serial, a typed quote") << int(IF_SERIAL) << "a\"b" << "\";outp 1" << "a\"b             \";outp 1";
        QTest::newRow("GPIB, line 1 empty") << int(IF_GPIB) << "" << "cd" << "                cd";
    }
    void updateSendsOneString()
    {
        QFETCH(int, kind);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(QString, shown);
        QVERIFY(f.Start({SourcePhases::Three, "1.70", "", {}}, kind));
        FrontPanelDisplayWindow w;
        ShowAndActivate(w);
        // Update and the text frame are usable only in text mode; switching back to normal
        // disables them again, as stateAndModeClicks checks.
        ClickControl(&w, QStringLiteral("optDispMode_1"));
        QVERIFY(w.cmdUpdate->isEnabled() && w.fraDispText->isEnabled());
        TypeText(w.txtLine1, line1);
        TypeText(w.txtLine2, line2);
        // The mode command may still be on its way to the source under load: clear the log only
        // once it has arrived, so that it cannot count as sent by Update.
        QTRY_VERIFY(f.Traffic().contains(QStringLiteral("disp:mode text")));
        f.emu->clearTraffic();
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        // Update sends the whole display text as exactly one command, built the same way as in
        // textCommand.
        QCOMPARE(f.Traffic(), QStringList{DisplayTextCommand(line1, line2)});
        // The source reports its text inside quotes with inner quotes doubled, so the expected
        // reply is built the same way: a"b becomes "a""b ...".
        QString quoted = shown;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QCOMPARE(f.Ask(QStringLiteral("disp:text?")), QLatin1Char('"') + quoted + QLatin1Char('"'));
        // Nothing of the text ran as a command of its own.
        QCOMPARE(f.Ask(QStringLiteral("outp?")), QStringLiteral("0"));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void loadSplitsTheText_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::newRow("20 characters") << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOP" << "QRST";
        QTest::newRow("short") << "HELLO" << "HELLO" << "";
    }
    void loadSplitsTheText()
    {
        QFETCH(QString, reply);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        // The "answer.disp:text?=" entry sets the emulator's reply to the text query, which the
        // constructor sends before the window is ever shown.
        QVERIFY(f.Start({SourcePhases::Single, "1.70", "", {"answer.disp:text?=" + reply}}, IF_LAN));
        FrontPanelDisplayWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Display Subsystem"));
        QCOMPARE(w.txtLine1->text(), line1);
        QCOMPARE(w.txtLine2->text(), line2);
        // The flash timer is created stopped, with a 700 ms period.
        QVERIFY(!w.tmrFlashDisplay->isActive());
        QCOMPARE(w.tmrFlashDisplay->interval(), 700);
    }

    void activationSendsBackAChangedState()
    {
        QVERIFY(f.Start({SourcePhases::Split, "1.70", "", {}}, IF_LAN));
        // The source is put into state 0 and text mode, the opposite of what the window starts
        // with, so activation finds both values different from its own.
        f.Ask(QStringLiteral("disp:wind:stat 0;:disp:mode text"));
        FrontPanelDisplayWindow w;
        ShowAndActivate(w);
        QVERIFY(w.optDispState[0]->isChecked());
        QVERIFY(w.optDispMode[1]->isChecked());
        QVERIFY(w.cmdUpdate->isEnabled());
        // Each value is queried, and because it differs it is written back straight after its
        // query; the text query at the front comes from construction.
        QCOMPARE(f.Traffic(), (QStringList{"disp:text?", "disp:wind:stat?", "disp:wind:stat 0", "disp:mode?", "disp:mode text"}));
        // A later activation that finds the same state sends nothing.
        f.emu->clearTraffic();
        // Calling the handler directly repeats an activation without having to move focus away and
        // back.
        w.Form_Activate();
        QCOMPARE(f.Traffic(), (QStringList{"disp:wind:stat?", "disp:mode?"}));
    }

    void stateAndModeClicks()
    {
        QVERIFY(f.Start({SourcePhases::Single, "1.70", "", {}}, IF_SERIAL));
        FrontPanelDisplayWindow w;
        ShowAndActivate(w);
        // The emulator starts with the display on and in normal mode.
        QVERIFY(w.optDispState[1]->isChecked() && w.optDispMode[0]->isChecked());
        f.emu->clearTraffic();
        ClickControl(&w, QStringLiteral("optDispState_0"));
        ClickControl(&w, QStringLiteral("optDispMode_1"));
        ClickControl(&w, QStringLiteral("optDispMode_0"));
        // Each click sends one command, in click order.
        QCOMPARE(f.Traffic(), (QStringList{"disp:wind:stat 0", "disp:mode text", "disp:mode normal"}));
        QVERIFY(!w.cmdUpdate->isEnabled() && !w.fraDispText->isEnabled());
        QCOMPARE(f.Ask(QStringLiteral("disp:wind:stat?")), QStringLiteral("0"));
    }

    void flashTakesTurnsAndStops()
    {
        QVERIFY(f.Start({SourcePhases::Three, "1.70", "", {}}, IF_LAN));
        FrontPanelDisplayWindow w;
        ShowAndActivate(w);
        // A 40 ms period lets several flash ticks pass quickly.
        w.tmrFlashDisplay->setInterval(40);
        f.emu->clearTraffic();
        QTest::mouseClick(w.cmdFlash, Qt::LeftButton);
        QCOMPARE(w.cmdFlash->text(), QStringLiteral("Stop"));
        // Three entries on the LAN channel mean at least three ticks have gone out.
        QTRY_VERIFY(f.emu->traffic(QStringLiteral("tcp")).size() >= 3);
        QTest::mouseClick(w.cmdFlash, Qt::LeftButton);
        QCOMPARE(w.cmdFlash->text(), QStringLiteral("Flash"));
        QStringList sent = f.Traffic();
        // Stopping always leaves the display on, and the ticks before it alternate, starting with
        // on.
        QCOMPARE(sent.takeLast(), QStringLiteral("disp:wind:stat 1"));
        for (int i = 0; i < sent.size(); ++i)
            QCOMPARE(sent[i], i % 2 == 0 ? QStringLiteral("disp:wind:stat 1") : QStringLiteral("disp:wind:stat 0"));
        // The flash phase goes on where it stopped.
        f.emu->clearTraffic();
        QTest::mouseClick(w.cmdFlash, Qt::LeftButton);
        QTRY_VERIFY(!f.emu->traffic(QStringLiteral("tcp")).isEmpty());
        QTest::mouseClick(w.cmdFlash, Qt::LeftButton);
        // Resuming continues the alternation: after four ticks (on, off, on, off) the even count
        // means the next tick is on.
        QCOMPARE(f.Traffic().first(), sent.size() % 2 == 0 ? QStringLiteral("disp:wind:stat 1") : QStringLiteral("disp:wind:stat 0"));
    }

    // Closing while it flashes sends nothing and unloads the window, its flashing with it; the
    // menu's next opening loads it afresh (the text read).
    void closingEndsFlashing()
    {
        QVERIFY(f.Start({SourcePhases::Three, "1.70", "", {}}, IF_LAN));
        QWidget main;
        const WindowShowing menu{"frmDisplayLCD", WindowShow::Modeless, true, false};
        QPointer<FrontPanelDisplayWindow> w = qobject_cast<FrontPanelDisplayWindow *>(ShowMenuWindow(menu, &main));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->tmrFlashDisplay->setInterval(40);
        QTest::mouseClick(w->cmdFlash, Qt::LeftButton);
        // Wait for at least one "off" tick so that the close really happens in the middle of
        // flashing.
        QTRY_VERIFY(f.Traffic().count(QStringLiteral("disp:wind:stat 0")) >= 1);
        w->close();
        // The QPointer goes null only once the window object has been deleted, which shows that
        // closing unloads it rather than just hiding it.
        QTRY_VERIFY(w.isNull());
        QVERIFY(!FindOpenWindow(QStringLiteral("frmDisplayLCD")));
        const QStringList atClose = SettledTraffic(*f.emu, IF_LAN);
        // Nothing but flash ticks appears at the end of the log, so closing sent no command of its
        // own.
        QVERIFY(atClose.last().startsWith(QLatin1String("disp:wind:stat")));

        f.emu->clearTraffic();
        QPointer<FrontPanelDisplayWindow> again = qobject_cast<FrontPanelDisplayWindow *>(ShowMenuWindow(menu, &main));
        QVERIFY(again);
        QTRY_VERIFY(f.Traffic().contains(QStringLiteral("disp:wind:stat?")));
        // The text query coming first shows that the new instance was constructed afresh rather
        // than reused.
        QCOMPARE(f.Traffic().first(), QStringLiteral("disp:text?"));
        QCOMPARE(again->cmdFlash->text(), QStringLiteral("Flash"));
        QVERIFY(!again->tmrFlashDisplay->isActive());
        again->close();
        QTRY_VERIFY(again.isNull());
    }

    void simulationShowsOnAndNormal()
    {
        // Simulation starts with no source, so the window falls back to its defaults and nothing
        // is read.
        QVERIFY(f.Start({}, IF_SIMULATION));
        FrontPanelDisplayWindow w;
        ShowAndActivate(w);
        QVERIFY(w.optDispState[1]->isChecked());
        QVERIFY(w.optDispMode[0]->isChecked());
        QVERIFY(w.txtLine1->text().isEmpty());
        QVERIFY(!w.fraDispText->isEnabled());
    }
};

QTEST_MAIN(TestFrmDisplayLCD)
#include "tst_frmdisplaylcd.moc"
