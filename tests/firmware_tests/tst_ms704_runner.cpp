// The MIL-STD-704 revision A to F firmware test runs of the window: the command sequences of a
// run against the emulated source of three and of one phase (set-up, coupling before each test,
// the automatic frequency cycle, the measurements after the run and the frequency put back),
// the monitor log, Abort during a cycle, a link that drops, and runs and estimates without a
// link.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

#include "MS704Fixture.h"
#include "link/Readings.h"
#include "platform/DataFile.h"
#include "support/RunFaults.h"

namespace {

// The commands of one test (RunCommands' view), its cycle frequency first when given.
QStringList TestCommands(const QString &command, int cycleHz = 0)
{
    QStringList out;
    if (cycleHz)
        out << QStringLiteral("ms704:freq %1").arg(cycleHz);
    out << "outp 1" << "*OPC?" << command;
    return out;
}

QStringList CycledTest(const QString &command)
{
    QStringList out;
    for (int hz : {400, 360, 600, 800})
        out << TestCommands(command, hz);
    out << "ms704:freq 400";
    return out;
}

QStringList LogLines(const QString &path)
{
    QByteArray bytes;
    QString error;
    if (!ReadDataFile(path, bytes, error))
        return {};
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestMS704Runner : public QObject {
    Q_OBJECT

    MS704Fixture f;

private slots:
    void init() { f.ResetMS704(); }
    void cleanup()
    {
        f.w.reset();
        f.Reset();
    }

    // TVF at 400 Hz on all phases of a three-phase source, continuous, the cycle ticked, the
    // nominal steady-state test and the voltage modulation test.
    void threePhaseCycleRun()
    {
        QVERIFY(f.ConnectSource(IF_LAN, true, {"fwtest.ms=40"}));
        f.emu->ask("source", "ms704:gro TVF");
        f.WriteDurations(1, {{0, 10}, {5, 30}});
        f.Open();
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 20, 5)));
        QVERIFY(f.w->c->optPowerGroup[GROUP_TVF]->isChecked());
        QVERIFY(f.w->c->optPhase[PHASE_ALL]->isChecked());
        QVERIFY(f.w->c->chkVarFreqRepeat->isEnabled());
        Click(f.w->c->chkVarFreqRepeat);
        f.w->tabSections->setCurrentIndex(2);
        Click(f.w->c->chkNormal[0]);
        Click(f.w->c->chkNormal[5]);
        QCOMPARE(f.w->lblTestTime->text(),
                 QStringLiteral("Times: hh:mm:ss\nTotal:   00:02:10\nEnds:   14:22:15\nDate: ")
                     + QLocale().toString(QDate(2026, 3, 2), QLocale::ShortFormat));

        f.Run();
        QStringList expected = {"ABORT", "ms704:rev F", "ms704:gro TVF", "ms704:freq 400", "ms704:step cont",
                                "ms704:test:cond A", "freq 400.0"};
        expected << TestCommands("ms704:norm:ssl:nom") << CycledTest("ms704:norm:volt:mod");
        expected << "freq 400" << "freq 360" << "freq 600" << "freq 800" << "freq 400.0";
        QVERIFY2(f.RunCommands() == expected, qPrintable(f.RunCommands().join('|')));

        // Every test sends the coupling right before it switches the output on, and is polled
        // until the firmware reports IDLE.
        const QStringList traffic = f.Settled();
        int tests = 0;
        for (int i = 0; i < traffic.size(); ++i) {
            if (traffic[i] != QLatin1String("outp 1"))
                continue;
            ++tests;
            QCOMPARE(traffic[i - 1], QStringLiteral("inst:coup all"));
        }
        QCOMPARE(tests, 5);
        QVERIFY(traffic.count("ms704:stat?") >= 5);
        QVERIFY(traffic.contains("inst:nsel 3;:fetc:volt:ac?"));

        // Measured after the run at each frequency; 400 Hz chosen again, the source back at it.
        for (const char *name : {"MeasData_400_Hz.txt", "MeasData_360_Hz.txt", "MeasData_600_Hz.txt",
                                 "MeasData_800_Hz.txt"})
            QVERIFY2(QFile::exists(f.ReportsPath(QString::fromLatin1(name))), name);
        QVERIFY(f.w->c->optTestFreq[FREQ_400]->isChecked());
        QCOMPARE(f.w->c->Selection.TestFreqIndex, short(FREQ_400));
        QCOMPARE(gSteadyState.Frequency, 400.0f);
        QCOMPARE(f.w->c->lblFNom->text(), QLocale().toString(400.0, 'f', 1) + QStringLiteral(" Hz"));

        // One monitor line at the start and one a poll: date, time, three phases, frequency.
        const QStringList lines = LogLines(f.ReportsPath("MS704_Meas_Log.txt"));
        QCOMPARE(lines.size(), 1 + traffic.count("ms704:stat?"));
        for (const QString &line : lines)
            QCOMPARE(line.split('\t').size(), 6);
        QCOMPARE(lines.first().split('\t')[5], QStringLiteral("400.0"));

        const FirmwareReportRec &r = gMS704Runner.Report;
        QCOMPARE(r.Status, QStringLiteral("COMPLETED"));
        QCOMPARE(r.Title, QStringLiteral("MIL-STD 704 Immunity Test Report"));
        QCOMPARE(r.TestType, QStringLiteral("TVF - Three Phase AC, Variable Frequency"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Completed"));
        QVERIFY(f.w->cmdStart->isEnabled());
        QVERIFY(f.w->cmdPrint->isEnabled());
        QVERIFY(f.w->fraTestMode[0]->isEnabled());
        QVERIFY(f.w->c->fraPhase->isEnabled());
        QCOMPARE(ReadErrorQueue(), QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // SAC on a single-phase source over two links, one test condition at a time: no cycle,
    // one measurement before and one after, phase A alone.
    void singlePhaseRun_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("GPIB") << int(IF_GPIB);
    }
    void singlePhaseRun()
    {
        QFETCH(int, link);
        f.ResetMS704(SourceShape::SinglePhase);
        QVERIFY(f.ConnectSource(link, false, {"fwtest.ms=30"}));
        f.emu->ask("source", "ms704:gro SAC");
        f.Open();
        QVERIFY(f.w->c->optPowerGroup[GROUP_SAC]->isChecked());
        QVERIFY(!f.w->c->optPowerGroup[GROUP_TAC]->isEnabled());
        QVERIFY(!f.w->c->fraPhase->isEnabled());
        Click(f.w->c->optExeMode[1]);
        f.w->c->cmbTestCondition->setCurrentIndex(26);
        f.w->tabSections->setCurrentIndex(3);
        Click(f.w->c->chkTransients[0]);
        f.w->tabSections->setCurrentIndex(6);
        Click(f.w->c->chkEmergency[0]);

        f.Run();
        QStringList expected = {"ABORT", "ms704:rev F", "ms704:gro SAC", "ms704:freq 400", "ms704:step single",
                                "ms704:test:cond AA", "freq 400.0"};
        expected << TestCommands("ms704:norm:volt:tran:over") << TestCommands("ms704:emer:lim:nom")
                 << "freq 400.0";
        QCOMPARE(f.RunCommands(), expected);
        const QStringList traffic = f.Settled();
        QVERIFY(!traffic.contains("inst:nsel 2;:fetc:volt:ac?"));
        QCOMPARE(traffic.count("outp 1"), 2);
        for (int i = 0; i < traffic.size(); ++i)
            if (traffic[i] == QLatin1String("outp 1"))
                QCOMPARE(traffic[i - 1], QStringLiteral("inst:coup none;:inst:nsel 1"));
        for (const QString &line : LogLines(f.ReportsPath("MS704_Meas_Log.txt")))
            QCOMPARE(line.split('\t').size(), 4);
        QCOMPARE(gMS704Runner.Report.Status, QStringLiteral("COMPLETED"));
        QCOMPARE(gMS704Runner.Report.TestType, QStringLiteral("SAC - Single Phase AC, Fixed Frequency"));
        QCOMPARE(ReadErrorQueue(), QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // Abort during the third step of a cycle: the firmware's test stops, the fourth step and
    // the return to 400 Hz still follow, then the run ends without measuring or setting the
    // frequency; the source is idle at its steady state and its error queue empty.
    void abortDuringCycle()
    {
        // Each step runs long enough on the source that the click lands in the third one even
        // when a loaded machine polls late.
        QVERIFY(f.ConnectSource(IF_LAN, true, {"fwtest.ms=2000"}));
        // The grace after Abort (10 s, scaled) stays well above the polls that follow the abort,
        // also on a busy machine.
        gWaitTimeScale = 0.2;
        f.emu->ask("source", "ms704:gro TVF");
        f.Open();
        Click(f.w->c->chkVarFreqRepeat);
        f.w->c->chkNormal[5]->setChecked(true);
        f.w->c->chkAbnormal[3]->setChecked(true);
        f.DuringRun(
            [&] {
                return f.Traffic().count("ms704:norm:volt:mod") == 3
                    && f.w->SimpleText().startsWith(QLatin1String("Execution count down test RUNNING"));
            },
            [&] { QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton); });
        f.Run();
        const QStringList commands = f.RunCommands();
        QStringList tail = {"ABORT"};
        tail << TestCommands("ms704:norm:volt:mod", 800) << "ms704:freq 400";
        QVERIFY2(commands.mid(commands.size() - tail.size()) == tail, qPrintable(commands.join('|')));
        QCOMPARE(commands.count("ABORT"), 2);   // the run's start, and the user's
        QVERIFY(!f.Settled().contains("ms704:abn:volt:tran:over"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Test sequence aborted by user..."));
        QCOMPARE(gMS704Runner.Report.Status, QStringLiteral("USER ABORT"));
        QCOMPARE(gMS704Runner.Report.EndTime, QStringLiteral("NONE"));
        QVERIFY(f.w->fraTestMode[2]->isEnabled());
        QVERIFY(f.w->cmdStart->isEnabled());
        QCOMPARE(f.emu->ask("source", "ms704:stat?"), QStringLiteral("IDLE"));
        QCOMPARE(f.emu->ask("source", "freq?").toDouble(), 400.0);
        QCOMPARE(f.emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // A link that drops during a test ends the run at once with a message, never as completed.
    void droppedLinkEndsTheRun_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("fault");
        QTest::newRow("LAN, link closed") << int(IF_LAN) << "close";
        QTest::newRow("GPIB, replies dropped") << int(IF_GPIB) << "drop";
    }
    void droppedLinkEndsTheRun()
    {
        QFETCH(int, link);
        QFETCH(QString, fault);
        QVERIFY(f.ConnectSource(link, true, {"fwtest.ms=60000"}));
        f.Open();
        f.w->c->chkNormal[0]->setChecked(true);
        f.w->c->chkNormal[1]->setChecked(true);
        f.DuringRun([&] { return TestInProgress(*f.w) || f.w->SimpleText().startsWith("Execution count down"); },
                    [&] {
                        QVERIFY(f.emu->setFault(EmulatorEndpoint(link).section(':', 0, 0), fault, 0, 0));
                    });
        QElapsedTimer t;
        t.start();
        f.Run();
        QVERIFY(t.elapsed() < 30000);
        QVERIFY(!f.Settled().contains("ms704:norm:ssl:high"));
        QCOMPARE(gMS704Runner.Report.Status, QStringLiteral("SOURCE STOPPED ANSWERING"));
        QCOMPARE(gMS704Runner.Report.EndTime, QStringLiteral("NONE"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Test sequence stopped: the source stopped answering..."));
        QVERIFY(!MsgBoxSeam::shown().isEmpty());
        QVERIFY2(MsgBoxSeam::shown().last().prompt.contains(
                     QLatin1String("\r\nThe test sequence was stopped during 'ms704:norm:ssl:nom'.")),
                 qPrintable(MsgBoxSeam::shown().last().prompt));
        QVERIFY(f.w->cmdStart->isEnabled());
        QVERIFY(f.w->fraTestMode[0]->isEnabled());
    }

    // Monitor readings that do not come while the firmware's test runs and answers its state
    // polls: a value no source gives, garbage, or silence. Nothing of them is logged or shown as
    // a number; three passes without them end the run, which names the reading, tells the
    // source to abort and is not recorded as completed. The EUT measurement before the run files
    // nothing it did not get either.
    void monitorReadingsThatDoNotCome_data()
    {
        QTest::addColumn<QString>("reply");      // empty: no reply at all
        QTest::addColumn<QString>("match");      // the messages answered so (silence: that begin so)
        QTest::addColumn<int>("box");            // the monitor box without a number: txtVOut 0..2, 3 txtFOut
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("eutNamed");   // what the EUT measurement before the run lacked
        const QString voltages = QStringLiteral("the voltage of phase A; the voltage of phase B; the voltage of phase C");
        QTest::newRow("phase A at 1e30 V") << "1e30" << "meas:volt:ac?" << 0 << "the voltage of phase A" << voltages;
        QTest::newRow("phases B and C not a number") << "9.91e37" << "fetc:volt:ac?" << 1
                                                     << "the voltage of phase B and the voltage of phase C" << QString();
        QTest::newRow("1e30 Hz") << "1e30" << "fetc:freq?" << 3 << "the frequency" << "the frequency";
        QTest::newRow("voltages garbled") << "115x" << "volt:ac?" << 2
            << "the voltage of phase A, the voltage of phase B and the voltage of phase C" << voltages;
        QTest::newRow("phase A silent") << QString() << "inst:nsel 1;" << 0 << "the voltage of phase A" << QString();
    }
    void monitorReadingsThatDoNotCome()
    {
        QFETCH(QString, reply);
        QFETCH(QString, match);
        QFETCH(int, box);
        QFETCH(QString, named);
        QFETCH(QString, eutNamed);
        QVERIFY(f.ConnectSource(IF_LAN, true, {"fwtest.ms=60000"}));
        f.emu->ask("source", "ms704:gro TAC");
        UseLanLinkOf(*f.emu);
        f.Open();
        QVERIFY(f.w->c->optPowerGroup[GROUP_TAC]->isChecked());
        f.w->c->chkNormal[0]->setChecked(true);
        QVERIFY(reply.isEmpty() ? f.emu->setFault("tcp", "drop", 0, 0, match) : f.emu->setAnswer("tcp", reply, match));
        QElapsedTimer t;
        t.start();
        f.Run();
        QVERIFY(t.elapsed() < 30000);

        const FirmwareReportRec &r = gMS704Runner.Report;
        QCOMPARE(r.Status, QStringLiteral("NO READINGS FROM SOURCE"));
        QCOMPARE(r.EndTime, QStringLiteral("NONE"));
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Test sequence stopped: no readings came from the source..."));
        QLineEdit *const monitor[4] = {f.w->c->txtVOut[0], f.w->c->txtVOut[1], f.w->c->txtVOut[2], f.w->c->txtFOut};
        QCOMPARE(monitor[box]->text(), kNoReadingShown);
        // Every line of the log would have held the reading that did not come: none is written.
        QVERIFY(QFile::exists(f.ReportsPath("MS704_Meas_Log.txt")));
        QCOMPARE(LogLines(f.ReportsPath("MS704_Meas_Log.txt")), QStringList());
        QCOMPARE(MsgBoxSeam::shown().size(), eutNamed.isEmpty() ? 1 : 2);
        QCOMPARE(MsgBoxSeam::lastPrompt(), "No reading of " + named + " came from the source.\r\nThe test sequence "
                                           "was stopped during 'ms704:norm:ssl:nom'." + kAbortToldText);
        if (!eutNamed.isEmpty()) {
            QCOMPARE(MsgBoxSeam::shown().first().prompt,
                     "Error in AcquireMeasData\r\nNo reading of " + eutNamed + " came from the source.\r\n"
                     "The measurement file MeasData_400_Hz.txt was not written.");
            QVERIFY(!QFile::exists(f.ReportsPath("MeasData_400_Hz.txt")));
        } else {
            QVERIFY(QFile::exists(f.ReportsPath("MeasData_400_Hz.txt")));
        }
        // Told to abort, and not set back to its frequency as a completed run is.
        QCOMPARE(f.RunCommands().last(), QStringLiteral("ABORT"));
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*f.emu, "ms704:stat?"), QStringLiteral("IDLE"), kSourceSettlesMs);
        QVERIFY(f.w->cmdStart->isEnabled());
    }

    // The estimate: the cycle counts a repeated test four times, a missing durations file one
    // second a test, a day or more shows its hours of the day and the date of the end.
    void estimate_data()
    {
        QTest::addColumn<bool>("cycle");
        QTest::addColumn<QList<int>>("ticked");     // test indexes, Normal group
        QTest::addColumn<int>("seconds");           // each ticked test's duration, 0: no file
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("days");
        QTest::newRow("cycled modulation") << true << QList<int>{5} << 30 << "00:02:00" << 0;
        QTest::newRow("cycle box, test not cycled") << true << QList<int>{0} << 30 << "00:00:30" << 0;
        QTest::newRow("no cycle") << false << QList<int>{5} << 30 << "00:00:30" << 0;
        QTest::newRow("no durations file") << false << QList<int>{0, 1, 2} << 0 << "00:00:03" << 0;
        QTest::newRow("25 hours") << false << QList<int>{0, 1, 2} << 30000 << "01:00:00" << 1;
    }
    void estimate()
    {
        QFETCH(bool, cycle);
        QFETCH(QList<int>, ticked);
        QFETCH(int, seconds);
        QFETCH(QString, total);
        QFETCH(int, days);
        if (seconds > 0)
            f.WriteDurations(GROUP_TVF, {{0, seconds}, {1, seconds}, {2, seconds}, {5, seconds}});
        const QDateTime now(QDate(2026, 3, 2), QTime(10, 0, 0));
        ClockSeam::setFixed(now);
        f.Open();
        Click(f.w->c->optPowerGroup[GROUP_TVF]);
        if (cycle)
            Click(f.w->c->chkVarFreqRepeat);
        f.w->tabSections->setCurrentIndex(2);
        for (int i : ticked)
            Click(f.w->c->chkNormal[size_t(i)]);
        const QStringList lines = f.w->lblTestTime->text().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[1], QStringLiteral("Total:   ") + total);
        QCOMPARE(lines[3], QStringLiteral("Date: ") + QLocale().toString(now.date().addDays(days), QLocale::ShortFormat));
    }

    // Without a link a test takes its duration and one second more; the cycle sets the
    // programmed frequency, and an Abort during it leaves that at 400 Hz with no restore.
    void simulation()
    {
        gWaitTimeScale = 0.005;
        f.WriteDurations(GROUP_TVF, {{5, 10}, {6, 10}});
        f.Open();
        Click(f.w->c->optPowerGroup[GROUP_TVF]);
        Click(f.w->c->optTestFreq[FREQ_600]);
        QCOMPARE(gSteadyState.Frequency, 600.0f);
        Click(f.w->c->chkVarFreqRepeat);
        f.w->c->chkNormal[5]->setChecked(true);
        f.w->c->chkNormal[6]->setChecked(true);
        QStringList frequencies;
        connect(f.w->c->txtFOut, &QLineEdit::textChanged, this, [&](const QString &t) {
            if (frequencies.isEmpty() || frequencies.last() != t)
                frequencies << t;
        });
        const QString third = QLocale().toString(600.0, 'f', 1) + QStringLiteral(" Hz");
        f.DuringRun([&] { return f.w->c->lblFNom->text() == third; },
                    [&] { QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton); });
        QElapsedTimer t;
        t.start();
        f.Run();
        // Two full steps of 11 passes each before the Abort, one pass for each step after it.
        QVERIFY(t.elapsed() >= qint64(22 * 1000 * gWaitTimeScale));
        QCOMPARE(frequencies.mid(0, 4), (QStringList{"600.0", "400.0", "360.0", "600.0"}));
        QCOMPARE(gSteadyState.Frequency, 400.0f);
        QCOMPARE(gMS704Runner.Report.Status, QStringLiteral("USER ABORT"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }
};

QTEST_MAIN(TestMS704Runner)
#include "tst_ms704_runner.moc"
