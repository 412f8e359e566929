// The source's meter: the voltage of the phase chosen by "inst:nsel" and the output frequency.
// Readings follow the programmed output: the programmed voltage while the output relay is
// closed, 0 V while it is open; the frequency is the programmed one.
//
// Profile key: meas.volt.blank (a phase number) makes that phase's voltage readings answer an
// empty line, as a source that has no reading ready.
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

void ReplyVoltage(Call &c)
{
    const ResetSettings &s = c.state.settings;
    const int phase = qBound(1, s.selectedPhase, 3);
    if (c.profile.integer(QStringLiteral("meas.volt.blank"), 0) == phase) {
        c.reply(QString());
        return;
    }
    const double volts = s.outputOn ? s.phases[phase - 1].voltage : 0.0;
    c.reply(QString::number(volts, 'f', 2));
}

const CommandArea measureCommands(KIND_SOURCE, {
    {"MEASure:VOLTage[:AC]?", 0, 0, ReplyVoltage},
    {"FETCh:VOLTage[:AC]?", 0, 0, ReplyVoltage},
    {"FETCh:FREQuency?", 0, 0, [](Call &c) { c.reply(QString::number(c.state.settings.frequency, 'f', 2)); }},
});

} // namespace
