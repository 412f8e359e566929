// Clicking a window's own menu entry as the engineer does: the menu is opened as a pop-up and
// the entry clicked with the mouse; an entry that sits on the menu bar itself is clicked there.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// A modal window the click opens must be answered first (WhenModal); message boxes come from
// MsgBoxSeam.
inline void ClickWindowMenuEntry(QMainWindow *window, const QString &name)
{
    QAction *entry = window->findChild<QAction *>(name);
    QVERIFY2(entry, qPrintable(name));
    QVERIFY2(entry->isVisible() && entry->isEnabled(), qPrintable(name + QStringLiteral(" cannot be clicked")));
    QMenuBar *bar = window->menuBar();
    if (bar->actions().contains(entry)) {
        const QPoint at = bar->actionGeometry(entry).center();
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        return;
    }
    QMenu *menu = nullptr;
    for (QObject *o : entry->associatedObjects())
        if ((menu = qobject_cast<QMenu *>(o)))
            break;
    QVERIFY2(menu, qPrintable(name));
    menu->popup(window->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QPoint at = menu->actionGeometry(entry).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QVERIFY(!menu->isVisible());
}
