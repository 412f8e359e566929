// The DO-160 section 16 test option: the standard and the power group the firmware's tests
// follow, and the 19 tests, each started by "DO160" with its path and run for the time the
// profile gives (FirmwareTests.h).
//
// A source without "DO160" among its option words answers these headers as undefined.
#include "FirmwareTests.h"

#include <QSet>
#include <cmath>

#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

// The power interruption choices the firmware holds for the present standard and group.
bool InterruptChoiceExists(const FirmwareTestState &s, int choice)
{
    // Choices 1 to 15 exist under every standard; 16 to 18 only under RTCA2 or EUR; 21 to 26 only
    // under those two standards with a group other than 1 or ACF; 19 and 20 never. Example: 22
    // with EUR and group 2 is accepted, with EUR and group ACF refused.
    const bool extended = s.standard == QLatin1String("RTCA2") || s.standard == QLatin1String("EUR");
    if (choice >= 1 && choice <= 15)
        return true;
    if (!extended)
        return false;
    if (choice >= 16 && choice <= 18)
        return true;
    const bool laterGroup = s.group != QLatin1String("1") && s.group != QLatin1String("ACF");
    return laterGroup && choice >= 21 && choice <= 26;
}

// A numeric parameter that must be one of the levels the firmware knows.
bool LevelParameter(Call &c, const QList<double> &levels)
{
    double value = 0;
    // The wide range leaves the real check to the level table below; a value this call refuses
    // returns false before the table is tried.
    if (!c.number(0, value, -1e9, 1e9, 0))
        return false;
    for (double level : levels)
        if (std::abs(value - level) < 1e-9 * std::max(1.0, level))
            return true;
    c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
    return false;
}

// Profile key fwtest.refuse: empty refuses nothing, ALL refuses every test, otherwise a comma list
// of test paths without their first word, e.g. "NORM:VOLT:INT" refuses "DO160:NORM:VOLT:INT"; the
// key is uppercased and each item trimmed before comparing.
bool Refused(const Call &c, const QByteArray &path)
{
    const QString refuse = c.profile.text(QStringLiteral("fwtest.refuse")).toUpper();
    if (refuse.isEmpty())
        return false;
    if (refuse == QLatin1String("ALL"))
        return true;
    // A path without a colon gives indexOf -1, so the whole path is compared.
    const QString test = QString::fromLatin1(path.mid(path.indexOf(':') + 1));
    for (const QString &item : refuse.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (item.trimmed() == test)
            return true;
    return false;
}

} // namespace

void StartFirmwareTest(Call &c, const QByteArray &path)
{
    if (Refused(c, path)) {
        c.error(ScpiError::ExecutionError, QStringLiteral("Execution error; test not started"));
        return;
    }
    FirmwareTestState &s = c.state.firmwareTest;
    // A new start replaces any test still running, without an error.
    s.running = path;
    // Profile key fwtest.ms gives the run time, negative values counting as 0; a deadline of 0 has
    // expired at once, so the test only shows as running under fwtest.endless.
    s.end = QDeadlineTimer(qMax(0, c.profile.integer(QStringLiteral("fwtest.ms"), 0)));
    // Counts every start, including one that replaced a running test, but not a refused one.
    ++s.started;
}

namespace {

// A test without parameters.
Handler Test(const char *path)
{
    // The path is a string literal from the table below, so the captured pointer stays valid for
    // the program.
    return [path](Call &c) {
        if (c.hasOption(QStringLiteral("DO160")))
            StartFirmwareTest(c, QByteArray(path));
    };
}

const QList<double> kFrequencyLevels = {0.014, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
const QList<double> kModulationDepths = {1, 2, 5, 10, 20, 50, 100, 200};

const CommandArea do160Commands(KIND_SOURCE, {
    {"DO160:STANdard", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("DO160")))
             return;
         // Only a non-empty result is stored, uppercased, so a rejected parameter leaves the
         // earlier standard in place.
         const QString standard = c.choice(0, {"RTCA", "RTCA2", "EUR", "AIRB"}).toUpper();
         if (!standard.isEmpty())
             c.state.firmwareTest.standard = standard;
     }},
    {"DO160:STANdard?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("DO160")))
             c.reply(c.state.firmwareTest.standard);
     }},
    {"DO160:GROup", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("DO160")))
             return;
         const QString group = c.choice(0, {"1", "2", "3", "ACF", "ANF", "AWF"}).toUpper();
         if (!group.isEmpty())
             c.state.firmwareTest.group = group;
     }},
    {"DO160:GROup?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("DO160")))
             c.reply(c.state.firmwareTest.group);
     }},
    {"DO160:NORM:VOLT_FREQ:MIN", 0, 0, Test("DO160:NORM:VOLT_FREQ:MIN")},
    {"DO160:NORM:VOLT_FREQ:MAX", 0, 0, Test("DO160:NORM:VOLT_FREQ:MAX")},
    {"DO160:NORM:VOLT:UNB", 0, 0, Test("DO160:NORM:VOLT:UNB")},
    {"DO160:NORM:FREQ:MOD", 1, 1, [](Call &c) {
         if (c.hasOption(QStringLiteral("DO160")) && LevelParameter(c, kFrequencyLevels))
             StartFirmwareTest(c, "DO160:NORM:FREQ:MOD");
     }},
    {"DO160:NORM:WAV:DIST", 0, 0, Test("DO160:NORM:WAV:DIST")},
    {"DO160:NORM:VOLT:MOD", 1, 1, [](Call &c) {
         if (c.hasOption(QStringLiteral("DO160")) && LevelParameter(c, kModulationDepths))
             StartFirmwareTest(c, "DO160:NORM:VOLT:MOD");
     }},
    {"DO160:NORM:VOLT:SURGE", 0, 0, Test("DO160:NORM:VOLT:SURGE")},
    {"DO160:NORM:VOLT:INT", 1, 1, [](Call &c) {
         int choice = 0;
         // The range 1 to 26 is the widest set; InterruptChoiceExists then narrows it by the
         // present standard and group.
         if (!c.hasOption(QStringLiteral("DO160")) || !c.integer(0, choice, 1, 26))
             return;
         if (!InterruptChoiceExists(c.state.firmwareTest, choice)) {
             c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
             return;
         }
         StartFirmwareTest(c, "DO160:NORM:VOLT:INT");
     }},
    {"DO160:NORM:FREQ:TRAN", 0, 0, Test("DO160:NORM:FREQ:TRAN")},
    {"DO160:NORM:FREQ:VAR", 0, 0, Test("DO160:NORM:FREQ:VAR")},
    {"DO160:EMER:VOLT_FREQ:MIN", 0, 0, Test("DO160:EMER:VOLT_FREQ:MIN")},
    {"DO160:EMER:VOLT_FREQ:MAX", 0, 0, Test("DO160:EMER:VOLT_FREQ:MAX")},
    {"DO160:EMER:VOLT:UNB", 0, 0, Test("DO160:EMER:VOLT:UNB")},
    {"DO160:ABN:VOLT:MIN", 0, 0, Test("DO160:ABN:VOLT:MIN")},
    {"DO160:ABN:VOLT:MAX", 0, 0, Test("DO160:ABN:VOLT:MAX")},
    {"DO160:ABN:VOLT:UND", 0, 0, Test("DO160:ABN:VOLT:UND")},
    {"DO160:ABN:VOLT:OVER", 0, 0, Test("DO160:ABN:VOLT:OVER")},
    {"DO160:ABN:VOLT:UNB", 0, 0, Test("DO160:ABN:VOLT:UNB")},
    {"DO160:ABN:FREQ:TRAN", 0, 0, Test("DO160:ABN:FREQ:TRAN")},
});

bool Endless(const Profile &profile)
{
    return profile.integer(QStringLiteral("fwtest.endless"), 0) != 0;
}

// A test ends lazily: its state is cleared only when this is asked after the deadline. Under
// fwtest.endless it never ends by time.
bool TestRunning(FirmwareTestState &s, const Profile &profile)
{
    if (s.running.isEmpty())
        return false;
    if (Endless(profile) || !s.end.hasExpired())
        return true;
    s.running.clear();
    return false;
}

} // namespace

bool FirmwareTestHoldsOpc(InstrumentState &state, const Profile &profile)
{
    // *OPC? answers "0" only while a test runs and the profile key fwtest.opc.busy is nonzero;
    // otherwise it answers as usual.
    return TestRunning(state.firmwareTest, profile)
        && profile.integer(QStringLiteral("fwtest.opc.busy"), 0) != 0;
}

bool FirmwareTestRunning(InstrumentState &state, const Profile &profile)
{
    return TestRunning(state.firmwareTest, profile);
}

void AbortFirmwareTests(InstrumentState &state, const Profile &profile)
{
    // Under fwtest.endless even ABORt leaves the test running; otherwise it stops at once,
    // deadline or not, and the start count is kept.
    if (!Endless(profile))
        state.firmwareTest.running.clear();
}
