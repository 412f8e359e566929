// The source's built-in meter: what it reads on each phase from the programmed output and a load
// that each test sets in the profile (settable at run time):
//   load.ohms   impedance of the load per phase; 0 (the default) is no load: no current
//   load.pf     power factor of the load, 0 to 1 (default 1)
//   load.crest  crest factor of the load current (default 1.414, a sine)
// The current is the voltage over the load, held to the phase's current limit. With the output
// relay open nothing flows and nothing is seen at the terminals.
#pragma once

#include "InstrumentState.h"

class Profile;

struct MeterReading {
    double volts = 0;        // V rms
    double amps = 0;         // A rms
    double phase = 0;        // degrees, the programmed angle
    double watts = 0;        // W
    double powerFactor = 0;
    double peakAmps = 0;     // A, present peak (the hold is InstrumentState::peakHold)
    double crest = 0;
};

// The meter's reading of phase index 0..2.
MeterReading ReadMeter(const InstrumentState &state, const Profile &profile, int phase);

// True for the third family (model names beginning with J): it answers power in kW.
bool PowerInKilowatts(const Profile &profile);
