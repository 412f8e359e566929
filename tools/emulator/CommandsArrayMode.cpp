// Form of the sample arrays the source sends: binary single-precision values or hexadecimal
// text ("meas:array:mode bin|asc").
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {
const CommandArea area(KIND_SOURCE, {
    {"MEASure:ARRay:MODE", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("BINary"), QStringLiteral("ASCii")}, i))
             c.state.arrayAscii = i == 1;
     }},
    {"MEASure:ARRay:MODE?", 0, 0, [](Call &c) {
         c.reply(c.state.arrayAscii ? QStringLiteral("ASC") : QStringLiteral("BIN"));
     }},
});
}
