// The measurement calibration window when the source fails under a voltage cycle. Each silent
// or garbled row waits out an overdue cycle on the clock, so the rows have a program of their own.
#include <QtTest>

#include <QApplication>
#include <QPushButton>
#include <QStatusBar>

#include "MeasurementCalibrationTest.h"
#include "support/DialogTest.h"
#include "support/RunFaults.h"

class TestFrmMcZqsCycle : public QObject {
    Q_OBJECT
    CalSource s;

private slots:
    void cleanup()
    {
        s.Stop();
    }

    // The source fails while a voltage cycle runs: the link dropped, every later reply dropped,
    // every later reply garbage, one reply 3 s late. The source holds its completion reply back
    // while the cycle runs, so silence is waited out as an overdue cycle (garbage that is no text
    // reaches the window as no reply, and is waited out the same way); a link that went ends the
    // step at once. Either way the step is not shown as done, no coefficient is
    // shown that the source did not report, the cycle is aborted as ABORT does (over a
    // connection made again when the link went) and the window is ready for the step again.
    void cycleFaults_data() { AddRunFaultRows(); }
    void cycleFaults()
    {
        QFETCH(int, fault);
        CalSourceProfile p;
        p.firmware = QStringLiteral("0.93");        // the short voltage cycle of older firmware
        p.extra << QStringLiteral("cal.cycle.ms=20000");
        QVERIFY(s.Start(p));
        s.OutputOn();
        UseLanLinkOf(*s.emu);
        auto w = ShowWindow();
        TypeText(Box(w.get(), "txtDMMVolt_0"), "115");
        s.emu->clearTraffic();
        MsgBoxSeam::reset();
        // A second step cannot start while this one waits.
        int offered = -1;
        WhenBusy(w.get(), [&] { return w->StepRunning(); }, [&] {
            offered = int(EnabledCalibrateButtons(w.get()).size());
            Click(w.get(), "cmdCalCurr_0");
        });
        // The first completion poll of the calibration cycle.
        const FaultyRun run = RunWithFault(
            *s.emu, RunFault(fault), {QStringLiteral("*opc?"), QStringLiteral("cal:meas:volt 115.000")}, w.get(),
            [&] { Click(w.get(), "cmdCalVolt_0"); }, [&] { return !w->StepRunning(); }, 100,
            [&] { Click(w.get(), "cmdVoltAbort"); });
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        // The cycle is over on the source: its completion poll is answered again.
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*s.emu, QStringLiteral("*opc?")), QStringLiteral("+1"), kSourceSettlesMs);
        const QString status = Child<QStatusBar>(w.get(), "StatusBar1")->currentMessage();
        if (RunFault(fault) == RunFault::Late) {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(status, QStringLiteral("Calibration sequence completed..."));
            QCOMPARE(Text(w.get(), "lblVoltCoef_0"), QStringLiteral("115"));
        } else {
            const QString notDone = QStringLiteral("The source did not report the calibration cycle complete.");
            const bool waitedOut = RunFault(fault) != RunFault::Dropped;
            const QString told = waitedOut
                                     ? QStringLiteral("The source gave no valid reply for the new coefficient.")
                                     : RunFaultReason(RunFault(fault)) + kAbortToldText;
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                     notDone + QStringLiteral("\r\n") + told + QStringLiteral("\r\nCheck the link to the source and repeat the step."));
            QCOMPARE(status, notDone + QLatin1Char(' ') + told);
            QCOMPARE(Text(w.get(), "lblVoltCoef_0"), QString());
            QVERIFY(!w->CalChanged() || waitedOut);
        }
        QVERIFY(s.emu->traffic("tcp").contains(QStringLiteral("abort")));
        QCOMPARE(offered, 0);
        for (const QString &m : s.emu->traffic("tcp"))
            QVERIFY2(!m.startsWith(QLatin1String("cal:meas:curr ")), qPrintable(m));
        QVERIFY(w->isVisible());
        QCOMPARE(EnabledCalibrateButtons(w.get()).size(), 6);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestFrmMcZqsCycle)
#include "tst_frmmczqs_cycle.moc"
