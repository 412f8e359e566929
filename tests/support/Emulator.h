// Test side of the instrument emulator: starts tools/emulator with a profile, waits for its
// endpoints, reads and clears its traffic log, sets faults, and stops it (also when destroyed).
#pragma once

#include <QByteArray>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

class Emulator {
public:
    // args: extra command-line options, e.g. {"--model", "18000Zr-3", "--set", "limit.freq.max=800"}.
    explicit Emulator(const QStringList &args = {});
    ~Emulator();
    Emulator(const Emulator &) = delete;
    Emulator &operator=(const Emulator &) = delete;

    // Starts the program and waits up to timeoutMs for READY; false (see errorText) on failure.
    bool start(int timeoutMs = 10000);
    void stop();
    bool running() const { return m_process.state() == QProcess::Running; }
    QString errorText() const { return m_error; }

    quint16 tcpPort() const { return m_tcpPort; }
    QString ptyPath() const { return m_ptyPath; }
    QString gpibBus() const { return m_gpibBus; }     // "127.0.0.1:<port>"
    quint16 controlPort() const { return m_controlPort; }

    // Messages received on one endpoint ("tcp", "pty", "gpib:<address>", "gpib" for bus
    // operations such as "@IFC"), in order, each without its line feed.
    QStringList traffic(const QString &endpoint) const;
    // Every message with its endpoint, in order.
    QList<QPair<QString, QString>> trafficAll() const;
    void clearTraffic();

    // Fault on the next count messages of endpoint (tcp, pty, gpib, gpib:<n>, all): kind is
    // delay (value ms), split (value ms between the pieces), drop, garbage or close. count 0
    // keeps it until clearFaults(). A match limits it to messages beginning with that text
    // (case-insensitive), e.g. "curr:prot:del?". skip: the first messages it would act on pass
    // untouched (a reply fault counts messages with a reply; close counts every message).
    // A fault armed before the run it is meant for waits for its place: after keeps it asleep up
    // to and including the first message that begins with it; from keeps it asleep until a
    // message that begins with it, the first it acts on (the text followed in the message by
    // nothing, a blank or a ';': ":init" is not ":init:cont 0").
    bool setFault(const QString &endpoint, const QString &kind, int value = 0, int count = 1,
                  const QString &match = QString(), int skip = 0, const QString &after = QString(),
                  const QString &from = QString());
    // How many messages the faults have acted on since they were last cleared (-1: no answer),
    // and in msSinceFirst, when given, the milliseconds since the first of them (-1: none yet);
    // in lateRepliesSent, when given, what lateRepliesSent() returns.
    int faultsFired(qint64 *msSinceFirst = nullptr, int *lateRepliesSent = nullptr);
    // How many replies a delay fault held back have gone out since the faults were last cleared,
    // each after its delay (-1: no answer). A late reply still waiting, or one whose link closed
    // before it went, is not counted: a run that read it waited for it.
    int lateRepliesSent();
    bool clearFaults();
    // A source that answers reply (one word: "1e30", "9.91e37", "-7") to every message of
    // endpoint holding match anywhere in it (case-insensitive, "fetc:volt"), count times (0:
    // until clearFaults()).
    bool setAnswer(const QString &endpoint, const QString &reply, const QString &match, int count = 0);
    // A slow source: every reply on every endpoint comes ms later (0: at once again); the
    // faults' clearing leaves it. The option --answer-delay sets it from the start.
    bool setAnswerDelay(int ms);
    // Drops a link now (tcp, pty, gpib).
    bool closeLink(const QString &endpoint);
    // Stops or restarts the serial line's output, as a far end that does not read.
    bool stallSerial(bool on);
    // The serial line takes the station's bytes at most this many a second (0: as fast as they
    // come), so a long write waits on the line as on a slow port. The option --line-speed sets
    // it from the start.
    bool setSerialLineSpeed(int bytesPerSecond);
    // Changes one profile key of the running emulator (e.g. "scope.levels", "load.ohms").
    bool setProfile(const QString &key, const QString &value);
    // Runs a message on an instrument ("source", "scope", "meter") without logging it; returns
    // its reply without the line feed.
    QString ask(const QString &instrument, const QString &message);

    // One raw control request; returns its first answer line (and fills block for LOG).
    QByteArray control(const QByteArray &request, QList<QByteArray> *block = nullptr) const;

private:
    QStringList m_args;
    QProcess m_process;
    mutable QTcpSocket m_control;
    QString m_error;
    quint16 m_tcpPort = 0;
    QString m_ptyPath;
    QString m_gpibBus;
    quint16 m_controlPort = 0;
};
