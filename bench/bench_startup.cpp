// Start-up benchmark: the station to its first shown main window, in simulation beside a bare Qt
// main window and beside the like-for-like bare window that loads the station's libraries and
// draws a menu bar, a label and a status text; and over the LAN to an emulated three-phase source
// with the default settings beside the same start-up with both pauses at 0 and beside the start-up
// in simulation. Each start is a fresh process with the shown probe preloaded (it ends the process
// once the window is up). A round starts each kind five times, in turns (the order reversed every
// other time, so that the two starts a limit compares always run one right after the other),
// takes the ratio of each such pair and their median; the limits are judged on the medians of the
// rounds' ratios.
// The pacing a LAN start-up with the default settings needs, the commands another message follows
// times the pause after a command, is counted in each round from the emulator's traffic log.
//   tarvo_bench_startup [rounds]        (default 11, at least 9)
#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

#include "Rounds.h"

extern char **environ;

namespace {

constexpr auto kStartBound = std::chrono::seconds(60);
constexpr int kDefaultCmdDelayMs = 20;   // the pause after a command of the default settings
constexpr int kStartsARound = 5;

struct Start {
    double seconds = 0;
    double peakMiB = 0;
    long pageFaults = 0;   // minor and major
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
    result.pageFaults = usage.ru_minflt + usage.ru_majflt;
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

// The commands of a start-up's messages that another message follows, each of which owes the
// source the pause after a command, read from the emulator's traffic log from offset on.
int PacedCommands(const QString &log, qint64 offset, int *messages)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return -1;
    QList<QByteArray> received;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields[0] == "tcp")
            received << fields[1];
    }
    *messages = int(received.size());
    int paced = 0;
    for (qsizetype i = 0; i + 1 < received.size(); ++i)
        if (!received[i].contains('?'))
            ++paced;
    return paced;
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(9, std::atoi(argv[1])) : 11;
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

    // In this order (or the other way round) each pair a limit compares starts one right after
    // the other.
    enum { Bare, BareLibraries, Station, LanFast, LanDefault, Kinds };
    struct Kind {
        const char *program;
        const QByteArrayList *env;
        RoundValues seconds, peakMiB, pageFaults;
    };
    Kind kinds[Kinds] = {{TARVO_BARE_WINDOW_PATH, &simulation, {}, {}, {}},
                         {TARVO_BARE_LIBRARIES_WINDOW_PATH, &simulation, {}, {}, {}},
                         {TARVO_PROGRAM_PATH, &simulation, {}, {}, {}},
                         {TARVO_PROGRAM_PATH, &lanFast, {}, {}, {}},
                         {TARVO_PROGRAM_PATH, &lanDefault, {}, {}, {}}};
    RoundValues faultRatio, timeRatio, pacedRatio, lanRatio, pacing;
    int messages = 0;
    // One start of each first, untimed, so that none pays for reading its files from disk.
    for (int r = -1; r < rounds; ++r) {
        // Each kind starts kStartsARound times a round, the kinds in turns; each time gives the
        // ratios of the pairs, and the round takes their medians.
        RoundValues seconds[Kinds], peakMiB[Kinds], pageFaults[Kinds], faults, times, paced, lan, counted;
        for (int rep = 0; rep < (r < 0 ? 1 : kStartsARound); ++rep) {
            Start starts[Kinds];
            int commands = -1;
            for (int i = 0; i < Kinds; ++i) {
                const int k = (r + rep) % 2 == 0 ? i : Kinds - 1 - i;
                // The probe ends the station without its shut-down, which leaves its
                // single-instance lock behind; a user's start finds none, so neither does a
                // timed one.
                RemoveInstanceLocks(path);
                const qint64 logOffset = QFileInfo(trafficLog).size();
                starts[k] = TimeStart(kinds[k].program, *kinds[k].env);
                if (!starts[k].ok) {
                    std::fprintf(stderr, "%s did not show its main window within %lld s.\n", kinds[k].program,
                                 static_cast<long long>(kStartBound.count()));
                    return 1;
                }
                if (k == LanDefault)
                    commands = PacedCommands(trafficLog, logOffset, &messages);
            }
            if (commands < 0) {
                std::fprintf(stderr, "The emulator's traffic log could not be read.\n");
                return 1;
            }
            for (int k = 0; k < Kinds; ++k) {
                seconds[k].add(starts[k].seconds);
                peakMiB[k].add(starts[k].peakMiB);
                pageFaults[k].add(double(starts[k].pageFaults));
            }
            const double pacingS = commands * kDefaultCmdDelayMs * 1e-3;
            counted.add(commands);
            faults.add(double(starts[Station].pageFaults) / double(starts[BareLibraries].pageFaults));
            times.add(starts[Station].seconds / starts[BareLibraries].seconds);
            paced.add(starts[LanDefault].seconds / (starts[LanFast].seconds + pacingS));
            lan.add(starts[LanFast].seconds / starts[Station].seconds);
        }
        if (r < 0)
            continue;
        for (int k = 0; k < Kinds; ++k) {
            kinds[k].seconds.add(seconds[k].median());
            kinds[k].peakMiB.add(peakMiB[k].median());
            kinds[k].pageFaults.add(pageFaults[k].median());
        }
        pacing.add(counted.median());
        faultRatio.add(faults.median());
        timeRatio.add(times.median());
        pacedRatio.add(paced.median());
        lanRatio.add(lan.median());
    }
    const auto ms = [](const RoundValues &v) { return FormatSeconds(v.median()); };
    std::printf("Start-up benchmarks, %d rounds of %d starts of each kind; a ratio is taken of the two starts it "
                "compares, one right after the other, a round's is the median of its ratios, and a limit is judged on "
                "the median of the rounds'\n",
                rounds, kStartsARound);
    PrintLimit("Start-up in simulation to the first shown window, page faults: station "
                   + std::to_string(long(kinds[Station].pageFaults.median())) + ", bare window with the station's "
                   "libraries, a menu bar, a label and a status text " + std::to_string(long(kinds[BareLibraries].pageFaults.median()))
                   + " (time: station " + ms(kinds[Station].seconds) + ", that bare window " + ms(kinds[BareLibraries].seconds)
                   + ", ratio per round " + timeRatio.withSpread() + "; bare Qt window " + ms(kinds[Bare].seconds) + ")",
               faultRatio, 1.3);
    std::printf("Peak memory at start-up (median): station %.1f MiB, bare Qt window %.1f MiB, bare window with "
                "the station's libraries %.1f MiB\n",
                kinds[Station].peakMiB.median(), kinds[Bare].peakMiB.median(), kinds[BareLibraries].peakMiB.median());
    PrintLimit("Start-up over the LAN to an emulated three-phase source with the default settings (20 ms after a "
                   "command, 100 ms before a reply): " + ms(kinds[LanDefault].seconds) + " against the same start-up "
                   "with both pauses at 0, " + ms(kinds[LanFast].seconds) + ", plus its paced commands x 20 ms ("
                   + std::to_string(long(pacing.median())) + " of " + std::to_string(messages) + " messages, counted "
                   "from the traffic of each round)",
               pacedRatio, 1.1);
    PrintLimit("Start-up over the LAN with both pauses at 0: " + ms(kinds[LanFast].seconds)
                   + " against the start-up in simulation, " + ms(kinds[Station].seconds),
               lanRatio, 1.2);
    emulator.closeWriteChannel();   // --watch-stdin: the emulator ends
    emulator.waitForFinished(5000);
    return 0;
}
