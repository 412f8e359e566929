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

// Index just past a quoted string or a block that starts at i, else i + 1.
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
    if (c == '#' && i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9') {
        const int digits = s[i + 1] - '0';
        if (i + 2 + digits <= s.size()) {
            bool ok = false;
            const int length = s.mid(i + 2, digits).toInt(&ok);
            if (ok)
                return qMin<qsizetype>(s.size(), i + 2 + digits + length);
        }
    }
    return i + 1;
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

void Instrument::runUnit(const QByteArray &rawUnit)
{
    const QByteArray unit = trimmed(rawUnit);
    if (unit.isEmpty())
        return;
    int end = 0;
    while (end < unit.size() && !isBlank(unit[end]))
        ++end;
    QByteArray header = unit.left(end);
    const QList<QByteArray> params = SplitParams(unit.mid(end));

    bool query = false;
    if (header.endsWith('?')) {
        query = true;
        header.chop(1);
    }
    if (header.startsWith(":*"))   // a root colon before a common command changes nothing
        header.remove(0, 1);
    const bool common = header.startsWith('*');
    const bool absolute = header.startsWith(':');
    QList<QByteArray> tokens;
    if (common) {
        tokens << header.toUpper();
    } else {
        if (!absolute)
            tokens = m_path;
        const QByteArray body = absolute ? header.mid(1) : header;
        for (const QByteArray &t : body.split(':'))
            tokens << t.toUpper();
    }
    // Every mnemonic must be a word of letters, digits and underscores.
    for (const QByteArray &t : tokens) {
        const QByteArray word = common ? t.mid(1) : t;
        bool good = !word.isEmpty();
        for (char c : word)
            good = good && isMnemonicChar(c);
        if (!good) {
            pushError(ScpiError::SyntaxError, QStringLiteral("Syntax error"));
            return;
        }
    }
    if (!common)
        m_path = tokens.mid(0, tokens.size() - 1);

    QList<int> suffixes;
    const Registry::Entry *entry = Registry::find(state.kind, tokens, query, common, suffixes);
    if (!entry) {
        pushError(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
        return;
    }
    // While the source switches its phase mode it answers queries but takes no setting.
    if (!query && !common && !state.phaseSwitchDone.hasExpired()) {
        pushError(ScpiError::ExecutionError, QStringLiteral("Execution error; phase mode switching"));
        return;
    }
    Call call{*this, state, profile, unit.left(end), params, suffixes};
    Registry::run(*entry, call);
}
