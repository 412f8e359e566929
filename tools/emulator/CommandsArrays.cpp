// Sample arrays: the source's digitiser record of the selected phase, fetched as a
// definite-length block ("fetc:arr:volt?", "fetc:arr:curr?", optionally "first,count" in
// 256-sample blocks), binary or hexadecimal as "meas:array:mode" says; and the oscilloscope's
// waveform ("wave:data?"): a 10-character header and 2000 level bytes.
//
// The record holds 4096 samples taken every samplePeriodUs from the programmed output: the
// voltage's sine, and the current a resistive load draws from it (profile key load.ohms; none
// when it is 0, the default). An open output relay gives zeros.
// Profile key of the oscilloscope: scope.levels, a comma list of levels 0..255 repeated over
// the 2000 points (default 128, the middle of the screen).
#include <QtMath>

#include "Blocks.h"
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

constexpr int kRecordBlocks = 16;
constexpr int kBlockSamples = 256;
constexpr int kScopePoints = 2000;

enum Quantity { VOLTAGE, CURRENT };

QList<double> Record(const InstrumentState &state, const Profile &profile, Quantity quantity, int first,
                     int count)
{
    const ResetSettings &s = state.settings;
    const PhaseOutput &phase = s.phases[qBound(1, s.selectedPhase, 3) - 1];
    const double ohms = profile.number(QStringLiteral("load.ohms"), 0);
    double amplitude = s.outputOn ? phase.voltage * M_SQRT2 : 0;
    if (quantity == CURRENT)
        amplitude = ohms > 0 ? amplitude / ohms : 0;
    QList<double> samples;
    samples.reserve(count * kBlockSamples);
    for (int i = first * kBlockSamples; i < (first + count) * kBlockSamples; ++i) {
        const double t = i * s.samplePeriodUs * 1e-6;
        samples << amplitude * qSin(2 * M_PI * s.frequency * t + qDegreesToRadians(phase.phase));
    }
    return samples;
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
    c.reply(SampleBlock(Record(c.state, c.profile, quantity, first, count), c.state.arrayAscii));
}

const CommandArea sourceArrays(KIND_SOURCE, {
    {"FETCh:ARRay:VOLTage?", 0, 2, [](Call &c) { FetchArray(c, VOLTAGE); }},
    {"FETCh:ARRay:CURRent?", 0, 2, [](Call &c) { FetchArray(c, CURRENT); }},
});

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
