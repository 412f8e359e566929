// The direct list editor's traffic with the source, without its window: the default lists, the
// checks and commands of a download, the trigger set-up by firmware and settings, the fixed
// modes, and the read-back of the source's lists, against emulated three-phase, split-phase and
// single-phase DC sources and in simulation.
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "link/ModelDefaults.h"
#include "transient/ListRun.h"

Q_DECLARE_METATYPE(ListTable)
Q_DECLARE_METATYPE(ListRunSettings)
Q_DECLARE_METATYPE(ListConfig)

namespace {

// Fields are in the order ac, multiPhase, splitPhase, advanced, as ListConfig{ac, multi, split,
// advanced} in the table tests builds them; this one is a three-phase AC source with the advanced
// option.
const ListConfig kThreePhaseAdv{true, true, false, true};
const ListConfig kThreePhase{true, true, false, false};
// Split-phase also sets multiPhase, so EmulatorFor and UseStation must test splitPhase first to
// tell it from three-phase.
const ListConfig kSplitPhaseAdv{true, true, true, true};
// The only configuration that goes to the DC emulator: not AC, single phase, no option.
const ListConfig kSingleDc{false, false, false, false};
// A multi-phase DC source with the option; used only by the checks and command builders, which
// need no emulator.
const ListConfig kThreePhaseDcAdv{false, true, false, true};

// Fills list k the way the grid leaves it: cell 0 holds the count as a number and cells 1..n hold
// the points as texts, so the code under test has to convert the texts itself. Cells above n are
// left as they were; e.g. {"0.5","1"} sets cells 0 to 2 only.
void SetPoints(ListTable &t, int k, const QStringList &points)
{
    t[k][0] = ListValue::Num(points.size());
    for (int p = 1; p <= points.size(); ++p)
        t[k][p] = ListValue::Txt(points[p - 1]);
}

// Every list of a three-phase source with two points, as the grid leaves them.
ListTable FullTable()
{
    ListTable t;
    // Dwell points that every expected download sends first, as list:dwell 0.5000,1.0000.
    SetPoints(t, 1, {"0.5", "1"});
    SetPoints(t, 2, {"60", "400"});
    SetPoints(t, 3, {"100", "100"});
    // Phase p uses lists 4+3p (voltage), 5+3p (slew) and 6+3p (shape), so phase A is 4..6, B 7..9
    // and C 10..12, matching the inst:nsel 1..3 prefixes in the expected commands.
    for (int phase = 0; phase < 3; ++phase) {
        SetPoints(t, 4 + 3 * phase, {"120", "0"});
        SetPoints(t, 5 + 3 * phase, {"1000", "1000"});
        // The mixed case shows up unchanged in the expected list:shap SINUSOID,square, since
        // shapes go out as typed.
        SetPoints(t, 6 + 3 * phase, {"SINUSOID", "square"});
    }
    // Repeat list 13 and trigger list 14; the trigger's non-zero first point keeps the advanced
    // zero-trigger refusal from firing unless a row replaces it.
    SetPoints(t, 13, {"0", "2"});
    SetPoints(t, 14, {"1", "0"});
    return t;
}

// Run settings with only the four tick boxes set, in the order frequency, phase A, B, C; every
// other field keeps its default.
ListRunSettings Ticked(bool freq, bool a, bool b, bool c)
{
    ListRunSettings s;
    s.select = {freq, a, b, c};
    return s;
}

// A station set up as the emulated source of the row: three-phase (adv), split-phase or DC.
void UseStation(const ListConfig &c)
{
    gModelIndex = 13;
    // Phase C angle is 180 for split-phase, 120 for other multi-phase stations and 0 for
    // single-phase.
    gSourceLimits.PhaseCAngle = c.splitPhase ? 180 : c.multiPhase ? 120 : 0;
    gSteadyState.ThreePhase = c.multiPhase ? 1 : 0;
    gSteadyState.DcMode = c.ac ? 0 : 1;
    // The default frequency list is built from this value and goes out as list:freq 60.0.
    gSteadyState.Frequency = 60;
    gOptions[OPT_ADV] = c.advanced ? 1 : 0;
}

} // namespace

// Drives the list code against three emulators that are started once for the whole run; init
// returns each of them to reset with empty traffic, so every traffic comparison sees only what
// that test sent.
class TestListSource : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> m_three;   // three-phase, advanced option
    std::unique_ptr<Emulator> m_split;   // split-phase, advanced option
    std::unique_ptr<Emulator> m_dc;      // single-phase, no options

    // Split is checked before multiPhase because split configurations set both; every single-phase
    // configuration, AC or DC, shares the DC emulator.
    Emulator &EmulatorFor(const ListConfig &c)
    {
        return c.splitPhase ? *m_split : c.multiPhase ? *m_three : *m_dc;
    }

    // The commands and queries recorded on the LAN link, through SettledTraffic; tests compare
    // them against exact lists, so order and spelling matter.
    QStringList Traffic(Emulator &emu) { return SettledTraffic(emu, IF_LAN); }

private slots:
    // A failed start fails the whole case with the emulator's own error text.
    void initTestCase()
    {
        // The split-phase emulator reuses these arguments and adds only limit.phase=180.
        const QStringList multi{"--model", "18000Zr-3", "--options", "NOUT,ADV", "--phase-mode", "3",
                                "--set", "phase.count=3", "--set", "state.range=high"};
        m_three = std::make_unique<Emulator>(multi);
        m_split = std::make_unique<Emulator>(multi + QStringList{"--set", "limit.phase=180"});
        m_dc = std::make_unique<Emulator>(QStringList{"--model", "4500Zq"});
        for (Emulator *e : {m_three.get(), m_split.get(), m_dc.get()})
            QVERIFY2(e->start(), qPrintable(e->errorText()));
    }

    // Before each test: drops any link left from the previous one, turns the message-box seam on,
    // resets each emulator with *cls;*rst and then clears its traffic, so the reset itself is not
    // counted.
    void init()
    {
        ResetSourceTestLinks();
        MsgBoxSeam::setActive(true);
        for (Emulator *e : {m_three.get(), m_split.get(), m_dc.get()}) {
            e->ask("source", "*cls;*rst");
            e->clearTraffic();
        }
    }

    void cleanup()
    {
        // The locale is restored because some tests switch the default to German, which would
        // change the decimal character in later tests.
        ResetSourceTestLinks();
        QLocale::setDefault(QLocale::c());
    }

    // ------------------------------------------------------------------------------------------
    // Default lists
    // ------------------------------------------------------------------------------------------

    void sendDefaultLists_data()
    {
        QTest::addColumn<ListConfig>("config");
        QTest::addColumn<QStringList>("commands");
        // Fourteen commands: dwell, frequency, frequency slew, then voltage, slew and shape for
        // phases 1 to 3 selected by inst:nsel, then repeat and trigger.
        QTest::newRow("three-phase AC, advanced: 14 commands")
            << kThreePhaseAdv
            << QStringList{"list:dwell 1", "list:freq 60.0", "list:freq:slew Max", "inst:nsel 1;:list:volt 0",
                           "list:volt:slew Max", "list:shap sinusoid", "inst:nsel 2;:list:volt 0", "list:volt:slew Max",
                           "list:shap sinusoid", "inst:nsel 3;:list:volt 0", "list:volt:slew Max", "list:shap sinusoid",
                           "list:rep 0", "list:ttlt 1"};
        // DC sends neither frequency nor shapes, and a single phase sends only phase 1's voltage
        // and slew.
        QTest::newRow("single-phase DC: lists 1, 4, 5, 13, 14")
            << kSingleDc
            << QStringList{"list:dwell 1", "inst:nsel 1;:list:volt 0", "list:volt:slew Max", "list:rep 0", "list:ttlt 1"};
    }

    // Sends the default lists over a live link and checks both the exact command order and the
    // state the emulator is left in.
    void sendDefaultLists()
    {
        QFETCH(ListConfig, config);
        QFETCH(QStringList, commands);
        UseStation(config);
        Emulator &emu = EmulatorFor(config);
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        SendDefaultLists();
        QCOMPARE(Traffic(emu), commands);
        // The source then holds one point in each list sent, and no error.
        const QString onePoint = config.multiPhase ? "1;1;1;1;1;1;1;1;1;1;1;1;1;1" : "1;1;1;1;1";
        // One reply per query: the multi-phase string asks 14 point counts (5 shared lists plus 3
        // per phase) and the DC one asks 5, so each expects that many 1s.
        const QString pointsOfAll = config.multiPhase
            ? "list:dwell:poin?;:list:freq:poin?;:list:freq:slew:poin?;:list:rep:poin?;:list:ttlt:poin?;"
              ":inst:nsel 1;:list:volt:poin?;:list:volt:slew:poin?;:list:shap:poin?;"
              ":inst:nsel 2;:list:volt:poin?;:list:volt:slew:poin?;:list:shap:poin?;"
              ":inst:nsel 3;:list:volt:poin?;:list:volt:slew:poin?;:list:shap:poin?"
            : "list:dwell:poin?;:list:rep:poin?;:list:ttlt:poin?;:inst:nsel 1;:list:volt:poin?;:list:volt:slew:poin?";
        QCOMPARE(emu.ask("source", pointsOfAll), onePoint);
        // A command the emulator rejected would leave an entry in the error queue, which init had
        // emptied with *cls.
        QCOMPARE(emu.ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // ------------------------------------------------------------------------------------------
    // Download checks and commands
    // ------------------------------------------------------------------------------------------

    void downloadChecks_data()
    {
        QTest::addColumn<ListTable>("table");
        QTest::addColumn<ListRunSettings>("settings");
        QTest::addColumn<ListConfig>("config");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("atList");     // the cell the refusal points at (0: none)
        QTest::addColumn<int>("atPoint");
        const ListTable full = FullTable();
        // Copies the full table and sets the count cell of each given list to 0, so the list reads
        // as empty while its point cells still hold data.
        auto without = [&full](std::initializer_list<int> lists) {
            ListTable t = full;
            for (int k : lists)
                t[k][0] = ListValue::Num(0);
            return t;
        };
        // With nothing ticked the refusal names no cell, so the expected list and point are both
        // 0.
        QTest::newRow("nothing ticked") << full << Ticked(false, false, false, false) << kThreePhaseAdv
                                        << "None of the available list systems\r\nis selected. Nothing do to."
                                        << 0 << 0;
        QTest::newRow("frequency without its slew") << without({3}) << Ticked(true, false, false, false) << kThreePhaseAdv
                                                    << "Frequency list is selected but not\r\nall data is entered. Run aborted.\r\nNo data in row 1 of: FSlew."
                                                    << 3 << 1;
        // With the option on an AC source the shape list of a ticked phase is required.
        QTest::newRow("phase A without shapes, advanced AC")
            << without({6}) << Ticked(false, true, false, false) << kThreePhaseAdv
            << "Voltage phase A list is selected but not\r\nall data is entered. Run aborted.\r\nNo data in row 1 of: Function."
            << 6 << 1;
        // Both missing lists are named in table order, and the cell points at the first of them,
        // list 5.
        QTest::newRow("phase A with voltages only, advanced AC")
            << without({5, 6}) << Ticked(false, true, false, false) << kThreePhaseAdv
            << "Voltage phase A list is selected but not\r\nall data is entered. Run aborted.\r\n"
               "No data in row 1 of: Slew, Function." << 5 << 1;
        // On a DC source the same missing shape list is accepted, with no refusal.
        QTest::newRow("phase A without shapes, DC: allowed") << without({6}) << Ticked(false, true, false, false)
                                                             << kThreePhaseDcAdv << "" << 0 << 0;
        QTest::newRow("phase B without slew") << without({8}) << Ticked(false, true, true, true) << kThreePhaseAdv
                                              << "Voltage phase B list is selected but not\r\nall data is entered. Run aborted.\r\nNo data in row 1 of: Slew."
                                              << 8 << 1;
        // kThreePhase has no option, yet a ticked phase still needs its voltage list 10.
        QTest::newRow("phase C without voltage") << without({10}) << Ticked(false, false, false, true) << kThreePhase
                                                 << "Voltage phase C list is selected but not\r\nall data is entered. Run aborted.\r\nNo data in row 1 of: Volt(C)."
                                                 << 10 << 1;
        // Phase B's three lists are empty but unticked, so the check does not look at them.
        QTest::newRow("phase B unticked: its lists not asked for") << without({7, 8, 9}) << Ticked(false, true, false, true)
                                                                   << kThreePhaseAdv << "" << 0 << 0;
        // Dwell and repeat are checked whatever is ticked, and share one message.
        QTest::newRow("no dwell") << without({1}) << Ticked(false, true, true, true) << kThreePhaseAdv
                                  << "Dwell or repeat list\r\nhas no data. Run aborted.\r\nNo data in row 1 of: Dwell."
                                  << 1 << 1;
        QTest::newRow("no repeat") << without({13}) << Ticked(false, true, true, true) << kThreePhaseAdv
                                   << "Dwell or repeat list\r\nhas no data. Run aborted.\r\nNo data in row 1 of: Repeat."
                                   << 13 << 1;
        ListTable zeros = full;
        SetPoints(zeros, 14, {"0", "0"});
        // Zero triggers are refused only with the option; without it the check accepts them and
        // sets the first point to 1, as triggerListGetsItsFirstEvent shows.
        QTest::newRow("trigger list of zeros, advanced") << zeros << Ticked(false, true, true, true) << kThreePhaseAdv
                                                         << "Trigger list has only zero entries. Please set\r\n"
                                                            "at least one trigger event. Run aborted." << 0 << 0;
        QTest::newRow("trigger list of zeros, no option: accepted") << zeros << Ticked(false, true, true, true)
                                                                    << kThreePhase << "" << 0 << 0;
        ListTable injected = full;
        // Phase B's second shape (list 9, point 2) carries a separator and a second command, and
        // the refusal points at that cell.
        injected[9][2] = ListValue::Txt("SQUARE;:outp 1");
        QTest::newRow("shape that is no plain name") << injected << Ticked(false, true, true, true) << kThreePhaseAdv
                                                     << "Waveform list of phase B holds an invalid name at point 2.\r\n"
                                                        "Run aborted." << 9 << 2;
        // Same table with phase B unticked: the name check runs only for ticked phases.
        QTest::newRow("shape check of an unticked phase skipped") << injected << Ticked(false, true, false, true)
                                                                  << kThreePhaseAdv << "" << 0 << 0;
        ListTable longName = full;
        // Thirteen letters, one past the 12 that IsPlainWaveformName accepts.
        longName[6][1] = ListValue::Txt("ABCDEFGHIJKLM");
        QTest::newRow("name of 13 characters") << longName << Ticked(false, true, false, false) << kThreePhaseAdv
                                               << "Waveform list of phase A holds an invalid name at point 1.\r\n"
                                                  "Run aborted." << 6 << 1;
    }

    void downloadChecks()
    {
        QFETCH(ListTable, table);
        QFETCH(ListRunSettings, settings);
        QFETCH(ListConfig, config);
        QFETCH(QString, refusal);
        QFETCH(int, atList);
        QFETCH(int, atPoint);
        ListCell at;
        // The refusal text is empty when the run may go ahead; where no cell is named, both fields
        // of at are expected to read 0.
        QCOMPARE(CheckListDownload(table, settings, config, &at), refusal);
        QCOMPARE(at.list, atList);
        QCOMPARE(at.point, atPoint);
    }

    // Without the option the first point of the trigger list goes out as 1.
    void triggerListGetsItsFirstEvent()
    {
        ListTable t = FullTable();
        SetPoints(t, 14, {"0", "0"});
        // The check is given t and alters it: the table held 0,0, yet the command built from it
        // afterwards reads 1,0.
        QVERIFY(CheckListDownload(t, Ticked(false, true, true, true), kThreePhase).isEmpty());
        QCOMPARE(BuildListCommand(14, t), QStringLiteral("list:ttlt 1,0"));
    }

    void plainWaveformNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        // Accepted: letters in either case, then digits and underscore, up to 12 characters; a
        // leading digit, any blank, a semicolon, 13 characters or an empty name are refused.
        QTest::newRow("built-in") << "SINUSOID" << true;
        QTest::newRow("lower case") << "square" << true;
        QTest::newRow("digits and underscore") << "W_12" << true;
        QTest::newRow("12 characters") << "ABCDEFGHIJKL" << true;
        QTest::newRow("13 characters") << "ABCDEFGHIJKLM" << false;
        QTest::newRow("leading digit") << "1WAVE" << false;
        QTest::newRow("semicolon") << "SQUARE;:outp 1" << false;
        QTest::newRow("blank") << " SQUARE" << false;
        QTest::newRow("empty") << "" << false;
    }

    void plainWaveformNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainWaveformName(name), plain);
    }

    void downloadCommands_data()
    {
        QTest::addColumn<ListRunSettings>("settings");
        QTest::addColumn<ListConfig>("config");
        QTest::addColumn<QStringList>("commands");
        // Every download starts with dwell, repeat and trigger built from FullTable, dwell with
        // four decimals; the rows differ only in what follows.
        const QStringList head{"list:dwell 0.5000,1.0000", "list:rep 0,2", "list:ttlt 1,0"};
        // Unticked frequency and phases get fix modes; the ticked phase gets list modes, its
        // voltage and slew lists, and with the option on AC its function mode and shapes.
        // inst:coup none always comes before the phases.
        QTest::newRow("three-phase, only phase B")
            << Ticked(false, false, true, false) << kThreePhaseAdv
            << head + QStringList{"freq:mode fix;:freq:slew:mode fix", "inst:coup none",
                                  "inst:nsel 1;:volt:mode fix;:volt:slew:mode fix",
                                  "inst:nsel 2;:volt:mode list;:volt:slew:mode list", "inst:nsel 2;:list:volt 120.0,0.0",
                                  "list:volt:slew 1000.0000,1000.0000", "func:mode list", "list:shap SINUSOID,square",
                                  "inst:nsel 3;:volt:mode fix;:volt:slew:mode fix"};
        // A ticked frequency sends list modes, two-decimal frequencies and four-decimal slews;
        // without the option no func:mode or shape command goes out for phase A.
        QTest::newRow("frequency, no option")
            << Ticked(true, true, false, false) << kThreePhase
            << head + QStringList{"freq:mode list;:freq:slew:mode list", "list:freq 60.00,400.00",
                                  "list:freq:slew 100.0000,100.0000", "inst:coup none",
                                  "inst:nsel 1;:volt:mode list;:volt:slew:mode list", "inst:nsel 1;:list:volt 120.0,0.0",
                                  "list:volt:slew 1000.0000,1000.0000", "inst:nsel 2;:volt:mode fix;:volt:slew:mode fix",
                                  "inst:nsel 3;:volt:mode fix;:volt:slew:mode fix"};
        // Phase B is ticked, but split-phase sends nothing for it, not even fix modes, going from
        // phase 1 straight to phase 3.
        QTest::newRow("split-phase: never phase B")
            << Ticked(false, true, true, true) << kSplitPhaseAdv
            << head + QStringList{"freq:mode fix;:freq:slew:mode fix", "inst:coup none",
                                  "inst:nsel 1;:volt:mode list;:volt:slew:mode list", "inst:nsel 1;:list:volt 120.0,0.0",
                                  "list:volt:slew 1000.0000,1000.0000", "func:mode list", "list:shap SINUSOID,square",
                                  "inst:nsel 3;:volt:mode list;:volt:slew:mode list", "inst:nsel 3;:list:volt 120.0,0.0",
                                  "list:volt:slew 1000.0000,1000.0000", "func:mode list", "list:shap SINUSOID,square"};
        // DC drops the frequency commands and a single phase drops phases B and C entirely, so all
        // four ticks yield only phase A.
        QTest::newRow("single-phase DC: no frequency, no phases B and C")
            << Ticked(true, true, true, true) << kSingleDc
            << head + QStringList{"inst:coup none", "inst:nsel 1;:volt:mode list;:volt:slew:mode list",
                                  "inst:nsel 1;:list:volt 120.0,0.0", "list:volt:slew 1000.0000,1000.0000"};
    }

    void downloadCommands()
    {
        QFETCH(ListRunSettings, settings);
        QFETCH(ListConfig, config);
        QFETCH(QStringList, commands);
        // Built from an unchanged FullTable each time, so the settings and configuration alone
        // choose the commands.
        QCOMPARE(ListDownloadCommands(FullTable(), settings, config), commands);
    }

    // In DC mode a ticked phase without shape points gets neither function mode nor shapes.
    void dcPhaseWithoutShapes()
    {
        ListTable t = FullTable();
        t[6][0] = ListValue::Num(0);
        // Indices 0 to 2 are dwell, repeat and trigger, and 3 is inst:coup none, with no frequency
        // lines on DC; 4 to 6 are phase A's three lines with no func:mode, so 7 already starts
        // phase B.
        const QStringList commands = ListDownloadCommands(t, Ticked(false, true, true, true), kThreePhaseDcAdv);
        QCOMPARE(commands.mid(4, 3), (QStringList{"inst:nsel 1;:volt:mode list;:volt:slew:mode list",
                                                  "inst:nsel 1;:list:volt 120.0,0.0", "list:volt:slew 1000.0000,1000.0000"}));
        QCOMPARE(commands.at(7), QStringLiteral("inst:nsel 2;:volt:mode list;:volt:slew:mode list"));
        // Phases B and C still have shapes, one func:mode list each.
        QCOMPARE(commands.count(QStringLiteral("func:mode list")), 2);
    }

    // ------------------------------------------------------------------------------------------
    // Trigger set-up and fixed modes
    // ------------------------------------------------------------------------------------------

    void triggerCommands_data()
    {
        QTest::addColumn<float>("firmware");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<bool>("triggerList");
        QTest::addColumn<ListRunSettings>("settings");
        QTest::addColumn<QStringList>("commands");
        // Default settings; the rows show they give auto step, count 1, an immediate source,
        // Retrig on and no start angle.
        ListRunSettings plain;
        ListRunSettings noRetrig;
        noRetrig.retrigger = false;
        // A single-step run: trigSource 2 goes out as bus, repeatText as the list count, and the
        // start angle with one decimal.
        ListRunSettings once;
        once.stepAuto = false;
        once.trigSource = 2;
        once.repeatText = "12";
        once.startAt = true;
        once.phaseAngleText = "-90";
        ListRunSettings ext;
        // trigSource 1 is sent as ext.
        ext.trigSource = 1;
        // Below firmware 0.85 the continuous-initiate command is init:cont:name tran whether
        // Retrig is set or not, as the next row shows.
        QTest::newRow("0.84, Retrig") << 0.84f << false << false << plain
                                      << QStringList{"list:step auto;:list:coun 1", "trig:tran:source imm", "init:cont:name tran",
                                                     "outp:ttlt 0;:trig:acq:sour imm", ":trig:sync:sour imm"};
        QTest::newRow("0.84, no Retrig") << 0.84f << false << false << noRetrig
                                         << QStringList{"list:step auto;:list:coun 1", "trig:tran:source imm",
                                                        "init:cont:name tran", "outp:ttlt 0;:trig:acq:sour imm",
                                                        ":trig:sync:sour imm"};
        // From 0.85 it is init:cont:seq1, with 1 for Retrig and 0 without.
        QTest::newRow("0.85, Retrig") << 0.85f << false << false << plain
                                      << QStringList{"list:step auto;:list:coun 1", "trig:tran:source imm", "init:cont:seq1 1",
                                                     "outp:ttlt 0;:trig:acq:sour imm", ":trig:sync:sour imm"};
        QTest::newRow("0.85, no Retrig, external") << 0.85f << false << false << [&] {
            ListRunSettings s = noRetrig;
            s.trigSource = 1;
            return s;
        }() << QStringList{"list:step auto;:list:coun 1", "trig:tran:source ext", "init:cont:seq1 0",
                           "outp:ttlt 0;:trig:acq:sour imm", ":trig:sync:sour imm"};
        // With the option and a trigger list an offset line is added: from 0.85 in seconds with
        // three decimals, so offsetMs 1500 gives 1.500.
        QTest::newRow("offset in seconds from 0.85") << 0.85f << true << true << ext
                                                     << QStringList{"list:step auto;:list:coun 1", "trig:tran:source ext",
                                                                    "init:cont:seq1 1", "sens:swe:offs 1.500",
                                                                    "outp:ttlt:sour list;:outp:ttlt 1;:trig:acq:sour ttlt",
                                                                    ":trig:sync:sour imm"};
        // Below 0.85 the same 1500 goes out unchanged as milliseconds.
        QTest::newRow("offset in milliseconds below") << 0.84f << true << true << plain
                                                      << QStringList{"list:step auto;:list:coun 1", "trig:tran:source imm",
                                                                     "init:cont:name tran", "sens:swe:offs 1500",
                                                                     "outp:ttlt:sour list;:outp:ttlt 1;:trig:acq:sour ttlt",
                                                                     ":trig:sync:sour imm"};
        // The trigger output is still set up from the list, but without the option no offset line
        // is sent.
        QTest::newRow("trigger list without the option: no offset")
            << 1.0f << false << true << plain
            << QStringList{"list:step auto;:list:coun 1", "trig:tran:source imm", "init:cont:seq1 1",
                           "outp:ttlt:sour list;:outp:ttlt 1;:trig:acq:sour ttlt", ":trig:sync:sour imm"};
        // startAt adds the phase angle in the same message that switches the sync source to phase.
        QTest::newRow("once, bus, start at -90") << 1.0f << false << false << once
                                                 << QStringList{"list:step once;:list:coun 12", "trig:tran:source bus",
                                                                "init:cont:seq1 1", "outp:ttlt 0;:trig:acq:sour imm",
                                                                ":trig:sync:phas -90.0;:trig:sync:sour phas"};
    }

    void triggerCommands()
    {
        QFETCH(float, firmware);
        QFETCH(bool, advanced);
        QFETCH(bool, triggerList);
        QFETCH(ListRunSettings, settings);
        QFETCH(QStringList, commands);
        ListTable t;
        // Only the trigger list's presence matters here: with points the TTL output is sourced
        // from the list and acquisition triggers on ttlt; without them the output is 0 and
        // acquisition is immediate.
        if (triggerList)
            SetPoints(t, 14, {"0", "1"});
        ListSourceFacts f;
        f.config = advanced ? kThreePhaseAdv : kThreePhase;
        f.firmware = firmware;
        // The offset that the rows expect as 1.500 or 1500, depending on firmware.
        f.offsetMs = 1500;
        QCOMPARE(ListTriggerCommands(t, settings, f), commands);
    }

    // The start angle is typed with the locale's decimal character and sent with a point.
    void startAngleUnderACommaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ListRunSettings s;
        s.startAt = true;
        // Typed with a comma under the German locale; only the last command holds the angle, and
        // it is expected as 12.5.
        s.phaseAngleText = "12,5";
        QCOMPARE(ListTriggerCommands(ListTable{}, s, ListSourceFacts{}).last(),
                 QStringLiteral(":trig:sync:phas 12.5;:trig:sync:sour phas"));
    }

    void fixedModes_data()
    {
        QTest::addColumn<ListConfig>("config");
        QTest::addColumn<QStringList>("commands");
        // Unlike a download, fix modes couple all phases with inst:coup all and set voltage
        // without inst:nsel; the frequency and function lines appear in the AC advanced row and
        // not in the DC row.
        QTest::newRow("AC, advanced") << kThreePhaseAdv
                                      << QStringList{"freq:mode fix;:freq:slew:mode fix", "inst:coup all",
                                                     "volt:mode fix;:volt:slew:mode fix", "func:mode fix"};
        QTest::newRow("DC, no option") << kSingleDc << QStringList{"inst:coup all", "volt:mode fix;:volt:slew:mode fix"};
    }

    void fixedModes()
    {
        QFETCH(ListConfig, config);
        QFETCH(QStringList, commands);
        QCOMPARE(FixedModeCommands(config), commands);
    }

    // ------------------------------------------------------------------------------------------
    // Read-back
    // ------------------------------------------------------------------------------------------

    void readSourceLists_data()
    {
        QTest::addColumn<ListConfig>("config");
        QTest::newRow("three-phase") << kThreePhaseAdv;
        QTest::newRow("split-phase") << kSplitPhaseAdv;
    }

    void readSourceLists()
    {
        QFETCH(ListConfig, config);
        UseStation(config);
        Emulator &emu = EmulatorFor(config);
        // Lists of different lengths: three points for dwell, frequency, repeat, trigger and phase
        // A, one slew for frequency and for phase A, two voltages and one shape for phase C, no
        // slew for phase C, and a list count of 7.
        emu.ask("source", "list:dwell 0.5,1,2;:list:freq 50,60,70;:list:freq:slew 10;:list:rep 1,2,3;:list:ttlt 1,0,0;"
                          ":inst:nsel 1;:list:volt 10,20,30;:list:volt:slew 5;:list:shap square,sin,csin;"
                          ":inst:nsel 3;:list:volt 7,8;:list:shap square;:list:coun 7");
        // A phase-2 voltage is loaded only when the station has a phase B.
        if (!config.splitPhase)
            emu.ask("source", "inst:nsel 2;:list:volt 200");
        // Clears the set-up messages so that only the read-back queries remain in the traffic.
        emu.clearTraffic();
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        ListTable t;
        t[7][0] = ListValue::Num(4);   // a list the source does not have keeps its table contents
        ReadSourceLists(t);
        // The list count loaded as 7 comes back through ReadRepeatCount.
        QCOMPARE(ReadRepeatCount(), QStringLiteral("7"));
        // Each read list is rebuilt into a command, which checks its values with that list's own
        // decimals.
        QCOMPARE(BuildListCommand(1, t), QStringLiteral("list:dwell 0.5000,1.0000,2.0000"));
        QCOMPARE(BuildListCommand(2, t), QStringLiteral("list:freq 50.00,60.00,70.00"));
        QCOMPARE(BuildListCommand(3, t), QStringLiteral("list:freq:slew 10.0000"));
        QCOMPARE(BuildListCommand(4, t), QStringLiteral("inst:nsel 1;:list:volt 10.0,20.0,30.0"));
        QCOMPARE(BuildListCommand(5, t), QStringLiteral("list:volt:slew 5.0000"));
        // The shapes come back in the long upper-case form of the emulator's reply, not as loaded
        // (square,sin,csin).
        QCOMPARE(BuildListCommand(6, t), QStringLiteral("list:shap SQUARE,SINUSOID,CSINUSOID"));
        QCOMPARE(BuildListCommand(10, t), QStringLiteral("inst:nsel 3;:list:volt 7.0,8.0"));
        QCOMPARE(ListPointCount(t, 11), 0);   // the source has no points: not asked for them
        QCOMPARE(BuildListCommand(12, t), QStringLiteral("list:shap SQUARE"));
        QCOMPARE(BuildListCommand(13, t), QStringLiteral("list:rep 1,2,3"));
        QCOMPARE(BuildListCommand(14, t), QStringLiteral("list:ttlt 1,0,0"));
        const QStringList traffic = Traffic(emu);
        if (config.splitPhase) {
            // Split-phase never selects phase 2, so list 7 keeps the count of 4 set before the
            // read.
            QCOMPARE(ListPointCount(t, 7), 4);
            for (const QString &m : traffic)
                QVERIFY2(!m.contains("nsel 2"), qPrintable(m));
        } else {
            QCOMPARE(BuildListCommand(7, t), QStringLiteral("inst:nsel 2;:list:volt 200.0"));
        }
        // The voltage query of a phase comes just before its slew and shape queries.
        const int c = traffic.indexOf("inst:nsel 3;:list:volt?");
        QVERIFY(c > 0);
        QCOMPARE(traffic.mid(c + 1, 4),
                 (QStringList{"list:volt:slew:points?", "list:shap:points?", "list:shap?", "list:rep:points?"}));
        // Reading starts with the dwell point count.
        QCOMPARE(traffic.first(), QStringLiteral("list:dwell:points?"));
        QCOMPARE(emu.ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void readBackInSimulation()
    {
        UseStation(kThreePhaseAdv);
        // With interface type 0 and no link connected, the read is expected to empty every list of
        // the full table and to report a repeat count of 1.
        gInterfaceType = 0;
        ListTable t = FullTable();
        ReadSourceLists(t);
        for (int k = 1; k <= kListCount; ++k)
            QCOMPARE(ListPointCount(t, k), 0);
        QCOMPARE(ReadRepeatCount(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestListSource)
#include "tst_list_source.moc"
