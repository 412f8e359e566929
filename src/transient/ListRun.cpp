// The direct list editor on the source: download checks and commands, trigger set-up, read-back
// and fixed modes.
#include "transient/ListRun.h"

#include <QRegularExpression>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "station/MeasureGlobals.h"
#include "transient/ListGrid.h"

namespace {

// Builds command strings from the list table and the window's settings, sends them with
// SendCommand(0, ...) and reads lists back with QuerySource. Each sender only gets its strings
// from a builder fed the current ListConfig or ListSourceFacts, so the builders depend on their
// arguments alone. CheckListDownload must accept a table before its download is built: it sets
// trigger point 1 and keeps shape names that are not plain out of the commands. Each voltage list
// sits at 4, 7 or 10, with its slew and shape lists at the next two numbers.
constexpr float kNewerTriggerFirmware = 0.85f;   // "init:cont:seq1" and the offset in seconds
constexpr int kQuerySeconds = 2;
// Indexed by phase, so 0, 1 and 2 give A, B and C in refusals.
const QString kPhaseLetters = QStringLiteral("ABC");

// The voltage list of phase i (0 A, 1 B, 2 C); its slew and shape lists follow it.
int VoltageList(int phase)
{
    // Phase 0 gives 4, phase 1 gives 7 and phase 2 gives 10, the Volt(A), Volt(B) and Volt(C)
    // columns.
    return 4 + 3 * phase;
}

// Whether the download sends phase i at all.
bool PhaseSent(int phase, const ListConfig &c)
{
    // Phase A is always sent. B is sent only on a multi-phase unit that is not split-phase, and C
    // on any multi-phase unit, so a split-phase unit sends A and C.
    return phase == 0 || (phase == 1 ? c.multiPhase && !c.splitPhase : c.multiPhase);
}

QString TwoLines(const char *first, const char *second)
{
    return QLatin1String(first) + QStringLiteral("\r\n") + QLatin1String(second);
}

// A refusal followed by a line naming the columns of lists among asked that hold no point, so
// the engineer sees where to fill in: a list is the run of cells from row 1 down, so row 1 of
// each is empty. at receives the first of those cells.
QString NamingEmptyColumns(const QString &refusal, std::initializer_list<int> asked, const ListTable &table,
                           ListCell *at)
{
    QStringList empty;
    for (int k : asked) {
        if (ListPointCount(table, k) != 0)
            continue;
        // Only the first empty list sets at, so the cell pointed to is the first empty one in
        // asked's order.
        if (empty.isEmpty() && at)
            *at = ListCell{k, 1};
        empty << ListColumnHeading(k);
    }
    // For example, with lists 2 and 3 empty the last line reads "No data in row 1 of: Freq.,
    // FSlew."
    return refusal + QStringLiteral("\r\nNo data in row 1 of: ") + empty.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

ListSourceFacts CurrentListSourceFacts()
{
    ListSourceFacts f;
    f.config = CurrentListConfig();
    f.firmware = gFirmwareRevision;
    f.offsetMs = gWaveAcquisition.Offset;
    return f;
}

bool IsPlainWaveformName(const QString &text)
{
    // The pattern is built once. Its letter plus up to eleven more characters gives the
    // 12-character limit.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,11}$"));
    return rule.match(text).hasMatch();
}

// ---------------------------------------------------------------------------------------------
// Download
// ---------------------------------------------------------------------------------------------

QString CheckListDownload(ListTable &table, const ListRunSettings &s, const ListConfig &c, ListCell *at)
{
    auto count = [&table](int k) { return ListPointCount(table, k); };
    // select[0] is frequency and select[1..3] are phases A to C.
    if (!s.select[0] && !s.select[1] && !s.select[2] && !s.select[3])
        return TwoLines("None of the available list systems", "is selected. Nothing do to.");
    if (s.select[0] && (count(2) == 0 || count(3) == 0))
        return NamingEmptyColumns(TwoLines("Frequency list is selected but not", "all data is entered. Run aborted."),
                                  {2, 3}, table, at);
    for (int phase = 0; phase < 3; ++phase) {
        const int volt = VoltageList(phase);
        // Shape lists are only required in advanced AC mode; otherwise a ticked phase needs only
        // voltage and slew points.
        const bool shapes = c.advanced && c.ac;
        if (s.select[1 + phase] && (count(volt) == 0 || count(volt + 1) == 0 || (shapes && count(volt + 2) == 0))) {
            const QString refusal =
                QStringLiteral("Voltage phase %1 list is selected but not\r\nall data is entered. Run aborted.")
                    .arg(kPhaseLetters[phase]);
            return shapes ? NamingEmptyColumns(refusal, {volt, volt + 1, volt + 2}, table, at)
                          : NamingEmptyColumns(refusal, {volt, volt + 1}, table, at);
        }
    }
    // The dwell and repeat lists are needed for every download, whatever is ticked.
    if (count(1) == 0 || count(13) == 0)
        return NamingEmptyColumns(TwoLines("Dwell or repeat list", "has no data. Run aborted."), {1, 13}, table, at);
    if (count(14) > 0) {
        bool anyTrigger = false;
        // A trigger list is optional. Only in advanced mode must one of its points be 1; otherwise
        // a list of zeros passes and still has point 1 set.
        for (int p = 1; p <= count(14); ++p)
            anyTrigger = anyTrigger || table[14][p].toNumber() == 1;
        if (c.advanced && !anyTrigger)
            return TwoLines("Trigger list has only zero entries. Please set",
                            "at least one trigger event. Run aborted.");
        // The first point always gives the trigger event that starts the acquisition.
        table[14][1] = ListValue::Num(1);
    }
    // Shape points go into the command as they stand, so only plain names may pass.
    if (c.advanced) {
        for (int phase = 0; phase < 3; ++phase) {
            // Only shapes that will be sent are checked, so unticked phases, and phase B on
            // split-phase units, are skipped.
            if (!s.select[1 + phase] || !PhaseSent(phase, c))
                continue;
            const int shape = VoltageList(phase) + 2;
            for (int p = 1; p <= count(shape); ++p) {
                if (IsPlainWaveformName(table[shape][p].toText()))
                    continue;
                if (at)
                    *at = ListCell{shape, p};
                // The point number is 1-based, as in the grid's rows, so the refusal matches the
                // row at points to.
                return QStringLiteral("Waveform list of phase %1 holds an invalid name at point %2.\r\nRun aborted.")
                    .arg(kPhaseLetters[phase])
                    .arg(p);
            }
        }
    }
    return QString();
}

QStringList ListDownloadCommands(const ListTable &table, const ListRunSettings &s, const ListConfig &c)
{
    // The dwell, repeat and trigger lists always come first, before any mode command.
    QStringList out{BuildListCommand(1, table), BuildListCommand(13, table), BuildListCommand(14, table)};
    // Frequency lists exist only in AC, so a DC download sends no frequency commands at all.
    if (c.ac) {
        if (s.select[0])
            out << QStringLiteral("freq:mode list;:freq:slew:mode list") << BuildListCommand(2, table)
                << BuildListCommand(3, table);
        else
            out << QStringLiteral("freq:mode fix;:freq:slew:mode fix");
    }
    // Uncoupling lets each following inst:nsel address a single phase. FixedModeCommands couples
    // the phases again with inst:coup all.
    out << QStringLiteral("inst:coup none");
    for (int phase = 0; phase < 3; ++phase) {
        // A single-phase unit stops after phase A, while continue skips only phase B on a
        // split-phase unit.
        if (phase == 1 && !c.multiPhase)
            break;
        if (!PhaseSent(phase, c))
            continue;
        // The instrument numbers phases from 1, so the loop's phase 0 becomes "inst:nsel 1".
        const QString select = QStringLiteral("inst:nsel %1;:").arg(phase + 1);
        if (!s.select[1 + phase]) {
            out << select + QStringLiteral("volt:mode fix;:volt:slew:mode fix");
            continue;
        }
        const int volt = VoltageList(phase);
        out << select + QStringLiteral("volt:mode list;:volt:slew:mode list") << BuildListCommand(volt, table)
            << BuildListCommand(volt + 1, table);
        if (c.advanced && ListPointCount(table, volt + 2) > 0)
            out << QStringLiteral("func:mode list") << BuildListCommand(volt + 2, table);
    }
    return out;
}

void DownloadLists(const ListTable &table, const ListRunSettings &settings)
{
    for (const QString &command : ListDownloadCommands(table, settings, CurrentListConfig()))
        SendCommand(0, command);
}

// ---------------------------------------------------------------------------------------------
// Trigger set-up and fixed modes
// ---------------------------------------------------------------------------------------------

QStringList ListTriggerCommands(const ListTable &table, const ListRunSettings &s, const ListSourceFacts &f)
{
    static const char *const kSources[3] = {"imm", "ext", "bus"};
    // Written as "not less than", so firmware 0.85 itself counts as newer.
    const bool newer = !(f.firmware < kNewerTriggerFirmware);
    QStringList out;
    out << (s.stepAuto ? QStringLiteral("list:step auto;:list:coun ") : QStringLiteral("list:step once;:list:coun "))
               + s.repeatText;
    // qBound turns a trigSource below 0 into "imm" and one above 2 into "bus".
    out << QStringLiteral("trig:tran:source ") + QLatin1String(kSources[qBound(0, s.trigSource, 2)]);
    if (newer)
        out << (s.retrigger ? QStringLiteral("init:cont:seq1 1") : QStringLiteral("init:cont:seq1 0"));
    else
        out << QStringLiteral("init:cont:name tran");
    // With trigger points, acquisition is triggered from the TTL output that the list drives;
    // otherwise the TTL output is off and acquisition starts at once.
    if (ListPointCount(table, 14) > 0) {
        if (f.config.advanced)
            out << QStringLiteral("sens:swe:offs ")
                       + (newer ? FormatNumber(f.offsetMs / 1000.0, QStringLiteral("0.000")) : QString::number(f.offsetMs));
        out << QStringLiteral("outp:ttlt:sour list;:outp:ttlt 1;:trig:acq:sour ttlt");
    } else {
        out << QStringLiteral("outp:ttlt 0;:trig:acq:sour imm");
    }
    if (s.startAt)
        out << QStringLiteral(":trig:sync:phas ") + FormatNumber(ParseSingle(s.phaseAngleText), QStringLiteral("##0.0"))
                   + QStringLiteral(";:trig:sync:sour phas");
    else
        out << QStringLiteral(":trig:sync:sour imm");
    return out;
}

void ConfigureListTrigger(const ListTable &table, const ListRunSettings &settings)
{
    for (const QString &command : ListTriggerCommands(table, settings, CurrentListSourceFacts()))
        SendCommand(0, command);
}

QStringList FixedModeCommands(const ListConfig &c)
{
    QStringList out;
    if (c.ac)
        out << QStringLiteral("freq:mode fix;:freq:slew:mode fix");
    // This undoes the download's inst:coup none before voltage is put back to fixed mode.
    out << QStringLiteral("inst:coup all") << QStringLiteral("volt:mode fix;:volt:slew:mode fix");
    if (c.advanced)
        out << QStringLiteral("func:mode fix");
    return out;
}

void SetFixedModes()
{
    for (const QString &command : FixedModeCommands(CurrentListConfig()))
        SendCommand(0, command);
}

// ---------------------------------------------------------------------------------------------
// Read-back
// ---------------------------------------------------------------------------------------------

void ReadSourceList(int k, ListTable &table)
{
    const QString stem = ListStem(k);
    int count = 0;
    // The list itself is only fetched when the points query gives a positive leading number; no
    // answer or zero leaves the count at 0.
    if (LeadingNumber(QuerySource(0, stem + QStringLiteral(":points?"), kQuerySeconds)) > 0)
        count = ParseListReply(QuerySource(0, stem + QLatin1Char('?'), kQuerySeconds), k, table);
    // A negative result from ParseListReply is stored as 0 in point 0.
    table[k][0] = ListValue::Num(std::max(count, 0));
}

void ReadSourceLists(ListTable &table)
{
    // Only the lists that apply to the present configuration are read.
    for (int k : ApplicableLists(CurrentListConfig()))
        ReadSourceList(k, table);
}

QString ReadRepeatCount()
{
    const QString reply = QuerySource(0, QStringLiteral("list:coun?"), kQuerySeconds);
    // No answer shows as "1".
    if (reply.isEmpty())
        return QStringLiteral("1");
    // The 'g' format with 15 digits prints a whole count without decimals, so 5 becomes "5".
    return QString::number(LeadingNumber(reply), 'g', 15);
}
