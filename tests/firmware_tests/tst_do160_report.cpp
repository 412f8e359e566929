// The reports of the DO-160 section 16 window after a run: the printed page (read from the
// print record and, once, from the PDF), the refusal of the text-file format, a print before the
// first run, and the document report read back from the written .docx.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "Do160Fixture.h"
#include "platform/ColumnPrint.h"
#include "platform/Globals.h"
#include "report/Globals.h"
#include "station/Settings.h"
#include "support/DocxReader.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"

// Registers the list of column items with Qt's meta-type system, so QTest::addColumn and QFETCH
// can carry whole expected lines as data columns in conditionLines.
Q_DECLARE_METATYPE(QList<ColumnText>)

namespace {

// The 147-dash rule the page draws under each section heading; expected lines compare it by value,
// so its length must match the report's exactly.
const QString kSeparator(147, u'-');
// A fixed clock value set before each run, so the run's times come from it; the tests still read
// those times back from the record rather than spell them out.
const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 15, 0));

// The page's lines from first on, each as its items.
QList<QList<ColumnText>> Lines(const ColumnPage &page, int first, int last)
{
    QList<QList<ColumnText>> lines;
    // Both bounds are inclusive: Lines(page, 1, 28) yields 28 lines, and passing page.LineCount()
    // as the last reads through the final line, so lines are taken as numbered from one.
    for (int i = first; i <= last; ++i)
        lines.append(page.Line(i));
    return lines;
}

} // namespace

// Each slot works on a window opened through the shared fixture. init resets the fixture and the
// seams, so messages, print jobs and file dialogs are recorded for checking. cleanup drops the
// window and then resets again.
class TestDo160Report : public QObject {
    Q_OBJECT

    Do160Fixture f;
    // Replaced in init, so each test writes its PDFs and documents into an empty folder, and the
    // previous folder is removed with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> mDir;

    // A completed run with nothing ticked (no link), the user data typed before it.
    void CompletedRun(int standard = STD_RTCA, int group = 0)
    {
        // The window must be open before any click, since the option buttons belong to it.
        f.Open();
        // Standard and group are chosen with real clicks, so the window's own click handlers react
        // as they would for a user.
        Click(f.w->optStandard[standard]);
        Click(f.w->optGroup[group]);
        f.w->txtEUT->setText("Galley oven");
        f.w->txtTestedBy->setText("Nina");
        f.w->txtComment->setText("first article");
        f.w->txtSite->setText("Bay 3");
        f.w->txtTemp->setText("22 C");
        f.w->txtHumidity->setText("40 %");
        f.w->txtPressure->setText("1013 hPa");
        // The clock is fixed before Run, so the start and end times in the record come from it.
        ClockSeam::setFixed(kStart);
        f.Run();
        // Every test built on this run relies on this status; for example, the page's
        // "RTCA/DO-160D TEST:" line then reads COMPLETED.
        QCOMPARE(gDo160Runner.Report.Status, QString("COMPLETED"));
    }

    // Ticks the boxes the report shows: the three with settings and one more of each section.
    void TickForReport()
    {
        // Frequency modulation and power interruption carry settings into their lines: the combo
        // and repeat values below turn into "Level = 0.014 Hz" and "# 5, Repeat= 2".
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkNormal[DO160_FREQ_MODULATION]->setChecked(true);
        f.w->chkNormal[DO160_POWER_INTERRUPTION]->setChecked(true);
        f.w->chkEmergency[1]->setChecked(true);
        f.w->chkAbnormal[0]->setChecked(true);
        f.w->cmbFreq->setCurrentText("0.014");
        f.w->cmbInt->setCurrentText("5");
        f.w->txtRepeat->setText("2");
        // Two observation lines: the printed page gives each one a line of its own, while the
        // document bookmark joins them with a vertical tab.
        f.w->txtObservations->setPlainText("No fault seen.\nDisplay flickered once.");
    }

    void PrintFromButton()
    {
        // A real mouse click on the button, which is the user's path; printedPageAfterAcRun
        // reaches the same print through the menu instead.
        QTest::mouseClick(f.w->cmdPrint, Qt::LeftButton);
    }

    void ExpectReady()
    {
        // Every print request, whether it fails or not, must end with this status and with both
        // print controls enabled again.
        QCOMPARE(f.w->StatusPanel1->text(), QString("Ready..."));
        QVERIFY(f.w->cmdPrint->isEnabled());
        QVERIFY(f.w->mnuFPrint->isEnabled());
    }

private slots:
    void init()
    {
        mDir = std::make_unique<QTemporaryDir>();
        // The fixture is reset first, then each seam, so no message, print job or queued file name
        // carries over from the previous test.
        f.Reset();
        MsgBoxSeam::reset();
        // While active, messages go to MsgBoxSeam::shown(), where the tests read their prompt,
        // style and title.
        MsgBoxSeam::setActive(true);
        ColumnPrintSeam::reset();
        // Print dialogs take file names from printFiles(); a test that queues nothing takes the
        // no-printer path in printFailures.
        FileDialogSeam::setActive(true);
        // These globals fill the page's headers, the "Program version:" line (title and version
        // joined by "; ") and the source line.
        gProgramTitle = "Tarvo";
        gVersionText = "4.2.0";
        gModelName = "Zq 4500";
        gSerialNumber = "ZQ1234";
        gReportHeaders = {"ACME Avionics", "Power Lab"};
        // Format 0 is the printed page; textFileNotSupported switches to 1 and documentReport to
        // 2.
        gReportFormat = 0;
    }
    void cleanup()
    {
        // The window is dropped before the fixture reset, so the next init starts without one.
        f.w.reset();
        f.Reset();
    }

    // An AC run under RTCA from File > Print...: every line of the page at its columns, hidden
    // boxes left out, the three boxes with settings, the observations; one PDF shows it.
    void printedPageAfterAcRun()
    {
        CompletedRun();
        TickForReport();
        // The PDF name is queued before the menu click; the print takes it, and the file is read
        // back at the end.
        const QString pdf = mDir->filePath("rtca.pdf");
        FileDialogSeam::printFiles().enqueue(pdf);
        ClickMenuAction(f.w.get(), f.w->mnuFPrint, "mnuFPrint");
        ExpectReady();
        // An empty simple text means the print reported no failure.
        QVERIFY(f.w->SimpleText().isEmpty());
        QCOMPARE(ColumnPrintSeam::jobs().size(), 1);
        const ColumnPage &page = ColumnPrintSeam::jobs().first().page;

        // The times and the test type depend on the run, so the expected lines take them from the
        // record.
        const FirmwareReportRec &r = gDo160Runner.Report;
        // The title block uses an 86-character rule of '=', which is distinct from the dash
        // separator.
        const QString rule(86, u'=');
        // Each item is a column and its text; for example, {110, "Page 1 of 1"} sits at column 110
        // on the title line. Blank lines hold one space at column 1.
        const QList<QList<ColumnText>> head{
            {{10, "ACME Avionics"}},
            {{10, "Power Lab"}},
            {{1, " "}},
            {{10, rule}},
            {{10, "RTCA/DO-160D Immunity Test Report"}, {110, "Page 1 of 1"}},
            {{10, rule}},
            {{10, "  Program version:"}, {40, "Tarvo; 4.2.0"}},
            {{10, "  AC Source information:"}, {40, "Model = Zq 4500, Serial no.= ZQ1234"}},
            {{1, " "}},
            {{10, "RTCA/DO-160D TEST:"}, {40, "COMPLETED"}},
            {{10, kSeparator}},
            {{10, "  Time test started:"}, {40, r.StartTime}},
            {{10, "  Time test completed:"}, {40, r.EndTime}},
            {{10, "  Selected test file:"}, {40, " "}},
            {{10, "  Selected test type:"}, {40, r.TestType}},
            {{10, "  Test operator:"}, {40, "Nina"}},
            {{10, "  EUT description:"}, {40, "Galley oven"}},
            {{10, "  User Comment:"}, {40, "first article"}},
            {{10, "  Test Site:"}, {40, "Bay 3"}, {70, "Ambient Temperature:"}, {100, "22 C"}},
            {{10, "  Humidity:"}, {40, "40 %"}, {70, "Pressure:"}, {100, "1013 hPa"}},
            {{1, " "}},
            {{10, "TEST CONDITIONS:"}},
            {{10, kSeparator}},
            {{10, "  Nominal voltage (Un):"}, {40, "115 Vrms."}, {70, "  Nominal freq. (Fn):"}, {100, "400 Hz."}},
            {{10, "  Selected phase(s):"}, {40, "All"}},
            {{10, "  Standard revision:"}, {40, "RTCA"}},
            {{1, " "}},
            {{10, "TEST OPTIONS:"}},
        };
        // Keeps the next comparison from passing on two empty start times.
        QVERIFY(!r.StartTime.isEmpty());
        QCOMPARE(Lines(page, 1, 28), head);

        // Normal state: the two frequency boxes are hidden under RTCA.
        auto box = [](const QString &description, bool ticked) {
            // An option line: the description is indented two spaces at column 10, and its state
            // word is at column 70.
            return QList<ColumnText>{{10, "  " + description}, {70, ticked ? "SELECTED" : "SKIPPED"}};
        };
        // Each section opens with a separator, its heading and another separator, which is three
        // lines before any box.
        QList<QList<ColumnText>> options{{{10, kSeparator}}, {{10, "Normal State Test options"}}, {{10, kSeparator}}};
        // Follows the window's own rules: hidden boxes are skipped, the three boxes with settings
        // get their setting appended, and the others end in a colon.
        for (int k = 0; k < kDo160NormalTests; ++k) {
            if (f.w->chkNormal[k]->isHidden())
                continue;
            const QString caption = f.w->chkNormal[k]->text();
            QString description = caption + ":";
            // The modulation level and the interruption figures spell TickForReport's values; the
            // voltage depth is whatever the combo currently shows.
            if (k == DO160_FREQ_MODULATION)
                description = caption + " Level = 0.014 Hz:";
            else if (k == DO160_VOLT_MODULATION)
                description = caption + " Depth = " + f.w->cmbVMod->currentText() + " Hz:";
            else if (k == DO160_POWER_INTERRUPTION)
                description = caption + " 5, Repeat= 2:";
            options.append(box(description, f.w->chkNormal[k]->isChecked()));
        }
        // These two checks pin the exact wording, since the loop alone only follows the window's
        // captions.
        QVERIFY(options.contains(box("Frequency Modulation (16.5.1.3) Level = 0.014 Hz:", true)));
        QVERIFY(options.contains(box("Power Interruption (16.5.1.4) # 5, Repeat= 2:", true)));
        // Three heading lines plus eight visible normal boxes; the count fails if RTCA shows or
        // hides any box differently.
        QCOMPARE(options.size(), 3 + 8);
        options += {{{10, kSeparator}}, {{10, "Emergency Test options"}}, {{10, kSeparator}}};
        for (int k = 0; k < kDo160EmergencyTests; ++k)
            if (!f.w->chkEmergency[k]->isHidden())
                options.append(box(f.w->chkEmergency[k]->text() + ":", k == 1));
        options += {{{10, kSeparator}}, {{10, "Abnormal Test options"}}, {{10, kSeparator}}};
        // The offset turns the abnormal test's constant into an index into chkAbnormal; that box
        // must be hidden and therefore absent from the page.
        QVERIFY(f.w->chkAbnormal[DO160_ABNORMAL_FREQ_TRANSIENT - kDo160AbnormalOffset]->isHidden());
        for (int k = 0; k < kDo160AbnormalTests; ++k)
            if (!f.w->chkAbnormal[k]->isHidden())
                options.append(box(f.w->chkAbnormal[k]->text() + ":", k == 0));
        // The observations follow their heading, one page line for each text line.
        options += {{{10, kSeparator}}, {{10, "User Observations during test"}}, {{10, kSeparator}},
                    {{10, "No fault seen."}}, {{10, "Display flickered once."}}};
        QCOMPARE(Lines(page, 29, page.LineCount()), options);

        // The frames are as the tab strip left them.
        QVERIFY(!f.w->fraTestMode[0]->isHidden());
        // Printing leaves the first tab's frame shown and the other two hidden.
        QVERIFY(f.w->fraTestMode[1]->isHidden() && f.w->fraTestMode[2]->isHidden());

        // The PDF text keeps no columns, so the patterns allow any whitespace between a label and
        // its state.
        const QStringList pdfPages = PdfPageTexts(pdf);
        QCOMPARE(pdfPages.size(), 1);
        QVERIFY(pdfPages[0].contains(QRegularExpression("RTCA/DO-160D TEST:\\s+COMPLETED")));
        QVERIFY(pdfPages[0].contains(QRegularExpression("Power Interruption \\(16.5.1.4\\) # 5, Repeat= 2:\\s+SELECTED")));
        QVERIFY(pdfPages[0].contains("Display flickered once."));
    }

    // The conditions lines by output mode, standard and group, and the voltage modulation's
    // depth in AC only.
    void conditionLines_data()
    {
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<ColumnText>>("nominal");
        QTest::addColumn<QList<ColumnText>>("revision");
        QTest::addColumn<QString>("testLine");
        // Group index 2 prints "Group number: 3", the index plus one. Among these rows, only
        // EUROCAE in AC prints a group.
        QTest::newRow("EUROCAE group 3 in AC")
            << 0 << int(STD_EUROCAE) << 2
            << QList<ColumnText>{{10, "  Nominal voltage (Un):"}, {40, "115 Vrms."}, {70, "  Nominal freq. (Fn):"}, {100, "400 Hz."}}
            << QList<ColumnText>{{10, "  Standard revision:"}, {40, "EUROCAE"}, {70, "  Group number:"}, {100, "3"}}
            << "EUROCAE ED-14D TEST:";
        // In DC the nominal voltage comes from Phase[0].DcVoltage (28 gives "28 V DC."), and the
        // frequency reads "DC.".
        QTest::newRow("EUROCAE in DC: no group")
            << 1 << int(STD_EUROCAE) << 1
            << QList<ColumnText>{{10, "  Nominal voltage (Un):"}, {40, "28 V DC."}, {70, "  Nominal freq. (Fn):"}, {100, "DC."}}
            << QList<ColumnText>{{10, "  Standard revision:"}, {40, "EUROCAE"}}
            << "EUROCAE ED-14D TEST:";
        // The test line's label changes with the standard, as in "RTCA2 DO-160 TEST:" against
        // "EUROCAE ED-14D TEST:".
        QTest::newRow("RTCA2 A(CF): no group")
            << 0 << int(STD_RTCA2) << 0
            << QList<ColumnText>{{10, "  Nominal voltage (Un):"}, {40, "115 Vrms."}, {70, "  Nominal freq. (Fn):"}, {100, "400 Hz."}}
            << QList<ColumnText>{{10, "  Standard revision:"}, {40, "RTCA2"}}
            << "RTCA2 DO-160 TEST:";
        QTest::newRow("AIRBUS")
            << 0 << int(STD_AIRBUS) << 0
            << QList<ColumnText>{{10, "  Nominal voltage (Un):"}, {40, "115 Vrms."}, {70, "  Nominal freq. (Fn):"}, {100, "400 Hz."}}
            << QList<ColumnText>{{10, "  Standard revision:"}, {40, "AIRBUS"}}
            << "AIRBUS DO-160 TEST:";
    }
    void conditionLines()
    {
        QFETCH(int, dcMode);
        QFETCH(int, standard);
        QFETCH(int, group);
        QFETCH(QList<ColumnText>, nominal);
        QFETCH(QList<ColumnText>, revision);
        QFETCH(QString, testLine);
        // The mode and DC voltage are set before the run, so both the window and the record see
        // them.
        gSteadyState.DcMode = dcMode;
        gSteadyState.Phase[0].DcVoltage = 28;
        CompletedRun(standard, group);
        FileDialogSeam::printFiles().enqueue(mDir->filePath("conditions.pdf"));
        PrintFromButton();
        ExpectReady();
        QCOMPARE(ColumnPrintSeam::jobs().size(), 1);
        const ColumnPage &page = ColumnPrintSeam::jobs().first().page;
        QCOMPARE(page.TextAt(10, 10), testLine);
        // The nominal line sits at 24 and the revision line at 26, the same places as in
        // printedPageAfterAcRun's header.
        QCOMPARE(page.Line(24), nominal);
        QCOMPARE(page.Line(26), revision);

        // The voltage modulation line: with its depth in AC, plain in DC; absent when hidden.
        const QString caption = f.w->chkNormal[DO160_VOLT_MODULATION]->text();
        const QString expected = dcMode == 0 ? "  " + caption + " Depth = " + f.w->cmbVMod->currentText() + " Hz:"
                                             : "  " + caption + ":";
        bool found = false;
        // All items are searched, because the modulation line's position depends on which boxes
        // are hidden.
        for (const ColumnItem &item : page.Items())
            found = found || item.text == expected;
        // The line must be present exactly when its box is visible.
        QCOMPARE(found, !f.w->chkNormal[DO160_VOLT_MODULATION]->isHidden());
    }

    // Before the window's first run: the page ends after the "TEST CONDITIONS:" separator, the
    // status says why, and the request still ends "Ready...". No printer: said the same way.
    void printFailures_data()
    {
        QTest::addColumn<bool>("run");
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("lines");
        // Without a run, the page stops after the separator under "TEST CONDITIONS:", 23 lines in
        // all, and the status carries the failure text.
        QTest::newRow("before the first run") << false << true << "Print operation failed. Type mismatch" << 23;
        // No file is queued, so no job is recorded and the line count goes unused.
        QTest::newRow("no printer") << true << false << "Print operation failed. No printer is available." << 0;
    }
    void printFailures()
    {
        QFETCH(bool, run);
        QFETCH(bool, printer);
        QFETCH(QString, status);
        QFETCH(int, lines);
        if (run)
            CompletedRun();
        else
            f.Open();
        if (printer)
            FileDialogSeam::printFiles().enqueue(mDir->filePath("failed.pdf"));
        PrintFromButton();
        QCOMPARE(f.w->SimpleText(), status);
        ExpectReady();
        // The count PrintTextReport returns for the record is checked with and without a run.
        QCOMPARE(f.w->PrintTextReport(gDo160Runner.Report), run ? 482 : 13);
        // With no printer the test ends here, because there is no page to inspect.
        if (!printer) {
            QVERIFY(ColumnPrintSeam::jobs().isEmpty());
            return;
        }
        const ColumnPage &page = ColumnPrintSeam::jobs().first().page;
        QCOMPARE(page.LineCount(), lines);
        // Before a run, the status cell is empty, and the time line reads "aborted" with an empty
        // time.
        QCOMPARE(page.Line(10), (QList<ColumnText>{{10, "RTCA/DO-160D TEST:"}, {40, ""}}));
        QCOMPARE(page.Line(13), (QList<ColumnText>{{10, "  Time test aborted:"}, {40, ""}}));
        QCOMPARE(page.Line(23), (QList<ColumnText>{{10, kSeparator}}));
        // Even the partial page is written out as one PDF page.
        QCOMPARE(PdfPageTexts(mDir->filePath("failed.pdf")).size(), 1);
    }

    // Format 1 (text file): only the refusal, then "Ready...".
    void textFileNotSupported()
    {
        CompletedRun();
        // The format is set after the run, so only the print request sees it.
        gReportFormat = 1;
        PrintFromButton();
        // Exactly one message, in information style with the program title as caption, and no
        // print job follows.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QString("Sorry, text file output in RTCA/DO-160\r\nmode not supported."));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QCOMPARE(MsgBoxSeam::shown()[0].title, QString("Tarvo"));
        QVERIFY(ColumnPrintSeam::jobs().isEmpty());
        ExpectReady();
    }

    // The document report: every one of the 62 bookmarks filled, read back from the file.
    void documentReport_data()
    {
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<int>("standard");
        QTest::addColumn<bool>("emptyStatus");
        QTest::addColumn<QString>("voltage");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("group");
        // Voltage and frequency carry one decimal and a unit. Group index 1 prints "Group 2" for
        // EUROCAE in AC; RTCA and DC print N/A.
        QTest::newRow("EUROCAE group 2, AC") << 0 << int(STD_EUROCAE) << false << "115.0 V AC" << "400.0 Hz" << "Group 2";
        // A status cleared after the run is reported as "User Abort".
        QTest::newRow("RTCA, empty status") << 0 << int(STD_RTCA) << true << "115.0 V AC" << "400.0 Hz" << "N/A";
        QTest::newRow("EUROCAE in DC") << 1 << int(STD_EUROCAE) << false << "28.0 V DC" << "0.0 Hz" << "N/A";
    }
    void documentReport()
    {
        QFETCH(int, dcMode);
        QFETCH(int, standard);
        QFETCH(bool, emptyStatus);
        QFETCH(QString, voltage);
        QFETCH(QString, frequency);
        QFETCH(QString, group);
        // The template is looked up under the program folder's Reports and must exist before the
        // print.
        QCOMPARE(Do160TemplatePath(), ProgramFolder() + "/Reports/DO160Template.docx");
        QVERIFY(QFile::exists(Do160TemplatePath()));
        gSteadyState.DcMode = dcMode;
        gSteadyState.Phase[0].DcVoltage = 28;
        CompletedRun(standard, 1);
        // Site and humidity are cleared after the run but before the print, so their bookmarks
        // (Bk500, Bk502) hold a single space.
        f.w->txtSite->clear();
        f.w->txtHumidity->clear();
        TickForReport();
        // Switching to the second tab lets the final checks show that printing keeps that frame
        // shown.
        QTest::mouseClick(f.w->tabSections, Qt::LeftButton, {}, f.w->tabSections->tabRect(1).center());
        QCOMPARE(f.w->tabSections->currentIndex(), 1);
        if (emptyStatus)
            gDo160Runner.Report.Status.clear();
        gReportFormat = 2;
        // Automatic naming pads the scripted random number to six digits: 42 becomes
        // "DO160-000042.docx" in gReportFolder.
        gReportAutoName = 1;
        gReportFolder = mDir->path() + "/";
        RandomSeam::script({42});
        // This fixed clock supplies the print time in Bk300, written month first with seconds.
        ClockSeam::setFixed(QDateTime(QDate(2026, 5, 6), QTime(14, 7, 8)));
        PrintFromButton();
        ExpectReady();
        // No message means the document was written without error.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);

        DocxReader doc;
        QVERIFY2(doc.open(mDir->filePath("DO160-000042.docx")), qPrintable(doc.errorText()));
        const FirmwareReportRec &r = gDo160Runner.Report;
        QCOMPARE(doc.pageOneHeaderText().contains("ACME Avionics"), true);
        QCOMPARE(doc.bookmarkText("Bk102"), r.Title);
        QCOMPARE(doc.bookmarkText("Bk300"), QString("05-06-2026 14:07:08"));
        QCOMPARE(doc.bookmarkText("Bk301"), QString("Tarvo, version 4.2.0"));
        QCOMPARE(doc.bookmarkText("Bk302"), QString("Model = Zq 4500, Serial no.= ZQ1234"));
        QCOMPARE(doc.bookmarkText("Bk107"), emptyStatus ? QString("User Abort") : QString("COMPLETED"));
        QCOMPARE(doc.bookmarkText("Bk112"), r.StartTime);
        QCOMPARE(doc.bookmarkText("Bk113"), r.EndTime);
        // The selected test file is a single space, as on the printed page.
        QCOMPARE(doc.bookmarkText("Bk103"), QString(" "));
        QCOMPARE(doc.bookmarkText("Bk104"), r.TestType);
        QCOMPARE(doc.bookmarkText("Bk109"), QString("Nina"));
        QCOMPARE(doc.bookmarkText("Bk108"), QString("Galley oven"));
        QCOMPARE(doc.bookmarkText("Bk110"), QString("first article"));
        QCOMPARE(doc.bookmarkText("Bk500"), QString(" "));   // emptied before printing
        QCOMPARE(doc.bookmarkText("Bk501"), QString("22 C"));
        QCOMPARE(doc.bookmarkText("Bk502"), QString(" "));
        QCOMPARE(doc.bookmarkText("Bk503"), QString("1013 hPa"));
        QCOMPARE(doc.bookmarkText("Bk105"), voltage);
        QCOMPARE(doc.bookmarkText("Bk106"), frequency);
        QCOMPARE(doc.bookmarkText("Bk114"), QString("All"));
        QCOMPARE(doc.bookmarkText("Bk504"), f.w->optStandard[standard]->text());
        QCOMPARE(doc.bookmarkText("Bk505"), group);
        // The observations' line break becomes a vertical tab inside the bookmark.
        QCOMPARE(doc.bookmarkText("Bk510"), QString("No fault seen.\vDisplay flickered once."));
        // A box the window does not offer has no row in its table.
        QVERIFY(!doc.hasBookmark("Bk166") && !doc.hasBookmark("Bk176"));

        // Descriptions sit at first+k and states ten bookmarks later; for example, normal index 3
        // maps to Bk118 and Bk128. A hidden box leaves neither bookmark, so both read as null.
        auto section = [&](int first, const auto &boxes) {
            for (int k = 0; k < int(boxes.size()); ++k) {
                const QString description = doc.bookmarkText(QStringLiteral("Bk%1").arg(first + k));
                const QString state = doc.bookmarkText(QStringLiteral("Bk%1").arg(first + 10 + k));
                if (boxes[k]->isHidden()) {
                    QVERIFY(description.isNull() && state.isNull());
                } else {
                    QVERIFY2(description.startsWith(boxes[k]->text()) && description.endsWith(":"),
                             qPrintable(description));
                    QCOMPARE(state, boxes[k]->isChecked() ? QString("SELECTED") : QString("SKIPPED"));
                }
            }
        };
        // The normal, emergency and abnormal sections start at 115, 140 and 160.
        section(115, f.w->chkNormal);
        section(140, f.w->chkEmergency);
        section(160, f.w->chkAbnormal);
        QCOMPARE(doc.bookmarkText("Bk118"), QString("Frequency Modulation (16.5.1.3) Level = 0.014 Hz:"));
        QCOMPARE(doc.bookmarkText("Bk122"), QString("Power Interruption (16.5.1.4) # 5, Repeat= 2:"));
        // Abnormal index 5 is the hidden frequency transient, so its row is removed.
        QVERIFY(!doc.hasBookmark("Bk165"));   // the hidden abnormal frequency transient
        const QString depth = f.w->chkNormal[DO160_VOLT_MODULATION]->text()
            + (dcMode == 0 ? " Depth = " + f.w->cmbVMod->currentText() + " Hz:" : QString(":"));
        // The depth line is checked only when its box is offered.
        if (!f.w->chkNormal[DO160_VOLT_MODULATION]->isHidden())
            QCOMPARE(doc.bookmarkText("Bk120"), depth);

        // Every bookmark left holds a text: the 62 of the template but the two of each row no
        // offered box fills, which is left out. The frames are as the tab strip left them.
        int hidden = 0;
        // Counts hidden boxes over all three sections, because each one removes two bookmarks.
        const auto countHidden = [&hidden](const auto &boxes) {
            for (const QCheckBox *box : boxes)
                hidden += box->isHidden() ? 1 : 0;
        };
        countHidden(f.w->chkNormal);
        countHidden(f.w->chkEmergency);
        countHidden(f.w->chkAbnormal);
        // Every remaining bookmark must hold text. The count below also drops the template's
        // box-less row; with three hidden boxes, for example, 62 - 2*(3+1) = 54 remain.
        for (const QString &name : doc.bookmarks())
            QVERIFY2(!doc.bookmarkText(name).isEmpty(), qPrintable(name));
        // The template's seventh abnormal row (Bk166, Bk176) has no box at all.
        QCOMPARE(doc.bookmarks().size(), 62 - 2 * (hidden + 1));
        // The print left the frames as the earlier tab click set them.
        QVERIFY(f.w->fraTestMode[0]->isHidden() && f.w->fraTestMode[2]->isHidden());
        QVERIFY(!f.w->fraTestMode[1]->isHidden());
    }

    // The record keeps nominal values in the user's decimal form; the document carries a point.
    void documentNumbersUnderCommaLocale()
    {
        // The default locale is restored right after the bookmarks are built, so no later check
        // runs under German.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FirmwareReportRec rec;
        // Comma decimals are read under the locale and written with a point: "115,5" gives "115.5
        // V AC", and "59,95" rounds to one decimal as "60.0 Hz".
        rec.NominalVoltage = "115,5";
        rec.NominalFrequency = "59,95";
        // One empty box view per test in each section, sized to the section counts.
        Do160ReportView view;
        view.sections = {QList<Do160BoxView>(kDo160NormalTests), QList<Do160BoxView>(kDo160EmergencyTests),
                         QList<Do160BoxView>(kDo160AbnormalTests)};
        // Builds the 62 name and text pairs without a window or file; rec is filled in as well.
        const QList<QPair<QString, QString>> marks = Do160Bookmarks(rec, view);
        QLocale::setDefault(saved);
        QCOMPARE(marks.size(), 62);
        auto text = [&](const QString &name) {
            for (const auto &m : marks)
                if (m.first == name)
                    return m.second;
            return QString();
        };
        QCOMPARE(text("Bk105"), QString("115.5 V AC"));
        QCOMPARE(text("Bk106"), QString("60.0 Hz"));
        // An empty status becomes "User Abort" and an empty EUT becomes a single space, in the
        // record itself as well as in the text.
        QCOMPARE(text("Bk107"), QString("User Abort"));
        QCOMPARE(rec.Status, QString("User Abort"));
        QCOMPARE(rec.Eut, QString(" "));
    }

    // A template lacking one bookmark: the general message, and no report written; the frames
    // are as before.
    void documentMissingBookmark()
    {
        // Builds a minimal body with one paragraph per bookmark, each with its own id.
        QString body;
        int id = 0;
        auto mark = [&](int number) {
            ++id;
            body += QStringLiteral("<w:p><w:bookmarkStart w:id=\"%1\" w:name=\"Bk%2\"/><w:bookmarkEnd w:id=\"%1\"/></w:p>")
                        .arg(id)
                        .arg(number);
        };
        for (int n : {102, 300, 301, 302, 107, 112, 113, 103, 104, 109, 108, 110, 500, 501, 502, 503, 105, 106,
                      114, 504, 505})
            mark(n);
        // Each section has 20 bookmarks, descriptions and then states; only Bk176 is left out, so
        // Bk166 has no state.
        for (int first : {115, 140, 160})
            for (int n = first; n < first + 20; ++n)
                if (n != 176)
                    mark(n);
        mark(510);
        const QString broken = mDir->filePath("broken.docx");
        QVERIFY(WriteTestTemplate(broken, body));
        CompletedRun();
        gReportAutoName = 1;
        gReportFolder = mDir->path() + "/reports/";
        QVERIFY(QDir().mkpath(gReportFolder));
        // The scripted number would name the report if one were written.
        RandomSeam::script({7});
        // Called directly with the test template, without a print request.
        WriteDo160Document(gDo160Runner.Report, f.w->ReportView(), broken);
        // A single general message names the function and module, and the report folder stays
        // empty.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QString("Error in function Print_DO160_Word of module frmRTCA.\r\nThis bookmark does not exist."));
        QCOMPARE(QDir(gReportFolder).entryList(QDir::Files), QStringList());
        // No tab was clicked, so the frames are as the window opened them.
        QVERIFY(!f.w->fraTestMode[0]->isHidden());
        QVERIFY(f.w->fraTestMode[1]->isHidden() && f.w->fraTestMode[2]->isHidden());
    }
};

QTEST_MAIN(TestDo160Report)
#include "tst_do160_report.moc"
