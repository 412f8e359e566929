// The harmonic analysis' data without a window: the parsing of the source's replies, the period
// rebuilt from a spectrum, the .hmd file's text and reader, and the harmonic log's lines.
#include <QLocale>
#include <QtTest>

#include "link/Globals.h"
#include "link/Readings.h"
#include "measure/HarmonicData.h"
#include "platform/DataFile.h"
#include "station/MeasureGlobals.h"

Q_DECLARE_METATYPE(Measured)

namespace {

// Builds a comma-separated reply whose entry for i is "i.5". For example, Values(0, 2) gives
// "0.5,1.5,2.5", so in a reply from 0 harmonic n reads as 0.5 + n.
QString Values(int from, int to)
{
    QStringList v;
    for (int i = from; i <= to; ++i)
        v << QString::number(i) + QStringLiteral(".5");
    return v.join(QLatin1Char(','));
}

// Returns a HarmonicValues with every entry set to value. The tests pass -1 so that any entry the
// parser never writes can still be recognised afterwards.
HarmonicValues Filled(float value)
{
    HarmonicValues values;
    values.fill(value);
    return values;
}

} // namespace

class TestHarmonicData : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Both global sets are reset before each test so that no test sees limits, model or
        // separator values left by an earlier one.
        ResetLinkGlobals();
        ResetMeasureGlobals();
        gFieldSeparator = 9;
        // The process-wide default locale starts as C. Tests that switch it to German check that
        // the output does or does not follow the locale.
        QLocale::setDefault(QLocale::c());
    }
    // QLocale::setDefault is process-wide, so every test that sets German relies on this reset.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Entries before "from" take the value of "first", from "from" on "rest"; entries never
    // reached keep -1.
    void replyParsing_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("from");
        // The rows assume harmonics 0 to 50, with kHarmonicLast as 50. For a full reply from
        // Values(0, 50), "first" is 0.5 and "from" is 51, so "rest" is never compared.
        QTest::addColumn<float>("first");   // harmonic 0; harmonic n below from is first + n
        QTest::addColumn<float>("rest");
        QTest::addColumn<int>("reported");  // harmonics the status text names
        QTest::newRow("51 values") << Values(0, 50) << 51 << 0.5f << 0.0f << 51;
        // Fields beyond harmonic 50 are ignored, and the callback still fires exactly 51 times.
        QTest::newRow("more than 51") << Values(0, 60) << 51 << 0.5f << 0.0f << 51;
        // Harmonics 0 to 8 read 0.5 to 8.5. The last value present, 9.5, is carried into harmonic
        // 9 and every harmonic after it.
        QTest::newRow("10 values: the tenth from harmonic 9 on") << Values(0, 9) << 9 << 0.5f << 9.5f << 51;
        // The empty third field stops parsing: harmonics 2 to 50 are written as 0, yet all 51 are
        // still reported.
        QTest::newRow("an empty field: 0 from there on") << QStringLiteral("0.5,1.5,,3.5,4.5") << 2 << 0.5f << 0.0f << 51;
        QTest::newRow("a comma first") << QStringLiteral(",1,2") << 0 << 0.0f << 0.0f << 51;
        // Leading and trailing blanks and both exponent cases parse: " 5E-1" gives 0.5 and " 1.5e0
        // " gives 1.5, and 2.5 then fills harmonics 2 to 50.
        QTest::newRow("blanks and exponents") << QStringLiteral(" 5E-1, 1.5e0 ,2.5") << 2 << 0.5f << 2.5f << 51;
        // Unlike IsPossibleSpectrum, which rejects "abc", the parser stores such a reply as 0
        // everywhere.
        QTest::newRow("no number: 0") << QStringLiteral("abc") << 0 << 0.0f << 0.0f << 51;
        // An empty reply writes no entry, so all stay -1, and it never calls the callback, so
        // reported is 0.
        QTest::newRow("empty reply keeps everything") << QString() << 0 << 0.0f << -1.0f << 0;
    }
    void replyParsing()
    {
        QFETCH(QString, reply);
        QFETCH(int, from);
        QFETCH(float, first);
        QFETCH(float, rest);
        QFETCH(int, reported);
        HarmonicValues values = Filled(-1);
        int calls = 0;
        // The callback must be called with 0, 1, 2 and so on in order. Each call compares its
        // index with the running count before the count goes up.
        StoreHarmonicReply(reply, values, [&](int n) { QCOMPARE(n, calls++); });
        for (int n = 0; n <= kHarmonicLast; ++n)
            QCOMPARE(values[size_t(n)], n < from ? first + n : rest);
        QCOMPARE(calls, reported);
    }

    // A spectrum reply is taken only when every value it stores is a reading a source can give
    // (here a 300 V range, so up to 3000 V; angles from -360 to 360 degrees); a field never
    // stored (after an empty one) is not looked at.
    void possibleSpectrum_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Measured>("kind");
        QTest::addColumn<bool>("taken");
        const Measured V = Measured::Voltage, deg = Measured::PhaseAngle;
        QTest::newRow("51 values") << Values(0, 50) << V << true;
        QTest::newRow("a line end") << QStringLiteral("0.1,115.0\r\n") << V << true;
        // The bound is inclusive: 3000 is exactly ten times the 300 V high range set in
        // possibleSpectrum.
        QTest::newRow("ten times the range") << QStringLiteral("0,3000") << V << true;
        QTest::newRow("just above") << QStringLiteral("0,3000.1") << V << false;
        // One impossible value anywhere in the stored fields rejects the whole reply, even when it
        // is the last field.
        QTest::newRow("not a number, 9.91e37, last") << QStringLiteral("0,115,9.91e37") << V << false;
        QTest::newRow("1e30 first") << QStringLiteral("1e30,115") << V << false;
        // The 1e30 after the empty field would be out of range, but parsing stops at the empty
        // field, so it is never checked.
        QTest::newRow("after an empty field: never stored") << QStringLiteral("0.5,1.5,,1e30") << V << true;
        QTest::newRow("a comma first") << QStringLiteral(",1,2") << V << true;
        QTest::newRow("garbage") << QStringLiteral("abc") << V << false;
        // A number followed by letters is rejected, not read as 115.
        QTest::newRow("a number run into letters") << QStringLiteral("0,115V") << V << false;
        // An empty reply is rejected, while StoreHarmonicReply leaves the values untouched for it.
        QTest::newRow("empty") << QString() << V << false;
        QTest::newRow("angles") << QStringLiteral("0,-180,360") << deg << true;
        QTest::newRow("an angle of 361") << QStringLiteral("0,-180,361") << deg << false;
    }
    void possibleSpectrum()
    {
        QFETCH(QString, reply);
        QFETCH(Measured, kind);
        QFETCH(bool, taken);
        // These settings fix the voltage bound the rows depend on. With HighRangeVolts at 300, the
        // upper bound for voltages is 3000 V.
        gModelIndex = 100;
        gSourceLimits.HighRangeVolts = 300;
        gSourceLimits.LowRangeVolts = 150;
        QCOMPARE(IsPossibleSpectrum(reply, kind), taken);
    }

    void rebuiltPeriod_data()
    {
        QTest::addColumn<float>("phase");
        QTest::newRow("0 degrees") << 0.0f;
        QTest::newRow("270 degrees") << 270.0f;
        QTest::newRow("-90 degrees") << -90.0f;
    }
    void rebuiltPeriod()
    {
        QFETCH(float, phase);
        HarmonicTable t;
        // The DC term must not appear in the rebuilt period: with phase 0, y[0] is 0, not 50.
        t.Amplitude[0] = 50;   // DC is left out
        t.Amplitude[1] = 10;
        t.Phase[1] = phase;
        const auto y = RebuildPeriod(t);
        if (phase == 0) {
            // At phase 0 harmonic 1 is a sine. It peaks at index 90 and reaches its minimum at
            // index 270, so one sample spans one degree of the period.
            QCOMPARE(y[0], 0.0f);
            QCOMPARE(y[90], 10.0f);
            QCOMPARE(y[270], -10.0f);
        }
        HarmonicTable shifted = t;
        shifted.Phase[1] = 270;
        // In the 0 row this only checks that rebuilding is repeatable. In the 270 and -90 rows it
        // checks that y equals the 270-degree curve, so -90 and 270 give the same period.
        QCOMPARE(phase == 0 ? RebuildPeriod(t) : y, phase == 0 ? y : RebuildPeriod(shifted));
        // Harmonics add in; a zero amplitude adds nothing whatever its phase.
        t.Amplitude[3] = 2;
        t.Phase[7] = 45;
        const auto with3 = RebuildPeriod(t);
        // Harmonic 3 with amplitude 2 and phase 0 adds 2·sin(3·30°) = 2 at index 30. Harmonic 7
        // has phase 45 but no amplitude, so it adds nothing. The tolerance allows for float
        // summation.
        QVERIFY(qAbs(with3[30] - (y[30] + 2 * qSin(M_PI / 2))) < 1e-4);
    }

    void hmdNumbers_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 60.0f << "60";
        QTest::newRow("fraction") << 115.25f << "115.25";
        QTest::newRow("seven digits") << 1.234568f << "1.234568";
        // Seven significant digits would not read back as the same float, so eight are written.
        QTest::newRow("eight where seven would change it") << 0.1234567891f << "0.12345679";
        // Small magnitudes switch to exponent form with a signed two-digit exponent.
        QTest::newRow("small") << 1.5e-7f << "1.5E-07";
        QTest::newRow("negative") << -42.5f << "-42.5";
        QTest::newRow("zero") << 0.0f << "0";
    }
    void hmdNumbers()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(DataFileNumber(value), text);
        // The .hmd number text must not follow the default locale. Under German it still has a
        // point, not a comma.
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(DataFileNumber(value), text);
    }

    // 55 lines; every field reads back; a cut file gives what it held and says why.
    void hmdFileRoundTrip()
    {
        HmdData d;
        // The date text holds a comma. It is written quoted so that the reader does not split it.
        d.date = QStringLiteral("05-19-2017 , 20:46:27");
        d.title = QStringLiteral("Current phase C");
        d.frequency = 400;
        d.voltageThd = 1.23f;
        d.currentThd = 4.5f;
        for (int n = 0; n <= kHarmonicLast; ++n) {
            // Each harmonic gets distinct values, so a shifted or swapped row would fail the
            // comparison.
            d.table.Amplitude[size_t(n)] = 115.2f / (n + 1);
            d.table.Phase[size_t(n)] = -180.0f + 7.3f * n;
        }
        // The text is written under German to show that the file's numbers still use points.
        QLocale::setDefault(QLocale(QLocale::German));
        const QString text = HmdFileText(d);
        QVERIFY(text.endsWith("\r\n"));
        const QStringList lines = text.split("\r\n");
        // Splitting after the final CR LF leaves one empty string, hence the -1. The 55 lines are
        // the date, title, frequency and distortion lines plus 51 harmonic rows.
        QCOMPARE(lines.size() - 1, 55);
        QCOMPARE(lines[0], "\"05-19-2017 , 20:46:27\"");
        QCOMPARE(lines[1], "\"Current phase C\"");
        QCOMPARE(lines[2], "400");
        QCOMPARE(lines[3], "1.23,4.5");
        // Harmonic 0's row holds 115.2 / 1 and -180 + 7.3·0.
        QCOMPARE(lines[4], "115.2,-180");

        HmdData back;
        QString error;
        QCOMPARE(ReadHmdData(text.toLatin1(), back, error), kHmdFields);
        QCOMPARE(back.date, d.date);
        QCOMPARE(back.title, d.title);
        QCOMPARE(back.frequency, d.frequency);
        // Exact float equality holds because DataFileNumber writes enough digits to read back the
        // same float.
        QCOMPARE(back.voltageThd, d.voltageThd);
        QCOMPARE(back.currentThd, d.currentThd);
        QCOMPARE(back.table.Amplitude, d.table.Amplitude);
        QCOMPARE(back.table.Phase, d.table.Phase);

        // Without a 0 before the point, and cut after harmonic 1's amplitude.
        const QByteArray cut = "\"d\"\r\n\"Voltage phase A\"\r\n60\r\n.5,0\r\n0,0\r\n120.5,";
        // The cut file shows that ".5" reads as 0.5 without a leading 0. Reading stops after
        // harmonic 1's amplitude, which is three harmonic fields past HMD_FIRST_HARMONIC: harmonic
        // 0's amplitude and phase, then harmonic 1's amplitude.
        HmdData partial;
        QCOMPARE(ReadHmdData(cut, partial, error), int(HMD_FIRST_HARMONIC) + 3);
        QCOMPARE(partial.voltageThd, 0.5f);
        QCOMPARE(partial.table.Amplitude[1], 120.5f);
        // The fields read before the cut are kept, but the error text must say why reading
        // stopped.
        QVERIFY(!error.isEmpty());
    }

    // A distortion that did not come from the source is kept as an empty field, never as 0, and
    // reads back as not read.
    void hmdDistortionNotRead_data()
    {
        QTest::addColumn<bool>("voltageRead");
        QTest::addColumn<bool>("currentRead");
        QTest::addColumn<QString>("line4");
        QTest::newRow("voltage not read") << false << true << ",4.5";
        QTest::newRow("current not read") << true << false << "1.23,";
        QTest::newRow("neither") << false << false << ",";
    }
    void hmdDistortionNotRead()
    {
        QFETCH(bool, voltageRead);
        QFETCH(bool, currentRead);
        QFETCH(QString, line4);
        HmdData d;
        d.date = QStringLiteral("d");
        d.title = QStringLiteral("Voltage phase A");
        d.frequency = 60;
        // Values are set even for a distortion marked not read, so the test proves that the flag,
        // not the value, decides what is written.
        d.voltageThd = 1.23f;
        d.currentThd = 4.5f;
        d.voltageThdRead = voltageRead;
        d.currentThdRead = currentRead;
        const QString text = HmdFileText(d);
        QCOMPARE(text.split("\r\n").value(3), line4);
        HmdData back;
        QString error;
        // An empty distortion field still counts as a field read, so a full file still returns
        // kHmdFields.
        QCOMPARE(ReadHmdData(text.toLatin1(), back, error), kHmdFields);
        QCOMPARE(back.voltageThdRead, voltageRead);
        QCOMPARE(back.currentThdRead, currentRead);
        QCOMPARE(back.voltageThd, voltageRead ? 1.23f : 0.0f);
        // A distortion that was not read comes back as 0 with its read flag cleared.
        QCOMPARE(back.currentThd, currentRead ? 4.5f : 0.0f);
    }

    void scientific_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        // Three significant digits with a signed two-digit exponent: 115 gives 1.15E+02.
        QTest::newRow("hundreds") << 115.0f << "1.15E+02";
        QTest::newRow("small") << 0.0045f << "4.50E-03";
        QTest::newRow("negative") << -12.0f << "-1.20E+01";
        QTest::newRow("zero") << 0.0f << "0.00E+00";
    }
    void scientific()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(ScientificText(value), text);
        QLocale::setDefault(QLocale(QLocale::German));
        // Unlike DataFileNumber, ScientificText follows the default locale, so German puts a comma
        // in the mantissa.
        QCOMPARE(ScientificText(value), QString(text).replace('.', ','));
    }

    void logLines_data()
    {
        QTest::addColumn<int>("stamp");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("fields");
        // 105 fields are two stamp fields, the phase and 51 amplitudes with 51 phases. 53 is one
        // day number, the phase and 51 amplitudes. 54 is the date and time, the phase and 51
        // amplitudes.
        QTest::newRow("date and time, phase angles") << 1 << 1 << 105;
        QTest::newRow("day number, amplitudes only") << 0 << 0 << 53;
        QTest::newRow("date and time, amplitudes only") << 1 << 0 << 54;
    }
    void logLines()
    {
        QFETCH(int, stamp);
        QFETCH(int, enabled);
        QFETCH(int, fields);
        LogSettingsRec s;
        s.Stamp = stamp;
        s.Enabled = enabled;
        HarmonicTable t;
        t.Amplitude[1] = 115;
        t.Phase[1] = -12;
        const QStringList header = HarmonicLogHeader(s).split('\t');
        QCOMPARE(header.size(), fields);
        for (const QString &name : header)
            QVERIFY(name.startsWith('"') && name.endsWith('"'));
        // The phase column comes right after the stamp fields, which take two places with a date
        // and time and one with a day number.
        QCOMPARE(header[stamp ? 2 : 1], "\"Phase\"");
        // With phase angles the last column is harmonic 50's phase; otherwise it is harmonic 50's
        // amplitude.
        QCOMPARE(header.last(), enabled ? "\"Phs50\"" : "\"50\"");

        // A fixed time makes the stamp text predictable.
        const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
        const QStringList line = BuildHarmonicLogLine(t, 1, s, at).split('\t');
        QCOMPARE(line.size(), fields);
        const int first = stamp ? 2 : 1;
        // The day number's fraction is 5:06:07, that is 18367 s / 86400 = 0.21258.
        QCOMPARE(line[0], stamp ? "03-04-2026" : "46085.21258");
        // Phase index 1 is written as "B".
        QCOMPARE(line[first], "B");
        QCOMPARE(line[first + 1], "0.00E+00");
        // With phase angles, amplitude and phase alternate per harmonic: amp0, phs0, amp1, phs1.
        // Harmonic 1's amplitude is therefore three places after the phase column, or two places
        // without phases.
        QCOMPARE(line[first + (enabled ? 3 : 2)], "1.15E+02");
        if (enabled)
            QCOMPARE(line[first + 4], "-1.20E+01");
    }
};

// A guiless main runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestHarmonicData)
#include "tst_harmonicdata.moc"
