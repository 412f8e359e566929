// The spreadsheet grid as the grid windows use it, under a comma-decimal locale: what code sets
// is kept as given and shown in the cell's form, what the user types is checked against the
// cell's kind and range, and only the user's changes raise the change notification.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QSignalSpy>
#include <QtTest>

#include "platform/SpreadGrid.h"
#include "support/GridTest.h"

// Registering CellFormat as a metatype lets QTest data columns carry it.
Q_DECLARE_METATYPE(CellFormat)

class TestSpreadGrid : public QObject {
    Q_OBJECT
    SpreadGrid *grid = nullptr;

private slots:
    // A German default locale makes a new grid's decimal character the comma and its group
    // character the point; every shown text below is written for it.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // The grid is shown and made the active window before each slot because key clicks and editor
    // focus need a focused window; the slot fails if activation never comes.
    void init()
    {
        grid = new SpreadGrid;
        grid->SetMaxCols(3);
        grid->SetMaxRows(100);
        grid->resize(400, 300);
        grid->show();
        grid->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(grid));
    }

    void cleanup()
    {
        // Each slot gets a new grid with no formats, widths or contents left by the one before.
        delete grid;
        grid = nullptr;
    }

    void newGridTakesTheLocalesDecimalCharacter()
    {
        QCOMPARE(grid->DecimalChar(), QChar(u','));
        QCOMPARE(grid->GroupChar(), QChar(u'.'));
        // Setting the decimal point moves the group character to the comma, so the two stay
        // different.
        grid->SetDecimalChar(u'.');
        QCOMPARE(grid->GroupChar(), QChar(u','));
    }

    // What code puts into a cell: a number is shown in the cell's form, a text is kept as given.
    void setByCode_data()
    {
        QTest::addColumn<CellFormat>("format");
        QTest::addColumn<bool>("byValue");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("plain");

        // Three decimals: 12.5 shows as 12,500 while Value gives the plain 12.5 with a point and
        // no trailing zeros.
        const CellFormat three = CellFormat::Number(3, 0, 100);
        const CellFormat whole = CellFormat::Integer(-213, 212);
        // The names are split at tabs, so index 1 is V Drop and v step names entry 2.
        const CellFormat types = CellFormat::List(QStringLiteral("Empty\tV Drop\tV Step\t"));
        QTest::newRow("3 decimals from a number") << three << true << 12.5 << "" << "12,500" << "12.5";
        QTest::newRow("rounds to its decimals") << three << true << 2.0005 << "" << "2,001" << "2.001";
        // -0.0001 rounds to zero at three decimals and is shown without a minus sign; its plain
        // value is 0.
        QTest::newRow("no minus zero") << three << true << -0.0001 << "" << "0,000" << "0";
        // Code may set a number outside the column's range; it is shown, not refused, unlike the
        // same number typed.
        QTest::newRow("outside its range, kept") << three << true << 150.0 << "" << "150,000" << "150";
        // A text with a decimal point is kept as given, not turned into the comma form.
        QTest::newRow("text with a point kept") << three << false << 0.0 << "12.5" << "12.5" << "12.5";
        QTest::newRow("text that is no number") << three << false << 0.0 << "abc" << "abc" << "abc";
        QTest::newRow("empty") << three << false << 0.0 << "" << "" << "";
        // 2.5 in a whole-number column shows 2, rounding the half to the even neighbour.
        QTest::newRow("whole number, halves to even") << whole << true << 2.5 << "" << "2" << "2";
        QTest::newRow("whole-number text with a fraction") << whole << false << 0.0 << "106.5" << "106.5" << "106.5";
        QTest::newRow("list entry by index") << types << true << 1.0 << "" << "V Drop" << "1";
        // A text matching an entry regardless of case is shown as given while Value gives its
        // index; a text matching none gives -1.
        QTest::newRow("list entry by its name") << types << false << 0.0 << "v step" << "v step" << "2";
        QTest::newRow("list text that is no entry") << types << false << 0.0 << "Ramp" << "Ramp" << "-1";
        // A number put into a text cell is written with a point, not the locale's comma.
        QTest::newRow("text cell from a number") << CellFormat::Text() << true << 0.25 << "" << "0.25" << "0.25";
    }

    void setByCode()
    {
        QFETCH(CellFormat, format);
        QFETCH(bool, byValue);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, plain);

        QSignalSpy changes(grid, &SpreadGrid::Change);
        grid->SetColFormat(2, format);
        if (byValue)
            grid->SetValue(2, 7, value);
        else
            grid->SetText(2, 7, text);
        // Text returns what the cell shows and Value the plain form the program reads; setting by
        // code raises no Change in any row.
        QCOMPARE(grid->Text(2, 7), shown);
        QCOMPARE(grid->Value(2, 7), plain);
        QCOMPARE(changes.count(), 0);
    }

    // What the user types: checked against kind and range, shown in the cell's form.
    void typedByUser_data()
    {
        QTest::addColumn<CellFormat>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("changed");

        const CellFormat percent = CellFormat::Number(3, 0, 100);
        const CellFormat repeat = CellFormat::Integer(0, 99);
        // Both the comma and the point are taken as the decimal character: 12,5 and 12.5 both give
        // 12,500.
        QTest::newRow("decimal comma") << percent << "12,5" << "12,500" << true;
        QTest::newRow("decimal point") << percent << "12.5" << "12,500" << true;
        // Typed numbers outside 0 to 100 are refused, though code may set them.
        QTest::newRow("above the maximum") << percent << "150" << "7,000" << false;
        QTest::newRow("below the minimum") << percent << "-1" << "7,000" << false;
        QTest::newRow("no number") << percent << "abc" << "7,000" << false;
        // A group character in the typed text makes it no number, so 1.234,5 is refused.
        QTest::newRow("grouping refused") << percent << "1.234,5" << "7,000" << false;
        // Emptying a cell is a change; typing 7 over 7 is none.
        QTest::newRow("emptied") << percent << "" << "" << true;
        QTest::newRow("same value") << percent << "7" << "7,000" << false;
        QTest::newRow("whole number") << repeat << "42" << "42" << true;
        QTest::newRow("whole number above the maximum") << repeat << "150" << "7" << false;
        // A fraction is refused in a whole-number column rather than rounded.
        QTest::newRow("whole number with a fraction") << repeat << "4,5" << "7" << false;
        QTest::newRow("text") << CellFormat::Text() << "Hi lim 1" << "Hi lim 1" << true;
    }

    void typedByUser()
    {
        QFETCH(CellFormat, format);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, changed);

        grid->SetColFormat(1, format);
        // The cell starts at 7, so each refused entry can be seen leaving 7 in place: 7,000 in the
        // number column and 7 in the whole-number one.
        grid->SetValue(1, 3, 7);
        QSignalSpy changes(grid, &SpreadGrid::Change);
        QSignalSpy ended(grid, &SpreadGrid::EditEnded);
        TypeIntoCell(*grid, 1, 3, typed);
        QCOMPARE(grid->Text(1, 3), shown);
        QCOMPARE(changes.count(), changed ? 1 : 0);
        if (changed)
            QCOMPARE(changes.first(), QVariantList({1, 3}));
        QCOMPARE(ended.count(), 1);
        // EditEnded comes once for every edit, refused or accepted, with whether the cell changed
        // as its third argument.
        QCOMPARE(ended.first(), QVariantList({1, 3, changed}));
    }

    // A key typed on the active cell starts its editor and replaces what the cell showed, as in
    // any spreadsheet: 3 typed over an empty whole-number cell is 3, not 30 (the spin box shows
    // its value, 0, in an empty cell).
    void keyTypedOnCellReplacesItsContent_data()
    {
        QTest::addColumn<CellFormat>("format");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        const CellFormat dips = CellFormat::Integer(0, 30);
        const CellFormat level = CellFormat::Integer(0, 100);
        QTest::newRow("empty whole-number cell") << dips << "" << "3" << "3";
        QTest::newRow("empty whole-number cell, two keys") << level << "" << "40" << "40";
        QTest::newRow("whole-number cell showing 0") << dips << "0" << "1" << "1";
        QTest::newRow("whole-number cell showing 7") << dips << "7" << "12" << "12";
        // With 1 as the lowest whole number allowed, the empty cell still takes the typed 5 on its
        // own.
        QTest::newRow("whole-number cell below its range") << CellFormat::Integer(1, 30) << "" << "5" << "5";
        // The number cell keeps its one decimal: typed 4 over 7,0 shows 4,0.
        QTest::newRow("number cell") << CellFormat::Number(1, 0, 100) << "7,0" << "4" << "4,0";
        QTest::newRow("text cell") << CellFormat::Text() << "old" << "n" << "n";
    }

    void keyTypedOnCellReplacesItsContent()
    {
        QFETCH(CellFormat, format);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        grid->SetColFormat(2, format);
        grid->SetText(2, 5, before);
        grid->SetActiveCell(2, 5);
        grid->setFocus();
        QSignalSpy changes(grid, &SpreadGrid::Change);
        // The first key reaches the grid, which opens the editor and hands the key on.
        QTest::keyClick(grid, typed.at(0).toLatin1());
        // The editor opens after the first key, so the test checks again and again until focus has
        // left the grid; the widget holding focus then is the editor.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid);
        QWidget *editor = QApplication::focusWidget();
        // The remaining characters go straight to the editor and Return commits them;
        // processEvents lets the commit reach the grid before Text is read.
        QTest::keyClicks(editor, typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(grid->Text(2, 5), shown);
        // One commit raises one Change, whatever the number of keys.
        QCOMPARE(changes.count(), 1);
    }

    // A column with a most length takes that many typed characters, also when the first key
    // opens the editor; other columns take all, and code sets what it sets.
    void typedTextKeepsColumnsMostLength()
    {
        // Column 2 keeps five typed characters: abcdefgh typed becomes abcde.
        grid->SetColMaxLength(2, 5);
        TypeIntoCell(*grid, 2, 1, "abcdefgh");
        QCOMPARE(grid->Text(2, 1), QStringLiteral("abcde"));
        grid->SetActiveCell(2, 2);
        grid->setFocus();
        // The key that opens the editor counts toward the limit: x plus yzuvw is six characters,
        // and the last is dropped, giving xyzuv.
        QTest::keyClick(grid, 'x');
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid);
        QTest::keyClicks(QApplication::focusWidget(), "yzuvw");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(grid->Text(2, 2), QStringLiteral("xyzuv"));
        // Column 3 has no limit set and keeps all eight characters.
        TypeIntoCell(*grid, 3, 1, "abcdefgh");
        QCOMPARE(grid->Text(3, 1), QStringLiteral("abcdefgh"));
        // Code sets the full text past the limit; the length applies only to typing.
        grid->SetText(2, 3, "abcdefgh");
        QCOMPARE(grid->Text(2, 3), QStringLiteral("abcdefgh"));
        // A most length of 0 lifts the limit.
        grid->SetColMaxLength(2, 0);
        TypeIntoCell(*grid, 2, 4, "abcdefgh");
        QCOMPARE(grid->Text(2, 4), QStringLiteral("abcdefgh"));
    }

    // A column shows its heading and its cells whole on the screen: a text wider than the set
    // width widens the column, whether set by code or typed; the width in characters that code
    // and printouts read stays as set.
    void columnsFitWhatTheyShow()
    {
        // Grid column 1 is view column 0 and grid column 2 is view column 1; a width of 3 is
        // counted in characters, too narrow for 115,000 as the next check confirms.
        grid->SetColFormat(1, CellFormat::Number(3, 0, 100000));
        grid->SetColWidth(1, 3);
        grid->SetColWidth(2, 3);
        const int narrow = grid->columnWidth(0);
        QVERIFY(narrow < grid->fontMetrics().horizontalAdvance(QStringLiteral("115,000")));
        // Row 0 holds the column headings, so this sets column 2's heading, and the column widens
        // past the heading's text in the header's own font.
        grid->SetText(2, 0, QStringLiteral("Voltage (V)"));
        QVERIFY(grid->columnWidth(1)
                > grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Voltage (V)")));
        grid->SetValue(1, 4, 115);
        // Setting 115 by code shows 115,000 and widens column 1 to fit it.
        QVERIFY(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(QStringLiteral("115,000")));
        TypeIntoCell(*grid, 1, 5, QStringLiteral("12345"));
        // The range up to 100000 lets 12345 be taken; it shows with three decimals and the column
        // widens again.
        QCOMPARE(grid->Text(1, 5), QStringLiteral("12345,000"));
        QVERIFY(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(QStringLiteral("12345,000")));
        // ColWidth still reports the 3 characters that were set, not the widened screen width.
        QCOMPARE(grid->ColWidth(1), 3.0);
        // Set again, the width still holds what the column shows.
        grid->SetColWidth(1, 3);
        QVERIFY(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(QStringLiteral("12345,000")));
    }

    void escapeAndCodeChangesRaiseNoChange()
    {
        // Number(2, 0, 10) would accept 5, so the cell staying empty is due to Escape alone.
        grid->SetColFormat(1, CellFormat::Number(2, 0, 10));
        QSignalSpy changes(grid, &SpreadGrid::Change);
        QSignalSpy ended(grid, &SpreadGrid::EditEnded);
        TypeIntoCell(*grid, 1, 1, QStringLiteral("5"), false);   // Escape
        // Escape drops the typed 5 and EditEnded still comes once, reporting no change.
        QCOMPARE(grid->Text(1, 1), QString());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().at(2).toBool(), false);

        // Setting text and values, clearing a block and inserting and deleting a row are all
        // changes by code, and none of them raises Change.
        grid->SetText(1, 2, QStringLiteral("3"));
        grid->SetValue(1, 3, 4);
        grid->ClearBlock(1, 1, 3, 100);
        grid->InsertRow(1);
        grid->DeleteRow(1);
        QCOMPARE(changes.count(), 0);
    }

    void userStepsWithSpinButtons()
    {
        // F2 opens the editor of the active cell; for a whole-number column it is a spin box, as
        // the cast checks.
        grid->SetColFormat(2, CellFormat::Integer(0, 99));
        grid->SetValue(2, 1, 98);
        QSignalSpy changes(grid, &SpreadGrid::Change);
        grid->SetActiveCell(2, 1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        auto *spin = qobject_cast<QSpinBox *>(QApplication::focusWidget());
        QVERIFY(spin);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(spin, Qt::Key_Up);      // stops at the maximum
        QTest::keyClick(spin, Qt::Key_Return);
        QCoreApplication::processEvents();
        // 98 with three Up presses ends at 99, and the single commit raises one Change.
        QCOMPARE(grid->Text(2, 1), QStringLiteral("99"));
        QCOMPARE(changes.count(), 1);
    }

    void userChoosesListEntry()
    {
        // A list column edits through a combo box opened on the current entry, index 0.
        grid->SetColFormat(3, CellFormat::List(QStringLiteral("Empty\tV Drop\tV Step")));
        grid->SetListIndex(3, 4, 0);
        QSignalSpy changes(grid, &SpreadGrid::Change);
        grid->SetActiveCell(3, 4);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        QCOMPARE(combo->currentIndex(), 0);
        // Down moves to index 1, and after Return ListIndex and Text agree on V Drop.
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(grid->ListIndex(3, 4), 1);
        QCOMPARE(grid->Text(3, 4), QStringLiteral("V Drop"));
        QCOMPARE(changes.count(), 1);
    }

    // Insert and delete of the active row keep the row count; formats move with the rows and
    // row headers stay with their places.
    void insertAndDeleteKeepTheRowCount()
    {
        grid->SetColFormat(1, CellFormat::Integer(0, 1000));
        grid->SetCellFormat(2, 1, CellFormat::Number(1, 0, 5));
        grid->SetText(0, 1, QStringLiteral("Fund"));
        // Every row holds its own number, so the shifts show at both ends: after the insert the
        // last row holds 99 and the old 100 is gone.
        for (int r = 1; r <= 100; ++r)
            grid->SetValue(1, r, r);
        grid->SetBackColor(1, 1, Qt::yellow);

        grid->SetActiveCell(1, 1);
        // Inserting at row 1 moves every row down one and drops the last, keeping 100 rows.
        grid->InsertRow(grid->ActiveRow());
        QCOMPARE(grid->MaxRows(), 100);
        QCOMPARE(grid->Text(1, 1), QString());
        QCOMPARE(grid->Text(1, 2), QStringLiteral("1"));
        QCOMPARE(grid->Text(1, 100), QStringLiteral("99"));
        // The back colour moves with its row's contents to row 2, and the new row 1 has none.
        QCOMPARE(grid->BackColor(1, 2), QColor(Qt::yellow));
        QVERIFY(!grid->BackColor(1, 1).isValid());
        // The new row takes the column format, Integer.
        QCOMPARE(grid->Format(1, 1).kind, CellKind::Integer);
        QCOMPARE(grid->Format(2, 1).decimals, 1);     // the new row took the displaced row's formats
        // Column 0 holds row headings: the heading set for row 1 stays with row 1, and row 2 shows
        // its number.
        QCOMPARE(grid->Text(0, 1), QStringLiteral("Fund"));
        QCOMPARE(grid->Text(0, 2), QStringLiteral("2"));

        // Deleting row 1 moves the rest up, so values 1 to 99 are back in their rows and the new
        // last row is empty with the column format.
        grid->DeleteRow(1);
        QCOMPARE(grid->MaxRows(), 100);
        QCOMPARE(grid->Text(1, 1), QStringLiteral("1"));
        QCOMPARE(grid->Text(1, 99), QStringLiteral("99"));
        QCOMPARE(grid->Text(1, 100), QString());
        QCOMPARE(grid->Format(1, 100).kind, CellKind::Integer);
        QCOMPARE(grid->Text(0, 1), QStringLiteral("Fund"));
        // Rows 1 to 99 hold data and row 100 is empty, so DataRowCount is 99.
        QCOMPARE(grid->DataRowCount(), 99);
    }

    void headersHiddenColumnsAndBlocks()
    {
        // Column headings default to letters, column 2 being B, and row headings to the row
        // number.
        QCOMPARE(grid->Text(2, 0), QStringLiteral("B"));
        QCOMPARE(grid->Text(0, 12), QStringLiteral("12"));
        grid->SetText(0, 0, QStringLiteral("No."));
        grid->SetText(2, 0, QStringLiteral("Limit"));
        QCOMPARE(grid->Text(0, 0), QStringLiteral("No."));
        QCOMPARE(grid->Text(2, 0), QStringLiteral("Limit"));

        grid->SetColFormat(2, CellFormat::Number(2, 0, 100));
        grid->SetColHidden(2, true);
        // A hidden column still takes values and formats them: 1.5 shows 1,50 with two decimals.
        grid->SetValue(2, 5, 1.5);
        QVERIFY(grid->ColHidden(2));
        QCOMPARE(grid->Text(2, 5), QStringLiteral("1,50"));
        QCOMPARE(grid->DataColCount(), 2);
        grid->SetColHidden(2, false);
        QCOMPARE(grid->Value(2, 5), QStringLiteral("1.5"));

        grid->SetText(3, 9, QStringLiteral("x"));
        // The block spans columns 2 to 99 and rows 1 to 6; row 5's text goes while its two-decimal
        // format stays, and the x in row 9 leaves 9 as the data row count.
        grid->ClearBlock(2, 1, 99, 6);     // clipped to the grid; row 9 is outside the block
        QCOMPARE(grid->Text(2, 5), QString());
        QCOMPARE(grid->Text(3, 9), QStringLiteral("x"));
        QCOMPARE(grid->DataRowCount(), 9);
        QCOMPARE(grid->Format(2, 5).decimals, 2);

        // A fractional width in characters is kept as set, and 7.5 makes the view column wider
        // than seven zeros.
        grid->SetColWidth(1, 7.5);
        QCOMPARE(grid->ColWidth(1), 7.5);
        QVERIFY(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(u'0') * 7);
    }

    void mouseNotifications()
    {
        for (int r = 1; r <= 3; ++r)
            grid->SetText(1, r, QStringLiteral("r%1").arg(r));
        QSignalSpy clicks(grid, &SpreadGrid::Click);
        QSignalSpy rightClicks(grid, &SpreadGrid::RightClick);
        QSignalSpy leaves(grid, &SpreadGrid::LeaveCell);
        grid->SetActiveCell(1, 1);
        // A left click on another cell raises one Click for it and one LeaveCell giving the old
        // cell then the new, and makes it the active cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 2, 3));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first(), QVariantList({2, 3}));
        QCOMPARE(leaves.count(), 1);
        QCOMPARE(leaves.first(), QVariantList({1, 1, 2, 3}));
        QCOMPARE(grid->ActiveCol(), 2);
        QCOMPARE(grid->ActiveRow(), 3);

        // A right click raises RightClick with the cell's column and row.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, 1, 2));
        QCOMPARE(rightClicks.count(), 1);
        QCOMPARE(rightClicks.first(), QVariantList({1, 2}));
    }
};

QTEST_MAIN(TestSpreadGrid)
#include "tst_spreadgrid.moc"
