// Header patterns, their matching against received headers, and the parameter readers.
#include "Registry.h"

#include "Instrument.h"
#include "Profile.h"

#include <cmath>

namespace {

struct Node {
    QByteArray shortForm;   // upper-case part of the pattern word
    QByteArray longForm;    // whole pattern word, upper case
    // When set, the node may be skipped in a received header.
    bool optional = false;
    // Set by a trailing '#': the word may carry a number, recorded in Call::suffixes.
    bool suffix = false;
};

} // namespace

namespace Registry {

// One registered header: kinds is the instrument-kind mask, query and common must agree exactly
// with the received header, and minParams and maxParams bound the parameter count that run checks.
struct Entry {
    int kinds = 0;
    bool common = false;
    bool query = false;
    QList<Node> nodes;
    int minParams = 0;
    int maxParams = 0;
    Handler handler;
};

namespace {

// Function-local statics are built on first use, so CommandArea objects in other files can append
// during static initialisation whatever order those files are initialised in.
QList<Entry> &entries()
{
    static QList<Entry> list;
    return list;
}

QList<ResetHook> &hooks()
{
    static QList<ResetHook> list;
    return list;
}

// The short form is the word up to its first lower-case letter. "SYSTem" gives SYST and SYSTEM,
// "OUTPut#" gives OUTP and OUTPUT with suffix set, and an all-upper word such as "NEXT" has the
// same short and long form.
Node parseWord(QByteArray word, bool optional)
{
    Node n;
    n.optional = optional;
    if (word.endsWith('#')) {
        n.suffix = true;
        word.chop(1);
    }
    for (char ch : word) {
        if (ch >= 'a' && ch <= 'z')
            break;
        n.shortForm += ch;
    }
    n.longForm = word.toUpper();
    return n;
}

// Trace of "[SOURce:]FREQuency?": the '?' sets query; '[' makes SOURce optional; the ':' and ']'
// inside the brackets are stepped over; FREQuency follows as a required node.
Entry parsePattern(const char *pattern)
{
    Entry e;
    QByteArray p(pattern);
    if (p.endsWith('?')) {
        e.query = true;
        p.chop(1);
    }
    if (p.startsWith('*')) {
        e.common = true;
        // A common header is one node whose two forms are the whole upper-case text, so "*IDN"
        // cannot be abbreviated.
        e.nodes << Node{p.toUpper(), p.toUpper(), false, false};
        return e;
    }
    // Walk the pattern: words separated by ':', optional words in brackets.
    int i = 0;
    while (i < p.size()) {
        bool optional = false;
        if (p[i] == '[') {
            optional = true;
            ++i;
        }
        if (i < p.size() && p[i] == ':')
            ++i;
        int j = i;
        while (j < p.size() && p[j] != ':' && p[j] != '[' && p[j] != ']')
            ++j;
        e.nodes << parseWord(p.mid(i, j - i), optional);
        // An optional node may carry its separator inside the brackets: "[SOURce:]FREQuency".
        if (optional && j + 1 < p.size() && p[j] == ':' && p[j + 1] == ']')
            ++j;
        if (j < p.size() && p[j] == ']')
            ++j;
        i = j;
    }
    return e;
}

// Only the exact short or long form is accepted, so "SYSTE" matches neither. For a suffix node
// "OUTP2" strips to "OUTP" with suffix 2, and a bare "OUTP" records 1.
bool nodeMatches(const Node &node, const QByteArray &token, QList<int> &suffixes)
{
    if (token == node.longForm || token == node.shortForm) {
        if (node.suffix)
            suffixes << 1;
        return true;
    }
    if (!node.suffix)
        return false;
    int end = token.size();
    while (end > 0 && token[end - 1] >= '0' && token[end - 1] <= '9')
        --end;
    // No trailing digits means the exact match above already failed; all digits means there is no
    // word left.
    if (end == token.size() || end == 0)
        return false;
    const QByteArray word = token.left(end);
    if (word != node.longForm && word != node.shortForm)
        return false;
    suffixes << token.mid(end).toInt();
    return true;
}

// Backtracking match of nodes from j against tokens from i. Every token must be used up. It first
// tries to use the token for this node, then, for an optional node, tries skipping it. Suffixes
// that a failed attempt pushed are rolled back to mark. "SYSTem:ERRor[:NEXT]" against SYST, ERR
// succeeds by skipping NEXT.
bool matchFrom(const QList<Node> &nodes, int j, const QList<QByteArray> &tokens, int i,
               QList<int> &suffixes)
{
    if (j == nodes.size())
        return i == tokens.size();
    const Node &n = nodes[j];
    const int mark = suffixes.size();
    if (i < tokens.size() && nodeMatches(n, tokens[i], suffixes)
        && matchFrom(nodes, j + 1, tokens, i + 1, suffixes))
        return true;
    while (suffixes.size() > mark)
        suffixes.removeLast();
    if (n.optional) {
        // A skipped optional suffix node still gives a suffix of 1, so handlers see the same count
        // of suffixes either way.
        if (n.suffix)
            suffixes << 1;
        if (matchFrom(nodes, j + 1, tokens, i, suffixes))
            return true;
        while (suffixes.size() > mark)
            suffixes.removeLast();
    }
    return false;
}

} // namespace

// Entries are tried in registration order, and the first whose kinds, query and common flags agree
// and whose nodes match wins.
const Entry *find(int kind, const QList<QByteArray> &tokens, bool query, bool common,
                  QList<int> &suffixes)
{
    for (const Entry &e : entries()) {
        if (!(e.kinds & kind) || e.query != query || e.common != common)
            continue;
        suffixes.clear();
        if (matchFrom(e.nodes, 0, tokens, 0, suffixes))
            return &e;
    }
    return nullptr;
}

// The parameter count is checked before the handler runs. Too few queues -109, too many -108, and
// in either case the handler is not called.
void run(const Entry &entry, Call &call)
{
    if (call.params.size() < entry.minParams) {
        call.error(ScpiError::MissingParameter, QStringLiteral("Missing parameter"));
        return;
    }
    if (call.params.size() > entry.maxParams) {
        call.error(ScpiError::ParameterNotAllowed, QStringLiteral("Parameter not allowed"));
        return;
    }
    entry.handler(call);
}

const QList<ResetHook> &resetHooks()
{
    return hooks();
}

// The token is upper-cased here, so keyword parameters match in any case. A word ending in '#'
// would also take a numeric suffix.
bool wordMatches(const QByteArray &word, const QByteArray &token)
{
    QList<int> ignored;
    return nodeMatches(parseWord(word, false), token.toUpper(), ignored);
}

} // namespace Registry

CommandArea::CommandArea(int kinds, std::initializer_list<CommandSpec> commands)
    : CommandArea(kinds, QList<CommandSpec>(commands))
{
}

// Each spec becomes an entry tagged with this area's kinds. Appending keeps registration order,
// which decides ties in find.
CommandArea::CommandArea(int kinds, const QList<CommandSpec> &commands)
{
    for (const CommandSpec &c : commands) {
        Registry::Entry e = Registry::parsePattern(c.pattern);
        e.kinds = kinds;
        e.minParams = c.minParams;
        e.maxParams = c.maxParams;
        e.handler = c.handler;
        Registry::entries().append(e);
    }
}

// Hooks are kept in registration order, the order resetHooks returns them.
RegisterResetHook::RegisterResetHook(ResetHook hook)
{
    Registry::hooks().append(std::move(hook));
}

// ---------------------------------------------------------------------------------------------
// Call: replies, errors, parameters
// ---------------------------------------------------------------------------------------------

void Call::reply(const QString &text)
{
    instrument.addResponse(text.toLatin1());
}

void Call::reply(const QByteArray &bytes)
{
    instrument.addResponse(bytes);
}

void Call::error(int code, const QString &text)
{
    instrument.pushError(code, text);
}

// The keywords are tested before the number and are not checked against the range: "min" and
// "MINIMUM" give min, and "MINI" matches none of them. The number is then read from the text as
// sent.
bool Call::number(int i, double &value, double min, double max, double def) const
{
    if (!has(i)) {
        instrument.pushError(ScpiError::MissingParameter, QStringLiteral("Missing parameter"));
        return false;
    }
    const QByteArray p = params[i].toUpper();
    if (Registry::wordMatches("MINimum", p)) {
        value = min;
        return true;
    }
    if (Registry::wordMatches("MAXimum", p)) {
        value = max;
        return true;
    }
    if (Registry::wordMatches("DEFault", p)) {
        value = def;
        return true;
    }
    bool ok = false;
    const double v = QString::fromLatin1(params[i]).toDouble(&ok);   // C locale: a point
    if (!ok) {
        instrument.pushError(ScpiError::DataTypeError, QStringLiteral("Data type error"));
        return false;
    }
    // "nan" and "inf" read as numbers, but no setting takes them.
    if (!std::isfinite(v)) {
        instrument.pushError(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
        return false;
    }
    // The range check runs after the finite check, so "inf" queues -224 and not -222.
    if (v < min || v > max) {
        instrument.pushError(ScpiError::DataOutOfRange, QStringLiteral("Data out of range"));
        return false;
    }
    value = v;
    return true;
}

// DEFault gives min here. The range is checked on the unrounded value, so with max 10 "10.4"
// queues -222, while "2.4" is accepted as 2.
bool Call::integer(int i, int &value, int min, int max) const
{
    double v = 0;
    if (!number(i, v, min, max, min))
        return false;
    value = qRound(v);
    return true;
}

bool Call::boolean(int i, bool &value) const
{
    if (!has(i)) {
        instrument.pushError(ScpiError::MissingParameter, QStringLiteral("Missing parameter"));
        return false;
    }
    // Only these exact words, in any case, are accepted: "1.0" or "TRUE" queues -224.
    const QByteArray p = params[i].toUpper();
    if (p == "ON" || p == "1") {
        value = true;
        return true;
    }
    if (p == "OFF" || p == "0") {
        value = false;
        return true;
    }
    instrument.pushError(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
    return false;
}

bool Call::keyword(int i, const QStringList &choices, int &index) const
{
    if (!has(i)) {
        instrument.pushError(ScpiError::MissingParameter, QStringLiteral("Missing parameter"));
        return false;
    }
    // The first choice that matches wins. Quotes are kept in params, so a quoted keyword matches
    // none.
    for (int k = 0; k < choices.size(); ++k) {
        if (Registry::wordMatches(choices[k].toLatin1(), params[i])) {
            index = k;
            return true;
        }
    }
    instrument.pushError(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
    return false;
}

QString Call::choice(int i, const QStringList &choices) const
{
    if (!has(i)) {
        instrument.pushError(ScpiError::MissingParameter, QStringLiteral("Missing parameter"));
        return QString();
    }
    // string strips one pair of quotes, so '"abc"' and abc are compared alike. The text returned
    // keeps its case as sent.
    const QString word = string(i).trimmed();
    if (choices.contains(word.toUpper()))
        return word;
    instrument.pushError(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
    return QString();
}

bool Call::hasOption(const QString &word) const
{
    // The option list is read from the profile again on each call, so options set at run time
    // count at once.
    if (profile.optionWords().contains(word, Qt::CaseInsensitive))
        return true;
    instrument.pushError(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

QString Call::string(int i) const
{
    if (!has(i))
        return QString();
    // One pair of quotes is removed only when both ends hold the same quote character. Doubled
    // quotes inside are left as they are. A missing parameter gives an empty text and queues no
    // error.
    QByteArray p = params[i];
    if (p.size() >= 2 && (p.front() == '"' || p.front() == '\'') && p.back() == p.front())
        p = p.mid(1, p.size() - 2);
    return QString::fromLatin1(p);
}
