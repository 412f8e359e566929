// Stored settings: defaults, conversions, round trip, damaged values, branding, locale.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "link/Globals.h"
#include "link/SerialLink.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "station/Settings.h"

namespace {

// Every global that ReadSettings fills, set to values no default has.
void FillWithNonDefaults()
{
    // Each value differs from the default that emptyStoreGivesEveryDefault expects. A round trip
    // that lost a key would bring that default back, and the comparison in
    // saveThenReadGivesTheSameValues would fail instead of passing by chance.
    gStoredInterfaceType = IF_LAN;
    gInterfaceType = IF_LAN;
    gCommPort = 4;
    gBaudIndex = 5;
    gHandshake = 0;
    gCmdDelay = 35;
    gLanRecDelay = 250;
    gGpibBoard = 3;
    gSourceAddress = 12;
    gLanMode = 1;
    gLanDelay = 1500;
    gIpAddress = QStringLiteral("10.0.0.7");
    gSocketPort = 65535; // the highest TCP port
    gScopeAddress = 7;
    gMeterAddress = 22;
    gArbRestriction = 1;
    gModelIndex = 16;
    gSourceLimits.ThreePhaseCapable = 0;
    gIvraOption = 1;
    gScopeModel = 3;
    // These are whole numbers on purpose. User limits are saved without their fraction:
    // userLimitsAreSavedAsWholeNumbers shows 299.7 coming back as 299.
    // corruptBusLeavesEveryLaterKeyIntact shows 800 read back as UL_FREQ_MAX and 135 stored under
    // VACLow.
    gUserLimits = {800.0f, 45.0f, 270.0f, 135.0f};
    gHarmGraphSettings.Color = {5, 6, 7, 8};
    gHarmGraphSettings.YScale = {2, 2};
    gHarmGraphSettings.YMaximum = {250, 50};
    gHarmGraphSettings.Grid = 3;
    gHarmGraphSettings.PrintMode = 3;
    gWaveGraphSettings.Color = {1, 2, 3};
    gWaveGraphSettings.YScale = {2, 0, 2};
    // 300.25 has exactly two decimals, the number the saved text carries ("300.25" below, "425,50"
    // in the comma locale). It therefore comes back equal as a float.
    gWaveGraphSettings.YMaximum = {300.25f, 12.5f, 4000.0f};
    gWaveGraphSettings.Grid = 1;
    gWaveGraphSettings.PrintMode = 5;
    // An offset of 4 after 8 blocks stays inside the 16 blocks. storedValuesAreBroughtIntoRange
    // shows a larger offset being cut to 16 minus the size on reading, which would spoil the round
    // trip.
    gWaveGraphSettings.BufferSize = 8;
    gWaveGraphSettings.BufferOffset = 4;
    // The fields are Mode, Offset and Period, in that order. Each value lies inside the range
    // reading enforces: Mode 0 or 1, Offset -312 to 1000, Period 10.4 to 312.5.
    gWaveAcquisition = {1, -250, 31.2f};
    gShowLineVoltage = 1;
    gCalSaveDirectory = QStringLiteral("/tmp/cal");
    gDisplayEntryErrors = 0;
    // Each test form gets its own index (10, 11, 12, …). Keys that were swapped between forms
    // would show up as a mismatch on reading.
    for (int i = 0; i < TEST_FORM_COUNT; ++i)
        gTestFormState[i].LibraryIndex = 10 + i;
    gWaveLibraryFolder = QStringLiteral("/tmp/waves");
    gReportHeaders = {QStringLiteral("Lab 4"), QStringLiteral("Bench B")};
    gReportFormat = 2;
    gReportAutoName = 0;
    gReportFolder = QStringLiteral("/tmp/reports");
    // Both logs get an interval and a file name different from the defaults of 5 and the per-log
    // default names.
    gLogSettings[LOG_MEASUREMENT].Interval = 60;
    gLogSettings[LOG_MEASUREMENT].FileName = QStringLiteral("meas.txt");
    gLogSettings[LOG_HARMONIC].Interval = 30;
    gLogSettings[LOG_HARMONIC].FileName = QStringLiteral("harm.csv");
}

// Globals as VB-style zeros, so that a test sees which ones ReadSettings really set.
void Zero()
{
    // The interface types start at 99, not 0. IF_SIMULATION is the value 0 (the "bus out of range"
    // row expects 0), so a zero here would make the IF_SIMULATION check pass even if ReadSettings
    // never set it.
    gStoredInterfaceType = gInterfaceType = 99;
    gCommPort = gBaudIndex = gHandshake = gCmdDelay = gLanRecDelay = gGpibBoard = 0;
    gSourceAddress = gLanMode = gLanDelay = gSocketPort = gScopeAddress = gMeterAddress = 0;
    gIpAddress.clear();
    // gPcSecondMs and gWaveformProtection are cleared although FillWithNonDefaults leaves them
    // alone. PCSecond is read but never saved, so only its default can be checked.
    gPcSecondMs = gWaveformProtection = gArbRestriction = gModelIndex = 0;
    gSourceLimits = {};
    gIvraOption = gScopeModel = 0;
    gUserLimits = {};
    // Aggregate order: three arrays (colours, scales, maxima), then the remaining integer fields,
    // all value-initialised to zero.
    gHarmGraphSettings = {{}, {}, {}, 0, 0};
    gWaveGraphSettings = {{}, {}, {}, 0, 0, 0, 0};
    gWaveAcquisition = {0, 0, 0};
    gShowLineVoltage = gDisplayEntryErrors = 0;
    gCalSaveDirectory.clear();
    // Every test form's state is value-initialised, so each LibraryIndex is 0 before reading.
    gTestFormState = {};
    gWaveLibraryFolder.clear();
    gReportHeaders = {};
    gReportFormat = gReportAutoName = 0;
    gReportFolder.clear();
    gLogSettings = {};
}

// Returns the raw text held in the store, or "<missing>" when the key was never written. A test
// can then tell a key saved as empty text (FreqMin below) from one SaveSettings does not write at
// all (PCSecond).
QString Stored(const char *section, const char *key)
{
    return GetSetting(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<missing>"));
}

} // namespace

// mStore is one temporary folder that lives as long as the test object. init points the store at
// it and empties it before every test, so no test sees another's keys.
class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir mStore;

private slots:
    void init()
    {
        // The location is set before Clear, so clearing empties this test folder and not wherever
        // the previous test pointed the store.
        AppSettingsSeam::SetLocation(mStore.path());
        AppSettingsSeam::Clear();
        MsgBoxSeam::reset();
        // The C locale is set before ReadDecimalSeparator, so every test starts with '.' as the
        // decimal character. commaLocaleKeepsItsDecimalCharacter switches to a comma itself.
        QLocale::setDefault(QLocale::c());
        ResetLinkGlobals();
        ResetShellGlobals();
        ResetMeasureGlobals();
        ReadDecimalSeparator();
    }

    void emptyStoreGivesEveryDefault()
    {
        // Zero first, so each value compared below can only have come from ReadSettings filling
        // defaults into an empty store.
        Zero();
        ReadSettings();
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gStoredInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gCommPort, 1);
        QCOMPARE(gBaudIndex, 2);
        QCOMPARE(gHandshake, 1);
        QCOMPARE(gCmdDelay, 20);
        QCOMPARE(gLanRecDelay, 100);
        QCOMPARE(gGpibBoard, 0);
        QCOMPARE(gSourceAddress, 1);
        QCOMPARE(gLanMode, 0);
        QCOMPARE(gLanDelay, 1000);
        // Only non-emptiness is checked for the address, leaving its exact default text open.
        QVERIFY(!gIpAddress.isEmpty());
        QCOMPARE(gSocketPort, 5025);
        QCOMPARE(gPcSecondMs, 970);
        QCOMPARE(gWaveformProtection, 0);
        QCOMPARE(gArbRestriction, 0);
        QCOMPARE(gModelIndex, 1);
        QCOMPARE(gSourceLimits.ThreePhaseCapable, 1);
        QCOMPARE(gScopeModel, 1);
        QCOMPARE(gUserLimits, (std::array<float, 4>{1000.0f, 17.0f, 300.0f, 150.0f}));
        QCOMPARE(gHarmGraphSettings.Color, (std::array<int, 4>{1, 2, 3, 4}));
        QCOMPARE(gHarmGraphSettings.YMaximum, (std::array<int, 2>{300, 100}));
        QCOMPARE(gWaveGraphSettings.Color, (std::array<int, 3>{10, 11, 12}));
        QCOMPARE(gWaveGraphSettings.YMaximum, (std::array<float, 3>{425.0f, 34.0f, 5000.0f}));
        QCOMPARE(gWaveGraphSettings.BufferSize, 16);
        QCOMPARE(gWaveAcquisition.Period, 10.4f);
        QCOMPARE(gDisplayEntryErrors, 1);
        // The library index default differs per test form. That shows each form reads its own key
        // rather than sharing one.
        QCOMPARE(gTestFormState[TF_ABD].LibraryIndex, 0);
        QCOMPARE(gTestFormState[TF_A350].LibraryIndex, 1);
        QCOMPARE(gTestFormState[TF_DO160].LibraryIndex, 4);
        QCOMPARE(gTestFormState[TF_AMD24].LibraryIndex, 2);
        QVERIFY(gWaveLibraryFolder.endsWith(QLatin1String("/Waveform Library")));
        QCOMPARE(gReportHeaders[0], QStringLiteral("Orrelin"));
        QCOMPARE(gReportHeaders[1], QStringLiteral("Zq/Zr Series AC Power Source Test System"));
        QCOMPARE(gReportAutoName, 1);
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Interval, 5);
        // Each log a name of its own (a file of the user's data folder, see MeasLogPath).
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].FileName, QStringLiteral("MeasurementLog.txt"));
        QCOMPARE(gLogSettings[LOG_HARMONIC].FileName, QStringLiteral("HarmonicLog.txt"));
    }

    void saveThenReadGivesTheSameValues()
    {
        // Fill, save, zero, read: every value compared afterwards has travelled through the
        // store's text and back.
        FillWithNonDefaults();
        SaveSettings();
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // The flag is saved as the word "True". Reading also accepts "-1" and "true", as the
        // storedConversions rows show.
        QCOMPARE(Stored("Interface", "LanMode"), QStringLiteral("True"));
        QCOMPARE(Stored("WaveSettings", "V_YMaximum"), QStringLiteral("300.25"));
        // SaveSettings never writes PCSecond, so a hand-edited tick length survives a save.
        QCOMPARE(Stored("Interface", "PCSecond"), QStringLiteral("<missing>")); // read only

        // Clearing between save and read makes a key that ReadSettings skipped show up as zero
        // rather than the filled value.
        Zero();
        ReadSettings();
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(gStoredInterfaceType, int(IF_LAN));
        QCOMPARE(gInterfaceType, int(IF_LAN));
        QCOMPARE(gCommPort, 4);
        QCOMPARE(gBaudIndex, 5);
        QCOMPARE(gHandshake, 0);
        QCOMPARE(gCmdDelay, 35);
        QCOMPARE(gLanRecDelay, 250);
        QCOMPARE(gGpibBoard, 3);
        QCOMPARE(gSourceAddress, 12);
        QCOMPARE(gLanMode, 1);
        QCOMPARE(gLanDelay, 1500);
        QCOMPARE(gIpAddress, QStringLiteral("10.0.0.7"));
        QCOMPARE(gSocketPort, 65535);
        QCOMPARE(gScopeAddress, 7);
        QCOMPARE(gMeterAddress, 22);
        QCOMPARE(gArbRestriction, 1);
        QCOMPARE(gModelIndex, 16);
        QCOMPARE(gSourceLimits.ThreePhaseCapable, 0);
        QCOMPARE(gIvraOption, 1);
        QCOMPARE(gScopeModel, 3);
        QCOMPARE(gUserLimits, (std::array<float, 4>{800.0f, 45.0f, 270.0f, 135.0f}));
        QCOMPARE(gHarmGraphSettings.Color, (std::array<int, 4>{5, 6, 7, 8}));
        QCOMPARE(gHarmGraphSettings.YScale, (std::array<int, 2>{2, 2}));
        QCOMPARE(gHarmGraphSettings.YMaximum, (std::array<int, 2>{250, 50}));
        QCOMPARE(gHarmGraphSettings.Grid, 3);
        QCOMPARE(gHarmGraphSettings.PrintMode, 3);
        QCOMPARE(gWaveGraphSettings.Color, (std::array<int, 3>{1, 2, 3}));
        QCOMPARE(gWaveGraphSettings.YScale, (std::array<int, 3>{2, 0, 2}));
        QCOMPARE(gWaveGraphSettings.YMaximum, (std::array<float, 3>{300.25f, 12.5f, 4000.0f}));
        QCOMPARE(gWaveGraphSettings.Grid, 1);
        QCOMPARE(gWaveGraphSettings.PrintMode, 5);
        QCOMPARE(gWaveGraphSettings.BufferSize, 8);
        QCOMPARE(gWaveGraphSettings.BufferOffset, 4);
        QCOMPARE(gWaveAcquisition.Mode, 1);
        QCOMPARE(gWaveAcquisition.Offset, -250);
        QCOMPARE(gWaveAcquisition.Period, 31.2f);
        QCOMPARE(gShowLineVoltage, 1);
        QCOMPARE(gCalSaveDirectory, QStringLiteral("/tmp/cal"));
        QCOMPARE(gDisplayEntryErrors, 0);
        for (int i = 0; i < TEST_FORM_COUNT; ++i)
            QCOMPARE(gTestFormState[i].LibraryIndex, 10 + i);
        QCOMPARE(gWaveLibraryFolder, QStringLiteral("/tmp/waves"));
        QCOMPARE(gReportHeaders[0], QStringLiteral("Lab 4"));
        QCOMPARE(gReportHeaders[1], QStringLiteral("Bench B"));
        QCOMPARE(gReportFormat, 2);
        QCOMPARE(gReportAutoName, 0);
        QCOMPARE(gReportFolder, QStringLiteral("/tmp/reports"));
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Interval, 60);
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].FileName, QStringLiteral("meas.txt"));
        QCOMPARE(gLogSettings[LOG_HARMONIC].Interval, 30);
        QCOMPARE(gLogSettings[LOG_HARMONIC].FileName, QStringLiteral("harm.csv"));
    }

    // Each row writes one key as text into the otherwise empty store and reads all settings. It
    // then compares the one global that key fills, and whether exactly one message box naming
    // "Section/Key" appeared.
    void storedConversions_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("reported");
        // Model numbers 1 to 16 are kept. Anything else, negative too, falls back to 1 silently. A
        // fraction is rounded half to even first, so "2.5" becomes 2.
        auto model = [](const char *row, const char *stored, double expected) {
            QTest::newRow(row) << "PowerSource" << "Model_number" << stored << expected << false;
        };
        model("model 17 is outside the table", "17", 1);
        model("model 100 is outside the table", "100", 1);
        model("model -1 is outside the table", "-1", 1);
        model("model 16 is the last row", "16", 16);
        model("model rounds a half to even", "2.5", 2);
        // A negative frequency limit loses its sign (-400 reads as 400), and an empty limit reads
        // as 0. Neither is reported.
        QTest::newRow("negative FreqMax") << "UserLimits" << "FreqMax" << "-400" << 400.0 << false;
        QTest::newRow("empty user limit") << "UserLimits" << "VACLow" << "" << 0.0 << false;
        // Only the leading number counts: "500 ms" gives 500. Text with no leading number gives 0
        // without a message, unlike the tick rows below that fall back to 970.
        QTest::newRow("PCSecond leading number") << "Interface" << "PCSecond" << "500 ms" << 500.0 << false;
        QTest::newRow("PCSecond without number") << "Interface" << "PCSecond" << "fast" << 0.0 << false;
        // The tick length: the leading number with its exponent, rounded (a half to even); a
        // negative tick waits nothing and is said; beyond the 16-bit integer it is not read.
        auto tick = [](const char *row, const char *stored, double expected, bool reported) {
            QTest::newRow(row) << "Interface" << "PCSecond" << stored << expected << reported;
        };
        // "9.7e2" and "9.7E+2 ms" both give 970. "9.705e2" is 970.5 and rounds to the even 970.
        // "9.7e" has no complete exponent, so 9.7 is read and rounds to 10.
        tick("PCSecond 9.7e2 is 970", "9.7e2", 970, false);
        tick("PCSecond 9.7E+2 ms is 970", "9.7E+2 ms", 970, false);
        tick("PCSecond 9.705e2 rounds to even 970", "9.705e2", 970, false);
        tick("PCSecond 971.5 rounds to even 972", "971.5", 972, false);
        tick("PCSecond 9.7e is 10", "9.7e", 10, false);
        tick("PCSecond 0 stays", "0", 0, false);
        // -0.4 rounds to zero, so nothing is said. -0.6 rounds to -1, which is negative, so 0 is
        // used and the message appears.
        tick("PCSecond -0.4 rounds to 0", "-0.4", 0, false);
        tick("PCSecond -0.6 is held to 0", "-0.6", 0, true);
        tick("PCSecond -5 is held to 0", "-5", 0, true);
        tick("PCSecond -9.7e2 is held to 0", "-9.7e2", 0, true);
        tick("PCSecond -32768 is held to 0", "-32768", 0, true);
        // 32767 is the top of a signed 16-bit integer and is kept. One more, or anything not a
        // finite number, gives the default 970 with a message.
        tick("PCSecond 32767 is the largest", "32767", 32767, false);
        tick("PCSecond 32768 is beyond an integer", "32768", 970, true);
        tick("PCSecond 1e5 is beyond an integer", "1e5", 970, true);
        tick("PCSecond -32769 is beyond an integer", "-32769", 970, true);
        tick("PCSecond 1e999 is beyond any number", "1e999", 970, true);
        tick("PCSecond nan is no number", "nan", 970, true);
        tick("PCSecond -inf is no number", "-inf", 970, true);
        // Any non-zero number or the word true in any case reads as 1.
        QTest::newRow("Boolean as number") << "Interface" << "LanMode" << "-1" << 1.0 << false;
        QTest::newRow("Boolean text any case") << "Interface" << "LanMode" << "true" << 1.0 << false;
        QTest::newRow("Protection waveform any non-zero") << "Protection" << "Waveform" << "3" << 1.0 << false;
        QTest::newRow("offset rounded") << "WaveAcquisition" << "Offset" << "-20.7" << -21.0 << false;
        // CmdDelay 40000 overflows a 16-bit integer and is reported with the default 20. The range
        // rows below show that a negative delay is only held to 0, silently.
        QTest::newRow("integer overflow gives default") << "Interface" << "CmdDelay" << "40000" << 20.0 << true;
        QTest::newRow("bus out of range gives default") << "Interface" << "Bus" << "7" << 0.0 << true;
        // The port is read over the full unsigned 16-bit range, so 65535 is kept. 0, negative
        // values and values above 65535 give 5025 and are reported.
        QTest::newRow("port 65535 is a port") << "Interface" << "SocketPort" << "65535" << 65535.0 << false;
        QTest::newRow("port beyond 16 bits gives default") << "Interface" << "SocketPort" << "105371" << 5025.0 << true;
        QTest::newRow("port 0 gives default") << "Interface" << "SocketPort" << "0" << 5025.0 << true;
        QTest::newRow("negative port gives default") << "Interface" << "SocketPort" << "-1" << 5025.0 << true;
    }
    void storedConversions()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(double, expected);
        QFETCH(bool, reported);
        // Written straight into the store, so no conversion by the program touches the text before
        // ReadSettings parses it.
        SaveSetting(section, key, stored);
        ReadSettings();
        QCOMPARE(MsgBoxSeam::shown().size(), reported ? 1 : 0);
        if (reported)
            QVERIFY(MsgBoxSeam::lastPrompt().contains(section + QLatin1Char('/') + key));
        // The chain maps each key used by the data rows to the global it fills. A row with a new
        // key needs a branch here as well.
        const QString id = section + QLatin1Char('/') + key;
        double got = 0;
        if (id == QLatin1String("PowerSource/Model_number"))
            got = gModelIndex;
        else if (id == QLatin1String("UserLimits/FreqMax"))
            got = gUserLimits[UL_FREQ_MAX];
        else if (id == QLatin1String("UserLimits/VACLow"))
            got = gUserLimits[UL_VAC_LOW];
        else if (id == QLatin1String("Interface/PCSecond"))
            got = gPcSecondMs;
        else if (id == QLatin1String("Interface/LanMode"))
            got = gLanMode;
        else if (id == QLatin1String("Protection/Waveform"))
            got = gWaveformProtection;
        else if (id == QLatin1String("WaveAcquisition/Offset"))
            got = gWaveAcquisition.Offset;
        else if (id == QLatin1String("Interface/CmdDelay"))
            got = gCmdDelay;
        else if (id == QLatin1String("Interface/Bus"))
            got = gInterfaceType;
        else if (id == QLatin1String("Interface/SocketPort"))
            got = gSocketPort;
        QCOMPARE(got, expected);
    }

    // A negative tick length is used as no wait, and the message says which key and what.
    void negativeTickLengthIsSaid()
    {
        // The message names the key, quotes the stored text and quotes the value used instead, as
        // the full text below spells out.
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("PCSecond"), QStringLiteral("-5"));
        ReadSettings();
        QCOMPARE(gPcSecondMs, 0);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("The stored setting Interface/PCSecond \"-5\" is out of range; \"0\" is used instead."));
    }

    // Every stored number is brought into the range the station holds it to when it is read:
    // the dialogs' limits, or the key's default for a position or mode no list has.
    void storedValuesAreBroughtIntoRange_data()
    {
        // Each entry is split at its first '/' and its first '=' into section, key and value.
        QTest::addColumn<QStringList>("stored");   // "Section/Key=text"
        QTest::addColumn<QString>("probe");        // the setting looked at afterwards
        QTest::addColumn<double>("expected");
        auto row = [](const char *name, const QStringList &stored, const char *probe, double expected) {
            QTest::newRow(name) << stored << QString::fromLatin1(probe) << expected;
        };
        // BufferSize is held to 1..16, so 20 becomes 16 and both 0 and -5 become 1.
        row("BufferSize 20 is held to the 16 blocks of the traces", {"WaveSettings/BufferSize=20"},
            "WaveSettings/BufferSize", 16);
        row("BufferSize 16 stays", {"WaveSettings/BufferSize=16"}, "WaveSettings/BufferSize", 16);
        row("BufferSize 0 is raised to 1", {"WaveSettings/BufferSize=0"}, "WaveSettings/BufferSize", 1);
        row("BufferSize -5 is raised to 1", {"WaveSettings/BufferSize=-5"}, "WaveSettings/BufferSize", 1);
        // The offset is held to 0..16 minus the size. With the default size 16, 20 becomes 0; with
        // 12 blocks, 10 becomes 4; -2 is raised to 0.
        row("BufferOffset 20 after 16 blocks is 0", {"WaveSettings/BufferOffset=20"}, "WaveSettings/BufferOffset", 0);
        row("BufferOffset 10 after 12 blocks is 4", {"WaveSettings/BufferSize=12", "WaveSettings/BufferOffset=10"},
            "WaveSettings/BufferOffset", 4);
        row("BufferOffset 3 after 12 blocks stays", {"WaveSettings/BufferSize=12", "WaveSettings/BufferOffset=3"},
            "WaveSettings/BufferOffset", 3);
        row("BufferOffset -2 is raised to 0", {"WaveSettings/BufferSize=4", "WaveSettings/BufferOffset=-2"},
            "WaveSettings/BufferOffset", 0);
        // The COM port is clamped into 1..8: 0 becomes 1 and 12 becomes 8.
        row("COM port 0 is Com1", {"Interface/CommPort=0"}, "Interface/CommPort", 1);
        row("COM port 12 is Com8", {"Interface/CommPort=12"}, "Interface/CommPort", 8);
        // Values outside a fixed list are not clamped but replaced by the key's default. Baud
        // index 7 gives 2 although 6, the last entry, is valid.
        row("baud index 7 is no rate", {"Interface/CommBaud=7"}, "Interface/CommBaud", 2);
        row("baud index 6 is 460800", {"Interface/CommBaud=6"}, "Interface/CommBaud", 6);
        row("handshake 2 is no choice", {"Interface/Handshake=2"}, "Interface/Handshake", 1);
        row("handshake 0 stays", {"Interface/Handshake=0"}, "Interface/Handshake", 0);
        row("command delay -5 is none", {"Interface/CmdDelay=-5"}, "Interface/CmdDelay", 0);
        row("LAN read delay -1 is none", {"Interface/LANrecDelay=-1"}, "Interface/LANrecDelay", 0);
        row("redirector delay -100 is none", {"Interface/LanDelay=-100"}, "Interface/LanDelay", 0);
        // The GPIB board is clamped into 0..7.
        row("GPIB board 12 is 7", {"Interface/GPIB_Board=12"}, "Interface/GPIB_Board", 7);
        row("GPIB board -3 is 0", {"Interface/GPIB_Board=-3"}, "Interface/GPIB_Board", 0);
        // Addresses above 30 or below 0 are replaced by the key's default: 1 for the source, 0 for
        // scope and meter.
        row("source address 31 is no address", {"Interface/ACSourceAddress=31"}, "Interface/ACSourceAddress", 1);
        row("source address 30 stays", {"Interface/ACSourceAddress=30"}, "Interface/ACSourceAddress", 30);
        row("scope address -1 is no address", {"Interface/ScopeAddress=-1"}, "Interface/ScopeAddress", 0);
        row("meter address 99 is no address", {"Interface/MeterAddress=99"}, "Interface/MeterAddress", 0);
        row("controller 3 is no choice", {"PowerSource/Controller=3"}, "PowerSource/Controller", 1);
        row("controller 0 stays", {"PowerSource/Controller=0"}, "PowerSource/Controller", 0);
        row("impedance option -1 is fitted", {"PowerSource/IVRA_Option=-1"}, "PowerSource/IVRA_Option", 1);
        row("scope model 7 is no model", {"Scope/Model_number=7"}, "Scope/Model_number", 1);
        row("scope model 4 is none found", {"Scope/Model_number=4"}, "Scope/Model_number", 4);
        // Palette indexes 0..15 are kept. Anything else gives the key's default colour (3 for this
        // bar, 10 for the voltage trace).
        row("bar colour 16 is past the palette", {"GraphSettings/Color_2=16"}, "GraphSettings/Color_2", 3);
        row("bar colour -1 is no colour", {"GraphSettings/Color_2=-1"}, "GraphSettings/Color_2", 3);
        row("bar colour 15 is white", {"GraphSettings/Color_2=15"}, "GraphSettings/Color_2", 15);
        // Unknown scaling values, 1 for the harmonic graph and -1 for the trace, both come back as
        // 2.
        row("graph scaling 1 is the fixed maximum", {"GraphSettings/YScale_0=1"}, "GraphSettings/YScale_0", 2);
        // The harmonic maximum is clamped into 0..1000.
        row("graph maximum 5000 is 1000", {"GraphSettings/YMaximum_1=5000"}, "GraphSettings/YMaximum_1", 1000);
        row("graph maximum -5 is 0", {"GraphSettings/YMaximum_1=-5"}, "GraphSettings/YMaximum_1", 0);
        row("graph grid 4 is no choice", {"GraphSettings/Grid=4"}, "GraphSettings/Grid", 0);
        // Print modes are kept only inside their range, 0..3 for the harmonic graph and 0..7 for
        // the traces. Values outside it give 0.
        row("graph print mode 4 has no bit of its", {"GraphSettings/PrintMode=4"}, "GraphSettings/PrintMode", 0);
        row("graph print mode 3 stays", {"GraphSettings/PrintMode=3"}, "GraphSettings/PrintMode", 3);
        row("trace colour 20 is past the palette", {"WaveSettings/Volt_Color=20"}, "WaveSettings/Volt_Color", 10);
        row("trace scaling -1 is the fixed maximum", {"WaveSettings/P_YScale=-1"}, "WaveSettings/P_YScale", 2);
        // The voltage scale is clamped into 0.01..1000. The expected value goes through float
        // because the global is a float and 0.01 is not exact in either type.
        row("voltage scale 1500 is 1000", {"WaveSettings/V_YMaximum=1500"}, "WaveSettings/V_YMaximum", 1000);
        row("voltage scale 0 is 0.01", {"WaveSettings/V_YMaximum=0"}, "WaveSettings/V_YMaximum", double(0.01f));
        row("power scale 40000 is 30000", {"WaveSettings/P_YMaximum=40000"}, "WaveSettings/P_YMaximum", 30000);
        row("power scale 5000 stays", {"WaveSettings/P_YMaximum=5000"}, "WaveSettings/P_YMaximum", 5000);
        row("trace grid -1 is no choice", {"WaveSettings/Grid=-1"}, "WaveSettings/Grid", 0);
        row("trace print mode 8 is no choice", {"WaveSettings/PrintMode=8"}, "WaveSettings/PrintMode", 0);
        row("trace print mode 7 stays", {"WaveSettings/PrintMode=7"}, "WaveSettings/PrintMode", 7);
        row("acquisition mode 2 is no mode", {"WaveAcquisition/Mode=2"}, "WaveAcquisition/Mode", 0);
        // The offset is clamped into -312..1000, and the period into 10.4..312.5, even for 1e30.
        row("offset -500 is -312", {"WaveAcquisition/Offset=-500"}, "WaveAcquisition/Offset", -312);
        row("offset 5000 is 1000", {"WaveAcquisition/Offset=5000"}, "WaveAcquisition/Offset", 1000);
        row("period 1e30 is 312.5", {"WaveAcquisition/Period=1e30"}, "WaveAcquisition/Period", 312.5);
        row("period 5 is 10.4", {"WaveAcquisition/Period=5"}, "WaveAcquisition/Period", double(10.4f));
        row("period 31.2 stays", {"WaveAcquisition/Period=31.2"}, "WaveAcquisition/Period", double(31.2f));
        row("line voltages -1 shown", {"UserPreferences/ShowLineVoltage=-1"}, "UserPreferences/ShowLineVoltage", 1);
        // A negative library index gives that form's default, 4 for this one.
        row("library index -1 is the default", {"UserPreferences/DO160_Test_Rev=-1"},
            "UserPreferences/DO160_Test_Rev", 4);
        row("report format 3 is no format", {"ReportSettings/ReportFormat=3"}, "ReportSettings/ReportFormat", 0);
        row("report format 2 stays", {"ReportSettings/ReportFormat=2"}, "ReportSettings/ReportFormat", 2);
        row("file name prompt 5 is no choice", {"ReportSettings/FileNamePrompt=5"}, "ReportSettings/FileNamePrompt", 1);
        // The meter interval is clamped into 1..3600 and the harmonic log interval into 0..60.
        row("meter interval 0 is 1", {"Measurements/CycleInterval=0"}, "Measurements/CycleInterval", 1);
        row("meter interval 4000 is 3600", {"Measurements/CycleInterval=4000"}, "Measurements/CycleInterval", 3600);
        row("harmonic interval -3 is 0", {"Measurements/HarmLogInterval=-3"}, "Measurements/HarmLogInterval", 0);
        row("harmonic interval 90 is 60", {"Measurements/HarmLogInterval=90"}, "Measurements/HarmLogInterval", 60);
    }
    void storedValuesAreBroughtIntoRange()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, probe);
        QFETCH(double, expected);
        // The entries are written in list order before one ReadSettings. The offset rows therefore
        // have their size in the store when the offset is checked.
        for (const QString &entry : stored) {
            const qsizetype slash = entry.indexOf(QLatin1Char('/'));
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            SaveSetting(entry.left(slash), entry.mid(slash + 1, eq - slash - 1), entry.mid(eq + 1));
        }
        ReadSettings();
        // Bringing a value into range is silent, unlike the unreadable or overflowing values in
        // storedConversions.
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // The map is built after ReadSettings, so it holds the values just read, each widened to
        // double.
        const std::map<QString, double> got = {
            {"WaveSettings/BufferSize", gWaveGraphSettings.BufferSize},
            {"WaveSettings/BufferOffset", gWaveGraphSettings.BufferOffset},
            {"Interface/CommPort", gCommPort},
            {"Interface/CommBaud", gBaudIndex},
            {"Interface/Handshake", gHandshake},
            {"Interface/CmdDelay", gCmdDelay},
            {"Interface/LANrecDelay", gLanRecDelay},
            {"Interface/LanDelay", gLanDelay},
            {"Interface/GPIB_Board", gGpibBoard},
            {"Interface/ACSourceAddress", gSourceAddress},
            {"Interface/ScopeAddress", gScopeAddress},
            {"Interface/MeterAddress", gMeterAddress},
            {"Interface/PCSecond", gPcSecondMs},
            {"PowerSource/Controller", gSourceLimits.ThreePhaseCapable},
            {"PowerSource/IVRA_Option", gIvraOption},
            {"Scope/Model_number", gScopeModel},
            {"GraphSettings/Color_2", gHarmGraphSettings.Color[2]},
            {"GraphSettings/YScale_0", gHarmGraphSettings.YScale[0]},
            {"GraphSettings/YMaximum_1", gHarmGraphSettings.YMaximum[1]},
            {"GraphSettings/Grid", gHarmGraphSettings.Grid},
            {"GraphSettings/PrintMode", gHarmGraphSettings.PrintMode},
            {"WaveSettings/Volt_Color", gWaveGraphSettings.Color[0]},
            {"WaveSettings/P_YScale", gWaveGraphSettings.YScale[2]},
            {"WaveSettings/V_YMaximum", gWaveGraphSettings.YMaximum[0]},
            {"WaveSettings/P_YMaximum", gWaveGraphSettings.YMaximum[2]},
            {"WaveSettings/Grid", gWaveGraphSettings.Grid},
            {"WaveSettings/PrintMode", gWaveGraphSettings.PrintMode},
            {"WaveAcquisition/Mode", gWaveAcquisition.Mode},
            {"WaveAcquisition/Offset", gWaveAcquisition.Offset},
            {"WaveAcquisition/Period", gWaveAcquisition.Period},
            {"UserPreferences/ShowLineVoltage", gShowLineVoltage},
            {"UserPreferences/DO160_Test_Rev", gTestFormState[TF_DO160].LibraryIndex},
            {"ReportSettings/ReportFormat", gReportFormat},
            {"ReportSettings/FileNamePrompt", gReportAutoName},
            {"Measurements/CycleInterval", gLogSettings[LOG_MEASUREMENT].Interval},
            {"Measurements/HarmLogInterval", gLogSettings[LOG_HARMONIC].Interval},
        };
        // Guards against a probe missing from the map, which at() would otherwise throw on.
        QVERIFY2(got.count(probe) == 1, qPrintable(probe));
        QCOMPARE(got.at(probe), expected);
    }

    void userLimitsAreSavedAsWholeNumbers()
    {
        // 299.7 is saved as "299": the fraction is cut off, not rounded to 300. The zero FreqMin
        // is saved as empty text, which reads back as 0.
        gUserLimits = {1000.0f, 0.0f, 299.7f, 150.0f};
        SaveSettings();
        QCOMPARE(Stored("UserLimits", "VACHigh"), QStringLiteral("299"));
        QCOMPARE(Stored("UserLimits", "FreqMin"), QString());
        ReadSettings();
        QCOMPARE(gUserLimits[UL_FREQ_MIN], 0.0f);
        QCOMPARE(gUserLimits[UL_VAC_HIGH], 299.0f);
    }

    // A stored limit beyond every whole-number type is saved with all its digits (powers of two,
    // which a float holds exactly), not converted to one.
    void hugeUserLimitsAreSavedWhole_data()
    {
        // Each row stores a huge limit, reads it into its float global and saves it again. The
        // saved text must carry every digit of that float.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        // 2^62 fits a signed 64-bit integer and 2^63 is one past it. Both must still be written in
        // full.
        QTest::newRow("2^62, inside 64 bits") << "4611686018427387904" << "4611686018427387904";
        QTest::newRow("2^63, just outside") << "9223372036854775808" << "9223372036854775808";
        // The sign is dropped on reading, as with the negative FreqMax row, so the saved text has
        // none.
        QTest::newRow("-2^70, kept without its sign") << "-1180591620717411303424" << "1180591620717411303424";
    }
    void hugeUserLimitsAreSavedWhole()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        SaveSetting(QStringLiteral("UserLimits"), QStringLiteral("VACHigh"), stored);
        ReadSettings();
        // The value written here is the float produced by reading, not the original text.
        SaveSettings();
        QCOMPARE(Stored("UserLimits", "VACHigh"), saved);
    }

    void corruptBusLeavesEveryLaterKeyIntact()
    {
        FillWithNonDefaults();
        SaveSettings();
        // Text with no leading number replaces one key of an otherwise complete store.
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("GPIB please"));
        Zero();
        ReadSettings();

        // One message names the damaged key. The interface falls back to simulation, and keys read
        // after Bus keep the filled values.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("Interface/Bus")));
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gCmdDelay, 35);
        QCOMPARE(gSocketPort, 65535);
        QCOMPARE(gModelIndex, 16);
        QCOMPARE(gUserLimits[UL_FREQ_MAX], 800.0f);
        QCOMPARE(gLogSettings[LOG_HARMONIC].FileName, QStringLiteral("harm.csv"));

        // Saving afterwards keeps the user's values; only the damaged key gets its default.
        SaveSettings();
        // Only Bus is rewritten, with the default 0. Every other key keeps what the user had.
        QCOMPARE(Stored("Interface", "Bus"), QStringLiteral("0"));
        QCOMPARE(Stored("Interface", "CmdDelay"), QStringLiteral("35"));
        QCOMPARE(Stored("UserLimits", "VACLow"), QStringLiteral("135"));
        QCOMPARE(Stored("Measurements", "HarmFile"), QStringLiteral("harm.csv"));
    }

    // A settings file with a line the store cannot read: said once at start, naming the file;
    // the save at the end rewrites it without complaint, and reports only a write that fails.
    void damagedSettingsFile()
    {
        QTemporaryDir dir;
        // The store sits in a subfolder so that the folder itself can later be replaced by a plain
        // file.
        const QString folder = dir.filePath(QStringLiteral("store"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Tarvo.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The middle line has no '=', so the store cannot read it. The keys before and after
            // it are still expected to load.
            f.write("[Interface]\r\nCmdDelay=35\r\nthis line is no setting\r\nLANrecDelay=250\r\n");
        }
        AppSettingsSeam::SetLocation(folder);
        // The message says the file is damaged and gives its full path.
        ReadSettings();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("is damaged")));
        QVERIFY(MsgBoxSeam::lastPrompt().contains(path));
        QCOMPARE(gCmdDelay, 35);
        QCOMPARE(gLanRecDelay, 250);

        // Cleared so that only messages from the save are counted.
        MsgBoxSeam::reset();
        SaveSettings();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(Stored("Interface", "LANrecDelay"), QStringLiteral("250"));

        // Damaged again, and this time the folder cannot take the file.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("another broken line\r\n");
        }
        // The location is set again so the store loads the file with the newly appended bad line.
        AppSettingsSeam::SetLocation(folder);
        ReadSettings();
        // The folder is removed and a file is put at its path, so the save cannot create the
        // settings file there.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder was
        blocker.close();
        MsgBoxSeam::reset();
        SaveSettings();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("could not be written")));
        // Points the store back at this object's folder for the tests that follow.
        AppSettingsSeam::SetLocation(mStore.path());
    }

    // The store kept in memory (the settings fuzz target's): a value saved again as it is stays
    // shared with a copy handed out before; any other save, an empty value for a missing key
    // too, is stored and leaves that copy as it was.
    void memoryStoreSavesOnlyChanges_data()
    {
        // Each row saves one value into a store loaded in memory from a two-key file. It then
        // checks whether the map handed out before the save is still shared with the one after it.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("changes");
        QTest::newRow("same value") << "Interface" << "CmdDelay" << "35" << false;
        QTest::newRow("other value") << "Interface" << "CmdDelay" << "36" << true;
        // The file holds "True". The comparison is case-sensitive, so "true" counts as a change.
        QTest::newRow("other case of the value") << "Interface" << "LanMode" << "true" << true;
        QTest::newRow("empty value of a missing key") << "Interface" << "LanDelay" << "" << true;
        QTest::newRow("missing section") << "Scope" << "Model_number" << "1" << true;
    }
    void memoryStoreSavesOnlyChanges()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, changes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tarvo.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Interface]\r\nCmdDelay=35\r\nLanMode=True\r\n");
        }
        AppSettingsSeam::UseMemoryStore(path);
        // A copy of the store's map taken before the save. isSharedWith later shows whether the
        // save detached the store from it.
        const QMap<QString, QMap<QString, QString>> before = AppSettingsSeam::MemoryStoreValues();
        SaveSetting(section, key, value);
        const QMap<QString, QMap<QString, QString>> after = AppSettingsSeam::MemoryStoreValues();
        AppSettingsSeam::SetLocation(mStore.path());

        // An unchanged value keeps the two maps shared. Any change, including a new empty key or a
        // new section, makes them differ while the old copy stays as it was.
        QCOMPARE(after.isSharedWith(before), !changes);
        QVERIFY(after.value(section).contains(key));
        QCOMPARE(after.value(section).value(key), value);
        QCOMPARE(before.value(QStringLiteral("Interface")).value(QStringLiteral("CmdDelay")), QStringLiteral("35"));
        // Only CmdDelay and LanMode, the two keys in the file, were there before the save.
        QCOMPARE(before.value(section).contains(key), section == QLatin1String("Interface") && key != QLatin1String("LanDelay"));
    }

    void failedDetectionDoesNotChangeTheStoredLink()
    {
        // Bus "2" reads as IF_GPIB and also sets the stored type.
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("2"));
        ReadSettings();
        QCOMPARE(gInterfaceType, int(IF_GPIB));
        gInterfaceType = IF_SIMULATION; // start-up fell back after a failed detection
        // SaveSettings writes the stored type, not the one start-up fell back to, so "2" stays in
        // the store.
        SaveSettings();
        QCOMPARE(Stored("Interface", "Bus"), QStringLiteral("2"));
    }

    void savingClosesTheSerialPort()
    {
        // A pseudo-terminal pair: the master stays here and the slave's path is registered as COM
        // port 1. OpenSerialPort then opens a real terminal device without any hardware.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        SetSerialDevicePath(1, QString::fromLocal8Bit(ptsname(master)));
        gCommPort = 1;
        // 0 is the success result here, and SerialPortOpen confirms the port is held.
        QCOMPARE(OpenSerialPort(), 0);
        QVERIFY(SerialPortOpen());
        // Saving settings has to release the port, as the next check requires.
        SaveSettings();
        QVERIFY(!SerialPortOpen());
        ResetSerialLink();
        ::close(master);
    }

    void commaLocaleKeepsItsDecimalCharacter()
    {
        // The German locale has a comma as decimal character. ReadDecimalSeparator must run after
        // the locale change to pick it up.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ReadDecimalSeparator();
        QCOMPARE(gDecimalChar, int(','));
        // With the comma taken by decimals, the field separator is character code 9, a tab.
        QCOMPARE(gFieldSeparator, 9);
        ReadSettings();
        // The default period is held as the text "10,4" in this locale and still reads as 10.4.
        QCOMPARE(gWaveAcquisition.Period, 10.4f); // default "10,4"
        gWaveGraphSettings.YMaximum[0] = 425.5f;
        SaveSettings();
        QCOMPARE(Stored("WaveAcquisition", "Period"), QStringLiteral("10,4"));
        // Saved numbers use the locale's comma, scale maxima with two decimals.
        QCOMPARE(Stored("WaveSettings", "V_YMaximum"), QStringLiteral("425,50"));
        // The period is cleared so the next read must parse the comma text itself to bring back
        // 10.4.
        gWaveAcquisition.Period = 0;
        ReadSettings();
        QCOMPARE(gWaveAcquisition.Period, 10.4f);
        QCOMPARE(gWaveGraphSettings.YMaximum[0], 425.5f);
    }

    void mainWindowPosition()
    {
        // ReadSettings and SaveSettings move and record the window through gMainForm. It is
        // cleared at the end, before the window is destroyed.
        MainWindow window;
        gMainForm = &window;
        window.move(40, 30);
        window.resize(400, 300);
        const QRect screen = window.screen()->geometry();
        // Stored positions are in units of 1/1440 inch. This factor turns one pixel into those
        // units, for example 15 at 96 dpi.
        const double tpp = 1440.0 / window.logicalDpiY();

        // A top edge past the screen's bottom is ignored, so y stays 30. The left edge of 100
        // pixels is applied.
        SaveSetting(QStringLiteral("Position"), QStringLiteral("Top"),
                    QString::number(qRound((screen.height() + 10) * tpp))); // beyond the screen
        SaveSetting(QStringLiteral("Position"), QStringLiteral("Left"), QString::number(qRound(100 * tpp)));
        ReadSettings();
        QCOMPARE(window.y(), 30);
        QCOMPARE(window.x(), 100);
        // No stored size keys, so the window keeps the size it has.
        QCOMPARE(window.size(), QSize(400, 300)); // defaults: the present size

        SaveSettings();
        QCOMPARE(Stored("Position", "Left"), QString::number(qRound(100 * tpp)));
        // A minimised window is not recorded. Left stays at 100 although the window was moved to
        // 200.
        window.setWindowState(Qt::WindowMinimized);
        window.move(200, 200);
        SaveSettings();
        QCOMPARE(Stored("Position", "Left"), QString::number(qRound(100 * tpp)));
        gMainForm = nullptr;
    }

    void branding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("title");
        // No file, no Manufacturer key, or a blank value all leave the default maker and title.
        QTest::newRow("no file") << QByteArray() << "Orrelin" << "Tarvo";
        QTest::newRow("no key") << QByteArray("[OEM_Info]\r\nOther=1\r\n") << "Orrelin" << "Tarvo";
        QTest::newRow("blank value") << QByteArray("[OEM_Info]\r\nManufacturer=   \r\n") << "Orrelin" << "Tarvo";
        // Section and key match in any case and the value is trimmed. This maker, in any case,
        // also gets its own program title.
        QTest::newRow("partner") << QByteArray("[oem_info]\r\nmanufacturer= Bellmor AG \r\n") << "Bellmor AG"
                                 << "BELLMOR VSQ 21Zq";
        QTest::newRow("partner in other case") << QByteArray("[OEM_Info]\nManufacturer=bellmor\n") << "bellmor"
                                               << "BELLMOR VSQ 21Zq";
        // Any other maker replaces only the manufacturer name; the title stays the default.
        QTest::newRow("other maker") << QByteArray("[OEM_Info]\r\nManufacturer=KD\r\n") << "KD" << "Tarvo";
        // A 300-character value is cut to its first 254 characters.
        QTest::newRow("long value cut")
            << QByteArray("[OEM_Info]\r\nManufacturer=") + QByteArray(300, 'x') + "\r\n"
            << QString(254, QLatin1Char('x')) << "Tarvo";
    }
    void branding()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, manufacturer);
        QFETCH(QString, title);
        QTemporaryDir folder;
        // isNull tells the "no file" row apart from an empty file, so no file is created for that
        // row.
        if (!file.isNull()) {
            QFile f(folder.filePath(QStringLiteral("OEMInfo.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        // Branding is read from OEMInfo.ini in the given folder. No outcome shows a message.
        ReadBranding(folder.path());
        QCOMPARE(gManufacturer, manufacturer);
        QCOMPARE(gProgramTitle, title);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // Under test the program folder is the process's own, with the program's report templates in
    // it: what a test installs or replaces there never reaches the folder other tests read.
    void programFolderOfTheProcess()
    {
        // The process's own folder holds the installed report templates. ProgramFolder must be a
        // different folder, stable across calls, holding real copies of them.
        const QString installed = QCoreApplication::applicationDirPath();
        QVERIFY(QFile::exists(installed + QStringLiteral("/Reports/DO160Template.docx")));
        QVERIFY(QDir(ProgramFolder()) != QDir(installed));
        QCOMPARE(ProgramFolder(), ProgramFolder());
        const QString copy = ProgramFolder() + QStringLiteral("/Reports/DO160Template.docx");
        QVERIFY(QFile::exists(copy));
        QVERIFY(!QFileInfo(copy).isSymLink());
        // Removing the copy leaves the installed template in place, which proves the copy is not a
        // link to it.
        QVERIFY(QFile::remove(copy));
        QVERIFY(QFile::exists(installed + QStringLiteral("/Reports/DO160Template.docx")));
    }
};

// Supplies main: it builds the application object and runs every private slot in order, with init
// before each test.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
