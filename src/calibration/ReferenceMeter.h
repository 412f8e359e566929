// The reference multimeter of the measurement calibration, reached directly on the source's GPIB
// board (not through the command layer), and the completion poll of the source's calibration
// cycle. The meter calls block: no window events run while the meter is asked.
#pragma once

#include <QString>
#include <functional>

#include "link/SourcePolls.h"

// Result of a meter operation that failed.
constexpr int kDmmError = -300;
// Result of a meter reading whose number no meter on the source's output gives (the meter's
// overload, 9.91e37; a value far beyond the source's ranges): no reading, not a reference.
constexpr int kDmmNoReading = -301;

// Shows a progress text (the calling window's status bar).
using DmmStatus = std::function<void(const QString &)>;

// Reads the AC voltage at the meter at address: interface clear, remote, "*idn?"; when the
// identity holds "34401A" (any letter case), "*cls" and the mean of three "meas:volt:ac?"
// readings (read with a point whatever the locale) into reading; then local. Result 0, or
// kDmmError when the meter did not take the identity query or any of the three readings failed or held no number,
// or kDmmNoReading when one held a number that is no reading of a voltage the source can give;
// reading is then left as it was. A meter of another identity gives 0 and leaves reading as it
// was. status shows the progress.
int ReadDmmVoltage(int address, float &reading, const DmmStatus &status = {});

// Sends text to the meter with a line feed and END; 0 or kDmmError.
int DmmWrite(int address, const QString &text);

// Reads one reply (up to its first line feed) from the meter with the board's time-out set to
// 10 s, which stays set afterwards; 0, or kDmmError with an empty reply.
int DmmRead(int address, QString &reply);

// Puts the meter, and the source too when it is on GPIB, into remote operation or back to local.
void SetDmmRemote(int address, bool remote);

// True when the source reports its pending operation complete: exactly "+1" to "*OPC?". Without
// a link it holds at once. The reply is waited for 1 s on every link (on GPIB the board's
// standing time-out is set again, which a meter reading left at 10 s), so an unanswered poll
// returns as not complete within about a second.
bool IsOperationComplete();
// The same poll, read as the long runs read a completion poll: "+1" done, another number busy,
// nothing or garbage no answer. Without a link it is done at once.
// reply, when given, receives the reply itself.
PollReply PollOperationComplete(QString *reply = nullptr);
