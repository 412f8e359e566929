// What link code tells the main window without knowing it: the window's caption, its
// front-panel lock box and a change of the link in use. The main window installs the hooks; without them nothing is shown.
#pragma once

#include <QString>
#include <functional>

// Shows caption as the main window's title.
void ShowMainWindowCaption(const QString &caption);
// Brings the main window's front-panel lock box to ticked or clear, which runs its handler
// (remote or local operation of the source). A box already in that state is left alone.
void SetFrontPanelLock(bool ticked);

// The link in use has changed under the window (a lost link fell back to simulation): the
// window shows the new link state.
void ShowLinkChanged();

// The main window's displays of these; an empty function removes one.
void SetMainWindowCaptionHook(std::function<void(const QString &)> hook);
void SetFrontPanelLockHook(std::function<void(bool)> hook);
void SetLinkChangedHook(std::function<void()> hook);
