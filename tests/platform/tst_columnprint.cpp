// The one-page column printer: the page of (line, column, text) items, the separator, the
// layout that keeps texts from overwriting each other and keeps to one page, and the print job
// on the station's printer (a PDF under the dialog seam) in the report font.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "support/PdfText.h"
#include "platform/ColumnPrint.h"
#include "platform/FileDialogs.h"

Q_DECLARE_METATYPE(QList<ColumnItem>)

class TestColumnPrint : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init()
    {
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        ColumnPrintSeam::reset();
    }

    // Items keep the line they were printed on and their column; a line ends after its last
    // item, a text with line breaks goes on at its column, a blank line holds one blank.
    void pageModel()
    {
        ColumnPage page;
        page.PrintLine({{10, "Title"}, {110, "Page 1 of 1"}});
        page.PrintBlankLine();
        PrintSeparatorLine(page);
        page.PrintLine({{10, "first\r\nsecond\nthird"}, {70, "after"}});
        page.PrintLine({{0, "left edge"}});
        const QList<ColumnItem> expected{
            {1, 10, "Title"}, {1, 110, "Page 1 of 1"}, {2, 1, " "}, {3, 10, QString(147, u'-')},
            {4, 10, "first"}, {5, 10, "second"}, {6, 10, "third"}, {6, 70, "after"}, {7, 1, "left edge"}};
        QCOMPARE(page.Items(), expected);
        QCOMPARE(page.LineCount(), 7);
        QCOMPARE(page.Line(1), (QList<ColumnText>{{10, "Title"}, {110, "Page 1 of 1"}}));
        QCOMPARE(page.TextAt(6, 70), QString("after"));
        QVERIFY(page.TextAt(6, 40).isNull());
        QVERIFY(page.Line(8).isEmpty());
    }

    // Against the report font's metrics: an item that would start inside the text before it
    // moves to the next line at its own column (and what follows moves with it); items below
    // the last line of the page are not printed.
    void layout()
    {
        const QFontMetricsF metrics(ReportFont(10));
        ColumnPage page;
        page.PrintLine({{10, "  Test Site:"}, {40, QString(60, u'W')}, {70, "Ambient Temperature:"}, {100, "21"}});
        page.PrintLine({{10, "  Humidity:"}, {40, "40 %"}, {70, "Pressure:"}, {100, "1013"}});
        page.PrintLine({{10, "beyond the page"}});

        const ColumnPage all = page.LaidOut(metrics, 100);
        const QList<ColumnItem> expected{
            {1, 10, "  Test Site:"}, {1, 40, QString(60, u'W')}, {2, 70, "Ambient Temperature:"}, {2, 100, "21"},
            {3, 10, "  Humidity:"}, {3, 40, "40 %"}, {3, 70, "Pressure:"}, {3, 100, "1013"},
            {4, 10, "beyond the page"}};
        QCOMPARE(all.Items(), expected);

        const ColumnPage cut = page.LaidOut(metrics, 3);
        QCOMPARE(cut.LineCount(), 3);
        QCOMPARE(cut.Items(), expected.mid(0, 8));
    }

    // One job on the station's printer without a dialog: the PDF holds the texts at their
    // columns (the two "SELECTED" start at the same place), the record keeps the page as printed.
    void printsToPdf()
    {
        const QString pdf = dir.filePath("page.pdf");
        FileDialogSeam::printFiles().enqueue(pdf);
        ColumnPage page;
        page.PrintLine({{10, "RTCA/DO-160D TEST:"}, {40, "COMPLETED"}});
        PrintSeparatorLine(page);
        page.PrintLine({{10, "  Voltage (16.5.1.1):"}, {70, "SELECTED"}});
        page.PrintLine({{10, "  Power Interruption (16.5.1.4) # 5, Repeat= 2:"}, {70, "SELECTED"}});
        QString error;
        QVERIFY2(PrintColumnPage(page, "DO-160 report", error), qPrintable(error));

        QCOMPARE(FileDialogSeam::shown().size(), 0);
        QCOMPARE(ColumnPrintSeam::jobs().size(), 1);
        const ColumnPrintSeam::Job &job = ColumnPrintSeam::jobs().first();
        QCOMPARE(job.jobName, QString("DO-160 report"));
        QCOMPARE(job.outputFile, pdf);
        QCOMPARE(job.page.Items(), page.Items());

        const QStringList pages = PdfPageTexts(pdf);
        QCOMPARE(pages.size(), 1);
        QStringList lines = pages.first().split(u'\n');
        lines.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].contains(QRegularExpression("RTCA/DO-160D TEST:\\s+COMPLETED")));
        QVERIFY(lines[1].trimmed().startsWith(QString(100, u'-')));
        const qsizetype first = lines[2].indexOf("SELECTED");
        QVERIFY(first > lines[2].indexOf("Voltage (16.5.1.1):") + 19);
        QCOMPARE(lines[3].indexOf("SELECTED"), first);
    }

    // The columns were counted in a font whose average character is narrower than the report
    // font's here: the widest lines of a firmware test report (the rule of 147 dashes from
    // column 10, "Page 1 of 1" at column 110) still end inside the right margin, and the
    // columns keep their order.
    void staysWithinTheMargins()
    {
        const QString pdf = dir.filePath("wide.pdf");
        FileDialogSeam::printFiles().enqueue(pdf);
        ColumnPage page;
        page.PrintLine({{10, "RTCA/DO-160D Section 16 Test Report"}, {110, "Page 1 of 1"}});
        PrintSeparatorLine(page);
        page.PrintLine({{10, "  Test Site:"}, {40, "Lab 2"}, {70, "Ambient Temperature:"}, {100, "21 C"}});
        QString error;
        QVERIFY2(PrintColumnPage(page, "wide", error), qPrintable(error));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
        const QList<PdfWord> words = PdfWords(pdf);
        QVERIFY(!words.isEmpty());
        double right = 0;
        for (const PdfWord &w : words) {
            QVERIFY2(w.xMax <= w.pageWidth - margins.right() + 0.5, qPrintable(w.text));
            right = qMax(right, w.xMax);
        }
        auto left = [&words](const QString &text) {
            for (const PdfWord &w : words)
                if (w.text == text)
                    return w.xMin;
            return -1.0;
        };
        QVERIFY(left("Page") > left("Section"));
        QVERIFY(left("Ambient") > left("Lab"));
        QVERIFY(left("21") > left("Temperature:"));
        // The sheet's width is used: the page number ends near the right margin.
        QVERIFY(right > words.first().pageWidth - margins.right() - 72);
    }

    // Arial where it is installed, else its metric twin, never a stand-in of other widths.
    void reportFont()
    {
        const QFontInfo info(ReportFont(10));
        QVERIFY2(info.family() == "Arial" || info.family() == "Liberation Sans", qPrintable(info.family()));
    }

    void noPrinter()
    {
        ColumnPage page;
        page.PrintLine({{10, "x"}});
        QString error;
        QVERIFY(!PrintColumnPage(page, "job", error));
        QCOMPARE(error, QString("No printer is available."));
        QVERIFY(ColumnPrintSeam::jobs().isEmpty());
    }
};

QTEST_MAIN(TestColumnPrint)
#include "tst_columnprint.moc"
