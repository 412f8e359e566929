// Program-wide state of the firmware test windows.
#include "firmware_tests/Globals.h"

FirmwareRunnerData gDo160Runner;
FirmwareRunnerData gMil704Runner;
FirmwareRunnerData gMS704Runner;
MS704Selection gMS704Selection;
// Starts at 1, the value ResetFirmwareTestGlobals restores and the delay box's default text.
short gMS704InterruptDelay = 1;

// Each runner's report record from earlier runs is lost.
void ResetFirmwareTestGlobals()
{
    gDo160Runner = FirmwareRunnerData{};
    gMil704Runner = FirmwareRunnerData{};
    gMS704Runner = FirmwareRunnerData{};
    gMS704Selection = MS704Selection{};
    gMS704InterruptDelay = 1;
}
