// What the station's main panel needs of the source beyond the steady-state commands: the
// current available at a phase's voltage (the model's power curve behind "curr? max"), the DC
// amplitude, and the trigger synchronisation source that older firmware needs above 2 kHz.
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"
#include "SourceCurrent.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Share of the range voltage up to which the model delivers its full current: the 3000 VA size
// half of it, the 4500, 9000 and 13500 VA sizes three quarters, the others all of it.
double BreakFactor(const Profile &p)
{
    static const QRegularExpression size(QStringLiteral("^(\\d+)"));
    const QRegularExpressionMatch m = size.match(p.text(QStringLiteral("model")));
    switch (m.hasMatch() ? m.captured(1).toInt() : 0) {
    case 3000:
        return 0.5;
    case 4500: case 9000: case 13500:
        return 0.75;
    default:
        return 1.0;
    }
}

double HighRange(const Profile &p) { return p.number(QStringLiteral("limit.volt.high"), 270); }
double LowRange(const Profile &p) { return p.number(QStringLiteral("limit.volt.low"), 135); }

double RangeMax(const Call &c)
{
    return c.state.settings.rangeVolts >= HighRange(c.profile) ? HighRange(c.profile)
                                                               : LowRange(c.profile);
}

PhaseOutput &SelectedPhase(Call &c)
{
    return c.state.settings.phases[qBound(1, c.state.settings.selectedPhase, 3) - 1];
}

const CommandArea panelCommands(KIND_SOURCE, {
    // The DC amplitude: minus to plus the present range.
    {"VOLTage:DC?", 0, 0, [](Call &c) { c.reply(QString::number(SelectedPhase(c).dcVoltage, 'g', 10)); }},
    {"VOLTage:DC", 1, 1, [](Call &c) {
         double v = 0;
         if (!c.number(0, v, -RangeMax(c), RangeMax(c), 0))
             return;
         ResetSettings &s = c.state.settings;
         if (s.coupled) {
             for (PhaseOutput &p : s.phases)
                 p.dcVoltage = v;
         } else {
             SelectedPhase(c).dcVoltage = v;
         }
     }},
    // Where a new frequency takes effect: at once, or at the next phase-A zero crossing.
    {"TRIGger:SYNChronize:SOURce?", 0, 0, [](Call &c) {
         c.reply(c.state.settings.triggerSyncImmediate ? QStringLiteral("IMM") : QStringLiteral("PHAS"));
     }},
    {"TRIGger:SYNChronize:SOURce", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("IMMediate"), QStringLiteral("PHASe")}, i))
             c.state.settings.triggerSyncImmediate = i == 0 ? 1 : 0;
     }},
});

} // namespace

double CurrentShareAtVoltage(const Profile &profile, double rangeVolts, double volts)
{
    const double breakVolts = BreakFactor(profile) * rangeVolts;
    const double magnitude = std::fabs(volts);
    return magnitude <= breakVolts || magnitude <= 0 ? 1.0 : breakVolts / magnitude;
}
