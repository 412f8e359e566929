// The "Progress Monitor" window that long transfers fill through ShowProgress and HideProgress.
#pragma once

#include <QWidget>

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

// The one progress window of the run, created (owned by the main window when it exists) on
// first use; callers show it before the first ShowProgress.
frmProgress *ProgressForm();
