// The LAN link: text over the TCP connection to the source (port 5025). Writes one command with
// a line feed, reads one reply or raw array data within the read time-out, and names the
// connection state. Works on the socket `Winsock1`; connecting and closing belong to detection,
// the interface dialog and shut-down.
#pragma once

#include <QByteArray>
#include <QString>

class QTcpSocket;

// The socket, created on first use (needs the application object); low-delay option on.
QTcpSocket &Winsock1();

// Read time-out in ms; 0 is taken as 10000 by the readers (and stored so).
extern int gLanTimeout;
// The last command written by LanWrite, without its line feed.
extern QString gLastLanCommand;
// A query on this connection ended without its reply, which may still come: the command layer
// brings the link back in step before its next query. A new connection starts in step.
extern bool gLanOutOfStep;

// Sends command and a line feed, remembers it, and lets window events run once. The bytes are
// handed to the system before it returns, so a busy wait after it does not hold them back.
// False when the socket is not connected (nothing was sent).
bool LanWrite(QTcpSocket &socket, const QString &command);
// Reads one reply the moment its line feed is in: it may take gLanRecDelay + extraWaitMs +
// gLanTimeout to start and gLanTimeout more from its first piece to end. Returns the text before
// the line feed (a trailing NUL dropped). Empty when nothing came, when the line feed did not
// come, or when the socket is not connected (at once); *complete tells a whole reply from those.
QString LanReadReply(QTcpSocket &socket, bool *complete = nullptr, int extraWaitMs = 0);
// Raw array data: whatever has arrived after up to gLanTimeout. Empty when the socket is not
// connected. On a time-out the result is empty and *errorNumber is 999 with *errorText
// "Timeout occured. Timeout = <ms> msec".
QByteArray LanRead(QTcpSocket &socket, int *errorNumber = nullptr, QString *errorText = nullptr);
void SetLanTimeout(int ms);
// True when input waits on a connected socket, taken in or still held by the system, or the far
// end has closed it (a read would now tell): a check that costs no wait.
bool LanInputWaiting(QTcpSocket &socket);
// The text of LanRead's time-out error for a time-out of ms milliseconds.
QString LanTimeoutText(int ms);

// Connection state as numbered by the station: 0 closed, 1 open, 2 listening, 3 pending,
// 4 resolving host, 5 host resolved, 6 connecting, 7 connected, 8 closing, 9 error.
int LanState(const QTcpSocket &socket);
constexpr int kLanConnected = 7;
// "Connection Status: " and the state's name.
QString LanStateText(const QTcpSocket &socket);
QString LanStateName(int state);

// Pause of ms milliseconds on a monotonic clock (the thread sleeps; 0 returns at once); no
// window events.
void LanDelayMs(qint64 ms);

// Starts connecting Winsock1-style socket to host:port (returns at once; poll LanState).
void LanConnect(QTcpSocket &socket, const QString &host, int port);
// Closes the connection at once.
void LanClose(QTcpSocket &socket);

// Closes Winsock1 and puts gLanTimeout, gLastLanCommand and gLanOutOfStep back to their start
// values (tests).
void ResetLanLink();

// Error number LanRead reports on a time-out.
constexpr int kLanTimeoutError = 999;
