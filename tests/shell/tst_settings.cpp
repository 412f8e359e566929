// Stored settings: defaults, conversions, round trip, damaged values, branding, locale.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "link/Globals.h"
#include "link/SerialLink.h"
#include "measure/Globals.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/frmMain.h"

namespace {

// Every global that ReadSettings fills, set to values no default has.
void FillWithNonDefaults()
{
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
    gUserLimits = {800.0f, 45.0f, 270.0f, 135.0f};
    gHarmGraphSettings.Color = {5, 6, 7, 8};
    gHarmGraphSettings.YScale = {2, 2};
    gHarmGraphSettings.YMaximum = {250, 50};
    gHarmGraphSettings.Grid = 3;
    gHarmGraphSettings.PrintMode = 3;
    gWaveGraphSettings.Color = {1, 2, 3};
    gWaveGraphSettings.YScale = {2, 0, 2};
    gWaveGraphSettings.YMaximum = {300.25f, 12.5f, 4000.0f};
    gWaveGraphSettings.Grid = 1;
    gWaveGraphSettings.PrintMode = 5;
    gWaveGraphSettings.BufferSize = 8;
    gWaveGraphSettings.BufferOffset = 4;
    gWaveAcquisition = {1, -250, 31.2f};
    gShowLineVoltage = 1;
    gCalSaveDirectory = QStringLiteral("/tmp/cal");
    gDisplayEntryErrors = 0;
    for (int i = 0; i < TEST_FORM_COUNT; ++i)
        gTestFormState[i].LibraryIndex = 10 + i;
    gWaveLibraryFolder = QStringLiteral("/tmp/waves");
    gReportHeaders = {QStringLiteral("Lab 4"), QStringLiteral("Bench B")};
    gReportFormat = 2;
    gReportAutoName = 0;
    gReportFolder = QStringLiteral("/tmp/reports");
    gLogSettings[LOG_MEASUREMENT].Interval = 60;
    gLogSettings[LOG_MEASUREMENT].FileName = QStringLiteral("meas.txt");
    gLogSettings[LOG_HARMONIC].Interval = 30;
    gLogSettings[LOG_HARMONIC].FileName = QStringLiteral("harm.csv");
}

// Globals as VB-style zeros, so that a test sees which ones ReadSettings really set.
void Zero()
{
    gStoredInterfaceType = gInterfaceType = 99;
    gCommPort = gBaudIndex = gHandshake = gCmdDelay = gLanRecDelay = gGpibBoard = 0;
    gSourceAddress = gLanMode = gLanDelay = gSocketPort = gScopeAddress = gMeterAddress = 0;
    gIpAddress.clear();
    gPcSecondMs = gWaveformProtection = gArbRestriction = gModelIndex = 0;
    gSourceLimits = {};
    gIvraOption = gScopeModel = 0;
    gUserLimits = {};
    gHarmGraphSettings = {{}, {}, {}, 0, 0};
    gWaveGraphSettings = {{}, {}, {}, 0, 0, 0, 0};
    gWaveAcquisition = {0, 0, 0};
    gShowLineVoltage = gDisplayEntryErrors = 0;
    gCalSaveDirectory.clear();
    gTestFormState = {};
    gWaveLibraryFolder.clear();
    gReportHeaders = {};
    gReportFormat = gReportAutoName = 0;
    gReportFolder.clear();
    gLogSettings = {};
}

QString Stored(const char *section, const char *key)
{
    return GetSetting(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<missing>"));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir mStore;

private slots:
    void init()
    {
        AppSettingsSeam::SetLocation(mStore.path());
        AppSettingsSeam::Clear();
        MsgBoxSeam::reset();
        QLocale::setDefault(QLocale::c());
        ResetLinkGlobals();
        ResetShellGlobals();
        ResetMeasureGlobals();
        ReadDecimalSeparator();
    }

    void emptyStoreGivesEveryDefault()
    {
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
        QCOMPARE(gTestFormState[TF_ABD].LibraryIndex, 0);
        QCOMPARE(gTestFormState[TF_A350].LibraryIndex, 1);
        QCOMPARE(gTestFormState[TF_DO160].LibraryIndex, 4);
        QCOMPARE(gTestFormState[TF_AMD24].LibraryIndex, 2);
        QVERIFY(gWaveLibraryFolder.endsWith(QLatin1String("/Waveform Library")));
        QCOMPARE(gReportHeaders[0], QStringLiteral("Orrelin"));
        QCOMPARE(gReportHeaders[1], QStringLiteral("Zq/Zr Series AC Power Source Test System"));
        QCOMPARE(gReportAutoName, 1);
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Interval, 5);
        QCOMPARE(gLogSettings[LOG_HARMONIC].FileName, QStringLiteral("dummy.txt"));
    }

    void saveThenReadGivesTheSameValues()
    {
        FillWithNonDefaults();
        SaveSettings();
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(Stored("Interface", "LanMode"), QStringLiteral("True"));
        QCOMPARE(Stored("WaveSettings", "V_YMaximum"), QStringLiteral("300.25"));
        QCOMPARE(Stored("Interface", "PCSecond"), QStringLiteral("<missing>")); // read only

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

    void storedConversions_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("reported");
        auto model = [](const char *row, const char *stored, double expected) {
            QTest::newRow(row) << "PowerSource" << "Model_number" << stored << expected << false;
        };
        model("model 17 is outside the table", "17", 1);
        model("model 100 is outside the table", "100", 1);
        model("model -1 is outside the table", "-1", 1);
        model("model 16 is the last row", "16", 16);
        model("model rounds a half to even", "2.5", 2);
        QTest::newRow("negative FreqMax") << "UserLimits" << "FreqMax" << "-400" << 400.0 << false;
        QTest::newRow("empty user limit") << "UserLimits" << "VACLow" << "" << 0.0 << false;
        QTest::newRow("PCSecond leading number") << "Interface" << "PCSecond" << "500 ms" << 500.0 << false;
        QTest::newRow("PCSecond without number") << "Interface" << "PCSecond" << "fast" << 0.0 << false;
        QTest::newRow("Boolean as number") << "Interface" << "LanMode" << "-1" << 1.0 << false;
        QTest::newRow("Boolean text any case") << "Interface" << "LanMode" << "true" << 1.0 << false;
        QTest::newRow("Protection waveform any non-zero") << "Protection" << "Waveform" << "3" << 1.0 << false;
        QTest::newRow("offset rounded") << "WaveAcquisition" << "Offset" << "-20.7" << -21.0 << false;
        QTest::newRow("integer overflow gives default") << "Interface" << "CmdDelay" << "40000" << 20.0 << true;
        QTest::newRow("bus out of range gives default") << "Interface" << "Bus" << "7" << 0.0 << true;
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
        SaveSetting(section, key, stored);
        ReadSettings();
        QCOMPARE(MsgBoxSeam::shown().size(), reported ? 1 : 0);
        if (reported)
            QVERIFY(MsgBoxSeam::lastPrompt().contains(section + QLatin1Char('/') + key));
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

    void userLimitsAreSavedAsWholeNumbers()
    {
        gUserLimits = {1000.0f, 0.0f, 299.7f, 150.0f};
        SaveSettings();
        QCOMPARE(Stored("UserLimits", "VACHigh"), QStringLiteral("299"));
        QCOMPARE(Stored("UserLimits", "FreqMin"), QString());
        ReadSettings();
        QCOMPARE(gUserLimits[UL_FREQ_MIN], 0.0f);
        QCOMPARE(gUserLimits[UL_VAC_HIGH], 299.0f);
    }

    void corruptBusLeavesEveryLaterKeyIntact()
    {
        FillWithNonDefaults();
        SaveSettings();
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("GPIB please"));
        Zero();
        ReadSettings();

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
        const QString folder = dir.filePath(QStringLiteral("store"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Tarvo.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Interface]\r\nCmdDelay=35\r\nthis line is no setting\r\nLANrecDelay=250\r\n");
        }
        AppSettingsSeam::SetLocation(folder);
        ReadSettings();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("is damaged")));
        QVERIFY(MsgBoxSeam::lastPrompt().contains(path));
        QCOMPARE(gCmdDelay, 35);
        QCOMPARE(gLanRecDelay, 250);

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
        AppSettingsSeam::SetLocation(folder);
        ReadSettings();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder was
        blocker.close();
        MsgBoxSeam::reset();
        SaveSettings();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("could not be written")));
        AppSettingsSeam::SetLocation(mStore.path());
    }

    void failedDetectionDoesNotChangeTheStoredLink()
    {
        SaveSetting(QStringLiteral("Interface"), QStringLiteral("Bus"), QStringLiteral("2"));
        ReadSettings();
        QCOMPARE(gInterfaceType, int(IF_GPIB));
        gInterfaceType = IF_SIMULATION; // start-up fell back after a failed detection
        SaveSettings();
        QCOMPARE(Stored("Interface", "Bus"), QStringLiteral("2"));
    }

    void savingClosesTheSerialPort()
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        SetSerialDevicePath(1, QString::fromLocal8Bit(ptsname(master)));
        gCommPort = 1;
        QCOMPARE(OpenSerialPort(), 0);
        QVERIFY(SerialPortOpen());
        SaveSettings();
        QVERIFY(!SerialPortOpen());
        ResetSerialLink();
        ::close(master);
    }

    void commaLocaleKeepsItsDecimalCharacter()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ReadDecimalSeparator();
        QCOMPARE(gDecimalChar, int(','));
        QCOMPARE(gFieldSeparator, 9);
        ReadSettings();
        QCOMPARE(gWaveAcquisition.Period, 10.4f); // default "10,4"
        gWaveGraphSettings.YMaximum[0] = 425.5f;
        SaveSettings();
        QCOMPARE(Stored("WaveAcquisition", "Period"), QStringLiteral("10,4"));
        QCOMPARE(Stored("WaveSettings", "V_YMaximum"), QStringLiteral("425,50"));
        gWaveAcquisition.Period = 0;
        ReadSettings();
        QCOMPARE(gWaveAcquisition.Period, 10.4f);
        QCOMPARE(gWaveGraphSettings.YMaximum[0], 425.5f);
    }

    void mainWindowPosition()
    {
        frmMain window;
        gMainForm = &window;
        window.move(40, 30);
        window.resize(400, 300);
        const QRect screen = window.screen()->geometry();
        const double tpp = 1440.0 / window.logicalDpiY();

        SaveSetting(QStringLiteral("Position"), QStringLiteral("Top"),
                    QString::number(qRound((screen.height() + 10) * tpp))); // beyond the screen
        SaveSetting(QStringLiteral("Position"), QStringLiteral("Left"), QString::number(qRound(100 * tpp)));
        ReadSettings();
        QCOMPARE(window.y(), 30);
        QCOMPARE(window.x(), 100);
        QCOMPARE(window.size(), QSize(400, 300)); // defaults: the present size

        SaveSettings();
        QCOMPARE(Stored("Position", "Left"), QString::number(qRound(100 * tpp)));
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
        QTest::newRow("no file") << QByteArray() << "Orrelin" << "Tarvo";
        QTest::newRow("no key") << QByteArray("[OEM_Info]\r\nOther=1\r\n") << "Orrelin" << "Tarvo";
        QTest::newRow("blank value") << QByteArray("[OEM_Info]\r\nManufacturer=   \r\n") << "Orrelin" << "Tarvo";
        QTest::newRow("partner") << QByteArray("[oem_info]\r\nmanufacturer= Bellmor AG \r\n") << "Bellmor AG"
                                 << "BELLMOR VSQ 21Zq";
        QTest::newRow("partner in other case") << QByteArray("[OEM_Info]\nManufacturer=bellmor\n") << "bellmor"
                                               << "BELLMOR VSQ 21Zq";
        QTest::newRow("other maker") << QByteArray("[OEM_Info]\r\nManufacturer=KD\r\n") << "KD" << "Tarvo";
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
        if (!file.isNull()) {
            QFile f(folder.filePath(QStringLiteral("OEMInfo.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        ReadBranding(folder.path());
        QCOMPARE(gManufacturer, manufacturer);
        QCOMPARE(gProgramTitle, title);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
