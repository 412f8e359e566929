// The control channel's requests.
#include "Control.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include "Endpoints.h"
#include "Instrument.h"
#include "Profile.h"
#include "Traffic.h"

namespace {

// A text of a request option as the log escapes it: \\, \t and \xNN (a blank is \x20).
QByteArray UnescapeControlText(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
        } else if (text[i + 1] == 't') {
            out += '\t';
            ++i;
        } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
            out += char(text.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += text[i + 1];
            ++i;
        }
    }
    return out;
}

} // namespace

ControlChannel::ControlChannel(const EmulatorParts &parts, QObject *parent)
    : QObject(parent), m_parts(parts)
{
    // Each socket is parented to the channel so that it goes away with the channel. Complete lines
    // are answered in arrival order, and a partial line waits in the socket until the next
    // readyRead.
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    // Each answer is written and flushed before the next line is read, so a test
                    // receives its answers in the order of its requests.
                    socket->write(run(line));
                    socket->flush();
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool ControlChannel::listen(quint16 port, QString *error)
{
    // The port is bound only on the loopback address; on failure the reason goes to error, which
    // must not be null.
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("control listen failed: ") + m_server.errorString();
        return false;
    }
    return true;
}

QByteArray ControlChannel::run(const QByteArray &line)
{
    // What the station has already written to the source comes first: a test's request, which
    // travels on a connection of its own, must not overtake the station's last command.
    if (m_parts.tcp)
        m_parts.tcp->takePending();
    if (m_parts.pty)
        m_parts.pty->takePending();

    // The verb is the uppercased first word and rest is the trimmed remainder. args splits rest at
    // single blanks, so "fault tcp drop 0 2" gives verb FAULT and args tcp, drop, 0, 2. Requests
    // without a rest still reach args.value(0), which is empty.
    const int blank = line.indexOf(' ');
    const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
    const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
    const QList<QByteArray> args = rest.split(' ');

    if (verb == "PING")
        return "OK\n";
    if (verb == "LOG") {
        QByteArray block;
        int n = 0;
        // The endpoint filter compares exactly, case included. Lines are counted while the block
        // is built so that the header can carry n.
        for (const TrafficEntry &e : TrafficLog::instance().entries()) {
            if (!rest.isEmpty() && e.endpoint != QString::fromLatin1(rest))
                continue;
            block += e.endpoint.toLatin1() + '\t' + EscapeLine(e.message) + '\n';
            ++n;
        }
        return "LOG " + QByteArray::number(n) + '\n' + block;
    }
    if (verb == "CLEAR") {
        TrafficLog::instance().clear();
        return "OK\n";
    }
    if (verb == "FAULT") {
        if (args.value(0).toUpper() == "CLEAR") {
            Faults::instance().clear();
            return "OK\n";
        }
        if (args.value(0).toUpper() == "FIRED") {
            const Faults &f = Faults::instance();
            return "FIRED " + QByteArray::number(f.fired()) + ' ' + QByteArray::number(f.msSinceFirstFired()) + ' '
                   + QByteArray::number(f.lateSent()) + '\n';
        }
        QString error;
        // The count is taken from the fourth word and defaults to 1 when the request stops before
        // it.
        const int count = args.size() > 3 ? args[3].toInt() : 1;
        // After the count the options "skip=<n>" (messages to let through first), "after=<text>"
        // and "from=<text>" (where an armed fault wakes; blanks in the text as \x20), then
        // whatever follows is the beginning of the messages the fault acts on.
        QList<QByteArray> rest = args.mid(4);
        int skip = 0;
        QString after;
        QString from;
        // Options are taken from the front, with their keys matched case-insensitively and their
        // values kept as written. The first word that is not an option ends the scan and starts
        // the match text. For example, "FAULT tcp delay 500 2 skip=1 after=*RST MEAS?" gives skip
        // 1, after "*RST" and match "MEAS?".
        while (!rest.isEmpty()) {
            const QByteArray option = rest.first();
            const QByteArray lower = option.toLower();
            if (lower.startsWith("skip="))
                skip = option.mid(5).toInt();
            else if (lower.startsWith("after="))
                after = QString::fromLatin1(UnescapeControlText(option.mid(6)));
            else if (lower.startsWith("from="))
                from = QString::fromLatin1(UnescapeControlText(option.mid(5)));
            else
                break;
            rest.removeFirst();
        }
        const QString match = QString::fromLatin1(rest.join(' '));
        if (!Faults::instance().add(QString::fromLatin1(args.value(0)), QString::fromLatin1(args.value(1)),
                                    args.value(2).toInt(), count, &error, match, skip, after, from))
            return "ERR " + error.toLatin1() + '\n';
        return "OK\n";
    }
    if (verb == "ANSWER") {
        // ANSWER <endpoint> <count> <reply> <match ...>
        QString error;
        // The reply is the third word, taken as it stands and not unescaped, so it cannot hold a
        // blank. Every word from the fourth on is joined into the match text.
        if (args.size() < 4)
            return "ERR ANSWER wants an endpoint, a count, a reply and what the message holds\n";
        if (!Faults::instance().addAnswer(QString::fromLatin1(args[0]), args[2], args[1].toInt(), &error,
                                          QString::fromLatin1(args.mid(3).join(' '))))
            return "ERR " + error.toLatin1() + '\n';
        return "OK\n";
    }
    if (verb == "ANSWER-DELAY") {
        bool ok = false;
        // Parsing with ok rejects an empty or non-numeric rest as well as a negative value.
        const int ms = rest.toInt(&ok);
        if (!ok || ms < 0)
            return "ERR ANSWER-DELAY wants milliseconds\n";
        Faults::instance().setAnswerDelay(ms);
        return "OK\n";
    }
    if (verb == "LINE-SPEED") {
        bool ok = false;
        const int bytesPerSecond = rest.toInt(&ok);
        if (!ok || bytesPerSecond < 0)
            return "ERR LINE-SPEED wants bytes a second\n";
        if (!m_parts.pty)
            return "ERR no serial line\n";
        m_parts.pty->setLineSpeed(bytesPerSecond);
        return "OK\n";
    }
    if (verb == "CLOSE") {
        // Naming an endpoint that exists in the request but was not built for this run gives the
        // same error as an unknown name.
        const QByteArray which = rest.toLower();
        if (which == "tcp" && m_parts.tcp)
            m_parts.tcp->closeClients();
        else if (which == "pty" && m_parts.pty)
            m_parts.pty->hangUp();
        else if (which == "gpib" && m_parts.gpib)
            m_parts.gpib->closeClients();
        else
            return "ERR no such endpoint\n";
        return "OK\n";
    }
    if (verb == "STALL") {
        // A refused stall is also reported as no serial line.
        if (!m_parts.pty || !m_parts.pty->stall(rest.toLower() == "on"))
            return "ERR no serial line\n";
        return "OK\n";
    }
    if (verb == "ASK") {
        Instrument *inst = m_parts.instruments.value(QString::fromLatin1(args.value(0)).toLower());
        if (!inst)
            return "ERR no such instrument\n";
        // The message is whatever follows the instrument's name. Its trailing newline is chopped
        // so that the escaped reply fits on the single REPLY line.
        QByteArray reply = inst->execute(rest.mid(args.value(0).size()).trimmed());
        if (reply.endsWith('\n'))
            reply.chop(1);
        return "REPLY " + EscapeLine(reply) + '\n';
    }
    if (verb == "SET") {
        // An index of zero or less rejects both a missing '=' and an empty key; an empty value is
        // accepted.
        const int eq = rest.indexOf('=');
        if (eq <= 0 || !m_parts.profile)
            return "ERR SET wants key=value\n";
        m_parts.profile->set(QString::fromLatin1(rest.left(eq)), QString::fromLatin1(rest.mid(eq + 1)));
        return "OK\n";
    }
    if (verb == "QUIT") {
        // Quitting is deferred to the event loop, so the OK answer is written and flushed by the
        // readyRead handler before the application ends.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return "OK\n";
    }
    return "ERR unknown request\n";
}
