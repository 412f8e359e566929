// Opening a file with the program the desktop associates with it (a text file in the text
// editor): the station's "open" request. Nothing goes through a shell, so no file name can
// change what is started. Tests record the request instead of starting a program.
#pragma once

#include <QStringList>

// Asks the desktop to open the file at path with its associated program. False when the
// desktop could not start one (under the seam: what OpenDocumentSeam::setAnswer says).
bool OpenDocument(const QString &path);

// Test seam. While active (always under CTest, where TARVO_TEST is set) nothing is started:
// each path is recorded and the call answers with the scripted result (true unless set).
namespace OpenDocumentSeam {
bool active();
void setActive(bool on);
void setAnswer(bool opened);
QStringList &opened();
void reset();     // clears the record; the answer is true again
}
