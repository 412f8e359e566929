// The printed report of the MIL-STD-704 revision A to F window's last run: its FirmwareReportRec,
// the selections and the EUT readouts the window shows at the time of printing, and the six
// test groups, on one page.
#pragma once

class frmMS704;
struct FirmwareReportRec;

// Prints the page on the default printer. Returns 0, or the error number after a failure, when
// the page ends at once and the window's status text says why (a record before the first run
// has no nominal frequency: the page stops under "TEST CONDITIONS:").
int PrintTextReport(frmMS704 &w, const FirmwareReportRec &record);
