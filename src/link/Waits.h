// Every wait of the station: the pause that paces commands (it sleeps, processing no events), and
// the waits that keep the window system responsive so Stop and Abort buttons work during long
// operations.
#pragma once

#include <QtGlobal>

// Pause of at least ms milliseconds (scaled by gWaitTimeScale) that processes no window events;
// the thread sleeps, so the pause costs no processor time, and 0 ms returns at once.
void DelayMs(float ms);

// Sleeps at least ns nanoseconds (not scaled), waking within a millisecond of the deadline;
// processes no window events. 0 or less returns at once.
void SleepNs(qint64 ns);

// Waits s seconds while window events run (at least one pass over them); between events the
// thread sleeps until the next one comes or the wait ends.
void WaitSeconds(float s);

// Waits until seconds have passed or abort is non-zero; processes events on every pass and
// tests the flag after each pass, so a handler that sets it ends the wait on that pass.
void WaitWithAbort(float &seconds, int &abort);

// Waits ms milliseconds while processing window events.
void WaitMs(float ms);

// Seconds between two seconds-since-midnight readings, across midnight.
float ElapsedSeconds(float now, float start);

// Seconds since midnight as the run time's clock gives them.
float SecondsSinceMidnight();

// Scale applied to every wait; 1 in the program. Only tests set it, to shorten the long
// waits (phase-mode switch, self test) without changing what the program does.
extern double gWaitTimeScale;
