// Starting, reading and stopping the instrument emulator from a test.
#include "Emulator.h"

#include <QElapsedTimer>

namespace {

// Bounds both the wait for the control socket to connect in start() and each wait for an answer
// line in control().
constexpr int kControlTimeoutMs = 5000;

// Undoes the traffic log's escaping. "\t" becomes a tab, "\xHH" becomes the byte with that hex
// value, and a backslash before any other character keeps only that character. So "a\x20b" gives
// "a b" and "\\\\" gives one backslash. A lone backslash at the end is kept as it is.
QByteArray unescape(const QByteArray &line)
{
    QByteArray out;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        const char n = line[++i];
        if (n == 't') {
            out += '\t';
        } else if (n == 'x' && i + 2 < line.size()) {
            out += char(line.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += n;
        }
    }
    return out;
}

quint16 portOf(const QByteArray &hostPort)
{
    return hostPort.mid(hostPort.lastIndexOf(':') + 1).toUShort();
}

} // namespace

Emulator::Emulator(const QStringList &args) : m_args(args)
{
}

Emulator::~Emulator()
{
    stop();
}

bool Emulator::start(int timeoutMs)
{
    // Kills any emulator still running from an earlier start, so a second start() begins afresh.
    stop();
    m_process.setProgram(QStringLiteral(TARVO_EMULATOR_PATH));
    m_process.setArguments(QStringList{"--watch-stdin"} + m_args);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("emulator did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    bool ready = false;
    // Lines already buffered raise no new readyRead, so canReadLine is checked before waiting. The
    // wait is the time left but at least 1 ms, because a negative value would make
    // waitForReadyRead wait without limit. A wait that times out while the process still runs goes
    // round again until the loop's time check ends it.
    while (!ready && t.elapsed() < timeoutMs) {
        if (!m_process.canReadLine()
            && !m_process.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed())))) {
            if (m_process.state() != QProcess::Running)
                break;
            continue;
        }
        // The emulator announces its endpoints one per line before "READY". For example, "PTY
        // /dev/pts/3" sets the path after the four-character prefix. Lines with other prefixes are
        // ignored.
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("TCP "))
                m_tcpPort = portOf(line);
            else if (line.startsWith("PTY "))
                m_ptyPath = QString::fromLocal8Bit(line.mid(4));
            else if (line.startsWith("GPIB "))
                m_gpibBus = QString::fromLatin1(line.mid(5));
            else if (line.startsWith("CONTROL "))
                m_controlPort = portOf(line);
            else if (line == "READY")
                ready = true;
        }
    }
    // Standard error is read before stop() kills the process, so the message carries the
    // emulator's own complaint.
    if (!ready) {
        m_error = QStringLiteral("emulator not ready: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        stop();
        return false;
    }
    // The control port is known only from the announcement, so the socket connects only after
    // READY.
    m_control.connectToHost(QStringLiteral("127.0.0.1"), m_controlPort);
    if (!m_control.waitForConnected(kControlTimeoutMs)) {
        m_error = QStringLiteral("control channel: ") + m_control.errorString();
        stop();
        return false;
    }
    return true;
}

void Emulator::stop()
{
    // Drops the control link at once without flushing. stop() may run when nothing was started,
    // since the destructor always calls it.
    m_control.abort();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

// One request is one line. The answer's first line is returned without its line feed. Failures
// come back as texts starting with "ERR", which the callers comparing with "OK" treat as false.
QByteArray Emulator::control(const QByteArray &request, QList<QByteArray> *block) const
{
    if (m_control.state() != QAbstractSocket::ConnectedState)
        return "ERR not running";
    m_control.write(request + '\n');
    m_control.flush();
    QElapsedTimer t;
    t.start();
    auto readLine = [&](QByteArray &line) {
        while (!m_control.canReadLine()) {
            // The elapsed limit is counted from the write, across every line of one request.
            if (t.elapsed() > kControlTimeoutMs || !m_control.waitForReadyRead(kControlTimeoutMs))
                return false;
        }
        line = m_control.readLine();
        line.chop(1);
        return true;
    };
    QByteArray first;
    if (!readLine(first))
        return "ERR no answer";
    // A "LOG n" answer is followed by n lines. They are read even when block is null, so none is
    // left in the socket to be taken as the next request's answer.
    if (first.startsWith("LOG ")) {
        const int n = first.mid(4).toInt();
        for (int i = 0; i < n; ++i) {
            QByteArray line;
            if (!readLine(line))
                return "ERR short log";
            if (block)
                block->append(line);
        }
    }
    return first;
}

QList<QPair<QString, QString>> Emulator::trafficAll() const
{
    QList<QByteArray> lines;
    // If the control request fails, lines stays empty and the result is an empty list.
    control("LOG", &lines);
    QList<QPair<QString, QString>> entries;
    for (const QByteArray &line : lines) {
        const int tab = line.indexOf('\t');
        // Each log line is the endpoint, a tab, then the escaped message.
        entries.append({QString::fromLatin1(line.left(tab)), QString::fromLatin1(unescape(line.mid(tab + 1)))});
    }
    return entries;
}

QStringList Emulator::traffic(const QString &endpoint) const
{
    QStringList messages;
    // Endpoints compare exactly, so "gpib" does not return the "gpib:<address>" messages.
    for (const auto &e : trafficAll())
        if (e.first == endpoint)
            messages << e.second;
    return messages;
}

void Emulator::clearTraffic()
{
    control("CLEAR");
}

bool Emulator::setFault(const QString &endpoint, const QString &kind, int value, int count,
                        const QString &match, int skip, const QString &after, const QString &from)
{
    // A place's text travels as one word: its blanks and backslashes escaped as the log has them.
    auto word = [](QString text) {
        // Backslashes are doubled before blanks become "\x20"; in the other order the new escape's
        // backslash would be doubled too. For example, ":init:cont 0" travels as
        // ":init:cont\x200".
        return text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char(' '), QLatin1String("\\x20"));
    };
    // The request reads "FAULT endpoint kind value count", then the optional skip=, after= and
    // from= words. The match goes last, unescaped.
    QString request = QStringLiteral("FAULT %1 %2 %3 %4").arg(endpoint, kind).arg(value).arg(count);
    if (skip > 0)
        request += QStringLiteral(" skip=%1").arg(skip);
    if (!after.isEmpty())
        request += QStringLiteral(" after=") + word(after);
    if (!from.isEmpty())
        request += QStringLiteral(" from=") + word(from);
    if (!match.isEmpty())
        request += QLatin1Char(' ') + match;
    return control(request.toLatin1()) == "OK";
}

bool Emulator::setAnswer(const QString &endpoint, const QString &reply, const QString &match, int count)
{
    // Sent as "ANSWER endpoint count reply match". The match is last, so it may hold blanks.
    return control(QStringLiteral("ANSWER %1 %2 %3 %4").arg(endpoint).arg(count).arg(reply, match).toLatin1())
           == "OK";
}

int Emulator::faultsFired(qint64 *msSinceFirst, int *lateRepliesSent)
{
    const QList<QByteArray> answer = control("FAULT FIRED").split(' ');
    // Expects "FIRED fired ms late". Any other answer gives -1 and leaves the outputs untouched.
    if (answer.size() != 4 || answer[0] != "FIRED")
        return -1;
    if (msSinceFirst)
        *msSinceFirst = answer[2].toLongLong();
    if (lateRepliesSent)
        *lateRepliesSent = answer[3].toInt();
    return answer[1].toInt();
}

int Emulator::lateRepliesSent()
{
    // Stays -1 when faultsFired() gets no valid answer.
    int sent = -1;
    return faultsFired(nullptr, &sent) >= 0 ? sent : -1;
}

bool Emulator::clearFaults()
{
    return control("FAULT CLEAR") == "OK";
}

bool Emulator::setAnswerDelay(int ms)
{
    return control("ANSWER-DELAY " + QByteArray::number(ms)) == "OK";
}

bool Emulator::closeLink(const QString &endpoint)
{
    return control("CLOSE " + endpoint.toLatin1()) == "OK";
}

bool Emulator::stallSerial(bool on)
{
    return control(on ? "STALL on" : "STALL off") == "OK";
}

bool Emulator::setSerialLineSpeed(int bytesPerSecond)
{
    return control("LINE-SPEED " + QByteArray::number(bytesPerSecond)) == "OK";
}

bool Emulator::setProfile(const QString &key, const QString &value)
{
    return control("SET " + key.toLatin1() + '=' + value.toLatin1()) == "OK";
}

QString Emulator::ask(const QString &instrument, const QString &message)
{
    const QByteArray answer = control("ASK " + instrument.toLatin1() + ' ' + message.toLatin1());
    // Only an answer starting "REPLY " counts; anything else, including an "ERR" text, gives a
    // null text.
    if (!answer.startsWith("REPLY "))
        return QString();
    return QString::fromLatin1(unescape(answer.mid(6)));
}
