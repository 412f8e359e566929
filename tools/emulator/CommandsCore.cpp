// IEEE-488.2 common commands and the system commands every emulated instrument answers.
#include "FirmwareTests.h"
#include "Instrument.h"
#include "ListSystem.h"
#include "Profile.h"
#include "Registry.h"

namespace {

const RegisterResetHook phaseModeFromProfile([](InstrumentState &s, const Profile &p) {
    s.settings.phaseMode = p.integer("phase.mode", 1) == 3 ? 3 : 1;
});

const CommandArea commonCommands(KIND_ANY, {
    {"*IDN?", 0, 0, [](Call &c) { c.reply(c.instrument.identity()); }},
    {"*CLS", 0, 0, [](Call &c) { c.state.errorQueue.clear(); }},
    {"*RST", 0, 0, [](Call &c) { c.instrument.reset(); }},
    // A calibration cycle holds the answer back (no reply at all, and none later); a running
    // firmware test may hold it at "0" (FirmwareTests.h). Profile key opc.reply: the answer
    // ("+1"), for a source that answers in another form.
    {"*OPC?", 0, 0, [](Call &c) {
         if (c.state.calibration.cycleRunning())
             return;
         c.reply(FirmwareTestHoldsOpc(c.state, c.profile) ? QStringLiteral("0")
                                                          : c.profile.text(QStringLiteral("opc.reply"), QStringLiteral("+1")));
     }},
    {"*OPC", 0, 0, [](Call &) {}},
    // Commands run one after the other, so waiting for the ones before has nothing to wait for.
    {"*WAI", 0, 0, [](Call &) {}},
    {"SYSTem:ERRor[:NEXT]?", 0, 0, [](Call &c) { c.reply(c.instrument.popError()); }},
});

const CommandArea sourceSystemCommands(KIND_SOURCE, {
    // A source without options says so with "0", never with an empty line.
    {"*OPT?", 0, 0, [](Call &c) {
         const QStringList words = c.profile.optionWords();
         c.reply(words.isEmpty() ? QStringLiteral("0") : words.join(','));
     }},
    {"SYSTem:REMote", 0, 0, [](Call &c) { c.state.remote = MODE_REMOTE; }},
    {"SYSTem:LOCal", 0, 0, [](Call &c) { c.state.remote = MODE_LOCAL; }},
    {"SYSTem:RWLock", 0, 0, [](Call &c) { c.state.remote = MODE_RWLOCK; }},
    {"ABORt", 0, 0, [](Call &c) {
         ++c.state.abortCount;
         AbortListTransient(c.state);
         AbortFirmwareTests(c.state, c.profile);
         c.state.calibration.cycleEnd = QDeadlineTimer();   // ends a calibration cycle
     }},
});

} // namespace
