// Start-up against a three-phase source whose link misbehaves: a reply later than its query's
// time-out, and replies that come in pieces. The station must read the source as it would over
// a clean link, and take no reply for another query's.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "StartUpLinkFixture.h"
#include "shell/MainWindow.h"
#include "support/Emulator.h"
#include "support/ProgramWindows.h"
#include "support/StationLink.h"

namespace {

// A three-phase source whose phases and protection delay differ from the station's defaults,
// so that a value read into the wrong field shows.
std::unique_ptr<Emulator> StartThreePhaseSource()
{
    auto emu = std::make_unique<Emulator>(
        QStringList{"--set", "phase.count=3", "--phase-mode", "3", "--options", "NOUT"});
    if (!emu->start())
        return nullptr;
    for (const char *setting : {"inst:coup none", "inst:nsel 1", "volt 110", "inst:nsel 2", "volt 111",
                                "inst:nsel 3", "volt 112", "inst:nsel 1", "curr:prot:del 0.5"})
        emu->ask(QStringLiteral("source"), QLatin1String(setting));
    return emu;
}

// Stores the emulator's LAN port or pseudo-terminal (as COM1) as the link to start on.
void StoreLink(int kind, const Emulator &emu)
{
    if (kind == IF_LAN) {
        StoreStartUpLink(kind, QStringLiteral("127.0.0.1"), emu.tcpPort());
    } else {
        StoreStartUpLink(kind);
        SetSerialDevicePath(1, emu.ptyPath());
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("CommPort"), QStringLiteral("1"));
    }
}

// What start-up learnt of the source, one "name = value" line a field.
QStringList SourcePicture()
{
    QStringList lines;
    auto add = [&](const QString &name, auto value) { lines << name + QStringLiteral(" = ") + QVariant(value).toString(); };
    add("model", gModelIndex);
    add("model name", gModelName);
    add("serial number", gSerialNumber);
    add("firmware", gFirmwareRevision);
    add("part number", gFirmwarePartNumber);
    for (int i = 0; i < int(gOptions.size()); ++i)
        add(QStringLiteral("option %1").arg(i), gOptions[i]);
    const SourceLimitsRec &l = gSourceLimits;
    add("max frequency", l.MaxFrequency);
    add("min frequency", l.MinFrequency);
    add("frequency limit high", l.FreqLimitHigh);
    add("frequency limit low", l.FreqLimitLow);
    add("low range", l.LowRangeVolts);
    add("high range", l.HighRangeVolts);
    add("third range", l.ThirdRangeVolts);
    add("max current", l.MaxCurrent);
    add("current limit", l.CurrentLimit);
    add("three-phase capable", l.ThreePhaseCapable);
    add("max power", l.MaxPower);
    add("impedance max", l.ImpedanceMax);
    add("impedance min", l.ImpedanceMin);
    add("phase C angle", l.PhaseCAngle);
    const SteadyStateRec &s = gSteadyState;
    add("frequency", s.Frequency);
    add("external sync", s.ExtSync);
    add("aux sync", s.AuxSync);
    add("voltage range", s.VoltageRange);
    add("three-phase", s.ThreePhase);
    add("alc", s.AlcMode);
    add("current protection", s.CurrentProtection);
    add("output", s.OutputOn);
    add("protection delay", s.ClDelay);
    add("external sense", s.ExternalSense);
    add("sense coupling dc", s.SenseCouplingDc);
    add("ri level high", s.RiLevelHigh);
    add("ri mode", s.RiMode);
    for (int p = 0; p < 3; ++p) {
        const PhaseSettingsRec &ph = s.Phase[p];
        const QString n = QStringLiteral("phase %1 ").arg(p + 1);
        add(n + "voltage", ph.Voltage);
        add(n + "current", ph.CurrentLimit);
        add(n + "angle", ph.PhaseAngle);
        add(n + "waveform", ph.Waveform);
        add(n + "clip", ph.ClipLevel);
        add(QStringLiteral("max voltage %1").arg(p + 1), gMaxVoltage[p]);
    }
    add("waveforms", gWaveformCount);
    for (int i = 0; i < gWaveformCount && i < int(gWaveformNames.size()); ++i)
        add(QStringLiteral("waveform %1").arg(i), gWaveformNames[i]);
    add("trigger strobe", gTriggerOutStrobe);
    add("relay hold-off", gRelayHoldOffMs);
    return lines;
}

} // namespace

class TestStartUpFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        AppSettingsSeam::SetLocation(settingsDir.path());
    }
    void init()
    {
        ResetForStartUp();
    }
    void cleanup()
    {
        gMainForm = nullptr;
        delete form;
        form = nullptr;
        DeleteProgramWindows();
        ResetLanLink();
        ResetSerialLink();
        emu.reset();
    }

    // The protection delay answered late: inside its 2 s time-out it is waited for; after it,
    // its "0.5" is never taken for the phase-mode answer, so phases B and C are read too.
    void lateReplyIsNotTakenForTheNext_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lateMs");
        QTest::newRow("LAN, 1.5 s late") << int(IF_LAN) << 1500;
        QTest::newRow("LAN, 2.5 s late") << int(IF_LAN) << 2500;
        QTest::newRow("serial, 1.5 s late") << int(IF_SERIAL) << 1500;
        QTest::newRow("serial, 2.5 s late") << int(IF_SERIAL) << 2500;
    }
    void lateReplyIsNotTakenForTheNext()
    {
        QFETCH(int, kind);
        QFETCH(int, lateMs);
        emu = StartThreePhaseSource();
        QVERIFY(emu);
        StoreLink(kind, *emu);
        QVERIFY(emu->setFault(EmulatorEndpoint(kind), QStringLiteral("delay"), lateMs, 1,
                              QStringLiteral("curr:prot:del?")));
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        QCOMPARE(gInterfaceType, kind);
        QCOMPARE(gSteadyState.ThreePhase, 1);
        QCOMPARE(gSteadyState.Phase[0].Voltage, 110.0f);
        QCOMPARE(gSteadyState.Phase[1].Voltage, 111.0f);
        QCOMPARE(gSteadyState.Phase[2].Voltage, 112.0f);
        // Waited for in time; past the time-out the delay keeps its default.
        QCOMPARE(gSteadyState.ClDelay, lateMs < 2000 ? 0.5f : 0.1f);
        const QStringList traffic = emu->traffic(EmulatorEndpoint(kind));
        QVERIFY(traffic.contains(QStringLiteral("inst:nsel 3")));
        QCOMPARE(traffic.filter(QStringLiteral("*opc?;*opc?")).size(), lateMs < 2000 ? 0 : 1);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(emu->ask(QStringLiteral("source"), QStringLiteral("syst:err?")).startsWith(QLatin1Char('0')));
    }

    // Every reply split in two pieces 0.25 s apart (well past the 100 ms the LAN reader waits
    // before it reads): start-up over the LAN learns the same.
    void splitRepliesFillEveryField()
    {
        emu = StartThreePhaseSource();
        QVERIFY(emu);
        StoreLink(IF_LAN, *emu);
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        const QStringList clean = SourcePicture();
        QVERIFY(clean.contains(QStringLiteral("phase 3 voltage = 112")));
        QVERIFY(clean.contains(QStringLiteral("protection delay = 0.5")));

        cleanup();
        init();
        emu = StartThreePhaseSource();
        QVERIFY(emu);
        StoreLink(IF_LAN, *emu);
        QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("split"), 250, 0));
        form = new MainWindow;
        gMainForm = form;
        QVERIFY(form->Load(QString()));
        QCOMPARE(SourcePicture(), clean);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

private:
    QTemporaryDir settingsDir;
    MainWindow *form = nullptr;
    std::unique_ptr<Emulator> emu;
};

QTEST_MAIN(TestStartUpFaults)
#include "tst_startup_faults.moc"
