// The direct list file (.TRL): the list table with the editor's comment, repeat count, list
// selections, start phase, trigger source and stepping. Line 1 the comment, lines 2 to 6 the
// settings, line 7 the count of each list and lines 8 to 107 points 1 to 100 of lists 1 to 14.
#pragma once

#include <QString>
#include <array>

#include "transient/ListTable.h"

// The editor's settings as the file keeps them.
struct DirectListSettings {
    QString comment;
    double repeat = 1;                       // the repeat count (written rounded, 16-bit)
    std::array<int, 4> select{0, 1, 1, 1};   // Freq, Volt A, B, C: 1 ticked, 0 not
    std::array<int, 2> startPhase{-1, 0};    // "Start Randomly", "Start at:": -1 selected, 0 not
    float phaseAngle = 0;                    // start phase, degrees
    int trigSource = 0;                      // 0 Immediate, 1 ExtTrig, 2 GPIB GET
    int stepAuto = -1;                       // -1 "Auto" selected, 0 not
    int stepOnce = 0;                        // -1 "Once" selected, 0 not
};

// Writes settings and table to path (a temporary file renamed over it, so a failed save leaves
// the previous file whole). False, with the reason in error, when the repeat count does not fit
// its 16-bit field ("Overflow") or the file cannot be written.
bool SaveDirectListFile(const QString &path, const DirectListSettings &settings, const ListTable &table,
                        QString &error);

// Reads path. On success settings and table hold what the file says: an empty comment in the
// file gives an empty comment (the window then keeps its own), a trigger source outside 0..2
// gives 0, quoted points are texts, bare ones numbers, empty ones empty. False, with the reason
// in error and settings and table untouched, when the file cannot be read or a field is missing
// or does not fit.
bool LoadDirectListFile(const QString &path, DirectListSettings &settings, ListTable &table, QString &error);
