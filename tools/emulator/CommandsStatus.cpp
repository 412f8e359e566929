// IEEE-488.2 status and self-test queries that the interface dialog's terminal offers: the
// standard event status register, the status byte and the self test.
//
// Profile keys of the self test: selftest.result (its answer, "0" a pass; any other answer also
// queues -330 "Self-test failed"), selftest.ms (how long the test runs before it answers; the
// source answers nothing else meanwhile), selftest.silent (1: the test never answers).
#include <QThread>

#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

// Event status bits summarised from the errors still queued: command errors (-1xx) set bit 5,
// execution errors (-2xx) bit 4, device-dependent and query errors (-3xx, -4xx) bits 3 and 2.
int EventStatus(const InstrumentState &s)
{
    int esr = 0;
    for (const QString &e : s.errorQueue) {
        const int code = e.section(QLatin1Char(','), 0, 0).toInt();
        if (code <= -100 && code > -200)
            esr |= 32;
        else if (code <= -200 && code > -300)
            esr |= 16;
        else if (code <= -300 && code > -400)
            esr |= 8;
        else if (code <= -400 && code > -500)
            esr |= 4;
    }
    return esr;
}

const CommandArea statusCommands(KIND_ANY, {
    {"*ESR?", 0, 0, [](Call &c) { c.reply(QString::number(EventStatus(c.state))); }},
    // Bit 2: the error queue holds something; bit 5: an event status bit is set.
    {"*STB?", 0, 0, [](Call &c) {
         int stb = c.state.errorQueue.isEmpty() ? 0 : 4;
         if (EventStatus(c.state))
             stb |= 32;
         c.reply(QString::number(stb));
     }},
    {"*TST?", 0, 0, [](Call &c) {
         const int ms = c.profile.integer(QStringLiteral("selftest.ms"), 0);
         if (ms > 0)
             QThread::msleep(ulong(ms));
         if (c.profile.integer(QStringLiteral("selftest.silent"), 0) != 0)
             return;
         const QString result = c.profile.text(QStringLiteral("selftest.result"), QStringLiteral("0"));
         if (!result.startsWith(QLatin1Char('0')))
             c.error(-330, QStringLiteral("Self-test failed"));
         c.reply(result);
     }},
});

} // namespace
