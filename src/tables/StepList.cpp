// The step grid as a list program, and the list commands around a run.
#include "tables/StepList.h"

#include <algorithm>
#include <cmath>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/ClampedInt.h"
#include "platform/SpreadGrid.h"

namespace {

// Only the value 1 means DC; any other value of gSteadyState.DcMode counts as AC in the checks and
// command builders below.
bool DcMode()
{
    return gSteadyState.DcMode == 1;
}

// Far more passes or linked rows than a table holds; a larger count ("1e20") is held here, so
// that it converts and the rows it links can still be counted.
constexpr int kMostStepCount = 1000000;

// A cell as a whole number (halves to even); 0 for an empty cell or one that is no number.
int WholeNumber(const QString &text)
{
    // Example: "2.5" gives 2 and "3.5" gives 4 under the default rounding, while "1e20" is held at
    // kMostStepCount, so a huge Loop or Link still converts to an int.
    return ClampedInt(std::nearbyint(double(ParseSingle(text))), -kMostStepCount, kMostStepCount);
}

QString Cell(const SpreadGrid &grid, int col, int row)
{
    // Column 0 is what FindSettingsColumn returns when no header matches, so a missing column
    // reads as empty text instead of the row-header column.
    return col > 0 ? grid.Text(col, row) : QString();
}

QString SlewText(const QString &cell)
{
    // The maximum slew is accepted in any letter case and with blanks around it; any other text is
    // read as a number, e.g. "2.5" becomes "2.5000".
    if (cell.trimmed().toUpper() == QLatin1String("MAX"))
        return QStringLiteral("max");
    return FormatNumber(ParseSingle(cell), QStringLiteral("####0.0000"));
}

QString ShapeText(const QString &cell)
{
    const QString t = cell.trimmed();
    // An empty shape cell gives the sine wave, and "sine" in any case becomes the source's "sin";
    // any other text passes on trimmed but unchecked.
    if (t.isEmpty() || t.compare(QLatin1String("sine"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("sin");
    return t;
}

QString Volts(float v)
{
    return FormatNumber(v, QStringLiteral("##0.0"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Times
// ---------------------------------------------------------------------------------------------

QString FormatElapsedTime(qint64 seconds)
{
    // Days are padded to at least three digits and the other fields to two: 90061 s is 1 day plus
    // 3661 s, giving "001:01:01:01"; more than 999 days widens the first field.
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(days, 3, 10, QLatin1Char('0'))
        .arg(rest / 3600, 2, 10, QLatin1Char('0'))
        .arg(rest % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

QString FormatProgressTime(const QString &prefix, qint64 elapsed, qint64 total)
{
    return prefix + FormatElapsedTime(elapsed) + QStringLiteral(" / ") + FormatElapsedTime(total);
}

double TotalTestTime(const SpreadGrid &grid)
{
    // Columns are found by header, and a missing one reads empty: without Dwell each row counts
    // 0.001 s, without Loop one pass, without Link no grouping.
    const int dwellCol = FindSettingsColumn(grid, QStringLiteral("Dwell"));
    const int loopCol = FindSettingsColumn(grid, QStringLiteral("Loop"));
    const int linkCol = FindSettingsColumn(grid, QStringLiteral("Link"));
    const int rows = grid.MaxRows();
    // A Link can reach past the grid's last row; those rows, like empty dwell cells, count 0.001
    // s.
    auto dwell = [&](int r) -> double {
        const QString t = r <= rows ? Cell(grid, dwellCol, r).trimmed() : QString();
        return t.isEmpty() ? 0.001 : ParseSingle(t);
    };
    double total = 0;
    // Each pass handles one linked group whose Loop and Link come from its first row only, and d
    // then skips the rows it linked (a negative Link links none). Example: row 1 with Link 1, Loop
    // 2 and dwells 1 and 2 s, then row 3 with dwell 5 s and no Loop: (1 + 2) x 2 + 5 = 11 s.
    for (int d = 1; d <= rows;) {
        const int links = std::max(0, WholeNumber(Cell(grid, linkCol, d)));
        int passes = WholeNumber(Cell(grid, loopCol, d));
        if (passes == 0)
            passes = 1;
        double sum = 0;
        for (int r = d; r <= d + links; ++r)
            sum += dwell(r);
        total += passes * sum;
        d += links + 1;
    }
    return total;
}

QString SelectedStepTimeText(const SpreadGrid &grid, int row)
{
    const QString prefix = QStringLiteral("Selected step: ");
    const int dwellCol = FindSettingsColumn(grid, QStringLiteral("Dwell"));
    if (dwellCol == 0)
        return prefix + QStringLiteral("00:00:00 / 00:00:00");
    const int loopCol = FindSettingsColumn(grid, QStringLiteral("Loop"));
    const int linkCol = FindSettingsColumn(grid, QStringLiteral("Link"));
    // Unlike TotalTestTime, an empty dwell adds nothing here, linked rows stop at the grid's last
    // row, and a negative Link leaves only the row's own dwell.
    double sum = ParseSingle(Cell(grid, dwellCol, row));
    int passes = WholeNumber(Cell(grid, loopCol, row));
    if (passes == 0)
        passes = 1;
    const int links = WholeNumber(Cell(grid, linkCol, row));
    for (int r = row + 1; r <= std::min(row + links, grid.MaxRows()); ++r)
        sum += ParseSingle(Cell(grid, dwellCol, r));
    // Held far beyond any real step before it converts: a dwell of 1e30 s has no whole seconds.
    const qint64 group = static_cast<qint64>(std::clamp(std::nearbyint(sum), -1e12, 1e12)) * passes;
    // The elapsed half is always zero. Example: dwells 1.5 and 2.4 s round to 4 s, and Loop 3
    // gives "Selected step: 000:00:00:00 / 000:00:00:12".
    return prefix + FormatElapsedTime(0) + QStringLiteral(" / ") + FormatElapsedTime(group);
}

// ---------------------------------------------------------------------------------------------
// Test frequencies
// ---------------------------------------------------------------------------------------------

QString tables::TestFrequencyName(int index)
{
    return TestFrequencyName(index, TestFrequencySteps{});
}

QString tables::TestFrequencyName(int index, const TestFrequencySteps &steps)
{
    // The checks run in this order, so index 0 is always DC and index 1 is firstHz or 360 Hz;
    // lastHz replaces only index count - 1. With the defaults, index 2 is 320 + 80 = "400_Hz" and
    // index 12 is "800_Hz".
    if (index == 0)
        return QStringLiteral("DC");
    if (index == 1 && steps.firstHz > 0)
        return QString::number(steps.firstHz) + QStringLiteral("_Hz");
    if (index == 1)
        return QStringLiteral("360_Hz");
    if (steps.lastHz > 0 && index == steps.count - 1)
        return QString::number(steps.lastHz) + QStringLiteral("_Hz");
    return QString::number(steps.baseHz + steps.stepHz * index) + QStringLiteral("_Hz");
}

int iMatchFrequencyIndex(float frequency, bool dcMode)
{
    return iMatchFrequencyIndex(frequency, dcMode, TestFrequencySteps{});
}

int iMatchFrequencyIndex(float frequency, bool dcMode, const TestFrequencySteps &steps)
{
    if (dcMode)
        return 0;
    if (frequency < (steps.firstHz > 0 ? steps.firstHz : 360))
        return 1;
    if (frequency > steps.topHz)
        return steps.count - 1;
    // The quotient is truncated, so a frequency between entries maps to the lower one. With the
    // defaults, 455 Hz gives 11 - 320/40 = 3, the "440_Hz" entry, and exactly 800 Hz gives 20 - 8
    // = 12.
    return std::min(static_cast<int>(frequency / steps.stepHz) - steps.baseHz / steps.stepHz, steps.count - 1);
}

// ---------------------------------------------------------------------------------------------
// Columns, groups and checks
// ---------------------------------------------------------------------------------------------

int FindSettingsColumn(const SpreadGrid &grid, const QString &text)
{
    // Headers are in row 0. The match is a prefix, so the leftmost header that starts with text
    // wins, e.g. "Volt_A" for a search on "Volt".
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (grid.Text(c, 0).startsWith(text, Qt::CaseInsensitive))
            return c;
    return 0;
}

int LinkedGroupEnd(const SpreadGrid &grid, int row)
{
    const int linkCol = FindSettingsColumn(grid, QStringLiteral("Link"));
    if (linkCol == 0)
        return row;
    const int links = std::max(0, WholeNumber(grid.Text(linkCol, row)));
    // The outer max keeps the end from falling below row when row lies past the last row. Example:
    // Link 5 on row 8 of a 10-row grid ends the group at row 10.
    return std::min(row + links, std::max(row, grid.MaxRows()));
}

float VoltageRangeMax()
{
    // In DC mode only range 1 picks the high range, and any other value, 2 included, gives the low
    // range; AC also has a third range.
    if (DcMode())
        return gSteadyState.VoltageRange == 1 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
    switch (gSteadyState.VoltageRange) {
    case 1:
        return gSourceLimits.HighRangeVolts;
    case 2:
        return gSourceLimits.ThirdRangeVolts;
    default:
        return gSourceLimits.LowRangeVolts;
    }
}

int CheckVoltageRange(const SpreadGrid &grid)
{
    const float limit = VoltageRangeMax();
    // Phase A's column is always checked, and B and C only when ThreePhase is exactly 1. A column
    // that is not found (0) is skipped, and a value equal to the limit passes.
    QList<int> cols{FindSettingsColumn(grid, QStringLiteral("Volt_A"))};
    if (gSteadyState.ThreePhase == 1)
        cols << FindSettingsColumn(grid, QStringLiteral("Volt_B")) << FindSettingsColumn(grid, QStringLiteral("Volt_C"));
    for (int r = 1; r <= grid.MaxRows(); ++r)
        for (int c : cols)
            if (c > 0 && ParseSingle(grid.Text(c, r)) > limit)
                return r;
    return 0;
}

int CheckFrequencyRange(const SpreadGrid &grid)
{
    if (DcMode())
        return 0;
    const int col = FindSettingsColumn(grid, QStringLiteral("Freq"));
    if (col == 0)
        return 0;
    for (int r = 1; r <= grid.MaxRows(); ++r) {
        const float f = ParseSingle(grid.Text(col, r));
        // Every row up to MaxRows is checked, so a Freq cell that reads as 0 is reported whenever
        // MinFrequency is above 0.
        if (f > gSourceLimits.MaxFrequency || f < gSourceLimits.MinFrequency)
            return r;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// List commands
// ---------------------------------------------------------------------------------------------

bool BuildGroupProgram(const SpreadGrid &grid, int first, int last, int phases, bool dcMode, bool listTrigger,
                       int trigColumn, GroupProgram &program, QString &error, const ListRunStyle &style)
{
    // Clearing first means a refused group leaves an empty program instead of earlier commands.
    program = GroupProgram{};
    const int n = last - first + 1;
    // n below 1 covers last before first. Example: rows 5 to 120 make 116 points and are refused.
    if (n < 1 || n > kMaxGroupRows) {
        error = QStringLiteral("Steps %1 through %2 make a list of %3 points; the source takes at most %4.")
                    .arg(first).arg(last).arg(n).arg(kMaxGroupRows);
        return false;
    }
    QStringList freqs, freqSlews, dwells, trigs;
    QList<QStringList> volts(phases), voltSlews(phases), shapes(phases);
    // Columns are fixed positions here, not found by header: 1 frequency, 2 its slew, three per
    // phase from 3 p (voltage, slew, shape; phase 3 uses 9-11), 12 dwell, 13 Loop.
    for (int r = first; r <= last; ++r) {
        freqs << FormatNumber(ParseSingle(grid.Text(1, r)), style.frequencyMask);
        freqSlews << SlewText(grid.Text(2, r));
        for (int p = 1; p <= phases; ++p) {
            volts[p - 1] << Volts(ParseSingle(grid.Text(3 * p, r)));
            voltSlews[p - 1] << SlewText(grid.Text(3 * p + 1, r));
            shapes[p - 1] << ShapeText(grid.Text(3 * p + 2, r));
        }
        const float dwell = ParseSingle(grid.Text(12, r));
        program.dwellSum += dwell;
        dwells << FormatNumber(dwell, QStringLiteral("###0.0000"));
        // A point raises the trigger output only when its cell reads exactly 1; with trigColumn 0
        // every point is "0".
        trigs << (trigColumn > 0 && ParseSingle(grid.Text(trigColumn, r)) == 1.0f ? QStringLiteral("1")
                                                                                   : QStringLiteral("0"));
    }
    // The pass count comes from the group's first row only; empty or 0 means one pass.
    program.passes = WholeNumber(grid.Text(13, first));
    if (program.passes == 0)
        program.passes = 1;

    const QString comma = QStringLiteral(",");
    QStringList &c = program.commands;
    if (!dcMode)
        c << QStringLiteral("list:freq ") + freqs.join(comma) + QStringLiteral(";:list:freq:slew ") + freqSlews.join(comma);
    for (int p = 1; p <= phases; ++p) {
        // The first phase uncouples the phases and selects phase 1, so each voltage list reaches
        // only its own phase; later phases only reselect.
        c << (p == 1 ? QStringLiteral("inst:coup none;:inst:nsel 1") : QStringLiteral("inst:nsel %1").arg(p));
        c << QStringLiteral("list:volt ") + volts[p - 1].join(comma) + QStringLiteral(";:list:volt:slew ")
                + voltSlews[p - 1].join(comma);
        if (!dcMode)
            c << QStringLiteral("list:shap ") + shapes[p - 1].join(comma);
    }
    c << QStringLiteral("list:dwell ") + dwells.join(comma) + QStringLiteral(";:list:coun ") + QString::number(program.passes);
    if (listTrigger) {
        c << QStringLiteral("list:ttlt ") + trigs.join(comma);
        c << QStringLiteral("list:rep 0");
    } else {
        c << QStringLiteral("list:ttlt 0;:list:rep 0");
    }
    return true;
}

QList<RowPhaseAngle> RowPhaseAngles(const SpreadGrid &grid, int row)
{
    QList<RowPhaseAngle> angles;
    // The headers are matched by prefix, and a blank cell adds no entry, so no angle command is
    // built for that phase.
    const char *const headers[] = {"PhsB", "PhsC"};
    for (int i = 0; i < 2; ++i) {
        const int col = FindSettingsColumn(grid, QLatin1String(headers[i]));
        if (col > 0 && !grid.Text(col, row).trimmed().isEmpty())
            angles << RowPhaseAngle{i + 1, ParseSingle(grid.Text(col, row))};
    }
    return angles;
}

QStringList PhaseAngleCommands(const SpreadGrid &grid, int row)
{
    QStringList c;
    // a.phase + 1 is the channel: B (1) selects 2 and C (2) selects 3. Example: PhsC 240 gives
    // "inst:coup none;:inst:nsel 3;:phas 240.0".
    for (const RowPhaseAngle &a : RowPhaseAngles(grid, row))
        c << QStringLiteral("inst:coup none;:inst:nsel %1;:phas ").arg(a.phase + 1)
                 + FormatNumber(a.degrees, QStringLiteral("##0.0"));
    // The phases are coupled again only when at least one angle was sent.
    if (!c.isEmpty())
        c << QStringLiteral("inst:coup all");
    return c;
}

QStringList ListModeCommands(bool dcMode, bool threePhase, const ListRunStyle &style)
{
    // In DC mode the frequency and its slew stay fixed, matching BuildGroupProgram, which
    // downloads no frequency list there.
    QStringList c{dcMode ? QStringLiteral("freq:mode fix;:freq:slew:mode fix") : QStringLiteral("freq:mode list;:freq:slew:mode list"),
                  threePhase ? QStringLiteral("inst:coup all") : QStringLiteral("inst:coup none;:inst:nsel 1"),
                  QStringLiteral("volt:mode list;:volt:slew:mode list")};
    if (!style.funcModeNeedsAdv || gOptions[OPT_ADV] == 1)
        c << (dcMode ? QStringLiteral("func:mode fix") : QStringLiteral("func:mode list"));
    return c;
}

QStringList ListTriggerCommands(bool dcMode, bool listTrigger, float syncAngle, int count, const ListRunStyle &style)
{
    // count is the list's repeat count; synchronisation is immediate in DC mode or when the style
    // asks, otherwise the list starts at syncAngle degrees.
    return {QStringLiteral("trig:tran:source imm;:list:step auto;:list:coun ") + QString::number(count),
            QStringLiteral("trig:coun ") + style.triggerCount, QStringLiteral("outp:ttlt:mode trig;:outp:ttlt 1"),
            listTrigger ? QStringLiteral("outp:ttlt:sour list") : QStringLiteral("outp:ttlt:sour bot"),
            dcMode || style.immediateSync ? QStringLiteral(":init:cont 0;:trig:sync:sour imm")
                   : QStringLiteral(":init:cont 0;:trig:sync:phas ") + FormatNumber(syncAngle, QStringLiteral("##0.0"))
                         + QStringLiteral(";:trig:sync:sour phas")};
}

QStringList RevertCommands()
{
    QStringList c;
    const auto &ph = gSteadyState.Phase;
    const bool three = gSteadyState.ThreePhase != 0;
    // In DC mode only the DC voltages are restored; the frequency command is never reached.
    if (DcMode()) {
        if (three) {
            c << QStringLiteral("inst:coup none;:inst:nsel 1;:volt:mode fix;:volt:dc ") + Volts(ph[0].DcVoltage)
              << QStringLiteral("inst:nsel 2;:volt:mode fix;:volt:dc ") + Volts(ph[1].DcVoltage)
              << QStringLiteral("inst:nsel 3;:volt:mode fix;:volt:dc ") + Volts(ph[2].DcVoltage);
        } else {
            c << QStringLiteral("volt:dc ") + Volts(ph[0].DcVoltage);
        }
        return c;
    }
    if (three) {
        c << QStringLiteral("inst:coup none;:inst:nsel 1;:volt:mode fix;:volt:ac ") + Volts(ph[0].Voltage) + QStringLiteral(";:func sin")
          << QStringLiteral("inst:nsel 2;:volt:mode fix;:volt:ac ") + Volts(ph[1].Voltage) + QStringLiteral(";:func sin")
          << QStringLiteral("inst:nsel 3;:volt:mode fix;:volt:ac ") + Volts(ph[2].Voltage) + QStringLiteral(";:func sin");
    } else {
        c << QStringLiteral("volt:mode fix;:volt:ac ") + Volts(ph[0].Voltage) << QStringLiteral("func sin");
    }
    c << QStringLiteral("freq:mode fix;:freq ") + FormatNumber(gSteadyState.Frequency, QStringLiteral("##0.00"));
    return c;
}

QStringList ResetListCommands(const ListRunStyle &style)
{
    // A one-point list of 0 V at maximum slew, in AC with the steady-state frequency and a sine
    // shape, and with no trigger output or repeat.
    QStringList c{QStringLiteral("inst:coup all"), QStringLiteral("list:volt 0;:list:volt:slew max")};
    if (!DcMode())
        c << QStringLiteral("list:freq ") + FormatNumber(gSteadyState.Frequency, style.frequencyMask)
                 + QStringLiteral(";:list:freq:slew max")
          << QStringLiteral("list:shap sin");
    c << QStringLiteral("list:ttlt 0;:list:rep 0");
    return c;
}

QStringList FixedModeCommands()
{
    QStringList c;
    // DC mode skips the frequency and waveform commands, leaving coupling and voltage.
    if (!DcMode())
        c << QStringLiteral("freq:mode fix;:freq:slew:mode fix");
    c << QStringLiteral("inst:coup all") << QStringLiteral("volt:mode fix;:volt:slew:mode fix");
    if (!DcMode())
        c << QStringLiteral("func:mode fix");
    return c;
}
