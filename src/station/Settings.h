// The program settings kept between runs (link, model, user limits, graph, trace, acquisition,
// log, report and preference settings), the branding file, and the locale's decimal character.
// Settings are read once at start-up into their globals and written once at shut-down.
#pragma once

#include <QString>

// The folder of the executable, where the program's data folders and OEMInfo.ini lie (under
// test, a folder of the process: TestProgramFolder).
QString ProgramFolder();

// Reads every stored setting into its global; a missing key gives its default. A stored text
// that its conversion refuses gives that key's default too, the keys after it are read as
// usual, and one information box names every such key.
void ReadSettings();

// Writes every setting back from its globals. Reports in an information box when the store
// could not be written.
void SaveSettings();

// The branding text of the INI file at path ([OEM_Info] Manufacturer, at most 254 characters,
// blanks at both ends removed); "Orrelin" when the file, the key or a text is missing.
QString ReadOemInfo(const QString &path);

// The program title for a branding text: the partner title when it contains "Bellmor" in any
// letter case, else "Tarvo".
QString ProgramTitleFor(const QString &manufacturer);

// The partner edition: the branding text, without trailing blanks, is "Bellmor" exactly. Picks
// the logo of the toolbar and of the about box.
bool IsPartnerEdition(const QString &manufacturer);

// Sets gManufacturer from OEMInfo.ini in programFolder and gProgramTitle from it.
void ReadBranding(const QString &programFolder = ProgramFolder());

// Sets gDecimalChar from the user's locale and gFieldSeparator to a tab.
void ReadDecimalSeparator();
