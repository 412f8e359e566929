// Boxes about a run's source, each trouble told once a run.
#include "link/SourceTroubleBoxes.h"

#include "link/CommandLayer.h"
#include "link/SourceQueries.h"
#include "platform/MsgBox.h"

bool SourceTroubleBoxes::Show(const QString &text, int style)
{
    const bool lost = text.contains(kLinkLostText);
    const bool silent = text.contains(kSourceSilentText);
    const bool unread = ErrorQueueUnread(text);
    // A text that names a trouble told already adds nothing the engineer does not know.
    if ((lost && mLinkLost) || (silent && mSilent) || (unread && mQueueUnread))
        return false;
    mLinkLost = mLinkLost || lost;
    mSilent = mSilent || silent;
    mQueueUnread = mQueueUnread || unread;
    MsgBox(text, style);
    return true;
}
