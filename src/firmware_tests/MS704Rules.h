// The selection rules of the MIL-STD-704 revision A to F window: the nominal frequency limits
// the revisions, the revision and phase mode limit the power groups, the power group limits the
// test frequencies, the auto-cycle box and some tests. Each rule enables, disables, selects and
// clears the window's controls; a selection made here runs that control's click reaction.
#pragma once

class MS704Controls;
class QRadioButton;

// A nominal frequency of exactly 60 Hz leaves only "704F-2004" (selected; in simulation also
// "60 Hz" and "SXF"); the test-frequency frame shows only while "704F-2004" is selected;
// lblFNom shows the nominal frequency. Revisions disabled here are never enabled again.
void UpdateRevisionOptions(MS704Controls &c);

// "704F-2004" offers all five groups, less TAC and TVF (deselected) on a single-phase source;
// other revisions offer SAC, and TAC too on a three-phase source, and select TAC or SAC.
void UpdatePowerGroupOptions(MS704Controls &c);

// The selected group (the highest selected, TAC when none) gives the offered and selected test
// frequencies, the nominal frequency, and whether "TVF/SVF Auto Cycle" is enabled.
void UpdateFrequencyOptions(MS704Controls &c);

// Enables the seven boxes a group may lose, then disables and clears those group cannot run.
void UpdateTestAvailability(MS704Controls &c, int group);

// Copies the selected options into c.Selection; an array with none selected keeps its index.
void ReadTestSelections(MS704Controls &c);

// Deselects an option of an exclusive array (which Qt allows only with exclusivity lifted).
void DeselectOption(QRadioButton *option);
