// Harmonic table files (.hwv, and lastsave.$$$ that keeps the last table): 25 lines of four
// quoted fields (odd row amplitude and phase, even row amplitude and phase), each the cell's
// text as the grid shows it, CR LF line ends; and the waveform file written beside a table.
#pragma once

#include <QByteArray>
#include <QString>
#include <span>

#include "waveform/HarmonicSynthesis.h"

// The name of the file that keeps the last table, and where it is kept: the user's data folder.
extern const QString kLastSaveFile;
QString LastSaveFilePath();

// The file's text for the table.
QString HarmonicTableText(const HarmonicCells &cells);

// Writes the table to path (a temporary file renamed over any old one). False, with the reason
// in error, when it cannot be written; an old file is then untouched.
bool WriteHarmonicTable(const QString &path, const HarmonicCells &cells, QString &error);

// Reads the fields of a table file into cells row by row, each row's four texts as the file
// holds them (quotes removed, empty fields empty). Returns the rows read (25 for a whole table;
// lines after the 25th are not read); when the file ends before, the rows read are in cells,
// the others untouched, and error says why.
int ReadHarmonicTableData(const QByteArray &bytes, HarmonicCells &cells, QString &error);

// The same for the file at path; a missing or unreadable file reads no rows.
int ReadHarmonicTable(const QString &path, HarmonicCells &cells, QString &error);

// The waveform file that goes with a table file: the path less its last four characters, then
// ".abw" ("flat.hwv" gives "flat.abw", "tab.table" "tab.t.abw"). A file name of four characters
// or fewer is never cut into its folder: ".abw" is added to the whole path.
QString SynthWavePath(const QString &tablePath);

// Writes wave (volts, 1024 samples) normalised to peakVolts as a waveform file (.abw layout,
// headed by path); with no peak the points are 0. False, with the reason in error, on failure.
bool WriteSynthesizedWave(const QString &path, std::span<const float> wave, float peakVolts, QString &error);
