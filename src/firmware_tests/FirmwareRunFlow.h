// What the firmware test windows (DO-160 section 16, MIL-STD-704 D to F and A to F) do alike
// around a run: Activate, held off while a run owns the selections and retried while a query is
// under way; the Start handler, which disables Start and Run > All for the run; and closing,
// which aborts a run first and lets it unwind before the window goes. Each window hands in its
// own steps and calls these from its handlers.
#pragma once

#include <functional>

class QAction;
class QDialog;
class QPushButton;
class QTimer;

class FirmwareRunFlow {
public:
    struct Steps {
        std::function<bool()> running;      // a run is under way
        std::function<void()> activate;     // the window's Form_Activate
        std::function<void()> runTests;     // RunSelectedTests
        std::function<void()> abort;        // AbortFirmwareTest
        std::function<void()> unload;       // the window's own closing step before the wait (optional)
    };

    // Watches window's activation from its showing on and runs RequestActivate each time.
    FirmwareRunFlow(QDialog *window, Steps steps);

    // Activate now, or once the query under way has ended; nothing during a run.
    void RequestActivate();
    bool ActivatePending() const;
    // How often Activate has run since the window was built.
    int Activations() const { return mActivations; }

    // Start's Click (and Run > All): the run with both disabled; the window closes after it when
    // closing was asked for meanwhile.
    void Start(QPushButton *cmdStart, QAction *mnuRAll);

    // The window's reject: Abort, the window's unload step, one second, then the window goes;
    // during a run it goes once the run has unwound. A second request meanwhile is ignored.
    void Close();

private:
    QDialog *mWindow;
    Steps mSteps;
    QTimer *mActivateTimer = nullptr;
    int mActivations = 0;
    bool mUnloading = false;
    bool mCloseAfterRun = false;
};
