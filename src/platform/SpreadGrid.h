// The spreadsheet grid of every grid window (limit, harmonic, list, event-row, point, sequence,
// test and check grids): data cells under a header row and beside a header column, each cell a
// text, a number, a whole number or a drop-down list. It keeps the grid conventions the station's
// windows are written against: cells are addressed (column, row) from 1, row 0 is the header
// row and column 0 the header column; a cell has a shown text and a value (a plain number with
// a point); only what the user types is checked against a cell's kind and range, while text set
// by code is kept as given, so a file load and a cell check see exactly what the file holds.
// Printing is GridPrint.h's.
#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QVector>

// What a cell holds and how a typed value is checked.
enum class CellKind {
    Text,       // any text
    Number,     // a number with a fixed count of decimals, minimum and maximum
    Integer,    // a whole number, minimum and maximum, with spin buttons
    List        // a drop-down list, set and read by the index of its entry
};

struct CellFormat {
    CellKind kind = CellKind::Text;
    int decimals = 2;                   // Number: decimals shown
    double minimum = -99999999999.0;    // Number and Integer: smallest value typed
    double maximum = 99999999999.0;     // Number and Integer: largest value typed
    QStringList items;                  // List: the entries
    Qt::Alignment alignment = {};       // none given: numbers right, texts left
    bool locked = false;                // shown and set by code, never typed into

    // A number cell: decimals shown, typed values from minimum to maximum.
    static CellFormat Number(int decimals, double minimum, double maximum);
    // A whole-number cell with spin buttons, typed values from minimum to maximum.
    static CellFormat Integer(int minimum, int maximum);
    // A drop-down list of the tab-separated entries ("Empty\tV Drop\tV Step").
    static CellFormat List(const QString &tabSeparatedItems);
    // A text cell.
    static CellFormat Text();
    // This format with another alignment.
    CellFormat Aligned(Qt::Alignment a) const;
    // This format, locked: the user cannot type into the cell.
    CellFormat Locked() const;
};

class SpreadGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget *parent = nullptr);

    // ----- Shape -------------------------------------------------------------------------
    // Data rows (1..n) and columns (1..n); new cells take their column's format, cells cut
    // off are gone.
    void SetMaxRows(int rows);
    int MaxRows() const;
    void SetMaxCols(int cols);
    int MaxCols() const;
    // Width of a column in characters of the grid's font; column 0 is the header column.
    void SetColWidth(int col, double characters);
    double ColWidth(int col) const;
    // A hidden column keeps its cells; code reads and writes them as before.
    void SetColHidden(int col, bool hidden);
    bool ColHidden(int col) const;
    // The most characters the user may type into a text cell of col (0: no limit); text set by
    // code is kept as given.
    void SetColMaxLength(int col, int characters);
    int ColMaxLength(int col) const;

    // ----- Formats -----------------------------------------------------------------------
    // Gives every data cell of col (now and rows added later) the format; cells keep their text.
    void SetColFormat(int col, const CellFormat &format);
    // Gives one data cell the format; its text is kept.
    void SetCellFormat(int col, int row, const CellFormat &format);
    // The format of a data cell (a text cell outside the grid).
    CellFormat Format(int col, int row) const;
    // The alignment a cell is drawn and printed with.
    Qt::Alignment Alignment(int col, int row) const;
    // The decimal character of number cells (the locale's); the grouping character is the other
    // of point and comma. Number cells never show grouping; typed text may use a point or the
    // decimal character, never a grouping character.
    void SetDecimalChar(QChar decimal);
    QChar DecimalChar() const;
    QChar GroupChar() const;

    // ----- Texts and values --------------------------------------------------------------
    // Sets a cell's text as given: no range or kind check, no Change notification. Row 0 is
    // the column headers, column 0 the row headers, (0, 0) the corner. A list cell chooses the
    // entry that matches the text (letter case aside), or none.
    void SetText(int col, int row, const QString &text);
    // The text a cell shows; a header without a text of its own shows its default (columns
    // A, B, ...; rows 1, 2, ...). Empty outside the grid.
    QString Text(int col, int row) const;
    // Sets a cell from a number, shown as its kind shows numbers: a number cell with its
    // decimals and the decimal character, a whole-number cell rounded (halves to even), a list
    // cell choosing entry value, a text cell with a point. No Change notification.
    void SetValue(int col, int row, double value);
    // The cell's value as plain text: a number with a point and no grouping ("12.5" for a cell
    // showing "12,500"), the entry index of a list cell ("-1" for none), the text of a text
    // cell; an empty cell gives "", and a number cell whose text is no number gives its text.
    QString Value(int col, int row) const;
    // The chosen entry of a list cell (0-based), -1 when none; setting an index outside the
    // list chooses none.
    int ListIndex(int col, int row) const;
    void SetListIndex(int col, int row, int index);
    // Background colour of a data cell; an invalid colour is the default (white).
    void SetBackColor(int col, int row, const QColor &color);
    QColor BackColor(int col, int row) const;
    // Empties the texts of the data cells from (col1, row1) to (col2, row2), clipped to the
    // grid; formats and colours stay.
    void ClearBlock(int col1, int row1, int col2, int row2);
    // The last row and the last column that hold any text, 0 when none does.
    int DataRowCount() const;
    int DataColCount() const;

    // ----- Rows --------------------------------------------------------------------------
    // Inserts an empty row before row; the rows below move down and the last row drops off,
    // so the count stays. The new row takes the formats of the row it displaced.
    void InsertRow(int row);
    // Removes row; the rows below move up and an empty last row (formats of the old last
    // row) keeps the count. Row headers stay with their places.
    void DeleteRow(int row);

    // ----- Active cell and editing -------------------------------------------------------
    // The active cell, 0 when there is none.
    int ActiveCol() const;
    int ActiveRow() const;
    void SetActiveCell(int col, int row);
    // Ends an edit in progress, taking what was typed as if Enter had been pressed.
    void EndEdit();

signals:
    // The user changed the cell (a typed value accepted, another entry chosen); never for code.
    void Change(int col, int row);
    // The active cell moves from (col, row) to (newCol, newRow).
    void LeaveCell(int col, int row, int newCol, int newRow);
    // A cell or header was clicked with the left button (row 0 / column 0: a header).
    void Click(int col, int row);
    // The user's editing of a cell ended; changed when the cell took a new text.
    void EditEnded(int col, int row, bool changed);
    // A cell or header was clicked with the right button.
    void RightClick(int col, int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class SpreadGridDelegate;

    QTableWidgetItem *Cell(int col, int row) const;      // nullptr outside the data cells
    QTableWidgetItem *EnsureCell(int col, int row);
    bool IsDataCell(int col, int row) const;
    void ApplyRowHeaders(int fromRow);
    void ApplyColWidth(int col);
    // Pixels that text needs in a cell, or as a heading.
    int ShownWidth(const QString &text, bool heading) const;
    // Widens col on the screen when text (one of its cells', or its heading) would not show whole.
    void FitColumn(int col, const QString &text, bool heading);
    // True when text, a number, shows whole in width pixels for certain, without measuring it.
    bool FitsUnmeasured(const QString &text, int width) const;
    QString NumberText(double value, const CellFormat &format) const;
    bool ParseNumber(const QString &text, double &value) const;
    // The user's text for a cell: checked, shown in the cell's form; false when refused.
    bool TakeTypedText(int col, int row, const QString &typed);
    void TakeChosenEntry(int col, int row, int index);
    void EditorOpened(QWidget *editor, int col, int row);

    QVector<CellFormat> mColFormats;        // index = column
    QVector<double> mColWidths;             // index = column, 0 the header column
    QHash<int, int> mColMaxLengths;         // column -> most characters typed
    QVector<QString> mRowHeaders;           // index = row; empty: the row number
    QVector<QString> mColHeaders;           // index = column; null: the column letter
    QString mCorner;
    QChar mDecimal;
    QPointer<QWidget> mEditor;
    int mEditCol = 0;
    int mEditRow = 0;
    bool mEditChanged = false;
    mutable int mWidestNumberCharacter = 0;   // pixels, 0 until measured in the grid's font
};
