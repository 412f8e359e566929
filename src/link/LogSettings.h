// The settings of the two log files (the meter's and the harmonic log's): kept with the program
// settings, and put back to the model's defaults with the rest of the source model.
#pragma once

#include <QString>
#include <array>

// Settings of one log file. Flags are on when not 0 (windows store a tick as -1 or 1).
struct LogSettingsRec {
    std::array<int, 9> Readout{};   // meter readouts: V, I, phase, P, VA, PF, Ipk, CF, DC offset
    std::array<int, 3> Phase{};     // phases A, B, C
    int Enabled = 0;
    int Mode = 0;                   // 0 overwrite, else append
    int Stamp = 0;                  // 0 day number, else date and time texts
    int Interval = 0;               // seconds
    QString FileName;
    QString Comment;
};

enum LogRecord { LOG_MEASUREMENT = 0, LOG_HARMONIC = 1 };
extern std::array<LogSettingsRec, 2> gLogSettings;

// The logs' file names when none is stored: one name a log, in the user's data folder.
inline const QString kMeasurementLogName = QStringLiteral("MeasurementLog.txt");
inline const QString kHarmonicLogName = QStringLiteral("HarmonicLog.txt");
