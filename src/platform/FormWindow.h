// What the station's own main windows share in how they are put together: their font, their
// frame, the status line along their bottom and the zoomable graph in a frame.
#pragma once

#include <QFont>
#include <QString>

class GraphControl;
class QGroupBox;
class QLabel;
class QMainWindow;
class QSize;

// The forms' font: 8.25 pt Arial.
QFont FormFont();

// A window of its own, named name and captioned caption, in the forms' font; closing it
// deletes it.
void SetUpFormWindow(QMainWindow *window, const QString &name, const QString &caption);

// The status bar "StatusBar1" of window, with one label "StatusBar1_Text" across it showing
// text; returns the label.
QLabel *AddStatusLine(QMainWindow *window, const QString &text);

// Shows text on a status line at once: a window busy with the source does not go back to the
// event loop before its next step.
void ShowStatusNow(QLabel *line, const QString &text);

// The graph "Pego1" filling frame, at least minimum in size, that zooms with the left mouse
// button.
GraphControl *AddFrameGraph(QGroupBox *frame, const QSize &minimum);
