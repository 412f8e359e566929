// Rules of the main panel without a window: frequency slider by firmware, amplitude range by
// mode, the current available at a voltage, the rounding of the current maximum and the
// per-phase commands.
#include "link/Globals.h"
#include "station/PanelLogic.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <QtTest>

// Data-driven Qt test: each _data slot fills a table of rows and the slot of the same name runs
// once per row, fetching the columns by name.
class tst_panel_logic : public QObject {
    Q_OBJECT
private slots:
    void frequencySlider_data();
    void frequencySlider();
    void amplitudeSlider_data();
    void amplitudeSlider();
    void maxCurrentAtVoltage_data();
    void maxCurrentAtVoltage();
    void sliderStepsHeldInRange_data();
    void sliderStepsHeldInRange();
    void currentRoundsDownToCents_data();
    void currentRoundsDownToCents();
    void lowFrequencyVoltsPerHertz();
    void commands();
    void panelTextFollowsLocale();
};

void tst_panel_logic::frequencySlider_data()
{
    QTest::addColumn<float>("firmware");
    QTest::addColumn<float>("minF");
    QTest::addColumn<float>("maxF");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("tick");
    QTest::addColumn<QString>("minLabel");
    QTest::addColumn<QString>("maxLabel");
    QTest::addColumn<float>("floor");
    // Positions are tenths of a hertz at the scale of 10 passed below, and the tick is a tenth of
    // the span: (50000 - 170) / 10 = 4983.
    QTest::newRow("fw 1.5 floor 17") << 1.5f << 45.f << 5000.f << 170 << 50000 << 4983 << "17.0" << "5000" << 17.f;
    QTest::newRow("fw 1.69 floor 17") << 1.69f << 45.f << 5000.f << 170 << 50000 << 4983 << "17.0" << "5000" << 17.f;
    // From firmware 1.7 the floor drops to 16 Hz, while 1.5 and 1.69 keep 17 Hz.
    QTest::newRow("fw 1.7 floor 16") << 1.7f << 45.f << 1200.f << 160 << 12000 << 1184 << "16.0" << "1200" << 16.f;
    // On firmware 0.9 the source's own 45 Hz is the floor, and its label has no decimal, unlike
    // the "17.0" floors.
    QTest::newRow("fw 0.9 source min") << 0.9f << 45.f << 5000.f << 450 << 50000 << 4955 << "45" << "5000" << 45.f;
    // Firmware 0.97 gets the 17 Hz floor even though the source reports 40 Hz.
    QTest::newRow("fw 0.97 floor 17") << 0.97f << 40.f << 500.f << 170 << 5000 << 483 << "17.0" << "500" << 17.f;
    QTest::newRow("min above 45") << 1.7f << 50.f << 5000.f << 500 << 50000 << 4950 << "50" << "5000" << 50.f;
    // When minimum and maximum are equal the slider still gets one position either side of 4000,
    // and its tick is 0.
    QTest::newRow("fixed 400 Hz") << 1.7f << 400.f << 400.f << 3999 << 4001 << 0 << "400" << "400" << 400.f;
    QTest::newRow("fixed 400 Hz old fw") << 0.9f << 400.f << 400.f << 3999 << 4001 << 0 << "400" << "400" << 400.f;
}

void tst_panel_logic::frequencySlider()
{
    QFETCH(float, firmware);
    QFETCH(float, minF);
    QFETCH(float, maxF);
    // The last argument is the scale: positions per hertz.
    const SliderRange r = FrequencySliderRange(firmware, minF, maxF, 10);
    QTEST(r.Min, "min");
    QTEST(r.Max, "max");
    QTEST(r.Tick, "tick");
    QTEST(FrequencyMinLabel(firmware, minF), "minLabel");
    QTEST(FrequencyMaxLabel(maxF), "maxLabel");
    QTEST(FrequencyFloor(firmware, minF), "floor");
}

void tst_panel_logic::amplitudeSlider_data()
{
    QTest::addColumn<float>("volts");
    QTest::addColumn<int>("dcMode");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("tick");
    // AC runs from zero to ten positions per volt, with a tick of a tenth of the span.
    QTest::newRow("AC 150") << 150.f << 0 << 0 << 1500 << 150;
    QTest::newRow("AC+DC 300") << 300.f << 2 << 0 << 3000 << 300;
    // DC spans both signs, so the tick is a tenth of 6000.
    QTest::newRow("DC 300") << 300.f << 1 << -3000 << 3000 << 600;
    // Mode 7 is neither 0, 1 nor 2, so the min passed in (-123) is kept and the tick is (1350 +
    // 123) / 10, truncated to 147.
    QTest::newRow("unknown mode keeps min") << 135.f << 7 << -123 << 1350 << 147;
    // A source limit far beyond any slider: held at the furthest position, span still whole.
    QTest::newRow("AC 1e30 V") << 1e30f << 0 << 0 << kSliderStepLimit << kSliderStepLimit / 10;
    QTest::newRow("DC 1e30 V") << 1e30f << 1 << -kSliderStepLimit << kSliderStepLimit
                               << int((2LL * kSliderStepLimit) / 10);
    // A NaN limit gives an empty range with all three values zero.
    QTest::newRow("no number") << std::numeric_limits<float>::quiet_NaN() << 0 << 0 << 0 << 0;
}

void tst_panel_logic::amplitudeSlider()
{
    QFETCH(float, volts);
    QFETCH(int, dcMode);
    // -123 is the min that an unknown mode keeps, as the last row of the table shows.
    const SliderRange r = AmplitudeSliderRange(volts, dcMode, -123, 10);
    QTEST(r.Min, "min");
    QTEST(r.Max, "max");
    QTEST(r.Tick, "tick");
}

// Positions from any value a source can report: the nearest or the whole steps, held within
// the positions a slider takes.
void tst_panel_logic::sliderStepsHeldInRange_data()
{
    QTest::addColumn<bool>("whole");   // WholeSteps at 100 a unit, else RoundToStep
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("steps");
    const double inf = std::numeric_limits<double>::infinity();
    // -2.5 rounds to -3 rather than to the even -2.
    QTest::newRow("nearest, halves away from zero") << false << -2.5 << -3;
    QTest::newRow("nearest, far above") << false << 1e300 << kSliderStepLimit;
    QTest::newRow("nearest, far below") << false << -1e300 << -kSliderStepLimit;
    QTest::newRow("nearest, no number") << false << std::nan("") << 0;
    // The float nearest 13.33 still gives 1333 whole steps, not 1332.
    QTest::newRow("whole, 13.33 A") << true << 13.33 << 1333;
    QTest::newRow("whole, 1e30 A") << true << 1e30 << kSliderStepLimit;
    QTest::newRow("whole, infinite") << true << -inf << -kSliderStepLimit;
    QTest::newRow("whole, no number") << true << std::nan("") << 0;
}

void tst_panel_logic::sliderStepsHeldInRange()
{
    QFETCH(bool, whole);
    QFETCH(double, value);
    QTEST(whole ? WholeSteps(float(value), 100) : RoundToStep(value), "steps");
}

void tst_panel_logic::maxCurrentAtVoltage_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("threePhase");
    QTest::addColumn<bool>("split");
    QTest::addColumn<float>("volts");
    QTest::addColumn<double>("amps");
    // 4500Zq, 150 V low range, 10 A: full current up to 0.75 x 150 V, constant power above.
    QTest::newRow("4500Zq 3ph 100 V") << 1 << 0 << 1 << false << 100.f << 13.3333;
    QTest::newRow("4500Zq 3ph at break") << 1 << 0 << 1 << false << 112.5f << 13.3333;
    // 135 V is above the 112.5 V break, so the current falls with constant power: 13.3333 x 112.5
    // / 135 = 11.1111.
    QTest::newRow("4500Zq 3ph 135 V") << 1 << 0 << 1 << false << 135.f << 11.1111;
    // A negative DC voltage gives the same current as its magnitude.
    QTest::newRow("4500Zq 3ph -135 V DC") << 1 << 0 << 1 << false << -135.f << 11.1111;
    // Single phase gives three times the three-phase figure: 3 x 13.3333 = 40.
    QTest::newRow("4500Zq 1ph 100 V") << 1 << 0 << 0 << false << 100.f << 40.0;
    QTest::newRow("4500Zq 1ph 135 V") << 1 << 0 << 0 << false << 135.f << 33.3333;
    // Split phase gives two times the three-phase figure: 2 x 13.3333 = 26.6667.
    QTest::newRow("4500Zq split 1ph") << 1 << 0 << 0 << true << 100.f << 26.6667;
    // 13500Zq, high range 300 V: break at 225 V, divisor 1.5, three cabinets.
    QTest::newRow("13500Zq 3ph high 225 V") << 5 << 1 << 1 << false << 225.f << 20.0;
    // Above the 225 V break: 20 x 225 / 250 = 18.
    QTest::newRow("13500Zq 3ph high 250 V") << 5 << 1 << 1 << false << 250.f << 18.0;
    QTest::newRow("3000Zq low 50 V") << 0 << 0 << 1 << false << 50.f << 20.0;
    QTest::newRow("3000Zq high 150 V") << 0 << 1 << 1 << false << 150.f << 10.0;
    QTest::newRow("3000Zq high 200 V") << 0 << 1 << 1 << false << 200.f << 7.5;
    QTest::newRow("6000Zq low 150 V") << 2 << 0 << 1 << false << 150.f << 10.0;
    QTest::newRow("9000Zq x2") << 3 << 0 << 1 << false << 100.f << 26.6667;
    QTest::newRow("12000Zr x2") << 11 << 0 << 1 << false << 150.f << 20.0;
    QTest::newRow("18000Zr x3 high") << 13 << 1 << 1 << false << 300.f << 15.0;
    QTest::newRow("JRT x1") << 15 << 0 << 1 << false << 150.f << 10.0;
}

void tst_panel_logic::maxCurrentAtVoltage()
{
    QFETCH(int, model);
    QFETCH(int, range);
    QFETCH(int, threePhase);
    QFETCH(bool, split);
    QFETCH(float, volts);
    QFETCH(double, amps);
    // Only these three limits are set. Every row shares them, and only the model index, range,
    // phase mode and voltage vary.
    SourceLimitsRec limits;
    limits.LowRangeVolts = 150;
    limits.HighRangeVolts = 300;
    limits.CurrentLimit = 10;
    const float got = ModelMaxCurrentAtVoltage(model, limits, range, threePhase, split, volts);
    // The tolerance of 1e-3 lets the four-decimal expectations match the float result.
    QVERIFY2(qAbs(got - amps) < 1e-3, qPrintable(QString::number(got)));
}

void tst_panel_logic::currentRoundsDownToCents_data()
{
    QTest::addColumn<float>("in");
    QTest::addColumn<float>("out");
    QTest::newRow("13.333") << 13.3333f << 13.33f;
    QTest::newRow("16.789") << 16.789f << 16.78f;
    QTest::newRow("16.78 stays") << 16.78f << 16.78f;
    QTest::newRow("11.11 stays") << 11.11f << 11.11f;
    // A value below one cent rounds down to zero.
    QTest::newRow("0.009") << 0.009f << 0.f;
}

void tst_panel_logic::currentRoundsDownToCents()
{
    QFETCH(float, in);
    QFETCH(float, out);
    // 11.11 as a float lies just below 11.11, yet it must stay 11.11 and not drop to 11.10.
    QCOMPARE(FloorToCents(in), out);
    // The slider maximum is whole steps of the rounded value: 16.78 gives 1678, never 1677.
    QCOMPARE(int(100 * FloorToCents(in)), qRound(out * 100));
}

void tst_panel_logic::lowFrequencyVoltsPerHertz()
{
    // 300 V range at 30 Hz: at most 200 V; 230 V needs at least 34.5 Hz.
    QCOMPARE(AmplitudeCapAtFrequency(30, 300), 200.f);
    QCOMPARE(FrequencyFloorForVoltage(230, 300), 34.5f);
    // A zero range gives a zero floor.
    QCOMPARE(FrequencyFloorForVoltage(230, 0), 0.f);
}

void tst_panel_logic::commands()
{
    // Modes 0 and 2 both send the AC form; only mode 1 sends ":volt:dc".
    QCOMPARE(CoupledAmplitudeCommand(0, "115.0"), QString("inst:coup all;:volt:ac 115.0"));
    QCOMPARE(CoupledAmplitudeCommand(2, "115.0"), QString("inst:coup all;:volt:ac 115.0"));
    QCOMPARE(CoupledAmplitudeCommand(1, "-5.0"), QString("inst:coup all;:volt:dc -5.0"));
    // The phase index is zero-based and the source's is one-based: index 0 sends nsel 1. With both
    // flags set the uncoupling prefix is added.
    QCOMPARE(PhaseAmplitudeCommand(true, true, 0, "115.0"),
             QString("inst:coup none;:inst:nsel 1;:volt 115.0"));
    // With the second flag cleared the phase is addressed but not uncoupled again.
    QCOMPARE(PhaseAmplitudeCommand(true, false, 2, "115.0"), QString("inst:nsel 3;:volt 115.0"));
    // With the first flag cleared no phase is addressed at all.
    QCOMPARE(PhaseAmplitudeCommand(false, true, 0, "115.0"), QString("volt 115.0"));
    QCOMPARE(CoupledCurrentCommand("12.50"), QString("inst:coup all;:curr 12.50"));
    QCOMPARE(PhaseCurrentCommand("5.00"), QString("curr 5.00"));
    // The coupled maximum-current query always reads phase 1.
    QCOMPARE(CoupledMaxCurrentQuery(), QString("inst:nsel 1;:curr? max"));
    QCOMPARE(PhaseMaxCurrentQuery(true, true, 1), QString("inst:coup none;:inst:nsel 2;:curr? max"));
    QCOMPARE(PhaseMaxCurrentQuery(true, false, 2), QString("inst:nsel 3;:curr? max"));
    QCOMPARE(PhaseMaxCurrentQuery(false, true, 0), QString("curr? max"));
    QCOMPARE(PhaseAngleCommand(true, 1, "90.0"), QString("inst:coup none;:inst:nsel 2;:phas 90.0"));
    QCOMPARE(PhaseAngleCommand(false, 0, "90.0"), QString("phas 90.0"));
    QCOMPARE(FrequencyCommand("400.0"), QString("freq 400.0"));
}

void tst_panel_logic::panelTextFollowsLocale()
{
    // A default-constructed QLocale is a copy of the current default, so it can be restored after
    // the German default below.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German locale gives a comma as the decimal separator in both labels.
    QCOMPARE(FrequencyMinLabel(1.5f, 45), QString("17,0"));
    QCOMPARE(FrequencyMaxLabel(45.5f), QString("45,5"));
    // Restoring the default keeps the locale change from reaching later tests in the run.
    QLocale::setDefault(saved);
}

// The guiless main runs the tests without widgets, since none of this logic needs a window.
QTEST_GUILESS_MAIN(tst_panel_logic)
#include "tst_panel_logic.moc"
