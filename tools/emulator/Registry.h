// The table of command handlers, filled per command area by files of their own
// (CommandsCore.cpp, CommandsXxx.cpp): each file holds one static CommandArea listing its
// headers and handlers, so adding commands never touches the parser or the endpoints.
//
// Header patterns use the SCPI notation: upper case is the short form, the whole word the long
// form ("SYSTem:ERRor"); an optional node is in brackets ("SYSTem:ERRor[:NEXT]?"); a node ending
// in '#' takes a numeric suffix ("OUTPut#"); a trailing '?' marks the query form, which is a
// separate entry from the command form. Common commands are written "*IDN?".
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

#include "InstrumentState.h"

class Instrument;
class Profile;

// SCPI error numbers the handlers queue.
namespace ScpiError {
constexpr int SyntaxError = -102;
constexpr int DataTypeError = -104;
constexpr int ParameterNotAllowed = -108;
constexpr int MissingParameter = -109;
constexpr int UndefinedHeader = -113;
constexpr int IllegalParameterValue = -224;
constexpr int DataOutOfRange = -222;
constexpr int SettingsConflict = -221;
constexpr int ExecutionError = -200;
constexpr int QueueOverflow = -350;
}

// One call of a handler: the parsed command and the instrument it acts on.
struct Call {
    Instrument &instrument;
    InstrumentState &state;
    const Profile &profile;
    QByteArray header;           // header as received, e.g. "syst:err?"
    QList<QByteArray> params;    // parameters, blanks trimmed, quotes kept
    QList<int> suffixes;         // numeric suffixes of '#' nodes, in order (1 when omitted)

    // Adds one response to the reply of the present message.
    void reply(const QString &text);
    void reply(const QByteArray &bytes);
    // Queues an error in the instrument's error queue.
    void error(int code, const QString &text);

    // Parameter readers: each queues the fitting error and returns false when the parameter is
    // missing or wrong. Numbers take a point as decimal separator; MINimum, MAXimum and DEFault
    // give min, max and def.
    bool number(int i, double &value, double min, double max, double def) const;
    bool integer(int i, int &value, int min, int max) const;
    bool boolean(int i, bool &value) const;              // ON, OFF, 1, 0
    // Matches a keyword parameter against choices in pattern form ("IMMediate"); index of the
    // match, or false with -224 queued.
    bool keyword(int i, const QStringList &choices, int &index) const;
    QString string(int i) const;                          // quotes removed
    // Parameter i trimmed and as sent when its upper case is one of choices (given in upper
    // case); else -109 or -224 queued and an empty text.
    QString choice(int i, const QStringList &choices) const;
    // True when the profile's option words hold word; else -113 queued, as a source without
    // the option does not know the header.
    bool hasOption(const QString &word) const;
    bool has(int i) const { return i < params.size(); }
};

using Handler = std::function<void(Call &)>;

struct CommandSpec {
    const char *pattern;
    int minParams;
    int maxParams;
    Handler handler;
};

// Registers the handlers of one command area for the instrument kinds in the mask (KIND_*).
struct CommandArea {
    CommandArea(int kinds, std::initializer_list<CommandSpec> commands);
    // A table of commands built at start-up (one entry per row of a data table).
    CommandArea(int kinds, const QList<CommandSpec> &commands);
};

// Start values from the profile, run at start and by *RST after ResetSettings is restored.
using ResetHook = std::function<void(InstrumentState &, const Profile &)>;
struct RegisterResetHook {
    explicit RegisterResetHook(ResetHook hook);
};

namespace Registry {
struct Entry;
// Finds the handler for a header of the given kind. tokens: the full path, upper case, without
// '?'. Returns nullptr when no pattern matches.
const Entry *find(int kind, const QList<QByteArray> &tokens, bool query, bool common,
                  QList<int> &suffixes);
void run(const Entry &entry, Call &call);
const QList<ResetHook> &resetHooks();
// Matches one token against one pattern word ("SYSTem"); used for keyword parameters too.
bool wordMatches(const QByteArray &word, const QByteArray &token);
}
