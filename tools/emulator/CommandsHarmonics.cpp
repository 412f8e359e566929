// The source's harmonic analyser: the spectrum (harmonics 0 to 50, rms amplitude and phase angle)
// of the voltage or current of the phase chosen by "inst:nsel", and its distortion.
// "meas:arr:volt:harm?" and "meas:arr:curr:harm?" take a new measurement and answer the 51
// amplitudes ("fetc:arr:curr:harm?" and "fetc:arr:volt:harm?" the same of the present reading);
// "fetc:arr:...:harm:phas?" answers the 51 phase angles of the last measurement of that quantity
// without a new one; "meas:...:harm:thd?" answer the distortion in percent of the
// chosen phase, from the same spectrum.
//
// The fundamental is the meter's reading (SourceMeter.h) at the phase's programmed angle (the
// current lags by the load's power-factor angle, or leads it for a leading load). Profile key
// harm.content: a comma list of "n:percent:degrees" entries, harmonic n at percent of the
// fundamental and that phase angle, the same for voltage and current (default none: a clean
// sine); n 0 is a DC part.
#include <cmath>
#include <QtMath>

#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"
#include "SourceMeter.h"

namespace {

constexpr int kHarmonics = 51;   // 0 (DC) to 50

enum Quantity { VOLTAGE = 0, CURRENT = 1 };

struct Spectrum {
    QList<double> amplitudes = QList<double>(kHarmonics, 0.0);
    QList<double> phases = QList<double>(kHarmonics, 0.0);
};

int SelectedIndex(const Call &c)
{
    return qBound(1, c.state.settings.selectedPhase, 3) - 1;
}

Spectrum Measure(const Call &c, Quantity quantity)
{
    const MeterReading r = ReadMeter(c.state, c.profile, SelectedIndex(c));
    Spectrum s;
    const double fundamental = quantity == VOLTAGE ? r.volts : r.amps;
    if (fundamental <= 0)
        return s;
    double angle = r.phase;
    if (quantity == CURRENT)
        angle += r.currentAngle;
    s.amplitudes[1] = fundamental;
    s.phases[1] = angle;
    for (const QString &entry : c.profile.text(QStringLiteral("harm.content")).split(',', Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(':');
        const int n = f.value(0).trimmed().toInt();
        if (n < 0 || n >= kHarmonics || n == 1)
            continue;
        s.amplitudes[n] = fundamental * f.value(1).trimmed().toDouble() / 100;
        s.phases[n] = f.value(2).trimmed().toDouble();
    }
    return s;
}

QString Joined(const QList<double> &values, int decimals)
{
    QStringList texts;
    for (double v : values)
        texts << QString::number(v, 'f', decimals);
    return texts.join(QLatin1Char(','));
}

void MeasureSpectrum(Call &c, Quantity quantity)
{
    const Spectrum s = Measure(c, quantity);
    c.state.harmonicPhases[quantity] = s.phases;
    c.reply(Joined(s.amplitudes, 4));
}

// The amplitudes of the present reading, without starting a new measurement: the meter's
// reading is steady, so they are those of a new one; the phase angles are kept for
// "fetc:arr:...:harm:phas?" as a measurement keeps them.
void FetchSpectrum(Call &c, Quantity quantity)
{
    MeasureSpectrum(c, quantity);
}

void FetchPhases(Call &c, Quantity quantity)
{
    QList<double> phases = c.state.harmonicPhases[quantity];
    if (phases.isEmpty())
        phases = Measure(c, quantity).phases;
    c.reply(Joined(phases, 2));
}

// The phase angle of one harmonic of the present reading, 0 to 360 degrees as the meter shows it.
void FetchHarmonicPhase(Call &c, Quantity quantity)
{
    int n = 0;
    if (!c.integer(0, n, 0, kHarmonics - 1))
        return;
    const double angle = std::fmod(Measure(c, quantity).phases[n] + 360.0, 360.0);
    c.reply(QString::number(angle, 'f', 2));
}

void Distortion(Call &c, Quantity quantity)
{
    const Spectrum s = Measure(c, quantity);
    double sum = 0;
    for (int n = 2; n < kHarmonics; ++n)
        sum += s.amplitudes[n] * s.amplitudes[n];
    c.reply(QString::number(s.amplitudes[1] > 0 ? 100 * qSqrt(sum) / s.amplitudes[1] : 0.0, 'f', 2));
}

const CommandArea harmonicCommands(KIND_SOURCE, {
    {"MEASure:ARRay:VOLTage:HARMonic[:AMPLitude]?", 0, 0, [](Call &c) { MeasureSpectrum(c, VOLTAGE); }},
    {"MEASure:ARRay:CURRent:HARMonic[:AMPLitude]?", 0, 0, [](Call &c) { MeasureSpectrum(c, CURRENT); }},
    {"FETCh:ARRay:CURRent:HARMonic[:AMPLitude]?", 0, 0, [](Call &c) { FetchSpectrum(c, CURRENT); }},
    {"FETCh:ARRay:VOLTage:HARMonic[:AMPLitude]?", 0, 0, [](Call &c) { FetchSpectrum(c, VOLTAGE); }},
    {"FETCh:ARRay:VOLTage:HARMonic:PHASe?", 0, 0, [](Call &c) { FetchPhases(c, VOLTAGE); }},
    {"FETCh:ARRay:CURRent:HARMonic:PHASe?", 0, 0, [](Call &c) { FetchPhases(c, CURRENT); }},
    {"FETCh:CURRent:HARMonic:PHASe?", 1, 1, [](Call &c) { FetchHarmonicPhase(c, CURRENT); }},
    {"MEASure:VOLTage:HARMonic:THD?", 0, 0, [](Call &c) { Distortion(c, VOLTAGE); }},
    {"MEASure:CURRent:HARMonic:THD?", 0, 0, [](Call &c) { Distortion(c, CURRENT); }},
});

} // namespace
