// Setup files: a text the reader refuses changes nothing of the record; a text it takes holds
// only values its fields take, and what the writer makes of the record reads back equal.
#include "FuzzSupport.h"

#include "link/Globals.h"
#include "shell/SetupFile.h"

#include <cstring>

namespace {

// A record with a value in every field that no reader would produce by chance.
SteadyStateRec Marked()
{
    SteadyStateRec s;
    s.Frequency = 123.25f;
    // ThreePhase must be 0 or 1 after an accepted text, so a 2 left there can only be the marked
    // value.
    s.VoltageRange = s.DcMode = s.ThreePhase = s.AlcMode = s.RiMode = 2;
    s.ExtSync = s.AuxSync = -1;
    s.ClDelay = 0.75f;
    for (PhaseSettingsRec &p : s.Phase) {
        p.Voltage = 77.5f;
        p.Waveform = 9;
        p.ClipLevel = 7;
        p.DcVoltage = -3;
        p.ImpedanceReal = 5;
    }
    return s;
}

// Compares field by field rather than the whole record as bytes, so padding between fields never
// decides the result.
bool SameFields(const SteadyStateRec &a, const SteadyStateRec &b)
{
    // Floats compare by their bytes: a NaN then equals the same NaN, and 0 and -0 count as
    // different.
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (!(same(a.Frequency, b.Frequency) && a.VoltageRange == b.VoltageRange && a.DcMode == b.DcMode
          && a.ThreePhase == b.ThreePhase && a.CurrentProtection == b.CurrentProtection && a.OutputOn == b.OutputOn
          && same(a.ClDelay, b.ClDelay) && a.ExternalSense == b.ExternalSense && a.SenseCouplingDc == b.SenseCouplingDc
          && a.AlcMode == b.AlcMode && a.IvraEngaged == b.IvraEngaged && a.RiMode == b.RiMode
          && a.RiLevelHigh == b.RiLevelHigh && a.ExtSync == b.ExtSync && a.AuxSync == b.AuxSync))
        return false;
    for (int i = 0; i < 3; ++i) {
        const PhaseSettingsRec &p = a.Phase[i];
        const PhaseSettingsRec &q = b.Phase[i];
        if (!(same(p.Voltage, q.Voltage) && same(p.CurrentLimit, q.CurrentLimit) && same(p.PhaseAngle, q.PhaseAngle)
              && p.Waveform == q.Waveform && p.ClipLevel == q.ClipLevel && same(p.DcVoltage, q.DcVoltage)
              && same(p.ImpedanceReal, q.ImpedanceReal)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const SteadyStateRec before = Marked();
    SteadyStateRec state = before;
    // -77 is no model: a refused text must leave it, like every compared field of state,
    // unchanged, and must give an error text.
    int model = -77;
    QString error;
    if (!ParseSetupFileText(text, model, state, error)) {
        FUZZ_CHECK(model == -77);
        FUZZ_CHECK(SameFields(state, before));
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const SteadyStateRec &s = state;
    FUZZ_CHECK(In(s.VoltageRange, 0, 2) && In(s.DcMode, 0, 2) && In(s.ThreePhase, 0, 1) && In(s.AlcMode, 0, 2));
    FUZZ_CHECK(In(s.CurrentProtection, 0, 1) && In(s.OutputOn, 0, 1) && In(s.ExternalSense, 0, 1));
    FUZZ_CHECK(In(s.SenseCouplingDc, 0, 1) && In(s.IvraEngaged, 0, 1) && In(s.RiMode, 0, 2) && In(s.RiLevelHigh, 0, 1));
    for (const PhaseSettingsRec &p : s.Phase)
        FUZZ_CHECK(In(p.Waveform, 0, WAVEFORM_NAME_SLOTS - 1) && In(p.ClipLevel, 0, kSetupClipLevelMax));
    // Fields outside the file are the record's own.
    FUZZ_CHECK(s.ExtSync == -1 && s.AuxSync == -1 && s.Phase[0].DcVoltage == -3);

    // The written text is read into a fresh marked record, so fields the text leaves alone hold
    // the marked values on both sides and only the written fields can differ.
    SteadyStateRec again = Marked();
    int modelAgain = -77;
    // SetupFileText's result is turned into Latin-1 bytes, the same kind of input the parser took
    // from the fuzzer.
    FUZZ_CHECK(ParseSetupFileText(SetupFileText(model, state).toLatin1(), modelAgain, again, error));
    FUZZ_CHECK(modelAgain == model);
    // The model and each compared field must survive writing and reading again bit for bit.
    FUZZ_CHECK(SameFields(again, state));
    return 0;
}
