// The calibration file's lines, the printed report's lines, and the file reader.
#include "calibration/CalFile.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "calibration/CalibrationWindowParts.h"
#include "platform/DataFile.h"
#include "platform/Globals.h"
#include "platform/StringTable.h"

namespace {

const QChar kTab = QLatin1Char('\t');
// The file writes these 79-character rules at column 1; the report indents them by seven blanks.
const QString kDoubleRule(79, QLatin1Char('='));
const QString kDashRule(79, QLatin1Char('-'));
// These rules separate the lines of each phase block in the file.
const QString kBlockRule(72, QLatin1Char('-'));
constexpr int kReportIndent = 7;          // report lines begin at column 8
// AtColumn counts columns from 1, so a value put at column 40 begins after 39 characters.
constexpr int kValueColumn = 40;
// Phase 0's current line also carries the single-phase caption at column 50 and its value at
// column 70.
constexpr int kSinglePhaseColumn = 50;
constexpr int kSinglePhaseValueColumn = 70;
constexpr int kEquipmentRows = 4;
// String ids of the labels of equipment rows 0 to 3, in row order.
constexpr int kEquipmentLabelIds[kEquipmentRows] = {1634, 1635, 1636, 1637};

struct OptionLabelRow {
    const char *label;
    const char *word;   // in the "*opt?" reply
    int flag;           // slot of gOptions
};
// Row order is the order in which the labels are joined. Each label brings its own commas, so the
// joined text is printed as it stands.
constexpr OptionLabelRow kOptionLabels[] = {
    {"LANG,", "LANG", OPT_LANG},    {"MODE,", "NOUT", OPT_NOUT},    {"ADV,", "ADV", OPT_ADV},
    {"-160,", "160", OPT_DO160},    {"-704,", "704", OPT_MIL704},   {"-704F,", "MS704", OPT_MS704},
    {",-A350", "A350", OPT_A350},   {"-ABD,", "ABD", OPT_ABD},      {"-AMD,", "AMD", OPT_AMD24},
    {"-B787,", "B787", OPT_B787},   {"-LAN,", "LAN", OPT_LAN},      {"-LKM,", "LKM", OPT_MAST},
    {"-LKS,", "LKS", OPT_AUX},      {"-FC", "FC", OPT_FC},
};

QString Number(float value)
{
    return ShortestSingleText(value);
}

QString TemperatureText(float celsius)
{
    return FormatNumber(celsius, QStringLiteral("##0.0")) + QStringLiteral(" \u00B0C");
}

// The four configuration lines are shared by file and report: the report indents each one, while
// the file writes them at column 1.
QStringList ConfigurationLines()
{
    const SourceLimitsRec &l = gSourceLimits;
    return {QStringLiteral("Frequency Range: ") + Number(l.FreqLimitLow) + QStringLiteral(" to ") + Number(l.FreqLimitHigh) + QStringLiteral(" Hz"),
            QStringLiteral("Voltage Ranges : Low range = ") + Number(l.LowRangeVolts) + QStringLiteral(" Volt, High Range = ")
                + Number(l.HighRangeVolts) + QStringLiteral(" Volt"),
            QStringLiteral("Current Limit  : ") + Number(l.CurrentLimit) + QStringLiteral(" Amps in Low Voltage Range"),
            QStringLiteral("VA Rating      : ") + Number(l.MaxPower) + QStringLiteral(" VA")};
}

// The equipment lines of the file and the report: the row's label, then its four fields.
QStringList EquipmentLines(const CalEquipmentRec &e)
{
    // Each row gives two lines, eight in all. The first is the row label indented by two blanks;
    // the second holds make, model, serial and due date as "name = value" pairs joined by ", ".
    QStringList lines;
    for (int row = 0; row < kEquipmentRows; ++row) {
        lines << QStringLiteral("  ") + LoadResString(kEquipmentLabelIds[row]);
        lines << QStringList{LoadResString(1800) + QStringLiteral(" = ") + e.Make[row],
                             LoadResString(1801) + QStringLiteral(" = ") + e.Model[row],
                             LoadResString(1802) + QStringLiteral(" = ") + e.Serial[row],
                             LoadResString(1803) + QStringLiteral(" = ") + e.CalDate[row]}
                     .join(QStringLiteral(", "));
    }
    return lines;
}

QString ShuntLine(const CalEquipmentRec &e)
{
    return LoadResString(1638) + QStringLiteral(" = ") + e.ShuntFactor;
}

QString TechnicianLine(const CalEquipmentRec &e)
{
    return LoadResString(1639) + QLatin1Char(' ') + e.Technician;
}

// Line 53 from the first phase name on: "1 = " TAB offset, three times, TAB-separated.
QString PhaseAngleFields(const CalReportFacts &f)
{
    QStringList fields;
    for (int p = 0; p < 3; ++p)
        fields << f.phaseNames[p] + QStringLiteral(" = ") << f.coefficients.PhaseCal[p];
    return fields.join(kTab);
}

QString DateText(const QDateTime &moment)
{
    return CalDateText(moment.date());
}

QString TimeText(const QDateTime &moment)
{
    // The time is on the 24-hour clock with seconds, e.g. 14:05:09.
    return moment.time().toString(QStringLiteral("HH:mm:ss"));
}

// ----- Report layout -------------------------------------------------------------------------

// A report line: seven blanks, then text.
QString ReportLine(const QString &text)
{
    return QString(kReportIndent, QLatin1Char(' ')) + text;
}

// Appends item at column (1-based) of line; one blank apart when the line already reaches it.
void AtColumn(QString &line, int column, const QString &item)
{
    // The padding is column - 1 - size, never less than 1. A 20-character line at column 40 gets
    // 19 blanks, so the item begins at column 40; a 45-character line gets a single blank.
    line += QString(std::max(1, int(column - 1 - line.size())), QLatin1Char(' '));
    line += item;
}

QString ValueLine(const QString &caption, const QString &value)
{
    QString line = ReportLine(caption);
    AtColumn(line, kValueColumn, value);
    return line;
}

QStringList PhaseCoefficientLines(const CalReportFacts &f, int p)
{
    const CalCoefficientSet &c = f.coefficients;
    // Only phase 0's current line carries the single-phase coefficient, which AtColumn places
    // after the line's own value.
    QString current = ValueLine(QStringLiteral("Curr AC Full Scale:"), c.MeasCoef[p + 3]);
    if (p == 0) {
        AtColumn(current, kSinglePhaseColumn, QStringLiteral("Single Phs mode ="));
        AtColumn(current, kSinglePhaseValueColumn, c.MeasCurrSPhase);
    }
    return {ReportLine(QStringLiteral("Output Calibration Coefficients:")),
            ValueLine(QStringLiteral("Full Scale:"), c.OutCoef[p]),
            ReportLine(kDashRule),
            ReportLine(QStringLiteral("Measurement Calibration Coefficients:")),
            ValueLine(QStringLiteral("Volt AC Full Scale:"), c.MeasCoef[p]),
            current};
}

QStringList CoefficientSectionLines(const CalReportFacts &f)
{
    QStringList lines;
    // When the source is not three-phase, only phase 0's block is written, with no phase heading
    // and no phase angle line.
    if (gSteadyState.ThreePhase != 1) {
        lines << PhaseCoefficientLines(f, 0) << ReportLine(kDashRule);
        return lines;
    }
    // Only the phases in use get a headed block, yet the phase angle line below still lists all
    // three phases.
    for (int p : PhasesInUse(gSteadyState.ThreePhase, gModelIndex)) {
        lines << ReportLine(QStringLiteral("Phase ") + f.phaseNames[p] + QStringLiteral(" Calibration Coefficients"))
              << ReportLine(QString(32, QLatin1Char('='))) << PhaseCoefficientLines(f, p) << ReportLine(kDashRule);
    }
    lines << ValueLine(QStringLiteral("Phase Angle Calibrations:"), PhaseAngleFields(f));
    return lines;
}

// ----- Reading ------------------------------------------------------------------------------

class CalFieldStream {
public:
    explicit CalFieldStream(const QByteArray &bytes) : mReader(bytes) {}

    bool Next(QString &field, QString &error) { return mReader.NextText(field, error); }
    // Each skipped field is read and dropped. The first failed read stops the skip and leaves the
    // reader's error in place.
    bool Skip(int count, QString &error)
    {
        QString field;
        for (int i = 0; i < count; ++i)
            if (!Next(field, error))
                return false;
        return true;
    }
    // Reads fields until one begins with anchor (letter case aside).
    bool Find(const QString &anchor, QString &field, QString &error)
    {
        // The matching field is consumed and left in field, so the next read starts after it. If
        // the fields run out, the reader's error is replaced with one that names anchor.
        while (Next(field, error))
            if (field.startsWith(anchor, Qt::CaseInsensitive))
                return true;
        error = QStringLiteral("The line \"%1\" is missing.").arg(anchor);
        return false;
    }

private:
    FieldReader mReader;
};

// The text after the first TAB of a field that begins with label, else empty.
QString LabelledValue(const QString &field, const QString &label)
{
    // The label is matched without regard to case, and the value is whatever follows the first
    // TAB: "Serial Number:     " TAB "1234" gives "1234". A field with the label but no TAB gives
    // empty text.
    if (!field.startsWith(label, Qt::CaseInsensitive))
        return QString();
    const qsizetype tab = field.indexOf(kTab);
    return tab < 0 ? QString() : field.mid(tab + 1);
}

// Drops text up to and including its next TAB (nothing when it holds none).
void DropThroughTab(QString &text)
{
    // indexOf gives -1 when there is no TAB, so mid(0) keeps the whole text.
    text = text.mid(text.indexOf(kTab) + 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Option labels
// ---------------------------------------------------------------------------------------------

QString OptionLabelsFromReply(const QString &reply)
{
    // Words match as substrings, with case, so one reply word can add several labels: a reply
    // holding "MS704" adds both "-704," and "-704F,".
    QString labels;
    for (const OptionLabelRow &row : kOptionLabels)
        if (reply.contains(QLatin1String(row.word)))
            labels += QLatin1String(row.label);
    return labels;
}

QString OptionLabelsFromFlags()
{
    // The labels and their order are the same, but they come from gOptions slots equal to 1 rather
    // than from a reply; any other value leaves the label out.
    QString labels;
    for (const OptionLabelRow &row : kOptionLabels)
        if (gOptions[row.flag] == 1)
            labels += QLatin1String(row.label);
    return labels;
}

// ---------------------------------------------------------------------------------------------
// File and report
// ---------------------------------------------------------------------------------------------

QStringList CalFileLines(const CalReportFacts &f, const QString &path)
{
    // The file always holds the blocks of all three phases, whatever phases are in use.
    // ParseCalFile counts on this layout: five lines before the model line, then rule, caption and
    // rule between each heading and its coefficient lines.
    const CalCoefficientSet &c = f.coefficients;
    QStringList lines = {
        gManufacturer,
        QStringLiteral("Cal Data File:") + kTab + path,
        QStringLiteral("Zq/Zr Series AC Source Calibration Coefficient Report"),
        QStringList{QStringLiteral("Date:"), DateText(f.moment), QStringLiteral("Time:"), TimeText(f.moment)}.join(kTab),
        kDoubleRule,
        QStringLiteral("AC Source Model:   ") + kTab + gModelName,
        QStringLiteral("Serial Number:     ") + kTab + gSerialNumber,
        QStringList{QStringLiteral("Firmware Revision: "), Number(gFirmwareRevision),
                    QStringLiteral("FW p/n = ") + gFirmwarePartNumber,
                    QStringLiteral("Tctrlr = ") + TemperatureText(f.controllerTemperature)}
            .join(kTab),
        kDoubleRule,
        QStringLiteral("Installed Options: ") + f.optionLabels,
        kDoubleRule,
        QStringLiteral("Configuration Data"),
        kDoubleRule,
    };
    lines << ConfigurationLines() << kDoubleRule;
    for (int p = 0; p < 3; ++p) {
        // Phase 0's current line ends in an extra TAB field, the single-phase coefficient, which
        // SplitTabFields hands back as third.
        QString current = QStringLiteral("Curr AC Full Scale:") + kTab + c.MeasCoef[p + 3];
        if (p == 0)
            current += kTab + c.MeasCurrSPhase;
        lines << kBlockRule << QStringLiteral("Calibration Coefficients for Phase ") + f.phaseNames[p] << kBlockRule
              << QStringLiteral("Output Calibration Coefficients:") << kBlockRule
              << QStringLiteral("Full Scale:") + kTab + c.OutCoef[p] << kBlockRule
              << QStringLiteral("Measurement Calibration Coefficients:") << kBlockRule
              << QStringLiteral("Volt AC Full Scale:") + kTab + c.MeasCoef[p] << current;
    }
    lines << kDoubleRule << QStringLiteral("Phase Angle Calibrations:") + kTab + PhaseAngleFields(f) << kDoubleRule
          << QStringLiteral("Program is ") + kTab + gProgramTitle << QStringLiteral("Version is ") + kTab + gVersionText
          << kDoubleRule << QStringLiteral("Last cal date") + kTab + f.lastCalDate << kDoubleRule
          << LoadResString(1810) << kDoubleRule << EquipmentLines(f.equipment) << ShuntLine(f.equipment) << kDoubleRule
          << TechnicianLine(f.equipment) << kDoubleRule;
    return lines;
}

bool WriteCalFile(const QString &path, const QStringList &lines, QString &error)
{
    // Lines are joined with CR LF, and the last one also ends in CR LF.
    return WriteDataFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), error);
}

QStringList CalReportLines(const CalReportFacts &f)
{
    // Three empty, unindented lines head the report. Every other line gets the seven-blank indent
    // through add or ReportLine.
    QStringList lines = {QString(), QString(), QString()};
    auto add = [&lines](const QString &text) { lines << ReportLine(text); };
    add(kDoubleRule);
    add(gManufacturer);
    add(QStringLiteral("Zq/Zr Series AC Source Calibration Coefficient Report"));
    add(QStringLiteral("Print Date : ") + DateText(f.moment) + QLatin1Char(' ') + TimeText(f.moment));
    add(kDoubleRule);
    add(QStringLiteral("AC Source Model:   ") + gModelName);
    add(QStringLiteral("Serial Number:     ") + gSerialNumber);
    // Print zones count from the page's first column, as the line's indent is part of it.
    QString firmware = ReportLine(QStringLiteral("Firmware Revision: ") + Number(gFirmwareRevision));
    AtNextZone(firmware, QStringLiteral("FW p/n = ") + gFirmwarePartNumber);
    AtNextZone(firmware, QStringLiteral("Tctrlr = ") + TemperatureText(f.controllerTemperature));
    lines << firmware;
    add(kDoubleRule);
    add(QStringLiteral("Installed Options: ") + OptionLabelsFromFlags());
    add(kDashRule);
    add(QStringLiteral("Configuration Data"));
    add(kDashRule);
    for (const QString &line : ConfigurationLines())
        add(line);
    add(kDashRule);
    lines << CoefficientSectionLines(f);
    add(kDashRule);
    QString program = ReportLine(QStringLiteral("Program is ") + gProgramTitle);
    // The version text starts at column 40, or one blank after the program title when the title
    // reaches further.
    AtColumn(program, kValueColumn, QStringLiteral("Version is ") + gVersionText);
    lines << program;
    add(QStringLiteral("Last cal date = ") + f.lastCalDate);
    add(kDoubleRule);
    add(LoadResString(1810));
    add(kDoubleRule);
    for (const QString &line : EquipmentLines(f.equipment))
        add(line);
    add(ShuntLine(f.equipment));
    add(kDoubleRule);
    add(TechnicianLine(f.equipment));
    add(kDoubleRule);
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

void SplitTabFields(const QString &text, QString &value, QString &third)
{
    // "Curr AC Full Scale:" TAB "1.02" TAB "0.98" gives value "1.02" and third "0.98". With one
    // TAB, "Full Scale:" TAB "450" gives "450" for both; with no TAB, the whole text goes to both.
    // With extra TABs, a TAB b TAB c TAB d gives "b" and "d".
    QString rest = text;
    if (rest.contains(kTab))
        DropThroughTab(rest);
    const qsizetype tab = rest.indexOf(kTab);
    if (tab >= 0) {
        value = rest.left(tab);
        rest = rest.mid(tab + 1);
    } else {
        value = rest;
    }
    const qsizetype next = rest.indexOf(kTab);
    third = next >= 0 ? rest.mid(next + 1) : rest;
}

bool ParseCalFile(const QByteArray &bytes, CalFileContents &out, QString &error)
{
    CalFieldStream in(bytes);
    QString field;
    QString third;
    // In the file CalFileLines writes, the five skipped fields are the manufacturer, path, title,
    // date line and first rule, which puts the model line next.
    if (!in.Skip(5, error) || !in.Next(field, error))
        return false;
    // A field without the label gives an empty model, and reading goes on.
    out.model = LabelledValue(field, QStringLiteral("AC Source Model:"));
    if (!in.Next(field, error))
        return false;
    out.serial = LabelledValue(field, QStringLiteral("Serial Number:"));

    CalCoefficientSet &c = out.coefficients;
    const QString phaseAnchor = LoadResString(1561);
    for (int p = 0; p < 3; ++p) {
        // The three fields skipped here, and the three before the voltage line, match the rule,
        // caption and rule that CalFileLines writes before each coefficient line.
        if (!in.Find(phaseAnchor, field, error) || !in.Skip(3, error) || !in.Next(field, error))
            return false;
        SplitTabFields(field, c.OutCoef[p], third);
        if (!in.Skip(3, error) || !in.Next(field, error))
            return false;
        // A file of older programs holds an ambient-temperature line before the voltage line.
        if (field.contains(QStringLiteral("Ambient"), Qt::CaseInsensitive) && !in.Next(field, error))
            return false;
        SplitTabFields(field, c.MeasCoef[p], third);
        if (!in.Next(field, error))
            return false;
        SplitTabFields(field, c.MeasCoef[p + 3], third);
        // The single-phase coefficient comes from the third TAB field of phase 0's current line.
        // If that line holds no second TAB, third is the current coefficient itself.
        if (p == 0)
            c.MeasCurrSPhase = third;
    }

    // The search starts where the phase blocks ended, so this line, and the last cal date line
    // after it, must follow them in the file.
    if (!in.Find(QStringLiteral("Phase Angle Calibrations:"), field, error))
        return false;
    QString rest = field;
    // For "Phase Angle Calibrations:" TAB "A = " TAB "0.3" TAB "B = " TAB "-0.1" TAB "C = " TAB
    // "0.0", this drops the caption. Each pass below then drops a name field and takes the text up
    // to the next TAB, giving "0.3", "-0.1" and "0.0".
    DropThroughTab(rest);
    for (int p = 0; p < 3; ++p) {
        DropThroughTab(rest);
        const qsizetype tab = rest.indexOf(kTab);
        if (tab >= 0) {
            c.PhaseCal[p] = rest.left(tab);
            rest = rest.mid(tab + 1);
        } else {
            c.PhaseCal[p] = rest;
        }
    }

    if (!in.Find(QStringLiteral("Last cal date"), field, error))
        return false;
    // A TAB marks a stored date even when nothing follows it; hasCalDate is then true with an
    // empty calDate. A line without a TAB gives no date.
    const qsizetype tab = field.indexOf(kTab);
    out.hasCalDate = tab >= 0;
    out.calDate = out.hasCalDate ? field.mid(tab + 1) : QString();
    return true;
}

bool FindUnsafeCoefficient(const CalFileContents &contents, QString &text)
{
    const CalCoefficientSet &c = contents.coefficients;
    // All 13 texts are checked in this order: three output, six measurement, three phase offsets,
    // then the single-phase one. The first text that cannot be used goes back in text.
    QStringList texts;
    for (const QString &t : c.OutCoef)
        texts << t;
    for (const QString &t : c.MeasCoef)
        texts << t;
    for (const QString &t : c.PhaseCal)
        texts << t;
    texts << c.MeasCurrSPhase;
    for (const QString &t : texts) {
        // The source keeps its coefficients in single precision: a plain number beyond that range
        // ("1e39") is no coefficient either.
        bool ok = false;
        // A text that IsPlainNumber refuses is never parsed, so ok stays false and that text is
        // reported. Parsing uses the C locale, so the decimal separator is a point.
        const double v = IsPlainNumber(t) ? QLocale::c().toDouble(t, &ok) : 0;
        // A value that parses but is infinite, or whose size exceeds the float maximum of about
        // 3.4e38, is reported too.
        if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) {
            text = t;
            return true;
        }
    }
    return false;
}
