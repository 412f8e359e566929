// What the configuration dialog works out from the source's limits: the power rating of the
// model, the user limits "Set User Limits to Maximum Values" offers, and bringing user limits
// typed by the engineer inside what the source and its firmware allow.
#pragma once

#include <QString>
#include <array>

#include "link/Globals.h"

// Power rating in kVA: current limit × low-range voltage ÷ 333.3333 × the model's power
// multiplier (1 for a model outside the table).
float PowerRatingKva(int model, const SourceLimitsRec &limits);

// The texts of the four user-limit boxes (upper and lower frequency, high and low range) at the
// source's maxima. Firmware from 0.97 goes below 45 Hz: 17 Hz, and 16 Hz after 1.69.
std::array<QString, 4> MaximumUserLimitTexts(const SourceLimitsRec &limits, float firmware);

// Brings typed user limits (FreqMax, FreqMin, VACHigh, VACLow) inside the source's limits and
// the firmware's frequency floor; true when one of them had to change.
bool AdjustUserLimits(std::array<float, 4> &userLimits, const SourceLimitsRec &limits, float firmware);
