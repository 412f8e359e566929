// The "please wait" window that start-up shows while it looks for the source.
#pragma once

#include <QWidget>

class QLabel;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    // Shows the window near the top-left corner of the screen and paints it at once, without
    // waiting for the event loop (start-up keeps the one thread busy meanwhile).
    void ShowNow();

    QLabel *lblMessage = nullptr;
};
