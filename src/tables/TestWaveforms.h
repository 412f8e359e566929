// The custom waveforms a test library needs in the source: the library's waveform files (".abw",
// 1024 points of -1..1) are read and stored in the source's waveform registers when the
// test-table window opens.
#pragma once

#include <QString>
#include <array>

#include "link/Waveforms.h"

class QStatusBar;

// True when name (upper-cased) is none of the source's custom waveforms (gWaveformNames 3..).
bool IsNewWaveformName(const QString &name);

// Reads the waveform file path into values; a bare name is the file name + ".abw" in folder.
// False after a warning box naming the file when it is missing or not a waveform file.
bool ReadAbwFile(const QString &path, const QString &folder, std::array<float, 1024> &values);

// Stores values in the source under name: the status bar follows the download, and the
// Progress Monitor shows how far it has got and offers Stop (the window may not be shown yet
// while it loads). Stopped when the engineer stopped it: nothing of it stays in the source, and
// the caller sends no further waveform.
UploadResult StoreLibraryWaveform(const QString &name, const std::array<float, 1024> &values, QStatusBar *status);

// Reads the waveform name from folder and stores it in the source (nothing is sent in
// simulation) with StoreLibraryWaveform; false when the engineer stopped the download.
bool DownloadArbWaveform(const QString &name, const QString &folder, std::array<float, 1024> &values,
                         QStatusBar *status);
