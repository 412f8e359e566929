// The MIL-STD-704 revision D to F window as the engineer meets it: what its activation takes
// from the source and the steady state, the tests it offers by output and phase mode, Select
// All and the tabs, Exit and the close box.
#include <QtTest>

#include "Mil704Fixture.h"
#include "support/MenuClick.h"

namespace {

// "1" for each box the window offers, "0" for a hidden one, group by group.
QString OfferedMask(const Mil704FirmwareTestWindow &w)
{
    QString mask;
    for (int g = 0; g < MIL704_GROUPS; ++g) {
        if (g > 0)
            mask += QLatin1Char('|');
        for (const QCheckBox *b : w.GroupBoxes(g))
            mask += b->isHidden() ? QLatin1Char('0') : QLatin1Char('1');
    }
    return mask;
}

QString TickedMask(const Mil704FirmwareTestWindow &w)
{
    QString mask;
    for (int g = 0; g < MIL704_GROUPS; ++g) {
        if (g > 0)
            mask += QLatin1Char('|');
        for (const QCheckBox *b : w.GroupBoxes(g))
            mask += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return mask;
}

} // namespace

class TestMil704Window : public QObject {
    Q_OBJECT

    Mil704Fixture f;

private slots:
    void init() { f.Reset(); }
    void cleanup()
    {
        f.w.reset();
        f.Reset();
    }

    // Revision and nominal frequency come from the source's answers (or the 60 Hz rule).
    void activationTakesRevisionAndFrequency_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<QString>("versReply");
        QTest::addColumn<QString>("freqReply");
        QTest::addColumn<int>("revision");
        QTest::addColumn<int>("testFreq");
        QTest::addColumn<QString>("fnom");
        QTest::newRow("F") << true << 400.f << "F" << "400HZ" << int(MIL704_F) << int(MIL704_FREQ_400) << "400 Hz";
        QTest::newRow("f with d") << true << 400.f << "df" << "60Hz" << int(MIL704_F) << int(MIL704_FREQ_60) << "400 Hz";
        QTest::newRow("D") << true << 400.f << "D" << "vfr" << int(MIL704_D) << int(MIL704_FREQ_VAR) << "400 Hz";
        QTest::newRow("neither letter") << true << 400.f << "X" << "800" << int(MIL704_E) << int(MIL704_FREQ_400)
                                        << "400 Hz";
        QTest::newRow("60 Hz steady state") << true << 60.f << "D" << "400HZ" << int(MIL704_F) << int(MIL704_FREQ_60)
                                            << "60 Hz";
        QTest::newRow("no link") << false << 400.f << "" << "" << int(MIL704_E) << int(MIL704_FREQ_400) << "400 Hz";
        QTest::newRow("no link, 60 Hz") << false << 60.f << "" << "" << int(MIL704_F) << int(MIL704_FREQ_60)
                                        << "60 Hz";
    }
    void activationTakesRevisionAndFrequency()
    {
        QFETCH(bool, link);
        QFETCH(float, frequency);
        QFETCH(QString, versReply);
        QFETCH(QString, freqReply);
        QFETCH(int, revision);
        QFETCH(int, testFreq);
        QFETCH(QString, fnom);
        gSteadyState.Frequency = frequency;
        if (link)
            QVERIFY(f.Connect(IF_LAN, {"answer.mil704:vers?=" + versReply, "answer.mil704:freq?=" + freqReply}));
        f.w = std::make_unique<Mil704FirmwareTestWindow>();
        f.w->show();
        QTRY_COMPARE(f.w->Activations(), 1);

        QCOMPARE(f.w->SelectedRevision(), revision);
        QCOMPARE(f.w->SelectedTestFreq(), testFreq);
        QCOMPARE(f.w->fraTestFreq->isVisible(), revision == MIL704_F);
        const bool at60 = frequency == 60.f;
        QCOMPARE(f.w->optStandard[MIL704_D]->isEnabled(), !at60);
        QCOMPARE(f.w->optStandard[MIL704_E]->isEnabled(), !at60);
        QCOMPARE(f.w->lblFNom->text(), fnom);
        if (link) {
            QCOMPARE(f.Traffic(), (QStringList{"mil704:vers?", "mil704:freq?"}));
            QCOMPARE(ReadErrorQueue(), QString());
        }
    }

    // The emulated source answers what the run's commands set.
    void sourceKeepsRevisionAndFrequency()
    {
        QVERIFY(f.Connect(IF_GPIB));
        SendCommand(0, QStringLiteral("mil704:vers F;:mil704:freq VFR"));
        f.Open();
        QCOMPARE(f.w->SelectedRevision(), int(MIL704_F));
        QCOMPARE(f.w->SelectedTestFreq(), int(MIL704_FREQ_VAR));
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // The tests offered by output and phase mode; a hidden box is cleared too.
    void offeredTests_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("unbalanceCaption");
        QTest::addColumn<bool>("phaseFrame");
        QTest::addColumn<int>("phase");
        QTest::newRow("AC, three-phase") << int(SourceShape::ThreePhase) << 0 << "1111111|1111|11|1111"
                                         << "Voltage Unbalance Test" << true << kMil704PhaseAll;
        QTest::newRow("AC, single-phase") << int(SourceShape::SinglePhase) << 0 << "1101111|1111|11|1111"
                                          << "Voltage Unbalance Test" << false << 0;
        QTest::newRow("DC") << int(SourceShape::SinglePhase) << 1 << "1010000|1100|10|1100" << "Voltage Ripple Test"
                            << false << 0;
        QTest::newRow("AC, other output mode") << int(SourceShape::ThreePhase) << 2 << "1111111|1111|11|1111"
                                               << "Voltage Unbalance Test" << true << kMil704PhaseAll;
    }
    void offeredTests()
    {
        QFETCH(int, shape);
        QFETCH(int, dcMode);
        QFETCH(QString, offered);
        QFETCH(QString, unbalanceCaption);
        QFETCH(bool, phaseFrame);
        QFETCH(int, phase);
        f.Reset(SourceShape(shape));
        gSteadyState.DcMode = dcMode;
        // Every box ticked before the window activates: the hidden ones come out cleared.
        f.w = std::make_unique<Mil704FirmwareTestWindow>();
        for (int g = 0; g < MIL704_GROUPS; ++g)
            for (QCheckBox *b : f.w->GroupBoxes(g))
                b->setChecked(true);
        f.w->show();
        QTRY_COMPARE(f.w->Activations(), 1);
        QCOMPARE(OfferedMask(*f.w), offered);
        // The ripple box keeps its tick: DC leaves its visibility and state as they were.
        QCOMPARE(TickedMask(*f.w), offered);
        QCOMPARE(f.w->chkNormal[MIL704_UNBALANCE]->text(), unbalanceCaption);
        QCOMPARE(f.w->fraPhase->isEnabled(), phaseFrame);
        QCOMPARE(f.w->SelectedPhase(), phase);
    }

    // Select All and Unselect All set every offered box of the shown tab, greyed or not; the
    // Observations tab has none.
    void selectAll()
    {
        gSteadyState.DcMode = 1;
        f.Open();
        f.w->chkNormal[0]->setEnabled(false);
        QTest::mouseClick(f.w->cmdSelect, Qt::LeftButton);
        QCOMPARE(TickedMask(*f.w), QStringLiteral("1010000|0000|00|0000"));
        QCOMPARE(f.w->chkNormal[2]->text(), QStringLiteral("Voltage Ripple Test"));
        f.w->tabSections->setCurrentIndex(MIL704_ABNORMAL);
        QVERIFY(f.w->fraTestMode[MIL704_ABNORMAL]->isVisible());
        QVERIFY(!f.w->fraTestMode[MIL704_STEADY]->isVisible());
        QTest::mouseClick(f.w->cmdSelect, Qt::LeftButton);
        QCOMPARE(TickedMask(*f.w), QStringLiteral("1010000|0000|00|1100"));
        f.w->tabSections->setCurrentIndex(4);
        QVERIFY(f.w->fraTestMode[4]->isVisible());
        QTest::mouseClick(f.w->cmdUnselect, Qt::LeftButton);
        QCOMPARE(TickedMask(*f.w), QStringLiteral("1010000|0000|00|1100"));
        f.w->tabSections->setCurrentIndex(MIL704_STEADY);
        QTest::mouseClick(f.w->cmdUnselect, Qt::LeftButton);
        QCOMPARE(TickedMask(*f.w), QStringLiteral("0000000|0000|00|1100"));
        // Each changed box ran its handler: the estimate follows (7 s + 10 s... the abnormal two).
        QCOMPARE(f.w->lblTestTime->text().section('\n', 1, 1), QStringLiteral("Total:   00:03:32"));
    }

    // A split-phase source in multi-phase mode: B greyed, "All" selected.
    void splitPhase()
    {
        f.Reset(SourceShape::SplitPhase);
        f.Open();
        QVERIFY(f.w->fraPhase->isEnabled());
        QVERIFY(!f.w->optPhase[1]->isEnabled());
        QVERIFY(f.w->optPhase[2]->isEnabled());
        QVERIFY(f.w->optPhase[kMil704PhaseAll]->isChecked());
    }

    // The first family names its phases 1 to 3; the menus take their captions from the table.
    void captions()
    {
        f.Reset(SourceShape::ThreePhase, 1);
        f.Open();
        QCOMPARE(f.w->windowTitle(), QStringLiteral("MIL-STD 704 (Rev D/E/F)"));
        QCOMPARE(f.w->optPhase[0]->text(), QStringLiteral("1"));
        QCOMPARE(f.w->optPhase[2]->text(), QStringLiteral("3"));
        QCOMPARE(f.w->mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(f.w->mnuRun->title(), QStringLiteral("&Run"));
        QCOMPARE(f.w->tabSections->tabText(1), QStringLiteral("Transient"));
        QCOMPARE(f.w->chkAbnormal[3]->text(), QStringLiteral("Under Frequency Test (5.2.4)"));
        QVERIFY(f.w->fraTestMode[0]->isVisible());
        QVERIFY(!f.w->fraTestFreq->isVisible());
    }

    // Exit sets the dialog result; the close box does not. With a link both send "ABORT" and
    // wait a second, also when no test runs.
    void closing_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("File > Exit") << true;
        QTest::newRow("close box") << false;
    }
    void closing()
    {
        QFETCH(bool, exit);
        gWaitTimeScale = 0.2;
        QVERIFY(f.Connect(IF_LAN));
        f.Open();
        gDialogResult = 7;
        QElapsedTimer t;
        t.start();
        if (exit)
            ClickMenuAction(f.w.get(), f.w->mnuFExit, QStringLiteral("mnuFExit"));
        else
            f.w->close();
        QVERIFY(!f.w->isVisible());
        QVERIFY(t.elapsed() >= 200);
        QCOMPARE(gDialogResult, exit ? 1 : 7);
        QCOMPARE(f.Traffic(), (QStringList{"ABORT", "syst:err?"}));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }
};

QTEST_MAIN(TestMil704Window)
#include "tst_mil704_window.moc"
