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
        QVERIFY(took < 200);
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
        QVERIFY(t.elapsed() < 1000);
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
        WaitMs(150);
        QVERIFY(t.elapsed() >= 150);
        QVERIFY(ticks >= 5);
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
        QVERIFY(t.elapsed() < 1000);
    }
};

QTEST_MAIN(TestWaits)
#include "tst_waits.moc"
