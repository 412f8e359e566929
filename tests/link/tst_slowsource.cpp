// A slow source on every link, with the station's default pauses (20 ms after a command, 100 ms
// before a LAN reply): a steady-state read-back from a source that answers each query 250 ms late
// reads every field right, with the same messages as from a quick source; one that answers 2 s
// late (at the queries' own time-out) never has a reply taken for another query's, and the next
// read-back from it, quick again, reads every field right.
#include <QtTest>

#include "SourceTestLink.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/SourceQueries.h"

namespace {

// What the read-back fills, as one record that can be compared.
struct Fields {
    float frequency, clDelay;
    int extSync, range, protection, sense, riMode, alc, output, threePhase;
    float volts[3], amps[3], angles[3], maxVolts[3];
};

constexpr float kNone = -7;   // nothing the source says

Fields Sentinels()
{
    return {kNone, kNone, int(kNone), int(kNone), int(kNone), int(kNone), int(kNone), int(kNone), int(kNone),
            int(kNone), {kNone, kNone, kNone}, {kNone, kNone, kNone}, {kNone, kNone, kNone}, {kNone, kNone, kNone}};
}

void Store(const Fields &f)
{
    SteadyStateRec &ss = gSteadyState;
    ss.Frequency = f.frequency;
    ss.ClDelay = f.clDelay;
    ss.ExtSync = f.extSync;
    ss.VoltageRange = f.range;
    ss.CurrentProtection = f.protection;
    ss.ExternalSense = f.sense;
    ss.RiMode = f.riMode;
    ss.AlcMode = f.alc;
    ss.OutputOn = f.output;
    ss.ThreePhase = f.threePhase;
    for (int i = 0; i < 3; ++i) {
        ss.Phase[i].Voltage = f.volts[i];
        ss.Phase[i].CurrentLimit = f.amps[i];
        ss.Phase[i].PhaseAngle = f.angles[i];
        gMaxVoltage[i] = f.maxVolts[i];
    }
}

Fields Stored()
{
    const SteadyStateRec &ss = gSteadyState;
    Fields f{ss.Frequency, ss.ClDelay, ss.ExtSync, ss.VoltageRange, ss.CurrentProtection, ss.ExternalSense,
             ss.RiMode, ss.AlcMode, ss.OutputOn, ss.ThreePhase, {}, {}, {}, {}};
    for (int i = 0; i < 3; ++i) {
        f.volts[i] = ss.Phase[i].Voltage;
        f.amps[i] = ss.Phase[i].CurrentLimit;
        f.angles[i] = ss.Phase[i].PhaseAngle;
        f.maxVolts[i] = gMaxVoltage[i];
    }
    return f;
}

// Each field as "name=value", so that a failure names the field.
QStringList Named(const Fields &f, int phases)
{
    QStringList out{QStringLiteral("freq=%1").arg(f.frequency), QStringLiteral("delay=%1").arg(f.clDelay),
                    QStringLiteral("sync=%1").arg(f.extSync), QStringLiteral("range=%1").arg(f.range),
                    QStringLiteral("protection=%1").arg(f.protection), QStringLiteral("sense=%1").arg(f.sense),
                    QStringLiteral("inhibit=%1").arg(f.riMode), QStringLiteral("alc=%1").arg(f.alc),
                    QStringLiteral("output=%1").arg(f.output), QStringLiteral("phases=%1").arg(f.threePhase)};
    for (int i = 0; i < phases; ++i)
        out << QStringLiteral("volt%1=%2").arg(i).arg(f.volts[i]) << QStringLiteral("curr%1=%2").arg(i).arg(f.amps[i])
            << QStringLiteral("phas%1=%2").arg(i).arg(f.angles[i]) << QStringLiteral("max%1=%2").arg(i).arg(f.maxVolts[i]);
    return out;
}

// The source's settings, each value of its own (worked out from the commands below).
Fields Expected(bool threePhase)
{
    if (threePhase)
        return {400, 0.5f, -1, 1, 1, 1, 1, 2, 1, 1, {115, 116.5f, 117}, {4, 3, 5}, {0, 240, 120}, {270, 270, 270}};
    return {400, 0.5f, -1, 1, 1, 1, 1, 2, 1, 0, {118, kNone, kNone}, {4.5f, kNone, kNone}, {0, kNone, kNone},
            {270, kNone, kNone}};
}

const char *const kSettings = "freq 400;:freq:mode sens;:volt:rang 270;:curr:prot:stat 1;:curr:prot:del 0.5;"
                              ":volt:sens ext;:outp:ri:mode latc;:volt:alc 2;:outp 1";
const char *const kThreePhaseSettings = "inst:coup none;:inst:nsel 1;:volt 115;:curr 4;:phas 0;"
                                        ":inst:nsel 2;:volt 116.5;:curr 3;:phas 240;"
                                        ":inst:nsel 3;:volt 117;:curr 5;:phas 120";
const char *const kSinglePhaseSettings = "volt 118;:curr 4.5";

} // namespace

class TestSlowSource : public QObject {
    Q_OBJECT

    // Opens the link with the station's default pauses and the source's settings in place.
    void Connect(Emulator &emu, int link, bool threePhase)
    {
        QVERIFY(ConnectSourceLink(emu, link));
        gCmdDelay = 20;
        gLanRecDelay = 100;
        SetLanTimeout(2000);
        emu.ask("source", "*cls");
        emu.ask("source", kSettings);
        emu.ask("source", threePhase ? kThreePhaseSettings : kSinglePhaseSettings);
        gModelIndex = 1;
        gFirmwareRevision = 1.7f;
        gSourceLimits.HighRangeVolts = 270;
        gSourceLimits.PhaseCAngle = threePhase ? 120 : 0;
        gOptions[OPT_ADV] = threePhase ? 1 : 0;
        gWaveformCount = 59;
    }

    // One read-back into sentinel fields: what it read, and the messages the source received.
    Fields ReadBack(Emulator &emu, int link, QStringList &sent)
    {
        Store(Sentinels());
        emu.clearTraffic();
        QuerySteadyState(gModelIndex);
        sent = SettledTraffic(emu, link);
        return Stored();
    }

    static void LinkRows()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("GPIB") << int(IF_GPIB);
    }

    bool InStep(int link) const
    {
        return link == IF_LAN ? !gLanOutOfStep : link == IF_SERIAL ? !gSerialOutOfStep : true;
    }

private slots:
    void init() { ResetSourceTestLinks(); }
    void cleanup() { ResetSourceTestLinks(); }

    void answersAfterAQuarterSecond_data() { LinkRows(); }
    // 250 ms is longer than the pause before a LAN reply and shorter than every time-out: each
    // reply is read, and the source receives the same messages as from a quick source.
    void answersAfterAQuarterSecond()
    {
        QFETCH(int, link);
        Emulator emu({"--firmware", "REV1.70", "--options", "NOUT,ADV", "--set", "phase.count=3", "--phase-mode", "3"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        Connect(emu, link, true);
        QStringList quick, slow;
        QCOMPARE(Named(ReadBack(emu, link, quick), 3), Named(Expected(true), 3));

        QVERIFY(emu.setAnswerDelay(250));
        const Fields read = ReadBack(emu, link, slow);
        QVERIFY(emu.setAnswerDelay(0));
        QCOMPARE(Named(read, 3), Named(Expected(true), 3));
        QCOMPARE(slow, quick);
        QVERIFY(InStep(link));
        QCOMPARE(StatusPanelText(1), QStringLiteral("Ready..."));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(emu.ask("source", "syst:err?").startsWith(QLatin1Char('0')));
    }

    void answersAfterTwoSeconds_data() { LinkRows(); }
    // 2 s is the read-back's own time-out (a GPIB query of 2 s reads under the bus's standing
    // 1 s): whether a reply is taken depends on the link's margin, but a reply taken is the one
    // its query asked for, and a late one is never taken for the next query's.
    void answersAfterTwoSeconds()
    {
        QFETCH(int, link);
        Emulator emu({"--firmware", "REV1.70", "--answer-delay", "2000"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        Connect(emu, link, false);
        QStringList sent;
        const QStringList read = Named(ReadBack(emu, link, sent), 1);
        const QStringList expected = Named(Expected(false), 1);
        const QStringList untouched = Named(Sentinels(), 1);
        for (int i = 0; i < read.size(); ++i)
            QVERIFY2(read[i] == expected[i] || read[i] == untouched[i], qPrintable(read[i] + " / " + expected[i]));
        MsgBoxSeam::reset();

        // Quick again: the next read-back reads every field right.
        QVERIFY(emu.setAnswerDelay(0));
        QCOMPARE(Named(ReadBack(emu, link, sent), 1), expected);
        QVERIFY(InStep(link));
    }
};

QTEST_MAIN(TestSlowSource)
#include "tst_slowsource.moc"
