// The DO-160 section 16 tests that the source's firmware runs, as data: the 19 tests with their
// captions, command suffixes and durations by standard and power group, the interruption
// choices, the group captions, the set-up commands and the report title of each standard, and
// the rules that read the source's answers and the repeat box. The window Do160FirmwareTestWindow applies them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The standards, in the order of the window's options.
enum Do160Standard { STD_RTCA = 0, STD_RTCA2, STD_EUROCAE, STD_AIRBUS, DO160_STANDARDS };
constexpr int kDo160Groups = 3;       // power group index 0..2 (group number 1..3)
constexpr int kDo160Phases = 4;       // 0..2 one phase, 3 "All"
constexpr int kDo160PhaseAll = 3;

// The tests: box index plus the offset of its tab.
constexpr int kDo160Tests = 19;
constexpr int kDo160NormalTests = 10;
constexpr int kDo160EmergencyTests = 3;
constexpr int kDo160AbnormalTests = 6;
constexpr int kDo160EmergencyOffset = 10;
constexpr int kDo160AbnormalOffset = 13;

// Tests the window's rules name.
enum Do160TestIndex {
    DO160_NORMAL_UNBALANCE = 2, DO160_FREQ_MODULATION = 3, DO160_WAVE_DISTORTION = 4,
    DO160_VOLT_MODULATION = 5, DO160_NORMAL_SURGE = 6, DO160_POWER_INTERRUPTION = 7,
    DO160_FREQ_TRANSIENTS = 8, DO160_FREQ_VARIATIONS = 9, DO160_EMERGENCY_UNBALANCE = 12,
    DO160_ABNORMAL_SURGE = 16, DO160_ABNORMAL_UNBALANCE = 17, DO160_ABNORMAL_FREQ_TRANSIENT = 18
};

struct Do160TestRow {
    const char *caption;        // the box's caption once the window has activated
    const char *suffix;         // command suffix; tests 3, 5, 7 take a choice box's text after it
    short seconds;              // RTCA and AIRBUS
    short firstGroupSeconds;    // RTCA2 and EUROCAE, group index 0 (0: as RTCA)
    short laterGroupSeconds;    // RTCA2 and EUROCAE, group index 1 and 2 (0: as RTCA)
};
extern const std::array<Do160TestRow, kDo160Tests> kDo160TestTable;

// The abnormal surge box's caption in the low voltage range, where the test cannot run.
extern const QString kDo160LowRangeSurgeCaption;

extern const std::array<QString, DO160_STANDARDS> kDo160StandardCaptions;   // "RTCA" ...
extern const QStringList kDo160FrequencyLevels;      // cmbFreq: "0.014" .. "100"
extern const QStringList kDo160ModulationDepths;     // cmbVMod: "1.0" .. "200"

// The captions of the group options for a standard: "Group 1".. for EUROCAE, "A(CF)".. for
// RTCA2; nothing for RTCA and AIRBUS, which keep what the options show.
std::optional<std::array<QString, kDo160Groups>> Do160GroupCaptions(int standard);

// Whether the standard has power groups (RTCA2 and EUROCAE).
bool Do160HasGroups(int standard);

// The interruption choices of a standard and group index: "1" to "15"; RTCA2 and EUROCAE add
// "16" to "18", and for group index 1 and 2 "21" to "26".
QStringList Do160InterruptChoices(int standard, int group);

// The durations of the 19 tests, seconds: the first duration column, and for RTCA2 and EUROCAE
// the group's overrides.
QList<short> Do160Durations(int standard, int group);

// Commands of a run's start: the standard ("do160:stan rtca2"), the group (empty for RTCA and
// AIRBUS) and the abort with the phase coupling ("abort;:inst:coup all").
QString Do160StandardCommand(int standard);
QString Do160GroupCommand(int standard, int group);
QString Do160AbortCouplingCommand(int phase, bool multiUnit);

// The report title and the printed test line of a standard.
QString Do160ReportTitle(int standard);
QString Do160TestLine(int standard);

// The standard a "do160:stan?" answer names: EUROCAE when its upper case holds "EUR", else
// AIRBUS for "AIRB", else RTCA2 for "RTCA2", else RTCA (also for no answer).
int Do160StandardFromReply(const QString &reply);

// The group index a "do160:gro?" answer names: a number that rounds (halves to even) to 1..3,
// else exactly "ACF", "ANF" or "AWF"; nullopt for anything else.
std::optional<int> Do160GroupFromReply(const QString &reply);

// The repeat count the repeat box's text stands for: the whole part of its number, 2 for 0 or
// less (or no number), 9 for 10 or more.
int Do160RepeatCount(const QString &text);
