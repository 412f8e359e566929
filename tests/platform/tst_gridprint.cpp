// The grid printout: header and footer codes, the part of the grid printed, pages that repeat
// the header, the abort box's Cancel, and a print that has no printer. Printed to PDF and
// checked by reading the PDF's text, and through the record of pages that report tests read.
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "support/PdfText.h"
#include "platform/FileDialogs.h"
#include "platform/GridPrint.h"
#include "platform/SpreadGrid.h"

// Registering the list type lets QFETCH carry it as a test data column.
Q_DECLARE_METATYPE(QList<PrintLine>)

class TestGridPrint : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // It is created anew in init and deleted in cleanup, so each test starts from a new grid.
    SpreadGrid *grid = nullptr;

    QString Pdf(const QString &name) const { return dir.filePath(name); }

private slots:
    void init()
    {
        // Both seams are reset before each test so that queued print files and recorded jobs from
        // an earlier test cannot leak in; setActive(true) turns the file dialog seam on.
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        GridPrintSeam::reset();
        grid = new SpreadGrid;
        // A point as the decimal character fixes number texts such as "30.000" whatever the
        // locale.
        grid->SetDecimalChar(u'.');
    }

    void cleanup()
    {
        delete grid;
        grid = nullptr;
    }

    void codes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<PrintLine>>("lines");
        // /c starts the centre part, /r the right part, /p becomes the page number (3 here) and /n
        // starts a new line; each PrintLine is left, centre and right.
        QTest::newRow("centre, right, page, new line")
            << "/cHarmonic Limit File Editor/rPage #/p/nMaker"
            << QList<PrintLine>{{"", "Harmonic Limit File Editor", "Page #3"}, {"Maker", "", ""}};
        QTest::newRow("left before the centre")
            << "Title/cSource Output Sequence/rPage #/p/n"
            << QList<PrintLine>{{"Title", "Source Output Sequence", "Page #3"}};
        QTest::newRow("a final new line starts no empty line, inner ones do")
            << "a/n/nb/n" << QList<PrintLine>{{"a", "", ""}, {"", "", ""}, {"b", "", ""}};
        QTest::newRow("doubled slash and a slash that is no code")
            << "x//y 1/2" << QList<PrintLine>{{"x/y 1/2", "", ""}};
        QTest::newRow("a path made literal")
            << "Limits applied = " + PrintCodeLiteral("/home/nina/copy/n.hlm") + "/rPage #/p"
            << QList<PrintLine>{{"Limits applied = /home/nina/copy/n.hlm", "", "Page #3"}};
    }

    void codes()
    {
        QFETCH(QString, text);
        QFETCH(QList<PrintLine>, lines);
        // Page number 3 is what /p turns into in every expected row.
        QCOMPARE(ParsePrintCodes(text, 3), lines);
    }

    // Only rows and columns that hold data, hidden columns left out, header and header row on
    // every page; the PDF says the same as the record.
    void usedDataOverSeveralPages()
    {
        grid->SetMaxCols(5);
        grid->SetMaxRows(300);
        grid->SetText(1, 0, QStringLiteral("Flag"));
        grid->SetText(2, 0, QStringLiteral("Secret"));
        grid->SetText(3, 0, QStringLiteral("Limit"));
        grid->SetColFormat(3, CellFormat::Number(3, 0, 100));
        // Column 2 holds data but is hidden, so each page prints columns 0, 1 and 3.
        grid->SetColHidden(2, true);
        for (int r = 1; r <= 120; ++r) {
            // r % 2 puts 1 and 0 alternately in column 1: row 1 gets 1 and row 120 gets 0; column
            // 3 gets r / 4, so row 120 holds 30.
            grid->SetValue(1, r, r % 2);
            grid->SetText(2, r, QStringLiteral("hidden%1").arg(r));
            grid->SetValue(3, r, r / 4.0);
        }
        grid->SetBackColor(3, 5, QColor(255, 192, 203));

        GridPrintSettings s;
        s.jobName = QStringLiteral("Station Harmonic Limits Definition");
        s.abortMessage = QStringLiteral("Printing Limits - Click Cancel to quit");
        s.header = QStringLiteral("/cHarmonic Limit File Editor/rPage #/p/nThe Maker");
        s.footer = QStringLiteral("List file = x/rPage #/p/nPrinted on: today");
        // The queued path is taken as the print file the user chose.
        FileDialogSeam::printFiles().enqueue(Pdf("used.pdf"));
        QString error;
        QCOMPARE(PrintGrid(*grid, s, &error), GridPrintResult::Printed);

        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const GridPrintJob &job = GridPrintSeam::jobs().first();
        QCOMPARE(job.jobName, s.jobName);
        QCOMPARE(job.outputFile, Pdf("used.pdf"));
        QVERIFY(job.pages.size() >= 3);
        int printedRows = 0;
        for (const GridPrintPage &page : job.pages) {
            QCOMPARE(page.header.first(), (PrintLine{"", "Harmonic Limit File Editor",
                                                     QStringLiteral("Page #%1").arg(page.number)}));
            QCOMPARE(page.footer.last().left, QStringLiteral("Printed on: today"));
            QCOMPARE(page.cols, (QList<int>{0, 1, 3}));
            // Row 0 is the header row, printed first on every page, so each page adds rows.size()
            // - 1 data rows.
            QCOMPARE(page.rows.first(), 0);
            QCOMPARE(page.cells.first(), (QStringList{"", "Flag", "Limit"}));
            printedRows += int(page.rows.size()) - 1;
        }
        QCOMPARE(printedRows, 120);     // rows 121 to 300 hold nothing
        QCOMPARE(job.pages.last().cells.last(), (QStringList{"120", "0", "30.000"}));

        const QStringList pdf = PdfPageTexts(Pdf("used.pdf"));
        QCOMPARE(pdf.size(), job.pages.size());
        for (int i = 0; i < pdf.size(); ++i) {
            // " +" allows any run of spaces between the centre text and the right text, since the
            // PDF text keeps the gap between them.
            QVERIFY2(pdf[i].contains(QRegularExpression(
                         QStringLiteral("Harmonic Limit File Editor +Page #%1").arg(i + 1))),
                     qPrintable(pdf[i]));
            QVERIFY(pdf[i].contains(QStringLiteral("The Maker")));
            QVERIFY(pdf[i].contains(QStringLiteral("Printed on: today")));
            QVERIFY(pdf[i].contains(QStringLiteral("Limit")));
            QVERIFY(!pdf[i].contains(QStringLiteral("hidden")));
        }
        // Row 1 prints its number 1, the flag 1 % 2 = 1 and the limit 1 / 4 = 0.250; \b stops "1"
        // from matching inside a larger number.
        QVERIFY(pdf.first().contains(QRegularExpression(QStringLiteral("\\b1 +1 +0.250\\b"))));
        QVERIFY(pdf.last().contains(QRegularExpression(QStringLiteral("\\b120 +0 +30.000\\b"))));
    }

    // A block of cells, landscape, no headers: columns too wide for one page go on to more pages.
    void blockAcrossPages()
    {
        grid->SetMaxCols(14);
        grid->SetMaxRows(100);
        for (int c = 1; c <= 14; ++c) {
            grid->SetColWidth(c, 30);
            for (int r = 1; r <= 100; ++r)
                grid->SetText(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        }
        GridPrintSettings s;
        // The block runs from column 0, row 0 to column 14, row 3; with headers off, pages print
        // rows 1 to 3 and columns 1 to 14.
        s.range = GridPrintSettings::Range::Block;
        s.col1 = 0;
        s.row1 = 0;
        s.col2 = 14;
        s.row2 = 3;
        s.colHeaders = false;
        s.rowHeaders = false;
        s.orientation = QPageLayout::Landscape;
        FileDialogSeam::printFiles().enqueue(Pdf("block.pdf"));
        QCOMPARE(PrintGrid(*grid, s), GridPrintResult::Printed);

        const GridPrintJob &job = GridPrintSeam::jobs().first();
        QVERIFY(job.pages.size() > 1);
        QList<int> cols;
        for (const GridPrintPage &page : job.pages) {
            QCOMPARE(page.rows, (QList<int>{1, 2, 3}));
            cols += page.cols;
        }
        // Across all pages, each column appears once, in order from 1 to 14.
        QCOMPARE(cols.size(), 14);
        QCOMPARE(cols.first(), 1);
        QCOMPARE(cols.last(), 14);
        const QStringList pdf = PdfPageTexts(Pdf("block.pdf"));
        QCOMPARE(pdf.size(), job.pages.size());
        QVERIFY(pdf.first().contains(QStringLiteral("c1r3")));
        // Row 4 lies outside the block, so it appears on no page.
        QVERIFY(!pdf.join(QString()).contains(QStringLiteral("c1r4")));
        QVERIFY(pdf.last().contains(QStringLiteral("c14r1")));
    }

    void cancelInTheAbortBox()
    {
        grid->SetMaxCols(1);
        grid->SetMaxRows(500);
        for (int r = 1; r <= 500; ++r)
            grid->SetValue(1, r, r);
        QString shownMessage;
        // The hook runs for each printed page with the abort box; on page 2 it clicks Cancel, so
        // printing stops after two of the pages the 500 rows would need.
        GridPrintSeam::setPageHook([&](QWidget *box, int page) {
            // The box's children are found by their object names, lblMessage and cmdCancel.
            shownMessage = box->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            QVERIFY(box->isVisible());
            if (page == 2)
                QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        GridPrintSettings s;
        s.abortMessage = QStringLiteral("Printing Transient List Report - Click Cancel to quit");
        FileDialogSeam::printFiles().enqueue(Pdf("cancel.pdf"));
        QCOMPARE(PrintGrid(*grid, s), GridPrintResult::Cancelled);
        QCOMPARE(shownMessage, s.abortMessage);
        // The job is still recorded, marked cancelled, with the two pages printed before the
        // cancel.
        QVERIFY(GridPrintSeam::jobs().first().cancelled);
        QCOMPARE(GridPrintSeam::jobs().first().pages.size(), 2);
    }

    void noPrinterFails()
    {
        grid->SetMaxCols(1);
        grid->SetMaxRows(1);
        QString error;
        // No print file is queued, so there is no printer to print to; the call must fail with a
        // reason and record no job.
        QCOMPARE(PrintGrid(*grid, GridPrintSettings(), &error), GridPrintResult::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(GridPrintSeam::jobs().isEmpty());
    }
};

QTEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
