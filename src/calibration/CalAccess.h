// Access to the source's calibration commands. The source takes its measurement calibration only
// after "cal:pass" with an access code. The code is derived here, and only here, from an access
// key that an administrator stores in the settings (Protection/CalAccessKey, the key the source
// was given) and from the source's high-range voltage limit. The program holds no key of its
// own, and the code never reaches the bus monitor: it shows there as "****".
#pragma once

#include <QString>
#include <optional>

// The settings section and key of the access key; the program only reads them.
inline constexpr char kCalAccessKeySection[] = "Protection";
inline constexpr char kCalAccessKeyName[] = "CalAccessKey";

// What the engineer is told when no access key is stored.
QString CalAccessKeyMissingText();

// The access code for the present source: HMAC-SHA256 of gSourceLimits.HighRangeVolts (whole
// volts, as decimal text) under the stored access key, its first four bytes taken as a
// big-endian number, modulo 900000, plus 100000: six decimal digits. Nothing without a key.
std::optional<QString> CalAccessCode();

// Sends the unlock to unit: on firmware 0.91 and older the list count is kept ("list:coun?")
// and set to the code around it; "cal:pass <code>", a 50 ms busy wait, then the kept list count
// back. The bus monitor shows the code as "****". The caller judges success (error queue).
void SendCalibrationUnlock(int unit, const QString &code);
