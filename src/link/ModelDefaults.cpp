// Model defaults and model-family tests.
#include "link/ModelDefaults.h"

#include <cmath>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/LogSettings.h"
#include "link/MainWindowHooks.h"
#include "platform/StringTable.h"

namespace {

// The same base as the dialog's kFirstModelStringId, so the dialog's captions and GetModelName
// read the same string-table entries.
constexpr int kModelNameStringBase = 1383;

bool InTable(int index)
{
    return index >= 0 && index < MODEL_COUNT;
}

// Steady-state fields and per-phase values that the defaults and File, New share.
void ResetPhases()
{
    for (PhaseSettingsRec &p : gSteadyState.Phase) {
        p.Voltage = 0;
        p.CurrentLimit = 5;
        p.Waveform = 0;
        p.ClipLevel = 0;
        // This reads gSourceLimits.ImpedanceMin, so SetModelDefaults sets that limit before
        // calling ResetPhases.
        p.ImpedanceReal = static_cast<float>(gSourceLimits.ImpedanceMin);
        p.ImpedanceReactive = 0;
        p.ImpedanceOn = 0;
    }
    gSteadyState.Phase[0].PhaseAngle = 0;
    gSteadyState.Phase[1].PhaseAngle = 240;
    gSteadyState.Phase[2].PhaseAngle = 120;
}

void ResetCommonSteadyState()
{
    gSteadyState.Frequency = 60;
    gSteadyState.ExtSync = 0;
    gSteadyState.VoltageRange = 0;
    gSteadyState.DcMode = 0;
    gSteadyState.OutputOn = 0;
    gSteadyState.CurrentProtection = 0;
    gSteadyState.ExternalSense = 0;
    gSteadyState.IvraEngaged = 0;
    gSteadyState.ClDelay = 0.1f;
}

void ResetLogSettings()
{
    const QString comment = gManufacturer + QStringLiteral(" Corporation. ") + gProgramTitle;
    // Readouts 0 to 7 of the measurement log are set to -1 here; the loop below leaves Readout
    // alone, so they keep it.
    for (int i = 0; i <= 7; ++i)
        gLogSettings[LOG_MEASUREMENT].Readout[i] = -1;
    for (LogSettingsRec &r : gLogSettings) {
        r.Phase = {-1, 0, 0};
        r.Enabled = 0;
        r.Mode = 0;
        r.Stamp = 1;
        r.Comment = comment;
    }
}

} // namespace

void SetModelDefaults(int m)
{
    SourceLimitsRec &lim = gSourceLimits;

    // Every option slot starts at 1; the steps below clear or set only particular slots.
    gOptions.fill(1);
    gMaxNvmRegister = 15;
    lim.ThirdRangeVolts = 0;

    // Indexes outside the table (none should reach here) take the 10 A of the middle sizes.
    lim.MaxCurrent = InTable(m) ? kModelTable[m].PhaseCurrent : 10.0f;
    // CurrentLimit keeps the per-phase value, taken before MaxCurrent may be tripled below.
    // IsThirdFamily reads it, so a model above 20 A per phase counts as third family from here on.
    lim.CurrentLimit = lim.MaxCurrent;

    // With a real link the voltage and frequency ranges come from the user limits, and PhaseCAngle
    // and ThreePhaseCapable stay as they were.
    if (gInterfaceType != IF_SIMULATION) {
        // The user limits stand in until the source is asked.
        lim.MaxFrequency = gUserLimits[UL_FREQ_MAX];
        lim.MinFrequency = gUserLimits[UL_FREQ_MIN];
        lim.FreqLimitHigh = 5000;
        lim.FreqLimitLow = 45;
        lim.LowRangeVolts = gUserLimits[UL_VAC_LOW];
        lim.HighRangeVolts = gUserLimits[UL_VAC_HIGH];
    } else {
        lim.MaxFrequency = lim.FreqLimitHigh = IsThirdFamily(m) ? 1200.0f : 5000.0f;
        lim.MinFrequency = lim.FreqLimitLow = 45;
        if (IsFirstFamily(m)) {
            lim.LowRangeVolts = 150;
            lim.HighRangeVolts = 300;
            lim.PhaseCAngle = 120;
            lim.ThreePhaseCapable = 1;
        } else {
            lim.LowRangeVolts = 135;
            lim.HighRangeVolts = 270;
            if (IsThirdFamily(m)) {
                lim.PhaseCAngle = 120;
                lim.ThreePhaseCapable = 1;
            } else {
                // ThreePhaseCapable as the stored settings left it.
                lim.PhaseCAngle = lim.ThreePhaseCapable == 1 ? 120 : 0;
                gOptions[OPT_NOUT] = 0;
                gOptions[OPT_ADV] = 0;
            }
        }
    }
    // Applies with or without a link, so second-family models always lose these two options.
    if (IsSecondFamily(m)) {
        gOptions[OPT_NOUT] = 0;
        gOptions[OPT_ADV] = 0;
    }

    // MaxCurrent is tripled for the first family and for units that are not three-phase capable. A
    // first-family model with 10 A per phase gets 30 A; a three-phase-capable model of another
    // family keeps its per-phase value.
    if (IsFirstFamily(m)) {
        gSteadyState.ThreePhase = 1;
        lim.MaxCurrent *= 3;
    } else if (lim.ThreePhaseCapable != 0) {
        gSteadyState.ThreePhase = 1;
    } else {
        gSteadyState.ThreePhase = 0;
        lim.MaxCurrent *= 3;
    }

    lim.ImpedanceMax = 1000;
    lim.ImpedanceMin = 17;

    gOptions[OPT_LANG] = 0;
    for (int slot = OPT_IEC411; slot < OPTION_SLOTS; ++slot)
        gOptions[slot] = 0;
    for (int slot : {OPT_MS704, OPT_ABD, OPT_A350, OPT_AMD24, OPT_B787, OPT_FC})
        gOptions[slot] = 1;

    // Integer part of the product taken in double precision, before the size multiplier.
    const double product = static_cast<double>(lim.LowRangeVolts) * lim.MaxCurrent * 3.0;
    // Example: 135 V low range and 10 A give 135 × 10 × 3 = 4050, which is floored and then
    // multiplied by the table's multiplier (4050 for a multiplier of 1).
    lim.MaxPower = static_cast<float>(std::floor(product) * (InTable(m) ? kModelTable[m].PowerMultDefaults : 1));

    // Defaults fill in only what is missing, so a part number or revision already read from the
    // source stays.
    if (gFirmwarePartNumber.isEmpty())
        gFirmwarePartNumber = QStringLiteral("VQC674-1");
    if (gFirmwareRevision == 0)
        gFirmwareRevision = 1.7f;
    // The default revision 1.7 gives 0; only revisions below 0.85 use the strobe.
    gTriggerOutStrobe = gFirmwareRevision < 0.85f ? 1 : 0;

    // Slots 3 to 59 are emptied; only the three built-in waveforms keep a name.
    gWaveformCount = 59;
    for (int i = 3; i <= 59; ++i)
        gWaveformNames[i].clear();
    gWaveformNames[0] = QStringLiteral("SINUSOID");
    gWaveformNames[1] = QStringLiteral("SQUARE");
    gWaveformNames[2] = QStringLiteral("CSINUSOID");

    gRelayHoldOffMs = 100;

    // AuxSync, AlcMode and each phase's DcVoltage stay as they are.
    ResetCommonSteadyState();
    // These three steady-state fields are reset only by SetModelDefaults; ResetSteadyState leaves
    // them as they are.
    gSteadyState.RiLevelHigh = 0;
    gSteadyState.RiMode = 0;
    gSteadyState.SenseCouplingDc = 1;
    // This comes after ImpedanceMin is set to 17, so each phase's real impedance starts at 17.
    ResetPhases();

    ResetLogSettings();

    // GetModelName reads gModelIndex and ThreePhaseCapable, not m, so the caption names the
    // current index with the suffix for the capability set above.
    gModelName = GetModelName();
    ShowMainWindowCaption(gProgramTitle + QStringLiteral(" - ") + gModelName
                          + QStringLiteral(" [Firmware revision = ")
                          + FormatLocaleNumber(gFirmwareRevision, QStringLiteral("0.00"))
                          + QStringLiteral("]"));
    gSquareWaveOff = 0;
}

void ResetSteadyState()
{
    ResetCommonSteadyState();
    // The same ThreePhase rule as SetModelDefaults, but no limit or MaxCurrent changes.
    if (IsFirstFamily(gModelIndex))
        gSteadyState.ThreePhase = 1;
    else
        gSteadyState.ThreePhase = gSourceLimits.ThreePhaseCapable != 0 ? 1 : 0;
    ResetPhases();
}

void ClampUserLimits()
{
    const SourceLimitsRec &lim = gSourceLimits;
    float &freqMax = gUserLimits[UL_FREQ_MAX];
    float &freqMin = gUserLimits[UL_FREQ_MIN];
    float &vacHigh = gUserLimits[UL_VAC_HIGH];
    float &vacLow = gUserLimits[UL_VAC_LOW];

    // Written as a negated range test so that a NaN, which fails every comparison, is replaced
    // too.
    if (!(lim.MinFrequency <= freqMax && freqMax <= lim.MaxFrequency))
        freqMax = lim.MaxFrequency;

    // Firmware from 0.97 on goes below 45 Hz: down to 17 Hz, and to 16 Hz after 1.69.
    // Revisions are compared as the single-precision numbers they are stored as.
    float floor = lim.MinFrequency;
    // Example: revision 1.2 with a 45 Hz minimum gives a floor of 17; revision 1.7 gives 16;
    // revision 0.9 keeps 45.
    if (!(gFirmwareRevision < 0.97f || lim.MinFrequency > 45))
        floor = gFirmwareRevision <= 1.69f ? 17.0f : 16.0f;
    if (!(floor <= freqMin && freqMin <= lim.MaxFrequency))
        freqMin = floor;

    // An out-of-range value is set to the range's top rather than the nearer bound: 400 or -5
    // against a 300 V range both become 300.
    if (!(0 <= vacHigh && vacHigh <= lim.HighRangeVolts))
        vacHigh = lim.HighRangeVolts;
    if (!(0 <= vacLow && vacLow <= lim.LowRangeVolts))
        vacLow = lim.LowRangeVolts;
}

bool IsFirstFamily(int index)
{
    return InTable(index) && kModelTable[index].Family == 1;
}

bool IsSecondFamily(int index)
{
    return InTable(index) && kModelTable[index].Family == 2;
}

bool IsThirdFamily(int index)
{
    // The current test ignores the index, so an index outside the table, or a first-family one,
    // also counts as third family once CurrentLimit is above 20.
    return (InTable(index) && kModelTable[index].Family == 3) || gSourceLimits.CurrentLimit > 20;
}

bool IsFirstOrSecondFamily(int index)
{
    return IsFirstFamily(index) || IsSecondFamily(index);
}

bool IsSplitPhase(int)
{
    // The argument is unused: a phase-C angle of 180 gives true; 0 or 120 give false.
    return gSourceLimits.PhaseCAngle != 0 && gSourceLimits.PhaseCAngle != 120;
}

bool IsMultiUnit(int)
{
    return false;
}

bool UseDefaultListSetup()
{
    return true;
}

QString GetModelName()
{
    // An index outside the table has no name and gives an empty string.
    if (!InTable(gModelIndex))
        return QString();
    QString name;
    if (!TryLoadResString(kModelNameStringBase + gModelIndex, name))
        name = QString::fromLatin1(kModelTable[gModelIndex].Name);
    if (IsSecondFamily(gModelIndex) || IsThirdFamily(gModelIndex))
        name += gSourceLimits.ThreePhaseCapable == 1 ? QStringLiteral("-3") : QStringLiteral("-1");
    return name;
}
