// Waveform display window without a link: load and activation by phase mode, the entry rules of
// the offset and period boxes, simulated acquisitions and their subtitles, the parameter menu,
// continuous mode and closing during it, the armed hand-off, .wfd files through the file
// dialogs, and printing the table and the graph to a PDF.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "TraceWindowTest.h"
#include "link/Globals.h"
#include "link/Waits.h"
#include "measure/WaveformDisplayWindow.h"
#include "measure/WfdFile.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"

namespace {

// Triggers the window's QAction with this object name through the menu-click helper, passing the
// same name along. findChild returns null when no action has that name, so a misspelt name passes
// null to the helper.
void ClickEntry(WaveformDisplayWindow *w, const char *name)
{
    ClickMenuAction(w, w->findChild<QAction *>(QString::fromLatin1(name)), QString::fromLatin1(name));
}

// Reads the window's status text, which tests check for "Ready..." after success or for the
// failure text after a print request fails.
QString Status(WaveformDisplayWindow *w)
{
    return w->StatusText();
}

} // namespace

// Each test slot sets the globals that matter to it and then opens the window, because the window
// reads them on activation. init and cleanup bracket every slot so that no setting carries over.
// The QPointer w becomes null once the window is deleted, and
// closingDuringContinuousModeEndsTheLoopFirst waits on exactly that.
class TestFrmTMeas : public QObject {
    Q_OBJECT
    QPointer<WaveformDisplayWindow> w;
    // Lives as long as the test object, so files written by one slot stay until the run ends.
    // Slots therefore use distinct names, and brokenFileChangesNothing removes its file before
    // saving.
    QTemporaryDir dir;

    // Opens the window as the menu does and waits for its first activation.
    void Open()
    {
        OpenTraceWindow(w);
    }

    // Steps the list with arrow keys instead of calling setCurrentIndex, so the change reaches the
    // window as a keyboard selection would. QCOMPARE in a void helper only returns from the
    // helper, so a failed selection still lets the caller go on, after QtTest has recorded the
    // failure.
    void SelectParameter(int position)
    {
        auto *list = Child<QComboBox>(w, "cmbParam");
        list->setFocus();
        // Chosen from the keyboard, as from the closed list.
        while (list->currentIndex() < position)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > position)
            QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex(), position);
    }

    // Starts an acquisition from the toolbar and polls until it stops. QTRY_VERIFY gives up after
    // its default timeout, and it passes at once if the click already ran the whole acquisition.
    void Acquire()
    {
        ClickToolButton(w, "tb-wavemeas");
        QTRY_VERIFY(!w->AcquisitionRunning());
    }

private slots:
    // Puts the link and measure globals and both dialog seams back to a known baseline. That
    // baseline is a simulated interface, 60 Hz with the output on, and 120 V and 10 A on every
    // phase. The manufacturer "Maker" is later expected in the printout headers.
    void init()
    {
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        // The wait scale is cut to 0.01 here and set back to 1 in cleanup.
        gWaitTimeScale = 0.01;
        gInterfaceType = IF_SIMULATION;
        gSteadyState.Frequency = 60;
        gSteadyState.OutputOn = 1;
        for (PhaseSettingsRec &p : gSteadyState.Phase) {
            p.Voltage = 120;
            p.CurrentLimit = 10;
        }
        gManufacturer = "Maker";
    }
    // QtTest runs this after every slot, including failed ones, so a window left open by a failed
    // check is deleted before the next slot's init.
    void cleanup()
    {
        DeleteProgramWindows();
        gWaitTimeScale = 1;
    }

    // ---- Load and activation ----

    void activationByPhaseMode_data()
    {
        // Each row pairs a phase setup with what activation must show: the parameter list, whether
        // phase B can be chosen, and whether the menu's extra multi-phase entry is visible.
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<int>("phaseCAngle");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("phaseB");
        QTest::addColumn<bool>("threePhaseEntries");
        const QStringList one = {"Voltage", "Current", "Power", "Both"};
        QTest::newRow("single phase") << 0 << 0 << one << false << false;
        // The three-phase and split-phase rows both set ThreePhase to 1 and differ only in phase
        // C's angle, 120 against 180. So the angle alone decides between the "3 Phs" and "2 Phs"
        // entries and whether phase B is selectable.
        QTest::newRow("three phase") << 1 << 120 << one + QStringList{"3 Phs Voltage", "3 Phs Current"} << true << true;
        QTest::newRow("split phase") << 1 << 180 << one + QStringList{"2 Phs Voltage", "2 Phs Current"} << false << true;
    }
    void activationByPhaseMode()
    {
        QFETCH(int, threePhase);
        QFETCH(int, phaseCAngle);
        QFETCH(QStringList, items);
        QFETCH(bool, phaseB);
        QFETCH(bool, threePhaseEntries);
        // Set before Open, since the list and the phase controls are checked straight after
        // activation.
        gSteadyState.ThreePhase = threePhase;
        gSourceLimits.PhaseCAngle = phaseCAngle;
        Open();
        auto *list = Child<QComboBox>(w, "cmbParam");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        QCOMPARE(shown, items);
        // Phase B counts as selectable only when its radio button and the phase frame around it
        // are both enabled.
        QCOMPARE(Child<QRadioButton>(w, "optPhs_1")->isEnabled() && Child<QWidget>(w, "fraPhase")->isEnabled(), phaseB);
        QCOMPARE(w->findChild<QAction *>("mnuGPParam_5")->isVisible(), threePhaseEntries);
        QCOMPARE(Child<QComboBox>(w, "cmbPrint")->currentText(), QStringLiteral("Waveform"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Waveform Display"));
    }

    void activationLimits_data()
    {
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<float>("period");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("periodShown");
        QTest::addColumn<int>("offsetStored");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("first");
        // Each row starts from out-of-range values and gives what activation leaves. In single
        // phase, period 200 and offset -200 come back as "104.0" shown and -104 stored. In
        // multi-phase, 400 and -400 become "312.5" and -312.
        QTest::newRow("single phase, period 200 shows 104") << 0 << false << 200.0f << -200 << "104.0" << -104 << 16 << 12;
        QTest::newRow("multi-phase, period 400 shows 312.5") << 1 << false << 400.0f << -400 << "312.5" << -312 << 16 << 12;
        QTest::newRow("hexadecimal: 16 and 12 become 8 and 7") << 0 << true << 25.6f << 0 << "25.6" << 0 << 8 << 7;
    }
    void activationLimits()
    {
        QFETCH(int, threePhase);
        QFETCH(bool, hex);
        QFETCH(float, period);
        QFETCH(int, offset);
        QFETCH(QString, periodShown);
        QFETCH(int, offsetStored);
        QFETCH(int, size);
        QFETCH(int, first);
        gSteadyState.ThreePhase = threePhase;
        gSourceLimits.PhaseCAngle = threePhase ? 120 : 0;
        // A gArrayAscii of -1 selects the hexadecimal row. In that row the buffer size and first
        // block are expected to change from 16 and 12 to 8 and 7, while the period 25.6 stays.
        gArrayAscii = hex ? -1 : 0;
        gWaveAcquisition.Period = period;
        gWaveAcquisition.Offset = offset;
        gWaveGraphSettings.BufferSize = 16;
        gWaveGraphSettings.BufferOffset = 12;
        Open();
        QCOMPARE(Child<QLineEdit>(w, "txtPeriod")->text(), periodShown);
        QCOMPARE(gWaveAcquisition.Period, period);   // only the trace's period is held back
        // Unlike the period, the offset is written back to the global in its limited form, and the
        // box shows that stored integer.
        QCOMPARE(gWaveAcquisition.Offset, offsetStored);
        QCOMPARE(Child<QLineEdit>(w, "txtOffset")->text(), QString::number(offsetStored));
        QCOMPARE(gWaveGraphSettings.BufferSize, size);
        QCOMPARE(gWaveGraphSettings.BufferOffset, first);
        // The trace length follows the buffer size at 256 points per block. For example, 16 blocks
        // give 4096 and the hexadecimal row's 8 blocks give 2048.
        QCOMPARE(w->Store().TraceLength, size * 256);
    }

    // ---- Entry rules ----

    void entryRules_data()
    {
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");   // Enter, or the spin button clicked
        QTest::addColumn<QString>("shown");
        // Each row expects these offset limits: -104 to 1000 in single phase and -312 to 1000 in
        // multi-phase. Fractions round down, so -20.7 becomes -21. Text that is no number becomes
        // 0, and ±1e20 clamps to the limits instead of overflowing an integer. A spin click moves
        // one step, so -20 goes down to -21, and a click at a limit stays there.
        QTest::newRow("offset -500 single") << 0 << "txtOffset" << "-500" << "Enter" << "-104";
        QTest::newRow("offset 1500") << 0 << "txtOffset" << "1500" << "Enter" << "1000";
        QTest::newRow("offset -20.7 rounds down") << 0 << "txtOffset" << "-20.7" << "Enter" << "-21";
        QTest::newRow("offset no number") << 0 << "txtOffset" << "abc" << "Enter" << "0";
        QTest::newRow("offset 1e20 beyond any integer") << 0 << "txtOffset" << "1e20" << "Enter" << "1000";
        QTest::newRow("offset -1e20 beyond any integer") << 1 << "txtOffset" << "-1e20" << "Enter" << "-312";
        QTest::newRow("offset -500 multi") << 1 << "txtOffset" << "-500" << "Enter" << "-312";
        QTest::newRow("offset down stops at -312") << 1 << "txtOffset" << "-312" << "spnOffset_1" << "-312";
        QTest::newRow("offset up stops at 1000") << 1 << "txtOffset" << "1000" << "spnOffset_0" << "1000";
        QTest::newRow("offset down from -20") << 0 << "txtOffset" << "-20" << "spnOffset_1" << "-21";
        // Period rows: in single phase a typed 25.6 becomes 20.8, and spinning up from 20.8 gives
        // 31.2. Spinning up at 104 or down at 10.4 stays put. In multi-phase, 5 rises to 31.2 and
        // 400 falls to 312.0. Whole numbers are shown with one decimal.
        QTest::newRow("period 25.6 single") << 0 << "txtPeriod" << "25.6" << "Enter" << "20.8";
        QTest::newRow("period up from 20.8") << 0 << "txtPeriod" << "20.8" << "spnPeriod_0" << "31.2";
        QTest::newRow("period up from 104") << 0 << "txtPeriod" << "104" << "spnPeriod_0" << "104.0";
        QTest::newRow("period down from 10.4") << 0 << "txtPeriod" << "10.4" << "spnPeriod_1" << "10.4";
        QTest::newRow("period 5 multi") << 1 << "txtPeriod" << "5" << "Enter" << "31.2";
        QTest::newRow("period 400 multi") << 1 << "txtPeriod" << "400" << "Enter" << "312.0";
        QTest::newRow("period up from 280.8 multi") << 1 << "txtPeriod" << "280.8" << "spnPeriod_0" << "312.0";
    }
    void entryRules()
    {
        QFETCH(int, threePhase);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        gSteadyState.ThreePhase = threePhase;
        gSourceLimits.PhaseCAngle = threePhase ? 120 : 0;
        Open();
        auto *edit = Child<QLineEdit>(w, box);
        TypeText(edit, typed);
        // Cleared first, so the check below proves that this commit, and not activation, asked for
        // the graph to be set up again.
        w->SetupPending = false;
        if (key == "Enter")
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(Child<QToolButton>(w, key), Qt::LeftButton);
        QCOMPARE(edit->text(), shown);
        QVERIFY(w->SetupPending);
        // The global must hold exactly what the box shows. For the period, the shown text is
        // converted back to float and compared with the stored float.
        if (box == "txtOffset")
            QCOMPARE(gWaveAcquisition.Offset, shown.toInt());
        else
            QCOMPARE(gWaveAcquisition.Period, shown.toFloat());
    }

    // Moving focus away with Tab commits the offset just as Return does. In single phase, -300
    // becomes -104 in both the box and the global.
    void offsetCommittedWhenLeavingTheBox()
    {
        Open();
        auto *edit = Child<QLineEdit>(w, "txtOffset");
        TypeText(edit, "-300");
        Child<QLineEdit>(w, "txtTrigPhase")->setFocus(Qt::TabFocusReason);
        QCOMPARE(edit->text(), QStringLiteral("-104"));
        QCOMPARE(gWaveAcquisition.Offset, -104);
    }

    // ---- Simulated acquisitions ----

    void simulatedVoltage()
    {
        // Uses the baseline 120 V output. The first 390 voltage points are expected to be zero at
        // this period and offset. The peak must lie between 169.6 and 169.8, about 120 × 1.414.
        gWaveAcquisition.Period = 25.6f;
        gWaveAcquisition.Offset = -10;
        Open();
        Acquire();
        const TraceStore &s = w->Store();
        for (int i = 0; i < 390; ++i)
            QCOMPARE(s.VoltTrace[size_t(i)], 0.0f);
        QVERIFY(s.VoltsMax > 169.6f && s.VoltsMax < 169.8f);
        // The expected subtitle is built from the store's own extremes with two decimals, because
        // the simulated values are not fixed text.
        QCOMPARE(w->Pego1->SubTitle(), QStringLiteral("Vmax = %1 V, Vmin = %2 V, Vpkpk = %3 V")
                                           .arg(s.VoltsMax, 0, 'f', 2).arg(s.VoltsMin, 0, 'f', 2)
                                           .arg(s.VoltsMax - s.VoltsMin, 0, 'f', 2));
        // The first series carries the full 4096-point trace, and point 500 must equal the stored
        // float widened to double.
        QCOMPARE(w->Pego1->SeriesValues(0).size(), 4096);
        QCOMPARE(w->Pego1->SeriesValues(0)[500], double(s.VoltTrace[500]));
        QCOMPARE(s.TraceTitle, QStringLiteral("Voltage phase A"));
        // Only the shape of the time stamp is checked, since its value changes on every run: two
        // digits, two digits, four digits, " , ", then hh:mm:ss.
        QVERIFY(QRegularExpression("^\\d\\d-\\d\\d-\\d{4} , \\d\\d:\\d\\d:\\d\\d$").match(s.TraceTime).hasMatch());
        QCOMPARE(Status(w), QStringLiteral("Ready..."));
        QCOMPARE(Child<QLabel>(w, "lblMeas_0")->text(), QStringLiteral("120.00"));
        QVERIFY(w->findChild<QAction *>("tb-wavemeas")->isEnabled());
    }

    // With the output off, every voltage point is expected in the range [-0.25, 0.25) and the
    // reading is expected to be 0.05.
    void simulatedNoiseWithTheOutputOff()
    {
        gSteadyState.OutputOn = 0;
        Open();
        Acquire();
        for (float v : w->Store().VoltTrace)
            QVERIFY(v >= -0.25f && v < 0.25f);
        QCOMPARE(Child<QLabel>(w, "lblMeas_0")->text(), QStringLiteral("0.05"));
    }

    void powerSubtitle_data()
    {
        QTest::addColumn<float>("volts");
        QTest::addColumn<float>("amps");
        QTest::addColumn<QString>("subtitle");
        // In DC mode the rows expect power to be the phase A DC voltage times its current limit.
        // -10 V × 5 A gives -50 W; with every product negative, the maximum shows 0 and the
        // peak-to-peak 50. 500 V × 200 A gives 100000 W, and the minimum shows 50000.
        QTest::newRow("all products negative: max 0")
            << -10.0f << 5.0f << "Pmax = 0.00 W, Pmin = -50.00 W, Ppkpk = 50.00 W";
        QTest::newRow("all products above 50000: min 50000")
            << 500.0f << 200.0f << "Pmax = 100000.00 W, Pmin = 50000.00 W, Ppkpk = 50000.00 W";
    }
    void powerSubtitle()
    {
        QFETCH(float, volts);
        QFETCH(float, amps);
        QFETCH(QString, subtitle);
        // Set before Open so activation sees DC mode. Power is then picked from the keyboard
        // before acquiring.
        gSteadyState.DcMode = 1;
        gSteadyState.Phase[0].DcVoltage = volts;
        gSteadyState.Phase[0].CurrentLimit = amps;
        Open();
        SelectParameter(TP_POWER);
        Acquire();
        QCOMPARE(w->Pego1->SubTitle(), subtitle);
        QCOMPARE(w->Pego1->YAxisLabel(GraphControl::LeftAxis), QStringLiteral("Power"));
    }

    void threePhaseCurrentFromTheMenu()
    {
        gSteadyState.ThreePhase = 1;
        gSourceLimits.PhaseCAngle = 120;
        // Setting Color[1] to 15 is expected to colour series 0. Series 1 and 2 are expected at
        // palette entries 0 and 1.
        gWaveGraphSettings.Color[1] = 15;
        // Phase B gets 20 A against 10 A on the other phases, so its block of the three-phase
        // trace can be told apart below.
        gSteadyState.Phase[1].CurrentLimit = 20;
        Open();
        // Selecting index 5 from the menu must move the list to the same index, and must leave
        // only that menu entry checked.
        ClickEntry(w, "mnuGPParam_5");
        QCOMPARE(Child<QComboBox>(w, "cmbParam")->currentIndex(), 5);
        QVERIFY(w->findChild<QAction *>("mnuGPParam_5")->isChecked());
        QVERIFY(!w->findChild<QAction *>("mnuGPParam_0")->isChecked());
        Acquire();
        GraphControl *g = w->Pego1;
        QCOMPARE(g->SeriesCount(), 3);
        QCOMPARE(g->SeriesPaletteColour(0), 15);
        QCOMPARE(g->SeriesPaletteColour(1), 0);
        QCOMPARE(g->SeriesPaletteColour(2), 1);
        QCOMPARE(g->SeriesName(2), QStringLiteral("Phase C"));
        QVERIFY(g->MainTitle().startsWith("Three phase current @ 60.00 Hz"));
        QCOMPARE(w->Store().TraceTitle, QStringLiteral("Three phase Current"));
        // Phase B's block holds phase B's current.
        const TraceStore &s = w->Store();
        // Curr3Trace holds the phases in consecutive 4096-point blocks. Block 1, phase B, must
        // have a first extreme above 28, which fits 20 A × 1.414 ≈ 28.3. Block 0 must stay below
        // 15, which fits 10 A × 1.414 ≈ 14.1.
        const auto b = std::span<const float>(s.Curr3Trace).subspan(4096, 4096);
        QVERIFY(TraceExtremes(b).first > 28);
        QVERIFY(TraceExtremes(std::span<const float>(s.Curr3Trace).first(4096)).first < 15);
    }

    void bothShowsTheCurrentOnTheRightAxis()
    {
        // These scale settings and a maximum of 34 are expected to fix the right axis at -34 to 34
        // and leave the left axis free.
        gWaveGraphSettings.YScale = {0, 2, 0};
        gWaveGraphSettings.YMaximum[1] = 34;
        Open();
        SelectParameter(TP_BOTH);
        Acquire();
        GraphControl *g = w->Pego1;
        QVERIFY(g->RightAxisShown());
        QCOMPARE(g->SeriesCount(), 2);
        QVERIFY(!g->YRangeFixed(GraphControl::LeftAxis));
        QVERIFY(g->YRangeFixed(GraphControl::RightAxis));
        QCOMPARE(g->YRange(GraphControl::RightAxis).lower, -34.0);
        QCOMPARE(g->YRange(GraphControl::RightAxis).upper, 34.0);
        // Series 1, on the right axis, is read from BothTrace's second 4096-point block.
        QCOMPARE(g->SeriesValues(1)[100], double(w->Store().BothTrace[4096 + 100]));
        // Clearing "Both" empties its trace but keeps the voltage extremes.
        const float vmax = w->Store().VoltsMax;
        // Clearing zeroes BothTrace and asks for a new graph setup. VoltsMax keeps its value and
        // lblMeas_4 still shows 1.414.
        ClickEntry(w, "mnuGClear");
        QCOMPARE(w->Store().BothTrace[100], 0.0f);
        QCOMPARE(w->Store().VoltsMax, vmax);
        QCOMPARE(Child<QLabel>(w, "lblMeas_4")->text(), QStringLiteral("1.414"));
        QVERIFY(w->SetupPending);
    }

    // Ticking sync from the menu sets acquisition mode 1 and disables the trigger phase box. An
    // acquisition then fetches traces, yet SetupPending stays true, which shows the graph was not
    // rebuilt.
    void syncTickedWithoutArmingKeepsTheGraphSetUp()
    {
        Open();
        ClickEntry(w, "mnuASync");
        QVERIFY(Child<QCheckBox>(w, "chkSync")->isChecked());
        QCOMPARE(gWaveAcquisition.Mode, 1);
        QVERIFY(!Child<QLineEdit>(w, "txtTrigPhase")->isEnabled());
        QVERIFY(w->SetupPending);
        Acquire();
        // The traces were fetched, the graph was not set up anew.
        QVERIFY(w->SetupPending);
        QVERIFY(w->Store().VoltsMax > 100);
    }

    // The store starts empty, so a VoltsMax above 100 afterwards proves that regaining activation
    // ran an acquisition by itself. Clearing gTransientArmed shows that the armed request was
    // taken.
    void armedHandOffAcquiresOnActivation()
    {
        Open();
        QCOMPARE(w->Store().VoltsMax, 0.0f);
        gTransientArmed = true;
        // Another of the program's windows takes the focus, then the display gets it back.
        QWidget other;
        other.setObjectName("frmOther");
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_VERIFY(!gTransientArmed);
        QTRY_VERIFY(!w->AcquisitionRunning());
        QVERIFY(w->Store().VoltsMax > 100);
    }

    void continuousModeRepeatsUntilSwitchedOff()
    {
        Open();
        // Continuous mode disables the parameter list while it is on. The check at the end expects
        // the list, the checkbox and the acquire action back once the mode is switched off.
        ClickEntry(w, "mnuAMode");
        QVERIFY(Child<QCheckBox>(w, "chkContinuous")->isChecked());
        QVERIFY(!Child<QComboBox>(w, "cmbParam")->isEnabled());
        int passes = 0;
        QString stamp;
        // Between passes: count the new traces, and ask for a second acquisition, which is refused.
        auto *watch = new QTimer(w);
        connect(watch, &QTimer::timeout, w, [&] {
            if (!w->AcquisitionRunning())
                return;
            ++passes;
            // A refused request returns before any wait: a timer due at once is still pending.
            QTimer due;
            due.setSingleShot(true);
            due.start(0);
            w->RetrieveTraceData();
            QVERIFY(due.isActive());
            // Switching the mode off from inside the loop lets the current pass finish; then the
            // polling below sees the acquisition end.
            if (passes == 5)
                w->findChild<QAction *>("mnuAMode")->trigger();
        });
        watch->start(30);
        ClickToolButton(w, "tb-wavemeas");
        QTRY_VERIFY(!w->AcquisitionRunning());
        watch->stop();
        // At least five, because ticks keep counting until the loop notices the switch.
        QVERIFY(passes >= 5);
        QVERIFY(!Child<QCheckBox>(w, "chkContinuous")->isChecked());
        QVERIFY(Child<QComboBox>(w, "cmbParam")->isEnabled());
        QVERIFY(w->findChild<QAction *>("tb-wavemeas")->isEnabled());
    }

    void closingDuringContinuousModeEndsTheLoopFirst()
    {
        Open();
        ClickEntry(w, "mnuAMode");
        // Exit is clicked 100 ms into the loop. The window must leave the loop and then delete
        // itself, which the QPointer becoming null shows. gDialogResult is expected to be 1 after
        // closing.
        QTimer::singleShot(100, w, [this] { ClickToolButton(w, "tb-exit"); });
        ClickToolButton(w, "tb-wavemeas");
        QTRY_VERIFY(w.isNull());
        QCOMPARE(gDialogResult, 1);
    }

    // ---- Files ----

    void saveAndOpenThroughTheDialogs()
    {
        Open();
        SelectParameter(TP_CURRENT);
        Acquire();
        // Copied by value, so the file read back can be compared after the window's own trace has
        // been cleared and changed.
        const TraceStore saved = w->Store();
        const QString name = dir.filePath("trace");
        // The answer has no extension, and the save is expected to add ".wfd". The filter string
        // lists its pairs separated by pipes.
        FileDialogSeam::answers().enqueue(name);
        ClickEntry(w, "mnuFSaveAs");
        QCOMPARE(FileDialogSeam::shown().constLast().title, QStringLiteral("Save Waveform Data As ..."));
        QCOMPARE(FileDialogSeam::shown().constLast().filter,
                 QStringLiteral("Waveform Meas Data (*.wfd)|*.WFD|All Files (*.*)|*.*"));
        QVERIFY(QFile::exists(name + ".wfd"));
        const QByteArray bytes = FileBytes(name + ".wfd");

        // Over an existing file: No writes nothing.
        ClickEntry(w, "mnuGClear");
        // The trace was just cleared, so any write would change the bytes. Answering No must leave
        // the file byte for byte as saved. The question defaults to its second button.
        MsgBoxSeam::answers().enqueue(vbNo);
        FileDialogSeam::answers().enqueue(name + ".wfd");
        ClickToolButton(w, "tb-filesave");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"));
        QCOMPARE(MsgBoxSeam::shown().constLast().style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        QCOMPARE(FileBytes(name + ".wfd"), bytes);

        // Opened in a display showing something else: the file's trace, parameter and boxes return.
        SelectParameter(TP_VOLTAGE);
        // setText alone does not commit the offset, so the global is noted here. Opening is
        // expected to set the box to 0 but to leave that global unchanged.
        Child<QLineEdit>(w, "txtOffset")->setText("55");
        const int offset = gWaveAcquisition.Offset;
        FileDialogSeam::answers().enqueue(name);
        ClickToolButton(w, "tb-fileopen");
        QCOMPARE(FileDialogSeam::shown().constLast().title, QStringLiteral("Open Waveform Data File..."));
        // The file brings back the current parameter, trace, maximum and title, even though
        // voltage was showing.
        QCOMPARE(Child<QComboBox>(w, "cmbParam")->currentIndex(), int(TP_CURRENT));
        QCOMPARE(w->Store().CurrTrace, saved.CurrTrace);
        QCOMPARE(w->Store().AmpsMax, saved.AmpsMax);
        QCOMPARE(w->Store().TraceTitle, QStringLiteral("Current phase A"));
        QCOMPARE(Child<QLineEdit>(w, "txtOffset")->text(), QStringLiteral("0"));
        QCOMPARE(gWaveAcquisition.Offset, offset);
        QVERIFY(w->Pego1->SubTitle().startsWith("Imax = "));
        QVERIFY(w->ReplotEnabled);
    }

    // The dot in "my.traces" must not count as an extension. run1 is saved as run1.wfd, and
    // opening by the same bare name shows no message box.
    void pointInAFolderNameStillGetsTheEnding()
    {
        Open();
        Acquire();
        QVERIFY(QDir(dir.path()).mkpath("my.traces"));
        FileDialogSeam::answers().enqueue(dir.filePath("my.traces/run1"));
        ClickEntry(w, "mnuFSaveAs");
        QVERIFY(QFile::exists(dir.filePath("my.traces/run1.wfd")));
        FileDialogSeam::answers().enqueue(dir.filePath("my.traces/run1"));
        ClickEntry(w, "mnuFOpen");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void brokenFileChangesNothing_data()
    {
        QTest::addColumn<int>("keepLines");
        QTest::addColumn<QString>("countLine");
        QTest::newRow("truncated") << 300 << "";
        QTest::newRow("count 0") << -1 << "0";
    }
    void brokenFileChangesNothing()
    {
        QFETCH(int, keepLines);
        QFETCH(QString, countLine);
        Open();
        Acquire();
        const QString path = dir.filePath("broken.wfd");
        QFile::remove(path);
        FileDialogSeam::answers().enqueue(path);
        ClickEntry(w, "mnuFSaveAs");
        // The saved file is read as Latin-1 text split on CRLF, and the edited lines are written
        // back the same way.
        QStringList lines = QString::fromLatin1(FileBytes(path)).split("\r\n");
        if (keepLines > 0)
            lines = lines.mid(0, keepLines);
        if (!countLine.isEmpty())
            lines[10] = countLine;
        QVERIFY(WriteFileBytes(path, lines.join("\r\n").toLatin1()));

        // Clearing and a period of 31.2 set beforehand make any partial load visible in the trace,
        // the extremes, the title, the box or the reading.
        ClickEntry(w, "mnuGClear");
        Child<QLineEdit>(w, "txtPeriod")->setText("31.2");
        const QString title = w->Store().TraceTitle;
        FileDialogSeam::answers().enqueue(path);
        ClickEntry(w, "mnuFOpen");
        // A broken file gives exactly one information box and leaves everything as it was, with
        // replotting enabled again.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().constLast().style & vbInformation, int(vbInformation));
        QCOMPARE(w->Store().VoltsMax, 0.0f);
        QCOMPARE(w->Store().VoltTrace[1000], 0.0f);
        QCOMPARE(w->Store().TraceTitle, title);
        QCOMPARE(Child<QLineEdit>(w, "txtPeriod")->text(), QStringLiteral("31.2"));
        QCOMPARE(Child<QLabel>(w, "lblMeas_0")->text(), QStringLiteral("0.00"));
        QVERIFY(w->ReplotEnabled);
    }

    // The toolbar's two captions show whole at the window's own size, beside their lists.
    void toolbarCaptionsShowWhole()
    {
        Open();
        for (const char *name : {"txtParam_0", "txtParam_2"}) {
            auto *caption = Child<QLineEdit>(w, name);
            QVERIFY2(caption->isVisible(), name);
            QCOMPARE(caption->cursorPosition(), 0);
            // Visible, scrolled to its start, and more than 4 pixels wider than its text, so no
            // part of the caption is cut off.
            QVERIFY(caption->width() > caption->fontMetrics().horizontalAdvance(caption->text()) + 4);
        }
        QVERIFY(Child<QComboBox>(w, "cmbPrint")->isVisible());
    }

    // ---- Printing ----

    void tablePrintout()
    {
        Open();
        Acquire();
        // Index 1 selects the table printout; activation leaves "Waveform" at index 0. Accepting
        // the printer dialog and queueing a path sends the print to a PDF.
        Child<QComboBox>(w, "cmbPrint")->setCurrentIndex(1);
        const QString pdf = dir.filePath("table.pdf");
        FileDialogSeam::printerAnswers().enqueue(true);
        FileDialogSeam::printFiles().enqueue(pdf);
        ClickEntry(w, "mnuFPrint");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(Status(w), QStringLiteral("Ready..."));
        QVERIFY(w->findChild<QAction *>("tb-wavesetup")->isEnabled());
        const QStringList pages = PdfPageTexts(pdf);
        // A table row is any line that starts with four digits and then whitespace. The first page
        // holds 58 rows under the title and the acquisition line. The second page starts with the
        // column header, a dash rule and the row numbered 0232.
        QVERIFY(pages.size() >= 2);
        const QStringList first = pages[0].split('\n', Qt::SkipEmptyParts);
        QVERIFY(first[0].contains("Waveform Data : Voltage phase A @ 60.00 Hz"));
        QVERIFY(first[1].contains("Maker - Acquisition Date : " + w->Store().TraceTime));
        const auto rowsOf = [](const QStringList &lines) {
            int n = 0;
            for (const QString &l : lines)
                n += QRegularExpression("^\\s*\\d{4}\\s").match(l).hasMatch() ? 1 : 0;
            return n;
        };
        QCOMPARE(rowsOf(first), 58);
        const QStringList second = pages[1].split('\n', Qt::SkipEmptyParts);
        QVERIFY(second[0].contains("Buf#        Value | Buf#"));
        QVERIFY(second[1].trimmed().startsWith("-----------------"));
        QVERIFY(second[2].trimmed().startsWith("0232"));
        int rows = 0;
        for (const QString &page : pages)
            rows += rowsOf(page.split('\n'));
        // Counting over whole pages, headings included, works because no heading line starts with
        // four digits; 1024 rows in all are expected.
        QCOMPARE(rows, 1024);
    }

    // The printed graph says what it shows, when it was captured, from which source, the
    // readings beside it and when it was printed; the screen keeps its own look.
    void graphPrintoutRestoresTheScreenLook()
    {
        gWaveGraphSettings.PrintMode = 4;   // monochrome, white background
        // The model and serial number are expected in the printed source line.
        gModelName = "4500Zq";
        gSerialNumber = "HB1234";
        Open();
        Acquire();
        const QString pdf = dir.filePath("graph.pdf");
        FileDialogSeam::printerAnswers().enqueue(true);
        FileDialogSeam::printFiles().enqueue(pdf);
        ClickToolButton(w, "tb-print");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        const QString page = PdfPageTexts(pdf).value(0);
        QVERIFY(page.contains("Voltage for Phase A"));
        QVERIFY2(page.contains("Waveform Data : Voltage phase A @ 60.00 Hz"), qPrintable(page));
        QVERIFY(page.contains("Maker - Acquisition Date : " + w->Store().TraceTime));
        QVERIFY(page.contains("AC Source: Model = 4500Zq, Serial no. = HB1234"));
        QVERIFY(page.contains("V rms = " + Child<QLabel>(w, "lblMeas_0")->text()));
        QVERIFY(page.contains("I rms = " + Child<QLabel>(w, "lblMeas_3")->text()));
        // No DC voltage reading is printed for this AC output.
        QVERIFY(!page.contains("V dc"));
        QVERIFY(page.contains("Printed on: "));
        // After printing, the screen is back to a black background, a white foreground and font
        // factor 1.0, although the print mode asked for monochrome on white.
        QCOMPARE(w->Pego1->BackgroundColour(), QColor(Qt::black));
        QCOMPARE(w->Pego1->ForegroundColour(), QColor(Qt::white));
        QCOMPARE(w->Pego1->FontFactor(), 1.0);
    }

    void failedPrint_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("boxes");
        QTest::newRow("printer dialog cancelled: no box") << false << 0;
        QTest::newRow("printer cannot be opened: a box") << true << 1;
    }
    // Both rows end with the failure status and the setup action enabled again. Only an accepted
    // dialog whose printer cannot be opened shows a box.
    void failedPrint()
    {
        QFETCH(bool, accepted);
        QFETCH(int, boxes);
        Open();
        Acquire();
        Child<QComboBox>(w, "cmbPrint")->setCurrentIndex(1);
        // Accepted with no PDF file queued, the printer cannot be opened.
        FileDialogSeam::printerAnswers().enqueue(accepted);
        ClickToolButton(w, "tb-print");
        QCOMPARE(Status(w), QStringLiteral("Print request failed...Ready..."));
        QCOMPARE(MsgBoxSeam::shown().size(), boxes);
        QVERIFY(w->findChild<QAction *>("tb-wavesetup")->isEnabled());
    }

    // ---- Trace settings ----

    // A buffer size that something else left above the 16 blocks of the traces: the display
    // takes and shows no more than the traces hold.
    void oversizedBufferSizeStaysWithinTheTraces()
    {
        // A size of 20 is beyond the 16 blocks. The length stays at 16 × 256 = 4096, and the last
        // point of series 1 matches BothTrace at index 4096 + 4095.
        gWaveGraphSettings.BufferSize = 20;
        gWaveGraphSettings.BufferOffset = 0;
        Open();
        QCOMPARE(w->Store().TraceLength, 4096);
        SelectParameter(TP_BOTH);
        Acquire();
        QCOMPARE(w->Pego1->SeriesValues(0).size(), qsizetype(4096));
        QCOMPARE(w->Pego1->SeriesValues(1)[4095], double(w->Store().BothTrace[4096 + 4095]));
    }

    void traceSetupChangesTheLength()
    {
        Open();
        // Handled once the setup dialog turns modal: Home moves the buffer-size control to its
        // lowest value, and OK commits it. That one block gives 256 points in both the store and
        // the graph.
        WhenModal("frmWaveStp", [](QWidget *dialog) {
            auto *size = dialog->findChild<QWidget *>("hscBufferSize");
            size->setFocus();
            QTest::keyClick(size, Qt::Key_Home);
            QTest::mouseClick(Child<QWidget>(dialog, "cmdOk"), Qt::LeftButton);
        });
        ClickToolButton(w, "tb-wavesetup");
        QCOMPARE(gWaveGraphSettings.BufferSize, 1);
        QCOMPARE(w->Store().TraceLength, 256);
        QCOMPARE(w->Pego1->SeriesValues(0).size(), 256);
    }
};

// QTEST_MAIN creates the application object before running the slots. The moc include supplies the
// meta-object for Q_OBJECT, since the class is declared in this .cpp.
QTEST_MAIN(TestFrmTMeas)
#include "tst_frmtmeas.moc"
