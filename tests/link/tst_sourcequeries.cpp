// Options, limits and steady-state read-back against the emulator, and the reply reading and
// nominal-supply rules they rest on.
#include <QtTest>

#include "link/Globals.h"
#include "link/SourceQueries.h"

class TestSourceQueries : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetLinkGlobals(); }

    void conversions()
    {
        QCOMPARE(ToInteger(2.5), 2);   // halves to even
        QCOMPARE(ToInteger(3.5), 4);
        QCOMPARE(ToInteger(179.6), 180);
        QCOMPARE(ToIntegerFloor(4.99), 4);
        QVERIFY_THROWS_EXCEPTION(ReplyValueError, ToInteger(40000));
        QVERIFY_THROWS_EXCEPTION(ReplyValueError, ToSingle(1e300));
    }

    void countFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fields");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("one") << "NOUT" << 1;
        QTest::newRow("three") << "NOUT,ADV,LAN" << 3;
        QTest::newRow("only commas") << ",," << 3;
    }
    void countFields()
    {
        QFETCH(QString, text);
        QFETCH(int, fields);
        QCOMPARE(CountFields(text), fields);
    }

    void nominalSupply_data()
    {
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<int>("phaseCAngle");
        QTest::addColumn<QList<float>>("volts");
        QTest::addColumn<QList<float>>("angles");
        QTest::addColumn<QList<int>>("waves");
        QTest::addColumn<float>("frequency");
        QTest::addColumn<bool>("nominal704");
        QTest::addColumn<bool>("nominalDO160");
        const QList<float> std3{0, 240, 120};
        const QList<int> sine{0, 0, 0};
        QTest::newRow("115 V 400 Hz three phase") << 1 << 120 << QList<float>{115, 115, 115} << std3 << sine << 400.0f << true << true;
        QTest::newRow("117 V only 704") << 1 << 120 << QList<float>{117, 117, 117} << std3 << sine << 400.0f << true << false;
        QTest::newRow("60 Hz only 704") << 1 << 120 << QList<float>{115, 115, 115} << std3 << sine << 60.0f << true << false;
        QTest::newRow("bounds inclusive") << 1 << 120 << QList<float>{113, 118, 116} << std3 << sine << 800.0f << true << false;
        QTest::newRow("DO-160 bounds") << 1 << 120 << QList<float>{114, 116, 115} << std3 << sine << 360.0f << true << true;
        QTest::newRow("high band") << 1 << 120 << QList<float>{230, 228, 232} << std3 << sine << 400.0f << true << true;
        QTest::newRow("just above band") << 1 << 120 << QList<float>{118.1f, 115, 115} << std3 << sine << 400.0f << false << false;
        QTest::newRow("between bands") << 1 << 120 << QList<float>{200, 200, 200} << std3 << sine << 400.0f << false << false;
        QTest::newRow("59 Hz") << 1 << 120 << QList<float>{115, 115, 115} << std3 << sine << 59.0f << true << false;
        QTest::newRow("100 Hz") << 1 << 120 << QList<float>{115, 115, 115} << std3 << sine << 100.0f << false << false;
        QTest::newRow("square on B") << 1 << 120 << QList<float>{115, 115, 115} << std3 << QList<int>{0, 1, 0} << 400.0f << false << false;
        QTest::newRow("phase A shifted") << 1 << 120 << QList<float>{115, 115, 115} << QList<float>{10, 250, 130} << sine << 400.0f << false << false;
        QTest::newRow("B angle wrong") << 1 << 120 << QList<float>{115, 115, 115} << QList<float>{0, 120, 240} << sine << 400.0f << false << false;
        QTest::newRow("B off in three-phase") << 1 << 120 << QList<float>{115, 0, 115} << std3 << sine << 400.0f << false << false;
        QTest::newRow("split phase, B ignored") << 1 << 180 << QList<float>{230, 0, 230} << QList<float>{0, 77, 180} << QList<int>{0, 1, 0} << 400.0f << true << true;
        QTest::newRow("split phase, C at 120") << 1 << 180 << QList<float>{230, 0, 230} << std3 << sine << 400.0f << false << false;
        QTest::newRow("single phase ignores B and C") << 0 << 120 << QList<float>{115, 0, 0} << QList<float>{0, 5, 5} << QList<int>{0, 2, 2} << 400.0f << true << true;
    }
    void nominalSupply()
    {
        QFETCH(int, threePhase);
        QFETCH(int, phaseCAngle);
        QFETCH(QList<float>, volts);
        QFETCH(QList<float>, angles);
        QFETCH(QList<int>, waves);
        QFETCH(float, frequency);
        QFETCH(bool, nominal704);
        QFETCH(bool, nominalDO160);
        gSourceLimits.PhaseCAngle = phaseCAngle;
        gSteadyState.ThreePhase = threePhase;
        gSteadyState.Frequency = frequency;
        for (int i = 0; i < 3; ++i) {
            gSteadyState.Phase[i].Voltage = volts[i];
            gSteadyState.Phase[i].PhaseAngle = angles[i];
            gSteadyState.Phase[i].Waveform = waves[i];
        }
        QCOMPARE(IsNominal704Supply(), nominal704);
        QCOMPARE(IsNominalDO160Supply(), nominalDO160);
    }
};

QTEST_MAIN(TestSourceQueries)
#include "tst_sourcequeries.moc"
