// The DO-160 section 16 test table and its rules.
#include "firmware_tests/Do160Tests.h"

#include <cmath>

#include "link/CommandLayer.h"

// Rows are in box order: indices 0..9 are the normal tab, 10..12 the emergency tab
// (kDo160EmergencyOffset) and 13..18 the abnormal tab (kDo160AbnormalOffset). The three numbers
// feed Do160Durations. For example, row 13 lasts 301 s without groups, 903 s for group index 0 and
// 602 s for the other groups. The trailing space in three suffixes separates the choice text
// appended after them.
const std::array<Do160TestRow, kDo160Tests> kDo160TestTable = {{
    {"Voltage and Frequency Minimum (16.5.1.1)", ":NORM:VOLT_FREQ:MIN", 1802, 0, 3604},
    {"Voltage and Frequency Maximum (16.5.1.1)", ":NORM:VOLT_FREQ:MAX", 1802, 0, 3604},
    {"Voltage Unbalance (16.5.1.1)", ":NORM:VOLT:UNB", 1802, 0, 3604},
    {"Frequency Modulation (16.5.1.3)", ":NORM:FREQ:MOD ", 121, 0, 0},
    {"Waveform Distortion (16.6.3)", ":NORM:WAV:DIST", 1802, 0, 0},
    {"Voltage Modulation (16.5.1.2)", ":NORM:VOLT:MOD ", 120, 0, 0},
    {"Voltage Surge (16.5.1.5.1)", ":NORM:VOLT:SURGE", 331, 0, 391},
    {"Power Interruption (16.5.1.4) #", ":NORM:VOLT:INT ", 3, 0, 0},
    {"Frequency Transients (16.5.1.5.2)", ":NORM:FREQ:TRAN", 352, 360, 360},
    {"Frequency Variations (16.5.1.6)", ":NORM:FREQ:VAR", 345, 360, 360},
    {"Voltage and Frequency Minimum (16.5.1.1)", ":EMER:VOLT_FREQ:MIN", 1802, 0, 0},
    {"Voltage and Frequency Maximum (16.5.1.1)", ":EMER:VOLT_FREQ:MAX", 1802, 0, 0},
    {"Voltage Unbalance (16.5.1.1)", ":EMER:VOLT:UNB", 1802, 0, 3604},
    {"Voltage Minimum (16.5.3.1)", ":ABN:VOLT:MIN", 301, 903, 602},
    {"Voltage Maximum (16.5.3.1)", ":ABN:VOLT:MAX", 301, 903, 602},
    {"Voltage Under (16.5.3.2)", ":ABN:VOLT:UND", 9, 0, 0},
    {"Voltage Surge (16.5.3.3.1)", ":ABN:VOLT:OVER", 36, 0, 0},
    {"Voltage Unbalance (3 \u00F8) (16.5.3.1)", ":ABN:VOLT:UNB", 1802, 0, 0},
    {"Frequency Transient (16.5.3.3.2)", ":ABN:FREQ:TRAN", 390, 0, 0},
}};

const QString kDo160LowRangeSurgeCaption = QStringLiteral("Voltage Surge - Requires High V Range");

// Indexed by the Do160Standard values, so the order must follow the enum.
const std::array<QString, DO160_STANDARDS> kDo160StandardCaptions = {
    QStringLiteral("RTCA"), QStringLiteral("RTCA2"), QStringLiteral("EUROCAE"), QStringLiteral("AIRBUS")};

const QStringList kDo160FrequencyLevels = {"0.014", "0.02", "0.05", "0.1", "0.2", "0.5", "1.0",
                                           "2.0",   "5.0",  "10",   "20",  "50",  "100"};
const QStringList kDo160ModulationDepths = {"1.0", "2.0", "5.0", "10", "20", "50", "100", "200"};

namespace {

// All three arrays are indexed by group index 0..2. kGroupWords serves both as the group command's
// argument and as the exact text Do160GroupFromReply accepts.
const std::array<QString, kDo160Groups> kGroupNumbers = {QStringLiteral("Group 1"), QStringLiteral("Group 2"),
                                                         QStringLiteral("Group 3")};
const std::array<QString, kDo160Groups> kGroupLetters = {QStringLiteral("A(CF)"), QStringLiteral("A(NF)"),
                                                         QStringLiteral("A(WF)")};
const std::array<QString, kDo160Groups> kGroupWords = {QStringLiteral("ACF"), QStringLiteral("ANF"),
                                                       QStringLiteral("AWF")};

} // namespace

// nullopt lets the caller keep the option captions it already shows; every value not matched,
// including out-of-range ints, gets it.
std::optional<std::array<QString, kDo160Groups>> Do160GroupCaptions(int standard)
{
    switch (standard) {
    case STD_EUROCAE:
        return kGroupNumbers;
    case STD_RTCA2:
        return kGroupLetters;
    default:
        return std::nullopt;
    }
}

bool Do160HasGroups(int standard)
{
    // Do160GroupCaptions, Do160InterruptChoices, Do160Durations and Do160GroupCommand act on the
    // same two standards; a change here must be matched there.
    return standard == STD_RTCA2 || standard == STD_EUROCAE;
}

// Choices come in ascending order. STD_RTCA with any group gives "1".."15" (15 entries).
// STD_EUROCAE with group 0 gives 18 entries, and with group 2 gives 24 entries ending at "26".
// Group values other than 1 or 2, such as -1 or 3, stop at "18".
QStringList Do160InterruptChoices(int standard, int group)
{
    QStringList choices;
    for (int i = 1; i <= 15; ++i)
        choices << QString::number(i);
    if (Do160HasGroups(standard)) {
        for (int i = 16; i <= 18; ++i)
            choices << QString::number(i);
        // "19" and "20" do not exist.
        if (group == 1 || group == 2)
            for (int i = 21; i <= 26; ++i)
                choices << QString::number(i);
    }
    return choices;
}

// One entry per table row in table order, so entry i is box i. Group 0 takes firstGroupSeconds and
// any other value takes laterGroupSeconds, and a 0 there keeps seconds. For row 6: 331 without
// groups, 331 for group 0 (override 0), 391 for group 1.
QList<short> Do160Durations(int standard, int group)
{
    QList<short> durations;
    for (const Do160TestRow &row : kDo160TestTable) {
        short seconds = row.seconds;
        if (Do160HasGroups(standard)) {
            const short override = group == 0 ? row.firstGroupSeconds : row.laterGroupSeconds;
            if (override != 0)
                seconds = override;
        }
        durations << seconds;
    }
    return durations;
}

QString Do160StandardCommand(int standard)
{
    // Any standard not matched, out-of-range values included, falls to the "airb" command.
    switch (standard) {
    case STD_RTCA:
        return QStringLiteral("do160:stan rtca");
    case STD_EUROCAE:
        return QStringLiteral("do160:stan eur");
    case STD_RTCA2:
        return QStringLiteral("do160:stan rtca2");
    default:
        return QStringLiteral("do160:stan airb");
    }
}

QString Do160GroupCommand(int standard, int group)
{
    // The clamp keeps the kGroupWords index in range. For example, group 5 becomes g 2, giving
    // "do160:gro 3" for STD_EUROCAE and "do160:gro AWF" for STD_RTCA2; callers must not send the
    // empty result.
    const int g = qBound(0, group, kDo160Groups - 1);
    switch (standard) {
    case STD_EUROCAE:
        return QStringLiteral("do160:gro ") + QString::number(g + 1);
    case STD_RTCA2:
        return QStringLiteral("do160:gro ") + kGroupWords[g];
    default:
        return QString();
    }
}

// The phase is not clamped: phase index 1 gives "abort;:inst:coup none;:inst:nsel 2", and only
// kDo160PhaseAll couples every phase.
QString Do160AbortCouplingCommand(int phase, bool multiUnit)
{
    if (multiUnit)
        return QStringLiteral("abort");
    if (phase == kDo160PhaseAll)
        return QStringLiteral("abort;:inst:coup all");
    return QStringLiteral("abort;:inst:coup none;:inst:nsel ") + QString::number(phase + 1);
}

QString Do160ReportTitle(int standard)
{
    switch (standard) {
    case STD_RTCA:
        return QStringLiteral("RTCA/DO-160D Immunity Test Report");
    case STD_RTCA2:
        return QStringLiteral("RTCA2 DO-160 Immunity Test Report");
    case STD_EUROCAE:
        return QStringLiteral("EUROCAE ED-14D Immunity Test Report");
    default:
        return QStringLiteral("AIRBUS DO-160 Immunity Test Report");
    }
}

QString Do160TestLine(int standard)
{
    switch (standard) {
    case STD_RTCA:
        return QStringLiteral("RTCA/DO-160D TEST:");
    case STD_RTCA2:
        return QStringLiteral("RTCA2 DO-160 TEST:");
    case STD_EUROCAE:
        return QStringLiteral("EUROCAE ED-14D TEST:");
    default:
        return QStringLiteral("AIRBUS DO-160 TEST:");
    }
}

int Do160StandardFromReply(const QString &reply)
{
    // "EUR" is checked before the others, so a reply holding both "EUR" and "RTCA2" reads as
    // STD_EUROCAE; a reply with none of the texts reads as STD_RTCA.
    const QString upper = reply.toUpper();
    if (upper.contains(QLatin1String("EUR")))
        return STD_EUROCAE;
    if (upper.contains(QLatin1String("AIRB")))
        return STD_AIRBUS;
    if (upper.contains(QLatin1String("RTCA2")))
        return STD_RTCA2;
    return STD_RTCA;
}

std::optional<int> Do160GroupFromReply(const QString &reply)
{
    // The default rounding mode rounds halves to even.
    const double number = std::nearbyint(LeadingNumber(reply));
    if (number >= 1 && number <= kDo160Groups)
        return static_cast<int>(number) - 1;
    // The comparison is exact and case-sensitive on the reply as given, so "acf" gives nullopt.
    for (int g = 0; g < kDo160Groups; ++g)
        if (reply == kGroupWords[g])
            return g;
    return std::nullopt;
}

int Do160RepeatCount(const QString &text)
{
    // Traced: "3.7" floors to 3; "0.5" floors to 0 and gives 2; "-4" gives 2; "12" gives 9.
    const double value = std::floor(LeadingNumber(text));
    if (value <= 0)
        return 2;
    if (value >= 10)
        return 9;
    return static_cast<int>(value);
}
