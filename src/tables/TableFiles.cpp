// Structure tables, library and waveform lists, and test-sequence files of the test tables.
#include "tables/TableFiles.h"

#include <QFile>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Helpers.h"
#include "platform/DataFile.h"
#include "platform/IniFile.h"

namespace {

const QString kDimensions = QStringLiteral("Dimensions");
const QString kGridData = QStringLiteral("GridData");

QString Value(const IniDocument &file, const QString &section, const QString &key, const QString &def)
{
    // Every value is trimmed and loses one trailing NUL through TrimIniValue.
    return TrimIniValue(file.Value(section, key, def));
}

QString NumberedKey(int n, const QString &word, const TableFileStyle &style)
{
    // Example: 3 and "Header" give "Header3" when the style puts the number after the word, else
    // "3Header".
    return style.numberAfterWord ? word + QString::number(n) : QString::number(n) + word;
}

QString RowSection(int j, const TableFileStyle &style = {})
{
    return NumberedKey(j, QStringLiteral("RowData"), style);
}

bool IsDwell(const QString &header)
{
    return header == QLatin1String("Dwell");
}

bool IsTextColumn(const QString &header)
{
    return header == QLatin1String("Description") || header == QLatin1String("Comment");
}

bool IsSlew(const QString &header)
{
    // Any header containing "slew" in any letter case counts as a slew column.
    return header.contains(QLatin1String("slew"), Qt::CaseInsensitive);
}

// The text as a number with the mask when it holds one (the user's decimal character or a
// point), else the text unchanged.
QString MaskedIfNumber(const QString &text, const QString &mask)
{
    float v = 0;
    if (TryParseSingle(text, v))
        return FormatNumber(v, mask);
    return text;
}

// A row or column count no table can have.
QString DimensionsErrorText(const QString &path, int rows, int cols)
{
    return QStringLiteral("Invalid property value: [Dimensions] NoRows=%1, NoCols=%2 in %3 (rows 0 to %4, "
                          "columns 0 to the grid's).")
        .arg(rows)
        .arg(cols)
        .arg(path)
        .arg(kMaxTableFileRows);
}

// A [Dimensions] count: a whole number, or the file is refused with its name. The integer reader
// alone would take "nan" as 0 (an empty table) and "1e39" as 1 (a table cut to one row).
bool ReadDimension(const IniDocument &file, const QString &key, int &value, QString &error)
{
    // value changes only on success; on failure error carries the reader's text for the key and
    // the callers stop reading.
    const std::optional<int> n = file.WholeNumber(kDimensions, key, 1);
    if (!n) {
        error = file.InvalidValueText(kDimensions, key);
        return false;
    }
    value = *n;
    return true;
}

} // namespace

QString TrimIniValue(const QString &text)
{
    QString t = text.trimmed();
    // The NUL is removed after trimming, so blanks before it stay: "abc \0" becomes "abc ", and
    // only one NUL is removed.
    if (t.endsWith(QChar(0)))
        t.chop(1);
    return t;
}

QStringList ReadDelimitedItems(const QString &path)
{
    QByteArray bytes;
    QString error;
    // An unreadable file gives an empty list, and its error is dropped.
    if (!ReadDataFile(path, bytes, error))
        return {};
    FieldReader reader(bytes);
    QStringList items;
    QString item;
    // Reading stops at the end or at the first field that fails, keeping the items read before it.
    while (!reader.AtEnd() && reader.NextText(item, error))
        items << item;
    return items;
}

double ColumnWidthTwips(double gridWidthTwips, const QString &percentText)
{
    double percent = 0;
    if (!TryLeadingNumber(percentText.trimmed(), percent))
        percent = 0;
    // 400 twips of the grid are not shared out. Example: a 10400-twip grid and "8" give (10400 -
    // 400) x 8 / 100 = 800 twips; text without a leading number gives 0.
    return (gridWidthTwips - 400) * percent / 100.0;
}

// ---------------------------------------------------------------------------------------------
// Structure tables
// ---------------------------------------------------------------------------------------------

bool ReadStructureTable(const QString &path, StructureTable &t, QString &error, const TableFileStyle &style)
{
    // Resetting first means a failed read leaves no partial table.
    t = StructureTable{};
    IniDocument file;
    if (!file.Load(path, error))
        return false;
    if (!ReadDimension(file, QStringLiteral("NoRows"), t.rows, error)
        || !ReadDimension(file, QStringLiteral("NoCols"), t.cols, error))
        return false;
    t.description = Value(file, kDimensions, QStringLiteral("Description"), QStringLiteral("Table X"));
    // Too many columns is refused before the negative and row checks, with its own message.
    if (t.cols > kMaxStructureCols) {
        error = QStringLiteral("Subscript out of range");
        return false;
    }
    if (t.cols < 0 || t.rows < 0 || t.rows > kMaxTableFileRows) {
        error = DimensionsErrorText(path, t.rows, t.cols);
        return false;
    }
    // Column 0, the row-header column, is read too, so headers[i] and widths[i] line up with grid
    // column i.
    for (int i = 0; i <= t.cols; ++i) {
        t.headers << Value(file, kGridData, NumberedKey(i, QStringLiteral("Header"), style), QString());
        t.widths << Value(file, kGridData, NumberedKey(i, QStringLiteral("ColWidth"), style), QStringLiteral("8"));
    }
    for (int j = 1; j <= t.rows; ++j) {
        QStringList row;
        for (int i = 1; i <= t.cols; ++i)
            row << Value(file, RowSection(j, style), t.headers[i], QString());
        t.cells << row;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Test-sequence files
// ---------------------------------------------------------------------------------------------

QString StoredCellText(const QString &header, const QString &text, const TableFileStyle &style)
{
    // The order matters: kept text columns first, then Dwell with four decimals, then slew with
    // three unless it is MAX, and lastly any other text holding a comma or point goes through
    // "##0.0"; "120" stays as typed and non-numbers pass unchanged.
    if (style.textColumnsKept && IsTextColumn(header))
        return text;
    if (IsDwell(header))
        return MaskedIfNumber(text, QStringLiteral("#0.0000"));
    if (IsSlew(header)) {
        if (text.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0)
            return text;
        return MaskedIfNumber(text, QStringLiteral("##0.000"));
    }
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')))
        return MaskedIfNumber(text, QStringLiteral("##0.0"));
    return text;
}

QString ShownCellText(const QString &header, const QString &value, const TableFileStyle &style)
{
    // For display with the user's decimal character: Freq gets two decimals only when the style
    // asks, Dwell always four, and any other non-text value is reformatted only if it holds a
    // point, so "120" and "max" show as stored.
    if (style.freqTwoDecimals && header == QLatin1String("Freq"))
        return FormatLocaleNumber(LeadingNumber(value), QStringLiteral("#0.00"));
    if (IsDwell(header))
        return FormatLocaleNumber(LeadingNumber(value), QStringLiteral("#0.0000"));
    if (IsTextColumn(header))
        return value;
    if (!value.contains(QLatin1Char('.')))
        return value;
    return FormatLocaleNumber(LeadingNumber(value), IsSlew(header) ? QStringLiteral("#0.0000") : QStringLiteral("#0.0"));
}

bool ReadSequenceFile(const QString &path, double gridWidthTwips, SequenceData &d, QString &error,
                      const RecordProgress &progress, const TableFileStyle &style)
{
    d = SequenceData{};
    IniDocument file;
    if (!file.Load(path, error))
        return false;
    // PhaseDisplay is required like the counts; any of the three that is not a whole number
    // refuses the file.
    if (!ReadDimension(file, QStringLiteral("NoRows"), d.rows, error)
        || !ReadDimension(file, QStringLiteral("NoCols"), d.cols, error)
        || !ReadDimension(file, QStringLiteral("PhaseDisplay"), d.phaseDisplay, error))
        return false;
    d.description = Value(file, kDimensions, QStringLiteral("Description"), QStringLiteral("Table X"));
    if (d.cols > kMaxSequenceCols) {
        error = QStringLiteral("Subscript out of range");
        return false;
    }
    if (d.cols < 0 || d.rows < 0 || d.rows > kMaxTableFileRows) {
        error = DimensionsErrorText(path, d.rows, d.cols);
        return false;
    }
    for (int i = 0; i <= d.cols; ++i) {
        d.headers << Value(file, kGridData, NumberedKey(i, QStringLiteral("Header"), style), QString());
        d.widthTwips << ColumnWidthTwips(
            gridWidthTwips, Value(file, kGridData, NumberedKey(i, QStringLiteral("ColWidth"), style), QStringLiteral("8")));
    }
    for (int j = 1; j <= d.rows; ++j) {
        // progress gets the 1-based row and the row count before each row is read.
        if (progress)
            progress(j, d.rows);
        QStringList row;
        for (int i = 1; i <= d.cols; ++i)
            row << ShownCellText(d.headers[i], Value(file, RowSection(j, style), d.headers[i], QString()), style);
        d.cells << row;
    }
    return true;
}

bool WriteSequenceFile(const QString &path, double gridWidthTwips, const SequenceData &d, QString &error,
                       const RecordProgress &progress, const TableFileStyle &style)
{
    // Checked before the file is loaded, so nothing is written when there are too many columns.
    if (d.cols > kMaxSequenceCols) {
        error = QStringLiteral("Subscript out of range");
        return false;
    }
    // The keys the sequence no longer has stay in the file, as they always have: the file is
    // read once, changed key by key in memory and written whole.
    IniDocument file;
    if (!file.Load(path, error))
        return false;
    bool ok = true;
    // Once a Set fails, ok stays false and every later put is skipped.
    auto put = [&](const QString &section, const QString &key, const QString &value) {
        ok = ok && file.Set(section, key, value);
    };
    put(kDimensions, QStringLiteral("NoRows"), QString::number(d.rows));
    put(kDimensions, QStringLiteral("NoCols"), QString::number(d.cols));
    put(kDimensions, QStringLiteral("Description"), d.description);
    put(kDimensions, QStringLiteral("PhaseDisplay"), QString::number(d.phaseDisplay));
    // Widths are stored as whole percentages of the grid less 400 twips, the inverse of
    // ColumnWidthTwips: 800 twips of a 10400-twip grid store as 8.
    const double w = gridWidthTwips - 400;
    for (int i = 0; i <= d.cols; ++i)
        put(kGridData, NumberedKey(i, QStringLiteral("Header"), style), d.headers.value(i));
    for (int i = 0; i <= d.cols; ++i)
        put(kGridData, NumberedKey(i, QStringLiteral("ColWidth"), style),
            QString::number(std::lround(d.widthTwips.value(i) * 100.0 / w)));
    // The row loop also stops once a put has failed.
    for (int j = 1; j <= d.rows && ok; ++j) {
        if (progress)
            progress(j, d.rows);
        for (int i = 1; i <= d.cols; ++i) {
            const QString &header = d.headers.value(i);
            // A header is the key of its cells: an empty one has nothing to store them under.
            if (header.trimmed().isEmpty())
                continue;
            // A missing row or cell stores as empty text through QList::value.
            put(RowSection(j, style), header, StoredCellText(header, d.cells.value(j - 1).value(i - 1), style));
        }
    }
    QString reason;
    // The save is tried only when every Set succeeded; either failure gives the same message, and
    // the save's reason is dropped.
    ok = ok && file.Save(path, reason);
    if (!ok)
        error = QStringLiteral("The test sequence file ") + path + QStringLiteral(" could not be written.");
    return ok;
}
