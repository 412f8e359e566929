// The report record of one IEC 61000-4-11 dips run as the report tests hand it to the writers.
#pragma once

#include <QString>

#include "report/IEC_Shared.h"

// A completed dips run: every text filled, a Linux test-file path with a dotted folder, a degree
// sign, two lines of observations, no inrush test and no output switch.
inline IECReportRec IECFixtureRecord()
{
    IECReportRec r;
    r.Header1 = QStringLiteral("Orbit Labs");
    r.Header2 = QStringLiteral("EMC department");
    r.Title = QStringLiteral("EN 61000-4-11 Test Report");
    r.TestFile = QStringLiteral("/home/lab/.local/tests/dips.411");
    r.TestType = QStringLiteral("Voltage dips test");
    r.NominalVoltage = QStringLiteral("230");
    r.NominalFreq = QStringLiteral("50");
    r.Result = QStringLiteral("PASS");
    r.EUT = QStringLiteral("PSU-12");
    r.TestedBy = QStringLiteral("Test department");
    r.Comment = QStringLiteral("First run");
    r.Site = QStringLiteral("Bay 2");
    r.Temperature = QStringLiteral("25 \u00B0C");
    r.Humidity = QStringLiteral("40 %");
    r.Pressure = QStringLiteral("1013 hPa");
    r.Observations = QStringLiteral("Observations:\nEUT reset at step 2");
    r.StartTime = QStringLiteral("start");
    r.EndTime = QStringLiteral("end");
    return r;
}
