// The switching-transient window's files: the user test file written and reopened (a name
// without extension, saving over a file, a file of another table, damaged files and other file
// types refused), and the document report of a run read back from what was written.
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "SwitchingTransientFixture.h"
#include "platform/GraphControl.h"
#include "platform/IniFile.h"
#include "support/DocxReader.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"

// Drives the switching-transient window through its test-file and report paths by way of the
// fixture's helpers, with file dialogs, message boxes and input prompts answered from queued seam
// entries instead of by a user.
class TestFrmAbd0100DipsFiles : public QObject, public SwitchingTransientFixture {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and cleanup after it, so each test and each
    // data row starts from a fresh fixture.
    void init() { InitFixture(); }
    void cleanup() { CleanupFixture(); }

    // -----------------------------------------------------------------------------------------
    // The user test file
    // -----------------------------------------------------------------------------------------

    // Save As, change everything, Open: every cell, box and check box comes back.
    void testFileRoundTrip()
    {
        // Every value below differs from the window's defaults, so the reopen further down can
        // only pass if each of them is read back from the file.
        Open();
        SetRow(2, 20, 3, 7);
        SetRow(4, 4000, 5000, 100);
        TypeText(Box("txtFreqF1"), QStringLiteral("380.5"));
        Enter("txtRepeat", "3");
        // The click toggles the retrigger box, and the reopened file must show it unticked.
        ClickControl(form, QStringLiteral("chkRetrigger"));
        TickPhases(true, false, true);
        const QString path = TestFile(QStringLiteral("mine.ABD0100_1_8"));
        // A seam answer has to be queued before the menu click that opens the dialog; the dialog
        // takes the next queued path.
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFSAs"));
        QCOMPARE(form->TestFilePath(), path);
        // Saving clears the changed flag, and the nominal voltage is written as "115.0" even
        // though it was never typed.
        QVERIFY(!form->DataChanged());
        QCOMPARE(ReadIniString(path, "UserSettings", "Vnom", ""), QStringLiteral("115.0"));
        // The file's Phase1 key follows the second TickPhases argument: it is 0 here, and after
        // reopening chkPhase_1 is clear while chkPhase_2 is ticked.
        QCOMPARE(ReadIniString(path, "PhaseSelection", "Phase1", ""), QStringLiteral("0"));

        // New restores the default grid (row 2 reads "10 1 10") and forgets the path, so the edits
        // that follow make the reopen observable.
        ClickWindowMenuEntry(form, QStringLiteral("mnuFNew"));
        QCOMPARE(Row(2), QStringLiteral("10 1 10"));
        QVERIFY(form->TestFilePath().isEmpty());
        TickPhases(true, true, true);
        Enter("txtRepeat", "1");
        TypeText(Box("txtFreqF1"), QStringLiteral("400"));

        // A name without extension reads the file with it.
        FileDialogSeam::answers().enqueue(TestFile(QStringLiteral("mine")));
        // Only "mine" was given, yet the window resolves it to the full mine.ABD0100_1_8 path and
        // records that path as its test file.
        ClickWindowMenuEntry(form, QStringLiteral("mnuFOpen"));
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open User Test File..."));
        QCOMPARE(form->TestFilePath(), path);
        QCOMPARE(Row(2), QStringLiteral("20 3 7"));
        QCOMPARE(Row(4), QStringLiteral("4000 5000 100"));
        QCOMPARE(Box("txtFreqF1")->text(), QStringLiteral("380.5"));
        QCOMPARE(Box("txtRepeat")->text(), QStringLiteral("3"));
        QCOMPARE(form->RepeatCount(), 3);
        QVERIFY(!Child<QCheckBox>(form, "chkRetrigger")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkPhase_1")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkPhase_2")->isChecked());
        // The graph title carries the name of the loaded file.
        QCOMPARE(Child<GraphControl>(form, "pegoGraphic")->MainTitle(), QStringLiteral("Transient Type N = mine.ABD0100_1_8"));
        // The whole sequence so far, including the extension lookup, must pass without a single
        // message box.
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // A refused voltage entry restores the file's voltage.
        Enter("txtVNom", "999");
        // The refused 999 is replaced by the file's 115.0, not by an empty box.
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("115.0"));

        // Saving over it keeps the keys it does not write again.
        QVERIFY(WriteIniString(path, "Row5", "Time1", "77"));
        FileDialogSeam::answers().enqueue(path);
        // vbYes answers the "already exists" question and lets the overwrite go ahead.
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFSAs"));
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("File specified already exists.")));
        QCOMPARE(ReadIniInt(path, "Row5", "Time1", 0), 77);
    }

    // A Figure A file read with Table 2 fills its one row; a missing "Fnom" in DC gives "DC".
    void testFileIntoAnotherTable()
    {
        // The source is put in DC mode here, so the file's missing Fnom shows up as "DC" in the
        // frequency box.
        UseSource(true, true);
        const QString path = TestFile(QStringLiteral("a.ABD0100_1_8"));
        // Row1 has no Time3 and the file has no delay, so the loaded row reads "12 3 1" and the
        // delay box shows "1". Row5 has nowhere to go in Table 2's single row.
        QVERIFY(WriteIniString(path, "Row1", "Time1", "12"));
        QVERIFY(WriteIniString(path, "Row1", "Time2", "3"));
        QVERIFY(WriteIniString(path, "Row5", "Time1", "99"));
        QVERIFY(WriteIniString(path, "UserSettings", "Vnom", "28"));
        Open();
        ChooseTable(2);
        // Calls the loader directly, with no dialog involved, and expects it to report success.
        QVERIFY(form->LoadDipTestFile(path));
        QCOMPARE(Row(1), QStringLiteral("12 3 1"));
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("DC"));
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("28"));
        QCOMPARE(Box("txtUserDelay")->text(), QStringLiteral("1"));
    }

    // A damaged file is refused whole: the grid and the boxes keep the test they showed.
    void brokenTestFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("bad");
        // Each row below writes one invalid value next to valid ones. The test then checks that
        // none of the valid ones, such as Vnom=99, is applied.
        QTest::newRow("phase flag 7") << QByteArray("[Row1]\r\nTime1=33\r\n[PhaseSelection]\r\nPhase1=7\r\n") << true;
        QTest::newRow("time out of range") << QByteArray("[Row2]\r\nTime3=40000\r\n[UserSettings]\r\nVnom=99\r\n") << true;
        // Read by its leading digits it would be a time of 3.
        QTest::newRow("time with an exponent") << QByteArray("[Row1]\r\nTime1=3e1\r\n") << true;
        QTest::newRow("not a test file") << QByteArray("\x89PNG garbage\r\nno sections\r\n") << true;
        // The explicit length of 46 keeps the embedded NUL and the two bytes after it. Without it
        // the constructor would stop at the NUL. The count is 8 for "[Row1]", 10 for "Time1=33",
        // 16 for "[UserSettings]", 7 for "Vnom=99", 3 raw bytes and 2 for the final CRLF.
        QTest::newRow("binary data in a test file")
            << QByteArray("[Row1]\r\nTime1=33\r\n[UserSettings]\r\nVnom=99\0\x01\x02\r\n", 46) << true;
        // Each chunk is 1 MiB − 2 semicolons plus CRLF, exactly 1 MiB. Starting from 18 bytes, the
        // loop adds 50 chunks, leaving the file 18 bytes over 50 MiB.
        QByteArray huge = "[Row1]\r\nTime1=33\r\n";
        while (huge.size() < 50 * 1024 * 1024)
            huge += QByteArray(1024 * 1024 - 2, ';') + "\r\n";
        QTest::newRow("50 MB") << huge << true;
        // The one good row has Time1 only, so row 1 must read "33 1 1" with the two missing times
        // taken as 1.
        QTest::newRow("good") << QByteArray("[Row1]\r\nTime1=33\r\n") << false;
    }
    void brokenTestFileIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, bad);
        // The raw bytes go straight to disk, so the loader sees them exactly as written, NUL and
        // size included.
        const QString path = TestFile(QStringLiteral("b.ABD0100_1_8"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        Open();
        // Row 1 is captured before the open, so a refused file can be shown to leave the grid
        // untouched.
        const QString row1 = Row(1);
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFOpen"));
        // A bad file yields exactly one box and a good file yields none.
        QCOMPARE(MsgBoxSeam::shown().size(), bad ? 1 : 0);
        if (!bad) {
            QCOMPARE(Row(1), QStringLiteral("33 1 1"));
            return;
        }
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        // The full message is compared only for the exponent row; the other rows check just the
        // critical style.
        if (QTest::currentDataTag() == QByteArrayLiteral("time with an exponent"))
            QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("Invalid property value: [Row1] Time1=3e1 in ") + path + '.');
        // The refusal is all-or-nothing: grid, nominal voltage, phase box and path all stay as
        // they were before the open.
        QCOMPARE(Row(1), row1);
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("115.0"));
        QVERIFY(Child<QCheckBox>(form, "chkPhase_1")->isChecked());
        QVERIFY(form->TestFilePath().isEmpty());
    }

    void otherFileTypeIsRefused()
    {
        Open();
        // Any extension other than .ABD0100_1_8 is refused before the file is read, and no path is
        // recorded.
        FileDialogSeam::answers().enqueue(TestFile(QStringLiteral("x.411")));
        ClickWindowMenuEntry(form, QStringLiteral("mnuFOpen"));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File type selected is not a valid for this test mode.\r\n"
                                                          "EN 61000-4 file type must be .ABD0100_1_8."));
        QVERIFY(form->TestFilePath().isEmpty());
    }

    // -----------------------------------------------------------------------------------------
    // The report
    // -----------------------------------------------------------------------------------------

    QString WrittenReport(const QString &prefix)
    {
        // Looks only for .docx files in the test folder whose names start with the table's prefix.
        const QStringList files = QDir(mDir->path()).entryList({prefix + QStringLiteral("*.docx")}, QDir::Files);
        // Returns a path only when exactly one report matches. No report, or a second one, returns
        // a null string and makes the caller fail.
        return files.size() == 1 ? QDir(mDir->path()).filePath(files[0]) : QString();
    }

    // A run on each table, then Print: the document names the run, its settings and grid, and
    // holds one graph per row (one for Figure A).
    void reportOfARun_data()
    {
        // The table index picks the option button. Each index has its own file prefix and a number
        // of graphs, one per grid row, or one for Figure A.
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("graphs");
        QTest::newRow("Figure A, AC") << 0 << false << "ABD010018_APP1FA_" << 1;
        QTest::newRow("Table 1.1, AC") << 1 << false << "ABD010018_APP1FB11_" << 4;
        QTest::newRow("Table 1.2, DC") << 2 << true << "ABD010018_APP1FB12_" << 4;
        QTest::newRow("Table 2, AC") << 3 << false << "ABD010018_APP1FB2_" << 1;
    }
    void reportOfARun()
    {
        QFETCH(int, table);
        QFETCH(bool, dc);
        QFETCH(QString, prefix);
        QFETCH(int, graphs);
        // Only the Table 1.2 row runs on a DC source, which changes the voltage, frequency and
        // test-type bookmarks.
        UseSource(true, dc);
        Connect();
        Open();
        ChooseTable(table);
        TypeText(Child<QLineEdit>(form, "txtEUT"), QStringLiteral("Galley oven"));
        // An emptied comment box reaches the Bk110 bookmark as a single space.
        TypeText(Child<QLineEdit>(form, "txtComment"), QString());
        TickPhases(true, false, true);
        // Print from the menu is disabled until a run has completed.
        QVERIFY(!Child<QAction>(form, "mnuFPrint")->isEnabled());
        Click("cmdStart");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        Click("cmdPrint");
        // If a box appears, its prompt becomes the failure message.
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
        const QString path = WrittenReport(prefix);
        QVERIFY2(!path.isEmpty(), qPrintable(QDir(mDir->path()).entryList().join(' ')));
        QCOMPARE(Status(), QStringLiteral("Report saved as ") + QDir::toNativeSeparators(path));
        DocxReader doc;
        QVERIFY2(doc.open(path), qPrintable(doc.errorText()));
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("Airbus ABD0100.1.8 Switching Transients Test Report"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QCOMPARE(doc.bookmarkText("Bk103"),
                 QStringLiteral("Standard Table entry selection, no user defined test file used."));
        QCOMPARE(doc.bookmarkText("Bk104"), dc ? QStringLiteral("DC Switching Transients test")
                                               : QStringLiteral("AC Switching Transients test"));
        QCOMPARE(doc.bookmarkText("Bk105"), dc ? QStringLiteral("50.0 V DC") : QStringLiteral("115.0 V AC"));
        QCOMPARE(doc.bookmarkText("Bk106"), dc ? QStringLiteral("DC") : QStringLiteral("400.0 Hz"));
        QCOMPARE(doc.bookmarkText("Bk108"), QStringLiteral("Galley oven"));
        QCOMPARE(doc.bookmarkText("Bk110"), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText("Bk109"), QStringLiteral("Test department"));
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("AC"));
        // Index 0 is never used, because Figure A has its own selection wording.
        const QStringList tableNames{"", "Table 1.1", "Table 1.2", "Table 2"};
        // For example, table 1 gives "Conform Figure B, Table 1.1, Type No. = " followed by the
        // first entry of the type list.
        const QString selection = table == 0 ? QStringLiteral("Conform Figure A, duration = 1 msec.")
                                             : QStringLiteral("Conform Figure B, ") + tableNames[table]
                                                   + QStringLiteral(", Type No. = ") + Types()->itemText(0);
        QCOMPARE(doc.bookmarkText("Bk512"), selection);
        QVERIFY(doc.pageOneHeaderText().contains(QStringLiteral("Header one")));
        // Each cell has a bookmark "Ts" + two-digit row + two-digit column. Row 3 column 2 gives
        // "Ts0302", compared with Grid()->Text(2, 3), which takes the column first.
        for (int r = 1; r <= Grid()->MaxRows(); ++r)
            for (int c = 1; c <= 3; ++c)
                QCOMPARE(doc.bookmarkText(QStringLiteral("Ts%1%2").arg(r, 2, 10, QChar('0')).arg(c, 2, 10, QChar('0'))),
                         Grid()->Text(c, r));
        // Only Table 2 (index 3) writes its two frequency boxes into Fta and Ftb.
        if (table == 3) {
            QCOMPARE(doc.bookmarkText("Fta"), Box("txtFreqF1")->text());
            QCOMPARE(doc.bookmarkText("Ftb"), Box("txtFreqF2")->text());
        }
        const QList<DocxReader::Picture> pictures = doc.pictures();
        QCOMPARE(pictures.size(), graphs);
        for (int i = 0; i < graphs; ++i) {
            // Graphs are numbered from 1 in bookmark order, Gbkvi1 to GbkviN, and each one sits in
            // line with the text.
            QCOMPARE(pictures[i].bookmark, QStringLiteral("Gbkvi%1").arg(i + 1));
            QVERIFY(pictures[i].inLine);
            // Word measures in EMU, 36000 to the millimetre, so 6580 × 360 = 2368800 EMU, which is
            // 65.8 mm.
            QCOMPARE(pictures[i].heightEmu, qint64(6580) * 360);
        }
        // Drawing the graphs leaves the preview on the last row drawn, which equals the graph
        // count.
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row %1").arg(graphs));
    }

    // An aborted run reads "User Abort"; a typed report name is saved in the report folder; a
    // format other than the document is refused.
    void reportOfAnAbortedRun()
    {
        Connect();
        Open();
        // Start returns only once the run is over. A zero-delay timer therefore queues the Abort
        // click so that it fires from the event loop while the run is going.
        QTimer::singleShot(0, this, [this] { Click("cmdAbort"); });
        Click("cmdStart");
        QCOMPARE(form->ReportRecord().Result, QStringLiteral("User Abort"));
        // With automatic naming off, Print asks for a name, and the queued input answer "typed"
        // gives typed.docx in the report folder.
        gReportAutoName = 0;
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("typed"));
        ClickWindowMenuEntry(form, QStringLiteral("mnuFPrint"));
        DocxReader doc;
        QVERIFY2(doc.open(QDir(mDir->path()).filePath(QStringLiteral("typed.docx"))), qPrintable(doc.errorText()));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("User Abort"));
        // Format 1 is not the document format, so Print refuses with a pointer to the report
        // setup.
        gReportFormat = 1;
        Click("cmdPrint");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Selected print format not supported.\r\nFor a document report "
                                                          "choose \"Generate MS Word Document\" in Options > Test Report Setup..."));
    }

    // After Print the status bar names the report written, says that none was when the name
    // was refused, and is ready again when reports do not go to documents.
    void printNamesTheReport_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("autoName");
        QTest::addColumn<QString>("typed");     // a null text answers Cancel
        QTest::addColumn<QString>("status");    // "" : the name of the one report written
        QTest::newRow("named by the station") << 2 << true << QString() << QString();
        QTest::newRow("typed name") << 2 << false << "typed" << QString();
        QTest::newRow("name cancelled") << 2 << false << QString() << "No report written.";
        QTest::newRow("text format") << 1 << true << QString() << "Ready...";
    }
    void printNamesTheReport()
    {
        QFETCH(int, format);
        QFETCH(bool, autoName);
        QFETCH(QString, typed);
        QFETCH(QString, status);
        Open();
        Click("cmdStart");
        // Both globals are set after the run, so only Print reads them.
        gReportFormat = format;
        gReportAutoName = autoName ? 1 : 0;
        // A prompt answer is queued only when Print will ask. A null QString plays Cancel.
        if (!autoName)
            MsgBoxSeam::inputAnswers().enqueue(typed);
        Click("cmdPrint");
        const QString written = WrittenReport(QStringLiteral("ABD010018_APP1FB11_"));
        // Every .docx is counted, not only those with the prefix, so a typed name is also checked
        // as the only report.
        const QStringList files = QDir(mDir->path()).entryList({QStringLiteral("*.docx")}, QDir::Files);
        if (status.isEmpty()) {
            const QString path = autoName ? written : QDir(mDir->path()).filePath(typed + QStringLiteral(".docx"));
            QCOMPARE(files.size(), 1);
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(Status(), QStringLiteral("Report saved as ") + QDir::toNativeSeparators(path));
        } else {
            // A cancelled name or a text format must leave no document in the folder.
            QCOMPARE(files.size(), 0);
            QCOMPARE(Status(), status);
        }
        // Whatever the outcome, Print is available again afterwards.
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
    }

    // The print time, the program and the source open the report with its title and summary:
    // the line naming the source's model and serial number never stands on a page of its own.
    void reportKeepsTheSourceLineWithItsBlock_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("Figure A") << 0;
        QTest::newRow("Table 1.1") << 1;
        QTest::newRow("Table 1.2") << 2;
        QTest::newRow("Table 2") << 3;
    }
    void reportKeepsTheSourceLineWithItsBlock()
    {
        QFETCH(int, table);
        // Table 1.2 (index 2) again needs a DC source.
        UseSource(true, table == 2);
        gModelName = QStringLiteral("4500Zr");
        gSerialNumber = QStringLiteral("HK10234");
        Open();
        ChooseTable(table);
        Click("cmdStart");
        Click("cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // The report prefix comes from the fixture for each table instead of being repeated here.
        const QString path = WrittenReport(SwitchingReportPrefix(table));
        DocxReader doc;
        QVERIFY2(doc.open(path), qPrintable(doc.errorText()));
        const QString source = QStringLiteral("Model = 4500Zr, Serial no.= HK10234");
        QCOMPARE(doc.bookmarkText("Bk302"), source);
        QString error;
        // The report is converted to PDF in the test folder so that page breaks can be seen. A
        // null result carries the reason in the error text.
        const QString pdf = PdfOf(path, mDir->path(), &error);
        QVERIFY2(!pdf.isNull(), qPrintable(error));
        const QStringList pages = PdfPageTexts(pdf);
        QVERIFY(!pages.isEmpty());
        // Keeps the last page that contains the source line; the later checks require that page to
        // hold the whole block.
        int at = -1;
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i].contains(source))
                at = i;
        QVERIFY2(at >= 0, qPrintable(pages.join(QStringLiteral("\n----\n"))));
        const QString page = pages[at];
        // Print time and program name are read back from the document, trimmed so they match the
        // page text.
        const QString printed = doc.bookmarkText("Bk300").trimmed();
        const QString program = doc.bookmarkText("Bk301").trimmed();
        // The title may take two lines on the page.
        for (const QString &text : {QStringLiteral("Airbus ABD0100.1.8 Switching Transients Test"), printed, program,
                                    QStringLiteral("Test completed")})
            QVERIFY2(page.contains(text), qPrintable(QStringLiteral("not beside the source line: ") + text));
        // The block comes right after the title, in the order the report writes it.
        QVERIFY(page.indexOf(printed) < page.indexOf(program));
        // Together with the line above and the one below, this fixes the order: print time,
        // program, source line, result.
        QVERIFY(page.indexOf(program) < page.indexOf(source));
        QVERIFY(page.indexOf(source) < page.indexOf(QStringLiteral("Test completed")));
    }

    // A template without one bookmark: one box, and the text goes where the previous one ended;
    // the rest of the report is written.
    void reportWithAMissingBookmark()
    {
        Open();
        // Installs a Table 1.1 template whose only bookmark is Bk102, so every later bookmark the
        // report writes is missing.
        QVERIFY(WriteTestTemplate(ProgramFolder() + QStringLiteral("/Reports/ABD010018_APP1FB11_Template.docx"),
                                  QStringLiteral("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Bk102\"/><w:bookmarkEnd w:id=\"1\"/></w:p>")));
        Click("cmdStart");
        // The seam is cleared and set active so that every box Print raises is recorded.
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        form->mnuFPrint_Click();
        // One box per missing bookmark is expected, so more than one appears; the first names the
        // missing bookmark.
        QVERIFY(MsgBoxSeam::shown().size() > 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("Error in function Print_ABD100_Word of module frmABD010018.\r\n"
                                                               "This bookmark does not exist."));
        DocxReader doc;
        QVERIFY(doc.open(WrittenReport(QStringLiteral("ABD010018_APP1FB11_"))));
        // Only the start is compared, because text meant for later bookmarks is appended where
        // Bk102's text ended.
        QVERIFY(doc.bookmarkText("Bk102").startsWith(QStringLiteral("Airbus ABD0100.1.8 Switching Transients Test Report")));
        QVERIFY(doc.bodyText().contains(QStringLiteral("Test completed")));
    }
};

// QTEST_MAIN builds a main that runs every private slot of the class as a test, each with its
// _data rows.
QTEST_MAIN(TestFrmAbd0100DipsFiles)
#include "tst_frmabd0100dips_files.moc"
