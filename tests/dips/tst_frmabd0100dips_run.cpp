// The switching-transient window's Start run as the engineer drives it on emulated sources:
// every row on single-, split- and three-phase sources (the phases not ticked keep their voltages
// run after run, whatever the coupling), a nominal voltage or a row's list the source refuses,
// Abort, link faults during a run and at the end of a transient, a second Start; then the relay
// buttons, the entry checks, activation, the Edit menu and closing.
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "SwitchingTransientFixture.h"
#include "link/CommandLayer.h"
#include "link/Helpers.h"
#include "platform/GraphControl.h"
#include "platform/IniFile.h"
#include "support/GridTest.h"
#include "support/MenuClick.h"
#include "support/RunFaults.h"

class TestFrmAbd0100DipsRun : public QObject, public SwitchingTransientFixture {
    Q_OBJECT

private slots:
    void init() { InitFixture(); }
    void cleanup() { CleanupFixture(); }

    // -----------------------------------------------------------------------------------------
    // The window: Start over the rows
    // -----------------------------------------------------------------------------------------

    // Start sends the nominal values of the ticked phases and reads the error queue (a refused
    // nominal voltage ends the run there), then the list modes and trigger, and runs every row;
    // a single-phase source sets phase 1 only.
    void startRunsEveryRow_data()
    {
        QTest::addColumn<QString>("phases");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QStringList>("before");
        QTest::newRow("three-phase, all") << "three" << QList<bool>{true, true, true}
                                          << QStringList{"freq 400.0", "inst:coup none;:inst:nsel 1;:volt:ac 115.0",
                                                         "inst:nsel 2;:volt:ac 115.0", "inst:nsel 3;:volt:ac 115.0",
                                                         "syst:err?", "inst:coup all", "volt:mode list;:volt:slew:mode list"};
        QTest::newRow("three-phase, B only")
            << "three" << QList<bool>{false, true, false}
            << QStringList{"freq 400.0", "inst:coup none;:inst:nsel 2;:volt:ac 115.0", "syst:err?", "inst:coup none",
                           "inst:nsel 1;:volt:mode fix;:volt:slew:mode fix",
                           "inst:nsel 2;:volt:mode list;:volt:slew:mode list",
                           "inst:nsel 3;:volt:mode fix;:volt:slew:mode fix"};
        QTest::newRow("split-phase, A and C")
            << "split" << QList<bool>{true, false, true}
            << QStringList{"freq 400.0", "inst:coup none;:inst:nsel 1;:volt:ac 115.0", "inst:nsel 3;:volt:ac 115.0",
                           "syst:err?", "inst:coup none",
                           "inst:nsel 1;:volt:mode list;:volt:slew:mode list",
                           "inst:nsel 2;:volt:mode fix;:volt:slew:mode fix",
                           "inst:nsel 3;:volt:mode list;:volt:slew:mode list"};
        QTest::newRow("single-phase") << "single" << QList<bool>{true, true, true}
                                      << QStringList{"freq 400.0", "inst:nsel 1;:volt:ac 115.0", "syst:err?", "inst:coup none",
                                                     "inst:nsel 1;:volt:mode list;:volt:slew:mode list"};
    }
    void startRunsEveryRow()
    {
        QFETCH(QString, phases);
        QFETCH(QList<bool>, ticked);
        QFETCH(QStringList, before);
        const bool three = phases != QLatin1String("single");
        UseSource(three);
        if (phases == QLatin1String("split"))
            gSourceLimits.PhaseCAngle = 180;
        Connect(three, phases == QLatin1String("split") ? QStringList{"--set", "limit.phase=180"} : QStringList{});
        Open();
        QCOMPARE(Child<QGroupBox>(form, "fraPhase")->isEnabled(), three);
        if (three)
            TickPhases(ticked[0], ticked[1], ticked[2]);
        else
            QVERIFY(!Child<QCheckBox>(form, "chkPhase_1")->isChecked() && !Child<QCheckBox>(form, "chkPhase_2")->isChecked());
        ClearTraffic();
        Click("cmdStart");
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.mid(0, before.size()), before);
        QCOMPARE(Count(traffic, ":init:seq1"), 4);
        QCOMPARE(Status(), QStringLiteral("Execution completed..."));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(!form->TestRunning());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(Child<QGroupBox>(form, "fraTestSelection")->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
        QCOMPARE(form->ReportRecord().Result, QStringLiteral("Test completed"));
        QVERIFY(!form->ReportRecord().EndTime.isEmpty());
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Runs in a row on the ticked phases only, whatever coupling the source is in: the first
    // run starts uncoupled (the window's default lists leave it so), the second after a run
    // that ended coupled, the third after "inst:coup all" sent by hand. The phases not ticked
    // keep their own voltages, and the station holds what the source holds after every run.
    void runsKeepTheUntickedPhases_data()
    {
        QTest::addColumn<QString>("phases");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QList<float>>("before");     // A, B, C as the source and station hold them
        QTest::addColumn<QList<float>>("nominal");    // the three runs' nominal voltages
        QTest::newRow("three-phase AC, A") << "three" << false << QList<bool>{true, false, false}
                                           << QList<float>{115, 112, 118} << QList<float>{105, 108, 110};
        QTest::newRow("three-phase DC, A") << "three" << true << QList<bool>{true, false, false}
                                           << QList<float>{50, 45, 55} << QList<float>{28, 30, 26};
        QTest::newRow("three-phase AC, B and C") << "three" << false << QList<bool>{false, true, true}
                                                 << QList<float>{115, 112, 118} << QList<float>{105, 108, 110};
        QTest::newRow("split-phase AC, C") << "split" << false << QList<bool>{false, false, true}
                                           << QList<float>{115, 112, 118} << QList<float>{120, 108, 110};
        QTest::newRow("single-phase AC") << "single" << false << QList<bool>{true, false, false}
                                         << QList<float>{115, 0, 0} << QList<float>{105, 108, 110};
    }
    void runsKeepTheUntickedPhases()
    {
        QFETCH(QString, phases);
        QFETCH(bool, dc);
        QFETCH(QList<bool>, ticked);
        QFETCH(QList<float>, before);
        QFETCH(QList<float>, nominal);
        const bool three = phases != QLatin1String("single");
        const bool split = phases == QLatin1String("split");
        UseSource(three, dc);
        if (split)
            gSourceLimits.PhaseCAngle = 180;
        Connect(three, split ? QStringList{"--set", "limit.phase=180"} : QStringList{});
        const int count = three ? 3 : 1;
        const QString volt = dc ? QStringLiteral("volt:dc") : QStringLiteral("volt:ac");
        // The source's own voltages, set uncoupled, and the station's view of them.
        for (int p = 1; p <= count; ++p) {
            emu->ask(QStringLiteral("source"), QStringLiteral("inst:coup none;:inst:nsel %1;:%2 %3")
                                                   .arg(p).arg(volt).arg(double(before[p - 1])));
            PhaseSettingsRec &phase = gSteadyState.Phase[std::size_t(p - 1)];
            (dc ? phase.DcVoltage : phase.Voltage) = before[p - 1];
        }
        Open();
        // Table 2 (AC) and Figure A (DC): one row each, or five short ones.
        ChooseTable(dc ? 0 : 3);
        if (three)
            TickPhases(ticked[0], ticked[1], ticked[2]);
        QList<float> expected = before;
        for (int run = 0; run < 3; ++run) {
            if (run == 2)
                emu->ask(QStringLiteral("source"), QStringLiteral("inst:coup all"));
            Enter("txtVNom", QString::number(double(nominal[run])));
            Click("cmdStart");
            QCOMPARE(Status(), QStringLiteral("Execution completed..."));
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
            for (int p = 0; p < count; ++p)
                if (ticked[p])
                    expected[p] = nominal[run];
            for (int p = 1; p <= count; ++p) {
                const QString held = emu->ask(QStringLiteral("source"), QStringLiteral("inst:nsel %1;:%2?").arg(p).arg(volt));
                const PhaseSettingsRec &phase = gSteadyState.Phase[std::size_t(p - 1)];
                const QString where = QStringLiteral("run %1, phase %2").arg(run + 1).arg(p);
                QVERIFY2(held.toDouble() == double(expected[p - 1]),
                         qPrintable(where + QStringLiteral(": source holds ") + held));
                QVERIFY2((dc ? phase.DcVoltage : phase.Voltage) == expected[p - 1], qPrintable(where));
            }
            // The window shows phase A's nominal voltage when A is run.
            if (ticked[0])
                QCOMPARE(Box("txtVNom")->text(), FormatLocaleNumber(expected[0], QStringLiteral("##0.0")));
            QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        }
    }

    // No phase ticked: only the box; nothing is sent and the window is ready again.
    void startWithoutPhase()
    {
        Connect();
        Open();
        TickPhases(false, false, false);
        ClearTraffic();
        Click("cmdStart");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("No phase selected. Execution sequence did not start.\r\n"
                                                               "Select at least one phase to perform transients on."));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QCOMPARE(Traffic(), QStringList());
        QVERIFY(!form->ReportRecord().EndTime.isEmpty());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdPrint")->isEnabled());
    }

    // An open relay asks first: Cancel sends nothing, OK closes the relay before anything else.
    void startWithRelayOpen_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(vbCancel);
        QTest::newRow("OK") << int(vbOK);
    }
    void startWithRelayOpen()
    {
        QFETCH(int, answer);
        Connect();
        gSteadyState.OutputOn = 0;
        Open();
        ChooseTable(3);
        ClearTraffic();
        MsgBoxSeam::answers().enqueue(answer);
        Click("cmdStart");
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QStringLiteral("WARNING: Output relay is not closed.")));
        QCOMPARE(MsgBoxSeam::shown()[0].style & vbOKCancel, int(vbOKCancel));
        const QStringList traffic = Traffic();
        if (answer == vbCancel) {
            QCOMPARE(traffic, QStringList());
            QCOMPARE(gSteadyState.OutputOn, 0);
        } else {
            QCOMPARE(traffic.value(0), QStringLiteral("outp 1"));
            QCOMPARE(Count(traffic, "outp 1"), 1);
            QCOMPARE(Count(traffic, ":init:seq1"), 1);
            QVERIFY(!Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
            QVERIFY(Child<QPushButton>(form, "cmdOutputOff")->isEnabled());
        }
    }

    // Abort during row 2 of 4 (from the button or the Run menu): rows 3 and 4 are skipped and
    // the report calls the run "User Abort". One that comes while the error queue is read after
    // row 2's lists (its reply 300 ms late) waits for that reply, so that its own read of the
    // queue is not taken for a source that does not answer.
    void abortDuringARun_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("transients");
        QTest::newRow("button, while polled") << false << "polled" << 2;
        QTest::newRow("Run menu, while polled") << true << "polled" << 2;
        // While row 2's lists go out: its transient never starts.
        QTest::newRow("button, before the transient") << false << "lists" << 1;
        QTest::newRow("button, while the lists are checked") << false << "read" << 1;
    }
    void abortDuringARun()
    {
        QFETCH(bool, menu);
        QFETCH(QString, when);
        QFETCH(int, transients);
        Connect();
        Open();
        const bool read = when == QLatin1String("read");
        // Asleep through row 1's transient and the read after its abort.
        if (read)
            QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 300, 1, QStringLiteral("syst:err?"), 1,
                                  QStringLiteral(":init:seq1")));
        int started = 0;
        bool row2 = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            row2 = row2 || Status() == QStringLiteral("Executing row 2");
            if (!form->TestRunning() || !row2 || started)
                return;
            const bool polled = Status().startsWith(QStringLiteral("Transient in progress"));
            if (polled != (when == QLatin1String("polled")) || (read && !QueryUnderWay()))
                return;
            ++started;
            if (menu)
                form->findChild<QAction *>(QStringLiteral("mnuRStop"))->trigger();
            else
                Click("cmdAbort");
        });
        poll.start(1);
        Click("cmdStart");
        poll.stop();
        QCOMPARE(started, 1);
        if (read)
            QCOMPARE(emu->faultsFired(), 1);
        const QStringList traffic = Traffic();
        QCOMPARE(Count(traffic, ":init:seq1"), transients);
        QCOMPARE(Status(), QStringLiteral("Execution completed..."));
        QCOMPARE(form->ReportRecord().Result, QStringLiteral("User Abort"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(!form->AbortRequested());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // A late, garbage or dropped reply to the status poll during a run: the run ends within a
    // bound and the window can start again; a lost link says so.
    void linkFaultsDuringARun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::newRow("late") << "delay" << 300;
        QTest::newRow("garbage") << "garbage" << 0;
        QTest::newRow("dropped") << "close" << 0;
    }
    void linkFaultsDuringARun()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        Connect();
        Open();
        QVERIFY(emu->setFault(QStringLiteral("tcp"), kind, value, 1, QStringLiteral("trig:stat?")));
        QElapsedTimer t;
        t.start();
        Click("cmdStart");
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!form->TestRunning());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(Child<QGroupBox>(form, "fraTestSelection")->isEnabled());
        if (kind == QLatin1String("close")) {
            bool said = false;
            for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
                said = said || box.prompt.startsWith(QStringLiteral("The connection to the AC source was lost ("));
            QVERIFY(said);
        } else {
            QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
            QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        }
    }

    // The source fails once the run polls a transient: the link dropped, replies dropped,
    // garbage replies, or one reply 3 s late. A late reply is waited for; the others end the
    // run, which sends "abort", says why and is not recorded as completed. (Closing mid-run and a
    // second Start: closingDuringARun, startDuringARunIsRefused.)
    void runFaults_data() { AddRunFaultRows(); }
    void runFaults()
    {
        QFETCH(int, fault);
        const bool late = RunFault(fault) == RunFault::Late;
        Connect();
        UseLanLinkOf(*emu);
        Open();
        // The first poll of the first transient.
        const FaultyRun run = RunWithFault(*emu, RunFault(fault), {QStringLiteral("trig:stat?"), QStringLiteral(":init:seq1")},
                                           form, [&] { Click("cmdStart"); }, [&] { return !form->TestRunning(); }, 30,
                                           [&] { Click("cmdAbort"); });
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        const SwitchingReportRec &record = form->ReportRecord();
        if (late) {
            QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
            QCOMPARE(Status(), QStringLiteral("Execution completed..."));
            QCOMPARE(record.Result, QStringLiteral("Test completed"));
            QVERIFY(MsgBoxSeam::shown().isEmpty());
            return;
        }
        const QString why = RunFaultReason(RunFault(fault));
        QCOMPARE(Count(Traffic(), ":init:seq1"), 1);
        QCOMPARE(Status(), why);
        QCOMPARE(record.Result, RunFault(fault) == RunFault::Dropped ? QStringLiteral("Not completed: source link lost")
                                                                   : QStringLiteral("Not completed: source stopped answering"));
        QCOMPARE(record.EndTime, QStringLiteral("NONE"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), why + QStringLiteral("\r\nTransient run ended.") + kAbortToldText);
    }

    // The end of the first transient ("abort" and the error-queue read after it) meets the link
    // closed once (made again, the abort sent again, the run goes on to completion), closed for
    // good (the run stops and says that the source could not be put back), or an error queue
    // answered with garbage (named; the run does not complete).
    void runEndFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QString>("result");
        QTest::newRow("link closed once") << "close once" << true << "Test completed";
        QTest::newRow("link closed for good") << "close for good" << false << "Not completed: source link lost";
        QTest::newRow("error queue garbage") << "garbage" << false << "Not completed: source error queue unread";
    }
    void runEndFaults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, completes);
        QFETCH(QString, result);
        Connect();
        UseLanLinkOf(*emu);
        Open();
        ClearTraffic();
        const QString tcp = QStringLiteral("tcp");
        const QString first = QStringLiteral(":init:seq1");
        // Armed before Start, asleep until the first transient has started.
        if (fault == QLatin1String("close once"))
            QVERIFY(emu->setFault(tcp, QStringLiteral("close"), 0, 1, QStringLiteral("abort"), 0, first));
        else if (fault == QLatin1String("close for good"))
            QVERIFY(emu->setFault(tcp, QStringLiteral("close"), 0, 0, QString(), 0, first, QStringLiteral("abort")));
        else
            QVERIFY(emu->setFault(tcp, QStringLiteral("garbage"), 0, 0, QStringLiteral("syst:err?"), 0, first));
        Click("cmdStart");
        QVERIFY2(emu->faultsFired() > 0, "the run never met its fault");
        QVERIFY(!form->TestRunning());
        const QStringList traffic = Traffic();
        const SwitchingReportRec &record = form->ReportRecord();
        QCOMPARE(record.Result, result);
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        if (completes) {
            // The abort the link dropped went again over the new link, then the queue was read.
            const int at = int(traffic.indexOf(QStringLiteral("abort")));
            QCOMPARE(traffic.mid(at, 3), (QStringList{"abort", "abort", "syst:err?"}));
            QCOMPARE(Count(traffic, ":init:seq1"), 4);
            QCOMPARE(Status(), QStringLiteral("Execution completed..."));
            QVERIFY(record.EndTime != QLatin1String("NONE"));
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
            return;
        }
        QCOMPARE(Count(traffic, ":init:seq1"), 1);
        QCOMPARE(record.EndTime, QStringLiteral("NONE"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString box = MsgBoxSeam::shown()[0].prompt;
        QVERIFY2(box.startsWith(fault == QLatin1String("garbage") ? kErrorQueueUnreadText
                                                                  : QStringLiteral("The connection to the AC source was lost (IP# 127.0.0.1).")),
                 qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral(" The source could not be put back: check it before the next run.")),
                 qPrintable(box));
        QCOMPARE(Status(), box);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
    }

    // The source refuses what a run sends. The station on the 300 V range, the source on 150 V,
    // Unom 200: the nominal voltage is refused and the run ends before any list mode or
    // transient; the station holds the 115 V the source kept. A delay beyond the source's longest
    // dwell refuses row 1's lists. A source that slews at most 20000 V/s refuses row 2 of Figure A
    // (10, 5 and 5 ms: 115 V / 5 ms = 23000 V/s) after row 1 (10, 1, 1: every slew "max") ran.
    // An error queue answered with garbage after row 2's lists cannot say whether they were
    // taken. Either way the error-queue read right after the row's lists finds it: that row's
    // transient never starts (the source would run the list it still holds, after the window's
    // load a 0 V one), no later row runs, the run is not completed, its status and one box say
    // why, and the source is back in fixed mode on every phase.
    void refusedBySource_data()
    {
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QString>("nominal");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("row2Refused");    // Figure A, a source slewing at most 20000 V/s
        QTest::addColumn<bool>("garbage");        // row 2's error-queue read answered with garbage
        QTest::addColumn<int>("rowsSent");        // rows whose lists went out
        QTest::addColumn<QString>("result");
        const QString nominal = QStringLiteral("Not completed: source refused the nominal values");
        const QString list = QStringLiteral("Not completed: source error");
        QTest::newRow("nominal, every phase") << QList<bool>{true, true, true} << "200" << "1" << false << false << 0 << nominal;
        QTest::newRow("nominal, phase B") << QList<bool>{false, true, false} << "200" << "1" << false << false << 0 << nominal;
        QTest::newRow("row 1's list, every phase") << QList<bool>{true, true, true} << "115" << "100000" << false << false
                                                   << 1 << list;
        QTest::newRow("row 2's list, A and C") << QList<bool>{true, false, true} << "115" << "1" << true << false << 2 << list;
        QTest::newRow("row 2's error queue unread") << QList<bool>{true, true, true} << "115" << "1" << false << true << 2
                                                    << "Not completed: source error queue unread";
    }
    void refusedBySource()
    {
        QFETCH(QList<bool>, ticked);
        QFETCH(QString, nominal);
        QFETCH(QString, delay);
        QFETCH(bool, row2Refused);
        QFETCH(bool, garbage);
        QFETCH(int, rowsSent);
        QFETCH(QString, result);
        Connect(true, row2Refused ? QStringList{"--set", "limit.volt.slew.max=20000"} : QStringList{});
        // The source holds 115 V on its 150 V range, as the station believes; the station's
        // range is the 300 V one.
        for (int p = 1; p <= 3; ++p)
            emu->ask(QStringLiteral("source"), QStringLiteral("inst:coup none;:inst:nsel %1;:volt:ac 115").arg(p));
        gSteadyState.VoltageRange = 1;
        Open();
        TickPhases(ticked[0], ticked[1], ticked[2]);
        Enter("txtVNom", nominal);
        QCOMPARE(Box("txtVNom")->text(), nominal + QStringLiteral(".0"));
        Enter("txtUserDelay", delay);
        if (row2Refused) {
            ChooseTable(0);
            SetRow(1, 10, 1, 1);
            SetRow(2, 10, 5, 5);
        }
        ClearTraffic();
        // Asleep through row 1's transient and the read after its abort.
        if (garbage)
            QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 1, QStringLiteral("syst:err?"), 1,
                                  QStringLiteral(":init:seq1")));
        Click("cmdStart");
        if (garbage)
            QCOMPARE(emu->faultsFired(), 1);
        const QStringList traffic = Traffic();
        QCOMPARE(Count(traffic, "inst:coup all;:list:rep 0;:list:ttlt 1"), rowsSent);
        QCOMPARE(Count(traffic, ":init:seq1"), qMax(rowsSent - 1, 0));
        QCOMPARE(traffic.filter(QStringLiteral("volt:mode list;:volt:slew:mode list")).isEmpty(), rowsSent == 0);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString box = MsgBoxSeam::shown()[0].prompt;
        if (rowsSent == 0) {
            QVERIFY2(box.startsWith(QStringLiteral("Source Error: \r\n-222,")), qPrintable(box));
            QVERIFY2(box.endsWith(QStringLiteral("\r\nExecution sequence did not start.")), qPrintable(box));
        } else {
            if (garbage)
                QVERIFY2(box.startsWith(QStringLiteral("Source Error: \r\n\r\n") + kErrorQueueUnreadText), qPrintable(box));
            else
                QCOMPARE(box, QStringLiteral("Source Error: \r\n\r\n-222,\"Data out of range\""));
            // After the refused row's last list: its error-queue read (an error, then "no error";
            // or the garbage), no trigger, and the fixed modes with their own read.
            QStringList tail{"syst:err?"};
            if (!garbage)
                tail << "syst:err?";
            tail << "freq:mode fix;:freq:slew:mode fix" << "inst:coup all" << "volt:mode fix;:volt:slew:mode fix"
                 << "func:mode fix" << "syst:err?";
            QCOMPARE(traffic.mid(traffic.lastIndexOf(QStringLiteral("freq:mode fix")) + 1), tail);
        }
        QCOMPARE(Status(), box);
        QCOMPARE(form->ReportRecord().Result, result);
        QCOMPARE(form->ReportRecord().EndTime, QStringLiteral("NONE"));
        QVERIFY(!form->TestRunning());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(gSteadyState.Frequency, 400.0f);
        QCOMPARE(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"));
        for (int p = 1; p <= 3; ++p) {
            const QString phase = QStringLiteral("inst:nsel %1;:").arg(p);
            QCOMPARE(gSteadyState.Phase[std::size_t(p - 1)].Voltage, 115.0f);
            QCOMPARE(SourceState(*emu, phase + QStringLiteral("volt:ac?")).toDouble(), 115.0);
            QCOMPARE(SourceState(*emu, phase + QStringLiteral("volt:mode?")).toUpper(), QStringLiteral("FIX"));
        }
        QCOMPARE(SourceState(*emu, QStringLiteral("freq:mode?")).toUpper(), QStringLiteral("FIX"));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // A second Start while a run goes (Start is enabled between the transients) is refused.
    void startDuringARunIsRefused()
    {
        Connect();
        Open();
        bool tried = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (tried || !form->TestRunning() || !Child<QPushButton>(form, "cmdStart")->isEnabled())
                return;
            tried = true;
            form->cmdStart_Click();
        });
        poll.start(1);
        Click("cmdStart");
        poll.stop();
        QVERIFY(tried);
        QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
    }

    // -----------------------------------------------------------------------------------------
    // The window: relay, entries, activation, Edit menu, closing
    // -----------------------------------------------------------------------------------------

    void outputRelayButtons()
    {
        Connect();
        Open();
        QVERIFY(!Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
        ClearTraffic();
        Click("cmdOutputOff");
        QCOMPARE(gSteadyState.OutputOn, 0);
        QVERIFY(Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdOutputOff")->isEnabled());
        Click("cmdOutputOn");
        QCOMPARE(Traffic(), (QStringList{"outp 0", "outp 1"}));
        QCOMPARE(gSteadyState.OutputOn, 1);

        // During a run it asks; No leaves the relay and the run alone.
        bool asked = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (asked || !form->TestRunning())
                return;
            asked = true;
            MsgBoxSeam::answers().enqueue(vbNo);
            form->cmdOutputOff_Click();
        });
        poll.start(5);
        ClearTraffic();
        Click("cmdStart");
        poll.stop();
        QVERIFY(asked);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QStringLiteral("WARNING: Test is in progress.")));
        QCOMPARE(Count(Traffic(), "outp 0"), 0);
        QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
    }

    void nominalVoltageEntry_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("AC 120") << false << "120" << "120.0" << false;
        QTest::newRow("AC 150.1") << false << "150.1" << "115.0" << true;
        QTest::newRow("AC text") << false << "1;:outp 0" << "115.0" << true;
        QTest::newRow("DC -150") << true << "-150" << "-150.0" << false;
        QTest::newRow("DC 150.1") << true << "150.1" << "50.0" << true;
    }
    void nominalVoltageEntry()
    {
        QFETCH(bool, dc);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        UseSource(true, dc);
        Open();
        Enter("txtVNom", typed);
        QCOMPARE(Box("txtVNom")->text(), shown);
        QCOMPARE(MsgBoxSeam::shown().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                     QStringLiteral("User data entry out of range or invalid.\r\nNo change in settings made."));
        } else {
            const auto range = Child<GraphControl>(form, "pegoGraphic")->YRange(GraphControl::LeftAxis);
            QCOMPARE(range.upper, double(std::fabs(1.1f * ParseSingle(shown))));
        }
    }

    // Frequency bounds are accepted; a refusal restores the frequency shown at activation.
    // Leaving the box (Tab) checks it as Enter does.
    void frequencyAndDelayEntries()
    {
        Open();
        Enter("txtFNom", "45");
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("45.0"));
        Enter("txtFNom", "1000");
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("1000.0"));
        gDisplayEntryErrors = 0;
        Enter("txtFNom", "1000.5");
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("1000.0"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        const QStringList delays[] = {{"0", "0.001"}, {"abc", "0.001"}, {"-3", "0.001"}, {"2.5", "2.500"}};
        for (const QStringList &d : delays) {
            TypeText(Box("txtUserDelay"), d[0]);
            QTest::keyClick(Box("txtUserDelay"), Qt::Key_Tab);
            QCOMPARE(Box("txtUserDelay")->text(), d[1]);
        }
        // The repeat box takes whole counts of 1 or more only.
        Enter("txtRepeat", "4");
        QCOMPARE(form->RepeatCount(), 4);
        Enter("txtRepeat", "2;:outp 0");
        QCOMPARE(Box("txtRepeat")->text(), QStringLiteral("4"));
    }

    // Table 2 chosen, the source switched to DC, the window activated again: Table 1.1 takes
    // over and Table 2 is disabled; the frequency box shows "DC".
    void activationFollowsTheMode()
    {
        Open();
        QVERIFY(!Child<QRadioButton>(form, "optTestTable_2")->isEnabled());
        ChooseTable(3);
        UseSource(true, true);
        auto *other = new QWidget;
        other->setObjectName(QStringLiteral("frmOther"));
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(Child<QRadioButton>(form, "optTestTable_1")->isChecked());
        QVERIFY(!Child<QRadioButton>(form, "optTestTable_3")->isEnabled());
        QVERIFY(Child<QRadioButton>(form, "optTestTable_2")->isEnabled());
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("DC"));
        QVERIFY(!Box("txtFNom")->isEnabled());
        QCOMPARE(Child<QLabel>(form, "lblDim_0")->text(), QStringLiteral("Vdc"));
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("50.0"));
        QCOMPARE(Grid()->MaxRows(), 4);
    }

    // Copy, Cut and Paste from the Edit menu keep the grid's row count.
    void editMenuMovesRows()
    {
        Open();
        ClickWindowMenuEntry(form, QStringLiteral("mnuEPaste"));     // before any Copy: an empty row
        QCOMPARE(Row(1), QStringLiteral("  "));
        QCOMPARE(Row(2), QStringLiteral("10 1 1"));
        QCOMPARE(Grid()->MaxRows(), 4);
        QVERIFY(form->DataChanged());
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(*Grid(), 2, 3));
        QCOMPARE(form->PreviewRow(), 3);
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row 3"));
        ClickWindowMenuEntry(form, QStringLiteral("mnuECut"));
        QCOMPARE(Row(3), QStringLiteral("10 5 1"));
        QCOMPARE(Row(4), QStringLiteral("  "));
        Grid()->SetActiveCell(1, 1);
        ClickWindowMenuEntry(form, QStringLiteral("mnuEPaste"));
        QCOMPARE(Row(1), QStringLiteral("10 1 10"));
        QCOMPARE(Row(2), QStringLiteral("  "));
        QCOMPARE(Grid()->MaxRows(), 4);
    }

    // Editing a cell marks the data changed and previews its row; closing then asks to save,
    // and always sends "abort" first and the fixed modes last.
    void closingWithChanges()
    {
        Connect();
        Open();
        TypeIntoCell(*Grid(), 1, 2, QStringLiteral("30"));
        QVERIFY(form->DataChanged());
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row 2"));
        ClearTraffic();
        MsgBoxSeam::answers().enqueue(vbYes);
        const QString path = TestFile(QStringLiteral("closed.ABD0100_1_8"));
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFExit"));
        QTRY_VERIFY(!form);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QStringLiteral("You made changes to data table.")));
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown()[0].title, QStringLiteral("Save User Test File..."));
        QCOMPARE(ReadIniInt(path, QStringLiteral("Row2"), QStringLiteral("Time1"), 0), 30);
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.value(0), QStringLiteral("abort"));
        QCOMPARE(traffic.mid(traffic.size() - 4), (QStringList{"freq:mode fix;:freq:slew:mode fix", "inst:coup all",
                                                                "volt:mode fix;:volt:slew:mode fix", "func:mode fix"}));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Closing the window while a transient is polled: the run ends without touching it, the
    // source gets "abort" and its fixed modes, and nothing hangs.
    void closingDuringARun()
    {
        Connect();
        Open();
        bool closed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (closed || !form || !Status().startsWith(QStringLiteral("Transient in progress")))
                return;
            closed = true;
            form->close();
        });
        poll.start(1);
        QElapsedTimer t;
        t.start();
        form->cmdStart_Click();
        poll.stop();
        QVERIFY(closed);
        QVERIFY(t.elapsed() < 20000);
        QTRY_VERIFY(!form);
        const QStringList traffic = Traffic();
        QVERIFY(traffic.contains(QStringLiteral("abort")));
        QCOMPARE(traffic.last(), QStringLiteral("func:mode fix"));
        QCOMPARE(Count(traffic, ":init:seq1"), 1);
    }
};

QTEST_MAIN(TestFrmAbd0100DipsRun)
#include "tst_frmabd0100dips_run.moc"
