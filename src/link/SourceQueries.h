// What the connected source can do and is doing now: its options and limits, its present
// steady-state output and the maximum voltage of each phase, and whether that steady state is
// a nominal aircraft supply for the firmware test windows.
//
// The read-backs take only what the source really said: a reply that is missing, cut short,
// not a number where one is asked, beyond its field or an impossible maximum leaves its field
// as it was. A read-back that meets three queries in a row without a reply, or finds the link
// gone, stops; the engineer is told once, and a lost link falls back to simulation.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// ---------------------------------------------------------------------------------------------
// Reading replies (shared by the queries and the waveform catalogue)
// ---------------------------------------------------------------------------------------------

// A reply value too large for the field it is meant for: the run-time error "Overflow" of a
// maximum-voltage read-back made on its own (the switch handlers trap it).
class ReplyValueError : public std::runtime_error {
public:
    ReplyValueError() : std::runtime_error("Overflow") {}
    QString Description() const { return QStringLiteral("Overflow"); }
};

// What a numeric field takes from a reply.
enum class ReplyBound {
    Single,      // any single-precision number
    Maximum,     // a source's limit or maximum: from kMinSourceLimit to kMaxSourceLimit
    Whole,       // a 16-bit whole number, the nearest (halves to even)
    WholeFloor,  // a 16-bit whole number, rounded down
};

enum class ReplyRead { Usable, NoReply, Unusable, Overflow };

// No model's voltage, current or frequency limit comes near either bound (volts, amperes,
// hertz): a maximum outside them is a garbled reply, not a limit. A tiny one would be kept as 0,
// or halved to 0 for the low range, and then divide or scale every setting made against it.
constexpr double kMinSourceLimit = 1;
constexpr double kMaxSourceLimit = 100000;

// Reads the leading number of a reply for a field of the given bound. NoReply for an empty
// reply; Unusable for one of minLength characters or fewer, one without a leading number or
// a maximum outside kMinSourceLimit to kMaxSourceLimit; Overflow for a number beyond the
// field. value is set only when Usable.
ReplyRead ReadReplyNumber(const QString &reply, ReplyBound bound, double &value, int minLength = 0);

// A reply is text the source could have sent: printable ASCII only.
bool IsReplyText(const QString &reply);

// The phases a per-phase loop visits: A only in single-phase mode, A, B and C in multi-phase
// mode, A and C on a split-phase unit.
QList<int> PhasesInUse(int threePhase, int model);

// Hourglass pointer for the lifetime of the object (nothing without a window system).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool mSet = false;
};

// ---------------------------------------------------------------------------------------------
// Read-backs
// ---------------------------------------------------------------------------------------------

// While one lives, the read-backs hold back what they would tell the engineer (queries with
// unusable replies, a source that stopped answering, a lost link) and it is shown once, in one
// box, when the outermost one ends. Start-up and a panel rebuild run several read-backs.
class ReadBackReport {
public:
    ReadBackReport();
    ~ReadBackReport();
    ReadBackReport(const ReadBackReport &) = delete;
    ReadBackReport &operator=(const ReadBackReport &) = delete;
};

// Runs the steps of another module's read-back (the waveform catalogue) as a read-back: within
// the running one, or as one of its own.
void RunAsReadBack(const std::function<void()> &steps);
// One query of such steps, counted as the read-back's own queries are: an empty text when
// nothing came or the read-back has stopped.
QString AskWithinReadBack(const QString &query);
// Notes a query whose reply the read-back could not use.
void NoteUnusableReply(const QString &query);
// Reads a numeric reply of such a query into field; a reply it cannot use is noted.
bool TakeReplyNumber(const QString &query, const QString &reply, ReplyBound bound, int &field);

// The present read-back has stopped: the source stopped answering or the link is gone (the
// station then goes on in simulation and says so through ShowLinkChanged).
bool ReadBackStopped();
// The link under the last command or query has gone: the socket closed, the serial device hung
// up, or no listener at the GPIB address. A run that sends without reading uses it to tell a lost
// link from a run that completed.
bool SourceLinkGone();
// Forgets the read-backs' silence count and pending reports (tests).
void ResetReadBacks();

namespace ReadBackSeam {
// The read-backs' queries are answered by replies instead of the link, and the link counts as
// gone when linkGone says so (fuzzing). Empty functions return to the link.
void SetReplySource(std::function<QString(const QString &query)> replies,
                    std::function<bool()> linkGone = {});
}

// Texts of a stopped read-back, each followed by the link in use (LinkStatusText) and ").".
extern const QString kSourceSilentText;   // "The AC source stopped answering ("
extern const QString kLinkLostText;       // "The connection to the AC source was lost ("
// Heads the list of queries whose replies could not be used.
extern const QString kUnusableRepliesText;

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

// Number of comma-separated fields: the count of commas plus one.
int CountFields(const QString &text);

// Asks "*opt?" and sets each listed option slot of gOptions to 1 when its word is one of the
// answer's comma-separated words (exact case), else 0. In simulation (no answer) every listed
// slot is cleared; a connected source that gives no usable answer leaves them as they were.
// Within a refresh (a ReadBackReport alive) the source is asked once; later calls take its
// answer.
void ReadOptions();

// Asks "freq:mode?" (2 s) and returns the reply. Within a refresh (a ReadBackReport alive), a
// steady-state read-back that follows with no command sent in between takes this answer instead
// of asking again.
QString QueryFrequencyMode();

// Reads the source's limits and options into gSourceLimits and gOptions, applies the firmware
// gates and finishes the firmware-dependent settings of the source.
void QueryLimits(int model);

// Reads the source's present output settings into gSteadyState (and the waveform catalogue and
// the maximum voltages). A call made while one runs only clears gSteadyStateQueryBusy.
void QuerySteadyState(int model);

// The maximum programmable voltage of phase 0..2, or of every phase in use for 3, into
// gMaxVoltage. What the source said since its last command is taken as it stands; otherwise the
// source is asked. Called on its own (no read-back or report on the call chain), an answer
// beyond a single-precision number raises ReplyValueError after every phase has been read.
void QueryMaxVoltage(int phase);

// 1 when the source runs multi-phase output, 0 for single phase.
int QueryPhaseMode();

// The steady state is a nominal MIL-STD-704 supply (113-118 V or 225-235 V sine, 59-61 Hz or
// 360-800 Hz, standard phase angles).
bool IsNominal704Supply();

// The steady state is a nominal DO-160 supply (114-116 V or 228-232 V sine, 360-800 Hz,
// standard phase angles).
bool IsNominalDO160Supply();
