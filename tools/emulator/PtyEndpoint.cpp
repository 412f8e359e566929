// The source's serial port: a pseudo-terminal whose slave side the station opens as its port.
#include "Endpoints.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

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

    m_outbox = new Outbox([this](const QByteArray &bytes, bool) { writeOut(bytes); }, this);
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    QObject::connect(m_readNotifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] { onWritable(); });
    return true;
}

void PtyEndpoint::onReadable()
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            m_input.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (!RunStreamLines(m_input, QStringLiteral("pty"), m_source, *m_outbox))
        hangUp();
}

void PtyEndpoint::writeOut(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    m_pendingOut.append(bytes);
    onWritable();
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
    if (m_master >= 0)
        onReadable();
}

bool PtyEndpoint::stall(bool on)
{
    if (m_slave < 0)
        return false;
    return ::tcflow(m_slave, on ? TCOOFF : TCOON) == 0;
}
