// The state of one emulated instrument, in one place. Command handlers read and change it; *RST
// puts the `settings` part back to its start values.
//
// To add state for a new command area: add fields to ResetSettings (what *RST restores, with its
// start value as member initialiser) or to InstrumentState (what survives *RST). Start values
// that come from the profile are set by a reset hook (RegisterResetHook in Registry.h).
#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "FirmwareTests.h"

// Which instrument a command belongs to; a handler table registers for a mask of these.
enum InstrumentKind { KIND_SOURCE = 1, KIND_SCOPE = 2, KIND_METER = 4, KIND_ANY = 7 };

enum RemoteMode { MODE_LOCAL = 0, MODE_REMOTE = 1, MODE_RWLOCK = 2 };

// One output phase of the source (CommandsSource.cpp).
struct PhaseOutput {
    double voltage = 0;          // V
    double current = 0;          // A, current limit (the profile's maximum after a reset)
    double phase = 0;            // degrees
    QString function = QStringLiteral("SINUSOID");   // SINUSOID, SQUARE, CSINUSOID or a register
    double clipThd = 0;          // % distortion of the clipped sine
    double dcVoltage = 0;        // V, DC amplitude (CommandsPanel.cpp)
};

// The source's list system (CommandsList.cpp): up to 100 points a list; the voltage, voltage
// slew and shape lists once per phase, the others in entry 0. Numbered as ListId (ListSystem.h).
struct ListSettings {
    QList<double> values[7][3];  // dwell, frequency, frequency slew, voltage, voltage slew, repeat, trigger
    QStringList shapes[3];
    bool freqSlewList = false;   // "freq:slew:mode list" (the frequency's own mode is freqMode)
    bool voltList[3] = {false, false, false};       // "volt:mode list", per phase
    bool voltSlewList[3] = {false, false, false};   // "volt:slew:mode list"
    bool functionList[3] = {false, false, false};   // "func:mode list"
    bool stepOnce = false;       // "list:step once": one step a trigger
    int triggerSource = 0;       // "trig:tran:sour": 0 IMM, 1 EXT, 2 BUS
    int triggerCount = 0;        // "trig:coun": triggers a transient takes; NONE 0, ALL -1
    bool continuous = false;     // "init:cont:seq1 1" / "init:cont:name tran"
    int triggerOutSource = 0;    // "outp:ttlt:sour": 0 none, 1 LIST, 2 BOT
    bool triggerOutOn = false;   // "outp:ttlt 1"
};

// Settings that *RST restores.
struct ResetSettings {
    int phaseMode = 1;           // 1 single-phase output, 3 multi-phase output (from the profile)
    // Steady-state output (CommandsSource.cpp)
    double frequency = 60;       // Hz
    int freqMode = 0;            // 0 fixed, 1 following the sense input (SENS), 2 AUX, 3 LIST
    double rangeVolts = 0;       // maximum of the present voltage range (low range after reset)
    int currentProtection = 0;   // 1 on
    double protectionDelay = 0.1;                    // s
    int externalSense = 0;       // 1 external voltage sense
    int senseCouplingDc = 0;     // 1 DC
    int riMode = 0;              // remote inhibit: 0 live, 1 latching, 2 off
    int riLevelHigh = 1;         // remote-inhibit level: 1 high, 0 low
    int alcMode = 0;             // regulation: 0 off, 1 on, 2 regulate
    int outputOn = 0;            // 1 output relay closed
    int ttlStrobe = 0;           // 1 trigger output in function-strobe mode
    double impedanceReal = 0;    // programmed output impedance
    PhaseOutput phases[3];
    int selectedPhase = 1;       // "inst:nsel"
    bool coupled = true;         // "inst:coup all": settings go to every phase
    int triggerSyncImmediate = 0;  // 1 a new frequency takes effect at once (CommandsPanel.cpp)
    bool ivraEngaged = false;    // impedance network in the output (CommandsSwitches.cpp)
    int listCount = 1;           // "list:coun": runs of the lists; 0 until "abort" (CommandsList.cpp)
    ListSettings lists;
    // Digitiser (CommandsArrays.cpp)
    double samplePeriodUs = 10.4;  // sample period
    double sweepOffsetS = 0;       // record start against the trigger; negative: before it
    double triggerPhase = 0;       // degrees of phase A at which the trigger falls
    int acquireSource = 0;         // "trig:acq:sour": 0 IMM, 1 SYNC (waits for that phase), 2 TTLT
};

// One record of the digitiser: voltage and current of each phase, taken by "init:seq3".
struct DigitiserRecord {
    bool taken = false;
    QList<double> voltage[3];
    QList<double> current[3];
};

// The source's calibration (CommandsCalibration.cpp): non-volatile, so kept through *RST.
struct PhaseCalibration {
    int gainSetPoint = 450;      // "cal:volt:hran" 0..4095 (factory 450)
    double phaseOffset = 0;      // "cal:phase", degrees with one decimal
    double voltCoefficient = 0;  // "cal:meas:volt" (start value from the profile)
    double currCoefficient = 0;  // "cal:meas:curr"
};

struct CalibrationState {
    PhaseCalibration phases[3];
    double singlePhaseCurrCoefficient = 0;   // "cal:meas:curr:sph"
    bool unlocked = false;       // "cal:pass <code>" taken; "cal:pass 0" locks again
    QDeadlineTimer cycleEnd;     // a measurement calibration cycle runs until then; "abort" ends it
    QString date;                // "cal:date", as sent (without its quotes)
    bool loaded = false;         // start values taken from the profile
    bool cycleRunning() const { return !cycleEnd.hasExpired(); }
};

// The MS704 test option's set-up (CommandsMs704.cpp); kept through *RST.
struct Ms704Setup {
    QString revision = QStringLiteral("F");     // "ms704:rev" A..F
    QString group = QStringLiteral("TAC");      // "ms704:gro" TAC, TVF, SAC, SVF, SXF
    int frequency = 400;         // "ms704:freq" 800, 600, 400, 360, 60
    bool singleStep = false;     // "ms704:step single" rather than "cont"
    QString condition = QStringLiteral("A");    // "ms704:test:cond" A..Z, AA..RR
    int dwellSeconds = 1;        // "ms704:sst:dwel" 1..30, the delay between power interrupts
};

struct InstrumentState {
    int kind = KIND_SOURCE;
    QStringList errorQueue;      // oldest first, each "code,\"text\""
    RemoteMode remote = MODE_LOCAL;
    int abortCount = 0;          // "abort" commands seen
    ResetSettings settings;
    // Kept through *RST (CommandsSource.cpp): power-on settings, and the custom waveform
    // registers in the order they were defined.
    bool ponsPeak = false;
    double relayHoldSeconds = 0.1;
    QStringList waveformNames;
    QMap<QString, QList<double>> waveformData;
    bool waveformLimit = true;   // "trac:lim": custom waveforms restricted in amplitude
    bool waveformsLoaded = false;   // the profile's power-on registers taken
    bool arrayAscii = false;     // sample arrays as hexadecimal text ("meas:array:mode asc")
    // Secondary configuration and power-on settings (CommandsConfig.cpp).
    bool configLoaded = false;   // start values taken from the profile
    int powerOnRecall = 0;       // "outp:pon": 0 rst, 1 rcl0
    int ponsClock = 0;           // "pons:cloc": 0 standard, 1 master, 2 auxiliary
    int thdFundamental = 0;      // "meas:thd:mode": 0 rmsq, 1 fund
    int listModeEot = 0;         // "list:mode": 0 bot, 1 eot
    // Front-panel display (CommandsDisplay.cpp).
    QString displayText;         // the user text, both lines, as received
    bool displayOn = true;       // "disp:wind:stat"
    bool displayUserText = false;  // "disp:mode text" rather than normal
    QMap<int, ResetSettings> setupRegisters;   // "*sav n", kept through *RST (CommandsSwitches.cpp)
    QDeadlineTimer phaseSwitchDone;            // a phase-mode switch ends (profile phase.switch.ms)
    Ms704Setup ms704;
    DigitiserRecord record;                    // the last record taken (CommandsArrays.cpp)
    double peakHold[3] = {0, 0, 0};            // meter's held peak current per phase, A (CommandsMeasure.cpp)
    // Phase angles of harmonics 0..50 of the last spectrum measured, voltage [0] and current [1];
    // empty before the first (CommandsHarmonics.cpp).
    QList<double> harmonicPhases[2];
    FirmwareTestState firmwareTest;            // firmware test programs (CommandsDo160.cpp)
    CalibrationState calibration;
    QDeadlineTimer transientEnd{QDeadlineTimer::Forever};   // a started list transient runs until then
    bool transientRunning = false;             // ":init:seq1" started it; it ends in time or by "abort"
    bool phaseChosenInMessage = false;         // "inst:nsel" came earlier in the message being run
    int meterReadings = 0;       // multimeter: readings given so far (CommandsMultimeter.cpp)
};
