// What one aircraft-power standard brings to the shared test-table window: its window, caption
// and help topic, its test libraries and file names, and its power groups. The engine
// (TestTableWindow) reads everything standard-specific from here.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "tables/StepList.h"
#include "tables/TableFiles.h"

// One power group: the option's caption, whether it needs the source in DC mode, and the letter
// of its structure table.
struct PowerGroupRow {
    QString caption;
    bool needsDc = false;
    QChar letter;
    QString code;   // when set, the structure table is named by this code instead of the letter
};

// How the EUT page's "Acquire data at all frequencies" visits the test frequencies.
struct MeasSweepStyle {
    // Seconds the EUT settles at each new frequency before it is measured (Abort Meas. is heard
    // each second), on a source's link and in simulation.
    int settleSecondsLink = 2;
    int settleSecondsSimulation = 5;
    // Each entry, and the entry restored at the end, is chosen as a new choice, so its frequency
    // is programmed even when the entry is already shown; otherwise only a change of entry
    // programs it.
    bool reselect = true;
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
    int acFallbackGroup = -1;       // when set: the group the activation picks on a switch to AC
    bool dcEntryPicksFirst = false; // "DC" chosen outside DC mode selects the first frequency

    // Standards that differ from the engine's first window in the points below set these.
    TestFrequencySteps testFrequencies;      // the test-frequency selector's entries
    std::vector<int> variableFrequencyGroups; // when set: all groups whose test frequency may be chosen
    int highRangeGroupStep = 0;     // added to the load's AC group when the source is on a high range
    int startLibrary = -1;          // when set, the load always selects this library
    bool groupCaptionLabel = false;      // lblTestGroup shows the group's option caption
    bool replaceStoredWaveforms = false; // the load replaces listed waveforms the source already holds
    QString groupFrameCaption = QStringLiteral("Power Group Test Table:");
    QString dcFallbackWarning;      // the activation's warning on a switch to DC mode (empty: the engine's)
    QString acFallbackWarning;      // and on a switch to AC mode
    QString startDescription;       // shown in the step description when Start is clicked
    bool groupPhaseAngles = true;   // a three-phase group first sends its first row's B and C angles
    bool testClickClearsChanges = false; // a test row's sequence replaces the edits without asking
    bool loadMatchesFrequency = false;   // the load picks the entry of the source's frequency and
                                         // leaves the selector enabled outside DC mode
    bool loadMatchHasNoTop = false;      // that entry is the frequency's step on the selector even
                                         // above its top frequency (within the entries)
    bool refusedGroupKeepsFrequency = false; // a refused group leaves the test frequency alone
    TableFileStyle fileStyle;            // key numbering and cell formats of its table files
    ListRunStyle runStyle;               // masks and commands of its list runs

    // When set, the load's group from the source's mode and frequency (selected without running
    // the group's own handler, so the test frequency chosen by the load stays).
    std::function<int()> loadGroup;
    bool newFileGroupLetter = false;     // File New shows the table letter's label, not GroupLabel()
    std::vector<int> threePhaseGroups;   // enabled by the activation only on a multi-phase source
    bool activationQueriesSource = true; // the activation reads the steady state from the source
    bool fixedModesAfterRun = false;     // a run ends with frequency, voltage and shape in fixed mode
    bool stepAbortedFirst = false;       // "Execution step aborted." leads the source's errors
    // When set: the sample period (microseconds) the load takes when the source leaves
    // "sens:swe:tint?" unanswered; otherwise the period stays as it was.
    float unansweredSamplePeriodUs = 0;
    // The step grid's frequency, phase B and C and description columns, and the Trig column under
    // "BoT", stay in view and are made read-only instead of hidden; the trigger options change
    // the Trig column only at the next load.
    bool locksColumns = false;
    MeasSweepStyle measSweep;            // the EUT page's acquisition at all frequencies
    QString distortionLimitsFile;        // the EUT page's limits file in the library's folder
    QString measFilePrefix;              // "MeasData_ABD01008_": a measurement file's name before the frequency
    int lastStepColumnMaxLength = 0;     // when set: the most characters typed into the step grid's last column
};
