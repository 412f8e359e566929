// The emulated GPIB bus. The station's GPIB module connects over loopback TCP and sends one
// framed request per driver call; the bus answers each with the driver's status words.
//
// Requests (a header line of blank-separated fields, then the payload bytes it announces):
//   SEND <board> <address> <eot> <length>\n<bytes>   eot 0: no END, 1: LF and END, 2: END
//   RECV <board> <address> <max> <termination> <timeout ms>\n
//        termination 256 and above: end at END only; below 256: also after that byte
//   IFC <board>\n
//   REN <board> <address>[,<address>...]\n           remote enable for the listed devices
//   LOC <board> <address>[,<address>...]\n           back to local
// Answer to every request:
//   <ibsta> <iberr> <count> <length>\n<bytes>         ibsta as an unsigned 16-bit number
// A send to an address where no instrument sits fails with ENOL; a read waits for the
// instrument's reply until its time-out and then fails with TIMO and EABO.
#include "Endpoints.h"

#include <QTcpSocket>
#include <QTimer>

#include "Instrument.h"

namespace {

constexpr int ERR = 0x8000;
constexpr int TIMO = 0x4000;
constexpr int END = 0x2000;
constexpr int CMPL = 0x0100;
constexpr int ENOL = 2;
constexpr int EABO = 6;
constexpr int EARG = 4;

} // namespace

struct GpibBus::Device {
    Instrument *instrument = nullptr;
    QByteArray input;            // bytes of a message still without its end
    struct Chunk {
        QByteArray bytes;
        bool end;                // END goes with the last byte
    };
    QList<Chunk> output;         // reply bytes the instrument has put on the bus, unread
    Outbox *outbox = nullptr;
};

struct GpibBus::Client {
    QTcpSocket *socket = nullptr;
    bool gone = false;           // disconnected; deleted once the event loop is back
    QByteArray input;
    // A read waiting for the instrument.
    bool reading = false;
    int address = 0;
    int max = 0;
    int termination = 256;
    QByteArray got;
    QTimer *timer = nullptr;
};

GpibBus::GpibBus(QObject *parent) : QObject(parent)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

GpibBus::~GpibBus()
{
    qDeleteAll(m_devices);
}

void GpibBus::attach(int address, Instrument *instrument)
{
    auto *d = new Device;
    d->instrument = instrument;
    d->outbox = new Outbox(
        [this, d, address](const QByteArray &bytes, bool last) {
            d->output.append({bytes, last});
            for (Client *c : m_clients)
                if (c->reading && c->address == address)
                    serveRead(c);
            return true;
        },
        this);
    m_devices.insert(address, d);
}

bool GpibBus::listen(quint16 port, QString *error)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("GPIB bus listen failed: ") + m_server.errorString();
        return false;
    }
    return true;
}

void GpibBus::closeClients()
{
    for (Client *c : m_clients)
        c->socket->disconnectFromHost();
}

void GpibBus::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *client = new Client;
        client->socket = socket;
        client->timer = new QTimer(socket);
        client->timer->setSingleShot(true);
        // A coarse timer may end a read up to 5 % early: the driver's time-out is exact.
        client->timer->setTimerType(Qt::PreciseTimer);
        m_clients.append(client);
        QObject::connect(client->timer, &QTimer::timeout, this, [this, client] {
            // Time-out: what came so far, with TIMO.
            client->reading = false;
            answer(client, ERR | TIMO | CMPL, EABO, client->got.size(), client->got);
        });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, client] { onClientData(client); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
            client->gone = true;
            client->timer->stop();
            client->socket->deleteLater();
            QTimer::singleShot(0, this, [client] { delete client; });
        });
    }
}

void GpibBus::onClientData(Client *client)
{
    client->input.append(client->socket->readAll());
    while (!client->gone && !client->reading && handleFrame(client)) {
    }
}

void GpibBus::answer(Client *client, int status, int error, int count, const QByteArray &payload)
{
    client->timer->stop();
    if (client->gone)
        return;
    client->socket->write(QByteArray::number(status & 0xFFFF) + ' ' + QByteArray::number(error) + ' '
                          + QByteArray::number(count) + ' ' + QByteArray::number(payload.size())
                          + '\n' + payload);
    client->socket->flush();
}

// Takes one complete request from the client's input and runs it; false when none is complete.
bool GpibBus::handleFrame(Client *client)
{
    const int lf = client->input.indexOf('\n');
    if (lf < 0)
        return false;
    const QList<QByteArray> f = client->input.left(lf).trimmed().split(' ');
    const QByteArray op = f.value(0).toUpper();
    if (op == "SEND") {
        const int length = f.value(4).toInt();
        if (client->input.size() < lf + 1 + length)
            return false;
        const QByteArray data = client->input.mid(lf + 1, length);
        client->input.remove(0, lf + 1 + length);
        const int address = f.value(2).toInt();
        const int eot = f.value(3).toInt();
        Device *d = m_devices.value(address);
        if (!d) {
            answer(client, ERR | CMPL, ENOL, 0);
            return true;
        }
        const QString endpoint = QStringLiteral("gpib:%1").arg(address);
        d->input += data;
        if (eot == 1)
            d->input += '\n';
        int end;
        while ((end = d->input.indexOf('\n')) >= 0 || (eot != 0 && !d->input.isEmpty())) {
            QByteArray message = end >= 0 ? d->input.left(end) : d->input;
            d->input.remove(0, end >= 0 ? end + 1 : d->input.size());
            if (message.endsWith('\r'))
                message.chop(1);
            // A new message throws away a reply nobody read, as the instrument's output queue does.
            if (!d->output.isEmpty() || d->outbox->pending()) {
                d->output.clear();
                d->outbox->clear();
                d->instrument->pushError(-410, QStringLiteral("Query INTERRUPTED"));
            }
            TrafficLog::instance().add(endpoint, message);
            const QByteArray reply = d->instrument->execute(message);
            const FaultAction action = Faults::instance().take(endpoint, message, !reply.isEmpty());
            if (action.close) {
                client->socket->disconnectFromHost();
                return false;
            }
            d->outbox->send(reply, action);
        }
        answer(client, CMPL, 0, data.size() + (eot == 1 ? 1 : 0));
        return true;
    }
    client->input.remove(0, lf + 1);
    if (op == "RECV") {
        client->address = f.value(2).toInt();
        client->max = qMax(0, f.value(3).toInt());
        client->termination = f.value(4).toInt();
        client->got.clear();
        client->reading = true;
        client->timer->start(qMax(1, f.value(5).toInt()));
        serveRead(client);
        return true;
    }
    if (op == "IFC") {
        TrafficLog::instance().add(QStringLiteral("gpib"), "@IFC");
        answer(client, CMPL, 0, 0);
        return true;
    }
    if (op == "REN" || op == "LOC") {
        bool missing = false;
        for (const QByteArray &a : f.value(2).split(',')) {
            if (a.isEmpty())
                continue;
            TrafficLog::instance().add(QStringLiteral("gpib"), "@" + op + ' ' + a);
            Device *d = m_devices.value(a.toInt());
            if (!d)
                missing = true;
            else
                d->instrument->state.remote = op == "REN" ? MODE_REMOTE : MODE_LOCAL;
        }
        answer(client, missing ? ERR | CMPL : CMPL, missing ? ENOL : 0, 0);
        return true;
    }
    answer(client, ERR | CMPL, EARG, 0);
    return true;
}

// Moves reply bytes of the addressed instrument into a waiting read; answers it once the read
// is complete (END, the termination byte, or the count reached).
void GpibBus::serveRead(Client *client)
{
    Device *d = m_devices.value(client->address);
    if (!d)
        return;   // nobody talks: the read runs into its time-out
    bool done = client->got.size() >= client->max;
    bool end = false;
    while (!done && !d->output.isEmpty()) {
        Device::Chunk &chunk = d->output.first();
        int take = qMin<int>(chunk.bytes.size(), client->max - client->got.size());
        if (client->termination < 256) {
            const int at = chunk.bytes.left(take).indexOf(char(client->termination));
            if (at >= 0) {
                take = at + 1;
                done = true;
            }
        }
        client->got += chunk.bytes.left(take);
        chunk.bytes.remove(0, take);
        if (chunk.bytes.isEmpty()) {
            end = chunk.end;
            done = done || chunk.end;
            d->output.removeFirst();
        }
        done = done || client->got.size() >= client->max;
    }
    if (!done)
        return;
    client->reading = false;
    answer(client, CMPL | (end ? END : 0), 0, client->got.size(), client->got);
    // Requests that came in behind the read.
    while (!client->gone && !client->reading && handleFrame(client)) {
    }
}
