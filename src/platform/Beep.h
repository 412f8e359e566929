// The system's warning beep, which windows give when they refuse or correct an entry. Tests
// count the beeps instead of hearing them (BeepSeam).
#pragma once

// Sounds the beep once.
void Beep();

namespace BeepSeam {
// Beeps given since the last reset.
int count();
void reset();
}
