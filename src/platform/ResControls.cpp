// Controls whose captions come from the string table.
#include "platform/ResControls.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "platform/StringTable.h"

QAction *AddResMenuEntry(QMenu *menu, const QString &name, int id, const QKeySequence &shortcut)
{
    // The caption is the id as decimal text, for example "1002" for Open, until LoadResCaptions
    // swaps in the table's text; the shortcut is set right away.
    QAction *a = menu->addAction(QString::number(id));
    a->setObjectName(name);
    a->setShortcut(shortcut);
    return a;
}

FileMenuEntries AddResFileMenu(QMenuBar *bar, const QString &newName)
{
    FileMenuEntries f;
    // The menu's own caption is string id 1000, replaced the same way as its entries.
    f.menu = bar->addMenu(QStringLiteral("1000"));
    f.menu->setObjectName(QStringLiteral("mnuFile"));
    f.newFile = AddResMenuEntry(f.menu, newName, 1001, QKeySequence(Qt::CTRL | Qt::Key_N));
    f.open = AddResMenuEntry(f.menu, QStringLiteral("mnuFOpen"), 1002, QKeySequence(Qt::CTRL | Qt::Key_O));
    f.save = AddResMenuEntry(f.menu, QStringLiteral("mnuFSave"), 1004, QKeySequence(Qt::CTRL | Qt::Key_S));
    // Save As and Exit take the empty default key sequence, so they have no shortcut.
    f.saveAs = AddResMenuEntry(f.menu, QStringLiteral("mnuFSAs"), 1005);
    f.menu->addSeparator();
    f.print = AddResMenuEntry(f.menu, QStringLiteral("mnuFPrint"), 1010, QKeySequence(Qt::CTRL | Qt::Key_P));
    f.menu->addSeparator();
    f.exit = AddResMenuEntry(f.menu, QStringLiteral("mnuFExit"), 1012);
    return f;
}

QLabel *TaggedLabel(const QString &name, const QString &text, int id, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // An id of 0 or less sets no property, so the label carries no string id and shows text as
    // given; the id is stored as a string.
    if (id > 0)
        label->setProperty(kResTagProperty, QString::number(id));
    return label;
}
