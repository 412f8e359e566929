// The source's built-in meter: what it reads on each phase from the programmed output and a load
// that each test sets in the profile (settable at run time):
//   load.ohms   impedance of the load per phase; 0 (the default) is no load: no current
//   load.pf     power factor of the load, 0 to 1 (default 1)
//   load.pf1, load.pf2, load.pf3   the power factor that phase 1, 2 or 3 reads instead, -1 to 1;
//               a negative one as a meter reports power that flows back into the source
//   load.lead   1: the load's current leads the voltage (capacitive) instead of lagging it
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
    double powerFactor = 0;  // signed as the meter reports it
    double currentAngle = 0; // degrees, the current's fundamental against the programmed angle
    double peakAmps = 0;     // A, present peak (the hold is InstrumentState::peakHold)
    double crest = 0;
};

// The meter's reading of phase index 0..2.
MeterReading ReadMeter(const InstrumentState &state, const Profile &profile, int phase);

// True for the third family (model names beginning with J): it answers power in kW.
bool PowerInKilowatts(const Profile &profile);
