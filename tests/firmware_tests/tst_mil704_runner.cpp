// The MIL-STD-704 revision D to F firmware test runs of the window against the emulated source:
// the command sequences of a run (coupling, revision, nominal frequency, each test), the
// durations by revision, phase, 60 Hz and DC, the DC ripple test polled only after its full
// duration, Abort between groups, a refused test command, and runs without a link.
#include <QElapsedTimer>
#include <QStatusBar>
#include <QtTest>

#include "Mil704Fixture.h"
#include "support/MenuClick.h"

namespace {

// The commands of one test on a link, its completion polled more than once.
QStringList TestTraffic(const QString &command)
{
    return {"outp 1", "syst:err?", "*OPC?", command, "syst:err?", "*OPC?*", "syst:err?"};
}

} // namespace

class TestMil704Runner : public QObject {
    Q_OBJECT

    Mil704Fixture f;

private slots:
    void init() { f.Reset(); }
    void cleanup()
    {
        f.w.reset();
        f.Reset();
    }

    // The example run: 704F at 400 Hz, all phases, the steady-state voltage test and the
    // transient voltage-high test; "*OPC?" answers "0" while a test runs (long enough to be
    // polled more than once, also on a busy machine).
    void exampleRun()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=600", "fwtest.opc.busy=1", "answer.mil704:vers?=F"}));
        f.Open();
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 20, 5)));
        QVERIFY(f.w->optStandard[MIL704_F]->isChecked());
        QVERIFY(f.w->optTestFreq[MIL704_FREQ_400]->isChecked());
        QVERIFY(f.w->optPhase[kMil704PhaseAll]->isChecked());
        Click(f.w->chkNormal[0]);
        f.w->tabSections->setCurrentIndex(MIL704_TRANSIENT);
        Click(f.w->chkTransient[0]);
        QCOMPARE(f.w->lblTestTime->text(), QStringLiteral("Times: hh:mm:ss\nTotal:   00:03:15\nEnds:   14:23:20"));

        f.Run();
        QStringList expected = {"ABORT;:INST:COUP ALL", "mil704:vers F", "mil704:freq 400Hz"};
        expected << TestTraffic("*OPC;:MIL704:SST:VOLT:LEV") << TestTraffic("*OPC;:MIL704:TRAN:VOLT:HIGH");
        const QStringList traffic = f.Traffic();
        QCOMPARE(CollapsePolls(traffic), expected);
        // No "outp 1" inside a poll.
        QCOMPARE(traffic.count("outp 1"), 2);

        const FirmwareReportRec &r = gMil704Runner.Report;
        QCOMPARE(r.Status, QStringLiteral("COMPLETED"));
        QCOMPARE(r.Title, QStringLiteral("MIL-STD 704 Immunity Test Report"));
        QCOMPARE(r.CommentsHeading, QStringLiteral("User comments\r\n") + QString(72, QLatin1Char('-')));
        QCOMPARE(r.TestType, QStringLiteral("AC Frequency and Voltage test"));
        QCOMPARE(r.NominalVoltage, QStringLiteral("115"));
        QCOMPARE(r.NominalFrequency, QStringLiteral("400"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Completed"));
        QVERIFY(f.w->cmdStart->isEnabled());
        QVERIFY(f.w->fraTestMode[0]->isEnabled());
        QVERIFY(f.w->fraRevision->isEnabled());
        QVERIFY(f.w->fraPhase->isEnabled());
        QCOMPARE(ReadErrorQueue(), QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // The start of a run: the coupling of the phase, the revision, and the nominal frequency
    // that only revision F takes from its options.
    void startCommands_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("revision");
        QTest::addColumn<int>("testFreq");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("D after 60 Hz was chosen")
            << kMil704PhaseAll << int(MIL704_D) << int(MIL704_FREQ_60)
            << QStringList{"ABORT;:INST:COUP ALL", "mil704:vers D", "mil704:freq 400Hz"};
        QTest::newRow("phase B, E") << 1 << int(MIL704_E) << int(MIL704_FREQ_VAR)
                                     << QStringList{"ABORT;:INST:COUP NONE;:INST:NSEL 2", "mil704:vers E",
                                                    "mil704:freq 400Hz"};
        QTest::newRow("phase C, F variable") << 2 << int(MIL704_F) << int(MIL704_FREQ_VAR)
                                              << QStringList{"ABORT;:INST:COUP NONE;:INST:NSEL 3", "mil704:vers F",
                                                             "mil704:freq VFR"};
        QTest::newRow("phase A, F 60 Hz") << 0 << int(MIL704_F) << int(MIL704_FREQ_60)
                                           << QStringList{"ABORT;:INST:COUP NONE;:INST:NSEL 1", "mil704:vers F",
                                                          "mil704:freq 60Hz"};
    }
    void startCommands()
    {
        QFETCH(int, phase);
        QFETCH(int, revision);
        QFETCH(int, testFreq);
        QFETCH(QStringList, commands);
        QVERIFY(f.Connect(IF_LAN, {"answer.mil704:vers?=F"}));
        f.Open();
        // The frequency is chosen while revision F shows its frame, then the revision.
        Click(f.w->optTestFreq[testFreq]);
        Click(f.w->optPhase[phase]);
        Click(f.w->optStandard[revision]);
        QCOMPARE(f.w->fraTestFreq->isVisible(), revision == MIL704_F);
        ClickMenuAction(f.w.get(), f.w->mnuRAll, QStringLiteral("mnuRAll"));
        // No box ticked: the run completes after its set-up.
        QTRY_COMPARE(f.Traffic(), commands);
        QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("COMPLETED"));
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // The durations of the estimate, and the tables a run uses.
    void durations_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<int>("revision");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("seconds");
        QTest::newRow("60 Hz, transient frequency high") << 60.f << 0 << int(MIL704_F) << 3 << 9 << 6;
        QTest::newRow("60 Hz, transient frequency low") << 60.f << 0 << int(MIL704_F) << 3 << 10 << 6;
        QTest::newRow("60 Hz, abnormal over voltage") << 60.f << 0 << int(MIL704_F) << 3 << 13 << 10;
        QTest::newRow("60 Hz, abnormal under voltage") << 60.f << 0 << int(MIL704_F) << 3 << 14 << 10;
        QTest::newRow("60 Hz, abnormal over frequency") << 60.f << 0 << int(MIL704_F) << 3 << 15 << 19;
        QTest::newRow("400 Hz, transient frequency high") << 400.f << 0 << int(MIL704_F) << 3 << 9 << 20;
        QTest::newRow("400 Hz, abnormal over voltage") << 400.f << 0 << int(MIL704_E) << 3 << 13 << 111;
        QTest::newRow("400 Hz F, abnormal over frequency") << 400.f << 0 << int(MIL704_F) << 3 << 15 << 14;
        QTest::newRow("400 Hz E, abnormal under frequency") << 400.f << 0 << int(MIL704_E) << 3 << 16 << 19;
        QTest::newRow("400 Hz D, abnormal under frequency") << 400.f << 0 << int(MIL704_D) << 3 << 16 << 14;
        QTest::newRow("phase A, phase difference") << 400.f << 0 << int(MIL704_E) << 0 << 3 << 2;
        QTest::newRow("phase A, unbalance") << 400.f << 0 << int(MIL704_E) << 0 << 2 << 180;
        QTest::newRow("phase B, phase difference") << 400.f << 0 << int(MIL704_E) << 1 << 3 << 180;
        QTest::newRow("All, phase difference") << 400.f << 0 << int(MIL704_E) << 3 << 3 << 362;
        QTest::newRow("All, unbalance") << 400.f << 0 << int(MIL704_E) << 3 << 2 << 542;
        QTest::newRow("DC, ripple") << 400.f << 1 << int(MIL704_E) << 3 << 2 << 123;
    }
    void durations()
    {
        QFETCH(float, frequency);
        QFETCH(int, dcMode);
        QFETCH(int, revision);
        QFETCH(int, phase);
        QFETCH(int, index);
        QFETCH(int, seconds);
        gSteadyState.Frequency = frequency;
        gSteadyState.DcMode = dcMode;
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
        f.Open();
        // At 60 Hz only revision F can be chosen: the file rules may still select another.
        f.w->optStandard[revision]->setChecked(true);
        Click(f.w->optPhase[phase]);
        int group = MIL704_GROUPS - 1;
        while (kMil704GroupOffsets[group] > index)
            --group;
        QCheckBox *box = f.w->GroupBoxes(group)[index - kMil704GroupOffsets[group]];
        box->setCheckState(Qt::Checked);   // also when hidden: a ticked box counts and runs
        QCOMPARE(gMil704Runner.TestDurations[index], short(seconds));
        QCOMPARE(f.w->lblTestTime->text(),
                 QStringLiteral("Times: hh:mm:ss\nTotal:   ") + QTime(0, 0).addSecs(seconds).toString("hh:mm:ss")
                     + QStringLiteral("\nEnds:   ") + QTime(10, 0, 0).addSecs(seconds).toString("hh:mm:ss"));
        // The same duration is the progress maximum of the test in a run.
        int maximum = 0;
        connect(f.w->ProgressBar1, &QProgressBar::valueChanged, this,
                [&] { maximum = qMax(maximum, f.w->ProgressBar1->maximum()); });
        f.DuringRun([&] { return TestInProgress(*f.w); }, [&] { f.w->AbortFirmwareTest(); });
        f.Run();
        QCOMPARE(maximum, seconds);
        QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("USER ABORT"));
    }

    // DC: the ripple test's command, and its first completion query only after its 123 waits.
    void dcRippleWaitsFirst()
    {
        gSteadyState.DcMode = 1;
        gWaitTimeScale = 0.01;   // 123 waits of 10 ms, well after the source's test has ended
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=50", "fwtest.opc.busy=1"}));
        f.Open();
        QCOMPARE(f.w->chkNormal[MIL704_UNBALANCE]->text(), QStringLiteral("Voltage Ripple Test"));
        Click(f.w->chkNormal[MIL704_UNBALANCE]);
        int waits = 0;
        connect(f.w->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { waits = qMax(waits, v); });
        QElapsedTimer t;
        t.start();
        f.Run();
        QVERIFY(t.elapsed() >= qint64(123 * 1000 * gWaitTimeScale));
        QCOMPARE(waits, 123);
        QCOMPARE(f.Traffic().mid(3), (QStringList{"outp 1", "syst:err?", "*OPC?", "*OPC;:MIL704:SST:VOLT:RIPP",
                                                  "syst:err?", "*OPC?", "syst:err?"}));
        QCOMPARE(gMil704Runner.Report.TestType, QStringLiteral("DC Voltage test"));
        QCOMPARE(gMil704Runner.Report.NominalFrequency, QStringLiteral("0"));
        QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("COMPLETED"));
    }

    // Abort during the last ticked test of a group: no later group runs.
    void abortEndsTheRun()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        // The grace after Abort (10 s, scaled) stays well above the polls that follow the abort,
        // also on a busy machine.
        gWaitTimeScale = 0.2;
        f.Open();
        f.w->chkNormal[6]->setChecked(true);
        f.w->chkAbnormal[0]->setChecked(true);
        f.DuringRun([&] { return TestInProgress(*f.w); }, [&] { QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton); });
        f.Run();
        const QStringList traffic = f.Traffic();
        QCOMPARE(traffic.count("ABORT"), 1);
        QVERIFY(traffic.indexOf("ABORT") > traffic.indexOf("*OPC;:MIL704:SST:FREQ:MOD"));
        QVERIFY(!traffic.contains("*OPC;:MIL704:ABN:VOLT:OVER"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Test sequence aborted by user..."));
        QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("USER ABORT"));
        QCOMPARE(gMil704Runner.Report.EndTime, QStringLiteral("NONE"));
        QVERIFY(f.w->fraTestMode[MIL704_ABNORMAL]->isEnabled());
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    }

    // A refused test command is shown, the next test runs, and the run says it had errors.
    void refusedTestCommand()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=50", "fwtest.refuse=SST:VOLT:LEV"}));
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[1]->setChecked(true);
        f.Run();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.endsWith(
            QLatin1String("TEST EXECUTION ERROR : Could not issue '\r\n*OPC;:MIL704:SST:VOLT:LEV' successfully.")));
        QVERIFY(f.Traffic().contains("*OPC;:MIL704:SST:VOLT:MOD"));
        QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("COMPLETED WITH ERRORS"));
    }

    // An error text read back after "ABORT" gives the MIL704 message; the abort flag is set all
    // the same.
    void abortRefused()
    {
        QVERIFY(f.Connect(IF_LAN));
        f.Open();
        SendCommand(0, QStringLiteral("no:such:header"));
        QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton);
        QCOMPARE(f.Traffic(), (QStringList{"no:such:header", "ABORT", "syst:err?", "syst:err?"}));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("COMMAND ERROR : Failed to ABORT MIL704 Test for phase."));
        QVERIFY(gMil704Runner.AbortRequested);
    }

    // Without a link a test takes its duration; the ripple test one second more.
    void simulation()
    {
        gWaitTimeScale = 0.01;
        gSteadyState.DcMode = 1;
        f.Open();
        f.w->chkTransient[1]->setChecked(true);   // 7 s
        f.w->chkNormal[MIL704_UNBALANCE]->setChecked(true);   // 123 s
        int started = 0;
        connect(f.w->StatusBar1, &QStatusBar::messageChanged, this, [&](const QString &text) {
            started += text.endsWith(QLatin1String(" in progress")) ? 1 : 0;
        });
        QElapsedTimer t;
        t.start();
        f.Run();
        QCOMPARE(started, 2);
        QVERIFY(t.elapsed() >= qint64((7 + 124) * 1000 * gWaitTimeScale));
        QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("COMPLETED"));
        QVERIFY(f.w->fraTestMode[0]->isEnabled());
    }
};

QTEST_MAIN(TestMil704Runner)
#include "tst_mil704_runner.moc"
