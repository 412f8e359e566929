// Program-wide state of the main window and application shell: the stored program settings
// and the values the main panel shares with other windows.
// ResetShellGlobals() puts them back to their start values.
#pragma once

#include <QString>
#include <array>

// The user limits (gUserLimits) and gSquareWaveOff are link globals (link/Globals.h): the model
// defaults and the limits query write them.

// ---------------------------------------------------------------------------------------------
// Stored program settings (ReadSettings at start-up, SaveSettings at shut-down)
// ---------------------------------------------------------------------------------------------

extern int gPcSecondMs;          // ms per step of the peak-inrush pre-test (Interface/PCSecond)
extern int gIvraOption;          // impedance-network option fitted: the panel shows fraIvra
extern int gWaveformProtection;  // start value of the main window's mWaveformProtection
extern int gArbRestriction;      // arbitrary waveforms without the fundamental floor
extern int gDisplayEntryErrors;  // refused entries are explained in a message box
extern QString gCalSaveDirectory; // folder last used for calibration files
extern int gClockMode;           // power-on clock mode last read: 0 standard, 1 master, 2 auxiliary

// The test-table windows: open flag (set by the menu, cleared by the window's closing or a
// change of link kind) and the library index they saved when they closed. MS704 keeps an
// index only.
enum TestFormIndex {
    TF_ABD = 0, TF_DO160 = 1, TF_B787 = 2, TF_AMD24 = 3, TF_A350 = 4, TF_MS704 = 5,
    TEST_FORM_COUNT = 6
};
struct TestFormStateRec {
    int Open = 0;
    int LibraryIndex = 0;
};
extern std::array<TestFormStateRec, TEST_FORM_COUNT> gTestFormState;

// Settings of other subsystems that are kept with the program settings.
extern QString gWaveLibraryFolder;            // disk waveform library folder
extern std::array<QString, 2> gReportHeaders; // report header lines
extern int gReportFormat;                     // 0 printer, 1 text file, 2 word processor
extern int gReportAutoName;                   // report file naming (FileNamePrompt)
extern QString gReportFolder;                 // folder of the reports

void ResetShellGlobals();
