// The source's LAN port: TCP on 127.0.0.1.
#include "Endpoints.h"

#include <QTcpSocket>

#include "Instrument.h"

// Each complete LF-terminated line is logged, executed, and has faults applied. A CR before the LF
// is dropped, and a partial line stays in buffer for the next call. The fault table is told
// whether the line produced a reply, so empty replies only draw "close" faults.
bool RunStreamLines(QByteArray &buffer, const QString &endpoint, Instrument &instrument,
                    Outbox &outbox)
{
    int lf;
    while ((lf = buffer.indexOf('\n')) >= 0) {
        QByteArray message = buffer.left(lf);
        buffer.remove(0, lf + 1);
        if (message.endsWith('\r'))
            message.chop(1);
        TrafficLog::instance().add(endpoint, message);
        const QByteArray reply = instrument.execute(message);
        const FaultAction action = Faults::instance().take(endpoint, message, !reply.isEmpty());
        // A close fault discards the rest of the buffered input. The false return makes the caller
        // hang up before any reply is sent.
        if (action.close) {
            buffer.clear();
            return false;
        }
        outbox.send(reply, action);
    }
    return true;
}

TcpEndpoint::TcpEndpoint(Instrument &source, QObject *parent) : QObject(parent), m_source(source)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

bool TcpEndpoint::listen(quint16 port, QString *error)
{
    // Only the loopback address listens. Port 0 lets the system choose one.
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("TCP listen failed: ") + m_server.errorString();
        return false;
    }
    return true;
}

void TcpEndpoint::closeClients()
{
    // The sockets are children of this object (onConnection reparents them). Their disconnected
    // signal frees their buffers.
    for (QTcpSocket *s : findChildren<QTcpSocket *>())
        s->disconnectFromHost();
}

void TcpEndpoint::takePending()
{
    // A wait of no time reads what the system holds for the socket and runs its lines at once.
    for (QTcpSocket *s : findChildren<QTcpSocket *>())
        if (s->state() == QAbstractSocket::ConnectedState)
            s->waitForReadyRead(0);
}

void TcpEndpoint::onConnection()
{
    // The loop takes every connection waiting. Each socket gets its own input buffer and outbox,
    // so partial lines and delayed replies of one client never mix with another's.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Turns off send coalescing, so short replies are not held back.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *buffer = new QByteArray;
        // The outbox is a child of the socket and is deleted with it. Its deliver function reports
        // false once the socket is no longer connected.
        auto *outbox = new Outbox(
            [socket](const QByteArray &bytes, bool) {
                if (socket->state() != QAbstractSocket::ConnectedState)
                    return false;
                socket->write(bytes);
                socket->flush();
                return true;
            },
            socket);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, outbox] {
            buffer->append(socket->readAll());
            if (!RunStreamLines(*buffer, QStringLiteral("tcp"), m_source, *outbox)) {
                outbox->clear();
                socket->disconnectFromHost();
            }
        });
        // The buffer is owned by the lambdas and freed here. deleteLater is used because the
        // socket is the sender of the signal being handled.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
    }
}
