// Start-up benchmark: the station in simulation to its first shown main window, beside a bare Qt
// main window. Each start is a fresh process with the shown probe preloaded (it ends the process
// once the window is up), the two alternately, a number of pairs; prints the medians, their
// ratio, and the peak memory of each. ./scripts/bench runs it.
//   tarvo_bench_startup [pairs]        (default 9)
#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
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

struct Start {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// The environment of a timed start: ours, with the probe preloaded, the offscreen platform, and
// a settings and temporary folder of its own, so that neither the user's stored link nor a
// running copy of the station changes what is timed.
QByteArrayList StartEnvironment(const QByteArray &folder)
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
        << "XDG_CONFIG_HOME=" + folder + "/config" << "TMPDIR=" + folder;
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
    const QByteArrayList env = StartEnvironment(folder.path().toLocal8Bit());

    std::vector<double> station, bare, stationMiB, bareMiB;
    // One start of each first, untimed, so that neither pays for reading its files from disk.
    for (int i = -1; i < pairs; ++i) {
        // The probe ends the station without its shut-down, which leaves its single-instance lock
        // behind; a user's start finds none, so neither does a timed one.
        RemoveInstanceLocks(folder.path());
        const Start s = TimeStart(TARVO_PROGRAM_PATH, env);
        const Start b = TimeStart(TARVO_BARE_WINDOW_PATH, env);
        if (!s.ok || !b.ok) {
            std::fprintf(stderr, "%s did not show its main window within %lld s.\n",
                         !s.ok ? TARVO_PROGRAM_PATH : TARVO_BARE_WINDOW_PATH,
                         static_cast<long long>(kStartBound.count()));
            return 1;
        }
        if (i < 0)
            continue;
        station.push_back(s.seconds);
        bare.push_back(b.seconds);
        stationMiB.push_back(s.peakMiB);
        bareMiB.push_back(b.peakMiB);
    }
    const double s = Median(station), b = Median(bare);
    std::printf("Start-up to the first shown window (simulation, median of %d): station %.1f ms, "
                "bare Qt window %.1f ms, ratio %.2f (at most 1.5)\n",
                pairs, s * 1e3, b * 1e3, s / b);
    std::printf("Peak memory at start-up (median): station %.1f MiB, bare Qt window %.1f MiB\n",
                Median(stationMiB), Median(bareMiB));
    return 0;
}
