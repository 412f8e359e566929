// The disk waveform library's logic without its window: which waveform files of a folder are
// listed, how they are paged twelve to a tab, and the name each is shown and stored under.
#pragma once

#include <QString>
#include <QStringList>

constexpr int kLibrarySlots = 12;       // thumbnails on a page
constexpr int kLibraryPages = 5;        // tabs
constexpr int kLibraryLastFile = 49;    // listing positions 0..49 are shown or transferred

// The waveform files (*.abw, the extension in any case) of folder, in case-insensitive name
// order (a folder read has no order of its own), the first lastFile + 1 at most. Full paths.
// An unreadable or missing folder gives none; error then says why.
QStringList LibraryWaveFiles(const QString &folder, int lastFile, QString *error = nullptr);

// The files of page page (listing positions 12 x page to 12 x page + 11); fewer, or none, at
// the end of the listing.
QStringList LibraryPage(const QStringList &files, int page);

// The name a library file is shown under: its file name before the first point, upper case
// ("Sine.01.abw" gives SINE); empty for an empty path.
QString LibraryWaveName(const QString &path);

// The name it is stored under in the source: the shown name's first 12 characters.
QString LibraryTransferName(const QString &path);
