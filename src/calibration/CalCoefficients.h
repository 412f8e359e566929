// Every calibration coefficient of the source as the coefficient report window holds it, and the
// exchange with the source: reading them all, and writing a set back, storing it and setting the
// source's calibration date. The coefficients are kept as the texts they were read, made up or
// loaded as, and are written back from that text.
#pragma once

#include <QString>
#include <array>

struct CalCoefficientSet {
    std::array<QString, 3> OutCoef;     // output full-scale coefficient of phase 1..3
    std::array<QString, 6> MeasCoef;    // 0..2 voltage, 3..5 current measurement coefficients
    std::array<QString, 3> PhaseCal;    // phase offsets in degrees
    QString MeasCurrSPhase;             // current measurement coefficient of single-phase mode
};

// Fills the coefficients of the phases in use (phase 1; 1, 2, 3; 1 and 3 on a split-phase
// unit) and the single-phase one from the source, each the number at the start of its reply as
// plain decimal text with a point. A reply that holds no number (garbage, or none within the
// time-out) leaves its coefficient empty and makes the result false. Without a link they are
// made up: "450" ("750" above 1200 Hz), random measurement coefficients and phase offsets.
// Other phases keep their texts.
bool ReadCalCoefficients(CalCoefficientSet &set);

// Writes set into the source for the phases in use, stores it ("cal:save") and, above firmware
// 1.2, sets the calibration date to today (lastCalDate then holds it, mm-dd-yyyy). Unlocks first
// with the access code (refused with a message before anything is sent when no access key is
// stored), reads the error queue after every command and stops at the first error with the
// warning "Failed to unlock power source calibration. Operation aborted." and the error text;
// locks the calibration again ("cal:pass 0") on every way out after the unlock. True when all
// was written and stored; always true without a link, where nothing is sent.
bool WriteCalCoefficients(const CalCoefficientSet &set, QString &lastCalDate);
