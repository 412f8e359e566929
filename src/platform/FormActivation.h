// When a window of the program counts as activated: when it first takes the focus after it is
// shown, and when it takes the focus back after another of the program's forms had it. Menus,
// combo-box lists and other pop-ups, message boxes, common dialogs and other applications take
// and give back the focus without that being an activation.
#pragma once

#include <functional>

class QWidget;
class QWindow;

// One of the program's forms: a top-level window or dialog that is neither a message box nor a
// common dialog. Pop-ups are not forms.
bool IsProgramForm(const QWidget *w);

// The top-level widget of a window of the window system, or nullptr.
QWidget *WidgetOfWindow(QWindow *window);

// What counts as a form's first activation.
enum class FirstActivation {
    FirstFocus,   // the first time it takes the focus after it is shown
    WhenShown     // its first showing, whether or not it takes the focus then
};

// Calls activated, from the event loop, each time form counts as activated (above; the first
// time as first says), for as long as form lives.
void WatchFormActivation(QWidget *form, std::function<void()> activated,
                         FirstActivation first = FirstActivation::FirstFocus);
