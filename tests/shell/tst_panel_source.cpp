// The main panel against the emulated source over LAN (and GPIB for the slider steps): the
// exact commands each entry sends, the source's state after each entry, the source's refusals
// and the quiet rebuild.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTcpSocket>
#include <QWheelEvent>
#include <QtTest>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/Helpers.h"
#include "link/LanLink.h"
#include "link/ModelDefaults.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "station/Globals.h"
#include "support/Emulator.h"
#include "support/StationLink.h"

class tst_panel_source : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void voltageOnAllPhases();
    void voltageOnPhasesAandC();
    void voltageSinglePhaseAndDc();
    void voltageLoweredToEachPhasesMaximum();
    void currentLoweredToSourceMaximum();
    void currentPerPhaseKeepsWhatWasSent();
    void currentRangeFollowsVoltage();
    void currentRangeTakesUsableAnswersOnly_data();
    void currentRangeTakesUsableAnswersOnly();
    void frequencyRefusedBySource();
    void frequencyTriggerSourceOnOldFirmware_data();
    void frequencyTriggerSourceOnOldFirmware();
    void phaseAngleCommands();
    void sliderDragSendsOnceOnLan();
    void sliderDragSendsEachStepOnGpib();
    void frequencySliderSendsOnRelease();
    void wheelOnlyWithFocus_data();
    void wheelOnlyWithFocus();
    void rebuildSendsNothing();

private:
    void Connect();
    void Rebuild();
    void Type(QLineEdit *box, const QString &text);
    QStringList Sent();
    QString Ask(const QString &query) { return emu->ask(QStringLiteral("source"), query); }
    Emulator *emu = nullptr;
    MainWindow *form = nullptr;
};

void tst_panel_source::initTestCase()
{
    // A 4500Zq, three phases, 150/300 V ranges, 10 A a phase, firmware 1.5.
    emu = new Emulator({"--set", "model=4500Zq", "--set", "phase.count=3", "--set", "phase.mode=3",
                        "--set", "limit.volt.low=150", "--set", "limit.volt.high=300",
                        "--set", "limit.freq.max=5000", "--set", "limit.curr.max=10",
                        "--set", "firmware=REV1.50", "--set", "options=NOUT,ADV"});
    QVERIFY2(emu->start(), qPrintable(emu->errorText()));
}

void tst_panel_source::cleanupTestCase()
{
    LanClose(Winsock1());
    delete emu;
    emu = nullptr;
}

void tst_panel_source::Connect()
{
    gInterfaceType = IF_LAN;
    if (Winsock1().state() != QAbstractSocket::ConnectedState)
        QVERIFY(ConnectStationLink(*emu, IF_LAN));
}

void tst_panel_source::init()
{
    ResetLinkGlobals();
    ResetShellGlobals();
    MsgBoxSeam::reset();
    gModelIndex = 1;
    SetModelDefaults(1);
    gFirmwareRevision = 1.5f;
    gSourceLimits.LowRangeVolts = 150;
    gSourceLimits.HighRangeVolts = 300;
    gSourceLimits.MaxFrequency = 5000;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.CurrentLimit = 10;
    gSourceLimits.MaxCurrent = 30;
    gSourceLimits.PhaseCAngle = 120;
    gUserLimits = {5000, 16, 300, 150};
    gSteadyState.ThreePhase = 1;
    gMaxVoltage = {150, 150, 150};
    gLanRecDelay = 5;   // the emulator answers at once; the bench default paces a slow redirector
    Connect();
    Ask(QStringLiteral("*rst;*cls"));
    form = new MainWindow;
    Rebuild();
    emu->clearTraffic();
}

void tst_panel_source::cleanup()
{
    delete form;
    form = nullptr;
}

void tst_panel_source::Rebuild()
{
    form->mPanelReady = false;
    if (!form->mInitBusy)
        form->InitControls();
    form->mPanelReady = true;
}

void tst_panel_source::Type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

QStringList tst_panel_source::Sent()
{
    // A command may still be on its way when the action returns: the log is read once the last
    // message has arrived.
    const QStringList sent = SettledTraffic(*emu, IF_LAN);
    emu->clearTraffic();
    return sent;
}

void tst_panel_source::voltageOnAllPhases()
{
    Type(form->txtAmpc, QStringLiteral("115"));
    // The box moves the slider too, which sends nothing of its own: the value goes out once.
    QCOMPARE(Sent(), QStringList({"inst:coup all;:volt:ac 115.0", "inst:nsel 1;:curr? max"}));
    QCOMPARE(form->hscAmp->value(), 1150);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(gSteadyState.Phase[i].Voltage, 115.f);
        QCOMPARE(form->lblAmp[i]->text(), QStringLiteral("115.0"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel %1;:volt?").arg(i + 1)).toFloat(), 115.f);
    }
}

void tst_panel_source::voltageOnPhasesAandC()
{
    form->chkPh[1]->click();
    Type(form->txtAmpc, QStringLiteral("115"));
    QCOMPARE(Sent(), QStringList({"inst:coup none;:inst:nsel 1;:volt 115.0", "inst:nsel 3;:volt 115.0",
                                  "inst:nsel 1;:curr? max"}));
    QCOMPARE(gSteadyState.Phase[1].Voltage, 0.f);
    QCOMPARE(form->lblAmp[1]->text(), QStringLiteral("0.0"));
    QCOMPARE(Ask("inst:nsel 1;:volt?").toFloat(), 115.f);
    QCOMPARE(Ask("inst:nsel 2;:volt?").toFloat(), 0.f);
    QCOMPARE(Ask("inst:nsel 3;:volt?").toFloat(), 115.f);

    // A split-phase unit with phases A and C ticked has all its phases: the coupled command.
    gSourceLimits.PhaseCAngle = 180;
    Rebuild();
    emu->clearTraffic();
    Type(form->txtAmpc, QStringLiteral("100"));
    QCOMPARE(Sent().first(), QStringLiteral("inst:coup all;:volt:ac 100.0"));
}

void tst_panel_source::voltageSinglePhaseAndDc()
{
    gSteadyState.ThreePhase = 0;
    Rebuild();
    emu->clearTraffic();
    Type(form->txtAmpc, QStringLiteral("115"));
    QCOMPARE(Sent(), QStringList({"volt 115.0", "inst:nsel 1;:curr? max"}));

    // DC in the 300 V range: a negative value is accepted and sent with ":dc".
    gSteadyState.ThreePhase = 1;
    gSteadyState.DcMode = 1;
    gSteadyState.VoltageRange = 1;
    gMaxVoltage = {300, 300, 300};
    Ask(QStringLiteral("volt:rang 300"));
    Rebuild();
    emu->clearTraffic();
    Type(form->txtAmpc, QStringLiteral("-5"));
    QCOMPARE(Sent().first(), QStringLiteral("inst:coup all;:volt:dc -5.0"));
    QCOMPARE(gSteadyState.Phase[2].Voltage, -5.f);
}

void tst_panel_source::voltageLoweredToEachPhasesMaximum()
{
    gSteadyState.VoltageRange = 1;
    Ask(QStringLiteral("volt:rang 300"));
    Rebuild();
    // After the rebuild, whose switches read the source's maxima back.
    gMaxVoltage = {300, 150, 300};
    form->chkPh[2]->click();
    emu->clearTraffic();
    Type(form->txtAmpc, QStringLiteral("200"));
    const QStringList sent = Sent();
    QCOMPARE(sent.mid(0, 2), QStringList({"inst:coup none;:inst:nsel 1;:volt 200.0",
                                          "inst:nsel 2;:volt 150.0"}));
    QCOMPARE(gSteadyState.Phase[0].Voltage, 200.f);
    QCOMPARE(gSteadyState.Phase[1].Voltage, 150.f);
    QCOMPARE(form->lblAmp[0]->text(), QStringLiteral("200.0"));
    QCOMPARE(form->lblAmp[1]->text(), QStringLiteral("150.0"));
    QCOMPARE(Ask("inst:nsel 2;:volt?").toFloat(), 150.f);
}

void tst_panel_source::currentLoweredToSourceMaximum()
{
    // The source's maximum at 0 V is below what is typed: every record and read-out holds what
    // was sent.
    const float max = Ask(QStringLiteral("inst:nsel 1;:curr? max")).toFloat();
    QVERIFY(max > 1 && max < 20);
    Type(form->txtCurc, QStringLiteral("20"));
    const QString sentMax = FormatNumber(max, "##0.00");
    const QStringList sent = Sent();
    // Asked and sent once: the slider the box moves sends nothing of its own.
    QCOMPARE(sent, QStringList({"inst:nsel 1;:curr? max", "inst:coup all;:curr " + sentMax}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(gSteadyState.Phase[i].CurrentLimit, sentMax.toFloat());
        QCOMPARE(form->lblCur[i]->text(), FormatLocaleNumber(sentMax.toFloat(), "###0.00"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel %1;:curr?").arg(i + 1)).toFloat(), sentMax.toFloat());
    }
    QCOMPARE(Ask(QStringLiteral("syst:err?")).left(1), QStringLiteral("0"));

    // Single-phase mode: the maximum is asked without an address, then the limit is sent.
    gSteadyState.ThreePhase = 0;
    Rebuild();
    emu->clearTraffic();
    Type(form->txtCurc, QStringLiteral("5"));
    QCOMPARE(Sent(), QStringList({"curr? max", "curr 5.00"}));
}

void tst_panel_source::currentPerPhaseKeepsWhatWasSent()
{
    // Phase A at 150 V has less current available than phase C at 50 V (constant power above
    // the break voltage): A is lowered to its own maximum, C keeps what was typed.
    Ask(QStringLiteral("inst:coup none;:inst:nsel 1;:volt 150;:inst:nsel 3;:volt 50"));
    gSteadyState.Phase[0].Voltage = 150;
    gSteadyState.Phase[2].Voltage = 50;
    Rebuild();
    form->chkPh[1]->click();
    const float maxA = Ask(QStringLiteral("inst:nsel 1;:curr? max")).toFloat();
    const float maxC = Ask(QStringLiteral("inst:nsel 3;:curr? max")).toFloat();
    QVERIFY2(maxA < 9 && maxC > 9, qPrintable(QString("%1 %2").arg(maxA).arg(maxC)));
    emu->clearTraffic();
    form->mPanelReady = true;
    form->SetPhaseCurrentLimit(9);
    const QString a = FormatNumber(maxA, "##0.00");
    QCOMPARE(Sent(), QStringList({"inst:coup none;:inst:nsel 1;:curr? max", "curr " + a,
                                  "inst:nsel 3;:curr? max", "curr 9.00"}));
    QCOMPARE(gSteadyState.Phase[0].CurrentLimit, a.toFloat());
    QCOMPARE(gSteadyState.Phase[2].CurrentLimit, 9.f);
    QCOMPARE(form->lblCur[0]->text(), FormatLocaleNumber(a.toFloat(), "###0.00"));
    QCOMPARE(form->lblCur[2]->text(), QStringLiteral("9.00"));
    QCOMPARE(Ask("inst:nsel 1;:curr?").toFloat(), a.toFloat());
    QCOMPARE(Ask("inst:nsel 3;:curr?").toFloat(), 9.f);
}

void tst_panel_source::currentRangeFollowsVoltage()
{
    // After a voltage entry the current range is the source's answer, rounded down to 0.01 A.
    // The source keeps the 10 A it was sent although its maximum at 140 V is lower, and so do
    // the panel's records and read-outs: nothing of the current is sent.
    Ask(QStringLiteral("inst:coup all;:curr 10"));
    for (auto &p : gSteadyState.Phase)
        p.CurrentLimit = 10;
    Rebuild();
    emu->clearTraffic();
    Type(form->txtAmpc, QStringLiteral("140"));
    const float answered = Ask(QStringLiteral("inst:nsel 1;:curr? max")).toFloat();
    QVERIFY2(answered > 1 && answered < 10, qPrintable(QString::number(answered)));
    const float expected = std::floor(answered * 100 + 1e-3) / 100;
    QCOMPARE(form->mMaxCurrent, expected);
    QCOMPARE(form->hscCur->maximum(), qRound(expected * 100));
    QCOMPARE(Sent(), QStringList({"inst:coup all;:volt:ac 140.0", "inst:nsel 1;:curr? max"}));
    QCOMPARE(form->txtCurc->text(), QStringLiteral("10.00"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(gSteadyState.Phase[i].CurrentLimit, 10.f);
        QCOMPARE(form->lblCur[i]->text(), QStringLiteral("10.00"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel %1;:curr?").arg(i + 1)).toFloat(), 10.f);
    }
}

void tst_panel_source::currentRangeTakesUsableAnswersOnly_data()
{
    QTest::addColumn<QString>("sourceMax");
    QTest::addColumn<float>("maxCurrent");
    QTest::addColumn<int>("queries");
    // The model's own figure at 100 V is 13.333 A.
    QTest::newRow("16.789 rounded down") << "16.789" << 16.78f << 1;
    QTest::newRow("0.5 ignored") << "0.5" << 13.33f << 1;
    QTest::newRow("one character, asked four times") << "0" << 13.33f << 4;
}

void tst_panel_source::currentRangeTakesUsableAnswersOnly()
{
    QFETCH(QString, sourceMax);
    Emulator own({"--set", "model=4500Zq", "--set", "phase.count=3", "--set", "phase.mode=3",
                  "--set", "limit.volt.low=150", "--set", "limit.volt.high=300",
                  "--set", "limit.curr.max=" + sourceMax});
    QVERIFY2(own.start(), qPrintable(own.errorText()));
    LanClose(Winsock1());
    QVERIFY(ConnectStationLink(own, IF_LAN));
    form->mPanelReady = true;
    form->SetPhaseVoltage(100);
    QTEST(form->mMaxCurrent, "maxCurrent");
    QCOMPARE(form->hscCur->maximum(), qRound(form->mMaxCurrent * 100));
    QTEST(int(own.traffic("tcp").count("inst:nsel 1;:curr? max")), "queries");
    LanClose(Winsock1());
}

void tst_panel_source::frequencyRefusedBySource()
{
    // The station believes 6000 Hz is possible; this source stops at 5000 Hz.
    gSourceLimits.MaxFrequency = 6000;
    gUserLimits[UL_FREQ_MAX] = 6000;
    Rebuild();
    Type(form->txtFreq, QStringLiteral("400"));
    QCOMPARE(gSteadyState.Frequency, 400.f);
    QCOMPARE(Ask("freq?").toFloat(), 400.f);
    emu->clearTraffic();
    Type(form->txtFreq, QStringLiteral("5500"));
    QCOMPARE(Sent().first(), QStringLiteral("freq 5500.0"));
    QCOMPARE(MsgBoxSeam::shown().size(), 1);
    QVERIFY2(MsgBoxSeam::lastPrompt().contains("-222"), qPrintable(MsgBoxSeam::lastPrompt()));
    QCOMPARE(MsgBoxSeam::shown().first().style & vbExclamation, int(vbExclamation));
    QCOMPARE(gSteadyState.Frequency, 400.f);
    QCOMPARE(form->txtFreq->text(), QStringLiteral("400.0"));
    QCOMPARE(Ask("freq?").toFloat(), 400.f);
}

void tst_panel_source::frequencyTriggerSourceOnOldFirmware_data()
{
    QTest::addColumn<float>("firmware");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("fw 1.3") << 1.3f << QStringList({"freq 2500.0", "syst:err?", "trig:sync:sour imm"});
    QTest::newRow("fw 1.4") << 1.4f << QStringList({"freq 2500.0", "syst:err?"});
}

void tst_panel_source::frequencyTriggerSourceOnOldFirmware()
{
    QFETCH(float, firmware);
    gFirmwareRevision = firmware;
    Type(form->txtFreq, QStringLiteral("2500"));
    QTEST(Sent(), "sent");
    QCOMPARE(gSteadyState.Frequency, 2500.f);
}

void tst_panel_source::phaseAngleCommands()
{
    gModelIndex = 8;   // second family: phase A stays the 0-degree reference
    Rebuild();
    emu->clearTraffic();
    Type(form->txtPhsc, QStringLiteral("90"));
    QCOMPARE(Sent(), QStringList({"inst:coup none;:inst:nsel 1;:phas 0.0"}));
    QCOMPARE(form->lblPhs[0]->text(), QStringLiteral("0.0"));
    form->optPhaseSelect[1]->setChecked(true);
    Type(form->txtPhsc, QStringLiteral("90"));
    QCOMPARE(Sent(), QStringList({"inst:coup none;:inst:nsel 2;:phas 90.0"}));
    QCOMPARE(Ask("inst:nsel 2;:phas?").toFloat(), 90.f);
    QCOMPARE(gSteadyState.Phase[1].PhaseAngle, 90.f);
    Type(form->txtPhsc, QStringLiteral("-90"));
    QCOMPARE(Ask("inst:nsel 2;:phas?").toFloat(), -90.f);
    QCOMPARE(Ask("syst:err?").left(1), QStringLiteral("0"));

    // Single-phase mode addresses no phase; a first-family unit from firmware 0.88 moves phase A.
    gModelIndex = 1;
    gSteadyState.ThreePhase = 0;
    Rebuild();
    form->optPhaseSelect[0]->setChecked(true);
    emu->clearTraffic();
    Type(form->txtPhsc, QStringLiteral("30"));
    QCOMPARE(Sent(), QStringList({"phas 30.0"}));
}

void tst_panel_source::sliderDragSendsOnceOnLan()
{
    // Dragging the amplitude thumb on the LAN sends nothing until the thumb is let go.
    QSlider *amp = form->hscAmp;
    amp->setSliderDown(true);
    for (int p = 100; p <= 500; p += 100)
        amp->setSliderPosition(p);
    QVERIFY(Sent().isEmpty());
    QCOMPARE(form->txtAmpc->text(), QStringLiteral("0.0"));
    amp->setSliderDown(false);
    QCOMPARE(Sent(), QStringList({"inst:coup all;:volt:ac 50.0", "inst:nsel 1;:curr? max"}));
    QCOMPARE(gSteadyState.Phase[1].Voltage, 50.f);

    // The phase thumb sends at every step on every link.
    QSlider *phase = form->hscPhase;
    phase->setSliderDown(true);
    phase->setSliderPosition(100);
    phase->setSliderPosition(200);
    phase->setSliderDown(false);
    QCOMPARE(Sent(), QStringList({"inst:coup none;:inst:nsel 1;:phas 10.0",
                                  "inst:coup none;:inst:nsel 1;:phas 20.0"}));
}

void tst_panel_source::sliderDragSendsEachStepOnGpib()
{
    // On GPIB every dragged step of the amplitude and current thumbs is sent, and the end of the
    // drag once more.
    SetGpibBus(emu->gpibBus());
    gInterfaceType = IF_GPIB;
    gSourceAddress = 1;
    emu->clearTraffic();
    QSlider *amp = form->hscAmp;
    amp->setSliderDown(true);
    amp->setSliderPosition(100);
    amp->setSliderPosition(200);
    amp->setSliderDown(false);
    QStringList volts;
    for (const QString &m : emu->traffic(QStringLiteral("gpib:1")))
        if (m.contains(":volt"))
            volts << m.trimmed();
    QCOMPARE(volts, QStringList({"inst:coup all;:volt:ac 10.0", "inst:coup all;:volt:ac 20.0",
                                 "inst:coup all;:volt:ac 20.0"}));
    QCOMPARE(Ask("inst:nsel 3;:volt?").toFloat(), 20.f);
    SetGpibBus(QString());
}

void tst_panel_source::frequencySliderSendsOnRelease()
{
    gUserLimits[UL_FREQ_MAX] = 1000;
    Rebuild();
    emu->clearTraffic();
    QSlider *freq = form->hscFreq;
    freq->setFocus();
    freq->setSliderDown(true);
    freq->setSliderPosition(20000);      // beyond FreqMax: held at 1000 Hz while dragging
    QCOMPARE(freq->sliderPosition(), 10000);
    QVERIFY(Sent().isEmpty());
    freq->setSliderDown(false);
    QTest::mouseRelease(freq, Qt::LeftButton);
    QCOMPARE(Sent(), QStringList({"freq 1000.0"}));
    QCOMPARE(form->txtFreq->text(), QStringLiteral("1000.0"));
    QCOMPARE(Ask("freq?").toFloat(), 1000.f);
}

void tst_panel_source::wheelOnlyWithFocus_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("scale");
    QTest::newRow("amplitude") << "hscAmp" << "txtAmpc" << 10.0;
    QTest::newRow("current limit") << "hscCur" << "txtCurc" << 100.0;
    QTest::newRow("phase angle") << "hscPhase" << "txtPhsc" << 10.0;
    QTest::newRow("frequency") << "hscFreq" << "txtFreq" << 10.0;
}

// A wheel turned over a slider that does not have the keyboard focus moves and sends nothing;
// with the focus a notch is one key step: the same move, the same commands, the box follows.
void tst_panel_source::wheelOnlyWithFocus()
{
    QFETCH(QString, slider);
    QFETCH(QString, box);
    QFETCH(double, scale);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Let the window's first refresh from the source end.
    for (qsizetype before = -1; before != emu->traffic(QStringLiteral("tcp")).size();) {
        before = emu->traffic(QStringLiteral("tcp")).size();
        QTest::qWait(100);
    }
    Sent();
    auto *s = form->findChild<QSlider *>(slider);
    auto *shown = form->findChild<QLineEdit *>(box);
    auto wheel = [s](int angle) {
        const QPointF at = QRectF(s->rect()).center();
        QWheelEvent e(at, s->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &e);
    };
    const bool up = s->value() < s->maximum();
    const int start = s->value();

    form->txtFreq->setFocus();
    QTRY_VERIFY(form->txtFreq->hasFocus());
    wheel(up ? 120 : -120);
    QCOMPARE(s->value(), start);
    QCOMPARE(s->sliderPosition(), start);
    QVERIFY(Sent().isEmpty());

    s->setFocus();
    QTRY_VERIFY(s->hasFocus());
    QTest::keyClick(s, up ? Qt::Key_Right : Qt::Key_Left);
    const QStringList keyStep = Sent();
    const int stepped = s->value();
    QCOMPARE(stepped, start + (up ? 1 : -1));
    QVERIFY(!keyStep.isEmpty());
    QTest::keyClick(s, up ? Qt::Key_Left : Qt::Key_Right);
    Sent();
    QCOMPARE(s->value(), start);

    wheel(up ? 120 : -120);
    QCOMPARE(s->value(), stepped);
    QCOMPARE(Sent(), keyStep);
    QCOMPARE(ParseDouble(shown->text()), stepped / scale);
}

void tst_panel_source::rebuildSendsNothing()
{
    // A rebuild with values that differ from the panel's moves every slider and list from code;
    // no setting reaches the source, whether or not the caller cleared mPanelReady.
    gSteadyState.Frequency = 400;
    gSteadyState.VoltageRange = 1;
    for (auto &p : gSteadyState.Phase) {
        p.Voltage = 120;
        p.CurrentLimit = 3;
        p.PhaseAngle = 30;
    }
    form->mPanelReady = true;
    form->InitControls();
    form->mPanelReady = false;
    form->ShowSteadyState();
    form->mPanelReady = true;
    form->ShowSteadyState();
    QCOMPARE(form->hscAmp->value(), 1200);
    QCOMPARE(form->hscFreq->value(), 4000);
    // Read-backs (the switches' maximum-voltage queries) may run; no setting may go out.
    for (const QString &message : Sent())
        QVERIFY2(message.contains(QLatin1Char('?')), qPrintable(message));
    QCOMPARE(Ask("inst:nsel 2;:volt?").toFloat(), 0.f);
    QCOMPARE(Ask("freq?").toFloat(), 60.f);
}

QTEST_MAIN(tst_panel_source)
#include "tst_panel_source.moc"
