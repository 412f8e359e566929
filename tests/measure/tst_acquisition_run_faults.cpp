// The acquisition windows against a source that fails while they read it: the harmonic log and
// the harmonic Meas., and the waveform display's continuous acquisition, each with the link
// dropped, every later reply dropped, every later reply garbage, or one reply 3 s late. What the
// window then shows and writes, the message that says what happened, how long it took to end and
// the state the source was left in.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "TraceWindowTest.h"
#include "link/CommandLayer.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "measure/WaveformDisplayWindow.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/ProgramWindows.h"
#include "support/RunFaults.h"

namespace {

QStringList FileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The harmonic log's data lines: a day count, the phase letter, then harmonics 0 to 50.
constexpr int kLogHead = 2;
constexpr int kLogFields = 2 + 51;

} // namespace

class TestAcquisitionRunFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> emu;
    QTemporaryDir dir;

    void Prepare()
    {
        emu->ask(QStringLiteral("source"), QStringLiteral("*cls;:volt 100;:freq 50;:outp 1;:sens:swe:tint 0.0000256"));
        gSteadyState.Frequency = 50;
        gSteadyState.OutputOn = 1;
        gSteadyState.Phase[0].Voltage = 100;
        gSourceLimits.MinFrequency = 45;
        QVERIFY(ConnectSourceLink(*emu, IF_LAN));
        UseLanLinkOf(*emu);
    }

    // The source as the window left it: still on, at its voltage.
    void VerifySourceUntouched()
    {
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("outp?")), QStringLiteral("1"), kSourceSettlesMs);
        QCOMPARE(SourceState(*emu, QStringLiteral("volt?")).toDouble(), 100.0);
    }

    HarmonicAnalysisWindow *OpenHarmonics()
    {
        auto *w = new HarmonicAnalysisWindow;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        emu->clearTraffic();
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        emu = std::make_unique<Emulator>(QStringList{"--set", "load.ohms=10"});
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
    }
    void init()
    {
        ResetSourceTestLinks();
        ResetMeasureGlobals();
        gDecimalChar = '.';
        emu->clearFaults();
        Prepare();
    }
    void cleanup()
    {
        DeleteProgramWindows();
        ResetSourceTestLinks();
        emu->clearFaults();
    }
    void cleanupTestCase() { emu.reset(); }

    // The harmonic log of phase A, pass after pass without a pause, meets the fault. A pass whose
    // spectrum never came writes no line: the file holds only spectra that were read. A source
    // that went or stopped answering ends the log with a message that says so; the log only reads,
    // so the source is left as it was. One late reply is waited for and the log goes on.
    void harmonicLog_data() { AddRunFaultRows(); }
    void harmonicLog()
    {
        QFETCH(int, fault);
        LogSettingsRec &s = gLogSettings[LOG_HARMONIC];
        s.FileName = dir.filePath(QStringLiteral("log-%1.txt").arg(fault));
        s.Phase = {1, 0, 0};
        s.Interval = 0;
        QPointer<HarmonicAnalysisWindow> w = OpenHarmonics();
        QVERIFY(w);
        auto *log = Child<QPushButton>(w, "cmdLog");
        auto lines = [&] { return FileLines(s.FileName).size() - kLogHead; };
        int linesAtFault = -1;
        const bool late = RunFault(fault) == RunFault::Late;
        // A late reply ends nothing: once the log has gone on for two more passes, Stop.
        bool wentOn = false;
        if (late)
            WhenBusy(w, [&] { return linesAtFault >= 0 && lines() >= linesAtFault + 3; }, [&] {
                wentOn = true;
                QTest::mouseClick(log, Qt::LeftButton);
            });
        const FaultyRun run = RunUntilStoppedWithFault(
            *emu, RunFault(fault), QStringLiteral("inst:nsel"), w,
            [&] {
                const bool busy = w->Logging && lines() >= 1;
                if (busy && linesAtFault < 0)
                    linesAtFault = int(lines());
                return busy;
            },
            [&] { QTest::mouseClick(log, Qt::LeftButton); }, [&] { return !w->Logging; }, 40,
            [&] { QTest::mouseClick(log, Qt::LeftButton); });
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        if (late) {
            QVERIFY(wentOn);
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        } else {
            // At most the pass under way when the fault came got its spectrum.
            QVERIFY2(lines() <= linesAtFault + 1, qPrintable(QString::number(lines() - linesAtFault)));
            // One box, which says why the log stopped: an error queue that went unread in the pass
            // is one more unanswered poll, not a box of its own.
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            const QString told = (RunFault(fault) == RunFault::Garbage
                                      ? QStringLiteral("No reading of the voltage harmonics of phase A came from the source.")
                                      : RunFaultReason(RunFault(fault)))
                                 + QStringLiteral(" The harmonic log was stopped.");
            QCOMPARE(MsgBoxSeam::shown()[0].prompt, told);
            QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
            QCOMPARE(w->StatusText(), told);
        }
        QCOMPARE(log->text(), QStringLiteral("&Log"));
        QVERIFY(Child<QPushButton>(w, "cmdOk")->isEnabled());
        // Every line holds a spectrum the source sent: 100 V at the fundamental.
        const QStringList all = FileLines(s.FileName);
        for (int i = kLogHead; i < all.size(); ++i) {
            const QStringList f = all[i].split(QLatin1Char('\t'));
            QCOMPARE(f.size(), kLogFields);
            QCOMPARE(f[1], QStringLiteral("A"));
            QCOMPARE(f[3], QStringLiteral("1.00E+02"));
        }
        VerifySourceUntouched();
    }

    // One Meas. on a source that fails before it: a spectrum or distortion that never came is not
    // shown as read (the grids keep the last spectrum, the distortion labels are emptied, the
    // acquisition date stays that of the last spectrum) and the status bar says what happened.
    // A reply 3 s late is within the query's 4 s and is read.
    void harmonicMeas_data() { AddRunFaultRows(); }
    void harmonicMeas()
    {
        QFETCH(int, fault);
        QPointer<HarmonicAnalysisWindow> w = OpenHarmonics();
        QVERIFY(w);
        auto *meas = Child<QPushButton>(w, "cmdMeas");
        QTest::mouseClick(meas, Qt::LeftButton);
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], 100.0f);
        QCOMPARE(Child<QLabel>(w, "lblVthd")->text(), QStringLiteral("0.00"));
        w->VoltageHarmonics.Amplitude.fill(-1);
        w->VoltageHarmonics.Phase.fill(-1);
        w->AcquisitionDate = QStringLiteral("earlier");
        QVERIFY(InjectRunFault(*emu, RunFault(fault), QStringLiteral("inst:nsel")));
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(meas, Qt::LeftButton);
        qInfo("%s: Meas. ended after %.1f s", RunFaultName(RunFault(fault)), took.elapsed() / 1000.0);
        QVERIFY(took.elapsed() < 30000);
        if (RunFault(fault) != RunFault::Dropped)
            QVERIFY2(FaultMetRun(*emu, RunFault(fault)), "the Meas. never met its fault");
        QVERIFY(meas->isEnabled());
        QVERIFY(Child<QPushButton>(w, "cmdOk")->isEnabled());
        if (RunFault(fault) == RunFault::Late) {
            QCOMPARE(w->VoltageHarmonics.Amplitude[1], 100.0f);
            QVERIFY(w->AcquisitionDate != QStringLiteral("earlier"));
            QCOMPARE(Child<QLabel>(w, "lblVthd")->text(), QStringLiteral("0.00"));
            QCOMPARE(w->StatusText(), QStringLiteral("Use left mouse button to zoom graph..."));
        } else {
            for (int n = 0; n <= 50; ++n) {
                QCOMPARE(w->VoltageHarmonics.Amplitude[n], -1.0f);
                QCOMPARE(w->VoltageHarmonics.Phase[n], -1.0f);
            }
            QCOMPARE(w->AcquisitionDate, QStringLiteral("earlier"));
            QCOMPARE(Child<QLabel>(w, "lblVthd")->text(), QString());
            QCOMPARE(Child<QLabel>(w, "lblCthd")->text(), QString());
            QCOMPARE(w->StatusText(), (RunFault(fault) == RunFault::Garbage
                                           ? QStringLiteral("No reading of the voltage harmonics of phase A came from the source.")
                                           : RunFaultReason(RunFault(fault)))
                                          + QStringLiteral(" The grids show the last spectrum read."));
        }
        VerifySourceUntouched();
    }

    // The waveform display acquires continuously and meets the fault. A capture that never came
    // is not drawn and the readouts are not replaced by readings never made; a source that went or
    // stopped answering ends the acquisition with the reason on the status bar. The display only
    // starts the digitiser's one-shot captures, so the source is left as it was. A late reply is
    // waited for and the acquisition goes on.
    void continuousWaveform_data() { AddRunFaultRows(); }
    void continuousWaveform()
    {
        QFETCH(int, fault);
        QPointer<WaveformDisplayWindow> w;
        OpenTraceWindow(w);
        w->findChild<QAction *>(QStringLiteral("mnuAMode"))->trigger();
        QVERIFY(Child<QCheckBox>(w, "chkContinuous")->isChecked());
        auto *volts = w->findChild<QLabel *>(QStringLiteral("lblMeas_0"));
        QVERIFY(volts);
        int fetchesAtFault = -1;
        auto fetches = [&] {
            int n = 0;
            for (const QString &m : emu->traffic(QStringLiteral("tcp")))
                n += m.startsWith(QLatin1String("FETCH:ARR")) ? 1 : 0;
            return n;
        };
        const bool late = RunFault(fault) == RunFault::Late;
        auto stop = [&] { w->findChild<QAction *>(QStringLiteral("mnuAMode"))->trigger(); };
        // A late reply ends nothing: once two more captures were fetched, continuous mode is
        // switched off.
        bool wentOn = false;
        if (late)
            WhenBusy(w, [&] { return fetchesAtFault >= 0 && fetches() >= fetchesAtFault + 3; }, [&] {
                wentOn = true;
                stop();
            });
        const FaultyRun run = RunUntilStoppedWithFault(
            *emu, RunFault(fault), QStringLiteral("FETCH:ARR"), w,
            [&] {
                const bool busy = w->AcquisitionRunning() && volts->text().startsWith(QLatin1String("100."));
                if (busy && fetchesAtFault < 0)
                    fetchesAtFault = fetches();
                return busy;
            },
            [&] { ClickToolButton(w, "tb-wavemeas"); },
            [&] { return !w->AcquisitionRunning(); }, 40, stop);
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        if (late) {
            QVERIFY(wentOn);
            QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        } else {
            // Garbage answers, wherever they come (a readout, a trace, or the step marker after
            // a trace that was no block), are named as readings that did not come.
            if (RunFault(fault) == RunFault::Garbage)
                QVERIFY2(w->StatusText().startsWith(QLatin1String("No reading of "))
                             && w->StatusText().endsWith(QLatin1String(" came from the source. The acquisition was stopped.")),
                         qPrintable(w->StatusText()));
            else
                QCOMPARE(w->StatusText(), RunFaultReason(RunFault(fault)) + QStringLiteral(" The acquisition was stopped."));
            QVERIFY(!Child<QCheckBox>(w, "chkContinuous")->isChecked());
        }
        QVERIFY(w->findChild<QAction *>(QStringLiteral("tb-wavemeas"))->isEnabled());
        // Only readings the source sent are shown.
        QVERIFY2(volts->text().startsWith(QLatin1String("100.")), qPrintable(volts->text()));
        QVERIFY(qAbs(w->Store().VoltsMax - 141.4f) < 1.0f);
        VerifySourceUntouched();
    }

    // Continuous mode tries again only after a reply that did not come: a source that refuses
    // the set-up (its error queue always holds an error) ends it after the boxes of one pass.
    void continuousModeEndsOnARefusal()
    {
        Emulator refusing({"--set", "load.ohms=10", "--set", "answer.syst:err?=-222,\"Data out of range\""});
        QVERIFY2(refusing.start(), qPrintable(refusing.errorText()));
        ResetSourceTestLinks();
        QVERIFY(ConnectSourceLink(refusing, IF_LAN));
        QPointer<WaveformDisplayWindow> w;
        OpenTraceWindow(w);
        w->findChild<QAction *>(QStringLiteral("mnuAMode"))->trigger();
        // A loop that never ends must not hold the test.
        bool stopped = false;
        QTimer::singleShot(30000, w, [&] {
            stopped = true;
            w->findChild<QAction *>(QStringLiteral("mnuAMode"))->trigger();
        });
        ClickToolButton(w, "tb-wavemeas");
        QVERIFY(!stopped);
        QVERIFY(!w->AcquisitionRunning());
        // The errors found before the acquisition, then the refused set-up command.
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY2(MsgBoxSeam::shown()[1].prompt.startsWith(QLatin1String("sens:swe:offs")), qPrintable(MsgBoxSeam::shown()[1].prompt));
        DeleteProgramWindows();
        ResetSourceTestLinks();
    }

    // A second start while an acquisition runs, from every control that starts one: it is
    // refused at once (the control disabled, or the entry returning), never run inside the first.
    // Each first acquisition is held in a query by a reply 0.8 s late.
    void startedTwice_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("second");
        QTest::newRow("harmonic Log during Meas.") << "harmonic" << "cmdLog";
        QTest::newRow("harmonic Meas. during a log pass") << "harmonic" << "cmdMeas";
        QTest::newRow("waveform Retrieve Data during continuous mode") << "waveform" << "mnuAData";
        QTest::newRow("waveform Acquire button during continuous mode") << "waveform" << "tb-wavemeas";
    }
    void startedTwice()
    {
        QFETCH(QString, window);
        QFETCH(QString, second);
        bool tried = false;
        bool refusedAtOnce = false;
        if (window == QLatin1String("harmonic")) {
            LogSettingsRec &s = gLogSettings[LOG_HARMONIC];
            s.FileName = dir.filePath(QStringLiteral("twice.txt"));
            QFile::remove(s.FileName);
            s.Phase = {1, 0, 0};
            s.Interval = 0;
            QPointer<HarmonicAnalysisWindow> w = OpenHarmonics();
            QVERIFY(w);
            auto *meas = Child<QPushButton>(w, "cmdMeas");
            auto *log = Child<QPushButton>(w, "cmdLog");
            const bool duringLog = second == QLatin1String("cmdMeas");
            QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 800, 1, QStringLiteral("inst:nsel")));
            WhenBusy(w, [&] { return w->StatusText().startsWith(QLatin1String("Retrieving Phase A Harmonic Amplitude")); },
                     [&] {
                         tried = true;
                         QElapsedTimer t;
                         t.start();
                         QTest::mouseClick(duringLog ? meas : log, Qt::LeftButton);
                         refusedAtOnce = t.elapsed() < 500 && !(duringLog ? meas : log)->isEnabled();
                         if (duringLog)
                             QTest::mouseClick(log, Qt::LeftButton);   // Stop
                     });
            QTest::mouseClick(duringLog ? log : meas, Qt::LeftButton);
            QVERIFY(tried);
            QVERIFY(refusedAtOnce);
            QVERIFY(!w->Logging);
            QVERIFY(meas->isEnabled());
            QVERIFY(log->isEnabled());
            // Meas. alone writes no log; the log stopped after its one pass wrote one line.
            QCOMPARE(FileLines(s.FileName).size(), duringLog ? kLogHead + 1 : 0);
        } else {
            QPointer<WaveformDisplayWindow> w;
            OpenTraceWindow(w);
            QAction *mode = w->findChild<QAction *>(QStringLiteral("mnuAMode"));
            mode->trigger();
            QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 800, 1, QStringLiteral("FETCH:ARR")));
            WhenBusy(w, [&] { return w->AcquisitionRunning(); }, [&] {
                tried = true;
                QElapsedTimer t;
                t.start();
                if (second == QLatin1String("mnuAData"))
                    w->findChild<QAction *>(QStringLiteral("mnuAData"))->trigger();
                else
                    ClickToolButton(w, "tb-wavemeas");
                refusedAtOnce = t.elapsed() < 500 && w->AcquisitionRunning();
                mode->trigger();
            });
            ClickToolButton(w, "tb-wavemeas");
            QVERIFY(tried);
            QVERIFY(refusedAtOnce);
            QVERIFY(!w->AcquisitionRunning());
            QVERIFY(w->findChild<QAction *>(QStringLiteral("tb-wavemeas"))->isEnabled());
        }
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // Closing the window while one acquisition waits in a query (held there by a reply 0.8 s
    // late): the acquisition ends first, then the window goes, with nothing shown over it. The
    // harmonic log and continuous mode have their own closing tests beside the windows'.
    void closedMidAcquisition_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("harmonic Meas.") << "harmonic";
        QTest::newRow("waveform acquisition") << "waveform";
    }
    void closedMidAcquisition()
    {
        QFETCH(QString, window);
        bool closedUnder = true;
        if (window == QLatin1String("harmonic")) {
            QPointer<HarmonicAnalysisWindow> w = OpenHarmonics();
            QVERIFY(w);
            QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 800, 1, QStringLiteral("inst:nsel")));
            WhenBusy(w, [&] { return w->StatusText().startsWith(QLatin1String("Retrieving Phase A Harmonic Amplitude")); },
                     [&] {
                         w->close();
                         closedUnder = w.isNull() || !w->isVisible();
                     });
            QTest::mouseClick(Child<QPushButton>(w, "cmdMeas"), Qt::LeftButton);
            QVERIFY(!closedUnder);
            QTRY_VERIFY(w.isNull() || !w->isVisible());
        } else {
            QPointer<WaveformDisplayWindow> w;
            OpenTraceWindow(w);
            QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 800, 1, QStringLiteral("FETCH:ARR")));
            WhenBusy(w, [&] { return w->AcquisitionRunning(); }, [&] {
                w->close();
                closedUnder = w.isNull() || !w->isVisible();
            });
            ClickToolButton(w, "tb-wavemeas");
            QVERIFY(!closedUnder);
            QTRY_VERIFY(w.isNull() || !w->isVisible());
        }
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        VerifySourceUntouched();
    }
};

QTEST_MAIN(TestAcquisitionRunFaults)
#include "tst_acquisition_run_faults.moc"
