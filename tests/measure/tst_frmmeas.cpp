// The meter window in simulation, driven as the engineer drives it: simulated passes and their
// bus-monitor echoes, the peak-current hold and its reset, the selections and what greys with
// them, the interval box, Close and Cancel, logged cycles and their files, Stop and closing
// during a cycle, a log that cannot be opened or written, and the window reached unseen.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "link/BusMonitorWindow.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "measure/MeasLog.h"
#include "measure/MeterReadouts.h"
#include "measure/MeterWindow.h"
#include "platform/Clock.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "shell/MenuWindows.h"
#include "station/MeasureGlobals.h"
#include "support/BusMonitorLines.h"
#include "support/DialogTest.h"
#include "support/WhenModal.h"

namespace {

// The prompt expected from the meter's message box when a log line cannot be written; it is
// compared whole, so it must match the window's text character for character.
const QString kPassError = QStringLiteral("Error in measurement. Meaurement is aborting");

// Returns the text of the QLabel that Child finds under w by the given name; most assertions
// compare readouts as the strings the window shows.
QString Text(QWidget *w, const QString &label)
{
    return Child<QLabel>(w, label)->text();
}

// Parses the label's text with ParseSingle so that readouts can be checked against ranges and
// products instead of exact strings.
float Value(QWidget *w, const QString &label)
{
    return ParseSingle(Text(w, label));
}

// The lines of a log file, which must all end in CR LF.
QStringList LogLines(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields one sentinel line rather than an empty list, so size
    // checks such as "at least 3" fail and the sentinel shows in the failure message.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    const QByteArray raw = f.readAll();
    // Every '\n' must belong to a CR LF pair and the data must end in one; "a\r\nb\n" has two '\n'
    // but one "\r\n" and is rejected, and an empty file fails the endsWith test.
    if (!raw.endsWith("\r\n") || raw.count('\n') != raw.count("\r\n"))
        return {QStringLiteral("<not CR LF>")};
    QStringList lines = QString::fromLatin1(raw).split(QStringLiteral("\r\n"));
    // Splitting after the closing CR LF leaves an empty last element, e.g. "a\r\nb\r\n" gives
    // {"a", "b", ""}, so it is dropped.
    lines.removeLast();
    return lines;
}

} // namespace

// Each slot starts from the globals that init resets and a fresh source; cleanup deletes every
// top-level window and then requires gMeasForm to be null, so a test that leaves the meter
// registered fails there. All log files are placed under dir.
class TestFrmMeas : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // A three-phase unit of the second family at 120 V, 10 A, 400 Hz, every phase and readout
    // chosen, logging to run.txt every second.
    void SetUpSource()
    {
        gModelIndex = 8;
        SetModelDefaults(8);
        gSteadyState.Frequency = 400;
        gSteadyState.ThreePhase = 1;
        // Phases A, B and C sit at 0, 240 and 120 degrees; simulatedPasses expects each phs_ label
        // to show its angle with one decimal, e.g. "240.0".
        const float angles[3] = {0, 240, 120};
        for (int p = 0; p < 3; ++p) {
            // With 120 V and a 10 A limit, simulatedPasses expects readings of 119.4 to 120.6 V
            // and 8.95 to 9.05 A on every phase.
            gSteadyState.Phase[p].Voltage = 120;
            gSteadyState.Phase[p].CurrentLimit = 10;
            gSteadyState.Phase[p].PhaseAngle = angles[p];
        }
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        // Ticked phases are stored as 1 here; after OK the window stores ticked as -1 and unticked
        // as 0, as closeStoresAndCancelDoesNot checks. An interval of 1 becomes 10 ms under the
        // 0.01 wait scale set in init.
        r.Phase = {1, 1, 1};
        r.Interval = 1;
        r.FileName = dir.filePath(QStringLiteral("run.txt"));
        // The comment appears quoted in the first line of a freshly written log, after the start
        // time.
        r.Comment = QStringLiteral("Bench 3");
        // The harmonic log is pointed into the temporary folder as well, so no test writes outside
        // it.
        gLogSettings[LOG_HARMONIC].FileName = dir.filePath(QStringLiteral("harm.txt"));
    }

    MeterWindow *OpenMeter()
    {
        // MeterForm hands back the same window on repeated calls, as
        // reachedUnseenThenShownByItsMenuEntry checks; it is shown and activated because Ctrl+A
        // and Escape are sent as key clicks. If activation fails the test only warns and goes on.
        MeterWindow *w = MeterForm();
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the meter window did not become active");
        return w;
    }

    // Runs a cycle from the Meas. button and presses Stop after stopMs.
    void RunCycle(MeterWindow *w, int stopMs)
    {
        // In Once mode a Meas. click runs a single pass and returns, as simulatedPasses relies on;
        // a cycle needs Cycle mode, which is chosen first when it is not already.
        if (!Child<QRadioButton>(w, "optMode_1")->isChecked())
            ClickControl(w, "optMode_1");
        // The Stop click must be scheduled before Meas., because the Meas. click returns only when
        // the cycle ends; the timer fires while the cycle processes events. Because w is the
        // timer's context, deleting the window drops the pending Stop.
        QTimer::singleShot(stopMs, w, [w] { ClickControl(w, "cmdStop"); });
        ClickControl(w, "cmdMeas");
    }

    // Runs a cycle from the Meas. button and presses Stop once the log at path holds lines
    // lines: a pass takes longer on a loaded machine or under the sanitizers. After 10 s it
    // presses Stop anyway, so that a log that stays short fails the test instead of holding it.
    void RunCycleUntilLogged(MeterWindow *w, const QString &path, int lines)
    {
        if (!Child<QRadioButton>(w, "optMode_1")->isChecked())
            ClickControl(w, "optMode_1");
        // poll and t live on this stack frame and are captured by reference; they outlive the
        // lambda's use because the Meas. click blocks until the cycle has ended.
        QTimer poll;
        QElapsedTimer t;
        t.start();
        connect(&poll, &QTimer::timeout, w, [&] {
            // Rereads the whole log every 10 ms. The timer is stopped before Stop is clicked, so
            // Stop is pressed only once even if the cycle takes a while to finish.
            if (LogLines(path).size() >= lines || t.elapsed() > 10000) {
                poll.stop();
                ClickControl(w, "cmdStop");
            }
        });
        poll.start(10);
        ClickControl(w, "cmdMeas");
    }

private slots:
    // Every log path in the tests lives under dir, so nothing can run if the temporary folder was
    // not created.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init()
    {
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        // Waits are scaled to a hundredth, e.g. an interval of 60 s becomes 0.6 s, as
        // stopWaitsForThePause relies on.
        gWaitTimeScale = 0.01;
        // Tests expect gMeasStop to be 1 again once a pass or cycle ends, so each test starts from
        // that stopped state.
        gMeasStop = 1;
        SetUpSource();
        // Loads the bus-monitor window whose lstCommands list the tests clear before a pass and
        // then read back as MonitorLines.
        LoadViewerForm();
        // Removes any log left by an earlier test, so line counts cover only this test's output.
        QFile::remove(gLogSettings[LOG_MEASUREMENT].FileName);
    }

    void cleanup()
    {
        // Deleting all windows must also clear gMeasForm; the wait scale is restored afterwards so
        // it does not carry past the test run.
        DeleteTopLevelWindows();
        QCOMPARE(gMeasForm, nullptr);
        gWaitTimeScale = 1.0;
    }

    // -----------------------------------------------------------------------------------------
    // Simulated passes
    // -----------------------------------------------------------------------------------------

    void simulatedPasses()
    {
        MeterWindow *w = OpenMeter();
        // Starts at zero so the first pass only has to meet the 2.7 times current floor; each
        // later pass must hold at least the previous peak.
        std::array<float, 3> peak{};
        for (int pass = 0; pass < 4; ++pass) {
            // Cleared before each pass so MonitorLines holds only that pass's exchanges.
            gViewerForm->lstCommands->clear();
            ClickControl(w, "cmdMeas");
            QCOMPARE(Text(w, "Freq"), QStringLiteral("400.00"));
            for (int p = 0; p < 3; ++p) {
                const QString n = QString::number(p);
                const float v = Value(w, "amp_" + n);
                const float i = Value(w, "cur_" + n);
                // Limits are 120 V plus or minus 0.5% and about 9 A, i.e. 90% of the 10 A limit;
                // the label text goes into the failure message.
                QVERIFY2(v >= 119.4f && v <= 120.6f, qPrintable(Text(w, "amp_" + n)));
                QVERIFY2(i >= 8.95f && i <= 9.05f, qPrintable(Text(w, "cur_" + n)));
                QCOMPARE(Text(w, "pwf_" + n), QStringLiteral("0.85"));
                QCOMPARE(Text(w, "phs_" + n), QString::number(gSteadyState.Phase[p].PhaseAngle, 'f', 1));
                QVERIFY(qAbs(Value(w, "app_" + n) - v * i) < 0.2f);
                QVERIFY(qAbs(Value(w, "pwr_" + n) - 0.85f * v * i) < 0.2f);
                // The simulated peak is held: it never falls from one pass to the next.
                const float held = Value(w, "pkc_" + n);
                // The 0.01 allows for display rounding; with 9 A the held peak must be at least
                // 24.29 A.
                QVERIFY2(held >= peak[p] && held >= 2.7f * i - 0.01f, qPrintable(Text(w, "pkc_" + n)));
                peak[p] = held;
            }
            // Every exchange is echoed; the apparent power asks nothing when V and I are read.
            const QStringList lines = MonitorLines();
            // Two lines for the frequency query and its reply, then 15 lines for each of the three
            // phases: 47 in all.
            QCOMPARE(lines.size(), 2 + 3 * 15);
            // The pass opens with the frequency exchange, then selects phase 1 and asks for its AC
            // voltage.
            QCOMPARE(lines.mid(0, 4), (QStringList{"meas:freq?", "<-- 400.00", "inst:nsel 1", "fetc:volt:ac?"}));
            // 2 + 15 = 17, so the second phase's block begins right after the first phase's 15
            // lines.
            QCOMPARE(lines.at(17), QStringLiteral("inst:nsel 2"));
            QCOMPARE(lines.at(9), QStringLiteral("fetc:pow:ac?"));
            QVERIFY(qAbs(ParseSingle(lines.at(10).mid(4)) * 1000 - Value(w, "pwr_0")) < 1);
            QVERIFY(lines.at(10).contains(QRegularExpression(QStringLiteral("^<-- \\d\\.\\d{3}$"))));
        }
        // After Once passes Meas. is still enabled and the stop flag is back at 1.
        QCOMPARE(Child<QPushButton>(w, "cmdMeas")->isEnabled(), true);
        QCOMPARE(gMeasStop, 1);

        // "clr" empties the holds and the next pass shows a new simulated peak.
        gViewerForm->lstCommands->clear();
        // The reset sends one uncoupled command per phase, in phase order, and zeroes both
        // PeakCurrentHold and the labels.
        ClickControl(w, "cmdPeakzero");
        QCOMPARE(MonitorLines(), (QStringList{"INST:COUP NONE;:INST:NSEL 1;:MEAS:CURR:AMPL:RESET",
                                              "INST:COUP NONE;:INST:NSEL 2;:MEAS:CURR:AMPL:RESET",
                                              "INST:COUP NONE;:INST:NSEL 3;:MEAS:CURR:AMPL:RESET"}));
        QCOMPARE(PeakCurrentHold, (std::array<float, 3>{}));
        for (int p = 0; p < 3; ++p)
            QCOMPARE(Text(w, "pkc_" + QString::number(p)), QStringLiteral("0.0"));
        ClickControl(w, "cmdMeas");
        for (int p = 0; p < 3; ++p) {
            const float i = Value(w, "cur_" + QString::number(p));
            const float held = Value(w, "pkc_" + QString::number(p));
            // Now that the hold is empty, the new peak is bounded on both sides, 2.7 to 3.7 times
            // the current, instead of by the previous hold.
            QVERIFY(held >= 2.7f * i - 0.01f && held <= 3.7f * i + 0.01f);
        }
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void simulatedPassWithoutReplyEcho()
    {
        // With reply echoes off, the expected lines below contain no "<--" entries.
        gMonitorResponses = 0;
        MeterWindow *w = OpenMeter();
        gViewerForm->lstCommands->clear();
        // An empty Readout means nothing ticked; -1 ticks the apparent power alone. Selections are
        // read when the window opens, so the window is deleted and opened again.
        gLogSettings[LOG_MEASUREMENT].Readout = {};
        gLogSettings[LOG_MEASUREMENT].Readout[RD_APPARENT] = -1;
        gSteadyState.ThreePhase = 0;
        delete w;
        w = OpenMeter();
        ClickControl(w, "cmdMeas");
        // Only the apparent power is shown; voltage and current are asked for it, unseen.
        QCOMPARE(MonitorLines(), (QStringList{"meas:freq?", "fetc:volt:ac?", "fetc:curr:ac?"}));
        // About 120 V times 9 A, i.e. near 1080 VA, although neither voltage nor current is
        // displayed.
        QVERIFY(Value(w, "app_0") > 1000);
        // The voltage row is not filled, so it still shows its cleared text.
        QCOMPARE(Text(w, "amp_0"), QStringLiteral("0.00"));
    }

    // -----------------------------------------------------------------------------------------
    // Selections
    // -----------------------------------------------------------------------------------------

    void phaseBoxesFollowTheSource_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<int>("phaseCAngle");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QString>("captionA");
        // Each row gives, per phase A to C, whether the box is enabled and whether it is ticked,
        // plus the first box's caption.
        QTest::newRow("three-phase") << 8 << 1 << 120 << QList<bool>{true, true, true} << QList<bool>{true, true, true} << "Phase A";
        QTest::newRow("single-phase mode") << 8 << 0 << 120 << QList<bool>{true, false, false} << QList<bool>{true, false, false} << "Phase A";
        // A phase C angle of 180 in the source limits greys phase B only, leaving A and C.
        QTest::newRow("split-phase unit") << 8 << 1 << 180 << QList<bool>{true, false, true} << QList<bool>{true, false, true} << "Phase A";
        QTest::newRow("first family") << 1 << 1 << 120 << QList<bool>{true, true, true} << QList<bool>{true, true, true} << "Phase 1";
    }
    void phaseBoxesFollowTheSource()
    {
        QFETCH(int, model);
        QFETCH(int, threePhase);
        QFETCH(int, phaseCAngle);
        QFETCH(QList<bool>, enabled);
        QFETCH(QList<bool>, ticked);
        QFETCH(QString, captionA);
        gModelIndex = model;
        gSteadyState.ThreePhase = threePhase;
        gSourceLimits.PhaseCAngle = phaseCAngle;
        MeterWindow *w = OpenMeter();
        for (int p = 0; p < 3; ++p) {
            auto *box = Child<QCheckBox>(w, "chkPhase_" + QString::number(p));
            QCOMPARE(box->isEnabled(), enabled[p]);
            QCOMPARE(box->isChecked(), ticked[p]);
            // A column is greyed exactly when its phase is not measured.
            QCOMPARE(Child<QLabel>(w, "amp_" + QString::number(p))->isEnabled(), ticked[p]);
        }
        QCOMPARE(Child<QCheckBox>(w, "chkPhase_0")->text(), captionA);
    }

    // A change of phase mode between passes is taken up by the next pass.
    void passFollowsPhaseModeChange()
    {
        gSteadyState.ThreePhase = 0;
        MeterWindow *w = OpenMeter();
        QVERIFY(!Child<QCheckBox>(w, "chkPhase_2")->isEnabled());
        gSteadyState.ThreePhase = 1;
        // A pass with log handle 0 writes no log but rereads the phase mode, which enables boxes B
        // and C again.
        w->MeasData(0);
        QVERIFY(Child<QCheckBox>(w, "chkPhase_1")->isEnabled());
        QVERIFY(Child<QCheckBox>(w, "chkPhase_2")->isEnabled());
        // Phase C was unticked when the window opened in single-phase mode; this ticks it before
        // the mode goes back to single-phase.
        ClickControl(w, "chkPhase_2");
        gSteadyState.ThreePhase = 0;
        gViewerForm->lstCommands->clear();
        w->MeasData(0);
        // A ticked phase that is greyed is skipped, and no phase is selected in single-phase mode.
        QVERIFY(Child<QCheckBox>(w, "chkPhase_2")->isChecked());
        QVERIFY(!Child<QCheckBox>(w, "chkPhase_2")->isEnabled());
        QVERIFY(!Child<QLabel>(w, "amp_2")->isEnabled());
        // No phase is selected and only one voltage is fetched, so only the single phase is
        // measured despite C's tick.
        QVERIFY(!MonitorLines().join(' ').contains(QStringLiteral("inst:nsel")));
        QCOMPARE(MonitorLines().count(QStringLiteral("fetc:volt:ac?")), 1);
    }

    void clearingSelectionsGreys()
    {
        // Shows the line-to-line frame, whose readouts and labels depend on the phase and voltage
        // ticks below.
        gShowLineVoltage = 1;
        MeterWindow *w = OpenMeter();
        // The rows follow the readout order: chkReadout_1 is "cur" and chkReadout_6 is "pkc", as
        // the clicks below rely on.
        const QStringList rows = {"amp", "cur", "phs", "pwr", "app", "pwf", "pkc", "crf"};
        // Unticks phase B: its whole column greys, and so do the line-to-line readouts and labels
        // that pair with B, while the A-C pair stays enabled.
        ClickControl(w, "chkPhase_1");
        for (const QString &row : rows)
            QVERIFY2(!Child<QLabel>(w, row + "_1")->isEnabled(), qPrintable(row));
        QVERIFY(Child<QCheckBox>(w, "chkReadout_9")->isEnabled());
        QVERIFY(Child<QLabel>(w, "lblVAC")->isEnabled());
        for (const char *name : {"chkReadout_10", "chkReadout_11", "lblVAB", "lblVBC"})
            QVERIFY2(!Child<QWidget>(w, name)->isEnabled(), name);

        // Ticking the phase again brings back only the labels of ticked readouts.
        ClickControl(w, "chkReadout_1");
        ClickControl(w, "chkPhase_1");
        for (const QString &row : rows)
            QCOMPARE(Child<QLabel>(w, row + "_1")->isEnabled(), row != QLatin1String("cur"));
        QVERIFY(Child<QLabel>(w, "lblVAB")->isEnabled());

        // Without the voltage readout there is no line-to-line voltage; the peak reset follows
        // its readout.
        ClickControl(w, "chkReadout_0");
        for (const char *name : {"chkReadout_9", "chkReadout_10", "chkReadout_11", "lblVAC", "lblVAB", "lblVBC"})
            QVERIFY2(!Child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(!Child<QLabel>(w, "amp_0")->isEnabled());
        // Unticking the peak-current readout also greys the peak reset button.
        ClickControl(w, "chkReadout_6");
        QVERIFY(!Child<QPushButton>(w, "cmdPeakzero")->isEnabled());
    }

    void intervalBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("shown");
        // The box holds whole seconds from 1 to 3600: zero, empty and letters show 1, 5000 is cut
        // to 3600, pasted 2.6 rounds to 3 and pasted -7 shows 1.
        QTest::newRow("0") << "0" << false << "1";
        QTest::newRow("deleted") << "" << false << "1";
        QTest::newRow("5000") << "5000" << false << "3600";
        QTest::newRow("3600 stays") << "3600" << false << "3600";
        QTest::newRow("letters") << "x" << false << "1";
        QTest::newRow("pasted 2.6") << "2.6" << true << "3";
        QTest::newRow("pasted -7") << "-7" << true << "1";
    }
    void intervalBox()
    {
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, shown);
        MeterWindow *w = OpenMeter();
        auto *box = Child<QLineEdit>(w, "txtLog");
        // Pasting inserts the text over the whole selection in one step, instead of as single
        // keystrokes.
        if (paste) {
            box->selectAll();
            box->insert(typed);
        } else {
            // Select all, then type over the selection.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            // Typing nothing must still clear the box, so Delete removes the selected text.
            if (typed.isEmpty())
                QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, typed);
        }
        QCOMPARE(box->text(), shown);
    }

    void closeStoresAndCancelDoesNot()
    {
        // A readout the window never shows is set so the test can check that OK writes it back
        // unchanged.
        gLogSettings[LOG_MEASUREMENT].Readout[RD_DCOFFSET] = -1;
        MeterWindow *w = OpenMeter();
        ClickControl(w, "chkPhase_2");
        ClickControl(w, "chkReadout_7");
        ClickControl(w, "cmdCancel");
        // Cancel leaves the record as it was: all phases still 1 and readout 7 still ticked
        // despite the clicks.
        QCOMPARE(gMeasStop, 1);
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Phase, (std::array<int, 3>{1, 1, 1}));
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Readout[7], -1);

        // The next opening shows what the record holds, not the cancelled ticks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = OpenMeter();
        QVERIFY(Child<QCheckBox>(w, "chkPhase_2")->isChecked());
        QVERIFY(Child<QCheckBox>(w, "chkReadout_7")->isChecked());
        ClickControl(w, "chkPhase_2");
        // Ticking the log switches the mode to Cycle, checked on the next line.
        ClickControl(w, "chkLog");
        QVERIFY(Child<QRadioButton>(w, "optMode_1")->isChecked());
        Child<QLineEdit>(w, "txtLog")->selectAll();
        Child<QLineEdit>(w, "txtLog")->insert(QStringLiteral("45"));
        ClickControl(w, "cmdOK");
        const LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        // The two ticked phases are stored as -1 and the unticked one as 0.
        QCOMPARE(r.Phase, (std::array<int, 3>{-1, -1, 0}));
        // The hidden DC-offset selection goes back as it was stored.
        QCOMPARE(r.Readout, (std::array<int, 9>{-1, -1, -1, -1, -1, -1, -1, -1, -1}));
        // Logging is stored as on (-1), and the typed 45 becomes the interval.
        QCOMPARE(r.Enabled, -1);
        QCOMPARE(r.Interval, 45);

        // Opening with logging on selects Cycle; choosing Once ends logging.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = OpenMeter();
        QVERIFY(Child<QCheckBox>(w, "chkLog")->isChecked());
        QVERIFY(Child<QRadioButton>(w, "optMode_1")->isChecked());
        QCOMPARE(Child<QLineEdit>(w, "txtLog")->text(), QStringLiteral("45"));
        ClickControl(w, "optMode_0");
        QVERIFY(!Child<QCheckBox>(w, "chkLog")->isChecked());
        // Escape is Cancel.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Enabled, -1);
    }

    // "Stay on Top" puts the window above the others and back, where it was and as large.
    void stayOnTop()
    {
        MeterWindow *w = OpenMeter();
        // Changing window flags hides a Qt widget, so after each toggle the window must be visible
        // again and at the same geometry.
        const QRect place = w->geometry();
        ClickControl(w, "chkOnTop");
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->isVisible());
        QCOMPARE(w->geometry(), place);
        ClickControl(w, "chkOnTop");
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w->isVisible());
        QCOMPARE(w->geometry(), place);
    }

    void lineToLineFrameGrowsTheWindow()
    {
        MeterWindow *w = OpenMeter();
        // The line-to-line frame starts hidden because init resets gShowLineVoltage.
        QVERIFY(!Child<QGroupBox>(w, "fraLLMeas")->isVisible());
        const int shortHeight = w->height();
        ClickControl(w, "chkLLMeas");
        QCOMPARE(gShowLineVoltage, 1);
        QVERIFY(Child<QGroupBox>(w, "fraLLMeas")->isVisible());
        QVERIFY(w->height() > shortHeight);
        // When the frame is shown the window's maximum height is set to its new height.
        QVERIFY(w->maximumHeight() == w->height());
        ClickControl(w, "chkLLMeas");
        QCOMPARE(gShowLineVoltage, 0);
        QCOMPARE(w->height(), shortHeight);
    }

    void logFileButtonShowsTheNewName()
    {
        MeterWindow *w = OpenMeter();
        const QString longName = dir.filePath(QStringLiteral("a_long_log_file_name.txt"));
        // The logger dialog is modal and the click returns only when it closes, so its handler is
        // registered before the click.
        WhenModal(QStringLiteral("frmLogger"), [&](QWidget *dlg) {
            TypeText(Child<QLineEdit>(dlg, "txtLog_0"), longName);
            ClickControl(dlg, "cmdOK");
        });
        ClickControl(w, "cmdLogFileSelect");
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].FileName, longName);
        // A long name is shown as "..." plus its last 14 characters.
        QCOMPARE(Text(w, "lblLog"), QStringLiteral("...") + longName.right(14));
        gLogSettings[LOG_MEASUREMENT].FileName = QStringLiteral("short.txt");
        // Cancel keeps the record, yet the label is refreshed from it, so the short name set
        // directly is shown whole.
        WhenModal(QStringLiteral("frmLogger"), [&](QWidget *dlg) { ClickControl(dlg, "cmdCancel"); });
        ClickControl(w, "cmdLogFileSelect");
        QCOMPARE(Text(w, "lblLog"), QStringLiteral("short.txt"));
    }

    // Each window's Help button shows its own page.
    void helpPages()
    {
        // Points help at the pages in the source tree; shownPage returns the file shown in
        // txtHelp, or an empty string when no help window exists.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        auto shownPage = [] {
            QWidget *help = HelpSeam::helpWindow();
            auto *browser = help ? help->findChild<QTextBrowser *>(QStringLiteral("txtHelp")) : nullptr;
            return browser ? browser->source().fileName() : QString();
        };
        MeterWindow *w = OpenMeter();
        ClickControl(w, "cmdHelp");
        QCOMPARE(shownPage(), QStringLiteral("frmMeas.html"));
        QString loggerPage;
        WhenModal(QStringLiteral("frmLogger"), [&](QWidget *dlg) {
            ClickControl(dlg, "cmdHelp");
            loggerPage = shownPage();
            ClickControl(dlg, "cmdCancel");
        });
        ClickControl(w, "cmdLogFileSelect");
        QCOMPARE(loggerPage, QStringLiteral("frmLogger.html"));
        // Closes all help windows and clears the folder so later tests start without help open.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
        HelpSeam::setHelpFolder(QString());
    }

    // -----------------------------------------------------------------------------------------
    // Logged cycles
    // -----------------------------------------------------------------------------------------

    // The stored settings' default name puts the meter's log into the user's data folder, never
    // into the folder the station was started from; a log begun at exactly midnight has its time.
    void defaultLogGoesToTheDataFolder()
    {
        QTemporaryDir elsewhere;
        const QString started = QDir::currentPath();
        // The current folder is switched to an empty temporary folder that must still be empty at
        // the end, so a log written relative to it would be caught.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        r.FileName = kMeasurementLogName;
        r.Mode = 0;
        r.Comment = QStringLiteral("night shift");
        const QString path = UserDataFolder() + QStringLiteral("/MeasurementLog.txt");
        QFile::remove(path);
        // The clock is fixed at midnight so the head must carry 00:00:00 rather than a date alone.
        ClockSeam::setFixed(QDateTime(QDate(2026, 5, 20), QTime(0, 0)));
        MeterWindow *w = OpenMeter();
        ClickControl(w, "chkLog");
        // Three lines are two head lines and one data line.
        RunCycleUntilLogged(w, path, 3);
        // Clock and current folder are restored before any assertion, since a failing check
        // returns at once and would leave them changed.
        ClockSeam::reset();
        QDir::setCurrent(started);
        const QStringList lines = LogLines(path);
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join('|')));
        QCOMPARE(lines[0], QStringLiteral("#2026-05-20 00:00:00#,\"night shift\""));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void loggedCycle_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("stamp");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lineVoltages");
        QTest::addColumn<int>("dcMode");
        // Mode 0 overwrites and 1 appends; stamp 1 logs a date and a time, 0 a serial day number;
        // dcMode logs "DC" in the frequency field.
        QTest::newRow("overwrite, date and time") << 0 << 1 << "run.txt" << false << 0;
        QTest::newRow("overwrite, day number, line to line") << 0 << 0 << "run.txt" << true << 0;
        QTest::newRow("csv name still gets tabs") << 0 << 1 << "run.csv" << false << 0;
        QTest::newRow("append") << 1 << 1 << "run.txt" << false << 0;
        QTest::newRow("DC mode logs DC") << 0 << 1 << "run.txt" << false << 1;
    }
    void loggedCycle()
    {
        QFETCH(int, mode);
        QFETCH(int, stamp);
        QFETCH(QString, name);
        QFETCH(bool, lineVoltages);
        QFETCH(int, dcMode);
        gSteadyState.DcMode = dcMode;
        const QString freq = dcMode ? QStringLiteral("DC") : QStringLiteral("400.00");
        LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
        r.FileName = dir.filePath(name);
        r.Mode = mode;
        r.Stamp = stamp;
        gShowLineVoltage = lineVoltages;
        {
            // An earlier line is written first: overwriting must drop it and appending must keep
            // it on top.
            QFile old(r.FileName);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier line\r\n");
        }
        MeterWindow *w = OpenMeter();
        ClickControl(w, "chkLog");
        // Two data lines after the head (two lines) or after the earlier line.
        RunCycleUntilLogged(w, r.FileName, (mode == 0 ? 2 : 1) + 2);
        // Once the cycle ends, the log box and the interval box are enabled again.
        QVERIFY(Child<QCheckBox>(w, "chkLog")->isEnabled());
        QVERIFY(Child<QLineEdit>(w, "txtLog")->isEnabled());

        QStringList lines = LogLines(r.FileName);
        int titles = 0;
        if (mode == 0) {
            QVERIFY2(QRegularExpression(QStringLiteral("^#\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d#,\"Bench 3\"$"))
                         .match(lines.value(0)).hasMatch(),
                     qPrintable(lines.value(0)));
            const QStringList head = lines.value(1).split('\t');
            // The head's first titles depend on the stamp: "Date" and "Time", or one
            // "Time_serial", before the frequency.
            const QStringList expected = stamp ? QStringList{"\"Date\"", "\"Time\"", "\"F (Hz)\""}
                                               : QStringList{"\"Time_serial\"", "\"F (Hz)\"", "\"Vrms (V) [PhsA]\""};
            QCOMPARE(head.mid(0, 3), expected);
            QVERIFY(head.contains(QStringLiteral("\"CF [PhsC]\"")));
            // The line-to-line voltages come after every phase column, so "Vbc" closes the head
            // only when they are shown.
            QCOMPARE(head.last(), lineVoltages ? QStringLiteral("\"Vbc (V)\"") : QStringLiteral("\"CF [PhsC]\""));
            titles = head.size();
            lines = lines.mid(2);
        } else {
            // Appending adds data lines after what was there, with no head.
            QCOMPARE(lines.value(0), QStringLiteral("earlier line"));
            lines = lines.mid(1);
            // Appending writes no head to count, so the width is worked out: 2 stamp fields, 1
            // frequency, 8 readouts times 3 phases = 27.
            titles = 2 + 1 + 3 * 8;
        }
        QVERIFY2(lines.size() >= 2, qPrintable(QString::number(lines.size())));
        for (const QString &line : lines) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), titles);
            if (stamp) {
                // A date stamp looks like dd-mm-yyyy with the frequency third; a serial stamp has
                // five decimals with the frequency second.
                QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}$")).match(fields[0]).hasMatch());
                QCOMPARE(fields[2], freq);
            } else {
                QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d{5}$")).match(fields[0]).hasMatch());
                QCOMPARE(fields[1], freq);
            }
        }
        // The last line holds what the window shows.
        const QStringList last = lines.last().split('\t');
        // The first voltage field comes right after the stamp fields and the frequency.
        QCOMPARE(last[stamp ? 3 : 2], Text(w, "amp_0"));
        QCOMPARE(Text(w, "Freq"), freq);
        if (lineVoltages)
            QCOMPARE(last.last(), Text(w, "lblVBC"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // A log begun for the transient window: its own tag, and a greyed line-to-line readout keeps
    // its text, which is logged all the same.
    void logLineKeepsGreyedLineToLineText()
    {
        gShowLineVoltage = 1;
        MeterWindow *w = OpenMeter();
        w->MeasData(0);
        const QString vab = Text(w, "lblVAB");
        // Phases A and B are 120 degrees apart at 120 V, so their line-to-line voltage is about
        // 207.8 V.
        QVERIFY(Value(w, "lblVAB") > 205);
        ClickControl(w, "chkPhase_1");
        gSteadyState.Phase[0].Voltage = 100;
        // The tag shapes the phase titles, giving "[PhA]"; a real handle is above zero.
        const int f = w->OpenLogFile(QStringLiteral("[Ph"));
        QVERIFY(f > 0);
        w->MeasData(f);
        CloseMeasLogFile(f);
        const QStringList lines = LogLines(gLogSettings[LOG_MEASUREMENT].FileName);
        // Two head lines and one data line; the unticked phase B has no titles.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].contains(QStringLiteral("\"Vrms (V) [PhA]\"\t")));
        QVERIFY(!lines[1].contains(QStringLiteral("[PhB]")));
        const QStringList fields = lines[2].split('\t');
        QCOMPARE(fields.size(), lines[1].split('\t').size());
        QCOMPARE(Text(w, "lblVAB"), vab);
        // The greyed A-B label keeps its earlier text and is logged as it stands, while A-C is
        // recomputed from the 100 V phase A.
        QCOMPARE(fields.mid(fields.size() - 3), (QStringList{Text(w, "lblVAC"), vab, Text(w, "lblVBC")}));
        QVERIFY(Value(w, "lblVAC") < 205);
    }

    void stopWaitsForThePause()
    {
        MeterWindow *w = OpenMeter();
        auto *meas = Child<QPushButton>(w, "cmdMeas");
        Child<QLineEdit>(w, "txtLog")->selectAll();
        // 60 s under the 0.01 wait scale is a 0.6 s pause between passes.
        Child<QLineEdit>(w, "txtLog")->insert(QStringLiteral("60"));   // 0.6 s here
        bool greyedAfterStop = false;
        QTimer::singleShot(100, w, [&] {
            ClickControl(w, "cmdStop");
            // Right after Stop, Meas. and Stop are grey and the mode buttons enabled, although the
            // cycle still waits out its pause.
            greyedAfterStop = !meas->isEnabled() && !Child<QPushButton>(w, "cmdStop")->isEnabled()
                && Child<QRadioButton>(w, "optMode_0")->isEnabled();
        });
        QElapsedTimer t;
        t.start();
        ClickControl(w, "optMode_1");
        ClickControl(w, "cmdMeas");
        QVERIFY(greyedAfterStop);
        // The click returns only after the 0.6 s pause, with 50 ms of slack for timer accuracy.
        QVERIFY2(t.elapsed() >= 550, qPrintable(QString::number(t.elapsed())));
        QVERIFY(meas->isEnabled());
        QCOMPARE(gMeasStop, 1);
    }

    // Closing the window during a cycle ends the cycle after its pause; the window goes away
    // only then, and the next caller gets a fresh one.
    void closingDuringACycle()
    {
        // A QPointer is used so the test can check that the window is really deleted.
        QPointer<MeterWindow> w = OpenMeter();
        ClickControl(w, "chkLog");
        bool goneAtOnce = false;
        QTimer::singleShot(100, w, [&] {
            w->close();
            // On close the window must at once stop being findable and clear gMeasForm, while the
            // running cycle keeps it alive.
            goneAtOnce = FindOpenWindow(QStringLiteral("frmMeas")) == nullptr && gMeasForm == nullptr;
        });
        // The 5 s Stop is a fallback; the close ends the cycle after its 10 ms pause, and deleting
        // the window drops the timer.
        RunCycle(w, 5000);
        QVERIFY(goneAtOnce);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        const QStringList lines = LogLines(gLogSettings[LOG_MEASUREMENT].FileName);
        QVERIFY(lines.size() >= 3);
        // The last line written before the close is complete, as wide as the head.
        QCOMPARE(lines.last().split('\t').size(), lines[1].split('\t').size());
        // A new call builds a fresh hidden window with logging unticked.
        MeterWindow *fresh = MeterForm();
        QVERIFY(!fresh->isVisible());
        QVERIFY(!Child<QCheckBox>(fresh, "chkLog")->isChecked());
    }

    void logThatCannotBeOpened()
    {
        // The folder "missing" does not exist, so the file cannot be created.
        gLogSettings[LOG_MEASUREMENT].FileName = dir.filePath(QStringLiteral("missing/run.txt"));
        MeterWindow *w = OpenMeter();
        ClickControl(w, "chkLog");
        // Freq is cleared so its refill below proves a pass ran without the log.
        Child<QLabel>(w, "Freq")->setText(QString());
        RunCycle(w, 100);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        // The first line of the prompt is skipped; the rest names the action, the path and what
        // happens to logging.
        const QStringList prompt = MsgBoxSeam::shown()[0].prompt.split(QStringLiteral("\r\n"));
        QCOMPARE(prompt.mid(1), (QStringList{"Trying to open or create measurement data log file",
                                             gLogSettings[LOG_MEASUREMENT].FileName,
                                             "Logging will be suspended till file is released",
                                             "or different path/file is selected."}));
        // The cycle ran without a log.
        QCOMPARE(Text(w, "Freq"), QStringLiteral("400.00"));
        QVERIFY(!QFile::exists(gLogSettings[LOG_MEASUREMENT].FileName));
    }

    // A line that cannot be written ends its pass with the meter's message; the values stay.
    void lineThatCannotBeWritten()
    {
        // /dev/full accepts opening but fails every write, so only Linux-like systems run this
        // test.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        gLogSettings[LOG_MEASUREMENT].FileName = QStringLiteral("/dev/full");
        // Append mode is chosen because appending writes no head.
        gLogSettings[LOG_MEASUREMENT].Mode = 1;
        MeterWindow *w = MeterForm();
        const int f = w->OpenLogFile(QStringLiteral("[Phs"));
        QVERIFY(f > 0);
        w->MeasData(f);
        w->MeasData(f);
        CloseMeasLogFile(f);
        // Each of the two failing passes shows a message.
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, kPassError);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        // The pass fills the readouts before the write fails, so the values stay shown.
        QVERIFY(Value(w, "amp_2") > 119);
    }

    // -----------------------------------------------------------------------------------------
    // Reached unseen
    // -----------------------------------------------------------------------------------------

    void reachedUnseenThenShownByItsMenuEntry()
    {
        // The window can be had and used without being shown; the menu entry then shows and
        // returns that same window.
        MeterWindow *w = MeterForm();
        QVERIFY(!w->isVisible());
        QCOMPARE(MeterForm(), w);
        w->MeasData(0);
        QCOMPARE(Text(w, "Freq"), QStringLiteral("400.00"));
        QCOMPARE(ShowMenuWindow({"frmMeas", WindowShow::Modeless, false, false}, nullptr), w);
        QVERIFY(w->isVisible());
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included at the end.
QTEST_MAIN(TestFrmMeas)
#include "tst_frmmeas.moc"
