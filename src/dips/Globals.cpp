// Program-wide state of the IEC 61000-4-11 window.
#include "dips/Globals.h"

// Holds the one test-data record shared by every opening of the window. The step helpers fall back
// to the shared SeqRepeat or SeqDuration when k is outside 0..100 or the step's own value is 0 or
// less.
IEC411TestDataRec IEC411TestData;

void ResetDipsGlobals()
{
    IEC411TestData = IEC411TestDataRec{};
}

qint16 StepDipCount(const IEC411TestDataRec &data, int k)
{
    const bool own = k >= 0 && k < kIEC411DipSlots && data.DipRepeat[k] > 0;
    return own ? data.DipRepeat[k] : data.SeqRepeat;
}

qint16 StepDipGap(const IEC411TestDataRec &data, int k)
{
    const bool own = k >= 0 && k < kIEC411DipSlots && data.DipGap[k] > 0;
    return own ? data.DipGap[k] : data.SeqDuration;
}
