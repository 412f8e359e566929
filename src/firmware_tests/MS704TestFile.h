// The MIL-STD-704 revision A to F window's test file (".704"): the revision, the ticks of the
// Normal, Transfer, Emergency and Abnormal groups keyed by the boxes' captions, the report's
// user data and, for information, the nominal output settings. The Normal Transients and Power
// Failure boxes, the power group, frequency, phase and execution mode are not kept.
#pragma once

#include <QString>

class MS704Controls;

// Writes [General Settings] "Test_Standard", the four group sections, [UserData] and
// [Nominal Settings] into path (created when missing; other keys of the file stay). A failed
// write ends it with a critical message; false then.
bool SaveTestFile(MS704Controls &c, const QString &path);

// Reads path into the window: selects the stored revision and runs its click reaction (its
// rules), sets the four groups' boxes and the user data (an empty value leaves a box).
// A "Test_Standard" outside 0 to 5 is refused before any control changes, a box value that
// holds no state stops the read there: a critical message and false. A missing file reads as
// every key missing (704A, every stored box cleared) and gives true.
bool LoadTestFile(MS704Controls &c, const QString &path);
