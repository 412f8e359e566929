// The IEC 61000-4-11 test file (".411", an INI text) and its user-data companion (".411_User"):
// the writer and reader of the test file, with the reader's defaults, limits and closing note,
// and the companion's writer and reader, which reach a window's boxes by their names.
// Numbers are written with a point and read with a point or a comma, so a file moves between
// machines of either decimal character.
#pragma once

#include <QString>
#include <array>

#include "dips/Globals.h"

class QWidget;

// What the test file holds of the window besides the test data: the user data, the pre-test
// box and delay, and the two nominal boxes as typed.
struct IEC411FileBoxes {
    QString TestedBy;
    QString Site;
    QString EUT;
    QString Comment;
    bool IncludePeak = false;
    QString PreTest;
    std::array<QString, 2> Parm;    // Unom and Fnom as typed
};

constexpr const char *kIEC411Extension = ".411";

// The companion of a test file: its path less the last four characters, then ".411_User".
QString IEC411UserDataPath(const QString &testPath);

// Writes the test data and boxes into path (created when missing; keys already there and not
// written, such as dip steps beyond the present count, stay). A failure shows its standard text
// in an information box and returns false; the keys written before it stay.
bool SaveIEC411File(const QString &path, const IEC411TestDataRec &data, const IEC411FileBoxes &boxes);

// Reads path into data and boxes with the defaults and limits of the format (a missing file
// reads as one without keys), then says in a box whether the nominal values came from the file,
// and marks the data saved. A value that is no number of its kind, or an integer beyond 16
// bits, ends the read with an information box and false; what was read before stays.
bool LoadIEC411File(const QString &path, IEC411TestDataRec &data, IEC411FileBoxes &boxes);

// Writes the user data and the nominal boxes of window (its line edits txtTestedBy, txtSite,
// txtEUT, txtComment, txtParm_0 and txtParm_1) to the companion at path. A failure shows a
// critical box and returns false.
bool SaveUserData(QWidget *window, const QString &path);

// Reads the companion at path into those boxes of window; only texts that are not empty
// replace what a box holds. A missing file changes nothing.
bool LoadUserData(QWidget *window, const QString &path);
