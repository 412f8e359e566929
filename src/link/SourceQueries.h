// What the connected source can do and is doing now: its options and limits, its present
// steady-state output and the maximum voltage of each phase, and whether that steady state is
// a nominal aircraft supply for the firmware test windows.
#pragma once

#include <QList>
#include <QString>

// ---------------------------------------------------------------------------------------------
// Reading replies (shared by the queries and the waveform catalogue); the numbers themselves
// are read by LeadingNumber of the command layer
// ---------------------------------------------------------------------------------------------

// A reply value that does not fit the field it is meant for (a 16-bit whole number or a
// single-precision number): the query that meets it reports "Overflow".
class ReplyValueError {
public:
    QString Description() const { return QStringLiteral("Overflow"); }
};

// Checked conversions of a reply value into a field; they throw ReplyValueError.
float ToSingle(double v);
int ToInteger(double v);        // nearest whole number, halves to even
int ToIntegerFloor(double v);   // whole part rounded down

// The phases a per-phase loop visits: A only in single-phase mode, A, B and C in multi-phase
// mode, A and C on a split-phase unit.
QList<int> PhasesInUse(int threePhase, int model);

// Hourglass pointer for the lifetime of the object (nothing without a window system).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool mSet = false;
};

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

// Number of comma-separated fields: the count of commas plus one.
int CountFields(const QString &text);

// Asks "*opt?" and sets each listed option slot of gOptions to 1 when its word is one of the
// answer's comma-separated words (exact case), else 0.
void ReadOptions();

// Reads the source's limits and options into gSourceLimits and gOptions, applies the firmware
// gates and finishes the firmware-dependent settings of the source.
void QueryLimits(int model);

// Reads the source's present output settings into gSteadyState (and the waveform catalogue and
// the maximum voltages). A call made while one runs only clears gSteadyStateQueryBusy.
void QuerySteadyState(int model);

// Reads the maximum programmable voltage of phase 0..2, or of every phase in use for 3, into
// gMaxVoltage.
void QueryMaxVoltage(int phase);

// 1 when the source runs multi-phase output, 0 for single phase.
int QueryPhaseMode();

// The steady state is a nominal MIL-STD-704 supply (113-118 V or 225-235 V sine, 59-61 Hz or
// 360-800 Hz, standard phase angles).
bool IsNominal704Supply();

// The steady state is a nominal DO-160 supply (114-116 V or 228-232 V sine, 360-800 Hz,
// standard phase angles).
bool IsNominalDO160Supply();
