// Definitions and start values of the link and source-model globals.
#include "link/Globals.h"

#include "link/Pacing.h"
#include "link/SourceQueries.h"

// These initialisers only hold until static initialisation reaches s_linkGlobalsReady at the end
// of this file, which runs ResetOwnGlobals; the start values that count are the ones written
// there, so a change to one belongs in both places.
int gInterfaceType = IF_SIMULATION;
int gSourceAddress = 1;
int gGpibBoard = 0;
int gCmdDelay = 20;
int gLanMode = 0;
int gLanDelay = 1000;
int gLanRecDelay = 100;
int gArrayAscii = 0;
int gCommPort = 1;
int gBaudIndex = 2;
int gHandshake = 1;
QString gIpAddress;
int gSocketPort = 5025;
int gLanConnected = 0;

int gQueryInProgress = 0;
TransportBusyFlagsRec TransportBusyFlags;
int gMonitorCommands = 0;
int gMonitorResponses = 0;

int gDialogResult = 0;

// Row order is part of the contract: ModelInIdentity returns a row index, and its family fallbacks
// return fixed rows, so "Zq" alone gives 1 ("4500Zq"), "Zr" gives 8 ("4500Zr") and "JRT" gives 14
// ("JRT18"); inserting or moving a row shifts every model index.
const std::array<ModelRow, MODEL_COUNT> kModelTable = {{
    {"3000Zq", 1, 6.6f, 1, 1},    {"4500Zq", 1, 10.0f, 1, 1},   {"6000Zq", 1, 12.82f, 1, 1},
    {"9000Zq", 1, 10.0f, 2, 2},   {"12000Zq", 1, 12.82f, 2, 2}, {"13500Zq", 1, 10.0f, 3, 3},
    {"18000Zq", 1, 12.82f, 3, 3}, {"3000Zr", 2, 7.41f, 1, 1},   {"4500Zr", 2, 11.11f, 1, 1},
    {"6000Zr", 2, 14.81f, 1, 1},  {"9000Zr", 2, 11.11f, 2, 2},  {"12000Zr", 2, 14.81f, 2, 2},
    {"13500Zr", 2, 11.11f, 3, 3}, {"18000Zr", 2, 14.81f, 3, 3}, {"JRT18", 3, 44.44f, 1, 1},
    {"JRT36", 3, 44.44f, 2, 1},   {"JRT54", 3, 44.44f, 3, 1},
}};

SteadyStateRec gSteadyState;
SourceLimitsRec gSourceLimits;
std::array<int, OPTION_SLOTS> gOptions{};
int gModelIndex = 1;
std::array<float, 3> gMaxVoltage{};
QString gModelName;
QString gSerialNumber;
float gFirmwareRevision = 1.7f;
// "VQC674-1" is also the part number ReadIdentityFields gives when the firmware text is neither 5
// nor 6 characters long.
QString gFirmwarePartNumber = QStringLiteral("VQC674-1");
std::array<QString, WAVEFORM_NAME_SLOTS> gWaveformNames;
int gWaveformCount = 0;
int gTriggerOutStrobe = 0;
int gMaxNvmRegister = 15;
int gRelayHoldOffMs = 100;
int gLimitsQueryBusy = 0;
int gSteadyStateQueryBusy = 0;
int gCatalogQueryBusy = 0;

int gStoredInterfaceType = IF_SIMULATION;
int gScopeAddress = 0;
int gScopeModel = 1;
int gMeterAddress = 0;
int gDecimalChar = 46;
int gFieldSeparator = 9;
std::array<float, WAVE_BUFFER_SIZE> gWaveBuffer{};

std::array<float, 4> gUserLimits{1000.0f, 17.0f, 300.0f, 150.0f};
int gSquareWaveOff = 0;

namespace {

// Every global defined in this file is written here, and both start-up and ResetLinkGlobals go
// through it, so a global added above needs its reset here too.
void ResetOwnGlobals()
{
    gInterfaceType = IF_SIMULATION;
    gSourceAddress = 1;
    gGpibBoard = 0;
    gCmdDelay = 20;
    gLanMode = 0;
    gLanDelay = 1000;
    gLanRecDelay = 100;
    gArrayAscii = 0;
    gCommPort = 1;
    gBaudIndex = 2;
    gHandshake = 1;
    gIpAddress.clear();
    gSocketPort = 5025;
    gLanConnected = 0;
    gQueryInProgress = 0;
    TransportBusyFlags = {};
    gMonitorCommands = 0;
    gMonitorResponses = 0;
    gDialogResult = 0;
    gSteadyState = {};
    gSourceLimits = {};
    gOptions.fill(0);
    gModelIndex = 1;
    gMaxVoltage.fill(0);
    gModelName.clear();
    gSerialNumber.clear();
    gFirmwareRevision = 1.7f;
    gFirmwarePartNumber = QStringLiteral("VQC674-1");
    // All slots are cleared before the three built-in names go back, so names left in higher slots
    // by an earlier state do not survive; gWaveformCount returns to 0 with them.
    for (auto &n : gWaveformNames)
        n.clear();
    gWaveformNames[0] = QStringLiteral("SINUSOID");
    gWaveformNames[1] = QStringLiteral("SQUARE");
    gWaveformNames[2] = QStringLiteral("CSINUSOID");
    gWaveformCount = 0;
    gTriggerOutStrobe = 0;
    gMaxNvmRegister = 15;
    gRelayHoldOffMs = 100;
    gLimitsQueryBusy = 0;
    gSteadyStateQueryBusy = 0;
    gCatalogQueryBusy = 0;
    gStoredInterfaceType = IF_SIMULATION;
    gScopeAddress = 0;
    gScopeModel = 1;
    gMeterAddress = 0;
    gDecimalChar = 46;
    gFieldSeparator = 9;
    gUserLimits = {1000.0f, 17.0f, 300.0f, 150.0f};
    gSquareWaveOff = 0;
    gWaveBuffer.fill(0);
    // What the read-backs know of the source's silence belongs to the source state above, and
    // so does the pause the last command left owing.
    ResetReadBacks();
    ResetSourcePace();
}

} // namespace

void ResetLinkGlobals()
{
    ResetOwnGlobals();
    ResetPlatformGlobals();
}

// The waveform name table starts with its three built-in entries. The platform globals start
// from their own initialisers: at static initialisation they may not be constructed yet.
static const bool s_linkGlobalsReady = (ResetOwnGlobals(), true);
