// The source output check against the emulated source: the steps a range gives, the exact
// traffic of a check, Abort and the refused close while it runs, the tabs of a split-phase unit,
// and the printed grid; and both calibration entries of the main window open the real windows.
#include <QtTest>

#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "CalibrationFixture.h"
#include "calibration/OutputCheckWindow.h"
#include "calibration/CalibrationCoefficientsWindow.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/MsgBox.h"
#include "platform/GridPrint.h"
#include "platform/SpreadGrid.h"
#include "shell/MainFormFixture.h"
#include "support/DialogTest.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"
#include "support/WhenModal.h"

namespace {

OutputCheckWindow *ShowWindow()
{
    auto *w = new OutputCheckWindow;
    w->show();
    QCoreApplication::processEvents();
    return w;
}

SpreadGrid *Grid(QWidget *w)
{
    return Child<SpreadGrid>(w, QStringLiteral("grdCalCheck"));
}

QString Status(QWidget *w)
{
    return Child<QStatusBar>(w, QStringLiteral("StatusBar1"))->currentMessage();
}

void Click(QWidget *w, const QString &button)
{
    QTest::mouseClick(Child<QPushButton>(w, button), Qt::LeftButton);
}

// The traffic of a check of phase n stepping in step volts up to last, ending at back volts.
QStringList CheckTraffic(int n, int step, int last, const QString &back)
{
    QStringList t = {QStringLiteral(":inst:coup none;:inst:nsel %1").arg(n), ":freq 400.00;:volt 0", "outp 1"};
    for (int v = step; v <= last; v += step)
        t << QStringLiteral("volt %1.00").arg(v) << "meas:volt:ac?" << "fetc:curr:ac?" << "meas:pow:ac?";
    return t << "volt " + back;
}

} // namespace

class TestFrmCalCheck : public QObject {
    Q_OBJECT

    CalSource s;

    bool Start(const CalSourceProfile &p, int kind = IF_LAN)
    {
        const bool started = s.Start(p, kind);
        gModelName = QStringLiteral("4500Zq");
        gSerialNumber = QStringLiteral("ZQ1234");
        gProgramTitle = QStringLiteral("Tarvo");
        gSteadyState.VoltageRange = 1;
        gSteadyState.OutputOn = 0;
        gSteadyState.DcMode = 0;
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        if (kind != IF_SIMULATION)
            s.Ask("inst:coup all;:volt:rang 270");
        s.emu ? s.emu->clearTraffic() : void();
        return started;
    }

private slots:
    void cleanup()
    {
        s.Stop();
        gSourceLimits.HighRangeVolts = 270;
        ClockSeam::reset();
        DeleteTopLevelWindows();
    }

    void stepCounts_data()
    {
        QTest::addColumn<float>("rangeMax");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("steps");
        QTest::newRow("135 V") << 135.0f << 5.0f << 27;
        QTest::newRow("150 V") << 150.0f << 5.0f << 30;
        QTest::newRow("151 V") << 151.0f << 10.0f << 15;
        QTest::newRow("300 V") << 300.0f << 10.0f << 30;
        QTest::newRow("400 V") << 400.0f << 10.0f << 40;
        QTest::newRow("no range") << 0.0f << 5.0f << 0;
    }
    void stepCounts()
    {
        QFETCH(float, rangeMax);
        QFETCH(float, step);
        QFETCH(int, steps);
        QCOMPARE(OutputCheckWindow::StepSize(rangeMax), step);
        QCOMPARE(OutputCheckWindow::StepCount(rangeMax), steps);
    }

    // A check of phase 2 sends exactly the Part's commands and fills one row a step.
    void checkTraffic_data()
    {
        QTest::addColumn<float>("rangeMax");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("rows");
        QTest::newRow("150 V: 30 rows of 5 V") << 150.0f << 5 << 30;
        QTest::newRow("151 V: 15 rows of 10 V") << 151.0f << 10 << 15;
    }
    void checkTraffic()
    {
        QFETCH(float, rangeMax);
        QFETCH(int, step);
        QFETCH(int, rows);
        CalSourceProfile p;
        p.extra << "load.ohms=10";
        QVERIFY(Start(p));
        gSourceLimits.HighRangeVolts = rangeMax;
        gSteadyState.Phase[1].Voltage = 117;
        OutputCheckWindow *w = ShowWindow();
        auto *tabs = Child<QTabBar>(w, QStringLiteral("tbsPhase"));
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Phase &2"));
        QVERIFY(tabs->isVisible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());   // runs the check at once

        QCOMPARE(s.Traffic(), CheckTraffic(2, step, step * rows, QStringLiteral("117.00")));
        SpreadGrid *grid = Grid(w);
        QCOMPARE(grid->DataRowCount(), rows);
        QCOMPARE(grid->Text(1, rows), FormatLocaleNumber(step * rows, QStringLiteral("0.0")));
        QCOMPARE(grid->Text(2, 1), FormatLocaleNumber(step, QStringLiteral("0.00")));
        QCOMPARE(grid->Text(3, 1), FormatLocaleNumber(0.0, QStringLiteral("0.000")));
        QCOMPARE(grid->Text(4, 1), FormatLocaleNumber(0.0, QStringLiteral("0.00")));
        QCOMPARE(grid->Text(5, 1), FormatLocaleNumber(step / 10.0, QStringLiteral("0.000")));
        QVERIFY(grid->Value(6, 1).toDouble() > 0);
        QCOMPARE(Status(w), QStringLiteral("Ready..."));
        QCOMPARE(Child<QPushButton>(w, "cmdTest")->text(), QStringLiteral("Acquir&e"));
        QVERIFY(tabs->isEnabled());
        QCOMPARE(gSteadyState.OutputOn, 1);
        QCOMPARE(s.AskPhase(2, "volt?").toDouble(), 117.0);
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // Without a link: the same 2 s steps, measured 0, the whole step as the difference; a range
    // of 400 V gets the 40 rows it needs.
    void simulationRows()
    {
        CalSourceProfile p;
        p.phases = Phases::Single;
        QVERIFY(Start(p, IF_SIMULATION));
        gSourceLimits.HighRangeVolts = 400;
        OutputCheckWindow *w = ShowWindow();
        QVERIFY(!Child<QTabBar>(w, QStringLiteral("tbsPhase"))->isVisible());
        Click(w, QStringLiteral("cmdTest"));
        SpreadGrid *grid = Grid(w);
        QCOMPARE(grid->MaxRows(), 40);
        QCOMPARE(grid->DataRowCount(), 40);
        QCOMPARE(grid->Value(1, 40), QStringLiteral("400"));
        QCOMPARE(grid->Value(2, 40), QStringLiteral("0"));
        QCOMPARE(grid->Value(3, 40), QStringLiteral("400"));
        QCOMPARE(grid->Value(4, 40), QStringLiteral("100"));
        QCOMPARE(grid->Value(4, 1), QStringLiteral("2.5"));
    }

    // Abort during the first step: the step finishes, no second step, the phase's own voltage
    // back; closing is refused while it runs.
    void abortAndRefusedClose()
    {
        CalSourceProfile p;
        QVERIFY(Start(p));
        gSourceLimits.HighRangeVolts = 150;
        gWaitTimeScale = 0.2;   // a step long enough to click into
        OutputCheckWindow *w = ShowWindow();
        bool closeRefused = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!Status(w).contains(QLatin1String("output at 5.00")))
                return;
            poll.stop();
            QVERIFY(w->CheckBusy());
            w->close();
            closeRefused = w->isVisible()
                           && Status(w) == QLatin1String("The check is running: Abort it before closing the window.");
            QCOMPARE(Child<QPushButton>(w, "cmdTest")->text(), QStringLiteral("Abor&t"));
            QVERIFY(!Child<QTabBar>(w, QStringLiteral("tbsPhase"))->isEnabled());
            Click(w, QStringLiteral("cmdTest"));
        });
        poll.start(5);
        Click(w, QStringLiteral("cmdTest"));
        gWaitTimeScale = 0.01;
        QVERIFY(closeRefused);
        QCOMPARE(s.Traffic(), CheckTraffic(1, 5, 5, QStringLiteral("115.00")));
        QCOMPARE(Grid(w)->DataRowCount(), 1);
        QCOMPARE(Child<QPushButton>(w, "cmdTest")->text(), QStringLiteral("Acquir&e"));
        QCOMPARE(Status(w), QStringLiteral("Ready..."));
        QVERIFY(!w->CheckBusy());
        QPointer<OutputCheckWindow> alive(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    // A split-phase unit: two tabs, the second checks phase 3 and its printout names phase C.
    void splitPhasePrintout()
    {
        CalSourceProfile p;
        p.phases = Phases::Split;
        p.model = 12;   // second family: lettered tabs
        QVERIFY(Start(p));
        gSourceLimits.HighRangeVolts = 20;
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 4), QTime(9, 8, 7)));
        OutputCheckWindow *w = ShowWindow();
        auto *tabs = Child<QTabBar>(w, QStringLiteral("tbsPhase"));
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Phase &C"));
        QCOMPARE(tabs->tabData(1).toString(), QStringLiteral("tab_phc"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(s.Traffic(), CheckTraffic(3, 5, 20, QStringLiteral("115.00")));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("check.pdf"));
        FileDialogSeam::printFiles().enqueue(pdf);
        GridPrintSeam::reset();
        Click(w, QStringLiteral("cmdPrint"));
        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const GridPrintJob job = GridPrintSeam::jobs().first();
        QCOMPARE(job.jobName, QStringLiteral("Tarvo Output Check Report"));
        QCOMPARE(job.abortMessage, QStringLiteral("Printing Output Check Report - Click Cancel to quit"));
        const GridPrintPage page = job.pages.first();
        QCOMPARE(page.header, (QList<PrintLine>{{"Tarvo", "Source Output Check", "Page #1"},
                                                {"Output Frequency set to 400 Hz, Voltage range is 20 Volt", "", ""},
                                                {"Model = 4500Zq, Serial no.= ZQ1234, Volt mode = AC, Phase = C", "", ""}}));
        QCOMPARE(page.footer.first().right, QStringLiteral("Page #1"));
        QVERIFY(page.footer.first().left.startsWith(QLatin1String("Printed on: ")));
        QCOMPARE(page.rows, (QList<int>{0, 1, 2, 3, 4}));
        const QString text = PdfPageTexts(pdf).join(QLatin1Char('\n'));
        QVERIFY(text.contains(QLatin1String("Source Output Check")));
        QVERIFY(text.contains(QLatin1String("Phase = C")));
        QVERIFY(text.contains(QLatin1String("Page #1")));
    }

    // Single-phase mode: the printed header names no phase.
    void singlePhasePrintout()
    {
        CalSourceProfile p;
        p.phases = Phases::Single;
        QVERIFY(Start(p, IF_SIMULATION));
        gSourceLimits.HighRangeVolts = 10;
        OutputCheckWindow *w = ShowWindow();
        Click(w, QStringLiteral("cmdTest"));
        GridPrintSeam::reset();
        QTemporaryDir dir;
        FileDialogSeam::printFiles().enqueue(dir.filePath(QStringLiteral("single.pdf")));
        QVERIFY(w->PrintOutputCheck(1, 0));
        QCOMPARE(GridPrintSeam::jobs().first().pages.first().header.value(2).left,
                 QStringLiteral("Model = 4500Zq, Serial no.= ZQ1234, Volt mode = DC"));
    }

    // Source > Calibration: "Report..." shows the real report window modally, "Check output..."
    // the real check window without blocking the main window.
    void menuEntriesOpenTheRealWindows()
    {
        MainFormFixture f;
        f.Start(1);
        bool reportShown = false;
        WhenModal(QStringLiteral("frmRZqs"), [&](QWidget *w) {
            reportShown = qobject_cast<CalibrationCoefficientsWindow *>(w) != nullptr;
            MsgBoxSeam::answers().enqueue(vbNo);   // no file on closing
            w->close();
        });
        ClickMenuEntry(f.form, QStringLiteral("mnuSCalRep"));
        QVERIFY(reportShown);
        ClickMenuEntry(f.form, QStringLiteral("mnuSCalCheck"));
        OutputCheckWindow *check = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<OutputCheckWindow *>(t))
                check = c;
        QVERIFY(check && check->isVisible());
        QVERIFY(!check->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        check->close();
        f.Stop();
    }

    // Readings no source gives are no reading: the step's cells stay empty (no difference is
    // worked out from 1e30) and the status names them; the next step reads what a 10 ohm load
    // takes at 10 V: 10.00 V and 1.000 A.
    void madeUpReadings_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QList<int>>("empty");
        QTest::addColumn<QString>("named");
        QTest::newRow("1e30 V") << "1e30" << "meas:volt:ac?" << QList<int>{2, 3, 4} << "V meas. at 5.00 V";
        QTest::newRow("9.91e37 A") << "9.91e37" << "fetc:curr:ac?" << QList<int>{5} << "Irms (A) at 5.00 V";
        QTest::newRow("power 1e30") << "1e30" << "meas:pow:ac?" << QList<int>{6} << "P (kW) at 5.00 V";
    }
    void madeUpReadings()
    {
        QFETCH(QString, reply);
        QFETCH(QString, match);
        QFETCH(QList<int>, empty);
        QFETCH(QString, named);
        CalSourceProfile p;
        p.extra << "load.ohms=10";
        QVERIFY(Start(p));
        gSourceLimits.HighRangeVolts = 50;   // ten steps of 5 V
        OutputCheckWindow *w = ShowWindow();
        QVERIFY(s.emu->setAnswer(QStringLiteral("tcp"), reply, match, 1));
        Click(w, QStringLiteral("cmdTest"));
        SpreadGrid *grid = Grid(w);
        QCOMPARE(grid->DataRowCount(), 10);
        for (int col = 2; col <= 6; ++col)
            QCOMPARE(grid->Text(col, 1).isEmpty(), empty.contains(col));
        QCOMPARE(grid->Text(2, 2), FormatLocaleNumber(10, QStringLiteral("0.00")));
        QCOMPARE(grid->Text(5, 2), FormatLocaleNumber(1, QStringLiteral("0.000")));
        QCOMPARE(Status(w), QStringLiteral("The source gave no valid reply to 1 reading(s): their cells are empty. ")
                                + NoReadingText(named));
        w->close();
    }

    // A source that answers late, answers garbage or drops the link during a check of phase 1:
    // the check ends within a bound, a lost reading leaves its cells empty (never 0) and the
    // status bar says so instead of "Ready..."; the window stays usable.
    void linkFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("status");
        QTest::newRow("late within the time-out") << "delay" << 600 << 1 << 10 << "Ready...";
        QTest::newRow("garbage once") << "garbage" << 0 << 1 << 10 << "The source gave no valid reply to ";
        // A source that stopped answering, or a link that went, stops the check as Abort does; so
        // does one whose replies are garbage, which then sent no reading rather than nothing.
        QTest::newRow("link dropped") << "close" << 0 << 1 << 3 << "The connection to the AC source was lost (";
        QTest::newRow("replies dropped") << "drop" << 0 << 0 << 3 << "The AC source stopped answering (";
        QTest::newRow("garbage replies") << "garbage" << 0 << 0 << 3
                                         << "No reading of V meas. at 15.00 V, Irms (A) at 15.00 V, P (kW) at 15.00 V "
                                            "came from the source.";
    }
    void linkFaults()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(QString, status);
        CalSourceProfile p;
        p.extra << "load.ohms=10";
        QVERIFY(Start(p));
        gSourceLimits.HighRangeVolts = 50;   // ten steps
        OutputCheckWindow *w = ShowWindow();
        // The third step's voltage reading; with no count, every reply from it on (the two steps
        // before it have three replies each).
        if (count == 1)
            QVERIFY(s.emu->setFault(QStringLiteral("tcp"), kind, value, 1, QStringLiteral("meas:volt:ac?"), 2));
        else
            QVERIFY(s.emu->setFault(QStringLiteral("tcp"), kind, value, 0, QString(), 6));
        QElapsedTimer t;
        t.start();
        Click(w, QStringLiteral("cmdTest"));
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        SpreadGrid *grid = Grid(w);
        QCOMPARE(grid->DataRowCount(), rows);
        QCOMPARE(grid->Text(2, 2), FormatLocaleNumber(10, QStringLiteral("0.00")));
        const bool lost = status != QLatin1String("Ready...");
        for (int col = 2; col <= 4; ++col)
            QCOMPARE(grid->Text(col, 3).isEmpty(), lost);
        QVERIFY2(Status(w).startsWith(status), qPrintable(Status(w)));
        if (rows < 10)
            QVERIFY2(Status(w).endsWith(QLatin1String(" The check was stopped.")), qPrintable(Status(w)));
        else if (lost)
            QVERIFY(Status(w).contains(QLatin1String("reading(s): their cells are empty.")));
        else
            QCOMPARE(grid->Text(2, 3), FormatLocaleNumber(15, QStringLiteral("0.00")));
        // The window stays usable.
        QVERIFY(!w->CheckBusy());
        QCOMPARE(Child<QPushButton>(w, "cmdTest")->text(), QStringLiteral("Acquir&e"));
        QVERIFY(Child<QTabBar>(w, QStringLiteral("tbsPhase"))->isEnabled());
        w->close();
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestFrmCalCheck)
#include "tst_frmcalcheck.moc"
