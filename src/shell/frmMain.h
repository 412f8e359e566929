// The main window of the station: the frame that start-up fills with the panel, the menus,
// the toolbar and the status bar.
#pragma once

#include <QMainWindow>

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
};

// The one main window of the run, or nullptr before it exists (tests may run without it).
extern frmMain *gMainForm;
