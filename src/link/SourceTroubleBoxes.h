// One box for one trouble with the source in one run. A run that has told the engineer that the
// link to its source was lost, that the source stopped answering or that its error queue could
// not be read does not say it again in a second box when its abort or its end meets the same
// trouble; its status bar still names it.
#pragma once

#include <QString>

class SourceTroubleBoxes {
public:
    // Shows text in a box of style (MsgBox) unless an earlier box of this run named the same
    // trouble; true when it was shown.
    bool Show(const QString &text, int style);
    // A new run: nothing told yet.
    void Reset() { *this = SourceTroubleBoxes(); }

private:
    bool mLinkLost = false;
    bool mSilent = false;
    bool mQueueUnread = false;
};
