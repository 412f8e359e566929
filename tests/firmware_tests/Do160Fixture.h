// Test fixture of the DO-160 section 16 window.
#pragma once

#include "FirmwareWindowFixture.h"
#include "firmware_tests/Do160FirmwareTestWindow.h"

struct Do160Fixture : FirmwareWindowFixture<Do160FirmwareTestWindow> {
    Do160Fixture() : FirmwareWindowFixture<Do160FirmwareTestWindow>("DO160") {}
};
