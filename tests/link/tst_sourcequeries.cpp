// Options, limits and steady-state read-back against the emulator, and the reply reading and
// nominal-supply rules they rest on.
#include <QtTest>
#include <optional>

#include "SourceTestLink.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/SourceQueries.h"
#include "station/Globals.h"

namespace {

// The three-phase profile is appended to every Args call. Unless a test passes its own argument
// list, the emulated source has three phases in three-phase mode.
const QStringList kThreePhase = {"--set", "phase.count=3", "--phase-mode", "3"};

// The extra arguments come last, so the per-test "--set" overrides follow the firmware, options
// and phase profile.
QStringList Args(const QString &firmware, const QString &options, const QStringList &more = {})
{
    return QStringList{"--firmware", firmware, "--options", options} + kThreePhase + more;
}

// Starts the emulator and opens the LAN link to it, the fastest link for long query runs.
#define START_SOURCE(emu, args)                                                                  \
    Emulator emu(args);                                                                          \
    QVERIFY2(emu.start(), qPrintable(emu.errorText()));                                          \
    QVERIFY(ConnectSourceLink(emu, IF_LAN))

} // namespace

class TestSourceQueries : public QObject {
    Q_OBJECT
private slots:
    // The links and the user limits are reset before every test so no global state leaks from the
    // test before. limitsQuerySequence expects UL_FREQ_MAX to end clamped to the source's 800 Hz,
    // which only a starting value above 800 shows.
    void init()
    {
        ResetSourceTestLinks();
        gUserLimits = {5000, 45, 300, 150};
    }
    void cleanup() { ResetSourceTestLinks(); }

    // ReadReplyNumber returns how the reply was read and writes the value only when it is Usable.
    // minLength is a length the reply must exceed: "5" has one character, which is not more than
    // 1, so it is Unusable. An empty reply is NoReply before any other rule applies.
    void replyNumbers_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("read");
        QTest::addColumn<double>("value");
        // The enums are stored as ints so that plain int columns can carry them; they are cast
        // back when the test calls ReadReplyNumber.
        const int single = int(ReplyBound::Single), maximum = int(ReplyBound::Maximum);
        const int whole = int(ReplyBound::Whole), floor = int(ReplyBound::WholeFloor);
        const int usable = int(ReplyRead::Usable), unusable = int(ReplyRead::Unusable);
        const int overflow = int(ReplyRead::Overflow);
        QTest::newRow("no reply") << "" << single << 0 << int(ReplyRead::NoReply) << 0.0;
        // Leading spaces, a sign, an exponent and a trailing unit are all accepted: +1.5E+2 reads
        // as 150.
        QTest::newRow("leading number with unit") << "  +1.5E+2 V" << single << 0 << usable << 150.0;
        QTest::newRow("too short for its query") << "5" << single << 1 << unusable << 0.0;
        QTest::newRow("not a number") << "abc" << single << 0 << unusable << 0.0;
        QTest::newRow("nan is no number") << "nan" << single << 0 << unusable << 0.0;
        // 1e39 fits a double but is above the largest single-precision value, so it is Overflow,
        // not Unusable. 1e400 and the 100000-digit run overflow even a double and are reported the
        // same way.
        QTest::newRow("beyond single precision") << "1e39" << single << 0 << overflow << 0.0;
        QTest::newRow("beyond a double") << "1e400" << single << 0 << overflow << 0.0;
        QTest::newRow("a run of 100000 digits") << QString(100000, QLatin1Char('9')) << single << 0 << overflow << 0.0;
        QTest::newRow("negative maximum") << "-1200.0" << maximum << 1 << unusable << 0.0;
        // A Maximum must be above zero. The rows below bound it to 1.0 through 100000, both ends
        // included.
        QTest::newRow("zero maximum") << "0.0" << maximum << 1 << unusable << 0.0;
        // A limit no model has is a garbled reply (the range button would read it in volts).
        QTest::newRow("maximum 1e30 is no limit") << "1e30" << maximum << 2 << unusable << 0.0;
        // Nor is one that is 0 as a single, or that halving (the low range) would make 0.
        QTest::newRow("maximum 1E-45 is no limit") << "1E-45" << maximum << 2 << unusable << 0.0;
        QTest::newRow("maximum 4E-50 is no limit") << "4E-50" << maximum << 2 << unusable << 0.0;
        QTest::newRow("maximum 0.99 is no limit") << "0.99" << maximum << 2 << unusable << 0.0;
        QTest::newRow("maximum 1.0 is the least") << "1.0" << maximum << 2 << usable << 1.0;
        QTest::newRow("maximum 100001 is no limit") << "100001" << maximum << 2 << unusable << 0.0;
        QTest::newRow("maximum 100000 is the largest") << "100000" << maximum << 2 << usable << 100000.0;
        QTest::newRow("maximum 300.0 V") << "300.0" << maximum << 2 << usable << 300.0;
        // Whole rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4. WholeFloor drops the
        // fraction, so 4.99 becomes 4. 40000 is above the signed 16-bit maximum of 32767, so Whole
        // reports Overflow.
        QTest::newRow("halves to even") << "2.5" << whole << 0 << usable << 2.0;
        QTest::newRow("3.5 to 4") << "3.5" << whole << 0 << usable << 4.0;
        QTest::newRow("nearest") << "179.6" << whole << 0 << usable << 180.0;
        QTest::newRow("rounded down") << "4.99" << floor << 0 << usable << 4.0;
        QTest::newRow("beyond 16 bits") << "40000" << whole << 0 << overflow << 0.0;
    }
    void replyNumbers()
    {
        QFETCH(QString, reply);
        QFETCH(int, bound);
        QFETCH(int, minLength);
        QFETCH(int, read);
        QFETCH(double, value);
        double v = -7;
        QCOMPARE(int(ReadReplyNumber(reply, ReplyBound(bound), v, minLength)), read);
        QCOMPARE(v, read == int(ReplyRead::Usable) ? value : -7.0);
    }

    // CountFields is the number of commas plus one. An empty string therefore counts as 1 field,
    // and ",," counts as 3.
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

    // The rows drive IsNominal704Supply and IsNominalDO160Supply only through the globals set
    // below. For 704, 113 V and 118 V pass but 118.1 V fails, and 228 to 232 V also passes. DO-160
    // refuses 117 V, 60 Hz and 800 Hz, yet accepts 114 to 116 V at 360 Hz. Both refuse 100 Hz, any
    // non-zero waveform on a used phase, and angles other than B at 240 and C at 120, or C at 180
    // when split.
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
        // The standard angles are A 0, B 240, C 120, and waveform 0 is the sine that both rules
        // require.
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
        // The angles are checked as given, not relative to phase A: shifting all three by 10
        // degrees fails both rules.
        QTest::newRow("phase A shifted") << 1 << 120 << QList<float>{115, 115, 115} << QList<float>{10, 250, 130} << sine << 400.0f << false << false;
        QTest::newRow("B angle wrong") << 1 << 120 << QList<float>{115, 115, 115} << QList<float>{0, 120, 240} << sine << 400.0f << false << false;
        QTest::newRow("B off in three-phase") << 1 << 120 << QList<float>{115, 0, 115} << std3 << sine << 400.0f << false << false;
        // With PhaseCAngle 180 the source is split phase, so phase B's voltage, angle and waveform
        // are not looked at.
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
        // The C-angle limit decides between the three-phase and split-phase angle rules, so it is
        // set before the steady state.
        gSourceLimits.PhaseCAngle = phaseCAngle;
        gSteadyState.ThreePhase = threePhase;
        gSteadyState.Frequency = frequency;
        // All three phases are written on every row, even the ones the rule ignores, so no values
        // from an earlier row remain.
        for (int i = 0; i < 3; ++i) {
            gSteadyState.Phase[i].Voltage = volts[i];
            gSteadyState.Phase[i].PhaseAngle = angles[i];
            gSteadyState.Phase[i].Waveform = waves[i];
        }
        QCOMPARE(IsNominal704Supply(), nominal704);
        QCOMPARE(IsNominalDO160Supply(), nominalDO160);
    }

    // ---------------------------------------------------------------------------------------
    // Options and limits
    // ---------------------------------------------------------------------------------------

    void limitsQuerySequence()
    {
        // The emulator reports a 800 Hz frequency maximum and a 999.5 impedance maximum.
        // Everything else comes from its defaults.
        START_SOURCE(emu, Args("REV1.70", "NOUT,ADV,LAN", {"--set", "limit.freq.max=800", "--set", "limit.imp.max=999.5"}));
        // The firmware revision is set by hand to match "REV1.70", because the query gates some of
        // its commands on gFirmwareRevision.
        gFirmwareRevision = 1.7f;
        QueryLimits(1);
        // The whole LAN exchange is compared in order, so adding, dropping or reordering a query
        // in QueryLimits breaks this test. At this firmware over LAN the sequence ends with the
        // relay hold-off query, which the serial rows below never send.
        QCOMPARE(emu.traffic("tcp"), (QStringList{
            "syst:err?", "freq? max", "lim:freq:high?", "freq? min", "lim:freq:low?", "lim:volt:high?",
            "lim:volt:low?", "inst:nsel 1;:curr? max", "volt:range?", "lim:curr?", "*opt?", "lim:phase?",
            "syst:conf:nout?", "inst:coup none;:inst:nsel 1", "outp:imp:real? max", "outp:imp:real? min",
            "outp:ttlt:mode?", "pons:peak 0", "pons:relay:hold?"}));
        QCOMPARE(gSourceLimits.MaxFrequency, 800.0f);
        QCOMPARE(gSourceLimits.FreqLimitHigh, 800.0f);
        QCOMPARE(gSourceLimits.MinFrequency, 45.0f);
        // The low range is half the high range: 270 V gives 135 V.
        QCOMPARE(gSourceLimits.HighRangeVolts, 270.0f);
        QCOMPARE(gSourceLimits.LowRangeVolts, 135.0f);
        QCOMPARE(gSourceLimits.MaxCurrent, 10.0f);
        QCOMPARE(gSourceLimits.CurrentLimit, 10.0f);
        QCOMPARE(gSourceLimits.PhaseCAngle, 120);
        // The power maximum is the low-range voltage times the current maximum times three phases:
        // 135 × 10 × 3 = 4050.
        QCOMPARE(gSourceLimits.MaxPower, 135.0f * 10 * 3);
        QCOMPARE(gSourceLimits.ThreePhaseCapable, 1);
        QCOMPARE(gSteadyState.ThreePhase, 1);
        QCOMPARE(gSourceLimits.ImpedanceMax, 1000); // 999.5 to the even neighbour
        // 17 is the emulator's default impedance minimum, read through "outp:imp:real? min".
        QCOMPARE(gSourceLimits.ImpedanceMin, 17);
        QCOMPARE(gTriggerOutStrobe, 0);
        QCOMPARE(gRelayHoldOffMs, 100);
        QCOMPARE(gOptions[OPT_NOUT], 1);
        QCOMPARE(gOptions[OPT_ADV], 1);
        QCOMPARE(gOptions[OPT_LAN], 1);
        QCOMPARE(gLimitsQueryBusy, 0);
        QCOMPARE(StatusPanelText(1), QStringLiteral("Query of AC source limits done..."));
        QCOMPARE(gUserLimits[UL_FREQ_MAX], 800.0f); // clamped to the source at the end
    }

    // A source answering voltage limits no model has: each limit is kept as it was and the
    // replies are reported as unusable, as garbage would be. (The tiny pair was a fuzzing find:
    // the high range was kept as 1.4e-45 V and the low range, half of it, became 0.)
    void limitNoModelHasIsRefused_data()
    {
        // A refused high limit keeps the 300 V seeded below. The low limit is taken when it is a
        // usable limit (135, 120); otherwise it too keeps its seed of 150.
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("low");
        QTest::addColumn<float>("highKept");
        QTest::addColumn<float>("lowKept");
        QTest::newRow("high 1e30") << "1e30" << "135" << 300.0f << 135.0f;   // the low reply is a limit
        QTest::newRow("high 1E-45, low 4E-50") << "1E-45" << "4E-50" << 300.0f << 150.0f;
        QTest::newRow("high 0.5, low 0.25") << "0.5" << "0.25" << 300.0f << 150.0f;
        QTest::newRow("high 1E-45, low 120") << "1E-45" << "120" << 300.0f << 120.0f;
    }
    void limitNoModelHasIsRefused()
    {
        QFETCH(QString, high);
        QFETCH(QString, low);
        QFETCH(float, highKept);
        QFETCH(float, lowKept);
        START_SOURCE(emu, Args("REV1.70", "NOUT", {"--set", "limit.volt.high=" + high, "--set", "limit.volt.low=" + low}));
        // This first confirms the emulator really answers the odd value, so any refusal comes from
        // the read-back and not from the emulator.
        QCOMPARE(emu.ask("source", "lim:volt:high?").toDouble(), high.toDouble());
        // The seeds are the values a refused reply must leave in place.
        gSourceLimits.HighRangeVolts = 300;
        gSourceLimits.LowRangeVolts = 150;
        // The message seam is cleared so the count below sees only this query. Even when both
        // voltage replies are unusable, exactly one message is shown.
        MsgBoxSeam::reset();
        QueryLimits(1);
        QCOMPARE(gSourceLimits.HighRangeVolts, highKept);
        QCOMPARE(gSourceLimits.LowRangeVolts, lowKept);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(kUnusableRepliesText));
    }

    // At 0.80 the trigger-out strobe is set to 1 without asking the source. At 0.95 it is asked
    // and read as 0, and the sequence ends by releasing the remote lock and clearing peak mode. In
    // both rows the query ends without asking the relay hold-off.
    void limitsOverSerial_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("strobe");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("0.80: strobe without asking, nothing sent after")
            << "REV0.80" << 1 << QStringList{"lim:phase?", "syst:conf:nout?"};
        QTest::newRow("0.95: remote lock released, peak mode cleared")
            << "REV0.95" << 0 << QStringList{"syst:conf:nout?", "outp:ttlt:mode?", "syst:rwl", "pons:peak 0"};
    }
    void limitsOverSerial()
    {
        QFETCH(QString, firmware);
        QFETCH(int, strobe);
        QFETCH(QStringList, tail);
        // The link is opened by hand because START_SOURCE always uses LAN, and these rows need the
        // serial link.
        Emulator emu(Args(firmware, "NOUT"));
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_SERIAL));
        // "REV0.80".mid(3) is "0.80", so gFirmwareRevision becomes 0.8. This is the value the
        // query's firmware gates read.
        gFirmwareRevision = float(firmware.mid(3).toDouble());
        QueryLimits(1);
        QCOMPARE(gTriggerOutStrobe, strobe);
        // Commands at the end are not answered: wait until the emulator has logged them.
        QTRY_COMPARE(emu.traffic("pty").mid(emu.traffic("pty").size() - tail.size()), tail);
        // The relay hold-off query is never sent at these revisions over serial.
        QVERIFY(!emu.traffic("pty").contains(QStringLiteral("pons:relay:hold?")));
    }

    // Both rows expect 20 A. In the low range the source answers its 20 A maximum directly; in the
    // high range it answers 10 A, and the read-back doubles that.
    void currentOfTheRange_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<float>("maxCurrent");
        QTest::newRow("low range answers the low-range maximum") << "low" << 20.0f;
        QTest::newRow("high range answer is doubled") << "high" << 20.0f;
    }
    void currentOfTheRange()
    {
        QFETCH(QString, range);
        QFETCH(float, maxCurrent);
        START_SOURCE(emu, Args("REV1.70", "NOUT", {"--set", "limit.curr.max=20", "--set", "state.range=" + range}));
        // This precondition checks that the emulator's answer really depends on the range before
        // QueryLimits reads it.
        QCOMPARE(emu.ask("source", "inst:nsel 1;:curr? max"), range == "high" ? QStringLiteral("10") : QStringLiteral("20"));
        QueryLimits(1);
        QCOMPARE(gSourceLimits.MaxCurrent, maxCurrent);
    }

    // Slots 1, 2 and 14 follow NOUT, ADV and LAN; slot 14 stays 0 for LANG, so options are matched
    // as whole words. From 0.98 down, slot 3 follows DO160 and MS704 is cleared. At 1.0 ABD is
    // cleared. At 1.3 ABD is copied into slots 11 to 13. At 1.5 FC sets slot 15 and slots 12 and
    // 13 stay 0.
    void optionsAndFirmwareGates_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QList<int>>("expected"); // option slots 0..15 after the query
        QTest::newRow("0.98 clears MS704") << "REV0.98" << "MS704,ABD,OPT2,DO160"
                                           << QList<int>{0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("1.0 clears ABD, keeps MS704") << "REV1.0" << "MS704,ABD,OPT1"
                                                     << QList<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("1.3 copies ABD into 11 to 13") << "REV1.3" << "ABD,OPT2"
                                                      << QList<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0};
        QTest::newRow("1.5 reads the table options") << "REV1.5" << "ABD,OPT2,FC"
                                                     << QList<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1};
        QTest::newRow("whole words: LANG is not LAN") << "REV1.70" << "LANG,NOUT,ADV,MIL704,IEC411,MAST,AUX"
                                                      << QList<int>{1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("NOUT, ADV and LAN") << "REV1.70" << "NOUT,ADV,LAN"
                                           << QList<int>{0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    }
    void optionsAndFirmwareGates()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, options);
        QFETCH(QList<int>, expected);
        START_SOURCE(emu, Args(firmware, options));
        gFirmwareRevision = float(firmware.mid(3).toDouble());
        // Every slot starts at 1, so a 0 afterwards proves the query wrote it, and slot 16 staying
        // 1 proves slots beyond 15 are not written.
        gOptions.fill(1);
        QueryLimits(1);
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(gOptions[i] == expected[i], qPrintable(QStringLiteral("slot %1").arg(i)));
        QCOMPARE(gOptions[16], 1); // slots without a word are not touched
        // The option list is asked exactly once per QueryLimits, whatever the firmware.
        QCOMPARE(emu.traffic("tcp").count(QStringLiteral("*opt?")), 1);
    }

    // These profiles replace Args entirely, so no firmware or option arguments are passed.
    // phase.count=3 makes the unit three-phase capable, and the output runs three-phase only with
    // "--phase-mode 3" or when the phases are fixed.
    void phaseConfiguration_data()
    {
        QTest::addColumn<QStringList>("profile");
        QTest::addColumn<int>("capable");
        QTest::addColumn<int>("threePhase");
        QTest::newRow("three-phase output") << QStringList{"--set", "phase.count=3", "--phase-mode", "3"} << 1 << 1;
        QTest::newRow("single-phase output, switchable") << QStringList{"--set", "phase.count=3", "--options", "NOUT"} << 1 << 0;
        QTest::newRow("single-phase unit") << QStringList{} << 0 << 0;
        QTest::newRow("fixed three-phase") << QStringList{"--set", "phase.count=3", "--set", "phase.fixed=1"} << 1 << 1;
        QTest::newRow("fixed single-phase") << QStringList{"--set", "phase.fixed=1"} << 0 << 0;
    }
    void phaseConfiguration()
    {
        QFETCH(QStringList, profile);
        QFETCH(int, capable);
        QFETCH(int, threePhase);
        START_SOURCE(emu, profile);
        // The seed is the opposite of the expected answer, so the comparison can only pass if
        // QueryLimits wrote ThreePhase.
        gSteadyState.ThreePhase = 1 - threePhase;
        QueryLimits(1);
        QCOMPARE(gSourceLimits.ThreePhaseCapable, capable);
        QCOMPARE(gSteadyState.ThreePhase, threePhase);
    }

    // ---------------------------------------------------------------------------------------
    // Steady state
    // ---------------------------------------------------------------------------------------

    void steadyStateFillsEveryField()
    {
        START_SOURCE(emu, Args("REV1.70", "NOUT,ADV"));
        // Two user waveforms are defined on the source. The catalogue read-back stores them after
        // the built-in shapes, at gWaveformNames[3] and [4], and phase A's LONGNAME_123 reads back
        // as waveform 4.
        emu.ask("source", "trac:def W1;:trac:def LONGNAME_123");
        // Each setting here has a field checked below. For example, frequency mode "sens" reads
        // back as ExtSync -1, the 270 V range as VoltageRange 1, and "ri:mode latc" as RiMode 1.
        emu.ask("source", "freq 400;:freq:mode sens;:volt:rang 270;:curr:prot:stat 1;:curr:prot:del 0.5;"
                          ":volt:sens ext;:sens:coup dc;:outp:ri:mode latc;:outp:ri:lev low;:volt:alc 2;:outp 1");
        emu.ask("source", "inst:coup none;:inst:nsel 1;:volt 115;:curr 4;:phas 0;:func LONGNAME_123;"
                          ":inst:nsel 2;:volt 116.5;:curr 3;:func squ;:phas 240;"
                          ":inst:nsel 3;:volt 117;:func csin;:func:csin 12.7;:phas 120");
        // These globals gate what the read-back asks. ADV enables the waveform and catalogue
        // queries, firmware 1.7 passes the coupling and inhibit-level gates, and C at 120 with a
        // three-phase source makes all three phases read.
        gModelIndex = 1;
        gSourceLimits.HighRangeVolts = 270;
        gSourceLimits.PhaseCAngle = 120;
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 59;
        gFirmwareRevision = 1.7f;
        QuerySteadyState(gModelIndex);

        const SteadyStateRec &ss = gSteadyState;
        QCOMPARE(ss.Frequency, 400.0f);
        QCOMPARE(ss.ExtSync, -1);
        QCOMPARE(ss.AuxSync, 0);
        QCOMPARE(ss.VoltageRange, 1);
        QCOMPARE(ss.CurrentProtection, 1);
        QCOMPARE(ss.ClDelay, 0.5f);
        QCOMPARE(ss.ExternalSense, 1);
        QCOMPARE(ss.SenseCouplingDc, 1);
        QCOMPARE(ss.RiMode, 1);
        QCOMPARE(ss.RiLevelHigh, 0);
        QCOMPARE(ss.AlcMode, 2);
        QCOMPARE(ss.OutputOn, 1);
        QCOMPARE(ss.ThreePhase, 1);
        QCOMPARE(gWaveformNames[3], QStringLiteral("W1"));
        QCOMPARE(gWaveformNames[4], QStringLiteral("LONGNAME_123"));
        const float volts[3] = {115, 116.5f, 117};
        // Phase C's 5 A is the emulator's default current, since no current is set for that phase
        // above.
        const float amps[3] = {4, 3, 5};
        const float angles[3] = {0, 240, 120};
        // "squ" reads back as 1 and "csin" as 2, the built-in shapes before the user waveforms.
        const int waves[3] = {4, 1, 2};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ss.Phase[i].Voltage, volts[i]);
            QCOMPARE(ss.Phase[i].DcVoltage, volts[i]);
            QCOMPARE(ss.Phase[i].CurrentLimit, amps[i]);
            QCOMPARE(ss.Phase[i].PhaseAngle, angles[i]);
            QCOMPARE(ss.Phase[i].Waveform, waves[i]);
            QCOMPARE(gMaxVoltage[i], 270.0f);
        }
        // 12.7 is read back as 12: the fraction is dropped, as 7.5 becomes 7 in the next test.
        QCOMPARE(ss.Phase[2].ClipLevel, 12);
        QCOMPARE(StatusPanelText(1), QStringLiteral("Ready..."));
        QCOMPARE(gSteadyStateQueryBusy, 0);
        QCOMPARE(gCatalogQueryBusy, 0);

        const QStringList sent = emu.traffic("tcp");
        // Locating phase A's select lets the comparison below check the per-phase queries in
        // order.
        const int firstPhase = int(sent.indexOf(QStringLiteral("inst:nsel 1")));
        QVERIFY(firstPhase > 0);
        // The clipped-sine distortion of each phase was asked by the catalogue just before: the
        // phase's own part does not ask it again.
        QCOMPARE(sent.mid(firstPhase, 5), (QStringList{"inst:nsel 1", "volt?", "func?", "curr?", "phas?"}));
        // The catalogue asks each phase's distortion with the select and the query in one command.
        QCOMPARE(sent.filter(QStringLiteral("func:csin? thd")),
                 (QStringList{"inst:nsel 1;:func:csin? thd", "inst:nsel 2;:func:csin? thd", "inst:nsel 3;:func:csin? thd"}));
        // The maximum voltages of the phase mode the read-back has just read, which it asks once.
        QCOMPARE(sent.mid(sent.size() - 4), (QStringList{"phas?", "inst:coup none;:inst:nsel 1;:volt? max",
                                                         "inst:nsel 2;:volt? max", "inst:nsel 3;:volt? max"}));
        // These three are asked exactly once, although both the catalogue and the phase part might
        // need the frequency or the output count.
        for (const char *once : {"freq?", "freq:mode?", "syst:conf:nout?"})
            QCOMPARE(sent.count(QLatin1String(once)), 1);
    }

    // A catalogue that cannot be read asks no clip level: each phase's own part asks it then.
    void unreadableCatalogueLeavesTheClipLevelsToThePhases()
    {
        START_SOURCE(emu, Args("REV1.70", "NOUT,ADV"));
        emu.ask("source", "inst:coup none;:inst:nsel 2;:func csin;:func:csin 7.5");
        // The catalogue query answers garbage, so the catalogue cannot be read and asks no
        // distortion.
        QVERIFY(emu.setAnswer("tcp", "garbage", "trac:cat?"));
        gModelIndex = 1;
        gSourceLimits.PhaseCAngle = 120;
        gOptions[OPT_ADV] = 1;
        gFirmwareRevision = 1.7f;
        // The clip level is seeded at 0 so the 7 read later shows phase B's own part asked for it.
        gSteadyState.Phase[1].ClipLevel = 0;
        MsgBoxSeam::reset();
        // The seam is active so a message about the garbled catalogue can be shown without
        // blocking the run; its count is not checked.
        MsgBoxSeam::setActive(true);
        QuerySteadyState(gModelIndex);
        QCOMPARE(gSteadyState.Phase[1].ClipLevel, 7);
        const QStringList sent = emu.traffic("tcp");
        // Each phase now asks the bare distortion query, after its own select.
        QCOMPARE(sent.filter(QStringLiteral("func:csin? thd")),
                 (QStringList{"func:csin? thd", "func:csin? thd", "func:csin? thd"}));
        // The distortion is asked between the function and the current queries of that phase.
        QCOMPARE(sent.mid(int(sent.indexOf(QStringLiteral("inst:nsel 2"))), 6),
                 (QStringList{"inst:nsel 2", "volt?", "func?", "func:csin? thd", "curr?", "phas?"}));
    }

    // Within one refresh the steady state takes the output count the limits read-back has just
    // had, unless a command other than the read-backs' own came between (a phase-mode switch);
    // outside a refresh each read-back asks for itself.
    void outputCountIsAskedOncePerRefresh_data()
    {
        // asked is how many times "syst:conf:nout?" is sent. threePhase is the mode the steady
        // state reads: 0 after the switch to single phase.
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("threePhase");
        QTest::newRow("within a refresh") << true << QString() << 1 << 1;
        QTest::newRow("within a refresh, a phase-mode switch between") << true << "syst:conf:nout 1" << 2 << 0;
        QTest::newRow("each read-back on its own") << false << QString() << 2 << 1;
    }
    void outputCountIsAskedOncePerRefresh()
    {
        QFETCH(bool, refresh);
        QFETCH(QString, between);
        QFETCH(int, asked);
        QFETCH(int, threePhase);
        START_SOURCE(emu, Args("REV1.70", "NOUT,ADV"));
        gModelIndex = 1;
        gFirmwareRevision = 1.7f;
        {
            // The ReadBackReport lives only inside this block. Its existence is what makes the
            // limits and the steady state one refresh, and it is left out for the row that runs
            // them on their own.
            std::optional<ReadBackReport> report;
            if (refresh)
                report.emplace();
            QueryLimits(gModelIndex);
            if (!between.isEmpty())
                SendCommand(0, between);
            QuerySteadyState(gModelIndex);
        }
        QCOMPARE(emu.traffic("tcp").count(QStringLiteral("syst:conf:nout?")), asked);
        QCOMPARE(gSteadyState.ThreePhase, threePhase);
    }

    // At 0.95 neither the sense coupling nor the inhibit level is asked. From 1.5 the coupling is
    // asked, and at 1.69 both are asked.
    void steadyStateFirmwareGates_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("asksCoupling");
        QTest::addColumn<bool>("asksInhibitLevel");
        QTest::newRow("0.95") << "REV0.95" << false << false;
        QTest::newRow("1.5") << "REV1.5" << true << false;
        QTest::newRow("1.69") << "REV1.69" << true << true;
    }
    void steadyStateFirmwareGates()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, asksCoupling);
        QFETCH(bool, asksInhibitLevel);
        START_SOURCE(emu, Args(firmware, "NOUT"));
        gFirmwareRevision = float(firmware.mid(3).toDouble());
        gSteadyState.SenseCouplingDc = 1; // the source's coupling is AC
        gSteadyState.RiLevelHigh = 1;     // the source's level is high
        QuerySteadyState(1);
        const QStringList sent = emu.traffic("tcp");
        QCOMPARE(sent.contains(QStringLiteral("sens:coup?")), asksCoupling);
        QCOMPARE(sent.contains(QStringLiteral("outp:ri:lev?")), asksInhibitLevel);
        // The fields behave differently when they are not asked. The coupling keeps its seed (1),
        // while the inhibit level is set to low (0). When asked, both take the source's AC
        // coupling and high level.
        QCOMPARE(gSteadyState.SenseCouplingDc, asksCoupling ? 0 : 1);
        QCOMPARE(gSteadyState.RiLevelHigh, asksInhibitLevel ? 1 : 0);
        QVERIFY(!emu.ask("source", "syst:err?").startsWith(QStringLiteral("-113"))); // nothing unknown asked
    }

    // Every frequency mode the source reports is one the read-back knows: the clock flags follow
    // it, and no reply is called unusable. A test run leaves the frequency in list mode.
    void frequencyModes_data()
    {
        // The source's mode "sens" sets ExtSync to -1 and "ext" sets AuxSync to -1. Fixed and list
        // modes clear both flags.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("extSync");
        QTest::addColumn<int>("auxSync");
        QTest::newRow("fixed") << "fix" << 0 << 0;
        QTest::newRow("sense") << "sens" << -1 << 0;
        QTest::newRow("auxiliary") << "ext" << 0 << -1;
        QTest::newRow("list") << "list" << 0 << 0;
    }
    void frequencyModes()
    {
        QFETCH(QString, mode);
        QFETCH(int, extSync);
        QFETCH(int, auxSync);
        START_SOURCE(emu, Args("REV1.70", "NOUT"));
        emu.ask("source", "freq:mode " + mode);
        // Both flags start at 1, a value no row expects, so each row proves the read-back wrote
        // them.
        gSteadyState.ExtSync = 1;
        gSteadyState.AuxSync = 1;
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        QuerySteadyState(1);
        // On failure the prompt text of the unexpected message is printed, which names the
        // unusable reply.
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(gSteadyState.ExtSync, extSync);
        QCOMPARE(gSteadyState.AuxSync, auxSync);
    }

    void singlePhaseReadsPhaseAOnlyWithoutAdvancedFeatures()
    {
        // These arguments bypass Args, so the source has neither the three-phase profile nor a
        // firmware argument: a single-phase unit.
        START_SOURCE(emu, (QStringList{"--options", "NOUT"}));
        emu.ask("source", "volt 120;:func squ");
        // Without ADV the waveform query is skipped. Phase A's shape is then set to sine even
        // though the source runs a square wave and the seed was 1.
        gOptions[OPT_ADV] = 0;
        // Phase B's seed of 33 V must survive, because only phase A is read.
        gSteadyState.Phase[1].Voltage = 33;
        gSteadyState.Phase[0].Waveform = 1;
        QuerySteadyState(1);
        QCOMPARE(gSteadyState.ThreePhase, 0);
        QCOMPARE(gSteadyState.Phase[0].Voltage, 120.0f);
        QCOMPARE(gSteadyState.Phase[0].Waveform, 0); // without the option the shape is taken as sine
        QCOMPARE(gSteadyState.Phase[1].Voltage, 33.0f);
        const QStringList sent = emu.traffic("tcp");
        QVERIFY(!sent.contains(QStringLiteral("inst:nsel 2")));
        QVERIFY(!sent.contains(QStringLiteral("func?")));
        QVERIFY(!sent.contains(QStringLiteral("trac:cat?")));
        // The maximum voltage comes last, and for one phase without ADV it is asked without a
        // phase select.
        QCOMPARE(sent.last(), QStringLiteral("volt? max"));
    }

    void splitPhaseReadsPhasesAAndC()
    {
        // A C-angle limit of 180 makes the source split phase, and the read-back reads phase C but
        // skips phase B.
        START_SOURCE(emu, Args("REV1.70", "NOUT", {"--set", "limit.phase=180"}));
        gSourceLimits.PhaseCAngle = 180;
        QuerySteadyState(1);
        const QStringList sent = emu.traffic("tcp");
        QVERIFY(sent.contains(QStringLiteral("inst:nsel 3")));
        QVERIFY(!sent.contains(QStringLiteral("inst:nsel 2")));
        QCOMPARE(gSteadyState.Phase[2].PhaseAngle, 180.0f);
    }

    // A read-back started while one is already running only clears the busy flag: it sends nothing
    // and fills no field.
    void nestedReadBackOnlyLowersTheFlag()
    {
        START_SOURCE(emu, Args("REV1.70", "NOUT"));
        gSteadyStateQueryBusy = 1;
        QuerySteadyState(1);
        QCOMPARE(gSteadyStateQueryBusy, 0);
        QVERIFY(emu.traffic("tcp").isEmpty());
    }

    // Every handler that needs the maximum voltage takes what the source said since its last
    // command; a command (it may have changed the range, the waveform or the phase mode) makes
    // the next one ask again.
    void maxVoltageIsAskedOnceUntilACommand()
    {
        // Argument 3 reads the phase mode and all three phases. The repeated 3 and the following 2
        // are served from what was read, so the traffic holds only four queries.
        START_SOURCE(emu, Args("REV1.70", "NOUT", {"--set", "state.range=high"}));
        QueryMaxVoltage(3);
        QueryMaxVoltage(3);
        QueryMaxVoltage(2);
        QCOMPARE(gSteadyState.ThreePhase, 1);
        QCOMPARE(gMaxVoltage, (std::array<float, 3>{270, 270, 270}));
        QCOMPARE(emu.traffic("tcp"), (QStringList{"syst:conf:nout?", "inst:coup none;:inst:nsel 1;:volt? max",
                                                  "inst:nsel 2;:volt? max", "inst:nsel 3;:volt? max"}));
        emu.clearTraffic();
        // A command clears what was read. The next QueryMaxVoltage(2) asks phase C alone and does
        // not ask the phase mode again, and the second call sends nothing.
        SendCommand(0, QStringLiteral("volt:rang 135"));
        QueryMaxVoltage(2);
        QueryMaxVoltage(2);
        QCOMPARE(gMaxVoltage[2], 135.0f);
        QCOMPARE(emu.traffic("tcp"), (QStringList{"volt:rang 135", "inst:coup none;:inst:nsel 3;:volt? max"}));
        // A phase whose answer could not be used is asked again.
        emu.clearTraffic();
        // The phase-A select is made to answer garbage, so the first read of phase A is not
        // usable.
        QVERIFY(emu.setFault("tcp", "garbage", 0, 1, "inst:coup none;:inst:nsel 1"));
        QueryMaxVoltage(0);
        QueryMaxVoltage(0);
        // The second call asks again and gets 135 V. The failed first answer was not kept as a
        // value read since the last command.
        QCOMPARE(gMaxVoltage[0], 135.0f);
        QCOMPARE(emu.traffic("tcp").count(QStringLiteral("inst:coup none;:inst:nsel 1;:volt? max")), 2);
    }

    // In the first block a single phase (1, phase B) is asked with its own select and no
    // phase-mode query.
    void maxVoltageOfOnePhaseAndInSimulation()
    {
        {
            START_SOURCE(emu, Args("REV1.70", "NOUT", {"--set", "state.range=high"}));
            QueryMaxVoltage(1);
            QCOMPARE(gMaxVoltage[1], 270.0f);
            QCOMPARE(emu.traffic("tcp"), (QStringList{"inst:coup none;:inst:nsel 2;:volt? max"}));
        }
        // With the links reset nothing is asked, and the maximum voltages come from gSourceLimits
        // and the steady-state range. The high range gives 300 V on phase A only when single
        // phase; the low range gives 150 V on each phase when three phase.
        ResetSourceTestLinks();
        gSourceLimits.HighRangeVolts = 300;
        gSourceLimits.LowRangeVolts = 150;
        gSteadyState.VoltageRange = 1;
        gSteadyState.ThreePhase = 0;
        QueryMaxVoltage(3);
        QCOMPARE(gMaxVoltage[0], 300.0f);
        QCOMPARE(gMaxVoltage[1], 0.0f);
        gSteadyState.VoltageRange = 0;
        gSteadyState.ThreePhase = 1;
        QueryMaxVoltage(3);
        QCOMPARE(gMaxVoltage[2], 150.0f);
        // Without a link the phase mode is the stored gSteadyState.ThreePhase, set to 1 just
        // above.
        QCOMPARE(QueryPhaseMode(), 1);
    }
};

QTEST_MAIN(TestSourceQueries)
#include "tst_sourcequeries.moc"
