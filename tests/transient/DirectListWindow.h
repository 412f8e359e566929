// The direct list editor in a test: opened and activated as the engineer opens it, and left for
// another of the program's windows and taken back.
#pragma once

#include <QPointer>
#include <QtTest>

#include "support/DialogTest.h"
#include "transient/TransientControlWindow.h"

// Shows a new editor, waits until it is the active window and lets its first activation (which
// reads the repeat count) run.
inline void OpenDirectListEditor(QPointer<TransientControlWindow> &form)
{
    form = new TransientControlWindow;
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCoreApplication::processEvents();
}

// Another window of the program takes the focus, then the editor takes it back.
inline void VisitAnotherWindow(QWidget *form)
{
    QWidget other;
    other.setObjectName(QStringLiteral("frmOther"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCoreApplication::processEvents();
}
