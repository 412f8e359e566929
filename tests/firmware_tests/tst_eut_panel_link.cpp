// The EUT measurement panel against the emulated source over LAN, the pseudo-terminal and the
// GPIB bus, in binary and hexadecimal transfer: the exact commands of an acquisition, the
// records, readings and spectrum it shows and stores; single-, split- and three-phase sources,
// a source without the advanced-features option, and replies that come late, garbled or not at
// all, or a link that drops.
#include <QtMath>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "EutHost.h"
#include "link/CommandLayer.h"
#include "platform/DataFile.h"
#include "platform/GraphControl.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"

namespace {

// Matches the "volt 115" that Connect sends, so the expected voltage peak is 115 × √2 ≈ 162.6 V.
constexpr double kVolts = 115;
// Matches load.ohms=23 in each Start, so the expected current peak is 115 / 23 × √2 ≈ 7.07 A.
constexpr double kOhms = 23;   // 5 A at 115 V

// Calls row once for each link, in the order LAN, serial, GPIB, naming each row after the link and
// what, so every data function that uses it covers all three links.
void AddLinkRows(const char *what, const std::function<void(const QString &, int)> &row)
{
    row(QStringLiteral("LAN, %1").arg(what), IF_LAN);
    row(QStringLiteral("serial, %1").arg(what), IF_SERIAL);
    row(QStringLiteral("GPIB, %1").arg(what), IF_GPIB);
}

// What an acquisition of one phase sends, the error-queue reads left out.
QStringList PhaseAOnly(bool advanced)
{
    // Without the advanced option there is no synchronised trigger and no array or harmonic fetch,
    // the voltage is read with meas rather than fetc, and there is no THD query.
    if (!advanced)
        return {"freq?", "fetc:freq?", "inst:coup none;:inst:nsel 1", "meas:volt:ac?", "fetc:curr:ac?",
                "fetc:pow:ac:app?", "fetc:curr:ampl:max?", "fetc:pow:ac:pfac?", "inst:coup all"};
    // Syncs to phase 0, arms one record with init:seq3, then fetches the voltage and current
    // arrays (each followed by two *cls) and the phase-1 harmonics, then the scalar readings, and
    // restores coupling last.
    return {"freq?", "trig:sync:sour phase", "trig:sync:phas 0", "trig:acq:sour sync",
            "inst:coup none;:inst:nsel 1", "init:seq3", "fetc:arr:volt? 0,1", "*cls", "*cls",
            "inst:coup none;:inst:nsel 1", "fetc:arr:curr? 0,1", "*cls", "*cls",
            "inst:nsel 1;:fetc:arr:curr:harm?", "fetc:freq?", "inst:coup none;:inst:nsel 1", "fetc:volt:ac?",
            "fetc:curr:ac?", "fetc:pow:ac:app?", "fetc:curr:ampl:max?", "fetc:pow:ac:pfac?",
            "fetc:curr:harm:thd?", "inst:coup all"};
}

} // namespace

// Each test starts its own emulator, connects, and builds a host. cleanup tears them down, so
// nothing carries from one test to the next.
class TestEutPanelLink : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> m_emu;
    // Built only in Connect, after the link and the globals are set, so the panel starts against
    // the configured source.
    std::unique_ptr<EutHost> m_host;
    // Selects which link's traffic Commands reads.
    int m_link = IF_LAN;

    // The arguments go to the emulator unchanged; a failed start reports the emulator's own error
    // text.
    void Start(const QStringList &args)
    {
        m_emu = std::make_unique<Emulator>(args);
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }

    // The order matters: the link comes first, then the transfer mode is set on both sides. The
    // source setup (400 Hz, output on, a 31.2 µs interval matching gWaveAcquisition.Period)
    // precedes the host, and traffic is cleared last so that only the acquisition is recorded.
    void Connect(int link, bool hex)
    {
        m_link = link;
        QVERIFY(ConnectSourceLink(*m_emu, link));
        // Hexadecimal rows set -1 and binary rows set 0; the emulator is switched to "asc" or
        // "bin" to agree.
        gArrayAscii = hex ? -1 : 0;
        m_emu->ask("source", hex ? "meas:array:mode asc" : "meas:array:mode bin");
        m_emu->ask("source", "inst:coup all;:volt 115;:freq 400;:curr 10;:outp 1;:sens:swe:tint 0.0000312");
        m_emu->ask("source", "*cls");
        m_host = std::make_unique<EutHost>(true);
        m_host->panel->InitialiseDisplays();
        m_emu->clearTraffic();
    }

    // Trims each message and drops every syst:err?, compared case-insensitively, which is why
    // PhaseAOnly leaves the error-queue reads out.
    QStringList Commands() const
    {
        QStringList out;
        for (const QString &m : SettledTraffic(*m_emu, m_link)) {
            const QString t = m.trimmed();
            if (t.compare("syst:err?", Qt::CaseInsensitive) != 0)
                out << t;
        }
        return out;
    }

    // Queried directly after the traffic has been checked: the acquisition must leave no error in
    // the source's queue.
    void VerifyQueueEmpty() { QCOMPARE(m_emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\"")); }

private slots:
    // Runs before every test. Globals are reset first, then set to a 400 Hz source with its output
    // on and the advanced option on; withoutOption turns the option off again.
    void init()
    {
        ResetSourceTestLinks();
        ResetMeasureGlobals();
        gWaitTimeScale = 0.2;
        gOptions[OPT_ADV] = 1;
        gSteadyState.Frequency = 400;
        gSteadyState.OutputOn = 1;
        gSourceLimits.MinFrequency = 45;
        gWaveAcquisition.Period = 31.2f;
    }
    // The host goes first, then the links are reset, then the emulator is stopped.
    void cleanup()
    {
        m_host.reset();
        ResetSourceTestLinks();
        m_emu.reset();
    }

    // Six rows: three links, each in binary and in hexadecimal.
    void singlePhase_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("hex");
        AddLinkRows("binary", [](const QString &name, int link) { QTest::newRow(qPrintable(name)) << link << false; });
        AddLinkRows("hexadecimal", [](const QString &name, int link) { QTest::newRow(qPrintable(name)) << link << true; });
    }
    void singlePhase()
    {
        QFETCH(int, link);
        QFETCH(bool, hex);
        Start({"--set", "load.ohms=23", "--set", "harm.content=3:10:0,5:4:0", "--options", "ADV"});
        Connect(link, hex);
        EutPanel &panel = *m_host->panel;
        QTest::mouseClick(panel.cmdUpdateMeas, Qt::LeftButton);
        QCOMPARE(Commands(), PhaseAOnly(true));
        QCOMPARE(m_host->statusBar->text(), QStringLiteral("Ready..."));
        QCOMPARE(panel.txtFreqMeas->text(), QStringLiteral("400.0"));
        QCOMPARE(panel.txtVoltRMS[0]->text(), QStringLiteral("115.00"));
        QCOMPARE(panel.txtCurrRMS[0]->text(), QStringLiteral("5.000"));
        // 115 V × 5 A = 575 VA.
        QCOMPARE(panel.txtPowerLev[0]->text(), QStringLiteral("575.0"));
        // The record: one block of 256 samples at 31.2 us, voltage then current.
        float largest = 0;
        // Channel 0 holds voltage samples 0–255 followed by current samples 256–511.
        for (int i = 0; i < 256; ++i)
            largest = std::max(largest, panel.PhaseWaveformData[0][size_t(i)]);
        QVERIFY2(qAbs(largest - kVolts * M_SQRT2) < 1.0, qPrintable(QString::number(largest)));
        float amps = 0;
        for (int i = 256; i < 512; ++i)
            amps = std::max(amps, panel.PhaseWaveformData[0][size_t(i)]);
        QVERIFY2(qAbs(amps - kVolts / kOhms * M_SQRT2) < 0.1, qPrintable(QString::number(amps)));
        QCOMPARE(panel.pegoCurrent[0]->SeriesValues(0).size(), 256);
        // The spectrum: 10 % third and 4 % fifth harmonic of 5 A.
        QVERIFY(qAbs(panel.PhaseCurrentSpectrum[0][1] - 5.0f) < 1e-3f);
        QVERIFY(qAbs(panel.PhaseCurrentSpectrum[0][3] - 0.5f) < 1e-3f);
        QCOMPARE(panel.grdSpectrum[0]->Text(3, 5), QStringLiteral("4.00"));
        // The third point of the spectrum graph carries the fifth-harmonic entry.
        QCOMPARE(panel.pegoSpectrum[0]->SeriesValues(0)[2], double(panel.PhaseCurrentSpectrum[0][5]));
        // Stored in the file of the selected test frequency.
        QByteArray bytes;
        QString error;
        // The file is named after gSteadyState.Frequency, 400 Hz.
        QVERIFY(ReadDataFile(m_host->MeasPath("MeasData_400_Hz.txt"), bytes, error));
        QVERIFY(bytes.contains("\"115.00\",\"5.000\",\"575.0\""));
        VerifyQueueEmpty();
    }

    void multiPhase_data()
    {
        QTest::addColumn<int>("phaseC");
        QTest::newRow("three-phase") << 120;
        QTest::newRow("split-phase") << 180;
    }
    void multiPhase()
    {
        QFETCH(int, phaseC);
        Start({"--set", "phase.count=3", "--phase-mode", "3", "--set", "load.ohms=23", "--options", "ADV"});
        // Set before Connect so that the host built there sees a three-phase source with this
        // phase C angle.
        gSteadyState.ThreePhase = 1;
        gSourceLimits.PhaseCAngle = phaseC;
        Connect(IF_LAN, false);
        m_emu->ask("source", QStringLiteral("inst:coup none;:inst:nsel 2;:volt 100;:inst:nsel 3;:phas %1;:inst:coup all")
                                 .arg(phaseC));
        // Cleared again so the phase setup above is not counted among the acquisition's commands.
        m_emu->clearTraffic();
        EutPanel &panel = *m_host->panel;
        QTest::mouseClick(panel.cmdUpdateMeas, Qt::LeftButton);
        const QStringList c = Commands();
        // One record armed for phase A; every phase fetched from it.
        QCOMPARE(c.count("init:seq3"), 1);
        // Keeps every command containing "fetc:arr:": the voltage and current arrays for each
        // phase, then each phase's harmonics.
        QCOMPARE(c.filter("fetc:arr:"), QStringList({"fetc:arr:volt? 0,1", "fetc:arr:curr? 0,1", "fetc:arr:volt? 0,1",
                                                      "fetc:arr:curr? 0,1", "fetc:arr:volt? 0,1", "fetc:arr:curr? 0,1",
                                                      "inst:nsel 1;:fetc:arr:curr:harm?",
                                                      "inst:nsel 2;:fetc:arr:curr:harm?",
                                                      "inst:nsel 3;:fetc:arr:curr:harm?"}));
        QCOMPARE(c.last(), QStringLiteral("inst:coup all"));
        QCOMPARE(panel.txtVoltRMS[1]->text(), QStringLiteral("100.00"));
        QCOMPARE(panel.txtVoltRMS[2]->text(), QStringLiteral("115.00"));
        // 575 + 434.8 + 575 VA; unbalance 140.2 VA is within 316.8 VA.
        QCOMPARE(panel.txtVATotal->text(), QStringLiteral("1584.8"));
        // 140.2 / 1584.8 ≈ 0.0885, shown as 8.85 %.
        QCOMPARE(panel.txtPowerLev[3]->text(), QStringLiteral("8.85 %"));
        QCOMPARE(panel.txtPowerLev[3]->palette().color(QPalette::Base), QColor(255, 255, 192));
        float peakB = 0;
        for (int i = 0; i < 256; ++i)
            peakB = std::max(peakB, panel.PhaseWaveformData[1][size_t(i)]);
        // Phase B was set to 100 V, so its peak is 100 × √2 ≈ 141.4.
        QVERIFY(qAbs(peakB - 100 * M_SQRT2) < 1.0);
        VerifyQueueEmpty();
    }

    void withoutOption()
    {
        // Started without --options ADV, and gOptions is cleared to match before Connect builds
        // the host.
        Start({"--set", "load.ohms=23"});
        gOptions[OPT_ADV] = 0;
        Connect(IF_SERIAL, false);
        EutPanel &panel = *m_host->panel;
        QVERIFY(panel.tabLoadMeas->isHidden());
        panel.AcquireMeasData(false);
        QCOMPARE(Commands(), PhaseAOnly(false));
        QCOMPARE(panel.txtVoltRMS[0]->text(), QStringLiteral("115.00"));
        QByteArray bytes;
        QString error;
        QVERIFY(ReadDataFile(m_host->MeasPath("MeasData_400_Hz.txt"), bytes, error));
        // The file still holds a phase C spectrum section, filled with zeros.
        QVERIFY(bytes.contains("\"Phase C Current Spectrum Data\"\r\n0,0,0,"));
        VerifyQueueEmpty();
    }

    // Twelve rows: four faults on each of three links.
    void faultyReplies_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("kept");         // the voltage record stays as it was
        QTest::addColumn<bool>("reported");     // a message box tells of the lost transfer
        AddLinkRows("late", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << "delay" << 600 << false << false;
        });
        AddLinkRows("split", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << "split" << 50 << false << false;
        });
        AddLinkRows("garbage", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << "garbage" << 0 << true << false;
        });
        AddLinkRows("dropped", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << "drop" << 0 << true << true;
        });
    }
    void faultyReplies()
    {
        QFETCH(int, link);
        QFETCH(QString, fault);
        QFETCH(int, value);
        QFETCH(bool, kept);
        QFETCH(bool, reported);
        Start({"--set", "load.ohms=23", "--options", "ADV"});
        Connect(link, false);
        EutPanel &panel = *m_host->panel;
        // Pre-filling with 7.0 shows whether a failed voltage transfer left the earlier record in
        // place, tested at sample 10.
        std::fill(panel.VoltageSamples.begin(), panel.VoltageSamples.end(), 7.0f);
        // The fault fires once, only on the voltage array fetch, so the current fetch and the
        // readings still get good replies.
        QVERIFY(m_emu->setFault(EmulatorEndpoint(link).section(':', 0, 0), fault, value, 1, "fetc:arr:volt"));
        QElapsedTimer clock;
        clock.start();
        panel.AcquireMeasData(false);
        QVERIFY(clock.elapsed() < 15000);
        // Only the garbage and dropped rows keep the 7.0; the late and split rows still receive
        // the record.
        QCOMPARE(panel.PhaseWaveformData[0][10] == 7.0f, kept);
        QCOMPARE(MsgBoxSeam::shown().size(), reported ? 1 : 0);
        if (reported)
            QVERIFY(m_host->statusTexts.contains("Error transfering waveform data!"));
        // The acquisition went on: the current record, the readings and the file.
        QVERIFY(panel.PhaseWaveformData[0][256 + 40] != 0.0f);
        QCOMPARE(panel.txtVoltRMS[0]->text(), QStringLiteral("115.00"));
        QCOMPARE(m_host->statusBar->text(), QStringLiteral("Ready..."));
        QVERIFY(QFile::exists(m_host->MeasPath("MeasData_400_Hz.txt")));
        // Cleared before the final queue check so that query meets no fault.
        m_emu->clearFaults();
        VerifyQueueEmpty();
    }

    void droppedLink()
    {
        Start({"--set", "load.ohms=23", "--options", "ADV"});
        Connect(IF_LAN, false);
        EutPanel &panel = *m_host->panel;
        // The TCP link closes once, at the voltage array fetch.
        QVERIFY(m_emu->setFault("tcp", "close", 0, 1, "fetc:arr:volt"));
        QElapsedTimer clock;
        clock.start();
        panel.AcquireMeasData(false);
        QVERIFY(clock.elapsed() < 30000);
        // The acquisition has unwound rather than hanging on the closed link.
        QVERIFY(!panel.Acquiring());
        QVERIFY(!MsgBoxSeam::shown().isEmpty());
        // Nothing is shown as read from the lost link.
        QVERIFY(panel.txtVoltRMS[0]->text() != QStringLiteral("115.00"));
    }
};

QTEST_MAIN(TestEutPanelLink)
#include "tst_eut_panel_link.moc"
