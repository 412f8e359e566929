// A waveform window's transfer to the source and the closes asked for while it runs: the
// transfer's remaining steps use the window, so a close waits until the transfer has ended.
#pragma once

#include <functional>

class TransferGate {
public:
    bool Busy() const { return mBusy; }
    void Begin() { mBusy = true; }
    // A close by a button (dialogResult) or by the frame's close box: true when it must wait for
    // the transfer, which then runs it at its end.
    bool HoldButtonClose(int dialogResult);
    bool HoldCloseBox();
    // A close is waiting for the transfer: the transfer stops as soon as it safely can.
    bool CloseAsked() const { return mPending != kNone; }
    // Ends the transfer and runs the close asked for meanwhile, if any.
    void End(const std::function<void()> &closeBox, const std::function<void(int)> &buttonClose);

private:
    static constexpr int kNone = -1;
    static constexpr int kCloseBox = -2;
    bool mBusy = false;
    int mPending = kNone;
};
