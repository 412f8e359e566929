// The printed and document IEC 61000-4-11 reports, from a fixture sequence grid and record: the
// printout's header block, footer and pages (record and PDF), a print with no printer, the
// template chosen by the title, and every bookmark of the document read back from the file.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/IEC_Shared.h"
#include "report/SpreadReportGrid.h"
#include "station/Globals.h"
#include "support/DocxReader.h"
#include "support/IECReportFixture.h"
#include "support/PdfText.h"

namespace {

// The six column headings of grid row 0. They come back as the printed heading row and as the
// document's Bkh1 to Bkh6.
const QStringList kHeadings = {"Dip to % Unom", "Cycles", "Start Phase", "No. Dips", "Gap (s)", "Delay (s)"};

// The fixture run with slashes in its comment (text, never print codes) and observations that
// end their lines with CR LF and with LF alone.
IECReportRec Record()
{
    // The shared fixture record, with only the comment and the observations replaced.
    IECReportRec r = IECFixtureRecord();
    r.Comment = QStringLiteral("Supply 230/50 /n as typed");
    r.Observations = QStringLiteral("Observations:\r\nEUT reset at step 2\nno damage");
    return r;
}

} // namespace

class TestIECReports : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Recreated in init and removed in cleanup, so each test starts with an empty report folder.
    // wordTemplateByTitle relies on this when it compares the whole folder listing to one file.
    std::unique_ptr<QTemporaryDir> reports;   // the report folder of the document reports
    // Created in init and deleted in cleanup; each test gets a fresh grid.
    SpreadGrid *grid = nullptr;

    QString Pdf() const { return dir.filePath(QStringLiteral("iec.pdf")); }

    // The dips grid of the window: 100 rows of six columns, the first rows filled.
    void FillGrid(int filledRows)
    {
        // SetText takes the column first, then the row. Row 0 holds the headings and column 0 is
        // left unset.
        grid->SetMaxCols(6);
        grid->SetMaxRows(100);
        for (int c = 1; c <= 6; ++c)
            grid->SetText(c, 0, kHeadings[c - 1]);
        for (int r = 1; r <= filledRows; ++r) {
            // Odd rows dip to 40 and even rows to 70. Row 1 gives "40" (bkc11) and row 4 gives
            // "70" (bkc41).
            const QStringList cells = {QString::number(r % 2 ? 40 : 70), "10.0", "90.00", "3", "10", "5"};
            for (int c = 1; c <= 6; ++c)
                grid->SetText(c, r, cells[c - 1]);
        }
    }

    // The document report, saved under the numbered name that draw gives.
    void WriteWord(IECReportRec &rec, int draw)
    {
        // The scripted random draw sets the number in the saved name: draw 7 gives
        // IEC411-000007.docx and draw 42 gives IEC411-000042.docx.
        RandomSeam::script({draw});
        // The writer reads the window's grid through SpreadReportGrid, whose reading rules
        // spreadGridAsReportGrid checks.
        WriteIECWordReport(SpreadReportGrid(*grid), rec);
    }

    // Only the left text of each print line, for comparing whole header and footer blocks.
    static QStringList Lefts(const QList<PrintLine> &lines)
    {
        QStringList l;
        for (const PrintLine &line : lines)
            l << line.left;
        return l;
    }

private slots:
    // Every test starts from the same globals, seams, clock and an empty report folder.
    void init()
    {
        ResetShellGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        GridPrintSeam::reset();
        // A fixed clock makes the print date 03-07-2026 14:05:09 in every report checked below.
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
        gProgramTitle = QStringLiteral("Tarvo");
        gVersionText = QStringLiteral("1.2.3");
        gManufacturer = QStringLiteral("Orrelin");
        reports = std::make_unique<QTemporaryDir>();
        gReportFolder = reports->path();
        // With naming choice 1 the document reports are saved under a numbered name, which the
        // tests predict from the random draw.
        gReportAutoName = 1;
        grid = new SpreadGrid;
        // A dot as the decimal character makes a number cell read "0.5" whatever the machine's
        // locale.
        grid->SetDecimalChar(u'.');
    }

    // The grid and report folder are freed, and the clock and random seams are reset so they
    // cannot leak into other test classes.
    void cleanup()
    {
        delete grid;
        grid = nullptr;
        reports.reset();
        ClockSeam::reset();
        RandomSeam::reset();
    }

    // ------------------------------------------------------------------------------------------
    // The printout
    // ------------------------------------------------------------------------------------------

    void printedReport_data()
    {
        // Each row gives the switch flag, the inrush text and the end time, together with the end
        // line the header must show.
        QTest::addColumn<int>("qswUsed");
        QTest::addColumn<QString>("peakInrush");
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("endLine");
        QTest::newRow("no switch, no inrush, completed") << 0 << "" << "end" << "  Time test completed  = end";
        QTest::newRow("switch and inrush, aborted")
            << 1 << "Peak inrush current is OK, 12.5 Amps" << "NONE" << "  Time test aborted    = NONE";
        QTest::newRow("stopped run with its time") << 0 << "" << "7 March 2026 14:05:09"
                                                   << "  Time test completed  = 7 March 2026 14:05:09";
    }
    void printedReport()
    {
        QFETCH(int, qswUsed);
        QFETCH(QString, peakInrush);
        QFETCH(QString, endTime);
        QFETCH(QString, endLine);
        FillGrid(25);
        IECReportRec rec = Record();
        rec.QswUsed = qint16(qswUsed);
        rec.PeakInrush = peakInrush;
        rec.EndTime = endTime;
        // An end time of NONE marks an aborted run: the end line reads "aborted" and this result
        // text is printed after IEC TEST RESULT.
        if (endTime == QLatin1String("NONE"))
            rec.Result = QStringLiteral("NONE, User abort");
        // A queued print file lets the seam's printer write the job to this PDF.
        // printWithoutPrinterSaysWhy queues none.
        FileDialogSeam::printFiles().enqueue(Pdf());
        PrintIECReport(*grid, rec);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // PrintIECReport replaces rec.TestFile with the text it prints, here dips.411.
        QCOMPARE(rec.TestFile, QStringLiteral("dips.411"));

        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const GridPrintJob &job = GridPrintSeam::jobs().first();
        // The job name is the program title followed directly by the report title.
        QCOMPARE(job.jobName, QStringLiteral("TarvoEN 61000-4-11 Test Report"));
        QCOMPARE(job.abortMessage, QStringLiteral("Printing EN 61000-4-11 Test Report - Click Cancel to quit"));
        QCOMPARE(job.settings.marginTop, 1440);
        QCOMPARE(job.settings.marginBottom, 1440);
        QCOMPARE(job.settings.marginLeft, 720);
        QCOMPARE(job.settings.marginRight, 720);
        QCOMPARE(job.settings.orientation, QPageLayout::Portrait);

        // The rules under the title and the section headings are 62 characters of = or -.
        const QString eq(62, u'='), dash(62, u'-');
        QStringList header = {"Orbit Labs", "EMC department", eq, "EN 61000-4-11 Test Report", eq, "",
                              "  Report Print Date = 03-07-2026 14:05:09", "  Program version    = Tarvo; 1.2.3", "",
                              " IEC TEST RESULT        = " + rec.Result, dash,
                              "  Time test started        = start", endLine,
                              "  Selected test file        = dips.411",
                              "  Selected test type      = Voltage dips test",
                              "  Test operator             = Test department",
                              "  Test site                    = Bay 2", "", "TEST CONDITIONS:", dash,
                              "  Nominal voltage (Un)  = 230 Vrms.", "  Nominal freq. (Fn)       = 50 Hz."};
        // The switch line appears only when the switch was used.
        if (qswUsed)
            header << "  Electronic Output Switch option used.";
        header << "  Ambient Temperature = 25 \u00B0C" << "  Relative Humidity        = 40 %"
               << "  Pressure                     = 1013 hPa" << dash << "  Equipment under test description: "
               << "  PSU-12" << "  User comment regarding this test: " << "  Supply 230/50 /n as typed";
        // The two inrush lines appear only when there is an inrush text.
        if (!peakInrush.isEmpty())
            header << "  Peak inrush current test: " << "  " + peakInrush;
        header << "" << "TEST PARAMETERS:" << dash;
        // The date follows the test machine's locale short format, so it is built the same way
        // here and not written out as fixed text.
        const QString printedOn = "Orrelin - Printed on: " + QLocale().toString(QDate(2026, 3, 7), QLocale::ShortFormat)
                                  + " " + LongTimeText(QTime(14, 5, 9));

        // Every page: the whole header block, the observations a line each, then the maker's line
        // with the page number at the right; the data rows run over the pages in order.
        QVERIFY(job.pages.size() >= 2);
        // Collects the data row numbers page by page to check they cover rows 1 to 25 in order.
        QList<int> rows;
        for (const GridPrintPage &page : job.pages) {
            QCOMPARE(Lefts(page.header), header);
            QCOMPARE(Lefts(page.footer),
                     (QStringList{"Observations:", "EUT reset at step 2", "no damage", "", "", printedOn}));
            QCOMPARE(page.footer.last().right, QStringLiteral("Page #%1").arg(page.number));
            // Every page starts again with heading row 0 and prints columns 0 to 6. Column 0
            // carries the row number, "25" on the last row.
            QCOMPARE(page.rows.first(), 0);
            QCOMPARE(page.cols, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
            QCOMPARE(page.cells.first().mid(1), kHeadings);
            rows += page.rows.mid(1);
        }
        // The grid has 100 rows, but only the 25 filled ones are printed.
        QCOMPARE(rows.size(), 25);   // rows 26 to 100 hold nothing
        QCOMPARE(rows.last(), 25);
        // Row 25 is odd, so its dip is 40.
        QCOMPARE(job.pages.last().cells.last(), (QStringList{"25", "40", "10.0", "90.00", "3", "10", "5"}));

        const QStringList pdf = PdfPageTexts(Pdf());
        // The PDF must have exactly as many pages as the recorded job.
        QCOMPARE(pdf.size(), job.pages.size());
        for (int i = 0; i < pdf.size(); ++i) {
            QVERIFY2(pdf[i].contains("IEC TEST RESULT") && pdf[i].contains("TEST PARAMETERS:"), qPrintable(pdf[i]));
            QVERIFY(pdf[i].contains("EUT reset at step 2"));
            // Ties the maker's line to its own page number on the same printed page.
            QVERIFY(pdf[i].contains(QRegularExpression(QStringLiteral("Orrelin - Printed on: .* +Page #%1").arg(i + 1))));
            QCOMPARE(pdf[i].contains("Electronic Output Switch option used."), qswUsed != 0);
            QCOMPARE(pdf[i].contains("Peak inrush current test:"), !peakInrush.isEmpty());
        }
        QVERIFY(pdf.first().contains(QRegularExpression(QStringLiteral("\\b1 +40 +10.0 +90.00 +3 +10 +5\\b"))));
    }

    void printWithoutPrinterSaysWhy()
    {
        FillGrid(3);
        IECReportRec rec = Record();
        // With no print file queued no printer is available. This gives one information message
        // and no job.
        PrintIECReport(*grid, rec);   // no print file queued: the seam's printer cannot be had
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QVERIFY(!MsgBoxSeam::lastPrompt().isEmpty());
        QVERIFY(GridPrintSeam::jobs().isEmpty());
    }

    // ------------------------------------------------------------------------------------------
    // The document report
    // ------------------------------------------------------------------------------------------

    void wordTemplateByTitle_data()
    {
        // The title picks the template regardless of case: a title containing "4-11" gives IEC411
        // and one containing "4-14" gives IEC414. A title containing both gives IEC411 even when
        // "4-14" comes first, so the order of the checks decides. Any other title gives IEC428.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");      // the report's name in the report folder
        QTest::addColumn<QString>("standard");  // what only that template says
        QTest::newRow("4-11") << "EN 61000-4-11 Test Report" << "IEC411-000007.docx" << "IEC 61000-4-11:";
        QTest::newRow("4-11 in capitals") << "EN 61000-4-11 TEST REPORT" << "IEC411-000007.docx" << "IEC 61000-4-11:";
        QTest::newRow("4-14") << "en 61000-4-14 test report" << "IEC414-000007.docx" << "IEC 61000-4-14:";
        QTest::newRow("both: 4-11 first") << "4-14 after 4-11" << "IEC411-000007.docx" << "IEC 61000-4-11:";
        QTest::newRow("neither") << "Frequency variation report" << "IEC428-000007.docx" << "IEC 61000-4-28:";
    }
    void wordTemplateByTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, file);
        QFETCH(QString, standard);
        FillGrid(2);
        IECReportRec rec = Record();
        rec.Title = title;
        WriteWord(rec, 7);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // The report folder holds exactly one file, with the template's prefix and the drawn
        // number.
        QCOMPARE(QDir(reports->path()).entryList(QDir::Files), QStringList{file});
        DocxReader r;
        QVERIFY2(r.open(reports->filePath(file)), qPrintable(r.errorText()));
        QVERIFY(r.bodyText().contains(standard));
        QCOMPARE(r.bookmarkText("Bk102"), title);
    }

    void wordReportFields_data()
    {
        QTest::addColumn<QString>("testFile");
        QTest::addColumn<int>("qswUsed");
        QTest::addColumn<QString>("peakInrush");
        QTest::addColumn<QString>("shownFile");
        QTest::addColumn<QString>("qswText");
        QTest::addColumn<QString>("inrushLine");
        // "/tests/" (7 characters), 49 d's and ".411" (4) make 60. With one more leading slash the
        // path has 61 characters and is shown as "..." plus its last 60. A path of exactly 60
        // characters is shown whole.
        const QString last60 = "/tests/" + QString(49, u'd') + ".411";   // 60 characters
        QTest::newRow("61-character path, switch not used, inrush")
            << "/" + last60 << 0 << "Peak inrush current is OK, 12.5 Amps" << "..." + last60
            << "Electronic Output Switch (QSW) option not used"
            << "Peak inrush current test: \tPeak inrush current is OK, 12.5 Amps";
        // With no inrush text, Bk119 holds a single blank, as other unfilled bookmarks do.
        QTest::newRow("60-character path, switch used, no inrush")
            << last60 << 1 << "" << last60 << "Electronic Output Switch (QSW) option used" << " ";
    }
    void wordReportFields()
    {
        QFETCH(QString, testFile);
        QFETCH(int, qswUsed);
        QFETCH(QString, peakInrush);
        QFETCH(QString, shownFile);
        QFETCH(QString, qswText);
        QFETCH(QString, inrushLine);
        FillGrid(40);
        // The three cell edits below are checked by Bkh2, bkc23 and the parameter row count.
        grid->SetText(2, 0, QString(""));        // an empty heading types nothing
        grid->SetText(3, 2, QString());          // an empty inner cell types one blank
        // With column 1 of row 5 empty, only rows 1 to 4 become table rows, although 40 rows are
        // filled.
        grid->SetText(1, 5, QString());          // the table ends at row 5
        IECReportRec rec = Record();
        rec.TestFile = testFile;
        rec.QswUsed = qint16(qswUsed);
        rec.PeakInrush = peakInrush;
        WriteWord(rec, 42);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // Writing the report rewrites rec.TestFile to the shown form of the path, as Bk103 shows.
        QCOMPARE(rec.TestFile, shownFile);

        DocxReader r;
        QVERIFY2(r.open(reports->filePath("IEC411-000042.docx")), qPrintable(r.errorText()));
        // Lines of a bookmark or header are joined with \v and a paragraph ends with \r. Bk111
        // shows the record's CR LF and bare LF both becoming \v.
        QCOMPARE(r.pageOneHeaderText(), QString("Orbit Labs\vEMC department\r"));
        QCOMPARE(r.pageOneFooterText(), QString("Printed:\t03-07-2026 14:05:09\t{PAGE} of {NUMPAGES}\r"));
        const QHash<QString, QString> expected = {
            {"Bk102", "EN 61000-4-11 Test Report"}, {"Bk103", shownFile}, {"Bk104", "Voltage dips test"},
            {"Bk105", "230"}, {"Bk106", "50"}, {"Bk107", "PASS"}, {"Bk108", "PSU-12"},
            {"Bk109", "Test department"}, {"Bk110", "Supply 230/50 /n as typed"},
            {"Bk111", "Observations:\vEUT reset at step 2\vno damage"}, {"Bk112", "start"}, {"Bk113", "end"},
            {"Bk114", " "}, {"Bk115", peakInrush.isEmpty() ? " " : peakInrush}, {"Bk116", " "}, {"Bk117", " "},
            {"Bk118", qswText}, {"Bk119", inrushLine}, {"Bk120", "03-07-2026 14:05:09"},
            {"Bk121", "Tarvo, version 1.2.3"}, {"Bk122", "Bay 2"}, {"Bk123", "25 \u00B0C"},
            {"Bk124", "40 %"}, {"Bk125", "1013 hPa"}};
        // Each of Bk102 to Bk125 is compared, so a bookmark left unfilled or given extra text
        // fails.
        for (int b = 102; b <= 125; ++b) {
            const QString name = QStringLiteral("Bk%1").arg(b);
            QCOMPARE(r.bookmarkText(name), expected.value(name));
        }
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(r.bookmarkText(QStringLiteral("Bkh%1").arg(c)), c == 2 ? QString("") : kHeadings[c - 1]);
        // Cell bookmarks are named by row, then column: bkc26 is row 2, column 6, and bkc23 is the
        // emptied cell, holding one blank.
        QCOMPARE(r.bookmarkText("bkc11"), QString("40"));
        QCOMPARE(r.bookmarkText("bkc26"), QString("5"));
        QCOMPARE(r.bookmarkText("bkc23"), QString(" "));
        QCOMPARE(r.bookmarkText("bkc41"), QString("70"));
        // The parameter table: its heading row and the four rows of the grid, no padding rows.
        for (int row = 5; row <= 32; ++row)
            for (int c = 1; c <= 6; ++c)
                QVERIFY(!r.hasBookmark(QStringLiteral("bkc%1%2").arg(row).arg(c)));
        // The parameter table is the one whose first cell is the first heading. Its 5 rows are the
        // heading row and grid rows 1 to 4.
        int parameterRows = 0;
        for (const DocxReader::Table &t : r.tables())
            if (!t.isEmpty() && t[0].value(0) == kHeadings[0])
                parameterRows = int(t.size());
        QCOMPARE(parameterRows, 5);
    }

    // Every shipped IEC template holds every bookmark the writer fills.
    void templatesHoldEveryBookmark()
    {
        // Each template is opened from the build's Reports folder.
        for (const QString name : {"IEC411Template", "IEC414Template", "IEC428Template"}) {
            DocxReader r;
            QVERIFY2(r.open(QStringLiteral(TARVO_BIN_DIR "/Reports/") + name + ".docx"), qPrintable(name));
            QStringList wanted;
            for (int b = 102; b <= 125; ++b)
                wanted << QStringLiteral("Bk%1").arg(b);
            for (int c = 1; c <= 6; ++c) {
                wanted << QStringLiteral("Bkh%1").arg(c);
                for (int row = 1; row <= 32; ++row)
                    wanted << QStringLiteral("bkc%1%2").arg(row).arg(c);
            }
            for (const QString &b : wanted)
                QVERIFY2(r.hasBookmark(b), qPrintable(name + ": " + b));
            // An equal count means no extra bookmarks: 24 Bk, 6 Bkh and 32 × 6 bkc make 222.
            QCOMPARE(r.bookmarks().size(), wanted.size());
        }
    }

    // ------------------------------------------------------------------------------------------
    // The window's grid as the writers read it
    // ------------------------------------------------------------------------------------------

    void spreadGridAsReportGrid()
    {
        FillGrid(2);
        // A number format on column 2 makes the cell set to 0.5 read back as the cell displays it.
        grid->SetColFormat(2, CellFormat::Number(1, 0, 1000));
        grid->SetValue(2, 2, 0.5);
        // CellText takes the row first, unlike SetText.
        const SpreadReportGrid g(*grid);
        QCOMPARE(g.MaxRows(), 100);
        QCOMPARE(g.MaxCols(), 6);
        QCOMPARE(g.CellText(0, 1), kHeadings[0]);
        QCOMPARE(g.CellText(1, 6), QString("5"));
        QCOMPARE(g.CellText(2, 2), QString("0.5"));      // as the cell shows it
        QCOMPARE(g.CellText(3, 1), QString());
        // Column 7, column 0 and row 101 all read as empty. Row 0, the headings, is read.
        QCOMPARE(g.CellText(0, 7), QString());           // nothing outside the grid
        QCOMPARE(g.CellText(1, 0), QString());
        QCOMPARE(g.CellText(101, 1), QString());
        // The change made after constructing g shows through it, so g reads the grid itself.
        grid->SetText(1, 3, QStringLiteral("70"));       // read as it stands, not copied
        QCOMPARE(g.CellText(3, 1), QString("70"));
    }
};

QTEST_MAIN(TestIECReports)
#include "tst_iec_reports.moc"
