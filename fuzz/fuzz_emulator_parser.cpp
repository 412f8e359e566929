// The emulator's SCPI parser: any message, any sequence of messages, ends; a reply is empty or
// one line; the error queue stays bounded and well formed; no setting takes a value that is no
// number.
#include "FuzzSupport.h"

#include "Instrument.h"
#include "Profile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Profile profile = [] {
        Profile p;
        p.set(QStringLiteral("options"), QStringLiteral("NOUT,ADV,LAN"));
        p.set(QStringLiteral("phase.count"), QStringLiteral("3"));
        return p;
    }();
    Instrument source(KIND_SOURCE, profile);
    for (const QByteArray &message : InputLines(data, size)) {
        const QByteArray reply = source.execute(message);
        FUZZ_CHECK(reply.isEmpty() || (reply.endsWith('\n') && reply.indexOf('\n') == reply.size() - 1));
        FUZZ_CHECK(source.state.errorQueue.size() <= 30);
        for (const QString &e : source.state.errorQueue) {
            bool ok = false;
            FUZZ_CHECK(e.section(QLatin1Char(','), 0, 0).toInt(&ok) < 0 && ok);
        }
        const ResetSettings &s = source.state.settings;
        FUZZ_CHECK(std::isfinite(s.frequency) && std::isfinite(s.rangeVolts) && std::isfinite(s.protectionDelay));
        for (const PhaseOutput &p : s.phases)
            FUZZ_CHECK(std::isfinite(p.voltage) && std::isfinite(p.current) && std::isfinite(p.phase)
                       && std::isfinite(p.clipThd) && std::isfinite(p.dcVoltage));
    }
    return 0;
}
