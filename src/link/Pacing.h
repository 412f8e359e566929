// The source's pace. After a command the source needs a moment (gCmdDelay, or the time to take
// in a long serial command) before it can take the next message. That pause is owed, not slept at
// once: every transport waits out what is left of it just before its next message to the
// instrument, and a reply to a query ends it, since the source has then finished with everything
// sent before. The transports also count the commands they send, so that a read-back can tell
// whether anything could have changed what it read since.
#pragma once

#include <QtGlobal>

class QString;

// From now on no message goes to the instrument before ms milliseconds (scaled by
// gWaitTimeScale) have passed; a longer pause still owed stays.
void OweSourcePause(double ms);
// The source has answered a query: nothing more is owed.
void SettleSourcePause();
// Sleeps (processing no window events) until the owed pause has passed; returns at once when
// nothing is owed.
void PayOwedSourcePause();
// Called by every transport just before message goes out: pays the owed pause and counts the
// message when it is a command (holds no "?").
void BeforeSourceMessage(const QString &message);
// Commands sent since the program started. Queries (messages holding a "?") are not counted.
quint64 SourceCommandsSent();

// Nothing owed, no command counted (tests).
void ResetSourcePace();
