// The "Progress Monitor" window that long transfers fill through ShowProgress and HideProgress.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *owner = nullptr);

    QProgressBar *ProgressBar1;
    QLabel *lblPercent;
    QPushButton *cmdStop;   // shown only while a transfer offers to be stopped

    // Shows Stop, which calls stop, while stop is set; an empty function hides it again.
    void OfferStop(std::function<void()> stop);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> mStop;
};

// The one progress window of the run, created on first use and owned by the window the owner
// lookup names then (the main window, which installs the lookup); callers show it before the
// first ShowProgress.
ProgressWindow *ProgressForm();
// The window that owns the progress window when it is created; an empty function means none.
void SetProgressOwnerLookup(std::function<QWidget *()> lookup);
