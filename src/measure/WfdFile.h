// Waveform data files (.wfd): the trace on display with its eight readouts, time stamp, title,
// length, trigger offset and sample period, one field a line (CR LF), texts in double quotes,
// numbers with a point. Samples follow by parameter: one a line, voltage and current of a
// "Both" trace alternating, the phases of a three-phase trace in turn.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "measure/TraceStore.h"

// What a file holds besides the trace store.
struct WfdHeader {
    std::array<QString, kReadoutCount> captions;   // "V rms", ... (written only)
    std::array<QString, kReadoutCount> readouts;   // the readouts as shown ("115.02", "2.30 %")
    QString offsetText;                            // the offset box as shown
    QString periodText;                            // the period field as read (read only)
};

// A file read whole: nothing of it reaches the window unless all of it was read.
struct WfdData {
    WfdHeader header;
    QString time;
    QString title;
    int count = 0;                  // samples per trace, at most 4096
    float period = 0;               // µs
    int parameter = 0;              // found from the title
    std::vector<float> samples;     // count, 2 x count or 3 x count, laid out as in the store
    float largest = 0, smallest = 0;   // of the samples of parameters 0 to 2, from 0
};

// Writes the store's trace of parameter (samples of none when it is outside 0..5) with the
// header, through a temporary file renamed over path, so a failed save leaves the file it would
// have replaced. False with the reason in error.
bool WriteWfdFile(const QString &path, const WfdHeader &header, const TraceStore &store, int parameter,
                  QString &error);

// Reads a whole file. False with the reason in error when it cannot be opened, ends early,
// holds no number where one belongs or a count below 1; a count above 4096 reads 4096 samples
// and ignores the rest.
bool ReadWfdFile(const QString &path, WfdData &data, QString &error);
