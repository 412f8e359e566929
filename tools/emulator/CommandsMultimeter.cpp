// The reference multimeter on the GPIB bus: "meas:volt:ac?" reads the AC voltage at its input,
// which is wired to one phase of the source: that phase's voltage, or, across a current shunt,
// that phase's current times the shunt's resistance. Readings come in the meter's own form
// ("+1.15000000E+02").
//
// Profile keys: meter.phase (the source phase wired to the meter, 1..3; 1), meter.shunt.ohms
// (the meter reads across a shunt of that resistance; none by default), meter.readings (a comma
// list of readings given in turn instead, e.g. three different ones, or one too low).
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"
#include "SourceMeter.h"

namespace {

double Reading(Call &c)
{
    const QStringList fixed = c.profile.text(QStringLiteral("meter.readings")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int given = c.state.meterReadings++;
    if (!fixed.isEmpty())
        return fixed[given % fixed.size()].trimmed().toDouble();
    if (!c.instrument.source)
        return 0;
    const InstrumentState &source = c.instrument.source->state;
    const int phase = qBound(1, c.profile.integer(QStringLiteral("meter.phase"), 1), 3) - 1;
    const double shunt = c.profile.number(QStringLiteral("meter.shunt.ohms"), 0);
    const MeterReading reading = ReadMeter(source, c.profile, phase);
    return shunt > 0 ? reading.amps * shunt : reading.volts;
}

const CommandArea meterCommands(KIND_METER, {
    {"MEASure:VOLTage:AC?", 0, 0, [](Call &c) { c.reply(QString::asprintf("%+.8E", Reading(c))); }},
});

} // namespace
