// Files read whole and replaced whole. Every file the station writes goes to a temporary file
// beside it that is renamed over the old one, so a crash or a full disk during a save leaves the
// old file or the new one, never a mixture; temporaries that an interrupted save left behind are
// removed the next time that file is saved. Readers refuse a file far larger than any the station
// writes before reading it, and binary data where text belongs.
#pragma once

#include <QByteArray>
#include <QString>

// Far larger than any INI-style file the station writes (a test sequence of a few hundred
// steps is some tens of kilobytes).
constexpr qint64 kMaxIniFileBytes = 4 * 1024 * 1024;
// Far larger than any other text file the station writes (the largest, a waveform data file or a
// sequencer sheet, is some hundreds of kilobytes).
constexpr qint64 kMaxDataFileBytes = 16 * 1024 * 1024;

enum class WholeFileRead {
    Read,       // bytes hold the file
    Missing,    // there is no file at path (bytes empty, error says so)
    Refused,    // unreadable, too large or not text (error names the file and the reason)
};

// Reads the file at path whole. A file larger than maxBytes is refused before it is read; so is
// one that is not text (IsTextData) when text is true.
WholeFileRead ReadWholeFile(const QString &path, qint64 maxBytes, bool text, QByteArray &bytes, QString &error);

// Replaces the file at path by bytes in one step: written whole to a temporary file in the same
// folder, flushed to the disk, given the old file's permissions and renamed over it. Temporaries
// left by an interrupted earlier save of the same file are removed first. False, with the reason
// naming the file, when the file could not be written; the old file is then as it was.
// systemError, when given, receives the system's error number of the failure (EACCES, ENOSPC
// ...), or 0.
bool ReplaceFile(const QString &path, const QByteArray &bytes, QString &error, int *systemError = nullptr);

// The station's text files never hold a NUL byte: one means binary data (a program, a picture,
// UTF-16 text), never a file of the station. Other control characters may stand in a text that
// was pasted into a box and are taken.
bool IsTextData(const QByteArray &bytes);

// The temporaries ReplaceFile makes for path are hidden files named after it; true for such a
// name (the name alone, without its folder).
bool IsSaveTemporaryOf(const QString &fileName, const QString &temporaryName);
