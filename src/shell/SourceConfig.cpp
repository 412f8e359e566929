// Power rating and user limits of the configuration dialog.
#include "shell/SourceConfig.h"

#include "link/Helpers.h"
#include "station/PanelLogic.h"

namespace {

// Revisions are compared as the single-precision numbers they are stored as.
constexpr float kLowFreqFirmware = 0.97f;   // first firmware below 45 Hz
constexpr float kFloor17Firmware = 1.69f;   // last firmware with a 17 Hz floor

// The lowest user frequency limit kept at close: the source's own limit before firmware 0.97,
// then the firmware's floor whatever the source's limit.
float UserFrequencyFloor(const SourceLimitsRec &limits, float firmware)
{
    if (firmware < kLowFreqFirmware)
        return limits.FreqLimitLow;
    return firmware <= kFloor17Firmware ? 17.0f : 16.0f;
}

} // namespace

float PowerRatingKva(int model, const SourceLimitsRec &limits)
{
    const int mult = (model >= 0 && model < MODEL_COUNT) ? kModelTable[model].PowerMultDefaults : 1;
    return float(limits.CurrentLimit * limits.LowRangeVolts / 333.3333 * mult);
}

std::array<QString, 4> MaximumUserLimitTexts(const SourceLimitsRec &limits, float firmware)
{
    const QString freqMask = QStringLiteral("###0.0");
    const QString voltMask = QStringLiteral("##0.0");
    const float low = FrequencyFloor(firmware, limits.FreqLimitLow);
    return {FormatNumber(limits.FreqLimitHigh, freqMask), FormatNumber(low, freqMask),
            FormatNumber(limits.HighRangeVolts, voltMask), FormatNumber(limits.LowRangeVolts, voltMask)};
}

bool AdjustUserLimits(std::array<float, 4> &userLimits, const SourceLimitsRec &limits, float firmware)
{
    bool adjusted = false;
    auto atMost = [&adjusted](float &value, float top) {
        if (value > top) {
            value = top;
            adjusted = true;
        }
    };
    atMost(userLimits[UL_FREQ_MAX], limits.FreqLimitHigh);
    const float floor = UserFrequencyFloor(limits, firmware);
    if (userLimits[UL_FREQ_MIN] < floor) {
        userLimits[UL_FREQ_MIN] = floor;
        adjusted = true;
    }
    atMost(userLimits[UL_VAC_HIGH], limits.HighRangeVolts);
    atMost(userLimits[UL_VAC_LOW], limits.LowRangeVolts);
    return adjusted;
}
