// The source's meter: voltage, current, power and distortion of the phase chosen by "inst:nsel",
// and the output frequency. Readings follow the programmed output: the programmed voltage while
// the output relay is closed, 0 V while it is open; the current is what a resistive load of
// load.ohms draws (none while that key is 0, the default); the frequency is the programmed one.
// The distortion is the clipped sine's (0 for the other shapes).
//
// Profile key: meas.volt.blank (a phase number) makes that phase's voltage readings answer an
// empty line, as a source that has no reading ready.
#include <QtMath>

#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

const PhaseOutput &Phase(const Call &c)
{
    return c.state.settings.phases[qBound(1, c.state.settings.selectedPhase, 3) - 1];
}

double Volts(const Call &c)
{
    return c.state.settings.outputOn ? Phase(c).voltage : 0.0;
}

double Amps(const Call &c)
{
    const double ohms = c.profile.number(QStringLiteral("load.ohms"), 0);
    return ohms > 0 ? Volts(c) / ohms : 0.0;
}

double Distortion(const Call &c)
{
    return c.state.settings.outputOn && Phase(c).function == QLatin1String("CSINUSOID") ? Phase(c).clipThd : 0.0;
}

void ReplyVoltage(Call &c)
{
    const int phase = qBound(1, c.state.settings.selectedPhase, 3);
    if (c.profile.integer(QStringLiteral("meas.volt.blank"), 0) == phase) {
        c.reply(QString());
        return;
    }
    c.reply(QString::number(Volts(c), 'f', 2));
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

const CommandArea measureCommands(KIND_SOURCE, {
    {"MEASure:VOLTage[:AC]?", 0, 0, ReplyVoltage},
    {"FETCh:VOLTage[:AC]?", 0, 0, ReplyVoltage},
    {"FETCh:FREQuency?", 0, 0, [](Call &c) { c.reply(QString::number(c.state.settings.frequency, 'f', 2)); }},
    {"FETCh:CURRent[:AC]?", 0, 0, [](Call &c) { c.reply(Fixed(Amps(c), 3)); }},
    {"FETCh:CURRent:CREStfactor?", 0, 0, [](Call &c) { c.reply(Fixed(Amps(c) > 0 ? M_SQRT2 : 0.0, 3)); }},
    {"FETCh:POWer[:AC]?", 0, 0, [](Call &c) { c.reply(Fixed(Volts(c) * Amps(c), 2)); }},
    {"FETCh:POWer[:AC]:PFACtor?", 0, 0, [](Call &c) { c.reply(Fixed(Amps(c) > 0 ? 1.0 : 0.0, 3)); }},
    {"FETCh:VOLTage:HARMonic:THD?", 0, 0, [](Call &c) { c.reply(Fixed(Distortion(c), 2)); }},
    {"FETCh:CURRent:HARMonic:THD?", 0, 0, [](Call &c) { c.reply(Fixed(Amps(c) > 0 ? Distortion(c) : 0.0, 2)); }},
});

} // namespace
