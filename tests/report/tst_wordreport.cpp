// Document-report steps: a template filled through the steps and read back from the written
// file (bookmarks, formatting, header and footer with a fixed clock, pictures), what
// LibreOffice makes of it, report names, and failures that must write nothing.
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>
#include <time.h>

#include "platform/Clock.h"
#include "platform/DataFolders.h"
#include "platform/MsgBox.h"
#include "report/Globals.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/Settings.h"
#include "support/DocxReader.h"
#include "support/FileBytes.h"
#include "support/Sanitizers.h"

namespace {

// Processor time this process has used, in milliseconds.
qint64 ProcessCpuMs()
{
    // Uses the process CPU-time clock; seconds times 1000 plus nanoseconds divided by 1,000,000,
    // so 2 s and 500,000,000 ns give 2500.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QString Fixture(const QString &name)
{
    // TARVO_TEST_TEMPLATES is a path fixed at build time; the name gets the .docx extension, so
    // Fixture("Fill") points at Fill.docx there.
    return QStringLiteral(TARVO_TEST_TEMPLATES "/%1.docx").arg(name);
}

QByteArray Sha(const QString &path)
{
    // A SHA-256 of the file's bytes, compared before and after to show the template file itself
    // was not changed.
    return QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha256);
}

// A plot in screen colours: dark background, yellow text, grey grid, a red trace.
struct ScreenPlot {
    QCustomPlot plot;
    // Screen colours chosen so paper colours can be told apart in a pasted image: the yellow
    // labels and the dark axis background must vanish there while the red trace stays.
    ScreenPlot()
    {
        plot.resize(500, 300);
        plot.setBackground(QBrush(Qt::black));
        plot.axisRect()->setBackground(QBrush(QColor(20, 20, 60)));
        for (QCPAxis *axis : {plot.xAxis, plot.yAxis}) {
            axis->setLabel(QStringLiteral("Volts"));
            axis->setLabelColor(Qt::yellow);
            axis->setTickLabelColor(Qt::yellow);
            axis->setBasePen(QPen(Qt::gray));
            axis->grid()->setPen(QPen(Qt::gray, 1, Qt::DotLine));
        }
        QCPGraph *g = plot.addGraph();
        g->setPen(QPen(Qt::red, 3));
        QVector<double> x, y;
        for (int i = 0; i < 100; ++i) {
            x << i;
            // A sine over 100 points gives the red pen a trace across the whole plot.
            y << std::sin(i / 8.0);
        }
        g->setData(x, y);
        // rescaleAxes and replot leave the widget drawn, so it has content before any paste.
        plot.rescaleAxes();
        plot.replot();
    }
};

int CountPixels(const QImage &img, const std::function<bool(QColor)> &match)
{
    int n = 0;
    // Samples every second pixel in both directions, a quarter of the image, so the counts are of
    // samples rather than of all pixels.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            n += match(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class TestWordReport : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    QString Out(const QString &name) const { return mDir.filePath(name); }

private slots:
    void init()
    {
        // Every test starts with default globals, no message boxes, the fixed time 2024-03-03
        // 14:05:09, a fresh random source and no open document.
        ResetShellGlobals();
        ResetReportGlobals();
        MsgBoxSeam::reset();
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)));
        RandomSeam::reset();
        CloseDocuments();
    }

    void cleanup()
    {
        // Closes any document a failed test left open and releases the fixed clock and the random
        // script.
        CloseDocuments();
        ClockSeam::reset();
        RandomSeam::reset();
    }

    // ------------------------------------------------------------------------------------------
    // Bookmarks
    // ------------------------------------------------------------------------------------------

    void fillBookmarksAndReadBack()
    {
        const QByteArray before = Sha(Fixture("Fill"));
        OpenTemplate(Fixture("Fill"));
        FillBookmark("Point", "Zq 3000");
        // A lower-case name still finds the template's Range bookmark.
        FillBookmark("range", "J. Operator");                 // any letter case
        FillBookmark("Verdict", "PASS");
        FillBookmark("Bk105", "SN-0042");                     // the template names it BK105
        // The tab stays; CR LF, CR and LF each become one line break (\v); the character 1 and
        // U+FFFE are dropped. Traced: a, tab, b, CR LF, c, CR, d, LF, e, 1, f, U+FFFE, g reads
        // back as a\tb\vc\vd\vefg.
        FillBookmark("Notes", QString("a\tb\r\nc\rd\ne") + QChar(1) + "f" + QChar(0xFFFE) + "g");
        FillBookmark("Blank", " ");
        FillBookmark("Cell", "115.0");
        FillBookmark("Span", "joined");
        // An empty value types nothing, so Point keeps Zq 3000 as checked below.
        FillBookmark("Point", "");                            // empty: types nothing
        SaveReport(Out("fill.docx"));
        // The document is closed before reading so the file on disk is the complete report.
        CloseDocuments();

        // The template file's hash is unchanged: filling never writes back into it.
        QCOMPARE(Sha(Fixture("Fill")), before);
        DocxReader r;
        QVERIFY2(r.open(Out("fill.docx")), qPrintable(r.errorText()));
        QCOMPARE(r.bookmarkText("Point"), QString("Zq 3000"));
        QCOMPARE(r.bookmarkText("Range"), QString("J. Operator"));
        // bookmarkRunsHave checks run properties: the typed text keeps the italic (w:i) or bold
        // (w:b) of the text it replaced.
        QVERIFY(r.bookmarkRunsHave("Range", "w:i"));          // the replaced text's formatting
        QCOMPARE(r.bookmarkText("Verdict"), QString("PASS"));
        QVERIFY(r.bookmarkRunsHave("Verdict", "w:b"));
        QCOMPARE(r.bookmarkText("BK105"), QString("SN-0042"));
        QCOMPARE(r.bookmarkText("Notes"), QString("a\tb\vc\vd\vefg"));
        QCOMPARE(r.bookmarkText("Blank"), QString(" "));
        QCOMPARE(r.bookmarkText("Cell"), QString("115.0"));
        QCOMPARE(r.bookmarkText("Span"), QString("joined"));
        const QString body = r.bodyText();
        // bodyText ends each paragraph with CR, so each check also pins where a paragraph ends;
        // "(end of line)" shows the text after the bookmark was kept.
        QVERIFY(body.contains("Model: Zq 3000 (end of line)\r"));
        QVERIFY(body.contains("Operator: J. Operator\r"));
        QVERIFY(body.contains("Blank: [ ]\r"));
        QVERIFY(body.contains("Voltage\r115.0\r"));
        // The Span bookmark ran across two paragraphs; filling it joined them into one.
        QVERIFY(body.contains("joined after the span.\r"));  // the two paragraphs became one
        QVERIFY(!body.contains("typed name goes here"));
    }

    void missingBookmark_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<QString>("footerEnd");
        // Only Raise throws, with error number 5101; TypeAtInsertionPoint puts the text at the end
        // of the footer, just after WriteHeaderFooter's {NUMPAGES}; Skip leaves the footer as
        // written.
        QTest::newRow("raise") << int(MissingBookmark::Raise) << true << "{NUMPAGES}\r";
        QTest::newRow("skip") << int(MissingBookmark::Skip) << false << "{NUMPAGES}\r";
        QTest::newRow("type at the insertion point")
            << int(MissingBookmark::TypeAtInsertionPoint) << false << "{NUMPAGES}lost text\r";
    }
    void missingBookmark()
    {
        QFETCH(int, policy);
        QFETCH(bool, raises);
        QFETCH(QString, footerEnd);
        OpenTemplate(Fixture("Fill"));
        WriteHeaderFooter("Line 1", "Line 2");
        int error = 0;
        try {
            // The call returns false when the bookmark is absent; under Raise the throw skips this
            // check and the catch records the number.
            QVERIFY(!FillBookmark("NoSuchMark", "lost text", MissingBookmark(policy)));
        } catch (const ReportError &e) {
            error = e.number();
        }
        QCOMPARE(error, raises ? 5101 : 0);
        SaveReport(Out("missing.docx"));
        DocxReader r;
        QVERIFY(r.open(Out("missing.docx")));
        // The footer is printed on failure so misplaced text can be seen.
        QVERIFY2(r.pageOneFooterText().endsWith(footerEnd), qPrintable(r.pageOneFooterText()));
    }

    // ------------------------------------------------------------------------------------------
    // Page header and footer
    // ------------------------------------------------------------------------------------------

    void headerFooter_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("header");
        // untouchedPart names a package part whose text must survive; empty means no such check.
        QTest::addColumn<QString>("untouchedPart");
        QTest::addColumn<QString>("untouchedText");
        // Without a template header or footer the two lines become the first page's header; an
        // empty second line still leaves the line break; with a first-page header of its own, the
        // lines go in front of its banner and the continuation header and footer keep their text.
        QTest::newRow("template without header or footer")
            << "Fill" << "Test System" << "Orrelin\vTest System\r" << "" << "";
        QTest::newRow("empty second line") << "Fill" << "" << "Orrelin\v\r" << "" << "";
        QTest::newRow("own first-page header")
            << "FirstPageHeader" << "Test System"
            << "Orrelin\vTest System\rLaboratory first-page banner\r" << "word/header2.xml"
            << "Continuation header\r";
    }
    void headerFooter()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, line2);
        QFETCH(QString, header);
        QFETCH(QString, untouchedPart);
        QFETCH(QString, untouchedText);
        OpenTemplate(Fixture(fixture));
        WriteHeaderFooter("Orrelin", line2);
        SaveReport(Out("hf.docx"));
        DocxReader r;
        QVERIFY(r.open(Out("hf.docx")));
        QCOMPARE(r.pageOneHeaderText(), header);
        // The footer is the same in every row: the fixed clock's time, month first, between tabs
        // and ahead of the page fields.
        QCOMPARE(r.pageOneFooterText(), QString("Printed:\t03-03-2024 14:05:09\t{PAGE} of {NUMPAGES}\r"));
        if (!untouchedPart.isEmpty()) {
            QCOMPARE(r.partText(untouchedPart), untouchedText);
            QCOMPARE(r.partText("word/footer1.xml"), QString("Continuation footer\r"));
        }
    }

    // ------------------------------------------------------------------------------------------
    // Pictures
    // ------------------------------------------------------------------------------------------

    void graphPastedInPaperColours()
    {
        ScreenPlot screen;
        QCustomPlot &plot = screen.plot;
        OpenTemplate(Fixture("Fill"));
        // The height 6580 is in hundredths of a millimetre, as the EMU checks below show: 360 EMU
        // per unit gives 65.8 mm, and the width of 15240 units is 15.24 cm.
        PasteGraphAtBookmark(&plot, "graph", 6580);
        SaveReport(Out("graph.docx"));

        DocxReader r;
        QVERIFY(r.open(Out("graph.docx")));
        QCOMPARE(r.pictures().size(), 1);
        const DocxReader::Picture pic = r.pictures().first();
        // Asked for as graph, the bookmark is found under its template name Graph.
        QCOMPARE(pic.bookmark, QString("Graph"));
        QVERIFY(pic.inLine);
        QCOMPARE(pic.widthEmu, 15240LL * 360);    // 15.24 cm
        QCOMPARE(pic.heightEmu, 6580LL * 360);
        QVERIFY(pic.media.endsWith(".png"));
        QVERIFY(!pic.image.isNull());
        // The image's pixel proportions match the frame: 6580 / 15240 is about 0.432, so both
        // sides round to 43.
        QCOMPARE(qRound(100.0 * pic.image.height() / pic.image.width()), qRound(100.0 * 6580 / 15240));
        const QImage &img = pic.image;
        // A white corner shows the background was switched to paper colours.
        QCOMPARE(img.pixelColor(1, 1), QColor(Qt::white));
        const int yellow = CountPixels(img, [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; });
        const int red = CountPixels(img, [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
        const int dark = CountPixels(img, [](QColor c) { return c == QColor(20, 20, 60); });
        // No sample may be yellow or the dark axis colour, while more than 50 samples are still
        // red.
        QCOMPARE(yellow, 0);
        QCOMPARE(dark, 0);
        QVERIFY(red > 50);

        // The plot on screen keeps its own colours.
        QCOMPARE(plot.axisRect()->backgroundBrush().color(), QColor(20, 20, 60));
        QCOMPARE(plot.xAxis->tickLabelColor(), QColor(Qt::yellow));
        QCOMPARE(plot.yAxis->basePen().color(), QColor(Qt::gray));
        QCOMPARE(plot.xAxis->grid()->pen().style(), Qt::DotLine);
        QCOMPARE(plot.toPixmap(100, 60).toImage().pixelColor(1, 1), QColor(Qt::black));
    }

    void graphAtMissingBookmarkDrawsNothing()
    {
        ScreenPlot screen;
        OpenTemplate(Fixture("Fill"));
        // A missing bookmark throws ReportError and the plot keeps its screen colours.
        QVERIFY_THROWS_EXCEPTION(ReportError, PasteGraphAtBookmark(&screen.plot, "Nowhere", 6580));
        QCOMPARE(screen.plot.xAxis->tickLabelColor(), QColor(Qt::yellow));
    }

    void largeTemplateFillsQuickly()
    {
        QString body;
        // 1000 paragraphs, each with an empty bookmark Mark0 to Mark999 whose id equals its
        // number.
        for (int i = 0; i < 1000; ++i)
            body += QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Item %1: </w:t></w:r>"
                                   "<w:bookmarkStart w:id=\"%1\" w:name=\"Mark%1\"/>"
                                   "<w:bookmarkEnd w:id=\"%1\"/></w:p>").arg(i);
        // Six graph bookmarks with ids from 2000 up, clear of the text bookmarks' ids.
        for (int g = 0; g < 6; ++g)
            body += QStringLiteral("<w:p><w:bookmarkStart w:id=\"%1\" w:name=\"Graph%2\"/>"
                                   "<w:bookmarkEnd w:id=\"%1\"/></w:p>").arg(2000 + g).arg(g);
        QVERIFY(WriteTestTemplate(Out("big-template.docx"), body));
        ScreenPlot screen;

        // Processor time, not wall time: on a busy machine the filling waits for a processor, and
        // that says nothing of how much work it does.
        const qint64 before = ProcessCpuMs();
        OpenTemplate(Out("big-template.docx"));
        WriteHeaderFooter("Line 1", "Line 2");
        // Filled in reverse order and with lower-case names, so lookups cannot rely on document
        // order or exact case.
        for (int i = 999; i >= 0; --i)
            FillBookmark(QStringLiteral("mark%1").arg(i), QStringLiteral("value %1").arg(i));
        for (int g = 0; g < 6; ++g)
            PasteGraphAtBookmark(&screen.plot, QStringLiteral("Graph%1").arg(g), 6580);
        SaveReport(Out("big.docx"));
        CloseDocuments();
        const qint64 ms = ProcessCpuMs() - before;
        qInfo("1000 bookmarks and six pictures: %lld ms of processor time", ms);
        // The bound is 1000 ms scaled by kSanitizerSlowdown.
        QVERIFY2(ms < 1000 * kSanitizerSlowdown, qPrintable(QString::number(ms)));

        DocxReader r;
        QVERIFY(r.open(Out("big.docx")));
        QCOMPARE(r.bookmarkText("Mark0"), QString("value 0"));
        QCOMPARE(r.bookmarkText("Mark999"), QString("value 999"));
        QCOMPARE(r.pictures().size(), 6);
        QSet<QString> media;
        for (const auto &p : r.pictures())
            media.insert(p.media);
        // Each picture must get its own media file; a shared name would leave fewer than six.
        QCOMPARE(media.size(), 6);
    }

    // ------------------------------------------------------------------------------------------
    // What LibreOffice makes of a report
    // ------------------------------------------------------------------------------------------

    void libreOfficeShowsWhatWasTyped()
    {
        ScreenPlot screen;
        OpenTemplate(Fixture("Fill"));
        WriteHeaderFooter("Orrelin", "AC Source Test System");
        FillBookmark("Point", "Zq 3000");
        FillBookmark("Range", "J. Operator");
        FillBookmark("Notes", "first line\r\nsecond\tcolumn");
        FillBookmark("Cell", "115.0");
        PasteGraphAtBookmark(&screen.plot, "Graph", 6580);
        SaveReport(Out("office.docx"));
        CloseDocuments();

        QString error;
        // A null text means PdfTextOf got no text from the report, and error gives the reason.
        const QString text = PdfTextOf(Out("office.docx"), &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        // "1 of 1" shows the page fields came out as numbers.
        for (const char *expected : {"Orrelin", "AC Source Test System", "Model: Zq 3000 (end of line)",
                                     "Operator: J. Operator", "first line", "second", "column",
                                     "115.0", "Printed:", "03-03-2024 14:05:09", "1 of 1"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QString("%1 missing in:\n%2").arg(expected, text)));
        // The placeholder text must not show in the rendered document either.
        QVERIFY(!text.contains("typed name goes here"));
    }

    // ------------------------------------------------------------------------------------------
    // Saving
    // ------------------------------------------------------------------------------------------

    void saveFailures_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("error");
        // A path under folders that do not exist, and a path whose final name is already a folder.
        QTest::newRow("folder does not exist") << "missing/deeper" << 76;
        QTest::newRow("report path is a folder") << "isafolder" << 75;
    }
    void saveFailures()
    {
        QFETCH(QString, folder);
        QFETCH(int, error);
        QTemporaryDir dest;
        // mkpath makes isafolder/x.docx a directory, so the second row's target is a folder rather
        // than a file.
        QDir(dest.path()).mkpath("isafolder/x.docx");
        OpenTemplate(Fixture("Fill"));
        int raised = 0;
        try {
            // The template is still open when the save throws; cleanup closes it.
            SaveReport(dest.filePath(folder + "/x.docx"));
        } catch (const ReportError &e) {
            raised = e.number();
        }
        QCOMPARE(raised, error);
        QStringList left;
        // Every file under the destination, at any depth: a failed save must leave neither a
        // report nor a partial file.
        QDirIterator it(dest.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            left << it.next();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }

    void saveReplacesAnEarlierReportWhole()
    {
        // An earlier file of 100,000 bytes at the same name, larger than the report that replaces
        // it.
        QVERIFY(WriteFileBytes(Out("replace.docx"), QByteArray(100000, 'x')));
        OpenTemplate(Fixture("Fill"));
        FillBookmark("Point", "second report");
        SaveReport(Out("replace.docx"));
        DocxReader r;
        QVERIFY(r.open(Out("replace.docx")));
        QCOMPARE(r.bookmarkText("Point"), QString("second report"));
        // No other file whose name starts with replace.docx may remain beside it.
        QCOMPARE(QDir(mDir.path()).entryList({"replace.docx*"}, QDir::Files), QStringList{"replace.docx"});
    }

    void openFailures_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<int>("error");
        QTest::newRow("missing template") << QByteArray() << 53;
        QTest::newRow("not a zip") << QByteArray("plain text, not a document") << 5792;
    }
    void openFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, error);
        const QString path = Out("broken.docx");
        // mDir lasts across rows, so a file from the previous row is removed first.
        QFile::remove(path);
        if (!content.isEmpty())
            QVERIFY(WriteFileBytes(path, content));
        int raised = 0;
        try {
            OpenTemplate(path);
        } catch (const ReportError &e) {
            raised = e.number();
        }
        QCOMPARE(raised, error);
        // A failed open leaves no active report.
        QCOMPARE(ActiveReport(), nullptr);
    }

    void damagedPackage()
    {
        // A real package cut short: the zip directory is gone.
        const QByteArray whole = FileBytes(Fixture("Fill"));
        QVERIFY(WriteFileBytes(Out("cut.docx"), whole.left(whole.size() / 2)));
        QVERIFY_THROWS_EXCEPTION(ReportError, OpenTemplate(Out("cut.docx")));
    }

    // ------------------------------------------------------------------------------------------
    // Report names
    // ------------------------------------------------------------------------------------------

    void numberedName()
    {
        const QString reports = DefaultReportsFolder();
        const QString taken = reports + "/DO160-000057.docx";
        QFile::remove(taken);
        gReportAutoName = 1;
        // With automatic naming on, the scripted draw 57 gives the number padded to six digits:
        // DO160-000057.docx in the default reports folder.
        RandomSeam::script({57});
        QCOMPARE(ReportFileName("DO160-"), taken);

        // An earlier report of that name is never replaced: draw again.
        QVERIFY(WriteFileBytes(taken, {}));
        // The first two draws hit the existing file and are discarded; the third, 912345, is used.
        RandomSeam::script({57, 57, 912345});
        QCOMPARE(ReportFileName("DO160-"), reports + "/DO160-912345.docx");
        QFile::remove(taken);
        // Neither lookup shows a message box.
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void numberedNameGivesUpAfterBoundedDraws()
    {
        gReportFolder = mDir.path() + "/";
        gReportAutoName = 1;
        QVERIFY(WriteFileBytes(Out("IEC411-000007.docx"), {}));
        // All 5000 draws give 7, whose name is taken: the search must stop on its own, return an
        // empty name and show one message that names the folder.
        RandomSeam::script(QList<int>(5000, 7));
        QCOMPARE(ReportFileName("IEC411-"), QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(mDir.path()));
    }

    void typedName_data()
    {
        QTest::addColumn<QString>("answer");   // null: Cancel
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed") << "abc" << "abc.docx";
        // A cancelled box (null answer) and an empty entry both give an empty name.
        QTest::newRow("cancel") << QString() << "";
        QTest::newRow("empty entry") << "" << "";
    }
    void typedName()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        gReportAutoName = 0;
        gReportFolder = mDir.path() + "/";
        MsgBoxSeam::inputAnswers().enqueue(answer);
        // A typed name gets .docx added and the folder in front; gReportFolder ends in a slash,
        // yet the result has a single one.
        QCOMPARE(ReportFileName("DO160-"), expected.isEmpty() ? QString() : mDir.path() + "/" + expected);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const MsgBoxSeam::Shown box = MsgBoxSeam::shown().first();
        QVERIFY(box.input);
        QCOMPARE(box.title, QString("Test Report Filename Input Request"));
        // The prompt shows the folder without its trailing slash, after lines separated by CR LF.
        QCOMPARE(box.prompt, QString("Enter filename for test report. The '.docx'\r\n"
                                     "extension will be added automatically.\r\n"
                                     "Report will be saved in:\r\n") + mDir.path());
    }

    // Without a chosen folder reports go among the user's documents, never into the program
    // folder, which holds the templates.
    void typedNameDefaultsToPrefixInTheUsersReports()
    {
        gReportAutoName = 0;
        gReportFolder.clear();
        // With no folder set and no answer enqueued here, the name falls back to the prefix itself
        // in DefaultReportsFolder.
        QCOMPARE(ReportFileName("DO160-"), DefaultReportsFolder() + "/DO160-.docx");
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith("\r\n" + DefaultReportsFolder()));
        // The reports folder lies outside ProgramFolder and already exists.
        QVERIFY(!DefaultReportsFolder().startsWith(ProgramFolder()));
        QVERIFY(QFileInfo(DefaultReportsFolder()).isDir());
    }

    void startWordProcessorOnlyForDocuments()
    {
        // Format 0 leaves the word processor unstarted and 2 starts it; the last check passes with
        // 1 as well, though the flag may still be set from the call before.
        gReportFormat = 0;
        StartWordProcessor(nullptr);
        QVERIFY(!gWordStarted);
        gReportFormat = 2;
        StartWordProcessor(nullptr);
        QVERIFY(gWordStarted);
        gReportFormat = 1;
        StartWordProcessor(nullptr);
        QVERIFY(gWordStarted);
    }

    void shippedTemplatesOpen()
    {
        // Every .docx in the build's Reports folder must open without ReportError; a failure names
        // the file and the error's description.
        const QFileInfoList templates =
            QDir(QStringLiteral(TARVO_BIN_DIR "/Reports")).entryInfoList({"*.docx"}, QDir::Files);
        for (const QFileInfo &t : templates) {
            try {
                OpenTemplate(t.filePath());
            } catch (const ReportError &e) {
                QFAIL(qPrintable(t.fileName() + ": " + e.description()));
            }
        }
        // The folder itself must exist, otherwise an empty listing would pass the loop without
        // opening anything.
        QVERIFY(QFileInfo(QStringLiteral(TARVO_BIN_DIR "/Reports")).isDir());
    }
};

QTEST_MAIN(TestWordReport)
#include "tst_wordreport.moc"
