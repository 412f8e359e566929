// The source commands of one IEC 61000-4-11 test step: the list of a dip or of a voltage
// variation, the trigger that starts it at a phase angle, how long the step lasts, and the peak
// current the source can deliver for the inrush pre-test. Builders only build texts; nothing
// here needs the window, and only TriggerAtPhase talks to the source.
#pragma once

#include <QString>

#include "dips/Globals.h"

// The list command of dip step k: the dip level for the dip's cycles, then Unom for the step's gap
// seconds, both at maximum slew (":list:dwell ...;:list:volt ...;:list:volt:slew max;:list:rep 0").
// A nominal frequency of 0 gives a dip dwell of 0.
QString BuildDipList(const IEC411TestDataRec &data, int k, float unom, float fnom);

// The list command of variation k: an optional ramp down (FallTimeVar > 0), the hold at the
// reduced level, the ramp up and the time at Unom (InterVarDelay, or 10 s for a prompt).
// A nominal frequency of 0 counts every cycle term as 0, and a ramp of no time as maximum slew.
QString BuildVariationList(const IEC411TestDataRec &data, int k, float unom, float fnom);

// Sends the phase-synchronised trigger at phaseDegrees and starts the transient (unit 0).
void TriggerAtPhase(float phaseDegrees);

// Seconds the step lasts before its delay runs: a dip step's list plus half a second, a
// variation step's list with SeqDuration for its last point.
double IEC411StepSeconds(const IEC411TestDataRec &data, int mode, int k, float fnom);

// The peak current in A the connected source can deliver now (model size, phase mode, range).
float PeakCurrentCapability();
