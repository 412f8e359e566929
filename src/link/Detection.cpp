// Source detection and identification: the "*IDN?" exchange on each link, and the reading of
// the answer into serial number, firmware revision, part number and model.
#include "link/Detection.h"

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

static const QString CRLF = QStringLiteral("\r\n");

const QString kDetectNotFoundText = QStringLiteral("Unable to find supported VQ AC Source") + CRLF
                                    + QStringLiteral("on selected port. Program will default") + CRLF
                                    + QStringLiteral("to simulation mode !");
const QString kDetectLanFailedText = QStringLiteral("Trapped Error: Ethernet connection failed.") + CRLF
                                     + QStringLiteral("Interface will be set to No Connection.");
const QString kDetectPortInUseText = QStringLiteral("Device unavailable error.") + CRLF
                                     + QStringLiteral("Comm port in use by other Program") + CRLF
                                     + QStringLiteral("or not available on this PC!") + CRLF
                                     + QStringLiteral("Interface will be set to No Connection.");

// =============================================================================================
// Reading the identification answer
// =============================================================================================

IdentityFields ReadIdentityFields(const QString &reply)
{
    IdentityFields id;
    const int comma1 = reply.indexOf(QLatin1Char(','));
    const int comma2 = comma1 < 0 ? -1 : reply.indexOf(QLatin1Char(','), comma1 + 1);
    if (comma2 < 0)
        return id;
    id.HasFields = true;

    const int comma3 = reply.indexOf(QLatin1Char(','), comma2 + 1);
    id.SerialNumber = comma3 < 0 ? reply.mid(comma2 + 1) : reply.mid(comma2 + 1, comma3 - comma2 - 1);
    id.SerialNumber.remove(QLatin1Char(' '));

    QString firmware = comma3 < 0 ? QString() : reply.mid(comma3 + 1);
    if (firmware.endsWith(QLatin1Char('"')))
        firmware.chop(1);
    // Firmware forms seen in the field: "REV1.70", "V1.70", "A.1.70", "REV A.1.70".
    const int rev = firmware.indexOf(QLatin1String("REV"), 0, Qt::CaseInsensitive);
    if (rev >= 0) {
        firmware = firmware.mid(rev + 3);
    } else {
        const int v = firmware.indexOf(QLatin1Char('V'), 0, Qt::CaseInsensitive);
        if (v >= 0)
            firmware = firmware.mid(v + 1);
    }
    const int a = firmware.indexOf(QLatin1String("A."), 0, Qt::CaseInsensitive);
    if (a >= 0)
        firmware = firmware.mid(a + 2);

    // A revision outside what firmware has ever been numbered (a torn or garbled answer) is no
    // revision: every firmware gate would otherwise take it at its word.
    double revision = 0;
    if (TryLeadingNumber(firmware, revision) && revision >= kFirmwareRevisionMin
        && revision <= kFirmwareRevisionMax)
        id.FirmwareRevision = float(revision);
    if (firmware.size() == 5)
        id.PartNumber = QStringLiteral("VQC674-") + firmware.mid(4, 1);
    else if (firmware.size() == 6)
        id.PartNumber = QStringLiteral("VQC674-") + firmware.mid(4, 2);
    else
        id.PartNumber = QStringLiteral("VQC674-1");
    return id;
}

QString ParseIdentity(const QString &reply)
{
    const IdentityFields id = ReadIdentityFields(reply);
    if (!id.HasFields)
        return QString();
    gFirmwareRevision = id.FirmwareRevision;
    gFirmwarePartNumber = id.PartNumber;
    return id.SerialNumber;
}

int ModelInIdentity(const QString &reply)
{
    for (int i = 0; i < MODEL_COUNT; ++i) {
        if (reply.contains(QLatin1String(kModelTable[i].Name), Qt::CaseInsensitive))
            return i;
    }
    if (reply.contains(QLatin1String("Zq"), Qt::CaseInsensitive))
        return 1;
    if (reply.contains(QLatin1String("Zr"), Qt::CaseInsensitive))
        return 8;
    if (reply.contains(QLatin1String("JRT"), Qt::CaseInsensitive))
        return 14;
    return -1;
}

int IdentifySource(const QString &reply, QString &message)
{
    // Nothing of an answer that names no source of ours is kept: a torn identity must not leave
    // a serial number or firmware revision behind for the caption to show.
    const int model = ModelInIdentity(reply);
    if (model < 0) {
        message = kDetectNotFoundText;
        return -1;
    }
    const QString serial = ParseIdentity(reply);
    if (!serial.isEmpty())
        gSerialNumber = serial;

    QString shown = reply;
    if (shown.startsWith(QChar(0)))
        shown.remove(0, 1);
    message = QStringLiteral("Found : ") + CRLF + shown + CRLF + QStringLiteral(" on selected port.");
    return model;
}

// =============================================================================================
// The exchange on each link
// =============================================================================================

namespace {

const QString kNoConnectionLine = QStringLiteral("Interface will be set to No Connection.");

// The text before the first line feed, or the whole text when it has none.
QString FirstLine(const QString &text)
{
    const int lf = int(text.indexOf(QLatin1Char('\n')));
    return lf < 0 ? text : text.left(lf);
}

void WriteToPort(QSerialPort &port, const char *text)
{
    port.write(text);
    port.flush(); // hand the bytes to the system now: the busy waits below run no events
}

// Serial: "*CLS" twice, then "*IDN?", twice over; the second answer is the one used. A first
// "*IDN?" left unanswered for a second ends the attempts. Returns false with message set when
// the port cannot be opened.
bool SerialIdentity(int commPort, int baudIndex, bool redirector, int redirectorDelayMs,
                    QString &reply, QString &message)
{
    // Open the port afresh with the port and baud rate asked for, so the answer always comes
    // from the port being verified and never from one left open with other settings.
    CloseSerialPort();
    ConfigureSerialPort(commPort, baudIndex, gHandshake);
    QString errorText;
    const int rc = OpenSerialPort(&errorText);
    if (rc == kSerialDeviceUnavailable) {
        message = kDetectPortInUseText;
        return false;
    }
    if (rc != 0) {
        message = QStringLiteral("Trapped error.") + CRLF + errorText + CRLF + kNoConnectionLine;
        return false;
    }
    if (redirector)
        DelayMs(float(redirectorDelayMs));

    QSerialPort &port = Comm1();
    QTimer &timer = Timer1();
    for (int attempt = 0; attempt < 2; ++attempt) {
        reply.clear();
        WriteToPort(port, "*CLS\n");
        DelayMs(100);
        WriteToPort(port, "*CLS\n");
        DelayMs(100);
        StartOneShot(timer, 1000);
        WriteToPort(port, "*IDN?\n");
        while (port.bytesAvailable() == 0 && TimerEnabled(timer))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!TimerEnabled(timer))
            break;
        // The rest of the answer gets one more second to bring its line feed.
        StartOneShot(timer, 1000);
        for (;;) {
            reply += QString::fromLatin1(port.readAll());
            if (reply.contains(QLatin1Char('\n')) && port.bytesAvailable() == 0)
                break;
            if (!TimerEnabled(timer))
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        timer.stop();
        reply = FirstLine(reply);
    }
    timer.stop();
    if (!redirector)
        CloseSerialPort();
    return true;
}

QString GpibIdentity(int address, int board)
{
    ibtmo(board, T300ms);
    EnableRemote(board, {address, NOADDR});
    SendIFC(board);
    QString reply;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Send(board, address, QStringLiteral("*cls "), NLend);
        Send(board, address, QStringLiteral("*idn?"), NLend);
        QString buffer(255, QLatin1Char(' '));
        {
            WaitCursor cursor;
            Receive(board, address, buffer, STOPend);
        }
        const int lf = int(buffer.indexOf(QLatin1Char('\n')));
        reply = lf < 0 ? QString() : buffer.left(lf);
        Send(board, address, QStringLiteral("*cls"), NLend);
    }
    ibtmo(board, T1s);
    return reply;
}

// LAN: connect when the socket is closed, within 100 tries of 100 ms. A connection that the
// source closed (or that failed) is over: it is closed and made afresh at once, not waited on.
// Returns false with message set when no connection was made.
bool LanIdentity(int port, QString &reply, QString &message)
{
    QTcpSocket &socket = Winsock1();
    const int state = LanState(socket);
    if (state == 0 || state == 8 || state == 9)
        LanConnect(socket, message.trimmed(), port);
    QCoreApplication::processEvents();
    bool connected = false;
    for (int i = 0; i < 100 && !connected; ++i) {
        // Up to 100 ms a try, ended as soon as the connection is made.
        QElapsedTimer t;
        t.start();
        if (socket.state() == QAbstractSocket::ConnectingState || socket.state() == QAbstractSocket::HostLookupState)
            socket.waitForConnected(100);
        connected = LanState(socket) == kLanConnected;
        if (!connected)
            DelayMs(float(100 - t.elapsed()));
        QCoreApplication::processEvents();
    }
    if (!connected) {
        LanClose(socket);
        gLanConnected = 0;
        message = kDetectLanFailedText;
        return false;
    }
    gLanConnected = 1;
    LanWrite(socket, QStringLiteral("*cls"));
    LanWrite(socket, QStringLiteral("*idn?"));
    LanReadReply(socket);
    LanWrite(socket, QStringLiteral("*idn?"));
    reply = LanReadReply(socket);
    return true;
}

} // namespace

int DetectSource(int kind, int portOrAddress, int baudOrBoard, bool redirector,
                 int redirectorDelayMs, QString &message)
{
    QString reply;
    switch (kind) {
    case IF_SERIAL:
        if (!SerialIdentity(portOrAddress, baudOrBoard, redirector, redirectorDelayMs, reply, message))
            return -1;
        break;
    case IF_GPIB:
        reply = GpibIdentity(portOrAddress, baudOrBoard);
        break;
    case IF_LAN:
        if (!LanIdentity(portOrAddress, reply, message))
            return -1;
        break;
    default:
        break;
    }
    // A source that ends its lines with CR LF must not leave the CR in the firmware field.
    if (reply.endsWith(QLatin1Char('\r')))
        reply.chop(1);
    return IdentifySource(reply, message);
}
