// Start-up benchmark: the station in simulation to its first shown main window, beside a bare Qt
// main window and beside a bare window that loads the station's libraries and draws a menu bar,
// a label and a status text; and the station's start-up over the LAN to an emulated three-phase
// source with the default settings, beside the same start-up with both pauses at 0. Each start
// is a fresh process with the shown probe preloaded (it ends the process once the window is up),
// the kinds in turn, a number of rounds; prints the medians, their ratios, the peak memory of the
// simulation starts, and the pauses one more LAN start held on the wire, read from the emulator's
// traffic log. ./scripts/bench runs it.
//   tarvo_bench_startup [pairs]        (default 9)
#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

constexpr auto kStartBound = std::chrono::seconds(60);
constexpr int kDefaultCmdDelayMs = 20;   // the pause after a command of the default settings

struct Start {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// The environment of a timed start: ours, with the probe preloaded, the offscreen platform, and
// a settings folder (config) and temporary folder of its own, so that neither the user's stored
// link nor a running copy of the station changes what is timed.
QByteArrayList StartEnvironment(const QByteArray &folder, const QByteArray &config)
{
    static const QByteArrayList replaced = {"LD_PRELOAD", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "TMPDIR",
                                            "TARVO_TEST", "TARVO_GPIB_BUS"};
    QByteArrayList env;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!replaced.contains(entry.left(entry.indexOf('='))))
            env << entry;
    }
    env << QByteArray("LD_PRELOAD=" TARVO_SHOWN_PROBE_PATH) << QByteArray("QT_QPA_PLATFORM=offscreen")
        << "XDG_CONFIG_HOME=" + config << "TMPDIR=" + folder;
    return env;
}

Start TimeStart(const char *program, const QByteArrayList &env)
{
    std::vector<char *> envp;
    for (const QByteArray &e : env)
        envp.push_back(const_cast<char *>(e.constData()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    Start result;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;

    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return result;
        if (std::chrono::steady_clock::now() - begin > kStartBound) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    result.peakMiB = usage.ru_maxrss / 1024.0;   // ru_maxrss is in KiB
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

void RemoveInstanceLocks(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("tarvo-*.lock")}, QDir::Files))
        dir.remove(name);
}

// Stores the LAN link to the emulator in the station's settings under config, with the pauses
// after a command and before a reply.
bool StoreLanLink(const QString &config, quint16 port, int cmdDelay, int recDelay)
{
    QDir().mkpath(config + QStringLiteral("/Tarvo"));
    QFile f(config + QStringLiteral("/Tarvo/Tarvo.conf"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("[Interface]\nBus=3\nIPAdress=127.0.0.1\nSocketPort=" + QByteArray::number(port) + "\nCmdDelay="
            + QByteArray::number(cmdDelay) + "\nLANrecDelay=" + QByteArray::number(recDelay) + "\n");
    return true;
}

// Starts the emulator as a three-phase source on a TCP port of its own, its traffic logged to
// log; 0 when it did not start.
quint16 StartEmulator(QProcess &emulator, const QString &log)
{
    emulator.start(QStringLiteral(TARVO_EMULATOR_PATH),
                   {"--firmware", "REV1.70", "--options", "NOUT,ADV", "--set", "phase.count=3", "--phase-mode", "3",
                    "--no-pty", "--no-gpib", "--watch-stdin", "--log", log});
    quint16 port = 0;
    QByteArray out;
    while (emulator.waitForReadyRead(10000)) {
        out += emulator.readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("TCP 127.0.0.1:"))
                port = quint16(line.mid(14).toUInt());
            if (line.trimmed() == "READY")
                return port;
        }
    }
    return 0;
}

// The pacing a start-up's messages held on the wire, read from the emulator's traffic log: the
// commands another message follows, and the time from each to that next message.
struct Pacing {
    int messages = 0;
    int commands = 0;        // followed by another message
    int paced = 0;           // of those, held at least the pause after a command
    double shortestMs = -1;  // the shortest time from a paced command to the next message
};

Pacing ReadPacing(const QString &log, int cmdDelayMs)
{
    Pacing p;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return p;
    QList<QPair<QByteArray, double>> messages;   // message, arrival in ms
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields[0] == "tcp")
            messages.append({fields[1], fields[2].toDouble() / 1000});
    }
    p.messages = int(messages.size());
    for (qsizetype i = 0; i + 1 < messages.size(); ++i) {
        if (messages[i].first.contains('?'))
            continue;
        ++p.commands;
        const double gap = messages[i + 1].second - messages[i].second;
        if (gap >= cmdDelayMs) {
            ++p.paced;
            p.shortestMs = p.shortestMs < 0 ? gap : std::min(p.shortestMs, gap);
        }
    }
    return p;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "No temporary folder for the start-up benchmark.\n");
        return 1;
    }
    const QString path = folder.path();
    const QString trafficLog = path + QStringLiteral("/traffic.log");
    QProcess emulator;
    const quint16 port = StartEmulator(emulator, trafficLog);
    if (port == 0 || !StoreLanLink(path + QStringLiteral("/lan-default"), port, kDefaultCmdDelayMs, 100)
        || !StoreLanLink(path + QStringLiteral("/lan-fast"), port, 0, 0)) {
        std::fprintf(stderr, "The emulator for the LAN start-up did not start.\n");
        return 1;
    }
    const QByteArray tmp = path.toLocal8Bit();
    const QByteArrayList simulation = StartEnvironment(tmp, tmp + "/config");
    const QByteArrayList lanDefault = StartEnvironment(tmp, tmp + "/lan-default");
    const QByteArrayList lanFast = StartEnvironment(tmp, tmp + "/lan-fast");

    struct Kind {
        const char *program;
        const QByteArrayList *env;
        std::vector<double> seconds, peakMiB;
    };
    Kind kinds[] = {{TARVO_PROGRAM_PATH, &simulation, {}, {}},
                    {TARVO_BARE_WINDOW_PATH, &simulation, {}, {}},
                    {TARVO_BARE_LIBRARIES_WINDOW_PATH, &simulation, {}, {}},
                    {TARVO_PROGRAM_PATH, &lanDefault, {}, {}},
                    {TARVO_PROGRAM_PATH, &lanFast, {}, {}}};
    // One start of each first, untimed, so that none pays for reading its files from disk.
    for (int i = -1; i < pairs; ++i) {
        for (Kind &k : kinds) {
            // The probe ends the station without its shut-down, which leaves its single-instance
            // lock behind; a user's start finds none, so neither does a timed one.
            RemoveInstanceLocks(path);
            const Start s = TimeStart(k.program, *k.env);
            if (!s.ok) {
                std::fprintf(stderr, "%s did not show its main window within %lld s.\n", k.program,
                             static_cast<long long>(kStartBound.count()));
                return 1;
            }
            if (i < 0)
                continue;
            k.seconds.push_back(s.seconds);
            k.peakMiB.push_back(s.peakMiB);
        }
    }
    const double station = Median(kinds[0].seconds), bare = Median(kinds[1].seconds),
                 bareLibraries = Median(kinds[2].seconds), lan = Median(kinds[3].seconds),
                 lanFastest = Median(kinds[4].seconds);
    std::printf("Start-up to the first shown window (simulation, median of %d): station %.1f ms, bare Qt window "
                "%.1f ms (ratio %.2f), bare window with the station's libraries, a menu bar, a label and a "
                "status text %.1f ms (ratio %.2f, at most 1.3)\n",
                pairs, station * 1e3, bare * 1e3, station / bare, bareLibraries * 1e3, station / bareLibraries);
    std::printf("Peak memory at start-up (median): station %.1f MiB, bare Qt window %.1f MiB, bare window with "
                "the station's libraries %.1f MiB\n",
                Median(kinds[0].peakMiB), Median(kinds[1].peakMiB), Median(kinds[2].peakMiB));
    std::printf("Start-up over the LAN to an emulated three-phase source (median of %d): default settings "
                "(20 ms after a command, 100 ms before a reply) %.1f ms, both pauses at 0 %.1f ms, ratio %.2f "
                "(at most 1.3)\n",
                pairs, lan * 1e3, lanFastest * 1e3, lan / lanFastest);
    // One more start with the default settings, its messages logged alone: the pauses the pacing
    // holds on the wire are a floor under that start-up which no other work can lower.
    QFile log(trafficLog);
    RemoveInstanceLocks(path);
    if (log.resize(0) && TimeStart(TARVO_PROGRAM_PATH, lanDefault).ok) {
        const Pacing p = ReadPacing(trafficLog, kDefaultCmdDelayMs);
        const double floorMs = p.paced * double(kDefaultCmdDelayMs);
        std::printf("  Pacing on the wire in that start-up (%d messages): %d of the %d commands another message "
                    "follows held %d ms before it (shortest %.1f ms); those pauses alone, %.0f ms, are %.2f x the "
                    "start-up without pauses (the limit leaves room for 0.30)\n",
                    p.messages, p.paced, p.commands, kDefaultCmdDelayMs, p.shortestMs, floorMs,
                    floorMs / (lanFastest * 1e3));
    }
    emulator.closeWriteChannel();   // --watch-stdin: the emulator ends
    emulator.waitForFinished(5000);
    return 0;
}
