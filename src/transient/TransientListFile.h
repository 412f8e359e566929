// The transient list file (.tls, and the default .dtl beside the executable): the event-row
// editor's comment, data mode, nominal values, run, trigger and phase settings (lines 1 to 13)
// and its rows from row 1 down to the first Empty one, seven quoted cells a row.
#pragma once

#include <QList>
#include <QString>
#include <array>

// The window's settings as the file keeps them.
struct TransientListSettings {
    QString comment;
    int dataMode = -1;                  // -1 "Absolute", 0 "Relative (%)"
    QString vnom = QStringLiteral("120.0");
    QString fnom = QStringLiteral("60.0");
    int cycles = 0;                     // "Time in Cycles": 0, 1 (-1 read as ticked)
    int steady = 0;                     // "Use Steady State"
    int runMode = 1;                    // 0 "Continuous", 1 "Run"
    int runCount = 1;
    int trigSource = 0;                 // 0 Immediate, 1 External Trigger, 2 GPIB bus GET
    int stepAuto = -1;                  // -1 selected, 0 not
    int stepOnce = 0;
    int banner = 0;                     // "Show Popup when done"
    std::array<int, 3> phases{1, 1, 1};
};

// One event row: the texts of columns 1 to 7. The waveform (index 5) is its name, empty when
// none is chosen; a file of older make holds the entry's position instead, as a whole number.
using TransientRow = std::array<QString, 7>;

// The lines of settings lines 1 to 13 that a reader takes in one step.
constexpr int kTransientSettingsLines = 13;

// Writes settings and rows to path through a temporary file renamed over it. Rows are written
// down to and including the first whose type is "Empty" or empty. The comment is quoted (a
// double quote in it becomes an apostrophe). False, with the reason in error, on failure.
bool SaveTransientListFile(const QString &path, const TransientListSettings &settings,
                           const QList<TransientRow> &rows, QString &error);

// Reads path. settingsRead tells how many of the 13 settings lines were read whole (their values
// are in settings), rows the rows read, the last the first Empty one. A run-mode index outside
// 0..1 reads as 1, a trigger index outside 0..2 as 0. False, with the reason in error, when the
// file cannot be read, a field is no number or the rows end before an Empty row and row 100.
bool LoadTransientListFile(const QString &path, TransientListSettings &settings, int &settingsRead,
                           QList<TransientRow> &rows, QString &error);
