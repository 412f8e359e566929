// Status-bar panel texts and the main window's hook.
#include "link/StatusPanel.h"

#include <array>

#include "link/Globals.h"

namespace {
// Panel n's text sits at index n-1; StatusPanelText reads it back whether or not a hook is
// installed.
std::array<QString, kStatusPanelCount> s_texts;
std::function<void(int, const QString &)> s_hook;
}

void SetStatusPanelText(int panel, const QString &text)
{
    // Panel numbers outside 1..5 are dropped before indexing, so s_texts is never touched out of
    // range.
    if (panel < 1 || panel > kStatusPanelCount)
        return;
    s_texts[panel - 1] = text;
    if (s_hook)
        s_hook(panel, text);
}

QString StatusPanelText(int panel)
{
    if (panel < 1 || panel > kStatusPanelCount)
        return QString();
    return s_texts[panel - 1];
}

void SetStatusPanelHook(std::function<void(int, const QString &)> hook)
{
    s_hook = std::move(hook);
}

void ResetStatusPanels()
{
    // Only the texts are emptied; the hook stays and is not called.
    s_texts.fill(QString());
}

QString LinkStatusText()
{
    // Any other interface type, simulation included, is named "Simulation".
    switch (gInterfaceType) {
    case IF_SERIAL:
        return QStringLiteral("RS232 COM") + QString::number(gCommPort);
    case IF_GPIB:
        return QStringLiteral("IEEE-488 #") + QString::number(gSourceAddress);
    case IF_LAN:
        return QStringLiteral("IP# ") + gIpAddress;
    default:
        return QStringLiteral("Simulation");
    }
}
