// The working waveform's logic without a window: the drawing acceptance and its two line
// formulas, the point editor's conversion, the standard shapes and the library's field rules.
#include <QtTest>
#include <array>
#include <cmath>

#include "link/Globals.h"
#include "link/Waveforms.h"
#include "measure/HarmonicData.h"
#include "waveform/ArbWaveform.h"
#include "waveform/StandardShapes.h"

namespace {

using Buffer = std::array<float, WAVE_BUFFER_SIZE>;
// 150 × √2 ≈ 212.132, the peak of the 150 V low range; the tests use it as the scale between
// buffer fractions and volts.
constexpr float kPeak = 212.132f;   // the low range of 150 V

// Sets every slot of a buffer, including slots past point 1023, so a test can see which slots a
// function wrote.
Buffer Filled(float value)
{
    Buffer b;
    b.fill(value);
    return b;
}

} // namespace

// Tests the window-free functions on plain buffers. init resets the link globals before each test,
// so limits and names set by one test do not reach the next.
class TestArbWaveform : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetLinkGlobals(); }

    // ---- Drawing ----

    void peakFollowsTheRange()
    {
        // The peak is the range in volts times √2. With range 0 it uses LowRangeVolts (212.132);
        // with VoltageRange 2 it follows the 300 V range, 300 × √2 ≈ 424.264.
        gSourceLimits.LowRangeVolts = 150;
        gSourceLimits.HighRangeVolts = 300;
        QVERIFY(std::fabs(ArbPeakVolts() - 212.132f) < 0.001f);
        gSteadyState.VoltageRange = 2;
        QVERIFY(std::fabs(ArbPeakVolts() - 424.264f) < 0.001f);
    }

    // x is rounded to a point with ties to even: 1022.5 becomes 1022 and is accepted, while 1022.6
    // becomes 1023, which is kArbLastPoint and is refused. A negative x is refused even though
    // -0.2 rounds to 0. Volts are rounded to whole volts and must not exceed the peak: 212.4
    // becomes 212 and is accepted, but 212.6 becomes 213, which is above 212.132, and is refused.
    void acceptance_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("index");   // -1: refused
        QTest::newRow("inside") << 100.2 << 50.0 << 100;
        QTest::newRow("left of point 0") << -0.2 << 0.0 << -1;
        QTest::newRow("1022.5 rounds to even 1022") << 1022.5 << 0.0 << 1022;
        QTest::newRow("rounds to point 1023") << 1022.6 << 0.0 << -1;
        QTest::newRow("beyond the waveform") << 1030.0 << 0.0 << -1;
        QTest::newRow("212.4 V rounds below the peak") << 10.0 << 212.4 << 10;
        QTest::newRow("212.6 V rounds to 213") << 10.0 << 212.6 << -1;
        QTest::newRow("-212.6 V rounds to -213") << 10.0 << -212.6 << -1;
    }
    void acceptance()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, index);
        int got = -1;
        // got is compared only when the point was accepted.
        const bool accepted = AcceptDrawPoint(x, y, kPeak, kArbLastPoint, got);
        QCOMPARE(accepted, index >= 0);
        if (accepted)
            QCOMPARE(got, index);
    }

    void drawsStraightLines_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<double>("anchorVolts");
        QTest::addColumn<int>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QList<double>>("volts");   // points min(anchor, x) upwards
        // Rightwards from 100 at 50 V to 103 at 90 V, the 40 V rise is split over four steps, one
        // more than the distance, so the points read 50, 60, 70, 80 and end short of 90. Leftwards
        // it is split over three steps, from 90 at point 100 to 50 at point 103. When x equals the
        // anchor, the point keeps the anchor's volts.
        QTest::newRow("rightwards ends one step short") << 100 << 50.0 << 103 << 90.0 << QList<double>{50, 60, 70, 80};
        QTest::newRow("leftwards reaches the pointer") << 103 << 50.0 << 100 << 90.0
                                                       << QList<double>{90, 76.6667, 63.3333, 50};
        QTest::newRow("straight up keeps the anchor") << 200 << -20.0 << 200 << 100.0 << QList<double>{-20};
    }
    void drawsStraightLines()
    {
        QFETCH(int, anchor);
        QFETCH(double, anchorVolts);
        QFETCH(int, x);
        QFETCH(double, y);
        QFETCH(QList<double>, volts);
        Buffer buffer = Filled(0.25f);
        // The series has kArbLastPoint entries, one for each point 0 to 1022. Like the buffer, it
        // starts at a quarter of the peak so untouched points are recognisable.
        QVector<double> series(kArbLastPoint, 0.25 * kPeak);
        DrawWaveLine(buffer, series, anchor, anchorVolts, x, y, kPeak);
        const int first = std::min(anchor, x);
        for (int i = 0; i < volts.size(); ++i) {
            QVERIFY2(std::fabs(buffer[size_t(first + i)] * kPeak - volts[i]) < 0.001, qPrintable(QString::number(i)));
            QVERIFY(std::fabs(series[first + i] - volts[i]) < 0.001);
        }
        // The points just before and after the line must keep their 0.25.
        QCOMPARE(buffer[size_t(first - 1)], 0.25f);
        QCOMPARE(buffer[size_t(first + volts.size())], 0.25f);
    }

    void rmsTitle()
    {
        Buffer buffer = Filled(0.5f);
        // A constant 0.5 of a 100 V peak has an RMS of 50 V. The second case checks that the title
        // is built from WaveformRms through GeneralLocaleNumber.
        QCOMPARE(RmsTitle(100, kArbLastPoint, buffer), QStringLiteral("Vrms = 50 V"));
        buffer[0] = 0.123f;
        QCOMPARE(RmsTitle(kPeak, kArbLastPoint, buffer),
                 QStringLiteral("Vrms = ") + GeneralLocaleNumber(WaveformRms(kPeak, kArbLastPoint, buffer))
                     + QStringLiteral(" V"));
    }

    // Entries run from name index 3 up to gWaveformCount, and an empty name reads ">EMPTY<". With
    // a count of 5 the list covers indices 3, 4 and 5; with 3 it covers index 3 only.
    void registerEntries()
    {
        gWaveformCount = 5;
        gWaveformNames[3] = "ABC";
        gWaveformNames[5] = "XYZ";
        QCOMPARE(RegisterListEntries(), (QStringList{"ABC", ">EMPTY<", "XYZ"}));
        gWaveformCount = 3;
        QCOMPARE(RegisterListEntries(), QStringList{"ABC"});
    }

    // ---- Point editor ----

    void editorStoresWholeVolts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("point");
        // Texts are stored as whole volts rounded half to even: 106.5 becomes 106 and 107.5
        // becomes 108. -213 lies beyond -212.132 and is held at -1. Surrounding blanks are
        // ignored.
        QTest::newRow("106.5 to even 106") << "106.5" << 106 / kPeak;
        QTest::newRow("107.5 to even 108") << "107.5" << 108 / kPeak;
        QTest::newRow("-213 held at -1") << "-213" << -1.0f;
        QTest::newRow("212 below the peak") << "212" << float(212 / double(kPeak));
        QTest::newRow("a point in a blank") << " 12 " << 12 / kPeak;
    }
    void editorStoresWholeVolts()
    {
        QFETCH(QString, text);
        QFETCH(float, point);
        Buffer buffer = Filled(0.3f);
        QStringList texts(1024, QStringLiteral("1"));
        texts[5] = text;
        // A return of 0 means every row was taken. Slot 1024 lies past the 1024 rows and is never
        // written.
        QCOMPARE(StoreEditorPoints(texts, kPeak, buffer), 0);
        QVERIFY(std::fabs(buffer[5] - point) < 1e-6f);
        QCOMPARE(buffer[0], float(1 / double(kPeak)));
        QCOMPARE(buffer[1024], 0.3f);
    }

    void editorRowInErrorStoresNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no number") << "abc";
        QTest::newRow("beyond 16 bits") << "40000";
    }
    void editorRowInErrorStoresNothing()
    {
        QFETCH(QString, text);
        Buffer buffer = Filled(0.3f);
        QStringList texts(1024, QStringLiteral("7"));
        texts[16] = text;
        // On an error the return is the one-based row, so index 16 gives 17, and no point is
        // stored, not even those in rows before it. "40000" is refused as beyond the 16-bit signed
        // range.
        QCOMPARE(StoreEditorPoints(texts, kPeak, buffer), 17);
        QCOMPARE(buffer, Filled(0.3f));
    }

    void editorRange()
    {
        // The editor's limits for a 212.132 V peak are -213 and 212.
        QCOMPARE(EditorMinimumVolts(kPeak), -213);
        QCOMPARE(EditorMaximumVolts(kPeak), 212);
    }

    // ---- Standard shapes ----

    void sineAmplitudeAndCycles()
    {
        Buffer buffer = Filled(9);
        ShapeParameters p;
        p.sine = "50";
        // Index 2 gives four cycles, one every 256 points. At 50 % the sine reaches 0.5 at point
        // 64, crosses zero at 128 and reaches -0.5 at 192.
        p.multiplierIndex = 2;   // times 4
        QString error;
        QVERIFY(GenerateShape(STD_SINE, p, buffer, error));
        QVERIFY(std::fabs(buffer[64] - 0.5f) < 1e-6f);
        QVERIFY(std::fabs(buffer[128]) < 1e-6f);
        QVERIFY(std::fabs(buffer[192] + 0.5f) < 1e-6f);
        QCOMPARE(buffer[1024], 9.0f);
        p.multiplierIndex = 0;   // one cycle
        QVERIFY(GenerateShape(STD_SINE, p, buffer, error));
        QVERIFY(std::fabs(buffer[256] - 0.5f) < 1e-6f);
        QVERIFY(std::fabs(buffer[768] + 0.5f) < 1e-6f);
    }

    void fixedShapes_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QList<int>>("points");
        QTest::addColumn<QList<float>>("values");
        // The triangle rises by 1/256 per point: it reaches 1 at 256, 0 at 512 and -1 at 768, and
        // ends at -0.00390625 (that is, -1/256) at point 1023.
        QTest::newRow("triangle") << int(STD_TRIANGLE) << QList<int>{0, 128, 256, 512, 768, 1023}
                                  << QList<float>{0, 0.5f, 1, 0, -1, -0.00390625f};
        QList<int> edges;
        QList<float> steps;
        // The first and last point of each of ten steps. Every step is checked at both of its
        // edges against its level.
        const int firsts[] = {0, 103, 205, 307, 410, 512, 615, 717, 819, 922};
        const int lasts[] = {102, 204, 306, 409, 511, 614, 716, 818, 921, 1023};
        const float levels[] = {0.25f, 0.75f, 1, 0.75f, 0.25f, -0.25f, -0.75f, -1, -0.75f, -0.25f};
        for (int s = 0; s < 10; ++s) {
            edges << firsts[s] << lasts[s];
            steps << levels[s] << levels[s];
        }
        QTest::newRow("twelve step") << int(STD_TWELVE_STEP) << edges << steps;
    }
    void fixedShapes()
    {
        QFETCH(int, shape);
        QFETCH(QList<int>, points);
        QFETCH(QList<float>, values);
        Buffer buffer = Filled(9);
        QString error;
        QVERIFY(GenerateShape(shape, ShapeParameters(), buffer, error));
        for (int i = 0; i < points.size(); ++i)
            QVERIFY2(std::fabs(buffer[size_t(points[i])] - values[i]) < 1e-6f, qPrintable(QString::number(points[i])));
        // Slot 1024 lies past the waveform; the shapes leave it alone.
        QCOMPARE(buffer[1024], 9.0f);
    }

    void clippedAndNoisySines()
    {
        Buffer buffer = Filled(9);
        ShapeParameters p;
        // A clipped value of 10 cuts the full-scale sine at ±0.9, so point 100, which lies below
        // the clip, equals the plain sine. A noise value of 50 gives a 0.5 sine with noise within
        // ±0.5.
        p.clipped = "10";
        p.noise = "50";
        QString error;
        QVERIFY(GenerateShape(STD_CLIPPED, p, buffer, error));
        const auto [low, high] = std::minmax_element(buffer.begin(), buffer.begin() + 1024);
        QCOMPARE(*high, 0.9f);
        QCOMPARE(*low, -0.9f);
        QVERIFY(std::fabs(buffer[100] - std::sin(8 * std::atan(1.0) * 100 / 1024)) < 1e-6);

        QVERIFY(GenerateShape(STD_NOISY, p, buffer, error));
        const Buffer first = buffer;
        int differing = 0;
        for (int j = 0; j < 1024; ++j) {
            const double sine = 0.5 * std::sin(8 * std::atan(1.0) * j / 1024);
            QVERIFY(buffer[size_t(j)] >= sine - 0.5 - 1e-6 && buffer[size_t(j)] <= sine + 0.5 + 1e-6);
        }
        QVERIFY(GenerateShape(STD_NOISY, p, buffer, error));
        for (int j = 0; j < 1024; ++j)
            differing += buffer[size_t(j)] != first[size_t(j)];
        // The noise differs from one generation to the next, and from point to point.
        QVERIFY(differing > 900);
        // Unequal successive differences show the noise is not a straight line.
        QVERIFY(std::fabs((buffer[1] - buffer[0]) - (buffer[2] - buffer[1])) > 1e-4
                || std::fabs((buffer[3] - buffer[2]) - (buffer[2] - buffer[1])) > 1e-4);
    }

    void gotoSegment_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("angle");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // A level of -50 writes -0.5 into the slots of the segment. At 348° a 12° width ends at
        // slot 1024, and at 355° the segment runs on to slot 1044. GenerateShape does not hold the
        // angle to 360 minus the width; the field rules do.
        QTest::newRow("-50 % for 1° at 90°") << "-50" << "1" << "90" << 256 << 258;
        QTest::newRow("12° at 348° reaches slot 1024") << "-50" << "12" << "348" << 990 << 1024;
        QTest::newRow("width raised after 355°") << "-50" << "12" << "355" << 1010 << 1044;
    }
    void gotoSegment()
    {
        QFETCH(QString, level);
        QFETCH(QString, width);
        QFETCH(QString, angle);
        QFETCH(int, first);
        QFETCH(int, last);
        Buffer buffer = Filled(0.1f);
        ShapeParameters p;
        p.level = level;
        p.width = width;
        p.angle = angle;
        QString error;
        QVERIFY(GenerateShape(STD_GOTO, p, buffer, error));
        // Every slot outside first..last, in the whole buffer, must keep its 0.1.
        for (int i = 0; i < WAVE_BUFFER_SIZE; ++i)
            QCOMPARE(buffer[size_t(i)], i >= first && i <= last ? -0.5f : 0.1f);
    }

    void shapeFieldThatDoesNotConvert()
    {
        Buffer buffer = Filled(0.1f);
        ShapeParameters p;
        p.angle = "x";
        QString error;
        QVERIFY(!GenerateShape(STD_GOTO, p, buffer, error));
        // A field that does not convert fails with "Type mismatch" and leaves the buffer
        // untouched.
        QCOMPARE(error, QStringLiteral("Type mismatch"));
        QCOMPARE(buffer, Filled(0.1f));
    }

    // ---- Field rules ----

    void fieldChecks_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("stands");
        // Sine is held to 20..100, and an emptied field reads 20. Noise letters read 1. Clipped is
        // held to at most 50. Level drops leading zeros, turns a lone minus into 0, holds -150 at
        // -100 and rounds 2.5 to the even 2. Width is held to 12. Angle is held to 360 minus the
        // width, so 355 becomes 348 with a width of 12 but stays 355 with a width of 1; letters
        // read 90.
        QTest::newRow("sine 150") << int(FIELD_SINE) << "150" << 1 << "100";
        QTest::newRow("sine 5") << int(FIELD_SINE) << "5" << 1 << "20";
        QTest::newRow("sine emptied") << int(FIELD_SINE) << "" << 1 << "20";
        QTest::newRow("sine fraction kept") << int(FIELD_SINE) << "50.4" << 1 << "50.4";
        QTest::newRow("noise letters") << int(FIELD_NOISE) << "ab" << 1 << "1";
        QTest::newRow("clipped 51") << int(FIELD_CLIPPED) << "51" << 1 << "50";
        QTest::newRow("level 007") << int(FIELD_LEVEL) << "007" << 1 << "7";
        QTest::newRow("level lone minus") << int(FIELD_LEVEL) << "-" << 1 << "0";
        QTest::newRow("level -150") << int(FIELD_LEVEL) << "-150" << 1 << "-100";
        QTest::newRow("level 2.5 rewritten to even") << int(FIELD_LEVEL) << "2.5" << 1 << "2";
        QTest::newRow("width 20") << int(FIELD_WIDTH) << "20" << 1 << "12";
        QTest::newRow("angle 355 with width 12") << int(FIELD_ANGLE) << "355" << 12 << "348";
        QTest::newRow("angle 355 with width 1") << int(FIELD_ANGLE) << "355" << 1 << "355";
        QTest::newRow("angle letters") << int(FIELD_ANGLE) << "x" << 12 << "90";
    }
    void fieldChecks()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, width);
        QFETCH(QString, stands);
        QCOMPARE(CheckedFieldText(field, typed, width), stands);
    }

    void spinButtons_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("spun");
        // Each click steps by one, and a field at its bound does not move.
        QTest::newRow("sine up at 100") << int(FIELD_SINE) << "100" << true << 1 << "100";
        QTest::newRow("sine down at 20") << int(FIELD_SINE) << "20" << false << 1 << "20";
        QTest::newRow("sine down") << int(FIELD_SINE) << "57" << false << 1 << "56";
        QTest::newRow("level down at -100") << int(FIELD_LEVEL) << "-100" << false << 1 << "-100";
        QTest::newRow("angle up at its bound") << int(FIELD_ANGLE) << "348" << true << 12 << "348";
        QTest::newRow("angle down at 0") << int(FIELD_ANGLE) << "0" << false << 12 << "0";
        QTest::newRow("width up") << int(FIELD_WIDTH) << "11" << true << 11 << "12";
    }
    void spinButtons()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(int, width);
        QFETCH(QString, spun);
        QCOMPARE(SpunFieldText(field, text, up, width), spun);
    }
};

// No window is created, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestArbWaveform)
#include "tst_arbwaveform.moc"
