// Modulation records, box corrections, limit checks, list and run commands, and the ".mod" file.
#include "transient/Modulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/IniFile.h"

namespace {

// Both section names are shared by the writer and the reader, so a file written here reads back
// under the same keys.
const QString kVoltageSection = QStringLiteral("Voltage_Modulation");
const QString kFrequencySection = QStringLiteral("Frequency_Modulation");

bool DcMode()
{
    return gSteadyState.DcMode == 1;
}

// The phases a record modulates, 0..2, in the order given.
QList<int> SelectedPhases(const ModulationSettingsRec &r, bool descending)
{
    // Only the low three bits are tested. For example, PhaseSelection 5 (bits 0 and 2) gives {0,
    // 2}, or {2, 0} when descending.
    QList<int> phases;
    for (int i = 0; i < 3; ++i)
        if (r.PhaseSelection & (1 << i))
            phases << i;
    if (descending)
        std::reverse(phases.begin(), phases.end());
    return phases;
}

// The list command shared by both records; stem "list:volt" or "list:freq", each point with its
// own mask.
QString BuildModulationList(const QString &stem, const ModulationSettingsRec &r, const QString &highMask,
                            const QString &lowMask)
{
    // With Average 120, Depth 6, Rate 10 and RunTime 1, the points are 126 and 114, the dwell is
    // 1/20 = 0.05 s and the count is 10.
    const float high = r.Average + r.Depth;
    const float low = r.Average - r.Depth;
    const double dwell = 1.0 / (2.0 * r.Rate);
    const double depth = std::fabs(double(r.Depth));
    // The 1 ms is taken off the dwell only when the dwell is longer than 1 ms, so the divisor
    // stays positive for short dwells. The example gives 12 / 0.049 ≈ 244.898.
    double slew = dwell > 0.001 ? 2 * depth / (dwell - 0.001) : 2 * depth / dwell;
    // The 0.0001 is added before the floor, so a zero depth ends up at 0.001 rather than 0.0001.
    slew = std::max(slew + 0.0001, 0.001);
    // Here rint rounds a half to the even neighbour. A count that rounds to zero (Rate 0.4 over 1
    // s, or RunTime 0) becomes 1, so the list always runs at least once.
    double count = std::rint(double(float(r.RunTime) * r.Rate));
    if (count == 0)
        count = 1;
    // The example becomes "list:volt 126.0,114.0;:list:volt:slew 244.8980;:list:dwell
    // 0.05000;:list:coun 10". The stem is repeated in front of ":slew".
    return stem + QLatin1Char(' ') + FormatNumber(high, highMask) + QLatin1Char(',') + FormatNumber(low, lowMask)
           + QStringLiteral(";:") + stem + QStringLiteral(":slew ") + FormatNumber(slew, QStringLiteral("#0.0000"))
           + QStringLiteral(";:list:dwell ") + FormatNumber(dwell, QStringLiteral("#0.00000"))
           + QStringLiteral(";:list:coun ") + QString::number(qint64(count));
}

// Reads the keys of a ".mod" file; the first value no field can hold is kept as the failure.
class ModulationFileReader {
public:
    // mFile is a reference, so the IniDocument passed in must outlive the reader.
    ModulationFileReader(const IniDocument &file, const QString &path) : mFile(file), mPath(path) {}

    // A number key: its leading number with a point, "0.0" when missing; a number beyond the
    // single-precision range (or no finite number at all) is refused.
    float Number(const QString &section, const QString &key)
    {
        // A missing key reads as "0.0". Text with no leading number and no overflow counts as
        // zero, not as an error.
        const QString text = mFile.Value(section, key, QStringLiteral("0.0"));
        double v = 0;
        bool overflow = false;
        if (!TryLeadingNumber(text.trimmed(), v, &overflow) && !overflow)
            v = 0;
        // A value that is finite as a double but above float's maximum (for example 1e39) is
        // refused, rather than left to become infinity in the cast.
        if (overflow || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
            Refuse(section, key, text, QStringLiteral("a number beyond what the field can hold"));
        // After the first refusal, every later Number call returns zero. These values never reach
        // the caller, because ReadModulationFile discards the copy on failure.
        return mFailed ? 0.0f : float(v);
    }

    // An integer key, read as the profile reader reads it; refused outside lo..hi, or when
    // anything but its digits stands in it.
    short Whole(const QString &section, const QString &key, int def, int lo, int hi)
    {
        const std::optional<int> whole = mFile.WholeNumber(section, key, def);
        // The lo - 1 fallback only gives n a value when no number was read; the missing optional
        // is refused on its own.
        const int n = whole.value_or(lo - 1);
        if (!whole || n < lo || n > hi)
            Refuse(section, key, mFile.Value(section, key, QString()),
                   QStringLiteral("a whole number from %1 to %2").arg(lo).arg(hi));
        // Every caller's hi is at most 32767, so the accepted value fits the short.
        return mFailed ? short(0) : short(n);
    }

    bool Failed() const { return mFailed; }
    const QString &Error() const { return mError; }

private:
    void Refuse(const QString &section, const QString &key, const QString &text, const QString &wanted)
    {
        // Only the first refused key is reported; later ones leave mError as it is.
        if (mFailed)
            return;
        mFailed = true;
        mError = QStringLiteral("Overflow: [%1] %2=%3 in %4 (%5 expected).").arg(section, key, text, mPath, wanted);
    }

    const IniDocument &mFile;
    QString mPath;
    bool mFailed = false;
    QString mError;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Records and boxes
// ---------------------------------------------------------------------------------------------

ModulationSettingsRec ModulationDefaults(int index)
{
    // The depth is 5 % of the signed average, so 120 V gives 6 V and a negative DC average gives a
    // negative depth.
    ModulationSettingsRec r;
    if (index == MODULATION_VOLTAGE)
        r.Average = DcMode() ? gSteadyState.Phase[0].DcVoltage : gSteadyState.Phase[0].Voltage;
    else
        r.Average = gSteadyState.Frequency;
    r.Depth = r.Average * 0.05f;
    r.Rate = 10;
    r.RunTime = 1;
    r.PhaseSelection = 1;
    return r;
}

// The thresholds compare the absolute value. For example, 237 gives rint(9.48) × 25 = 225.00, 137
// gives 140.00, and 105 gives rint(10.5) × 10 = 100.00. Any rate from 0.01 to 100 returns the
// typed text itself, not a reformatted number.
QString ClampRepRateText(const QString &typed)
{
    const double r = std::fabs(ParseDouble(typed));
    const QString mask = QStringLiteral("#0.00");
    if (r < 0.01)
        return FormatLocaleNumber(0.01, mask);
    if (r > 250)
        return FormatLocaleNumber(500.0, mask);
    if (r > 200)
        return FormatLocaleNumber(std::rint(r / 25) * 25, mask);
    if (r > 100)
        return FormatLocaleNumber(std::rint(r / 10) * 10, mask);
    return typed;
}

QString ClampRunTimeText(const QString &typed)
{
    // The absolute value is capped before rounding. For example, "40000" gives 32000, "2.5" gives
    // 2, and "0.4" rounds to 0 and becomes 1.
    const double t = std::min(std::fabs(ParseDouble(typed)), double(kMaxModulationRunTime));
    const double whole = std::rint(t);
    return QString::number(qint64(whole == 0 ? 1 : whole));
}

// ---------------------------------------------------------------------------------------------
// Checks and lists
// ---------------------------------------------------------------------------------------------

bool CheckVoltageModulation(const ModulationSettingsRec &r, QString &message)
{
    // VoltageRange 1 selects the high-range limit; any other value selects the low range.
    const float limit = gSteadyState.VoltageRange == 1 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
    // Only the average's sign is removed; the depth is added as stored. With a 150 V limit and a
    // 120 V average, a depth of 6 passes but a depth of 40 fails the second test (160 > 150).
    const float average = std::fabs(r.Average);
    if (average > limit)
        message = QStringLiteral("Data entry error. Requested average\r\nvoltage exceeds voltage range limit.");
    else if (average + r.Depth > limit)
        message = QStringLiteral("Data entry error. Requested voltage\r\nmodulation will exceed voltage range limit.");
    else if (average < r.Depth)
        message = QStringLiteral("Data entry error. Requested modulation\r\ndepth exceeds average voltage.");
    else
        return true;
    return false;
}

bool CheckFrequencyModulation(const ModulationSettingsRec &r, QString &message)
{
    const float f = std::fabs(r.Average);
    // The average must lie inside the range, and both points Average ± Depth must stay inside it.
    // For example, a 60 Hz average with a 5 Hz depth needs at least 55 to 65 Hz available.
    if (f > gSourceLimits.MaxFrequency || f < gSourceLimits.MinFrequency)
        message = QStringLiteral("Data entry error. Requested average frequency\r\nis outside AC source frequency range.");
    else if (f + r.Depth > gSourceLimits.MaxFrequency)
        message = QStringLiteral("Data entry error. Requested frequency modulation\r\nis above AC source frequency range high limit.");
    else if (f - r.Depth < gSourceLimits.MinFrequency)
        message = QStringLiteral("Data entry error. Requested frequency modulation\r\nis below AC source frequency range low limit.");
    else
        return true;
    return false;
}

QString BuildVoltageModulationList(const ModulationSettingsRec &r)
{
    return BuildModulationList(QStringLiteral("list:volt"), r, QStringLiteral("#0.0"), QStringLiteral("#0.0"));
}

// The high point with two decimals, the low point with one, as the station has always sent them.
QString BuildFrequencyModulationList(const ModulationSettingsRec &r)
{
    return BuildModulationList(QStringLiteral("list:freq"), r, QStringLiteral("#0.00"), QStringLiteral("#0.0"));
}

// ---------------------------------------------------------------------------------------------
// Run commands
// ---------------------------------------------------------------------------------------------

QStringList ModulationListSetup(int index, const ModulationSettingsRec &r)
{
    // The voltage is fixed first, so only the frequency follows its list.
    if (index == MODULATION_FREQUENCY)
        return {QStringLiteral("volt:mode fix;:volt:slew:mode fix"), QStringLiteral("freq:mode list"),
                QStringLiteral("freq:slew:mode list"), BuildFrequencyModulationList(r)};
    QStringList commands = {QStringLiteral("freq:mode fix;:freq:slew:mode fix")};
    const QString list = BuildVoltageModulationList(r);
    const QStringList perPhase = {QStringLiteral("volt:mode list"), QStringLiteral("volt:slew:mode list"), list};
    // When all three phases are selected, the phases are coupled and one set of list commands
    // serves them all. Otherwise, each selected phase is uncoupled and selected in ascending order
    // and gets its own three commands. PhaseSelection 3, for example, yields 1 + 2 × 4 = 9
    // commands.
    if (r.PhaseSelection == 7) {
        commands << QStringLiteral("inst:coup all") << perPhase;
        return commands;
    }
    for (int phase : SelectedPhases(r, false))
        commands << QStringLiteral("inst:coup none;:inst:nsel %1").arg(phase + 1) << perPhase;
    return commands;
}

QStringList ModulationTriggerSetup(bool dcMode)
{
    // The continuous initiation is switched off in both modes; only AC mode adds synchronisation
    // to phase 0.
    return {QStringLiteral("trig:tran:source imm;:list:step auto;:trig:coun none"),
            dcMode ? QStringLiteral(":init:cont 0") : QStringLiteral(":init:cont 0;:trig:sync:phas 0;:trig:sync:sour phas")};
}

QString ModulationLevelCommand(int index, const ModulationSettingsRec &r, float level, bool dcMode)
{
    if (index == MODULATION_FREQUENCY)
        return QStringLiteral("freq ") + FormatNumber(level, QStringLiteral("#0.0"));
    // The setting starts with ";:" so it can be appended after each coupling or selection command.
    const QString setting = (dcMode ? QStringLiteral(";:volt:dc ") : QStringLiteral(";:volt "))
                            + FormatNumber(level, QStringLiteral("#0.0"));
    if (r.PhaseSelection == 7)
        return QStringLiteral("inst:coup all") + setting;
    // Only the modulated phases: the others keep what the operator set them to.
    QString command = QStringLiteral("inst:coup none");
    // The phases are walked in descending order. PhaseSelection 3 at 120 V gives "inst:coup
    // none;:inst:nsel 2;:volt 120.0;:inst:nsel 1;:volt 120.0".
    for (int phase : SelectedPhases(r, true))
        command += QStringLiteral(";:inst:nsel %1").arg(phase + 1) + setting;
    return command;
}

void StoreModulationAverage(int index, const ModulationSettingsRec &r, bool dcMode)
{
    if (index == MODULATION_FREQUENCY) {
        gSteadyState.Frequency = r.Average;
        return;
    }
    // Unselected phases keep their stored steady-state values.
    for (int phase : SelectedPhases(r, false)) {
        if (dcMode)
            gSteadyState.Phase[phase].DcVoltage = r.Average;
        else
            gSteadyState.Phase[phase].Voltage = r.Average;
    }
}

// ---------------------------------------------------------------------------------------------
// The ".mod" file
// ---------------------------------------------------------------------------------------------

bool WriteModulationFile(const QString &path, const ModulationRecords &records, QString &error)
{
    const ModulationSettingsRec &v = records[MODULATION_VOLTAGE];
    const ModulationSettingsRec &f = records[MODULATION_FREQUENCY];
    const QList<std::array<QString, 3>> keys = {
        {kVoltageSection, QStringLiteral("Average_Voltage"), FormatNumber(v.Average, QStringLiteral("##0.0"))},
        {kVoltageSection, QStringLiteral("Depth"), FormatNumber(v.Depth, QStringLiteral("##0.0"))},
        {kVoltageSection, QStringLiteral("Repetition_Rate"), FormatNumber(v.Rate, QStringLiteral("##0.00"))},
        {kVoltageSection, QStringLiteral("Run_Time"), QString::number(v.RunTime)},
        {kVoltageSection, QStringLiteral("Phase_Selection"), QString::number(v.PhaseSelection)},
        {kFrequencySection, QStringLiteral("Nominal_Frequency"), FormatNumber(f.Average, QStringLiteral("##0.00"))},
        {kFrequencySection, QStringLiteral("Depth"), FormatNumber(f.Depth, QStringLiteral("##0.0"))},
        {kFrequencySection, QStringLiteral("Repetition_Rate"), FormatNumber(f.Rate, QStringLiteral("##0.00"))},
        {kFrequencySection, QStringLiteral("Run_Time"), QString::number(f.RunTime)},
    };
    // Other keys and sections of an existing file stay: it is read once, changed in memory and
    // written whole.
    IniDocument file;
    // A file that cannot be loaded stops the write before anything is saved, and the error is left
    // as Load set it.
    if (!file.Load(path, error))
        return false;
    for (const auto &k : keys)
        file.Set(k[0], k[1], k[2]);
    if (!file.Save(path, error)) {
        // Only save failures get the access-error prefix.
        error = QStringLiteral("Path/File access error: ") + error;
        return false;
    }
    return true;
}

bool ReadModulationFile(const QString &path, ModulationRecords &records, QString &error)
{
    IniDocument file;
    if (!file.Load(path, error))
        return false;
    ModulationFileReader in(file, path);
    // Reading happens into a copy that keeps every field not found in the file, such as the
    // frequency record's PhaseSelection. The caller's records change only at the end, and only
    // when nothing was refused.
    ModulationRecords read = records;
    ModulationSettingsRec &v = read[MODULATION_VOLTAGE];
    ModulationSettingsRec &f = read[MODULATION_FREQUENCY];
    v.Average = in.Number(kVoltageSection, QStringLiteral("Average_Voltage"));
    v.Depth = in.Number(kVoltageSection, QStringLiteral("Depth"));
    v.Rate = in.Number(kVoltageSection, QStringLiteral("Repetition_Rate"));
    // A run of 16 bits of seconds at most, as the field holds; the phases a sum of 1, 2 and 4.
    v.RunTime = in.Whole(kVoltageSection, QStringLiteral("Run_Time"), 60, 0, 32767);
    v.PhaseSelection = in.Whole(kVoltageSection, QStringLiteral("Phase_Selection"), 1, 0, 7);
    f.Average = in.Number(kFrequencySection, QStringLiteral("Nominal_Frequency"));
    f.Depth = in.Number(kFrequencySection, QStringLiteral("Depth"));
    f.Rate = in.Number(kFrequencySection, QStringLiteral("Repetition_Rate"));
    f.RunTime = in.Whole(kFrequencySection, QStringLiteral("Run_Time"), 60, 0, 32767);
    if (in.Failed()) {
        error = in.Error();
        return false;
    }
    records = read;
    // On success the text that Load left in error is cleared, so it never carries stale text out
    // of this function.
    error.clear();
    return true;
}
