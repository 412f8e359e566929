// The source's list system: 14 lists of up to 100 points (dwell, frequency, frequency slew,
// repeat, trigger output, and per phase voltage, voltage slew and shape), the fixed or list mode
// of each output quantity, stepping, count, trigger source and continuous initiation, and the
// list transient that ":init:seq1" starts and "trig:stat?" reports.
//
// A voltage, slew or shape list goes to every phase while the phases are coupled ("inst:coup
// all"), as the steady-state settings do, unless an "inst:nsel" came earlier in the same message:
// then, as without coupling, it goes to the phase of the last "inst:nsel". Queries and ":points?"
// answer for that phase. The modes follow the coupling as the other per-phase settings do.
// Shape lists and function modes need the advanced option ("ADV" in *opt?).
// A list of one point applies to every step. With the immediate trigger source a started
// transient runs for the sum over its points of dwell x (repeat + 1), times the count; a count
// of 0, or a transient that waits for an external or bus trigger, runs until "abort".
// Profile keys: transient.scale (1): factor on the run time, so tests need not wait real seconds;
// load.inrush (0): the peak current in A that the load draws when a transient starts on a live
// output, held by the peak meter ("fetc:curr:ampl:max?"); limit.volt.slew.max (1e9, what "Max"
// sets): the fastest voltage slew in V/s a list takes, as a source that cannot slew faster
// refuses a voltage slew list with a faster point (-222) and keeps the list it held.
#include <QtMath>

#include "Instrument.h"
#include "ListSystem.h"
#include "Profile.h"
#include "Registry.h"

namespace {

constexpr int kMaxPoints = 100;
constexpr double kMaxSlew = 1e9;            // what "Max" sets a slew rate to
constexpr double kInitContinuousFrom = 0.85;  // firmware that knows "init:cont:seq1"

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

int PhaseIndex(const Call &c)
{
    return qBound(1, c.state.settings.selectedPhase, 3) - 1;
}

int OutputPhases(const Call &c)
{
    if (c.state.settings.phaseMode == 1)
        return 1;
    return c.profile.integer(QStringLiteral("phase.count"), 1) >= 3 ? 3 : 1;
}

bool HasFirmware(Call &c, double revision)
{
    if (c.profile.firmwareRevision() + 1e-9 >= revision)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

bool PointCountFits(Call &c)
{
    if (c.params.size() <= kMaxPoints)
        return true;
    c.error(-223, QStringLiteral("Too much data"));
    return false;
}

QString Num(double v)
{
    return QString::number(v, 'g', 10);
}

// ---------------------------------------------------------------------------------------------
// Numeric lists
// ---------------------------------------------------------------------------------------------

struct NumberList {
    const char *header;
    ListId id;
    bool perPhase;
    bool whole;                              // points are whole numbers
    double (*min)(const Call &);
    double (*max)(const Call &);
};

double Zero(const Call &) { return 0; }
double SlewMax(const Call &) { return kMaxSlew; }
double VoltMax(const Call &c) { return c.state.settings.rangeVolts; }
double VoltMin(const Call &c) { return -c.state.settings.rangeVolts; }

const NumberList kNumberLists[] = {
    {"LIST:DWELl", LIST_DWELL, false, false, [](const Call &) { return 0.001; }, [](const Call &) { return 90000.0; }},
    {"LIST:FREQuency", LIST_FREQ, false, false,
     [](const Call &c) { return c.profile.number(QStringLiteral("limit.freq.min"), 45); },
     [](const Call &c) { return c.profile.number(QStringLiteral("limit.freq.max"), 1000); }},
    {"LIST:FREQuency:SLEW", LIST_FREQ_SLEW, false, false, Zero, SlewMax},
    {"LIST:VOLTage[:LEVel]", LIST_VOLT, true, false, VoltMin, VoltMax},
    {"LIST:VOLTage:SLEW", LIST_VOLT_SLEW, true, false, Zero,
     [](const Call &c) { return c.profile.number(QStringLiteral("limit.volt.slew.max"), kMaxSlew); }},
    {"LIST:REPeat", LIST_REPEAT, false, true, Zero, [](const Call &) { return 99.0; }},
    {"LIST:TTLTrigger", LIST_TTLT, false, true, Zero, [](const Call &) { return 1.0; }},
};

QList<double> &Points(Call &c, const NumberList &l)
{
    return c.state.settings.lists.values[l.id][l.perPhase ? PhaseIndex(c) : 0];
}

// The phases a per-phase list command sets (indices 0..2).
QList<int> ListTargets(const Call &c)
{
    if (!c.state.settings.coupled || c.state.phaseChosenInMessage)
        return {PhaseIndex(c)};
    QList<int> all;
    for (int p = 0; p < OutputPhases(c); ++p)
        all << p;
    return all;
}

// A whole list replaces the old one only when every point is taken.
void SetNumbers(Call &c, const NumberList &l)
{
    if (!PointCountFits(c))
        return;
    QList<double> points;
    for (int i = 0; i < c.params.size(); ++i) {
        double v = 0;
        if (!c.number(i, v, l.min(c), l.max(c), l.min(c)))
            return;
        if (l.whole && v != std::floor(v)) {
            c.error(ScpiError::DataOutOfRange, QStringLiteral("Data out of range"));
            return;
        }
        points << v;
    }
    if (!l.perPhase) {
        Points(c, l) = points;
        return;
    }
    for (int p : ListTargets(c))
        c.state.settings.lists.values[l.id][p] = points;
}

void AskNumbers(Call &c, const NumberList &l)
{
    QStringList texts;
    for (double v : Points(c, l))
        texts << Num(v);
    c.reply(texts.join(QLatin1Char(',')));
}

// The three commands of each numeric list, built from the table; the patterns live as long as
// the program.
QList<CommandSpec> NumberListCommands()
{
    static QList<QByteArray> patterns;
    QList<CommandSpec> specs;
    for (const NumberList &l : kNumberLists) {
        patterns << QByteArray(l.header) + '?' << QByteArray(l.header) + ":POINts?";
        specs.append({l.header, 1, 10000, [&l](Call &c) { SetNumbers(c, l); }});
        specs.append({patterns[patterns.size() - 2].constData(), 0, 0, [&l](Call &c) { AskNumbers(c, l); }});
        specs.append({patterns.last().constData(), 0, 0,
                      [&l](Call &c) { c.reply(QString::number(Points(c, l).size())); }});
    }
    return specs;
}

const CommandArea numberLists(KIND_SOURCE, NumberListCommands());

// ---------------------------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------------------------

// A per-phase mode: the chosen phase, or every phase while they are coupled.
void SetPhaseMode(Call &c, bool (ListSettings::*mode)[3])
{
    int i = 0;
    if (!c.keyword(0, {QStringLiteral("FIXed"), QStringLiteral("LIST")}, i))
        return;
    ResetSettings &s = c.state.settings;
    for (int p = 0; p < 3; ++p)
        if (s.coupled ? p < OutputPhases(c) : p == PhaseIndex(c))
            (s.lists.*mode)[p] = i == 1;
}

void AskPhaseMode(Call &c, bool (ListSettings::*mode)[3])
{
    c.reply((c.state.settings.lists.*mode)[PhaseIndex(c)] ? QStringLiteral("LIST") : QStringLiteral("FIX"));
}

// ---------------------------------------------------------------------------------------------
// The transient
// ---------------------------------------------------------------------------------------------

bool TransientBusy(const InstrumentState &s)
{
    return s.transientRunning && !s.transientEnd.hasExpired();
}

// Point i of a list of steps points: a one-point list gives its point at every step.
double PointAt(const QList<double> &list, int i)
{
    return list.size() == 1 ? list.first() : list.value(i);
}

const RegisterResetHook transientStops([](InstrumentState &s, const Profile &) { s.transientRunning = false; });

const CommandArea listCommands(KIND_SOURCE, {
    {"LIST:SHAPe", 1, 10000, [](Call &c) {
         if (!c.hasOption(QStringLiteral("ADV")) || !PointCountFits(c))
             return;
         QStringList shapes;
         for (int i = 0; i < c.params.size(); ++i) {
             const QString shape = KnownShape(c.state, c.string(i));
             if (shape.isEmpty()) {
                 c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
                 return;
             }
             shapes << shape;
         }
         for (int p : ListTargets(c))
             c.state.settings.lists.shapes[p] = shapes;
     }},
    {"LIST:SHAPe?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("ADV")))
             c.reply(c.state.settings.lists.shapes[PhaseIndex(c)].join(QLatin1Char(',')));
     }},
    {"LIST:SHAPe:POINts?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("ADV")))
             c.reply(QString::number(c.state.settings.lists.shapes[PhaseIndex(c)].size()));
     }},
    // The old firmware's calibration unlock borrows the count.
    {"LIST:COUNt", 1, 1, [](Call &c) {
         int value = 0;
         if (c.integer(0, value, 0, 999999))
             c.state.settings.listCount = value;
     }},
    {"LIST:COUNt?", 0, 0, [](Call &c) { c.reply(QString::number(c.state.settings.listCount)); }},
    {"LIST:STEP", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("AUTO"), QStringLiteral("ONCE")}, i))
             c.state.settings.lists.stepOnce = i == 1;
     }},
    {"LIST:STEP?", 0, 0, [](Call &c) {
         c.reply(c.state.settings.lists.stepOnce ? QStringLiteral("ONCE") : QStringLiteral("AUTO"));
     }},

    {"FREQuency:SLEW:MODE", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("FIXed"), QStringLiteral("LIST")}, i))
             c.state.settings.lists.freqSlewList = i == 1;
     }},
    {"FREQuency:SLEW:MODE?", 0, 0, [](Call &c) {
         c.reply(c.state.settings.lists.freqSlewList ? QStringLiteral("LIST") : QStringLiteral("FIX"));
     }},
    {"VOLTage:MODE", 1, 1, [](Call &c) { SetPhaseMode(c, &ListSettings::voltList); }},
    {"VOLTage:MODE?", 0, 0, [](Call &c) { AskPhaseMode(c, &ListSettings::voltList); }},
    {"VOLTage:SLEW:MODE", 1, 1, [](Call &c) { SetPhaseMode(c, &ListSettings::voltSlewList); }},
    {"VOLTage:SLEW:MODE?", 0, 0, [](Call &c) { AskPhaseMode(c, &ListSettings::voltSlewList); }},
    {"FUNCtion:MODE", 1, 1, [](Call &c) {
         if (c.hasOption(QStringLiteral("ADV")))
             SetPhaseMode(c, &ListSettings::functionList);
     }},
    {"FUNCtion:MODE?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("ADV")))
             AskPhaseMode(c, &ListSettings::functionList);
     }},

    {"TRIGger:TRANsient:SOURce", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("IMMediate"), QStringLiteral("EXTernal"), QStringLiteral("BUS")}, i))
             c.state.settings.lists.triggerSource = i;
     }},
    // The number of triggers a transient waits for; NONE (0) leaves it unbounded, ALL (-1)
    // retriggers every repeat of the list.
    {"TRIGger:COUNt", 1, 1, [](Call &c) {
         int n = 0;
         if (Registry::wordMatches("NONE", c.params[0].toUpper()))
             c.state.settings.lists.triggerCount = 0;
         else if (Registry::wordMatches("ALL", c.params[0].toUpper()))
             c.state.settings.lists.triggerCount = -1;
         else if (c.integer(0, n, 0, 999999))
             c.state.settings.lists.triggerCount = n;
     }},
    {"TRIGger:COUNt?", 0, 0, [](Call &c) {
         const int n = c.state.settings.lists.triggerCount;
         c.reply(n < 0 ? QStringLiteral("ALL") : QString::number(n));
     }},
    {"TRIGger:TRANsient:SOURce?", 0, 0, [](Call &c) {
         static const QStringList answers{QStringLiteral("IMM"), QStringLiteral("EXT"), QStringLiteral("BUS")};
         c.reply(answers.value(c.state.settings.lists.triggerSource));
     }},
    {"INITiate:CONTinuous[:SEQuence#]", 1, 1, [](Call &c) {
         bool on = false;
         if (c.suffixes.value(0) != 1) {
             c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
             return;
         }
         if (HasFirmware(c, kInitContinuousFrom) && c.boolean(0, on))
             c.state.settings.lists.continuous = on;
     }},
    {"INITiate:CONTinuous[:SEQuence#]?", 0, 0, [](Call &c) {
         if (HasFirmware(c, kInitContinuousFrom))
             c.reply(c.state.settings.lists.continuous ? QStringLiteral("1") : QStringLiteral("0"));
     }},
    // The older form names the transient sequence; ON unless told OFF.
    {"INITiate:CONTinuous:NAME", 1, 2, [](Call &c) {
         int i = 0;
         bool on = true;
         if (c.keyword(0, {QStringLiteral("TRANsient")}, i) && (!c.has(1) || c.boolean(1, on)))
             c.state.settings.lists.continuous = on;
     }},
    {"OUTPut:TTLTrigger:SOURce", 1, 1, [](Call &c) {
         int i = 0;
         // BOT: one pulse at the beginning of the transient; EOT: one at its end.
         if (c.keyword(0, {QStringLiteral("LIST"), QStringLiteral("BOT"), QStringLiteral("EOT")}, i))
             c.state.settings.lists.triggerOutSource = i + 1;
     }},
    {"OUTPut:TTLTrigger:SOURce?", 0, 0, [](Call &c) {
         static const QStringList answers{QStringLiteral("NONE"), QStringLiteral("LIST"), QStringLiteral("BOT"),
                                         QStringLiteral("EOT")};
         c.reply(answers.value(c.state.settings.lists.triggerOutSource));
     }},
    {"OUTPut:TTLTrigger[:STATe]", 1, 1, [](Call &c) {
         bool on = false;
         if (c.boolean(0, on))
             c.state.settings.lists.triggerOutOn = on;
     }},
    {"OUTPut:TTLTrigger[:STATe]?", 0, 0, [](Call &c) {
         c.reply(c.state.settings.lists.triggerOutOn ? QStringLiteral("1") : QStringLiteral("0"));
     }},
    {"TRIGger:STATe?", 0, 0, [](Call &c) {
         c.reply(TransientBusy(c.state) ? QStringLiteral("BUSY") : QStringLiteral("IDLE"));
     }},
});

} // namespace

void StartListTransient(Call &c)
{
    InstrumentState &st = c.state;
    if (TransientBusy(st)) {
        c.error(-213, QStringLiteral("Init ignored"));
        return;
    }
    const ListSettings &l = st.settings.lists;
    // Lengths of the lists the transient steps through.
    QList<qsizetype> lengths{l.values[LIST_DWELL][0].size()};
    // Repeat and trigger-output lists that were never set repeat no point and pulse at none.
    for (ListId optional : {LIST_REPEAT, LIST_TTLT})
        if (!l.values[optional][0].isEmpty())
            lengths << l.values[optional][0].size();
    if (st.settings.freqMode == 3)
        lengths << l.values[LIST_FREQ][0].size();
    if (l.freqSlewList)
        lengths << l.values[LIST_FREQ_SLEW][0].size();
    for (int p = 0; p < OutputPhases(c); ++p) {
        if (l.voltList[p])
            lengths << l.values[LIST_VOLT][p].size();
        if (l.voltSlewList[p])
            lengths << l.values[LIST_VOLT_SLEW][p].size();
        if (l.functionList[p])
            lengths << l.shapes[p].size();
    }
    const qsizetype steps = *std::max_element(lengths.begin(), lengths.end());
    for (qsizetype n : lengths) {
        if (n == 0) {
            c.error(ScpiError::SettingsConflict, QStringLiteral("Settings conflict"));
            return;
        }
        if (n != 1 && n != steps) {
            c.error(-226, QStringLiteral("Lists not same length"));
            return;
        }
    }
    double seconds = 0;
    for (int i = 0; i < steps; ++i)
        seconds += PointAt(l.values[LIST_DWELL][0], i) * (PointAt(l.values[LIST_REPEAT][0], i) + 1);
    seconds *= st.settings.listCount * c.profile.number(QStringLiteral("transient.scale"), 1);
    st.transientRunning = true;
    // The load's switch-on current: a transient that brings the output up from a low level
    // draws it, and each phase's peak meter holds it.
    if (st.settings.outputOn)
        for (double &hold : st.peakHold)
            hold = qMax(hold, c.profile.number(QStringLiteral("load.inrush"), 0));
    if (st.settings.listCount == 0 || l.triggerSource != 0)
        st.transientEnd = QDeadlineTimer(QDeadlineTimer::Forever);
    else
        st.transientEnd = QDeadlineTimer(qint64(std::llround(seconds * 1000)));
}

void AbortListTransient(InstrumentState &state)
{
    state.transientRunning = false;
}
