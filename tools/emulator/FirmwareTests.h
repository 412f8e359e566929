// The source's firmware test programs (CommandsDo160.cpp, CommandsMil704.cpp): one test runs at
// a time, for a set time, and "*OPC?" and "abort" (CommandsCore.cpp) look at it.
//
// Profile keys, each off by default so that the source otherwise answers as it always has:
//   fwtest.ms         how long a started test runs, ms (default 0: it ends at once)
//   fwtest.opc.busy   1: "*OPC?" answers "0" while a test runs, "+1" once none runs
//   fwtest.endless    1: a started test never ends, not even on "abort"
//   fwtest.refuse     comma list of test paths ("NORM:VOLT:SURGE") the source refuses with an
//                     execution error, or "ALL"
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

class Profile;
struct InstrumentState;
struct Call;

// The firmware test under way: kept through *RST, as the firmware's own state.
struct FirmwareTestState {
    QString standard = QStringLiteral("RTCA");   // "do160:stan": RTCA, RTCA2, EUR, AIRB
    QString group = QStringLiteral("1");         // "do160:gro": 1..3, ACF, ANF, AWF
    QString mil704Version;       // "mil704:vers": D, E, F as sent; empty until set ("E")
    QString mil704Frequency;     // "mil704:freq": 400Hz, VFR, 60Hz as sent; empty until set ("400HZ")
    QByteArray running;          // path of the running test ("DO160:NORM:VOLT:SURGE"), or empty
    QDeadlineTimer end;          // when it ends
    int started = 0;             // tests started so far
};

// Starts the test at path ("DO160:NORM:VOLT:SURGE", "MIL704:SST:VOLT:LEV") for the profile's
// time, or queues an execution error when the profile refuses it.
void StartFirmwareTest(Call &c, const QByteArray &path);

// True while "*OPC?" must answer "0": a test runs and the profile asks for the busy answer.
bool FirmwareTestHoldsOpc(InstrumentState &state, const Profile &profile);

// True while a started test runs (an endless one always).
bool FirmwareTestRunning(InstrumentState &state, const Profile &profile);

// "abort": ends the running test unless the profile makes it endless.
void AbortFirmwareTests(InstrumentState &state, const Profile &profile);
