// The source's list system as other command areas reach it: the transient that ":init:seq1"
// starts (CommandsList.cpp), and the waveform names a shape may take (CommandsSource.cpp).
#pragma once

#include <QString>

struct Call;
struct InstrumentState;

// The lists of ListSettings::values.
enum ListId { LIST_DWELL, LIST_FREQ, LIST_FREQ_SLEW, LIST_VOLT, LIST_VOLT_SLEW, LIST_REPEAT, LIST_TTLT };

// Starts the list transient: checks that the lists in list mode agree in length (-226 and no
// start otherwise) and runs it for its time, or until "abort" when it waits for a trigger or
// repeats for ever.
void StartListTransient(Call &c);
// "abort": the transient ends at once.
void AbortListTransient(InstrumentState &state);

// The waveform a shape parameter names, upper case: SINUSOID, SQUARE or CSINUSOID in any
// accepted form, or a defined register; empty when it names none.
QString KnownShape(const InstrumentState &state, const QString &name);
