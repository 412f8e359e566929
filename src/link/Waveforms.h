// The source's custom waveform registers: reading the catalogue of stored names, defining and
// loading a named waveform, checking a name before it goes to the source, and the RMS value of
// a point array.
#pragma once

#include <QString>
#include <span>

// Reads the names of the stored custom waveforms into gWaveformNames (from entry 3) and each
// phase's clipped-sine distortion into gSteadyState; only with the advanced-features option.
// A reply that is missing or cannot be used leaves what was known (the read-back names it).
void QueryWaveformCatalog(int model);

// Empties gWaveformNames(first..last), clamped to the table.
void ClearWaveformNames(int first, int last);

// Defines the waveform name in the source and sends points 0..last (cut to the array). Returns true when the
// points were sent, false when the name was refused, the waveform memory is full or the
// transfer failed (each reported to the user).
bool UploadWaveform(const QString &name, int last, std::span<const float> values);

// True when name is a letter A-Z followed by at most 11 letters A-Z, digits or underscores.
bool IsRegisterName(const QString &name);

// IsRegisterName, and otherwise warns the user that the transfer is cancelled and returns false.
bool IsValidWaveformName(const QString &name);

// Root mean square of values[0..last] times scale (last is cut to the array); 0 for no points.
float WaveformRms(float scale, int last, std::span<const float> values);

// Texts shown by the upload.
extern const QString kWaveformMemoryFullText;
