// Traffic log, fault table and the ordered reply queue.
#include "Traffic.h"

// One log shared by every endpoint, built on first use.
TrafficLog &TrafficLog::instance()
{
    static TrafficLog log;
    return log;
}

// Every message is kept in memory. When a file is open it also gets one line of endpoint, escaped
// message and microseconds since setFile, separated by tabs. It is flushed at once so the file can
// be read during the run.
void TrafficLog::add(const QString &endpoint, const QByteArray &message)
{
    m_entries.append({endpoint, message});
    if (m_file.isOpen()) {
        m_file.write(endpoint.toLatin1() + '\t' + EscapeLine(message) + '\t'
                     + QByteArray::number(m_clock.nsecsElapsed() / 1000) + '\n');
        m_file.flush();
    }
}

bool TrafficLog::setFile(const QString &path)
{
    // The clock restarts here, so logged times count from this call. Append mode keeps what the
    // file held before.
    m_clock.start();
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Backslash and tab are escaped first, so a logged line cannot contain the tab separator and each
// escape reads back one way. Other control and non-ASCII bytes become two lower-case hex digits:
// CR becomes "\x0d".
QByteArray EscapeLine(const QByteArray &bytes)
{
    QByteArray out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c > 126)
            out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            out += ch;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------------------------

namespace {

// The message is text, or begins with it followed by a blank or a ';': ":init" is not
// ":init:cont 0", nor "volt 45" "volt 450" (case-insensitive).
bool BeginsWithWhole(const QString &message, const QString &text)
{
    if (!message.startsWith(text, Qt::CaseInsensitive))
        return false;
    return message.size() == text.size() || message[text.size()] == QLatin1Char(' ')
           || message[text.size()] == QLatin1Char(';');
}

} // namespace

Faults &Faults::instance()
{
    static Faults faults;
    return faults;
}

bool Faults::add(const QString &endpoint, const QString &kind, int value, int count, QString *error,
                 const QString &match, int skip, const QString &after, const QString &from)
{
    // Kind and endpoint are lower-cased before checks and storage, so matching in take is
    // case-insensitive on both. A negative skip is stored as 0.
    static const QStringList kinds = {"delay", "split", "drop", "garbage", "close"};
    const QString k = kind.toLower();
    if (!kinds.contains(k)) {
        *error = QStringLiteral("unknown fault kind ") + kind;
        return false;
    }
    const QString e = endpoint.toLower();
    if (e != "all" && e != "tcp" && e != "pty" && e != "gpib" && !e.startsWith("gpib:")) {
        *error = QStringLiteral("unknown endpoint ") + endpoint;
        return false;
    }
    m_faults.append({e, k, value, count, match, qMax(0, skip), {}, after, from});
    return true;
}

bool Faults::addAnswer(const QString &endpoint, const QByteArray &answer, int count, QString *error,
                       const QString &match)
{
    // The checks of add are reused under kind "drop", which add accepts. The entry is then
    // relabelled "answer", a kind add itself would reject.
    if (!add(endpoint, QStringLiteral("drop"), 0, count, error, match))
        return false;
    m_faults.last().kind = QStringLiteral("answer");
    m_faults.last().answer = answer;
    return true;
}

FaultAction Faults::take(const QString &endpoint, const QByteArray &message, bool hasReply)
{
    FaultAction a;
    // Each fault is checked against the message in table order, and several may fire on one
    // message. For delay a later one replaces an earlier one's time; for answer a later one
    // replaces the text. i is not advanced when a used-up fault is removed, as the next one shifts
    // into place.
    for (int i = 0; i < m_faults.size();) {
        Fault &f = m_faults[i];
        const QString text = QString::fromLatin1(message);
        // An answer fault matches text anywhere in the message, and the other kinds only at its
        // start. An empty match accepts every message.
        const bool matches = f.match.isEmpty()
                             || (f.kind == "answer" ? text.contains(f.match, Qt::CaseInsensitive)
                                                    : text.startsWith(f.match, Qt::CaseInsensitive));
        const bool onEndpoint =
            f.endpoint == "all" || f.endpoint == endpoint || endpoint.startsWith(f.endpoint + ':');
        // An after fault arms only on the message after one that begins with after as a whole
        // word. ":init:cont 0" does not count for ":init", and the arming message itself never
        // fires the fault.
        if (onEndpoint && !f.after.isEmpty()) {
            if (BeginsWithWhole(text, f.after))
                f.after.clear();
            ++i;
            continue;
        }
        // A from fault, unlike after, can fire on the message that arms it.
        if (onEndpoint && !f.from.isEmpty()) {
            if (!BeginsWithWhole(text, f.from)) {
                ++i;
                continue;
            }
            f.from.clear();
        }
        const bool applies = onEndpoint && matches;
        // Without a reply there is nothing to delay, split, drop, garble or replace, so only close
        // applies. Such messages do not use up skip either.
        if (!applies || (!hasReply && f.kind != "close")) {
            ++i;
            continue;
        }
        if (f.skip > 0) {
            --f.skip;
            ++i;
            continue;
        }
        if (f.kind == "delay") {
            a.delayMs = f.value;
            a.late = f.value > 0;
        }
        else if (f.kind == "split")
            a.splitGapMs = f.value > 0 ? f.value : 300;
        else if (f.kind == "drop")
            a.drop = true;
        else if (f.kind == "garbage")
            a.garbage = true;
        else if (f.kind == "close")
            a.close = true;
        else if (f.kind == "answer")
            a.answer = f.answer;
        // m_firstFired starts timing at the first fault that fires.
        if (m_fired++ == 0)
            m_firstFired.start();
        // A remaining count of 0 or less never runs out.
        if (f.remaining > 0 && --f.remaining == 0)
            m_faults.removeAt(i);
        else
            ++i;
    }
    // The fixed answer delay is added to every message with a reply, whether or not a fault fired.
    if (hasReply)
        a.delayMs += m_answerDelayMs;
    return a;
}

// ---------------------------------------------------------------------------------------------
// Outbox
// ---------------------------------------------------------------------------------------------

Outbox::Outbox(std::function<bool(const QByteArray &, bool)> deliver, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver))
{
    // One single-shot timer is rearmed by flushDue for the head item only, since items leave in
    // order.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { flushDue(); });
    m_clock.start();
}

void Outbox::send(const QByteArray &reply, const FaultAction &action)
{
    // A dropped or empty reply queues nothing.
    if (action.drop || reply.isEmpty())
        return;
    const QByteArray bytes = action.garbage            ? QByteArray("\xff\xfe#?garbage\x7f\n")
                             : !action.answer.isEmpty() ? action.answer + '\n'
                                                        : reply;
    // A reply is never due before the one queued ahead of it, so replies keep their order. If the
    // first has a 500 ms delay, an undelayed second one still waits for it.
    qint64 due = m_clock.elapsed() + action.delayMs;
    if (!m_items.isEmpty())
        due = qMax(due, m_items.last().due);
    // A negative gap means no split, and a single byte is never split. The second half goes out
    // splitGapMs after the first and is the only piece marked last.
    if (action.splitGapMs >= 0 && bytes.size() > 1) {
        const int half = bytes.size() / 2;
        m_items.append({due, bytes.left(half), false});
        m_items.append({due + action.splitGapMs, bytes.mid(half), true});
    } else {
        m_items.append({due, bytes, true});
    }
    // The late flag and the fault generation go on the final piece only. That piece is the one
    // whose delivery flushDue reports.
    m_items.last().late = action.late;
    m_items.last().generation = Faults::instance().generation();
    // Anything already due, such as an undelayed reply, goes out within this call.
    flushDue();
}

// Queued pieces are dropped without being sent. Both endpoints call this when they hang up.
void Outbox::clear()
{
    m_items.clear();
    m_timer.stop();
}

void Outbox::flushDue()
{
    while (!m_items.isEmpty() && m_items.first().due <= m_clock.elapsed()) {
        const Item item = m_items.takeFirst();
        // A late send is noted only when delivery succeeded. The note carries the generation
        // stamped when the reply was queued.
        if (m_deliver(item.bytes, item.last) && item.late)
            Faults::instance().noteLateSent(item.generation);
    }
    // The timer is rearmed for the time left until the next piece is due, or 0 when it is already
    // overdue.
    if (!m_items.isEmpty())
        m_timer.start(int(qMax<qint64>(0, m_items.first().due - m_clock.elapsed())));
}
