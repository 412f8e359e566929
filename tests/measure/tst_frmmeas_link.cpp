// The meter window against the emulated source: the exact queries of a pass by phase mode,
// readouts and model family on every link, the values it shows for a load set per test, the
// line-to-line voltages, the peak-current hold and its reset, the main window's frames during a
// pass, and replies that are garbage or never come.
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/MainFormFixture.h"
#include "measure/MeterReadouts.h"
#include "measure/MeterWindow.h"
#include "link/Readings.h"
#include "support/DialogTest.h"
#include "support/RunFaults.h"

namespace {

const QStringList kQueries = {"fetc:volt:ac?", "fetc:curr:ac?", "fetc:phas?", "fetc:pow:ac?",
                              "fetc:pow:ac:pfac?", "fetc:curr:ampl:max?", "fetc:curr:cres?"};

QString Text(QWidget *w, const QString &label)
{
    return Child<QLabel>(w, label)->text();
}

// The lines of a log file (CR LF), none when it is missing.
QStringList FileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestFrmMeasLink : public QObject {
    Q_OBJECT
    MainFormFixture f;

    // The station on a link to a three-phase emulated source whose output is on at volts into
    // the load of the profile; the meter's selections come from record 0.
    void Start(int model, int kind, const QStringList &profile, float volts, QList<int> phases, QList<int> readouts)
    {
        f.Start(model);
        switch (kind) {
        case IF_SERIAL:
            QVERIFY(f.ConnectSerial());
            break;
        case IF_GPIB:
            QVERIFY(f.ConnectGpib());
            break;
        default:
            QVERIFY(f.ConnectLan(profile));
        }
        for (const QString &kv : profile)
            QVERIFY(f.emu->setProfile(kv.section('=', 0, 0), kv.section('=', 1)));
        f.Ask(QStringLiteral("inst:coup all;:volt %1;:outp 1").arg(volts));
        const float angles[3] = {0, 240, 120};
        for (int p = 0; p < 3; ++p) {
            gSteadyState.Phase[p].Voltage = volts;
            gSteadyState.Phase[p].PhaseAngle = angles[p];
        }
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        r.Phase = {};
        for (int p : phases)
            r.Phase[p] = 1;
        r.Readout = {};
        for (int j : readouts)
            r.Readout[j] = -1;
        f.Traffic();
        f.emu->clearTraffic();
    }

    MeterWindow *Meter()
    {
        MeterWindow *w = MeterForm();
        w->show();
        return w;
    }

    void ErrorQueueEmpty()
    {
        QCOMPARE(f.Ask(QStringLiteral("syst:err?")), QStringLiteral("0,\"No error\""));
    }

private slots:
    void init() { gWaitTimeScale = 0.01; }

    void cleanup()
    {
        f.Stop();
        DeleteTopLevelWindows();
        gShowLineVoltage = 0;
        QLocale::setDefault(QLocale::c());
    }

    void passQueries_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<int>("dcMode");
        QTest::addColumn<QList<int>>("phases");
        QTest::addColumn<QList<int>>("readouts");
        QTest::addColumn<QStringList>("traffic");
        const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("multi-phase, A and C")
            << 8 << int(IF_LAN) << 1 << 0 << QList<int>{0, 2} << all
            << QStringList{"meas:freq?", "inst:nsel 1"} + kQueries + QStringList{"inst:nsel 3"} + kQueries;
        QTest::newRow("serial: multi-phase, A and C")
            << 8 << int(IF_SERIAL) << 1 << 0 << QList<int>{0, 2} << QList<int>{0, 1}
            << QStringList{"meas:freq?", "inst:nsel 1", "fetc:volt:ac?", "fetc:curr:ac?", "inst:nsel 3", "fetc:volt:ac?", "fetc:curr:ac?"};
        QTest::newRow("GPIB: multi-phase, A and C")
            << 8 << int(IF_GPIB) << 1 << 0 << QList<int>{0, 2} << QList<int>{0, 1}
            << QStringList{"meas:freq?", "inst:nsel 1", "fetc:volt:ac?", "fetc:curr:ac?", "inst:nsel 3", "fetc:volt:ac?", "fetc:curr:ac?"};
        QTest::newRow("single-phase mode") << 8 << int(IF_LAN) << 0 << 0 << QList<int>{0, 1, 2} << all
                                           << QStringList{"meas:freq?"} + kQueries;
        QTest::newRow("DC mode") << 8 << int(IF_LAN) << 0 << 1 << QList<int>{0} << all << kQueries;
        QTest::newRow("no phase") << 8 << int(IF_LAN) << 1 << 0 << QList<int>{} << all << QStringList{"meas:freq?"};
        QTest::newRow("apparent power alone asks what it needs")
            << 8 << int(IF_LAN) << 0 << 0 << QList<int>{0} << QList<int>{4}
            << QStringList{"meas:freq?", "fetc:volt:ac?", "fetc:curr:ac?", "fetc:pow:ac?"};
        QTest::newRow("JRT: power factor from power and apparent power")
            << 14 << int(IF_LAN) << 0 << 0 << QList<int>{0} << QList<int>{3, 4, 5}
            << QStringList{"meas:freq?", "fetc:pow:ac?", "fetc:volt:ac?", "fetc:curr:ac?"};
        QTest::newRow("JRT: power factor alone") << 14 << int(IF_LAN) << 0 << 0 << QList<int>{0} << QList<int>{5}
                                                 << QStringList{"meas:freq?", "fetc:volt:ac?", "fetc:curr:ac?", "fetc:pow:ac?"};
        QTest::newRow("JRT: every readout")
            << 14 << int(IF_LAN) << 1 << 0 << QList<int>{0} << all
            << QStringList{"meas:freq?", "inst:nsel 1", "fetc:volt:ac?", "fetc:curr:ac?", "fetc:phas?", "fetc:pow:ac?",
                           "fetc:curr:ampl:max?", "fetc:curr:cres?"};
    }
    void passQueries()
    {
        QFETCH(int, model);
        QFETCH(int, kind);
        QFETCH(int, threePhase);
        QFETCH(int, dcMode);
        QFETCH(QList<int>, phases);
        QFETCH(QList<int>, readouts);
        QFETCH(QStringList, traffic);
        Start(model, kind, {}, 100, phases, readouts);
        if (QTest::currentTestFailed())
            return;
        gSteadyState.ThreePhase = threePhase;
        gSteadyState.DcMode = dcMode;
        MeterWindow *w = Meter();
        w->MeasData(0);
        QStringList sent = f.Traffic();
        for (QString &m : sent)
            m = m.trimmed();   // GPIB sends a blank after each message
        QCOMPARE(sent, traffic);
        QCOMPARE(Text(w, "Freq"), dcMode ? QStringLiteral("DC") : QStringLiteral("60.00"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        ErrorQueueEmpty();
    }

    // The shown values follow the source's output into the test's load; the third family's
    // power comes in kW and its power factor is worked out from power and apparent power.
    void valuesFollowTheLoad_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("emulatedModel");
        QTest::addColumn<QString>("sourcePower");
        QTest::newRow("second family") << 8 << "6000Zr" << "800";
        QTest::newRow("third family") << 14 << "JRT18" << "0.8";
    }
    void valuesFollowTheLoad()
    {
        QFETCH(int, model);
        QFETCH(QString, emulatedModel);
        QFETCH(QString, sourcePower);
        Start(model, IF_LAN, {"model=" + emulatedModel, "load.ohms=10", "load.pf=0.8", "load.crest=1.5"}, 100, {0},
              {0, 1, 2, 3, 4, 5, 6, 7});
        if (QTest::currentTestFailed())
            return;
        gSteadyState.ThreePhase = 0;
        QCOMPARE(f.Ask(QStringLiteral("fetc:pow:ac?")), sourcePower);
        MeterWindow *w = Meter();
        w->MeasData(0);
        const QStringList shown = {Text(w, "amp_0"), Text(w, "cur_0"), Text(w, "phs_0"), Text(w, "pwr_0"),
                                   Text(w, "app_0"), Text(w, "pwf_0"), Text(w, "pkc_0"), Text(w, "crf_0")};
        QCOMPARE(shown, (QStringList{"100.00", "10.000", "0.0", "800.00", "1000.00", "0.80", "15.000", "1.50"}));
        ErrorQueueEmpty();
    }

    // During a pass the main window's output frames are greyed; afterwards each is as it was.
    void mainFramesGreyedDuringAPass()
    {
        Start(8, IF_LAN, {}, 100, {0}, {0});
        if (QTest::currentTestFailed())
            return;
        f.form->fraFreq->setEnabled(false);   // as the main window leaves it under external sync
        QVERIFY(f.emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 300));
        bool greyed = false;
        QTimer::singleShot(100, [&] {
            greyed = true;
            for (QGroupBox *frame : {f.form->fraOutput, f.form->fraFreq, f.form->fraWave, f.form->fraRelay,
                                     f.form->fraRange, f.form->fraPhase})
                greyed = greyed && !frame->isEnabled();
        });
        Meter()->MeasData(0);
        QVERIFY(greyed);
        QVERIFY(f.form->fraOutput->isEnabled());
        QVERIFY(f.form->fraRelay->isEnabled());
        QVERIFY(!f.form->fraFreq->isEnabled());
    }

    // The shown texts carry the locale's decimal character and are read back in it; the wire
    // keeps its point.
    void lineToLineVoltages_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("phaseText");
        QTest::addColumn<QString>("lineText");
        QTest::addColumn<QString>("lineText130");
        QTest::newRow("point") << "C" << "120.00" << "207.85" << "225.17";
        QTest::newRow("comma") << "de_DE" << "120,00" << "207,85" << "225,17";
    }
    void lineToLineVoltages()
    {
        QFETCH(QString, locale);
        QFETCH(QString, phaseText);
        QFETCH(QString, lineText);
        QFETCH(QString, lineText130);
        Start(8, IF_LAN, {}, 120, {0, 1, 2}, {0});
        if (QTest::currentTestFailed())
            return;
        QLocale::setDefault(QLocale(locale));
        gSteadyState.ThreePhase = 1;
        gShowLineVoltage = 1;
        MeterWindow *w = Meter();
        w->MeasData(0);
        QCOMPARE(Text(w, "amp_1"), phaseText);
        for (const char *label : {"lblVAC", "lblVAB", "lblVBC"})
            QCOMPARE(Text(w, label), lineText);
        // Without phase B only Vac is worked out; the others keep their text.
        ClickControl(w, "chkPhase_1");
        f.Traffic();
        f.emu->clearTraffic();
        f.Ask(QStringLiteral("inst:coup all;:volt 130"));
        w->MeasData(0);
        QCOMPARE(Text(w, "lblVAC"), lineText130);
        QCOMPARE(Text(w, "lblVAB"), lineText);
        QCOMPARE(Text(w, "lblVBC"), lineText);
        QVERIFY(!Child<QLabel>(w, "lblVAB")->isEnabled());
        QVERIFY(!f.Traffic().contains(QStringLiteral("inst:nsel 2")));
    }

    // The peak shown is the source's hold, which falls only when "clr" resets it.
    void peakHoldAndReset()
    {
        Start(8, IF_LAN, {"load.ohms=10"}, 100, {0, 2}, {6});
        if (QTest::currentTestFailed())
            return;
        gSteadyState.ThreePhase = 1;
        MeterWindow *w = Meter();
        w->MeasData(0);
        QCOMPARE(Text(w, "pkc_0"), QStringLiteral("14.142"));
        QVERIFY(f.emu->setProfile(QStringLiteral("load.ohms"), QStringLiteral("20")));
        w->MeasData(0);
        QCOMPARE(Text(w, "pkc_0"), QStringLiteral("14.142"));
        f.Traffic();
        f.emu->clearTraffic();
        ClickControl(w, "cmdPeakzero");
        QCOMPARE(f.Traffic(), (QStringList{"INST:COUP NONE;:INST:NSEL 1;:MEAS:CURR:AMPL:RESET",
                                           "INST:COUP NONE;:INST:NSEL 3;:MEAS:CURR:AMPL:RESET"}));
        QCOMPARE(Text(w, "pkc_0"), QStringLiteral("0.0"));
        QCOMPARE(Text(w, "pkc_2"), QStringLiteral("0.0"));
        w->MeasData(0);
        QCOMPARE(Text(w, "pkc_0"), QStringLiteral("7.071"));
        QCOMPARE(Text(w, "pkc_2"), QStringLiteral("7.071"));
        ErrorQueueEmpty();
    }

    // A reply that is not a number, or none within the time-out, is no reading: the label shows
    // no number and its tool tip says which reading did not come; the pass goes on.
    void badRepliesShowNoReading_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("no reply") << "drop";
    }
    void badRepliesShowNoReading()
    {
        QFETCH(QString, fault);
        Start(8, IF_LAN, {"load.ohms=10"}, 100, {0}, {0, 1});
        if (QTest::currentTestFailed())
            return;
        gSteadyState.ThreePhase = 0;
        MeterWindow *w = Meter();
        w->MeasData(0);
        QVERIFY(f.emu->setFault(QStringLiteral("tcp"), fault));
        w->MeasData(0);
        QCOMPARE(Text(w, "Freq"), kNoReadingShown);
        QCOMPARE(Child<QLabel>(w, "Freq")->toolTip(), QStringLiteral("No reading of the frequency came from the source."));
        QCOMPARE(Text(w, "amp_0"), QStringLiteral("100.00"));
        QCOMPARE(Text(w, "cur_0"), QStringLiteral("10.000"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // The next pass that reads it shows it again.
        w->MeasData(0);
        QCOMPARE(Text(w, "Freq"), QStringLiteral("60.00"));
        QCOMPARE(Child<QLabel>(w, "Freq")->toolTip(), QString());
    }

    // Readings no source gives are no reading: a logged cycle shows them as no number (the tool
    // tip names the reading) and leaves their log fields empty, while the others show and log
    // what a 10 ohm load takes at 100 V and 60 Hz: 100.00 V, 10.000 A, power factor 1.00.
    void madeUpReadingsNotShownOrLogged_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("match");
        QTest::addColumn<int>("field");        // the log field (after date and time) left empty
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("named");
        QTest::newRow("1e30 Hz") << "1e30" << "meas:freq?" << 0 << "Freq" << "the frequency";
        QTest::newRow("1e30 V") << "1e30" << "fetc:volt:ac?" << 1 << "amp_0" << "Voltage (V rms) of phase A";
        QTest::newRow("9.91e37 A") << "9.91e37" << "fetc:curr:ac?" << 2 << "cur_0" << "Current (A rms) of phase A";
        QTest::newRow("power factor -7") << "-7" << "pfac?" << 3 << "pwf_0" << "Power Factor of phase A";
    }
    void madeUpReadingsNotShownOrLogged()
    {
        QFETCH(QString, reply);
        QFETCH(QString, match);
        QFETCH(int, field);
        QFETCH(QString, label);
        QFETCH(QString, named);
        Start(8, IF_LAN, {"load.ohms=10"}, 100, {0}, {0, 1, 5});
        if (QTest::currentTestFailed())
            return;
        gSteadyState.ThreePhase = 0;
        QTemporaryDir dir;
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        r.FileName = dir.filePath(QStringLiteral("readings.txt"));
        r.Mode = 0;
        r.Stamp = 1;
        r.Enabled = -1;
        r.Interval = 1;
        QVERIFY(f.emu->setAnswer(QStringLiteral("tcp"), reply, match));
        MeterWindow *w = Meter();
        ClickControl(w, "optMode_1");
        WhenBusy(w, [&] { return FileLines(r.FileName).size() >= 3; }, [w] { ClickControl(w, "cmdStop"); });
        ClickControl(w, "cmdMeas");
        QCOMPARE(Text(w, label), kNoReadingShown);
        QCOMPARE(Child<QLabel>(w, label)->toolTip(), NoReadingText(named));
        const QStringList lines = FileLines(r.FileName);
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join('|')));
        QStringList expected = {"60.00", "100.00", "10.000", "1.00"};
        expected[field] = QString();
        for (const QString &line : lines.mid(2))
            QCOMPARE(line.split('\t').mid(2), expected);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // A source that falls silent under a logged cycle: three readings in a row without a reply
    // end the cycle with the reason; the pass shows no number and logs none. A source that
    // answers at once, but with no reading (1e30 for the frequency, the voltage and the current),
    // ends it as well, with a message that names the readings of the pass rather than a source
    // that stopped answering (the power factor is no longer asked).
    void readingsNotComingEndTheCycle_data()
    {
        QTest::addColumn<QString>("reply");    // empty: no reply at all
        QTest::addColumn<QString>("told");     // how the message begins
        QTest::newRow("replies dropped") << "" << "The AC source stopped answering (";
        QTest::newRow("1e30") << "1e30"
                              << "No reading of the frequency, Voltage (V rms) of phase A, Current (A rms) of phase A, "
                                 "Power Factor of phase A came from the source.\r\nThe measurements were stopped.";
    }
    void readingsNotComingEndTheCycle()
    {
        QFETCH(QString, reply);
        QFETCH(QString, told);
        Start(8, IF_LAN, {"load.ohms=10"}, 100, {0}, {0, 1, 5});
        if (QTest::currentTestFailed())
            return;
        gSteadyState.ThreePhase = 0;
        QTemporaryDir dir;
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        r.FileName = dir.filePath(QStringLiteral("silent.txt"));
        r.Mode = 0;
        r.Stamp = 1;
        r.Enabled = -1;
        r.Interval = 1;
        MeterWindow *w = Meter();
        ClickControl(w, "optMode_1");
        if (reply.isEmpty()) {
            QVERIFY(f.emu->setFault(QStringLiteral("tcp"), QStringLiteral("drop"), 0, 0));
        } else {
            for (const char *query : {"meas:freq?", "fetc:volt:ac?", "fetc:curr:ac?"})
                QVERIFY(f.emu->setAnswer(QStringLiteral("tcp"), reply, QLatin1String(query)));
        }
        // A cycle that never ends must not hold the test.
        QTimer::singleShot(30000, w, [w] { ClickControl(w, "cmdStop"); });
        QElapsedTimer t;
        t.start();
        ClickControl(w, "cmdMeas");
        QVERIFY2(t.elapsed() < 25000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().startsWith(told), qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith(QStringLiteral(".\r\nThe measurements were stopped.")));
        for (const char *label : {"Freq", "amp_0", "cur_0", "pwf_0"})
            QCOMPARE(Text(w, label), kNoReadingShown);
        const QStringList lines = FileLines(r.FileName);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2].split('\t').mid(2), (QStringList{"", "", "", ""}));
        QVERIFY(Child<QPushButton>(w, "cmdMeas")->isEnabled());
        QVERIFY(!Child<QPushButton>(w, "cmdStop")->isEnabled());
        f.emu->clearFaults();
    }
};

QTEST_MAIN(TestFrmMeasLink)
#include "tst_frmmeas_link.moc"
