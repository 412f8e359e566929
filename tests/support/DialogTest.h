// Driving a dialog as the user does: find its controls by name, type into a box, and close it
// by its Cancel button, the Escape key or the window's close box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

// The child control of that object name; the test stops when it is missing.
template <typename T>
T *Child(QWidget *window, const QString &name)
{
    T *control = window->findChild<T *>(name);
    if (!control)
        qFatal("control %s missing", qPrintable(name));
    return control;
}

// Clicks the button or box of that name near its left end, where a check box or option button
// has its mark (a box stretched by its layout takes no click beyond its caption).
inline void ClickControl(QWidget *window, const QString &name)
{
    QAbstractButton *button = Child<QAbstractButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Deletes every top-level window a test left, then what was deleted later.
inline void DeleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Replaces the box's text as the user does: select all, delete, type.
inline void TypeText(QLineEdit *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A "how" column with the ways of leaving a dialog without its OK: "Cancel" (the button
// cmdCancel), "Escape" and "close box".
inline void AddCancelRows(bool withCancelButton = true)
{
    QTest::addColumn<QString>("how");
    if (withCancelButton)
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("close box") << QStringLiteral("close box");
}

inline void LeaveDialog(QDialog &dialog, const QString &how)
{
    if (how == QLatin1String("Cancel"))
        QTest::mouseClick(Child<QAbstractButton>(&dialog, QStringLiteral("cmdCancel")), Qt::LeftButton);
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
}
