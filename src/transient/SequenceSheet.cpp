// The output sequencer's sheet: building, clearing, the limit check, step commands, the sheet
// file, file names and the printed report's header and footer.
#include "transient/SequenceSheet.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/DataFile.h"
#include "platform/GridPrint.h"
#include "platform/IniFile.h"
#include "platform/SpreadGrid.h"

namespace {

// Column c uses entry c - 1, since column 0 holds the row labels. Each header's length also sets
// its column's minimum width.
const char *const kHeaders[kSeqCols] = {"Status", "F (Hz)", "Volt", "Cur Lim.", "Dwell (s)",
                                        "Vrms (V)", "Irms (A)", "Ipeak (A)", "Pwr(kW)", "PF"};

// First line of a sheet file; the second gives its size, the last is kEndLine.
const QString kMagicLine = QStringLiteral("Tarvo sequence sheet 1");
// Only blank lines may follow this line in a sheet file.
const QString kEndLine = QStringLiteral("End");

// Sets text and background together; many calls pass an empty text to clear a cell.
void Paint(SpreadGrid &grid, int col, int row, const QColor &color, const QString &text)
{
    grid.SetText(col, row, text);
    grid.SetBackColor(col, row, color);
}

// A cell's text as the file keeps it: backslash, CR and LF escaped, so one cell is one line.
QString Escaped(const QString &text)
{
    // Example: a backslash followed by a line feed becomes a doubled backslash, then a backslash
    // and "n".
    QString out;
    for (const QChar ch : text) {
        if (ch == u'\\')
            out += QStringLiteral("\\\\");
        else if (ch == u'\r')
            out += QStringLiteral("\\r");
        else if (ch == u'\n')
            out += QStringLiteral("\\n");
        else
            out += ch;
    }
    return out;
}

// The inverse of Escaped. It returns false on a lone trailing backslash or on any other escape
// such as "\t", leaving out partly filled.
bool Unescaped(const QString &text, QString &out)
{
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return false;
        if (text[i] == u'\\')
            out += u'\\';
        else if (text[i] == u'r')
            out += u'\r';
        else if (text[i] == u'n')
            out += u'\n';
        else
            return false;
    }
    return true;
}

// A plain number as the file keeps the numbers of the sheet: digits with at most one point.
bool IsFileNumber(const QString &text)
{
    // Example: "12", "12.", ".5" and "-0.25" match; "1e3", "1,5" and "." do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(text).hasMatch();
}

// Parsed cells are buffered so that the grid is touched only after the whole file has passed.
struct FileCell {
    int col = 0, row = 0;
    QColor color;
    QString text;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Building and clearing
// ---------------------------------------------------------------------------------------------

SequenceSheetSetup CurrentSequenceSheetSetup(double widthTwips)
{
    // A snapshot of the global limits taken when called. The decimal character falls back to '.'
    // when gDecimalChar is not positive.
    SequenceSheetSetup s;
    s.minFrequency = gSourceLimits.MinFrequency;
    s.maxFrequency = gSourceLimits.MaxFrequency;
    s.highRangeVolts = gSourceLimits.HighRangeVolts;
    s.maxCurrent = gSourceLimits.MaxCurrent;
    s.dcMode = gSteadyState.DcMode == 1;
    s.decimal = gDecimalChar > 0 ? QChar(gDecimalChar) : QChar(u'.');
    s.widthTwips = widthTwips;
    return s;
}

void InitSequenceGrid(SpreadGrid &grid, const SequenceSheetSetup &s)
{
    grid.setUpdatesEnabled(false);
    grid.SetMaxCols(kSeqCols);
    grid.SetMaxRows(kSeqRows);
    grid.SetDecimalChar(s.decimal);
    for (int c = 1; c <= kSeqCols; ++c)
        grid.SetText(c, 0, QLatin1String(kHeaders[c - 1]));

    // Status cells are text, centred and locked; all other columns are numbers with three decimals
    // and a range.
    grid.SetColFormat(SEQ_STATUS, CellFormat::Text().Aligned(Qt::AlignCenter).Locked());
    auto number = [](double lo, double hi) {
        return CellFormat::Number(3, lo, hi).Aligned(Qt::AlignRight | Qt::AlignVCenter);
    };
    grid.SetColFormat(SEQ_FREQ, number(s.minFrequency, s.maxFrequency));
    // In DC mode the volt column allows down to -highRangeVolts; in AC mode it starts at 0.
    grid.SetColFormat(SEQ_VOLT, number(s.dcMode ? -s.highRangeVolts : 0, s.highRangeVolts));
    grid.SetColFormat(SEQ_CURR, number(0, s.maxCurrent));
    grid.SetColFormat(SEQ_DWELL, number(0, 99999));
    for (int c = SEQ_VRMS; c <= SEQ_PF; ++c)
        grid.SetColFormat(c, number(-1000, 1000));

    // Widths divide the sheet's width; a column is never narrower than its header.
    const int w = int(s.widthTwips / 10 + 1);
    for (int c = 1; c <= kSeqCols; ++c) {
        const double share = c == SEQ_POWER ? w / 125.0 : w / 140.0;
        grid.SetColWidth(c, qMax(share, double(qstrlen(kHeaders[c - 1])) + 1));
    }

    const int stepHeight = grid.verticalHeader()->defaultSectionSize() + 4;
    // Each step uses three rows around StepRow(n): the high limits above, the settings and
    // readings, and the low limits below. Each high-limit row is 4 pixels taller than the default.
    for (int n = 1; n <= kSeqSteps; ++n) {
        const int r = StepRow(n);
        grid.SetText(0, r - 1, QStringLiteral("Hi lim %1").arg(n));
        grid.SetText(0, r, QStringLiteral("Step #%1").arg(n));
        grid.SetText(0, r + 1, QStringLiteral("Lo lim %1").arg(n));
        grid.setRowHeight(r - 1, stepHeight);
    }
    grid.setUpdatesEnabled(true);
}

void ResetSequenceSheet(SpreadGrid &grid)
{
    grid.setUpdatesEnabled(false);
    // Every cell's text and colour is cleared. The settings columns of the limit rows are then
    // greyed, while their reading columns stay white to hold the limits.
    for (int r = 1; r <= grid.MaxRows(); ++r)
        for (int c = 1; c <= grid.MaxCols(); ++c)
            Paint(grid, c, r, kSeqWhite, QString());
    for (int n = 1; n <= kSeqSteps; ++n)
        for (int c = SEQ_FREQ; c <= SEQ_DWELL; ++c) {
            grid.SetBackColor(c, StepRow(n) - 1, kSeqGrey);
            grid.SetBackColor(c, StepRow(n) + 1, kSeqGrey);
        }
    grid.setUpdatesEnabled(true);
    grid.clearSelection();
}

// Only the readings and every status cell are cleared; settings and limits stay.
void ClearStepResults(SpreadGrid &grid)
{
    grid.setUpdatesEnabled(false);
    for (int n = 1; n <= kSeqSteps; ++n)
        for (int c = SEQ_VRMS; c <= SEQ_PF; ++c)
            Paint(grid, c, StepRow(n), kSeqWhite, QString());
    for (int r = 1; r <= grid.MaxRows(); ++r)
        Paint(grid, SEQ_STATUS, r, kSeqWhite, QString());
    grid.setUpdatesEnabled(true);
}

double SheetNumber(const SpreadGrid &grid, int col, int row)
{
    return grid.Value(col, row).toDouble();
}

// ---------------------------------------------------------------------------------------------
// The limit check
// ---------------------------------------------------------------------------------------------

bool CheckStepLimits(SpreadGrid &grid, int r)
{
    // The active cell is kept so it can be set again after painting, when both indexes are
    // positive.
    const int activeCol = grid.ActiveCol();
    const int activeRow = grid.ActiveRow();
    bool upperFailed = false;
    bool lowerFailed = false;
    for (int c = SEQ_VRMS; c <= SEQ_PF; ++c) {
        const bool hasUpper = !grid.Text(c, r - 1).trimmed().isEmpty();
        const bool hasLower = !grid.Text(c, r + 1).trimmed().isEmpty();
        // A reading that never came back passes nothing, limits or none: a step is not
        // "pass" on a source that did not answer.
        if (grid.Text(c, r).trimmed().isEmpty()) {
            grid.SetBackColor(c, r, kSeqPink);
            upperFailed = true;
            lowerFailed = true;
            continue;
        }
        // Example: with high limit 130 and low limit 110, 125 passes, while 132 pinks the cell and
        // fails the upper row. An empty limit cell is not checked.
        const double m = SheetNumber(grid, c, r);
        if (hasUpper && m > SheetNumber(grid, c, r - 1)) {
            grid.SetBackColor(c, r, kSeqPink);
            upperFailed = true;
        }
        if (hasLower && m < SheetNumber(grid, c, r + 1)) {
            grid.SetBackColor(c, r, kSeqPink);
            lowerFailed = true;
        }
    }
    // Verdicts go to the status cells of the two limit rows; the step row's status is set by
    // MarkStepUnmeasured and MarkStepMeasured.
    auto verdict = [&grid](int row, bool failed) {
        Paint(grid, SEQ_STATUS, row, failed ? kSeqPink : kSeqWhite,
              failed ? QStringLiteral("FAIL") : QStringLiteral("pass"));
    };
    verdict(r - 1, upperFailed);
    verdict(r + 1, lowerFailed);
    if (activeCol > 0 && activeRow > 0)
        grid.SetActiveCell(activeCol, activeRow);
    // True when any reading was missing or outside either limit.
    return upperFailed || lowerFailed;
}

void MarkStepUnmeasured(SpreadGrid &grid, int r)
{
    Paint(grid, SEQ_STATUS, r, kSeqPink, kNoReadingText);
}

void MarkStepMeasured(SpreadGrid &grid, int r)
{
    Paint(grid, SEQ_STATUS, r, kSeqWhite, QString());
}

// ---------------------------------------------------------------------------------------------
// A step on the source
// ---------------------------------------------------------------------------------------------

QStringList SequenceQueries(int mode)
{
    // Mode 1 asks for DC values and any other mode for AC values, always five queries.
    if (mode == 1)
        return {QStringLiteral("meas:volt:dc?"), QStringLiteral("fetc:curr:dc?"),
                QStringLiteral("fetc:curr:ampl:max?"), QStringLiteral("fetc:pow:dc?"),
                QStringLiteral("fetc:pow:ac:pfac?")};
    return {QStringLiteral("meas:volt:ac?"), QStringLiteral("fetc:curr:ac?"),
            QStringLiteral("fetc:curr:ampl:max?"), QStringLiteral("fetc:pow:ac?"),
            QStringLiteral("fetc:pow:ac:pfac?")};
}

// Example: mode 0 with 60, 120 and 5 gives "freq 60.00;:volt 120.00;:curr 5.00". Mode 1 drops the
// frequency and uses "volt:dc".
QString SequenceStepCommand(int mode, double frequency, double volts, double current)
{
    const QString mask = QStringLiteral("##0.00");
    const QString tail = QStringLiteral(";:curr ") + FormatNumber(current, mask);
    if (mode == 1)
        return QStringLiteral("volt:dc ") + FormatNumber(volts, mask) + tail;
    return QStringLiteral("freq ") + FormatNumber(frequency, mask) + QStringLiteral(";:volt ")
           + FormatNumber(volts, mask) + tail;
}

QString SequenceResultMask(int col)
{
    // Vrms uses a mask with two decimals; every other column uses three.
    return col == SEQ_VRMS ? QStringLiteral("###0.00") : QStringLiteral("##0.000");
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

bool WriteSequenceSheet(const SpreadGrid &grid, const QString &path, QString &error)
{
    const QChar decimal = grid.DecimalChar();
    QString text = kMagicLine + QStringLiteral("\r\n");
    // After the magic line comes "Size cols rows", which a read must match exactly.
    text += QStringLiteral("Size %1 %2\r\n").arg(grid.MaxCols()).arg(grid.MaxRows());
    for (int r = 1; r <= grid.MaxRows(); ++r) {
        for (int c = 1; c <= grid.MaxCols(); ++c) {
            QString cell = grid.Text(c, r);
            QColor color = grid.BackColor(c, r);
            // An unset colour counts as white, so untouched empty cells are skipped below.
            if (!color.isValid())
                color = kSeqWhite;
            if (cell.isEmpty() && color == kSeqWhite)
                continue;
            // A number is kept with a point, so the file reads the same in every locale.
            QString kind = QStringLiteral("T");
            // A number-format cell whose text, with the grid's decimal swapped for a point, is a
            // plain number is written as "N". Anything else is written as "T" with its text
            // unchanged.
            if (grid.Format(c, r).kind == CellKind::Number) {
                QString plain = cell;
                plain.replace(decimal, u'.');
                if (IsFileNumber(plain)) {
                    kind = QStringLiteral("N");
                    cell = plain;
                }
            }
            // Example: column 2, row 5 holding "60,5" in a comma locale gives "2 5 N", the six hex
            // digits of its colour, then "60.5".
            text += QStringLiteral("%1 %2 %3 %4").arg(c).arg(r).arg(kind, color.name().mid(1));
            if (!cell.isEmpty())
                text += u' ' + Escaped(cell);
            text += QStringLiteral("\r\n");
        }
    }
    text += kEndLine + QStringLiteral("\r\n");
    return WriteDataFile(path, text, error);
}

bool ReadSequenceSheet(SpreadGrid &grid, const QString &path, QString &error)
{
    QByteArray bytes;
    if (!ReadDataFile(path, bytes, error))
        return false;
    const QString damaged = QStringLiteral("The file ") + path
                            + QStringLiteral(" is not a sequence sheet or is damaged (line %1).");
    // Lines are split on line feeds, and one trailing carriage return is dropped from each.
    QStringList lines = FromWindows1252(bytes).split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);

    if (lines.value(0) != kMagicLine) {
        error = damaged.arg(1);
        return false;
    }
    if (lines.value(1) != QStringLiteral("Size %1 %2").arg(grid.MaxCols()).arg(grid.MaxRows())) {
        error = damaged.arg(2);
        return false;
    }
    static const QRegularExpression cellLine(
        QStringLiteral("^(\\d{1,4}) (\\d{1,4}) ([NT]) ([0-9a-f]{6})(?: (.*))?$"));
    const QChar decimal = grid.DecimalChar();
    QList<FileCell> cells;
    bool ended = false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Error messages give 1-based file line numbers.
        if (ended) {
            if (!line.trimmed().isEmpty()) {
                error = damaged.arg(i + 1);
                return false;
            }
            continue;
        }
        if (line == kEndLine) {
            ended = true;
            continue;
        }
        const QRegularExpressionMatch m = cellLine.match(line);
        FileCell cell;
        cell.col = m.captured(1).toInt();
        cell.row = m.captured(2).toInt();
        cell.color = QColor(u'#' + m.captured(4));
        const bool number = m.captured(3) == QLatin1String("N");
        // Checked only after the captures were read; an unmatched line fails here before any of
        // its values are used.
        if (!m.hasMatch() || cell.col < 1 || cell.col > grid.MaxCols() || cell.row < 1
            || cell.row > grid.MaxRows() || !Unescaped(m.captured(5), cell.text)
            || (number && !IsFileNumber(cell.text))) {
            error = damaged.arg(i + 1);
            return false;
        }
        // "N" text goes back with the grid's own decimal character.
        if (number)
            cell.text.replace(u'.', decimal);
        cells.append(cell);
    }
    // A file without the end line is reported at its last line.
    if (!ended) {
        error = damaged.arg(lines.size());
        return false;
    }

    // The grid is cleared and filled only after every line has passed, so a damaged file leaves
    // the sheet as it was.
    grid.setUpdatesEnabled(false);
    for (int r = 1; r <= grid.MaxRows(); ++r)
        for (int c = 1; c <= grid.MaxCols(); ++c)
            Paint(grid, c, r, kSeqWhite, QString());
    for (const FileCell &cell : cells)
        Paint(grid, cell.col, cell.row, cell.color, cell.text);
    grid.setUpdatesEnabled(true);
    return true;
}

QString SequenceUserDataFile(const QString &sequenceFile)
{
    // Drops the last four characters, so "run.seq" becomes "run.ini". A name shorter than four
    // characters becomes just ".ini".
    return sequenceFile.left(qMax<qsizetype>(0, sequenceFile.size() - 4)) + QStringLiteral(".ini");
}

QString SequenceTestDataFile(const QString &sequenceFile, const QDateTime &moment)
{
    // Only the file's own name is searched: a folder may hold ".seq" in its name.
    const qsizetype nameStart = sequenceFile.size() - FileNameFromPath(sequenceFile).size();
    // Searches case-insensitively for the first ".seq" in the file's own name. Without one, an
    // empty name is returned.
    const qsizetype at = sequenceFile.indexOf(QStringLiteral(".seq"), nameStart, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    // The name is cut at ".seq" and the timestamp appended. While the name is taken, "_2", "_3"
    // and so on are tried in turn.
    const QString stem = sequenceFile.left(at) + u'_' + moment.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = stem + QStringLiteral(".seq");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("_%1.seq").arg(n);
    return name;
}

// ---------------------------------------------------------------------------------------------
// Printed report
// ---------------------------------------------------------------------------------------------

QString SequenceReportHeader(const SequenceReportInfo &info)
{
    // A line of 128 dashes followed by the "/n" print code.
    const QString rule = QString(128, u'-') + QStringLiteral("/n");
    static const char *const modeWords[3] = {"AC", "DC", "AC+DC"};
    QString model = QStringLiteral("Model = ") + info.modelName + QStringLiteral(", Serial no.= ")
                    + info.serialNumber + QStringLiteral(", Volt mode = ");
    // A mode outside 0 to 2 leaves nothing after "Volt mode = ".
    if (info.mode >= 0 && info.mode <= 2)
        model += QLatin1String(modeWords[info.mode]);
    if (info.multiPhase)
        model += QStringLiteral(", Phase = ") + QChar(u'A' + qBound(0, info.phase, 2));

    // Texts from the user go through PrintCodeLiteral, while the layout codes are added as they
    // stand.
    QString h = PrintCodeLiteral(info.programTitle) + QStringLiteral("/cSource Output Sequence/rPage #/p/n");
    h += PrintCodeLiteral(model) + QStringLiteral("/n");
    h += rule + QStringLiteral("Information about this test run:/n") + rule;
    h += QStringLiteral("Tested by: ") + PrintCodeLiteral(info.testedBy) + QStringLiteral("/n");
    h += QStringLiteral("EUT info  : ") + PrintCodeLiteral(info.eut) + QStringLiteral("/n");
    h += QStringLiteral("Comment  : ") + PrintCodeLiteral(info.comment) + QStringLiteral("/n");
    h += rule + QStringLiteral("Test options selected:/n") + rule;
    for (const QString &option : info.options)
        h += PrintCodeLiteral(option) + QStringLiteral("/n");
    h += rule;
    return h;
}

QString SequenceReportFooter(const QDateTime &printed)
{
    // The date uses the locale's short format and the time uses LongTimeText.
    const QString when = QLocale().toString(printed.date(), QLocale::ShortFormat) + u' '
                         + LongTimeText(printed.time());
    return QStringLiteral("Printed on: ") + PrintCodeLiteral(when) + QStringLiteral("/rPage #/p");
}
