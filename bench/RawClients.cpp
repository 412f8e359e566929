// Raw clients of the emulator's LAN, serial and GPIB endpoints, for the query benchmarks.
#include "RawClients.h"

#include <QSerialPort>
#include <QTcpSocket>

#include <chrono>
#include <thread>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "support/Emulator.h"

namespace {

// One limit for every wait here: the TCP connect, each wait for more reply bytes, the serial write
// and the timeout field of the GPIB RECV request.
constexpr int kReplyWaitMs = 2000;
constexpr int kSourceAddress = 1;

// Reads one line of device within kReplyWaitMs; empty when it did not come whole.
QByteArray ReadLine(QIODevice &device)
{
    // Each waitForReadyRead gets its own two seconds, so a reply that keeps trickling in can take
    // longer in total. A reply that trims to nothing is just as empty as a missing one.
    while (!device.canReadLine()) {
        if (!device.waitForReadyRead(kReplyWaitMs))
            return QByteArray();
    }
    return device.readLine().trimmed();
}

class LanClient : public RawClient {
public:
    bool open(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!m_socket.waitForConnected(kReplyWaitMs))
            return false;
        // Turns off Nagle's delay so that a short query is sent at once instead of waiting for the
        // previous segment's acknowledgement.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    QByteArray ask(const QByteArray &query) override
    {
        send(query);
        return ReadLine(m_socket);
    }
    void send(const QByteArray &command) override
    {
        m_socket.write(command + '\n');
        m_socket.flush();
    }

private:
    QTcpSocket m_socket;
};

class SerialClient : public RawClient {
public:
    bool open(const QString &path)
    {
        m_port.setPortName(path);
        m_port.setBaudRate(115200);
        return m_port.open(QIODevice::ReadWrite);
    }
    QByteArray ask(const QByteArray &query) override
    {
        send(query);
        return ReadLine(m_port);
    }
    void send(const QByteArray &command) override
    {
        m_port.write(command + '\n');
        // The serial write is buffered, so this waits up to the limit for the bytes to leave. Its
        // result is ignored, and a stalled line then shows up as an empty reply.
        m_port.waitForBytesWritten(kReplyWaitMs);
    }

private:
    QSerialPort m_port;
};

// The emulated bus speaks one framed request per driver call (see the emulator's GpibBus.cpp):
// a query is a SEND and a RECV, each answered by the status words and the data.
class GpibClient : public RawClient {
public:
    bool open(const QString &bus)
    {
        m_socket.connectToHost(bus.section(QLatin1Char(':'), 0, 0), quint16(bus.section(QLatin1Char(':'), 1).toUInt()));
        if (!m_socket.waitForConnected(kReplyWaitMs))
            return false;
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    QByteArray ask(const QByteArray &query) override
    {
        QByteArray data;
        // A failed SEND gives the same empty result as a reply that never came.
        if (!call(sendRequest(query), data))
            return QByteArray();
        if (!call("RECV 0 " + QByteArray::number(kSourceAddress) + " 2048 " + QByteArray::number(STOPend) + ' '
                      + QByteArray::number(kReplyWaitMs) + '\n',
                  data))
            return QByteArray();
        // The RECV reply data still ends with its line end, which is trimmed here as ReadLine does
        // for the other links.
        return data.trimmed();
    }

    void send(const QByteArray &command) override
    {
        QByteArray data;
        // A command's failure is not reported; only replay's queries can fail it.
        call(sendRequest(command), data);
    }

private:
    static QByteArray sendRequest(const QByteArray &message)
    {
        // "freq?" becomes a header line ending in 5, then the five message bytes with no line
        // feed. The end of the message is left to the NLend mode.
        return "SEND 0 " + QByteArray::number(kSourceAddress) + ' ' + QByteArray::number(NLend) + ' '
               + QByteArray::number(message.size()) + '\n' + message;
    }

    // One request and its answer: "<ibsta> <iberr> <count> <length>" and length bytes.
    bool call(const QByteArray &request, QByteArray &data)
    {
        m_socket.write(request);
        m_socket.flush();
        const QList<QByteArray> header = ReadLine(m_socket).split(' ');
        // A timed-out header is empty and splits into one field, so it fails here just as an ERR
        // bit in ibsta does.
        if (header.size() < 4 || (header[0].toInt() & ERR))
            return false;
        const qint64 length = header[3].toLongLong();
        // readLine took only the header, so any data bytes that came with it stay buffered and
        // count toward length.
        while (m_socket.bytesAvailable() < length) {
            if (!m_socket.waitForReadyRead(kReplyWaitMs))
                return false;
        }
        data = m_socket.read(length);
        return true;
    }

    QTcpSocket m_socket;
};

} // namespace

bool RawClient::replay(const QList<QByteArray> &messages, const QList<double> &waitsAfter)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QByteArray &m = messages[i];
        // Any '?' anywhere in a message makes it a query.
        if (!m.contains('?'))
            send(m);
        else if (ask(m).isEmpty())
            return false;
        // value() gives 0 past the end of waitsAfter, so a shorter list means no pause.
        const double wait = waitsAfter.value(i, 0);
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return true;
}

std::unique_ptr<RawClient> OpenRawClient(Emulator &emu, int kind)
{
    switch (kind) {
    case IF_LAN: {
        auto c = std::make_unique<LanClient>();
        // When open fails, the client is destroyed and null is returned.
        return c->open(emu.tcpPort()) ? std::move(c) : nullptr;
    }
    case IF_SERIAL: {
        auto c = std::make_unique<SerialClient>();
        return c->open(emu.ptyPath()) ? std::move(c) : nullptr;
    }
    case IF_GPIB: {
        auto c = std::make_unique<GpibClient>();
        return c->open(emu.gpibBus()) ? std::move(c) : nullptr;
    }
    default:
        return nullptr;
    }
}
