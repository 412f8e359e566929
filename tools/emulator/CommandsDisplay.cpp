// The source's front-panel display: on or off, its normal readout or two lines of user text
// ("disp:text" takes one quoted string; a doubled quote inside it is one quote character).
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

namespace {

// The text of a quoted string parameter, or false with an error queued when the parameter is
// not one whole string (a lone quote inside it would have ended it).
bool QuotedText(Call &c, QString &text)
{
    const QByteArray p = c.params.value(0);
    if (p.size() < 2 || p.front() != '"' || p.back() != '"') {
        c.error(ScpiError::DataTypeError, QStringLiteral("Data type error"));
        return false;
    }
    const QByteArray inner = p.mid(1, p.size() - 2);
    QByteArray out;
    for (int i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"') {
            if (i + 1 >= inner.size() || inner[i + 1] != '"') {
                c.error(ScpiError::SyntaxError, QStringLiteral("Syntax error"));
                return false;
            }
            ++i;
        }
        out += inner[i];
    }
    text = QString::fromLatin1(out);
    return true;
}

const CommandArea displayCommands(KIND_SOURCE, {
    {"DISPlay:TEXT", 1, 1, [](Call &c) {
         QString text;
         if (QuotedText(c, text))
             c.state.displayText = text;
     }},
    // The text as it is shown, quoted as a string.
    {"DISPlay:TEXT?", 0, 0, [](Call &c) {
         QString quoted = c.state.displayText;
         quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
         c.reply(QLatin1Char('"') + quoted + QLatin1Char('"'));
     }},
    {"DISPlay:WINDow:STATe", 1, 1, [](Call &c) {
         bool on = true;
         if (c.boolean(0, on))
             c.state.displayOn = on;
     }},
    {"DISPlay:WINDow:STATe?", 0, 0, [](Call &c) { c.reply(c.state.displayOn ? QStringLiteral("1") : QStringLiteral("0")); }},
    {"DISPlay:MODE", 1, 1, [](Call &c) {
         int i = 0;
         if (c.keyword(0, {QStringLiteral("NORMal"), QStringLiteral("TEXT")}, i))
             c.state.displayUserText = i == 1;
     }},
    {"DISPlay:MODE?", 0, 0, [](Call &c) { c.reply(c.state.displayUserText ? QStringLiteral("TEXT") : QStringLiteral("NORM")); }},
});

} // namespace
