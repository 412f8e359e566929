// Selection rules of the MIL-STD-704 revision A to F window on its controls: which revisions,
// power groups, test frequencies and tests a source and a nominal frequency leave, the click
// reactions the rules run, and the window's record of the selections.
#include <QtTest>

#include <QComboBox>
#include <QLabel>

#include "MS704Harness.h"
#include "firmware_tests/MS704Rules.h"
#include "link/Globals.h"

class TestMS704Rules : public QObject {
    Q_OBJECT

private:
    // The user's click, on the button's indicator (a short caption leaves the middle empty).
    static void Click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Runs one step of a case: "activate" (the rules of the window's activation), "rev:n" and
    // "group:n" (selected from code, as the source's presets do), "click-rev:n" and
    // "click-group:n" (the user's mouse click).
    static void Step(MS704Harness &h, const QString &step)
    {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const int n = step.section(QLatin1Char(':'), 1, 1).toInt();
        if (kind == QLatin1String("activate")) {
            UpdateRevisionOptions(*h.c);
            UpdateFrequencyOptions(*h.c);
            ReadTestSelections(*h.c);
        } else if (kind == QLatin1String("rev")) {
            h.c->optStandard[n]->setChecked(true);
        } else if (kind == QLatin1String("group")) {
            h.c->optPowerGroup[n]->setChecked(true);
        } else if (kind == QLatin1String("click-rev")) {
            Click(h.c->optStandard[n]);
        } else if (kind == QLatin1String("click-group")) {
            Click(h.c->optPowerGroup[n]);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

    static void Setup(int link, int threePhase, float nominal)
    {
        ResetLinkGlobals();
        gInterfaceType = link;
        gSteadyState.ThreePhase = threePhase;
        gSteadyState.Frequency = nominal;
    }

private slots:
    void cleanup() { ResetLinkGlobals(); }

    // ---------------------------------------------------------------------------------------
    // Revisions, power groups and test frequencies
    // ---------------------------------------------------------------------------------------

    void cases_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<float>("nominal");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("revEnabled");
        QTest::addColumn<QString>("revChecked");
        QTest::addColumn<bool>("freqFrame");
        QTest::addColumn<QString>("groupEnabled");
        QTest::addColumn<QString>("groupChecked");
        QTest::addColumn<QString>("freqEnabled");
        QTest::addColumn<QString>("freqChecked");
        QTest::addColumn<bool>("autoCycle");
        QTest::addColumn<float>("nominalAfter");
        QTest::addColumn<QString>("fnom");

        // At exactly 60 Hz only 704F stays; without a link also 60 Hz and SXF (whose click runs
        // the group's reaction: one frequency, no auto cycle).
        QTest::newRow("60 Hz activation, simulation")
            << 0 << 1 << 60.0f << QStringList{"activate"} << "000001" << "000001" << true
            << "11111" << "00001" << "00001" << "00001" << false << 60.0f << "60 Hz";
        // With a link the group is not preset; no group counts as TAC: 400 Hz.
        QTest::newRow("60 Hz activation, link")
            << 3 << 1 << 60.0f << QStringList{"activate"} << "000001" << "000001" << true
            << "11111" << "00000" << "00100" << "00100" << false << 400.0f << "60 Hz";
        QTest::newRow("704D at 400 Hz, three-phase")
            << 3 << 1 << 400.0f << QStringList{"activate", "click-rev:3"} << "111111" << "000100" << false
            << "10100" << "10000" << "00100" << "00100" << false << 400.0f << "400 Hz";
        QTest::newRow("704D at 400 Hz, single-phase")
            << 3 << 0 << 400.0f << QStringList{"activate", "click-rev:3"} << "111111" << "000100" << false
            << "00100" << "00100" << "00100" << "00100" << false << 400.0f << "400 Hz";
        // TAC preset from the source, then the user picks 704F on a single-phase source.
        QTest::newRow("single-phase 704F with TAC")
            << 3 << 0 << 400.0f << QStringList{"rev:0", "group:0", "click-rev:5"} << "111111" << "000001" << true
            << "00111" << "00000" << "00100" << "00100" << false << 400.0f << "400 Hz";
        QTest::newRow("704F, TVF")
            << 3 << 1 << 400.0f << QStringList{"activate", "click-group:1"} << "111111" << "000001" << true
            << "11111" << "01000" << "11110" << "00100" << true << 400.0f << "400 Hz";
        QTest::newRow("704F, SVF on single-phase")
            << 3 << 0 << 400.0f << QStringList{"activate", "click-rev:4", "click-rev:5", "click-group:3"}
            << "111111" << "000001" << true << "00111" << "00010" << "11110" << "00100" << true << 400.0f << "400 Hz";
        QTest::newRow("704F, SXF")
            << 3 << 1 << 400.0f << QStringList{"activate", "click-group:4"} << "111111" << "000001" << true
            << "11111" << "00001" << "00001" << "00001" << false << 60.0f << "400 Hz";
        // Disabled at 60 Hz, the revisions stay so after the nominal frequency moved on.
        QTest::newRow("60 Hz revisions stay disabled")
            << 0 << 1 << 60.0f << QStringList{"activate", "click-group:2", "activate"} << "000001" << "000001" << true
            << "11111" << "00100" << "00100" << "00100" << false << 400.0f << "400 Hz";
    }
    void cases()
    {
        QFETCH(int, link);
        QFETCH(int, threePhase);
        QFETCH(float, nominal);
        QFETCH(QStringList, steps);
        Setup(link, threePhase, nominal);
        MS704Harness h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        for (const QString &step : steps)
            Step(h, step);

        const MS704Controls &c = *h.c;
        QTEST(Enabled(c.optStandard), "revEnabled");
        QTEST(Checked(c.optStandard), "revChecked");
        QTEST(!c.fraTestFreq->isHidden(), "freqFrame");
        QTEST(Enabled(c.optPowerGroup), "groupEnabled");
        QTEST(Checked(c.optPowerGroup), "groupChecked");
        QTEST(Enabled(c.optTestFreq), "freqEnabled");
        QTEST(Checked(c.optTestFreq), "freqChecked");
        QTEST(c.chkVarFreqRepeat->isEnabled(), "autoCycle");
        QTEST(gSteadyState.Frequency, "nominalAfter");
        QTEST(c.lblFNom->text(), "fnom");
    }

    // A rule's selection runs the option's own reaction: SXF selected by the 60 Hz rule loads
    // that group's durations and limits, and 60 Hz becomes the test frequency index.
    void selectionsRunReactions()
    {
        Setup(0, 1, 60);
        MS704Harness h;
        UpdateRevisionOptions(*h.c);
        QCOMPARE(h.groupsChosen, QList<int>{GROUP_SXF});
        QCOMPARE(h.c->Selection.TestFreqIndex, short(FREQ_60));
        QCOMPARE(h.c->Selection.PowerGroupIndex, short(GROUP_SXF));
    }

    // A reaction that selects another option of its own array asks for that option's reaction
    // while its own still runs: it runs afterwards, never inside, and the ping-pong ends.
    void cascadeDoesNotRecurse()
    {
        Setup(3, 1, 400);
        MS704Harness h;
        int depth = 0;
        int deepest = 0;
        int runs = 0;
        h.c->GroupChosen = [&](int g) {
            ++runs;
            deepest = qMax(deepest, ++depth);
            h.c->optPowerGroup[g == GROUP_TAC ? GROUP_SAC : GROUP_TAC]->setChecked(true);
            --depth;
        };
        h.c->optPowerGroup[GROUP_TAC]->setChecked(true);
        QCOMPARE(deepest, 1);
        QVERIFY(runs >= 2 && runs < 10);
    }

    // ---------------------------------------------------------------------------------------
    // Tests a group can run, and the auto-cycle box
    // ---------------------------------------------------------------------------------------

    void availability_data()
    {
        QTest::addColumn<int>("group");
        // unbalance, phase difference, abnormal nominal, emergency unbalance, 602, 602, 603
        QTest::addColumn<QString>("kept");
        QTest::newRow("TAC") << int(GROUP_TAC) << "1111111";
        QTest::newRow("TVF") << int(GROUP_TVF) << "1101111";
        QTest::newRow("SAC") << int(GROUP_SAC) << "0010000";
        QTest::newRow("SVF") << int(GROUP_SVF) << "0000000";
        QTest::newRow("SXF") << int(GROUP_SXF) << "0010000";
    }
    void availability()
    {
        QFETCH(int, group);
        QFETCH(QString, kept);
        Setup(3, 1, 400);
        MS704Harness h;
        MS704Controls &c = *h.c;
        const std::array<QCheckBox *, 7> mayLose = {c.chkNormal[3], c.chkNormal[4], c.chkAbnormal[0], c.chkEmergency[3],
                                                    c.chkPowerFail[1], c.chkPowerFail[2], c.chkPowerFail[3]};
        TickAll(c.chkNormal);
        TickAll(c.chkEmergency);
        TickAll(c.chkPowerFail);
        TickAll(c.chkAbnormal);
        TickAll(c.chkTransients);
        const int estimatesBefore = h.estimates;

        UpdateTestAvailability(c, group);
        QCOMPARE(Mask(mayLose, [](QCheckBox *b) { return b->isEnabled(); }), kept);
        QCOMPARE(Ticked(mayLose), kept);
        // Every other box is left as it was, and a cleared box runs its click reaction.
        QCOMPARE(Ticked(c.chkTransients), QStringLiteral("1111111"));
        QCOMPARE(c.chkNormal[0]->isChecked() && c.chkAbnormal[8]->isChecked() && c.chkPowerFail[0]->isChecked(), true);
        QCOMPARE(h.estimates - estimatesBefore, int(kept.count(QLatin1Char('0'))));

        // Back to TAC: all seven can be chosen again, the cleared ones stay unticked.
        UpdateTestAvailability(c, GROUP_TAC);
        QCOMPARE(Mask(mayLose, [](QCheckBox *b) { return b->isEnabled(); }), QStringLiteral("1111111"));
        QCOMPARE(Ticked(mayLose), kept);
    }

    // The user's group click runs the availability with that group: TAC to SVF and back.
    void groupClickUpdatesTests()
    {
        Setup(3, 1, 400);
        MS704Harness h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        MS704Controls &c = *h.c;
        Click(c.optPowerGroup[GROUP_TAC]);
        c.chkNormal[3]->setChecked(true);
        c.chkPowerFail[3]->setChecked(true);
        Click(c.optPowerGroup[GROUP_SVF]);
        QVERIFY(!c.chkNormal[3]->isEnabled() && !c.chkNormal[3]->isChecked());
        QVERIFY(!c.chkPowerFail[3]->isEnabled() && !c.chkPowerFail[3]->isChecked());
        QVERIFY(c.chkVarFreqRepeat->isEnabled());
        c.chkVarFreqRepeat->setChecked(true);
        Click(c.optPowerGroup[GROUP_TAC]);
        QVERIFY(c.chkNormal[3]->isEnabled() && !c.chkNormal[3]->isChecked());
        // TAC disables the auto cycle but leaves its tick for the next variable-frequency group.
        QVERIFY(!c.chkVarFreqRepeat->isEnabled());
        QVERIFY(c.chkVarFreqRepeat->isChecked());
        QCOMPARE(h.groupsChosen, (QList<int>{GROUP_TAC, GROUP_SVF, GROUP_TAC}));
    }

    // ---------------------------------------------------------------------------------------
    // The record of the selections
    // ---------------------------------------------------------------------------------------

    void readTestSelections()
    {
        Setup(3, 1, 400);
        MS704Harness h;
        MS704Controls &c = *h.c;
        c.optPhase[PHASE_C]->setChecked(true);
        c.optStandard[REV_704E]->setChecked(true);   // its reaction selects TAC
        c.optExeMode[1]->setChecked(true);
        c.cmbTestCondition->setCurrentIndex(30);
        c.optStandard[REV_704F]->setChecked(true);
        c.optPowerGroup[GROUP_TVF]->setChecked(true);
        c.optTestFreq[FREQ_600]->setChecked(true);
        c.chkVarFreqRepeat->setChecked(true);
        ReadTestSelections(c);
        const MS704Selection &s = c.Selection;
        QCOMPARE(s.PhaseIndex, short(PHASE_C));
        QCOMPARE(s.RevisionIndex, short(REV_704F));
        QCOMPARE(s.PowerGroupIndex, short(GROUP_TVF));
        QCOMPARE(s.TestFreqIndex, short(FREQ_600));
        QCOMPARE(s.SingleStep, true);
        QCOMPARE(s.TestConditionIndex, short(30));
        QCOMPARE(s.AutoCycle, short(1));
        QCOMPARE(gSteadyState.Frequency, 600.0f);

        // A single-phase source deselects TVF: no group selected, the index keeps TVF.
        gSteadyState.ThreePhase = 0;
        UpdatePowerGroupOptions(c);
        QCOMPARE(Checked(c.optPowerGroup), QStringLiteral("00000"));
        ReadTestSelections(c);
        QCOMPARE(s.PowerGroupIndex, short(GROUP_TVF));
    }
};

QTEST_MAIN(TestMS704Rules)
#include "tst_ms704_rules.moc"
