// The MS704 test option's set-up: revision, power group, test frequency, execution mode, test
// condition and the delay between power interrupts, each query answering what its command set
// in the form the station reads ("F", "TAC", "400", "1").
//
// The 32 test commands ("ms704:norm:ssl:nom" ...) each start a test that runs for the time the
// profile gives (FirmwareTests.h); "ms704:stat?" answers "IDLE" once none runs, else "RUNNING"
// and the whole seconds left; "ms704:skip" ends the running test's present condition, which
// here ends the test.
//
// A source without "MS704" among its option words answers these headers as undefined; the
// interrupt delay needs firmware 1.7 or later.
#include "FirmwareTests.h"
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

// Gates the interrupt-delay commands. Without the MS704 option it returns false and queues
// nothing, as every other handler here does. With the option but firmware older than 1.7 it queues
// "Undefined header". The 1e-9 margin keeps a revision read as 1.6999999 from failing the check.
bool HasDelay(Call &c)
{
    if (!c.hasOption(QStringLiteral("MS704")))
        return false;
    if (c.profile.firmwareRevision() + 1e-9 >= 1.7)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

// Builds the accepted condition words: the 26 single letters A to Z, then the 18 doubled letters
// AA to RR, 44 words in all. It is rebuilt on every call, so changing this list changes what
// "ms704:test:cond" accepts.
QStringList TestConditions()
{
    QStringList letters;
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        letters << QString(QChar(ch));
    for (char ch = 'A'; ch <= 'R'; ++ch)
        letters << QString(2, QChar(ch));
    return letters;
}

// Each handler keeps the raw path pointer, so the path must outlive the handler; the string
// literals in the table below do. Without the option a test command does nothing and queues no
// error.
Handler Test(const char *path)
{
    return [path](Call &c) {
        if (c.hasOption(QStringLiteral("MS704")))
            StartFirmwareTest(c, QByteArray(path));
    };
}

const CommandArea ms704Tests(KIND_SOURCE, {
    {"MS704:NORM:SSL:NOM", 0, 0, Test("MS704:NORM:SSL:NOM")},
    {"MS704:NORM:SSL:HIGH", 0, 0, Test("MS704:NORM:SSL:HIGH")},
    {"MS704:NORM:SSL:LOW", 0, 0, Test("MS704:NORM:SSL:LOW")},
    {"MS704:NORM:SSL:UNB", 0, 0, Test("MS704:NORM:SSL:UNB")},
    {"MS704:NORM:VOLT:PHAS:DIFF", 0, 0, Test("MS704:NORM:VOLT:PHAS:DIFF")},
    {"MS704:NORM:VOLT:MOD", 0, 0, Test("MS704:NORM:VOLT:MOD")},
    {"MS704:NORM:FREQ:MOD", 0, 0, Test("MS704:NORM:FREQ:MOD")},
    {"MS704:NORM:VOLT:DIST:TOT", 0, 0, Test("MS704:NORM:VOLT:DIST:TOT")},
    {"MS704:NORM:VOLT:TRAN:OVER", 0, 0, Test("MS704:NORM:VOLT:TRAN:OVER")},
    {"MS704:NORM:VOLT:TRAN:UND", 0, 0, Test("MS704:NORM:VOLT:TRAN:UND")},
    {"MS704:NORM:VOLT:TRAN:COMB", 0, 0, Test("MS704:NORM:VOLT:TRAN:COMB")},
    {"MS704:NORM:VOLT:TRAN:REP", 0, 0, Test("MS704:NORM:VOLT:TRAN:REP")},
    {"MS704:NORM:FREQ:TRAN:OVER", 0, 0, Test("MS704:NORM:FREQ:TRAN:OVER")},
    {"MS704:NORM:FREQ:TRAN:UND", 0, 0, Test("MS704:NORM:FREQ:TRAN:UND")},
    {"MS704:NORM:FREQ:TRAN:COMB", 0, 0, Test("MS704:NORM:FREQ:TRAN:COMB")},
    {"MS704:TRAN:POW:INT", 0, 0, Test("MS704:TRAN:POW:INT")},
    {"MS704:ABN:LIM:NOM", 0, 0, Test("MS704:ABN:LIM:NOM")},
    {"MS704:ABN:LIM:LOW", 0, 0, Test("MS704:ABN:LIM:LOW")},
    {"MS704:ABN:LIM:HIGH", 0, 0, Test("MS704:ABN:LIM:HIGH")},
    {"MS704:ABN:VOLT:TRAN:OVER", 0, 0, Test("MS704:ABN:VOLT:TRAN:OVER")},
    {"MS704:ABN:VOLT:TRAN:UND", 0, 0, Test("MS704:ABN:VOLT:TRAN:UND")},
    {"MS704:ABN:VOLT:TRAN:COMB", 0, 0, Test("MS704:ABN:VOLT:TRAN:COMB")},
    {"MS704:ABN:FREQ:TRAN:OVER", 0, 0, Test("MS704:ABN:FREQ:TRAN:OVER")},
    {"MS704:ABN:FREQ:TRAN:UND", 0, 0, Test("MS704:ABN:FREQ:TRAN:UND")},
    {"MS704:ABN:FREQ:TRAN:COMB", 0, 0, Test("MS704:ABN:FREQ:TRAN:COMB")},
    {"MS704:EMER:LIM:NOM", 0, 0, Test("MS704:EMER:LIM:NOM")},
    {"MS704:EMER:LIM:LOW", 0, 0, Test("MS704:EMER:LIM:LOW")},
    {"MS704:EMER:LIM:HIGH", 0, 0, Test("MS704:EMER:LIM:HIGH")},
    {"MS704:POW:FAIL:THR", 0, 0, Test("MS704:POW:FAIL:THR")},
    {"MS704:POW:FAIL:COMB:ONE", 0, 0, Test("MS704:POW:FAIL:COMB:ONE")},
    {"MS704:POW:FAIL:COMB:TWO", 0, 0, Test("MS704:POW:FAIL:COMB:TWO")},
    {"MS704:POW:FAIL:PHAS:REV", 0, 0, Test("MS704:POW:FAIL:PHAS:REV")},
    {"MS704:STATe?", 0, 0, [](Call &c) {
         // Like every handler here, the query gives no reply at all when the option is missing.
         if (!c.hasOption(QStringLiteral("MS704")))
             return;
         FirmwareTestState &s = c.state.firmwareTest;
         if (!FirmwareTestRunning(c.state, c.profile)) {
             c.reply(QStringLiteral("IDLE"));
             return;
         }
         // Remaining milliseconds are rounded up to whole seconds: 1500 ms answers 2, 1000 ms
         // answers 1, and 1 ms still answers 1. A test with no end time answers 0.
         const qint64 left = s.end.isForever() ? 0 : (s.end.remainingTime() + 999) / 1000;
         c.reply(QStringLiteral("RUNNING ") + QString::number(left));
     }},
    {"MS704:SKIP", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("MS704")))
             c.state.firmwareTest.running.clear();
     }},
});

const CommandArea ms704Commands(KIND_SOURCE, {
    {"MS704:REVision", 1, 1, [](Call &c) {
         // Commands that fail the option check change no state.
         if (!c.hasOption(QStringLiteral("MS704")))
             return;
         // An empty result means the parameter matched none of the choices; the stored revision is
         // then left as it was.
         const QString rev = c.choice(0, {"A", "B", "C", "D", "E", "F"}).toUpper();
         if (!rev.isEmpty())
             c.state.ms704.revision = rev;
     }},
    {"MS704:REVision?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("MS704")))
             c.reply(c.state.ms704.revision);
     }},
    {"MS704:GROup", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MS704")))
             return;
         // The group word is stored in upper case, which is the form the query echoes.
         const QString group = c.choice(0, {"TAC", "TVF", "SAC", "SVF", "SXF"}).toUpper();
         if (!group.isEmpty())
             c.state.ms704.group = group;
     }},
    {"MS704:GROup?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("MS704")))
             c.reply(c.state.ms704.group);
     }},
    {"MS704:FREQuency", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MS704")))
             return;
         // The frequency word is stored as an integer, so the query answers it through
         // QString::number, for example "400".
         const QString freq = c.choice(0, {"800", "600", "400", "360", "60"}).toUpper();
         if (!freq.isEmpty())
             c.state.ms704.frequency = freq.toInt();
     }},
    {"MS704:FREQuency?", 0, 0, [](Call &c) {
         if (c.hasOption(QStringLiteral("MS704")))
             c.reply(QString::number(c.state.ms704.frequency));
     }},
    {"MS704:STEP", 1, 1, [](Call &c) {
         int mode = 0;
         // Index 0 is SINGle, so only SINGle sets singleStep; CONTinuous clears it. A failed
         // keyword match leaves the mode unchanged.
         if (c.hasOption(QStringLiteral("MS704")) && c.keyword(0, {QStringLiteral("SINGle"), QStringLiteral("CONTinuous")}, mode))
             c.state.ms704.singleStep = mode == 0;
     }},
    {"MS704:TEST:CONDition", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MS704")))
             return;
         // Any of the 44 words from TestConditions is accepted; an unmatched word leaves the
         // stored condition as it was.
         const QString condition = c.choice(0, TestConditions()).toUpper();
         if (!condition.isEmpty())
             c.state.ms704.condition = condition;
     }},
    {"MS704:SST:DWELl", 1, 1, [](Call &c) {
         int seconds = 0;
         // HasDelay runs first, so older firmware queues only "Undefined header" and never a range
         // error as well. The delay must lie within 1 to 30 seconds.
         if (HasDelay(c) && c.integer(0, seconds, 1, 30))
             c.state.ms704.dwellSeconds = seconds;
     }},
    {"MS704:SST:DWELl?", 0, 0, [](Call &c) {
         // The query is gated exactly like the command, so older firmware answers it as undefined
         // too.
         if (HasDelay(c))
             c.reply(QString::number(c.state.ms704.dwellSeconds));
     }},
});

} // namespace
