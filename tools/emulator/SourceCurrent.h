// The share of its range current the emulated source can deliver on a phase at that phase's
// voltage: all of it up to the model's break voltage, constant power above it.
#pragma once

class Profile;

// 1 up to the break voltage of the model's curve in the range whose top is rangeVolts, then
// breakVolts / |volts|.
double CurrentShareAtVoltage(const Profile &profile, double rangeVolts, double volts);
