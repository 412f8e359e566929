// What holds for a source model before (or without) asking the source: model defaults, the
// steady-state reset, clamping the user limits, the model-family tests and the model name.
#pragma once

#include <QString>

// Fills the source-model records with the defaults of model index m (0..16): current and power
// maxima, simulated limits, option presets, the default steady state and log settings, the
// waveform table, gModelName and the main window's caption. gModelIndex is not changed.
void SetModelDefaults(int m);

// Puts the steady state alone back to its defaults for gModelIndex (File, New).
void ResetSteadyState();

// Brings the user limits (gUserLimits) inside the source limits and the firmware's frequency
// floor.
void ClampUserLimits();

// Model families by table index. The third family also covers any source whose per-phase
// current limit is above 20 A, whatever its index.
bool IsFirstFamily(int index);
bool IsSecondFamily(int index);
bool IsThirdFamily(int index);
bool IsFirstOrSecondFamily(int index);

// True when the source is a split-phase unit (phase-C angle limit neither 0 nor 120).
bool IsSplitPhase(int index);

// False for every model: no source is built of several units.
bool IsMultiUnit(int index);

// True, always: the test-table windows set up their lists the default way.
bool UseDefaultListSetup();

// Display name of gModelIndex from the string table; second and third family (and any source
// above 20 A) get "-3" when three-phase capable, else "-1".
QString GetModelName();
