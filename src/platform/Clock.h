// The time of day and the random numbers that reports, logs and file names are made from.
// Everything that prints a date or draws a number asks here, so a test can fix the clock and
// script the draws; the program itself never sets either seam.
#pragma once

#include <QDateTime>
#include <QList>

// The present local date and time; under ClockSeam::setFixed, the fixed moment.
QDateTime CurrentDateTime();

// The user's long time format, without the time-zone field that Qt's long format adds and the
// station's texts have never carried.
QString LongTimeText(const QTime &time);

// The user's long date, one blank and the long time above: how reports stamp a moment.
QString LongDateTimeText(const QDateTime &moment);

// A whole number drawn evenly from 0 to bound - 1 (bound >= 1); under RandomSeam, the scripted
// or seeded draw.
int RandomBelow(int bound);

namespace ClockSeam {
// CurrentDateTime returns moment until reset (an invalid moment also resets).
void setFixed(const QDateTime &moment);
void reset();
}

namespace RandomSeam {
// The next draws of RandomBelow return these values in order (each taken modulo its bound);
// after them, draws come from the generator again.
void script(const QList<int> &values);
// Makes every later draw reproducible: the generator restarts from seed.
void seed(quint32 seed);
// Back to draws from the system's generator, with no script left.
void reset();
}
