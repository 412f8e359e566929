// Activate, Start and closing of the firmware test windows.
#include "firmware_tests/FirmwareRunFlow.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "link/CommandLayer.h"
#include "link/Waits.h"
#include "platform/FormActivation.h"

namespace {

constexpr int kActivateRetryMs = 50;

} // namespace

FirmwareRunFlow::FirmwareRunFlow(QDialog *window, Steps steps) : mWindow(window), mSteps(std::move(steps))
{
    // Activate: at the showing, and again whenever the window takes the focus back from another
    // form of the program; its own message boxes, common dialogs and pop-ups do not count.
    mActivateTimer = new QTimer(window);
    mActivateTimer->setSingleShot(true);
    QObject::connect(mActivateTimer, &QTimer::timeout, window, [this] { RequestActivate(); });
    WatchFormActivation(window, [this] { RequestActivate(); }, FirstActivation::WhenShown);
}

void FirmwareRunFlow::RequestActivate()
{
    // A run owns the selections its measurements and report read: never changed under it.
    if (mSteps.running())
        return;
    // Activate asks the source; inside a query that is under way it would get no answer.
    if (QueryUnderWay()) {
        mActivateTimer->start(kActivateRetryMs);
        return;
    }
    mSteps.activate();
    ++mActivations;
}

bool FirmwareRunFlow::ActivatePending() const
{
    return mActivateTimer->isActive();
}

void FirmwareRunFlow::Start(QPushButton *cmdStart, QAction *mnuRAll)
{
    cmdStart->setEnabled(false);
    mnuRAll->setEnabled(false);
    mSteps.runTests();
    cmdStart->setEnabled(true);
    mnuRAll->setEnabled(true);
    if (mCloseAfterRun)
        mWindow->QDialog::reject();
}

void FirmwareRunFlow::Close()
{
    if (mUnloading)
        return;   // closed again during the second below
    mUnloading = true;
    mSteps.abort();
    if (mSteps.unload)
        mSteps.unload();
    WaitSeconds(1);
    mUnloading = false;
    if (mSteps.running()) {
        mCloseAfterRun = true;   // Start closes the window once the run has unwound
        return;
    }
    mWindow->QDialog::reject();
}
