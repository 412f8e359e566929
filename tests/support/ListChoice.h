// Choosing an entry of a drop-down list as the user does with the keyboard: the list takes the
// focus and the arrow keys move its choice one entry at a time, each step a change of choice.
#pragma once

#include <QComboBox>
#include <QtTest>

inline void ChooseListEntry(QComboBox *list, int index)
{
    QVERIFY2(index >= 0 && index < list->count(), qPrintable(list->objectName()));
    list->setFocus();
    while (list->currentIndex() < index)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index)
        QTest::keyClick(list, Qt::Key_Up);
}
