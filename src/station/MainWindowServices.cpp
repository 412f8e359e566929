// The main window's services to the windows below the shell (see MainWindowServices.h).
#include "station/MainWindowServices.h"

namespace {

// Each hook stays empty until the main window installs it. The wrappers test the hook first,
// because calling an empty std::function throws std::bad_function_call.
std::function<QWidget *()> s_widget;
std::function<QList<QGroupBox *>()> s_outputFrames;
std::function<void()> s_refillWaveLists;

} // namespace

QWidget *MainWindowWidget()
{
    return s_widget ? s_widget() : nullptr;
}

QList<QGroupBox *> MainWindowOutputFrames()
{
    return s_outputFrames ? s_outputFrames() : QList<QGroupBox *>();
}

void RefillMainWindowWaveLists()
{
    if (s_refillWaveLists)
        s_refillWaveLists();
}

void SetMainWindowWidgetHook(std::function<QWidget *()> hook)
{
    // An empty hook uninstalls the service, and the wrapper goes back to its no-window answer.
    s_widget = std::move(hook);
}

void SetMainWindowOutputFramesHook(std::function<QList<QGroupBox *>()> hook)
{
    s_outputFrames = std::move(hook);
}

void SetMainWindowWaveListsHook(std::function<void()> hook)
{
    s_refillWaveLists = std::move(hook);
}
