// How the main window's menu entries, toolbar buttons and "/O" words show the other windows of
// the program: one step that shows a form's real window once it is built and its stand-in until
// then, modal or modeless, with or without the main window as owner, with the hourglass while it
// loads. The real windows are listed in MenuWindowFactories.cpp, the stand-ins in Placeholders.cpp.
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

// The factory of form's real window, or nullptr while the form exists only as a stand-in.
MenuWindowFactory RealMenuWindowFactory(const QString &form);

// Shows form's window as how says: the real window when it is built, else its stand-in; the
// window always carries the form name as its object name.
// Modal: a fresh window, shown until it closes and then deleted; returns nullptr.
// Modeless: a window of that name that already exists (shown or hidden) is shown again and
// raised, otherwise one is created; returns the window.
// A form with neither a real window nor a stand-in shows nothing and returns nullptr.
QWidget *ShowMenuWindow(const WindowShowing &how, QWidget *mainWindow);

// The top-level window of that object name (shown or hidden), or nullptr.
QWidget *FindOpenWindow(const QString &form);
