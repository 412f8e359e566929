// The files of the test-table windows: structure tables (the tests of a power group), the
// user's library and waveform lists, and test-sequence files (the step grid), read and written
// with the profile rules of the station's INI files: each file is read once, a save writes it
// whole. No window needed.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// Most columns a structure table may have besides its row-header column.
constexpr int kMaxStructureCols = 12;
// Most columns of the step grid (the size of the sequence file's header table).
constexpr int kMaxSequenceCols = 25;
// Most rows a structure table or test sequence may ask for: far more than any test has, few
// enough that a damaged row count cannot hold the window for minutes.
constexpr int kMaxTableFileRows = 10000;

// How a standard's table files number their keys and show their frequency cells.
struct TableFileStyle {
    bool numberAfterWord = false;   // "Header0", "ColWidth0", [RowData1] instead of "0Header", [1RowData]
    bool freqTwoDecimals = false;   // a "Freq" cell always reads with two decimals
    bool textColumnsKept = false;   // "Description" and "Comment" cells are written as typed
};

// A profile value without its surrounding blanks and without one terminating NUL.
QString TrimIniValue(const QString &text);

// The items of a delimited list file (one a line; a comma also ends an item, blanks before an
// item are skipped, quotes around an item are dropped). Empty for a missing file.
QStringList ReadDelimitedItems(const QString &path);

// Width in twips of a column whose stored width is percent of (grid width - 400 twips);
// percentText is read from its start with a point ("25" of a 4400-twip grid gives 1000).
double ColumnWidthTwips(double gridWidthTwips, const QString &percentText);

struct StructureTable {
    int rows = 1;
    int cols = 1;
    QString description;
    QStringList headers;            // 0..cols
    QStringList widths;             // 0..cols, the stored percent texts
    QVector<QStringList> cells;     // rows x cols (column 1 at index 0)
};

// Reads a structure table; a missing file gives the defaults (one row and one column, "Table X").
// False with error (the description the window shows) for a table it cannot hold or a file that
// cannot be read (far too large, binary).
bool ReadStructureTable(const QString &path, StructureTable &table, QString &error, const TableFileStyle &style = {});

// A test sequence as the step grid shows it.
struct SequenceData {
    int rows = 1;
    int cols = 1;
    QString description = QStringLiteral("Table X");
    int phaseDisplay = 1;
    QStringList headers;            // 0..cols
    QVector<double> widthTwips;     // 0..cols
    QVector<QStringList> cells;     // rows x cols, texts as the grid shows them
};

// Progress of a file operation: record j of n.
using RecordProgress = std::function<void(int j, int n)>;

// A cell's text as the sequence file stores it, by its column's header.
QString StoredCellText(const QString &header, const QString &text, const TableFileStyle &style = {});
// A stored value as the grid shows it (user's decimal character), by its column's header.
QString ShownCellText(const QString &header, const QString &value, const TableFileStyle &style = {});

// Reads the sequence at path into data for a grid gridWidthTwips wide. False with error when the
// file cannot be read (far too large, binary) or asks for more columns than the grid can hold.
bool ReadSequenceFile(const QString &path, double gridWidthTwips, SequenceData &data, QString &error,
                      const RecordProgress &progress = {}, const TableFileStyle &style = {});
// Writes data into path: the keys of an existing file are changed and the others kept, and the
// file is replaced whole in one step. False with error when the sequence cannot be stored or the
// file cannot be read or written.
bool WriteSequenceFile(const QString &path, double gridWidthTwips, const SequenceData &data, QString &error,
                       const RecordProgress &progress = {}, const TableFileStyle &style = {});
