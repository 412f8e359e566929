// Program-wide state of the instrument link and source model: the link settings and guards of
// the command layer, and everything the station knows about the connected source (model,
// options, limits, steady state, identification, waveform names).
// All of it lives for the whole run; ResetLinkGlobals() puts it back to its start values.
#pragma once

#include <QString>
#include <array>

#include "platform/Globals.h"

// ---------------------------------------------------------------------------------------------
// Link kind and addresses
// ---------------------------------------------------------------------------------------------

enum InterfaceKind { IF_SIMULATION = 0, IF_SERIAL = 1, IF_GPIB = 2, IF_LAN = 3 };

extern int gInterfaceType;      // 0 simulation, 1 serial, 2 GPIB, 3 LAN
extern int gSourceAddress;      // GPIB primary address of the source (unit offset is added)
extern int gGpibBoard;          // GPIB board index 0..7
extern int gCmdDelay;           // ms paced after GPIB/LAN commands and short serial writes
extern int gLanMode;            // serial port reached through a LAN COM-port redirector
extern int gLanDelay;           // ms waited after opening a redirected serial port
extern int gLanRecDelay;        // ms waited before a LAN reply read
extern int gArrayAscii;         // sample arrays are read as hexadecimal text
extern int gCommPort;           // serial port number 1..8 (COM1..COM8)
extern int gBaudIndex;          // index into the serial baud-rate table
extern int gHandshake;          // serial handshake setting
extern QString gIpAddress;      // LAN address of the source
extern int gSocketPort;         // LAN port of the source (5025)
extern int gLanConnected;       // detection connected the LAN socket to the source

// ---------------------------------------------------------------------------------------------
// Command-layer guards and bus monitor switches
// ---------------------------------------------------------------------------------------------

extern int gQueryInProgress;    // 0 or -1: a query's command is on the link, its reply awaited

// Three busy flags of the transport: query routine, WriteSerial, WriteSerialRaw.
struct TransportBusyFlagsRec {
    int Query = 0;
    int Serial = 0;
    int SerialRaw = 0;
};
extern TransportBusyFlagsRec TransportBusyFlags;

extern int gMonitorCommands;    // bus monitor shows commands
extern int gMonitorResponses;   // bus monitor shows replies

extern int gDialogResult;       // 1 when the last modal dialog closed with OK, 0 with Cancel

// ---------------------------------------------------------------------------------------------
// Source model records
// ---------------------------------------------------------------------------------------------

struct PhaseSettingsRec {
    float Voltage = 0;          // V, programmed AC voltage
    float CurrentLimit = 0;     // A
    float PhaseAngle = 0;       // degrees
    int Waveform = 0;           // index into gWaveformNames
    int ClipLevel = 0;          // percent distortion of the clipped sine
    float DcVoltage = 0;        // V, used in DC mode
    float ImpedanceReal = 0;
    float ImpedanceReactive = 0;
    int ImpedanceOn = 0;
};

struct SteadyStateRec {
    float Frequency = 0;        // Hz
    int ExtSync = 0;            // -1 when the frequency follows the sense input
    int AuxSync = 0;            // -1 when it follows the auxiliary input
    int VoltageRange = 0;       // 0 low, 1 high, 2 third
    int DcMode = 0;             // 0 AC, 1 DC, 2 AC+DC
    int ThreePhase = 0;         // 1 multi-phase output
    int AlcMode = 0;            // 0 off, 1 on, 2 regulate
    int CurrentProtection = 0;
    int OutputOn = 0;           // 1 relay closed
    float ClDelay = 0;          // s, current-protection delay
    int ExternalSense = 0;
    int SenseCouplingDc = 0;
    int RiLevelHigh = 0;
    int RiMode = 0;             // 0 live, 1 latched, 2 off
    int IvraEngaged = 0;
    std::array<PhaseSettingsRec, 3> Phase{};
};

struct SourceLimitsRec {
    float MaxFrequency = 0;
    float MinFrequency = 0;
    float FreqLimitHigh = 0;
    float FreqLimitLow = 0;
    float LowRangeVolts = 0;
    float HighRangeVolts = 0;
    float ThirdRangeVolts = 0;
    float DcHighRangeVolts = 0;
    float DcLowRangeVolts = 0;
    float MaxCurrent = 0;       // A, low range
    float CurrentLimit = 0;     // A per phase
    int ThreePhaseCapable = 0;
    float MaxPower = 0;         // VA
    int ImpedanceMax = 0;
    int ImpedanceMin = 0;
    int PhaseCAngle = 0;        // 0 single-phase, 120 three-phase, other (180) split-phase
};

// Option slots of gOptions, as reported by "*opt?".
enum OptionSlot {
    OPT_LANG = 0, OPT_NOUT = 1, OPT_ADV = 2, OPT_DO160 = 3, OPT_MIL704 = 4, OPT_IEC411 = 5,
    OPT_RESERVED6 = 6, OPT_MAST = 7, OPT_AUX = 8, OPT_MS704 = 9, OPT_ABD = 10, OPT_B787 = 11,
    OPT_AMD24 = 12, OPT_A350 = 13, OPT_LAN = 14, OPT_FC = 15, OPTION_SLOTS = 21
};

// One row of the model table; gModelIndex selects one.
struct ModelRow {
    const char *Name;
    int Family;                 // 1 Zq, 2 Zr, 3 JRT
    float PhaseCurrent;         // A per phase
    int PowerMultDefaults;      // power multiplier used by the model defaults
    int PowerMultLimits;        // power multiplier used by the limits query
};
constexpr int MODEL_COUNT = 17;
extern const std::array<ModelRow, MODEL_COUNT> kModelTable;

constexpr int WAVEFORM_NAME_SLOTS = 65;

extern SteadyStateRec gSteadyState;
extern SourceLimitsRec gSourceLimits;
extern std::array<int, OPTION_SLOTS> gOptions;
extern int gModelIndex;
extern std::array<float, 3> gMaxVoltage;
extern QString gModelName;
extern QString gSerialNumber;
extern float gFirmwareRevision;
extern QString gFirmwarePartNumber;
extern std::array<QString, WAVEFORM_NAME_SLOTS> gWaveformNames;
extern int gWaveformCount;
extern int gTriggerOutStrobe;
extern int gMaxNvmRegister;
extern int gRelayHoldOffMs;
extern int gLimitsQueryBusy;
extern int gSteadyStateQueryBusy;
extern int gCatalogQueryBusy;

// The user's limits (stored section UserLimits): the model defaults start from them and the
// limits query brings them inside what the source can do.
enum UserLimitIndex { UL_FREQ_MAX = 0, UL_FREQ_MIN = 1, UL_VAC_HIGH = 2, UL_VAC_LOW = 3 };
extern std::array<float, 4> gUserLimits;   // FreqMax, FreqMin, VACHigh, VACLow
extern int gSquareWaveOff;                 // cleared by the model defaults and the limits query

// ---------------------------------------------------------------------------------------------
// Stored link settings and locale facts (filled by ReadSettings and ReadDecimalSeparator)
// ---------------------------------------------------------------------------------------------

// The link kind the user chose, as stored (Interface/Bus). Start-up falls back to simulation in
// gInterfaceType when detection fails, but that must not change what is stored: only the
// interface dialog sets this, and SaveSettings writes it.
extern int gStoredInterfaceType;
extern int gScopeAddress;       // GPIB address of the storage oscilloscope
extern int gScopeModel;         // oscilloscope model index (4: none, or verification failed)
extern int gMeterAddress;       // GPIB address of an external meter; only kept between runs
extern int gDecimalChar;        // character code of the locale's decimal separator (46 a point)
extern int gFieldSeparator;     // character code between the fields of log lines (9, a tab)

// ---------------------------------------------------------------------------------------------
// Waveform working buffer
// ---------------------------------------------------------------------------------------------

// The program's waveform working buffer: values from -1 to 1 of the peak. The waveform windows
// and the oscilloscope capture use entries 0 to 1023.
constexpr int WAVE_BUFFER_SIZE = 4096;
extern std::array<float, WAVE_BUFFER_SIZE> gWaveBuffer;

// Puts every global of this header back to its program-start value, and the platform's program
// identity beneath it (ResetPlatformGlobals).
void ResetLinkGlobals();
