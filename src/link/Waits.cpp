// Waits and timing. The waits run on a monotonic clock, so neither midnight nor the wrap of a
// system tick counter can make one end early or never.
#include "link/Waits.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

double gWaitTimeScale = 1.0;

namespace {

qint64 scaledNs(double ms)
{
    const double ns = ms * gWaitTimeScale * 1e6;
    if (!(ns > 0))
        return 0;
    // Far beyond any wait the station makes (about 290 years), and never an overflow.
    return ns < 9e18 ? static_cast<qint64>(ns) : Q_INT64_C(9000000000000000000);
}

void processEventsOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Sleeps until a window event comes or the end, whichever is first, and runs what came. A timer
// set for the end wakes the thread when nothing else does; without an event dispatcher (no
// application object) the thread simply sleeps to the end.
void sleepUntilEvent(const QElapsedTimer &t, qint64 end)
{
    const qint64 left = end - t.nsecsElapsed();
    if (left <= 0)
        return;
    if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance()) {
        SleepNs(left);
        return;
    }
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    // Whole milliseconds, rounded up: a timer that fired before the end would only wake the
    // thread to sleep again.
    wake.start(int(std::min<qint64>((left + 999999) / 1000000, std::numeric_limits<int>::max())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

void SleepNs(qint64 ns)
{
    if (ns <= 0)
        return;
    // The thread sleeps on the monotonic clock; the system wakes it within its timer slack (tens
    // of microseconds), and a wake-up before the deadline (a signal) sleeps again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns);
    while (std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_until(deadline);
}

void DelayMs(float ms)
{
    SleepNs(scaledNs(ms));
}

void WaitSeconds(float s)
{
    QElapsedTimer t;
    t.start();
    const qint64 end = scaledNs(double(s) * 1000.0);
    for (;;) {
        processEventsOnce();
        if (t.nsecsElapsed() > end)
            break;
        sleepUntilEvent(t, end);
    }
}

float ElapsedSeconds(float now, float start)
{
    const float d = now - start;
    if (d >= 0)
        return d;
    return (86400.0f - start) + now;
}

float SecondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
}

void WaitWithAbort(float &seconds, int &abort)
{
    QElapsedTimer t;
    t.start();
    const qint64 end = scaledNs(double(seconds) * 1000.0);
    for (;;) {
        processEventsOnce();
        if (t.nsecsElapsed() >= end || abort != 0)
            break;
        sleepUntilEvent(t, end);
    }
}

void WaitMs(float ms)
{
    float seconds = ms / 1000.0f;
    int abort = 0;
    WaitWithAbort(seconds, abort);
}
