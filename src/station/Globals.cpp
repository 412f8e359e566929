// Definitions and start values of the shell globals.
#include "station/Globals.h"

int gPcSecondMs = 970;
int gIvraOption = 0;
int gWaveformProtection = 0;
int gArbRestriction = 0;
int gDisplayEntryErrors = 1;
QString gCalSaveDirectory;
int gClockMode = 0;
std::array<TestFormStateRec, TEST_FORM_COUNT> gTestFormState;
QString gWaveLibraryFolder;
std::array<QString, 2> gReportHeaders;
int gReportFormat = 0;
int gReportAutoName = 1;
QString gReportFolder;

// Sets the same values as the initialisers above. It also gives gTestFormState's library indices
// and gReportHeaders their start values, which they get nowhere else. The static at the end of the
// file calls it during start-up.
void ResetShellGlobals()
{
    gPcSecondMs = 970;
    gIvraOption = 0;
    gWaveformProtection = 0;
    gArbRestriction = 0;
    gDisplayEntryErrors = 1;
    gCalSaveDirectory.clear();
    gClockMode = 0;
    // Clears every open flag and index first; only the three tables below get a nonzero library
    // index, and the others stay 0.
    gTestFormState = {};
    gTestFormState[TF_DO160].LibraryIndex = 4;
    gTestFormState[TF_AMD24].LibraryIndex = 2;
    gTestFormState[TF_A350].LibraryIndex = 1;
    gWaveLibraryFolder.clear();
    gReportHeaders = {QStringLiteral("Orrelin"),
                      QStringLiteral("Zq/Zr Series AC Power Source Test System")};
    gReportFormat = 0;
    gReportAutoName = 1;
    gReportFolder.clear();
}

// The stored defaults are the start values.
static const bool s_shellGlobalsReady = (ResetShellGlobals(), true);
