// Test clean-up of the program's windows: every top-level "frm..." window left open by a test.
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

// Deletes every top-level window whose object name starts with "frm". Deleting one window may
// delete others it owns (its menus are top-level widgets too), so each is held weakly first.
inline void DeleteProgramWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows)
        if (w && w->objectName().startsWith(QLatin1String("frm")))
            delete w.data();
}
