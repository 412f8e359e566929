// Sample arrays: the source's digitiser and its record of every phase, fetched as a
// definite-length block ("fetc:arr:volt?", "fetc:arr:curr?", optionally "first,count" in
// 256-sample blocks), binary or hexadecimal as "meas:array:mode" says; and the oscilloscope's
// waveform ("wave:data?"): a 10-character header and 2000 level bytes.
//
// The digitiser takes 4096 samples a phase, every "sens:swe:tint" seconds, starting
// "sens:swe:offs" from the trigger (milliseconds below firmware 0.85, seconds from 0.85), which
// falls when phase A passes "trig:sync:phas" degrees. "init:seq3" takes the record of voltage
// and current of every phase from the programmed output and the current a resistive load
// draws (profile key load.ohms; none when it is 0, the default); an open output relay gives
// zeros. Until a record has been taken, a fetch reads the output as it is now.
// Profile key of the oscilloscope: scope.levels, a comma list of levels 0..255 repeated over
// the 2000 points (default 128, the middle of the screen).
#include <QtMath>

#include "Blocks.h"
#include "Instrument.h"
#include "ListSystem.h"
#include "Profile.h"
#include "Registry.h"

namespace {

constexpr int kRecordBlocks = 16;
constexpr int kBlockSamples = 256;
constexpr int kRecordSamples = kRecordBlocks * kBlockSamples;
constexpr int kScopePoints = 2000;
constexpr double kOffsetInSecondsFrom = 0.85;   // firmware revision

enum Quantity { VOLTAGE, CURRENT };

// ---------------------------------------------------------------------------------------------
// The digitiser
// ---------------------------------------------------------------------------------------------

// The record of the output as it is now.
DigitiserRecord TakeRecord(const InstrumentState &state, const Profile &profile)
{
    const ResetSettings &s = state.settings;
    const double ohms = profile.number(QStringLiteral("load.ohms"), 0);
    DigitiserRecord record;
    record.taken = true;
    for (int p = 0; p < 3; ++p) {
        const PhaseOutput &phase = s.phases[p];
        const double amplitude = s.outputOn ? phase.voltage * M_SQRT2 : 0;
        const double angle = qDegreesToRadians(s.triggerPhase + phase.phase);
        record.voltage[p].reserve(kRecordSamples);
        record.current[p].reserve(kRecordSamples);
        for (int i = 0; i < kRecordSamples; ++i) {
            const double t = s.sweepOffsetS + i * s.samplePeriodUs * 1e-6;
            const double volts = amplitude * qSin(2 * M_PI * s.frequency * t + angle);
            record.voltage[p] << volts;
            record.current[p] << (ohms > 0 ? volts / ohms : 0);
        }
    }
    return record;
}

bool OffsetInSeconds(const Profile &profile)
{
    return profile.firmwareRevision() + 1e-9 >= kOffsetInSecondsFrom;
}

void FetchArray(Call &c, Quantity quantity)
{
    int first = 0;
    int count = kRecordBlocks;
    if (c.has(0)) {
        if (!c.integer(0, first, 0, kRecordBlocks - 1) || !c.integer(1, count, 1, kRecordBlocks))
            return;
        if (first + count > kRecordBlocks) {
            c.error(ScpiError::DataOutOfRange, QStringLiteral("Data out of range"));
            return;
        }
    }
    const DigitiserRecord record = c.state.record.taken ? c.state.record : TakeRecord(c.state, c.profile);
    const int phase = qBound(1, c.state.settings.selectedPhase, 3) - 1;
    const QList<double> &samples = quantity == VOLTAGE ? record.voltage[phase] : record.current[phase];
    c.reply(SampleBlock(samples.mid(first * kBlockSamples, count * kBlockSamples), c.state.arrayAscii));
}

const CommandArea sourceArrays(KIND_SOURCE, {
    {"FETCh:ARRay:VOLTage?", 0, 2, [](Call &c) { FetchArray(c, VOLTAGE); }},
    {"FETCh:ARRay:CURRent?", 0, 2, [](Call &c) { FetchArray(c, CURRENT); }},
    // Sample period in seconds.
    {"SENSe:SWEep:TINTerval", 1, 1, [](Call &c) {
         double seconds = 0;
         if (c.number(0, seconds, 1e-6, 1e-3, 10.4e-6))
             c.state.settings.samplePeriodUs = seconds * 1e6;
     }},
    // "MINimum" and "MAXimum" ask for the digitiser's range (profile sweep.tint.min, seconds).
    {"SENSe:SWEep:TINTerval?", 0, 1, [](Call &c) {
         double seconds = c.state.settings.samplePeriodUs * 1e-6;
         if (c.has(0)) {
             int bound = 0;
             if (!c.keyword(0, {QStringLiteral("MINimum"), QStringLiteral("MAXimum")}, bound))
                 return;
             seconds = bound == 0 ? c.profile.number(QStringLiteral("sweep.tint.min"), 10.4e-6) : 1e-3;
         }
         c.reply(QString::number(seconds, 'E', 5));
     }},
    // Record start against the trigger: -312 ms to 1 s.
    {"SENSe:SWEep:OFFSet", 1, 1, [](Call &c) {
         const double unit = OffsetInSeconds(c.profile) ? 1 : 1000;
         double offset = 0;
         if (c.number(0, offset, -0.312 * unit, 1.0 * unit, 0))
             c.state.settings.sweepOffsetS = offset / unit;
     }},
    {"SENSe:SWEep:OFFSet?", 0, 0, [](Call &c) {
         const double unit = OffsetInSeconds(c.profile) ? 1 : 1000;
         c.reply(QString::number(c.state.settings.sweepOffsetS * unit, 'f', unit == 1 ? 3 : 0));
     }},
    // Also the start phase of a list transient, a whole turn either way.
    {"TRIGger:SYNChronize:PHASe", 1, 1, [](Call &c) {
         double degrees = 0;
         if (c.number(0, degrees, -360, 360, 0))
             c.state.settings.triggerPhase = degrees;
     }},
    {"TRIGger:SYNChronize:PHASe?", 0, 0, [](Call &c) {
         c.reply(QString::number(c.state.settings.triggerPhase, 'f', 1));
     }},
    // The record starts at once, at the trigger phase, or at a list point's trigger output.
    {"TRIGger:ACQuire:SOURce", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("IMMediate"), QStringLiteral("SYNChronize"), QStringLiteral("TTLTrigger")}, i))
             c.state.settings.acquireSource = i;
     }},
    {"TRIGger:ACQuire:SOURce?", 0, 0, [](Call &c) {
         static const QStringList answers{QStringLiteral("IMM"), QStringLiteral("SYNC"), QStringLiteral("TTLT")};
         c.reply(answers.value(c.state.settings.acquireSource));
     }},
    // Sequence 1, also when no sequence is named, is the list transient's (CommandsList.cpp);
    // sequence 3, or ACQuire by name, the digitiser's, whose record is taken at once.
    {"INITiate[:IMMediate]:ACQuire", 0, 0, [](Call &c) { c.state.record = TakeRecord(c.state, c.profile); }},
    // The sequences by name: TRANsient the list transient, ACQuire the digitiser.
    {"INITiate[:IMMediate]:NAME", 1, 1, [](Call &c) {
         int i = 0;
         if (!c.keyword(0, {QStringLiteral("TRANsient"), QStringLiteral("ACQuire")}, i))
             return;
         if (i == 0)
             StartListTransient(c);
         else
             c.state.record = TakeRecord(c.state, c.profile);
     }},
    {"INITiate[:IMMediate][:SEQuence#]", 0, 0, [](Call &c) {
         switch (c.suffixes.value(0)) {
         case 1:
             StartListTransient(c);
             break;
         case 3:
             c.state.record = TakeRecord(c.state, c.profile);
             break;
         default:
             c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
         }
     }},
});

// ---------------------------------------------------------------------------------------------
// The oscilloscope
// ---------------------------------------------------------------------------------------------

void ScopeWaveform(Call &c)
{
    QList<int> levels;
    for (const QString &v : c.profile.text(QStringLiteral("scope.levels"), QStringLiteral("128")).split(','))
        levels << qBound(0, v.trimmed().toInt(), 255);
    QByteArray data;
    for (int i = 0; i < kScopePoints; ++i)
        data += char(levels.at(i % levels.size()));
    // The oscilloscope always writes its length with eight digits.
    c.reply("#8" + QByteArray::number(kScopePoints).rightJustified(8, '0') + data);
}

// The oscilloscope takes "WAVE" as well as the standard short and long forms.
const CommandArea scopeWaveform(KIND_SCOPE, {
    {"WAVeform:DATA?", 0, 0, ScopeWaveform},
    {"WAVE:DATA?", 0, 0, ScopeWaveform},
});

} // namespace
