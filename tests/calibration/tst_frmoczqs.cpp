// The output calibration window against the emulated source: what it reads at opening, the
// factory and custom gain choices, the gain and offset entries as the technician types them, the
// sliders, the calibration output, the phase measurement, the picture, and the closing store.
#include <QtTest>

#include <QElapsedTimer>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QWheelEvent>

#include "CalibrationFixture.h"
#include "calibration/CalibrationWindowParts.h"
#include "calibration/OutputCalibrationWindow.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "platform/Clock.h"
#include "shell/MainFormFixture.h"
#include "station/Passwords.h"
#include "support/DialogTest.h"
#include "support/TestPasswords.h"
#include "support/WhenModal.h"

namespace {

// Status-bar texts the window shows when an entry is clamped to its range; rows that expect one of
// them also expect exactly one beep.
const QString kMinimum = QStringLiteral("Data entry error. Value set to minimum allowed");
const QString kMaximum = QStringLiteral("Data entry error. Value set to maximum allowed");

// The window shown and active, so that focus moves as the technician moves it.
std::unique_ptr<OutputCalibrationWindow> ShowWindow()
{
    // Held in a unique_ptr, so each test's window is destroyed when the test returns and no window
    // carries over to the next row.
    auto w = std::make_unique<OutputCalibrationWindow>();
    w->show();
    w->activateWindow();
    // A window that never becomes active only logs a warning; the test goes on, and its own checks
    // on focus, keys and traffic decide whether it passes.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

QString StatusText(QWidget *w)
{
    // The window's status text is the current message of the status bar named StatusBar1, and it
    // is the value every status comparison in this file reads.
    return Child<QStatusBar>(w, QStringLiteral("StatusBar1"))->currentMessage();
}

QLineEdit *Box(QWidget *w, const char *stem, int i)
{
    // Builds per-phase object names from a stem and a zero-based index, e.g. stem txtGainSetting
    // with i = 1 gives txtGainSetting_1, the box for phase n = 2.
    return Child<QLineEdit>(w, QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(i));
}

QSlider *Slider(QWidget *w, int i)
{
    // Sliders hold the phase offset in tenths of a degree, so an offset of 1.5 shows as 15; index
    // i is phase i + 1.
    return Child<QSlider>(w, QStringLiteral("hscPhaseAdjust_%1").arg(i));
}

// Clicks an option button on its indicator, where a click always lands.
void ClickOption(QWidget *w, const QString &name)
{
    QRadioButton *option = Child<QRadioButton>(w, name);
    // QTest clicks the centre by default; x = 6 at half height lands on the indicator at the left
    // edge instead.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

} // namespace

class TestFrmOczqs : public QObject {
    Q_OBJECT
    CalSource s;

private slots:
    void cleanup()
    {
        s.Stop();
        // The message-box seam keeps queued answers and shown boxes across tests, so it is cleared
        // here along with stopping the source.
        MsgBoxSeam::reset();
    }

    // -----------------------------------------------------------------------------------------
    // Opening
    // -----------------------------------------------------------------------------------------

    void opening_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("loop");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("gainHeader");
        // The phase mode decides which phases the window reads (three: 1, 2, 3; split: 1 and 3;
        // single: 1 only); the model number decides the caption and the first gain header.
        QTest::newRow("three-phase, first family") << int(Phases::Three) << 5 << QList<int>{1, 2, 3}
            << "Zq / Zr Series Measurement Calibration" << "1 (R1)";
        QTest::newRow("split-phase, second family") << int(Phases::Split) << 12 << QList<int>{1, 3}
            << "Zq / Zr Series Measurement Calibration" << "A (R1)";
        QTest::newRow("single-phase, third family") << int(Phases::Single) << 14 << QList<int>{1}
            << "JRT II Series Measurement Calibration" << "A (R1)";
    }
    void opening()
    {
        QFETCH(int, phases);
        QFETCH(int, model);
        QFETCH(QList<int>, loop);
        QFETCH(QString, caption);
        QFETCH(QString, gainHeader);
        CalSourceProfile p;
        p.phases = Phases(phases);
        p.model = model;
        QVERIFY(s.Start(p));
        // Offsets of the source's own, one beyond the slider's ±10 degrees.
        const QStringList offsets = {"1.5", "-2.5", "12.3"};
        // Expected slider values are offsets times ten, held at the ±100 ends: 1.5 gives 15, -2.5
        // gives -25, and 12.3 would be 123, so it shows 100.
        const int sliders[] = {15, -25, 100};
        for (int n : loop) {
            // Each read phase gets its own offset and a gain of 440 + n (441, 442, 443) on the
            // source before the window opens, so every box can be told apart.
            s.AskPhase(n, QStringLiteral("cal:phas ") + offsets[n - 1]);
            s.AskPhase(n, QStringLiteral("cal:volt:hran %1").arg(440 + n));
        }
        // Constructing the window, without showing it, is enough for all of its opening reads.
        OutputCalibrationWindow w;
        QStringList expected;
        // Opening makes two passes: first the gain and phase offset of each phase, then a phase
        // measurement of each phase, and last one error-queue query; the order is compared
        // exactly.
        for (int n : loop)
            expected << QStringLiteral("inst:coup none;nsel %1").arg(n) << "cal:volt:hran?" << "cal:phase?";
        for (int n : loop)
            expected << QStringLiteral("inst:coup none;nsel %1").arg(n) << "meas:phas?";
        expected << "syst:err?";
        QCOMPARE(s.Traffic(), expected);
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(Child<QLabel>(&w, "lblAmpGain_0")->text(), gainHeader);
        for (int n : loop) {
            const int i = n - 1;
            QCOMPARE(Box(&w, "txtGainSetting", i)->text(), QString::number(440 + n));
            // The gain boxes stay disabled because no gain choice is checked at opening; only the
            // custom choice enables them.
            QVERIFY(!Box(&w, "txtGainSetting", i)->isEnabled());
            QCOMPARE(Box(&w, "txtPhaseOffset", i)->text(), offsets[i]);
            QCOMPARE(Slider(&w, i)->value(), sliders[i]);
            // The measured-angle label must equal what the source returns to the same query when
            // the test asks it.
            QCOMPARE(Child<QLabel>(&w, QStringLiteral("lblPhaseMeas_%1").arg(i))->text(),
                     s.AskPhase(n, QStringLiteral("meas:phas?")));
        }
        // In single-phase mode only phase A's controls stay enabled.
        QCOMPARE(Box(&w, "txtPhaseOffset", 2)->isEnabled(), p.phases != Phases::Single);
        QCOMPARE(Slider(&w, 1)->isEnabled(), p.phases != Phases::Single);
        // With a real source, none of the three gain options is checked at opening; only
        // simulation picks one.
        for (int k = 0; k < 3; ++k)
            QVERIFY(!Child<QRadioButton>(&w, QStringLiteral("optFactorySet_%1").arg(k))->isChecked());
        // Reading values at opening is not a change, so closing right away would not offer to
        // save.
        QVERIFY(!w.CalChanged());
        QCOMPARE(StatusText(&w), QStringLiteral("Output calibration screen ready..."));
    }

    // Source > Calibration > Output... shows this window, not its stand-in.
    void openedFromItsMenuEntry()
    {
        MainFormFixture f;
        f.Start(1);
        QVERIFY(f.ConnectLan());
        // These globals are set before the menu entry runs; the window must then select phase 3,
        // as the traffic check below confirms.
        gSteadyState.ThreePhase = 1;
        gSourceLimits.PhaseCAngle = 120;
        f.emu->clearTraffic();
        const QString password = QStringLiteral("menu test 3");
        // The calibration password is stored and the same text is queued as the input-box answer,
        // so the menu entry's password prompt is answered without a person.
        QVERIFY(StoreTestPassword(kCalPassword, password));
        MsgBoxSeam::inputAnswers().enqueue(password);
        QString shownCaption;
        // The callback runs once the window named frmOczqs appears; it checks the window and
        // closes it, which lets RunMenuEntry return.
        WhenModal(QStringLiteral("frmOczqs"), [&](QWidget *w) {
            QVERIFY(qobject_cast<OutputCalibrationWindow *>(w));
            shownCaption = Child<QGroupBox>(w, QStringLiteral("fraAmpGain"))->title();
            QCOMPARE(Box(w, "txtGainSetting", 2)->text(), QStringLiteral("450"));
            w->close();
        });
        f.form->RunMenuEntry(QStringLiteral("mnuSCalOutput"));
        QCOMPARE(shownCaption, QStringLiteral("Amplifier Gain Setting"));
        const QStringList traffic = f.Traffic();
        // The menu path queries volt:alc? before the window's first phase read; after that come
        // phase 1's gain and offset reads in the same order the opening test expects.
        QCOMPARE(traffic.mid(0, 4), (QStringList{"volt:alc?", "inst:coup none;nsel 1", "cal:volt:hran?", "cal:phase?"}));
        QVERIFY(traffic.contains(QStringLiteral("inst:coup none;nsel 3")));
        f.Stop();
    }

    void simulationFactoryChoice_data()
    {
        QTest::addColumn<float>("upperFrequency");
        QTest::addColumn<int>("chosen");
        QTest::newRow("5000 Hz: -HF option") << 5000.0f << 1;
        QTest::newRow("1200 Hz: standard") << 1200.0f << 0;
    }
    void simulationFactoryChoice()
    {
        QFETCH(float, upperFrequency);
        QFETCH(int, chosen);
        // In simulation mode no source is read, so the window fills its values from the upper
        // frequency limit set before it is built.
        QVERIFY(s.Start({}, IF_SIMULATION));
        // An upper limit of 5000 Hz must check option 1 and 1200 Hz option 0.
        gSourceLimits.FreqLimitHigh = upperFrequency;
        OutputCalibrationWindow w;
        for (int k = 0; k < 3; ++k)
            QCOMPARE(Child<QRadioButton>(&w, QStringLiteral("optFactorySet_%1").arg(k))->isChecked(), k == chosen);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(Box(&w, "txtGainSetting", i)->text(), QStringLiteral("450"));
            const float offset = ParseSingle(Box(&w, "txtPhaseOffset", i)->text());
            QVERIFY(offset >= -0.5f && offset <= 0.5f);
            // The slider is the offset times ten, rounded, e.g. 0.34 gives 3.
            QCOMPARE(Slider(&w, i)->value(), qRound(offset * 10));
        }
        // Nothing changed in the source's eyes: closing asks nothing.
        QVERIFY(!w.CalChanged());
        // Closing an unchanged window must show no box at all.
        w.close();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // -----------------------------------------------------------------------------------------
    // Gain set points
    // -----------------------------------------------------------------------------------------

    void factoryChoice_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("sent");
        // Both factory choices send 450 to every phase. The first selection also switches coupling
        // off, and the later ones only change the selected phase.
        QTest::newRow("three-phase standard") << int(Phases::Three) << 0
            << QStringList{"inst:coup none;:inst:nsel 1", "cal:volt:hran 450", "inst:nsel 2", "cal:volt:hran 450",
                           "inst:nsel 3", "cal:volt:hran 450"};
        QTest::newRow("three-phase -HF") << int(Phases::Three) << 1
            << QStringList{"inst:coup none;:inst:nsel 1", "cal:volt:hran 450", "inst:nsel 2", "cal:volt:hran 450",
                           "inst:nsel 3", "cal:volt:hran 450"};
        // Split-phase skips phase 2, so only phases 1 and 3 get a gain.
        QTest::newRow("split-phase") << int(Phases::Split) << 0
            << QStringList{"inst:coup none;:inst:nsel 1", "cal:volt:hran 450", "inst:nsel 3", "cal:volt:hran 450"};
        // The custom choice sends what the boxes hold, i.e. the 441, 442 and 443 read at opening.
        QTest::newRow("custom sends the boxes") << int(Phases::Three) << 2
            << QStringList{"inst:coup none;:inst:nsel 1", "cal:volt:hran 441", "inst:nsel 2", "cal:volt:hran 442",
                           "inst:nsel 3", "cal:volt:hran 443"};
    }
    void factoryChoice()
    {
        QFETCH(int, phases);
        QFETCH(int, option);
        QFETCH(QStringList, sent);
        CalSourceProfile p;
        p.phases = Phases(phases);
        QVERIFY(s.Start(p));
        // Gains that differ from 450 make the custom row tell box values apart from factory
        // values.
        for (int n = 1; n <= 3; ++n)
            s.AskPhase(n, QStringLiteral("cal:volt:hran %1").arg(440 + n));
        auto w = ShowWindow();
        // Opening reads are cleared so that only the traffic caused by the click is compared.
        s.emu->clearTraffic();
        ClickOption(w.get(), QStringLiteral("optFactorySet_%1").arg(option));
        QCOMPARE(s.Traffic(), sent);
        QVERIFY(w->CalChanged());
        QCOMPARE(ReadErrorQueue(), QString());
        const QString expected = option == 2 ? QStringLiteral("443") : QStringLiteral("450");
        // The source itself must now hold phase C's new gain: 443 for custom, otherwise 450.
        QCOMPARE(s.AskPhase(3, "cal:volt:hran?"), expected);
        // Only the custom choice opens the boxes.
        QCOMPARE(Box(w.get(), "txtGainSetting", 1)->isEnabled(), option == 2);
    }

    void gainEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enterThenTab");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("beeps");
        // Gains are clamped to 0..4095 with a beep and a status message; 12.9 is truncated to 12,
        // not rounded to 13; text that is no number becomes 0 with neither beep nor message.
        QTest::newRow("-3 and Enter") << "-3" << false << "0" << kMinimum << 1;
        QTest::newRow("5000") << "5000" << false << "4095" << kMaximum << 1;
        QTest::newRow("12.9 drops its fraction") << "12.9" << false << "12" << QString() << 0;
        QTest::newRow("abc is 0, without a message") << "abc" << false << "0" << QString() << 0;
        // Pressing Enter and then leaving the box commits the same value twice.
        QTest::newRow("Enter, then leaving the box") << "300" << true << "300" << QString() << 0;
    }
    void gainEntry()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enterThenTab);
        QFETCH(QString, shown);
        QFETCH(QString, status);
        QFETCH(int, beeps);
        QVERIFY(s.Start({}));
        auto w = ShowWindow();
        // Choosing custom enables the gain boxes; its own sends and any earlier traffic are read
        // and cleared next, so the comparison starts with the typing.
        ClickOption(w.get(), QStringLiteral("optFactorySet_2"));
        s.Traffic();
        s.emu->clearTraffic();
        // Rows that expect no message expect the status text to stay what it was before typing.
        const QString before = StatusText(w.get());

        QLineEdit *box = Box(w.get(), "txtGainSetting", 1);
        TypeText(box, typed);
        QTest::keyClick(box, enterThenTab ? Qt::Key_Return : Qt::Key_Tab);
        if (enterThenTab)
            QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->text(), shown);
        QCOMPARE(StatusText(w.get()), status.isEmpty() ? before : status);
        QCOMPARE(BeepSeam::count(), beeps);
        // Phase B is selected before its gain is sent, and the value sent is the clamped or
        // truncated text the box shows.
        QStringList sent = {"inst:coup none;:inst:nsel 2", "cal:volt:hran " + shown};
        if (enterThenTab)
            sent << "cal:volt:hran " + shown;   // Enter, then leaving the box, each send it
        sent << "inst:coup none;:inst:nsel 3";  // the Tab's next box, phase C's
        QCOMPARE(s.Traffic(), sent);
        // The source must hold the value the box shows, not the raw typed text.
        QCOMPARE(s.AskPhase(2, "cal:volt:hran?"), shown);
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // -----------------------------------------------------------------------------------------
    // Phase offsets and sliders
    // -----------------------------------------------------------------------------------------

    void offsetEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("status");
        // Offsets are clamped to ±180 and shown with one decimal. The slider is held at ±100 even
        // when the offset is within range (45 gives 100). A typed 0.25 is sent as 0.3, and the
        // slider follows the sent value (3), not the typed one.
        QTest::newRow("2.5 and Enter") << "2.5" << "2.5" << 25 << QString();
        QTest::newRow("-200") << "-200" << "-180.0" << -100 << kMinimum;
        QTest::newRow("181") << "181" << "180.0" << 100 << kMaximum;
        QTest::newRow("beyond the slider: held at its end") << "45" << "45.0" << 100 << QString();
        QTest::newRow("0.25: the slider shows what is sent") << "0.25" << "0.3" << 3 << QString();
    }
    void offsetEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, slider);
        QFETCH(QString, status);
        QVERIFY(s.Start({}));
        auto w = ShowWindow();
        const QString before = StatusText(w.get());
        s.emu->clearTraffic();
        // Index 2 is phase C, so the selection sent below is nsel 3.
        QLineEdit *box = Box(w.get(), "txtPhaseOffset", 2);
        TypeText(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), shown);
        QCOMPARE(Slider(w.get(), 2)->value(), slider);
        QCOMPARE(StatusText(w.get()), status.isEmpty() ? before : status);
        // Only a clamped entry beeps.
        QCOMPARE(BeepSeam::count(), status.isEmpty() ? 0 : 1);
        // The slider set by the entry sends nothing of its own.
        QCOMPARE(s.Traffic(), (QStringList{"inst:coup none;:inst:nsel 3", "cal:phas " + shown}));
        // Reading back from the source gives exactly the shown text, which ties box, slider and
        // source to one value.
        QCOMPARE(s.AskPhase(3, "cal:phase?"), shown);
        QVERIFY(w->CalChanged());
    }

    // The technician moves a slider: a wheel turn over it without the focus selects its phase
    // before the offset goes; taking the focus selects it too, and an arrow key moves a tenth.
    void sliderMoves()
    {
        QVERIFY(s.Start({}));
        auto w = ShowWindow();
        s.emu->clearTraffic();
        QSlider *slider = Slider(w.get(), 1);
        QVERIFY(!slider->hasFocus());
        const QPoint at = slider->rect().center();
        // An angle delta of (0, 120) is one wheel notch upward; it is sent straight to the slider
        // so the slider does not have the focus.
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        // The step a notch moves depends on the slider, so the test reads the value instead of
        // fixing it.
        const int afterWheel = slider->value();
        QVERIFY(afterWheel != 0);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        // Expected texts are the slider value in tenths: e.g. if the wheel leaves 3, the wheel
        // sends 0.3 and the Right arrow, one step further, sends 0.4.
        const QString wheelText = FormatNumber(afterWheel / 10.0, QStringLiteral("#0.0"));
        const QString keyText = FormatNumber((afterWheel + 1) / 10.0, QStringLiteral("#0.0"));
        // Each move is sent as a selection of phase 2 followed by its own offset.
        QCOMPARE(s.Traffic(), (QStringList{"inst:coup none;:inst:nsel 2", "cal:phas " + wheelText,
                                           "inst:coup none;:inst:nsel 2", "cal:phas " + keyText}));
        QCOMPARE(Box(w.get(), "txtPhaseOffset", 1)->text(), keyText);
        QCOMPARE(s.AskPhase(2, "cal:phase?"), keyText);
    }

    // -----------------------------------------------------------------------------------------
    // Calibration output and phase measurement
    // -----------------------------------------------------------------------------------------

    void programOutput_data()
    {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("volt");
        QTest::addColumn<bool>("highRange");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("freqAfter");
        QTest::addColumn<QString>("voltAfter");
        QTest::addColumn<int>("outputOn");
        QTest::addColumn<bool>("errorBox");
        // A valid run sends the frequency, the range (270 for the high range, 135 otherwise), the
        // voltage, an error check and then output on.
        QTest::newRow("programmed") << "60" << "120" << true
            << QStringList{"inst:coup all", "freq 60.0", "volt:rang 270.0", "volt 120.0", "syst:err?", "outp 1"}
            << "60" << "120" << 1 << false;
        // Frequency text that is no number stops after the coupling command; the box resets to
        // 400.0, and the beep rule below expects one beep.
        QTest::newRow("x as frequency") << "x" << "120" << false << QStringList{"inst:coup all"}
            << "400.0" << "120" << 0 << false;
        // A 0 V entry stops after the range; the voltage box resets to 115.0 and the output stays
        // off.
        QTest::newRow("0 V") << "400" << "0" << false << QStringList{"inst:coup all", "freq 400.0", "volt:rang 135.0"}
            << "400" << "115.0" << 0 << false;
        // When the source reports an error after the voltage, the output is switched off and a
        // critical box is shown.
        QTest::newRow("the source refuses the voltage") << "400" << "200" << false
            << QStringList{"inst:coup all", "freq 400.0", "volt:rang 135.0", "volt 200.0", "syst:err?", "syst:err?", "outp 0"}
            << "400" << "200" << 0 << true;
    }
    void programOutput()
    {
        QFETCH(QString, freq);
        QFETCH(QString, volt);
        QFETCH(bool, highRange);
        QFETCH(QStringList, sent);
        QFETCH(QString, freqAfter);
        QFETCH(QString, voltAfter);
        QFETCH(int, outputOn);
        QFETCH(bool, errorBox);
        QVERIFY(s.Start({}));
        auto w = ShowWindow();
        s.emu->clearTraffic();
        TypeText(Child<QLineEdit>(w.get(), "txtFreq"), freq);
        TypeText(Child<QLineEdit>(w.get(), "txtVolt"), volt);
        if (highRange)
            ClickOption(w.get(), "optCalRange_1");
        QTest::mouseClick(Child<QPushButton>(w.get(), "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(s.Traffic(), sent);
        QCOMPARE(Child<QLineEdit>(w.get(), "txtFreq")->text(), freqAfter);
        QCOMPARE(Child<QLineEdit>(w.get(), "txtVolt")->text(), voltAfter);
        // The output state must agree in three places: the global, the label and the source's own
        // outp? reply.
        QCOMPARE(gSteadyState.OutputOn, outputOn);
        QCOMPARE(Child<QLabel>(w.get(), "lblOutput")->text(), outputOn ? QStringLiteral("Output ON") : QStringLiteral("Output OFF"));
        QCOMPARE(s.Ask("outp?").toInt(), outputOn);
        // Rows that stop before the voltage command (fewer than four commands) beep once; full
        // runs do not.
        QCOMPARE(BeepSeam::count(), sent.size() < 4 ? 1 : 0);
        if (errorBox) {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("Error occuring programming output.\r\nCheck settings and try again."));
            QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
        }
        // Even in the refused row, the source's error queue must be left empty afterwards.
        QCOMPARE(ReadErrorQueue(), QString());
    }

    void measurePhaseAngles()
    {
        QVERIFY(s.Start({}));
        // Phase 2 gets an offset of 1.5 before opening, which shows in its measured angle below.
        s.AskPhase(2, "cal:phas 1.5");
        auto w = ShowWindow();
        s.emu->clearTraffic();
        QPushButton *measure = Child<QPushButton>(w.get(), "cmdMeasPhase");
        // With the output off: a beep and the information box, nothing sent.
        gSteadyState.OutputOn = 0;
        QTest::mouseClick(measure, Qt::LeftButton);
        QCOMPARE(BeepSeam::count(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Output is off. Phase measurent requires output\r\n"
                                                          "to be closed and some voltage present.\r\n"
                                                          "Use Program Output button to set output.\r\nThen try again."));
        QCOMPARE(s.Traffic(), QStringList());
        // With it on: each phase's angle as the source measures it.
        s.Ask("inst:coup none;:inst:nsel 2;:phas 240;:inst:nsel 3;:phas 120");
        s.OutputOn();
        QTest::mouseClick(measure, Qt::LeftButton);
        QCOMPARE(s.Traffic(), (QStringList{"inst:coup none;nsel 1", "meas:phas?", "inst:coup none;nsel 2", "meas:phas?",
                                           "inst:coup none;nsel 3", "meas:phas?"}));
        // 241.5 is the programmed 240 plus phase 2's 1.5 offset; phase 3 has no offset and reads
        // 120.0.
        QCOMPARE(Child<QLabel>(w.get(), "lblPhaseMeas_1")->text(), QStringLiteral("241.5"));
        QCOMPARE(Child<QLabel>(w.get(), "lblPhaseMeas_2")->text(), QStringLiteral("120.0"));
        // An angle no source gives (beyond a full turn) is no reading: no number, and named.
        QVERIFY(s.emu->setAnswer("tcp", "1e30", "meas:phas?", 1));
        QTest::mouseClick(measure, Qt::LeftButton);
        s.emu->clearFaults();
        QCOMPARE(Child<QLabel>(w.get(), "lblPhaseMeas_0")->text(), kNoReadingShown);
        QCOMPARE(Child<QLabel>(w.get(), "lblPhaseMeas_1")->text(), QStringLiteral("241.5"));
        // The status bar names the phase whose reading failed.
        QCOMPARE(Child<QStatusBar>(w.get(), "StatusBar1")->currentMessage(),
                 QStringLiteral("No reading of the phase angle of phase 1 came from the source."));
    }

    void gainPotPicture()
    {
        QVERIFY(s.Start({}, IF_SIMULATION));
        auto w = ShowWindow();
        QWidget *picture = Child<QLabel>(w.get(), "imgGainPots");
        // The picture starts hidden. Showing it hides both frames, and a click on the picture
        // restores them.
        QVERIFY(!picture->isVisible());
        QTest::mouseClick(Child<QPushButton>(w.get(), "cmdShowPicture"), Qt::LeftButton);
        QVERIFY(picture->isVisible());
        QVERIFY(!Child<QGroupBox>(w.get(), "fraAmpGain")->isVisible());
        QVERIFY(!Child<QGroupBox>(w.get(), "fraPhaseAngles")->isVisible());
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(!picture->isVisible());
        QVERIFY(Child<QGroupBox>(w.get(), "fraAmpGain")->isVisible());
        QVERIFY(Child<QGroupBox>(w.get(), "fraPhaseAngles")->isVisible());
    }

    void helpShowsItsTopic()
    {
        QVERIFY(s.Start({}, IF_SIMULATION));
        auto w = ShowWindow();
        // The window's help opens the page named after its object name.
        QCOMPARE(HelpPageOpenedBy(w.get()), QStringLiteral("frmOczqs.html"));
    }

    // -----------------------------------------------------------------------------------------
    // Closing
    // -----------------------------------------------------------------------------------------

    void closing_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("refuseSave");
        QTest::addColumn<QStringList>("sent");
        // Closing always ends with cal:pass 0. Only a change answered Yes adds cal:save, and
        // firmware 1.21 then also sends the calibration date, while 1.2 does not.
        QTest::newRow("no change") << "1.21" << false << 0 << false << QStringList{"cal:pass 0"};
        QTest::newRow("change, No") << "1.21" << true << int(vbNo) << false << QStringList{"cal:pass 0"};
        QTest::newRow("change, Yes, 1.2") << "1.2" << true << int(vbYes) << false << QStringList{"cal:pass 0", "cal:save"};
        QTest::newRow("change, Yes, 1.21") << "1.21" << true << int(vbYes) << false
            << QStringList{"cal:pass 0", "cal:save", "cal:date \"03-07-2024\""};
        // This row sets the source to refuse the save, so a second box appears after the save
        // question.
        QTest::newRow("the source refuses the save") << "1.2" << true << int(vbYes) << true << QStringList{"cal:pass 0", "cal:save"};
    }
    void closing()
    {
        QFETCH(QString, firmware);
        QFETCH(bool, change);
        QFETCH(int, answer);
        QFETCH(bool, refuseSave);
        QFETCH(QStringList, sent);
        CalSourceProfile p;
        p.firmware = firmware;
        // The extra profile setting makes the source refuse the save command.
        if (refuseSave)
            p.extra << "cal.save.refuse=1";
        QVERIFY(s.Start(p));
        auto w = ShowWindow();
        if (change) {
            // Entering an offset is a change, so closing will ask to save.
            QLineEdit *box = Box(w.get(), "txtPhaseOffset", 0);
            TypeText(box, "1.2");
            QTest::keyClick(box, Qt::Key_Return);
        }
        s.Traffic();
        s.emu->clearTraffic();
        // An answer is queued only for rows that expect the question; the no-change row shows no
        // box.
        if (answer)
            MsgBoxSeam::answers().enqueue(answer);
        // The clock is pinned so that the date sent for firmware 1.21 is known. It is reset right
        // after closing so later tests use the real clock.
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59)));
        w->close();
        ClockSeam::reset();
        QVERIFY(!w->isVisible());
        QStringList traffic = s.Traffic();
        // Error-queue queries are removed so that only the commands are compared.
        traffic.removeAll(QStringLiteral("syst:err?"));
        QCOMPARE(traffic, sent);
        const auto &shown = MsgBoxSeam::shown();
        // One box for the save question when there was a change, plus one more when the source
        // refuses the save.
        QCOMPARE(shown.size(), (change ? 1 : 0) + (refuseSave ? 1 : 0));
        if (change) {
            QCOMPARE(shown[0].prompt, QStringLiteral("New calibration coefficients have not been saved yet.\r\n"
                                                     "Do you want to save this data to non-volatile memory?"));
            // Yes/No with a question icon, and the second button, No, as the default.
            QCOMPARE(shown[0].style, int(vbYesNo + vbQuestion + vbDefaultButton2));
        }
        if (refuseSave) {
            QVERIFY(shown[1].prompt.contains(QStringLiteral("Execution error; calibration not saved")));
            QCOMPARE(shown[1].style, int(vbExclamation));
        }
        if (firmware == QLatin1String("1.21") && answer == vbYes)
            QCOMPARE(s.Ask("cal:date?"), QStringLiteral("\"03-07-2024\""));
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // -----------------------------------------------------------------------------------------
    // Faulty links
    // -----------------------------------------------------------------------------------------

    // A source that answers late, answers garbage or drops the link while the window reads phase
    // 2's gain at opening: the opening ends within a bound, a gain that never came shows empty
    // and the status bar names the phase, and the custom choice never sends it back as a gain of
    // 0; the window stays usable.
    void linkFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QStringList>("sent");
        // A 600 ms delay still lands within the time-out, so all three gains arrive. Garbage
        // leaves phase 2 empty, and the custom send skips it. A dropped link sends nothing
        // further.
        QTest::newRow("late within the time-out") << "delay" << 600 << "442"
            << QStringList{"inst:coup none;:inst:nsel 1", "cal:volt:hran 441", "inst:nsel 2", "cal:volt:hran 442",
                           "inst:nsel 3", "cal:volt:hran 443"};
        QTest::newRow("garbage") << "garbage" << 0 << ""
            << QStringList{"inst:coup none;:inst:nsel 1", "cal:volt:hran 441", "inst:nsel 3", "cal:volt:hran 443"};
        QTest::newRow("link dropped") << "close" << 0 << "" << QStringList{};
    }
    void linkFaults()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        QFETCH(QString, gain);
        QFETCH(QStringList, sent);
        QVERIFY(s.Start({}));
        for (int n = 1; n <= 3; ++n)
            s.AskPhase(n, QStringLiteral("cal:volt:hran %1").arg(440 + n));
        // The fault is armed on phase 2's gain read, as the expected box contents and status show.
        QVERIFY(s.emu->setFault(QStringLiteral("tcp"), kind, value, 1, QStringLiteral("cal:volt:hran?"), 1));
        QElapsedTimer t;
        t.start();
        auto w = ShowWindow();
        // Opening must finish within 10 s whatever the fault, and the message reports the elapsed
        // time.
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(Box(w.get(), "txtGainSetting", 1)->text(), gain);
        if (kind == QLatin1String("delay")) {
            QCOMPARE(StatusText(w.get()), QStringLiteral("Output calibration screen ready..."));
        } else if (kind == QLatin1String("garbage")) {
            QCOMPARE(StatusText(w.get()), QStringLiteral("The source gave no valid reply for the calibration values of phase 2."));
            // After phase 2's bad reply, phase 3 is still read.
            QCOMPARE(Box(w.get(), "txtGainSetting", 2)->text(), QStringLiteral("443"));
        } else {
            QVERIFY(StatusText(w.get()) != QStringLiteral("Output calibration screen ready..."));
        }
        s.Traffic();
        s.emu->clearTraffic();
        ClickOption(w.get(), QStringLiteral("optFactorySet_2"));
        // Raw traffic is captured for every row, because the dropped-link row skips the list
        // comparison but must still be checked for a zero gain.
        const QStringList traffic = s.emu->traffic(QStringLiteral("tcp"));
        if (kind != QLatin1String("close"))
            QCOMPARE(s.Traffic(), sent);
        // An empty box must never be sent as a gain of 0.
        QVERIFY(!traffic.contains(QStringLiteral("cal:volt:hran 0")));
        // In every row the source keeps phase 2's gain of 442.
        QCOMPARE(s.AskPhase(2, "cal:volt:hran?"), QStringLiteral("442"));
        // The window stays usable.
        QVERIFY(w->isVisible());
        // The custom gain box and the measure button stay enabled after the fault, so the
        // technician can carry on.
        QVERIFY(Box(w.get(), "txtGainSetting", 1)->isEnabled());
        QVERIFY(Child<QPushButton>(w.get(), "cmdMeasPhase")->isEnabled());
    }
};

QTEST_MAIN(TestFrmOczqs)
#include "tst_frmoczqs.moc"
