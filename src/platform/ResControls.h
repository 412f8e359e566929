// Controls whose captions come from the string table: they are made holding the string id,
// which LoadResCaptions (StringTable.h) turns into the text when the window opens.
#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QWidget;

// A menu entry named name whose caption is the string id, for LoadResCaptions to replace.
QAction *AddResMenuEntry(QMenu *menu, const QString &name, int id, const QKeySequence &shortcut = {});

// The File menu the test windows share (string ids 1000-1012): New, Open, Save, Save As, Print and
// Exit, with their shortcuts. newName is the object name of New ("mnuFNew").
struct FileMenuEntries {
    QMenu *menu = nullptr;
    QAction *newFile = nullptr;
    QAction *open = nullptr;
    QAction *save = nullptr;
    QAction *saveAs = nullptr;
    QAction *print = nullptr;
    QAction *exit = nullptr;
};
FileMenuEntries AddResFileMenu(QMenuBar *bar, const QString &newName = QStringLiteral("mnuFNew"));

// A label named name showing text, carrying the string id (0: none) that LoadResCaptions applies.
QLabel *TaggedLabel(const QString &name, const QString &text, int id, QWidget *parent);
