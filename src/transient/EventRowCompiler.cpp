// The event-row compilers for the AC, AC+DC and DC output modes, and the row helpers of the run.
#include "transient/EventRowCompiler.h"

#include <QRegularExpression>
#include <cmath>

#include "link/Helpers.h"
#include "transient/EventRows.h"
#include "transient/ListRun.h"

namespace {

// One list: its head, then entries each followed by a comma until the last is cut off.
struct CommandList {
    QString text;
    explicit CommandList(const char *head) : text(QLatin1String(head)) {}
    void add(const QString &entry) { text += entry + QLatin1Char(','); }
    // Only the last comma is cut: head ":LIST:REP " with entries 2 and 0 gives ":LIST:REP 2,0". A
    // list with no entries comes back as its head alone, trailing space included.
    QString done() const { return text.endsWith(QLatin1Char(',')) ? text.chopped(1) : text; }
};

// Row and column are 1-based. A row outside 1..rows.size() yields a shared empty string, so
// callers may look past the table's end (LastTransientRow asks for row + 1). The column is not
// range-checked here.
const QString &Cell(const QList<TransientRow> &rows, int row, int col)
{
    static const QString empty;
    if (row < 1 || row > rows.size())
        return empty;
    return rows[row - 1][col - 1];
}

float CellValue(const QList<TransientRow> &rows, int row, int col)
{
    return ParseSingle(Cell(rows, row, col));
}

// |to - from| / seconds rounded to 3 decimals, halves to the even digit.
double SweepSlew(float from, float to, float seconds)
{
    // The rate is taken in float and rounded in double: 0 to 1 V over 3 s gives 0.3333..., which
    // times 1000 rounds to 333, so 0.333; 60 to 50 Hz over 2 s gives 5.
    const float rate = std::fabs(to - from) / seconds;
    return std::nearbyint(double(rate) * 1000.0) / 1000.0;
}

// The repeat cell rounded down to a whole number; an empty cell is 0.
QString RepeatEntry(const QList<TransientRow> &rows, int row)
{
    // Floor, not truncation: "2.7" gives 2 and "-0.5" gives -1.
    return QString::number(qint64(std::floor(double(CellValue(rows, row, COL_REPEAT)))));
}

QString TriggerEntry(int row, const EventCompileSettings &s)
{
    // The row number is compared as a float with the trigger step. A step of 3 marks row 3 with 1
    // and every other row with 0, and a fractional step such as 2.5 marks none.
    return float(row) == s.triggerStep ? QStringLiteral("1") : QStringLiteral("0");
}

QString ShapeEntry(const QString &cell)
{
    // SQUARE and CLIPSINE are mapped by exact, case-sensitive match. Any other text is passed on
    // as it stands, which FirstUnsafeShapeRow checks for.
    if (cell.isEmpty() || cell.startsWith(QLatin1String("SINE")))
        return QStringLiteral("SINUSOID");
    if (cell == QLatin1String("SQUARE"))
        return QStringLiteral("SQUARE");
    if (cell == QLatin1String("CLIPSINE"))
        return QStringLiteral("CSIN");
    return cell;
}

// An absolute surge or sag level goes out as the cell shows it, with a point for the decimal
// character. A text that is no plain number (a file can put anything in a cell) goes out as the
// value the cell reads as, so that it can never carry a command of its own.
QString SurgeLevel(const QString &cell, float volts, const EventCompileSettings &s)
{
    // Optional sign, optional digits and point, then at least one digit: "-12.5", ".5" and "230"
    // match; "5.", "1e3" and empty text do not. Static, so it is compiled once.
    static const QRegularExpression plain(QStringLiteral("^[-+]?[0-9]*\\.?[0-9]+$"));
    QString text = cell.trimmed();
    // The locale's decimal character becomes a point before the match, so "47,5" under a comma
    // locale matches and is sent as "47.5".
    text.replace(s.decimal, u'.');
    if (plain.match(text).hasMatch())
        return text;
    return FormatNumber(volts, QStringLiteral("##0.0#"));
}

float TargetVolts(const QList<TransientRow> &rows, int row, const EventCompileSettings &s)
{
    const float cell = CellValue(rows, row, COL_VOLT);
    // In relative mode the cell is a percentage: 80 with a V_nom of 120 gives 96 V.
    return s.absolute ? cell : cell * s.vnom / 100;
}

float TargetHertz(const QList<TransientRow> &rows, int row, const EventCompileSettings &s)
{
    const float cell = CellValue(rows, row, COL_FREQ);
    // In relative mode 110 with an F_nom of 60 gives 66 Hz.
    return s.absolute ? cell : cell * s.fnom / 100;
}

const QString kVoltMask = QStringLiteral("##0.0#");

// The voltage of a row's first point on a phase whose level in force is present.
QString FirstPointVolts(int code, const QString &cell, float v, float present, const EventCompileSettings &s)
{
    // V Drop goes to 0 and V Srg/Sag to its level, both undone by the return point that follows.
    // The step and sweep types with a voltage go to the target, a sweep reaching it at its slew
    // rate. Every other type (frequency-only, Delay, Empty) repeats the present level, so that
    // phase's voltage is unchanged.
    switch (code) {
    case STEP_V_DROP:
        return QStringLiteral("0");
    case STEP_V_SRG:
        // Only the absolute mode sends the cell text. A relative cell is a percentage, so the
        // computed volts are formatted instead.
        return s.absolute ? SurgeLevel(cell, v, s) : FormatNumber(v, kVoltMask);
    case STEP_V_STEP:
    case STEP_V_SWEEP:
    case STEP_VF_STEP:
    case STEP_VF_SWEEP:
        return FormatNumber(v, kVoltMask);
    default:
        return FormatNumber(present, kVoltMask);
    }
}

bool IsVoltageSweep(int code)
{
    return code == STEP_V_SWEEP || code == STEP_VF_SWEEP;
}

bool HasReturnPoint(int code)
{
    // These three types get a second list point after their own that restores the levels before
    // the row. CheckListCapacity counts two points for them too.
    return code == STEP_V_DROP || code == STEP_V_SRG || code == STEP_F_SRG;
}

bool IsFrequencyType(int code)
{
    // A range check over the codes from F Step to VF Sweep: the five types that carry a frequency,
    // which the DC type list leaves out.
    return code >= STEP_F_STEP && code <= STEP_VF_SWEEP;
}

const QString kFreqMask = QStringLiteral("###0.0#");
const QString kDwellMask = QStringLiteral("###0.000");
// Return points' dwell keeps up to three decimals, while a row's dwell always shows three.
const QString kReturnDwellMask = QStringLiteral("###0.0##");

} // namespace

// ---------------------------------------------------------------------------------------------
// AC and AC+DC
// ---------------------------------------------------------------------------------------------

QString CompileTransientRows(int /*modelIndex*/, int phaseMask, int firstRow, int lastRow, const QList<TransientRow> &rows,
                             const EventCompileSettings &s, EventCompileLevels &levels, QString &error)
{
    // Cleared first, so an empty error on return means success.
    error.clear();
    CommandList dwell(":LIST:DWEL "), freq(":LIST:FREQ "), freqSlew(":LIST:FREQ:SLEW "), trigger(":LIST:TTLT "),
        repeat(":LIST:REP ");
    // Voltage, voltage slew and shape lists are kept per phase because the present levels passed
    // in may differ between phases. All three phases are built, but only those of phaseMask are
    // emitted at the end.
    std::array<CommandList, 3> volt{CommandList(":LIST:VOLT "), CommandList(":LIST:VOLT "), CommandList(":LIST:VOLT ")};
    std::array<CommandList, 3> voltSlew{CommandList(":LIST:VOLT:SLEW "), CommandList(":LIST:VOLT:SLEW "),
                                        CommandList(":LIST:VOLT:SLEW ")};
    std::array<CommandList, 3> shape{CommandList(":LIST:SHAP "), CommandList(":LIST:SHAP "), CommandList(":LIST:SHAP ")};
    // References into levels: every level change below is left in the caller's levels, which the
    // next call starts from.
    float &presentF = levels.frequency;
    std::array<float, 3> &presentV = levels.voltage;

    // The row's time in seconds, cycles counted at the frequency in force at that moment.
    auto seconds = [&](int row, float &t) {
        // In cycles mode the cell is divided by the frequency in force: 30 cycles at 60 Hz are 0.5
        // s. A zero frequency stops the whole compilation with an empty text.
        const float cell = CellValue(rows, row, COL_TIME);
        if (!s.cycles) {
            t = cell;
            return true;
        }
        if (presentF == 0) {
            error = QStringLiteral("Division by zero");
            return false;
        }
        t = cell / presentF;
        return true;
    };
    // A zero rate, as from a sweep to the level already in force, is sent as 0.001.
    auto slewText = [](double rate) { return FormatNumber(rate == 0 ? 0.001 : rate, QStringLiteral("##0.000")); };

    for (int row = firstRow; row <= lastRow; ++row) {
        // Any type name StepTypeFromName does not know reads as Empty and so ends the compilation
        // below.
        const int code = StepTypeFromName(Cell(rows, row, COL_TYPE));
        const float v = TargetVolts(rows, row, s);
        const float f = TargetHertz(rows, row, s);
        float t = 0;
        // F Step and VF Step take their new frequency (and VF Step its voltage) before the time is
        // converted, so their cycles count at the new frequency and their point carries it. The
        // sweeps change the levels only after their entries, so their slew is computed from the
        // level they start at and their cycles count at the starting frequency.
        if (code == STEP_F_STEP || code == STEP_VF_STEP) {
            presentF = f;
            if (code == STEP_VF_STEP)
                presentV.fill(v);
        }
        if (code != STEP_EMPTY) {
            if (!seconds(row, t))
                return QString();
            dwell.add(FormatNumber(t, kDwellMask));
            // Surges and sweeps send the row's own frequency. The others send the one in force,
            // which F Step has just set.
            const bool newFrequency = code == STEP_F_SRG || code == STEP_F_SWEEP || code == STEP_VF_SWEEP;
            freq.add(FormatNumber(newFrequency ? f : presentF, kFreqMask));
            const bool frequencySweep = code == STEP_F_SWEEP || code == STEP_VF_SWEEP;
            // Only frequency sweeps get a computed slew. Every other point uses stepSlew, "MAX" by
            // default.
            freqSlew.add(frequencySweep ? slewText(SweepSlew(presentF, f, t)) : s.stepSlew);
            for (int k = 0; k < 3; ++k) {
                volt[k].add(FirstPointVolts(code, Cell(rows, row, COL_VOLT), v, presentV[k], s));
                voltSlew[k].add(IsVoltageSweep(code) ? slewText(SweepSlew(presentV[k], v, t)) : s.stepSlew);
            }
            // V Srg/Sag leaves presentV alone, so its return point restores the level before it.
            if (code == STEP_V_STEP || code == STEP_V_SWEEP || code == STEP_VF_SWEEP)
                presentV.fill(v);
            if (code == STEP_F_SWEEP || code == STEP_VF_SWEEP)
                presentF = f;
        }
        // Whatever the type, the Empty row too.
        repeat.add(RepeatEntry(rows, row));
        const QString rowShape = ShapeEntry(Cell(rows, row, COL_WAVE));
        if (s.advanced)
            for (auto &l : shape)
                l.add(rowShape);
        // Trigger entries are built for every row but are sent only with synchronised acquisition.
        trigger.add(TriggerEntry(row, s));
        // The return point dwells for the minimum time, is not repeated (0) and raises no trigger.
        if (HasReturnPoint(code)) {
            // The levels before the row, which these types leave unchanged.
            dwell.add(FormatNumber(s.minDwellTime, kReturnDwellMask));
            freq.add(FormatNumber(presentF, kFreqMask));
            freqSlew.add(s.stepSlew);
            for (int k = 0; k < 3; ++k) {
                volt[k].add(FormatNumber(presentV[k], kVoltMask));
                voltSlew[k].add(s.stepSlew);
                if (s.advanced)
                    shape[k].add(rowShape);
            }
            repeat.add(QStringLiteral("0"));
            trigger.add(QStringLiteral("0"));
        }
        if (code == STEP_EMPTY)
            break;
    }

    // The order sent is dwell, frequency and its slew, then the trigger list with synchronised
    // acquisition. Each phase in phaseMask follows with a phase selector fused onto its voltage
    // list, its slew and, with the advanced features, its shape. The repeat list comes last, and
    // all are joined by semicolons. A mask of 5 emits phases 1 and 3.
    QStringList parts{dwell.done(), freq.done(), freqSlew.done()};
    if (s.syncAcquisition)
        parts << trigger.done();
    for (int k = 0; k < 3; ++k) {
        if (!(phaseMask & (1 << k)))
            continue;
        parts << QStringLiteral(":INST:NSEL %1;").arg(k + 1) + volt[k].done() << voltSlew[k].done();
        if (s.advanced)
            parts << shape[k].done();
    }
    parts << repeat.done();
    return parts.join(QLatin1Char(';'));
}

// ---------------------------------------------------------------------------------------------
// DC
// ---------------------------------------------------------------------------------------------

QString CompileDcTransientRows(int phaseMask, int firstRow, int lastRow, const QList<TransientRow> &rows,
                               const EventCompileSettings &s, EventCompileLevels &levels)
{
    // There are no frequency or shape lists, and the trigger list is sent only with the advanced
    // features.
    CommandList dwell(":LIST:DWEL "), repeat(":LIST:REP "), trigger(":LIST:TTLT ");
    std::array<CommandList, 3> volt{CommandList(":LIST:VOLT "), CommandList(":LIST:VOLT "), CommandList(":LIST:VOLT ")};
    std::array<CommandList, 3> voltSlew{CommandList(":LIST:VOLT:SLEW "), CommandList(":LIST:VOLT:SLEW "),
                                        CommandList(":LIST:VOLT:SLEW ")};
    std::array<float, 3> &presentV = levels.voltage;

    for (int row = firstRow; row <= lastRow; ++row) {
        const int code = StepTypeFromName(Cell(rows, row, COL_TYPE));
        // The DC type list has no frequency types; one read from a file adds no point at all.
        if (IsFrequencyType(code))
            continue;
        const float v = TargetVolts(rows, row, s);
        // Always seconds: the DC compiler has no cycles conversion and needs no frequency.
        const float t = CellValue(rows, row, COL_TIME);
        if (code != STEP_EMPTY) {
            dwell.add(FormatNumber(t, kDwellMask));
            for (int k = 0; k < 3; ++k) {
                volt[k].add(FirstPointVolts(code, Cell(rows, row, COL_VOLT), v, presentV[k], s));
                // Only V Sweep gets a computed slew here. A zero rate goes out as 0.000; it is not
                // replaced as in the AC compiler.
                voltSlew[k].add(code == STEP_V_SWEEP
                                    ? FormatNumber(SweepSlew(presentV[k], v, t), QStringLiteral("###0.000"))
                                    : s.stepSlew);
            }
            if (code == STEP_V_STEP || code == STEP_V_SWEEP)
                presentV.fill(v);
        }
        repeat.add(RepeatEntry(rows, row));
        if (s.advanced)
            trigger.add(TriggerEntry(row, s));
        if (HasReturnPoint(code)) {
            dwell.add(FormatNumber(s.minDwellTime, kReturnDwellMask));
            for (int k = 0; k < 3; ++k) {
                volt[k].add(FormatNumber(presentV[k], kVoltMask));
                voltSlew[k].add(s.stepSlew);
            }
            repeat.add(QStringLiteral("0"));
            if (s.advanced)
                trigger.add(QStringLiteral("0"));
        }
        if (code == STEP_EMPTY)
            break;
    }

    // Unlike the AC text, no phase selector precedes the voltage lists. The trigger list comes
    // after the repeat list, and only when both the advanced features and synchronised acquisition
    // are on.
    QStringList parts{dwell.done()};
    for (int k = 0; k < 3; ++k)
        if (phaseMask & (1 << k))
            parts << volt[k].done() << voltSlew[k].done();
    parts << repeat.done();
    if (s.advanced && s.syncAcquisition)
        parts << trigger.done();
    return parts.join(QLatin1Char(';'));
}

// ---------------------------------------------------------------------------------------------
// Rows of a run
// ---------------------------------------------------------------------------------------------

float SumRowDurations(const QList<TransientRow> &rows, int firstRow, int lastRow, bool cycles, float frequency)
{
    float total = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        const QString &repeatCell = Cell(rows, row, COL_REPEAT);
        // The row runs repeat + 1 times, and an empty repeat cell counts once: a time of 0.5 s
        // with repeat 2 adds 1.5 s. Every row of the range is summed; the loop does not stop at an
        // Empty row.
        const float n = repeatCell.isEmpty() ? 1.0f : std::nearbyint(ParseSingle(repeatCell) + 1);
        float t = CellValue(rows, row, COL_TIME);
        if (cycles)
            t = frequency != 0 ? t / frequency : 0;
        total += n * t;
    }
    return total;
}

int LastTransientRow(const QList<TransientRow> &rows, int firstRow)
{
    int row = firstRow;
    // Steps on while the next row holds a known type, stopping at row kEventRows. With rows 1 to 4
    // typed and row 5 Empty, firstRow 1 gives 4; an Empty firstRow still comes back unchanged.
    while (row < kEventRows && StepTypeFromName(Cell(rows, row + 1, COL_TYPE)) != STEP_EMPTY)
        ++row;
    return row;
}

int FirstUnsafeShapeRow(const QList<TransientRow> &rows, int lastRow)
{
    // Also bounded by rows.size(). An empty waveform cell is checked as SINUSOID, the name
    // ShapeEntry sends for it.
    for (int row = 1; row <= lastRow && row <= rows.size(); ++row)
        if (!IsPlainWaveformName(ShapeEntry(Cell(rows, row, COL_WAVE))))
            return row;
    return 0;
}
