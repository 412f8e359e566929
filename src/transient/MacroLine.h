// The language of a command macro entry: what one entry asks for (a command or query sent as
// it stands, a comment, or a "#" directive with its arguments cut by position) and the fixed
// wait after the commands that keep the source busy. The macro window carries the steps out.
#pragma once

#include <QString>

enum class MacroAction {
    Skip,           // a comment: nothing happens
    Delay,          // wait seconds while the window stays responsive
    StopOnError,    // read the error queue; errors stop the run
    Halt,           // end the run after this entry
    Prompt,         // operator prompt with OK and Cancel (text)
    Save,           // query (text) and append the reply to a log file (file)
    Input,          // ask the operator (text) for a value to send after command
    Send,           // send text as a command, or as a query when it holds "?"
    Failed          // the entry cannot be interpreted (failure says why)
};

struct MacroStep {
    MacroAction action = MacroAction::Skip;
    QString text;               // Send: what to send; Prompt and Input: the prompt; Save: the query
    QString file;               // Save: the log file's name
    QString command;            // Input: the command the answer follows
    float seconds = 0;          // Delay
    bool keepReply = false;     // a "READ(" directive: the query's reply becomes the last read reply
    bool appendLastRead = false;// a "WRITE(" directive: the last read reply follows text directly
    int waitMs = 0;             // busy wait after a command is sent (0, 2000, 5000 or 10000)
    QString failure;            // Failed: why
};

// The wait after a command that holds "*SAV", "*RCL" (2 s), "*RST" (5 s) or "*TST" (10 s)
// anywhere, in any letter case; the longest wins. 0 for any other line.
int MacroWaitMs(const QString &line);

// What the entry line asks for. A line with an apostrophe is a comment; a line with "#" is a
// directive whose first character is dropped, the first keyword found deciding; any other line
// is sent as it stands.
MacroStep DecodeMacroLine(const QString &line);
