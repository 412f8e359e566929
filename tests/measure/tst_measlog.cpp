// The measurement log's lines (title line with either phase tag, first line, time stamps) and its
// files: created anew or appended to, 8-bit text with CR LF, and a file that cannot be opened.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "link/Globals.h"
#include "measure/MeasLog.h"
#include "platform/DataFolders.h"

namespace {

// Bundles the column choices for a title line. The phases are A, B and C. The eight readout flags
// follow the title's readout order. Stamp 1 gives a date and a time, and stamp 0 gives one
// day-number column.
MeasLogColumns Columns(std::array<bool, 3> phases, std::array<bool, 8> readouts, int stamp, bool lines)
{
    MeasLogColumns c;
    c.phases = phases;
    c.readouts = readouts;
    c.stamp = stamp;
    c.lineVoltages = lines;
    return c;
}

// A missing file returns a visible marker instead of an empty array. An empty array would wrongly
// match an expected empty log.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// This registration lets QFETCH carry MeasLogColumns through data rows.
Q_DECLARE_METATYPE(MeasLogColumns)

class TestMeasLog : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetLinkGlobals(); }
    // stampFields sets the default locale, and the default is process-wide.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void titleLine_data()
    {
        QTest::addColumn<MeasLogColumns>("columns");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        const std::array<bool, 8> all{true, true, true, true, true, true, true, true};
        // Each readout title carries the tag, then the phase letter and "]". Here the tag "[Phs"
        // with phase A gives "[PhsA]". A stamp of 1 adds Date and Time columns before F.
        QTest::newRow("phase A, every readout, date and time")
            << Columns({true, false, false}, all, 1, false) << "[Phs"
            << "\"Date\"\t\"Time\"\t\"F (Hz)\"\t\"Vrms (V) [PhsA]\"\t\"Irms (A) [PhsA]\"\t\"PHS (\u00b0) [PhsA]\"\t"
               "\"PWR (KW) [PhsA]\"\t\"APP PWR (KVA) [PhsA]\"\t\"PF [PhsA]\"\t\"Ipk (A) [PhsA]\"\t\"CF [PhsA]\"";
        // Only readouts 0 and 7 are on, so each selected phase gets Vrms and CF. The line-to-line
        // columns come last, in the order Vac, Vab, Vbc.
        QTest::newRow("A and C, two readouts, day number, line to line, transient tag")
            << Columns({true, false, true}, {true, false, false, false, false, false, false, true}, 0, true) << "[Ph"
            << "\"Time_serial\"\t\"F (Hz)\"\t\"Vrms (V) [PhA]\"\t\"CF [PhA]\"\t\"Vrms (V) [PhC]\"\t\"CF [PhC]\"\t"
               "\"Vac (V)\"\t\"Vab (V)\"\t\"Vbc (V)\"";
        // With no phase selected, only the stamp and frequency columns remain.
        QTest::newRow("no phase") << Columns({false, false, false}, all, 1, false) << "[Phs"
                                  << "\"Date\"\t\"Time\"\t\"F (Hz)\"";
    }
    void titleLine()
    {
        QFETCH(MeasLogColumns, columns);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        QCOMPARE(MeasLogTitleLine(columns, tag), expected);
    }

    void firstLine_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("expected");
        // The start time is written between # signs, followed by a comma and the quoted comment.
        QTest::newRow("afternoon") << QDateTime(QDate(2025, 7, 4), QTime(14, 3, 59)) << "Bench 3"
                                   << "#2025-07-04 14:03:59#,\"Bench 3\"";
        // Midnight still writes its 00:00:00 time, and an empty comment still gets its quotes.
        QTest::newRow("exactly midnight keeps its time, empty comment")
            << QDateTime(QDate(2025, 7, 4), QTime(0, 0, 0)) << "" << "#2025-07-04 00:00:00#,\"\"";
        QTest::newRow("midnight's last second") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)) << "y"
                                                << "#2025-12-31 23:59:59#,\"y\"";
        QTest::newRow("one second past midnight") << QDateTime(QDate(2025, 1, 2), QTime(0, 0, 1)) << "x"
                                                  << "#2025-01-02 00:00:01#,\"x\"";
    }
    void firstLine()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, comment);
        QFETCH(QString, expected);
        QCOMPARE(MeasLogFirstLine(start, comment), expected);
    }

    void stampFields_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("stamp");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // The date is written as month-day-year, with a tab before the time.
        QTest::newRow("date and time") << QDateTime(QDate(2025, 1, 2), QTime(13, 4, 5)) << 1 << "C"
                                       << "01-02-2025\t13:04:05";
        QTest::newRow("date and time at exactly midnight") << QDateTime(QDate(2025, 7, 4), QTime(0, 0, 0)) << 1
                                                          << "C" << "07-04-2025\t00:00:00";
        // The day number is days with a fraction of a day to five decimals: 2000-01-01 is 36526,
        // noon adds .5 and 18:00 adds .75.
        QTest::newRow("midnight as a day number") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 0 << "C"
                                                  << "36526.00000";
        QTest::newRow("noon as a day number") << QDateTime(QDate(2000, 1, 1), QTime(12, 0)) << 0 << "C"
                                              << "36526.50000";
        // The day number follows the default locale's decimal separator.
        QTest::newRow("day number, comma locale") << QDateTime(QDate(2000, 1, 1), QTime(18, 0)) << 0 << "de_DE"
                                                  << "36526,75000";
        // 1899-12-31 06:00 gives 1.25, so day 0 is 1899-12-30.
        QTest::newRow("the day before the epoch's first") << QDateTime(QDate(1899, 12, 31), QTime(6, 0)) << 0 << "C"
                                                          << "1.25000";
    }
    void stampFields()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, stamp);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // QLocale("C") and QLocale("de_DE") choose the decimal separator that the day number uses.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(MeasLogStampFields(now, stamp), expected);
    }

    // A new log replaces an old file and starts with its head lines; appending adds to the end
    // and writes no head; every line is 8-bit text ended by CR LF.
    // "Log Data every 5 secs": a reading that takes 3 s on a loaded link leaves a 2 s pause, so
    // the log's lines stay 5 s apart; a reading longer than the interval is followed at once.
    void cyclePause_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("reading");
        QTest::addColumn<double>("pause");
        QTest::newRow("instant reading") << 5.0 << 0.0 << 5.0;
        // The pause is the interval minus the reading time, never below 0: 5 - 3 = 2, and 5 - 8
        // gives 0.
        QTest::newRow("3 s reading") << 5.0 << 3.0 << 2.0;
        QTest::newRow("just inside") << 5.0 << 4.75 << 0.25;
        QTest::newRow("the whole interval") << 5.0 << 5.0 << 0.0;
        QTest::newRow("longer than the interval") << 5.0 << 8.0 << 0.0;
        QTest::newRow("1 s, the shortest interval") << 1.0 << 0.5 << 0.5;
    }
    void cyclePause()
    {
        QFETCH(double, interval);
        QFETCH(double, reading);
        QFETCH(double, pause);
        // Exact comparison is fine here because each expected value is exactly representable as a
        // double.
        QCOMPARE(CyclePauseSeconds(interval, reading), pause);
    }

    void newAndAppendedFiles()
    {
        // The temporary folder and its files are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.csv"));
        {
            // Old content is written first so the test can show that a new log replaces it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents\r\n");
        }
        QString error;
        // A new log, not appended, writes its head lines first. The degree sign must reach the
        // file as the single 8-bit byte 0xb0.
        const int f = OpenMeasLogFile(path, false, {QStringLiteral("#2025-07-04#,\"c\""), QStringLiteral("\"PHS (\u00b0) [PhsA]\"")}, error);
        QVERIFY2(f > 0, qPrintable(error));
        QVERIFY(WriteMeasLogLine(f, QStringLiteral("1\t2"), error));
        // Each line reaches the file as it is written, not when the log closes.
        QCOMPARE(ReadAll(path), QByteArray("#2025-07-04#,\"c\"\r\n\"PHS (\xb0) [PhsA]\"\r\n1\t2\r\n"));
        // After closing, the handle is no longer valid, and writing to it returns false.
        CloseMeasLogFile(f);
        QVERIFY(!WriteMeasLogLine(f, QStringLiteral("late"), error));

        // Appending with no head lines adds after the existing content and repeats no head.
        const int g = OpenMeasLogFile(path, true, {}, error);
        QVERIFY(g > 0);
        QVERIFY(WriteMeasLogLine(g, QStringLiteral("3\t4"), error));
        CloseMeasLogFile(g);
        QCOMPARE(ReadAll(path), QByteArray("#2025-07-04#,\"c\"\r\n\"PHS (\xb0) [PhsA]\"\r\n1\t2\r\n3\t4\r\n"));

        // Appending creates a missing file.
        const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
        // Append mode creates a file that does not exist yet.
        const int h = OpenMeasLogFile(fresh, true, {}, error);
        QVERIFY(h > 0);
        CloseMeasLogFile(h);
        QVERIFY(QFile::exists(fresh));
    }

    // A log name without a folder, or with a relative one, is a file of the user's data folder,
    // never of the folder the station was started from; a full path stays.
    void logPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("underDataFolder");   // empty: the name itself
        QTest::newRow("older stations' stored default") << "dummy.txt" << "dummy.txt";
        QTest::newRow("meter's default") << "MeasurementLog.txt" << "MeasurementLog.txt";
        QTest::newRow("relative folder") << "bench/run.csv" << "bench/run.csv";
        QTest::newRow("dot folder") << "./run.txt" << "run.txt";
        QTest::newRow("full path") << "/var/tmp/run.txt" << "";
        QTest::newRow("no name") << "" << "";
    }
    void logPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, underDataFolder);
        // An empty expectation means the name comes back unchanged, as for a full path or no name.
        // Otherwise the name is placed under the data folder, and "./" is dropped along the way.
        const QString expected = underDataFolder.isEmpty() ? name : UserDataFolder() + u'/' + underDataFolder;
        QCOMPARE(MeasLogPath(name), expected);
    }

    void bareNameOpensInTheDataFolder()
    {
        QTemporaryDir elsewhere;
        const QString started = QDir::currentPath();
        // The current folder moves to an empty temporary one so that a file wrongly created there
        // would show up.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const QString path = UserDataFolder() + QStringLiteral("/dummy.txt");
        // Any leftover file from an earlier run is removed, so the content check sees only this
        // run.
        QFile::remove(path);
        QString error;
        const int f = OpenMeasLogFile(QStringLiteral("dummy.txt"), false, {QStringLiteral("head")}, error);
        // The start folder is restored before any check, because a failing QVERIFY returns at once
        // and would leave the process in the temporary folder.
        QDir::setCurrent(started);
        QVERIFY2(f > 0, qPrintable(error));
        CloseMeasLogFile(f);
        QCOMPARE(ReadAll(path), QByteArray("head\r\n"));
        // Nothing may be created in the current folder.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void twoLogsAtOnceHaveTheirOwnNumbers()
    {
        QTemporaryDir dir;
        QString error;
        const int a = OpenMeasLogFile(dir.filePath(QStringLiteral("a.txt")), false, {}, error);
        const int b = OpenMeasLogFile(dir.filePath(QStringLiteral("b.txt")), false, {}, error);
        // A handle of 0 means failure, so two open logs must get distinct positive handles.
        QVERIFY(a > 0 && b > 0 && a != b);
        QVERIFY(WriteMeasLogLine(b, QStringLiteral("b"), error));
        CloseMeasLogFile(a);
        CloseMeasLogFile(b);
        // A log opened with no head and no lines is empty, and writing to b leaves a untouched.
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("a.txt"))), QByteArray());
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("b.txt"))), QByteArray("b\r\n"));
    }

    void fileThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << "no such folder/log.txt";
        QTest::newRow("a folder") << ".";
        QTest::newRow("empty name") << "";
    }
    void fileThatCannotBeOpened()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QString error;
        // An empty name stays empty instead of becoming the temporary folder's path.
        const QString path = name.isEmpty() ? name : dir.filePath(name);
        QCOMPARE(OpenMeasLogFile(path, false, {QStringLiteral("head")}, error), 0);
        QVERIFY(!error.isEmpty());
        // The message starts with the error text, followed by fixed lines joined by CR LF, with
        // the path on its own line.
        QCOMPARE(MeasLogOpenFailureText(error, path),
                 error + "\r\nTrying to open or create measurement data log file\r\n" + path
                     + "\r\nLogging will be suspended till file is released\r\nor different path/file is selected.");
    }
};

QTEST_GUILESS_MAIN(TestMeasLog)
#include "tst_measlog.moc"
