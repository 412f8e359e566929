// The calibration file (.cal) and the printed calibration coefficient report: the lines of
// each, the option labels they carry, and the reader that takes the coefficients back out of a
// file, field by field, through its anchor lines.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

#include "calibration/CalCoefficients.h"
#include "calibration/CalEquipment.h"

// What a file and a report say besides the source's identity and limits (read from the globals).
struct CalReportFacts {
    CalCoefficientSet coefficients;
    std::array<QString, 3> phaseNames;  // "1", "2", "3" or "A", "B", "C"
    float controllerTemperature = 0;    // degrees Celsius
    QString lastCalDate;
    CalEquipmentRec equipment;
    QString optionLabels;               // the "Installed Options: " labels
    QDateTime moment;                   // when the file or report is made
};

// The option labels of line 10 whose word the "*opt?" reply holds anywhere ("LANG,MODE,-704,").
QString OptionLabelsFromReply(const QString &reply);
// The option labels of the options whose flag is set in gOptions.
QString OptionLabelsFromFlags();

// The 73 lines of the file at path (without line ends); fields separated by one TAB.
QStringList CalFileLines(const CalReportFacts &facts, const QString &path);

// Writes lines to path as Windows-1252 text, each ended by CR LF, replacing the file in one step.
// False, with the reason, when it cannot be written.
bool WriteCalFile(const QString &path, const QStringList &lines, QString &error);

// The printed report: plain monospaced lines, each beginning at column 8 (seven blanks before
// it), columns and print zones counted from the line's first column.
QStringList CalReportLines(const CalReportFacts &facts);

// One field of the file split at its TABs: value is what follows the first TAB up to the next
// TAB, or that whole rest; third is what follows that next TAB, or the same rest. A field
// without a TAB gives itself for both. "Full Scale:" TAB "450": 450 and 450; "Curr AC Full
// Scale:" TAB "12.5" TAB "3.2": 12.5 and 3.2.
void SplitTabFields(const QString &text, QString &value, QString &third);

// What a file gives back.
struct CalFileContents {
    QString model;                      // the model of field 6, empty when it is no model line
    QString serial;                     // the serial number of field 7, likewise
    CalCoefficientSet coefficients;     // all three phases and the single-phase coefficient
    bool hasCalDate = false;            // the last-calibration-date line holds a TAB
    QString calDate;                    // the text after it
};

// Reads the file's bytes as a stream of comma-delimited fields and finds every value through
// its anchor lines. False, with the reason, when the text ends before the last-calibration-date
// line; out is then incomplete and must not be used.
bool ParseCalFile(const QByteArray &bytes, CalFileContents &out, QString &error);

// Finds the first coefficient text of contents that is not a plain decimal number within the
// single-precision range (into text); false when every one is.
bool FindUnsafeCoefficient(const CalFileContents &contents, QString &text);
