// The calibration equipment record and its stored settings (section "Calibration Equipment").
// Each calibration window that uses the record holds its own instance and reads and writes only
// its own keys of the section, so neither window overwrites what the other stored.
#pragma once

#include <QString>
#include <array>

struct CalEquipmentRec {
    // GPIB primary address of equipment row i (16-bit); rows 0 (voltage meter) and 1 (current
    // meter) are used; 0 is no meter.
    std::array<int, 4> Address{};
    std::array<QString, 4> Make;
    std::array<QString, 4> Model;
    std::array<QString, 4> Serial;
    std::array<QString, 4> CalDate;   // calibration due date of row i
    QString ShuntFactor;              // current shunt resistance in ohms, decimal text
    QString Technician;
};

// Whose keys are read and written. The measurement calibration window: "Address0" and "Address1"
// (whole numbers, default "0"), and "Shunt Factor" (default "1.000000"), which it reads but
// never writes. The coefficient report window: "Cal Technician", then for rows 0 to 3 "Make",
// "Model", "Serial" and "Cal Date" followed by the row digit (default empty), then "Shunt
// Factor" (default "0.100"); it never touches the addresses. A window with another key set adds
// its own value here and its rows in CalEquipment.cpp.
enum class CalEquipmentKeys { MeasurementWindow, ReportWindow };

// Reads the window's keys into rec, in their order. A value that cannot be taken (an address
// that is not a whole number, or beyond 16 bits) shows a critical box with the reason, a line
// break and "E1047"; that field keeps its value and reading goes on with the next key.
void LoadCalEquipment(CalEquipmentRec &rec, CalEquipmentKeys keys);

// Writes the window's keys from rec, in their order. A store that cannot be written shows a
// critical box with the reason, a line break and "E1048".
void SaveCalEquipment(const CalEquipmentRec &rec, CalEquipmentKeys keys);

// The section's name in the settings.
inline constexpr char kCalEquipmentSection[] = "Calibration Equipment";
