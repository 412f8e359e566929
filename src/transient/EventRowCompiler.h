// The event-row compilers: a range of rows of the transient editor's table turned into one
// command text for the source's list system (dwell, frequency and slew lists, the trigger-output
// list, per phase the voltage, slew and shape lists, and the repeat list), for the AC and AC+DC
// output modes and for the DC mode. They send nothing; the run sends the text.
#pragma once

#include <QList>
#include <QString>
#include <array>

#include "transient/TransientListFile.h"

// What the window's settings and the program state add to the rows.
struct EventCompileSettings {
    bool absolute = true;           // "Absolute" data mode; else the cells are percent of the nominals
    float vnom = 120;               // V_nom and F_nom of the relative mode
    float fnom = 60;
    bool cycles = false;            // time cells count cycles (AC compiler only)
    float triggerStep = 1;          // the trigger step box read as a number
    bool advanced = false;          // the advanced-features option: shape lists, DC trigger list
    bool syncAcquisition = false;   // gWaveAcquisition.Mode 1: the trigger-output list is sent
    float minDwellTime = 0.001f;    // dwell of the return points
    QString stepSlew = QStringLiteral("MAX");
    QChar decimal = u'.';           // the locale's decimal character of the cell texts
};

// The compilers' inputs and what they leave behind: the levels in force before the first row,
// moved along with the rows.
struct EventCompileLevels {
    float frequency = 0;                   // hertz (AC compiler only)
    std::array<float, 3> voltage{};        // phases A, B, C
};

// The command text of rows firstRow..lastRow (1-based, rows[r - 1] is row r) for the AC and AC+DC
// modes; the phases of phaseMask (1 A, 2 B, 4 C) get voltage lists. The first Empty row ends the
// compilation. Leaves the final levels in levels. In cycles mode a frequency of 0 in force where a
// cycle count is converted fails: an empty text and the reason in error.
QString CompileTransientRows(int modelIndex, int phaseMask, int firstRow, int lastRow, const QList<TransientRow> &rows,
                             const EventCompileSettings &settings, EventCompileLevels &levels, QString &error);

// The same for the DC output mode: no frequency or shape lists, no phase selectors, times always
// in seconds. Rows of the frequency types add nothing to any list, so the lists keep equal lengths.
QString CompileDcTransientRows(int phaseMask, int firstRow, int lastRow, const QList<TransientRow> &rows,
                               const EventCompileSettings &settings, EventCompileLevels &levels);

// Seconds of rows firstRow..lastRow, each row's time (cycles at frequency when cycles is set)
// times its repeat count plus one; return points are not counted.
float SumRowDurations(const QList<TransientRow> &rows, int firstRow, int lastRow, bool cycles, float frequency);

// The last row of the transient from firstRow on: the row before the first one below firstRow that
// holds no known step type, or row 100. At least firstRow.
int LastTransientRow(const QList<TransientRow> &rows, int firstRow);

// The first row from 1 to lastRow whose waveform cell the AC compiler would put into a shape list
// as a name that is not a plain waveform name; 0 when every one is plain.
int FirstUnsafeShapeRow(const QList<TransientRow> &rows, int lastRow);
