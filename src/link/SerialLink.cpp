// The serial port, its time-out timers, the two writes and the event texts.
#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QMap>
#include <QSerialPort>
#include <QTimer>
#include <utility>

#include "link/Globals.h"
#include "link/Pacing.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"

bool gSerialOutOfStep = false;

namespace {

constexpr int kShortCommand = 100;     // characters paced by gCmdDelay
constexpr int kShortSendTimeoutMs = 1000;
constexpr int kLongSendTimeoutMs = 2000;
constexpr int kCommPorts = 8;

QSerialPort *s_port = nullptr;
QTimer *s_sendTimer = nullptr;
QTimer *s_replyTimer = nullptr;
bool s_configured = false;
QMap<int, QString> s_pathOverride;
SerialTransmitProgress s_transmitProgress;

void destroyObjects()
{
    delete s_port;
    delete s_sendTimer;
    delete s_replyTimer;
    s_port = nullptr;
    s_sendTimer = s_replyTimer = nullptr;
}

// The objects go before the application object does.
void registerCleanup()
{
    static bool registered = false;
    if (!registered)
        qAddPostRoutine(destroyObjects);
    registered = true;
}

QTimer *makeTimer(int intervalMs)
{
    registerCleanup();
    auto *t = new QTimer;
    t->setSingleShot(true);   // its handler only disables it
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(intervalMs);
    return t;
}

// The pause is owed, not slept here (Pacing.h).
void pace(int length)
{
    OweSourcePause(SerialPauseMs(length));
}

bool portFailed()
{
    const QSerialPort::SerialPortError e = Comm1().error();
    return !Comm1().isOpen() || e == QSerialPort::WriteError || e == QSerialPort::ResourceError
           || e == QSerialPort::NotOpenError;
}

// Lets the port send while time is left on tmrRSSend; false on a time-out. progress, when set,
// hears how many of total characters still wait after each slice.
// The time-out is for a line that takes nothing: each time the line takes characters it starts
// again. A message longer than the line carries in the time-out (several kilobytes at 9600
// baud) would otherwise be given up as unsent while the port goes on sending the rest of it.
bool drainTransmit(const SerialTransmitProgress &progress = {}, qint64 total = 0)
{
    QSerialPort &port = Comm1();
    qint64 waiting = port.bytesToWrite();
    while (waiting > 0 && TimerEnabled(tmrRSSend()) && !portFailed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (port.bytesToWrite() > 0 && !portFailed())
            port.waitForBytesWritten(5);
        const qint64 left = port.bytesToWrite();
        if (left < waiting && left > 0 && TimerEnabled(tmrRSSend()))
            StartOneShot(tmrRSSend(), tmrRSSend().interval());
        waiting = left;
        if (progress)
            progress(qMin(left, total), total);
    }
    return TimerEnabled(tmrRSSend());
}

struct RunTimeError {
    bool raised = false;
    QString text;
};

// The write shared by WriteSerial and WriteSerialRaw. busy is the routine's own busy flag.
int writePort(const QByteArray &bytes, int length, int &busy, RunTimeError &error)
{
    const SerialTransmitProgress progress = std::exchange(s_transmitProgress, {});
    // A nested write (from an event handler during the outer one's waits) uses the same timer;
    // the outer write keeps its own deadline afterwards.
    const int outerRemaining = TimerEnabled(tmrRSSend()) ? tmrRSSend().remainingTime() : -1;
    const int outerInterval = tmrRSSend().interval();
    auto finish = [&](int result) {
        tmrRSSend().stop();
        if (outerRemaining >= 0) {
            tmrRSSend().setInterval(outerInterval);
            tmrRSSend().start(qMax(1, outerRemaining));
        }
        busy = 0;
        return result;
    };

    busy = -1;
    if (!Comm1().isOpen()) {
        if (OpenSerialPort(&error.text) != 0) {
            error.raised = true;
            return finish(-1);
        }
        if (gLanMode)
            DelayMs(gLanDelay);
    }
    // The send time-out starts once the port is ready and the source has had the pause the last
    // command left owing: neither is time the line took to carry the data.
    BeforeSourceMessage(QString::fromLatin1(bytes));
    StartOneShot(tmrRSSend(), length > kShortCommand ? kLongSendTimeoutMs : kShortSendTimeoutMs);
    if (!drainTransmit())
        return finish(-1);
    Comm1().clearError();
    if (Comm1().write(bytes) < 0 || portFailed()) {
        error = {true, Comm1().errorString()};
        return finish(-1);
    }
    // No flush(): on a line that is stopped it would report the refused write as a port error;
    // the wait below hands the bytes over as the line takes them.
    if (!drainTransmit(progress, bytes.size()))
        return finish(-1);
    if (portFailed()) {
        error = {true, Comm1().errorString()};
        return finish(-1);
    }
    tmrRSSend().stop();
    finish(0);
    pace(length);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Port and timers
// ---------------------------------------------------------------------------------------------

QSerialPort &Comm1()
{
    if (!s_port) {
        registerCleanup();
        s_port = new QSerialPort;
    }
    return *s_port;
}

QTimer &tmrRSSend()
{
    if (!s_sendTimer)
        s_sendTimer = makeTimer(1000);
    return *s_sendTimer;
}

QTimer &Timer1()
{
    if (!s_replyTimer)
        s_replyTimer = makeTimer(3000);
    return *s_replyTimer;
}

void StartOneShot(QTimer &timer, int intervalMs)
{
    timer.stop();
    timer.setInterval(intervalMs);
    timer.start();
}

bool TimerEnabled(const QTimer &timer)
{
    return timer.isActive();
}

// ---------------------------------------------------------------------------------------------
// Writes
// ---------------------------------------------------------------------------------------------

void SetSerialTransmitProgress(SerialTransmitProgress progress)
{
    s_transmitProgress = std::move(progress);
}

double SerialPauseMs(int length)
{
    return length > kShortCommand ? length / 2.0 : double(qMax(0, gCmdDelay));
}

int WriteSerial(const QString &command)
{
    if (gInterfaceType != IF_SERIAL) {
        pace(command.size());
        return 0;
    }
    RunTimeError error;
    const int result = writePort(command.toLatin1() + '\n', command.size(), TransportBusyFlags.Serial, error);
    if (error.raised)
        MsgBox(error.text, vbInformation);
    return result;
}

int WriteSerialRaw(const QString &data)
{
    if (gInterfaceType != IF_SERIAL) {
        pace(data.size());
        return 0;
    }
    // Another raw write is running further up the call chain: this data is not sent, and the
    // caller must know it (a waveform line that silently went missing would corrupt the upload).
    if (TransportBusyFlags.SerialRaw)
        return -1;
    RunTimeError error;
    return writePort(data.toLatin1(), data.size(), TransportBusyFlags.SerialRaw, error);
}

// ---------------------------------------------------------------------------------------------
// Port settings
// ---------------------------------------------------------------------------------------------

QString SerialDevicePath(int commPort)
{
    if (s_pathOverride.contains(commPort))
        return s_pathOverride.value(commPort);
    const QString fallback = commPort >= 1 && commPort <= kCommPorts
                                 ? QStringLiteral("/dev/ttyS%1").arg(commPort - 1)
                                 : QString();
    return GetSetting(QStringLiteral("SerialPorts"), QStringLiteral("COM%1").arg(commPort), fallback);
}

void SetSerialDevicePath(int commPort, const QString &path)
{
    if (path.isEmpty())
        s_pathOverride.remove(commPort);
    else
        s_pathOverride.insert(commPort, path);
}

int SerialBaudRate(int baudIndex)
{
    const int i = qBound(0, baudIndex, 6);
    return i < 3 ? 9600 << i : 7200 << i;
}

void ConfigureSerialPort(int commPort, int baudIndex, int handshake)
{
    QSerialPort &port = Comm1();
    if (port.isOpen())
        return;
    port.setPortName(SerialDevicePath(commPort));
    port.setBaudRate(SerialBaudRate(baudIndex));
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(handshake == 1 ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    s_configured = true;
}

int OpenSerialPort(QString *errorText)
{
    QSerialPort &port = Comm1();
    if (port.isOpen())
        return 0;
    if (!s_configured)
        ConfigureSerialPort(gCommPort, gBaudIndex, gHandshake);
    if (!port.open(QIODevice::ReadWrite)) {
        if (errorText)
            *errorText = port.errorString();
        port.clearError();
        return kSerialDeviceUnavailable;
    }
    // A pseudo-terminal has no modem lines; its refusal of them is no failure.
    port.clearError();
    return 0;
}

void CloseSerialPort()
{
    // Like the serial control, closing throws away what is still waiting to go or be read.
    if (s_port && s_port->isOpen()) {
        PayOwedSourcePause();   // the last command has its time to reach the source first
        s_port->clear();
        s_port->close();
    }
}

bool SerialPortOpen()
{
    return s_port && s_port->isOpen();
}

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

QString SerialEventText(int eventCode, int transmitCount)
{
    switch (eventCode) {
    case 1:
        return QStringLiteral("There are ") + QString::number(transmitCount)
               + QStringLiteral(" nr of chars in Xmit Buffer");
    case 2:
        return QStringLiteral("Received RThreshold # of chars");
    case 6:
        return QStringLiteral("Change in Ring Indicator");
    case 1001:
        return QStringLiteral("Break Occured");
    case 1002:
        return QStringLiteral("CTS Timeout");
    case 1003:
        return QStringLiteral("DSR Timeout");
    case 1004:
        return QStringLiteral("Framing Error");
    case 1006:
        return QStringLiteral("Overrun Error");
    case 1007:
        return QStringLiteral("CD Timeout");
    case 1008:
        return QStringLiteral("Receive Buffer Overflow");
    case 1009:
        return QStringLiteral("Parity Error");
    case 1010:
        return QStringLiteral("Transmit Buffer Full");
    default:
        return QString();
    }
}

void Comm1_OnComm(int eventCode)
{
    const QString text = SerialEventText(eventCode, SerialPortOpen() ? int(s_port->bytesToWrite()) : 0);
    if (!text.isEmpty())
        SetStatusPanelText(1, text);
}

void ResetSerialLink()
{
    CloseSerialPort();
    if (s_sendTimer)
        s_sendTimer->stop();
    if (s_replyTimer)
        s_replyTimer->stop();
    tmrRSSend().setInterval(1000);
    Timer1().setInterval(3000);
    s_pathOverride.clear();
    s_configured = false;
    s_transmitProgress = {};
    gSerialOutOfStep = false;
}
