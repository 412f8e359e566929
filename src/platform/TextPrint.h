// Printed listings of plain monospaced lines (macro listings, text reports): the station's
// "Courier New" with its metric twin Liberation Mono where that font is missing, lines placed
// at character columns, a new page when one is full.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// The listing font at points: "Courier New", else Liberation Mono (same metrics), else any
// monospaced font.
QFont ListingFont(double points);

struct TextPrintLook {
    double points = 10;
    int indentColumns = 0;      // blanks' width between the printable area's left and each line
};

// Prints lines as one job on printer, each at the same indent, page after page; a tab goes on to
// the next stop of eight columns. A listing whose longest line would run past the right margin
// is printed in a smaller size (down to 5 points) that fits. False with the reason in error when
// the printer cannot be opened.
bool PrintTextLines(QPrinter &printer, const QStringList &lines, const TextPrintLook &look, QString &error);

// Starts painting on printer (the start of every printed text job). False with the reason in
// error when the printer cannot be opened.
bool BeginTextPrint(QPainter &painter, QPrinter &printer, QString &error);
