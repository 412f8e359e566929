// The IEC 61000-4-11 text report, read back from the file it wrote: its lines, the end-time
// label, the inrush lines, the grid rows, the 8-bit text with CR LF, and a path it cannot write.
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Clock.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "report/IEC_Shared.h"
#include "report/ReportGrid.h"
#include "support/FileBytes.h"
#include "support/IECReportFixture.h"

namespace {

// Six columns: a heading row and the rows given (a row shorter than six ends in empty cells).
class FixtureGrid : public ReportGrid {
public:
    QList<QStringList> rows;   // rows[0] the headings
    // MaxRows reports 100 whatever rows holds, so the writer must find where the table ends on its
    // own; the layout test expects the output to end with the first empty row.
    int MaxRows() const override { return 100; }
    int MaxCols() const override { return 6; }
    QString CellText(int row, int col) const override
    {
        // Columns count from 1, so col - 1 indexes the list; QList::value gives an empty string
        // past a short row's end, and rows beyond the list answer empty too. Row 3 here is {}, so
        // every cell of it reads empty.
        return row < rows.size() ? rows[row].value(col - 1) : QString();
    }
};

} // namespace

class TestIECTextReport : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Shared by every test; init rebuilds its rows before each one.
    FixtureGrid grid;

    // Writes the report for rec to report.txt in the temporary folder, stores the writer's return
    // value in *result when asked, and returns the file split into lines. A bare line feed
    // anywhere turns the whole answer into one explanatory line, so every later comparison fails
    // with that reason in view.
    QStringList Write(IECReportRec &rec, int *result = nullptr)
    {
        const QString path = dir.filePath(QStringLiteral("report.txt"));
        const int r = WriteIECTextReport(grid, rec, path);
        if (result)
            *result = r;
        const QByteArray bytes = FileBytes(path);
        // Each line feed must follow a carriage return; i == 0 guards a file that starts with a
        // line feed, where bytes[i - 1] would be out of range.
        if (bytes.contains('\n'))
            for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1))
                if (i == 0 || bytes[i - 1] != '\r')
                    return {QStringLiteral("a line feed without a carriage return")};
        // The bytes are decoded with FromWindows1252 before splitting, so 8-bit characters such as
        // the degree sign compare as text.
        QStringList lines = FromWindows1252(bytes).split(QStringLiteral("\r\n"));
        // The final CR LF leaves an empty piece after the split; dropping it makes the count equal
        // the number of written lines.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    void init()
    {
        MsgBoxSeam::reset();
        // A fixed clock makes the print date predictable: 7 March 2026 14:05:09 appears as
        // 03-07-2026 14:05:09, month first.
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
        // These globals surface as "Program version = Tarvo; 1.2.3" and as the footer's leading
        // "Orrelin".
        gProgramTitle = QStringLiteral("Tarvo");
        gVersionText = QStringLiteral("1.2.3");
        gManufacturer = QStringLiteral("Orrelin");
        // Headings, two data rows, an empty row, then a row that must never reach the report
        // because it lies after the empty one.
        grid.rows = {{"Dip to % Unom", "Cycles", "Start Phase", "No. Dips", "Gap (s)", "Delay (s)"},
                     {"40", "10.0", "0.00", "3", "10", "5"},
                     {"0", "0.5", "90.00", "3", "10", "-1"},
                     {},
                     {"70", "25.0", "0", "3", "10", "1"}};
    }
    // Without this the fixed time would carry into tests outside this class.
    void cleanup() { ClockSeam::reset(); }

    void layout()
    {
        IECReportRec rec = IECFixtureRecord();
        int result = -1;
        const QStringList lines = Write(rec, &result);
        QCOMPARE(result, 0);
        const QString dashes(79, QLatin1Char('-'));
        // 34 lines up to the end of the grid plus the six closing lines give 40.
        QCOMPARE(lines.size(), 40);   // the observations take two lines
        QCOMPARE(lines.mid(0, 12),
                 (QStringList{"Orbit Labs", "EMC department", "", "EN 61000-4-11 Test Report", dashes,
                              "Print Date           = 03-07-2026 14:05:09", "Program version      = Tarvo; 1.2.3",
                              dashes, "IEC TEST RESULT      = PASS", dashes, "Time test started    = start",
                              "Time test completed  = end"}));
        QCOMPARE(lines[12], QStringLiteral("Selected test file   = dips.411"));
        QCOMPARE(rec.TestFile, QStringLiteral("dips.411"));
        QCOMPARE(lines.mid(16, 13),
                 (QStringList{dashes, "TEST CONDITIONS:", dashes, "Nominal voltage (Un) = 230 Vrms.",
                              "Nominal freq. (Fn)   = 50 Hz.", "Ambient Temperature  = 25 \u00B0C",
                              "Relative Humidity    = 40 %", "Pressure             = 1013 hPa",
                              "Equipment under test description: ", "PSU-12", "User comment regarding this test: ",
                              "First run", dashes}));
        // No inrush lines: the second dash line follows at once, then the grid up to its first
        // empty row.
        QCOMPARE(lines[29], dashes);
        // Each row gets its step number and a tab before six tab-separated cells; the empty row 3
        // therefore becomes "3" followed by six tabs, and row 4 is absent.
        QCOMPARE(lines.mid(30, 4),
                 (QStringList{"Step no.\tDip to % Unom\tCycles\tStart Phase\tNo. Dips\tGap (s)\tDelay (s)",
                              "1\t40\t10.0\t0.00\t3\t10\t5", "2\t0\t0.5\t90.00\t3\t10\t-1", "3\t\t\t\t\t\t"}));
        // The footer date follows the running locale's short format, so the expected text is built
        // the same way instead of being fixed.
        QCOMPARE(lines.mid(34),
                 (QStringList{"", "Operator Observations = Observations:", "EUT reset at step 2", "", "",
                              "Orrelin - Printed on: " + QLocale().toString(QDate(2026, 3, 7), QLocale::ShortFormat)
                                  + " " + LongTimeText(QTime(14, 5, 9))}));
        // Checked on the raw bytes: the degree sign must be stored as the single byte 0xB0.
        QVERIFY(FileBytes(dir.filePath(QStringLiteral("report.txt"))).contains("25 \xB0" "C"));
    }

    void endTimeLabelAndInrush_data()
    {
        QTest::addColumn<QString>("endTime");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("line");
        // Each row sets both the end time and the result; the first two expect the aborted label,
        // the third keeps the completed label with the time text as given.
        QTest::newRow("NONE") << "NONE" << "FAIL" << "Time test aborted    = NONE";
        QTest::newRow("empty") << "" << "FAIL" << "Time test aborted    = ";
        QTest::newRow("a stopped run's time") << "Saturday, 7 March 2026 14:05:09" << "NONE, User abort"
                                              << "Time test completed  = Saturday, 7 March 2026 14:05:09";
    }
    void endTimeLabelAndInrush()
    {
        QFETCH(QString, endTime);
        QFETCH(QString, result);
        QFETCH(QString, line);
        IECReportRec rec = IECFixtureRecord();
        rec.EndTime = endTime;
        rec.Result = result;
        rec.PeakInrush = QStringLiteral("Peak inrush current is OK, 12.3 Amps");
        const QStringList lines = Write(rec);
        QCOMPARE(lines[11], line);
        QCOMPARE(lines.mid(29, 4), (QStringList{"Peak inrush current test: ", "Peak inrush current is OK, 12.3 Amps",
                                                QString(79, QLatin1Char('-')), QString(79, QLatin1Char('-'))}));
    }

    void unwritablePath()
    {
        IECReportRec rec = IECFixtureRecord();
        // The folder in the path does not exist, so the file cannot be created.
        const int result = WriteIECTextReport(grid, rec, dir.filePath(QStringLiteral("no-such-folder/r.txt")));
        QVERIFY(result != 0);
        // The failure reaches the user as exactly one information box with some prompt, and no
        // file is left behind.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QVERIFY(!MsgBoxSeam::lastPrompt().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no-such-folder/r.txt"))));
    }
};

QTEST_MAIN(TestIECTextReport)
#include "tst_iec_text_report.moc"
