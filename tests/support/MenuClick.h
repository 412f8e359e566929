// Clicking a menu entry as the engineer does: the menu that holds it pops up, the pointer moves
// onto the entry and clicks it, and the menu closes.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QtTest>

// Opens the menu holding entry over window and clicks the entry. A modal window it opens must be
// answered first (WhenModal).
inline void ClickMenuAction(QWidget *window, QAction *entry, const QString &name)
{
    QVERIFY2(entry, qPrintable(name));
    QMenu *menu = nullptr;
    for (QObject *o : entry->associatedObjects())
        if ((menu = qobject_cast<QMenu *>(o)))
            break;
    QVERIFY2(menu, qPrintable(name));
    QVERIFY2(entry->isVisible() && entry->isEnabled(), qPrintable(name + QStringLiteral(" cannot be clicked")));
    menu->popup(window->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QPoint at = menu->actionGeometry(entry).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QVERIFY(!menu->isVisible());
}

// The entry of a window's own menus with that control name: clicked in its menu, or on the menu
// bar when it sits there itself (a "&Help" entry). For a window whose menu bar is its own widget
// (a dialog's).
inline void ClickWindowMenuEntry(QWidget *window, QMenuBar *bar, const QString &name)
{
    QAction *entry = window->findChild<QAction *>(name);
    QVERIFY2(entry, qPrintable(name));
    if (bar->actions().contains(entry)) {
        QVERIFY2(entry->isVisible() && entry->isEnabled(), qPrintable(name + QStringLiteral(" cannot be clicked")));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
        return;
    }
    ClickMenuAction(window, entry, name);
}

inline void ClickWindowMenuEntry(QMainWindow *window, const QString &name)
{
    ClickWindowMenuEntry(window, window->menuBar(), name);
}
