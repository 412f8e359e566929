// The commands that put the source into the state the switching-transient lists need, and back
// into fixed operation: one-point default lists, fixed modes, the phases' list modes and the
// list trigger set-up. The window sends them; these are the texts, in their order. They are the
// switching-transient window's own, with its defaults, not the direct list editor's.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

// What the source's steady state says about these commands.
struct TransientSourceFacts {
    int dcMode = 0;             // gSteadyState.DcMode: 0 AC, 1 DC, 2 AC+DC
    bool threePhase = false;    // gSteadyState.ThreePhase = 1
    bool splitPhase = false;    // IsSplitPhase of the model
    float frequency = 400;      // gSteadyState.Frequency, Hz
};
// The connected source's facts (gSteadyState, gModelIndex).
TransientSourceFacts CurrentTransientSourceFacts();

// Default list n (1..14) of the window; an empty text for any other n.
QString TransientDefaultListCommand(int n, float frequency);

// The one-point default lists, in their order (frequency and shape lists only outside DC).
QStringList TransientDefaultLists(const TransientSourceFacts &facts);

// Frequency (outside DC), voltage and function (outside DC) back to fixed mode.
QStringList TransientFixedModeCommands(const TransientSourceFacts &facts);

// The nominal voltage of each ticked phase (A, B, C; phase A only on a single-phase output), in
// volts as sent ("115.0"), AC or DC. On a multi-phase output the first of them uncouples the
// phases: coupled, a voltage meant for one phase would reach every phase.
QStringList TransientNominalVoltageCommands(const std::array<bool, 3> &ticked, bool threePhase, bool dc,
                                            const QString &volts);

// Coupling and the voltage list or fixed mode of each phase from the ticked phases (A, B, C).
QStringList TransientPhaseModeCommands(const std::array<bool, 3> &ticked, bool threePhase);

// Stepping, count (a whole number of 1 or more), retrigger and the trigger output.
QStringList TransientTriggerCommands(int repeatCount, bool retrigger);
