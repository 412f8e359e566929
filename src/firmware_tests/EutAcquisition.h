// What the EUT measurement panel reads from the source, phase by phase: a voltage or current
// record of the digitiser, the scalar readings and the current harmonic amplitudes; and, without
// a link, the made-up values the panel shows in simulation. No window here: progress texts go to
// the caller's status callback.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>

#include "measure/HarmonicData.h"

struct PhaseSettingsRec;
class SourcePollWatch;

using EutStatus = std::function<void(const QString &)>;

// Largest record: 16 blocks of 256 samples.
constexpr int kEutMaxBlocks = 16;

// 256-sample blocks that cover at least one period: whole part of (3906.25 / (P x F)) + 1, at
// sample period P (microseconds) and frequency F (hertz), held to 1..16 (16 when P or F is not
// above 0).
int EutDisplayBlocks(float periodUs, float frequency);

// "fetc:arr:volt?" or "fetc:arr:curr?", followed by " offset,blocks" unless 16 blocks from
// offset 0 are fetched.
QString EutFetchQuery(bool current, int blocks, int bufferOffset);

// How a window's capture differs from the panel's own: the command that starts the acquisition,
// a suffix of the fetch query on the GPIB and serial links (the LAN query stays plain), and
// whether the LAN asks for the waveform settings' buffer (BufferSize blocks from BufferOffset)
// rather than the blocks of the record; only the record's blocks are used either way.
struct EutCaptureRules {
    QString armCommand = QStringLiteral("init:seq3");
    QString querySuffix;
    bool lanFetchesBuffer = false;
    // Arming first synchronises the trigger to phase angle 0 ("trig:sync:sour phase",
    // "trig:sync:phas 0", outside DC mode); without it only the acquisition source is set.
    bool phaseSync = true;
};

// One record of a phase's voltage (current false) or current into samples[0 .. 256 x blocks -
// 1]. With a link: arms the digitiser first when arm is set ("trig:sync:sour phase",
// "trig:sync:phas 0" unless in DC mode, "trig:acq:sour sync", "init:seq3" and the record's
// time), selects the phase, fetches the block and decodes it; a reply that is not a whole block
// leaves the samples as they were. Without a link it makes the record up from the programmed
// output. Failures are shown (message box, status text); the caller goes on. With watch, whether
// the record's reply came is noted; once watch has given up nothing is asked for.
void CaptureWaveform(std::span<float> samples, int blocks, bool arm, bool current, int phase,
                     const EutStatus &status, const EutCaptureRules &rules = {}, SourcePollWatch *watch = nullptr);

// The made-up record of a phase without a link: the programmed sine (voltage, or current limit
// 45 degrees later) after the trigger offset's zeros while the output is on, noise of +-0.25
// while it is off.
void SimulateEutRecord(std::span<float> samples, int blocks, bool current, const PhaseSettingsRec &phase);

// The scalar readings of one phase as the panel's boxes show them. An empty text (a reading not
// asked for) leaves its box as it is.
struct EutScalarTexts {
    QString Frequency;
    // Volts, amperes, VA, peak current, power factor, current THD (and voltage THD).
    std::array<QString, 7> Values;
    // The readings asked for that did not come (no reply, an unusable reply, a value no source
    // gives, or a phase the source would not select): their texts are kNoReadingShown.
    bool FrequencyMissing = false;
    std::array<bool, 7> Missing{};
};

// Reading k (0..6) of EutScalarTexts::Values as a message names it: "the voltage", "the
// current", "the apparent power" ("the power" of a DC output), "the peak current", "the power
// factor", "the current distortion", "the voltage distortion".
QString EutReadingName(int k, bool dc);

// What the test-table windows read beyond the MIL-STD-704 window's six readings.
struct EutScalarRules {
    // The seventh reading, the voltage THD ("fetc:volt:harm:thd?" with the advanced-features
    // option; 0.8 in simulation with the output on, else 0).
    bool voltageThd = false;
    // In DC mode: the frequency box reads "DC" and only the DC voltage, current, power and peak
    // current are read; the simulated current varies by up to 1 %.
    bool dcReadings = false;
    // The voltage and the peak current are fresh measurements ("meas:volt:ac?" or "meas:volt:dc?",
    // "meas:curr:ampl:max?") whatever the options, not fetched from the last one.
    bool freshReadings = false;
    // The power factor made up in simulation while the output is on.
    float simulatedPowerFactor = 0.7f;
    // In DC mode the power is read as DC power ("fetc:pow:dc?"), not as "fetc:pow:ac?".
    bool dcPower = false;
    // The peak current made up in simulation: the current limit in AC, the current's own text in
    // DC, and 0.05 with the output off in DC (else twice the limit, and 0.15 with the output off).
    bool simulatedPeakFromCurrent = false;
};

// The replies of one acquisition are noted in watch, when given, as polls of a run (a reply that
// did not come at all is unanswered): once it has given up on the source (three silent replies in
// a row, or the link gone), the readings still to come are not asked for; they did not come either.

// The phase angle (degrees, -180..180) of phase's fundamental current: "inst:nsel n;:fetc:curr:
// harm:phas? 1"; no value when no reading came; 30 in simulation.
std::optional<float> FundamentalCurrentPhase(int phase, SourcePollWatch *watch = nullptr);

// Reads phase (0..2): with a link "fetc:freq?" (phase 0 only), the phase selection and the six
// readings ("meas:volt:ac?", or "fetc:volt:ac?" with the advanced-features option, then
// "fetc:curr:ac?", "fetc:pow:ac:app?", "fetc:curr:ampl:max?", "fetc:pow:ac:pfac?" and, with the
// option, "fetc:curr:harm:thd?"). A reply that is no reading (nothing, garbage, a value no source
// gives), or a refused phase selection, is a reading that did not come. Without a link, values
// made up from the programmed output.
EutScalarTexts MeasureScalarData(int phase, const EutScalarRules &rules = {}, SourcePollWatch *watch = nullptr);

// The current harmonic amplitudes 0..50 of phase: with a link "inst:nsel n;:fetc:arr:curr:harm?"
// (a short reply repeats its last value); without one, made up from the phase's current limit
// (the test tables' smaller made-up harmonics with tableScale). With voltage, the voltage
// harmonics ("...;:fetc:arr:volt:harm?", made up from the programmed voltage); lastHarmonic
// bounds the made-up spectrum (the amplitudes fall to 0 there). False when the reply is no
// reading (nothing, garbage, a value no source gives): the spectrum is then 0, nothing measured.
bool Measure_Harm_Data(HarmonicValues &spectrum, int phase, bool tableScale = false, bool voltage = false,
                       int lastHarmonic = kHarmonicLast, SourcePollWatch *watch = nullptr);
