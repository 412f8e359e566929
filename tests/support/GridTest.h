// Driving the spreadsheet grid as the user does: type into a cell, find a cell on the screen.
#pragma once

#include <QApplication>
#include <QtTest>

#include "platform/SpreadGrid.h"

// Opens the editor of a cell as a user does (F2), replaces its text with what is typed
// (Backspace for an empty text) and presses Enter, or Escape when enter is false.
inline void TypeIntoCell(SpreadGrid &grid, int col, int row, const QString &typed, bool enter = true)
{
    // A dialog that has just been shown may not be active yet; keys would then reach the window
    // that still holds the focus.
    if (!grid.window()->isActiveWindow()) {
        grid.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(grid.window()));
    }
    grid.SetActiveCell(col, row);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    // The editor takes the focus once its window is active, which a slow machine may not have
    // reported yet.
    QTRY_VERIFY(QApplication::focusWidget() && grid.isAncestorOf(QApplication::focusWidget()));
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, enter ? Qt::Key_Return : Qt::Key_Escape);
    QCoreApplication::processEvents();   // the view ends the edit from its event queue
}

// The centre of a data cell in the grid's viewport.
inline QPoint CellCentre(const SpreadGrid &grid, int col, int row)
{
    return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
}
