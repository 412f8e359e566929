// The direct list editor's lists: command table, applicable lists, command texts and replies.
#include "transient/ListTable.h"

#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"

namespace {

// One row of the list command table.
struct ListRow {
    // The text sent before the points. The voltage rows carry their own phase selection ahead of
    // the list command, so list 7 downloads as "inst:nsel 2;:list:volt" followed by a blank and
    // its points.
    const char *stem;
    const char *mask;           // download mask of numbers; none for the shape lists
    const char *defaultValue;   // one-point default; none for frequency (the steady state's)
};

// Index = list number. A phase's slew and shape lists carry no phase selection: they act on the
// phase its voltage list selected just before them.
const std::array<ListRow, kListCount + 1> kListRows{{
    {"", "", ""},
    {"list:dwell", "0.0000", "1"},
    {"list:freq", "0.00", nullptr},
    {"list:freq:slew", "0.0000", "Max"},
    {"inst:nsel 1;:list:volt", "##0.0", "0"},
    {"list:volt:slew", "0.0000", "Max"},
    {"list:shap", nullptr, "sinusoid"},
    {"inst:nsel 2;:list:volt", "##0.0", "0"},
    {"list:volt:slew", "0.0000", "Max"},
    {"list:shap", nullptr, "sinusoid"},
    {"inst:nsel 3;:list:volt", "##0.0", "0"},
    {"list:volt:slew", "0.0000", "Max"},
    {"list:shap", nullptr, "sinusoid"},
    {"list:rep", "#0", "0"},
    {"list:ttlt", "#0", "1"},
}};

// Valid list numbers are 1..kListCount. Row 0 of every table is unused, so 0, negatives and 15 are
// all rejected here and by every caller that checks.
bool InRange(int k)
{
    return k >= 1 && k <= kListCount;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------------------

ListValue ListValue::Num(double value)
{
    // Only kind and number are set, so toNumber and operator== read the number; text stays empty.
    ListValue v;
    v.kind = Kind::Number;
    v.number = value;
    return v;
}

ListValue ListValue::Txt(const QString &text)
{
    ListValue v;
    v.kind = Kind::Text;
    v.text = text;
    return v;
}

double ListValue::toNumber() const
{
    // Empty leaves the switch and falls to the final 0, so an unset count in point 0 reads as a
    // list with no points.
    switch (kind) {
    case Kind::Number: return number;
    case Kind::Text: return LeadingNumber(text);
    case Kind::Empty: break;
    }
    return 0;
}

QString ListValue::toText() const
{
    switch (kind) {
    case Kind::Text: return text;
    case Kind::Number:
        // Whole values below 1e15 in magnitude print through qint64 with no decimal part, e.g.
        // 60.0 gives "60". The bound keeps the cast inside qint64's range, and NaN and infinity
        // fail isfinite.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        // Anything else prints with up to 15 significant digits, e.g. 0.1 gives "0.1" and 1e20
        // gives "1e+20".
        return QString::number(number, 'g', 15);
    case Kind::Empty: break;
    }
    return QString();
}

bool ListValue::operator==(const ListValue &o) const
{
    // Kinds must match first, so the number 0 and the text "0" differ.
    if (kind != o.kind)
        return false;
    // Two empty values are equal whatever their unused fields hold. Two texts compare by text
    // alone.
    return kind == Kind::Number ? number == o.number : kind == Kind::Empty || text == o.text;
}

// ---------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------

bool IsShapeList(int k)
{
    // These are the three "list:shap" rows of kListRows, one per phase. They hold names and have
    // no mask.
    return k == 6 || k == 9 || k == 12;
}

void ListCommandTable(std::array<QString, kListCount + 1> &stems)
{
    // Index 0 of stems is left as the caller had it.
    for (int k = 1; k <= kListCount; ++k)
        stems[k] = QString::fromLatin1(kListRows[k].stem);
}

QString ListStem(int k)
{
    return InRange(k) ? QString::fromLatin1(kListRows[k].stem) : QString();
}

int ListPointCount(const ListTable &table, int k)
{
    if (!InRange(k))
        return 0;
    const double n = table[k][0].toNumber();
    // The negated test also rejects NaN along with zero and negatives.
    if (!(n > 0))
        return 0;
    // A count above what the table holds (a hand-made file) is taken as the whole table.
    return n >= kListPoints ? kListPoints : int(std::nearbyint(n));
}

void ClearListTable(ListTable &table)
{
    // Row 0 and each count slot are filled too. Afterwards every count reads 0, so numeric lists
    // download as the single value 0 and shape lists send nothing.
    for (auto &list : table)
        list.fill(ListValue::Num(0));
}

// ---------------------------------------------------------------------------------------------
// Which lists apply
// ---------------------------------------------------------------------------------------------

ListConfig CurrentListConfig()
{
    ListConfig c;
    // ac is true unless DcMode is exactly 1; multiPhase needs ThreePhase to be exactly 1.
    c.ac = gSteadyState.DcMode != 1;
    c.multiPhase = gSteadyState.ThreePhase == 1;
    c.splitPhase = IsSplitPhase(gModelIndex);
    c.advanced = gOptions[OPT_ADV] != 0;
    return c;
}

bool ListApplies(int k, const ListConfig &c)
{
    // Phase B lists (7 to 9) need a multi-phase unit that is not split-phase, since split-phase
    // has phases A and C only. Phase C lists (10 to 12) need multi-phase alone.
    const bool phaseB = c.multiPhase && !c.splitPhase;
    switch (k) {
    // Dwell, phase A voltage and slew, and lists 13 and 14 belong to every configuration. The
    // frequency lists exist only outside DC mode.
    case 1: case 4: case 5: case 13: case 14: return true;
    case 2: case 3: return c.ac;
    case 6: return c.advanced;
    case 7: case 8: return phaseB;
    case 9: return phaseB && c.advanced;
    case 10: case 11: return c.multiPhase;
    case 12: return c.multiPhase && c.advanced;
    default: return false;
    }
}

QVector<int> ApplicableLists(const ListConfig &c)
{
    QVector<int> lists;
    // Scanned from 1 upward, so callers get lists in list order, e.g. a single-phase AC unit
    // without the option gives 1, 2, 3, 4, 5, 13, 14.
    for (int k = 1; k <= kListCount; ++k)
        if (ListApplies(k, c))
            lists << k;
    return lists;
}

// ---------------------------------------------------------------------------------------------
// Commands and replies
// ---------------------------------------------------------------------------------------------

QString BuildListCommand(int k, const ListTable &table)
{
    if (!InRange(k))
        return QString();
    const int n = ListPointCount(table, k);
    QStringList points;
    // A shape list sends its names unformatted. With a count of 0 it has no command at all.
    if (IsShapeList(k)) {
        if (n == 0)
            return QString();
        for (int p = 1; p <= n; ++p)
            points << table[k][p].toText();
    } else {
        const QString mask = QString::fromLatin1(kListRows[k].mask);
        // No points: the command carries the single value 0, as the count itself.
        for (int p = n == 0 ? 0 : 1; p <= n; ++p)
            points << FormatNumber(n == 0 ? 0.0 : table[k][p].toNumber(), mask);
    }
    return ListStem(k) + QLatin1Char(' ') + points.join(QLatin1Char(','));
}

QString DefaultListCommand(int k)
{
    if (!InRange(k))
        return QString();
    // Row 2 is the only row with no default text, so its default must come from the steady-state
    // frequency.
    const QString value = k == 2 ? FormatNumber(gSteadyState.Frequency, QStringLiteral("#0.0"))
                                 : QString::fromLatin1(kListRows[k].defaultValue);
    return ListStem(k) + QLatin1Char(' ') + value;
}

void SendDefaultLists()
{
    // Each command goes out in list order, and only for lists that ListApplies accepts for the
    // present source.
    for (int k : ApplicableLists(CurrentListConfig()))
        SendCommand(0, DefaultListCommand(k));
}

int ParseListReply(const QString &reply, int k, ListTable &table)
{
    // An empty reply is rejected before splitting, since splitting "" would give one empty item.
    if (reply.isEmpty() || !InRange(k))
        return 0;
    const QStringList items = reply.split(QLatin1Char(','));
    // Items past the 100th are dropped. Points beyond n keep their earlier values, and point 0 is
    // not written.
    const int n = std::min<int>(items.size(), kListPoints);
    for (int p = 1; p <= n; ++p) {
        const QString &item = items[p - 1];
        // A trailing comma yields an empty last item, stored as the text "" or as the number that
        // LeadingNumber reads from "".
        table[k][p] = IsShapeList(k) ? ListValue::Txt(item) : ListValue::Num(LeadingNumber(item));
    }
    return n;
}
