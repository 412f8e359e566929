// What the IEC 61000-4-11 window hands its report writers: the report record IECReportRec, and
// the text-file writer. The printed and document writers of the same record come later.
#pragma once

#include <QString>

class ReportGrid;

// The report of one IEC test run, in the order the writers and the window know it.
struct IECReportRec {
    QString Header1;
    QString Header2;
    QString Title;
    QString TestFile;        // path of the test file, or one blank; writers keep its file name only
    QString TestType;
    QString NominalVoltage;
    QString NominalFreq;
    QString Result;          // "PASS", "FAIL" or "NONE, User abort"
    QString EUT;
    QString TestedBy;
    QString Comment;
    QString Site;
    QString Temperature;
    QString Humidity;
    QString Pressure;
    QString Observations;    // may hold several lines
    QString StartTime;
    QString EndTime;         // "NONE" (or empty) for a run that did not end
    QString Spare1;
    QString PeakInrush;      // result of the peak inrush pre-test, or empty
    QString Spare2;
    QString Spare3;
    qint16 QswUsed = 0;      // non-zero when the electronic output switch was used
};

// The end-time line's label: aborted when EndTime occurs within "NONE" (so "NONE" and an empty
// text), completed otherwise. Result is not consulted.
bool IECRunAborted(const IECReportRec &rec);

// Writes the text report of rec and grid to path (created or replaced, Windows-1252, CR LF),
// keeping only the file name in rec.TestFile. Returns 0, or the error number after an
// information box with its description; a failed write leaves no file behind and an existing
// file as it was.
int WriteIECTextReport(const ReportGrid &grid, IECReportRec &rec, const QString &path);
