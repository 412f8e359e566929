// Decoding one command macro entry.
#include "transient/MacroLine.h"

#include "link/CommandLayer.h"

namespace {

const QString kIncomplete = QStringLiteral("the directive's arguments are incomplete");

// The text strictly between positions from and to of text; false when to comes before from + 1
// (an argument that cannot be cut out).
bool Between(const QString &text, qsizetype from, qsizetype to, QString &out)
{
    // A negative from means a missing '(' or ','. For d = "PROMPT(Ready)", open 6 and last 12 give
    // mid(7, 5) = "Ready".
    if (from < 0 || to < from + 1)
        return false;
    out = text.mid(from + 1, to - from - 1);
    return true;
}

MacroStep Failed()
{
    MacroStep step;
    step.action = MacroAction::Failed;
    step.failure = kIncomplete;
    return step;
}

} // namespace

int MacroWaitMs(const QString &line)
{
    auto has = [&line](const char *word) { return line.contains(QLatin1String(word), Qt::CaseInsensitive); };
    // Checked from longest wait to shortest, so a line holding both "*RST" and "*SAV" waits 5000
    // ms.
    if (has("*TST"))
        return 10000;
    if (has("*RST"))
        return 5000;
    if (has("*SAV") || has("*RCL"))
        return 2000;
    return 0;
}

MacroStep DecodeMacroLine(const QString &line)
{
    MacroStep step;
    // An apostrophe anywhere, even inside a command, turns the whole line into a Skip step.
    if (line.contains(QLatin1Char('\'')))
        return step;
    // Set for every non-comment line. SendMacroText reads it for Send and Input steps, and only
    // after a command that is not a query.
    step.waitMs = MacroWaitMs(line);
    step.action = MacroAction::Send;
    if (!line.contains(QLatin1Char('#'))) {
        step.text = line;
        return step;
    }

    // A directive is written with "#" first; whatever the first character is, it goes.
    const QString d = line.mid(1);
    // Only keyword matching uses the upper-case copy. Arguments are cut from d, so they keep their
    // letter case.
    const QString upper = d.toUpper();
    const qsizetype open = d.indexOf(QLatin1Char('('));
    // The first comma anywhere in d. A SAVE file name or an INPUT prompt therefore cannot hold a
    // comma, while the second argument can.
    const qsizetype comma = d.indexOf(QLatin1Char(','));
    const qsizetype last = d.size() - 1;    // the closing bracket, whatever it is
    auto has = [&upper](const char *keyword) { return upper.contains(QLatin1String(keyword)); };

    // The order of the tests decides. "#PROMPT(HALT now)" matches HALT first and becomes a Halt
    // step.
    if (has("DELAY ")) {
        step.action = MacroAction::Delay;
        // Skips six characters of d, e.g. "#DELAY 2.5" gives d = "DELAY 2.5" and reads "2.5".
        step.seconds = float(LeadingNumber(d.mid(6)));
    } else if (has("STOP ON ERROR")) {
        step.action = MacroAction::StopOnError;
    } else if (has("HALT")) {
        step.action = MacroAction::Halt;
    } else if (has("PROMPT(")) {
        step.action = MacroAction::Prompt;
        if (!Between(d, open, last, step.text))
            return Failed();
    } else if (has("SAVE(") || has("INPUT(")) {
        step.action = has("SAVE(") ? MacroAction::Save : MacroAction::Input;
        QString first, second;
        if (!Between(d, open, comma, first) || !Between(d, comma, last, second))
            return Failed();
        if (step.action == MacroAction::Save) {
            step.file = first;
            step.text = second;
        } else {
            step.text = first;
            step.command = second;
        }
    } else if (has("READ(") || has("WRITE(")) {
        // READ and WRITE stay Send steps. Only the flags and the bracketed text differ.
        step.keepReply = has("READ(");
        step.appendLastRead = !step.keepReply;
        if (!Between(d, open, last, step.text))
            return Failed();
    } else {
        // Any other directive is sent as d, i.e. without its first character.
        step.text = d;
    }
    return step;
}
