// The MIL-STD-704 revision D to F test option: the revision and the nominal frequency the
// firmware's tests follow, each query answering what its command set, and the 17 tests, each
// started by "MIL704" with its path and run for the time the profile gives (FirmwareTests.h).
//
// A source without "MIL704" among its option words answers these headers as undefined.
#include "FirmwareTests.h"

#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

Handler Test(const char *path)
{
    return [path](Call &c) {
        if (c.hasOption(QStringLiteral("MIL704")))
            StartFirmwareTest(c, QByteArray(path));
    };
}

const CommandArea mil704Commands(KIND_SOURCE, {
    {"MIL704:VERSion", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MIL704")))
             return;
         const QString version = c.choice(0, {"D", "E", "F"});
         if (!version.isEmpty())
             c.state.firmwareTest.mil704Version = version;
     }},
    {"MIL704:VERSion?", 0, 0, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MIL704")))
             return;
         const QString &set = c.state.firmwareTest.mil704Version;
         c.reply(!set.isEmpty() ? set : QStringLiteral("E"));
     }},
    {"MIL704:FREQuency", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MIL704")))
             return;
         const QString frequency = c.choice(0, {"400HZ", "VFR", "60HZ"});
         if (!frequency.isEmpty())
             c.state.firmwareTest.mil704Frequency = frequency;
     }},
    {"MIL704:FREQuency?", 0, 0, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MIL704")))
             return;
         const QString &set = c.state.firmwareTest.mil704Frequency;
         c.reply(!set.isEmpty() ? set : QStringLiteral("400HZ"));
     }},
    {"MIL704:SST:VOLT:LEV", 0, 0, Test("MIL704:SST:VOLT:LEV")},
    {"MIL704:SST:VOLT:MOD", 0, 0, Test("MIL704:SST:VOLT:MOD")},
    {"MIL704:SST:VOLT:UNB", 0, 0, Test("MIL704:SST:VOLT:UNB")},
    {"MIL704:SST:VOLT:RIPP", 0, 0, Test("MIL704:SST:VOLT:RIPP")},
    {"MIL704:SST:PHAS:DIFF", 0, 0, Test("MIL704:SST:PHAS:DIFF")},
    {"MIL704:SST:WAV:DIST", 0, 0, Test("MIL704:SST:WAV:DIST")},
    {"MIL704:SST:FREQ:LEV", 0, 0, Test("MIL704:SST:FREQ:LEV")},
    {"MIL704:SST:FREQ:MOD", 0, 0, Test("MIL704:SST:FREQ:MOD")},
    {"MIL704:TRAN:VOLT:HIGH", 0, 0, Test("MIL704:TRAN:VOLT:HIGH")},
    {"MIL704:TRAN:VOLT:LOW", 0, 0, Test("MIL704:TRAN:VOLT:LOW")},
    {"MIL704:TRAN:FREQ:HIGH", 0, 0, Test("MIL704:TRAN:FREQ:HIGH")},
    {"MIL704:TRAN:FREQ:LOW", 0, 0, Test("MIL704:TRAN:FREQ:LOW")},
    {"MIL704:EMER:VOLT", 0, 0, Test("MIL704:EMER:VOLT")},
    {"MIL704:EMER:FREQ", 0, 0, Test("MIL704:EMER:FREQ")},
    {"MIL704:ABN:VOLT:OVER", 0, 0, Test("MIL704:ABN:VOLT:OVER")},
    {"MIL704:ABN:VOLT:UND", 0, 0, Test("MIL704:ABN:VOLT:UND")},
    {"MIL704:ABN:FREQ:OVER", 0, 0, Test("MIL704:ABN:FREQ:OVER")},
    {"MIL704:ABN:FREQ:UND", 0, 0, Test("MIL704:ABN:FREQ:UND")},
});

} // namespace
