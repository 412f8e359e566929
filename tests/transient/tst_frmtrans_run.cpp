// The event-row transient run as the engineer starts it: Start against an emulated source (the
// relay question, passes, Stop, closing during a run, the synchronised acquisition, the start
// phase, a list the source refuses, a source that stops answering, a three-phase run), the
// measurement log of a monitored run, and the log's header.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "link/Globals.h"
#include "measure/MeasLog.h"
#include "measure/MeterWindow.h"
#include "platform/Clock.h"
#include "platform/Globals.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/ProgramWindows.h"
#include "transient/EventRows.h"
#include "transient/TransientListFile.h"
#include "transient/TransientListWindow.h"

namespace {

// The status text that ends every run in these tests: a full run, a refused relay, Stop, and a
// list the source refuses.
const QString kCompleted = QStringLiteral("Transient execution completed");
// The commands that put frequency, function and voltage back to fixed modes. In threePasses and
// stopDuringALongPass they come just before kTrigOff at the end of a run.
const QString kFixedAc = QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;:FUNC:MODE FIX;:INST:NSEL 1;:VOLT:MODE FIX;"
                                        ":VOLT:SLEW:MODE FIX");
// What the end sends after the fixed modes, and the error-queue read that confirms it reached the
// source.
const QStringList kTrigOff{"OUTP:TTLT:STAT OFF", "OUTP:TTLT:MODE FSTR", "syst:err?"};

// Builds a row from type, time, volt and phase. Freq, Repeat and Wave are left empty, following
// the field order of the saved rows.
TransientRow Row(const char *type, const char *time, const char *volt = "", const char *phase = "")
{
    return TransientRow{QString::fromUtf8(type), QString::fromUtf8(time), QString::fromUtf8(volt), QString(),
                        QString(), QString(), QString::fromUtf8(phase)};
}

// Five events of 0.2 s each: one pass of a second.
QList<TransientRow> FiveRows()
{
    // The Empty row at the end closes the list, like the last row of a saved file.
    return {Row("V Step", "0.2", "100"), Row("V Sweep", "0.2", "120"), Row("Delay", "0.2"), Row("V Step", "0.2", "110"),
            Row("Delay", "0.2"), Row("Empty", "")};
}

// Same reading as in the editor tests: Latin-1 text split on CRLF, without the empty piece after
// the final CRLF.
QStringList FileLines(const QString &path)
{
    QStringList lines = QString::fromLatin1(FileBytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// One emulator, started in initTestCase, serves every test except threePhaseRun. Each test
// connects the station link to it again in Open, and cleanup resets the links.
class TestFrmTransRun : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> m_emu;
    QTemporaryDir m_dir;
    QPointer<TransientListWindow> form;

    // The window with rows and a run count, loaded from a list file as the engineer loads one.
    void Open(const QList<TransientRow> &rows, int runCount = 1, bool linked = true)
    {
        // Connects the station's LAN link to the emulator unless linked is false.
        if (linked)
            QVERIFY(ConnectSourceLink(*m_emu, IF_LAN));
        // All settings except the run count keep their defaults. The rows go through the window's
        // own loader, as a file the engineer loads would.
        TransientListSettings s;
        s.runCount = runCount;
        const QString path = m_dir.filePath(QStringLiteral("run.tls"));
        QString error;
        QVERIFY2(SaveTransientListFile(path, s, rows, error), qPrintable(error));
        form = new TransientListWindow;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->LoadTransientList(path);
        // Clears the traffic here so that Traffic shows only what Start sends.
        m_emu->clearTraffic();
    }

    void ClickStart()
    {
        // The click returns only when the run is over, so the timers in stopDuringALongPass and
        // closingDuringARunIsRefused fire while it is still inside the click.
        QTest::mouseClick(Child<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        QVERIFY(!form->Running());
    }

    QStringList Traffic() { return SettledTraffic(*m_emu, IF_LAN); }
    QString Status() { return Child<QStatusBar>(form, "StatusBar1")->currentMessage(); }
    // Asks the emulated source directly, outside the station's link, so reading it does not add to
    // the station's traffic.
    QString ErrorQueue() { return m_emu->ask("source", "syst:err?"); }

    // Commands of the traffic that begin with text, case aside.
    static QStringList Starting(const QStringList &traffic, const QString &text)
    {
        QStringList out;
        for (const QString &m : traffic)
            if (m.startsWith(text, Qt::CaseInsensitive))
                out << m;
        return out;
    }

private slots:
    void initTestCase()
    {
        // The emulator's transient scale of 0.05 makes a 1000 s list take 50 s.
        m_emu = std::make_unique<Emulator>(QStringList{"--options", "ADV", "--set", "transient.scale=0.05"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }

    // Each test starts from a source reset to 270 V range, 115 V and output on, and its error
    // queue must be empty. OutputOn = 1 in the station matches :outp 1, so Start asks no relay
    // question unless a test changes it.
    void init()
    {
        ResetSourceTestLinks();
        ResetPlatformGlobals();
        ResetMeasureGlobals();
        ClockSeam::reset();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        // The station's waits use the same 0.05 scale as the emulator.
        gWaitTimeScale = 0.05;
        gModelIndex = 13;
        gSourceLimits.HighRangeVolts = 270;
        gSourceLimits.LowRangeVolts = 135;
        gSourceLimits.MinFrequency = 45;
        gSourceLimits.MaxFrequency = 1000;
        gSteadyState.ThreePhase = 0;
        gSteadyState.DcMode = 0;
        gSteadyState.VoltageRange = 1;
        gSteadyState.Frequency = 60;
        gSteadyState.OutputOn = 1;
        gOptions[OPT_ADV] = 1;
        gFirmwareRevision = 1.7f;
        gWaveformNames = {};
        gWaveformNames[0] = QStringLiteral("SINUSOID");
        gWaveformNames[1] = QStringLiteral("SQUARE");
        gWaveformNames[2] = QStringLiteral("CSINUSOID");
        gWaveformCount = 2;
        QFile::remove(TransientListWindow::DefaultTransientFile());
        // Faults set by earlier tests are cleared, and the scale is set back to 0.05 because
        // threePasses raises it to 1.
        m_emu->clearFaults();
        QVERIFY(m_emu->setProfile(QStringLiteral("transient.scale"), QStringLiteral("0.05")));
        m_emu->ask("source", "*rst;*cls;:volt:rang 270;:volt 115;:outp 1");
        QCOMPARE(ErrorQueue(), QStringLiteral("0,\"No error\""));
        m_emu->clearTraffic();
    }

    void cleanup()
    {
        // The window is not deleted while a run is still winding down.
        if (form)
            QTRY_VERIFY(!form->Running());
        delete form;
        // Also removes windows a test brought up beside the list, such as the meter from
        // MeterForm.
        DeleteProgramWindows();
        QFile::remove(TransientListWindow::DefaultTransientFile());
        ResetSourceTestLinks();
    }

    // Three passes of a second: the pass numbers in turn, then the fixed modes and nothing after.
    // The station counts passes on its own clock (scaled here) while the source runs the list on
    // its own: the source's list keeps its real three seconds, so that a busy machine, or a
    // source slow to answer between passes, cannot end it before the station has counted three.
    void threePasses_data()
    {
        // Delay in milliseconds added to the source's answers to syst:err? for the data row.
        QTest::addColumn<int>("lateMs");
        QTest::newRow("prompt source") << 0;
        QTest::newRow("error queue answered 100 ms late") << 100;
    }
    void threePasses()
    {
        QFETCH(int, lateMs);
        // Scale 1 for the source only, while the station's own waits stay at 0.05.
        QVERIFY(m_emu->setProfile(QStringLiteral("transient.scale"), QStringLiteral("1")));
        Open(FiveRows(), 3);
        if (lateMs > 0)
            QVERIFY(m_emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), lateMs, 0, QStringLiteral("syst:err?")));
        QStringList shown;
        // Every status message is collected, because the final status overwrites the pass
        // messages.
        connect(Child<QStatusBar>(form, "StatusBar1"), &QStatusBar::messageChanged, this,
                [&shown](const QString &m) { shown << m; });
        ClickStart();
        QCOMPARE(Starting(shown, QStringLiteral("Transient Execution pass number")),
                 (QStringList{"Transient Execution pass number 1", "Transient Execution pass number 2",
                              "Transient Execution pass number 3"}));
        QCOMPARE(Status(), kCompleted);
        const QStringList traffic = Traffic();
        // The run ends with the fixed modes, then kTrigOff, and nothing after.
        QCOMPARE(traffic.mid(traffic.size() - 4), QStringList{kFixedAc} + kTrigOff);
        // LIST:COUN 3 comes from the run count of 3.
        QVERIFY(traffic.contains("ABORT;:INST:COUP NONE;:LIST:STEP AUTO;:LIST:COUN 3;:FREQ:MODE LIST;:FREQ:SLEW:MODE LIST"));
        // Delay rows repeat the voltage before them: 120 after the V Sweep, and 110 after the
        // second V Step. The V Sweep slew of 100.000 equals (120 - 100) / 0.2, and the frequency
        // 60.0 is gSteadyState.Frequency.
        QVERIFY(traffic.contains(":LIST:DWEL 0.200,0.200,0.200,0.200,0.200;:LIST:FREQ 60.0,60.0,60.0,60.0,60.0;"
                                 ":LIST:FREQ:SLEW MAX,MAX,MAX,MAX,MAX;:INST:NSEL 1;:LIST:VOLT 100.0,120.0,120.0,110.0,110.0;"
                                 ":LIST:VOLT:SLEW MAX,100.000,MAX,MAX,MAX;:LIST:SHAP SINUSOID,SINUSOID,SINUSOID,"
                                 "SINUSOID,SINUSOID;:LIST:REP 0,0,0,0,0"));
        // Not started in step with the phase: the start follows the immediate synchronisation.
        const int start = traffic.indexOf(":init");
        QVERIFY(start > 0);
        QCOMPARE(traffic[start - 1], QStringLiteral("trig:sync:sour imm"));
        QCOMPARE(ErrorQueue(), QStringLiteral("0,\"No error\""));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdStop")->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdLoad")->isEnabled());
    }

    void relayQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(vbCancel);
        QTest::newRow("OK") << int(vbOK);
    }
    void relayQuestion()
    {
        QFETCH(int, answer);
        // With the output relay marked open, Start asks first.
        gSteadyState.OutputOn = 0;
        Open(FiveRows());
        MsgBoxSeam::answers().enqueue(answer);
        ClickStart();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QLatin1String("WARNING: Output relay is not closed.")));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbOKCancel | vbExclamation));
        QCOMPARE(Status(), kCompleted);
        const QStringList traffic = Traffic();
        // Cancel sends nothing and leaves the relay open. OK sends "outp 1" first and then runs
        // the list to its end.
        if (answer == vbCancel) {
            QVERIFY2(traffic.isEmpty(), qPrintable(traffic.join(" | ")));
            QCOMPARE(gSteadyState.OutputOn, 0);
        } else {
            QCOMPARE(traffic.value(0), QStringLiteral("outp 1"));
            QCOMPARE(gSteadyState.OutputOn, 1);
            QCOMPARE(traffic.last(), kTrigOff.last());
        }
    }

    // Stop in a pass of 1000 s (50 s scaled): the wait ends at once, one "abort", the fixed modes.
    // Stop is clicked once the source runs the list, so that the run is in its pass.
    void stopDuringALongPass()
    {
        Open({Row("Delay", "1000"), Row("Empty", "")});
        QElapsedTimer sinceStop;
        QTimer watch;
        // Polls the source every 10 ms and clicks Stop only once, when the source first reports
        // BUSY; the valid timer prevents later clicks.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (sinceStop.isValid() || m_emu->ask("source", "trig:stat?") != QLatin1String("BUSY"))
                return;
            sinceStop.start();
            QTest::mouseClick(Child<QPushButton>(form, "cmdStop"), Qt::LeftButton);
        });
        watch.start(10);
        ClickStart();
        watch.stop();
        QVERIFY(sinceStop.isValid());
        // 25000 ms is half of the 50 s scaled pass, so staying under it shows that the wait was
        // cut short by Stop.
        QVERIFY2(sinceStop.elapsed() < 25000, qPrintable(QString::number(sinceStop.elapsed())));
        QCOMPARE(Status(), kCompleted);
        const QStringList traffic = Traffic();
        const int init = traffic.indexOf(":init");
        QVERIFY(init > 0);
        const QStringList after = traffic.mid(init + 1);
        // Exactly one abort after the start, and the fixed modes still come last.
        QCOMPARE(after.count("abort"), 1);
        QCOMPARE(after.mid(after.size() - 4), QStringList{kFixedAc} + kTrigOff);
        QCOMPARE(m_emu->ask("source", "trig:stat?"), QStringLiteral("IDLE"));
    }

    void closingDuringARunIsRefused()
    {
        Open({Row("Delay", "100"), Row("Empty", "")});
        bool visibleAfterClose = false;
        // 200 ms into the run, a close is attempted, then Stop ends the run so that ClickStart
        // returns.
        QTimer::singleShot(200, this, [&] {
            form->close();
            visibleAfterClose = form->isVisible();
            QTest::mouseClick(Child<QPushButton>(form, "cmdStop"), Qt::LeftButton);
        });
        ClickStart();
        QVERIFY(visibleAfterClose);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Transient execution in progress. Cannot close\r\ntransient window as requested. "
                                "Abort transient\r\nin progress first."));
        // With no run in progress, the same close is accepted.
        QVERIFY(form->close());
    }

    void synchronisedAcquisition_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("armed");
        // Trigger step 3 lies within the five events, so the start also arms the acquisition and
        // gTransientArmed becomes true. Step 6 lies beyond them, so only :init is sent and the
        // flag becomes false.
        QTest::newRow("step 3 of 5") << "3" << ":init:acq;:init" << true;
        QTest::newRow("step 6 of 5") << "6" << ":init" << false;
    }
    void synchronisedAcquisition()
    {
        QFETCH(QString, step);
        QFETCH(QString, start);
        QFETCH(bool, armed);
        // Acquisition Period 25.6 is sent as a tint of 0.0000256, which is the period times 1e-6.
        gWaveAcquisition.Mode = 1;
        gWaveAcquisition.Period = 25.6f;
        gWaveAcquisition.Offset = 0;
        // The flag starts opposite to the expected value, so the later check shows the run set it.
        gTransientArmed = !armed;
        Open(FiveRows());
        // The monitor box is disabled while acquisition is synchronised, both before and after the
        // run.
        QVERIFY(!Child<QCheckBox>(form, "chkMonitor")->isEnabled());
        auto *trigger = Child<QLineEdit>(form, "txtTrigger");
        trigger->setFocus();
        QTest::keyClick(trigger, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(trigger, step);
        QCOMPARE(trigger->text(), step);
        ClickStart();
        const QStringList traffic = Traffic();
        QVERIFY(traffic.contains(":sens:swe:offs 0.000;:sens:swe:tint 0.0000256;:outp:ttlt:sour list;:outp:ttlt 1;"
                                 ":trig:acq:sour ttlt"));
        QCOMPARE(traffic.value(traffic.indexOf("trig:sync:sour imm") + 1), start);
        QCOMPARE(gTransientArmed, armed);
        // In this mode the ending commands also turn the trigger output off.
        QVERIFY(traffic.contains(QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;:FUNC:MODE FIX;:OUTP:TTLT:SOUR BOT;"
                                                ":OUTP:TTLT 0;:INST:NSEL 1;:VOLT:MODE FIX;:VOLT:SLEW:MODE FIX")));
        QCOMPARE(ErrorQueue(), QStringLiteral("0,\"No error\""));
        QVERIFY(!Child<QCheckBox>(form, "chkMonitor")->isEnabled());
    }

    void startPhase()
    {
        // A V Step with a start phase of 90.
        Open({Row("V Step", "0.2", "100", "90"), Row("Empty", "")});
        ClickStart();
        const QStringList traffic = Traffic();
        const int init = traffic.indexOf(":init");
        QVERIFY(init > 0);
        // Instead of the immediate source, the start waits on phase synchronisation at 90.0; the
        // emulator then holds that phase.
        QCOMPARE(traffic[init - 1], QStringLiteral(":init:cont 0;:trig:sync:phas 90.0;:trig:sync:sour phas"));
        QCOMPARE(m_emu->ask("source", "trig:sync:phas?"), QStringLiteral("90.0"));
        QCOMPARE(ErrorQueue(), QStringLiteral("0,\"No error\""));
    }

    // The start phase of row 41 splits the capacity count, but the one list of 160 points is more
    // than the source takes: its errors are shown at once and the source still goes back to fixed.
    void listTheSourceRefuses()
    {
        QList<TransientRow> rows;
        // Eighty rows of 0.01 s; only row 41 gives a start phase, of 0.
        for (int r = 1; r <= 80; ++r)
            rows << Row("V Srg/Sag", "0.01", "80", r == 41 ? "0" : "");
        rows << Row("Empty", "");
        Open(rows);
        ClickStart();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString prompt = MsgBoxSeam::shown()[0].prompt;
        // The source's error from its queue is shown, followed by the advice about the table.
        QVERIFY2(prompt.startsWith(QLatin1String("\r\n-223,")), qPrintable(prompt));
        QVERIFY(prompt.endsWith(QLatin1String("\r\nPlease ensure the parameters and their combination are valid in "
                                              "the transient table.")));
        QCOMPARE(Starting(Traffic(), QStringLiteral("Transient Execution pass")), QStringList());
        const QStringList traffic = Traffic();
        // Even after a refused list, the run ends with the fixed modes and kTrigOff, and the queue
        // is left empty.
        QCOMPARE(traffic.mid(traffic.size() - 4), QStringList{kFixedAc} + kTrigOff);
        QCOMPARE(Status(), kCompleted);
        QCOMPARE(ErrorQueue(), QStringLiteral("0,\"No error\""));
    }

    // The link goes during a pass: the run ends saying so, never that it completed.
    void linkLostDuringARun()
    {
        Open({Row("Delay", "100"), Row("Empty", "")});
        // The first status poll once the list was started.
        QVERIFY(m_emu->setFault("tcp", "close", 0, 1, "trig:stat?", 0, ":init"));
        // Clicked directly instead of through ClickStart, and the run's end is awaited for up to
        // 15 s.
        QTest::mouseClick(Child<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 15000);
        QVERIFY2(Status().startsWith(QLatin1String("The connection to the AC source was lost (")), qPrintable(Status()));
        bool told = false;
        for (const auto &box : MsgBoxSeam::shown())
            told = told || box.prompt.startsWith(Status() + QStringLiteral("\r\nThe transient run ended."));
        QVERIFY(told);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
    }

    // Three phases, B left out: the list commands reach their phases although the coupling is
    // back to all when they arrive.
    void threePhaseRun()
    {
        // A three-phase emulator for this test only, started beside the shared one.
        Emulator three({"--model", "18000Zr-3", "--options", "NOUT,ADV", "--phase-mode", "3", "--set", "phase.count=3",
                        "--set", "transient.scale=0.05"});
        QVERIFY2(three.start(), qPrintable(three.errorText()));
        // Phase 1 is set to 100 V and phase 3 to 130 V, with no coupling, so each phase's list can
        // be told apart.
        three.ask("source", "*rst;*cls;:volt:rang 270;:inst:coup none;:inst:nsel 1;:volt 100;:inst:nsel 3;:volt 130;:outp 1");
        QCOMPARE(three.ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        gSteadyState.ThreePhase = 1;
        QVERIFY(ConnectSourceLink(three, IF_LAN));
        form = new TransientListWindow;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        SpreadGrid *grid = Child<SpreadGrid>(form, "grdRegs");
        // The row is filled through the table and the grid directly, not through a file.
        form->Table().SetRowType(1, QStringLiteral("V Drop"));
        grid->SetText(COL_TIME, 1, QStringLiteral("0.2"));
        // Unticks chkPhase_1, so phase B gets no list.
        ClickControl(form, "chkPhase_1");
        three.clearTraffic();
        ClickStart();
        const QStringList traffic = SettledTraffic(three, IF_LAN);
        // Phase 2, which is left out, is put into fixed modes.
        QVERIFY(traffic.contains(":inst:nsel 2;:volt:mode fix;:volt:slew:mode fix;:func:mode fix"));
        // The V Drop gives each phase 0 V for 0.2 s, then a 0.001 s point at that phase's own
        // voltage: 100.0 on phase 1 and 130.0 on phase 3.
        QVERIFY(traffic.contains(":LIST:DWEL 0.200,0.001;:LIST:FREQ 60.0,60.0;:LIST:FREQ:SLEW MAX,MAX;"
                                 ":INST:NSEL 1;:LIST:VOLT 0,100.0;:LIST:VOLT:SLEW MAX,MAX;:LIST:SHAP SINUSOID,SINUSOID;"
                                 ":INST:NSEL 3;:LIST:VOLT 0,130.0;:LIST:VOLT:SLEW MAX,MAX;:LIST:SHAP SINUSOID,SINUSOID;"
                                 ":LIST:REP 0,0"));
        // The fourth line from the end puts the coupling back to all among the fixed modes.
        QCOMPARE(traffic.value(traffic.size() - 4),
                 QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;:FUNC:MODE FIX;:INST:COUP ALL;:VOLT:MODE FIX;"
                                ":VOLT:SLEW:MODE FIX"));
        // The emulator kept a separate list for each phase.
        QCOMPARE(three.ask("source", "inst:nsel 3;:list:volt?"), QStringLiteral("0,130"));
        QCOMPARE(three.ask("source", "inst:nsel 1;:list:volt?"), QStringLiteral("0,100"));
        QCOMPARE(three.ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        // Deleted and unlinked here, before the local emulator goes out of scope.
        delete form;
        ResetSourceTestLinks();
    }

    // A monitored run with the meter logging: the header, data lines while it waits and one at
    // the end; the meter's mode frame greyed meanwhile.
    void monitoredRunLogs()
    {
        const QString path = m_dir.filePath(QStringLiteral("monitor.txt"));
        // Measurement log with a time stamp and one readout on phase A only, written into the
        // temporary folder.
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        r = LogSettingsRec{};
        r.FileName = path;
        r.Comment = QStringLiteral("bench 4");
        r.Stamp = 1;
        r.Readout[0] = 1;
        r.Phase[0] = 1;
        Open(FiveRows());
        MeterWindow *meter = MeterForm();
        meter->chkLog->setChecked(true);
        ClickControl(form, "chkMonitor");
        bool greyed = false;
        // Samples the meter's mode frame 20 ms into the run, while Start is still inside its
        // click.
        QTimer::singleShot(20, this, [&] { greyed = !MeterForm()->fraMode->isEnabled(); });
        ClickStart();
        QVERIFY(greyed);
        // After the run, the mode frame and the monitor box are enabled again.
        QVERIFY(MeterForm()->fraMode->isEnabled());
        QVERIFY(Child<QCheckBox>(form, "chkMonitor")->isEnabled());
        const QStringList lines = FileLines(path);
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join(" | ")));
        // The first line ends with the comment after the stamp.
        QVERIFY(lines[0].endsWith(QLatin1String("#,\"bench 4\"")));
        QCOMPARE(lines[1], QStringLiteral("\"Date\"\t\"Time\"\t\"F (Hz)\"\t\"Vrms (V) [PhA]\""));
        // A data line has four fields, one for each header column.
        QCOMPARE(lines[2].split(QLatin1Char('\t')).size(), 4);
        QCOMPARE(Status(), kCompleted);
        QCOMPARE(ErrorQueue(), QStringLiteral("0,\"No error\""));
    }

    void logHeader_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("missingFolder");
        QTest::addColumn<QStringList>("lines");
        // Overwrite writes two header lines. Append to a missing file creates it empty, and a
        // missing folder gives a handle of 0 and a message.
        QTest::newRow("overwrite") << 0 << false
                                   << QStringList{"#2024-03-03 14:05:09#,\"comment\"",
                                                  "\"Date\"\t\"Time\"\t\"F (Hz)\"\t\"Vrms (V) [PhA]\"\t\"Irms (A) [PhA]\"\t"
                                                  "\"Vrms (V) [PhB]\"\t\"Irms (A) [PhB]\""};
        QTest::newRow("append to a missing file") << 1 << false << QStringList{};
        QTest::newRow("missing folder") << 0 << true << QStringList{};
    }
    void logHeader()
    {
        QFETCH(int, mode);
        QFETCH(bool, missingFolder);
        QFETCH(QStringList, lines);
        // The fixed clock supplies the stamp in the first header line.
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)));
        const QString path = m_dir.filePath(missingFolder ? QStringLiteral("none/log.txt") : QStringLiteral("log%1.txt").arg(mode));
        QFile::remove(path);
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        r = LogSettingsRec{};
        r.FileName = path;
        r.Comment = QStringLiteral("comment");
        r.Stamp = 1;
        r.Mode = mode;
        gShowLineVoltage = 0;
        form = new TransientListWindow;
        MeterWindow *meter = MeterForm();
        for (int p = 0; p < 3; ++p) {
            meter->chkPhase[p]->setEnabled(p < 2);
            meter->chkPhase[p]->setChecked(true);
        }
        for (int k = 0; k < 8; ++k)
            meter->chkReadout[k]->setChecked(k < 2);
        // Opens the log without a run; a return of 0 means the file could not be opened.
        const int f = form->GetDataFileHandle();
        if (missingFolder) {
            QCOMPARE(f, 0);
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            // The message's lines after its first give the action, the path and what follows.
            const QStringList message = MsgBoxSeam::shown()[0].prompt.split(QStringLiteral("\r\n"));
            QCOMPARE(message.mid(1), (QStringList{"Trying to open or create measurement data log file", path,
                                                  "Logging will be suspended till file is released",
                                                  "or different path/file is selected."}));
            QCOMPARE(MsgBoxSeam::shown()[0].style & vbCritical, int(vbCritical));
            return;
        }
        QVERIFY(f > 0);
        // The file is closed before its lines are read back.
        CloseMeasLogFile(f);
        QVERIFY(QFile::exists(path));
        QCOMPARE(FileLines(path), lines);
    }
};

// Builds the test application that runs every private slot of the class.
QTEST_MAIN(TestFrmTransRun)
#include "tst_frmtrans_run.moc"
