// The report class: holds a document report's template and report paths, and fills a
// test-report template whole (header and footer, the numbered text bookmarks, a table copied
// from a grid) for the dips and variations writer.
#pragma once

#include <QString>
#include <QStringList>

class ReportGrid;

class TestReportDocument {
public:
    QString save_name;      // full path of the report to save (from ReportFileName)
    QString template_doc;   // full path of the template (from TemplatePath)

    // Fills template_doc and saves it as save_name: header lines strArray[0] and [1], then
    // strArray[i] at bookmark "Bk<i + 100>" for i >= 2 (empty entries become one blank in the
    // caller's list; missing bookmarks are skipped), then the grid's table. Returns 0 when the
    // report was saved; on any other failure shows the general error message, writes nothing
    // and returns the error number.
    int gen_IECText(const ReportGrid &grdGrid, QStringList &strArray);

private:
    // Headings at "Bkh<c>", cells at "bkc<r><c>" for at most 32 rows; the table ends at the
    // first row whose first cell is empty, and silently at the first missing bookmark.
    void FillGridTable(const ReportGrid &grid);
};
