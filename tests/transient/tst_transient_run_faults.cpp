// The runs of the transient windows (direct list, event rows, sequencer, macros)
// against a source that fails at a query the run repeats: the link dropped, replies dropped, garbage
// replies, one reply 3 s late; and the engineer who closes the window mid-run or starts it
// twice. Each row checks what the run recorded and said, the seconds to its end and the state the
// source was left in, read past the link.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "../link/SourceTestLink.h"
#include "DirectListWindow.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/MenuClick.h"
#include "support/RunFaults.h"
#include "transient/EventRows.h"
#include "transient/Globals.h"
#include "transient/MacroWindow.h"
#include "transient/SequenceSheet.h"
#include "transient/SequencerWindow.h"
#include "transient/TransientControlWindow.h"
#include "transient/TransientListFile.h"
#include "transient/TransientListWindow.h"

namespace {

constexpr double kBoundSeconds = 30;

enum class RunCase { Fault, Close, StartTwice };

void AddRows(bool close = true)
{
    QTest::addColumn<int>("runCase");
    QTest::addColumn<int>("fault");
    for (RunFault fault : AllRunFaults())
        QTest::newRow(RunFaultName(fault)) << int(RunCase::Fault) << int(fault);
    if (close)
        QTest::newRow("closed mid-run") << int(RunCase::Close) << 0;
    QTest::newRow("started twice") << int(RunCase::StartTwice) << 0;
}

QString StatusOf(QWidget *w)
{
    return Child<QStatusBar>(w, "StatusBar1")->currentMessage();
}

void SetPoints(int k, const QStringList &points)
{
    gDirectLists[k][0] = ListValue::Num(points.size());
    for (int p = 1; p <= points.size(); ++p)
        gDirectLists[k][p] = ListValue::Txt(points[p - 1]);
}

// How a list run ended: as completed after a late reply, else with the reason in the status bar
// and in a box that ends with ended and the abort that went out.
void VerifyListRunEnd(QWidget *form, RunFault fault, const QString &completed, const QString &ended)
{
    if (fault == RunFault::Late) {
        QCOMPARE(StatusOf(form), completed);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        return;
    }
    QCOMPARE(StatusOf(form), RunFaultReason(fault));
    QCOMPARE(MsgBoxSeam::lastPrompt(), RunFaultReason(fault) + ended + kAbortToldText);
}

// The faults a run's end meets: the link closed at its first command, once (the run makes it
// again) or every time, or garbage for the error-queue read that follows its last command.
void AddEndRows()
{
    QTest::addColumn<QString>("fault");
    for (const char *fault : {"close once", "close always", "garbage"})
        QTest::newRow(fault) << QString::fromLatin1(fault);
}

const QString kNotPutBack = QStringLiteral(" The source could not be put back: check it before the next run.");
// What ReadErrorQueue says of the emulator's garbage reply (bytes FF FE, "#?garbage", 7F).
const QString kQueueUnread =
    QStringLiteral("The AC source's error queue could not be read (IP# 127.0.0.1): it answered \"??#?garbage?\".");

// What a run said once its end met fault: completed, without a box, when the link was made again;
// otherwise status and its one box name why and that the source could not be put back.
void VerifyEndOutcome(const QString &fault, const QString &status, const QString &completed)
{
    if (fault == QLatin1String("close once")) {
        QCOMPARE(status, completed);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        return;
    }
    const QString why = fault == QLatin1String("garbage") ? kQueueUnread : RunFaultReason(RunFault::Dropped);
    QCOMPARE(status, why + kNotPutBack);
    QCOMPARE(MsgBoxSeam::shown().size(), 1);
    QCOMPARE(MsgBoxSeam::lastPrompt(), why + kNotPutBack);
}

TransientRow Row(const char *type, const char *time, const char *volt = "")
{
    return TransientRow{QString::fromUtf8(type), QString::fromUtf8(time), QString::fromUtf8(volt), QString(),
                        QString(), QString(), QString()};
}

} // namespace

class TestTransientRunFaults : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Emulator> emu;

    // The emulated single-phase source over the LAN, lists running at their real pace.
    void Connect(const QStringList &args = {})
    {
        emu = std::make_unique<Emulator>(QStringList{"--options", "ADV"} + args);
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
        QVERIFY(ConnectSourceLink(*emu, IF_LAN));
        UseLanLinkOf(*emu);
        emu->clearTraffic();
    }
    bool SourceBusy() { return emu->ask(QStringLiteral("source"), QStringLiteral("trig:stat?")) == QLatin1String("BUSY"); }
    QStringList Traffic() { return SettledTraffic(*emu, IF_LAN); }

    // Arms fault (a row of AddEndRows) where a run's end meets it: the link closed at the end's
    // first command, first, or garbage for the error-queue read after its last command, last.
    std::function<bool()> EndFault(const QString &fault, const FaultPlace &first, const QString &last)
    {
        return [this, fault, first, last] {
            if (fault == QLatin1String("garbage"))
                return emu->setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 1, QStringLiteral("syst:err?"), 0,
                                     last);
            return ArmEndClosed(*emu, first, fault == QLatin1String("close always"));
        };
    }

    // The direct list editor on a three-phase source with the lists of phase B: two points of
    // 2 s, a list of 4 s (on the source, times listScale), repeated repeat times.
    void OpenDirectList(QPointer<TransientControlWindow> &form, int repeat, const QString &listScale = QStringLiteral("1"))
    {
        Connect({"--model", "18000Zr-3", "--options", "NOUT,ADV", "--phase-mode", "3", "--set", "phase.count=3",
                 "--firmware", "REV1.00", "--set", "transient.scale=" + listScale});
        gSteadyState.ThreePhase = 1;
        gSourceLimits.PhaseCAngle = 120;
        SetPoints(1, {"2", "2"});
        SetPoints(13, {"0", "1"});
        SetPoints(7, {"120", "100"});
        SetPoints(8, {"1000", "1000"});
        SetPoints(9, {"SINUSOID", "SQUARE"});
        OpenDirectListEditor(form);
        for (int i = 0; i < 4; ++i)
            Child<QCheckBox>(form, QStringLiteral("chkSelect_%1").arg(i))->setChecked(i == 2);
        Child<QLineEdit>(form, "txtRepeat")->setText(QString::number(repeat));
        emu->clearTraffic();
    }

    // The event-row window: five events of 1 s, 5 s a pass (on the source, times listScale), run
    // runCount times.
    void OpenEventRows(QPointer<TransientListWindow> &form, int runCount, const QString &listScale = QStringLiteral("1"))
    {
        Connect({"--set", "transient.scale=" + listScale});
        TransientListSettings s;
        s.runCount = runCount;
        const QList<TransientRow> rows = {Row("V Step", "1", "100"), Row("V Sweep", "1", "120"), Row("Delay", "1"),
                                          Row("V Step", "1", "110"), Row("Delay", "1"), Row("Empty", "")};
        const QString path = dir.filePath(QStringLiteral("run.tls"));
        QString error;
        QVERIFY2(SaveTransientListFile(path, s, rows, error), qPrintable(error));
        form = new TransientListWindow;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->LoadTransientList(path);
        emu->clearTraffic();
    }

    // The sequencer on a third-family source (2 s for a reading): three steps of 1 s without
    // limits, saved in folder, with "Save data", "Output OFF" and, as loop says, "Run in loop
    // mode" ticked.
    void OpenSequencer(QPointer<SequencerWindow> &form, const QTemporaryDir &folder, bool loop)
    {
        gModelIndex = 14;
        Connect({"--set", "load.ohms=23"});
        form = new SequencerWindow;
        form->show();
        SpreadGrid &sheet = *form->Sheet();
        for (int step = 1; step <= 3; ++step) {
            const int r = StepRow(step);
            sheet.SetText(SEQ_FREQ, r, QStringLiteral("60"));
            sheet.SetText(SEQ_VOLT, r, QStringLiteral("115"));
            sheet.SetText(SEQ_CURR, r, QStringLiteral("5"));
            sheet.SetText(SEQ_DWELL, r, QStringLiteral("1"));
        }
        FileDialogSeam::answers().enqueue(folder.filePath(QStringLiteral("faults.seq")));
        ClickWindowMenuEntry(form, QStringLiteral("mnuFSAs"));
        for (int option : {2, 3, 4})
            Child<QCheckBox>(form, QStringLiteral("chkTestOption_%1").arg(option))->setChecked(option != 4 || loop);
    }

    // A click on start with fault armed at place; the button stop ends a run that outlives its
    // bound. The run is over when the window no longer runs.
    template <class W>
    FaultyRun ClickWithFault(W *form, QPushButton *start, const char *stop, RunFault fault, const FaultPlace &place)
    {
        return ClickWithFault(form, start, stop, [&] { return ArmRunFault(*emu, fault, place); });
    }
    // The same with the fault armed by arm.
    template <class W>
    FaultyRun ClickWithFault(W *form, QPushButton *start, const char *stop, const std::function<bool()> &arm)
    {
        return RunWithFault(*emu, arm, form, [start] { QTest::mouseClick(start, Qt::LeftButton); },
                            [form] { return !form->Running(); }, kBoundSeconds,
                            [form, stop] { QTest::mouseClick(Child<QPushButton>(form, stop), Qt::LeftButton); });
    }

private slots:
    void init()
    {
        ResetSourceTestLinks();
        ResetTransientGlobals();
        ResetMeasureGlobals();
        ResetPlatformGlobals();
        ClockSeam::reset();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        gWaitTimeScale = 0.05;
        gModelIndex = 13;
        gSourceLimits.HighRangeVolts = 270;
        gSourceLimits.LowRangeVolts = 135;
        gSourceLimits.MinFrequency = 45;
        gSourceLimits.MaxFrequency = 1000;
        gSteadyState.ThreePhase = 0;
        gSteadyState.DcMode = 0;
        gSteadyState.Frequency = 60;
        gSteadyState.OutputOn = 1;
        gSteadyState.Phase[0].CurrentLimit = 10;
        gOptions[OPT_ADV] = 1;
        gFirmwareRevision = 1.0f;
        gRelayHoldOffMs = 20;
    }
    void cleanup()
    {
        DeleteTopLevelWindows();
        emu.reset();
        ResetSourceTestLinks();
    }

    // ---- The direct list editor: "trig:stat?" polled until IDLE ----------------------------

    void directList_data() { AddRows(); }
    void directList()
    {
        QFETCH(int, runCase);
        QFETCH(int, fault);
        const bool late = RunCase(runCase) == RunCase::Fault && RunFault(fault) == RunFault::Late;
        // Repeated 50 times unless the late reply must see the list end by itself.
        QPointer<TransientControlWindow> form;
        OpenDirectList(form, late ? 1 : 50);
        auto *start = Child<QPushButton>(form, "cmdStart");
        auto *menuRun = form->findChild<QAction *>(QStringLiteral("mnuTRun"));

        if (RunCase(runCase) != RunCase::Fault) {
            bool startable = true;
            WhenBusy(form, [&] { return SourceBusy(); }, [&] {
                if (RunCase(runCase) == RunCase::Close) {
                    form->close();
                    return;
                }
                startable = start->isEnabled() || menuRun->isEnabled();
                QTest::mouseClick(start, Qt::LeftButton);
                menuRun->trigger();
                QTest::mouseClick(Child<QPushButton>(form, "cmdStop"), Qt::LeftButton);
            });
            QTest::mouseClick(start, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(form.isNull() || !form->Running(), 20000);
            QCOMPARE(Traffic().count(QStringLiteral(":init:seq1")), 1);
            QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
            if (RunCase(runCase) == RunCase::Close)
                QVERIFY(form.isNull() || !form->isVisible());
            else
                QVERIFY(!startable && start->isEnabled());
            return;
        }

        const FaultyRun run = ClickWithFault(form.data(), start, "cmdStop", RunFault(fault),
                                             {QStringLiteral("trig:stat?"), QStringLiteral(":init:seq1")});
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        QVERIFY(start->isEnabled());
        VerifyListRunEnd(form, RunFault(fault), QStringLiteral("Transient execution completed."),
                         QStringLiteral("\r\nTransient run ended."));
    }

    // The list has ended by itself when the run's end, its abort, meets the fault: over a link
    // made again the abort goes again and its error-queue read confirms it; otherwise the run
    // says that it could not put the source back.
    void directListEnd_data() { AddEndRows(); }
    void directListEnd()
    {
        QFETCH(QString, fault);
        QPointer<TransientControlWindow> form;
        OpenDirectList(form, 1, QStringLiteral("0.25"));
        if (QTest::currentTestFailed())
            return;
        const FaultyRun run =
            ClickWithFault(form.data(), Child<QPushButton>(form, "cmdStart"), "cmdStop",
                           EndFault(fault, {QStringLiteral("abort"), QStringLiteral(":init:seq1")}, QStringLiteral("abort")));
        QVERIFY2(run.injected, "the run's end never met its fault");
        QVERIFY2(run.ended, "the run did not end within its bound");
        VerifyEndOutcome(fault, StatusOf(form), QStringLiteral("Transient execution completed."));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        if (fault == QLatin1String("close once")) {
            // The abort went again over the link made again, and the source answered after it.
            const QStringList traffic = Traffic();
            const QStringList end = traffic.mid(traffic.indexOf(QStringLiteral(":init:seq1")));
            QCOMPARE(end.count(QStringLiteral("abort")), 2);
            QCOMPARE(end.mid(end.size() - 2), (QStringList{"abort", "syst:err?"}));
        }
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
    }

    // ---- The event-row window: "TRIG:STAT?" polled until IDLE, then fixed modes -----------

    void eventRows_data() { AddRows(); }
    void eventRows()
    {
        QFETCH(int, runCase);
        QFETCH(int, fault);
        const bool late = RunCase(runCase) == RunCase::Fault && RunFault(fault) == RunFault::Late;
        // Run 8 times (once for the late reply, which must see the list end by itself).
        QPointer<TransientListWindow> form;
        OpenEventRows(form, late ? 1 : 8);
        auto *start = Child<QPushButton>(form, "cmdStart");
        const QString fixed = QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;:FUNC:MODE FIX;:INST:NSEL 1;"
                                             ":VOLT:MODE FIX;:VOLT:SLEW:MODE FIX");

        if (RunCase(runCase) != RunCase::Fault) {
            bool startable = true;
            bool refused = false;
            WhenBusy(form, [&] { return SourceBusy(); }, [&] {
                if (RunCase(runCase) == RunCase::Close) {
                    // The window refuses to close during a run and says so; Stop then ends it.
                    form->close();
                    refused = form->isVisible() && !MsgBoxSeam::shown().isEmpty();
                } else {
                    startable = start->isEnabled();
                    QTest::mouseClick(start, Qt::LeftButton);
                }
                QTest::mouseClick(Child<QPushButton>(form, "cmdStop"), Qt::LeftButton);
            });
            QTest::mouseClick(start, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 20000);
            QCOMPARE(Traffic().count(QStringLiteral(":init")), 1);
            QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
            QVERIFY(Traffic().contains(fixed));
            if (RunCase(runCase) == RunCase::Close)
                QVERIFY(refused);
            else
                QVERIFY(!startable && start->isEnabled());
            return;
        }

        const FaultyRun run = ClickWithFault(form.data(), start, "cmdStop", RunFault(fault),
                                             {QStringLiteral("TRIG:STAT?"), QStringLiteral(":init")});
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), QStringLiteral("FIX"), kSourceSettlesMs);
        VerifyListRunEnd(form, RunFault(fault), QStringLiteral("Transient execution completed"),
                         QStringLiteral("\r\nThe transient run ended."));
    }

    // The list has ended by itself when the run's end, its fixed modes and trigger output, meets
    // the fault: over a link made again they go again, so that the source reads back fixed with
    // its trigger output off; otherwise the run says it could not put the source back. An error
    // queue that answers garbage during the run is named: the run does not complete.
    void eventRowsEnd_data()
    {
        AddEndRows();
        QTest::newRow("garbage during the run") << QStringLiteral("garbage during the run");
    }
    void eventRowsEnd()
    {
        QFETCH(QString, fault);
        QPointer<TransientListWindow> form;
        OpenEventRows(form, 1, QStringLiteral("0.25"));
        if (QTest::currentTestFailed())
            return;
        const bool duringRun = fault == QLatin1String("garbage during the run");
        // The first error-queue read once the list was started.
        auto arm = duringRun ? std::function<bool()>([this] {
            return emu->setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 1, QStringLiteral("syst:err?"), 0,
                                 QStringLiteral(":init"));
        })
                             : EndFault(fault, {QStringLiteral("FREQ:MODE FIX"), QStringLiteral(":init")},
                                        QStringLiteral("OUTP:TTLT:MODE FSTR"));
        const FaultyRun run = ClickWithFault(form.data(), Child<QPushButton>(form, "cmdStart"), "cmdStop", arm);
        QVERIFY2(run.injected, "the run never met its fault");
        QVERIFY2(run.ended, "the run did not end within its bound");
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        if (duringRun) {
            QCOMPARE(StatusOf(form), kQueueUnread);
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::lastPrompt(), kQueueUnread);
        } else {
            VerifyEndOutcome(fault, StatusOf(form), QStringLiteral("Transient execution completed"));
        }
        if (fault == QLatin1String("close once") || duringRun) {
            QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), QStringLiteral("FIX"), kSourceSettlesMs);
            QCOMPARE(SourceState(*emu, QStringLiteral("outp:ttlt?")), QStringLiteral("0"));
            QCOMPARE(SourceState(*emu, QStringLiteral("outp:ttlt:mode?")), QStringLiteral("FSTR"));
        }
    }

    // ---- The sequencer: five readings a step ----------------------------------------------

    // A step whose readings do not come back fails with its reason; a source that stops
    // answering ends the run (no further pass in loop mode) with a message, and the one test
    // data file says so. The output is switched off at the end of the pass as ticked.
    void sequencer_data() { AddRows(); }
    void sequencer()
    {
        QFETCH(int, runCase);
        QFETCH(int, fault);
        const bool late = RunCase(runCase) == RunCase::Fault && RunFault(fault) == RunFault::Late;
        // Loop mode but where the late reply must see the run end.
        QTemporaryDir folder;
        QPointer<SequencerWindow> form;
        OpenSequencer(form, folder, !late);
        SpreadGrid &sheet = *form->Sheet();
        QAction *run = form->findChild<QAction *>(QStringLiteral("mnuTRun"));
        QAction *stop = form->findChild<QAction *>(QStringLiteral("mnuTStop"));
        auto dwelling = [&] {
            return form->StatusText().startsWith(QLatin1String("Executing 1 of 1 second dwell time for step 1"));
        };

        if (RunCase(runCase) != RunCase::Fault) {
            bool startable = true;
            WhenBusy(form, dwelling, [&] {
                if (RunCase(runCase) == RunCase::Close) {
                    form->close();
                    return;
                }
                startable = run->isEnabled();
                run->trigger();
                stop->trigger();
            });
            run->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(form.isNull() || !form->Running(), 20000);
            // One pass, stopped at its first step: one step command was sent.
            QCOMPARE(Traffic().count(QStringLiteral("freq 60.00;:volt 115.00;:curr 5.00")), 1);
            if (RunCase(runCase) == RunCase::Close)
                QTRY_VERIFY(form.isNull() || !form->isVisible());
            else
                QVERIFY(!startable && run->isEnabled());
            return;
        }

        // The first reading of step 1.
        const FaultyRun faulty = RunWithFault(*emu, RunFault(fault),
                                              {QStringLiteral("meas:volt:ac?"), QStringLiteral("freq 60.00;:volt 115.00;:curr 5.00")},
                                              form, [&] { run->trigger(); }, [&] { return !form->Running(); }, kBoundSeconds,
                                              [&] { stop->trigger(); });
        VerifyRunEnded(faulty, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("outp?")), QStringLiteral("0"), kSourceSettlesMs);
        // Step 1's Vrms was the late (or lost) reading: it stays empty, and the step says why.
        QCOMPARE(sheet.Text(SEQ_VRMS, 2), QString());
        QCOMPARE(sheet.Text(SEQ_STATUS, 1), QStringLiteral("FAIL"));
        QCOMPARE(sheet.Text(SEQ_STATUS, 3), QStringLiteral("FAIL"));
        QCOMPARE(sheet.Text(SEQ_STATUS, 2), kNoReadingText);
        const QStringList files = QDir(folder.path()).entryList({QStringLiteral("faults_*.seq")});
        if (late) {
            // The other readings came.
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
            QVERIFY(!sheet.Text(SEQ_IRMS, 2).isEmpty());
            return;
        }
        QCOMPARE(form->StatusText(),
                 RunFault(fault) == RunFault::Garbage
                     ? QStringLiteral("No reading of Vrms (V), Irms (A), Ipeak (A), Pwr(kW), PF of step 1 came from the source.")
                     : RunFaultReason(RunFault(fault)));
        // The message names the readings of the step that did not come (none is asked once the
        // run has given up).
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 (RunFault(fault) == RunFault::Garbage ? QString() : RunFaultReason(RunFault(fault)) + QStringLiteral("\r\n"))
                     + QStringLiteral("No reading of Vrms (V), Irms (A), Ipeak (A), Pwr(kW), PF of step 1 came "
                                      "from the source.\r\nThe test sequence was stopped at step 1."));
        QCOMPARE(files.size(), 1);
        SpreadGrid saved;
        InitSequenceGrid(saved, CurrentSequenceSheetSetup(8985));
        QString error;
        QVERIFY2(ReadSequenceSheet(saved, folder.filePath(files.first()), error), qPrintable(error));
        QCOMPARE(saved.Text(SEQ_STATUS, 1), QStringLiteral("FAIL"));
        QCOMPARE(saved.Text(SEQ_STATUS, 2), kNoReadingText);
        QCOMPARE(saved.Text(SEQ_STATUS, 4), QString());     // step 2 never ran
    }

    // "Output OFF" at the end of the pass meets the fault: over a link made again it goes again
    // and the source's output is off; otherwise the run says it could not put the source back,
    // and no further pass starts in loop mode. An error check of step 1 answered with garbage is
    // no setting error: the run names the unread queue and ends.
    void sequencerEnd_data()
    {
        AddEndRows();
        QTest::newRow("garbage for the step's error check") << QStringLiteral("garbage for the step");
    }
    void sequencerEnd()
    {
        QFETCH(QString, fault);
        const bool once = fault == QLatin1String("close once");
        const bool stepCheck = fault == QLatin1String("garbage for the step");
        const QString step = QStringLiteral("freq 60.00;:volt 115.00;:curr 5.00");
        QTemporaryDir folder;
        QPointer<SequencerWindow> form;
        // Loop mode but where the run must end after its pass by itself.
        OpenSequencer(form, folder, !once);
        if (QTest::currentTestFailed())
            return;
        auto arm = stepCheck ? std::function<bool()>([this, step] {
            return emu->setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 1, QStringLiteral("syst:err?"), 0, step);
        })
                             : EndFault(fault, {QStringLiteral("outp 0"), step}, QStringLiteral("outp 0"));
        QAction *run = form->findChild<QAction *>(QStringLiteral("mnuTRun"));
        const FaultyRun faulty = RunWithFault(*emu, arm, form, [&] { run->trigger(); }, [&] { return !form->Running(); },
                                              kBoundSeconds,
                                              [&] { form->findChild<QAction *>(QStringLiteral("mnuTStop"))->trigger(); });
        QVERIFY2(faulty.injected, "the run never met its fault");
        QVERIFY2(faulty.ended, "the run did not end within its bound");
        // One pass.
        QCOMPARE(Traffic().count(QStringLiteral(":INST:COUP ALL;NSEL 1")), 1);
        if (stepCheck) {
            QCOMPARE(form->StatusText(), QStringLiteral("Test sequence aborted at step 1. ") + kQueueUnread);
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("\r\n") + kQueueUnread);
        } else {
            VerifyEndOutcome(fault, form->StatusText(), QStringLiteral("Ready..."));
        }
        if (once || stepCheck) {
            QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("outp?")), QStringLiteral("0"), kSourceSettlesMs);
            const QStringList traffic = Traffic();
            QCOMPARE(traffic.mid(traffic.size() - 2), (QStringList{"outp 0", "syst:err?"}));
            QCOMPARE(traffic.count(QStringLiteral("outp 0")), once ? 2 : 1);
        }
    }

    // ---- Macros: the run's queries -------------------------------------------------------

    void macro_data() { AddRows(); }
    void macro()
    {
        QFETCH(int, runCase);
        QFETCH(int, fault);
        const bool late = RunCase(runCase) == RunCase::Fault && RunFault(fault) == RunFault::Late;
        Connect();
        QPointer<MacroWindow> form = new MacroWindow;
        form->show();
        auto *list = Child<QListWidget>(form, "lstMacro");
        list->addItems({"volt 110", "meas:volt?", "#DELAY 0.5", "volt 115", "meas:volt?", "#DELAY 0.5"});
        auto *loop = Child<QCheckBox>(form, "chkLoop");
        loop->setChecked(!late);
        auto *start = Child<QPushButton>(form, "cmdRun");
        auto busy = [&] { return form->Running() && emu->traffic(QStringLiteral("tcp")).contains(QStringLiteral("meas:volt?")); };

        if (RunCase(runCase) != RunCase::Fault) {
            bool startable = true;
            WhenBusy(form, busy, [&] {
                if (RunCase(runCase) == RunCase::Close) {
                    form->close();
                    return;
                }
                startable = start->isEnabled() || Child<QPushButton>(form, "cmdStep")->isEnabled();
                QTest::mouseClick(start, Qt::LeftButton);
                QTest::mouseClick(Child<QPushButton>(form, "cmdStep"), Qt::LeftButton);
                QTest::mouseClick(Child<QPushButton>(form, "cmdAbort"), Qt::LeftButton);
            });
            QTest::mouseClick(start, Qt::LeftButton);
            if (RunCase(runCase) == RunCase::Close) {
                QTRY_VERIFY(form.isNull());
                return;
            }
            QVERIFY(!startable && !form->Running());
            QCOMPARE(StatusOf(form), QStringLiteral("Execution aborted by user."));
            return;
        }

        const FaultyRun run = ClickWithFault(form.data(), start, "cmdAbort", RunFault(fault), {QStringLiteral("meas:volt?"), QString()});
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        if (late) {
            QCOMPARE(StatusOf(form), QStringLiteral("Execution completed."));
            return;
        }
        QVERIFY2(StatusOf(form).startsWith((RunFault(fault) == RunFault::Garbage
                                                ? QStringLiteral("No reading of \"meas:volt?\" came from the source.")
                                                : RunFaultReason(RunFault(fault)))
                                           + QStringLiteral(" Execution stopped at entry #")),
                 qPrintable(StatusOf(form)));
    }
};

QTEST_MAIN(TestTransientRunFaults)
#include "tst_transient_run_faults.moc"
