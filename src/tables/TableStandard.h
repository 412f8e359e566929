// What one aircraft-power standard brings to the shared test-table window: its window, caption
// and help topic, its test libraries and file names, and its power groups. The engine
// (TestTableWindow) reads everything standard-specific from here.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One power group: the option's caption, whether it needs the source in DC mode, and the letter
// of its structure table.
struct PowerGroupRow {
    QString caption;
    bool needsDc = false;
    QChar letter;
};

struct TableStandard {
    QString form;                   // the window's form name
    QString caption;                // the window's caption
    int formSlot = 0;               // slot of gTestFormState (open flag, saved library index)
    int helpTopic = 0;              // help context id of the Help menu
    QStringList builtInLibraries;   // the libraries offered before the user's list
    int fallbackLibrary = 1;        // selected when the saved index is out of range
    QString libraryListFile;        // the user's library list in the program folder
    QString structurePrefix;        // structure table = prefix + group letter + ".ini"
    QString waveformListFile;       // the library's waveform list
    QString sequenceFilterName;     // "ABD Test File": the file dialog's filter description
    QString tableLabel;             // "Table ": lblTestGroup shows it with the group's letter
    std::vector<PowerGroupRow> groups;
    // Groups the user may never pick; only the window's own mode check selects them.
    std::vector<int> lockedGroups;
    int dcGroup = 3;                // the group chosen in DC mode
    int acGroup = 0;                // the group chosen in AC mode
    int variableFrequencyGroup = 2; // the group whose test frequency the user may choose
    float firstGroupSwitchHz = 400; // above this frequency the load picks variableFrequencyGroup
};
