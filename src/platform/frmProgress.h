// The "Progress Monitor" window that long transfers fill through ShowProgress and HideProgress.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

class frmProgress : public QWidget {
    Q_OBJECT
public:
    explicit frmProgress(QWidget *owner = nullptr);

    QProgressBar *ProgressBar1;
    QLabel *lblPercent;

protected:
    void showEvent(QShowEvent *event) override;
};

// The one progress window of the run, created on first use and owned by the window the owner
// lookup names then (the main window, which installs the lookup); callers show it before the
// first ShowProgress.
frmProgress *ProgressForm();
// The window that owns the progress window when it is created; an empty function means none.
void SetProgressOwnerLookup(std::function<QWidget *()> lookup);
