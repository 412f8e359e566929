// What the windows below the shell need of the main window without knowing it: the window itself
// (its stored position), its output frames (greyed while a meter pass talks to the source) and a
// refill of its waveform lists. The main window installs them; without it there is no window, no
// frame, and a refill does nothing.
#pragma once

#include <QList>
#include <functional>

class QGroupBox;
class QWidget;

// The run's main window, or none.
QWidget *MainWindowWidget();
// The main panel's output frames (output, frequency, waveform, relay, range, phase) that a
// meter pass greys; none without a main window.
QList<QGroupBox *> MainWindowOutputFrames();
// Refills the main panel's waveform lists from the source's catalogue (after a waveform was
// stored or deleted).
void RefillMainWindowWaveLists();

// The main window's answers to the above; an empty function removes one.
void SetMainWindowWidgetHook(std::function<QWidget *()> hook);
void SetMainWindowOutputFramesHook(std::function<QList<QGroupBox *>()> hook);
void SetMainWindowWaveListsHook(std::function<void()> hook);
