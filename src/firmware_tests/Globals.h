// Program-wide state of the firmware test windows: each window's runner data, which outlives
// the window (a modal window is created afresh at every opening) so that its report record
// keeps the last run until the program ends. ResetFirmwareTestGlobals() puts it back.
#pragma once

#include "firmware_tests/FirmwareTestRunner.h"

extern FirmwareRunnerData gDo160Runner;     // the DO-160 section 16 window (frmRTCA)
extern FirmwareRunnerData gMil704Runner;    // the MIL-STD-704 revision D to F window (frmMil704)

void ResetFirmwareTestGlobals();
