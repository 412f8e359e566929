// The DO-160 firmware test runs of the window against the emulated source: the command
// sequences of a run, the relay kept on in the low range, Abort (also while a completion query
// waits for its reply), refused test commands, a source that never completes or stops
// answering, and runs without a link.
#include <QElapsedTimer>
#include <QStatusBar>
#include <QtTest>

#include "Do160Fixture.h"
#include "support/MenuClick.h"

namespace {

int Count(const QStringList &list, const QString &item)
{
    return int(list.count(item));
}

// The commands of one test on a link, its completion polled more than once.
QStringList TestTraffic(const QString &command)
{
    return {"outp 1", "syst:err?", "*OPC?", command, "syst:err?", "*OPC?*", "syst:err?"};
}

} // namespace

class TestDo160Runner : public QObject {
    Q_OBJECT

    Do160Fixture f;

private slots:
    void init() { f.Reset(); }
    void cleanup()
    {
        f.w.reset();
        f.Reset();
    }

    // The example run: RTCA2, "A(NF)", all phases, AC in the high range, the first normal-state
    // test and the power interruption with choice 5 twice; "*OPC?" answers "0" while a test runs
    // (long enough to be polled more than once, also on a busy machine).
    void exampleRun()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=600", "fwtest.opc.busy=1"}));
        f.Open();
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 20, 5)));
        Click(f.w->optStandard[STD_RTCA2]);
        Click(f.w->optGroup[1]);
        QVERIFY(f.w->optPhase[kDo160PhaseAll]->isChecked());
        Click(f.w->chkNormal[0]);
        Click(f.w->chkNormal[DO160_POWER_INTERRUPTION]);
        f.w->cmbInt->setCurrentIndex(f.w->cmbInt->findText("5"));
        QCOMPARE(f.w->txtRepeat->text(), QStringLiteral("2"));
        QCOMPARE(f.w->lblTestTime->text(), QStringLiteral("Times: hh:mm:ss\nTotal:   01:00:10\nEnds:   15:20:15"));

        f.Run();
        QStringList expected = {"do160:stan rtca2", "do160:gro ANF", "abort;:inst:coup all"};
        expected << TestTraffic("*OPC;:DO160:NORM:VOLT_FREQ:MIN");
        expected << TestTraffic("*OPC;:DO160:NORM:VOLT:INT 5") << TestTraffic("*OPC;:DO160:NORM:VOLT:INT 5");
        QCOMPARE(CollapsePolls(f.Traffic()), expected);

        const FirmwareReportRec &r = gDo160Runner.Report;
        QCOMPARE(r.Status, QStringLiteral("COMPLETED"));
        QCOMPARE(r.EndTime, LongDateTimeText(CurrentDateTime()));
        QCOMPARE(r.StartTime, r.EndTime);   // the clock stands still
        QCOMPARE(r.Title, QStringLiteral("RTCA2 DO-160 Immunity Test Report"));
        QCOMPARE(r.TestType, QStringLiteral("AC Frequency and Voltage test"));
        QCOMPARE(r.NominalVoltage, QStringLiteral("115"));
        QCOMPARE(r.NominalFrequency, QStringLiteral("400"));
        QCOMPARE(r.TestFile, QStringLiteral(" "));
        QCOMPARE(r.TestedBy, QStringLiteral("Test department"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Completed"));
        QCOMPARE(gSteadyState.OutputOn, 1);
        QVERIFY(f.w->imgOutput->isVisibleTo(f.w.get()));
        QVERIFY(f.w->cmdStart->isEnabled());
        QVERIFY(f.w->fraTestMode[0]->isEnabled());
        QVERIFY(f.w->fraStandard->isEnabled());
        QCOMPARE(f.w->ProgressBar1->value(), 0);
        QCOMPARE(ReadErrorQueue(), QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // During a run the selections and Select All are out of reach; Abort (here Run > Stop) and
    // the observations are not.
    void controlsDuringRun()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        bool frames = true, selection = true, start = true, abort = false, observations = false, cyan = false;
        QColor textColour;
        f.DuringRun([&] { return TestInProgress(*f.w); },
                  [&] {
                      frames = f.w->fraTestMode[0]->isEnabled() || f.w->fraTestMode[1]->isEnabled()
                          || f.w->fraTestMode[2]->isEnabled();
                      selection = f.w->fraStandard->isEnabled() || f.w->fraPhase->isEnabled()
                          || f.w->fraGroup->isEnabled() || f.w->cmdSelect->isEnabled()
                          || f.w->cmdPrint->isEnabled() || f.w->mnuFPrint->isEnabled();
                      start = f.w->cmdStart->isEnabled() || f.w->mnuRAll->isEnabled();
                      abort = f.w->cmdAbort->isEnabled() && f.w->mnuRStop->isEnabled();
                      observations = f.w->fraTestMode[3]->isEnabled();
                      QCheckBox *box = f.w->chkNormal[0];
                      cyan = box->palette().color(QPalette::Window) == QColor(0, 255, 255);
                      // The box's text as drawn now (its frame is disabled): dark on the cyan.
                      const QPalette::ColorGroup drawn = box->isEnabled() ? QPalette::Active : QPalette::Disabled;
                      textColour = box->palette().color(drawn, QPalette::WindowText);
                      ClickMenuAction(f.w.get(), f.w->mnuRStop, QStringLiteral("mnuRStop"));
                  });
        f.Run();
        QVERIFY(!frames);
        QVERIFY(!selection);
        QVERIFY(!start);
        QVERIFY(abort);
        QVERIFY(observations);
        QVERIFY(cyan);
        QVERIFY2(textColour.lightness() < 64, qPrintable(textColour.name()));
        QVERIFY(f.w->chkNormal[0]->palette().color(QPalette::Window) != QColor(0, 255, 255));
        QVERIFY(f.w->cmdPrint->isEnabled());
        QVERIFY(f.w->mnuFPrint->isEnabled());
        QCOMPARE(Count(f.Traffic(), "ABORT"), 1);
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("USER ABORT"));
    }

    // A slow source: each completion poll waits for its reply, so a pass takes longer than the
    // second it is paced at. The bar counts the seconds of the running test as they go by and
    // says them in its text; after the test it is empty again.
    void progressCountsTheSecondsOfASlowSource()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=2000", "fwtest.opc.busy=1"}));
        f.Open();
        f.w->chkNormal[0]->setChecked(true);   // half an hour: far longer than the source's test
        QVERIFY(f.emu->setAnswerDelay(100));
        int highest = 0, maximum = 0;
        QString text;
        bool textShown = false;
        connect(f.w->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
            if (v <= highest)
                return;
            highest = v;
            maximum = f.w->ProgressBar1->maximum();
            text = f.w->ProgressBar1->text();
            textShown = f.w->ProgressBar1->isTextVisible();
        });
        f.Run();
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("COMPLETED"));
        // The source's test lasts 2 s: 100 of the program's seconds at the tests' scale of 0.02.
        // One count a pass would reach about 2000 / (20 + 100) = 17 of them.
        QVERIFY2(highest >= 60 && highest <= maximum, qPrintable(QString::number(highest)));
        QCOMPARE(maximum, int(gDo160Runner.TestDurations.value(0)));
        QVERIFY(textShown);
        QCOMPARE(text, QStringLiteral("%1 s of %2 s").arg(highest).arg(maximum));
        QCOMPARE(f.w->ProgressBar1->value(), 0);
        QVERIFY(!f.w->ProgressBar1->isTextVisible());
    }

    // The surge tests keep the relay closed in the low range of an AC source only.
    void surgeKeepsOutputOn_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<bool>("kept");
        QTest::newRow("AC, low range") << 0 << 0 << true;
        QTest::newRow("AC, high range") << 1 << 0 << false;
        QTest::newRow("DC, low range") << 0 << 1 << false;
    }
    void surgeKeepsOutputOn()
    {
        QFETCH(int, range);
        QFETCH(int, dcMode);
        QFETCH(bool, kept);
        gSteadyState.VoltageRange = range;
        gSteadyState.DcMode = dcMode;
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=600", "fwtest.opc.busy=1"}));
        f.Open();
        Click(f.w->optStandard[STD_EUROCAE]);
        Click(f.w->optPhase[1]);
        Click(f.w->chkNormal[DO160_NORMAL_SURGE]);
        f.Run();

        const QStringList traffic = f.Traffic();
        const QString command = QStringLiteral("*OPC;:DO160:NORM:VOLT:SURGE");
        QStringList head = {"do160:stan eur", "do160:gro 1", "abort;:inst:coup none;:inst:nsel 2",
                            "outp 1", "syst:err?", "*OPC?", command};
        if (!kept) {
            QCOMPARE(CollapsePolls(traffic), head << "syst:err?" << "*OPC?*" << "syst:err?");
            return;
        }
        head << "outp 1" << "syst:err?";
        QCOMPARE(traffic.mid(0, head.size()), head);
        // Then "outp 1" before every completion query, until the last error-queue read.
        const QStringList polls = traffic.mid(head.size(), traffic.size() - head.size() - 1);
        QVERIFY2(polls.size() >= 4 && polls.size() % 2 == 0, qPrintable(traffic.join('|')));
        for (int i = 0; i < polls.size(); i += 2) {
            QCOMPARE(polls[i], QStringLiteral("outp 1"));
            QCOMPARE(polls[i + 1], QStringLiteral("*OPC?"));
        }
        QCOMPARE(traffic.last(), QStringLiteral("syst:err?"));
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("COMPLETED"));
    }

    // Abort during the first of three power interruptions: "ABORT" goes out, no repeat and no
    // further box runs, and the run ends as a user abort; on every link.
    void abortDuringTest_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("GPIB") << int(IF_GPIB);
    }
    void abortDuringTest()
    {
        QFETCH(int, link);
        QVERIFY(f.Connect(link, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        // The grace after Abort (10 s, scaled) stays well above the polls that follow the abort,
        // also on a busy machine: cut to 0.2 s, a slow poll there met its end as "did not report".
        gWaitTimeScale = 0.2;
        f.Open();
        f.w->chkNormal[DO160_POWER_INTERRUPTION]->setChecked(true);
        QTest::keyClick(f.w->txtRepeat, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.w->txtRepeat, "3");
        QCOMPARE(f.w->txtRepeat->text(), QStringLiteral("3"));
        f.w->chkEmergency[0]->setChecked(true);
        f.DuringRun([&] { return TestInProgress(*f.w); }, [&] { QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton); });
        f.Run();

        const QStringList traffic = f.Traffic();
        QCOMPARE(Count(traffic, "*OPC;:DO160:NORM:VOLT:INT 1"), 1);
        QCOMPARE(Count(traffic, "ABORT"), 1);
        QVERIFY(traffic.indexOf("ABORT") > traffic.indexOf("*OPC;:DO160:NORM:VOLT:INT 1"));
        QVERIFY(!traffic.contains("*OPC;:DO160:EMER:VOLT_FREQ:MIN"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Test sequence aborted by user..."));
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("USER ABORT"));
        QCOMPARE(gDo160Runner.Report.EndTime, QStringLiteral("NONE"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // Closing the window during a run aborts at once; the window goes once the run has unwound.
    void closeDuringRun()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[1]->setChecked(true);
        bool shownAfterClose = false;
        f.DuringRun([&] { return TestInProgress(*f.w); },
                  [&] {
                      f.w->close();
                      shownAfterClose = f.w->isVisible();
                  });
        f.Run();
        QVERIFY(shownAfterClose);
        QVERIFY(!f.w->isVisible());
        const QStringList traffic = f.Traffic();
        QCOMPARE(Count(traffic, "ABORT"), 1);
        QVERIFY(!traffic.contains("*OPC;:DO160:NORM:VOLT_FREQ:MAX"));
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("USER ABORT"));
    }

    // Abort pressed while a poll's "*OPC?" waits for its (late) reply is held and sent right
    // after that reply, never refused.
    void abortDuringPollQuery()
    {
        QVERIFY(f.Connect(IF_SERIAL, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        // The grace after Abort (10 s, scaled) stays well above the source's late reply to the
        // poll under way, also on a busy machine.
        gWaitTimeScale = 0.2;
        f.Open();
        QVERIFY(f.emu->setFault("pty", "delay", 150, 0));
        f.w->chkNormal[0]->setChecked(true);
        bool queryWaited = false;
        f.DuringRun([&] { return TestInProgress(*f.w) && TransportBusyFlags.Query != 0; },
                  [&] {
                      queryWaited = true;
                      QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton);
                  });
        f.Run();
        QVERIFY(queryWaited);
        const QStringList traffic = f.Traffic();
        const int abort = int(traffic.indexOf("ABORT"));
        QVERIFY2(abort > 0, qPrintable(traffic.join('|')));
        QCOMPARE(traffic[abort - 1], QStringLiteral("*OPC?"));
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("USER ABORT"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    }

    // A refused test command: its error, the command in the message, the next test at once, and
    // a run that says it had errors.
    void refusedTestCommand()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=50", "fwtest.refuse=NORM:VOLT_FREQ:MIN"}));
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[1]->setChecked(true);
        f.Run();

        const QString refused = QStringLiteral("*OPC;:DO160:NORM:VOLT_FREQ:MIN");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("\r\n-200,\"Execution error; test not started\"\r\n"
                                "TEST EXECUTION ERROR : Could not issue '\r\n")
                     + refused + QStringLiteral("' successfully."));
        const QStringList traffic = f.Traffic();
        const int at = int(traffic.indexOf(refused));
        // No poll: the two reads of the queue after the command, the last read of the test, and
        // the next test's relay command.
        QCOMPARE(traffic.mid(at + 1, 4), (QStringList{"syst:err?", "syst:err?", "syst:err?", "outp 1"}));
        QVERIFY(traffic.contains("*OPC;:DO160:NORM:VOLT_FREQ:MAX"));
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("COMPLETED WITH ERRORS"));
        QVERIFY(gDo160Runner.Report.EndTime != QLatin1String("NONE"));
        QVERIFY(!gDo160Runner.Report.EndTime.isEmpty());
    }

    // A test that never completes, not even on Abort: the poll gives up soon after Abort.
    void neverCompletes()
    {
        QVERIFY(f.Connect(IF_LAN, {"fwtest.endless=1", "fwtest.opc.busy=1"}));
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[1]->setChecked(true);
        f.DuringRun([&] { return TestInProgress(*f.w); }, [&] { QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton); });
        QElapsedTimer t;
        t.start();
        f.Run();
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("USER ABORT"));
        QCOMPARE(gDo160Runner.Report.EndTime, QStringLiteral("NONE"));
        QVERIFY(!f.Traffic().contains("*OPC;:DO160:NORM:VOLT_FREQ:MAX"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbExclamation));
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(
            QLatin1String("The source did not report the end of '*OPC;:DO160:NORM:VOLT_FREQ:MIN' after Abort.")));
    }

    // A source that stops answering ends the run at once, never as completed.
    void sourceStopsAnswering_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("fault");
        QTest::newRow("GPIB, replies dropped") << int(IF_GPIB) << "drop";
        QTest::newRow("LAN, link closed") << int(IF_LAN) << "close";
    }
    void sourceStopsAnswering()
    {
        QFETCH(int, link);
        QFETCH(QString, fault);
        QVERIFY(f.Connect(link, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[1]->setChecked(true);
        f.DuringRun([&] { return TestInProgress(*f.w); }, [&] { QVERIFY(f.emu->setFault(EmulatorEndpoint(link).section(':', 0, 0), fault, 0, 0)); });
        QElapsedTimer t;
        t.start();
        f.Run();
        QVERIFY(t.elapsed() < 15000);
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("SOURCE STOPPED ANSWERING"));
        QCOMPARE(gDo160Runner.Report.EndTime, QStringLiteral("NONE"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Test sequence stopped: the source stopped answering..."));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbExclamation));
        QVERIFY2(MsgBoxSeam::shown()[0].prompt.contains(
                     QLatin1String("\r\nThe test sequence was stopped during '*OPC;:DO160:NORM:VOLT_FREQ:MIN'.")),
                 qPrintable(MsgBoxSeam::shown()[0].prompt));
        QVERIFY(f.w->cmdStart->isEnabled());
    }

    // Without a link each test takes its duration (time-scaled), the power interruption its
    // duration once per repeat; Abort ends the test at the next second and no repeat follows.
    void simulation_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("four repeats") << false;
        QTest::newRow("abort in the first") << true;
    }
    void simulation()
    {
        QFETCH(bool, abort);
        gWaitTimeScale = 0.05;
        f.Open();
        f.w->chkNormal[DO160_POWER_INTERRUPTION]->setChecked(true);
        f.w->txtRepeat->setText("4");
        int started = 0;
        int highest = 0;
        connect(f.w->StatusBar1, &QStatusBar::messageChanged, this, [&](const QString &text) {
            started += text.endsWith(QLatin1String(" in progress")) ? 1 : 0;
        });
        connect(f.w->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { highest = qMax(highest, v); });
        int maximum = 0;
        if (abort)
            f.DuringRun([&] { return f.w->ProgressBar1->value() >= 1; },
                      [&] {
                          maximum = f.w->ProgressBar1->maximum();
                          QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton);
                      });
        QElapsedTimer t;
        t.start();
        f.Run();
        if (abort) {
            QCOMPARE(started, 1);
            // The bar counts the seconds the test ran by the clock, so how far it got before
            // the abort took effect depends on the machine's speed; no repeat followed.
            QVERIFY2(highest >= 1 && highest <= maximum, qPrintable(QStringLiteral("%1 of %2").arg(highest).arg(maximum)));
            QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("USER ABORT"));
        } else {
            QCOMPARE(started, 4);
            QVERIFY(t.elapsed() >= qint64(12 * 1000 * gWaitTimeScale));
            QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("COMPLETED"));
        }
    }

    // No box ticked, started from Run > All: the set-up commands only, and a completed run.
    void nothingTicked()
    {
        QVERIFY(f.Connect(IF_LAN));
        f.Open();
        Click(f.w->optStandard[STD_AIRBUS]);
        ClickMenuAction(f.w.get(), f.w->mnuRAll, QStringLiteral("mnuRAll"));
        // No query follows the last command: it may still be on its way.
        QTRY_COMPARE(f.Traffic(), (QStringList{"do160:stan airb", "abort;:inst:coup all"}));
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("COMPLETED"));
        QCOMPARE(gDo160Runner.Report.Title, QStringLiteral("AIRBUS DO-160 Immunity Test Report"));
    }

    // The runner's parameters for the other firmware windows: another command prefix, and a
    // test whose completion is polled only after its full duration. The test ends well before
    // that, so the one poll after the command finds it done; polled at once it would be busy.
    void waitFirstPollsAfterTheDuration()
    {
        gWaitTimeScale = 0.5;   // the 3 s test waits 1.5 s; the source ends it after 50 ms
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=50", "fwtest.opc.busy=1"}));
        f.Open();
        FirmwareRunnerSettings settings;
        settings.commandPrefix = QStringLiteral("*OPC;:DO160:ABN");
        FirmwareRunnerData data;
        FirmwareTestRunner runner(data, settings, {f.w.get(), f.w->ProgressBar1, [](const QString &) {}});
        QElapsedTimer t;
        t.start();
        runner.RunFirmwareTest(QStringLiteral(":VOLT:UND"), 3, AfterTestCommand::WaitFirst);
        QVERIFY(t.elapsed() >= qint64(3 * 1000 * gWaitTimeScale));
        QCOMPARE(f.Traffic(), (QStringList{"outp 1", "syst:err?", "*OPC?", "*OPC;:DO160:ABN:VOLT:UND", "syst:err?",
                                           "*OPC?", "syst:err?"}));
        QCOMPARE(f.w->ProgressBar1->value(), 0);
    }
};

QTEST_MAIN(TestDo160Runner)
#include "tst_do160_runner.moc"
