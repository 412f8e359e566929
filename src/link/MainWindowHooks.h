// What link code tells the main window without knowing it: the window's caption and its
// front-panel lock box. The main window installs the hooks; without them nothing is shown.
#pragma once

#include <QString>
#include <functional>

// Shows caption as the main window's title.
void ShowMainWindowCaption(const QString &caption);
// Brings the main window's front-panel lock box to ticked or clear, which runs its handler
// (remote or local operation of the source). A box already in that state is left alone.
void SetFrontPanelLock(bool ticked);

// The main window's displays of the two; an empty function removes one.
void SetMainWindowCaptionHook(std::function<void(const QString &)> hook);
void SetFrontPanelLockHook(std::function<void(bool)> hook);
