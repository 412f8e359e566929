// Common dialogs: the scripted seam that tests of windows rely on, the filter texts, and the
// real file dialog driven as a user would (type a name, press Enter or Escape).
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/FileDialogs.h"

namespace {

// Runs act on the modal file dialog once it is up; a dialog that never comes is a failure,
// and whatever modal window is still open after five seconds is closed, so nothing hangs.
void WhenDialogShows(std::function<void(QFileDialog *)> act, bool &seen)
{
    // Both timers are made on the heap because this function returns before the dialog opens.
    // ShowSave or ShowOpen then blocks in the dialog's own event loop, and the 20 ms timeouts fire
    // inside it.
    auto *poll = new QTimer;
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, [=, &seen] {
        // While a modal dialog runs, activeModalWidget returns it; any other modal window fails
        // the cast.
        if (auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            seen = true;
            act(dlg);
        } else if (started->elapsed() > 5000) {
            // Closing a modal window that is not a file dialog ends its loop, so the test goes on
            // to fail instead of hanging.
            poll->stop();
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        } else {
            // Returning here skips the clean-up below, so polling continues.
            return;
        }
        // deleteLater, not delete, because this code runs inside poll's own timeout signal.
        poll->deleteLater();
        delete started;
    });
    poll->start(20);
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    // The seam's queues and its record of shown dialogs are static. Resetting them here keeps the
    // answers and counts of one test out of the next.
    void init()
    {
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
    }

    // Each Show call takes the next queued answer, and an empty text stands for Cancel. The seam
    // also records the kind, title, filter and file name that each dialog opened with.
    void seamRecordsAndAnswers()
    {
        CommonDialog dlg;
        dlg.Filter = QStringLiteral("Setup (*.stp)|*.STP|All Files (*.*)|*.*");
        dlg.FilterIndex = 1;
        dlg.DialogTitle = QStringLiteral("Open Steady State File...");
        FileDialogSeam::answers().enqueue(QStringLiteral("/bench/a.stp"));
        FileDialogSeam::answers().enqueue(QString()); // Cancel
        QVERIFY(dlg.ShowOpen());
        QCOMPARE(dlg.FileName, QStringLiteral("/bench/a.stp"));

        dlg.DialogTitle = QStringLiteral("Save Steady State As ...");
        QVERIFY(!dlg.ShowSave());
        QCOMPARE(dlg.FileName, QStringLiteral("/bench/a.stp")); // Cancel changes nothing
        QVERIFY(!dlg.ShowOpen());                              // nothing scripted: Cancel

        const auto &shown = FileDialogSeam::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].kind, FileDialogSeam::Open);
        QCOMPARE(shown[0].title, QStringLiteral("Open Steady State File..."));
        QCOMPARE(shown[0].filter, dlg.Filter);
        QVERIFY(shown[0].fileName.isEmpty());
        QCOMPARE(shown[1].kind, FileDialogSeam::Save);
        QCOMPARE(shown[1].fileName, QStringLiteral("/bench/a.stp")); // opens with the last choice
    }

    void seamPrinterAndColour()
    {
        CommonDialog dlg;
        QPrinter printer;
        // Only one answer is queued, so the first ShowPrinter is accepted and the second finds the
        // queue empty and returns false.
        FileDialogSeam::printerAnswers().enqueue(true);
        QVERIFY(dlg.ShowPrinter(printer));
        QVERIFY(!dlg.ShowPrinter(printer));

        dlg.Color = Qt::blue;
        FileDialogSeam::colorAnswers().enqueue(QColor(Qt::red));
        // An invalid colour is the scripted Cancel, so Color keeps the red picked before.
        FileDialogSeam::colorAnswers().enqueue(QColor());
        QVERIFY(dlg.ShowColor());
        QCOMPARE(dlg.Color, QColor(Qt::red));
        QVERIFY(!dlg.ShowColor());
        QCOMPARE(dlg.Color, QColor(Qt::red));
        // Four dialogs were recorded: two printer dialogs, then two colour dialogs.
        QCOMPARE(FileDialogSeam::shown().size(), 4);
        QCOMPARE(FileDialogSeam::shown()[0].kind, FileDialogSeam::Printer);
        QCOMPARE(FileDialogSeam::shown()[3].kind, FileDialogSeam::Color);
    }

    // Under the seam an accepted print goes to the next queued PDF file, and never to a real
    // printer when none is queued.
    void seamPrintsToPdfFiles()
    {
        CommonDialog dlg;
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("1.pdf"));
        FileDialogSeam::printFiles().enqueue(first);
        FileDialogSeam::printerAnswers().enqueue(true);
        QPrinter chosen;
        QVERIFY(dlg.ShowPrinter(chosen));
        // An accepted print under the seam is switched to PDF output into the next queued file.
        QCOMPARE(chosen.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(chosen.outputFileName(), first);

        QPrinter plain;
        QVERIFY(!UseDefaultPrinter(plain));                  // nothing queued: no printer
        const QString second = dir.filePath(QStringLiteral("2.pdf"));
        FileDialogSeam::printFiles().enqueue(second);
        QVERIFY(UseDefaultPrinter(plain));
        QCOMPARE(plain.outputFileName(), second);
        QPainter painter;
        QVERIFY(painter.begin(&plain));
        painter.drawText(10, 10, QStringLiteral("x"));
        painter.end();
        QVERIFY(QFileInfo::exists(second));

        FileDialogSeam::printerAnswers().enqueue(true);
        QPrinter nowhere;
        QVERIFY(dlg.ShowPrinter(nowhere));
        // Accepted, but nothing to print on; never the system's printer, whether there is one.
        QCOMPARE(nowhere.outputFormat(), QPrinter::PdfFormat);
        QVERIFY(!QPainter().begin(&nowhere));
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The filter text alternates descriptions and patterns, separated by "|". Each pattern is
        // listed first in its given case, then in the other case, and *.* becomes *.
        QTest::newRow("setup") << "Setup (*.stp)|*.STP|All Files (*.*)|*.*"
                               << QStringList{"Setup (*.STP *.stp)", "All Files (*)"};
        QTest::newRow("three entries")
            << "Waveform Data (*.abw)|*.ABW|CSV Files (*.csv)|*.CSV|All Files (*.*)|*.*"
            << QStringList{"Waveform Data (*.ABW *.abw)", "CSV Files (*.CSV *.csv)", "All Files (*)"};
        // A description without parentheses gets its patterns appended in parentheses. Patterns
        // separated by ";" expand each in turn.
        QTest::newRow("several patterns") << "Logs|*.txt;*.csv"
                                          << QStringList{"Logs (*.txt *.TXT *.csv *.CSV)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(NameFiltersFromFilter(filter), expected);
    }

    void realDialogTypedNameAndCancel()
    {
        // This test turns the seam off so that a real QFileDialog opens.
        FileDialogSeam::setActive(false);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CommonDialog dlg;
        dlg.FileName = dir.path() + QStringLiteral("/*.txt");   // a wildcard only picks the folder
        dlg.Filter = QStringLiteral("Setup (*.stp)|*.STP|Tarvo Command Trace (*.txt)|*.TXT");
        // FilterIndex counts from 1, so 2 selects the second description and pattern pair.
        dlg.FilterIndex = 2;
        dlg.DialogTitle = QStringLiteral("Save Command Trace As ...");

        bool seen = false;
        QString title, folder, nameFilter;
        WhenDialogShows([&](QFileDialog *fd) {
            title = fd->windowTitle();
            folder = fd->directory().absolutePath();
            nameFilter = fd->selectedNameFilter();
            auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(QStringLiteral("trace1"));
            // Return accepts the typed name, which ends the dialog's loop so ShowSave can return.
            QTest::keyClick(edit, Qt::Key_Return);
        }, seen);
        QVERIFY(dlg.ShowSave());
        QVERIFY(seen);
        QCOMPARE(title, QStringLiteral("Save Command Trace As ..."));
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        // The selected filter is the second entry in the form NameFiltersFromFilter gives.
        QCOMPARE(nameFilter, QStringLiteral("Tarvo Command Trace (*.TXT *.txt)"));
        // FileName becomes the folder plus the typed name, with no extension added from the
        // filter.
        QCOMPARE(QFileInfo(dlg.FileName).fileName(), QStringLiteral("trace1"));
        QCOMPARE(QFileInfo(dlg.FileName).absolutePath(), QDir(dir.path()).absolutePath());
        QCOMPARE(dlg.FilterIndex, 2);

        seen = false;
        const QString before = dlg.FileName;
        // Escape cancels, and a cancelled dialog leaves FileName as it was.
        WhenDialogShows([](QFileDialog *fd) { QTest::keyClick(fd, Qt::Key_Escape); }, seen);
        QVERIFY(!dlg.ShowOpen());
        QVERIFY(seen);
        QCOMPARE(dlg.FileName, before);
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
