// The traffic log (every message received, in order, per endpoint) and the fault injection
// that tests switch on at run time (late, dropped, split or garbage replies, a closed link).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// ---------------------------------------------------------------------------------------------
// Traffic log
// ---------------------------------------------------------------------------------------------

struct TrafficEntry {
    QString endpoint;     // "tcp", "pty", "gpib:<address>", "gpib" for bus operations
    QByteArray message;   // as received, without its LF (or CR LF)
};

class TrafficLog {
public:
    static TrafficLog &instance();
    void add(const QString &endpoint, const QByteArray &message);
    void clear() { m_entries.clear(); }
    const QList<TrafficEntry> &entries() const { return m_entries; }
    // Also appends every entry to a file, one "endpoint<TAB>escaped message<TAB>microseconds"
    // line each, the time it arrived counted from the opening of the file (at the start).
    bool setFile(const QString &path);

private:
    QList<TrafficEntry> m_entries;
    QFile m_file;
    QElapsedTimer m_clock;
};

// A message as one printable line: backslash, tab and bytes outside 32..126 become \\, \t, \xNN.
QByteArray EscapeLine(const QByteArray &bytes);

// ---------------------------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------------------------

// What to do with the reply to one message.
struct FaultAction {
    int delayMs = 0;       // send it this much later
    int splitGapMs = -1;   // send it in two pieces this far apart (-1: whole)
    bool drop = false;     // never send it
    bool garbage = false;  // send bytes that are no reply instead
    bool close = false;    // close the link instead of answering
    QByteArray answer;     // when not empty: send this line instead of the reply
    bool late = false;     // a delay fault holds it back: counted once it has gone out
};

class Faults {
public:
    static Faults &instance();
    // kind: delay <ms>, split <gap ms>, drop, garbage, close; count: how many messages it acts
    // on (0: until cleared); skip: how many of the messages it would act on pass untouched
    // first. endpoint: tcp, pty, gpib, gpib:<address> or all. match, when not empty, limits the
    // fault to messages that begin with it (case-insensitive). A fault armed before the run it is
    // meant for waits for its place: after, when not empty, keeps it asleep up to and including
    // the first message that begins with it; from, when not empty, keeps it asleep until a message
    // that begins with it, which is the first it acts on (each case-insensitive, on its endpoint,
    // and followed in the message by nothing, a blank or a ';').
    bool add(const QString &endpoint, const QString &kind, int value, int count, QString *error,
             const QString &match = QString(), int skip = 0, const QString &after = QString(),
             const QString &from = QString());
    // A source that answers a made-up reply: every message of endpoint that holds match
    // (case-insensitive, anywhere in it) and has a reply gets answer in its place, count times
    // (0: until cleared). For readings no source gives (1e30, 9.91e37, a power factor of -7).
    bool addAnswer(const QString &endpoint, const QByteArray &answer, int count, QString *error,
                   const QString &match);
    void clear()
    {
        m_faults.clear();
        m_fired = 0;
        m_lateSent = 0;
        ++m_generation;
    }
    // How many messages faults have acted on since the last clear(), and the milliseconds since
    // the first of them (-1 when none).
    int fired() const { return m_fired; }
    qint64 msSinceFirstFired() const { return m_fired > 0 ? m_firstFired.elapsed() : -1; }
    // How many replies a delay fault held back went out since the last clear(), each after its
    // delay: a reply still waiting, or one whose link closed first, is not counted, so that a
    // test can tell that its run waited for the late reply.
    int lateSent() const { return m_lateSent; }
    // Which clearing the faults are in: a late reply of a fault cleared before it went out
    // counts for nobody.
    quint64 generation() const { return m_generation; }
    void noteLateSent(quint64 generation)
    {
        if (generation == m_generation)
            ++m_lateSent;
    }
    // A slow source: every reply comes ms later than it would, on every endpoint, until set
    // back to 0 (clear() leaves it).
    void setAnswerDelay(int ms) { m_answerDelayMs = qMax(0, ms); }
    int answerDelay() const { return m_answerDelayMs; }
    // The faults for a message of endpoint. Reply faults act only on a message that has a
    // reply; close acts on any message.
    FaultAction take(const QString &endpoint, const QByteArray &message, bool hasReply);

private:
    struct Fault {
        QString endpoint;
        QString kind;
        int value = 0;
        int remaining = 1;   // 0: stays
        QString match;
        int skip = 0;        // messages still to let pass
        QByteArray answer;   // kind "answer": the reply sent instead
        QString after;       // asleep up to and including a message beginning with this
        QString from;        // asleep until a message beginning with this
    };
    QList<Fault> m_faults;
    int m_answerDelayMs = 0;
    int m_fired = 0;
    int m_lateSent = 0;
    quint64 m_generation = 0;
    QElapsedTimer m_firstFired;
};

// The replies of one connection, sent in order; a late reply holds back the ones after it.
class Outbox : public QObject {
public:
    // deliver(bytes, last): last is false for the first piece of a split reply; it returns
    // whether the bytes went out (a closed link takes none).
    explicit Outbox(std::function<bool(const QByteArray &, bool)> deliver, QObject *parent = nullptr);
    void send(const QByteArray &reply, const FaultAction &action);
    void clear();
    bool pending() const { return !m_items.isEmpty(); }

private:
    struct Item {
        qint64 due;
        QByteArray bytes;
        bool last;
        bool late = false;          // the last piece of a reply a delay fault held back
        quint64 generation = 0;     // of the faults when it was held back
    };
    void flushDue();

    std::function<bool(const QByteArray &, bool)> m_deliver;
    QList<Item> m_items;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
