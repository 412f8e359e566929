// Test fixture of the MIL-STD-704 revision D to F window.
#pragma once

#include "FirmwareWindowFixture.h"
#include "firmware_tests/frmMil704.h"

struct Mil704Fixture : FirmwareWindowFixture<frmMil704> {
    Mil704Fixture() : FirmwareWindowFixture<frmMil704>("MIL704") {}
};
