// Program-wide state of the IEC 61000-4-11 window: its test data, which outlives the window (a
// modal window is created afresh at every opening, while the test data, the last file's name and
// the saved flag stay until the program ends). ResetDipsGlobals() puts it back.
#pragma once

#include <QString>
#include <array>

constexpr int kIEC411DipSlots = 101;     // TestLevel(0..100) and the other dip arrays
constexpr int kIEC411MaxDips = 100;      // steps in use at most
constexpr int kIEC411VarSlots = 3;       // VarLevel(0..2); slots 0 and 1 are used

// The two tests of the window, as its procedures take them.
enum IEC411Mode { IEC411_DIPS = 0, IEC411_VARIATIONS = 1 };

// The steps of a voltage dip or variation test and the values around them. Starts zero-filled.
struct IEC411TestDataRec {
    qint16 SeqNumberDips = 0;                       // dip steps in use, 0..100
    std::array<qint16, kIEC411DipSlots> TestLevel{}; // % of Unom the output dips to (0: interruption)
    std::array<float, kIEC411DipSlots> CycleTime{};  // cycles of Fnom a dip lasts
    std::array<float, kIEC411DipSlots> StartPhase{}; // degrees at which each dip starts
    std::array<qint16, kIEC411DipSlots> GapDelay{};  // s after the step; -1 prompts the operator
    std::array<qint16, kIEC411DipSlots> DipRepeat{}; // dips of each step ("No. Dips"); 0: SeqRepeat
    std::array<qint16, kIEC411DipSlots> DipGap{};    // s at Unom after each dip of a step; 0: SeqDuration
    qint16 SeqRepeat = 0;       // variations per step; for dips the last step's count
    qint16 SeqDuration = 0;     // s at Unom in a variation; for dips the last step's gap
    qint16 InterSeqDelay = 0;   // s; only an edited test file sets it
    QString UserPrompt;         // shown while a run waits for the operator; from the file only
    qint16 MeasUpdateRate = 0;  // ms between read-backs during a run; from the file only
    std::array<qint16, kIEC411VarSlots> VarLevel{};      // % of Unom; -1 an empty step
    float FallTimeVar = 0;      // Td, cycles
    float HoldTimeVar = 0;      // Ts, cycles
    float RiseTimeVar = 0;      // Ti, cycles
    std::array<qint16, kIEC411VarSlots> InterVarDelay{}; // s after the step; -1 prompts
    std::array<float, 2> NominalValues{};                // (0) Unom V, (1) Fnom Hz
    QString TestFileName;       // the test file read or saved last; empty when none
    bool ParametersSaved = false;  // false once the grid was edited since the last open/read/save
};

extern IEC411TestDataRec IEC411TestData;

// The dips and the gap of dip step k: its own, or the shared value for data that never had one.
qint16 StepDipCount(const IEC411TestDataRec &data, int k);
qint16 StepDipGap(const IEC411TestDataRec &data, int k);

void ResetDipsGlobals();
