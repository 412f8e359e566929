// The links the emulated instruments are reached by: TCP on 127.0.0.1 (the source's LAN port),
// a pseudo-terminal (its serial port) and the emulated GPIB bus (loopback TCP, framed requests
// of the protocol described in GpibBus.cpp).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>

#include "Traffic.h"

class Instrument;
class QTcpSocket;
class QTimer;

// Messages end with LF (a CR before it is dropped); each is logged, run, and answered through
// the fault table and an ordered outbox.
class TcpEndpoint : public QObject {
public:
    TcpEndpoint(Instrument &source, QObject *parent = nullptr);
    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    void closeClients();
    // Runs the messages the connections have delivered but the event loop has not yet read.
    void takePending();

private:
    void onConnection();
    Instrument &m_source;
    QTcpServer m_server;
};

class PtyEndpoint : public QObject {
public:
    PtyEndpoint(Instrument &source, QObject *parent = nullptr);
    ~PtyEndpoint() override;
    bool open(QString *error);
    QString slavePath() const { return m_slavePath; }
    // Hangs the line up: the station's next write or read on the port fails.
    void hangUp();
    // Stops (or restarts) the terminal's output, so the station's writes wait as on a port
    // whose far end does not read.
    bool stall(bool on);
    // Runs the messages the line has delivered but the event loop has not yet read.
    void takePending();
    // Reads what the station sends at most this many bytes a second (0: as fast as it comes),
    // so that the station's long writes wait on the line as on a slow serial port.
    void setLineSpeed(int bytesPerSecond);

private:
    void onReadable();
    void onLineTick();
    void readLine(qint64 limit);
    void fillLine();
    bool writeOut(const QByteArray &bytes);   // false: the line is hung up
    void onWritable();

    Instrument &m_source;
    int m_master = -1;
    int m_slave = -1;   // held open so the line stays up while the station has the port closed
    QString m_slavePath;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_input;
    QByteArray m_pendingOut;
    Outbox *m_outbox = nullptr;
    int m_lineSpeed = 0;
    double m_lineBudget = 0;   // bytes the slow line may still deliver
    QElapsedTimer m_lineClock;
    QTimer *m_lineTimer = nullptr;
};

class GpibBus : public QObject {
public:
    GpibBus(QObject *parent = nullptr);
    ~GpibBus() override;
    // Puts an instrument at a primary address (1..30).
    void attach(int address, Instrument *instrument);
    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    void closeClients();

    struct Device;
    struct Client;

private:
    void onConnection();
    void onClientData(Client *client);
    bool handleFrame(Client *client);
    void deviceMessage(int address, Device &device, const QByteArray &message);
    void serveRead(Client *client);
    void answer(Client *client, int status, int error, int count, const QByteArray &payload = {});

    QTcpServer m_server;
    QMap<int, Device *> m_devices;
    QList<Client *> m_clients;
};

// Runs every complete line waiting in buffer on the instrument: logs it under endpoint, applies
// the faults and hands the reply to the outbox. Returns false when a close fault asks to drop
// the link (the caller closes it; the rest of the buffer is discarded).
bool RunStreamLines(QByteArray &buffer, const QString &endpoint, Instrument &instrument,
                    Outbox &outbox);
