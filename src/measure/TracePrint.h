// The waveform display's table printout: two title lines, the column headings, and rows of four
// samples ("0000  -141.421 | 0001 ..."). After the 58th row a new page starts with the headings
// again; later pages follow as the page fills.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

class QPrinter;

constexpr int kFirstPageRows = 58;

// "Waveform Data : <title> @ <frequency> Hz" and "<manufacturer> - Acquisition Date : <time>".
QStringList TraceTableTitle(const QString &title, float frequency, const QString &manufacturer,
                            const QString &time);
// The two heading lines of the four columns.
QStringList TraceTableHeadings();
// One row for each k = 0, 4, 8, ... below count: samples k to k + 3 of values (0 past its end).
QStringList TraceTableRows(std::span<const float> values, int count);

// Prints the title, headings and rows on printer (not printing yet). False with the reason in
// error when the printer cannot be opened.
bool PrintTraceTable(QPrinter &printer, const QStringList &title, const QStringList &rows, QString &error);
