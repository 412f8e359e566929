// Harmonic limit files (.hlm): a comment, the kind of quantity the limits apply to, and a flag
// and a limit for each harmonic 0 to 50, of which only the flagged harmonics are stored. The
// limit tables in memory are shared with the harmonic limit editor.
#pragma once

#include <QString>
#include <array>

constexpr int kLastHarmonic = 50;
using HarmonicFlagTable = std::array<qint16, kLastHarmonic + 1>;
using HarmonicLimitTable = std::array<float, kLastHarmonic + 1>;

// Entry n belongs to harmonic n; a non-zero flag marks the harmonic as limited.
extern HarmonicFlagTable HarmonicLimitFlags;
extern HarmonicLimitTable HarmonicLimits;
// The file last read successfully; empty before any was read.
extern QString CurrentLimitFile;

// Clears the tables and CurrentLimitFile.
void ResetHarmonicLimits();

// The file's text: the comment quoted (a double quote in it becomes an apostrophe, its line
// breaks are written as CR LF), the type, then "n,flag,limit" for each harmonic whose flag is
// not 0, in ascending order; every line ends with CR LF.
QString LimitFileText(const QString &comment, int type, const HarmonicFlagTable &flags,
                      const HarmonicLimitTable &limits);

// Writes a limit file at path, replacing any file of that name in one step. A failure is shown
// in a warning box and returns false; the old file is then untouched.
bool SaveLimitFile(const QString &path, const QString &comment, int type,
                   const HarmonicFlagTable &flags, const HarmonicLimitTable &limits);

// Reads a limit file: the comment (line breaks as CR LF) and the type through their arguments,
// the tables filled (harmonics without a line 0, a harmonic above 50 taken as 50, a later line
// for a harmonic replacing an earlier one); CurrentLimitFile becomes path. A failure (missing,
// empty or unreadable file, a field that is no number, a harmonic below 0) is shown in a warning
// box and returns false; the arguments, the tables and CurrentLimitFile are then unchanged.
bool LoadLimitFile(const QString &path, QString &comment, int &type, HarmonicFlagTable &flags,
                   HarmonicLimitTable &limits);
