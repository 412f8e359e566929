// The source's meter queries: the output frequency, and for the phase chosen by "inst:nsel" the
// voltage, current, phase angle, power, power factor, held peak current and crest factor
// (SourceMeter.h says what they read). Each phase holds its highest peak current until
// "meas:curr:ampl:reset" clears it for the chosen phase.
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"
#include "SourceMeter.h"

namespace {

constexpr double kSineCrest = 1.41421356;

int SelectedIndex(const Call &c)
{
    return qBound(1, c.state.settings.selectedPhase, 3) - 1;
}

MeterReading Reading(const Call &c)
{
    return ReadMeter(c.state, c.profile, SelectedIndex(c));
}

QString Num(double v)
{
    return QString::number(v, 'g', 7);
}

const CommandArea meterQueries(KIND_SOURCE, {
    {"MEASure:FREQuency?", 0, 0, [](Call &c) { c.reply(Num(c.state.settings.frequency)); }},
    {"FETCh:VOLTage[:AC]?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).volts)); }},
    {"FETCh:CURRent[:AC]?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).amps)); }},
    {"FETCh:PHASe?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).phase)); }},
    {"FETCh:POWer[:AC]?", 0, 0, [](Call &c) {
         const double watts = Reading(c).watts;
         c.reply(Num(PowerInKilowatts(c.profile) ? watts / 1000 : watts));
     }},
    {"FETCh:POWer[:AC]:PFACtor?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).powerFactor)); }},
    {"FETCh:CURRent:AMPLitude:MAXimum?", 0, 0, [](Call &c) {
         double &hold = c.state.peakHold[SelectedIndex(c)];
         hold = qMax(hold, Reading(c).peakAmps);
         c.reply(Num(hold));
     }},
    {"FETCh:CURRent:CREStfactor?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).crest)); }},
    {"MEASure:CURRent:AMPLitude:RESet", 0, 0, [](Call &c) { c.state.peakHold[SelectedIndex(c)] = 0; }},
});

} // namespace

MeterReading ReadMeter(const InstrumentState &state, const Profile &profile, int phase)
{
    const ResetSettings &s = state.settings;
    const PhaseOutput &out = s.phases[qBound(0, phase, 2)];
    MeterReading r;
    r.phase = out.phase;
    if (!s.outputOn)
        return r;
    r.volts = out.voltage;
    const double ohms = profile.number(QStringLiteral("load.ohms"), 0);
    const double pf = qBound(0.0, profile.number(QStringLiteral("load.pf"), 1), 1.0);
    const double crest = profile.number(QStringLiteral("load.crest"), kSineCrest);
    r.amps = ohms > 0 ? qMin(out.voltage / ohms, out.current) : 0;
    r.powerFactor = r.amps > 0 ? pf : 0;
    r.watts = r.volts * r.amps * pf;
    r.crest = r.amps > 0 ? crest : 0;
    r.peakAmps = r.amps * crest;
    return r;
}

bool PowerInKilowatts(const Profile &profile)
{
    return profile.text(QStringLiteral("model")).startsWith(QLatin1Char('J'), Qt::CaseInsensitive);
}
