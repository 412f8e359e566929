// What the IEC 61000-4-11 window hands its report writers: the report record IECReportRec, and
// the three writers of it: the printed grid, the text file and the document report.
#pragma once

#include <QString>

class ReportGrid;
class SpreadGrid;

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

// Prints grid (its cells that hold data, with row and column headings) on the station's printer,
// portrait, under the report's header block on every page and with the observations, the maker
// and "Page #n" in the footer; margins one inch top and bottom, half an inch left and right.
// Keeps only the file name in rec.TestFile. A failure to print is said in an information box;
// Cancel in the abort box ends the print silently.
void PrintIECReport(SpreadGrid &grid, IECReportRec &rec);

// Fills the template that rec.Title chooses ("4-11": IEC411Template.docx, "4-14":
// IEC414Template.docx, else IEC428Template.docx, from the program's Reports folder) with rec and
// the grid's table and saves it under the report name (prefix "IEC411-" and so on). A TestFile
// over 60 characters is kept in rec as "..." and its last 60. A report whose name was not given
// is not written; failures are said by the report class.
void WriteIECWordReport(const ReportGrid &grid, IECReportRec &rec);

// Asks the operator "Is the equipment under test still functional?" (Yes, No and Help, under
// title); the Help topic follows the part of the standard that title names ("4-11", "4-14",
// "4-17", "4-27", "4-28", "4-29"). Returns "PASS" for Yes and "FAIL" for No.
QString AskEutFunctional(const QString &title);
// The help topic of that question for title; 0 when title names none of the parts.
int EutFunctionalHelpContext(const QString &title);
