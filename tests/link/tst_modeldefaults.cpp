// Model defaults over the whole model table, the steady-state reset, the clamping of the user
// limits and the model-family tests.
#include <QLocale>
#include <QtTest>

#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "shell/MainWindow.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"

namespace {

// Checks SetModelDefaults over the model table, ResetSteadyState, ClampUserLimits and the
// model-family tests, all of which read and write shared globals such as gSourceLimits,
// gSteadyState, gOptions, gLogSettings, gUserLimits, gModelIndex and gInterfaceType. init resets
// the link, measurement and shell globals through ResetAll before each test, and cleanup deletes
// any main window a test made and restores the C locale, since the window title set by
// SetModelDefaults formats its firmware number in the default locale. Each test sets only the
// inputs it varies and reads its results back from those globals.
void ResetAll()
{
    ResetLinkGlobals();
    ResetMeasureGlobals();
    ResetShellGlobals();
}

// Option slots that the presets switch on besides phase mode and advanced features.
const QList<int> kPresetOn = {OPT_DO160, OPT_MIL704, OPT_MS704, OPT_ABD, OPT_B787, OPT_AMD24,
                              OPT_A350, OPT_FC};

} // namespace

class TestModelDefaults : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetAll(); }
    void cleanup()
    {
        // A test that made a window owns it; deleting and nulling it keeps a later test from
        // seeing a stale one.
        delete gMainForm;
        gMainForm = nullptr;
        // Undoes the German locale set in captionUsesTheUsersDecimalCharacter.
        QLocale::setDefault(QLocale::c());
    }

    // ---- simulation over every model ----------------------------------------------------------

    void simulation_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("storedThreePhase");   // Controller setting as read at start
        QTest::addColumn<float>("maxCurrent");
        QTest::addColumn<float>("currentLimit");
        QTest::addColumn<float>("maxPower");
        QTest::addColumn<float>("lowRange");
        QTest::addColumn<float>("maxFreq");
        QTest::addColumn<int>("phaseC");
        QTest::addColumn<int>("threePhase");          // capable, and the steady state's mode
        QTest::addColumn<int>("phaseModeOptions");    // option slots 1 and 2
        QTest::addColumn<QString>("name");

        // stored is ThreePhaseCapable before the call; three is both the expected capability and
        // gSteadyState.ThreePhase; opts is the expected value of the OPT_NOUT and OPT_ADV slots.
        struct Row { int m, stored; float maxI, limI, power, low, fmax; int pc, three, opts; const char *name; };
        // Models 7 to 13 depend on the stored flag: model 7 stored 1 gets 7.41 A and 3001 W,
        // three-phase, phase C at 120; stored 0 gets 3 × 7.41 = 22.23 A and 3 × 3001 = 9003 W,
        // phase C 0, single-phase. Models 0 to 6 and 14 to 16 come out three-phase even when
        // stored is 0, as rows 1 and 14 show; in models 0 to 6 MaxCurrent is three times
        // CurrentLimit, e.g. 3 × 6.6 = 19.8.
        const Row rows[] = {
            {0, 1, 19.8f, 6.6f, 8909, 150, 5000, 120, 1, 1, "3000Zq"},
            {1, 0, 30, 10, 13500, 150, 5000, 120, 1, 1, "4500Zq"},
            {2, 1, 38.46f, 12.82f, 17306, 150, 5000, 120, 1, 1, "6000Zq"},
            {3, 1, 30, 10, 27000, 150, 5000, 120, 1, 1, "9000Zq"},
            {4, 1, 38.46f, 12.82f, 34612, 150, 5000, 120, 1, 1, "12000Zq"},
            {5, 1, 30, 10, 40500, 150, 5000, 120, 1, 1, "13500Zq"},
            {6, 1, 38.46f, 12.82f, 51918, 150, 5000, 120, 1, 1, "18000Zq"},
            {7, 1, 7.41f, 7.41f, 3001, 135, 5000, 120, 1, 0, "3000Zr-3"},
            {7, 0, 22.23f, 7.41f, 9003, 135, 5000, 0, 0, 0, "3000Zr-1"},
            {8, 1, 11.11f, 11.11f, 4499, 135, 5000, 120, 1, 0, "4500Zr-3"},
            {9, 1, 14.81f, 14.81f, 5998, 135, 5000, 120, 1, 0, "6000Zr-3"},
            {9, 0, 44.43f, 14.81f, 17994, 135, 5000, 0, 0, 0, "6000Zr-1"},
            {10, 1, 11.11f, 11.11f, 8998, 135, 5000, 120, 1, 0, "9000Zr-3"},
            {11, 1, 14.81f, 14.81f, 11996, 135, 5000, 120, 1, 0, "12000Zr-3"},
            {12, 1, 11.11f, 11.11f, 13497, 135, 5000, 120, 1, 0, "13500Zr-3"},
            {12, 0, 33.33f, 11.11f, 40494, 135, 5000, 0, 0, 0, "13500Zr-1"},
            {13, 1, 14.81f, 14.81f, 17994, 135, 5000, 120, 1, 0, "18000Zr-3"},
            {13, 0, 44.43f, 14.81f, 53982, 135, 5000, 0, 0, 0, "18000Zr-1"},
            {14, 0, 44.44f, 44.44f, 17998, 135, 1200, 120, 1, 1, "JRT18-3"},
            {15, 1, 44.44f, 44.44f, 35996, 135, 1200, 120, 1, 1, "JRT36-3"},
            {16, 1, 44.44f, 44.44f, 53994, 135, 1200, 120, 1, 1, "JRT54-3"},
        };
        // Row names join model name and stored flag, so the two rows of one model stay distinct.
        for (const Row &r : rows)
            QTest::addRow("%s stored %d", r.name, r.stored)
                << r.m << r.stored << r.maxI << r.limI << r.power << r.low << r.fmax << r.pc
                << r.three << r.opts << QString::fromLatin1(r.name);
    }
    void simulation()
    {
        QFETCH(int, model);
        QFETCH(int, storedThreePhase);
        // With the simulation interface the limits come from the table rather than from
        // gUserLimits, as linkedUsesUserLimits shows for a link.
        gInterfaceType = IF_SIMULATION;
        // Set before the call because the stored flag decides single or three phase for models 7
        // to 13.
        gSourceLimits.ThreePhaseCapable = storedThreePhase;
        gModelIndex = model;
        // Made before the call so the title it receives can be checked.
        gMainForm = new MainWindow;
        SetModelDefaults(model);

        const SourceLimitsRec &lim = gSourceLimits;
        QTEST(lim.MaxCurrent, "maxCurrent");
        QTEST(lim.CurrentLimit, "currentLimit");
        QTEST(lim.MaxPower, "maxPower");
        QFETCH(float, lowRange);
        QCOMPARE(lim.LowRangeVolts, lowRange);
        // In every row the high range is twice the low, and the third and DC ranges are zero.
        QCOMPARE(lim.HighRangeVolts, lowRange * 2);
        QCOMPARE(lim.ThirdRangeVolts, 0.0f);
        QCOMPARE(lim.DcHighRangeVolts, 0.0f);
        QCOMPARE(lim.DcLowRangeVolts, 0.0f);
        QTEST(lim.MaxFrequency, "maxFreq");
        QTEST(lim.FreqLimitHigh, "maxFreq");
        // Every row starts at 45 Hz and bounds impedance to 17..1000.
        QCOMPARE(lim.MinFrequency, 45.0f);
        QCOMPARE(lim.FreqLimitLow, 45.0f);
        QTEST(lim.PhaseCAngle, "phaseC");
        QTEST(lim.ThreePhaseCapable, "threePhase");
        QTEST(gSteadyState.ThreePhase, "threePhase");
        QCOMPARE(lim.ImpedanceMax, 1000);
        QCOMPARE(lim.ImpedanceMin, 17);

        QFETCH(int, phaseModeOptions);
        // The phase-mode slots follow opts, the preset slots in kPresetOn are on, and every other
        // slot is off.
        for (int slot = 0; slot < OPTION_SLOTS; ++slot) {
            const int expected = slot == OPT_NOUT || slot == OPT_ADV ? phaseModeOptions
                                                                      : int(kPresetOn.contains(slot));
            QVERIFY2(gOptions[slot] == expected, qPrintable(QStringLiteral("slot %1").arg(slot)));
        }

        QFETCH(QString, name);
        QCOMPARE(gModelName, name);
        QCOMPARE(gMainForm->windowTitle(),
                 QStringLiteral("Tarvo - %1 [Firmware revision = 1.70]").arg(name));
    }

    // ---- with a link: the user limits stand in ------------------------------------------------

    void linkedUsesUserLimits()
    {
        // With a link, gUserLimits (FreqMax, FreqMin, VACHigh, VACLow) set MaxFrequency,
        // MinFrequency and the two ranges, while FreqLimitHigh and FreqLimitLow keep the table's
        // 5000 and 45 Hz.
        gInterfaceType = IF_LAN;
        gUserLimits = {400, 40, 250, 125};
        gSourceLimits.PhaseCAngle = 180;        // not a default with a link: left as read
        gSourceLimits.ThreePhaseCapable = 0;
        gModelIndex = 9;
        SetModelDefaults(9);
        const SourceLimitsRec &lim = gSourceLimits;
        QCOMPARE(lim.MaxFrequency, 400.0f);
        QCOMPARE(lim.MinFrequency, 40.0f);
        QCOMPARE(lim.FreqLimitHigh, 5000.0f);
        QCOMPARE(lim.FreqLimitLow, 45.0f);
        QCOMPARE(lim.HighRangeVolts, 250.0f);
        QCOMPARE(lim.LowRangeVolts, 125.0f);
        QCOMPARE(lim.PhaseCAngle, 180);
        QCOMPARE(lim.ThreePhaseCapable, 0);
        QCOMPARE(gSteadyState.ThreePhase, 0);
        // Single-phase model 9 gets 3 × 14.81 = 44.43 A; its power, 125 V low range × 44.43 A × 3
        // = 16661.25, is compared as 16661.
        QCOMPARE(lim.MaxCurrent, 44.43f);
        QCOMPARE(lim.MaxPower, 16661.0f);
        QCOMPARE(gOptions[OPT_NOUT], 0);    // second family, linked or not
        QCOMPARE(gOptions[OPT_ADV], 0);
        QCOMPARE(gModelName, QStringLiteral("6000Zr-1"));

        // A linked first-family unit keeps the phase-mode options.
        gModelIndex = 3;
        // Same link and still not three-phase capable, but model 3 is first family, so the
        // phase-mode options are set.
        SetModelDefaults(3);
        QCOMPARE(gOptions[OPT_NOUT], 1);
        QCOMPARE(gOptions[OPT_ADV], 1);
        QCOMPARE(gSourceLimits.MaxPower, 22500.0f); // 125 x 30 x 3, doubled
    }

    // ---- records reset besides the limits -----------------------------------------------------

    void steadyStateLogAndIdentityDefaults()
    {
        // Every field below is moved off its default first, so each check after the call shows
        // whether SetModelDefaults resets it or leaves it.
        gSteadyState.AuxSync = -1;
        gSteadyState.AlcMode = 2;
        gSteadyState.OutputOn = 1;
        gSteadyState.ExtSync = -1;
        gSteadyState.VoltageRange = 1;
        gSteadyState.DcMode = 2;
        gSteadyState.CurrentProtection = 1;
        gSteadyState.ExternalSense = 1;
        gSteadyState.IvraEngaged = 1;
        gSteadyState.RiLevelHigh = 1;
        gSteadyState.RiMode = 2;
        gSteadyState.SenseCouplingDc = 0;
        gSteadyState.ClDelay = 3;
        for (PhaseSettingsRec &p : gSteadyState.Phase)
            p = {230, 12, 17, 4, 20, 48, 500, 3, 1};
        LogSettingsRec &meas = gLogSettings[LOG_MEASUREMENT];
        meas.Readout.fill(0);
        meas.Readout[8] = 1;
        for (LogSettingsRec &r : gLogSettings) {
            r.Phase = {0, 1, 1};
            r.Enabled = 1;
            r.Mode = 1;
            r.Stamp = 0;
            r.Interval = 7;
            r.FileName = QStringLiteral("keep.txt");
            r.Comment = QStringLiteral("old");
        }
        gManufacturer = QStringLiteral("Brand");
        gProgramTitle = QStringLiteral("Station");
        gFirmwareRevision = 0;
        gFirmwarePartNumber.clear();
        gWaveformNames[3] = QStringLiteral("MYWAVE");
        gWaveformNames[60] = QStringLiteral("BEYOND");
        gRelayHoldOffMs = 300;
        gMaxNvmRegister = 3;
        gSquareWaveOff = 1;

        SetModelDefaults(gModelIndex);

        const SteadyStateRec &s = gSteadyState;
        QCOMPARE(s.Frequency, 60.0f);
        // AuxSync and AlcMode keep their values; the other flags go to 0, SenseCouplingDc to 1 and
        // ClDelay to 0.1.
        QCOMPARE(s.AuxSync, -1);
        QCOMPARE(s.AlcMode, 2);
        for (int v : {s.ExtSync, s.VoltageRange, s.DcMode, s.OutputOn, s.CurrentProtection,
                      s.ExternalSense, s.IvraEngaged, s.RiLevelHigh, s.RiMode})
            QCOMPARE(v, 0);
        QCOMPARE(s.SenseCouplingDc, 1);
        QCOMPARE(s.ClDelay, 0.1f);
        // Phase angles for the three phases in order.
        const float angles[] = {0, 240, 120};
        for (int i = 0; i < 3; ++i) {
            const PhaseSettingsRec &p = s.Phase[i];
            QCOMPARE(p.Voltage, 0.0f);
            QCOMPARE(p.CurrentLimit, 5.0f);
            QCOMPARE(p.PhaseAngle, angles[i]);
            QCOMPARE(p.Waveform, 0);
            QCOMPARE(p.ClipLevel, 0);
            QCOMPARE(p.DcVoltage, 48.0f);
            // ImpedanceReal takes ImpedanceMin, here 17; resetSteadyStateLeavesTheRest shows the
            // same with 20.
            QCOMPARE(p.ImpedanceReal, 17.0f);
            QCOMPARE(p.ImpedanceReactive, 0.0f);
            QCOMPARE(p.ImpedanceOn, 0);
        }

        // Measurement readout slots 0 to 7 are set to -1 while slot 8 keeps its 1, and the
        // harmonic log's readouts come out all zero.
        for (int i = 0; i <= 7; ++i)
            QCOMPARE(meas.Readout[i], -1);
        QCOMPARE(meas.Readout[8], 1);
        // In each log record Phase, Enabled, Mode and Stamp are reset, Interval and FileName are
        // kept, and Comment is rebuilt as gManufacturer, " Corporation. ", gProgramTitle.
        for (const LogSettingsRec &r : gLogSettings) {
            QCOMPARE(r.Phase, (std::array<int, 3>{-1, 0, 0}));
            QCOMPARE(r.Enabled, 0);
            QCOMPARE(r.Mode, 0);
            QCOMPARE(r.Stamp, 1);
            QCOMPARE(r.Interval, 7);
            QCOMPARE(r.FileName, QStringLiteral("keep.txt"));
            QCOMPARE(r.Comment, QStringLiteral("Brand Corporation. Station"));
        }
        QCOMPARE(gLogSettings[LOG_HARMONIC].Readout, (std::array<int, 9>{}));

        // A zero firmware revision becomes 1.7 and an empty part number is filled in.
        QCOMPARE(gFirmwareRevision, 1.7f);
        QCOMPARE(gFirmwarePartNumber, QStringLiteral("VQC674-1"));
        QCOMPARE(gTriggerOutStrobe, 0);
        // With 59 waveforms, slot 3, inside the count, is cleared and slot 60, past it, keeps its
        // text.
        QCOMPARE(gWaveformCount, 59);
        QCOMPARE(gWaveformNames[0], QStringLiteral("SINUSOID"));
        QCOMPARE(gWaveformNames[1], QStringLiteral("SQUARE"));
        QCOMPARE(gWaveformNames[2], QStringLiteral("CSINUSOID"));
        QVERIFY(gWaveformNames[3].isEmpty());
        QCOMPARE(gWaveformNames[60], QStringLiteral("BEYOND"));
        QCOMPARE(gRelayHoldOffMs, 100);
        QCOMPARE(gMaxNvmRegister, 15);
        QCOMPARE(gSquareWaveOff, 0);
    }

    void oldFirmwareStrobesTheTriggerOutput()
    {
        // 0.84 is below the revision at which the trigger output stops being strobed; 0.85 is not.
        gFirmwareRevision = 0.84f;
        SetModelDefaults(gModelIndex);
        QCOMPARE(gTriggerOutStrobe, 1);
        gFirmwareRevision = 0.85f;
        SetModelDefaults(gModelIndex);
        QCOMPARE(gTriggerOutStrobe, 0);
    }

    void captionUsesTheUsersDecimalCharacter()
    {
        // The revision 1.455 appears with two decimals and the locale's comma, as 1,46.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        gMainForm = new MainWindow;
        gFirmwareRevision = 1.455f;
        gModelIndex = 15;
        SetModelDefaults(15);
        QCOMPARE(gMainForm->windowTitle(),
                 QStringLiteral("Tarvo - JRT36-3 [Firmware revision = 1,46]"));
    }

    // ---- File, New ----------------------------------------------------------------------------

    void resetSteadyStateLeavesTheRest()
    {
        // Model 8 with ThreePhaseCapable 0: ResetSteadyState takes ThreePhase from the capability,
        // turns output off and sets 60 Hz, but keeps AlcMode, SenseCouplingDc and the Ri settings;
        // phase C gets 0 V, 5 A, 120 degrees and ImpedanceReal from ImpedanceMin 20, and keeps the
        // DC voltage 28.
        gModelIndex = 8;
        gSourceLimits.ThreePhaseCapable = 0;
        gSourceLimits.ImpedanceMin = 20;
        gSteadyState.ThreePhase = 1;
        gSteadyState.OutputOn = 1;
        gSteadyState.Frequency = 400;
        gSteadyState.AlcMode = 1;
        gSteadyState.SenseCouplingDc = 0;
        gSteadyState.RiLevelHigh = 1;
        gSteadyState.RiMode = 1;
        gSteadyState.Phase[2] = {115, 3, 10, 5, 10, 28, 100, 2, 1};
        ResetSteadyState();
        QCOMPARE(gSteadyState.ThreePhase, 0);
        QCOMPARE(gSteadyState.OutputOn, 0);
        QCOMPARE(gSteadyState.Frequency, 60.0f);
        QCOMPARE(gSteadyState.AlcMode, 1);
        QCOMPARE(gSteadyState.SenseCouplingDc, 0);
        QCOMPARE(gSteadyState.RiLevelHigh, 1);
        QCOMPARE(gSteadyState.RiMode, 1);
        const PhaseSettingsRec &c = gSteadyState.Phase[2];
        QCOMPARE(c.Voltage, 0.0f);
        QCOMPARE(c.CurrentLimit, 5.0f);
        QCOMPARE(c.PhaseAngle, 120.0f);
        QCOMPARE(c.Waveform, 0);
        QCOMPARE(c.DcVoltage, 28.0f);
        QCOMPARE(c.ImpedanceReal, 20.0f);
        QCOMPARE(c.ImpedanceOn, 0);

        gModelIndex = 0;    // the first family is always multi-phase
        ResetSteadyState();
        QCOMPARE(gSteadyState.ThreePhase, 1);
    }

    // ---- user limits ----------------------------------------------------------------------------

    void clampUserLimits_data()
    {
        // The rows trace the low-frequency floor: 16 Hz above firmware 1.69, 17 Hz from 0.97 to
        // 1.69, and below 0.97 the source minimum of 45. A user minimum of 10 rises to the floor,
        // 16.5 between floor and 45 stays, and 6000, above MaxFrequency, falls to the floor. A
        // maximum above 5000 or below the minimum becomes 5000; voltages above 300 and 150 or
        // negative become those ranges, while zeros stay.
        QTest::addColumn<float>("firmware");
        QTest::addColumn<float>("minFreq");
        QTest::addColumn<QList<float>>("user");      // FreqMax, FreqMin, VACHigh, VACLow
        QTest::addColumn<QList<float>>("expected");
        using L = QList<float>;
        QTest::newRow("floor 16 Hz above 1.69") << 1.7f << 45.0f << L{400, 10, 250, 125} << L{400, 16, 250, 125};
        QTest::newRow("floor 17 Hz at 1.69") << 1.69f << 45.0f << L{400, 10, 250, 125} << L{400, 17, 250, 125};
        QTest::newRow("floor 17 Hz from 0.97") << 0.97f << 45.0f << L{400, 10, 250, 125} << L{400, 17, 250, 125};
        QTest::newRow("no floor below 0.97") << 0.96f << 45.0f << L{400, 10, 250, 125} << L{400, 45, 250, 125};
        QTest::newRow("no floor above 45 Hz") << 1.7f << 50.0f << L{400, 10, 250, 125} << L{400, 50, 250, 125};
        QTest::newRow("between floor and minimum") << 1.7f << 45.0f << L{400, 16.5f, 250, 125} << L{400, 16.5f, 250, 125};
        QTest::newRow("minimum above maximum") << 1.7f << 45.0f << L{400, 6000, 250, 125} << L{400, 16, 250, 125};
        QTest::newRow("maximum too high") << 1.7f << 45.0f << L{6000, 45, 250, 125} << L{5000, 45, 250, 125};
        QTest::newRow("maximum below minimum") << 1.7f << 45.0f << L{30, 45, 250, 125} << L{5000, 45, 250, 125};
        QTest::newRow("voltages too high") << 1.7f << 45.0f << L{400, 45, 301, 151} << L{400, 45, 300, 150};
        QTest::newRow("negative voltages") << 1.7f << 45.0f << L{400, 45, -1, -5} << L{400, 45, 300, 150};
        QTest::newRow("zero voltages kept") << 1.7f << 45.0f << L{400, 45, 0, 0} << L{400, 45, 0, 0};
    }
    void clampUserLimits()
    {
        QFETCH(float, firmware);
        QFETCH(float, minFreq);
        QFETCH(QList<float>, user);
        QFETCH(QList<float>, expected);
        gFirmwareRevision = firmware;
        // The source limits the user values are clamped against: 5000 Hz and the 300 V and 150 V
        // ranges.
        gSourceLimits.MinFrequency = minFreq;
        gSourceLimits.MaxFrequency = 5000;
        gSourceLimits.HighRangeVolts = 300;
        gSourceLimits.LowRangeVolts = 150;
        for (int i = 0; i < 4; ++i)
            gUserLimits[i] = user[i];
        ClampUserLimits();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(gUserLimits[i], expected[i]);
    }

    // ---- family tests -----------------------------------------------------------------------------

    void families_data()
    {
        // Each row's expected string holds four digits, one per family test, e.g. "0101" for model
        // 7: second family, and first or second.
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("currentLimit");
        QTest::addColumn<QString>("families");   // first, second, third, first-or-second as 0/1
        QTest::newRow("0") << 0 << 6.6f << "1001";
        QTest::newRow("6") << 6 << 12.82f << "1001";
        QTest::newRow("7") << 7 << 7.41f << "0101";
        QTest::newRow("13") << 13 << 14.81f << "0101";
        QTest::newRow("14") << 14 << 44.44f << "0010";
        QTest::newRow("16") << 16 << 44.44f << "0010";
        // Model 0 with a 25 A current limit also counts as third family; at 20 A it does not.
        QTest::newRow("0 reporting 25 A") << 0 << 25.0f << "1011";
        QTest::newRow("0 reporting 20 A") << 0 << 20.0f << "1001";
        QTest::newRow("outside the table") << 100 << 10.0f << "0000";
    }
    void families()
    {
        QFETCH(int, index);
        QFETCH(float, currentLimit);
        QFETCH(QString, families);
        gSourceLimits.CurrentLimit = currentLimit;
        const QString got = QString::number(IsFirstFamily(index)) + QString::number(IsSecondFamily(index))
                            + QString::number(IsThirdFamily(index))
                            + QString::number(IsFirstOrSecondFamily(index));
        QCOMPARE(got, families);
        // No index here is multi-unit, and the default list setup is used for each.
        QVERIFY(!IsMultiUnit(index));
        QVERIFY(UseDefaultListSetup());
    }

    void modelNameOfAHeavyFirstFamilyUnit()
    {
        gModelIndex = 0;
        gSourceLimits.CurrentLimit = 25;
        gSourceLimits.ThreePhaseCapable = 1;
        // With a 25 A limit, model 0's name gains a suffix from ThreePhaseCapable, -3 or -1.
        QCOMPARE(GetModelName(), QStringLiteral("3000Zq-3"));
        gSourceLimits.ThreePhaseCapable = 0;
        QCOMPARE(GetModelName(), QStringLiteral("3000Zq-1"));
    }

    void splitPhase_data()
    {
        QTest::addColumn<int>("phaseC");
        QTest::addColumn<bool>("split");
        QTest::newRow("single-phase unit") << 0 << false;
        QTest::newRow("three-phase unit") << 120 << false;
        QTest::newRow("split-phase unit") << 180 << true;
    }
    void splitPhase()
    {
        QFETCH(int, phaseC);
        // Of the angles 0, 120 and 180, only 180 makes IsSplitPhase true.
        gSourceLimits.PhaseCAngle = phaseC;
        QTEST(IsSplitPhase(gModelIndex), "split");
    }
};

QTEST_MAIN(TestModelDefaults)
#include "tst_modeldefaults.moc"
