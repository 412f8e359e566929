// The reports of the MIL-STD-704 revision A to F window's last run: its FirmwareReportRec, the
// selections and the EUT readouts the window shows at the time of printing, and the six test
// groups, as one printed page or as a document made from the power group's template.
#pragma once

class Ms704FirmwareTestWindow;
struct FirmwareReportRec;

// Prints the page on the default printer. Returns 0, or the error number after a failure, when
// the page ends at once and the window's status text says why (a record before the first run
// has no nominal frequency: the page stops under "TEST CONDITIONS:").
int PrintTextReport(Ms704FirmwareTestWindow &w, const FirmwareReportRec &record);

// Fills the selected power group's template (MS704F_<group>_Template.docx) and saves it under an
// "MS704_<group>-" name: the run summary, the EUT readouts of each test frequency of the group
// (TVF and SVF read each frequency's measurement file into the pages, then the selected one
// again), the waveform and current-spectrum graphs and the harmonic current tables of each phase
// of the group, the six test groups and the observations. The window's status text names each
// stage. Every failure (a missing bookmark, a record before the first run, a report folder that
// cannot be written) ends the report with "Error in function Print_MS704_Word of module
// frmMS704." and saves nothing; a missing measurement file is only reported, by the pages.
void Print_MS704_Word(Ms704FirmwareTestWindow &w);
