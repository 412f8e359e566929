// Benchmarks of the link: the station's query round trip on each link beside a raw client of our
// own on the same emulator endpoint, the options-and-limits and steady-state read-backs as a
// whole, a three-phase harmonic analysis and waveform capture over the LAN with the default
// settings against their limit (the fixed waits their messages hold plus twice the raw client's
// replay of those messages) and beside the same windows' own work without a link, the processor
// time of the pause before a LAN reply and of a wait that processes window events, and the
// decoding of sample arrays.
// Ends with one line per figure. ./scripts/bench runs it; Google Benchmark's own flags
// (--benchmark_filter=..., --benchmark_repetitions=...) pass through.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSummary.h"
#include "RawClients.h"
#include "link/CommandLayer.h"
#include "link/Pacing.h"
#include "link/SampleArrays.h"
#include "link/SourceQueries.h"
#include "link/SourceTestLink.h"
#include "link/Waits.h"
#include "measure/Globals.h"
#include "measure/TraceRules.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "measure/WaveformDisplayWindow.h"

namespace {

Emulator *s_emu = nullptr;

const QString kQuery = QStringLiteral("freq?");
constexpr int kQueryTimeoutSeconds = 2;
constexpr int kBaud115200 = 4;   // index of 115200 baud in the station's rate table
constexpr int kModel = 1;        // the emulator's model below, as the station numbers it
constexpr int kRepetitions = 5;

struct Link {
    int kind;
    const char *key;    // in the benchmark names
    const char *name;   // in the summary
};
const Link kLinks[] = {{IF_LAN, "lan", "LAN"}, {IF_SERIAL, "serial", "Serial (115200 baud)"}, {IF_GPIB, "gpib", "GPIB"}};

// Opens the station's link of kind to the emulator with no pacing and no pause before a reply.
bool OpenStationLink(benchmark::State &state, int kind)
{
    ResetSourceTestLinks();
    gBaudIndex = kBaud115200;
    if (!ConnectSourceLink(*s_emu, kind)) {
        state.SkipWithError("the station's link to the emulator did not open");
        return false;
    }
    gCmdDelay = 0;
    gLanRecDelay = 0;
    gModelIndex = kModel;
    gFirmwareRevision = 1.7f;
    s_emu->clearTraffic();
    return true;
}

constexpr int kDefaultCmdDelayMs = 20;

// What the measurement windows know of a three-phase source at 400 Hz with its output on.
void PrepareThreePhaseWindows()
{
    ResetMeasureGlobals();
    gWaveGraphSettings.BufferSize = 8;   // the most the window offers for hexadecimal arrays
    gSteadyState.ThreePhase = 1;
    gSteadyState.Frequency = 400;
    gSteadyState.OutputOn = 1;
    gSourceLimits.PhaseCAngle = 120;
    gSourceLimits.MinFrequency = 45;
}

// Opens the station's LAN link to the emulator with the default settings: 20 ms after a command,
// 100 ms before a reply, hexadecimal arrays as start-up chooses for the LAN, a three-phase source.
bool OpenDefaultLan(benchmark::State &state)
{
    if (!OpenStationLink(state, IF_LAN))
        return false;
    gCmdDelay = kDefaultCmdDelayMs;
    gLanRecDelay = 100;
    SetLanTimeout(2000);
    gArrayAscii = -1;
    s_emu->ask(QStringLiteral("source"), QStringLiteral("meas:array:mode asc;:inst:coup all;:volt 115;:freq 400;:outp 1"));
    PrepareThreePhaseWindows();
    s_emu->clearTraffic();
    return true;
}

// The same windows without a link: they make their data up, and what they take is their own
// work (status texts, tables, graph), with no source conversation at all.
void OpenSimulation()
{
    ResetSourceTestLinks();
    gModelIndex = kModel;
    gFirmwareRevision = 1.7f;
    gArrayAscii = -1;
    PrepareThreePhaseWindows();
}

// Opens what a window benchmark runs against: the LAN link with the default settings, or none.
bool OpenSource(benchmark::State &state, bool simulated)
{
    if (!simulated)
        return OpenDefaultLan(state);
    OpenSimulation();
    return true;
}

// What the source received during one pass of a benchmark, for the raw client to replay, and the
// fixed waits it held, counted from those messages: the pause after each command that another
// message follows, and after each trigger of the digitiser its record time instead (the record
// is longer than the pause, which it covers).
struct Conversation {
    QList<QByteArray> messages;
    int commands = 0;      // messages without a "?"
    int pauses = 0;        // commands another message follows, triggers left out
    int triggers = 0;      // "init:seq3": the record starts
    double recordS = 0;    // the digitiser's record time after one trigger
    double fixedWaitS() const { return pauses * kDefaultCmdDelayMs * 1e-3 + triggers * recordS; }
};
Conversation s_harmonics, s_capture;

Conversation Recorded(double recordS = 0)
{
    Conversation c;
    c.recordS = recordS;
    const QStringList traffic = s_emu->traffic(QStringLiteral("tcp"));
    for (qsizetype i = 0; i < traffic.size(); ++i) {
        const QString &m = traffic[i];
        c.messages << m.toLatin1();
        if (m.contains(QLatin1Char('?')))
            continue;
        ++c.commands;
        if (m.trimmed().compare(QLatin1String("init:seq3"), Qt::CaseInsensitive) == 0)
            ++c.triggers;
        else if (i + 1 < traffic.size())
            ++c.pauses;
    }
    return c;
}

template <typename T> T *Control(QWidget *window, const QString &name)
{
    return window->findChild<T *>(name);
}

// Lets window events run until done() or ms have passed; false when they passed.
bool RunEventsUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------------------------

// The harmonic analysis window's Meas. on phases A, B and C in turn, against the emulator or, with
// simulated, on data the window makes up.
void HarmonicAnalysis(benchmark::State &state, bool simulated)
{
    if (!OpenSource(state, simulated))
        return;
    auto *w = new HarmonicAnalysisWindow;
    w->show();
    QPushButton *measure = Control<QPushButton>(w, QStringLiteral("cmdMeas"));
    const auto analyse = [w, measure] {
        for (int phase = 0; phase < 3; ++phase) {
            Control<QRadioButton>(w, QStringLiteral("optPhs_%1").arg(phase))->click();
            measure->click();
        }
    };
    // One pass untimed: the window's first drawing of its grids and graph loads fonts and
    // builds caches once per program.
    analyse();
    s_emu->clearTraffic();
    for (auto _ : state) {
        analyse();
        // What the window has still to paint is part of the analysis the user sees.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (simulated)
            continue;
        state.PauseTiming();
        s_harmonics = Recorded();
        s_emu->clearTraffic();
        state.ResumeTiming();
    }
    delete w;
    ResetSourceTestLinks();
}

// The waveform display's acquisition of "3 Phs Voltage": one armed record, three fetches; with
// simulated, three traces the window makes up.
void WaveformCapture(benchmark::State &state, bool simulated)
{
    if (!OpenSource(state, simulated))
        return;
    auto *w = new WaveformDisplayWindow;
    w->show();
    w->activateWindow();
    QComboBox *parameter = Control<QComboBox>(w, QStringLiteral("cmbParam"));
    QAction *acquire = w->findChild<QAction *>(QStringLiteral("tb-wavemeas"));
    if (!RunEventsUntil([parameter] { return parameter->count() > 4; }, 5000) || !acquire) {
        state.SkipWithError("the waveform display did not open");
        delete w;
        return;
    }
    parameter->setCurrentIndex(4);
    const auto capture = [w, acquire] {
        acquire->trigger();
        return RunEventsUntil([w] { return !w->AcquisitionRunning(); }, 30000);
    };
    // One capture untimed, as for the harmonic analysis: the first drawing pays once per program.
    if (!capture()) {
        state.SkipWithError("the acquisition did not end");
        delete w;
        return;
    }
    s_emu->clearTraffic();
    for (auto _ : state) {
        const double recordS = CaptureWaitMs(gWaveAcquisition.Period, gSourceLimits.MinFrequency) / 1000.0;
        if (!capture()) {
            state.SkipWithError("the acquisition did not end");
            break;
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (simulated)
            continue;
        state.PauseTiming();
        s_capture = Recorded(recordS);
        s_emu->clearTraffic();
        state.ResumeTiming();
    }
    delete w;
    ResetSourceTestLinks();
}

// The same messages through the station's command layer with the default settings, without the
// window: what the link costs, apart from the window's own drawing and event handling.
void LayerReplay(benchmark::State &state, const Conversation *recorded)
{
    if (recorded->messages.isEmpty()) {
        state.SkipWithError("the station's run recorded nothing to replay");
        return;
    }
    if (!OpenDefaultLan(state))
        return;
    for (auto _ : state) {
        for (const QByteArray &m : recorded->messages) {
            const QString message = QString::fromLatin1(m);
            if (!m.contains('?'))
                SendCommand(0, message);
            else if (QuerySource(0, message, 4).isEmpty())
                state.SkipWithError("a replayed query got no reply");
        }
    }
    ResetSourceTestLinks();
}

// The raw client's replay of what the source received in one pass of a station benchmark.
void RawReplay(benchmark::State &state, const Conversation *recorded)
{
    if (recorded->messages.isEmpty()) {
        state.SkipWithError("the station's run recorded nothing to replay");
        return;
    }
    ResetSourceTestLinks();
    const std::unique_ptr<RawClient> client = OpenRawClient(*s_emu, IF_LAN);
    if (!client) {
        state.SkipWithError("the raw client did not reach the emulator");
        return;
    }
    for (auto _ : state) {
        if (!client->replay(recorded->messages)) {
            state.SkipWithError("a replayed query got no reply");
            break;
        }
    }
}

void StationQuery(benchmark::State &state, int kind)
{
    if (!OpenStationLink(state, kind))
        return;
    for (auto _ : state) {
        const QString reply = QuerySource(0, kQuery, kQueryTimeoutSeconds);
        if (reply.isEmpty()) {
            state.SkipWithError("the station's query got no reply");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    ResetSourceTestLinks();
}

void RawQuery(benchmark::State &state, int kind)
{
    // The station's own link is closed: on the serial line two readers would share the replies.
    ResetSourceTestLinks();
    const std::unique_ptr<RawClient> client = OpenRawClient(*s_emu, kind);
    if (!client) {
        state.SkipWithError("the raw client did not reach the emulator");
        return;
    }
    const QByteArray query = kQuery.toLatin1();
    for (auto _ : state) {
        const QByteArray reply = client->ask(query);
        if (reply.isEmpty()) {
            state.SkipWithError("the raw client's query got no reply");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}

void ReadBack(benchmark::State &state, int kind, void (*query)(int))
{
    if (!OpenStationLink(state, kind))
        return;
    for (auto _ : state) {
        query(kModel);
        s_emu->clearTraffic();   // the emulator's log would grow with every pass
    }
    ResetSourceTestLinks();
}

// A LAN query with the default settings (20 ms after a command, 100 ms before a reply), also by
// the process's own processor clock: the reply is taken as soon as it is in, and the waits sleep.
void LanQueryDefaults(benchmark::State &state)
{
    if (!OpenStationLink(state, IF_LAN))
        return;
    gCmdDelay = 20;
    gLanRecDelay = 100;
    for (auto _ : state) {
        if (QuerySource(0, kQuery, kQueryTimeoutSeconds).isEmpty()) {
            state.SkipWithError("the station's query got no reply");
            break;
        }
    }
    ResetSourceTestLinks();
}

// The pause owed after a command, slept out before the next message: on a busy machine the
// thread wakes late, which every pause of a conversation pays.
void SourcePause(benchmark::State &state)
{
    for (auto _ : state) {
        OweSourcePause(20);
        PayOwedSourcePause();
    }
}

// A wait that keeps the window answering (Stop, Abort) while a test step runs its course.
void EventWait(benchmark::State &state)
{
    for (auto _ : state)
        WaitSeconds(0.1f);
}

// A block reply of blocks 256-sample blocks as the source sends it: binary (4 bytes a sample,
// most significant first) or hexadecimal (8 digits a sample).
QByteArray ArrayReply(int blocks, bool hex)
{
    QByteArray data;
    for (int i = 0; i < blocks * kSamplesPerBlock; ++i) {
        const float sample = 325.0f * std::sin(float(i) * 0.0245f);
        quint32 bits;
        std::memcpy(&bits, &sample, sizeof bits);
        if (hex) {
            data += QByteArray::number(bits, 16).rightJustified(8, '0').toUpper();
        } else {
            char bytes[4];
            qToBigEndian(bits, bytes);
            data += QByteArray(bytes, 4);
        }
    }
    const QByteArray length = QByteArray::number(data.size());
    return '#' + QByteArray::number(length.size()) + length + data;
}

void DecodeArray(benchmark::State &state, int blocks, bool hex)
{
    const QByteArray reply = ArrayReply(blocks, hex);
    std::vector<float> samples(size_t(blocks) * kSamplesPerBlock);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeArrayReply(reply, hex, samples));
        benchmark::ClobberMemory();
    }
}

// ---------------------------------------------------------------------------------------------
// Registration and summary
// ---------------------------------------------------------------------------------------------

std::string Name(const char *what, const Link &link)
{
    return std::string(what) + '/' + link.key;
}

void Register()
{
    for (const Link &link : kLinks) {
        const int kind = link.kind;
        benchmark::RegisterBenchmark(Name("station_query", link).c_str(), StationQuery, kind)
            ->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
        benchmark::RegisterBenchmark(Name("raw_query", link).c_str(), RawQuery, kind)
            ->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
    }
    for (const Link &link : kLinks) {
        benchmark::RegisterBenchmark(Name("query_limits", link).c_str(), ReadBack, link.kind, &QueryLimits)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
        benchmark::RegisterBenchmark(Name("query_steady_state", link).c_str(), ReadBack, link.kind, &QuerySteadyState)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();
    }
    // Each window's run first: the replays take the messages it recorded.
    const std::pair<std::string, std::pair<void (*)(benchmark::State &, bool), const Conversation *>> conversations[] = {
        {"harmonics_3_phases", {HarmonicAnalysis, &s_harmonics}}, {"capture_3_phases", {WaveformCapture, &s_capture}}};
    for (const auto &[key, run] : conversations) {
        benchmark::RegisterBenchmark((key + "/station").c_str(), run.first, false)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly();
        benchmark::RegisterBenchmark((key + "/window").c_str(), run.first, true)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly();
        using Replay = void (*)(benchmark::State &, const Conversation *);
        for (const auto &[what, replay] : {std::pair<const char *, Replay>{"/layer", LayerReplay},
                                           std::pair<const char *, Replay>{"/raw", RawReplay}})
            benchmark::RegisterBenchmark((key + what).c_str(), replay, run.second)
                ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
    }
    benchmark::RegisterBenchmark("lan_query_default_settings", LanQueryDefaults)
        ->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(kRepetitions)
        ->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("source_pause_20ms", SourcePause)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("event_wait_100ms", EventWait)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(10)
        ->Repetitions(3)->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("decode/binary_16_blocks", DecodeArray, 16, false)
        ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("decode/hex_8_blocks", DecodeArray, 8, true)
        ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
}

void PrintSummary(const BenchSummary &summary)
{
    BenchFigure station, raw, f;
    for (const Link &link : kLinks) {
        if (summary.figure(Name("station_query", link), station) && summary.figure(Name("raw_query", link), raw))
            std::printf("%s query round trip: station %s, raw client %s, ratio %.2f%s\n", link.name,
                        FormatSeconds(station.realSeconds).c_str(), FormatSeconds(raw.realSeconds).c_str(),
                        station.realSeconds / raw.realSeconds, link.kind == IF_LAN ? " (at most 1.2)" : "");
    }
    // With the default pauses: the station's cost of a LAN query against the raw client's.
    if (summary.figure("lan_query_default_settings", station) && summary.figure(Name("raw_query", kLinks[0]), raw)) {
        std::printf("LAN query round trip with the default settings (20 ms after a command, 100 ms before "
                    "a reply): station %s (processor time %s), raw client %s, ratio %.2f (at most 1.5)\n",
                    FormatSeconds(station.realSeconds).c_str(), FormatSeconds(station.cpuSeconds).c_str(),
                    FormatSeconds(raw.realSeconds).c_str(), station.realSeconds / raw.realSeconds);
    }
    for (const Link &link : kLinks) {
        if (summary.figure(Name("query_limits", link), f))
            std::printf("%s QueryLimits: %s\n", link.name, FormatSeconds(f.realSeconds).c_str());
        if (summary.figure(Name("query_steady_state", link), f))
            std::printf("%s QuerySteadyState: %s\n", link.name, FormatSeconds(f.realSeconds).c_str());
    }
    // A 20 ms pause as this machine sleeps it.
    BenchFigure pause;
    const bool pauseMeasured = summary.figure("source_pause_20ms", pause);
    if (pauseMeasured)
        std::printf("The 20 ms pause after a command, slept: %s\n", FormatSeconds(pause.realSeconds).c_str());
    // The limit of a window's run: the fixed waits its messages hold (Conversation) plus twice the
    // raw client's replay of them.
    const auto conversation = [&](const char *what, const char *key, const Conversation &c) {
        BenchFigure station, window, layer, raw;
        if (!summary.figure(std::string(key) + "/station", station) || !summary.figure(std::string(key) + "/raw", raw))
            return;
        const double fixed = c.fixedWaitS();
        const double limit = fixed + 2 * raw.realSeconds;
        std::string waits = std::to_string(c.pauses) + " pauses of " + std::to_string(kDefaultCmdDelayMs)
                            + " ms after a command another message follows";
        if (c.triggers > 0)
            waits += ", " + std::to_string(c.triggers) + " record of " + FormatSeconds(c.recordS) + " after the trigger";
        std::printf("%s (LAN, default settings, %lld messages, %d commands): station %s against the limit %s = fixed "
                    "waits %s (%s) + 2 x the raw client's replay %s: %s; station less the fixed waits against the "
                    "replay: %.2f (at most 2)\n",
                    what, static_cast<long long>(c.messages.size()), c.commands, FormatSeconds(station.realSeconds).c_str(),
                    FormatSeconds(limit).c_str(), FormatSeconds(fixed).c_str(), waits.c_str(),
                    FormatSeconds(raw.realSeconds).c_str(), station.realSeconds <= limit ? "met" : "NOT met",
                    (station.realSeconds - fixed) / raw.realSeconds);
        if (pauseMeasured && c.pauses > 0) {
            const double slept = c.pauses * pause.realSeconds + c.triggers * c.recordS;
            std::printf("  with the pauses as this machine sleeps them (%s): %.2f\n", FormatSeconds(slept).c_str(),
                        (station.realSeconds - slept) / raw.realSeconds);
        }
        // The layer replays without the record wait: there the trigger owes its pause too.
        const double layerWaits = (c.pauses + c.triggers) * kDefaultCmdDelayMs * 1e-3;
        if (summary.figure(std::string(key) + "/layer", layer))
            std::printf("  the same messages through the station's command layer, without the window: %s; less "
                        "its pauses, against the replay: %.2f\n",
                        FormatSeconds(layer.realSeconds).c_str(), (layer.realSeconds - layerWaits) / raw.realSeconds);
        if (summary.figure(std::string(key) + "/window", window))
            std::printf("  the window's own work without a link (data made up, no message sent): %s, %.2f x the "
                        "replay\n",
                        FormatSeconds(window.realSeconds).c_str(), window.realSeconds / raw.realSeconds);
    };
    conversation("Three-phase harmonic analysis", "harmonics_3_phases", s_harmonics);
    conversation("Three-phase waveform capture", "capture_3_phases", s_capture);
    if (summary.figure("event_wait_100ms", f))
        std::printf("A 100 ms WaitSeconds (window events processed): %s, processor time %s (at most 2 ms)\n",
                    FormatSeconds(f.realSeconds).c_str(), FormatSeconds(f.cpuSeconds).c_str());
    if (summary.figure("decode/binary_16_blocks", f))
        std::printf("Decoding a 16-block binary sample array (4096 samples): %s\n", FormatSeconds(f.realSeconds).c_str());
    if (summary.figure("decode/hex_8_blocks", f))
        std::printf("Decoding an 8-block hexadecimal sample array (2048 samples): %s\n",
                    FormatSeconds(f.realSeconds).c_str());
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    // The station's dialogs and stored settings go to their test seams: a benchmark must neither
    // wait for a click nor touch the user's settings.
    qputenv("TARVO_TEST", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Emulator emu({"--firmware", "REV1.70", "--options", "NOUT,ADV", "--set", "phase.count=3", "--phase-mode", "3"});
    if (!emu.start()) {
        std::fprintf(stderr, "The emulator did not start: %s\n", qPrintable(emu.errorText()));
        return 1;
    }
    s_emu = &emu;
    Register();
    BenchSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    PrintSummary(summary);
    benchmark::Shutdown();
    return 0;
}
