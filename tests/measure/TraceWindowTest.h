// Driving the waveform display in tests: opening it as the menu does and clicking its toolbar.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QToolBar>
#include <QtTest>

#include "measure/WaveformDisplayWindow.h"
#include "support/DialogTest.h"

// Shows a new window and waits for its first activation, which fills the parameter list.
inline void OpenTraceWindow(QPointer<WaveformDisplayWindow> &w)
{
    w = new WaveformDisplayWindow;
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(Child<QComboBox>(w, "cmbParam")->count() >= 4);
}

// Clicks the toolbar button of that key.
inline void ClickToolButton(WaveformDisplayWindow *w, const char *key)
{
    QAction *a = w->findChild<QAction *>(QString::fromLatin1(key));
    QVERIFY2(a, key);
    QWidget *button = Child<QToolBar>(w, "Toolbar1")->widgetForAction(a);
    QVERIFY2(button, key);
    QTest::mouseClick(button, Qt::LeftButton);
}
