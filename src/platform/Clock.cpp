// Clock and random-number seam.
#include "platform/Clock.h"

#include <QLocale>
#include <QQueue>
#include <QRandomGenerator>
#include <optional>

namespace {

// An invalid moment, which is the default, means no clock is fixed, so CurrentDateTime falls
// through to the real clock.
struct ClockState {
    QDateTime fixed;
};

// RandomBelow takes scripted values first, then the seeded generator when one is set, and only
// then the global generator.
struct RandomState {
    QQueue<int> scripted;
    std::optional<QRandomGenerator> seeded;
};

// Function-local statics, built on first call, hold the seam state for the whole process and are
// shared by every caller.
ClockState &clockState()
{
    static ClockState s;
    return s;
}

RandomState &randomState()
{
    static RandomState s;
    return s;
}

} // namespace

QDateTime CurrentDateTime()
{
    const QDateTime &fixed = clockState().fixed;
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

int RandomBelow(int bound)
{
    // A bound of 0 or 1 answers 0 without taking a scripted value or drawing a number, so a script
    // is not used up by such calls.
    if (bound <= 1)
        return 0;
    RandomState &r = randomState();
    if (!r.scripted.isEmpty()) {
        // C++ % keeps the sign of the left side, so a negative scripted value is moved into range:
        // -7 with bound 5 gives -2, then 3.
        const int v = r.scripted.dequeue() % bound;
        return v < 0 ? v + bound : v;
    }
    if (r.seeded)
        return static_cast<int>(r.seeded->bounded(static_cast<quint32>(bound)));
    return static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(bound)));
}

namespace ClockSeam {
void setFixed(const QDateTime &moment) { clockState().fixed = moment; }
void reset() { clockState().fixed = QDateTime(); }
} // namespace ClockSeam

namespace RandomSeam {
void script(const QList<int> &values)
{
    for (int v : values)
        randomState().scripted.enqueue(v);
}
// emplace replaces any earlier generator, so seeding again restarts the sequence from the new
// seed.
void seed(quint32 seed) { randomState().seeded.emplace(seed); }
void reset()
{
    randomState().scripted.clear();
    randomState().seeded.reset();
}
} // namespace RandomSeam

// ---------------------------------------------------------------------------------------------
// Texts of a moment
// ---------------------------------------------------------------------------------------------

QString LongTimeText(const QTime &time)
{
    // Qt's long format names the time zone in its "t" fields (outside quoted text): dropped.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Each quote toggles quoting and is kept. An unquoted 't' is dropped together with the blanks
    // just before it, so "HH:mm:ss t" becomes "HH:mm:ss". trimmed() clears the blanks left when
    // 't' came first.
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t')) {
            while (kept.endsWith(QLatin1Char(' ')))
                kept.chop(1);
            continue;
        }
        kept += ch;
    }
    return QLocale().toString(time, kept.trimmed());
}

QString LongDateTimeText(const QDateTime &moment)
{
    return QLocale().toString(moment.date(), QLocale::LongFormat) + QLatin1Char(' ') + LongTimeText(moment.time());
}
