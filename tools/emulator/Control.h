// The control channel: a TCP port on 127.0.0.1 apart from the instruments' own links, through
// which a test reads the traffic log, sets faults and looks at the instruments. One request a
// line, one answer line ("OK", "ERR <reason>", or a counted block). Each request is served after
// the messages the source's links have already delivered.
//
//   PING                                   -> OK
//   LOG [endpoint]                         -> LOG <n>, then n lines "endpoint<TAB>message"
//                                             (messages escaped: \\, \t, \xNN)
//   CLEAR                                  -> OK   (empties the traffic log)
//   FAULT <endpoint> <kind> [value] [count] [skip=<n>] [after=<text>] [from=<text>] [match]
//                                          -> OK   (see Faults::add; blanks in a text as \x20)
//   FAULT CLEAR                            -> OK   (the answer delay stays)
//   FAULT FIRED                            -> FIRED <messages faults acted on> <ms since the first>
//                                             <late replies that went out, each after its delay>
//   ANSWER-DELAY <ms>                      -> OK   (every reply comes ms later; 0: at once)
//   CLOSE <tcp|pty|gpib>                   -> OK   (drops the link now)
//   STALL <on|off>                         -> OK   (stops / restarts the serial line's output)
//   LINE-SPEED <bytes/s>                   -> OK   (the serial line takes the station's bytes this
//                                             fast; 0: as fast as they come)
//   ASK <source|scope|meter> <message>     -> REPLY <escaped reply>  (run, not logged)
//   SET <key>=<value>                      -> OK   (changes a profile key of the running emulator)
//   QUIT                                   -> OK, then the emulator ends
#pragma once

#include <QMap>
#include <QObject>
#include <QTcpServer>

class Instrument;
class TcpEndpoint;
class PtyEndpoint;
class GpibBus;
class Profile;

struct EmulatorParts {
    QMap<QString, Instrument *> instruments;   // "source", "scope", "meter"
    TcpEndpoint *tcp = nullptr;
    PtyEndpoint *pty = nullptr;
    GpibBus *gpib = nullptr;
    Profile *profile = nullptr;                // the run's profile, read by the instruments
};

class ControlChannel : public QObject {
public:
    ControlChannel(const EmulatorParts &parts, QObject *parent = nullptr);
    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }

private:
    QByteArray run(const QByteArray &line);
    EmulatorParts m_parts;
    QTcpServer m_server;
};
