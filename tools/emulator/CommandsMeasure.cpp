// The source's meter: the output frequency, and for the phase chosen by "inst:nsel" the voltage,
// current, phase angle, power, power factor, held peak current, crest factor and distortion
// (SourceMeter.h says what they read from the programmed output and the test's load); the phase
// angle that "meas:phas?" measures is moved by the phase's calibration offset. Each
// phase holds its highest peak current until "meas:curr:ampl:reset" clears it for the chosen
// phase. The distortion is the clipped sine's (0 for the other shapes).
//
// In DC mode the meter reads the phase's DC amplitude ("volt:dc") over the same load: the DC
// voltage, the current (held to the limit, signed as the voltage) and the power in watts.
// "meas:pow:ac?" reads the power as "fetc:pow:ac?" does.
//
// Profile key: meas.volt.blank (a phase number) makes that phase's voltage readings answer an
// empty line, as a source that has no reading ready.
#include <QtMath>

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

const PhaseOutput &Phase(const Call &c)
{
    return c.state.settings.phases[SelectedIndex(c)];
}

MeterReading Reading(const Call &c)
{
    return ReadMeter(c.state, c.profile, SelectedIndex(c));
}

double Distortion(const Call &c)
{
    return c.state.settings.outputOn && Phase(c).function == QLatin1String("CSINUSOID") ? Phase(c).clipThd : 0.0;
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString Num(double v)
{
    return QString::number(v, 'g', 7);
}

void ReplyVoltage(Call &c)
{
    if (c.profile.integer(QStringLiteral("meas.volt.blank"), 0) == SelectedIndex(c) + 1) {
        c.reply(QString());
        return;
    }
    c.reply(Fixed(Reading(c).volts, 2));
}

// The DC reading of the selected phase: nothing flows with the relay open.
MeterReading DcReading(const Call &c)
{
    MeterReading r;
    if (!c.state.settings.outputOn)
        return r;
    const double volts = Phase(c).dcVoltage;
    const double ohms = c.profile.number(QStringLiteral("load.ohms"), 0);
    r.volts = volts;
    r.amps = ohms > 0 ? qBound(-Phase(c).current, volts / ohms, Phase(c).current) : 0;
    r.watts = r.volts * r.amps;
    return r;
}

void ReplyFrequency(Call &c)
{
    c.reply(Fixed(c.state.settings.frequency, 2));
}

void ReplyPower(Call &c)
{
    const double watts = Reading(c).watts;
    c.reply(Num(PowerInKilowatts(c.profile) ? watts / 1000 : watts));
}

const CommandArea measureCommands(KIND_SOURCE, {
    {"MEASure:VOLTage[:AC]?", 0, 0, ReplyVoltage},
    {"FETCh:VOLTage[:AC]?", 0, 0, ReplyVoltage},
    {"MEASure:FREQuency?", 0, 0, ReplyFrequency},
    {"FETCh:FREQuency?", 0, 0, ReplyFrequency},
    {"MEASure:VOLTage:DC?", 0, 0, [](Call &c) { c.reply(Fixed(DcReading(c).volts, 2)); }},
    {"FETCh:VOLTage:DC?", 0, 0, [](Call &c) { c.reply(Fixed(DcReading(c).volts, 2)); }},
    {"FETCh:CURRent:DC?", 0, 0, [](Call &c) { c.reply(Num(DcReading(c).amps)); }},
    {"FETCh:POWer:DC?", 0, 0, [](Call &c) { c.reply(Num(DcReading(c).watts)); }},
    {"FETCh:CURRent[:AC]?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).amps)); }},
    {"MEASure:CURRent[:AC]?", 0, 0, [](Call &c) { c.reply(Fixed(Reading(c).amps, 3)); }},
    {"MEASure:PHASe?", 0, 0, [](Call &c) {
         c.reply(Fixed(Reading(c).phase + c.state.calibration.phases[SelectedIndex(c)].phaseOffset, 1));
     }},
    {"FETCh:PHASe?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).phase)); }},
    {"FETCh:POWer[:AC]?", 0, 0, ReplyPower},
    {"MEASure:POWer[:AC]?", 0, 0, ReplyPower},
    {"FETCh:POWer[:AC]:APParent?", 0, 0, [](Call &c) {
         const MeterReading r = Reading(c);
         c.reply(Num(r.volts * r.amps));
     }},
    {"FETCh:POWer[:AC]:PFACtor?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).powerFactor)); }},
    {"FETCh:CURRent:AMPLitude:MAXimum?", 0, 0, [](Call &c) {
         double &hold = c.state.peakHold[SelectedIndex(c)];
         hold = qMax(hold, Reading(c).peakAmps);
         c.reply(Num(hold));
     }},
    // A fresh reading updates the same peak hold as the fetched one.
    {"MEASure:CURRent:AMPLitude:MAXimum?", 0, 0, [](Call &c) {
         double &hold = c.state.peakHold[SelectedIndex(c)];
         hold = qMax(hold, Reading(c).peakAmps);
         c.reply(Num(hold));
     }},
    {"FETCh:CURRent:CREStfactor?", 0, 0, [](Call &c) { c.reply(Num(Reading(c).crest)); }},
    {"MEASure:CURRent:AMPLitude:RESet", 0, 0, [](Call &c) { c.state.peakHold[SelectedIndex(c)] = 0; }},
    {"FETCh:VOLTage:HARMonic:THD?", 0, 0, [](Call &c) { c.reply(Fixed(Distortion(c), 2)); }},
    {"FETCh:CURRent:HARMonic:THD?", 0, 0, [](Call &c) { c.reply(Fixed(Reading(c).amps > 0 ? Distortion(c) : 0.0, 2)); }},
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
    const QString ownPf = QStringLiteral("load.pf") + QString::number(qBound(0, phase, 2) + 1);
    const double pf = profile.has(ownPf) ? qBound(-1.0, profile.number(ownPf, 1), 1.0)
                                         : qBound(0.0, profile.number(QStringLiteral("load.pf"), 1), 1.0);
    const double crest = profile.number(QStringLiteral("load.crest"), kSineCrest);
    r.amps = ohms > 0 ? qMin(out.voltage / ohms, out.current) : 0;
    r.powerFactor = r.amps > 0 ? pf : 0;
    const double shift = qRadiansToDegrees(qAcos(qAbs(pf)));
    r.currentAngle = profile.integer(QStringLiteral("load.lead"), 0) != 0 ? shift : -shift;
    r.watts = r.volts * r.amps * pf;
    r.crest = r.amps > 0 ? crest : 0;
    r.peakAmps = r.amps * crest;
    return r;
}

bool PowerInKilowatts(const Profile &profile)
{
    return profile.text(QStringLiteral("model")).startsWith(QLatin1Char('J'), Qt::CaseInsensitive);
}
