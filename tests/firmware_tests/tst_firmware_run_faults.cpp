// The firmware test windows (DO-160 section 16, MIL-STD-704 D to F, MS704) against a source that
// fails as their run polls its first test: the link dropped, replies dropped, garbage replies, one reply 3 s
// late; and the engineer who closes the window mid-run or starts it twice. Each row checks the
// record, the message, the seconds to the end and the state the firmware test was left in. Then
// the end of a run against a link closed there once or for good and an error queue answered with
// garbage: the run completes over a link made again, or its record, status and box say why not.
#include <QFile>
#include <QtTest>

#include "MS704Fixture.h"
#include "Do160Fixture.h"
#include "Mil704Fixture.h"
#include "link/CommandLayer.h"
#include "support/RunFaults.h"

namespace {

constexpr double kBoundSeconds = 30;

// What a row does to the run: one of the faults, or the engineer's close or second start.
enum class RunCase { Fault, Close, StartTwice };

void AddRows()
{
    QTest::addColumn<int>("runCase");
    QTest::addColumn<int>("fault");
    for (RunFault fault : AllRunFaults())
        QTest::newRow(RunFaultName(fault)) << int(RunCase::Fault) << int(fault);
    QTest::newRow("closed mid-run") << int(RunCase::Close) << 0;
    QTest::newRow("started twice") << int(RunCase::StartTwice) << 0;
}

// The status poll's query of each window, which the late reply answers.
template <class F> QString PollQuery();
template <> QString PollQuery<Do160Fixture>() { return QStringLiteral("*OPC?"); }
template <> QString PollQuery<Mil704Fixture>() { return QStringLiteral("*OPC?"); }
template <> QString PollQuery<MS704Fixture>() { return QStringLiteral("ms704:stat?"); }

FirmwareReportRec &Record(const Do160Fixture &) { return gDo160Runner.Report; }
FirmwareReportRec &Record(const Mil704Fixture &) { return gMil704Runner.Report; }
FirmwareReportRec &Record(const MS704Fixture &) { return gMS704Runner.Report; }

// The source's own view of its firmware test: "+1" / "IDLE" once none runs.
QString TestState(MS704Fixture &f) { return SourceState(*f.emu, QStringLiteral("ms704:stat?")); }
template <class F> QString TestState(F &f) { return SourceState(*f.emu, QStringLiteral("*OPC?")); }
QString Idle(const MS704Fixture &) { return QStringLiteral("IDLE"); }
template <class F> QString Idle(const F &) { return QStringLiteral("+1"); }

template <class F> bool Busy(F &f)
{
    return TestInProgress(*f.w) || f.w->SimpleText().startsWith(QLatin1String("Execution count down"));
}

// One row against an opened window whose first two tests are ticked (only the first in the late
// row); command is the first test's command. A firmware test lasts a minute; in the late row it
// lasts long enough for the polls after the late reply to find the source answering again.
template <class F> void RunRow(F &f, RunCase runCase, RunFault fault, const QString &command, const QString &second)
{
    const bool late = runCase == RunCase::Fault && fault == RunFault::Late;
    FirmwareReportRec &record = Record(f);
    if (runCase == RunCase::Close || runCase == RunCase::StartTwice) {
        bool closedAtOnce = true;
        bool startable = false;
        f.DuringRun([&] { return Busy(f); },
                    [&] {
                        if (runCase == RunCase::Close) {
                            f.w->close();
                            closedAtOnce = !f.w->isVisible();
                            return;
                        }
                        // Neither Start nor Run > All can be reached; triggered anyway, they do nothing.
                        startable = f.w->cmdStart->isEnabled() || f.w->mnuRAll->isEnabled();
                        QTest::mouseClick(f.w->cmdStart, Qt::LeftButton);
                        f.w->mnuRAll->trigger();
                        QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton);
                    });
        f.Run();
        QCOMPARE(record.Status, QStringLiteral("USER ABORT"));
        QCOMPARE(SettledTraffic(*f.emu, IF_LAN).count(command), 1);
        QVERIFY(!SettledTraffic(*f.emu, IF_LAN).contains(second));
        QTRY_COMPARE_WITH_TIMEOUT(TestState(f), Idle(f), kSourceSettlesMs);
        if (runCase == RunCase::Close)
            QVERIFY2(!closedAtOnce && !f.w->isVisible(), "the window goes once its run has unwound");
        else
            QVERIFY(!startable && f.w->cmdStart->isEnabled());
        return;
    }

    // The first status poll once the first test was started.
    const FaultyRun run = RunWithFault(*f.emu, fault, {PollQuery<F>(), command}, f.w.get(), [&] { f.Run(); },
                                       [&] { return f.w->cmdStart->isEnabled(); }, kBoundSeconds,
                                       [&] { QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton); });
    VerifyRunEnded(run, RunFault(fault));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(TestState(f), Idle(f), kSourceSettlesMs);
    if (late) {
        QCOMPARE(record.Status, QStringLiteral("COMPLETED"));
        QVERIFY(record.EndTime != QLatin1String("NONE"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        return;
    }
    QCOMPARE(record.Status, QStringLiteral("SOURCE STOPPED ANSWERING"));
    QCOMPARE(record.EndTime, QStringLiteral("NONE"));
    QCOMPARE(f.w->SimpleText(), QStringLiteral("Test sequence stopped: the source stopped answering..."));
    QCOMPARE(MsgBoxSeam::shown().size(), 1);
    QCOMPARE(MsgBoxSeam::shown()[0].prompt, RunFaultReason(fault) + QStringLiteral("\r\nThe test sequence was stopped during '")
                                                + command + QStringLiteral("'.") + kAbortToldText);
    QVERIFY(!SettledTraffic(*f.emu, IF_LAN).contains(second));
    QVERIFY(f.w->cmdStart->isEnabled());
}

// What meets the end of a run (a test's error-queue read, or the MS704 window's frequency put
// back): the link closed at it once, closed for good, or error-queue reads answered with garbage;
// or garbage already at the read that checks that the source took the test's command.
enum class EndFault { ClosedOnce, ClosedForGood, QueueGarbage, QueueGarbageAtCommand };

void AddEndRows()
{
    QTest::addColumn<int>("endFault");
    QTest::newRow("link closed once") << int(EndFault::ClosedOnce);
    QTest::newRow("link closed for good") << int(EndFault::ClosedForGood);
    QTest::newRow("error queue garbage") << int(EndFault::QueueGarbage);
    QTest::newRow("error queue garbage after the command") << int(EndFault::QueueGarbageAtCommand);
}

// Arms fault before the run at the end message: the first message beginning with end (skip of
// them let pass) once the test's command has gone to the source.
bool ArmEndFault(Emulator &emu, EndFault fault, const QString &command, const QString &end, int skip)
{
    const QString tcp = QStringLiteral("tcp");
    switch (fault) {
    case EndFault::ClosedOnce:
        return emu.setFault(tcp, QStringLiteral("close"), 0, 1, end, skip, command);
    case EndFault::ClosedForGood:
        // Every message from the end on closes the link, also those over a link made again.
        return emu.setFault(tcp, QStringLiteral("close"), 0, 0, end, skip, command);
    case EndFault::QueueGarbage: {
        // An end that is no queue read itself wakes the fault for the read after it.
        const QString query = QStringLiteral("syst:err?");
        return end == query ? emu.setFault(tcp, QStringLiteral("garbage"), 0, 0, query, skip, command)
                            : emu.setFault(tcp, QStringLiteral("garbage"), 0, 0, query, 0, command, end);
    }
    case EndFault::QueueGarbageAtCommand:
        return emu.setFault(tcp, QStringLiteral("garbage"), 0, 0, QStringLiteral("syst:err?"), 0, command);
    }
    return false;
}

// One run of the window's single ticked test (command) against fault at its end. Closed once:
// the link is made again, the end sent again over it (end twice after the command) and the run
// completes. Otherwise the run is not completed, and the status bar and one box name the lost
// link or the unread queue and say that the source could not be put back; an unread queue right
// after the command stops the test ("ABORT") as the run gives up on a source.
template <class F> void RunEndRow(F &f, EndFault fault, const QString &command, const QString &end, int skip)
{
    QVERIFY(ArmEndFault(*f.emu, fault, command, end, skip));
    f.Run();
    QVERIFY2(f.emu->faultsFired() > 0, "the run never met its fault");
    FirmwareReportRec &record = Record(f);
    QStringList traffic = SettledTraffic(*f.emu, IF_LAN);
    traffic = traffic.mid(traffic.indexOf(command));
    QTRY_COMPARE_WITH_TIMEOUT(TestState(f), Idle(f), kSourceSettlesMs);
    QVERIFY(f.w->cmdStart->isEnabled());
    if (fault == EndFault::ClosedOnce) {
        QCOMPARE(traffic.count(end), skip + 2);
        QCOMPARE(record.Status, QStringLiteral("COMPLETED"));
        QVERIFY(record.EndTime != QLatin1String("NONE"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        return;
    }
    const bool garbage = fault == EndFault::QueueGarbage || fault == EndFault::QueueGarbageAtCommand;
    const bool atCommand = fault == EndFault::QueueGarbageAtCommand;
    QCOMPARE(record.Status, garbage ? QStringLiteral("ERROR QUEUE NOT READ") : QStringLiteral("SOURCE NOT PUT BACK"));
    QCOMPARE(traffic.count(QStringLiteral("ABORT")), atCommand ? 1 : 0);
    QCOMPARE(record.EndTime, QStringLiteral("NONE"));
    QCOMPARE(MsgBoxSeam::shown().size(), 1);
    const QString box = MsgBoxSeam::shown()[0].prompt;
    QVERIFY2(box.startsWith(garbage ? kErrorQueueUnreadText
                                    : QStringLiteral("The connection to the AC source was lost (IP# 127.0.0.1).")),
             qPrintable(box));
    QVERIFY2(box.endsWith(atCommand ? QStringLiteral("\r\nThe test sequence was stopped during '") + command
                                          + QStringLiteral("'.") + kAbortToldText
                                    : QStringLiteral(" The source could not be put back: check it before the next run.")),
             qPrintable(box));
    QCOMPARE(f.w->SimpleText(), QString(box).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
}

} // namespace

class TestFirmwareRunFaults : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MsgBoxSeam::reset(); }

    void do160_data() { AddRows(); }
    void do160()
    {
        QFETCH(int, runCase);
        QFETCH(int, fault);
        const bool late = RunCase(runCase) == RunCase::Fault && RunFault(fault) == RunFault::Late;
        Do160Fixture f;
        f.Reset();
        // "*OPC?" answers 0 while a test runs: the late row's test outlasts five polls of 2 s.
        QVERIFY(f.Connect(IF_LAN, {late ? "fwtest.ms=12000" : "fwtest.ms=60000", "fwtest.opc.busy=1"}));
        UseLanLinkOf(*f.emu);
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[1]->setChecked(!late);
        RunRow(f, RunCase(runCase), RunFault(fault), "*OPC;:DO160:NORM:VOLT_FREQ:MIN", "*OPC;:DO160:NORM:VOLT_FREQ:MAX");
        f.w.reset();
        f.Reset();
    }

    void mil704_data() { AddRows(); }
    void mil704()
    {
        QFETCH(int, runCase);
        QFETCH(int, fault);
        const bool late = RunCase(runCase) == RunCase::Fault && RunFault(fault) == RunFault::Late;
        Mil704Fixture f;
        f.Reset();
        QVERIFY(f.Connect(IF_LAN, {late ? "fwtest.ms=12000" : "fwtest.ms=60000", "fwtest.opc.busy=1",
                                   "answer.mil704:vers?=F"}));
        UseLanLinkOf(*f.emu);
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[1]->setChecked(!late);
        RunRow(f, RunCase(runCase), RunFault(fault), "*OPC;:MIL704:SST:VOLT:LEV", "*OPC;:MIL704:SST:VOLT:MOD");
        f.w.reset();
        f.Reset();
    }

    // The end of a DO-160 or MIL-STD-704 test is its last error-queue read (the first after the
    // command only checks that the source took it).
    void do160End_data() { AddEndRows(); }
    void do160End()
    {
        QFETCH(int, endFault);
        Do160Fixture f;
        f.Reset();
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=1000"}));
        UseLanLinkOf(*f.emu);
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        RunEndRow(f, EndFault(endFault), "*OPC;:DO160:NORM:VOLT_FREQ:MIN", "syst:err?", 1);
        f.w.reset();
        f.Reset();
    }

    // Abort whose error-queue read is answered with garbage: the box names the unread queue
    // beside the abort's own message; the test's end meets the same garbage and says so in the
    // status bar and the record, without a second box.
    void do160AbortWithUnreadQueue()
    {
        Do160Fixture f;
        f.Reset();
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=60000", "fwtest.opc.busy=1"}));
        UseLanLinkOf(*f.emu);
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        // Asleep until the Abort after the test's command (the run's set-up begins with one too).
        QVERIFY(f.emu->setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 0, QStringLiteral("syst:err?"), 0,
                                QStringLiteral("*OPC;:DO160:NORM:VOLT_FREQ:MIN"), QStringLiteral("ABORT")));
        // Between two polls: an Abort during a query goes out unchecked, after the reply.
        f.DuringRun([&] { return TestInProgress(*f.w) && !QueryUnderWay(); },
                    [&] { QTest::mouseClick(f.w->cmdAbort, Qt::LeftButton); });
        f.Run();
        QVERIFY2(f.emu->faultsFired() > 0, "the run never met its fault");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString box = MsgBoxSeam::shown()[0].prompt;
        QVERIFY2(box.startsWith(kErrorQueueUnreadText), qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral("\r\nCOMMAND ERROR : Failed to ABORT DO160 Test for phase.")), qPrintable(box));
        QCOMPARE(gDo160Runner.Report.Status, QStringLiteral("ERROR QUEUE NOT READ"));
        QCOMPARE(gDo160Runner.Report.EndTime, QStringLiteral("NONE"));
        QVERIFY(f.w->SimpleText().startsWith(kErrorQueueUnreadText));
        QTRY_COMPARE_WITH_TIMEOUT(TestState(f), Idle(f), kSourceSettlesMs);
        f.w.reset();
        f.Reset();
    }

    void mil704End_data() { AddEndRows(); }
    void mil704End()
    {
        QFETCH(int, endFault);
        Mil704Fixture f;
        f.Reset();
        QVERIFY(f.Connect(IF_LAN, {"fwtest.ms=1000", "answer.mil704:vers?=F"}));
        UseLanLinkOf(*f.emu);
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        RunEndRow(f, EndFault(endFault), "*OPC;:MIL704:SST:VOLT:LEV", "syst:err?", 1);
        f.w.reset();
        f.Reset();
    }

    // The MS704 run ends by putting the source's frequency back, after the measurement.
    void ms704End_data() { AddEndRows(); }
    void ms704End()
    {
        QFETCH(int, endFault);
        MS704Fixture f;
        f.ResetMS704();
        QVERIFY(f.ConnectSource(IF_LAN, true, {"fwtest.ms=1000"}));
        UseLanLinkOf(*f.emu);
        f.Open();
        f.w->c->chkNormal[0]->setChecked(true);
        RunEndRow(f, EndFault(endFault), "ms704:norm:ssl:nom", "freq 400.0", 0);
        QCOMPARE(SourceState(*f.emu, QStringLiteral("freq?")).toDouble(), 400.0);
        f.w.reset();
        gMS704Folder.clear();
        f.Reset();
    }

    // The MS704 window also keeps its monitor log: a line for each reading made, none for a
    // reading the source never gave.
    void ms704_data() { AddRows(); }
    void ms704()
    {
        QFETCH(int, runCase);
        QFETCH(int, fault);
        const bool late = RunCase(runCase) == RunCase::Fault && RunFault(fault) == RunFault::Late;
        MS704Fixture f;
        f.ResetMS704();
        QVERIFY(f.ConnectSource(IF_LAN, true, {late ? "fwtest.ms=5000" : "fwtest.ms=60000"}));
        UseLanLinkOf(*f.emu);
        f.Open();
        f.w->c->chkNormal[0]->setChecked(true);
        f.w->c->chkNormal[1]->setChecked(!late);
        RunRow(f, RunCase(runCase), RunFault(fault), "ms704:norm:ssl:nom", "ms704:norm:ssl:high");
        QFile log(f.ReportsPath(QStringLiteral("MS704_Meas_Log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 6);   // date, time, three voltages, the frequency
            for (int i = 2; i < fields.size(); ++i)
                QVERIFY2(fields[i].toDouble() > 100, qPrintable(line));
        }
        f.w.reset();
        gMS704Folder.clear();
        f.Reset();
    }
};

QTEST_MAIN(TestFirmwareRunFaults)
#include "tst_firmware_run_faults.moc"
