// The source's steady-state output, its limits and options as queries, and its custom
// waveform registers: what the station reads back at start-up and after every change.
//
// Per-phase settings go to the phase chosen by "inst:nsel", or to every phase while the phases
// are coupled ("inst:coup all"); per-phase queries answer for the chosen phase. Firmware older
// than a feature answers its header as undefined, as the real firmware does.
//
// Profile keys read here (besides the core's): limit.freq.high / limit.freq.low ("lim:freq"
// answers, default the frequency range), limit.curr (default limit.curr.max), limit.phase
// (phase-C angle limit: default 120 with three phases, else 0; 180 a split-phase unit),
// phase.fixed (1: a unit whose phase configuration cannot be switched, "FIXED"),
// limit.imp.min / limit.imp.max (17 / 1000), state.range (high: start in the high range),
// waveform.capacity (custom waveform registers, 50; one more definition answers -254),
// waveform.names (comma list of registers defined at power-on; names of digits allowed, as a
// register loaded from the front panel may carry one),
// sync.signal (0: no external sync signal, "freq:mode sens" is refused).
#include "Instrument.h"
#include "Profile.h"
#include "ListSystem.h"
#include "Registry.h"
#include "SourceCurrent.h"

#include <QRegularExpression>

namespace {

// ---------------------------------------------------------------------------------------------
// Profile values
// ---------------------------------------------------------------------------------------------

// Queues "Undefined header" when the firmware is older than the feature.
bool HasFirmware(Call &c, double revision)
{
    if (c.profile.firmwareRevision() + 1e-9 >= revision)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

int PhaseCount(const Profile &p)
{
    return p.integer(QStringLiteral("phase.count"), 1) >= 3 ? 3 : 1;
}

double HighRange(const Profile &p) { return p.number(QStringLiteral("limit.volt.high"), 270); }
double LowRange(const Profile &p) { return p.number(QStringLiteral("limit.volt.low"), 135); }
double FreqMax(const Profile &p) { return p.number(QStringLiteral("limit.freq.max"), 1000); }
double FreqMin(const Profile &p) { return p.number(QStringLiteral("limit.freq.min"), 45); }
double ImpedanceMax(const Profile &p) { return p.number(QStringLiteral("limit.imp.max"), 1000); }
double ImpedanceMin(const Profile &p) { return p.number(QStringLiteral("limit.imp.min"), 17); }
int WaveformCapacity(const Profile &p) { return p.integer(QStringLiteral("waveform.capacity"), 50); }

// Phase-C angle limit: 0 single-phase unit, 120 three-phase unit, 180 split-phase unit.
int PhaseCLimit(const Profile &p)
{
    return p.integer(QStringLiteral("limit.phase"), PhaseCount(p) == 3 ? 120 : 0);
}

// Maximum current of the present range at the chosen phase's voltage: the high range gives half
// the low range's current, and above the model's break voltage the current falls as the
// voltage rises (SourceCurrent.h).
double CurrentMax(const Call &c)
{
    const double low = c.profile.number(QStringLiteral("limit.curr.max"), 10);
    const ResetSettings &s = c.state.settings;
    const double range = s.rangeVolts >= HighRange(c.profile) ? low / 2 : low;
    const double volts = s.phases[qBound(1, s.selectedPhase, 3) - 1].voltage;
    return range * CurrentShareAtVoltage(c.profile, s.rangeVolts, volts);
}

QString Num(double v)
{
    return QString::number(v, 'g', 10);
}


// ---------------------------------------------------------------------------------------------
// Phases
// ---------------------------------------------------------------------------------------------

PhaseOutput &Selected(Call &c)
{
    return c.state.settings.phases[qBound(1, c.state.settings.selectedPhase, 3) - 1];
}

// Applies a per-phase setting to the chosen phase, or to every phase while they are coupled.
template <typename F> void ForTargets(Call &c, F apply)
{
    ResetSettings &s = c.state.settings;
    if (s.coupled) {
        for (int i = 0; i < PhaseCount(c.profile); ++i)
            apply(s.phases[i]);
    } else {
        apply(Selected(c));
    }
}

// A query parameter MAXimum or MINimum; 0 none, 1 max, 2 min; -1 after queuing an error.
int MaxMinParam(Call &c)
{
    if (!c.has(0))
        return 0;
    int idx = 0;
    if (!c.keyword(0, {QStringLiteral("MAXimum"), QStringLiteral("MINimum")}, idx))
        return -1;
    return idx + 1;
}

// ---------------------------------------------------------------------------------------------
// Waveform registers
// ---------------------------------------------------------------------------------------------

const QStringList kBuiltInShapes = {QStringLiteral("SINUSOID"), QStringLiteral("SQUARE"),
                                    QStringLiteral("CSINUSOID")};

bool ValidRegisterName(const QString &name)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Z][A-Z0-9_]{0,11}$"));
    return rule.match(name).hasMatch() && !kBuiltInShapes.contains(name);
}

// The register name of parameter i, upper case; queues -224 when it is not a valid name.
bool RegisterName(Call &c, int i, QString &name)
{
    name = c.string(i).trimmed().toUpper();
    if (ValidRegisterName(name))
        return true;
    c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
    return false;
}

// The register to delete: a register name, or a name of digits in single quotes (unquoted it
// would read as a number).
bool DeletedRegisterName(Call &c, QString &name)
{
    static const QRegularExpression quotedDigits(QStringLiteral("^'([0-9]{1,12})'$"));
    const QRegularExpressionMatch m = quotedDigits.match(QString::fromLatin1(c.params.value(0)));
    if (m.hasMatch()) {
        name = m.captured(1);
        return true;
    }
    return RegisterName(c, 0, name);
}

constexpr int kWaveformPoints = 1024;

// The registers a profile defines at power-on; *RST keeps the registers, so only a fresh state
// takes them.
const RegisterResetHook waveformsFromProfile([](InstrumentState &s, const Profile &p) {
    if (s.waveformsLoaded)
        return;
    s.waveformsLoaded = true;
    for (const QString &n : p.text(QStringLiteral("waveform.names")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = n.trimmed().toUpper();
        if (!name.isEmpty() && !s.waveformNames.contains(name)) {
            s.waveformNames << name;
            s.waveformData[name].clear();
        }
    }
});

} // namespace

QString KnownShape(const InstrumentState &state, const QString &name)
{
    const QString upper = name.trimmed().toUpper();
    for (const QString &s : {QStringLiteral("SINusoid"), QStringLiteral("SQUare"), QStringLiteral("CSINusoid")}) {
        if (Registry::wordMatches(s.toLatin1(), upper.toLatin1()))
            return s.toUpper();
    }
    return state.waveformNames.contains(upper) ? upper : QString();
}

namespace {

// ---------------------------------------------------------------------------------------------
// Settings that take one of a few words
// ---------------------------------------------------------------------------------------------

// A setting whose query answers answers[value] and whose command takes one of keywords, the
// value being the keyword's index modulo the number of answers.
struct WordSetting {
    const char *header;
    double firmware;             // oldest firmware that knows it
    QStringList answers;
    QStringList keywords;
    int ResetSettings::*field;
};

const WordSetting kFreqMode{"[SOURce:]FREQuency:MODE", 0, {"FIX", "SENS", "AUX", "LIST"}, {"FIXed", "SENSe", "AUX", "LIST"}, &ResetSettings::freqMode};
const WordSetting kProtection{"CURRent:PROTection[:STATe]", 0, {"0", "1"}, {"OFF", "ON", "0", "1"}, &ResetSettings::currentProtection};
const WordSetting kSense{"VOLTage:SENSe[:SOURce]", 0, {"INT", "EXT"}, {"INTernal", "EXTernal"}, &ResetSettings::externalSense};
const WordSetting kCoupling{"SENSe:COUPling", 0.97, {"AC", "DC"}, {"AC", "DC"}, &ResetSettings::senseCouplingDc};
const WordSetting kRiMode{"OUTPut:RI:MODE", 0, {"LIVE", "LATC", "OFF"}, {"LIVE", "LATChing", "OFF"}, &ResetSettings::riMode};
const WordSetting kRiLevel{"OUTPut:RI:LEVel", 1.69, {"LOW", "HIGH"}, {"LOW", "HIGH"}, &ResetSettings::riLevelHigh};
const WordSetting kAlc{"VOLTage:ALC[:STATe]", 0, {"0", "1", "2"}, {"OFF", "ON", "REGulate", "0", "1", "2"}, &ResetSettings::alcMode};
const WordSetting kOutput{"OUTPut[:STATe]", 0, {"0", "1"}, {"OFF", "ON", "0", "1"}, &ResetSettings::outputOn};
const WordSetting kTriggerOut{"OUTPut:TTLTrigger:MODE", 0.85, {"TRIG", "FSTR"}, {"TRIGger", "FSTRobe"}, &ResetSettings::ttlStrobe};

// The query and the command of a word setting; the patterns live as long as the settings.
CommandSpec WordQuery(const WordSetting &w)
{
    static QList<QByteArray> patterns;
    patterns << QByteArray(w.header) + '?';
    return {patterns.last().constData(), 0, 0, [&w](Call &c) {
                if (HasFirmware(c, w.firmware))
                    c.reply(w.answers.value(c.state.settings.*w.field));
            }};
}

CommandSpec WordCommand(const WordSetting &w)
{
    return {w.header, 1, 1, [&w](Call &c) {
                int i = 0;
                if (HasFirmware(c, w.firmware) && c.keyword(0, w.keywords, i))
                    c.state.settings.*w.field = int(i % w.answers.size());
            }};
}

// "FREQ:MODE EXT" follows the auxiliary (-LKM) clock, which the query reports as "AUX". A source
// without a sync signal (profile sync.signal=0) refuses "SENS" and stays on its own clock.
CommandSpec FreqModeCommand()
{
    return {kFreqMode.header, 1, 1, [](Call &c) {
                int i = 0;
                if (!c.keyword(0, {QStringLiteral("FIXed"), QStringLiteral("SENSe"), QStringLiteral("AUX"), QStringLiteral("EXTernal"),
                                   QStringLiteral("LIST")}, i))
                    return;
                if (i == 1 && c.profile.integer(QStringLiteral("sync.signal"), 1) == 0) {
                    c.error(ScpiError::SettingsConflict, QStringLiteral("Settings conflict;No sync signal"));
                    c.state.settings.freqMode = 0;
                    return;
                }
                // EXT is the AUX clock; LIST steps through the frequency list (CommandsList.cpp).
                c.state.settings.freqMode = i == 3 ? 2 : i == 4 ? 3 : i;
            }};
}

const CommandArea wordSettings(KIND_SOURCE, {
    WordQuery(kFreqMode), FreqModeCommand(), WordQuery(kProtection), WordCommand(kProtection),
    WordQuery(kSense), WordCommand(kSense), WordQuery(kCoupling), WordCommand(kCoupling),
    WordQuery(kRiMode), WordCommand(kRiMode), WordQuery(kRiLevel), WordCommand(kRiLevel),
    WordQuery(kAlc), WordCommand(kAlc), WordQuery(kOutput), WordCommand(kOutput),
    WordQuery(kTriggerOut), WordCommand(kTriggerOut),
});

// ---------------------------------------------------------------------------------------------
// Start values
// ---------------------------------------------------------------------------------------------

const RegisterResetHook outputFromProfile([](InstrumentState &s, const Profile &p) {
    ResetSettings &r = s.settings;
    r.rangeVolts = p.text(QStringLiteral("state.range")).compare(QStringLiteral("high"), Qt::CaseInsensitive) == 0
        ? HighRange(p) : LowRange(p);
    r.impedanceReal = ImpedanceMin(p);
    const double current = p.number(QStringLiteral("limit.curr.max"), 10);
    const double angles[3] = {0, 240, 120};
    for (int i = 0; i < 3; ++i) {
        r.phases[i].current = current;
        r.phases[i].phase = angles[i];
    }
    if (PhaseCLimit(p) != 0 && PhaseCLimit(p) != 120)
        r.phases[2].phase = PhaseCLimit(p);
});

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

const CommandArea sourceOutputCommands(KIND_SOURCE, {
    // Limits and configuration
    {"FREQuency?", 0, 1, [](Call &c) {
         const int m = MaxMinParam(c);
         if (m >= 0)
             c.reply(Num(m == 1 ? FreqMax(c.profile) : m == 2 ? FreqMin(c.profile) : c.state.settings.frequency));
     }},
    {"FREQuency", 1, 1, [](Call &c) {
         double v = 0;
         if (c.number(0, v, FreqMin(c.profile), FreqMax(c.profile), 60))
             c.state.settings.frequency = v;
     }},
    {"LIMit:FREQuency:HIGH?", 0, 0, [](Call &c) { c.reply(Num(c.profile.number(QStringLiteral("limit.freq.high"), FreqMax(c.profile)))); }},
    {"LIMit:FREQuency:LOW?", 0, 0, [](Call &c) { c.reply(Num(c.profile.number(QStringLiteral("limit.freq.low"), FreqMin(c.profile)))); }},
    {"LIMit:VOLTage:HIGH?", 0, 0, [](Call &c) { c.reply(Num(HighRange(c.profile))); }},
    {"LIMit:VOLTage:LOW?", 0, 0, [](Call &c) { c.reply(Num(LowRange(c.profile))); }},
    {"LIMit:CURRent?", 0, 0, [](Call &c) {
         c.reply(Num(c.profile.number(QStringLiteral("limit.curr"), c.profile.number(QStringLiteral("limit.curr.max"), 10))));
     }},
    {"LIMit:PHASe?", 0, 0, [](Call &c) { c.reply(Num(PhaseCLimit(c.profile))); }},
    {"SYSTem:CONFigure:NOUTputs?", 0, 0, [](Call &c) {
         if (c.profile.integer(QStringLiteral("phase.fixed"), 0) != 0)
             c.reply(QStringLiteral("FIXED"));
         else if (c.state.settings.phaseMode == 1)
             c.reply(QStringLiteral("+1"));
         else
             c.reply(PhaseCLimit(c.profile) == 120 ? QStringLiteral("+3") : QStringLiteral("+2"));
     }},
    {"SYSTem:CONFigure:NOUTputs", 1, 1, [](Call &c) {
         int n = 0;
         if (!c.integer(0, n, 1, 3))
             return;
         if (c.profile.integer(QStringLiteral("phase.fixed"), 0) != 0 || !c.profile.optionWords().contains(QStringLiteral("NOUT"))
             || (n > 1 && PhaseCount(c.profile) == 1)) {
             c.error(ScpiError::SettingsConflict, QStringLiteral("Settings conflict"));
             return;
         }
         const int mode = n == 1 ? 1 : 3;
         // Switching resets the outputs: the source takes no setting for a while.
         if (mode != c.state.settings.phaseMode)
             c.state.phaseSwitchDone.setRemainingTime(c.profile.integer(QStringLiteral("phase.switch.ms"), 0));
         c.state.settings.phaseMode = mode;
     }},
    // In single-phase output only phase 1 exists; a unit with one phase never has more.
    {"INSTrument:NSELect", 1, 1, [](Call &c) {
         int n = 0;
         const int phases = c.state.settings.phaseMode == 1 ? 1 : PhaseCount(c.profile);
         if (c.integer(0, n, 1, phases)) {
             c.state.settings.selectedPhase = n;
             c.state.phaseChosenInMessage = true;
         }
     }},
    {"INSTrument:NSELect?", 0, 0, [](Call &c) { c.reply(Num(c.state.settings.selectedPhase)); }},
    {"INSTrument:COUPle", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("ALL"), QStringLiteral("NONE")}, i))
             c.state.settings.coupled = i == 0;
     }},
    {"INSTrument:COUPle?", 0, 0, [](Call &c) { c.reply(c.state.settings.coupled ? QStringLiteral("ALL") : QStringLiteral("NONE")); }},

    // Range, voltage, current, phase angle
    {"VOLTage:RANGe?", 0, 0, [](Call &c) { c.reply(Num(c.state.settings.rangeVolts)); }},
    {"VOLTage:RANGe", 1, 1, [](Call &c) {
         double v = 0;
         if (!c.number(0, v, 0, HighRange(c.profile), HighRange(c.profile)))
             return;
         ResetSettings &s = c.state.settings;
         s.rangeVolts = v > LowRange(c.profile) ? HighRange(c.profile) : LowRange(c.profile);
         for (PhaseOutput &p : s.phases) {
             p.voltage = qMin(p.voltage, s.rangeVolts);
             p.current = qMin(p.current, CurrentMax(c));
         }
     }},
    {"VOLTage[:AC]?", 0, 1, [](Call &c) {
         const int m = MaxMinParam(c);
         if (m >= 0)
             c.reply(Num(m == 1 ? c.state.settings.rangeVolts : m == 2 ? 0.0 : Selected(c).voltage));
     }},
    {"VOLTage[:AC]", 1, 1, [](Call &c) {
         double v = 0;
         if (c.number(0, v, 0, c.state.settings.rangeVolts, 0))
             ForTargets(c, [v](PhaseOutput &p) { p.voltage = v; });
     }},
    {"CURRent?", 0, 1, [](Call &c) {
         const int m = MaxMinParam(c);
         if (m >= 0)
             c.reply(Num(m == 1 ? CurrentMax(c) : m == 2 ? 0.0 : Selected(c).current));
     }},
    {"CURRent", 1, 1, [](Call &c) {
         double v = 0;
         if (c.number(0, v, 0, CurrentMax(c), CurrentMax(c)))
             ForTargets(c, [v](PhaseOutput &p) { p.current = v; });
     }},
    {"PHASe?", 0, 0, [](Call &c) { c.reply(Num(Selected(c).phase)); }},
    {"PHASe", 1, 1, [](Call &c) {
         double v = 0;
         // A whole turn either way, as the station's phase slider offers.
         if (c.number(0, v, -360, 360, 0))
             ForTargets(c, [v](PhaseOutput &p) { p.phase = v; });
     }},

    // Waveform of each phase
    {"FUNCtion?", 0, 0, [](Call &c) { c.reply(Selected(c).function); }},
    {"FUNCtion", 1, 1, [](Call &c) {
         const QString shape = KnownShape(c.state, c.string(0));
         if (shape.isEmpty()) {
             c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
             return;
         }
         ForTargets(c, [&shape](PhaseOutput &p) { p.function = shape; });
     }},
    {"FUNCtion:CSINusoid?", 0, 1, [](Call &c) { c.reply(Num(Selected(c).clipThd)); }},
    {"FUNCtion:CSINusoid", 1, 2, [](Call &c) {
         // The level may carry its unit, as the station sends it: "10 thd".
         if (c.params[0].toUpper().endsWith(" THD"))
             c.params[0] = c.params[0].chopped(4).trimmed();
         double v = 0;
         if (c.number(0, v, 0, 100, 0))
             ForTargets(c, [v](PhaseOutput &p) { p.clipThd = v; });
     }},

    // Protection, sense, regulation, relay, remote inhibit, trigger output
    {"CURRent:PROTection:DELay?", 0, 0, [](Call &c) { c.reply(Num(c.state.settings.protectionDelay)); }},
    {"CURRent:PROTection:DELay", 1, 1, [](Call &c) {
         double v = 0;
         if (c.number(0, v, 0, 60, 0.1))
             c.state.settings.protectionDelay = v;
     }},
    {"OUTPut:IMPedance:REAL?", 0, 1, [](Call &c) {
         const int m = MaxMinParam(c);
         if (m >= 0)
             c.reply(Num(m == 1 ? ImpedanceMax(c.profile) : m == 2 ? ImpedanceMin(c.profile) : c.state.settings.impedanceReal));
     }},
    {"OUTPut:IMPedance:REAL", 1, 1, [](Call &c) {
         double v = 0;
         if (c.number(0, v, ImpedanceMin(c.profile), ImpedanceMax(c.profile), ImpedanceMin(c.profile)))
             c.state.settings.impedanceReal = v;
     }},

    // Power-on settings the limits query finishes
    {"PONSetup:PEAK", 1, 1, [](Call &c) {
         double v = 0;
         if (HasFirmware(c, 0.91) && c.number(0, v, 0, 1, 0))
             c.state.ponsPeak = v != 0;
     }},
    {"PONSetup:PEAK?", 0, 0, [](Call &c) {
         if (HasFirmware(c, 0.91))
             c.reply(Num(c.state.ponsPeak ? 1 : 0));
     }},
    {"PONSetup:RELay:HOLD?", 0, 0, [](Call &c) {
         if (HasFirmware(c, 1.02))
             c.reply(Num(c.state.relayHoldSeconds));
     }},
    {"PONSetup:RELay:HOLD", 1, 1, [](Call &c) {
         double v = 0;
         if (HasFirmware(c, 1.02) && c.number(0, v, 0, 10, 0.1))
             c.state.relayHoldSeconds = v;
     }},

    // Custom waveform registers
    {"TRACe:CATalog?", 0, 0, [](Call &c) {
         QStringList quoted;
         for (const QString &n : kBuiltInShapes + c.state.waveformNames)
             quoted << QLatin1Char('"') + n + QLatin1Char('"');
         c.reply(quoted.join(QLatin1Char(',')));
     }},
    {"TRACe:DEFine", 1, 2, [](Call &c) {
         QString name;
         if (!RegisterName(c, 0, name) || c.state.waveformNames.contains(name))
             return;
         if (c.state.waveformNames.size() >= WaveformCapacity(c.profile)) {
             c.error(-254, QStringLiteral("Media full"));
             return;
         }
         c.state.waveformNames << name;
         c.state.waveformData[name].clear();
     }},
    {"TRACe[:DATA]", kWaveformPoints + 1, kWaveformPoints + 1, [](Call &c) {
         QString name;
         if (!RegisterName(c, 0, name))
             return;
         if (!c.state.waveformNames.contains(name)) {
             c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
             return;
         }
         QList<double> points;
         points.reserve(kWaveformPoints);
         for (int i = 1; i <= kWaveformPoints; ++i) {
             double v = 0;
             if (!c.number(i, v, -1e6, 1e6, 0))
                 return;
             points << v;
         }
         c.state.waveformData[name] = points;
     }},
    {"TRACe[:DATA]?", 1, 1, [](Call &c) {
         QString name;
         if (!RegisterName(c, 0, name))
             return;
         if (!c.state.waveformNames.contains(name)) {
             c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
             return;
         }
         QStringList fields;
         for (double v : c.state.waveformData.value(name))
             fields << Num(v);
         c.reply(fields.join(QLatin1Char(',')));
     }},
    {"TRACe:DELete", 1, 1, [](Call &c) {
         QString name;
         if (!DeletedRegisterName(c, name))
             return;
         if (!c.state.waveformNames.removeOne(name)) {
             c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
             return;
         }
         c.state.waveformData.remove(name);
     }},
    // The amplitude restriction of custom waveforms, lifted by the arbitrary waveform window.
    {"TRACe:LIMit", 1, 1, [](Call &c) {
         bool on = true;
         if (c.boolean(0, on))
             c.state.waveformLimit = on;
     }},
    {"TRACe:LIMit?", 0, 0, [](Call &c) { c.reply(Num(c.state.waveformLimit ? 1 : 0)); }},
    {"TRACe:DELete:ALL", 0, 0, [](Call &c) {
         c.state.waveformNames.clear();
         c.state.waveformData.clear();
     }},
});

} // namespace
