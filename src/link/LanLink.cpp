// The LAN link's writer, readers, time-out and state texts.
#include "link/LanLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <cerrno>
#include <sys/socket.h>

#include "link/Globals.h"
#include "link/Pacing.h"
#include "link/Waits.h"

int gLanTimeout = 0;
QString gLastLanCommand;
bool gLanOutOfStep = false;

namespace {

constexpr int kDefaultTimeoutMs = 10000;
constexpr int kPolls = 50;
constexpr int kPiecePauseMs = 10;
// Marks a socket whose last error has been dealt with (closed or reconnected since).
constexpr char kErrorCleared[] = "tarvoLanErrorCleared";

QTcpSocket *s_socket = nullptr;

void processEventsOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Hands bytes to the system at once. On a socket with nothing left in its write buffer they go
// straight to its descriptor: the buffered write switches the socket's write notifier on and off
// again, and each switch wakes the event loop, which the event pass after every write then pays
// for. What the system does not take at once, and anything written while bytes still wait in the
// buffer, goes through the socket's buffer, so the order holds and a failure is the socket's own
// (its state and error show it as before).
void SendBytes(QTcpSocket &socket, const QByteArray &bytes)
{
    qint64 sent = 0;
    const qintptr fd = socket.socketDescriptor();
    if (fd >= 0 && socket.bytesToWrite() == 0) {
        ssize_t n = 0;
        do
            n = ::send(int(fd), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        sent = n > 0 ? n : 0;
    }
    if (sent < bytes.size()) {
        socket.write(bytes.constData() + sent, bytes.size() - sent);
        socket.flush();
    }
}

int effectiveTimeout()
{
    if (gLanTimeout == 0)
        gLanTimeout = kDefaultTimeoutMs;
    return gLanTimeout;
}

// Polls up to kPolls times for received data, each poll letting window events run and then
// waiting a fiftieth of the time-out for data. Stops early when the connection is gone, and at
// the time-out by the clock: on a loaded machine each poll overruns its step, and fifty of them
// would stretch the time-out several times over.
void pollForData(QTcpSocket &socket, int timeoutMs)
{
    const int step = qRound(timeoutMs / double(kPolls));
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kPolls && total.elapsed() < timeoutMs; ++i) {
        if (socket.bytesAvailable() > 0 || socket.state() != QAbstractSocket::ConnectedState)
            return;
        processEventsOnce();
        if (socket.bytesAvailable() > 0)
            return;
        const int wait = int(qMin<qint64>(step, timeoutMs - total.elapsed()));
        if (wait <= 0)
            return;
        QElapsedTimer t;
        t.start();
        // Wakes as soon as data comes; a wait that ends early without data sleeps out the step.
        if (!socket.waitForReadyRead(wait) && socket.state() == QAbstractSocket::ConnectedState)
            LanDelayMs(wait - t.elapsed());
    }
}

} // namespace

QTcpSocket &Winsock1()
{
    if (!s_socket) {
        s_socket = new QTcpSocket;
        qAddPostRoutine([] {
            delete s_socket;
            s_socket = nullptr;
        });
    }
    return *s_socket;
}

bool LanWrite(QTcpSocket &socket, const QString &command)
{
    gLastLanCommand = command;
    if (socket.state() != QAbstractSocket::ConnectedState) {
        processEventsOnce();
        return false;
    }
    BeforeSourceMessage(command);
    QByteArray bytes = command.toLatin1();
    bytes += '\n';
    SendBytes(socket, bytes);
    processEventsOnce();
    return true;
}

QString LanReadReply(QTcpSocket &socket, bool *complete, int extraWaitMs)
{
    if (complete)
        *complete = false;
    const int timeoutMs = effectiveTimeout();
    if (LanState(socket) != kLanConnected)
        return QString();
    processEventsOnce();

    // The reply is taken the moment its line feed is in. It may take the pause before a reply
    // (gLanRecDelay), the caller's extra wait and the time-out to start; once it has started,
    // it has the time-out from its first piece to end: taken without its line feed, a reply
    // would end where the network happened to cut it.
    const int firstPieceMs = qMax(0, gLanRecDelay) + qMax(0, extraWaitMs) + timeoutMs;
    const int pollMs = qMax(1, qRound(timeoutMs / double(kPolls)));
    QElapsedTimer t;
    t.start();
    qint64 firstPieceAt = -1;
    for (;;) {
        if (socket.canReadLine())
            break;
        if (firstPieceAt < 0 && socket.bytesAvailable() > 0)
            firstPieceAt = t.elapsed();
        const qint64 deadline = firstPieceAt < 0 ? firstPieceMs : firstPieceAt + timeoutMs;
        const qint64 left = deadline - t.elapsed();
        if (left <= 0 || socket.state() != QAbstractSocket::ConnectedState)
            break;
        // Wakes as soon as data comes; window events run between the waits.
        socket.waitForReadyRead(int(qMin<qint64>(left, firstPieceAt < 0 ? pollMs : kPiecePauseMs)));
        if (!socket.canReadLine())
            processEventsOnce();
    }
    if (!socket.canReadLine()) {
        socket.readAll();   // the fragment of a reply that never ended is no reply
        return QString();
    }
    // The reply is the first line; nothing was asked for after it, so the rest goes with it.
    QByteArray data = socket.readAll();
    data.truncate(data.indexOf('\n'));
    if (data.endsWith('\0'))
        data.chop(1);
    if (complete)
        *complete = true;
    return QString::fromLatin1(data);
}

QByteArray LanRead(QTcpSocket &socket, int *errorNumber, QString *errorText)
{
    if (errorNumber)
        *errorNumber = 0;
    const int timeoutMs = effectiveTimeout();
    if (LanState(socket) != kLanConnected)
        return QByteArray();
    processEventsOnce();
    pollForData(socket, timeoutMs);
    QByteArray data = socket.readAll();
    if (data.isEmpty()) {
        if (errorNumber)
            *errorNumber = kLanTimeoutError;
        if (errorText)
            *errorText = LanTimeoutText(gLanTimeout);
        return QByteArray();
    }
    if (data.endsWith('\0'))
        data.chop(1);
    return data;
}

QString LanTimeoutText(int ms)
{
    // The number is written as the old runtime wrote it, with a blank for its sign.
    return QStringLiteral("Timeout occured. Timeout = ") + (ms >= 0 ? QStringLiteral(" ") : QString())
           + QString::number(ms) + QStringLiteral(" msec");
}

void SetLanTimeout(int ms)
{
    gLanTimeout = ms;
}

bool LanInputWaiting(QTcpSocket &socket)
{
    if (socket.bytesAvailable() > 0)
        return true;
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0 || socket.state() != QAbstractSocket::ConnectedState)
        return false;
    // A peek of one byte: data waits (1) or the far end has closed (0); nothing came (-1).
    char byte = 0;
    ssize_t n = 0;
    do
        n = ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n >= 0;
}

int LanState(const QTcpSocket &socket)
{
    switch (socket.state()) {
    case QAbstractSocket::HostLookupState:
        return 4;
    case QAbstractSocket::ConnectingState:
        return 6;
    case QAbstractSocket::ConnectedState:
        return 7;
    case QAbstractSocket::BoundState:
        return 1;
    case QAbstractSocket::ListeningState:
        return 2;
    case QAbstractSocket::ClosingState:
        return 8;
    case QAbstractSocket::UnconnectedState:
        break;
    }
    if (socket.error() == QAbstractSocket::UnknownSocketError || socket.property(kErrorCleared).toBool())
        return 0;
    // The far end closed: the connection waits for our close, as "Closing".
    if (socket.error() == QAbstractSocket::RemoteHostClosedError)
        return 8;
    return 9;
}

QString LanStateName(int state)
{
    static const char *names[] = {"Closed",  "Open",          "Listening", "Connection Pending",
                                  "Resolving Host", "Host Resolved", "Connecting", "Connected",
                                  "Closing", "Error"};
    if (state < 0 || state > 9)
        return QStringLiteral("ERROR:\r\n UNKNOWN CONNECTION STATE");
    return QLatin1String(names[state]);
}

QString LanStateText(const QTcpSocket &socket)
{
    return QStringLiteral("Connection Status: ") + LanStateName(LanState(socket));
}

void LanDelayMs(qint64 ms)
{
    // Counted in nanoseconds: a count of whole milliseconds would stretch a pause of 0 to the
    // next tick, a millisecond on every reply.
    SleepNs(ms * 1000000);
}

void LanConnect(QTcpSocket &socket, const QString &host, int port)
{
    if (!socket.property("tarvoLanWatched").toBool()) {
        socket.setProperty("tarvoLanWatched", true);
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                         [&socket] { socket.setProperty(kErrorCleared, false); });
        QObject::connect(&socket, &QAbstractSocket::connected, &socket,
                         [&socket] { socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    }
    socket.abort();
    socket.setProperty(kErrorCleared, true);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    gLanOutOfStep = false;
    socket.connectToHost(host, quint16(port));
}

void LanClose(QTcpSocket &socket)
{
    // The last command keeps its pause: closing at once could cut the source off in the middle
    // of taking it.
    if (socket.state() == QAbstractSocket::ConnectedState)
        PayOwedSourcePause();
    socket.abort();
    socket.setProperty(kErrorCleared, true);
}

void ResetLanLink()
{
    if (s_socket)
        LanClose(*s_socket);
    gLanTimeout = 0;
    gLastLanCommand.clear();
    gLanOutOfStep = false;
}
