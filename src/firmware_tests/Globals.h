// Program-wide state of the firmware test windows: each window's runner data, which outlives
// the window (a modal window is created afresh at every opening) so that its report record
// keeps the last run until the program ends. ResetFirmwareTestGlobals() puts it back.
#pragma once

#include "firmware_tests/FirmwareTestRunner.h"
#include "firmware_tests/MS704Controls.h"

extern FirmwareRunnerData gDo160Runner;     // the DO-160 section 16 window (Do160FirmwareTestWindow)
extern FirmwareRunnerData gMil704Runner;    // the MIL-STD-704 revision D to F window (Mil704FirmwareTestWindow)
extern FirmwareRunnerData gMS704Runner;     // the MIL-STD-704 revision A to F window (Ms704FirmwareTestWindow)
// The revision A to F window's selections and interrupt delay as its last opening left them.
extern MS704Selection gMS704Selection;
extern short gMS704InterruptDelay;

void ResetFirmwareTestGlobals();
