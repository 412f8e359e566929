// The pause owed to the source after a command, and the count of commands sent.
#include "link/Pacing.h"

#include <QString>

#include <chrono>

#include "link/Waits.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point s_notBefore{};   // no message before this moment
quint64 s_commands = 0;

} // namespace

void OweSourcePause(double ms)
{
    const double ns = ms * gWaitTimeScale * 1e6;
    if (!(ns > 0))
        return;
    // Bounded far beyond any pause the station owes, so the sum cannot overflow.
    const auto until = Clock::now() + std::chrono::nanoseconds(ns < 3.6e12 ? qint64(ns) : qint64(3.6e12));
    if (until > s_notBefore)
        s_notBefore = until;
}

void SettleSourcePause()
{
    s_notBefore = Clock::time_point{};
}

void PayOwedSourcePause()
{
    const auto left = s_notBefore - Clock::now();
    if (left > Clock::duration::zero())
        SleepNs(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
}

void BeforeSourceMessage(const QString &message)
{
    PayOwedSourcePause();
    if (!message.contains(QLatin1Char('?')))
        ++s_commands;
}

quint64 SourceCommandsSent()
{
    return s_commands;
}

void ResetSourcePace()
{
    s_notBefore = Clock::time_point{};
    s_commands = 0;
}
