// Power-on settings dialog against the emulated source: what it reads when it opens, the clock
// modes the options allow, what "Cl&ose" sends, and a source that does not answer.
#include <QGroupBox>
#include <QRadioButton>
#include <QtTest>

#include "shell/PowerOnSettingsDialog.h"
#include "station/PanelLogic.h"
#include "support/DialogTest.h"
#include "support/HelpPage.h"
#include "support/SourceDialogFixture.h"

// These tests drive PowerOnSettingsDialog against the shared fixture and check both what it sends
// and the globals it writes (gClockMode, gDialogResult).
class TestFrmInit : public QObject {
    Q_OBJECT

    SourceDialogFixture f;

    // Queries are dropped and only setting commands are kept, so {"outp:pon?", "outp:pon rst"}
    // becomes {"outp:pon rst"}.
    static QStringList Commands(const QStringList &traffic)
    {
        QStringList commands;
        for (const QString &m : traffic)
            if (!m.contains(QLatin1Char('?')))
                commands << m;
        return commands;
    }

private slots:
    void cleanup()
    {
        // Windows are deleted before the source is stopped, as in the display tests.
        DeleteTopLevelWindows();
        f.Stop();
    }

    void powerOnChoiceFromTheSource_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("pon");
        QTest::addColumn<int>("selected");
        // The source's power-on reply picks the option: rst selects option 0 and rcl0 selects
        // option 1.
        QTest::newRow("LAN, RST") << int(IF_LAN) << int(SourcePhases::Single) << "rst" << 0;
        QTest::newRow("serial, RCL0") << int(IF_SERIAL) << int(SourcePhases::Three) << "rcl0" << 1;
        QTest::newRow("GPIB, RST") << int(IF_GPIB) << int(SourcePhases::Split) << "rst" << 0;
    }
    void powerOnChoiceFromTheSource()
    {
        QFETCH(int, kind);
        QFETCH(int, phases);
        QFETCH(QString, pon);
        QFETCH(int, selected);
        // The "pons.clock=aux" preset should end up as clock mode 2, both in the global and in the
        // checked option.
        QVERIFY(f.Start({SourcePhases(phases), "1.70", "", {"pon=" + pon, "pons.clock=aux"}}, kind));
        PowerOnSettingsDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Power on settings"));
        QCOMPARE(f.Traffic(), (QStringList{"outp:pon?", "pons:cloc?"}));
        QVERIFY(dlg.optPon[selected]->isChecked());
        QCOMPARE(gClockMode, 2);
        QVERIFY(dlg.optClockMode[2]->isChecked());
        QVERIFY(f.ErrorQueueEmpty());
    }

    // On 0.93 the source has no power-on clock mode: only the power-on choice is asked and sent.
    void noClockModeOnOldFirmware()
    {
        QVERIFY(f.Start({SourcePhases::Single, "0.93", "MAST", {"pon=rcl0"}}, IF_LAN));
        // gClockMode is preset to 1 so that the later check shows the dialog itself sets it to 0
        // on this firmware.
        gClockMode = 1;
        PowerOnSettingsDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(f.Traffic(), QStringList{"outp:pon?"});
        QCOMPARE(gClockMode, 0);
        QVERIFY(!dlg.fraClockMode->isVisible());
        // With the clock frame hidden, the settings frame takes this width in twips, converted to
        // pixels; the simulation test expects a different width.
        QCOMPARE(dlg.fraSettings->width(), TwipsToPixels(5575));
        // The source reported rcl0, so choosing option 0 changes the setting and OK must send it.
        ClickControl(&dlg, QStringLiteral("optPon_0"));
        f.emu->clearTraffic();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        // OK sets the dialog result to 1.
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(Commands(f.Traffic()), QStringList{"outp:pon rst"});
        QCOMPARE(f.Ask(QStringLiteral("outp:pon?")), QStringLiteral("RST"));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void clockModeSentOnlyWhenEnabled_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<QStringList>("sent");
        // The option string decides which clock modes are enabled, and the source's stored clock
        // mode is sent back only when it is enabled.
        QTest::newRow("master unit") << "MAST" << "mast" << "1.70" << 1 << QList<bool>{false, true, false}
                                     << QStringList{"outp:pon rst", "pons:cloc mast"};
        // On the 0.94 firmware with no options, master is still selected from the reply but is
        // disabled, so only the power-on command is sent.
        QTest::newRow("plain unit told master") << "" << "mast" << "0.94" << 1 << QList<bool>{true, false, false}
                                                << QStringList{"outp:pon rst"};
        QTest::newRow("aux unit") << "AUX" << "aux" << "1.70" << 2 << QList<bool>{true, false, true}
                                  << QStringList{"outp:pon rst", "pons:cloc aux"};
        // With both options present, only the standard and aux modes are enabled.
        QTest::newRow("master and aux") << "MAST,AUX" << "stan" << "1.70" << 0 << QList<bool>{true, false, true}
                                        << QStringList{"outp:pon rst", "pons:cloc stan"};
    }
    void clockModeSentOnlyWhenEnabled()
    {
        QFETCH(QString, options);
        QFETCH(QString, clock);
        QFETCH(QString, firmware);
        QFETCH(int, selected);
        QFETCH(QList<bool>, enabled);
        QFETCH(QStringList, sent);
        QVERIFY(f.Start({SourcePhases::Three, firmware, options, {"pons.clock=" + clock}}, IF_LAN));
        // The globals are made to match the options the emulated source reports, so that the
        // dialog's enabling agrees with the source.
        gOptions[OPT_MAST] = options.contains(QLatin1String("MAST")) ? 1 : 0;
        gOptions[OPT_AUX] = options.contains(QLatin1String("AUX")) ? 1 : 0;
        PowerOnSettingsDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.fraClockMode->isVisible());
        QVERIFY(dlg.optClockMode[selected]->isChecked());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(dlg.optClockMode[i]->isEnabled(), enabled[i]);
        f.emu->clearTraffic();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QCOMPARE(Commands(f.Traffic()), sent);
        QVERIFY(f.ErrorQueueEmpty());
    }

    void cancelSendsNothing_data()
    {
        AddCancelRows();
    }
    void cancelSendsNothing()
    {
        QFETCH(QString, how);
        QVERIFY(f.Start({SourcePhases::Single, "1.70", "AUX", {}}, IF_SERIAL));
        gOptions[OPT_AUX] = 1;
        PowerOnSettingsDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        ClickControl(&dlg, QStringLiteral("optPon_1"));
        ClickControl(&dlg, QStringLiteral("optClockMode_2"));
        f.emu->clearTraffic();
        // The result is preset to 1 so that the later check of 0 shows that cancelling wrote it.
        gDialogResult = 1;
        LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 0);
        // Cancelling sends nothing at all, queries included, even after both choices were changed.
        QCOMPARE(f.Traffic(), QStringList());
    }

    // Without a link: the defaults, the stored clock mode, and nothing sent or shown.
    void simulation()
    {
        QVERIFY(f.Start({}, IF_SIMULATION));
        // The stored clock mode and the aux option stand in for the source's answers, and OK
        // leaves the mode unchanged.
        gClockMode = 2;
        gOptions[OPT_AUX] = 1;
        PowerOnSettingsDialog dlg;
        dlg.show();
        QVERIFY(dlg.optPon[0]->isChecked());
        QVERIFY(dlg.optClockMode[2]->isChecked());
        QCOMPARE(dlg.fraSettings->width(), TwipsToPixels(3975));
        QCOMPARE(HelpPageOpenedBy(&dlg), QStringLiteral("frmInit.html"));
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gClockMode, 2);
        // No message box is raised on the way.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // A source that gives no answer, or garbage: the register-0 choice and the standard clock,
    // within the query's bound.
    void faultyLink_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fault");
        QTest::newRow("LAN, no reply") << int(IF_LAN) << "drop";
        QTest::newRow("serial, garbage") << int(IF_SERIAL) << "garbage";
        QTest::newRow("GPIB, no reply") << int(IF_GPIB) << "drop";
    }
    void faultyLink()
    {
        QFETCH(int, kind);
        QFETCH(QString, fault);
        QVERIFY(f.Start({SourcePhases::Split, "1.70", "", {"pon=rst", "pons.clock=mast"}}, kind));
        // The fault applies to every reply, so the source's rst and mast presets never reach the
        // dialog.
        QVERIFY(f.emu->setFault(QStringLiteral("all"), fault, 0, 0));
        QElapsedTimer t;
        t.start();
        PowerOnSettingsDialog dlg;
        // Construction must give up on the unanswered queries within 8 seconds instead of hanging.
        QVERIFY(t.elapsed() < 8000);
        // Without a usable reply the dialog falls back to option 1 (RCL0) and clock mode 0, not to
        // the source's rst and mast.
        QVERIFY(dlg.optPon[1]->isChecked());
        QCOMPARE(gClockMode, 0);
        // Faults are cleared before cleanup runs, so stopping the source is not affected by them.
        f.emu->clearFaults();
    }
};

QTEST_MAIN(TestFrmInit)
#include "tst_frminit.moc"
