// The step grid of the test-table windows read as a list program: columns found by header,
// linked groups, range checks, run times, and the source's list commands of a group, with the
// set-up, revert and reset commands around a run. Works on the grid; sends nothing.
#pragma once

#include <QString>
#include <QStringList>

class SpreadGrid;

// Most rows of one group: the source's lists hold 100 points.
constexpr int kMaxGroupRows = 100;
// Entries of the test-frequency selector: "DC", then 360 Hz to 800 Hz in steps of 40 Hz.
constexpr int kTestFrequencyCount = 13;

// ----- Times -------------------------------------------------------------------------------------
// "ddd:hh:mm:ss" (000:00:01:30 for 90 s).
QString FormatElapsedTime(qint64 seconds);
// prefix + elapsed + " / " + total, both as FormatElapsedTime.
QString FormatProgressTime(const QString &prefix, qint64 elapsed, qint64 total);
// Expected length in seconds of the whole sequence (empty dwells 0.001 s, Loop passes, links).
double TotalTestTime(const SpreadGrid &grid);
// "Selected step: 000:00:00:00 / " + the expected time of the group that begins at row.
QString SelectedStepTimeText(const SpreadGrid &grid, int row);

// ----- Test frequencies --------------------------------------------------------------------------
// A standard's test-frequency selector: "DC", "360_Hz", then baseHz + stepHz x index for index 2 up
// to count - 1. The default is the 40 Hz selector of kTestFrequencyCount entries.
struct TestFrequencySteps {
    int count = kTestFrequencyCount;
    int baseHz = 320;
    int stepHz = 40;
    int lastHz = 0;     // when set: the last entry's frequency instead of the next step
    int firstHz = 0;    // when set: entry 1's frequency (else 360), below which the match gives it
    int topHz = 800;    // above this frequency the match gives the last entry
};
// "DC" for 0, else 320 + 40 x index followed by "_Hz". (The MIL-STD-704 window names its own
// five test frequencies under the same name, hence the namespace.)
namespace tables {
QString TestFrequencyName(int index);
QString TestFrequencyName(int index, const TestFrequencySteps &steps);
}
// The selector entry of a frequency: 0 in DC mode, 1 below 360 Hz, 12 above 800 Hz.
int iMatchFrequencyIndex(float frequency, bool dcMode);
// The same on a standard's selector: the whole part of frequency / step less base / step (at most
// the last entry), 1 below entry 1's frequency, the last entry above topHz.
int iMatchFrequencyIndex(float frequency, bool dcMode, const TestFrequencySteps &steps);

// ----- Columns and groups ------------------------------------------------------------------------
// First column (1..) whose header begins with text, letter case aside; 0 when none does.
int FindSettingsColumn(const SpreadGrid &grid, const QString &text);
// Last row of the group that begins at row (its Link cell), never beyond the last row.
int LinkedGroupEnd(const SpreadGrid &grid, int row);
// Highest voltage of the present range (gSteadyState, gSourceLimits).
float VoltageRangeMax();
// First row asking for more than the range maximum (phases B and C on a three-phase source);
// 0 when none does.
int CheckVoltageRange(const SpreadGrid &grid);
// First row whose frequency lies outside the source's limits; 0 when none or in DC mode.
int CheckFrequencyRange(const SpreadGrid &grid);

// ----- List commands -----------------------------------------------------------------------------
// Where a standard's list commands differ from the engine's first window.
struct ListRunStyle {
    QString frequencyMask = QStringLiteral("##0.0");   // the points of "list:freq" (and the reset list)
    QString triggerCount = QStringLiteral("none");     // "trig:coun " and this
    QString initCommand = QStringLiteral(":init:seq1"); // starts a downloaded list
    bool funcModeNeedsAdv = false;                     // "func:mode" only with the advanced-features option
    // The steady state put back after an abort leaves out its "func" commands too without the
    // advanced-features option.
    bool restoreFuncNeedsAdv = false;
    bool immediateSync = false;                        // an AC list starts at once, not at a phase angle
};

struct GroupProgram {
    QStringList commands;   // the list download, in order
    double dwellSum = 0;    // seconds of one pass
    int passes = 1;
};
// The download of rows first..last for phases (1 or 3): the frequency lists (not in DC mode), each
// phase's voltage, slew and shape lists, dwells and count, and the trigger output (trigColumn's
// values when listTrigger, else none). False with error for a group larger than the lists.
bool BuildGroupProgram(const SpreadGrid &grid, int first, int last, int phases, bool dcMode, bool listTrigger,
                       int trigColumn, GroupProgram &program, QString &error, const ListRunStyle &style = {});
// The phase angles a row sets: phase index (1 for B, 2 for C) and degrees, from its non-empty
// "PhsB" and "PhsC" cells.
struct RowPhaseAngle {
    int phase = 1;
    float degrees = 0;
};
QList<RowPhaseAngle> RowPhaseAngles(const SpreadGrid &grid, int row);
// The phase B and C angles of a group's first row, each set with the phases uncoupled (a coupled
// angle goes to every phase), then the phases coupled again; nothing for a row without angles.
QStringList PhaseAngleCommands(const SpreadGrid &grid, int row);
// Frequency, voltage and waveform under list control.
QStringList ListModeCommands(bool dcMode, bool threePhase, const ListRunStyle &style = {});
// Transient trigger, list count, trigger output and phase synchronisation.
QStringList ListTriggerCommands(bool dcMode, bool listTrigger, float syncAngle, int count, const ListRunStyle &style = {});
// Back to the programmed steady state (gSteadyState) after an abort.
QStringList RevertCommands();
// A neutral one-point list (before the error check).
QStringList ResetListCommands(const ListRunStyle &style = {});
// Frequency, voltage and waveform back to fixed mode.
QStringList FixedModeCommands();
