// The push buttons of the station's windows.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A button named name that never becomes the dialog's default button, so Enter typed in a grid
// or text box of the window does not press it.
QPushButton *CommandButton(const QString &caption, const QString &name, QWidget *parent);
