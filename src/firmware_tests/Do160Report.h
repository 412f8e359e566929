// The reports of a DO-160 section 16 run: the printed page and the document made from
// DO160Template.docx. Both read the run's record and what the window shows at the time of the
// report (Do160ReportView), so they run without a window.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <array>

#include "firmware_tests/Do160Tests.h"
#include "firmware_tests/FirmwareReportPage.h"

class ColumnPage;

// One test box as the report reads it.
struct Do160BoxView {
    QString caption;
    bool offered = true;        // the box is not hidden by the standard, group or output mode
    bool ticked = false;
};

// The window's controls at the time of the report.
struct Do160ReportView {
    int standard = STD_RTCA;
    QString standardCaption;    // of the selected optStandard
    QString phaseCaption;       // of the selected optPhase
    int group = 0;              // index of the selected optGroup
    int dcMode = 0;             // the steady state's output mode at the time of the report
    std::array<QString, 3> tabCaptions;             // "Normal State", "Emergency", "Abnormal"
    std::array<QList<Do160BoxView>, 3> sections;    // chkNormal, chkEmergency, chkAbnormal
    QString frequencyLevel;     // cmbFreq
    QString modulationDepth;    // cmbVMod
    QString interruption;       // cmbInt
    QString repeat;             // txtRepeat
    QString observations;
};

// The description of box k of section (0 normal, 1 emergency, 2 abnormal): its caption and ":",
// with the level of the frequency modulation, the depth of the voltage modulation (AC only) and
// the interruption with its repeat count before the ":".
QString Do160TestDescription(const Do160ReportView &view, int section, int k);

// The printed page: the heading lines, the test conditions, the three test sections with their
// offered boxes, and the observations. Stops after the "TEST CONDITIONS:" separator, with error
// 13, when the record's nominal frequency is no number (before the first run).
ReportPageError BuildDo160Page(const FirmwareReportRec &rec, const Do160ReportView &view, ColumnPage &page);

// Prints the page of rec on the station's printer; on a failure the status text says so.
// Returns the error number, 0 when the page printed.
int PrintDo160Report(const FirmwareReportRec &rec, const Do160ReportView &view,
                     const std::function<void(const QString &)> &showStatus);

// The bookmarks of the document report in the order they are filled, with their texts. Sets an
// empty Status to "User Abort" and the empty user-data fields of the map to one blank in rec.
QList<QPair<QString, QString>> Do160Bookmarks(FirmwareReportRec &rec, const Do160ReportView &view);

// The template of the document report: DO160Template.docx in the program's Reports folder.
QString Do160TemplatePath();

// The document report: templatePath filled and saved under a "DO160-" name. A failure (a
// missing bookmark among them) shows "Error in function Print_DO160_Word of module frmRTCA."
// with its description and writes no file.
void WriteDo160Document(FirmwareReportRec &rec, const Do160ReportView &view,
                        const QString &templatePath = Do160TemplatePath());
