// The source's waveform registers as the waveform windows store and delete them: the transfer
// name prompt, the deletion of one register with its name check, the register list's entry that
// follows a transfer or a deletion, and the refill of the main window's waveform selectors.
#pragma once

#include <QString>

class QComboBox;

// Asks for a transfer name (prompt "Waveform name:", title "Transfer as..."), offering prefix
// followed by a whole number 0..19 drawn from a generator seeded from the clock. An empty
// answer (also Cancel) returns false and leaves name as it was. Otherwise name becomes the
// answer's first 12 characters in upper case, and the result is IsValidWaveformName(name),
// which has warned when it refuses the name.
bool PromptWaveformName(const QString &prefix, QString &name);

// Refills the main window's three waveform selectors from gWaveformNames (entries 0 to
// gWaveformCount); a phase's waveform index past the end of its list is lowered to the last
// entry. Each selection runs the selector's own handling, which may send the phase's waveform.
// Does nothing without a main window.
void RefillMainWaveLists();

// Deletes the source's waveform register name after asking. A name of digits is sent in single
// quotes; a name other than a register name (letter first) or digits is refused with a
// warning, so no text of a list entry reaches the source as a command of its own. Without a
// link nothing is sent and the deletion counts as done. Returns true when deleted; false for
// an empty name or ">EMPTY<", a refused name, an answer other than Yes, or when the source
// refused the command ("Delete operation requested failed" shown).
bool DeleteSourceWaveform(const QString &name);

// A register list (entry k stands for gWaveformNames(k + 3)) after a transfer of name: when no
// entry reads name in upper case, the selected entry and its table entry take it.
void NameSelectedRegister(QComboBox *list, const QString &name);

// A register list after its selected register was deleted: the table entry is emptied and the
// entry reads ">EMPTY<".
void EmptySelectedRegister(QComboBox *list);
