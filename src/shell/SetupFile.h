// The setup file (.stp): the programmed steady state of the source for one model, five lines of
// comma-separated numbers. This module only turns a record into text and back; the main window
// (MainWindowFile.cpp) decides what to do with the result.
#pragma once

#include <QByteArray>
#include <QString>

struct SteadyStateRec;

// The file's text for a record saved for model index modelIndex: line 1 the model index,
// line 2 the thirteen scalar fields, lines 3 to 5 the five fields of phases A, B and C, each
// line ended by CR LF. Numbers carry a point, never a thousands separator, and single-precision
// values are written with the fewest digits that read back to the same value.
QString SetupFileText(int modelIndex, const SteadyStateRec &state);

// Reads the model index that opens a setup file's text. False, with the reason, when the text
// does not begin with a whole number.
bool ParseSetupFileModel(const QByteArray &text, int &modelIndex, QString &error);

// Highest clip level (percent distortion) a setup file may hold.
constexpr int kSetupClipLevelMax = 100;

// Reads a whole setup file's text: the model index, then the 29 fields as one sequence split by
// commas or line ends (CR LF or LF; blanks around a field are ignored; anything after the last
// field is not read). On success the file's fields are written into state and every other field
// of state is kept. On failure (a field that is no number, a whole-number field outside the
// values its field takes, a text that ends early) state is left exactly as it was and error
// says why ("Type mismatch" for a value the field cannot take).
bool ParseSetupFileText(const QByteArray &text, int &modelIndex, SteadyStateRec &state,
                        QString &error);

// Reads the file at path into raw text. False, with the reason, when it cannot be read.
bool ReadSetupFileBytes(const QString &path, QByteArray &text, QString &error);

// Writes the setup file for modelIndex and state to path, replacing any file of that name.
// The text goes to a temporary file beside it that is renamed over the old one, so a failed
// write never leaves a half file or loses the previous one. False, with the reason, on failure.
bool WriteSetupFile(const QString &path, int modelIndex, const SteadyStateRec &state,
                    QString &error);
