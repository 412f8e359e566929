// Start-up and shut-down against the instrument emulator on each link: the command sequence,
// the fall-back to simulation when nothing answers, and leaving the source safe at the end.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "StartUpLinkFixture.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/ModelDefaults.h"
#include "link/SerialLink.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "shell/MenuWindows.h"
#include "shell/SetupFile.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "station/PanelLogic.h"
#include "support/Emulator.h"
#include "support/ProgramWindows.h"

namespace {

// Watches the splash window: whether it was shown, and how many message boxes had been shown
// when it closed.
class SplashWatch : public QObject {
public:
    bool shown = false;
    int boxesWhenClosed = -1;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmSplash") && !shown) {
            shown = true;
            connect(o, &QObject::destroyed, this, [this] { boxesWhenClosed = MsgBoxSeam::shown().size(); });
        }
        return false;
    }
};

} // namespace

class TestStartUpLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        AppSettingsSeam::SetLocation(settingsDir.path());
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
    }
    void init()
    {
        ResetForStartUp();
        emu.clearFaults();
        emu.ask(QStringLiteral("source"), QStringLiteral("*rst"));
        emu.clearTraffic();
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        gWaitTimeScale = 1;
        DeleteProgramWindows();
    }

    void startUpOnLan()
    {
        StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), emu.tcpPort());
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        form->show();

        // The whole start-up conversation, nothing missing, nothing added, in this order; each
        // thing is asked once.
        const QStringList expected = {
            // Identification: the first answer is thrown away.
            "*cls", "*idn?", "*idn?",
            // Array form, then the options of the detected model.
            "meas:array:mode asc", "*opt?",
            // Limits, which take the options just read (the front-panel lock is already ticked, so
            // it sends nothing).
            "syst:err?", "freq? max", "lim:freq:high?", "freq? min", "lim:freq:low?", "lim:volt:high?",
            "lim:volt:low?", "inst:nsel 1;:curr? max", "volt:range?", "lim:curr?", "lim:phase?",
            "syst:conf:nout?", "inst:coup none;:inst:nsel 1", "outp:imp:real? max", "outp:imp:real? min",
            "outp:ttlt:mode?", "pons:peak 0", "pons:relay:hold?",
            // The synchronisation question's query, whose answer the steady state takes.
            "freq:mode?",
            // Steady state, with the output count the limits have just read, the waveform
            // catalogue (which reads the clipped-sine distortion) and the maximum voltage of the
            // phase mode.
            "syst:err?", "freq?", "volt:rang?", "curr:prot:stat?", "volt:sens?",
            "sens:coup?", "outp:ri:mode?", "outp:ri:lev?", "volt:alc?", "outp?", "curr:prot:del?",
            "trac:cat?", "inst:nsel 1;:func:csin? thd", "inst:nsel 1", "volt?", "func?",
            "curr?", "phas?", "volt? max",
            // The panel rebuild takes the maximum voltages just read: nothing more is asked, and no
            // setting is sent.
        };
        QCOMPARE(emu.traffic(QStringLiteral("tcp")), expected);
        QCOMPARE(emu.trafficAll().size(), expected.size());
        // Nothing the start-up asked was refused: no error waits for the engineer's next action.
        QCOMPARE(emu.ask(QStringLiteral("source"), QStringLiteral("syst:err?")), QStringLiteral("0,\"No error\""));
        QCOMPARE(gInterfaceType, int(IF_LAN));
        QCOMPARE(gModelName.left(6), QStringLiteral("4500Zq"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Tarvo - 4500Zq S/N: 1234 [FW = 1.7]"));
        QCOMPARE(form->StatusPanel(5), QStringLiteral("IP# 127.0.0.1"));
        QVERIFY(!form->lblDemoMode->isVisible());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(FindOpenWindow(QStringLiteral("frmSplash")), nullptr);
        QVERIFY(form->mDetectFailureText.isEmpty());
    }

    // A three-phase source: the output count is asked once for the whole start-up, and each
    // phase's clipped-sine distortion once; the panel still shows what the source says.
    void startUpOnLanAsksEachThingOnce()
    {
        Emulator three({QStringLiteral("--options"), QStringLiteral("NOUT,ADV,LAN"), QStringLiteral("--set"),
                        QStringLiteral("phase.count=3"), QStringLiteral("--phase-mode"), QStringLiteral("3")});
        QVERIFY2(three.start(), qPrintable(three.errorText()));
        three.ask(QStringLiteral("source"),
                  QStringLiteral("inst:coup none;:inst:nsel 2;:func csin;:func:csin 12.7;:inst:nsel 3;:func:csin 5"));
        three.clearTraffic();
        StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), three.tcpPort());
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        form->show();

        const QStringList sent = three.traffic(QStringLiteral("tcp"));
        QCOMPARE(sent.count(QStringLiteral("syst:conf:nout?")), 1);
        QCOMPARE(sent.filter(QStringLiteral("func:csin? thd")),
                 (QStringList{"inst:nsel 1;:func:csin? thd", "inst:nsel 2;:func:csin? thd", "inst:nsel 3;:func:csin? thd"}));
        QCOMPARE(gSteadyState.ThreePhase, 1);
        QCOMPARE(gSteadyState.Phase[1].ClipLevel, 12);
        QCOMPARE(gSteadyState.Phase[2].ClipLevel, 5);
        QCOMPARE(gSteadyState.Phase[1].Waveform, 2);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // Nothing the start-up asked was refused.
        QCOMPARE(three.ask(QStringLiteral("source"), QStringLiteral("syst:err?")), QStringLiteral("0,\"No error\""));
    }

    void startUpOnSerialTakesRemoteControl()
    {
        SetSerialDevicePath(1, emu.ptyPath());
        StoreStartUpLink(IF_SERIAL);
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("CommPort"), QStringLiteral("1"));
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        const QStringList pty = emu.traffic(QStringLiteral("pty"));
        QVERIFY2(InOrder(pty, {"*IDN?", "meas:array:mode bin", "*opt?", "SYST:REM", "lim:freq:high?",
                               "freq:mode?", "freq?"}),
                 qPrintable(pty.join(QLatin1String(" | "))));
        QCOMPARE(pty.count(QStringLiteral("*opt?")), 1);
        QCOMPARE(pty.count(QStringLiteral("freq:mode?")), 1);
        QCOMPARE(form->StatusPanel(5), QStringLiteral("RS232 COM1"));
    }

    void noLinkConfiguredSendsNothing()
    {
        StoreStartUpLink(IF_SIMULATION);
        SplashWatch splash;
        qApp->installEventFilter(&splash);
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        qApp->removeEventFilter(&splash);
        QVERIFY(!splash.shown);
        form->show();
        QCOMPARE(form->StatusPanel(5), QStringLiteral("Simulation"));
        QVERIFY(form->lblDemoMode->isVisible());
        form->close();
        QVERIFY(emu.trafficAll().isEmpty());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void linkToNothingFallsBackToSimulation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("LAN, nobody listening") << int(IF_LAN);
        QTest::newRow("GPIB, no instrument at the address") << int(IF_GPIB);
    }
    void linkToNothingFallsBackToSimulation()
    {
        QFETCH(int, kind);
        if (kind == IF_LAN) {
            // A port nobody listens on; the connection wait is shortened.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const int port = probe.serverPort();
            probe.close();
            StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), port);
            gWaitTimeScale = 0.02;
        } else {
            SetGpibBus(emu.gpibBus());
            StoreStartUpLink(IF_GPIB);
            SaveSetting(QStringLiteral("Interface"), QStringLiteral("ACSourceAddress"), QStringLiteral("9"));
        }
        SplashWatch splash;
        qApp->installEventFilter(&splash);
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        qApp->removeEventFilter(&splash);
        form->show();
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QVERIFY(!form->mDetectFailureText.isEmpty());
        // The splash showed while the source was sought, and closed before the failure text.
        QVERIFY(splash.shown);
        QCOMPARE(splash.boxesWhenClosed, 0);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, form->mDetectFailureText);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QCOMPARE(FindOpenWindow(QStringLiteral("frmSplash")), nullptr);
        QCOMPARE(form->StatusPanel(5), QStringLiteral("Simulation"));
        QVERIFY(form->lblDemoMode->isVisible());
        // Nothing after the failed identification reached the bus.
        const auto all = emu.trafficAll();
        for (const auto &m : all)
            QVERIFY2(!m.second.startsWith(QLatin1String("meas:")) && !m.second.startsWith(QLatin1String("*opt")),
                     qPrintable(m.second));
        // Shut-down in simulation sends nothing either.
        emu.clearTraffic();
        form->close();
        QVERIFY(emu.trafficAll().isEmpty());
    }

    // A source that answers garbage, stops answering or drops the link once it has said who it
    // is: start-up ends, the engineer is told once what happened, and no limit or state field
    // takes a value the source did not give.
    void faultySourceAfterIdentification_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("skip");       // replies let through first: the two to "*idn?"
        QTest::addColumn<QString>("match");  // the message the fault acts on
        QTest::addColumn<QString>("told");   // the start of the one box shown
        QTest::addColumn<bool>("simulation");
        QTest::newRow("LAN, garbage") << int(IF_LAN) << "garbage" << 2 << "" << kUnusableRepliesText << false;
        QTest::newRow("LAN, silence") << int(IF_LAN) << "drop" << 2 << "" << kSourceSilentText << false;
        QTest::newRow("LAN, closed during the limits")
            << int(IF_LAN) << "close" << 0 << "lim:freq:high?" << kLinkLostText << true;
        QTest::newRow("serial, hung up during the limits")
            << int(IF_SERIAL) << "close" << 0 << "freq? max" << kLinkLostText << true;
    }
    void faultySourceAfterIdentification()
    {
        QFETCH(int, kind);
        QFETCH(QString, fault);
        QFETCH(int, skip);
        QFETCH(QString, match);
        QFETCH(QString, told);
        QFETCH(bool, simulation);
        // A source of its own: a hung-up pseudo-terminal stays gone for the rest of its run.
        Emulator source{{QStringLiteral("--options"), QStringLiteral("ADV,LAN"), QStringLiteral("--serial"),
                         QStringLiteral("1234")}};
        QVERIFY2(source.start(), qPrintable(source.errorText()));
        if (kind == IF_LAN) {
            StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), source.tcpPort());
        } else {
            SetSerialDevicePath(1, source.ptyPath());
            StoreStartUpLink(IF_SERIAL);
            SaveSetting(QStringLiteral("Interface"), QStringLiteral("CommPort"), QStringLiteral("1"));
        }
        QVERIFY(source.setFault(QStringLiteral("all"), fault, 0, match.isEmpty() ? 0 : 1, match, skip));
        QElapsedTimer clock;
        clock.start();
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        form->show();
        // About ten time-outs at most, never the minute and a half of one time-out a query.
        QVERIFY2(clock.elapsed() < 25000, qPrintable(QString::number(clock.elapsed())));

        // One box; on the serial link the failed write has reported its own error before it.
        QCOMPARE(MsgBoxSeam::shown().size(), kind == IF_SERIAL && simulation ? 2 : 1);
        const QString shown = MsgBoxSeam::shown().last().prompt;
        QVERIFY2(shown.startsWith(told), qPrintable(shown));
        if (told != kUnusableRepliesText)
            QVERIFY2(shown.contains(kind == IF_LAN ? QLatin1String("(IP# 127.0.0.1).") : QLatin1String("(RS232 COM1).")),
                     qPrintable(shown));
        else
            QVERIFY(shown.contains(QLatin1String("\r\nfreq? max\r\n")) && shown.contains(QLatin1String("volt:sens?")));
        // The status bar keeps saying what went wrong; a lost link leaves simulation behind.
        if (told != kUnusableRepliesText)
            QVERIFY2(form->StatusPanel(1).startsWith(told), qPrintable(form->StatusPanel(1)));
        QCOMPARE(gInterfaceType, simulation ? int(IF_SIMULATION) : kind);
        QCOMPARE(form->lblDemoMode->isVisible(), simulation);
        if (simulation) {
            QCOMPARE(form->StatusPanel(5), QStringLiteral("Simulation"));
            QVERIFY2(!form->windowTitle().contains(QLatin1String("1234")), qPrintable(form->windowTitle()));
            QCOMPARE(gOptions[OPT_ADV], 1); // read before the link went: kept
            QCOMPARE(gOptions[OPT_LAN], 1);
        }

        // Nothing the source did not say: the limits after the fault are the model's defaults,
        // sense stays internal, no range without volts, no 0 Hz maximum.
        const SourceLimitsRec got = gSourceLimits;
        const int sense = gSteadyState.ExternalSense;
        gInterfaceType = kind; // the defaults start-up set while the link was up
        SetModelDefaults(gModelIndex);
        QCOMPARE(got.HighRangeVolts, gSourceLimits.HighRangeVolts);
        QCOMPARE(got.LowRangeVolts, gSourceLimits.LowRangeVolts);
        QCOMPARE(got.FreqLimitHigh, gSourceLimits.FreqLimitHigh);
        QCOMPARE(got.MaxCurrent, gSourceLimits.MaxCurrent);
        QCOMPARE(got.CurrentLimit, gSourceLimits.CurrentLimit);
        QCOMPARE(got.PhaseCAngle, gSourceLimits.PhaseCAngle);
        QCOMPARE(sense, 0);
        QVERIFY(form->optSense[0]->isChecked());
        QVERIFY(form->lblFMax->text() != QLatin1String("0"));
        for (QRadioButton *range : form->optRange)
            QVERIFY2(!range->text().trimmed().startsWith(QLatin1Char('V')), qPrintable(range->text()));
        delete form; // before its source goes
        form = nullptr;
    }

    // A limit no model has is refused as an unusable reply: start-up completes with the model's
    // own limit, says which reply it could not use, and every slider stays within the positions
    // a slider takes.
    void absurdVoltageLimitAtStartUp()
    {
        Emulator source{{QStringLiteral("--options"), QStringLiteral("ADV,LAN"), QStringLiteral("--set"),
                         QStringLiteral("answer.lim:volt:high?=1e30")}};
        QVERIFY2(source.start(), qPrintable(source.errorText()));
        StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), source.tcpPort());
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        QCOMPARE(gInterfaceType, int(IF_LAN));
        QVERIFY(gSourceLimits.HighRangeVolts > 0 && gSourceLimits.HighRangeVolts <= 1000);
        for (QSlider *slider : {static_cast<QSlider *>(form->hscCur), static_cast<QSlider *>(form->hscAmp)})
            QVERIFY(slider->maximum() > 0 && slider->maximum() <= kSliderStepLimit);
        for (QRadioButton *range : form->optRange)
            QVERIFY2(!range->text().contains(QStringLiteral("00000")), qPrintable(range->text()));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(kUnusableRepliesText));
        delete form;
        form = nullptr;
    }

    void externalSynchronisationQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("mode");
        QTest::newRow("Yes reverts to internal") << int(vbYes) << "FIX";
        QTest::newRow("No leaves it") << int(vbNo) << "SENS";
    }
    void externalSynchronisationQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QString, mode);
        emu.ask(QStringLiteral("source"), QStringLiteral("freq:mode sens"));
        StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), emu.tcpPort());
        MsgBoxSeam::answers().enqueue(answer);
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Power Source is in Ext or Line Sync Mode\r\nSome functions may be affected by this mode.\r\n"
                                "Do you want to revert back to Internal Sync mode?"));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo + vbExclamation));
        QCOMPARE(emu.traffic(QStringLiteral("tcp")).contains(QStringLiteral("freq:mode fix")), answer == vbYes);
        QCOMPARE(emu.ask(QStringLiteral("source"), QStringLiteral("freq:mode?")), mode);
        // The steady state takes the question's answer, unless the command changed the mode: then
        // it asks again, and shows what the source now does.
        QCOMPARE(emu.traffic(QStringLiteral("tcp")).count(QStringLiteral("freq:mode?")), answer == vbYes ? 2 : 1);
        QCOMPARE(gSteadyState.ExtSync, answer == vbYes ? 0 : -1);
    }

    void setupFileOnTheCommandLine_data()
    {
        QTest::addColumn<bool>("otherModel");
        QTest::newRow("file of this model is sent") << false;
        QTest::newRow("file of another model sends nothing") << true;
    }
    void setupFileOnTheCommandLine()
    {
        QFETCH(bool, otherModel);
        int model = 0;
        while (model < MODEL_COUNT && QLatin1String(kModelTable[model].Name) != QLatin1String("4500Zq"))
            ++model;
        QVERIFY(model < MODEL_COUNT);
        SteadyStateRec state;
        state.Frequency = 400;
        state.AlcMode = 0;
        for (PhaseSettingsRec &p : state.Phase) {
            p.Voltage = 115;
            p.CurrentLimit = 5;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.stp"));
        QString error;
        QVERIFY2(WriteSetupFile(path, otherModel ? model + 1 : model, state, error), qPrintable(error));
        const QString before = emu.ask(QStringLiteral("source"), QStringLiteral("freq?"));

        StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), emu.tcpPort());
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(path + QStringLiteral(" /O MEAS_WAVE")));

        const QStringList tcp = emu.traffic(QStringLiteral("tcp"));
        QVERIFY(FindOpenWindow(QStringLiteral("frmTMeas")));
        if (otherModel) {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                     QStringLiteral("Sorry, the file you are trying to load is for a different AC source model. "
                                    "Operation cancelled"));
            // Nothing of the file, nor the model defaults, reached the source: its own state
            // was read back instead.
            QCOMPARE(emu.ask(QStringLiteral("source"), QStringLiteral("freq?")), before);
            for (const QString &m : tcp)
                QVERIFY2(!m.startsWith(QLatin1String("freq ")) && !m.contains(QLatin1String(":volt ")), qPrintable(m));
            QVERIFY(InOrder(tcp, {"freq:mode?", "freq?", "outp?"}));
            QVERIFY(form->mSetupFileName.isEmpty());
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(emu.ask(QStringLiteral("source"), QStringLiteral("freq?")).toDouble(), 400.0);
            QCOMPARE(gSteadyState.Frequency, 400.0f);
            QCOMPARE(form->mSetupFileName, path);
        }
    }

    void shutDownLeavesTheSourceSafe_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("relayClosed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");
        const QStringList yes = {"OUTP?", "outp 0", "*cls"};
        const QStringList no = {"OUTP?", "*cls"};
        QTest::newRow("LAN, relay closed, Yes") << int(IF_LAN) << true << int(vbYes) << yes;
        QTest::newRow("LAN, relay closed, No") << int(IF_LAN) << true << int(vbNo) << no;
        QTest::newRow("LAN, relay open") << int(IF_LAN) << false << 0 << no;
        QTest::newRow("serial, relay closed, Yes") << int(IF_SERIAL) << true << int(vbYes) << (yes + QStringList{"SYST:LOC"});
        QTest::newRow("GPIB, relay closed, Yes") << int(IF_GPIB) << true << int(vbYes)
                                                 << QStringList{"OUTP? ", "outp 0 ", "*cls ", "@LOC 1"};
        QTest::newRow("GPIB, relay open") << int(IF_GPIB) << false << 0 << QStringList{"OUTP? ", "*cls ", "@LOC 1"};
    }
    void shutDownLeavesTheSourceSafe()
    {
        QFETCH(int, kind);
        QFETCH(bool, relayClosed);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        StartOn(kind);
        if (QTest::currentTestFailed())
            return;
        if (relayClosed)
            emu.ask(QStringLiteral("source"), QStringLiteral("outp 1"));
        gCmdDelay = 25;
        emu.clearTraffic();
        MsgBoxSeam::reset();
        if (answer)
            MsgBoxSeam::answers().enqueue(answer);

        form->close();

        QStringList sent;
        for (const auto &m : emu.trafficAll())
            sent << m.second;
        QCOMPARE(sent, expected);
        QCOMPARE(MsgBoxSeam::shown().size(), relayClosed ? 1 : 0);
        if (relayClosed) {
            QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                     QStringLiteral("WARNING : Output relay of the AC source is still closed.\r\n"
                                    "This may be dangerous now that the program is closing.\r\n"
                                    "Would you like to open it?"));
            QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo + vbExclamation));
        }
        QCOMPARE(emu.ask(QStringLiteral("source"), QStringLiteral("outp?")),
                 relayClosed && answer == vbNo ? QStringLiteral("1") : QStringLiteral("0"));
        if (kind == IF_LAN)
            QCOMPARE(LanState(Winsock1()), 0);
        // The settings file holds the values of the run.
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("Bus")), QString::number(kind));
        QCOMPARE(GetSetting(QStringLiteral("Interface"), QStringLiteral("CmdDelay")), QStringLiteral("25"));
        QCOMPARE(GetSetting(QStringLiteral("PowerSource"), QStringLiteral("Model_number")), QString::number(gModelIndex));
    }

private:
    // Starts the station on a link to the emulator.
    void StartOn(int kind)
    {
        switch (kind) {
        case IF_LAN:
            StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), emu.tcpPort());
            break;
        case IF_SERIAL:
            SetSerialDevicePath(1, emu.ptyPath());
            StoreStartUpLink(IF_SERIAL);
            SaveSetting(QStringLiteral("Interface"), QStringLiteral("CommPort"), QStringLiteral("1"));
            break;
        case IF_GPIB:
            SetGpibBus(emu.gpibBus());
            StoreStartUpLink(IF_GPIB);
            SaveSetting(QStringLiteral("Interface"), QStringLiteral("ACSourceAddress"), QStringLiteral("1"));
            break;
        }
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        QCOMPARE(gInterfaceType, kind);
    }

    // True when the messages hold the landmarks in this order (others may stand between).
    static bool InOrder(const QStringList &messages, const QStringList &landmarks)
    {
        int at = 0;
        for (const QString &l : landmarks) {
            while (at < messages.size() && messages[at] != l)
                ++at;
            if (at == messages.size())
                return false;
            ++at;
        }
        return true;
    }

    QTemporaryDir settingsDir;
    // A source with options: an empty "*opt?" answer would only cost each query its time-out.
    Emulator emu{{QStringLiteral("--options"), QStringLiteral("ADV,LAN"), QStringLiteral("--serial"),
                  QStringLiteral("1234")}};
    MainWindow *form = nullptr;
};

QTEST_MAIN(TestStartUpLink)
#include "tst_startup_link.moc"
