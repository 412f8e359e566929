// Voltage and frequency modulation through the source's list system: the two settings records,
// the corrections of the rate and run-time boxes, the checks against the source's limits, the
// two-point list and the commands that start and end a run, and the ".mod" settings file.
// Everything here is text and numbers; the window ModulationWindow sends and shows it.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

// One modulation: record 0 modulates the voltage, record 1 the frequency.
struct ModulationSettingsRec {
    float Average = 0;          // V (rms, or DC volts in DC mode) / Hz; the sign is kept
    float Depth = 0;            // +- V / +- Hz; the list's points are Average +- Depth
    float Rate = 0;             // repetitions a second, Hz (one high and one low point each)
    short RunTime = 0;          // whole seconds
    short PhaseSelection = 0;   // record 0: 1 A, 2 B, 4 C, summed (7 all)
};

enum ModulationIndex { MODULATION_VOLTAGE = 0, MODULATION_FREQUENCY = 1 };
using ModulationRecords = std::array<ModulationSettingsRec, 2>;

// Longest run, in seconds, a box or a file can ask for.
constexpr int kMaxModulationRunTime = 32000;

// The start values of a record for the present source (gSteadyState): the voltage record takes
// phase A's voltage (DC voltage in DC mode), the frequency record the frequency; depth 5 %,
// rate 10 Hz, 1 s, phase A.
ModulationSettingsRec ModulationDefaults(int index);

// The text a rate box shows after its correction: below 0.01 "0.01", above 250 "500.00", above
// 200 the nearest multiple of 25, above 100 the nearest multiple of 10 (a half to the even
// neighbour), with two decimals in the user's locale; 0.01 to 100 as typed (typed unchanged).
QString ClampRepRateText(const QString &typed);
// The text a run-time box shows after its correction: a whole number from 1 to 32000 (a half to
// the even neighbour).
QString ClampRunTimeText(const QString &typed);

// Checks the voltage record against the present voltage range (gSourceLimits, gSteadyState);
// false with the two-line message when the average or a point would leave it, or the depth
// exceeds the average.
bool CheckVoltageModulation(const ModulationSettingsRec &r, QString &message);
// Checks the frequency record against the source's frequency range; false with the message.
bool CheckFrequencyModulation(const ModulationSettingsRec &r, QString &message);

// The list command of a record: the high and the low point (one decimal; the frequency's high
// point two), the slew that makes each step take 1 ms less than its dwell (at least 0.001 a
// second), the dwell of half a period and the repeat count that covers the run time (at least 1).
QString BuildVoltageModulationList(const ModulationSettingsRec &r);
QString BuildFrequencyModulationList(const ModulationSettingsRec &r);

// The commands that put the source's lists up for a run (after "list:rep 0" and
// "list:ttlt 0"), in order.
QStringList ModulationListSetup(int index, const ModulationSettingsRec &r);
// The trigger set-up of a run, in order; without the phase synchronisation in DC mode.
QStringList ModulationTriggerSetup(bool dcMode);
// The command that sets the modulated output to level before the list starts or after it
// ended: the frequency, or the voltage (DC voltage in DC mode) of the selected phases; one
// decimal either way.
QString ModulationLevelCommand(int index, const ModulationSettingsRec &r, float level, bool dcMode);
// Stores the average as the steady state of what a run modulated: the frequency, or the
// voltage (DC voltage in DC mode) of the selected phases.
void StoreModulationAverage(int index, const ModulationSettingsRec &r, bool dcMode);

// The ".mod" file. Writing replaces the nine keys and keeps the rest of the file, which is
// replaced whole in one step; false with the error's text when it cannot be read or written.
// Reading gives the defaults of missing keys; false, with a text naming the file, the key and
// what is wrong, for a file that cannot be read (far too large, binary), a number beyond the
// single-precision range, a run time outside 0 to 32767 or a phase selection outside 0 to 7.
// records change only when the whole file was read.
bool WriteModulationFile(const QString &path, const ModulationRecords &records, QString &error);
bool ReadModulationFile(const QString &path, ModulationRecords &records, QString &error);
