// The source's setup registers ("*sav n", "*rcl n") and its impedance-network switch: the
// registers keep whole steady states through "*rst"; recalling one never saved is an error, as
// on the real source. (A phase-mode switch, which keeps the source from taking settings for
// phase.switch.ms milliseconds, is in CommandsSource.cpp and Instrument.cpp.)
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

// Highest setup register of the source.
constexpr int kLastSetupRegister = 15;

const CommandArea setupRegisterCommands(KIND_SOURCE, {
    {"*SAV", 1, 1, [](Call &c) {
         int n = 0;
         if (c.integer(0, n, 0, kLastSetupRegister))
             c.state.setupRegisters[n] = c.state.settings;
     }},
    {"*RCL", 1, 1, [](Call &c) {
         int n = 0;
         if (!c.integer(0, n, 0, kLastSetupRegister))
             return;
         const auto saved = c.state.setupRegisters.constFind(n);
         if (saved == c.state.setupRegisters.constEnd()) {
             c.error(ScpiError::ExecutionError, QStringLiteral("Execution error; setup register %1 empty").arg(n));
             return;
         }
         c.state.settings = *saved;
     }},
    {"OUTPut:IVRA", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("BYPass"), QStringLiteral("ENGaged")}, i))
             c.state.settings.ivraEngaged = i == 1;
     }},
    {"OUTPut:IVRA?", 0, 0, [](Call &c) {
         c.reply(c.state.settings.ivraEngaged ? QStringLiteral("ENG") : QStringLiteral("BYP"));
     }},
});

} // namespace
