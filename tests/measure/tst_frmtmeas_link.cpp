// Waveform display against the emulated source over LAN, the pseudo-terminal and the GPIB bus:
// the commands of an acquisition in binary and hexadecimal mode, the trace the graph then shows,
// power from one record, DC mode, transient synchronisation, old firmware, pending errors, the
// readouts, and replies split across packets or dropped.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtMath>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "TraceWindowTest.h"
#include "link/CommandLayer.h"
#include "link/Readings.h"
#include "measure/WaveformDisplayWindow.h"
#include "platform/FileDialogs.h"
#include "platform/GraphControl.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/ProgramWindows.h"

namespace {

constexpr double kVolts = 100;
constexpr double kHertz = 50;
constexpr double kOhms = 10;

// Sample i of the emulated record of phase A: 25.6 us a sample from offsetS after the trigger at
// 0 degrees.
double RecordSample(int i, double offsetS)
{
    return kVolts * M_SQRT2 * qSin(2 * M_PI * kHertz * (offsetS + i * 25.6e-6));
}

void AddLinkRows(const char *what, const std::function<void(const QString &, int)> &row)
{
    row(QStringLiteral("LAN, %1").arg(what), IF_LAN);
    row(QStringLiteral("serial, %1").arg(what), IF_SERIAL);
    row(QStringLiteral("GPIB, %1").arg(what), IF_GPIB);
}

} // namespace

class TestFrmTMeasLink : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> m_emu;
    QPointer<WaveformDisplayWindow> w;
    int m_link = IF_LAN;

    void Connect(int link, bool hex)
    {
        m_link = link;
        QVERIFY(ConnectSourceLink(*m_emu, link));
        gArrayAscii = hex ? -1 : 0;
        m_emu->ask("source", hex ? "meas:array:mode asc" : "meas:array:mode bin");
    }

    void Open()
    {
        OpenTraceWindow(w);
        m_emu->clearTraffic();
    }

    void Acquire(int parameter = 0)
    {
        Child<QComboBox>(w, "cmbParam")->setCurrentIndex(parameter);
        ClickToolButton(w, "tb-wavemeas");
        QTRY_VERIFY_WITH_TIMEOUT(!w->AcquisitionRunning(), 15000);
    }

    // What the source received, without the error-queue reads between the commands.
    QStringList Commands() const
    {
        QStringList out;
        for (const QString &m : m_emu->traffic(EmulatorEndpoint(m_link))) {
            const QString t = m.trimmed();
            if (t.compare("syst:err?", Qt::CaseInsensitive) != 0)
                out << t;
        }
        return out;
    }

    // The commands up to and including the last fetch, and the two "*cls" after it.
    QStringList Acquisition() const
    {
        const QStringList all = Commands();
        int end = -1;
        for (int i = 0; i < all.size(); ++i)
            if (all[i].startsWith("FETCH:ARR:"))
                end = i;
        return end < 0 ? all : all.mid(0, end + 3);
    }

    void VerifyTrace(const std::vector<float> &trace, int count, double offsetS, int firstBlock = 0)
    {
        for (int i = 0; i < count; i += 37)
            QVERIFY2(qAbs(trace[size_t(i)] - RecordSample(firstBlock * 256 + i, offsetS)) < 1e-3,
                     qPrintable(QStringLiteral("sample %1: %2").arg(i).arg(trace[size_t(i)])));
    }

private slots:
    void initTestCase()
    {
        m_emu = std::make_unique<Emulator>(QStringList{"--set", "load.ohms=10", "--firmware", "REV1.00"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }
    void init()
    {
        ResetSourceTestLinks();
        ResetMeasureGlobals();
        gWaitTimeScale = 0.2;
        m_emu->clearFaults();
        m_emu->setProfile("firmware", "REV1.00");
        m_emu->ask("source", "*cls;:volt 100;:freq 50;:outp 1;:sens:swe:tint 0.0000256");
        gFirmwareRevision = 1.0f;
        gSteadyState.Frequency = kHertz;
        gSteadyState.OutputOn = 1;
        gSteadyState.Phase[0].Voltage = kVolts;
        gSourceLimits.MinFrequency = 45;
        gWaveAcquisition.Offset = -20;
    }
    void cleanup()
    {
        DeleteProgramWindows();
        ResetSourceTestLinks();
    }
    void cleanupTestCase() { m_emu.reset(); }

    void voltageAcquisition_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("fetch");
        AddLinkRows("binary, 16 blocks", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << false << 16 << 0 << "FETCH:ARR:volt?";
        });
        AddLinkRows("hexadecimal, 8 blocks", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << true << 8 << 0 << "FETCH:ARR:volt? 0,8";
        });
        QTest::newRow("serial, binary, 4 blocks from 2") << int(IF_SERIAL) << false << 4 << 2 << "FETCH:ARR:volt? 2,4";
    }
    void voltageAcquisition()
    {
        QFETCH(int, link);
        QFETCH(bool, hex);
        QFETCH(int, blocks);
        QFETCH(int, first);
        QFETCH(QString, fetch);
        Connect(link, hex);
        gWaveGraphSettings.BufferSize = blocks;
        gWaveGraphSettings.BufferOffset = first;
        Open();
        QCOMPARE(gWaveAcquisition.Period, 25.6f);   // read from the source at load
        Acquire();
        QCOMPARE(Acquisition(), QStringList({"sens:swe:tint 0.0000256", "sens:swe:tint?", "sens:swe:offs -0.020",
                                             "trig:sync:sour phase", "trig:sync:phas 0.0", "trig:acq:sour sync",
                                             "inst:coup none;:inst:nsel 1", "init:seq3", fetch, "*cls", "*cls"}));
        const TraceStore &s = w->Store();
        VerifyTrace(s.VoltTrace, blocks * 256, -0.020, first);
        QVERIFY(qAbs(s.VoltsMax - kVolts * M_SQRT2) < 0.01);
        QVERIFY(qAbs(s.VoltsMin + kVolts * M_SQRT2) < 0.01);
        QCOMPARE(w->Pego1->SubTitle(), QStringLiteral("Vmax = 141.42 V, Vmin = -141.42 V, Vpkpk = 282.84 V"));
        QCOMPARE(w->Pego1->SeriesValues(0).size(), blocks * 256);
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        QCOMPARE(Child<QLabel>(w, "lblMeas_0")->text(), QStringLiteral("100.00"));
        QCOMPARE(Child<QLabel>(w, "lblMeas_3")->text(), QStringLiteral("10.000"));
        QCOMPARE(m_emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void powerComesFromOneRecord()
    {
        Connect(IF_LAN, false);
        Open();
        Acquire(TP_POWER);
        const QStringList c = Acquisition();
        QCOMPARE(c.count("init:seq3"), 1);
        QCOMPARE(c.filter("FETCH:ARR:"), QStringList({"FETCH:ARR:curr?", "FETCH:ARR:volt?"}));
        const TraceStore &s = w->Store();
        for (int i = 0; i < 4096; i += 101)
            QCOMPARE(s.PowerTrace[size_t(i)], s.VoltTrace[size_t(i)] * s.CurrTrace[size_t(i)]);
        QVERIFY(qAbs(s.WattsMax - 2 * kVolts * kVolts / kOhms) < 0.1);
        QVERIFY(w->Pego1->SubTitle().startsWith("Pmax = 2000.00 W, Pmin = "));
    }

    void whatIsProgrammed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("DC mode: no phase trigger")
            << "dc" << QStringList{"sens:swe:tint 0.0000256", "sens:swe:tint?", "sens:swe:offs -0.020", "trig:acq:sour sync",
                                   "inst:coup none;:inst:nsel 1", "init:seq3", "FETCH:ARR:volt?", "*cls", "*cls"};
        QTest::newRow("synchronised to a transient: fetch only")
            << "sync" << QStringList{"sens:swe:tint 0.0000256", "sens:swe:tint?", "inst:coup none;:inst:nsel 1",
                                     "FETCH:ARR:volt?", "*cls", "*cls"};
        QTest::newRow("firmware 0.80: offset in ms")
            << "old" << QStringList{"sens:swe:tint 0.0000256", "sens:swe:tint?", "sens:swe:offs -20", "trig:sync:sour phase",
                                    "trig:sync:phas 0.0", "trig:acq:sour sync", "inst:coup none;:inst:nsel 1", "init:seq3",
                                    "FETCH:ARR:volt?", "*cls", "*cls"};
    }
    void whatIsProgrammed()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        Connect(IF_LAN, false);
        if (how == "dc") {
            gSteadyState.DcMode = 1;
        } else if (how == "old") {
            gFirmwareRevision = 0.80f;
            m_emu->setProfile("firmware", "REV0.80");
        }
        Open();
        if (how == "sync")
            QTest::mouseClick(Child<QCheckBox>(w, "chkSync"), Qt::LeftButton);
        Acquire();
        QCOMPARE(Acquisition(), expected);
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        QCOMPARE(m_emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void pendingErrorsShownFirst()
    {
        Connect(IF_LAN, false);
        Open();
        m_emu->ask("source", "bogus:command");
        Acquire();
        QVERIFY(!MsgBoxSeam::shown().isEmpty());
        QVERIFY(MsgBoxSeam::shown().first().prompt.contains("-113"));
        QVERIFY(Commands().contains("init:seq3"));
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        QVERIFY(w->Store().VoltsMax > 141);
    }

    void splitReplyGivesTheWholeTrace_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("hex");
        AddLinkRows("binary", [](const QString &name, int link) { QTest::newRow(qPrintable(name)) << link << false; });
        QTest::newRow("LAN, hexadecimal") << int(IF_LAN) << true;
    }
    void splitReplyGivesTheWholeTrace()
    {
        QFETCH(int, link);
        QFETCH(bool, hex);
        Connect(link, hex);
        gWaveGraphSettings.BufferSize = hex ? 8 : 16;
        Open();
        m_emu->setFault(link == IF_LAN ? "tcp" : link == IF_SERIAL ? "pty" : "gpib", "split", 100, 1, "FETCH:ARR");
        Acquire();
        VerifyTrace(w->Store().VoltTrace, gWaveGraphSettings.BufferSize * 256, -0.020);
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
    }

    // A readout the source gives a value no source can give for is no reading: it shows no number
    // (not the last one, which a data file saved now would keep as this capture's) and the
    // status names it; the others show what a 10 ohm load takes at 100 V.
    void madeUpReadoutNotShown_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("match");
        QTest::addColumn<int>("readout");
        QTest::addColumn<QString>("named");
        QTest::newRow("1e30 V") << "1e30" << "FETC:VOLT:AC?" << 0 << "V rms";
        QTest::newRow("voltage distortion 9.91e37") << "9.91e37" << "VOLT:HARM:THD?" << 2 << "V THD";
        QTest::newRow("power factor -7") << "-7" << "PFAC?" << 7 << "PF";
    }
    void madeUpReadoutNotShown()
    {
        QFETCH(QString, reply);
        QFETCH(QString, match);
        QFETCH(int, readout);
        QFETCH(QString, named);
        Connect(IF_LAN, false);
        Open();
        Acquire();
        const QString label = QStringLiteral("lblMeas_%1").arg(readout);
        QVERIFY(Child<QLabel>(w, label)->text() != kNoReadingShown);
        QVERIFY(m_emu->setAnswer("tcp", reply, match));
        Acquire();
        m_emu->clearFaults();
        QCOMPARE(Child<QLabel>(w, label)->text(), kNoReadingShown);
        QCOMPARE(w->StatusText(), NoReadingText(named));
        QCOMPARE(Child<QLabel>(w, "lblMeas_3")->text(), QStringLiteral("10.000"));
        if (readout != 0)
            QCOMPARE(Child<QLabel>(w, "lblMeas_0")->text(), QStringLiteral("100.00"));
    }

    // A capture given up on part way through its readouts shows none of the earlier capture's
    // readings: V rms of the second capture (at 50 V) is read, the next three readouts get no
    // reply (or one that is no reading) and the source is given up on; every readout not read
    // shows "---" (the hidden V dc is always 0.00), and so does a printout. A data file saved
    // then holds "---" for each readout not read, none of the first capture's values (100 V on
    // 10 ohm: 1000.00 W, a power factor of 1.000), and reads back so.
    void givenUpCaptureKeepsNoEarlierReadout_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::newRow("replies dropped") << "drop" << "The AC source stopped answering (";
        QTest::newRow("garbage replies")
            << "garbage" << "No reading of V THD, I rms, I CF, I THD, Power, PF came from the source. The acquisition was stopped.";
    }
    void givenUpCaptureKeepsNoEarlierReadout()
    {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        Connect(IF_LAN, false);
        Open();
        Acquire();
        QCOMPARE(Child<QLabel>(w, "lblMeas_6")->text(), QStringLiteral("1000.00"));
        QCOMPARE(Child<QLabel>(w, "lblMeas_7")->text(), QStringLiteral("1.000"));
        m_emu->ask("source", "volt 50");
        // Every readout query after the first (V rms); the trace fetches begin "FETCH:".
        QVERIFY(m_emu->setFault("tcp", fault, 0, 0, "FETC:", 1));
        Acquire();
        m_emu->clearFaults();
        QVERIFY2(w->StatusText().startsWith(status), qPrintable(w->StatusText()));
        const QStringList shown = {"50.00", "0.00", "---", "---", "---", "---", "---", "---"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(Child<QLabel>(w, qPrintable(QStringLiteral("lblMeas_%1").arg(i)))->text(), shown[i]);
        QCOMPARE(w->GraphPrintNotes().filter(QStringLiteral("V rms = ")).value(0),
                 QStringLiteral("V rms = 50.00,   V THD = ---,   I rms = ---,   I CF = ---,   I THD = ---,   Power = ---,   PF = ---"));

        QTemporaryDir dir;
        const QString path = dir.filePath("given-up.wfd");
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        FileDialogSeam::answers().enqueue(path);
        w->SaveTraceFileAs();
        const QStringList lines = QString::fromLatin1(FileBytes(path)).split("\r\n");
        const QStringList captions = {"V rms", "V dc", "V THD", "I rms", "I CF", "I THD", "Power", "PF"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(lines.value(i), '"' + captions[i] + " =\t" + shown[i] + '"');
        // Read back by the station, the readouts not read stay without a value.
        for (int i = 0; i < 8; ++i)
            Child<QLabel>(w, qPrintable(QStringLiteral("lblMeas_%1").arg(i)))->setText("9.99");
        FileDialogSeam::answers().enqueue(path);
        w->OpenTraceFile();
        for (int i = 0; i < 8; ++i)
            QCOMPARE(Child<QLabel>(w, qPrintable(QStringLiteral("lblMeas_%1").arg(i)))->text(), shown[i]);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    void failedFetchLeavesTheFailure_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("fault");
        AddLinkRows("dropped", [](const QString &name, int link) { QTest::newRow(qPrintable(name)) << link << "drop"; });
        AddLinkRows("garbage", [](const QString &name, int link) { QTest::newRow(qPrintable(name)) << link << "garbage"; });
    }
    void failedFetchLeavesTheFailure()
    {
        QFETCH(int, link);
        QFETCH(QString, fault);
        Connect(link, false);
        Open();
        m_emu->setFault(link == IF_LAN ? "tcp" : link == IF_SERIAL ? "pty" : "gpib", fault, 0, 1, "FETCH:ARR");
        Acquire();
        QCOMPARE(w->StatusText(), QStringLiteral("Error transfering waveform data!"));
        QCOMPARE(w->Store().VoltTrace[100], 0.0f);   // nothing half-read was taken
        QCOMPARE(w->Store().VoltsMax, 0.0f);
        QVERIFY(w->findChild<QAction *>("tb-wavemeas")->isEnabled());
        // The link is in step again for the next acquisition.
        MsgBoxSeam::reset();
        Acquire();
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        VerifyTrace(w->Store().VoltTrace, 4096, -0.020);
    }

    void abortEndsASerialTransfer()
    {
        Connect(IF_SERIAL, false);
        Open();
        auto *abort = Child<QPushButton>(w, "cmdAbort");
        QVERIFY(!abort->isVisible());
        // The block comes 1.5 s late: only Abort can end the transfer sooner.
        m_emu->setFault("pty", "delay", 1500, 1, "FETCH:ARR");
        bool clicked = false;
        auto *watch = new QTimer(w);
        connect(watch, &QTimer::timeout, w, [&] {
            if (abort->isVisible() && !clicked) {
                clicked = true;
                QTest::mouseClick(abort, Qt::LeftButton);
            }
        });
        watch->start(20);
        Acquire();
        watch->stop();
        QVERIFY(clicked);
        QVERIFY(!abort->isVisible());
        // Ended before the block came: nothing was decoded.
        QCOMPARE(w->Store().VoltsMax, 0.0f);
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        // The late block is not taken for the next acquisition's reply: the link was brought back
        // in step before the acquisition ended, without waiting for the block's time to pass.
        Acquire();
        QCOMPARE(w->StatusText(), QStringLiteral("Ready..."));
        VerifyTrace(w->Store().VoltTrace, 4096, -0.020);
    }
};

QTEST_MAIN(TestFrmTMeasLink)
#include "tst_frmtmeas_link.moc"
