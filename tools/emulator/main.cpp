// Instrument emulator: plays the AC source (and the bus's oscilloscope and multimeter) for the
// station's tests and for bench work without hardware.
//
// On start it prints one line per endpoint, then READY:
//   TCP 127.0.0.1:<port>        the source's LAN port
//   PTY <slave path>            the source's serial port
//   GPIB 127.0.0.1:<port>       the emulated GPIB bus
//   CONTROL 127.0.0.1:<port>    the control channel (Control.h)
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <vector>
#include <unistd.h>

#include "Control.h"
#include "Endpoints.h"
#include "Instrument.h"
#include "Profile.h"
#include "Traffic.h"

namespace {

// Prints the text on standard error after the program's name and ends the process at once with
// status 2, so no step after a failed one runs; every start-up error below goes through it.
void fail(const QString &text)
{
    QTextStream(stderr) << "tarvo-emulator: " << text << Qt::endl;
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvo-emulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Emulated AC source, oscilloscope and multimeter."));
    parser.addHelpOption();
    // Each option with a fourth value, the three ports, answer-delay and line-speed, defaults to
    // "0", so value() gives "0" when it is not set; the options without a value name are flags.
    const QList<QCommandLineOption> options = {
        {"profile", "Profile file of key = value lines.", "file"},
        {"set", "Sets one profile key (repeatable).", "key=value"},
        {"model", "Model name.", "name"},
        {"serial", "Serial number.", "text"},
        {"firmware", "Firmware field of the identity, e.g. REV1.70.", "text"},
        {"idn", "Whole *IDN? answer.", "text"},
        {"options", "Comma list of *opt? words.", "words"},
        {"phase-mode", "1 single-phase, 3 multi-phase output.", "n"},
        {"gpib-address", "The source's GPIB address.", "n"},
        {"scope-address", "The oscilloscope's GPIB address (0: none).", "n"},
        {"meter-address", "The multimeter's GPIB address (0: none).", "n"},
        {"tcp-port", "TCP port of the source (0: chosen).", "port", "0"},
        {"gpib-port", "TCP port of the emulated bus (0: chosen).", "port", "0"},
        {"control-port", "TCP port of the control channel (0: chosen).", "port", "0"},
        {"no-tcp", "No TCP endpoint."},
        {"no-pty", "No pseudo-terminal."},
        {"no-gpib", "No emulated GPIB bus."},
        {"log", "Appends the traffic log, each message with its arrival time, to a file.", "file"},
        {"answer-delay", "Every reply comes this many ms late (a slow source).", "ms", "0"},
        {"line-speed", "The serial line takes the station's bytes at most this fast (0: at once).", "bytes/s", "0"},
        {"watch-stdin", "Ends when standard input closes (the starting process went away)."},
    };
    parser.addOptions(options);
    parser.process(app);

    // The profile file is read first, then each --set in order, then the shortcut options, so the
    // last setting of a key wins: a profile with model = A, run with --model B, ends up with model
    // B.
    Profile profile;
    QString error;
    if (parser.isSet("profile") && !profile.loadFile(parser.value("profile"), &error))
        fail(error);
    for (const QString &kv : parser.values("set")) {
        const int eq = kv.indexOf('=');
        // A result of 0 or less catches both a missing '=' (indexOf gives -1) and an empty key
        // ("=5" gives 0); "a=" sets a to an empty value, and "a=b=c" sets a to "b=c".
        if (eq <= 0)
            fail(QStringLiteral("--set wants key=value, got ") + kv);
        profile.set(kv.left(eq), kv.mid(eq + 1));
    }
    const QList<QPair<QString, QString>> shortcuts = {
        {"model", "model"}, {"serial", "serial"}, {"firmware", "firmware"}, {"idn", "idn"},
        {"options", "options"}, {"phase-mode", "phase.mode"}, {"gpib-address", "gpib.address"},
        {"scope-address", "scope.address"}, {"meter-address", "meter.address"}};
    for (const auto &s : shortcuts)
        if (parser.isSet(s.first))
            profile.set(s.second, parser.value(s.first));
    if (parser.isSet("log") && !TrafficLog::instance().setFile(parser.value("log")))
        fail(QStringLiteral("cannot write the traffic log ") + parser.value("log"));

    {
        bool ok = false;
        // toInt fails on text that is not a whole number, so "abc" ends the program with status 2,
        // as does a negative value.
        const int answerDelay = parser.value("answer-delay").toInt(&ok);
        if (!ok || answerDelay < 0)
            fail(QStringLiteral("--answer-delay wants milliseconds, got ") + parser.value("answer-delay"));
        Faults::instance().setAnswerDelay(answerDelay);
    }
    bool lineSpeedOk = false;
    // The line speed is only checked here; it is handed to the serial port once that port is open,
    // and with --no-pty it goes nowhere.
    const int lineSpeed = parser.value("line-speed").toInt(&lineSpeedOk);
    if (!lineSpeedOk || lineSpeed < 0)
        fail(QStringLiteral("--line-speed wants bytes a second, got ") + parser.value("line-speed"));

    EmulatorParts parts;
    parts.profile = &profile;
    // The instruments live as long as the program; the endpoints and the control channel only
    // refer to them.
    std::vector<std::unique_ptr<Instrument>> instruments;
    // Each instrument is built on the same profile and owned by the vector; the pointer it returns
    // stays valid as the vector grows, since growing moves the unique_ptr and not the Instrument.
    auto own = [&instruments, &profile](int kind) {
        instruments.push_back(std::make_unique<Instrument>(kind, profile));
        return instruments.back().get();
    };
    // The source always exists, even with every endpoint turned off, so the control channel always
    // finds a "source" instrument.
    Instrument *source = own(KIND_SOURCE);
    parts.instruments.insert("source", source);
    QTextStream out(stdout);

    if (!parser.isSet("no-tcp")) {
        parts.tcp = new TcpEndpoint(*source, &app);
        // toUShort gives 0 for text that is not a number or is above 65535, and 0 asks for a
        // chosen port rather than failing.
        if (!parts.tcp->listen(parser.value("tcp-port").toUShort(), &error))
            fail(error);
        // The lines go out in the order TCP, PTY, GPIB, CONTROL and then READY, each flushed by
        // endl, so a starting process can read every port before READY.
        out << "TCP 127.0.0.1:" << parts.tcp->port() << Qt::endl;
    }
    if (!parser.isSet("no-pty")) {
        parts.pty = new PtyEndpoint(*source, &app);
        if (!parts.pty->open(&error))
            fail(error);
        out << "PTY " << parts.pty->slavePath() << Qt::endl;
        parts.pty->setLineSpeed(lineSpeed);
    }
    if (!parser.isSet("no-gpib")) {
        parts.gpib = new GpibBus(&app);
        // The source takes gpib.address (1 when unset); the scope and the meter exist only on the
        // bus, and only when their addresses are above 0.
        parts.gpib->attach(profile.integer("gpib.address", 1), source);
        const int scopeAddress = profile.integer("scope.address", 0);
        if (scopeAddress > 0) {
            Instrument *scope = own(KIND_SCOPE);
            parts.instruments.insert("scope", scope);
            parts.gpib->attach(scopeAddress, scope);
        }
        const int meterAddress = profile.integer("meter.address", 0);
        if (meterAddress > 0) {
            Instrument *meter = own(KIND_METER);
            // The meter gets the source instrument as its source.
            meter->source = source;
            parts.instruments.insert("meter", meter);
            parts.gpib->attach(meterAddress, meter);
        }
        if (!parts.gpib->listen(parser.value("gpib-port").toUShort(), &error))
            fail(error);
        out << "GPIB 127.0.0.1:" << parts.gpib->port() << Qt::endl;
    }
    // The control channel gets the endpoint pointers as they stand; an endpoint turned off by a
    // --no- option is still null there.
    auto *control = new ControlChannel(parts, &app);
    if (!control->listen(parser.value("control-port").toUShort(), &error))
        fail(error);
    out << "CONTROL 127.0.0.1:" << control->port() << Qt::endl;

    if (parser.isSet("watch-stdin")) {
        auto *stdinWatch = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(stdinWatch, &QSocketNotifier::activated, &app, [stdinWatch] {
            char buf[256];
            // A read of 0 bytes (end of file) or an error stops the event loop, while any other
            // input is read and dropped; the notifier is turned off first, since a closed input
            // stays readable and would fire again.
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) {
                stdinWatch->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    }

    out << "READY" << Qt::endl;
    const int rc = app.exec();
    // The endpoints and the control channel refer to the instruments: they go first.
    delete control;
    // Deleting a null pointer does nothing, so an endpoint that was turned off needs no check.
    delete parts.tcp;
    delete parts.pty;
    delete parts.gpib;
    return rc;
}
