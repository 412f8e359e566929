// Start-up helpers that need no window: the command line, the guard against a second running
// copy, and the version text.
#pragma once

#include <QString>

// The command line split into the setup file and the "/O" window word.
struct CommandLineRec {
    QString SetupFile;        // text in front of "/O" without its blanks, or the whole text
    bool HasWindowOption = false;
    QString WindowWord;       // after "/O", upper-cased, leading blanks removed
};

// Splits the program's arguments (one text) as start-up reads them: "/O" in either letter
// case, standing as a word of its own, separates the setup file name from the window word;
// inside a path ("/opt/...", ".../old/...") it is part of the name.
CommandLineRec ParseCommandLine(const QString &commandLine);

// The setup file a command-line name stands for, or an empty text when it names no existing
// file. Blanks and dots at the end of a name are not part of a file name on the system the
// station's command lines come from ("bench.stp /O ..." names bench.stp), so they are dropped
// when the name as given does not exist.
QString ExistingSetupFile(const QString &name);

// The menu entry a "/O" window word opens, or an empty text for a word it does not know.
QString MenuEntryForWindowWord(const QString &word);

// The version text "major.minor.revision".
QString ProgramVersionText();

// True when another copy of the program runs for this user. The first call takes the
// copy's lock and keeps it until the process ends; later calls in the same process answer
// false.
bool AnotherCopyRunning();

namespace StartUpSeam {
// The lock file that marks a running copy (tests use their own).
QString InstanceLockPath();
void SetInstanceLockPath(const QString &path);
}
