// The main window's hooks for link code.
#include "link/MainWindowHooks.h"

namespace {
// Each hook stays empty until the main window installs it, so link code may call the functions
// below at any time.
std::function<void(const QString &)> s_captionHook;
std::function<void(bool)> s_frontPanelLockHook;
std::function<void()> s_linkChangedHook;
}

void ShowMainWindowCaption(const QString &caption)
{
    // With no hook installed, the caption is dropped, not kept for later.
    if (s_captionHook)
        s_captionHook(caption);
}

void SetFrontPanelLock(bool ticked)
{
    if (s_frontPanelLockHook)
        s_frontPanelLockHook(ticked);
}

void SetMainWindowCaptionHook(std::function<void(const QString &)> hook)
{
    // Moving in an empty function removes the hook, and later captions are dropped.
    s_captionHook = std::move(hook);
}

void SetFrontPanelLockHook(std::function<void(bool)> hook)
{
    s_frontPanelLockHook = std::move(hook);
}

void ShowLinkChanged()
{
    if (s_linkChangedHook)
        s_linkChangedHook();
}

void SetLinkChangedHook(std::function<void()> hook)
{
    s_linkChangedHook = std::move(hook);
}
