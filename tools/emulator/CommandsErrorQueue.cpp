// Errors the source holds from power-on: the profile key "error.queue" lists them as
// "code:text" entries separated by '|' (e.g. "-113:Undefined header|-222:Data out of range"),
// so a test can read a queue of known content on any link. *RST leaves the queue alone, as the
// real source does.
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

const RegisterResetHook errorsAtPowerOn([](InstrumentState &s, const Profile &p) {
    static bool seeded = false;   // power-on only, not on *RST
    if (seeded || s.kind != KIND_SOURCE)
        return;
    seeded = true;
    const QStringList entries = p.text(QStringLiteral("error.queue")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        const QString code = (colon < 0 ? entry : entry.left(colon)).trimmed();
        const QString text = colon < 0 ? QString() : entry.mid(colon + 1).trimmed();
        s.errorQueue << QStringLiteral("%1,\"%2\"").arg(code, text);
    }
});

} // namespace
