// What the document reports of the MIL-STD-704 windows share: the run's summary with its nominal
// supply, phase and revision, and a test group's boxes as caption and state bookmarks. Each step
// throws ReportError, which the writer's error trap hands to WordClosedError.
#pragma once

#include <QList>
#include <QString>

class QCheckBox;
struct FirmwareReportRec;

// Types the run summary (Bk102 to Bk503, see SummaryBookmarks), then the nominal supply (Bk105,
// Bk106: "115.0 V AC" and "400.0 Hz", or "28.0 V DC" and "DC" when the nominal frequency is 0),
// the selected phase (Bk114) and the selected revision (Bk504). An empty Status is stored back as
// "User Abort", empty user-data fields as one blank. A record before the window's first run has
// no nominal frequency: the summary is typed, then ReportError errTypeMismatch is thrown.
void FillRunSummary(FirmwareReportRec &record, const QString &phase, const QString &revision);

// Types the boxes of one test group: for box i, "Bk" captionBase + i gets its caption and ":",
// "Bk" stateBase + i "SELECTED" or "SKIPPED", when the window offers the box (its own hidden
// flag, whatever tab is shown; a disabled box is still offered); one blank in both otherwise.
void FillTestOptions(const QList<QCheckBox *> &boxes, int captionBase, int stateBase);
