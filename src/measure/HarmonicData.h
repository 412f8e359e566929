// The harmonic analysis' data: a spectrum table (amplitude and phase angle of harmonics 0 to 50),
// the parsing of the source's comma-separated replies into it, the period rebuilt from it, the
// harmonic data file (.hmd) and the lines of the harmonic log. The window HarmonicAnalysisWindow drives these.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "link/Readings.h"

struct LogSettingsRec;

constexpr int kHarmonicLast = 50;                  // harmonics 0 (DC) to 50
constexpr int kHarmonicEntries = kHarmonicLast + 1;
constexpr int kPeriodPoints = 360;                 // one period of the fundamental, in degrees

using HarmonicValues = std::array<float, kHarmonicEntries>;

// One spectrum: entry n belongs to harmonic n; amplitudes in V or A rms, phase angles in degrees.
struct HarmonicTable {
    HarmonicValues Amplitude{};
    HarmonicValues Phase{};
};

// Stores the values of a reply ("0.1,115.0,0.02,...") into values, one per harmonic from 0: a
// field before a comma goes to its harmonic and is consumed; a rest without a comma (or one that
// starts with a comma) goes, converted as a whole, to this and every later harmonic; an empty
// rest stores nothing more. Conversion takes the leading number (0 when none). onValue, when
// given, runs before harmonic n takes its value.
void StoreHarmonicReply(const QString &reply, HarmonicValues &values,
                        const std::function<void(int n)> &onValue = {});

// A spectrum reply the source could have sent: text holding, in every field that
// StoreHarmonicReply converts, a possible reading of kind (an empty field, which stores 0,
// included). Nothing, garbage, or a value no source gives anywhere in it: no reading.
bool IsPossibleSpectrum(const QString &reply, Measured kind);

// The moment of an acquisition as the window and its files show it: "mm-dd-yyyy , hh:mm:ss".
QString AcquisitionDateText(const QDateTime &moment);
// "Voltage phase A" (parameter 0) or "Current phase C" (any other): the letter "A" + phase.
QString HarmonicDataTitle(int parameter, int phase);
// A title of the current's spectrum: its first seven characters are "Current".
bool IsCurrentTitle(const QString &title);

// One period rebuilt from harmonics 1 to 50 (DC left out, amplitudes as they stand): point k is
// the sum of A(n) sin(2 pi n k / 360 + phi'(n)) over the harmonics whose amplitude is not 0, phi'
// being the phase angle moved into 0..360 degrees in radians (single precision), the terms in
// double precision, the sum kept in single precision in the order n = 1 .. 50.
std::array<float, kPeriodPoints> RebuildPeriod(const HarmonicTable &table);

// ---------------------------------------------------------------------------------------------
// Harmonic data file (.hmd)
// ---------------------------------------------------------------------------------------------

// What a harmonic data file holds.
struct HmdData {
    QString date;           // AcquisitionDate
    QString title;          // DataTitle
    float frequency = 0;    // Hz
    float voltageThd = 0;   // %
    float currentThd = 0;   // %
    // A distortion that did not come from the source is kept as an empty field, never as 0.
    bool voltageThdRead = true;
    bool currentThdRead = true;
    HarmonicTable table;
};

// The file's 55 lines, each ended by CR LF; numbers as DataFileNumber writes them.
QString HmdFileText(const HmdData &data);

// Field numbers of the file, in the order it holds them: date, title, frequency, the two THD
// values, then amplitude and phase angle of harmonic 0, 1, ... 50.
enum HmdField { HMD_DATE = 0, HMD_TITLE, HMD_FREQUENCY, HMD_VTHD, HMD_CTHD, HMD_FIRST_HARMONIC };
constexpr int kHmdFields = HMD_FIRST_HARMONIC + 2 * kHarmonicEntries;

// Reads a file's bytes into data. Returns the number of fields read (kHmdFields for a whole
// file); fewer, with the reason in error, when the file ends early or a field is no number (an
// empty distortion field is a distortion that was not read). The fields read so far are in data.
int ReadHmdData(const QByteArray &bytes, HmdData &data, QString &error);

// Of the first fieldsRead fields of data, a value no harmonic data file can hold (a negative
// frequency or distortion): false with a text naming the file at path and the value.
bool CheckHmdData(const HmdData &data, int fieldsRead, const QString &path, QString &error);

// A number in the locale's general form for display ("1.5", "4,56" in a comma locale).
QString GeneralLocaleNumber(float value);

// ---------------------------------------------------------------------------------------------
// Harmonic log
// ---------------------------------------------------------------------------------------------

// The named format "Scientific": two decimals and a signed exponent of two digits or more
// ("1.15E+02", "-4.50E-03", "0.00E+00"), with the locale's decimal character.
QString ScientificText(float value);
// The column header of a new log: every name quoted, joined by the field separator.
QString HarmonicLogHeader(const LogSettingsRec &settings);
// One log line of the table for phase index 0..2 at now: the time stamp, the phase letter, and
// each amplitude (with its phase angle when the settings' Enabled is set).
QString BuildHarmonicLogLine(const HarmonicTable &table, int phase, const LogSettingsRec &settings,
                             const QDateTime &now);
