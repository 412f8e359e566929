// Arbitrary waveform files (.abw): one 1024-point waveform normalised to the peak (-1 to 1), a
// header of two quoted fields (the path the writer opened, and one blank) and one "index,value"
// line a point. Every window that writes or reads waveform files goes through here; a .csv file
// in the same layout reads the same way.
#pragma once

#include <QByteArray>
#include <QString>
#include <span>

constexpr int kWaveFilePoints = 1024;
constexpr int kWaveFileLastIndex = kWaveFilePoints - 1;

// The file's text for points 0 to 1023 of values (CR LF line ends), headed by path.
QString WaveFileText(const QString &path, std::span<const float> values);

// Writes the file at path (a temporary file renamed over any old one). False, with the reason in
// error, when it cannot be written; an old file is then untouched.
bool WriteWaveFile(const QString &path, std::span<const float> values, QString &error);

// Reads a file's bytes into buffer by the reading rule: the first two fields are the header;
// then index and value pairs, each value stored unchanged in the slot its rounded index names,
// until the pair of index 1023 (the last point) or the end of the text; a pair of a slot beyond
// the waveform (1024 to 4095) is stored and reading goes on. Slots no pair names keep
// their contents. False, with the reason in error, for a field that is no number, a text that
// ends inside a pair, or an index outside the buffer; the values stored before stay.
bool ReadWaveFileData(const QByteArray &bytes, std::span<float> buffer, QString &error);

// The same for the file at path; a missing or unreadable file is a failure too.
bool ReadWaveFile(const QString &path, std::span<float> buffer, QString &error);

// The waveform name a file gives: its file name (after the last folder separator) cut before
// the first point, in upper case ("My.Wave.abw" gives "MY"). False, with the reason in error,
// for a file name without a point.
bool WaveNameFromPath(const QString &path, QString &name, QString &error);
