// The DO-160 section 16 window as the engineer meets it: what its activation takes from the
// source and the steady state, the tests it offers by standard, group and phase, the estimate,
// the repeat box, Select All and the tabs.
#include <QMessageBox>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QtTest>

#include "Do160Fixture.h"
#include "platform/Help.h"
#include "support/MenuClick.h"

namespace {

// Drives the DO-160 section 16 firmware test window through a shared Do160Fixture, which owns the
// window in f.w, the emulated link whose sent commands Traffic() returns, and the steady-state
// globals the window reads. Each test resets the fixture in init and opens the window, either
// directly or through f.Open. It then acts on the widgets with clicks, key presses or setText, and
// checks widget state, the queries sent, and gDo160Runner's durations and report. Activate runs
// are counted through Activations(), and ActivateAgainAfter moves focus to another top-level
// widget and back to check whether that return counts as a new activation.
QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Builds the decimal texts from `from` to `to` inclusive, so Numbers(1, 15) has 15 entries; the
// list is empty when from is greater than to.
QStringList Numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}

// Uses isHidden rather than isVisible, so the answer does not depend on whether the window is
// shown or the box's tab is current.
bool Offered(const QCheckBox *box)
{
    return !box->isHidden();
}

} // namespace

// The fixture member f is shared by every slot; init and cleanup reset it so that no window or
// link state passes from one test to the next.
class TestDo160Window : public QObject {
    Q_OBJECT

    Do160Fixture f;

    // Takes the window back from other, as a user switching windows; activated: whether that
    // must run Activate once (else a moment passes and it must not have run).
    void ActivateAgainAfter(QWidget *other, bool activated)
    {
        // Activations() counts Activate runs, so the result is compared with the count taken
        // before the switch.
        const int before = f.w->Activations();
        other->show();
        other->activateWindow();
        // Waiting until the other widget is active makes sure the window really lost activation
        // before it is taken back.
        QVERIFY(QTest::qWaitForWindowActive(other));
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        if (activated) {
            QTRY_COMPARE(f.w->Activations(), before + 1);
        } else {
            // A negative check has no change to wait for, so a fixed 50 ms pause gives a queued
            // Activate its chance to run before the count is compared.
            QTest::qWait(50);
            QCOMPARE(f.w->Activations(), before);
        }
    }

private slots:
    void init() { f.Reset(); }
    void cleanup()
    {
        // The window is destroyed before the fixture reset, so the next init starts with no window
        // left from this test.
        f.w.reset();
        f.Reset();
    }

    // Standard and group come from the source's answers; no link gives RTCA and group 1.
    void activationTakesStandardAndGroup_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("standardReply");
        QTest::addColumn<QString>("groupReply");
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("groupCaption");
        QTest::addColumn<QStringList>("choices");
        // These are the expected interval choices. RTCA and Airbus offer 1 to 15, and the first
        // group of the grouped standards offers 1 to 18. Any later group offers 1 to 18 and then
        // 21 to 26, 24 entries in all.
        const QStringList rtcaChoices = Numbers(1, 15);
        const QStringList firstGroupChoices = Numbers(1, 18);
        const QStringList laterGroupChoices = Numbers(1, 18) + Numbers(21, 26);
        // The group reply is mapped to a group index: "2" selects index 1, which is captioned
        // "Group 2".
        QTest::newRow("eurocae, 2") << true << "eurocae" << "2" << int(STD_EUROCAE) << 1 << "Group 2"
                                    << laterGroupChoices;
        QTest::newRow("rtca2, AWF") << true << "rtca2" << "AWF" << int(STD_RTCA2) << 2 << "A(WF)" << laterGroupChoices;
        // Unlike "AWF", the lower-case "awf" is not recognised, so the group stays at index 0,
        // A(CF), with the first group's choices.
        QTest::newRow("rtca2, awf leaves the group") << true << "rtca2" << "awf" << int(STD_RTCA2) << 0 << "A(CF)"
                                                     << firstGroupChoices;
        // A numeric group of 2.5 rounds half to even, to 2, and so gives index 1 just like the
        // plain "2".
        QTest::newRow("EUR, 2.5 rounds to even") << true << "EUR" << "2.5" << int(STD_EUROCAE) << 1 << "Group 2"
                                                 << laterGroupChoices;
        // For AIRB and RTCA the group frame is hidden (empty caption), but the group reply is
        // still read: "1" gives index 0 and "ANF" gives index 1.
        QTest::newRow("AIRB") << true << "AIRB" << "1" << int(STD_AIRBUS) << 0 << "" << rtcaChoices;
        QTest::newRow("RTCA") << true << "RTCA" << "ANF" << int(STD_RTCA) << 1 << "" << rtcaChoices;
        // Without a link nothing is asked, and the window falls back to RTCA with group index 0.
        QTest::newRow("no link") << false << "" << "" << int(STD_RTCA) << 0 << "" << rtcaChoices;
    }
    void activationTakesStandardAndGroup()
    {
        QFETCH(bool, link);
        QFETCH(QString, standardReply);
        QFETCH(QString, groupReply);
        QFETCH(int, standard);
        QFETCH(int, group);
        QFETCH(QString, groupCaption);
        QFETCH(QStringList, choices);
        // Each reply is handed to the emulator as the answer to the matching query.
        if (link)
            QVERIFY(f.Connect(IF_LAN, {"answer.do160:stan?=" + standardReply, "answer.do160:gro?=" + groupReply}));
        f.w = std::make_unique<Do160FirmwareTestWindow>();
        f.w->show();
        // Showing the window causes exactly one activation, and that activation reads the standard
        // and group from the source.
        QTRY_COMPARE(f.w->Activations(), 1);

        QCOMPARE(f.w->SelectedStandard(), standard);
        QCOMPARE(f.w->SelectedGroup(), group);
        QCOMPARE(f.w->fraGroup->isVisibleTo(f.w.get()), !groupCaption.isEmpty());
        if (!groupCaption.isEmpty())
            QCOMPARE(f.w->optGroup[group]->text(), groupCaption);
        QCOMPARE(Items(f.w->cmbInt), choices);
        // Whatever the list holds, the interval combo starts on 1 and the nominal frequency label
        // reads 400 Hz.
        QCOMPARE(f.w->cmbInt->currentText(), QStringLiteral("1"));
        QCOMPARE(f.w->lblFNom->text(), QStringLiteral("400 Hz"));
        if (link) {
            // Activation asks for the standard before the group and leaves no error on the
            // source's queue.
            QCOMPARE(f.Traffic(), (QStringList{"do160:stan?", "do160:gro?"}));
            QCOMPARE(ReadErrorQueue(), QString());
        }
    }

    // The phase frame and the unbalance tests follow the steady state's shape.
    void activationFollowsThePhases_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("frameEnabled");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<int>("selected");
        // Single-phase disables the frame, and only phase index 0 stays allowed and selected.
        // Split-phase disallows index 1, and three-phase allows all four entries. Both multi-phase
        // shapes select the all-phases entry.
        QTest::newRow("single-phase") << int(SourceShape::SinglePhase) << false
                                      << QList<bool>{true, false, false, false} << 0;
        QTest::newRow("split-phase") << int(SourceShape::SplitPhase) << true << QList<bool>{true, false, true, true}
                                     << int(kDo160PhaseAll);
        QTest::newRow("three-phase") << int(SourceShape::ThreePhase) << true << QList<bool>{true, true, true, true}
                                     << int(kDo160PhaseAll);
    }
    void activationFollowsThePhases()
    {
        QFETCH(int, shape);
        QFETCH(bool, frameEnabled);
        QFETCH(QList<bool>, enabled);
        QFETCH(int, selected);
        f.Reset(SourceShape(shape));
        f.Open();
        QCOMPARE(f.w->fraPhase->isEnabled(), frameEnabled);
        for (int i = 0; i < kDo160Phases; ++i)
            QCOMPARE(!f.w->optPhase[i]->testAttribute(Qt::WA_ForceDisabled), enabled[i]);   // its own flag
        QCOMPARE(f.w->SelectedPhase(), selected);
        const bool multiPhase = shape != int(SourceShape::SinglePhase);
        // The unbalance tests are offered only with more than one phase; the emergency array
        // starts at kDo160EmergencyOffset, so the constant is shifted down to index it.
        QCOMPARE(Offered(f.w->chkNormal[DO160_NORMAL_UNBALANCE]), multiPhase);
        QCOMPARE(Offered(f.w->chkEmergency[DO160_EMERGENCY_UNBALANCE - kDo160EmergencyOffset]), multiPhase);
    }

    // Activate runs again when the window comes back from another form (here the steady state
    // became single-phase meanwhile: the ticked unbalance boxes go), never after a message box.
    void activateAgainAfterAnotherForm()
    {
        QVERIFY(f.Connect(IF_LAN, {"answer.do160:stan?=RTCA2", "answer.do160:gro?=ANF"}));
        f.Open();
        QCheckBox *normal = f.w->chkNormal[DO160_NORMAL_UNBALANCE];
        QCheckBox *emergency = f.w->chkEmergency[DO160_EMERGENCY_UNBALANCE - kDo160EmergencyOffset];
        normal->setChecked(true);
        emergency->setChecked(true);
        // The shape is changed behind the window's back, so only a new Activate can notice that
        // the source is now single-phase.
        gSteadyState.ThreePhase = 0;

        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("m"));
        // The box is made non-modal so it can be activated and left like any other top-level
        // window.
        box.setModal(false);
        // Coming back from a message box must not run Activate: nothing is sent and the ticked box
        // stays ticked.
        ActivateAgainAfter(&box, false);
        box.hide();
        QCOMPARE(f.Traffic(), QStringList());
        QVERIFY(normal->isChecked());

        QWidget other;
        other.setWindowTitle(QStringLiteral("another form"));
        // Coming back from an ordinary form runs Activate again, which queries once more and
        // applies the new single-phase shape.
        ActivateAgainAfter(&other, true);
        QCOMPARE(f.Traffic(), (QStringList{"do160:stan?", "do160:gro?"}));
        // Hiding the unbalance boxes also unticks them.
        QVERIFY(normal->isHidden() && !normal->isChecked());
        QVERIFY(emergency->isHidden() && !emergency->isChecked());
        QVERIFY(!f.w->fraPhase->isEnabled());
    }

    // Taking the focus back while a query is under way: Activate waits for its reply, then
    // asks the source. During a run it is skipped, and not made up for afterwards.
    void activateWaitsForAQueryAndSkipsARun()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        f.Open();
        QWidget other;
        other.setWindowTitle(QStringLiteral("another form"));
        {
            // The guard clears gQueryInProgress even if a check below returns early, so a failure
            // here cannot leave later steps seeing a query still under way.
            const auto restore = qScopeGuard([] { gQueryInProgress = 0; });
            // A non-zero gQueryInProgress marks a query under way, and Activate must then defer
            // instead of sending its own queries.
            gQueryInProgress = -1;
            ActivateAgainAfter(&other, false);
            // The deferred activation is remembered as pending, and nothing has been sent yet.
            QVERIFY(f.w->ActivatePending());
            QCOMPARE(f.Traffic(), QStringList());
        }
        // Once the guard clears the flag, the pending Activate runs on its own as the second
        // activation and sends both queries.
        QTRY_COMPARE(f.w->Activations(), 2);
        QCOMPARE(f.Traffic(), (QStringList{"do160:stan?", "do160:gro?"}));

        // Traffic is cleared so the final check sees only what was sent during and after the run.
        f.emu->clearTraffic();
        f.w->chkNormal[0]->setChecked(true);
        // The first function tells when the run is under way; the second then runs inside it,
        // switching focus away and back and clicking Abort.
        f.DuringRun([&] { return TestInProgress(*f.w); },
                    [&] {
                        ActivateAgainAfter(&other, false);
                        QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton);
                    });
        f.Run();
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("USER ABORT"));
        // The short wait gives a late Activate its chance; the count must still be 2, so the
        // activation skipped during the run is not made up afterwards.
        QTest::qWait(50);
        QCOMPARE(f.w->Activations(), 2);
        QVERIFY(!f.Traffic().contains(QStringLiteral("do160:stan?")));
    }

    // Which tests each standard, group and phase offers, and their durations.
    void availabilityAndDurations_data()
    {
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("phase");
        // chkNormal(8), chkNormal(9), chkAbnormal(4), chkAbnormal(5)
        QTest::addColumn<QList<bool>>("offered");
        // tests 0, 6, 8, 12, 13
        QTest::addColumn<QList<int>>("seconds");
        // RTCA and Airbus offer none of the four boxes and share one set of durations. The A(WF)
        // all-phases and A(NF) phase C rows of RTCA2 differ in what they offer but share their
        // durations.
        QTest::newRow("RTCA") << int(STD_RTCA) << 0 << int(kDo160PhaseAll) << QList<bool>{false, false, false, false}
                              << QList<int>{1802, 331, 352, 1802, 301};
        QTest::newRow("AIRBUS") << int(STD_AIRBUS) << 2 << int(kDo160PhaseAll)
                                << QList<bool>{false, false, false, false} << QList<int>{1802, 331, 352, 1802, 301};
        QTest::newRow("RTCA2 A(CF) all") << int(STD_RTCA2) << 0 << int(kDo160PhaseAll)
                                         << QList<bool>{true, false, true, true}
                                         << QList<int>{1802, 331, 360, 1802, 903};
        QTest::newRow("RTCA2 A(WF) all") << int(STD_RTCA2) << 2 << int(kDo160PhaseAll)
                                         << QList<bool>{false, true, true, false}
                                         << QList<int>{3604, 391, 360, 3604, 602};
        QTest::newRow("RTCA2 A(NF) phase C") << int(STD_RTCA2) << 1 << 2 << QList<bool>{false, true, false, false}
                                             << QList<int>{3604, 391, 360, 3604, 602};
        QTest::newRow("EUROCAE 1 all") << int(STD_EUROCAE) << 0 << int(kDo160PhaseAll)
                                       << QList<bool>{true, false, false, true}
                                       << QList<int>{1802, 331, 360, 1802, 903};
    }
    void availabilityAndDurations()
    {
        QFETCH(int, standard);
        QFETCH(int, group);
        QFETCH(int, phase);
        QFETCH(QList<bool>, offered);
        QFETCH(QList<int>, seconds);
        f.Open();
        // Every box ticked under another standard first: those the choice hides must also be
        // cleared.
        Click(f.w->optStandard[(standard + 1) % DO160_STANDARDS]);
        for (QCheckBox *b : f.w->chkNormal)
            b->setChecked(true);
        for (QCheckBox *b : f.w->chkAbnormal)
            b->setChecked(true);
        Click(f.w->optStandard[standard]);
        // Group options are clicked only when the chosen standard shows the group frame, so the
        // Airbus row's group 2 is never clicked.
        if (f.w->fraGroup->isVisibleTo(f.w.get()))
            Click(f.w->optGroup[group]);
        Click(f.w->optPhase[phase]);
        const QList<QCheckBox *> boxes = {f.w->chkNormal[8], f.w->chkNormal[9], f.w->chkAbnormal[4],
                                          f.w->chkAbnormal[5]};
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(Offered(boxes[i]), offered[i]);
            if (!offered[i])
                QVERIFY(!boxes[i]->isChecked());
        }
        // The durations are read from the runner, which the window updates as the selection
        // changes.
        const QList<short> &d = gDo160Runner.TestDurations;
        QCOMPARE((QList<int>{d[0], d[6], d[8], d[12], d[13]}), seconds);
    }

    // The estimate follows each tick, the standard and the repeat count; a box the standard
    // hides is neither counted nor run.
    void estimateFollowsTheSelection()
    {
        f.Open();
        // A fixed clock at 14:20:05 makes the end time predictable: it is always that time plus
        // the total.
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 20, 5)));
        Click(f.w->optStandard[STD_EUROCAE]);
        // Frequency transients alone take 00:06:00, so the test ends at 14:26:05.
        Click(f.w->chkNormal[DO160_FREQ_TRANSIENTS]);
        QCOMPARE(f.w->lblTestTime->text(), QStringLiteral("Times: hh:mm:ss\nTotal:   00:06:00\nEnds:   14:26:05"));
        // Power interruption adds 6 s.
        Click(f.w->chkNormal[DO160_POWER_INTERRUPTION]);
        QCOMPARE(f.w->lblTestTime->text(), QStringLiteral("Times: hh:mm:ss\nTotal:   00:06:06\nEnds:   14:26:11"));
        // With 9 repeats the interruption's share grows from 6 to 27 s, while the transients' 6:00
        // stays the same: 6:27 in all.
        f.w->txtRepeat->setText(QStringLiteral("9"));
        QCOMPARE(f.w->lblTestTime->text(), QStringLiteral("Times: hh:mm:ss\nTotal:   00:06:27\nEnds:   14:26:32"));
        // RTCA hides frequency transients and clears their tick, so only the interruption's 27 s
        // remain.
        Click(f.w->optStandard[STD_RTCA]);
        QVERIFY(!f.w->chkNormal[DO160_FREQ_TRANSIENTS]->isChecked());
        QCOMPARE(f.w->lblTestTime->text(), QStringLiteral("Times: hh:mm:ss\nTotal:   00:00:27\nEnds:   14:20:32"));
        // Test 0 is ticked and power interruption is toggled off again, leaving 1802 s, shown as
        // 00:30:02 and ending at 14:50:07.
        Click(f.w->chkNormal[0]);
        Click(f.w->chkNormal[DO160_POWER_INTERRUPTION]);
        QCOMPARE(f.w->lblTestTime->text(), QStringLiteral("Times: hh:mm:ss\nTotal:   00:30:02\nEnds:   14:50:07"));
    }

    // The repeat box always holds a count of 1 to 9, typed or set.
    void repeatCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // Counts above 9, including 1e30, become 9, and 3.7 is cut down to 3. Empty, non-numeric,
        // zero or negative text leaves 2.
        QTest::newRow("15") << "15" << "9";
        QTest::newRow("empty") << "" << "2";
        QTest::newRow("not a number") << "abc" << "2";
        QTest::newRow("0") << "0" << "2";
        QTest::newRow("negative") << "-4" << "2";
        QTest::newRow("fraction") << "3.7" << "3";
        QTest::newRow("huge") << "1e30" << "9";
        QTest::newRow("1") << "1" << "1";
    }
    void repeatCount()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        f.Open();
        // setText alone already produces the corrected text; no key press is needed.
        f.w->txtRepeat->setText(text);
        QCOMPARE(f.w->txtRepeat->text(), kept);
    }

    // Typed at the keyboard: "15" leaves "9", deleting the text leaves "2".
    void repeatCountTyped()
    {
        f.Open();
        // Ctrl+A selects the whole text so the typed digits replace it; "1" followed by "5" makes
        // 15, which the box turns into 9.
        QTest::keyClick(f.w->txtRepeat, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.w->txtRepeat, QStringLiteral("15"));
        QCOMPARE(f.w->txtRepeat->text(), QStringLiteral("9"));
        QTest::keyClick(f.w->txtRepeat, Qt::Key_A, Qt::ControlModifier);
        // Backspace on the selected text empties the box, which then shows 2.
        QTest::keyClick(f.w->txtRepeat, Qt::Key_Backspace);
        QCOMPARE(f.w->txtRepeat->text(), QStringLiteral("2"));
    }

    // Low range: the abnormal surge box is disabled, says why, and Select All leaves it alone;
    // the tabs show their own frame, Normal State first.
    void lowRangeSurgeAndSelectAll()
    {
        // The range is set before opening, and the end of the test shows that a new opening picks
        // up a changed range.
        gSteadyState.VoltageRange = 0;
        f.Open();
        // The abnormal boxes are indexed from kDo160AbnormalOffset.
        QCheckBox *surge = f.w->chkAbnormal[DO160_ABNORMAL_SURGE - kDo160AbnormalOffset];
        QVERIFY(!surge->isEnabled());
        QCOMPARE(surge->text(), QStringLiteral("Voltage Surge - Requires High V Range"));
        // Normal State is tab 0, and only its frame, fraTestMode[0], is shown.
        QCOMPARE(f.w->tabSections->currentIndex(), 0);
        QVERIFY(f.w->fraTestMode[0]->isVisible());
        QVERIFY(!f.w->fraTestMode[3]->isVisible());

        // Clicking the centre of tab 2's rectangle switches pages the way a user would.
        QTest::mouseClick(f.w->tabSections, Qt::LeftButton, {}, f.w->tabSections->tabRect(2).center());
        QVERIFY(f.w->fraTestMode[2]->isVisible());
        QVERIFY(!f.w->fraTestMode[0]->isVisible());
        // Select All ticks exactly those boxes on the current tab that are both shown and enabled,
        // which leaves the disabled surge box alone.
        QTest::mouseClick(f.w->cmdSelect, Qt::LeftButton);
        for (int i = 0; i < kDo160AbnormalTests; ++i) {
            QCheckBox *b = f.w->chkAbnormal[i];
            QCOMPARE(b->isChecked(), !b->isHidden() && b->isEnabled());
        }
        QVERIFY(!surge->isChecked());
        QVERIFY(!f.w->chkNormal[0]->isChecked());   // another tab's boxes stay
        // Unselect clears every abnormal box.
        QTest::mouseClick(f.w->cmdUnselect, Qt::LeftButton);
        for (QCheckBox *b : f.w->chkAbnormal)
            QVERIFY(!b->isChecked());

        // The high range offers it again at the next opening.
        f.w.reset();
        // With the high range the surge box is enabled again and carries its section title.
        gSteadyState.VoltageRange = 1;
        f.Open();
        surge = f.w->chkAbnormal[DO160_ABNORMAL_SURGE - kDo160AbnormalOffset];
        QVERIFY(surge->isEnabled());
        QCOMPARE(surge->text(), QStringLiteral("Voltage Surge (16.5.3.3.1)"));
    }

    // Help on the menu bar opens the window's own help page.
    void helpOpensItsPage()
    {
        // Help pages are taken from the source tree's data/help folder.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        f.Open();
        // The Help entry is reached through the menu bar, as a user would reach it.
        ClickWindowMenuEntry(f.w.get(), f.w->menuBar, QStringLiteral("mnuHelp"));
        QWidget *help = HelpSeam::helpWindow();
        QVERIFY(help);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser);
        // Only the end of the path is checked, so the test does not depend on where the source
        // tree lies.
        QVERIFY(browser->source().toLocalFile().endsWith(QLatin1String("/frmRTCA.html")));
        // All help windows are closed and the folder is cleared, so no help state carries into
        // later tests.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
        HelpSeam::setHelpFolder(QString());
    }
};

QTEST_MAIN(TestDo160Window)
#include "tst_do160_window.moc"
