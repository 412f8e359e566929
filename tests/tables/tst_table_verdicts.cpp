// The Pass/Fail rules of the EUT measurement page, standard by standard: the power factor
// against its lead and lag limits, the VA unbalance of the phases, the current THD and each
// current harmonic. Every expected verdict was worked out by hand from the standard's own
// formula; the rows sit just inside and just outside each limit.
#include <QtTest>
#include <functional>
#include <limits>
#include <vector>

#include "firmware_tests/EutLimits.h"
#include "measure/HarmonicData.h"
#include "tables/TableMeasurements.h"
#include "tables/amd24/Amd24TablesWindow.h"
#include "tables/b787/B787TablesWindow.h"

namespace {

std::vector<float> Values(const QList<float> &list)
{
    return std::vector<float>(list.begin(), list.end());
}

} // namespace

class TestTableVerdicts : public QObject {
    Q_OBJECT
private slots:
    // load: the total apparent power in VA (the Boeing limits: the frequency in Hz). angle: phase
    // A's fundamental current in degrees. The limits at the loads used, by hand:
    //   ABD and A350 at 300 VA: lead 0.2 x (300 / 20)^0.46 = 0.6951, lag -0.2 x 15^0.39 = -0.5750;
    //     at 600 VA: lead 0.2 x 30^0.46 = 0.9561, lag -0.7535; above 600 VA: 0.95 and -0.75;
    //     below 20 VA: 0.20 and -0.20.
    //   Boeing: lead 0.98; lag (f - 360) / 350 + 0.3: 0.4143 at 400 Hz, 0.30 at 360 Hz, 0.70 above 500 Hz.
    //   AMD24 at 300 VA: lead 0.221 x ln(0.3) + 1.0636 = 0.7975, lag -(0.1599 x ln(0.3) + 0.8257) = -0.6332;
    //     above 600 VA: 0.95 and -0.75.
    void powerFactor_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QList<float>>("pfs");
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("load");
        QTest::addColumn<bool>("passes");

        // ABD0100.1.8: the sign of the reading picks the limit. A lagging power factor passes at
        // or below its negative limit: its magnitude is what counts.
        QTest::newRow("ABD leading 0.696 at 300 VA") << "ABD" << QList<float>{0.696f} << 0.0f << 300.0f << true;
        QTest::newRow("ABD leading 0.694 at 300 VA") << "ABD" << QList<float>{0.694f} << 0.0f << 300.0f << false;
        QTest::newRow("ABD lagging -0.576 at 300 VA") << "ABD" << QList<float>{-0.576f} << 0.0f << 300.0f << true;
        QTest::newRow("ABD lagging -0.574 at 300 VA") << "ABD" << QList<float>{-0.574f} << 0.0f << 300.0f << false;
        QTest::newRow("ABD leading 0.95 above 600 VA") << "ABD" << QList<float>{0.95f} << 0.0f << 600.1f << true;
        QTest::newRow("ABD leading 0.949 above 600 VA") << "ABD" << QList<float>{0.949f} << 0.0f << 600.1f << false;
        QTest::newRow("ABD -0.20 at 0 VA") << "ABD" << QList<float>{-0.20f} << 0.0f << 0.0f << true;
        QTest::newRow("ABD -0.19 at 0 VA") << "ABD" << QList<float>{-0.19f} << 0.0f << 0.0f << false;
        QTest::newRow("ABD C's magnitude not below B's: 0.90 held") << "ABD" << QList<float>{0.95f, 0.90f, -0.92f}
                                                                    << 0.0f << 300.0f << true;
        QTest::newRow("ABD negative A held: -0.80") << "ABD" << QList<float>{-0.80f, 0.50f, 0.60f} << 0.0f << 300.0f << true;

        // A350: phase A's current angle picks the limit, its magnitude is compared, and a power
        // factor read as a negative number fails.
        QTest::newRow("A350 lagging 0.65 at 300 VA") << "A350" << QList<float>{0.65f} << 30.0f << 300.0f << true;
        QTest::newRow("A350 leading 0.65 at 300 VA") << "A350" << QList<float>{0.65f} << -30.0f << 300.0f << false;
        QTest::newRow("A350 -0.90 lagging") << "A350" << QList<float>{-0.90f} << 30.0f << 300.0f << false;
        QTest::newRow("A350 -0.90 leading") << "A350" << QList<float>{-0.90f} << -30.0f << 300.0f << false;
        QTest::newRow("A350 0.576 at angle 0") << "A350" << QList<float>{0.576f} << 0.0f << 300.0f << true;
        QTest::newRow("A350 0.574 at angle 0") << "A350" << QList<float>{0.574f} << 0.0f << 300.0f << false;
        QTest::newRow("A350 0.696 leading") << "A350" << QList<float>{0.696f} << -0.1f << 300.0f << true;
        QTest::newRow("A350 0.694 leading") << "A350" << QList<float>{0.694f} << -0.1f << 300.0f << false;
        QTest::newRow("A350 0.754 lagging at 600 VA") << "A350" << QList<float>{0.754f} << 10.0f << 600.0f << true;
        QTest::newRow("A350 0.753 lagging at 600 VA") << "A350" << QList<float>{0.753f} << 10.0f << 600.0f << false;
        QTest::newRow("A350 0.957 leading at 600 VA") << "A350" << QList<float>{0.957f} << -10.0f << 600.0f << true;
        QTest::newRow("A350 0.955 leading at 600 VA") << "A350" << QList<float>{0.955f} << -10.0f << 600.0f << false;
        QTest::newRow("A350 0.95 leading at 600.1 VA") << "A350" << QList<float>{0.95f} << -10.0f << 600.1f << true;
        QTest::newRow("A350 0.949 leading at 600.1 VA") << "A350" << QList<float>{0.949f} << -10.0f << 600.1f << false;
        QTest::newRow("A350 0.20 leading below 20 VA") << "A350" << QList<float>{0.20f} << -5.0f << 19.9f << true;
        QTest::newRow("A350 three phases: -0.90 held") << "A350" << QList<float>{0.95f, -0.90f, 0.97f} << 10.0f
                                                       << 300.0f << false;

        // Boeing 787: the limits follow the frequency; the angle picks one.
        QTest::newRow("B787 0.415 lagging at 400 Hz") << "B787" << QList<float>{0.415f} << 0.0f << 400.0f << true;
        QTest::newRow("B787 0.414 lagging at 400 Hz") << "B787" << QList<float>{0.414f} << 0.0f << 400.0f << false;
        QTest::newRow("B787 0.30 lagging at 360 Hz") << "B787" << QList<float>{0.30f} << 5.0f << 360.0f << true;
        QTest::newRow("B787 0.299 lagging at 360 Hz") << "B787" << QList<float>{0.299f} << 5.0f << 360.0f << false;
        QTest::newRow("B787 0.70 lagging at 500.1 Hz") << "B787" << QList<float>{0.70f} << 5.0f << 500.1f << true;
        QTest::newRow("B787 0.699 lagging at 500.1 Hz") << "B787" << QList<float>{0.699f} << 5.0f << 500.1f << false;
        QTest::newRow("B787 0.98 leading") << "B787" << QList<float>{0.98f} << -1.0f << 400.0f << true;
        QTest::newRow("B787 0.979 leading") << "B787" << QList<float>{0.979f} << -1.0f << 400.0f << false;
        QTest::newRow("B787 -0.90 lagging") << "B787" << QList<float>{-0.90f} << 10.0f << 400.0f << false;
        // The magnitude of a later phase is compared with the value held, sign included: after
        // -0.90 no phase is taken, so 0.50 (which would pass 0.4143) is not judged.
        QTest::newRow("B787 0.95, -0.90, 0.50: -0.90 held") << "B787" << QList<float>{0.95f, -0.90f, 0.50f} << 10.0f
                                                            << 400.0f << false;
        QTest::newRow("B787 0.95, 0.90, 0.50: 0.50 held") << "B787" << QList<float>{0.95f, 0.90f, 0.50f} << 10.0f
                                                          << 400.0f << true;

        // AMD24: as the A350 rule, with its own curves.
        QTest::newRow("AMD24 0.70 lagging at 300 VA") << "AMD24" << QList<float>{0.70f} << 10.0f << 300.0f << true;
        QTest::newRow("AMD24 0.70 leading at 300 VA") << "AMD24" << QList<float>{0.70f} << -10.0f << 300.0f << false;
        QTest::newRow("AMD24 0.634 at angle 0") << "AMD24" << QList<float>{0.634f} << 0.0f << 300.0f << true;
        QTest::newRow("AMD24 0.633 at angle 0") << "AMD24" << QList<float>{0.633f} << 0.0f << 300.0f << false;
        QTest::newRow("AMD24 0.798 leading") << "AMD24" << QList<float>{0.798f} << -5.0f << 300.0f << true;
        QTest::newRow("AMD24 0.797 leading") << "AMD24" << QList<float>{0.797f} << -5.0f << 300.0f << false;
        QTest::newRow("AMD24 0.75 lagging at 600.1 VA") << "AMD24" << QList<float>{0.75f} << 10.0f << 600.1f << true;
        QTest::newRow("AMD24 0.749 lagging at 600.1 VA") << "AMD24" << QList<float>{0.749f} << 10.0f << 600.1f << false;
        QTest::newRow("AMD24 -0.90 lagging") << "AMD24" << QList<float>{-0.90f} << 10.0f << 300.0f << false;
    }
    void powerFactor()
    {
        QFETCH(QString, standard);
        QFETCH(QList<float>, pfs);
        QFETCH(float, angle);
        QFETCH(float, load);
        QFETCH(bool, passes);
        const std::vector<float> v = Values(pfs);
        const float held = JudgedPowerFactor(v);
        bool got = false;
        if (standard == "ABD")
            got = PowerFactorPasses(v, PfLeadLimit(load), PfLagLimit(load));
        else if (standard == "A350")
            got = PowerFactorPassesByCurrentAngle(held, angle, PfLeadLimit(load), PfLagLimit(load));
        else if (standard == "B787")
            got = PowerFactorPassesByCurrentAngle(held, angle, B787PfLeadLimit(load), B787PfLagLimit(load));
        else if (standard == "AMD24")
            got = PowerFactorPassesByCurrentAngle(held, angle, amd24::PfLeadLimit(load, 2), amd24::PfLagLimit(load, 2));
        else
            QFAIL("no such standard");
        QCOMPARE(got, passes);
    }

    // The spread of the phases' apparent powers (VA). By hand:
    //   ABD, A350, AMD24: judged from 500 VA; 200 x (total / 1000)^0.47: 144.4 VA at 500 VA, 200 at 1000.
    //   Boeing: always judged; 200 VA below 1000 VA, 193.09 x (total / 1000)^0.4818 from it: 419.3 at 5000.
    //   MIL-STD-704 panel: judged from 30 VA; 0.2 x total below 1000 VA (6 VA at 30), 305 VA at
    //   2500, 0.033 x total above 30000 (990.03 at 30001).
    //   DO-160: never judged.
    void unbalance_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QList<float>>("va");
        QTest::addColumn<bool>("judged");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<float>("percent");
        for (const char *s : {"ABD", "A350", "AMD24"}) {
            const QString std = QLatin1String(s);
            QTest::addRow("%s 499.9 VA not judged", s) << std << QList<float>{199.9f, 150, 150} << false << false << 0.0f;
            QTest::addRow("%s 500 VA, spread 50", s) << std << QList<float>{200, 150, 150} << true << false << 10.0f;
            QTest::addRow("%s 500 VA, spread 144", s) << std << QList<float>{250, 106, 144} << true << false << 28.8f;
            QTest::addRow("%s 500 VA, spread 145", s) << std << QList<float>{250, 105, 145} << true << true << 29.0f;
            QTest::addRow("%s 1000 VA, spread 201", s) << std << QList<float>{401, 200, 399} << true << true << 20.1f;
            QTest::addRow("%s 1000 VA, spread 200 (equal)", s) << std << QList<float>{400, 200, 400} << true << false << 20.0f;
            QTest::addRow("%s 1000 VA, spread 250", s) << std << QList<float>{500, 250, 250} << true << true << 25.0f;
        }
        QTest::newRow("B787 0 VA") << "B787" << QList<float>{0, 0, 0} << true << false << 0.0f;
        QTest::newRow("B787 999 VA, spread 150") << "B787" << QList<float>{433, 283, 283} << true << false << 15.015f;
        QTest::newRow("B787 999 VA, spread 200 (equal)") << "B787" << QList<float>{400, 200, 399} << true << false << 20.02f;
        QTest::newRow("B787 999 VA, spread 201") << "B787" << QList<float>{400.5f, 199.5f, 399} << true << true << 20.1201f;
        QTest::newRow("B787 999 VA, spread 250.5") << "B787" << QList<float>{500, 249.5f, 249.5f} << true << true << 25.075f;
        QTest::newRow("B787 1000 VA, spread 193") << "B787" << QList<float>{260, 453, 287} << true << false << 19.3f;
        QTest::newRow("B787 1000 VA, spread 194") << "B787" << QList<float>{259, 453, 288} << true << true << 19.4f;
        QTest::newRow("B787 5000 VA, spread 419") << "B787" << QList<float>{1500, 1919, 1581} << true << false << 8.38f;
        QTest::newRow("B787 5000 VA, spread 420") << "B787" << QList<float>{1500, 1920, 1580} << true << true << 8.4f;
        QTest::newRow("MS704 29.9 VA not judged") << "MS704" << QList<float>{9.9f, 10, 10} << false << false << 0.0f;
        QTest::newRow("MS704 30 VA, spread 6") << "MS704" << QList<float>{14, 8, 8} << true << false << 20.0f;
        QTest::newRow("MS704 30 VA, spread 6.2") << "MS704" << QList<float>{14.1f, 8, 7.9f} << true << true << 20.667f;
        QTest::newRow("MS704 2500 VA, spread 305") << "MS704" << QList<float>{1000, 695, 805} << true << false << 12.2f;
        QTest::newRow("MS704 2500 VA, spread 306") << "MS704" << QList<float>{1000, 694, 806} << true << true << 12.24f;
        QTest::newRow("MS704 30001 VA, spread 990") << "MS704" << QList<float>{9500, 10490, 10011} << true << false << 3.2999f;
        QTest::newRow("MS704 30001 VA, spread 991") << "MS704" << QList<float>{9500, 10491, 10010} << true << true << 3.3032f;
        QTest::newRow("DO160 1000 VA, spread 250") << "DO160" << QList<float>{500, 250, 250} << false << false << 0.0f;
    }
    void unbalance()
    {
        QFETCH(QString, standard);
        QFETCH(QList<float>, va);
        QFETCH(bool, judged);
        QFETCH(bool, fails);
        QFETCH(float, percent);
        float floor = 500;
        std::function<float(float)> limit = [](float t) { return tables::VaUnbalanceLimit(t); };
        if (standard == "B787") {
            floor = 0;
            limit = [](float t) { return B787VaUnbalanceLimit(t); };
        } else if (standard == "MS704") {
            floor = 30;
            limit = [](float t) { return VaUnbalanceLimit(t); };
        } else if (standard == "DO160") {
            floor = std::numeric_limits<float>::infinity();
        }
        const UnbalanceVerdict v = JudgeUnbalance(Values(va), floor, limit);
        QCOMPARE(v.judged, judged);
        QCOMPARE(v.fails, fails);
        QVERIFY2(qAbs(v.percent - percent) < 0.001f, qPrintable(QString::number(v.percent)));
    }

    // The current THD of the measured phases against the magnitude of the limit; a limit not
    // above 0 judges nothing. One rule in every standard.
    void currentThd_data()
    {
        QTest::addColumn<float>("limit");
        QTest::addColumn<QList<float>>("thds");
        QTest::addColumn<bool>("fails");
        QTest::newRow("12.0: 11.9, 12.0, 12.1") << 12.0f << QList<float>{11.9f, 12.0f, 12.1f} << true;
        QTest::newRow("12.0: phase A 11.9 only") << 12.0f << QList<float>{11.9f} << false;
        QTest::newRow("5.00: 4.99, 5.00, 5.01") << 5.0f << QList<float>{4.99f, 5.0f, 5.01f} << true;
        QTest::newRow("5.00: equal passes") << 5.0f << QList<float>{5.0f, 5.0f, 5.0f} << false;
        QTest::newRow("-3: judged against 3") << -3.0f << QList<float>{3.01f} << true;
        QTest::newRow("-3: 3.0 passes") << -3.0f << QList<float>{3.0f} << false;
        QTest::newRow("0: nothing judged") << 0.0f << QList<float>{50.0f} << false;
    }
    void currentThd()
    {
        QFETCH(float, limit);
        QFETCH(QList<float>, thds);
        QFETCH(bool, fails);
        QCOMPARE(CurrentThdFails(limit, Values(thds)), fails);
    }

    // One current harmonic in percent of the fundamental against its limit; the Boeing and
    // DO-160 pages first add 1.25 x the voltage harmonic's percentage to the limit.
    void harmonic_data()
    {
        QTest::addColumn<float>("fundamental");
        QTest::addColumn<float>("amplitude");
        QTest::addColumn<float>("limit");
        QTest::addColumn<float>("voltagePercent");   // -1: the limit is not revised
        QTest::addColumn<QString>("verdict");
        QTest::newRow("5.00 % against 5.00") << 10.0f << 0.5f << 5.0f << -1.0f << "Pass";
        QTest::newRow("5.01 % against 5.00") << 10.0f << 0.501f << 5.0f << -1.0f << "Fail";
        QTest::newRow("limit 0: not judged") << 10.0f << 9.0f << 0.0f << -1.0f << " ";
        QTest::newRow("no fundamental: 0 %") << 0.0f << 9.0f << 1.0f << -1.0f << "Pass";
        QTest::newRow("revised 2 + 1.25 x 0.8 = 3: 3.00 %") << 100.0f << 3.0f << 2.0f << 0.8f << "Pass";
        QTest::newRow("revised 2 + 1.25 x 0.8 = 3: 3.01 %") << 100.0f << 3.01f << 2.0f << 0.8f << "Fail";
        QTest::newRow("revised 0 + 1.25 x 0.8 = 1: 1.01 %") << 100.0f << 1.01f << 0.0f << 0.8f << "Fail";
        QTest::newRow("revised 0 + 0: not judged") << 100.0f << 9.0f << 0.0f << 0.0f << " ";
    }
    void harmonic()
    {
        QFETCH(float, fundamental);
        QFETCH(float, amplitude);
        QFETCH(float, limit);
        QFETCH(float, voltagePercent);
        QFETCH(QString, verdict);
        HarmonicValues spectrum{};
        spectrum[1] = fundamental;
        spectrum[5] = amplitude;
        const float judgedLimit = voltagePercent < 0 ? limit : RevisedHarmonicLimit(limit, voltagePercent);
        QCOMPARE(HarmonicVerdictText(JudgeHarmonic(HarmonicPercent(spectrum, 5), judgedLimit)), verdict);
    }
};

QTEST_MAIN(TestTableVerdicts)
#include "tst_table_verdicts.moc"
