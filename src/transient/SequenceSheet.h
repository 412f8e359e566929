// The output sequencer's sheet: 50 steps of three rows (upper limits, the step, lower limits) in
// ten columns, its building and clearing, the limit check of one step, the commands and queries
// of a step, the sheet file that keeps every cell's text and colour, the names of the companion
// user-data file and of the test data files, and the printed report's header and footer.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

class SpreadGrid;

constexpr int kSeqCols = 10;
constexpr int kSeqRows = 150;
constexpr int kSeqSteps = 50;

// Columns of the sheet.
enum SequenceColumn {
    SEQ_STATUS = 1, SEQ_FREQ = 2, SEQ_VOLT = 3, SEQ_CURR = 4, SEQ_DWELL = 5,
    SEQ_VRMS = 6, SEQ_IRMS = 7, SEQ_IPEAK = 8, SEQ_POWER = 9, SEQ_PF = 10
};

inline const QColor kSeqWhite{255, 255, 255};
inline const QColor kSeqGrey{192, 192, 192};
inline const QColor kSeqPink{255, 192, 192};

// Step n (1..50) is row 3n - 1; a step row r belongs to step (r + 1) / 3.
constexpr int StepRow(int step) { return 3 * step - 1; }
constexpr int StepOfRow(int row) { return (row + 1) / 3; }

// What the sheet's cells are set up from.
struct SequenceSheetSetup {
    double minFrequency = 0;
    double maxFrequency = 0;
    double highRangeVolts = 0;      // voltage cells up to this, and down to minus it in DC mode
    double maxCurrent = 0;
    bool dcMode = false;
    QChar decimal = u'.';           // the locale's decimal character
    double widthTwips = 8985;       // the sheet's width, which the column widths divide
};
// The setup of the present source (gSourceLimits, gSteadyState, gDecimalChar).
SequenceSheetSetup CurrentSequenceSheetSetup(double widthTwips);

// Builds the empty sheet: 10 columns and 150 rows, headers, cell kinds and ranges, widths.
void InitSequenceGrid(SpreadGrid &grid, const SequenceSheetSetup &setup);
// Empties every data cell and makes it white, the limit rows' columns 2 to 5 grey; no selection.
void ResetSequenceSheet(SpreadGrid &grid);
// Empties the results (columns 6 to 10 of the step rows) and column 1 of every row, white.
void ClearStepResults(SpreadGrid &grid);

// The number a cell holds (its value with a point); 0 for an empty cell or one without a number.
double SheetNumber(const SpreadGrid &grid, int col, int row);

// Judges the five results of step row r against the limit rows above (upper) and below (lower):
// a result beyond a limit turns pink, a result cell left empty (a reading that never came back)
// turns pink and fails both verdicts, whether limits are set or not; column 1 of the limit rows
// gets "FAIL" on pink or "pass" on white. True when any check failed. The grid's active cell is
// kept.
bool CheckStepLimits(SpreadGrid &grid, int row);

// Column 1 of a step row whose readings did not all come back: why its verdicts are "FAIL".
inline const QString kNoReadingText = QStringLiteral("No reading");
// Writes kNoReadingText on pink into column 1 of step row row.
void MarkStepUnmeasured(SpreadGrid &grid, int row);
// Empties column 1 of step row row, white: its readings all came.
void MarkStepMeasured(SpreadGrid &grid, int row);

// ---------------------------------------------------------------------------------------------
// A step on the source
// ---------------------------------------------------------------------------------------------

// The meter queries of a pass in the order the results are read: rms voltage, rms current, peak
// current, power and power factor. mode: 0 AC, 1 DC, 2 AC+DC.
QStringList SequenceQueries(int mode);
// The one command of a step: "freq F;:volt V;:curr I" (AC, AC+DC) or "volt:dc V;:curr I" (DC).
QString SequenceStepCommand(int mode, double frequency, double volts, double current);
// Masks of the five results, columns 6 to 10.
QString SequenceResultMask(int col);

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

// Writes every cell's text and colour to path (replacing the file in one step). Numbers are kept
// with a point whatever the locale. False, with the reason, on failure.
bool WriteSequenceSheet(const SpreadGrid &grid, const QString &path, QString &error);
// Reads a sheet file into grid: first the whole file is checked, and only a sound file replaces
// the sheet's texts and colours (numbers shown with the grid's decimal character). False, with
// the reason and the sheet untouched, for a missing, unreadable or damaged file.
bool ReadSequenceSheet(SpreadGrid &grid, const QString &path, QString &error);

// The user-data file beside a sheet file: its last four characters replaced by ".ini".
QString SequenceUserDataFile(const QString &sequenceFile);

// The test data file of a pass ending at moment: the sequence file's name up to its first ".seq"
// (any letter case, looked for in the file's own name only), "_", yyyymmdd, "_", hhmmss and
// ".seq"; when that file exists already, "_2", "_3", ... before ".seq". Empty when the name holds
// no ".seq".
QString SequenceTestDataFile(const QString &sequenceFile, const QDateTime &moment);

// ---------------------------------------------------------------------------------------------
// Printed report
// ---------------------------------------------------------------------------------------------

struct SequenceReportInfo {
    QString programTitle;
    QString modelName;
    QString serialNumber;
    int mode = 0;                   // 0 AC, 1 DC, 2 AC+DC
    bool multiPhase = false;        // the source runs in multi-phase mode: the phase is named
    int phase = 0;                  // 0, 1, 2: A, B, C
    QString testedBy, eut, comment;
    QStringList options;            // captions of the ticked options, in index order
};

// The report's header in the grid's print codes, one "/n" after every line.
QString SequenceReportHeader(const SequenceReportInfo &info);
// The footer: "Printed on: " and the moment in the general date form, the page at the right.
QString SequenceReportFooter(const QDateTime &printed);
