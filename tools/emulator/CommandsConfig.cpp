// The source's secondary configuration and power-on settings: controller role, THD denominator,
// transient list mode, the LAN settings it reports, what it does when switched on and its
// power-on clock mode.
//
// Profile keys read here: controller (the "syst:cont?" answer, "MASTER" unless given);
// lan.addr, lan.gwad, lan.hbits (user LAN settings), lan.ncon.addr, lan.ncon.gwad,
// lan.ncon.hbits (those of the present network connection, the user ones unless given),
// lan.port (5025); pons.clock (start clock mode: stan, mast or aux); pon (start power-on
// choice: rst or rcl0).
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

bool KnownFrom(Call &c, double revision)
{
    if (c.profile.firmwareRevision() + 1e-9 >= revision)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

// A setting of one of a few words kept in the non-volatile part of the state (*RST keeps it).
struct KeptWord {
    const char *header;
    double firmware;
    QStringList answers;
    QStringList keywords;      // same order as answers
    int InstrumentState::*field;
};

const KeptWord kPowerOn{"OUTPut:PON", 0, {"RST", "RCL0"}, {"RST", "RCL0"}, &InstrumentState::powerOnRecall};
// Above firmware 0.93 only.
const KeptWord kPonsClock{"PONSetup:CLOCk", 0.94, {"STAN", "MAST", "AUX"}, {"STANdard", "MASTer", "AUXiliary"}, &InstrumentState::ponsClock};
const KeptWord kThdMode{"MEASure:THD:MODE", 0.88, {"RMSQ", "FUND"}, {"RMSQuare", "FUNDamental"}, &InstrumentState::thdFundamental};
const KeptWord kListMode{"LIST:MODE", 1.31, {"BOT", "EOT"}, {"BOT", "EOT"}, &InstrumentState::listModeEot};

CommandSpec KeptQuery(const KeptWord &w)
{
    static QList<QByteArray> patterns;
    patterns << QByteArray(w.header) + '?';
    return {patterns.last().constData(), 0, 0, [&w](Call &c) {
                if (KnownFrom(c, w.firmware))
                    c.reply(w.answers.value(c.state.*w.field));
            }};
}

CommandSpec KeptCommand(const KeptWord &w)
{
    return {w.header, 1, 1, [&w](Call &c) {
                int i = 0;
                if (KnownFrom(c, w.firmware) && c.keyword(0, w.keywords, i))
                    c.state.*w.field = i;
            }};
}

// One LAN setting; with the parameter NCON, the one of the present network connection.
CommandSpec LanQuery(const char *pattern, const char *key, const char *fallback)
{
    return {pattern, 0, 1, [key, fallback](Call &c) {
                int i = 0;
                if (c.has(0) && !c.keyword(0, {QStringLiteral("NCONnection")}, i))
                    return;
                const QString user = c.profile.text(QStringLiteral("lan.") + QLatin1String(key), QLatin1String(fallback));
                c.reply(c.has(0) ? c.profile.text(QStringLiteral("lan.ncon.") + QLatin1String(key), user) : user);
            }};
}

const RegisterResetHook configFromProfile([](InstrumentState &s, const Profile &p) {
    // *RST runs this too: only a fresh state takes the profile's power-on settings.
    if (s.configLoaded)
        return;
    s.configLoaded = true;
    const QString clock = p.text(QStringLiteral("pons.clock")).toLower();
    s.ponsClock = clock == QLatin1String("mast") ? 1 : clock == QLatin1String("aux") ? 2 : 0;
    s.powerOnRecall = p.text(QStringLiteral("pon")).compare(QStringLiteral("rcl0"), Qt::CaseInsensitive) == 0 ? 1 : 0;
});

const CommandArea configCommands(KIND_SOURCE, {
    {"SYSTem:CONTroller?", 0, 0, [](Call &c) { c.reply(c.profile.text(QStringLiteral("controller"), QStringLiteral("MASTER"))); }},
    KeptQuery(kThdMode), KeptCommand(kThdMode),
    KeptQuery(kListMode), KeptCommand(kListMode),
    KeptQuery(kPowerOn), KeptCommand(kPowerOn),
    KeptQuery(kPonsClock), KeptCommand(kPonsClock),
    LanQuery("SYSTem:COMMunicate:LAN:ADDRess?", "addr", "192.168.0.50"),
    LanQuery("SYSTem:COMMunicate:LAN:GWADdress?", "gwad", "192.168.0.1"),
    LanQuery("SYSTem:COMMunicate:LAN:HBITs?", "hbits", "8"),
    {"SYSTem:COMMunicate:LAN:PORT?", 0, 0, [](Call &c) { c.reply(c.profile.text(QStringLiteral("lan.port"), QStringLiteral("5025"))); }},
});

} // namespace
