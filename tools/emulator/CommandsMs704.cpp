// The MS704 test option's set-up: revision, power group, test frequency, execution mode, test
// condition and the delay between power interrupts, each query answering what its command set
// in the form the station reads ("F", "TAC", "400", "1").
//
// A source without "MS704" among its option words answers these headers as undefined; the
// interrupt delay needs firmware 1.7 or later.
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

bool HasDelay(Call &c)
{
    if (!c.hasOption(QStringLiteral("MS704")))
        return false;
    if (c.profile.firmwareRevision() + 1e-9 >= 1.7)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

QStringList TestConditions()
{
    QStringList letters;
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        letters << QString(QChar(ch));
    for (char ch = 'A'; ch <= 'R'; ++ch)
        letters << QString(2, QChar(ch));
    return letters;
}

const CommandArea ms704Commands(KIND_SOURCE, {
    {"MS704:REVision", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MS704")))
             return;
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
         if (c.hasOption(QStringLiteral("MS704")) && c.keyword(0, {QStringLiteral("SINGle"), QStringLiteral("CONTinuous")}, mode))
             c.state.ms704.singleStep = mode == 0;
     }},
    {"MS704:TEST:CONDition", 1, 1, [](Call &c) {
         if (!c.hasOption(QStringLiteral("MS704")))
             return;
         const QString condition = c.choice(0, TestConditions()).toUpper();
         if (!condition.isEmpty())
             c.state.ms704.condition = condition;
     }},
    {"MS704:SST:DWELl", 1, 1, [](Call &c) {
         int seconds = 0;
         if (HasDelay(c) && c.integer(0, seconds, 1, 30))
             c.state.ms704.dwellSeconds = seconds;
     }},
    {"MS704:SST:DWELl?", 0, 0, [](Call &c) {
         if (HasDelay(c))
             c.reply(QString::number(c.state.ms704.dwellSeconds));
     }},
});

} // namespace
