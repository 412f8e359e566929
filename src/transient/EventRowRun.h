// The commands of an event-row transient run that depend on nothing but the run's settings: the
// list set-up, the acquisition set-up, the per-phase list or fixed modes, the start of the list
// and the return to fixed modes. The run itself (its waits, polls and messages) is TransientListWindow's.
#pragma once

#include <QString>
#include <QStringList>

// Which phases carry the transient: 1 (phase A) in single-phase mode, else A + 2 B + 4 C of the
// ticked boxes.
int TransientPhaseMask(bool multiPhase, bool a, bool b, bool c);

// The list set-up: automatic stepping, the run count (0 runs until stopped) and the list modes of
// frequency (AC and AC+DC) or of phase A's voltage (DC, when phase A is ticked).
QString TransientListSetupCommand(bool dc, int runCount, bool phaseATicked);

// The digitiser set-up of an acquisition synchronised to the transient: the trigger offset
// (offsetMs, sent in seconds from firmware 0.85, in whole milliseconds before), the sample period
// (periodUs microseconds, sent in seconds) and the trigger output that starts the record.
QString AcquisitionSetupCommand(qint32 offsetMs, float periodUs, float firmware);

// The list or fixed mode of each phase the source has: phase 1 always; phases 2 (not on a split-
// phase unit) and 3 in multi-phase mode. Function modes come with the advanced features in AC.
QStringList TransientPhaseModeCommands(int phaseMask, bool dc, bool advanced, bool multiPhase, bool splitPhase);

// The commands that start the list: in step with the output phase when row 1 holds a start
// phase (startPhaseText, as the cell shows it), arming the acquisition with it when armed.
QStringList TransientStartCommands(bool dc, const QString &startPhaseText, bool armed);

// The one command that returns frequency, function, trigger output and voltage to fixed modes.
// The function mode is left alone without the advanced features, which a source without them
// does not know.
QString TransientFixedModeCommand(bool dc, bool syncAcquisition, bool multiPhase, bool advanced);
