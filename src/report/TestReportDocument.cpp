// Report class: filling a test-report template from a list of texts and a grid.
#include "report/TestReportDocument.h"

#include "report/ReportGrid.h"
#include "report/WordReport.h"

namespace {
constexpr int kFirstTextBookmark = 100;   // entry i goes to "Bk" + (i + 100)
constexpr int kMaxTableRows = 32;         // the templates' tables have 32 data rows
const QString kBlank = QStringLiteral(" ");
} // namespace

int TestReportDocument::gen_IECText(const ReportGrid &grdGrid, QStringList &strArray)
{
    try {
        OpenTemplate(template_doc);
        WriteHeaderFooter(strArray.value(0), strArray.value(1));
        for (qsizetype i = 2; i < strArray.size(); ++i) {
            if (strArray[i].isEmpty())
                strArray[i] = kBlank;
            FillBookmark(QStringLiteral("Bk%1").arg(i + kFirstTextBookmark), strArray[i],
                         MissingBookmark::Skip);
        }
        FillGridTable(grdGrid);
        DropUnfilledTableRows();
        SaveReport(save_name);
        CloseDocuments();
        return 0;
    } catch (const ReportError &e) {
        WordClosedError(QStringLiteral("genIECText"), QStringLiteral("rptTestReport"), e);
        return e.number();
    }
}

void TestReportDocument::FillGridTable(const ReportGrid &grid)
{
    // Any failure here ends the table where it stands; the report is still saved.
    try {
        const int rows = qMin(grid.MaxRows(), kMaxTableRows);
        for (int c = 1; c <= grid.MaxCols(); ++c)
            FillBookmark(QStringLiteral("Bkh%1").arg(c), grid.CellText(0, c));
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= grid.MaxCols(); ++c) {
                QString text = grid.CellText(r, c);
                if (c == 1 && text.isEmpty())
                    return;
                if (text.isEmpty())
                    text = kBlank;
                FillBookmark(QStringLiteral("bkc%1%2").arg(r).arg(c), text);
            }
        }
    } catch (const ReportError &) {
    }
}
