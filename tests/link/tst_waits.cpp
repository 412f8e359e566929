// Waits: busy pacing, event-processing waits and the midnight arithmetic.
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <ctime>

#include "link/Waits.h"

class TestWaits : public QObject {
    Q_OBJECT
private slots:
    void elapsedSeconds_data()
    {
        QTest::addColumn<float>("now");
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("expected");
        QTest::newRow("across midnight") << 5.0f << 86395.0f << 10.0f;
        QTest::newRow("same day") << 100.0f << 40.0f << 60.0f;
        QTest::newRow("no time") << 7.0f << 7.0f << 0.0f;
    }
    void elapsedSeconds()
    {
        QFETCH(float, now);
        QFETCH(float, start);
        QFETCH(float, expected);
        QCOMPARE(ElapsedSeconds(now, start), expected);
    }

    void delayMsProcessesNoEventsAndIsAtLeastAsLong()
    {
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        QElapsedTimer t;
        t.start();
        DelayMs(20);
        const qint64 took = t.elapsed();
        QVERIFY(took >= 20);
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));   // milliseconds, not seconds
        QVERIFY(!fired); // no event ran during the pause
        QCoreApplication::processEvents();
        QVERIFY(fired);
    }

    void waitWithAbortEndsOnThePassThatSetsTheFlag()
    {
        int abort = 0;
        float seconds = 30;
        QTimer::singleShot(50, [&] { abort = 1; });
        QElapsedTimer t;
        t.start();
        WaitWithAbort(seconds, abort);
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));   // not the 30 s
        QCOMPARE(abort, 1);
    }

    void waitWithAbortAlreadySetMakesOnePass()
    {
        int abort = 1;
        float seconds = 30;
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        WaitWithAbort(seconds, abort);
        QVERIFY(fired);
    }

    void waitMsProcessesEvents()
    {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(10);
        QElapsedTimer t;
        t.start();
        WaitMs(300);
        QVERIFY(t.elapsed() >= 300);
        // Events ran more than once during the wait (a busy machine may run fewer of the ticks).
        QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
    }

    // Between window events the wait sleeps: a 300 ms wait costs next to no processor time (a
    // wait that woke every millisecond to look for events cost about a tenth of a core), and the
    // events that come meanwhile still run.
    void waitSecondsSleepsUntilAnEventOrItsEnd()
    {
        QElapsedTimer ranAt;
        QTimer::singleShot(100, [&] { ranAt.start(); });
        timespec before{}, after{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        QElapsedTimer t;
        t.start();
        WaitSeconds(0.3f);
        const qint64 took = t.elapsed();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        const double cpuMs = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
        QVERIFY(took >= 300);
        QVERIFY(ranAt.isValid());
        QVERIFY2(cpuMs < 15, qPrintable(QString::number(cpuMs)));
    }

    void waitSecondsMakesAtLeastOnePass()
    {
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        WaitSeconds(0);
        QVERIFY(fired);
    }

    // Tests shorten the long waits through the time scale; the program's waits keep their length.
    void timeScaleShortensWaits()
    {
        gWaitTimeScale = 0.01;
        QElapsedTimer t;
        t.start();
        WaitSeconds(12);
        DelayMs(2000);
        gWaitTimeScale = 1.0;
        QVERIFY(t.elapsed() >= 140);
        QVERIFY2(t.elapsed() < 7000, qPrintable(QString::number(t.elapsed())));   // not the 14 s
    }
};

QTEST_MAIN(TestWaits)
#include "tst_waits.moc"
