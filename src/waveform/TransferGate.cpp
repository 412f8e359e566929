// Closes held back while a waveform window's transfer runs.
#include "waveform/TransferGate.h"

#include <utility>

// While busy, a button close replaces any close already waiting, including a close-box one.
bool TransferGate::HoldButtonClose(int dialogResult)
{
    if (mBusy)
        mPending = dialogResult;
    return mBusy;
}

bool TransferGate::HoldCloseBox()
{
    // A close-box request is recorded only when nothing is waiting, so a button's result is kept.
    if (mBusy && mPending == kNone)
        mPending = kCloseBox;
    return mBusy;
}

void TransferGate::End(const std::function<void()> &closeBox, const std::function<void(int)> &buttonClose)
{
    mBusy = false;
    // The gate is idle before the callback runs, so a close asked for by the callback is not held
    // back.
    const int pending = std::exchange(mPending, kNone);
    if (pending == kCloseBox)
        closeBox();
    else if (pending != kNone)
        buttonClose(pending);
}
