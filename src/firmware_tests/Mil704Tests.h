// The MIL-STD-704 revision D to F tests that the source's firmware runs, as data: the 17 tests
// in four groups with their captions, command suffixes and durations, the overrides by
// revision, phase, 60 Hz and DC, the commands of a run's start, and the rules that read the
// source's revision and nominal-frequency answers. The window Mil704FirmwareTestWindow applies them.
#pragma once

#include <QList>
#include <QString>
#include <array>

// The revisions and nominal frequencies, in the order of the window's options.
enum Mil704Revision { MIL704_D = 0, MIL704_E, MIL704_F, MIL704_REVISIONS };
enum Mil704TestFreq { MIL704_FREQ_400 = 0, MIL704_FREQ_VAR, MIL704_FREQ_60, MIL704_TEST_FREQS };
constexpr int kMil704Phases = 4;      // 0..2 one phase, 3 "All"
constexpr int kMil704PhaseAll = 3;

// The four groups (tabs); a test's index is its box index plus its group's offset.
enum Mil704Group { MIL704_STEADY = 0, MIL704_TRANSIENT, MIL704_EMERGENCY, MIL704_ABNORMAL, MIL704_GROUPS };
constexpr int kMil704Tests = 17;
constexpr std::array<int, MIL704_GROUPS> kMil704GroupSizes = {7, 4, 2, 4};
constexpr std::array<int, MIL704_GROUPS> kMil704GroupOffsets = {0, 7, 11, 13};

// Tests the rules name.
enum Mil704TestIndex {
    MIL704_UNBALANCE = 2,        // the ripple test in DC
    MIL704_PHASE_DIFFERENCE = 3,
    MIL704_TRAN_FREQ_HIGH = 9,
    MIL704_TRAN_FREQ_LOW = 10,
    MIL704_ABN_VOLT_OVER = 13,
    MIL704_ABN_VOLT_UNDER = 14,
    MIL704_ABN_FREQ_OVER = 15,
    MIL704_ABN_FREQ_UNDER = 16,
};

struct Mil704TestRow {
    const char *caption;    // the box's caption as the window is built
    const char *suffix;     // after "*OPC;:MIL704"
    short seconds;
    short seconds60Hz;      // at a steady state of exactly 60 Hz (0: as seconds)
    bool offeredInDc;
};
extern const std::array<Mil704TestRow, kMil704Tests> kMil704TestTable;

// The unbalance box's captions once the window has activated, and the ripple test of DC.
extern const QString kMil704UnbalanceCaption;       // "Voltage Unbalance Test"
extern const QString kMil704RippleCaption;          // "Voltage Ripple Test"
extern const QString kMil704RippleSuffix;           // ":SST:VOLT:RIPP"
constexpr short kMil704RippleSeconds = 123;

extern const std::array<QString, MIL704_REVISIONS> kMil704RevisionCaptions;   // "704D-1980" ...
extern const std::array<QString, MIL704_TEST_FREQS> kMil704TestFreqCaptions;  // "400 Hz", "VAR", "60 Hz"
extern const std::array<QString, MIL704_GROUPS> kMil704GroupCaptions;         // the tabs' captions

// The group of a test index, and the test index of a group's box.
int Mil704TestIndex(int group, int box);

// The steady state the test table depends on: exactly 60 Hz, DC output.
struct Mil704Supply {
    bool at60Hz = false;
    bool dc = false;
};
Mil704Supply Mil704SupplyNow();

// The suffixes of the 17 tests for the supply.
QList<QString> Mil704Suffixes(const Mil704Supply &supply);
// The durations the table stores for the supply, seconds.
QList<short> Mil704BaseDurations(const Mil704Supply &supply);
// The durations with the overrides of the revision and phase (0..2, 3 "All") applied.
QList<short> Mil704Durations(const Mil704Supply &supply, int revision, int phase);

// Commands of a run's start: "ABORT" with the phase coupling (only "ABORT" on a multi-unit
// system), the revision ("mil704:vers F") and the nominal frequency ("mil704:freq 400Hz"; 400 Hz
// for revisions D and E whatever the frequency options say).
QString Mil704AbortCouplingCommand(int phase, bool multiUnit);
QString Mil704VersionCommand(int revision);
QString Mil704FrequencyCommand(int revision, int testFreq);

// The revision a "mil704:vers?" answer names: F when it holds an F (any case), else D for a D,
// else E (also for no answer).
int Mil704RevisionFromReply(const QString &reply);
// The nominal frequency a "mil704:freq?" answer names: 60 Hz when it holds "60", else VAR for
// "VFR" (any case), else 400 Hz.
int Mil704TestFreqFromReply(const QString &reply);

// The report title of every revision.
extern const QString kMil704ReportTitle;
