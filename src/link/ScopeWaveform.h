// Capture from the GPIB storage oscilloscope: one waveform of 2000 8-bit levels, resampled into
// the program's waveform working buffer.
#pragma once

// Asks the oscilloscope at gScopeAddress on gGpibBoard for its waveform ("WAVE:DATA?": a
// 10-character header and 2000 levels) and fills entries 0 to 1023 of gWaveBuffer with values
// -1 to 1 of the screen, showing the progress window meanwhile. A failure is shown to the
// engineer (GPIB status texts, or a short reply) and returns false; entries written before it stay.
bool ReadScopeWaveform();
