// Help: topic ids of the windows open pages of the program's "help" folder in a help window.
// Which help window is used (if any) depends on the branding in gManufacturer.
#pragma once

#include <QString>

class QWidget;

// The help commands the station passes to OpenHtmlHelp.
constexpr int HH_DISPLAY_TOPIC = 0;   // open the contents page
constexpr int HH_HELP_CONTEXT = 15;   // open the page of a topic id
constexpr int HH_CLOSE_ALL = 18;      // close the help window

// Opens the help page of a topic id (the ids the windows pass, 0 for the contents).
void ShowHelpTopic(int topicId);

// Runs one help command with its data: HH_HELP_CONTEXT opens the topic id in data,
// HH_DISPLAY_TOPIC the contents, HH_CLOSE_ALL closes the help window. Nothing is shown when the
// branding names no help window type; nothing is ever reported.
void OpenHtmlHelp(int command, int data);

// The help window type for a branding text (trailing blanks ignored, letter case counts):
// ">Tarvo_Window", ">Vsq2xxx_Window", ">EMTarvo_Window", or empty when there is none.
QString HelpWindowType(const QString &manufacturer);

// The folder of the help pages: "help" in the program folder.
QString HelpFolder();

// The page of a topic id inside the help folder, or an empty text for an unknown id.
QString HelpPageName(int topicId);

namespace HelpSeam {
// The help window now open (its object name is the window type without ">"), or nullptr.
QWidget *helpWindow();
// Pages come from folder instead of the program folder's "help" (empty: back to it).
void setHelpFolder(const QString &folder);
}
