// Benchmarks of the link: the station's query round trip on each link beside a raw client of our
// own on the same emulator endpoint, the options-and-limits and steady-state read-backs as a
// whole, the processor time of the pause before a LAN reply, and the decoding of sample arrays.
// Ends with one line per figure. ./scripts/bench runs it; Google Benchmark's own flags
// (--benchmark_filter=..., --benchmark_repetitions=...) pass through.
#include <QApplication>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSummary.h"
#include "RawClients.h"
#include "link/CommandLayer.h"
#include "link/SampleArrays.h"
#include "link/SourceQueries.h"
#include "link/SourceTestLink.h"
#include "link/Waits.h"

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

// ---------------------------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------------------------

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

// The station's default pause before a LAN reply, by the process's own processor clock: the
// pause sleeps, so the query costs about what it costs without it.
void LanReplyPause(benchmark::State &state)
{
    if (!OpenStationLink(state, IF_LAN))
        return;
    gLanRecDelay = 100;
    for (auto _ : state) {
        if (QuerySource(0, kQuery, kQueryTimeoutSeconds).isEmpty()) {
            state.SkipWithError("the station's query got no reply");
            break;
        }
    }
    ResetSourceTestLinks();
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
    benchmark::RegisterBenchmark("lan_reply_pause_100ms", LanReplyPause)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(10)
        ->Repetitions(3)->ReportAggregatesOnly();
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
    for (const Link &link : kLinks) {
        if (summary.figure(Name("query_limits", link), f))
            std::printf("%s QueryLimits: %s\n", link.name, FormatSeconds(f.realSeconds).c_str());
        if (summary.figure(Name("query_steady_state", link), f))
            std::printf("%s QuerySteadyState: %s\n", link.name, FormatSeconds(f.realSeconds).c_str());
    }
    if (summary.figure("lan_reply_pause_100ms", f))
        std::printf("LAN query with the 100 ms pause before the reply: %s, processor time %s (under 5 ms)\n",
                    FormatSeconds(f.realSeconds).c_str(), FormatSeconds(f.cpuSeconds).c_str());
    if (summary.figure("event_wait_100ms", f))
        std::printf("A 100 ms wait that processes window events: %s, processor time %s\n",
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
