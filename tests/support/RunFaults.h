// The faults a long run meets on its source, armed through the emulator's control channel at a
// query the run repeats: the LAN link dropped, every later reply dropped (a silent source), every
// later reply garbage, or one reply 3 s late. Each run window's fault test takes them as _data rows and
// checks what its run then did: the record, the message, the seconds to its end and the state the
// source was left in, read past the link through the control channel.
#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "link/Globals.h"
#include "link/LanLink.h"
#include "support/Emulator.h"

enum class RunFault { Dropped, Silent, Garbage, Late };

inline const char *RunFaultName(RunFault fault)
{
    switch (fault) {
    case RunFault::Dropped:
        return "link dropped";
    case RunFault::Silent:
        return "replies dropped";
    case RunFault::Garbage:
        return "garbage replies";
    case RunFault::Late:
        return "one reply 3 s late";
    }
    return "";
}

inline const QList<RunFault> &AllRunFaults()
{
    static const QList<RunFault> faults = {RunFault::Dropped, RunFault::Silent, RunFault::Garbage, RunFault::Late};
    return faults;
}

// The _data table of a test that takes every fault: an int column "fault", a row a fault.
inline void AddRunFaultRows()
{
    QTest::addColumn<int>("fault");
    for (RunFault fault : AllRunFaults())
        QTest::newRow(RunFaultName(fault)) << int(fault);
}

// The station's LAN link to emu as the engineer configured it (so that a run that gives up can
// make a dropped connection again), with the standing reply time-out a test keeps short.
inline void UseLanLinkOf(const Emulator &emu, int standingTimeoutMs = 1000)
{
    gIpAddress = QStringLiteral("127.0.0.1");
    gSocketPort = emu.tcpPort();
    SetLanTimeout(standingTimeoutMs);
}

// Where a fault meets a run: the first message beginning with query (a query the run sends again
// and again until it ends: a status poll, a completion poll, a reading) once a message beginning
// with after has gone to the source (empty: from the run's start); each text is a whole header
// there (Emulator::setFault). The fault is armed before the
// run starts, so it meets that query wherever the run has got to, on a busy machine as on a quiet
// one; armed from what the window shows, it could come after the run's last poll was answered.
struct FaultPlace {
    QString query;
    QString after;
};

// Arms fault on the LAN endpoint at place: the link closed as the query arrives; from the query
// on, every reply dropped or every reply garbage; the query's reply 3 s late.
inline bool ArmRunFault(Emulator &emu, RunFault fault, const FaultPlace &place)
{
    const QString tcp = QStringLiteral("tcp");
    switch (fault) {
    case RunFault::Dropped:
        return emu.setFault(tcp, QStringLiteral("close"), 0, 1, place.query, 0, place.after);
    case RunFault::Silent:
        return emu.setFault(tcp, QStringLiteral("drop"), 0, 0, QString(), 0, place.after, place.query);
    case RunFault::Garbage:
        return emu.setFault(tcp, QStringLiteral("garbage"), 0, 0, QString(), 0, place.after, place.query);
    case RunFault::Late:
        return emu.setFault(tcp, QStringLiteral("delay"), 3000, 1, place.query, 0, place.after);
    }
    return false;
}

// Arms the LAN link closed where a run's end meets it: as the first message beginning with
// place.query arrives once place.after has gone (the run can make the link again and send its end
// over it), or with everyTime as every such message arrives (the link made again closes again at
// the same command, so that the end cannot be confirmed).
inline bool ArmEndClosed(Emulator &emu, const FaultPlace &place, bool everyTime)
{
    return emu.setFault(QStringLiteral("tcp"), QStringLiteral("close"), 0, everyTime ? 0 : 1, place.query, 0,
                        place.after);
}

// Injects fault on the LAN endpoint now. A late reply is the next one to a message beginning
// with lateMatch.
inline bool InjectRunFault(Emulator &emu, RunFault fault, const QString &lateMatch)
{
    switch (fault) {
    case RunFault::Dropped:
        return emu.closeLink(QStringLiteral("tcp"));
    case RunFault::Silent:
        return emu.setFault(QStringLiteral("tcp"), QStringLiteral("drop"), 0, 0);
    case RunFault::Garbage:
        return emu.setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 0);
    case RunFault::Late:
        return emu.setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 3000, 1, lateMatch);
    }
    return false;
}

// What the faults have done since they were last cleared: the messages they acted on (FAULT
// FIRED) and the late replies that went out, each after its delay.
struct FaultCounts {
    int fired = 0;
    int lateSent = 0;
};

inline FaultCounts CountFaults(Emulator &emu)
{
    FaultCounts counts;
    counts.fired = emu.faultsFired(nullptr, &counts.lateSent);
    return counts;
}

// Whether fault, armed or injected after the counts before were taken, met the run: the
// emulator counted it acting on a message, and a late reply went out to the station after its
// delay (one still held back, or one whose link closed first, was never waited for). A link
// InjectRunFault dropped at once is counted by nothing; it met whatever was running.
inline bool FaultMetRun(Emulator &emu, RunFault fault, const FaultCounts &before = {})
{
    const FaultCounts now = CountFaults(emu);
    if (fault == RunFault::Late)
        return now.lateSent > before.lateSent;
    return now.fired > before.fired;
}

// What one faulty run did.
struct FaultyRun {
    bool injected = false;      // the fault went in and met the run (a late reply went out late)
    bool ended = false;         // ended() held within the bound
    double seconds = -1;        // from the fault to the end
};

// How long a run may take to reach the place of its fault.
constexpr qint64 kRunMeetsFaultMs = 20000;

// Runs start (the user's click; a run that loops inside it returns when it has ended) with fault
// armed at place before it, then waits for ended() for up to boundSeconds after the fault met the
// run. A run still going then, or one that has not met its fault within kRunMeetsFaultMs, is
// stopped with stop() (the engineer's Abort), so that it fails its row instead of holding the
// test. The faults stay on until the caller clears them (SourceState does). Here the fault is
// armed by arm (true when it went in); the overload below arms fault at place.
inline FaultyRun RunWithFault(Emulator &emu, const std::function<bool()> &arm, QObject *context,
                              const std::function<void()> &start, const std::function<bool()> &ended,
                              double boundSeconds, const std::function<void()> &stop = {})
{
    FaultyRun run;
    if (!arm())
        return run;
    const qint64 boundMs = qint64(boundSeconds * 1000);
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The milliseconds since the fault met the run, as the emulator counts them; -1 before.
    auto sinceFault = [&emu] {
        qint64 ms = -1;
        return emu.faultsFired(&ms) > 0 ? ms : qint64(-1);
    };
    auto outlived = [&] {
        const qint64 ms = sinceFault();
        return ms >= 0 ? ms >= boundMs : sinceStart.elapsed() >= kRunMeetsFaultMs + boundMs;
    };
    QPointer<QTimer> watch = new QTimer(context);
    bool stopped = false;
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        if (ended() || stopped || !outlived())
            return;
        stopped = true;
        if (stop)
            stop();
    });
    watch->start(50);
    start();
    while (!ended() && !outlived())
        QTest::qWait(10);
    delete watch;
    const qint64 ms = sinceFault();
    run.injected = ms >= 0;
    run.ended = ended() && run.injected && ms < boundMs;
    run.seconds = ms / 1000.0;
    return run;
}

inline FaultyRun RunWithFault(Emulator &emu, RunFault fault, const FaultPlace &place, QObject *context,
                              const std::function<void()> &start, const std::function<bool()> &ended,
                              double boundSeconds, const std::function<void()> &stop = {})
{
    FaultyRun run =
        RunWithFault(emu, [&] { return ArmRunFault(emu, fault, place); }, context, start, ended, boundSeconds, stop);
    // A late reply has met the run only once it went out late.
    if (fault == RunFault::Late && !FaultMetRun(emu, fault)) {
        run.injected = false;
        run.ended = false;
    }
    return run;
}

// The same for a run that goes on until it is stopped (logging, repeated capture), which no
// fault can come too late for: fault goes in from the event loop as soon as busy() holds (polled
// every few ms, for up to 20 s), then ended() is waited for as above. The fault has met the run
// when the emulator counted it (FaultMetRun; a dropped link goes at once).
inline FaultyRun RunUntilStoppedWithFault(Emulator &emu, RunFault fault, const QString &lateMatch, QObject *context,
                                          const std::function<bool()> &busy, const std::function<void()> &start,
                                          const std::function<bool()> &ended, double boundSeconds,
                                          const std::function<void()> &stop = {})
{
    auto run = std::make_shared<FaultyRun>();
    auto sinceInjection = std::make_shared<QElapsedTimer>();
    auto poll = new QTimer(context);
    auto deadline = std::make_shared<QDeadlineTimer>(20000);
    auto before = std::make_shared<FaultCounts>();
    QObject::connect(poll, &QTimer::timeout, poll, [=, &emu] {
        if (!busy() && !deadline->hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (deadline->hasExpired() && !busy())
            return;
        *before = CountFaults(emu);
        run->injected = InjectRunFault(emu, fault, lateMatch);
        sinceInjection->start();
        if (stop)
            QTimer::singleShot(int(boundSeconds * 1000), poll->parent(), [ended, stop] {
                if (!ended())
                    stop();
            });
    });
    poll->start(2);
    start();
    QDeadlineTimer bound(qint64(boundSeconds * 1000) + 20000);
    while (!run->injected && !bound.hasExpired() && !ended())
        QTest::qWait(5);
    if (!run->injected)
        return *run;
    const qint64 limit = qint64(boundSeconds * 1000);
    while (!ended() && sinceInjection->elapsed() < limit)
        QTest::qWait(5);
    run->ended = ended() && sinceInjection->elapsed() < limit;
    run->seconds = sinceInjection->elapsed() / 1000.0;
    if (fault != RunFault::Dropped)
        run->injected = FaultMetRun(emu, fault, *before);
    return *run;
}

// Runs action once, from the event loop, as soon as busy() holds (polled every few ms): the
// engineer's click during a run. The poll belongs to context, so it never outlives the window.
inline void WhenBusy(QObject *context, const std::function<bool()> &busy, const std::function<void()> &action)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, busy, action] {
        if (!busy())
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(2);
}

// Why a run over the LAN link of UseLanLinkOf gave up after fault (not a late reply), as its
// message and status begin.
inline QString RunFaultReason(RunFault fault)
{
    return fault == RunFault::Dropped ? QStringLiteral("The connection to the AC source was lost (IP# 127.0.0.1).")
                                      : QStringLiteral("The AC source stopped answering (IP# 127.0.0.1).");
}

// How a run's give-up message ends once its abort went out.
inline const QString kAbortToldText = QStringLiteral(" The source was told to abort; check it before the next run.");

// Checks that the fault went in and the run ended within its bound, and logs how long it took;
// the caller returns when QTest::currentTestFailed().
inline void VerifyRunEnded(const FaultyRun &run, RunFault fault)
{
    QVERIFY2(run.injected, fault == RunFault::Late ? "the late reply never went out to the run after its delay"
                                                   : "the run never met its fault");
    QVERIFY2(run.ended, "the run did not end within its bound");
    qInfo("%s: the run ended %.1f s after the fault", RunFaultName(fault), run.seconds);
}

// How long a check of the source's state waits for it: what the station sent last (the abort)
// may still be on its way to the emulated source when the run has ended, since the control
// channel that reads the state is another connection.
constexpr int kSourceSettlesMs = 10000;

// The source's reply to query read past the link (nothing is logged), every fault cleared first.
inline QString SourceState(Emulator &emu, const QString &query)
{
    emu.clearFaults();
    return emu.ask(QStringLiteral("source"), query);
}
