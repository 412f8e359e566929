// The IEC 61000-4-11 test run as the engineer drives it, against the emulated source: a dips run
// and a variations run on several links with the exact commands the source receives, the
// operator's prompt and verdict, Stop in the middle of a step, the peak inrush pre-test with a
// peak the source cannot deliver, a source that drops the link, and the report of the run.
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "../link/SourceTestLink.h"
#include "dips/Globals.h"
#include "dips/IEC411File.h"
#include "dips/IEC411Lists.h"
#include "dips/VoltageDipsTestWindow.h"
#include "link/CommandLayer.h"
#include "link/ModelDefaults.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/IEC_Shared.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "support/MenuClick.h"
#include "support/RunFaults.h"
#include "support/Sanitizers.h"

namespace {

const QStringList kReadBack{"meas:volt:ac?", "fetc:curr:ac?", "syst:err?", "*CLS"};
const QStringList kRestore{"abort;:volt:mode fix;:volt:slew:mode fix", "volt 115.00"};

// What Start sends before the first step on a source set up as init() leaves it.
QStringList InitCommands(const QString &coupling, int repeat)
{
    return {QStringLiteral("abort;:inst:coup %1;:volt 115.00;:freq 50.0").arg(coupling),
            QStringLiteral(":trig:tran:source imm;:list:step auto;:list:coun %1;:freq:mode fix;:freq:slew:mode fix;"
                           ":volt:mode list;:volt:slew:mode list")
                .arg(repeat),
            "outp 1", "syst:err?", "inst:nsel 1", "meas:volt:ac?"};
}

QStringList Trigger(const QString &phase)
{
    return {":trig:sync:phas " + phase + ";:trig:sync:sour phas", ":init:cont:name tran,0;:init:name tran"};
}

// Two dips of one repeat, one second at Unom after each, no delay between the steps.
void StoreTwoDips()
{
    IEC411TestData.SeqNumberDips = 2;
    IEC411TestData.SeqRepeat = 1;
    IEC411TestData.SeqDuration = 1;
    IEC411TestData.TestLevel[0] = 40;
    IEC411TestData.CycleTime[0] = 10;
    IEC411TestData.StartPhase[0] = 90;
    IEC411TestData.GapDelay[0] = 0;
    IEC411TestData.TestLevel[1] = 0;
    IEC411TestData.CycleTime[1] = 0.5f;
    IEC411TestData.StartPhase[1] = -90;
    IEC411TestData.GapDelay[1] = 0;
}

// One variation to 70 % with ramps, then an empty step that ends the test.
void StoreOneVariation(int delay)
{
    IEC411TestData.SeqRepeat = 1;
    IEC411TestData.SeqDuration = 1;
    IEC411TestData.VarLevel = {70, -1, 0};
    IEC411TestData.FallTimeVar = 100;
    IEC411TestData.HoldTimeVar = 50;
    IEC411TestData.RiseTimeVar = 100;
    IEC411TestData.InterVarDelay = {qint16(delay), 10, 0};
    IEC411TestData.UserPrompt = QStringLiteral("Check the EUT display.");
}

} // namespace

class TestIEC411Run : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> emu;
    std::unique_ptr<VoltageDipsTestWindow> w;
    int link = IF_LAN;

    void StartEmulator(const QStringList &args = {})
    {
        emu = std::make_unique<Emulator>(QStringList{"--set", "transient.scale=0.01"} + args);
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
    }

    // The window on the source over kind; the source's traffic starts empty.
    void Open(int kind, int mode = IEC411_DIPS)
    {
        link = kind;
        QVERIFY(ConnectSourceLink(*emu, kind));
        w = std::make_unique<VoltageDipsTestWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (mode == IEC411_VARIATIONS)
            QTest::mouseClick(w->optLevel[1], Qt::LeftButton, {}, QPoint(6, w->optLevel[1]->height() / 2));
        w->txtPreTest->setText(QStringLiteral("0"));
        SettledTraffic(*emu, kind);
        emu->clearTraffic();
    }

    // What the source received; the GPIB messages lose the blank the bus adds.
    QStringList Traffic()
    {
        QStringList messages = SettledTraffic(*emu, link);
        for (QString &m : messages)
            m = m.trimmed();
        return messages;
    }

    void ClickStart() { QTest::mouseClick(w->cmdStart, Qt::LeftButton); }

    // Waits for the end of the run: Start is enabled again. A silent source costs each
    // question its whole time-out.
    void AwaitEnd() { QTRY_VERIFY_WITH_TIMEOUT(w->cmdStart->isEnabled(), 20000 * kSanitizerSlowdown); }

private slots:
    void init()
    {
        ResetSourceTestLinks();
        ResetShellGlobals();
        ResetDipsGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
        gWaitTimeScale = 0.01;
        gDecimalChar = '.';
        gModelIndex = 1;
        SetModelDefaults(1);
        gSourceLimits.CurrentLimit = 10;
        gSourceLimits.LowRangeVolts = 135;
        gOptions.fill(0);
        gUserLimits = {1000, 17, 300, 150};
        gSteadyState.Frequency = 50;
        gSteadyState.ThreePhase = 0;
        gSteadyState.VoltageRange = 0;
        for (PhaseSettingsRec &p : gSteadyState.Phase) {
            p.Voltage = 115;
            p.CurrentLimit = 10;
        }
        gPcSecondMs = 20;
    }
    void cleanup()
    {
        if (w)
            w->tmrStateMachine->stop();
        w.reset();
        emu.reset();
        ResetSourceTestLinks();
        ClockSeam::reset();
    }

    // The builders against the worked examples: cycles to seconds at Fnom, a point always, the
    // ramp left out when there is no fall time, the prompt's fixed 10 s, a level of 100 %.
    void stepLists_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("level");
        QTest::addColumn<float>("cycles");    // dips: CycleTime; variations: FallTimeVar
        QTest::addColumn<int>("delay");       // variations: InterVarDelay
        QTest::addColumn<QString>("list");
        QTest::addColumn<double>("seconds");
        QTest::newRow("dip 40 % for 10 cycles") << 0 << 40 << 10.0f << 0
                                                << ":list:dwell 0.200,10.000;:list:volt 92.00,230.00;:list:volt:slew max;:list:rep 0"
                                                << 2 * 10.2 + 0.5;
        QTest::newRow("interruption of half a cycle") << 0 << 0 << 0.5f << 0
                                                      << ":list:dwell 0.010,10.000;:list:volt 0.00,230.00;:list:volt:slew max;:list:rep 0"
                                                      << 2 * 10.01 + 0.5;
        QTest::newRow("variation with a fall") << 1 << 70 << 100.0f << 10
                                               << ":list:dwell 2.000,1.000,2.000,10.000;:list:volt 161.00,161.00,230.00,230.00;"
                                                  ":list:volt:slew 34.500,max,34.500,max;:list:rep 0"
                                               << 2 * (2 + 10 + 1 + 2.0);
        QTest::newRow("variation without a fall") << 1 << 70 << 0.0f << 10
                                                  << ":list:dwell 1.000,2.000,10.000;:list:volt 161.00,230.00,230.00;"
                                                     ":list:volt:slew max,34.500,max;:list:rep 0"
                                                  << 2 * (10 + 1 + 2.0);
        QTest::newRow("variation before a prompt") << 1 << 100 << 100.0f << -1
                                                   << ":list:dwell 2.000,1.000,2.000,10.0;:list:volt 230.00,230.00,230.00,230.00;"
                                                      ":list:volt:slew 0.000,max,0.000,max;:list:rep 0"
                                                   << 2 * (2 + 10 + 1 + 2.0);
    }
    void stepLists()
    {
        QFETCH(int, mode);
        QFETCH(int, level);
        QFETCH(float, cycles);
        QFETCH(int, delay);
        QFETCH(QString, list);
        QFETCH(double, seconds);
        IEC411TestDataRec d;
        d.SeqRepeat = 2;
        d.SeqDuration = 10;
        if (mode == IEC411_DIPS) {
            d.TestLevel[0] = qint16(level);
            d.CycleTime[0] = cycles;
            QCOMPARE(BuildDipList(d, 0, 230, 50), list);
        } else {
            d.VarLevel[0] = qint16(level);
            d.FallTimeVar = cycles;
            d.HoldTimeVar = 50;
            d.RiseTimeVar = 100;
            d.InterVarDelay[0] = qint16(delay);
            QCOMPARE(BuildVariationList(d, 0, 230, 50), list);
        }
        QVERIFY(std::fabs(IEC411StepSeconds(d, mode, 0, 50) - seconds) < 1e-4);
    }

    // The peak a source can deliver: by model size, tripled on a single-phase output, halved
    // in the high range; the other family keeps its limit.
    void peakCapability_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<int>("range");
        QTest::addColumn<float>("capability");
        QTest::newRow("4500Zq single-phase") << 1 << 0 << 0 << 120.0f;
        QTest::newRow("4500Zq three-phase") << 1 << 1 << 0 << 40.0f;
        QTest::newRow("13500Zr three-phase high range") << 12 << 1 << 1 << 60.0f;
        QTest::newRow("third family") << 15 << 1 << 0 << 10.0f;
    }
    void peakCapability()
    {
        QFETCH(int, model);
        QFETCH(int, threePhase);
        QFETCH(int, range);
        QFETCH(float, capability);
        gModelIndex = model;
        gSourceLimits.CurrentLimit = 10;
        gSteadyState.ThreePhase = threePhase;
        gSteadyState.VoltageRange = range;
        QCOMPARE(PeakCurrentCapability(), capability);
    }

    // Two dips on a single-phase source: the source gets its nominal values and list mode, then
    // per step the nominal voltage, the dip's list and the trigger at the dip's phase, a
    // read-back after each step, and after the operator's Yes the fixed nominal output.
    void dipsRun_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("GPIB") << int(IF_GPIB);
    }
    void dipsRun()
    {
        QFETCH(int, kind);
        StartEmulator();
        StoreTwoDips();
        gReportHeaders = {QStringLiteral("Lab 4"), QStringLiteral("Immunity")};
        Open(kind);
        w->txtEUT->setText(QStringLiteral("Drive unit"));
        ClickStart();
        QVERIFY(!w->cmdStart->isEnabled());
        QVERIFY(w->cmdAbort->isEnabled());
        QVERIFY(!w->cmdPrint->isEnabled());
        QVERIFY(!w->fraIEC411[0]->isEnabled());
        QVERIFY(w->fraIEC411[2]->isEnabled());
        QCOMPARE(w->lblResult->text(), QStringLiteral("BUSY"));
        AwaitEnd();

        QStringList expected = InitCommands(QStringLiteral("none"), 1);
        expected << ":volt 115.00" << ":list:dwell 0.200,1.000;:list:volt 46.00,115.00;:list:volt:slew max;:list:rep 0"
                 << Trigger("90.0") << kReadBack;
        expected << ":volt 115.00" << ":list:dwell 0.010,1.000;:list:volt 0.00,115.00;:list:volt:slew max;:list:rep 0"
                 << Trigger("-90.0") << kReadBack;
        expected << kRestore << kReadBack;
        QCOMPARE(Traffic(), expected);

        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const MsgBoxSeam::Shown verdict = MsgBoxSeam::shown().last();
        QCOMPARE(verdict.prompt, QStringLiteral("Is the equipment under test still functional?"));
        QCOMPARE(verdict.title, QStringLiteral("EN61000-4-11"));
        QCOMPARE(verdict.style, vbYesNo + vbQuestion);
        QCOMPARE(verdict.helpContext, 650);
        QCOMPARE(w->lblResult->text(), QStringLiteral("PASS"));
        QCOMPARE(w->StatusText(), QStringLiteral("Test Sequence Completed"));
        QCOMPARE(w->StepIndex(), 3);
        QVERIFY(!w->cmdAbort->isEnabled());
        QVERIFY(w->cmdPrint->isEnabled());
        QVERIFY(w->mnuFPrint->isEnabled());
        QVERIFY(w->fraIEC411[0]->isEnabled());

        const IECReportRec &r = w->ReportRecord();
        QCOMPARE(r.Header1, QStringLiteral("Lab 4"));
        QCOMPARE(r.Title, QStringLiteral("EN 61000-4-11 Test Report"));
        QCOMPARE(r.TestFile, QStringLiteral(" "));
        QCOMPARE(r.TestType, QStringLiteral("Voltage dips test"));
        QCOMPARE(r.NominalVoltage, QStringLiteral("115"));
        QCOMPARE(r.NominalFreq, QStringLiteral("50"));
        QCOMPARE(r.EUT, QStringLiteral("Drive unit"));
        QCOMPARE(r.Result, QStringLiteral("PASS"));
        QCOMPARE(r.StartTime, LongDateTimeText(CurrentDateTime()));
        QCOMPARE(r.EndTime, r.StartTime);

        // The source is back at fixed nominal output with its relay closed and nothing queued.
        QCOMPARE(emu->ask("source", "volt:mode?").toUpper(), QStringLiteral("FIX"));
        QCOMPARE(emu->ask("source", "volt?").toDouble(), 115.0);
        QCOMPARE(emu->ask("source", "outp?"), QStringLiteral("1"));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // Rows typed with their own "No. Dips" and "Gap (s)" run with them: the list count goes out
    // again before a step whose count differs, and each list keeps its own gap. Saved and read
    // back, the rows keep them.
    void dipRowsRunTheirOwnCountAndGap()
    {
        StartEmulator();
        Open(IF_LAN);
        w->TabStrip1->setCurrentIndex(1);
        const QStringList rows[] = {{"40", "10", "0", "2", "1", "0"}, {"0", "0.5", "90", "3", "2", "0"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c)
                TypeIntoCell(*w->grdSequence, c + 1, r + 1, rows[r][c]);
        QCOMPARE(w->grdSequence->Text(4, 1), QStringLiteral("2"));
        QCOMPARE(w->grdSequence->Text(5, 2), QStringLiteral("2"));
        emu->clearTraffic();
        ClickStart();
        AwaitEnd();

        QStringList expected = InitCommands(QStringLiteral("none"), 2);
        expected << ":volt 115.00" << ":list:dwell 0.200,1.000;:list:volt 46.00,115.00;:list:volt:slew max;:list:rep 0"
                 << Trigger("0.0") << kReadBack;
        expected << ":volt 115.00" << ":list:coun 3"
                 << ":list:dwell 0.010,2.000;:list:volt 0.00,115.00;:list:volt:slew max;:list:rep 0" << Trigger("90.0")
                 << kReadBack;
        expected << kRestore << kReadBack;
        QCOMPARE(Traffic(), expected);
        // Each step lasts its own dips: 2 x (0.2 + 1) + 0.5 s and 3 x (0.01 + 2) + 0.5 s.
        QVERIFY(std::fabs(IEC411StepSeconds(IEC411TestData, IEC411_DIPS, 0, 50) - 2.9) < 1e-4);
        QVERIFY(std::fabs(IEC411StepSeconds(IEC411TestData, IEC411_DIPS, 1, 50) - 6.53) < 1e-4);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.411"));
        IEC411FileBoxes boxes;
        QVERIFY(SaveIEC411File(path, IEC411TestData, boxes));
        IEC411TestDataRec read;
        QVERIFY(LoadIEC411File(path, read, boxes));
        QCOMPARE(StepDipCount(read, 0), qint16(2));
        QCOMPARE(StepDipGap(read, 0), qint16(1));
        QCOMPARE(StepDipCount(read, 1), qint16(3));
        QCOMPARE(StepDipGap(read, 1), qint16(2));
    }

    // The source refuses the set-up (the station takes it for one with the advanced option):
    // the warning, no run, and the stop sequence puts the output back. An error queue answered
    // with garbage is named in the one box, with the warning, and the record says it.
    void initialisationRefused_data()
    {
        QTest::addColumn<bool>("garbage");
        QTest::newRow("refused") << false;
        QTest::newRow("error queue garbage") << true;
    }
    void initialisationRefused()
    {
        QFETCH(bool, garbage);
        StartEmulator();
        StoreTwoDips();
        gOptions[OPT_ADV] = garbage ? 0 : 1;
        Open(IF_LAN);
        if (garbage)
            QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 0, QStringLiteral("syst:err?")));
        ClickStart();
        const QString warning =
            QStringLiteral("WARNING: Failed to initialize AC Source.\r\nCheck selected voltage range and Vnom\r\nsettings.");
        if (garbage) {
            QCOMPARE(Traffic(), (QStringList{"abort;:inst:coup none;:volt 115.00;:freq 50.0",
                                             ":trig:tran:source imm;:list:step auto;:list:coun 1;:freq:mode fix;"
                                             ":freq:slew:mode fix;:volt:mode list;:volt:slew:mode list",
                                             "outp 1", "syst:err?", "abort", "syst:err?"}
                                 + kRestore + QStringList{"meas:volt:ac?", "fetc:curr:ac?", "syst:err?"}));
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QVERIFY2(MsgBoxSeam::lastPrompt().startsWith(kErrorQueueUnreadText), qPrintable(MsgBoxSeam::lastPrompt()));
            QVERIFY2(MsgBoxSeam::lastPrompt().endsWith(QStringLiteral("\r\n") + warning), qPrintable(MsgBoxSeam::lastPrompt()));
            QVERIFY(w->StatusText().startsWith(kErrorQueueUnreadText));
            QVERIFY(w->StatusText().endsWith(QLatin1String(" The source could not be put back: check it before the next run.")));
            QCOMPARE(w->ReportRecord().Result, QStringLiteral("NONE, Source error queue unread"));
        } else {
            QCOMPARE(Traffic(),
                     (QStringList{"abort;:inst:coup none;:volt 115.00;:freq 50.0",
                                  ":trig:tran:source imm;:list:step auto;:list:coun 1;:freq:mode fix;:freq:slew:mode fix;"
                                  ":func:mode fix;:volt:mode list;:volt:slew:mode list",
                                  "outp 1", "syst:err?", "syst:err?", "abort", "syst:err?"}
                      + kRestore + kReadBack));
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::lastPrompt(), warning);
            QCOMPARE(w->ReportRecord().Result, QStringLiteral("NONE, User abort"));
        }
        if (garbage)
            QVERIFY2(emu->faultsFired() > 0, "the run never met its fault");
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbExclamation));
        QCOMPARE(w->lblResult->text(), QStringLiteral("ABORT"));
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(w->cmdPrint->isEnabled());
        QVERIFY(!w->cmdAbort->isEnabled());
        QVERIFY(!w->tmrStateMachine->isActive());
        QCOMPARE(SourceState(*emu, "volt:mode?").toUpper(), QStringLiteral("FIX"));
    }

    // A variation on a three-phase (or split-phase) source with the operator's prompt after it:
    // the comment goes into the observations, the empty second step ends the test, and No fails
    // it. Cancel and the untouched default are recorded as the engineer expects. The coupled
    // outputs take one list whatever the phase layout.
    void variationsRunWithPrompt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("split");        // phase C at 180 degrees
        QTest::addColumn<QString>("answer");    // null: Cancel
        QTest::addColumn<QString>("recorded");  // the observation line's text after "step 1: "
        QTest::newRow("LAN, comment") << int(IF_LAN) << false << "Display flickered" << "Display flickered";
        QTest::newRow("serial, default") << int(IF_SERIAL) << false << "No comment recorded" << "No comment recorded";
        QTest::newRow("GPIB, Cancel") << int(IF_GPIB) << false << QString() << QString();
        QTest::newRow("LAN, split-phase, comment") << int(IF_LAN) << true << "Display flickered" << "Display flickered";
    }
    void variationsRunWithPrompt()
    {
        QFETCH(int, kind);
        QFETCH(bool, split);
        QFETCH(QString, answer);
        QFETCH(QString, recorded);
        QStringList layout{"--model", "18000Zr-3", "--phase-mode", "3", "--set", "phase.count=3"};
        if (split)
            layout << "--set" << "limit.phase=180";
        StartEmulator(layout);
        gModelIndex = 13;
        gSteadyState.ThreePhase = 1;
        if (split)
            gSourceLimits.PhaseCAngle = 180;
        StoreOneVariation(-1);
        Open(kind, IEC411_VARIATIONS);
        MsgBoxSeam::inputAnswers().enqueue(answer);
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickStart();
        AwaitEnd();

        QStringList expected = InitCommands(QStringLiteral("all"), 1);
        expected << ":volt 115.00"
                 << ":list:dwell 2.000,1.000,2.000,10.0;:list:volt 80.50,80.50,115.00,115.00;"
                    ":list:volt:slew 17.250,max,17.250,max;:list:rep 0"
                 << Trigger("0.0") << kReadBack;
        expected << ":volt 115.00" << kRestore << kReadBack;
        QCOMPARE(Traffic(), expected);

        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        const MsgBoxSeam::Shown prompt = MsgBoxSeam::shown().first();
        QVERIFY(prompt.input);
        QCOMPARE(prompt.title, QStringLiteral("EN 61000-4-11 TEST SEQUENCE PAUSED"));
        QCOMPARE(prompt.prompt, QStringLiteral("Check the EUT display.\r\nEnter any comment you want recorded."));
        QCOMPARE(w->lblResult->text(), QStringLiteral("FAIL"));
        QCOMPARE(w->ReportRecord().Result, QStringLiteral("FAIL"));
        QCOMPARE(w->ReportRecord().TestType, QStringLiteral("Voltage variations test"));
        const QString line = QStringLiteral("03-14-2026 09:26:53 step 1: ") + recorded;
        if (recorded.isEmpty()) {
            QCOMPARE(w->ReportRecord().Observations, QString());
            QCOMPARE(w->txtObservation->toPlainText(), QStringLiteral("Observations:"));
        } else {
            QCOMPARE(w->ReportRecord().Observations, QStringLiteral("\r\n") + line);
            QCOMPARE(w->txtObservation->toPlainText(), QStringLiteral("Observations:\n") + line);
        }
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // Stop while a dip's list runs, by the button or the Run menu: the transient is aborted and
    // the output is back at fixed nominal voltage at once; no later step goes out.
    void stopMidRun_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Stop button") << false;
        QTest::newRow("Run menu") << true;
    }
    void stopMidRun()
    {
        QFETCH(bool, byMenu);
        // The dip's list runs far longer than the test (it is aborted), so that a slow machine
        // cannot see it end before the delay after it has begun.
        StartEmulator({"--set", "transient.scale=100"});
        StoreTwoDips();
        IEC411TestData.SeqDuration = 30;   // 30 s of the program's time: the list still runs
        gWaitTimeScale = 0.1;
        Open(IF_LAN);
        ClickStart();
        // The first step is armed one (scaled) second after Start; stop once its list runs.
        QTRY_VERIFY(w->StepIndex() == 1 && w->DelayPending());
        // The emulator reads the station's link and the test's control channel apart: on a
        // loaded machine the list's trigger may still be on its way when the step is armed.
        QTRY_COMPARE(emu->ask("source", "trig:stat?"), QStringLiteral("BUSY"));
        emu->clearTraffic();
        if (byMenu)
            ClickMenuAction(w.get(), w->mnuRAbort, QStringLiteral("mnuRAbort"));
        else
            QTest::mouseClick(w->cmdAbort, Qt::LeftButton);
        QCOMPARE(Traffic(), (QStringList{"abort", "syst:err?"} + kRestore + kReadBack));
        QCOMPARE(w->lblResult->text(), QStringLiteral("ABORT"));
        QCOMPARE(w->StatusText(), QStringLiteral("Test aborted..."));
        QCOMPARE(w->StepIndex(), 100);
        QCOMPARE(w->ReportRecord().Result, QStringLiteral("NONE, User abort"));
        QCOMPARE(w->ReportRecord().EndTime, LongDateTimeText(CurrentDateTime()));
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->cmdAbort->isEnabled());
        QVERIFY(!w->mnuRAbort->isEnabled());
        QVERIFY(w->cmdPrint->isEnabled());
        QCOMPARE(emu->ask("source", "trig:stat?"), QStringLiteral("IDLE"));
        QCOMPARE(emu->ask("source", "volt:mode?").toUpper(), QStringLiteral("FIX"));
        QCOMPARE(emu->ask("source", "volt?").toDouble(), 115.0);
        // The step timer is dead: nothing more reaches the source.
        emu->clearTraffic();
        QTest::qWait(400);
        QCOMPARE(Traffic(), QStringList());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // The pre-test switches the output on four times at 90 and 270 degrees. A peak above what
    // the source can deliver warns the operator: Cancel ends the run before the source is set
    // up, OK goes on; a peak within the capability passes without a word.
    void peakInrushPreTest_data()
    {
        QTest::addColumn<double>("inrush");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("runs");
        QTest::newRow("too high, Cancel") << 500.0 << int(vbCancel) << "Peak inrush current is TOO HIGH, 500.000 Amps" << false;
        QTest::newRow("too high, OK") << 500.0 << int(vbOK) << "Peak inrush current is TOO HIGH, 500.000 Amps" << true;
        QTest::newRow("equal to the capability") << 120.0 << int(vbOK) << "Peak inrush current is OK, 120.000 Amps" << true;
    }
    void peakInrushPreTest()
    {
        QFETCH(double, inrush);
        QFETCH(int, answer);
        QFETCH(QString, record);
        QFETCH(bool, runs);
        StartEmulator({"--set", QStringLiteral("load.inrush=%1").arg(inrush)});
        StoreTwoDips();
        Open(IF_LAN);
        w->chkPeakCurrent->setChecked(true);
        MsgBoxSeam::answers().enqueue(answer);
        ClickStart();
        if (runs) {
            w->cmdAbort->click();   // the run itself is another test's
        }
        AwaitEnd();
        const QStringList traffic = Traffic();
        QStringList switchOns;
        for (const QString &m : traffic)
            if (m.startsWith(QLatin1String(":trig:tran:source imm;:list:step auto;:list:coun 1;:trig:sync")))
                switchOns << m.section(QLatin1Char(':'), -1);
        QCOMPARE(switchOns, (QStringList{"phas 90", "phas 270", "phas 90", "phas 270"}));
        QCOMPARE(traffic.count(QStringLiteral("fetc:curr:ampl:max?")), 4);
        QCOMPARE(traffic.count(QStringLiteral("meas:curr:ampl:res")), 4);
        QVERIFY(traffic.contains(QStringLiteral("volt:mode list;:list:volt 115.0")));
        QVERIFY(traffic.contains(QStringLiteral("outp:ttlt:sour eot;:outp:ttlt 0")));
        QCOMPARE(w->lblPeakCurrent->text(), QString::number(inrush, 'f', 3));
        QCOMPARE(w->ReportRecord().PeakInrush, record);
        const bool warned = inrush > 120;
        const bool initialised = traffic.contains(QStringLiteral("abort;:inst:coup none;:volt 115.00;:freq 50.0"));
        QCOMPARE(initialised, runs);
        if (warned) {
            const MsgBoxSeam::Shown box = MsgBoxSeam::shown().first();
            QCOMPARE(box.prompt, QStringLiteral("The source can not handle the peak inrush\r\ncurrent of the UUT. This test "
                                                "may be invalid!\r\nThe peak current is = 500.000 Amps.\r\n"
                                                "Click OK to continue or Cancel to abort "));
            QCOMPARE(box.style, vbOKCancel + vbExclamation + vbDefaultButton2);
        } else {
            QVERIFY(MsgBoxSeam::shown().isEmpty());
        }
        if (!runs) {
            QCOMPARE(w->lblResult->text(), QStringLiteral("BUSY"));
            QVERIFY(w->cmdPrint->isEnabled());
            QVERIFY(!w->cmdAbort->isEnabled());
        }
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // The source fails in the middle of a run: the link dropped (on the LAN made again, so
    // that the abort still reaches the source; a serial line that hung up cannot be), replies
    // dropped, garbage replies, or one reply 3 s late. A late reply is waited for; the others end
    // the run with the reason in a box and the status bar, the output back at fixed nominal
    // voltage, never as completed and never hanging. (The emulated GPIB bus takes a dropped
    // connection up again, so there the source falls silent.)
    void runFaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("told");
        const QString lost = QStringLiteral("The connection to the AC source was lost (");
        const QString silent = QStringLiteral("The AC source stopped answering (");
        for (RunFault fault : AllRunFaults())
            QTest::newRow(qPrintable(QStringLiteral("LAN, ") + QLatin1String(RunFaultName(fault))))
                << int(IF_LAN) << int(fault) << (fault == RunFault::Dropped ? lost : silent)
                << (fault == RunFault::Dropped ? QStringLiteral("NONE, Source link lost")
                                               : QStringLiteral("NONE, Source stopped answering"))
                << true;
        QTest::newRow("serial, link dropped") << int(IF_SERIAL) << int(RunFault::Dropped) << lost
                                              << QStringLiteral("NONE, Source link lost") << false;
        QTest::newRow("GPIB, replies dropped") << int(IF_GPIB) << int(RunFault::Silent) << silent
                                               << QStringLiteral("NONE, Source stopped answering") << true;
    }
    void runFaults()
    {
        QFETCH(int, kind);
        QFETCH(int, fault);
        QFETCH(QString, reason);
        QFETCH(QString, result);
        QFETCH(bool, told);
        StartEmulator();
        StoreTwoDips();
        IEC411TestData.SeqDuration = 10;   // a second of the test's time per step
        gWaitTimeScale = 0.1;
        Open(kind);
        if (kind == IF_LAN)
            UseLanLinkOf(*emu);
        ClickStart();
        QTRY_VERIFY(w->StepIndex() == 1 && w->DelayPending());
        const QString endpoint = EmulatorEndpoint(kind).section(QLatin1Char(':'), 0, 0);
        QElapsedTimer sinceFault;
        sinceFault.start();
        if (kind == IF_LAN)
            QVERIFY(InjectRunFault(*emu, RunFault(fault), QStringLiteral("meas:volt:ac?")));
        else if (RunFault(fault) == RunFault::Silent)
            QVERIFY(emu->setFault(endpoint, QStringLiteral("drop"), 0, 0));
        else
            QVERIFY(emu->closeLink(endpoint));
        AwaitEnd();
        qInfo("ended %.1f s after the fault", sinceFault.elapsed() / 1000.0);
        if (RunFault(fault) == RunFault::Late)
            QVERIFY2(FaultMetRun(*emu, RunFault::Late), "the late reply never went out to the run after its delay");
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), told ? QStringLiteral("FIX") : QStringLiteral("LIST"), kSourceSettlesMs);
        if (RunFault(fault) == RunFault::Late) {
            QCOMPARE(w->StatusText(), QStringLiteral("Test Sequence Completed"));
            QCOMPARE(w->lblResult->text(), QStringLiteral("PASS"));
            QCOMPARE(MsgBoxSeam::shown().size(), 1);   // the operator's verdict
            return;
        }
        QCOMPARE(w->lblResult->text(), QStringLiteral("ABORT"));
        QCOMPARE(w->ReportRecord().Result, result);
        QVERIFY(w->ReportRecord().EndTime != QLatin1String("NONE"));
        // The link's own reports may come first; the run's says why it ended.
        QVERIFY(!MsgBoxSeam::shown().isEmpty());
        const MsgBoxSeam::Shown box = MsgBoxSeam::shown().last();
        QCOMPARE(box.style, int(vbCritical));
        QVERIFY2(box.prompt.startsWith(reason), qPrintable(box.prompt));
        QVERIFY2(box.prompt.endsWith(told ? QLatin1String(").\r\nThe test run was stopped. The source was told to abort; "
                                                         "check it before the next run.")
                                          : QLatin1String(").\r\nThe test run was stopped. The abort could not be sent: "
                                                          "check the source and its link.")),
                 qPrintable(box.prompt));
        QCOMPARE(w->StatusText(), box.prompt.section(QLatin1Char('\r'), 0, 0));
        for (const MsgBoxSeam::Shown &b : MsgBoxSeam::shown())
            QVERIFY(!b.prompt.contains(QLatin1String("still functional")));
        QVERIFY(!w->cmdAbort->isEnabled());
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->tmrStateMachine->isActive());
    }

    // The end of a completed run (the output back at fixed nominal voltage, then the read-back)
    // meets the link closed at its first command once (made again and the end sent again: the
    // run completes and the operator is asked), closed for good (the status and a box say that
    // the source could not be put back, and the run is not completed), or an error queue
    // answered with garbage (named in the same way).
    void runEndFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");
        QTest::newRow("link closed once") << "close once" << "PASS";
        QTest::newRow("link closed for good") << "close for good" << "NONE, Source link lost";
        QTest::newRow("error queue garbage") << "garbage" << "NONE, Source error queue unread";
    }
    void runEndFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, result);
        StartEmulator();
        StoreTwoDips();
        Open(IF_LAN);
        UseLanLinkOf(*emu);
        // Armed before Start, asleep until the first step's read-back has ended: the next "abort"
        // is the end's.
        const QString tcp = QStringLiteral("tcp");
        const QString first = QStringLiteral("*CLS");
        const QString end = kRestore[0];
        if (fault == QLatin1String("close once"))
            QVERIFY(emu->setFault(tcp, QStringLiteral("close"), 0, 1, QStringLiteral("abort"), 0, first));
        else if (fault == QLatin1String("close for good"))
            QVERIFY(emu->setFault(tcp, QStringLiteral("close"), 0, 0, QString(), 0, first, QStringLiteral("abort")));
        else
            QVERIFY(emu->setFault(tcp, QStringLiteral("garbage"), 0, 0, QStringLiteral("syst:err?"), 0, first,
                                  QStringLiteral("abort")));
        ClickStart();
        AwaitEnd();
        QVERIFY2(emu->faultsFired() > 0, "the run never met its fault");
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.count(QStringLiteral(":volt 115.00")), 2);   // both steps ran
        QCOMPARE(w->ReportRecord().Result, result);
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), QStringLiteral("FIX"), kSourceSettlesMs);
        QVERIFY(w->cmdStart->isEnabled());
        QVERIFY(!w->tmrStateMachine->isActive());
        if (fault == QLatin1String("close once")) {
            // The end went again, whole, over the link made again.
            QCOMPARE(traffic.count(end), 2);
            QCOMPARE(traffic.mid(traffic.size() - kRestore.size() - kReadBack.size()), kRestore + kReadBack);
            QCOMPARE(emu->ask("source", "volt?").toDouble(), 115.0);
            QCOMPARE(w->StatusText(), QStringLiteral("Test Sequence Completed"));
            QCOMPARE(w->lblResult->text(), QStringLiteral("PASS"));
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("Is the equipment under test still functional?"));
            return;
        }
        QCOMPARE(w->lblResult->text(), QStringLiteral("ABORT"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);   // no verdict is asked
        const MsgBoxSeam::Shown box = MsgBoxSeam::shown()[0];
        QCOMPARE(box.style, int(vbCritical));
        QVERIFY2(box.prompt.startsWith(fault == QLatin1String("garbage")
                                           ? kErrorQueueUnreadText
                                           : QStringLiteral("The connection to the AC source was lost (IP# 127.0.0.1).")),
                 qPrintable(box.prompt));
        QVERIFY2(box.prompt.endsWith(QLatin1String(" The source could not be put back: check it before the next run.")),
                 qPrintable(box.prompt));
        QCOMPARE(w->StatusText(), box.prompt);
    }

    // The engineer closes the window mid-run (the run stops as Stop stops it: the source back at
    // fixed nominal voltage, then the window goes), or starts it again from Start or Run > All
    // (both greyed: nothing starts).
    void closeOrStartAgainMidRun_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("closed mid-run") << true;
        QTest::newRow("started twice") << false;
    }
    void closeOrStartAgainMidRun()
    {
        QFETCH(bool, close);
        StartEmulator();
        StoreTwoDips();
        IEC411TestData.SeqDuration = 10;
        gWaitTimeScale = 0.1;
        Open(IF_LAN);
        ClickStart();
        QTRY_VERIFY(w->StepIndex() == 1 && w->DelayPending());
        if (close) {
            w->close();
            QVERIFY(!w->isVisible());
            QCOMPARE(w->ReportRecord().Result, QStringLiteral("NONE, User abort"));
        } else {
            QVERIFY(!w->cmdStart->isEnabled() && !w->mnuRAll->isEnabled());
            QTest::mouseClick(w->cmdStart, Qt::LeftButton);
            w->mnuRAll->trigger();
            QTest::mouseClick(w->cmdAbort, Qt::LeftButton);
        }
        QVERIFY(!w->tmrStateMachine->isActive());
        QCOMPARE(Traffic().count(QStringLiteral(":volt 115.00")), 1);   // one step started, one run
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), QStringLiteral("FIX"), kSourceSettlesMs);
    }

    // Stop while the pre-test runs or while the pre-test delay runs, by the button or the Run
    // menu: Stop is usable throughout, the stop sequence goes out at once, the delay ends there
    // and the run never starts.
    void stopBeforeTheFirstStep_data()
    {
        QTest::addColumn<bool>("inrush");
        QTest::addColumn<int>("how");   // 0 the Stop button, 1 Run > Stop, 2 the window closed
        QTest::newRow("button during the inrush pre-test") << true << 0;
        QTest::newRow("button during the pre-test delay") << false << 0;
        QTest::newRow("menu during the pre-test delay") << false << 1;
        QTest::newRow("window closed during the pre-test delay") << false << 2;
    }
    void stopBeforeTheFirstStep()
    {
        QFETCH(bool, inrush);
        QFETCH(int, how);
        StartEmulator({"--set", "load.inrush=50"});
        StoreTwoDips();
        Open(IF_LAN);
        w->chkPeakCurrent->setChecked(inrush);
        // A minute at the tests' scale: Start returns long before, or Stop did not end the delay.
        w->txtPreTest->setText(QStringLiteral("6000"));
        bool buttonDuringDelay = false;
        // Stop as soon as the first off period, or the delay, shows in the status bar.
        const QString waiting = inrush ? QStringLiteral("Executing 5 minute delay, ")
                                       : QStringLiteral("Executing 6000 second Pre-test delay...");
        QTimer poll;
        connect(&poll, &QTimer::timeout, w.get(), [&] {
            if (!w->StatusText().startsWith(waiting))
                return;
            poll.stop();
            buttonDuringDelay = w->cmdAbort->isEnabled();
            if (how == 1)
                w->mnuRAbort->trigger();
            else if (how == 2)
                w->close();
            else
                QTest::mouseClick(w->cmdAbort, Qt::LeftButton);
        });
        poll.start(1);
        QElapsedTimer started;
        started.start();
        ClickStart();
        QVERIFY(!poll.isActive());
        QVERIFY2(started.elapsed() < 30000, qPrintable(QString::number(started.elapsed())));
        AwaitEnd();
        const QStringList traffic = Traffic();
        QVERIFY(traffic.contains(QStringLiteral("abort;:volt:mode fix;:volt:slew:mode fix")));
        QCOMPARE(traffic.contains(QStringLiteral("abort;:inst:coup none;:volt 115.00;:freq 50.0")), !inrush);
        QVERIFY(buttonDuringDelay);
        QVERIFY(!traffic.contains(QStringLiteral(":volt 115.00")));   // no step went out
        QCOMPARE(w->lblResult->text(), QStringLiteral("ABORT"));
        QCOMPARE(w->ReportRecord().Result, QStringLiteral("NONE, User abort"));
        QCOMPARE(w->StepIndex(), 100);
        QVERIFY(!w->tmrStateMachine->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("volt:mode?")), QStringLiteral("FIX"), kSourceSettlesMs);
        if (how == 2) {
            QVERIFY(!w->isVisible());
            return;
        }
        QVERIFY(!w->cmdAbort->isEnabled());
        QVERIFY(!w->mnuRAbort->isEnabled());
        QVERIFY(w->cmdPrint->isEnabled());
        QTest::qWait(100);
        QVERIFY(w->cmdStart->isEnabled());
    }

    // Without a source: nothing is sent, the read-back shows Unom and the current limit, the
    // pre-test takes 2.9 times the limit, and a pre-test delay that is no number becomes 0.
    void simulationRun()
    {
        StoreTwoDips();
        w = std::make_unique<VoltageDipsTestWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->chkPeakCurrent->setChecked(true);
        w->txtPreTest->setText(QStringLiteral("soon"));
        ClickStart();
        QCOMPARE(w->txtPreTest->text(), QStringLiteral("0"));
        QCOMPARE(w->lblPeakCurrent->text(), QStringLiteral("29.000"));
        QCOMPARE(w->ReportRecord().PeakInrush, QStringLiteral("Peak inrush current is OK, 29.00 Amps"));
        AwaitEnd();
        QCOMPARE(w->lblResult->text(), QStringLiteral("PASS"));
        QCOMPARE(w->lblMData[0]->text(), QStringLiteral("115.00 "));
        QCOMPARE(w->lblMData[1]->text(), QStringLiteral("10.00 "));
        QCOMPARE(gSteadyState.OutputOn, 1);
        QCOMPARE(gSteadyState.Frequency, 50.0f);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);   // the verdict only
    }

    // Print after a run writes the run's record and the step grid as a text report; a name
    // without a point gets ".txt", and a folder with a point in its name does not count.
    void printTextReport()
    {
        StartEmulator();
        StoreTwoDips();
        Open(IF_LAN);
        ClickStart();
        AwaitEnd();
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".reports")));
        const QString base = dir.filePath(QStringLiteral(".reports/run1"));
        gReportFormat = 1;
        w->txtObservation->setPlainText(QStringLiteral("Observations:\nno reset seen"));
        FileDialogSeam::answers().enqueue(base);
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        QVERIFY(w->cmdPrint->isEnabled());
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Test Report As..."));
        QVERIFY(QFile::exists(base + ".txt"));
        const QString text = QString::fromLatin1(FileBytes(base + ".txt"));
        QVERIFY(text.contains(QLatin1String("EN 61000-4-11 Test Report")));
        QVERIFY(text.contains(QLatin1String("no reset seen")));
        QVERIFY(text.contains(QLatin1String("PASS")));

        // Cancel in the dialog: nothing written, Print usable again.
        FileDialogSeam::answers().enqueue(QString());  // Cancel
        ClickMenuAction(w.get(), w->mnuFPrint, QStringLiteral("mnuFPrint"));
        QCOMPARE(w->StatusText(), QStringLiteral("Print request failed..."));
        QVERIFY(w->mnuFPrint->isEnabled());
    }
};

QTEST_MAIN(TestIEC411Run)
#include "tst_iec411_run.moc"
