// What the station takes as a reading: each kind with replies just inside and just outside what
// a source can give (a 4500Zq's limits: 300 V range, 10 A, 4.5 kVA, 5 kHz, so ten times that
// is 3000 V, 100 A, 45 kVA and 50 kHz), and the replies that are no reading at all.
#include <QtTest>

#include "link/Globals.h"
#include "link/Readings.h"

// Checks how a reply string becomes a reading: ReadingFromReply parses the reply, or the first
// field of a list, as one number and takes it only if it lies within the ceiling for its kind,
// while ReadingListFromReply takes a list only when every field passes. The ceilings come from
// gSourceLimits set in init, with gModelIndex outside the table; ceilingsWithoutLimits covers
// zeroed limits, where the largest model or the chosen table model sets the bound.
// Q_DECLARE_METATYPE lets Measured be used as a data column and fetched.
Q_DECLARE_METATYPE(Measured)

class TestReadings : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ResetLinkGlobals();
        gModelIndex = 100;   // outside the table: the limits below alone count
        gSourceLimits.HighRangeVolts = 300;
        gSourceLimits.LowRangeVolts = 150;
        gSourceLimits.MaxCurrent = 10;
        gSourceLimits.CurrentLimit = 10;
        gSourceLimits.MaxPower = 4500;
        gSourceLimits.MaxFrequency = 5000;
    }

    void reply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Measured>("kind");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("value");
        // Besides the range ceilings: frequency may be 0 but not negative, power factor must lie
        // within -1..1, percent must not be negative, and angles run from -180 to below 361.
        const auto V = Measured::Voltage, A = Measured::Current, Hz = Measured::Frequency,
                   PF = Measured::PowerFactor, W = Measured::Power, pct = Measured::Percent,
                   deg = Measured::PhaseAngle;
        QTest::newRow("115.00 V") << "115.00" << V << true << 115.0;
        QTest::newRow("SCPI exponent form") << "+1.15000E+02" << V << true << 115.0;
        QTest::newRow("line end and blanks") << " 115.0\r\n" << V << true << 115.0;
        QTest::newRow("first of a list") << "115.0,114.9,115.1" << V << true << 115.0;
        QTest::newRow("DC, negative") << "-28.0" << V << true << -28.0;
        QTest::newRow("ten times the range") << "3000" << V << true << 3000.0;
        QTest::newRow("just above ten times the range") << "3000.1" << V << false << 0.0;
        QTest::newRow("1e30 V") << "1e30" << V << false << 0.0;
        // The 9.9e37 and 9.91e37 values and the words nan and inf are refused for every kind,
        // whatever the ceiling.
        QTest::newRow("not a number, 9.91e37") << "9.91e37" << A << false << 0.0;
        QTest::newRow("infinity, 9.9e37") << "9.9E+37" << V << false << 0.0;
        QTest::newRow("negative infinity") << "-9.9E+37" << V << false << 0.0;
        QTest::newRow("nan as a word") << "nan" << V << false << 0.0;
        QTest::newRow("inf as a word") << "inf" << V << false << 0.0;
        QTest::newRow("empty: no reply") << "" << V << false << 0.0;
        QTest::newRow("garbage") << QString::fromLatin1("\xff\xfe#?garbage\x7f") << V << false << 0.0;
        // A number must fill its field: trailing letters or a bare exponent mark make it no
        // reading.
        QTest::newRow("number run into letters") << "12abc" << V << false << 0.0;
        QTest::newRow("exponent without digits") << "12e" << V << false << 0.0;
        QTest::newRow("peak current at ten times the limit") << "100" << A << true << 100.0;
        QTest::newRow("current just above") << "100.5" << A << false << 0.0;
        QTest::newRow("power at ten times the model's") << "45000" << W << true << 45000.0;
        QTest::newRow("power far above") << "450001" << W << false << 0.0;
        QTest::newRow("400 Hz") << "400.0" << Hz << true << 400.0;
        QTest::newRow("0 Hz in DC") << "0" << Hz << true << 0.0;
        QTest::newRow("ten times the frequency maximum") << "50000" << Hz << true << 50000.0;
        QTest::newRow("frequency above") << "50001" << Hz << false << 0.0;
        QTest::newRow("1e30 Hz") << "1e30" << Hz << false << 0.0;
        QTest::newRow("negative frequency") << "-60" << Hz << false << 0.0;
        QTest::newRow("power factor 1") << "1.000" << PF << true << 1.0;
        QTest::newRow("power factor -1") << "-1" << PF << true << -1.0;
        QTest::newRow("power factor 0.85") << "0.85" << PF << true << 0.85;
        QTest::newRow("power factor 1.001") << "1.001" << PF << false << 0.0;
        QTest::newRow("power factor -7") << "-7" << PF << false << 0.0;
        QTest::newRow("distortion 2.3 %") << "2.3" << pct << true << 2.3;
        QTest::newRow("distortion negative") << "-0.1" << pct << false << 0.0;
        QTest::newRow("angle -180") << "-180" << deg << true << -180.0;
        QTest::newRow("angle 361") << "361" << deg << false << 0.0;
    }
    void reply()
    {
        QFETCH(QString, reply);
        QFETCH(Measured, kind);
        QFETCH(bool, taken);
        QFETCH(double, value);
        const std::optional<double> reading = ReadingFromReply(reply, kind);
        QCOMPARE(reading.has_value(), taken);
        if (taken)
            QCOMPARE(*reading, value);
    }

    // A spectrum or series: every field a reading of the kind, or none of it is.
    void listReply_data()
    {
        // Fields are measured as current, so 100 A is the ceiling; an empty field, a trailing
        // comma or two numbers in one field make the whole reply no reading.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QList<double>>("values");   // empty: no reading
        QTest::newRow("three amplitudes") << "0.01,5.00,0.5" << QList<double>{0.01, 5.0, 0.5};
        QTest::newRow("SCPI forms, blanks, line end") << "+1.0E-02, 5.0E+00 , 4E-1\r\n" << QList<double>{0.01, 5.0, 0.4};
        QTest::newRow("one value") << "5" << QList<double>{5.0};
        QTest::newRow("at the ceiling") << "0,100" << QList<double>{0.0, 100.0};
        QTest::newRow("one field above the ceiling") << "0,5,100.5" << QList<double>{};
        QTest::newRow("not a number in the middle") << "0,9.91e37,0.5" << QList<double>{};
        QTest::newRow("empty field") << "0,,0.5" << QList<double>{};
        QTest::newRow("trailing comma") << "0,5," << QList<double>{};
        QTest::newRow("two numbers in a field") << "0,5 6,0.5" << QList<double>{};
        QTest::newRow("garbage") << QString::fromLatin1("\xff\xfe#?garbage\x7f") << QList<double>{};
        QTest::newRow("no reply") << "" << QList<double>{};
    }
    void listReply()
    {
        QFETCH(QString, reply);
        QFETCH(QList<double>, values);
        const std::optional<QList<double>> readings = ReadingListFromReply(reply, Measured::Current);
        // An empty expected list means no reading at all, not an empty list.
        QCOMPARE(readings.has_value(), !values.isEmpty());
        if (readings)
            QCOMPARE(*readings, values);
    }

    // Before any limit is known the largest model of the table bounds the readings; a model of
    // the table lends its three phases' current (a 4500Zq: 3 × 10 A, so 300 A is the ceiling).
    void ceilingsWithoutLimits()
    {
        ResetLinkGlobals();
        gSourceLimits = SourceLimitsRec{};
        gModelIndex = 100;
        QCOMPARE(ReadingCeiling(Measured::Voltage), 6000.0);
        QCOMPARE(ReadingCeiling(Measured::Frequency), 50000.0);
        // 1333 A passes and 1334 A fails, so the ceiling from the largest model lies between them.
        QVERIFY(IsPossibleReading(1333.0, Measured::Current));
        QVERIFY(!IsPossibleReading(1334.0, Measured::Current));
        gModelIndex = 1;
        QVERIFY(IsPossibleReading(300.0, Measured::Current));
        QVERIFY(!IsPossibleReading(300.5, Measured::Current));
    }
};

QTEST_GUILESS_MAIN(TestReadings)
#include "tst_readings.moc"
