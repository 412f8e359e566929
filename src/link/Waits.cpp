// Waits and timing. The waits run on a monotonic clock, so neither midnight nor the wrap of a
// system tick counter can make one end early or never.
#include "link/Waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>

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

} // namespace

void DelayMs(float ms)
{
    QElapsedTimer t;
    t.start();
    const qint64 end = scaledNs(ms);
    // Sleeps through all but the last millisecond, so a long wait holds no core, then ends with
    // the first tick after start + ms: strictly greater, so 0 ms still spins a little.
    constexpr qint64 kSpinNs = 1000000;
    for (qint64 left = end - t.nsecsElapsed(); left > 2 * kSpinNs; left = end - t.nsecsElapsed())
        QThread::usleep(static_cast<unsigned long>((left - kSpinNs) / 1000));
    while (t.nsecsElapsed() <= end) {
    }
}

void WaitSeconds(float s)
{
    QElapsedTimer t;
    t.start();
    const qint64 end = scaledNs(double(s) * 1000.0);
    do {
        processEventsOnce();
    } while (t.nsecsElapsed() <= end);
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
    do {
        processEventsOnce();
    } while (t.nsecsElapsed() < end && abort == 0);
}

void WaitMs(float ms)
{
    float seconds = ms / 1000.0f;
    int abort = 0;
    WaitWithAbort(seconds, abort);
}
