// Report class: a test-report template filled from a list of texts and a grid, read back from
// the saved file; missing bookmarks, long and short grids, and failures that write nothing.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "report/ReportGrid.h"
#include "report/TestReportDocument.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "support/DocxReader.h"
#include "support/FileBytes.h"

namespace {

// A grid as tests serve it: row 0 the headings, then the data rows.
class TableGrid : public ReportGrid {
public:
    QList<QStringList> rows;
    // The heading row is not counted: a heading and 10 data rows report 10, and an empty rows list
    // reports -1.
    int MaxRows() const override { return int(rows.size()) - 1; }
    // The width of the heading row sets the column count; no rows means no columns.
    int MaxCols() const override { return rows.isEmpty() ? 0 : int(rows[0].size()); }
    // Columns count from 1; value() answers empty text for any row or column outside the lists.
    QString CellText(int row, int col) const override { return rows.value(row).value(col - 1); }
};

// Builds a heading row and dataRows data rows whose first cell is the row number; row 3, for
// example, reads 3, 0.5, 0, 3, 10, 1.
TableGrid SequenceGrid(int dataRows)
{
    TableGrid g;
    g.rows.append({"Dip to % Unom", "Cycles", "Start Phase", "No. Dips", "Gap (s)", "Delay (s)"});
    for (int r = 1; r <= dataRows; ++r)
        g.rows.append({QString::number(r), "0.5", "0", "3", "10", "1"});
    return g;
}

// The dips writer's template: text bookmarks Bk102..Bk125 and a 32-row table of 6 columns,
// leaving out the bookmarks named in missing.
QString IecBody(const QStringList &missing)
{
    // A name listed in missing yields no bookmark, but its paragraph or table cell is still
    // written.
    auto mark = [&](const QString &name, int id) {
        if (missing.contains(name))
            return QString();
        // Start and end share one id with nothing between them, so each bookmark is empty until
        // filled.
        return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:bookmarkEnd w:id=\"%1\"/>")
            .arg(id).arg(name);
    };
    QString body;
    // One counter runs across all bookmarks so each id is unique: Bk102 to Bk125 take 1 to 24, the
    // headings 25 to 30, the cells 31 onward.
    int id = 1;
    for (int b = 102; b <= 125; ++b)
        body += QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Field %1: </w:t></w:r>%2</w:p>")
                    .arg(b).arg(mark(QStringLiteral("Bk%1").arg(b), id++));
    auto cell = [](const QString &content) {
        return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"1400\" w:type=\"dxa\"/></w:tcPr><w:p>%1</w:p></w:tc>")
            .arg(content);
    };
    body += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tr>";
    for (int c = 1; c <= 6; ++c)
        body += cell(mark(QStringLiteral("Bkh%1").arg(c), id++));
    body += "</w:tr>";
    for (int r = 1; r <= 32; ++r) {
        body += "<w:tr>";
        for (int c = 1; c <= 6; ++c)
            body += cell(mark(QStringLiteral("bkc%1%2").arg(r).arg(c), id++));
        body += "</w:tr>";
    }
    return body + "</w:tbl><w:p/>";
}

// Entries 0 and 1 are the two header lines, entries 2 to upperBound read "text i"; bookmark Bk1nn
// takes entry nn, so Bk107 gets "text 7", and with upperBound 1 no bookmark has a text.
QStringList Texts(int upperBound)
{
    QStringList t{"Orrelin", "Zq/Zr Series AC Power Source Test System"};
    for (int i = 2; i <= upperBound; ++i)
        t << QStringLiteral("text %1").arg(i);
    return t;
}

} // namespace

class TestRptTestReport : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    QString Path(const QString &name) const { return mDir.filePath(name); }

private slots:
    void init()
    {
        ResetShellGlobals();
        MsgBoxSeam::reset();
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)));
        // The report name is shared by every test row, so an earlier report must not be able to
        // satisfy this row's checks.
        QFile::remove(Path("report.docx"));
    }

    void cleanup() { ClockSeam::reset(); }

    void fills_data()
    {
        QTest::addColumn<QStringList>("missing");     // bookmarks the template lacks
        QTest::addColumn<int>("gridRows");
        QTest::addColumn<int>("upperBound");
        QTest::addColumn<int>("emptyRow");            // a data row whose first cell is empty, 0 none
        QTest::addColumn<int>("filledRows");          // table rows that must hold the grid's texts
        QTest::addColumn<int>("filledHeadings");
        // The table holds at most 32 data rows; a missing heading bookmark at column 3 leaves
        // headings 1 and 2 filled and no data rows; an empty first cell ends the data at the row
        // before it, so an empty row 4 leaves rows 1 to 3.
        QTest::newRow("all bookmarks, 10 rows") << QStringList() << 10 << 25 << 0 << 10 << 6;
        QTest::newRow("40 rows fill 1 to 32") << QStringList() << 40 << 25 << 0 << 32 << 6;
        QTest::newRow("missing Bk105 is skipped") << QStringList{"Bk105"} << 5 << 25 << 0 << 5 << 6;
        QTest::newRow("missing Bkh3 ends the table") << QStringList{"Bkh3"} << 5 << 25 << 0 << 0 << 2;
        QTest::newRow("empty first cell of row 1: headings only") << QStringList() << 5 << 25 << 1 << 0 << 6;
        QTest::newRow("empty first cell of row 4") << QStringList() << 8 << 25 << 4 << 3 << 6;
        QTest::newRow("upper bound 1: header, footer and table") << QStringList() << 3 << 1 << 0 << 3 << 6;
    }
    void fills()
    {
        QFETCH(QStringList, missing);
        QFETCH(int, gridRows);
        QFETCH(int, upperBound);
        QFETCH(int, emptyRow);
        QFETCH(int, filledRows);
        QFETCH(int, filledHeadings);
        QVERIFY(WriteTestTemplate(Path("iec.docx"), IecBody(missing)));
        TableGrid grid = SequenceGrid(gridRows);
        // Clearing the first cell of a data row marks where the written table must end.
        if (emptyRow)
            grid.rows[emptyRow][0].clear();
        QStringList texts = Texts(upperBound);

        TestReportDocument rpt;
        rpt.template_doc = Path("iec.docx");
        rpt.save_name = Path("report.docx");
        // 0 means success; any message box shown counts as a failure and its prompt becomes the
        // failure text.
        QCOMPARE(rpt.gen_IECText(grid, texts), 0);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        DocxReader r;
        QVERIFY2(r.open(Path("report.docx")), qPrintable(r.errorText()));
        // The first two texts form the header, joined by a vertical tab (a line break inside the
        // paragraph) and closed by the paragraph's CR; the footer carries the fixed clock's time,
        // month first.
        QCOMPARE(r.pageOneHeaderText(), QString("Orrelin\vZq/Zr Series AC Power Source Test System\r"));
        QCOMPARE(r.pageOneFooterText(), QString("Printed:\t03-03-2024 14:05:09\t{PAGE} of {NUMPAGES}\r"));
        for (int b = 102; b <= 125; ++b) {
            const QString name = QStringLiteral("Bk%1").arg(b);
            if (missing.contains(name))
                QVERIFY(!r.hasBookmark(name));
            else
                QCOMPARE(r.bookmarkText(name), b - 100 <= upperBound ? QStringLiteral("text %1").arg(b - 100) : QString(""));
        }
        for (int c = 1; c <= 6; ++c)
            if (!missing.contains(QStringLiteral("Bkh%1").arg(c)))
                QCOMPARE(r.bookmarkText(QStringLiteral("Bkh%1").arg(c)), c <= filledHeadings ? grid.rows[0][c - 1] : QString(""));
        for (int row = 1; row <= 32; ++row)
            for (int c = 1; c <= 6; ++c)
                QCOMPARE(r.bookmarkText(QStringLiteral("bkc%1%2").arg(row).arg(c)),
                         row <= filledRows ? grid.rows[row][c - 1] : QString(""));
    }

    void emptyTextsBecomeOneBlank()
    {
        QVERIFY(WriteTestTemplate(Path("iec.docx"), IecBody({})));
        TableGrid grid = SequenceGrid(2);
        // rows[1][3] is row 1 column 4, bookmark bkc14; rows[0][4] is heading 5, bookmark Bkh5.
        grid.rows[1][3].clear();      // an inner cell
        grid.rows[0][4].clear();      // a heading
        QStringList texts = Texts(25);
        texts[0].clear();             // header lines stay as they are
        texts[7].clear();
        TestReportDocument rpt;
        rpt.template_doc = Path("iec.docx");
        rpt.save_name = Path("report.docx");
        QCOMPARE(rpt.gen_IECText(grid, texts), 0);
        // gen_IECText changes the caller's list: the empty body text at entry 7 is now a single
        // space, while the header entry 0 stays empty.
        QCOMPARE(texts[7], QString(" "));
        QCOMPARE(texts[0], QString());

        DocxReader r;
        QVERIFY(r.open(Path("report.docx")));
        QCOMPARE(r.bookmarkText("Bk107"), QString(" "));
        // An empty data cell is written as one space, but an empty heading stays empty.
        QCOMPARE(r.bookmarkText("bkc14"), QString(" "));
        QCOMPARE(r.bookmarkText("Bkh5"), QString(""));
        QCOMPARE(r.bookmarkText("bkc15"), QString("10"));
        // With the first header line empty the header starts directly with the line break.
        QCOMPARE(r.pageOneHeaderText(), QString("\vZq/Zr Series AC Power Source Test System\r"));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QString>("templateFile");   // under the test folder
        QTest::addColumn<QByteArray>("content");     // empty: no template file
        QTest::addColumn<QString>("saveFolder");
        QTest::addColumn<QString>("description");
        // The first two rows change the template path; the missing-destination row uses the valid
        // template and only the save folder is wrong.
        QTest::newRow("missing template") << "none.docx" << QByteArray() << "" << "File not found";
        // The explicit length keeps all 13 bytes of the literal, embedded bytes included.
        QTest::newRow("damaged template") << "bad.docx" << QByteArray("PK\x03\x04 garbage", 13) << ""
                                          << "The document appears to be damaged and cannot be opened.";
        QTest::newRow("destination folder missing") << "iec.docx" << QByteArray() << "gone"
                                                    << "Path not found";
    }
    void failuresWriteNothing()
    {
        QFETCH(QString, templateFile);
        QFETCH(QByteArray, content);
        QFETCH(QString, saveFolder);
        QFETCH(QString, description);
        // A valid template always exists at iec.docx, so only the row's one fault can make the
        // call fail.
        QVERIFY(WriteTestTemplate(Path("iec.docx"), IecBody({})));
        if (!content.isEmpty())
            QVERIFY(WriteFileBytes(Path(templateFile), content));
        // Files present before the call; the same list afterwards proves nothing was written into
        // the folder.
        const QStringList before = QDir(mDir.path()).entryList(QDir::Files);
        const QString dest = saveFolder.isEmpty() ? mDir.path() : Path(saveFolder);

        TestReportDocument rpt;
        rpt.template_doc = Path(templateFile);
        rpt.save_name = dest + "/report.docx";
        TableGrid grid = SequenceGrid(3);
        QStringList texts = Texts(25);
        QVERIFY(rpt.gen_IECText(grid, texts) != 0);

        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().style, int(vbCritical));
        // The prompt names the function and module, then CR LF and the error's description.
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 "Error in function genIECText of module rptTestReport.\r\n" + description);
        QCOMPARE(QDir(mDir.path()).entryList(QDir::Files), before);
        // The missing save folder must not have been created.
        QVERIFY(!QFileInfo::exists(Path(saveFolder)) || saveFolder.isEmpty());
        // No document may stay open after the failure.
        QCOMPARE(ActiveReport(), nullptr);
    }
};

QTEST_MAIN(TestRptTestReport)
#include "tst_rpttestreport.moc"
