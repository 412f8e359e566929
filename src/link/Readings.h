// What the station takes as a reading of the source's meter. Every window that shows, judges,
// logs or files a measured value reads it through these routines, so that a reply the source did
// not really give (nothing, garbage, SCPI's "not a number", a value no such source can produce)
// is no reading everywhere, and is never shown, judged or filed as a number.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class SourcePollWatch;

// What a reading measures: each kind has its own range of values a source can give.
enum class Measured {
    Voltage,       // V: RMS, peak or DC (DC may be negative)
    Current,       // A: RMS, DC, peak and inrush (DC may be negative)
    Power,         // W, VA or var (negative on a load that feeds back)
    Frequency,     // Hz, 0 and above (0 in DC mode)
    PowerFactor,   // -1 to 1
    PhaseAngle,    // degrees, -360 to 360
    Percent,       // distortion, unbalance, a harmonic's share: 0 to 1000 %
    CrestFactor,   // 0 to 1000
};

// The largest magnitude of a reading of this kind that the connected model can give: ten times
// its voltage range (the largest of its ranges), its current limit, its power or its frequency
// maximum, as the model defaults or the limits read from the source have them; fixed bounds for
// the kinds that have one (power factor, angle, percent, crest factor). Until limits are known,
// those of the largest model in the table.
double ReadingCeiling(Measured kind);

// A value of this kind that a source could have given: finite, not SCPI's "not a number"
// (9.91e37) or infinity (9.9e37), inside the kind's range and within ReadingCeiling.
bool IsPossibleReading(double value, Measured kind);

// The reading a reply holds: its leading number, when the reply is text a source sends, the
// number stands alone or ends at a separator (a comma, semicolon or blank) and is possible for
// the kind. No value for no reply, garbage, a number run into other characters, or a value no
// source gives.
std::optional<double> ReadingFromReply(const QString &reply, Measured kind);

// The readings of a list reply ("0.01,5.00,0.02,..."), one a comma-separated field, as a
// spectrum or a series comes: every field a number that stands alone (blanks around it aside)
// and is possible for the kind. No value for no reply, garbage, an empty field, or any field
// that is no such reading: a list with one invented value in it is no reading as a whole.
std::optional<QList<double>> ReadingListFromReply(const QString &reply, Measured kind);

// Asks the source for one reading (unit 0, timeoutSeconds as QuerySource takes it) and reads
// the reply as ReadingFromReply does.
std::optional<double> QueryReading(const QString &query, Measured kind, int timeoutSeconds = 2);
// The same on unit (a source made of several units answers each phase on its own).
std::optional<double> QueryReading(int unit, const QString &query, Measured kind, int timeoutSeconds);

// One reading of a run whose polls watch counts: nothing is asked once the run has given up;
// otherwise a reading that did not come (or a link that went) counts as an unanswered poll and
// one that came ends a row of them. A reply that came but is no reading counts as unanswered
// too, but the watch keeps that the source replied (SourcePollWatch::SourceReplied).
std::optional<double> QueryRunReading(SourcePollWatch &watch, int unit, const QString &query, Measured kind,
                                      int timeoutSeconds);

// The text a window shows in place of a reading that did not come.
inline const QString kNoReadingShown = QStringLiteral("---");

// "No reading of <what> came from the source." for a window's status or message: <what> names
// the reading as the window shows it ("the voltage of phase A").
QString NoReadingText(const QString &what);
