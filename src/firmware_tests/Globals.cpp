// Program-wide state of the firmware test windows.
#include "firmware_tests/Globals.h"

FirmwareRunnerData gDo160Runner;
FirmwareRunnerData gMil704Runner;

void ResetFirmwareTestGlobals()
{
    gDo160Runner = FirmwareRunnerData{};
    gMil704Runner = FirmwareRunnerData{};
}
