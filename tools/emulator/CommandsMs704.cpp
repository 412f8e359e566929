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

bool HasOption(Call &c)
{
    if (c.profile.optionWords().contains(QStringLiteral("MS704"), Qt::CaseInsensitive))
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

bool HasDelay(Call &c)
{
    if (!HasOption(c))
        return false;
    if (c.profile.firmwareRevision() + 1e-9 >= 1.7)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

// The parameter, upper case, when it is one of choices; else -224 queued and an empty text.
QString Choice(Call &c, const QStringList &choices)
{
    if (!c.has(0)) {
        c.error(ScpiError::MissingParameter, QStringLiteral("Missing parameter"));
        return QString();
    }
    const QString word = c.string(0).trimmed().toUpper();
    if (choices.contains(word))
        return word;
    c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value"));
    return QString();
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
         if (!HasOption(c))
             return;
         const QString rev = Choice(c, {"A", "B", "C", "D", "E", "F"});
         if (!rev.isEmpty())
             c.state.ms704.revision = rev;
     }},
    {"MS704:REVision?", 0, 0, [](Call &c) {
         if (HasOption(c))
             c.reply(c.state.ms704.revision);
     }},
    {"MS704:GROup", 1, 1, [](Call &c) {
         if (!HasOption(c))
             return;
         const QString group = Choice(c, {"TAC", "TVF", "SAC", "SVF", "SXF"});
         if (!group.isEmpty())
             c.state.ms704.group = group;
     }},
    {"MS704:GROup?", 0, 0, [](Call &c) {
         if (HasOption(c))
             c.reply(c.state.ms704.group);
     }},
    {"MS704:FREQuency", 1, 1, [](Call &c) {
         if (!HasOption(c))
             return;
         const QString freq = Choice(c, {"800", "600", "400", "360", "60"});
         if (!freq.isEmpty())
             c.state.ms704.frequency = freq.toInt();
     }},
    {"MS704:FREQuency?", 0, 0, [](Call &c) {
         if (HasOption(c))
             c.reply(QString::number(c.state.ms704.frequency));
     }},
    {"MS704:STEP", 1, 1, [](Call &c) {
         int mode = 0;
         if (HasOption(c) && c.keyword(0, {QStringLiteral("SINGle"), QStringLiteral("CONTinuous")}, mode))
             c.state.ms704.singleStep = mode == 0;
     }},
    {"MS704:TEST:CONDition", 1, 1, [](Call &c) {
         if (!HasOption(c))
             return;
         const QString condition = Choice(c, TestConditions());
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
