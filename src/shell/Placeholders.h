// Stand-in windows for the menu entries whose windows are built by other parts of the program:
// each opens as its real window will (modal or modeless, owned by the main window or not, with
// the hourglass while it loads), under the real window's name, so that the menus, toolbar and
// command line can be used and tested before the window itself exists.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// How a window is shown by its menu entry.
enum class WindowShow { Modeless, Modal };

struct MenuWindowRow {
    const char *entry;      // control name of the menu entry
    const char *form;       // name of the window it opens
    const char *caption;    // caption of the stand-in
    WindowShow show;
    bool ownerMain;         // the main window is passed as owner
    bool hourglass;         // hourglass pointer while the window loads
};

// The row of a menu entry, or nullptr when the entry opens no stand-in.
const MenuWindowRow *MenuWindowFor(const QString &entry);

// The menu entries that open stand-ins.
QStringList PlaceholderMenuEntries();

// Opens the stand-in of a menu entry as its row says. A modeless window already open is
// shown again and raised; a modal one returns when it has closed. Returns the modeless
// window, or nullptr (modal, or an entry without a stand-in).
QWidget *ShowPlaceholderForMenuEntry(const QString &entry, QWidget *mainWindow);

// The open top-level window of that name, or nullptr.
QWidget *FindOpenWindow(const QString &form);
