// The serial link (RS-232, or USB through a virtual COM port): the port `Comm1`, its two
// one-shot time-out timers `tmrRSSend` (send) and `Timer1` (reply), the two write routines, the
// COM-name to device mapping, and the status-bar texts of the port's events.
//
// A timer is a one-shot time-out: the I/O code sets its interval, starts it, and polls whether
// it is still running; a timer that still runs means that time is left.
#pragma once

#include <QString>
#include <functional>

class QSerialPort;
class QTimer;

// The port, created on first use (needs the application object).
QSerialPort &Comm1();
// Send time-out of the writes (1000 ms at rest).
QTimer &tmrRSSend();
// Reply time-out of queries, detection and the command terminal (3000 ms at rest).
QTimer &Timer1();
// Starts a one-shot timer with the interval; TimerEnabled is true until it runs out or stops.
void StartOneShot(QTimer &timer, int intervalMs);
bool TimerEnabled(const QTimer &timer);

// Writes command and a line feed under the send time-out, once the pause the last command left
// owing has passed; the source is then owed SerialPauseMs of the command (Pacing.h). 0 written
// (or not a serial link: only the pause is owed), -1 on a time-out or a port error (the error's
// text is shown in an information box).
int WriteSerial(const QString &command);
// Writes data unchanged, as WriteSerial but silent on errors. -1 also when another raw write
// is running further up the call chain: the data was not sent.
int WriteSerialRaw(const QString &data);
// Shows how far a long write has got on the line: called from the wait that hands the write's
// characters over, with the characters still waiting and the write's length. The next write
// takes it (and clears it): a write started by an event handler during that wait reports nothing.
using SerialTransmitProgress = std::function<void(qint64 waiting, qint64 total)>;
void SetSerialTransmitProgress(SerialTransmitProgress progress);
// The pause the source needs after a serial write of length characters before its next message:
// gCmdDelay, or half a millisecond a character beyond 100 characters.
double SerialPauseMs(int length);

// Device path of COM1..COM8: the test override, else setting SerialPorts/COMn, else
// /dev/ttyS0../dev/ttyS7.
QString SerialDevicePath(int commPort);
// Overrides the device of one COM port for this run (a pseudo-terminal in tests); an empty
// path removes the override.
void SetSerialDevicePath(int commPort, const QString &path);

// Baud rate of an index 0..6: 9600, 19200, 38400, 57600, 115200, 230400, 460800.
int SerialBaudRate(int baudIndex);
// Sets port, baud rate, 8 data bits, no parity, 1 stop bit and the handshake (1: RTS on and
// RTS/CTS handshaking) on Comm1. Used on a closed port; an open port keeps its settings.
void ConfigureSerialPort(int commPort, int baudIndex, int handshake);
// Opens Comm1 as configured (from gCommPort, gBaudIndex and gHandshake when never configured).
// 0 when open, else a run-time error number (68: device unavailable) and its text. A port that
// refuses modem-line control (a pseudo-terminal) opens all the same.
int OpenSerialPort(QString *errorText = nullptr);
void CloseSerialPort();
bool SerialPortOpen();

// A query ended without its reply, which may still come down the line: the command layer
// brings the link back in step before its next query.
extern bool gSerialOutOfStep;

// Error number of a device that cannot be opened (in use, or missing).
constexpr int kSerialDeviceUnavailable = 68;

// Status-bar text of a communication event code (1, 2, 6, 1001..1010); empty for codes
// without a text. transmitCount is the characters waiting to be sent.
QString SerialEventText(int eventCode, int transmitCount);
// The port's event handler: shows the event's text in status panel 1, if it has one.
void Comm1_OnComm(int eventCode);

// Closes the port, stops both timers, drops the overrides and clears gSerialOutOfStep (tests).
void ResetSerialLink();
