// Setup registers, sending a whole steady state, and the Activate refresh, against the
// emulated source.
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include "MainFormFixture.h"
#include "link/CommandLayer.h"
#include "link/SourceQueries.h"

namespace {

// A multi-phase steady state with a distinct value in each field that is sent.
void FillState(SteadyStateRec &s)
{
    s.Frequency = 400;
    s.VoltageRange = 1;
    s.ThreePhase = 1;
    s.AlcMode = 2;
    s.CurrentProtection = 1;
    s.ClDelay = 1.25f;
    s.ExternalSense = 1;
    s.RiMode = 1;
    s.RiLevelHigh = 1;
    s.OutputOn = 1;
    const float volts[3] = {115, 116, 117};
    const float angles[3] = {0, 240, 120};
    for (int i = 0; i < 3; ++i) {
        s.Phase[i].Voltage = volts[i];
        s.Phase[i].CurrentLimit = 4.5f;
        s.Phase[i].PhaseAngle = angles[i];
        s.Phase[i].ClipLevel = i * 5;
    }
}

} // namespace

class TestRegisters : public QObject {
    Q_OBJECT
private slots:
    void init() { f.Start(); }
    void cleanup()
    {
        MsgBoxSeam::setActive(true);
        f.Stop();
    }

    void saveThenRecallRestoresSource();
    void recallEmptyRegister();
    void zeroCurrentQuestion_data();
    void zeroCurrentQuestion();
    void applySendsWholeState();
    void applySwitchesPhaseModeAndWaits_data();
    void applySwitchesPhaseModeAndWaits();
    void applyRegulationByFirmware_data();
    void applyRegulationByFirmware();
    void applyWithoutLinkSendsNothing();
    void activateRefreshesFromSource();
    void activateSkippedWhileLimitsQueryRuns();
    void activationFromProgramWindowsOnly();
    void menusAndListsSendNothing();
    void exitFromMenuLeavesPanelAlone();
    void refreshWaitsForRunningQuery();
    void inputDuringRefreshIsTakenAfterIt();
    void boxOfARefreshIsAnswered_data();
    void boxOfARefreshIsAnswered();

private:
    void ShowAndSettle();
    int Refreshes(const QStringList &traffic) const { return int(traffic.count(QStringLiteral("*opt?"))); }
    MainFormFixture f;
};

// ---------------------------------------------------------------------------------------------
// Registers
// ---------------------------------------------------------------------------------------------

void TestRegisters::saveThenRecallRestoresSource()
{
    QVERIFY(f.ConnectLan());
    f.Ask("freq 400;:volt:rang 300;:inst:coup all;:volt 200");
    f.form->cmbNvm->setCurrentIndex(3);
    f.form->cmdSave->click();
    QCOMPARE(f.Traffic(), QStringList({"*sav 3", "syst:err?"}));
    QVERIFY(MsgBoxSeam::shown().isEmpty());

    f.Ask("freq 50;:volt:rang 150;:inst:coup all;:volt 20");
    f.emu->clearTraffic();
    f.form->cmdRecall->click();
    QCOMPARE(f.Traffic().value(0), QStringLiteral("*RCL 3"));
    QCOMPARE(f.Ask("freq?").toDouble(), 400.0);
    QCOMPARE(f.Ask("volt:rang?").toDouble(), 300.0);
    // The station reads the recalled state back and shows it.
    QCOMPARE(gSteadyState.Frequency, 400.0f);
    QCOMPARE(gSteadyState.VoltageRange, 1);
    QCOMPARE(gSteadyState.Phase[0].Voltage, 200.0f);
    QVERIFY(f.form->cmdRecall->isEnabled());
    QVERIFY(f.form->mPanelReady);
}

void TestRegisters::recallEmptyRegister()
{
    QVERIFY(f.ConnectLan());
    f.form->cmbNvm->setCurrentIndex(15);
    f.form->cmdRecall->click();
    QVERIFY(MsgBoxSeam::lastPrompt().endsWith(QStringLiteral(" Register may be empty.")));
    QVERIFY(MsgBoxSeam::lastPrompt().contains(QStringLiteral("-200")));
    QCOMPARE(MsgBoxSeam::shown().last().style, int(vbInformation));
    QCOMPARE(f.Traffic().value(0), QStringLiteral("*RCL 15"));
    QVERIFY(!f.Traffic().contains(QStringLiteral("freq?")));   // no read-back
    QVERIFY(f.form->cmdRecall->isEnabled());
}

void TestRegisters::zeroCurrentQuestion_data()
{
    QTest::addColumn<int>("threePhase");
    QTest::addColumn<int>("zeroPhase");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");     // empty: none asked
    const QString single = QStringLiteral("Current limit set to zero. Are you\r\nsure you want to save this setup?");
    const QString multi = QStringLiteral("One or more current limits set to zero.\r\nAre you sure you want to save this setup?");
    QTest::newRow("single A zero, no") << 0 << 0 << int(vbNo) << single;
    QTest::newRow("single A zero, yes") << 0 << 0 << int(vbYes) << single;
    QTest::newRow("single B zero") << 0 << 1 << int(vbNo) << QString();
    QTest::newRow("multi B zero, no") << 1 << 1 << int(vbNo) << multi;
    QTest::newRow("multi none zero") << 1 << -1 << int(vbNo) << QString();
}

void TestRegisters::zeroCurrentQuestion()
{
    QFETCH(int, threePhase);
    QFETCH(int, zeroPhase);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QVERIFY(f.ConnectLan());
    gSteadyState.ThreePhase = threePhase;
    for (PhaseSettingsRec &p : gSteadyState.Phase)
        p.CurrentLimit = 5;
    if (zeroPhase >= 0)
        gSteadyState.Phase[zeroPhase].CurrentLimit = 0;
    f.form->cmbNvm->setCurrentIndex(2);
    MsgBoxSeam::answers().enqueue(answer);
    f.form->cmdSave->click();
    const bool saved = question.isEmpty() || answer == vbYes;
    if (question.isEmpty()) {
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    } else {
        QCOMPARE(MsgBoxSeam::shown().value(0).prompt, question);
        QCOMPARE(MsgBoxSeam::shown().value(0).style, vbYesNo + vbQuestion + vbDefaultButton2);
    }
    QCOMPARE(f.Traffic().contains(QStringLiteral("*sav 2")), saved);
    if (!saved)
        QVERIFY(f.Traffic().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// ApplySteadyState
// ---------------------------------------------------------------------------------------------

void TestRegisters::applySendsWholeState()
{
    QVERIFY(f.ConnectLan());
    FillState(gSteadyState);
    gFirmwareRevision = 1.7f;
    f.form->ApplySteadyState();
    const QStringList expected = {
        "syst:conf:nout?", "freq 400.0", "volt:rang 300.0", "volt:alc reg", "curr:prot:stat on",
        "curr:prot:del 1.250", "volt:sens ext", "outp:ri:mode latc", "outp:ri:lev high",
        "inst:coup none",
        "inst:nsel 1;:VOLT 115.0", ";:CURR 4.5", ";:PHAS 0.0", ";:func:csin 0.0 thd",
        "inst:nsel 2;:VOLT 116.0", ";:CURR 4.5", ";:PHAS 240.0", ";:func:csin 5.0 thd",
        "inst:nsel 3;:VOLT 117.0", ";:CURR 4.5", ";:PHAS 120.0", ";:func:csin 10.0 thd",
        "outp 1"};
    QCOMPARE(f.Traffic(), expected);
    // The source took every command: its error queue is empty and it holds the state.
    QCOMPARE(f.Ask("syst:err?"), QStringLiteral("0,\"No error\""));
    QCOMPARE(f.Ask("inst:nsel 2;:volt?").toDouble(), 116.0);
    QCOMPARE(f.Ask("inst:nsel 3;:phas?").toDouble(), 120.0);
    QCOMPARE(f.Ask("outp?").trimmed(), QStringLiteral("1"));
}

// A single-phase record against a source in multi-phase mode: the mode is switched first, the
// station waits for the source (which takes no setting for 200 ms here), then sends phase A
// only. A wait cut too short shows that the source would refuse the settings.
void TestRegisters::applySwitchesPhaseModeAndWaits_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("taken");
    QTest::newRow("12 s as 240 ms") << 0.02 << true;
    QTest::newRow("12 s as 12 ms") << 0.001 << false;
}

void TestRegisters::applySwitchesPhaseModeAndWaits()
{
    QFETCH(double, scale);
    QFETCH(bool, taken);
    QVERIFY(f.ConnectLan({"phase.switch.ms=200"}));
    FillState(gSteadyState);
    gSteadyState.ThreePhase = 0;
    gOptions[OPT_ADV] = 0;
    gFirmwareRevision = 1.7f;
    gWaitTimeScale = scale;
    QElapsedTimer t;
    t.start();
    f.form->ApplySteadyState();
    QVERIFY(t.elapsed() >= qint64(12000 * scale) - 10);
    // Phase A only, and no clip level without the advanced option.
    const QStringList expected = {
        "syst:conf:nout?", "syst:conf:nout 1", "freq 400.0", "volt:rang 300.0", "volt:alc reg",
        "curr:prot:stat on", "curr:prot:del 1.250", "volt:sens ext", "outp:ri:mode latc", "outp:ri:lev high",
        "inst:coup none", "inst:nsel 1;:VOLT 115.0", ";:CURR 4.5", ";:PHAS 0.0", "outp 1"};
    QCOMPARE(f.Traffic(), expected);
    QCOMPARE(f.Ask("syst:conf:nout?").trimmed(), QStringLiteral("+1"));
    QCOMPARE(StatusPanelText(1), QStringLiteral("Ready..."));
    QCOMPARE(f.Ask("freq?").toDouble() == 400.0, taken);
    QCOMPARE(f.Ask("syst:err?") == QLatin1String("0,\"No error\""), taken);
}

void TestRegisters::applyRegulationByFirmware_data()
{
    QTest::addColumn<int>("alcMode");
    QTest::addColumn<float>("firmware");
    QTest::addColumn<QString>("command");     // empty: no regulation command
    QTest::newRow("reg fw 0.97") << 2 << 0.97f << QString();
    QTest::newRow("reg fw 0.98") << 2 << 0.98f << "volt:alc reg";
    QTest::newRow("on fw 0.97") << 1 << 0.97f << "volt:alc on";
    QTest::newRow("off") << 0 << 0.97f << "volt:alc off";
}

void TestRegisters::applyRegulationByFirmware()
{
    QFETCH(int, alcMode);
    QFETCH(float, firmware);
    QFETCH(QString, command);
    QVERIFY(f.ConnectLan());
    FillState(gSteadyState);
    gSteadyState.AlcMode = alcMode;
    gFirmwareRevision = firmware;
    f.form->ApplySteadyState();
    const QStringList traffic = f.Traffic();
    QCOMPARE(traffic.value(2), QStringLiteral("volt:rang 300.0"));
    if (command.isEmpty())
        QCOMPARE(traffic.value(3), QStringLiteral("curr:prot:stat on"));
    else
        QCOMPARE(traffic.value(3), command);
}

void TestRegisters::applyWithoutLinkSendsNothing()
{
    QVERIFY(f.StartEmulator());
    FillState(gSteadyState);
    f.form->ApplySteadyState();
    QVERIFY(f.emu->trafficAll().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Activate
// ---------------------------------------------------------------------------------------------

void TestRegisters::activateRefreshesFromSource()
{
    QVERIFY(f.ConnectLan());
    f.Ask("freq 400");
    f.form->Form_Activate();
    QVERIFY(f.Traffic().contains(QStringLiteral("*opt?")) || f.Traffic().contains(QStringLiteral("*OPT?")));
    QVERIFY(f.Traffic().contains(QStringLiteral("freq?")));
    QCOMPARE(gSteadyState.Frequency, 400.0f);
    QCOMPARE(f.form->txtFreq->text(), FormatLocaleNumber(400.0f, QStringLiteral("###0.0")));
    QVERIFY(f.form->mPanelReady);
    QVERIFY(f.form->Toolbar1->isEnabled());
}

void TestRegisters::activateSkippedWhileLimitsQueryRuns()
{
    QVERIFY(f.ConnectLan());
    gLimitsQueryBusy = 1;
    gSteadyState.Frequency = 321;
    f.form->Form_Activate();
    QVERIFY(!f.Traffic().contains(QStringLiteral("freq?")));
    QCOMPARE(f.form->txtFreq->text(), FormatLocaleNumber(321.0f, QStringLiteral("###0.0")));
    gLimitsQueryBusy = 0;

    // A meter cycle running: nothing is refreshed.
    gMeasStop = 0;
    gSteadyState.Frequency = 432;
    f.form->Form_Activate();
    QCOMPARE(f.form->txtFreq->text(), FormatLocaleNumber(321.0f, QStringLiteral("###0.0")));
}

// The refresh runs when the window is first shown and when it takes the focus back from
// another window of the program, not when a message box closes.
void TestRegisters::activationFromProgramWindowsOnly()
{
    auto shows = [this](float hertz) {
        return f.form->txtFreq->text() == FormatLocaleNumber(hertz, QStringLiteral("###0.0"));
    };
    gSteadyState.Frequency = 111;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form));
    QTRY_VERIFY(shows(111));

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    gSteadyState.Frequency = 222;
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form));
    QTRY_VERIFY(shows(222));

    QMessageBox box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    gSteadyState.Frequency = 333;
    box.close();
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form));
    QTest::qWait(50);
    QVERIFY(shows(222));
}

// Shows the window and lets its first refresh end.
void TestRegisters::ShowAndSettle()
{
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form));
    QTRY_COMPARE(Refreshes(f.Traffic()), 1);
    QTRY_VERIFY(f.form->Toolbar1->isEnabled());
    f.emu->clearTraffic();
}

namespace {

// The window system hands the focus back to the main window once a pop-up has closed (the
// offscreen platform does not always: the main window is activated as a click on it would).
void FocusBack(QWidget *main)
{
    if (QGuiApplication::focusWindow() != main->windowHandle())
        main->activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), main->windowHandle());
}

// Opens a menu of the menu bar with the mouse and closes it with Escape, as a user looking
// through the menus does.
void OpenAndCloseMenu(QMenuBar *bar, QMenu *menu)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_COMPARE(QGuiApplication::focusWindow(), menu->windowHandle());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    FocusBack(bar->window());
}

void OpenAndCloseList(QComboBox *list)
{
    list->showPopup();
    QWidget *popup = list->view()->window();
    QTRY_COMPARE(QGuiApplication::focusWindow(), popup->windowHandle());
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    FocusBack(list->window());
}

} // namespace

// Menus and drop-down lists hand the focus back when they close; that is no return from another
// window, so nothing goes to the source. A real second window is, and the source is read once.
void TestRegisters::menusAndListsSendNothing()
{
    QVERIFY(f.ConnectLan());
    ShowAndSettle();
    QMenuBar *bar = f.form->menuBar();
    int opened = 0;
    for (QAction *entry : bar->actions()) {
        // A menu whose entries are all hidden for this source does not open.
        const QList<QAction *> inside = entry->menu() ? entry->menu()->actions() : QList<QAction *>();
        if (!entry->isVisible() || std::none_of(inside.begin(), inside.end(), [](QAction *a) {
                return a->isVisible() && !a->isSeparator();
            }))
            continue;
        OpenAndCloseMenu(bar, entry->menu());
        ++opened;
    }
    QVERIFY(opened >= 6);
    OpenAndCloseList(f.form->cmbNvm);
    OpenAndCloseList(f.form->cmbWave[0]);
    QTest::qWait(100);
    QCOMPARE(f.Traffic(), QStringList());
    QVERIFY(f.form->Toolbar1->isEnabled());

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.Ask(QStringLiteral("freq 400"));
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form));
    QTRY_COMPARE(gSteadyState.Frequency, 400.0f);
    QTRY_VERIFY(f.form->Toolbar1->isEnabled());
    QCOMPARE(Refreshes(f.Traffic()), 1);
}

// File > Exit chosen from the menu: the relay question comes with the panel as it was; no
// refresh runs inside the shut-down's relay query.
void TestRegisters::exitFromMenuLeavesPanelAlone()
{
    QVERIFY(f.ConnectLan());
    f.Ask(QStringLiteral("outp 1;:freq 400"));
    ShowAndSettle();
    QVERIFY(f.form->optRelay[1]->isChecked());
    const QString frequencyShown = f.form->txtFreq->text();

    MsgBoxSeam::answers() << vbNo;
    QMenuBar *bar = f.form->menuBar();
    auto *file = f.form->findChild<QMenu *>(QStringLiteral("mnuFile"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    QTRY_COMPARE(QGuiApplication::focusWindow(), file->windowHandle());
    // As the menu closes, the window system hands the focus back to the main window; that
    // arrives while the shut-down's relay query waits.
    connect(file, &QMenu::aboutToHide, f.form, [this] { f.form->activateWindow(); });
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(f.form->MenuEntry(QStringLiteral("mnuFExit"))).center());
    QTRY_COMPARE(MsgBoxSeam::shown().size(), 1);
    QVERIFY(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("WARNING : Output relay")));
    QVERIFY(f.form->optRelay[1]->isChecked());
    QCOMPARE(f.form->txtFreq->text(), frequencyShown);
    QCOMPARE(f.Traffic(), QStringList({"OUTP?", "*cls"}));
    // Closing told the application to quit, which would end every later modal loop at once (a
    // later test's real box); one short run of the application's own loop takes that back.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The main window comes back while a query waits for its reply: the refresh waits for the query
// to end, then reads the source with real answers.
void TestRegisters::refreshWaitsForRunningQuery()
{
    QVERIFY(f.ConnectLan());
    ShowAndSettle();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.Ask(QStringLiteral("freq 400"));
    gSteadyState.Frequency = 111;

    QVERIFY(f.emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 300));
    QTimer::singleShot(20, f.form, [this] { f.form->activateWindow(); });
    QCOMPARE(QuerySource(0, QStringLiteral("freq?"), 2).toDouble(), 400.0);

    QTRY_COMPARE(f.form->txtFreq->text(), FormatLocaleNumber(400.0f, QStringLiteral("###0.0")));
    QTRY_VERIFY(f.form->Toolbar1->isEnabled());
    const QStringList traffic = f.Traffic();
    QCOMPARE(traffic.value(0), QStringLiteral("freq?"));
    QCOMPARE(Refreshes(traffic), 1);
}

QTEST_MAIN(TestRegisters)
// The engineer closes another window and at once types a voltage and clicks "Closed", while the
// main window's refresh is still reading the source: neither is lost. They are taken once the
// refresh has shown the source's state, in the order they came.
void TestRegisters::inputDuringRefreshIsTakenAfterIt()
{
    QVERIFY(f.ConnectLan());
    f.Ask(QStringLiteral("inst:coup all;:volt 20;:outp 0"));
    ShowAndSettle();
    f.form->txtAmpc->setFocus();

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // The keys and the click come from the window system, to the main window, as soon as the
    // refresh has begun (its menus are greyed while it reads).
    QWindow *window = f.form->windowHandle();
    QRadioButton *closed = f.form->optRelay[1];
    bool given = false;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, &watch, [&] {
        if (given || f.form->Toolbar1->isEnabled())
            return;
        given = true;
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        for (char c : {'1', '1', '5'})
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::mouseClick(window, Qt::LeftButton, {}, closed->mapTo(f.form, closed->rect().center()));
    });
    watch.start();
    other.close();
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form));
    QTRY_VERIFY_WITH_TIMEOUT(given, 30000);
    watch.stop();

    // The read-back takes seconds on a loaded machine: waited for with a generous bound.
    QTRY_COMPARE_WITH_TIMEOUT(f.Ask(QStringLiteral("outp?")).toInt(), 1, 60000);
    QCOMPARE(f.Ask(QStringLiteral("inst:nsel 1;:volt?")).toFloat(), 115.f);
    QCOMPARE(f.form->txtAmpc->text(), QStringLiteral("115.0"));
    QVERIFY(closed->isChecked());
    // Sent after the refresh's last query, the voltage before the relay.
    const QStringList traffic = f.Traffic();
    const qsizetype volts = traffic.indexOf(QStringLiteral("inst:coup all;:volt:ac 115.0"));
    const qsizetype relay = traffic.indexOf(QStringLiteral("outp 1"));
    QVERIFY2(volts > traffic.indexOf(QStringLiteral("*opt?")) && relay > volts, qPrintable(traffic.join('|')));
}

// A refresh that meets a source gone away, silent or answering what no source can reports it in a
// real box, shown while the refresh still holds the user's input. The box takes the user's Return
// or click as any box does, and the station goes on afterwards.
void TestRegisters::boxOfARefreshIsAnswered_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QString>("told");      // what the box begins with
    const QString lost = QStringLiteral("The connection to the AC source was lost (IP# 127.0.0.1).");
    const QString silent = QStringLiteral("The AC source stopped answering (IP# 127.0.0.1).");
    for (bool click : {false, true}) {
        const char *how = click ? ", OK clicked" : ", Return";
        QTest::addRow("link closed%s", how) << "closed" << click << lost;
        QTest::addRow("unusable reply%s", how) << "unusable" << click << kUnusableRepliesText;
        QTest::addRow("silent source%s", how) << "silent" << click << silent;
    }
}

void TestRegisters::boxOfARefreshIsAnswered()
{
    QFETCH(QString, cause);
    QFETCH(bool, byClick);
    QFETCH(QString, told);
    QVERIFY(f.ConnectLan());
    SetLanTimeout(300);
    ShowAndSettle();

    // Another window of the program in front (the meter, say) while the source goes away.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    if (cause == QLatin1String("closed"))
        QVERIFY(f.emu->closeLink(QStringLiteral("tcp")));
    else if (cause == QLatin1String("unusable"))
        QVERIFY(f.emu->setAnswer(QStringLiteral("tcp"), QStringLiteral("1E-45"), QStringLiteral("lim:volt:high?")));
    else
        QVERIFY(f.emu->setFault(QStringLiteral("tcp"), QStringLiteral("drop"), 0, 0));

    // The box is answered through the window system, as the user's key or click comes.
    MsgBoxSeam::setActive(false);
    QString shown;
    bool answered = false;     // the box closed on the user's key or click
    bool forced = false;       // it did not, and the test closed it
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &watch, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !shown.isEmpty())
            return;
        shown = box->text();
        if (byClick) {
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
        } else {
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        }
        // A box that took neither would hold the test: it is closed, and the row fails.
        QTimer::singleShot(2000, box, [&, box] {
            if (box->isVisible()) {
                forced = true;
                box->done(0);
            }
        });
        answered = true;
    });
    watch.start();
    f.form->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    watch.stop();
    QVERIFY2(shown.startsWith(told), qPrintable(shown));
    QVERIFY2(answered && !forced, "the box did not take the user's answer");
    MsgBoxSeam::setActive(true);

    // The station goes on: the refresh has ended and the panel takes a click.
    QTRY_VERIFY_WITH_TIMEOUT(f.form->Toolbar1->isEnabled(), 10000);
    if (cause == QLatin1String("closed"))
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
    QRadioButton *closedRelay = f.form->optRelay[1];
    f.emu->clearFaults();
    QTest::mouseClick(f.form->windowHandle(), Qt::LeftButton, {},
                      closedRelay->mapTo(f.form, closedRelay->rect().center()));
    QTRY_VERIFY(closedRelay->isChecked());
}

#include "tst_registers.moc"
