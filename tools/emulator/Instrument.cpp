// The SCPI message parser and the error queue of an emulated instrument.
#include "Instrument.h"

#include "Profile.h"
#include "Registry.h"

namespace {

constexpr int kErrorQueueSize = 30;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A definite-length block "#<n><n digits: length><length bytes>" starting at i: the index just
// past it, or -1 when the header is malformed (a digit count of 0 or no digits, length digits
// that are not digits, or fewer bytes than the length says).
int blockEnd(const QByteArray &s, int i)
{
    if (i + 1 >= s.size() || s[i + 1] < '1' || s[i + 1] > '9')
        return -1;
    const int digits = s[i + 1] - '0';
    if (i + 2 + digits > s.size())
        return -1;
    qint64 length = 0;
    for (int k = i + 2; k < i + 2 + digits; ++k) {
        if (s[k] < '0' || s[k] > '9')
            return -1;
        length = length * 10 + (s[k] - '0');
    }
    const qint64 end = qint64(i) + 2 + digits + length;
    return end <= s.size() ? int(end) : -1;
}

// Index just past a quoted string or a well-formed block that starts at i, else i + 1 (a
// malformed block is left to the parameter check, which refuses it).
int skipItem(const QByteArray &s, int i)
{
    const char c = s[i];
    if (c == '"' || c == '\'') {
        int j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                if (j + 1 < s.size() && s[j + 1] == c) {   // doubled quote inside the string
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }
    if (c == '#') {
        const int end = blockEnd(s, i);
        if (end > i)
            return end;
    }
    return i + 1;
}

// A parameter that begins as a definite-length block but is not one.
bool isMalformedBlock(const QByteArray &param)
{
    return param.startsWith('#') && param.size() > 1 && param[1] >= '0' && param[1] <= '9'
           && (param[1] == '0' || blockEnd(param, 0) != param.size());
}

QList<QByteArray> splitOutside(const QByteArray &s, char separator)
{
    QList<QByteArray> parts;
    int start = 0;
    int i = 0;
    while (i < s.size()) {
        if (s[i] == separator) {
            parts << s.mid(start, i - start);
            start = ++i;
        } else {
            i = skipItem(s, i);
        }
    }
    parts << s.mid(start);
    return parts;
}

QByteArray trimmed(const QByteArray &s)
{
    int a = 0;
    int b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

bool isMnemonicChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

QList<QByteArray> SplitUnits(const QByteArray &message)
{
    return splitOutside(message, ';');
}

QList<QByteArray> SplitParams(const QByteArray &text)
{
    QList<QByteArray> params;
    if (trimmed(text).isEmpty())
        return params;
    for (const QByteArray &p : splitOutside(text, ','))
        params << trimmed(p);
    return params;
}

Instrument::Instrument(int kind, const Profile &profile_) : profile(profile_)
{
    state.kind = kind;
    reset();
}

QString Instrument::identity() const
{
    switch (state.kind) {
    case KIND_SCOPE:
        return profile.text("scope.idn");
    case KIND_METER:
        return profile.text("meter.idn");
    default:
        return profile.identity();
    }
}

void Instrument::pushError(int code, const QString &text)
{
    if (state.errorQueue.size() >= kErrorQueueSize) {
        state.errorQueue.last() = QStringLiteral("%1,\"Queue overflow\"").arg(ScpiError::QueueOverflow);
        return;
    }
    state.errorQueue << QStringLiteral("%1,\"%2\"").arg(code).arg(text);
}

QString Instrument::popError()
{
    if (state.errorQueue.isEmpty())
        return QStringLiteral("0,\"No error\"");
    return state.errorQueue.takeFirst();
}

void Instrument::reset()
{
    state.settings = ResetSettings{};
    for (const ResetHook &hook : Registry::resetHooks())
        hook(state, profile);
}

QByteArray Instrument::execute(const QByteArray &message)
{
    m_responses.clear();
    state.phaseChosenInMessage = false;
    const QList<QByteArray> units = SplitUnits(message);
    // A message that begins with ';' goes on from the path of the message before it; any other
    // message starts at the root.
    if (!trimmed(message).startsWith(';'))
        m_path.clear();
    for (const QByteArray &unit : units)
        runUnit(unit);
    if (m_responses.isEmpty())
        return QByteArray();
    QByteArray reply = m_responses.join(';');
    reply += '\n';
    m_responses.clear();
    return reply;
}

bool Instrument::parseUnit(const QByteArray &rawUnit, const QList<QByteArray> &path, ParsedUnit &out) const
{
    const QByteArray unit = trimmed(rawUnit);
    int end = 0;
    while (end < unit.size() && !isBlank(unit[end]))
        ++end;
    QByteArray header = unit.left(end);
    out.header = header;
    out.params = SplitParams(unit.mid(end));

    out.query = false;
    if (header.endsWith('?')) {
        out.query = true;
        header.chop(1);
    }
    if (header.startsWith(":*"))   // a root colon before a common command changes nothing
        header.remove(0, 1);
    out.common = header.startsWith('*');
    const bool absolute = header.startsWith(':');
    out.tokens.clear();
    if (out.common) {
        out.tokens << header.toUpper();
    } else {
        if (!absolute)
            out.tokens = path;
        const QByteArray body = absolute ? header.mid(1) : header;
        for (const QByteArray &t : body.split(':'))
            out.tokens << t.toUpper();
    }
    // Every mnemonic must be a word of letters, digits and underscores.
    for (const QByteArray &t : out.tokens) {
        const QByteArray word = out.common ? t.mid(1) : t;
        bool good = !word.isEmpty();
        for (char c : word)
            good = good && isMnemonicChar(c);
        if (!good)
            return false;
    }
    return true;
}

// Fixed answers from the profile: "answer.<query> = <text>" answers text to that query (same
// command, same parameters, any spelling), instead of what the instrument would say. Read at
// each query, so that a key set while the emulator runs counts at once.
QList<Instrument::FixedAnswer> Instrument::fixedAnswers() const
{
    QList<FixedAnswer> answers;
    const QString prefix = QStringLiteral("answer.");
    for (auto it = profile.values().cbegin(); it != profile.values().cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        ParsedUnit u;
        if (!parseUnit(it.key().mid(prefix.size()).toLatin1(), {}, u) || !u.query)
            continue;
        QList<int> suffixes;
        if (const Registry::Entry *e = Registry::find(state.kind, u.tokens, true, u.common, suffixes)) {
            QList<QByteArray> params;
            for (const QByteArray &p : u.params)
                params << p.toUpper();
            answers.append({e, suffixes, params, it.value().toLatin1()});
        }
    }
    return answers;
}

void Instrument::runUnit(const QByteArray &rawUnit)
{
    if (trimmed(rawUnit).isEmpty())
        return;
    ParsedUnit u;
    if (!parseUnit(rawUnit, m_path, u)) {
        pushError(ScpiError::SyntaxError, QStringLiteral("Syntax error"));
        return;
    }
    if (!u.common)
        m_path = u.tokens.mid(0, u.tokens.size() - 1);

    QList<int> suffixes;
    const Registry::Entry *entry = Registry::find(state.kind, u.tokens, u.query, u.common, suffixes);
    if (!entry) {
        pushError(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
        return;
    }
    for (const QByteArray &p : u.params) {
        if (isMalformedBlock(p)) {
            pushError(ScpiError::DataTypeError, QStringLiteral("Data type error; malformed block"));
            return;
        }
    }
    // While the source switches its phase mode it answers queries but takes no setting.
    if (!u.query && !u.common && !state.phaseSwitchDone.hasExpired()) {
        pushError(ScpiError::ExecutionError, QStringLiteral("Execution error; phase mode switching"));
        return;
    }
    if (u.query) {
        QList<QByteArray> params;
        for (const QByteArray &p : u.params)
            params << p.toUpper();
        for (const FixedAnswer &a : fixedAnswers()) {
            if (a.entry == entry && a.suffixes == suffixes && a.params == params) {
                addResponse(a.text);
                return;
            }
        }
    }
    Call call{*this, state, profile, u.header, u.params, suffixes};
    Registry::run(*entry, call);
}
