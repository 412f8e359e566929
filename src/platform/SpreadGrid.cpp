// The spreadsheet grid over QTableWidget: cell kinds and their editors, texts and values,
// headers, rows, and the notifications of the user's actions.
#include "platform/SpreadGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <cmath>
#include <limits>

namespace {

// A data cell: its text lives in the item, its format and chosen list entry beside it.
class GridItem : public QTableWidgetItem {
public:
    // Keeps its own copy of the format, so later changes to the column's format reach this cell
    // only through ApplyFormat.
    explicit GridItem(const CellFormat &f) : format(f) {}
    QTableWidgetItem *clone() const override
    {
        // The base assignment brings over text, flags and roles; format comes through the
        // constructor and listIndex by hand, since the base copy knows neither.
        auto *copy = new GridItem(format);
        *static_cast<QTableWidgetItem *>(copy) = *this;
        copy->listIndex = listIndex;
        return copy;
    }
    CellFormat format;
    // -1 while the text matches no entry of the list.
    int listIndex = -1;
};

GridItem *AsGridItem(QTableWidgetItem *item)
{
    // Null for null input and for items the grid did not make, such as header items.
    return dynamic_cast<GridItem *>(item);
}

// Whole-number editor: spin buttons step within the cell's range, while any text may be typed,
// so that the grid (not the keyboard) refuses what is no whole number or lies outside, and an
// emptied cell stays empty. What the user typed or stepped to is kept apart from the box's own
// reading of it, which would bring it into range before the grid sees it.
class SpinEditor : public QSpinBox {
public:
    explicit SpinEditor(QWidget *parent) : QSpinBox(parent)
    {
        // textEdited fires only for the user's typing, not for setText, so Show and showEvent
        // never mark the box edited.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
            mTyped = t;
            mEdited = true;
        });
    }
    void Show(const QString &text)
    {
        // The spin value is set only for a whole number, so the arrows step from it; the line edit
        // then gets the text as it stands, so "abc" or an empty cell is shown unchanged.
        bool whole = false;
        const int v = text.trimmed().toInt(&whole);
        if (whole)
            setValue(v);
        lineEdit()->setText(text);
        mShown = text;
        mTyped = text;
        mEdited = false;
    }
    QString TypedText() const { return mTyped.trimmed(); }
    bool Edited() const { return mEdited; }
    void stepBy(int steps) override
    {
        // After a step the box's own text is what the user chose, so it is taken as typed.
        QSpinBox::stepBy(steps);
        mTyped = lineEdit()->text();
        mEdited = true;
    }

protected:
    // Showing the box writes its value over an empty text ("0") and leaves the cursor in front
    // of it, after the view has selected the cell's text for the key that opened the editor:
    // put the cell's text back, selected, so that key replaces it.
    void showEvent(QShowEvent *event) override
    {
        QSpinBox::showEvent(event);
        // Only before the user has changed anything; once edited, a later show must not wipe their
        // text.
        if (!mEdited) {
            lineEdit()->setText(mShown);
            lineEdit()->selectAll();
        }
    }
    QValidator::State validate(QString &input, int &) const override
    {
        // Anything but a signed whole number with optional spaces is Intermediate rather than
        // Invalid, so no keystroke is blocked; the range is not checked here, so "99999" counts as
        // Acceptable.
        static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        return whole.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // Does nothing, so leaving the box does not rewrite an unfinished or out-of-range text.
    void fixup(QString &) const override {}

private:
    QString mShown;
    QString mTyped;
    bool mEdited = false;
};

Qt::Alignment EffectiveAlignment(const CellFormat &format)
{
    // Fills only the missing halves: Number and Integer default right, other kinds left, and
    // vertical defaults to centre; an explicit Qt::AlignLeft on a Number cell is kept.
    Qt::Alignment a = format.alignment;
    if (!(a & Qt::AlignHorizontal_Mask))
        a |= format.kind == CellKind::Number || format.kind == CellKind::Integer ? Qt::AlignRight : Qt::AlignLeft;
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

void ApplyFormat(QTableWidgetItem *cell, const CellFormat &format)
{
    if (GridItem *g = AsGridItem(cell)) {
        g->format = format;
        // The chosen entry is looked up anew from the text with exact case, so a text missing from
        // the new list gives -1.
        if (format.kind == CellKind::List)
            g->listIndex = format.items.indexOf(g->text());
    }
    cell->setTextAlignment(EffectiveAlignment(format));
    // Locking clears only ItemIsEditable, so no editor opens; unlocking sets it back, leaving the
    // other flags alone.
    cell->setFlags(format.locked ? cell->flags() & ~Qt::ItemIsEditable : cell->flags() | Qt::ItemIsEditable);
}

int ClampToInt(double v)
{
    // Bounded before the cast, since converting a double outside int's range is undefined: a
    // maximum of 1e12 becomes INT_MAX.
    return static_cast<int>(qBound<double>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}

QString ColumnLetters(int col)
{
    QString letters;
    // Bijective base 26 as in spreadsheets: 27 gives 'A' for (27−1)%26 = 0, then n = 1 gives
    // another 'A', so "AA"; 28 gives "AB", and 0 or less gives an empty string.
    for (int n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cell formats
// ---------------------------------------------------------------------------------------------

CellFormat CellFormat::Number(int decimals, double minimum, double maximum)
{
    CellFormat f;
    f.kind = CellKind::Number;
    // Decimals are held to 0..14, so 20 becomes 14 and −1 becomes 0.
    f.decimals = qBound(0, decimals, 14);
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

CellFormat CellFormat::Integer(int minimum, int maximum)
{
    CellFormat f;
    f.kind = CellKind::Integer;
    // The whole-number limits are stored as doubles like Number's, which TakeTypedText compares
    // against.
    f.decimals = 0;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

CellFormat CellFormat::List(const QString &tabSeparatedItems)
{
    CellFormat f;
    f.kind = CellKind::List;
    // Entries are split on tabs only, so "Red\tGreen\t" gives Red and Green; an empty string gives
    // no entries.
    f.items = tabSeparatedItems.split(u'\t');
    // A trailing tab closes the list rather than adding an empty entry.
    if (!f.items.isEmpty() && f.items.constLast().isEmpty())
        f.items.removeLast();
    return f;
}

CellFormat CellFormat::Text()
{
    // The default format: Text kind, as Format also reports for heading positions.
    return CellFormat();
}

CellFormat CellFormat::Aligned(Qt::Alignment a) const
{
    // Aligned and Locked return modified copies, so they chain: CellFormat::Number(2, 0,
    // 100).Locked().
    CellFormat f = *this;
    f.alignment = a;
    return f;
}

CellFormat CellFormat::Locked() const
{
    CellFormat f = *this;
    f.locked = true;
    return f;
}

// ---------------------------------------------------------------------------------------------
// Editors
// ---------------------------------------------------------------------------------------------

class SpreadGridDelegate : public QStyledItemDelegate {
public:
    // The grid is both parent and the source of each cell's format, alignment, text and list
    // index.
    explicit SpreadGridDelegate(SpreadGrid *grid) : QStyledItemDelegate(grid), mGrid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Model indices are 0-based and grid coordinates 1-based, so each is shifted by one; the
        // kind comes from the cell's own format, else its column's.
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        const CellFormat f = mGrid->Format(col, row);
        QWidget *editor = nullptr;
        switch (f.kind) {
        case CellKind::List: {
            auto *combo = new QComboBox(parent);
            combo->addItems(f.items);
            editor = combo;
            break;
        }
        case CellKind::Integer: {
            auto *spin = new SpinEditor(parent);
            // The limits are rounded inward, the minimum up and the maximum down, so the arrows
            // never reach a value TakeTypedText refuses: minimum 0.5 and maximum 9.7 give 1..9.
            spin->setRange(ClampToInt(std::ceil(f.minimum)), ClampToInt(std::floor(f.maximum)));
            spin->setAlignment(mGrid->Alignment(col, row));
            spin->setFrame(false);
            editor = spin;
            break;
        }
        default: {
            auto *edit = new QLineEdit(parent);
            // The column's length limit applies only to plain line edits; 0 means no limit.
            if (const int most = mGrid->ColMaxLength(col); most > 0)
                edit->setMaxLength(most);
            edit->setAlignment(mGrid->Alignment(col, row));
            edit->setFrame(false);
            editor = edit;
            break;
        }
        }
        // Starts false, so opening an editor and leaving it unchanged writes nothing back.
        editor->setProperty("edited", false);
        // Lets the grid know which editor is open and on which cell, for EndEdit and EditEnded.
        mGrid->EditorOpened(editor, col, row);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        // Each connection is made after the starting value is loaded, so loading the editor never
        // marks it edited.
        auto markEdited = [editor] { editor->setProperty("edited", true); };
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // A list index of -1 shows no entry chosen.
            combo->setCurrentIndex(mGrid->ListIndex(col, row));
            connect(combo, &QComboBox::currentIndexChanged, editor, markEdited);
        } else if (auto *spin = dynamic_cast<SpinEditor *>(editor)) {
            spin->Show(mGrid->Text(col, row));
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(mGrid->Text(col, row));
            connect(edit, &QLineEdit::textEdited, editor, markEdited);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *spin = dynamic_cast<SpinEditor *>(editor);
        // SpinEditor tracks its own typing and stepping; combo boxes and line edits use the edited
        // property set by their connections.
        if (!(spin ? spin->Edited() : editor->property("edited").toBool()))
            return;
        editor->setProperty("edited", false);   // one commit per edit
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        // The grid's Take methods change the cell and raise Change, rather than writing to the
        // model directly.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            mGrid->TakeChosenEntry(col, row, combo->currentIndex());
        else if (spin)
            mGrid->TakeTypedText(col, row, spin->TypedText());
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            mGrid->TakeTypedText(col, row, edit->text());
    }

private:
    SpreadGrid *mGrid;
};

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

SpreadGrid::SpreadGrid(QWidget *parent) : QTableWidget(parent)
{
    // The decimal char starts as the default locale's first decimal-point character, falling back
    // to '.'; SetDecimalChar can later force '.' or ','.
    mDecimal = QLocale().decimalPoint().isEmpty() ? QChar(u'.') : QLocale().decimalPoint().at(0);
    setItemDelegate(new SpreadGridDelegate(this));
    // AnyKeyPressed opens the editor on typing; SpinEditor::showEvent keeps the cell's text
    // selected so that key replaces it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Index 0 of each per-column vector stands for the header column, so data column c sits at
    // index c; sized here for no data columns.
    mColWidths.fill(0, 1);
    mColFormats.resize(1);
    mRowHeaders.resize(1);
    mColHeaders.resize(1);

    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int previousRow, int previousCol) {
                // LeaveCell fires only when a previous cell existed, with the old and then the new
                // position; entering the first cell raises nothing.
                if (previousRow >= 0 && previousCol >= 0)
                    emit LeaveCell(previousCol + 1, previousRow + 1, col + 1, row + 1);
            });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) { emit Click(col + 1, row + 1); });
    // A column is never narrower than what it shows: a text or heading wider than the column's
    // set width widens it on the screen (the width in characters that code and printouts read
    // stays as set).
    connect(model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Every changed cell in the range is checked, so a block change costs one fit check per
        // cell.
        for (int c = from.column(); c <= to.column(); ++c)
            for (int r = from.row(); r <= to.row(); ++r)
                FitColumn(c + 1, model()->index(r, c).data().toString(), false);
    });
    connect(model(), &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        // A heading change widens its column to the heading; a row-heading change refits the
        // header column only when a width was set for it.
        for (int i = first; i <= last; ++i) {
            if (o == Qt::Horizontal)
                FitColumn(i + 1, Text(i + 1, 0), true);
            else if (mColWidths.value(0) > 0)
                ApplyColWidth(0);
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { emit Click(col + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) { emit Click(0, row + 1); });
    // Left clicks on headers come through sectionClicked, but right clicks reach only this event
    // filter.
    for (QHeaderView *h : {horizontalHeader(), verticalHeader()})
        h->viewport()->installEventFilter(this);
    // The corner shows its own text (the header column's title, "No.").
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Shape
// ---------------------------------------------------------------------------------------------

void SpreadGrid::SetMaxRows(int rows)
{
    // Cut-off rows lose their items and own headings; headings are then applied again from row 1.
    rows = qMax(0, rows);
    setRowCount(rows);
    mRowHeaders.resize(rows + 1);
    ApplyRowHeaders(1);
}

int SpreadGrid::MaxRows() const
{
    return rowCount();
}

void SpreadGrid::SetMaxCols(int cols)
{
    cols = qMax(0, cols);
    const int old = columnCount();
    // New columns get a heading item showing their letters, since no heading is stored for them
    // yet.
    setColumnCount(cols);
    mColFormats.resize(cols + 1);
    mColWidths.resize(cols + 1);
    mColHeaders.resize(cols + 1);
    for (int c = old + 1; c <= cols; ++c) {
        setHorizontalHeaderItem(c - 1, new QTableWidgetItem(Text(c, 0)));
        if (mColWidths[c] > 0)
            ApplyColWidth(c);
    }
}

int SpreadGrid::MaxCols() const
{
    return columnCount();
}

void SpreadGrid::SetColWidth(int col, double characters)
{
    // The width is in characters and a negative width becomes 0; column 0 is the row-header
    // column.
    if (col < 0 || col > MaxCols())
        return;
    mColWidths[col] = qMax(0.0, characters);
    ApplyColWidth(col);
}

double SpreadGrid::ColWidth(int col) const
{
    // 0 for any column outside the stored widths.
    return col >= 0 && col < mColWidths.size() ? mColWidths[col] : 0;
}

int SpreadGrid::ShownWidth(const QString &text, bool heading) const
{
    // An empty text needs no width, so empty cells never widen a column.
    if (text.isEmpty())
        return 0;
    // Headings carry the header's margins; cells the delegate's, and a pixel of grid line.
    const QHeaderView *header = horizontalHeader();
    return heading ? header->fontMetrics().horizontalAdvance(text) + 16 : fontMetrics().horizontalAdvance(text) + 10;
}

bool SpreadGrid::FitsUnmeasured(const QString &text, int width) const
{
    // A number's characters: no one of them wider than the widest, each given a pixel more for
    // rounding and kerning. Measured once for the grid's font.
    constexpr QStringView kNumberCharacters = u"0123456789+-.,eE ";
    // 0 means not yet measured; changeEvent sets it back to 0 on a font or style change, so the
    // next fit measures again.
    if (mWidestNumberCharacter == 0) {
        const QFontMetrics metrics = fontMetrics();
        for (const QChar c : kNumberCharacters)
            mWidestNumberCharacter = qMax(mWidestNumberCharacter, metrics.horizontalAdvance(c));
    }
    for (const QChar c : text)
        if (!kNumberCharacters.contains(c))
            return false;
    // An upper bound: length times (widest char + 1) plus 10 pixels. With a widest char of 7 px,
    // "123.45" needs at most 6 × 8 + 10 = 58 px, so a 60 px column passes without measuring.
    return int(text.size()) * (mWidestNumberCharacter + 1) + 10 <= width;
}

void SpreadGrid::FitColumn(int col, const QString &text, bool heading)
{
    // Only ever widens a column, never narrows it; column 0 and unknown columns are ignored.
    if (col < 1 || col > MaxCols())
        return;
    // Every cell set is checked; most are numbers well inside their column, which a bound tells
    // without measuring the text.
    const int width = columnWidth(col - 1);
    if (!heading && FitsUnmeasured(text, width))
        return;
    const int need = ShownWidth(text, heading);
    if (need > width)
        setColumnWidth(col - 1, need);
}

void SpreadGrid::changeEvent(QEvent *event)
{
    // A new font or style changes character widths, so the cached widest number character is
    // dropped.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        mWidestNumberCharacter = 0;
    QTableWidget::changeEvent(event);
}

void SpreadGrid::ApplyColWidth(int col)
{
    // Pixels are the width of '0' times the characters, rounded, plus 6: 10 characters at 7 px
    // give 76 px.
    int px = static_cast<int>(std::lround(mColWidths[col] * fontMetrics().horizontalAdvance(u'0'))) + 6;
    if (col == 0) {
        // Only headings set by SetText count, since empty ones measure 0; the default row numbers
        // are not measured.
        for (int r = 1; r <= MaxRows(); ++r)
            px = qMax(px, ShownWidth(mRowHeaders.value(r), true));
        verticalHeader()->setFixedWidth(px);
        return;
    }
    setColumnWidth(col - 1, px);
    // Refit after the set width, so a heading or cell text already wider than it keeps the column
    // wide enough.
    FitColumn(col, Text(col, 0), true);
    for (int r = 1; r <= MaxRows(); ++r)
        if (const QTableWidgetItem *cell = Cell(col, r))
            FitColumn(col, cell->text(), false);
}

void SpreadGrid::SetColHidden(int col, bool hidden)
{
    // Column 0 and unknown columns are ignored; ColHidden reports false for them.
    if (col >= 1 && col <= MaxCols())
        setColumnHidden(col - 1, hidden);
}

bool SpreadGrid::ColHidden(int col) const
{
    return col >= 1 && col <= MaxCols() && isColumnHidden(col - 1);
}

void SpreadGrid::SetColMaxLength(int col, int characters)
{
    // Kept by column number without a range check, so the limit survives changes to the column
    // count; 0 or less removes it.
    if (characters > 0)
        mColMaxLengths.insert(col, characters);
    else
        mColMaxLengths.remove(col);
}

int SpreadGrid::ColMaxLength(int col) const
{
    return mColMaxLengths.value(col, 0);
}

// ---------------------------------------------------------------------------------------------
// Formats
// ---------------------------------------------------------------------------------------------

bool SpreadGrid::IsDataCell(int col, int row) const
{
    // Row 0 and column 0 are headings, never data cells.
    return col >= 1 && row >= 1 && col <= MaxCols() && row <= MaxRows();
}

QTableWidgetItem *SpreadGrid::Cell(int col, int row) const
{
    // Also null for a data cell that has never been set, since QTableWidget holds no item there.
    return IsDataCell(col, row) ? item(row - 1, col - 1) : nullptr;
}

QTableWidgetItem *SpreadGrid::EnsureCell(int col, int row)
{
    // Builds the item on first use with the column's format; until then Format reports the
    // column's format for that cell.
    if (!IsDataCell(col, row))
        return nullptr;
    QTableWidgetItem *cell = item(row - 1, col - 1);
    if (!cell) {
        cell = new GridItem(mColFormats.value(col));
        ApplyFormat(cell, mColFormats.value(col));
        setItem(row - 1, col - 1, cell);
    }
    return cell;
}

void SpreadGrid::SetColFormat(int col, const CellFormat &format)
{
    // Overrides every existing cell in the column, including those given their own format through
    // SetCellFormat; cells made later take it in EnsureCell.
    if (col < 1 || col > MaxCols())
        return;
    mColFormats[col] = format;
    for (int r = 1; r <= MaxRows(); ++r)
        if (QTableWidgetItem *cell = Cell(col, r))
            ApplyFormat(cell, format);
}

void SpreadGrid::SetCellFormat(int col, int row, const CellFormat &format)
{
    // Creates the cell if needed, since a cell's own format is held in its item.
    if (QTableWidgetItem *cell = EnsureCell(col, row))
        ApplyFormat(cell, format);
}

CellFormat SpreadGrid::Format(int col, int row) const
{
    // Heading positions report the default Text format; a cell that is not a GridItem falls back
    // to its column's format.
    if (!IsDataCell(col, row))
        return CellFormat();
    if (GridItem *g = AsGridItem(Cell(col, row)))
        return g->format;
    return mColFormats.value(col);
}

Qt::Alignment SpreadGrid::Alignment(int col, int row) const
{
    // The alignment after filling defaults, which editors also use, so typing lines up with the
    // shown text.
    return EffectiveAlignment(Format(col, row));
}

void SpreadGrid::SetDecimalChar(QChar decimal)
{
    // Anything but ',' selects '.'.
    mDecimal = decimal == u',' ? QChar(u',') : QChar(u'.');
}

QChar SpreadGrid::DecimalChar() const
{
    return mDecimal;
}

QChar SpreadGrid::GroupChar() const
{
    // Always the other of the two, so a ',' decimal gives '.' as group char.
    return mDecimal == u'.' ? QChar(u',') : QChar(u'.');
}

// ---------------------------------------------------------------------------------------------
// Texts and values
// ---------------------------------------------------------------------------------------------

QString SpreadGrid::NumberText(double value, const CellFormat &format) const
{
    // Rounded to nearest with no decimals or locale char: 2.6 gives "3".
    if (format.kind == CellKind::Integer)
        return QString::number(std::nearbyint(value), 'f', 0);
    QString text = QString::number(value, 'f', format.decimals);
    // −0.0004 with 3 decimals gives "-0.000"; removing zeros and the point leaves nothing, so the
    // sign is dropped and "0.000" remains.
    if (text.startsWith(u'-') && QStringView(text).mid(1).toString().remove(u'0').remove(u'.').isEmpty())
        text.remove(0, 1);   // no "-0,000" for a value that rounds to zero
    // Replaced afterwards because QString::number always writes '.'.
    text.replace(u'.', mDecimal);
    return text;
}

bool SpreadGrid::ParseNumber(const QString &text, double &value) const
{
    // The text is trimmed and the grid's decimal char turned into '.', so with ',' both "-3,5" and
    // ",5" pass; exponents, inner spaces and group chars between digits fail the pattern.
    QString t = text.trimmed();
    t.replace(mDecimal, u'.');
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    // A digit string too long for a double overflows to infinity and is refused here.
    return ok && std::isfinite(value);
}

void SpreadGrid::SetText(int col, int row, const QString &text)
{
    // Coordinates pick the target: (0,0) the corner, row 0 a column heading, column 0 a row
    // heading, else a data cell; headings out of range are ignored.
    if (col == 0 && row == 0) {
        mCorner = text;
        if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
            corner->update();
        return;
    }
    if (row == 0) {
        if (col >= 1 && col <= MaxCols()) {
            mColHeaders[col] = text;
            // The heading item exists for each column made by SetMaxCols.
            horizontalHeaderItem(col - 1)->setText(text);
        }
        return;
    }
    if (col == 0) {
        if (row >= 1 && row <= MaxRows()) {
            mRowHeaders[row] = text;
            ApplyRowHeaders(row);
        }
        return;
    }
    QTableWidgetItem *cell = EnsureCell(col, row);
    if (!cell)
        return;
    cell->setText(text);
    if (GridItem *g = AsGridItem(cell); g && g->format.kind == CellKind::List) {
        // Matched with exact case first, then against the first entry equal without case, so "red"
        // chooses "Red"; the text stays as given.
        g->listIndex = g->format.items.indexOf(text);
        if (g->listIndex < 0)
            for (qsizetype i = 0; i < g->format.items.size() && g->listIndex < 0; ++i)
                if (g->format.items[i].compare(text, Qt::CaseInsensitive) == 0)
                    g->listIndex = static_cast<int>(i);
    }
}

QString SpreadGrid::Text(int col, int row) const
{
    // A column heading shows letters only while none is stored; a row heading shows its number
    // when its own is empty.
    if (col == 0 && row == 0)
        return mCorner;
    if (row == 0) {
        if (col < 1 || col > MaxCols())
            return QString();
        const QString &own = mColHeaders.value(col);
        return own.isNull() ? ColumnLetters(col) : own;
    }
    if (col == 0) {
        if (row < 1 || row > MaxRows())
            return QString();
        const QString &own = mRowHeaders.value(row);
        return own.isEmpty() ? QString::number(row) : own;
    }
    QTableWidgetItem *cell = Cell(col, row);
    return cell ? cell->text() : QString();
}

void SpreadGrid::SetValue(int col, int row, double value)
{
    // Heading positions are ignored; for a list, value is cut toward zero to an index, so 2.9
    // chooses entry 2.
    if (!IsDataCell(col, row))
        return;
    const CellFormat f = Format(col, row);
    switch (f.kind) {
    case CellKind::List:
        SetListIndex(col, row, static_cast<int>(value));
        break;
    case CellKind::Number:
    case CellKind::Integer:
        SetText(col, row, NumberText(value, f));
        break;
    case CellKind::Text:
        // Up to 15 significant digits, so 0.1 gives "0.1".
        SetText(col, row, QString::number(value, 'g', 15));
        break;
    }
}

QString SpreadGrid::Value(int col, int row) const
{
    // Headings give their text; number kinds give "" when blank, a 15-digit form when parsable
    // ("1,50" gives "1.5"), else the raw text.
    const QString text = Text(col, row);
    if (!IsDataCell(col, row))
        return text;
    const CellFormat f = Format(col, row);
    if (f.kind == CellKind::List)
        return QString::number(ListIndex(col, row));
    if (f.kind == CellKind::Text || text.trimmed().isEmpty())
        return f.kind == CellKind::Text ? text : QString();
    double v = 0;
    if (!ParseNumber(text, v))
        return text;
    return QString::number(v, 'g', 15);
}

int SpreadGrid::ListIndex(int col, int row) const
{
    // -1 for a cell that does not exist or is no GridItem.
    if (GridItem *g = AsGridItem(Cell(col, row)))
        return g->listIndex;
    return -1;
}

void SpreadGrid::SetListIndex(int col, int row, int index)
{
    // Creates the cell if needed; an index out of range empties the text and sets -1.
    QTableWidgetItem *cell = EnsureCell(col, row);
    GridItem *g = AsGridItem(cell);
    if (!g)
        return;
    g->listIndex = index >= 0 && index < g->format.items.size() ? index : -1;
    g->setText(g->listIndex >= 0 ? g->format.items[g->listIndex] : QString());
}

void SpreadGrid::SetBackColor(int col, int row, const QColor &color)
{
    // An invalid colour gives NoBrush, the default background, and BackColor then reports an
    // invalid QColor.
    if (QTableWidgetItem *cell = EnsureCell(col, row))
        cell->setBackground(color.isValid() ? QBrush(color) : QBrush());
}

QColor SpreadGrid::BackColor(int col, int row) const
{
    // Only a brush that is set counts; an unset or missing cell gives an invalid QColor.
    QTableWidgetItem *cell = Cell(col, row);
    if (!cell || cell->background().style() == Qt::NoBrush)
        return QColor();
    return cell->background().color();
}

void SpreadGrid::ClearBlock(int col1, int row1, int col2, int row2)
{
    // Bounds are clamped to the data area and reversed bounds clear nothing; texts and choices go,
    // formats and colours stay, and no Change is emitted.
    col1 = qMax(1, col1);
    row1 = qMax(1, row1);
    col2 = qMin(MaxCols(), col2);
    row2 = qMin(MaxRows(), row2);
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            if (QTableWidgetItem *cell = Cell(c, r)) {
                cell->setText(QString());
                if (GridItem *g = AsGridItem(cell))
                    g->listIndex = -1;
            }
}

int SpreadGrid::DataRowCount() const
{
    // The last row holding any text, scanning from the bottom; 0 when every cell is empty. Up to
    // rows × columns Text calls.
    for (int r = MaxRows(); r >= 1; --r)
        for (int c = 1; c <= MaxCols(); ++c)
            if (!Text(c, r).isEmpty())
                return r;
    return 0;
}

int SpreadGrid::DataColCount() const
{
    // Likewise the last column holding any text, scanning from the right; 0 when every cell is
    // empty.
    for (int c = MaxCols(); c >= 1; --c)
        for (int r = 1; r <= MaxRows(); ++r)
            if (!Text(c, r).isEmpty())
                return c;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------------------------

void SpreadGrid::ApplyRowHeaders(int fromRow)
{
    // A row with its own heading gets a header item; one without has its item removed, so the
    // header shows its number.
    for (int r = qMax(1, fromRow); r <= MaxRows(); ++r) {
        const QString &own = mRowHeaders.value(r);
        if (own.isEmpty()) {
            if (verticalHeaderItem(r - 1))
                delete takeVerticalHeaderItem(r - 1);
        } else if (QTableWidgetItem *h = verticalHeaderItem(r - 1)) {
            h->setText(own);
        } else {
            setVerticalHeaderItem(r - 1, new QTableWidgetItem(own));
        }
    }
}

void SpreadGrid::InsertRow(int row)
{
    // The row count stays: a blank row with the formats of row goes in before it, and the last row
    // falls off with its contents. The open editor is committed first, and row headings stay with
    // row numbers.
    if (row < 1 || row > MaxRows())
        return;
    EndEdit();
    // Formats are read before inserting, since afterwards row would be the blank one.
    QVector<CellFormat> formats;
    for (int c = 1; c <= MaxCols(); ++c)
        formats.append(Format(c, row));
    insertRow(row - 1);
    for (int c = 1; c <= MaxCols(); ++c) {
        auto *cell = new GridItem(formats[c - 1]);
        ApplyFormat(cell, formats[c - 1]);
        setItem(row - 1, c - 1, cell);
    }
    removeRow(rowCount() - 1);
    ApplyRowHeaders(row);
}

void SpreadGrid::DeleteRow(int row)
{
    // The row count stays: row is removed and a blank row with the last row's formats joins at the
    // bottom; headings stay with row numbers.
    if (row < 1 || row > MaxRows())
        return;
    EndEdit();
    // Taken before removal, while last is still the final row.
    const int last = MaxRows();
    QVector<CellFormat> formats;
    for (int c = 1; c <= MaxCols(); ++c)
        formats.append(Format(c, last));
    removeRow(row - 1);
    insertRow(last - 1);
    for (int c = 1; c <= MaxCols(); ++c) {
        auto *cell = new GridItem(formats[c - 1]);
        ApplyFormat(cell, formats[c - 1]);
        setItem(last - 1, c - 1, cell);
    }
    ApplyRowHeaders(row);
}

// ---------------------------------------------------------------------------------------------
// Active cell and the user's edits
// ---------------------------------------------------------------------------------------------

int SpreadGrid::ActiveCol() const
{
    // 0 when there is no current cell, since currentColumn gives −1.
    return currentColumn() + 1;
}

int SpreadGrid::ActiveRow() const
{
    return currentRow() + 1;
}

void SpreadGrid::SetActiveCell(int col, int row)
{
    // Heading positions are ignored, so the header column cannot become active.
    if (IsDataCell(col, row))
        setCurrentCell(row - 1, col - 1);
}

void SpreadGrid::EndEdit()
{
    // Writes the editor back through setModelData, which does nothing unless it was edited, then
    // closes it, which emits EditEnded; nothing happens with no editor open.
    if (QWidget *editor = mEditor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void SpreadGrid::EditorOpened(QWidget *editor, int col, int row)
{
    // The change flag starts clear for each editor, so EditEnded reports only that editor's
    // changes.
    mEditor = editor;
    mEditCol = col;
    mEditRow = row;
    mEditChanged = false;
}

bool SpreadGrid::TakeTypedText(int col, int row, const QString &typed)
{
    // Number cells must parse and be whole for Integer, within [minimum, maximum], else there is a
    // beep and no change; "3,14159" in a 2-decimal cell is stored as "3,14". Returns true and
    // emits Change only when the text changes.
    QTableWidgetItem *cell = EnsureCell(col, row);
    if (!cell)
        return false;
    const CellFormat f = Format(col, row);
    QString shown = typed;
    if ((f.kind == CellKind::Number || f.kind == CellKind::Integer) && !typed.trimmed().isEmpty()) {
        double v = 0;
        static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        const bool isNumber = f.kind == CellKind::Integer ? whole.match(typed).hasMatch() && ParseNumber(typed, v)
                                                           : ParseNumber(typed, v);
        if (!isNumber || v < f.minimum || v > f.maximum) {
            QApplication::beep();
            return false;
        }
        shown = NumberText(v, f);
    } else if (f.kind == CellKind::Number || f.kind == CellKind::Integer) {
        // A blank or whitespace-only entry clears a number cell.
        shown.clear();
    }
    if (shown == cell->text())
        return false;
    cell->setText(shown);
    // Counted only for the cell whose editor is open, so EditEnded tells whether that edit changed
    // anything.
    if (col == mEditCol && row == mEditRow)
        mEditChanged = true;
    emit Change(col, row);
    return true;
}

void SpreadGrid::TakeChosenEntry(int col, int row, int index)
{
    // Choosing the entry already held changes nothing and emits no Change.
    if (ListIndex(col, row) == index)
        return;
    SetListIndex(col, row, index);
    if (col == mEditCol && row == mEditRow)
        mEditChanged = true;
    emit Change(col, row);
}

void SpreadGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tested before the base call closes the editor; state is reset before EditEnded, so a handler
    // that opens a new editor keeps its state.
    const bool ours = editor == mEditor;
    QTableWidget::closeEditor(editor, hint);
    if (ours) {
        mEditor = nullptr;
        const int col = mEditCol, row = mEditRow;
        const bool changed = mEditChanged;
        mEditCol = mEditRow = 0;
        mEditChanged = false;
        emit EditEnded(col, row, changed);
    }
}

void SpreadGrid::mousePressEvent(QMouseEvent *event)
{
    // Emitted before the base handling, which may move the current cell; clicks outside any cell
    // emit nothing.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            emit RightClick(index.column() + 1, index.row() + 1);
    }
    QTableWidget::mousePressEvent(event);
}

bool SpreadGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Right clicks on header sections become RightClick with 0 for the heading coordinate; clicks
    // outside any section emit nothing.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton) {
            const QPoint p = me->position().toPoint();
            if (watched == horizontalHeader()->viewport()) {
                const int col = horizontalHeader()->logicalIndexAt(p);
                if (col >= 0)
                    emit RightClick(col + 1, 0);
            } else if (watched == verticalHeader()->viewport()) {
                const int row = verticalHeader()->logicalIndexAt(p);
                if (row >= 0)
                    emit RightClick(0, row + 1);
            }
        }
    } else if (event->type() == QEvent::Paint && !mCorner.isEmpty()) {
        // Draws a single header section with the corner text and returns true to skip the default
        // painting; with empty corner text the default painting happens.
        if (auto *corner = qobject_cast<QAbstractButton *>(watched)) {
            QStyleOptionHeader opt;
            opt.initFrom(corner);
            opt.rect = corner->rect();
            opt.text = mCorner;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::OnlyOneSection;
            opt.orientation = Qt::Horizontal;
            QPainter painter(corner);
            corner->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}
