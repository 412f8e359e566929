// Test fixture of the MIL-STD-704 revision D to F window.
#pragma once

#include "FirmwareWindowFixture.h"
#include "firmware_tests/Mil704FirmwareTestWindow.h"

struct Mil704Fixture : FirmwareWindowFixture<Mil704FirmwareTestWindow> {
    Mil704Fixture() : FirmwareWindowFixture<Mil704FirmwareTestWindow>("MIL704") {}
};
