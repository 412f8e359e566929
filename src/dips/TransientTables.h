// The switching-transient tables of ABD0100.1.8 appendix 1 ("Figure A" and the three Figure B
// tables): what each table offers in the window, its INI file of up to eleven transient types
// (five times and two frequencies each), and the permutations of fall and rise times that a type
// puts into the step grid.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

constexpr int kTransientTypes = 11;
constexpr int kTransientTables = 4;

// What one of the four tables shows in the window.
struct TransientTableInfo {
    const char *caption;        // of its option button
    const char *fileName;       // in the program folder
    const char *typeLabel;      // caption of lblTestType
    bool msShown;               // the "ms" label beside the type list
    QStringList items;          // the type list; position p selects type p + 1
    int gridRows;               // rows of the step grid
    int gridHeightTwips;
};

// Table 0 "Figure A", 1 "Fig B: Table 1.1", 2 "Fig B: Table 1.2", 3 "Fig B: Table 2"; any other
// index gives table 0.
const TransientTableInfo &TransientTable(int index);

// The times and frequencies of the last table loaded; a new load overwrites them entry by entry.
struct TransientTableData {
    // TransientTimes(type, j), ms: j 1 the duration, 2 and 3 the fall times, 4 and 5 the rise times.
    std::array<std::array<int, 5>, kTransientTypes> times{};
    // TransientFreqs(type, k): k 1 F1 (before ta), 2 F2 (after tb), as the file holds them.
    std::array<std::array<QString, 2>, kTransientTypes> freqs{};

    // type 1..11, j 1..5 / k 1..2; 0 or an empty text outside.
    int Time(int type, int j) const;
    QString Freq(int type, int k) const;
};

// Reads sections "TransientType1".."TransientType11" of the file into data: "Time1".."Time5"
// (default 1), "FreqF1" and "FreqF2" (default "400"; an empty value keeps the entry). A missing
// file gives the defaults. A file that cannot be read (far too large, binary) or a time that does
// not fit a 16-bit whole number gives false and, in error, a text naming the file (and the
// section and key); data is then as it was.
bool ReadTransientTable(const QString &path, TransientTableData &data, QString &error);

// Row 1..5 of the grid for type: time 1, then times 2/4, 2/5, 3/4, 3/5, and row 5 repeats row 4.
std::array<int, 3> TransientPermutation(const TransientTableData &data, int type, int row);
