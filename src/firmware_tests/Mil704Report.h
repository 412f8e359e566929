// The reports of the MIL-STD-704 revision D to F window's last run (its FirmwareReportRec and
// the window's present selections): the one-page printed report, the refusal of the text-file
// form, and the document report made from the template MIL704Template.docx.
#pragma once

#include <QList>
#include <QString>

class Mil704FirmwareTestWindow;
struct FirmwareReportRec;

// Prints the one-page report on the default printer. Returns 0, or the error number after a
// failure, when the page ends at once and the window's status text says why.
int PrintTextReport(Mil704FirmwareTestWindow &w, const FirmwareReportRec &record);

// "Sorry, text file output in MIL-STD 704" / "mode not supported." in an information box.
void ShowTextReportNotSupported();

// Fills MIL704Template.docx from the record and the window and saves it under a "MIL704-" name.
// Every failure (a missing bookmark, a record before the first run) ends the report with
// "Error in function Print_MIL704_Word of module frmMil704." and saves nothing. Empty user-data
// fields and an empty status are stored back into the record as the report typed them.
void Print_MIL704_Word(Mil704FirmwareTestWindow &w);

// A test box as the reports list it: offered when the window does not hide it for the output or
// phase mode (whatever tab is shown), its present caption, and whether it is ticked.
struct Mil704BoxLine {
    bool offered = false;
    QString caption;
    bool ticked = false;
};
QList<Mil704BoxLine> Mil704BoxLines(const Mil704FirmwareTestWindow &w, int group);
