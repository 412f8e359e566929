// The texts of the main window's status-bar panels 1..5 (1 program status, 2 date, 3 time,
// 4 output relay, 5 link). Link code writes them without knowing the window; the main window
// installs a hook that shows each change.
#pragma once

#include <QString>
#include <functional>

constexpr int kStatusPanelCount = 5;

// Stores text for panel (1..5; others are ignored) and passes it to the hook.
void SetStatusPanelText(int panel, const QString &text);
// The text last set for panel, empty before any.
QString StatusPanelText(int panel);
// The main window's display of a changed panel; an empty function removes it.
void SetStatusPanelHook(std::function<void(int, const QString &)> hook);
// Empties every panel text (tests; the hook is kept).
void ResetStatusPanels();

// The link in use as panel 5 names it: "RS232 COM1", "IEEE-488 #1", "IP# 192.168.1.100" or
// "Simulation".
QString LinkStatusText();
