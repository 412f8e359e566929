// The EUT measurement file: the panel's scalar texts, each phase's voltage and current record
// and each phase's current spectrum, one record a line, texts quoted, numbers with a point, CR LF.
// One file a test frequency, replaced by every acquisition at that frequency.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

#include "measure/HarmonicData.h"

// Values a phase's waveform record holds: N voltage then N current samples, N up to 4096.
constexpr int kEutWaveValues = 8192;
// Texts a phase's scalar line holds in the MIL-STD-704 window (the test tables add one).
constexpr int kEutScalarTexts = 6;
constexpr int kEutMaxScalarTexts = 7;

// What the file holds, as the panel shows it.
struct EutMeasurement {
    // Frequency, total VA, unbalance ("... %" or "-- %"), THD limit, THD verdict.
    std::array<QString, 5> Summary;
    // Per phase: volts, amperes, VA, peak current, power factor, current THD (and voltage THD).
    std::array<std::array<QString, kEutMaxScalarTexts>, 3> Scalars;
    std::array<std::vector<float>, 3> Waveform{std::vector<float>(kEutWaveValues),
                                               std::vector<float>(kEutWaveValues),
                                               std::vector<float>(kEutWaveValues)};
    std::array<HarmonicValues, 3> Spectrum{};
    // Per phase: the voltage harmonics (kept only by files of that shape).
    std::array<HarmonicValues, 3> VoltageSpectrum{};
};

// How a window's file holds its spectra: values a spectrum (harmonic 0 up), and whether each
// phase's voltage spectrum follows its current spectrum. The default is the MIL-STD-704 file.
struct EutFileShape {
    int spectrumValues = kHarmonicEntries;
    bool voltageSpectra = false;
};

// "800_Hz", "600_Hz", "400_Hz", "360_Hz", "60_Hz" for the test-frequency indexes 0..4, else
// "???_Hz".
QString TestFrequencyName(int index);

// The file's text: the scalar part (scalarTexts texts a phase), the three waveform records and
// the three current spectra.
QString EutFileText(const EutMeasurement &m, int scalarTexts = kEutScalarTexts, const EutFileShape &shape = {});

// Reads a file's bytes into m: the scalar part, and with arrays also the waveform and spectrum
// parts. Titles are read and ignored. False, with the reason, at the first item that is
// missing or not a number: m then holds what was read before it.
// With spectrumFailed, whether the failure came inside the spectrum part.
bool ReadEutFile(const QByteArray &bytes, EutMeasurement &m, bool arrays, QString &error,
                 int scalarTexts = kEutScalarTexts, const EutFileShape &shape = {}, bool *spectrumFailed = nullptr);
