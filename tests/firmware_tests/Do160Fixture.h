// Test fixture of the DO-160 section 16 window.
#pragma once

#include "FirmwareWindowFixture.h"
#include "firmware_tests/frmRTCA.h"

struct Do160Fixture : FirmwareWindowFixture<frmRTCA> {
    Do160Fixture() : FirmwareWindowFixture<frmRTCA>("DO160") {}
};
