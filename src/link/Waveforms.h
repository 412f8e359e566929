// The source's custom waveform registers: reading the catalogue of stored names, defining and
// loading a named waveform, checking a name before it goes to the source, and the RMS value of
// a point array.
#pragma once

#include <QString>
#include <functional>
#include <span>

// Reads the names of the stored custom waveforms into gWaveformNames (from entry 3) and each
// phase's clipped-sine distortion into gSteadyState; only with the advanced-features option.
// A reply that is missing or cannot be used leaves what was known (the read-back names it).
void QueryWaveformCatalog(int model);
// The same, for a read-back around it that asks more of each phase: returns the phases whose
// clipped-sine distortion it asked (bit n for phase n; none when the catalogue could not be read),
// so that they are not asked again.
unsigned ReadWaveformCatalog(int model);

// Empties gWaveformNames(first..last), clamped to the table.
void ClearWaveformNames(int first, int last);

// What the window that started an upload lends it: a place to show how far the upload has got
// (0 to 100), and the user's wish to stop. Either may be empty.
struct UploadWatch {
    std::function<void(int percent)> progress;
    std::function<bool()> stopRequested;
};

enum class UploadResult {
    Stored,    // the points were sent
    Stopped,   // the user stopped it before the points went out; nothing of it is left in the source
    Failed,    // refused name, full memory or lost transfer, each reported to the user
};

// Defines the waveform name in the source and sends points 0..last (cut to the array) in one
// message. The pause after the definition, and on a serial link the source's intake of the long
// message, are waits that process window events and report progress. A stop asked for before
// the points go out ends the upload at once: a register this upload defined (one not in
// gWaveformNames) is deleted again, a register the source held before keeps its points. Once the
// points are on their way the message is finished, never cut, and the upload counts as stored.
UploadResult UploadWaveform(const QString &name, int last, std::span<const float> values, const UploadWatch &watch);

// The same without progress or stop; true when the points were sent.
bool UploadWaveform(const QString &name, int last, std::span<const float> values);

// True when name is a letter A-Z followed by at most 11 letters A-Z, digits or underscores.
bool IsRegisterName(const QString &name);

// IsRegisterName, and otherwise warns the user that the transfer is cancelled and returns false.
bool IsValidWaveformName(const QString &name);

// Root mean square of values[0..last] times scale (last is cut to the array); 0 for no points.
float WaveformRms(float scale, int last, std::span<const float> values);

// Texts shown by the upload.
extern const QString kWaveformMemoryFullText;
