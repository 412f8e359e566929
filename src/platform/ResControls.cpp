// Controls whose captions come from the string table.
#include "platform/ResControls.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "platform/StringTable.h"

QAction *AddResMenuEntry(QMenu *menu, const QString &name, int id, const QKeySequence &shortcut)
{
    QAction *a = menu->addAction(QString::number(id));
    a->setObjectName(name);
    a->setShortcut(shortcut);
    return a;
}

QLabel *TaggedLabel(const QString &name, const QString &text, int id, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (id > 0)
        label->setProperty(kResTagProperty, QString::number(id));
    return label;
}
