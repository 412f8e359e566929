/*
 * Creates named push buttons with autoDefault turned off.
 */
#include "platform/CommandButton.h"

#include <QPushButton>

QPushButton *CommandButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
