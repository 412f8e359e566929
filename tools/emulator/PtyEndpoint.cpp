// The source's serial port: a pseudo-terminal whose slave side the station opens as its port.
#include "Endpoints.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QTimer>

#include "Instrument.h"

PtyEndpoint::PtyEndpoint(Instrument &source, QObject *parent) : QObject(parent), m_source(source)
{
}

PtyEndpoint::~PtyEndpoint()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PtyEndpoint::open(QString *error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *error = QStringLiteral("pseudo-terminal: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    m_slave = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        *error = QStringLiteral("pseudo-terminal slave: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A raw line, as a serial port is: no echo, no line editing, no translation.
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_slave, F_SETFL, ::fcntl(m_slave, F_GETFL) | O_NONBLOCK);   // only the filler writes it

    m_outbox = new Outbox([this](const QByteArray &bytes, bool) { return writeOut(bytes); }, this);
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    QObject::connect(m_readNotifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] { onWritable(); });
    return true;
}

void PtyEndpoint::onReadable()
{
    readLine(-1);
}

// Reads at most limit bytes (-1: all there is) and runs the complete lines. The slow line's
// filler bytes are not the station's and are dropped.
void PtyEndpoint::readLine(qint64 limit)
{
    char chunk[4096];
    qint64 taken = 0;
    while (limit < 0 || taken < limit) {
        const size_t want = limit < 0 ? sizeof chunk : size_t(qMin<qint64>(sizeof chunk, limit - taken));
        const ssize_t n = ::read(m_master, chunk, want);
        if (n > 0) {
            taken += n;
            if (m_lineSpeed > 0)
                m_input.append(QByteArray(chunk, n).replace('\0', QByteArray()));
            else
                m_input.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (m_lineSpeed > 0)
        m_lineBudget -= double(taken);
    if (!RunStreamLines(m_input, QStringLiteral("pty"), m_source, *m_outbox))
        hangUp();
}

void PtyEndpoint::setLineSpeed(int bytesPerSecond)
{
    if (m_master < 0)
        return;
    if (bytesPerSecond <= 0 && m_lineSpeed > 0)
        readLine(-1);   // the rest of the filler goes while it is still known as such
    if (m_master < 0)
        return;
    m_lineSpeed = qMax(0, bytesPerSecond);
    m_lineBudget = 0;
    if (!m_lineTimer) {
        m_lineTimer = new QTimer(this);
        m_lineTimer->setInterval(10);
        QObject::connect(m_lineTimer, &QTimer::timeout, this, [this] { onLineTick(); });
    }
    m_readNotifier->setEnabled(m_lineSpeed == 0);
    if (m_lineSpeed > 0) {
        m_lineClock.start();
        m_lineTimer->start();
    } else {
        m_lineTimer->stop();
    }
}

void PtyEndpoint::onLineTick()
{
    if (m_master < 0 || m_lineSpeed == 0)
        return;
    // An idle line saves up no more than a few ticks' worth.
    const double most = qMax(64.0, m_lineSpeed / 20.0);
    m_lineBudget = qMin(most, m_lineBudget + m_lineSpeed * double(m_lineClock.restart()) / 1000.0);
    if (m_lineBudget >= 1)
        readLine(qint64(m_lineBudget));
}

// A pseudo-terminal takes several kilobytes before a writer waits, far more than a serial port's
// buffer: the slow line fills it with NUL bytes, so the station's next message queues behind them
// and goes out only as fast as the line is read.
void PtyEndpoint::fillLine()
{
    static const QByteArray filler(1024, '\0');
    while (::write(m_slave, filler.constData(), filler.size()) > 0) {
    }
}

bool PtyEndpoint::writeOut(const QByteArray &bytes)
{
    if (m_master < 0)
        return false;
    // The station waits for this reply, so none of its own bytes are on the way: the filler
    // goes in front of its next message.
    if (m_lineSpeed > 0 && m_slave >= 0)
        fillLine();
    m_pendingOut.append(bytes);
    onWritable();
    return true;
}

void PtyEndpoint::onWritable()
{
    while (!m_pendingOut.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pendingOut.constData(), m_pendingOut.size());
        if (n > 0) {
            m_pendingOut.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    m_writeNotifier->setEnabled(!m_pendingOut.isEmpty());
}

void PtyEndpoint::hangUp()
{
    if (m_master < 0)
        return;
    m_outbox->clear();
    if (m_lineTimer)
        m_lineTimer->stop();
    m_lineSpeed = 0;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_readNotifier->deleteLater();   // may be the sender of the signal running now
    m_writeNotifier->deleteLater();
    m_readNotifier = m_writeNotifier = nullptr;
    ::close(m_master);
    m_master = -1;
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
}

void PtyEndpoint::takePending()
{
    if (m_master >= 0 && m_lineSpeed == 0)
        onReadable();
}

bool PtyEndpoint::stall(bool on)
{
    if (m_slave < 0)
        return false;
    return ::tcflow(m_slave, on ? TCOOFF : TCOON) == 0;
}
