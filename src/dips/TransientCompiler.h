// Compiles one row of the switching-transient grid (duration T1, fall T2 and rise T3 in ms) into
// the source's voltage, voltage-slew, dwell and frequency lists, one point per segment, and into
// a preview trace of one value per millisecond. Two shapes: Figure A (ramp down, stay at zero,
// ramp up) and Figure B (collapse in halving steps, hold at zero, recover in halving steps).
// All arithmetic is single precision, as the lists have always been computed.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The preview holds indexes 0..5200, one a millisecond; the transient starts at index 20.
constexpr int kPreviewLastIndex = 5200;
constexpr int kPreviewLead = 20;
using PreviewTraceData = std::array<float, kPreviewLastIndex + 1>;

enum class TransientShape { FigureA, FigureB };

struct TransientRowInput {
    int t1 = 1;                 // duration, ms (1 or more after TransientCellTime)
    int t2 = 1;                 // fall, ms
    int t3 = 1;                 // rise, ms
    float vnom = 0;             // nominal voltage
    QString f1;                 // frequency before ta, as the list takes it ("400.0")
    QString f2;                 // frequency after tb
    float delay = 1;            // s, the dwell of the closing point
    TransientShape shape = TransientShape::FigureB;
};

struct CompiledTransientRow {
    QString voltList;           // "list:volt 115.0,..."
    QString slewList;           // "list:volt:slew max,..."
    QString dwellList;          // "list:dwell 0.01,..."
    QString freqList;           // "list:freq 400.0,..."; Figure A adds only the closing point
    int points = 1;             // points of the voltage, slew and dwell lists
    // Trace indexes the lead and the transient asked for before the closing fill; above 5201 the
    // preview was cut (nothing is written past index 5200), the lists are complete all the same.
    int traceWanted = kPreviewLead;
};

// A grid cell's time: the number it holds (0 when it holds none) rounded half to even; 0 becomes 1.
int TransientCellTime(const QString &value);

// Compiles the row: the lists, and the whole trace (Vnom at 0..19, the transient, then Vnom to
// index 5200). Rates are written as their magnitude; "max" asks for the fastest slew.
CompiledTransientRow CompileTransient(const TransientRowInput &in, PreviewTraceData &trace);

// The last trace index a preview of the row shows: the transient with as much nominal after it
// as before it (kPreviewLead points), rounded up to whole tens of milliseconds, at most lastIndex.
int PreviewShownLastIndex(const CompiledTransientRow &row, int lastIndex);

// What a compiled row sends, in order: the list set-up, the voltage, slew and dwell lists, then
// the frequency in list mode with its list (frequencyList) or in fixed mode.
QStringList TransientRowCommands(const CompiledTransientRow &row, bool frequencyList);
