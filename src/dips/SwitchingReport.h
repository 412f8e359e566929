// The switching-transient window's report: its record, filled when a run starts, and the
// document made from the template of the selected figure or table, with the run's settings,
// the permutation grid and one preview graph per row.
#pragma once

#include <QString>

class SwitchingTransientWindow;

// What the report says of a run; every field is a text.
struct SwitchingReportRec {
    QString Header1;
    QString Header2;
    QString Title;
    QString TestFile;
    QString TestType;
    QString Voltage;        // shortest text of the value, the system's decimal character
    QString Frequency;      // "0" for DC and unknown modes
    QString Result;         // "Test completed", "User Abort"
    QString EUT;
    QString TestedBy;
    QString Comment;
    QString Site;
    QString Temperature;
    QString Humidity;
    QString Pressure;
    QString StartTime;
    QString EndTime;
    QString Phases;         // "ABC", "AC", ...
    QString Selection;
};

// The template and report-name prefix of table index 0..3 (Figure A, Tables 1.1, 1.2 and 2).
QString SwitchingTemplateName(int table);
QString SwitchingReportPrefix(int table);

// Writes the document report of the window's last run (its record, grid, F1 and F2, preview of
// each row) into the report folder. Failures are shown; a step that fails is skipped. Returns
// what the status bar says once the report is over: "Report saved as " and the file written,
// or "No report written.".
QString Print_ABD100_Word(SwitchingTransientWindow &w);
