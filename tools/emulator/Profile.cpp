// Profile defaults and the profile-file reader.
#include "Profile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

Profile::Profile()
{
    // The source.
    set("maker", "Orrelin");
    set("model", "4500Zq");
    set("serial", "12345");
    set("firmware", "REV1.70");
    set("options", "");
    set("phase.mode", "1");          // 1 single-phase output, 3 multi-phase output
    set("phase.count", "1");         // phases the source has (1 or 3)
    set("phase.switch.ms", "0");     // ms a phase-mode switch keeps the source from taking settings
    set("limit.freq.min", "45");
    set("limit.freq.max", "1000");
    set("limit.volt.low", "135");
    set("limit.volt.high", "270");
    set("limit.curr.max", "10");
    set("limit.power.max", "4500");
    set("gpib.address", "1");
    // The other instruments on the emulated bus; an address of 0 leaves them off the bus.
    set("scope.address", "0");
    set("scope.idn", "Emulated,DSO-4,S0001,1.0");
    set("meter.address", "0");
    set("meter.idn", "Emulated,DMM-6,M0001,1.0");
}

// Lines are applied one by one as they are read, so a later line overrides an earlier one and the
// defaults, and lines before a malformed one stay applied when it returns false. Everything after
// the first '=' is the value, so a value may itself hold '='.
bool Profile::loadFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot read profile %1: %2").arg(path, f.errorString());
        return false;
    }
    QTextStream in(&f);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        // eq is -1 when the line has no '=', and 0 when the key is empty, as in "= 5".
        if (eq <= 0) {
            if (error)
                *error = QStringLiteral("%1:%2: expected key = value").arg(path).arg(lineNo);
            return false;
        }
        set(line.left(eq), line.mid(eq + 1));
    }
    return true;
}

QString Profile::text(const QString &key, const QString &def) const
{
    // Keys are stored lower case by set, so lower-casing here makes lookups case-insensitive.
    // Unlike set, the key is not trimmed.
    return m_values.value(key.toLower(), def);
}

double Profile::number(const QString &key, double def) const
{
    bool ok = false;
    // An absent key, an empty value or text with a unit such as "45Hz" fails the conversion and
    // gives def.
    const double v = text(key).toDouble(&ok);
    return ok ? v : def;
}

int Profile::integer(const QString &key, int def) const
{
    bool ok = false;
    // A fractional text such as "1.5" is not an integer to toInt, so it gives def too.
    const int v = text(key).toInt(&ok);
    return ok ? v : def;
}

QString Profile::identity() const
{
    // has is true even for an empty "idn" value, which then gives an empty identity.
    if (has("idn"))
        return text("idn");
    return QStringLiteral("%1,%2,%3,%4").arg(text("maker"), text("model"), text("serial"),
                                             text("firmware"));
}

QStringList Profile::optionWords() const
{
    QStringList words;
    // Blank items between commas, as in "a, ,b", are left out.
    for (const QString &w : text("options").split(',', Qt::SkipEmptyParts))
        if (!w.trimmed().isEmpty())
            words << w.trimmed();
    return words;
}

double Profile::firmwareRevision() const
{
    // The first run of digits with an optional fraction: "REV1.70" gives 1.7 and "A.1.702" gives
    // 1.702.
    static const QRegularExpression number(QStringLiteral("(\\d+(\\.\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text(QStringLiteral("firmware")));
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}
