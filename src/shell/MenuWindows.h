// How the main window's menu entries, toolbar buttons and "/O" words show the other windows of
// the program: one step that shows a form's window, modal or modeless, with or without the main
// window as owner, with the hourglass while it loads. The windows are listed in
// MenuWindowFactories.cpp.
#pragma once

#include <QString>

class QWidget;

// How a window is shown by its menu entry.
enum class WindowShow { Modeless, Modal };

struct WindowShowing {
    const char *form;       // the window's form name, also its object name
    WindowShow show;
    bool ownerMain;         // the main window is passed as owner
    bool hourglass;         // hourglass pointer while the window loads
};

// Creates a form's real window with owner as its parent (nullptr: no owner).
using MenuWindowFactory = QWidget *(*)(QWidget *owner);

// The factory of form's window, or nullptr for a form that has none.
MenuWindowFactory RealMenuWindowFactory(const QString &form);

// Shows form's window as how says; the window always carries the form name as its object name.
// Modal: a fresh window, shown until it closes and then deleted; returns nullptr.
// Modeless: a window of that name that already exists (shown or hidden) is shown again and
// raised, otherwise one is created; returns the window.
// A form with no window shows nothing and returns nullptr.
QWidget *ShowMenuWindow(const WindowShowing &how, QWidget *mainWindow);

// The top-level window of that object name (shown or hidden), or nullptr.
QWidget *FindOpenWindow(const QString &form);
