// The EUT measurement page and the document report of the ABD0100.1.8 test-table window, used
// as the engineer uses them: acquisitions against emulated single- and three-phase sources (and a
// DC output in simulation), the limits of the source's mode, the power-factor, unbalance and
// bandwidth-limited harmonic verdicts, the measurement file written and read back, the loop over
// every test frequency with its abort, and the report opened after it was written.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "EutWindowFixture.h"
#include "ReportPages.h"
#include "ReportTables.h"
#include "TableTestSource.h"
#include "firmware_tests/EutFile.h"
#include "firmware_tests/EutLimits.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "platform/DataFile.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/DocxReader.h"
#include "support/GridTest.h"
#include "support/ProgramWindows.h"
#include "support/RunFaults.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"
#include "tables/TestWaveforms.h"
#include "tables/abd/AbdTablesWindow.h"

namespace {

const QString kLibrary = QStringLiteral("ABD010018_RevE");

using tabletest::Fields;
using tabletest::ProgramFile;
using tabletest::ReplacedTemplate;
using tabletest::Pictures;
using tabletest::PhaseGraphs;

// The shared fixture library, with distortion limits this page's verdicts are checked against.
void InstallLibrary()
{
    tabletest::InstallLibrary(kLibrary);
    if (QTest::currentTestFailed())
        return;
    // One section a mode, told apart by their THD limits; harmonic 3 is allowed 5 %.
    QFile limits(ProgramFile(kLibrary + "/ABD010018_Distortion_Limits.ini"));
    QVERIFY(limits.open(QIODevice::WriteOnly));
    limits.write("[TABLE_A]\r\nIthd=4.0\r\n"
                 "[TABLE_F]\r\nIthd=7.5\r\nIHarmLimit_1=100\r\nIHarmLimit_3=5\r\n"
                 "[TABLE_G]\r\nIthd=9.5\r\nIHarmLimit_1=100\r\nIHarmLimit_3=5\r\n");
}

// The station's view of a 115 V, 400 Hz source with the advanced-features option.
void UseSource(bool threePhase, bool dc = false)
{
    tabletest::UseSource(threePhase, dc);
    gOptions[OPT_ADV] = 1;
    gWaveAcquisition = {};
}

} // namespace

class TestAbdEut : public QObject, public tabletest::EutWindowFixture<AbdTablesWindow> {
    Q_OBJECT

public:
    TestAbdEut() : EutWindowFixture("ABD01008") {}

private:
    // An emulated 115 V, 400 Hz source over the LAN with a 23 ohm load (5 A a phase).
    void Connect(bool threePhase) { StartLoadedSource("ADV", threePhase ? "three" : "single", tabletest::kHarmonics); }

private slots:
    void init()
    {
        StartTest();
        gTestFormState[TF_ABD].LibraryIndex = 1;
        gReportAutoName = 1;
        UseSource(false);
        InstallLibrary();
    }

    void cleanup()
    {
        EndTest();
        QDir(ProgramFile(kLibrary)).removeRecursively();
    }

    // -----------------------------------------------------------------------------------------
    // Limits and verdict rules
    // -----------------------------------------------------------------------------------------

    void limitCurves_data()
    {
        QTest::addColumn<int>("curve");   // 0 unbalance, 1 PF lead, 2 PF lag
        QTest::addColumn<float>("va");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("unbalance at 500 VA") << 0 << 500.0f << 144.4 << 0.05;
        QTest::newRow("unbalance at 1000 VA") << 0 << 1000.0f << 200.0 << 1e-4;
        QTest::newRow("unbalance at 10000 VA") << 0 << 10000.0f << 590.2 << 0.05;
        QTest::newRow("lead below 20 VA") << 1 << 19.9f << 0.2 << 1e-6;
        QTest::newRow("lead at 20 VA") << 1 << 20.0f << 0.2 << 1e-5;
        QTest::newRow("lead at 600 VA") << 1 << 600.0f << 0.956 << 5e-4;
        QTest::newRow("lead above 600 VA") << 1 << 600.1f << 0.95 << 1e-6;
        QTest::newRow("lag at 0 VA") << 2 << 0.0f << -0.2 << 1e-6;
        QTest::newRow("lag at 100 VA") << 2 << 100.0f << -0.375 << 5e-4;
        QTest::newRow("lag at 600 VA") << 2 << 600.0f << -0.7535 << 5e-5;
        QTest::newRow("lag above 600 VA") << 2 << 601.0f << -0.75 << 1e-6;
    }
    void limitCurves()
    {
        QFETCH(int, curve);
        QFETCH(float, va);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        const float got = curve == 0 ? tables::VaUnbalanceLimit(va) : curve == 1 ? PfLeadLimit(va) : PfLagLimit(va);
        QVERIFY2(std::abs(got - expected) <= tolerance, qPrintable(QString::number(got, 'g', 8)));
    }

    void powerFactorJudgement_data()
    {
        QTest::addColumn<QList<float>>("pfs");
        QTest::addColumn<float>("judged");
        QTest::addColumn<bool>("passes");   // against lead 0.5, lag -0.5
        QTest::newRow("C's magnitude not below B's") << QList<float>{0.95f, 0.90f, -0.92f} << 0.90f << true;
        QTest::newRow("C smaller: lagging") << QList<float>{0.95f, 0.90f, -0.85f} << -0.85f << true;
        QTest::newRow("negative A holds") << QList<float>{-0.80f, 0.50f} << -0.80f << true;
        QTest::newRow("leading below its limit") << QList<float>{0.40f, 0.90f, 0.95f} << 0.40f << false;
        QTest::newRow("lagging weaker than its limit") << QList<float>{0.95f, -0.30f} << -0.30f << false;
    }
    void powerFactorJudgement()
    {
        QFETCH(QList<float>, pfs);
        QFETCH(float, judged);
        QFETCH(bool, passes);
        const std::vector<float> v(pfs.begin(), pfs.end());
        QCOMPARE(JudgedPowerFactor(v), judged);
        QCOMPARE(PowerFactorPasses(v, 0.5f, -0.5f), passes);
    }

    void bandAndBlocks_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<int>("band");
        QTest::addColumn<float>("period");
        QTest::addColumn<int>("blocks");
        QTest::newRow("800 Hz three-phase") << 800.0f << true << 20 << 31.2f << 1;
        QTest::newRow("400 Hz three-phase") << 400.0f << true << 40 << 31.2f << 1;
        QTest::newRow("400 Hz single-phase") << 400.0f << false << 120 << 10.4f << 1;
        QTest::newRow("360 Hz single-phase") << 360.0f << false << 132 << 10.4f << 2;
    }
    void bandAndBlocks()
    {
        QFETCH(float, frequency);
        QFETCH(bool, threePhase);
        QFETCH(int, band);
        QFETCH(float, period);
        QFETCH(int, blocks);
        QCOMPARE(HarmonicBandLimit(frequency, threePhase), band);
        gSteadyState.Frequency = frequency;
        gSteadyState.ThreePhase = threePhase ? 1 : 0;
        gWaveAcquisition.Period = 0;
        QCOMPARE(WaveformDisplayBlocks(), blocks);
        QCOMPARE(gWaveAcquisition.Period, period);
        // A period already set stays.
        gWaveAcquisition.Period = 20.0f;
        WaveformDisplayBlocks();
        QCOMPARE(gWaveAcquisition.Period, 20.0f);
    }

    // The run helpers: durations, the library waveforms already stored, the phase angles.
    void runHelpers()
    {
        QCOMPARE(FormatElapsedTime(86399), QStringLiteral("000:23:59:59"));
        QCOMPARE(FormatElapsedTime(172800), QStringLiteral("002:00:00:00"));
        QCOMPARE(FormatProgressTime("Complete test: ", 0, 3600), QStringLiteral("Complete test: 000:00:00:00 / 000:01:00:00"));

        gWaveformNames = {};
        for (int i = 0; i < int(gWaveformNames.size()); ++i)
            gWaveformNames[size_t(i)] = QStringLiteral("W%1").arg(i);
        gWaveformNames[1] = "ARB1";
        QVERIFY(IsNewWaveformName("arb1"));   // the built-in entries do not count
        gWaveformNames[3] = "ARB1";
        QVERIFY(!IsNewWaveformName("arb1"));
        QVERIFY(IsNewWaveformName(""));
        gWaveformNames[5].clear();
        QVERIFY(!IsNewWaveformName(""));   // an empty entry matches an empty name

        SpreadGrid grid;
        grid.SetMaxCols(4);
        grid.SetMaxRows(1);
        const QStringList headers{"Step", "Volt_A", "phsB angle", "Dwell"};
        for (int c = 0; c < headers.size(); ++c)
            grid.SetText(c, 0, headers[c]);
        grid.SetText(2, 1, "240");
        QCOMPARE(PhaseAngleCommands(grid, 1), (QStringList{"inst:coup none;:inst:nsel 2;:phas 240.0", "inst:coup all"}));
        grid.SetText(2, 1, "");
        QVERIFY(PhaseAngleCommands(grid, 1).isEmpty());
    }

    // -----------------------------------------------------------------------------------------
    // Acquisition on the emulated source, file and read-back
    // -----------------------------------------------------------------------------------------

    void acquireOnSource_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::newRow("single-phase") << false;
        QTest::newRow("three-phase") << true;
    }
    void acquireOnSource()
    {
        QFETCH(bool, threePhase);
        UseSource(threePhase);
        Connect(threePhase);
        Open();
        Tab(2);
        // The mode's limits section: F single-phase, G three-phase.
        QCOMPARE(Text("txtCDistLimit"), threePhase ? QStringLiteral("9.5") : QStringLiteral("7.5"));
        ClearTraffic();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        const QStringList sent = Traffic();
        QVERIFY(sent.contains("fetc:volt:harm:thd?"));
        QCOMPARE(sent.count("fetc:volt:harm:thd?"), threePhase ? 3 : 1);
        QCOMPARE(sent.last(), QStringLiteral("inst:coup all"));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdAutoAcquire")->isEnabled());
        QCOMPARE(form->State().MeasAcquired[2], 1);

        QCOMPARE(Text("txtFreqMeas"), QStringLiteral("400.0"));
        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 115.0f);
        // The readings' captions of an AC output.
        QCOMPARE(Label("lblCurrRMS"), QStringLiteral("Curr RMS (A):"));
        QCOMPARE(Label("lblUnBal"), QStringLiteral("Total VA        "));
        QVERIFY(Child<QLineEdit>(form, "txtVoltDistortion_0")->isVisible());
        // 5 A: 3rd harmonic at 8 % fails its 5 % limit; the 5th at 2 % has no limit.
        SpreadGrid &grid = *Panel().grdSpectrum[0];
        QCOMPARE(grid.Text(5, 3), QStringLiteral("Fail"));
        QCOMPARE(grid.Text(5, 5), QStringLiteral(" "));
        if (threePhase) {
            // About 575 VA a phase: the total is judged; the power factor against 0.95 / -0.75.
            QVERIFY(ParseSingle(Text("txtVATotal")) > 1700);
            QVERIFY(Text("txtPowerLev_3").endsWith(" %"));
            QCOMPARE(Text("txtPFLeadLimit"), QStringLiteral("0.95"));
            QCOMPARE(Text("txtPFLagLimit"), QStringLiteral("-0.75"));
            QCOMPARE(grid.Text(2, 40), FormatLocaleNumber(Panel().PhaseCurrentSpectrum[0][40], QStringLiteral("#0.000")));
            QCOMPARE(grid.Text(2, 41), QStringLiteral("BWL"));
            QCOMPARE(grid.Text(3, 41), QString());
            QCOMPARE(grid.Text(1, 41), FormatLocaleNumber(41 * 400.0, QStringLiteral("##0.0")));
        } else {
            // Single-phase: no total, so the limits of 0 VA.
            QCOMPARE(Text("txtPFLeadLimit"), QStringLiteral("0.20"));
            QCOMPARE(Text("txtPFLagLimit"), QStringLiteral("-0.20"));
            for (int r = 1; r <= 50; ++r)
                QVERIFY(grid.Text(2, r) != "BWL");
        }
        QCOMPARE(Text("txtPFResult"), QStringLiteral("Pass"));

        // The file: twenty lines, seven texts a phase, as the panel shows them.
        QFile file(MeasPath("400_Hz"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 21);   // the last CR LF ends line 20
        QCOMPARE(Fields(lines[1].trimmed()),
                 (QStringList{Text("txtFreqMeas"), Text("txtVATotal"), Text("txtPowerLev_3"), Text("txtCDistLimit"),
                              Text("txtCDistResult")}));
        const QStringList a = Fields(lines[3].trimmed());
        QCOMPARE(a.size(), 7);
        QCOMPARE(a[6], Text("txtVoltDistortion_0"));
        QCOMPARE(lines[9].count(',') + 1, kEutWaveValues);
        QCOMPARE(lines[15].count(',') + 1, 51);

        // Read back: the texts return, the power-factor verdict is not part of the file.
        const QString volts = Text("txtVoltRMS_0");
        Child<QLineEdit>(form, "txtVoltRMS_0")->setText("0");
        Child<QLineEdit>(form, "txtVoltDistortion_0")->setText("99");
        Panel().txtPFResult->setText("Fail");
        const float third = Panel().PhaseCurrentSpectrum[0][3];
        Panel().PhaseCurrentSpectrum[0].fill(0);
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(Text("txtVoltRMS_0"), volts);
        QCOMPARE(Text("txtVoltDistortion_0"), a[6]);
        QCOMPARE(Text("txtPFResult"), QStringLiteral("Fail"));
        QCOMPARE(Panel().PhaseCurrentSpectrum[0][3], third);
    }

    void missingFileIsReported()
    {
        Open();
        Tab(2);
        // A file whose name differs only in letter case does not count.
        QFile lower(reports->path() + "/measdata_abd01008_400_hz.txt");
        QVERIFY(lower.open(QIODevice::WriteOnly));
        lower.close();
        Child<QLineEdit>(form, "txtVoltRMS_0")->setText("12.5");
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File MeasData_ABD01008_400_Hz.txt not found.\r\n"
                                                          "Run test or acquire measurement data\r\n"
                                                          "before attempting to load file.\r\nOperation aborted."));
        QCOMPARE(Text("txtVoltRMS_0"), QStringLiteral("12.5"));
    }

    void acquisitionFailureMessage()
    {
        gReportFolder = reports->path() + "/gone";
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 "Path not found: " + gReportFolder + "\r\nError occured in module AcquireMeasData.");
        QCOMPARE(MsgBoxSeam::shown().last().style & vbInformation, int(vbInformation));
        QCOMPARE(form->State().MeasAcquired[2], 0);
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());
    }

    void dcOutputInSimulation()
    {
        UseSource(false, true);
        Open();
        MsgBoxSeam::shown().clear();   // the load's note that DC mode chose Table D
        Tab(2);
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("4.0"));
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtFreqMeas"), QStringLiteral("DC"));
        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 28.0f);
        for (const char *name : {"txtPFLeadLimit", "txtPFLagLimit", "txtPFResult"})
            QCOMPARE(Text(name), QStringLiteral("n/a"));
        QVERIFY(QFile::exists(MeasPath("DC")));
        QCOMPARE(form->State().MeasAcquired[0], 1);
        // The DC record: the DC voltage throughout.
        QCOMPARE(Panel().PhaseWaveformData[0][0], 28.0f);
        // No harmonics in DC: their pages stay empty; the observations show with "Parameters" only.
        Panel().tabLoadMeas->setCurrentIndex(3);
        QVERIFY(!Panel().fraMeas[3]->isVisible());
        QVERIFY(!Child<QTextEdit>(form, "txtObservations")->isVisible());
        Panel().tabLoadMeas->setCurrentIndex(1);
        QVERIFY(Panel().fraMeas[1]->isVisible());
        QCOMPARE(Panel().pegoCurrent[0]->MainTitle(), QStringLiteral("Output 1"));
        Panel().tabLoadMeas->setCurrentIndex(0);
        QVERIFY(Child<QTextEdit>(form, "txtObservations")->isVisible());
    }

    // Without an output frequency (0 Hz, as a DC output may leave it) the harmonic grid has no
    // rows to place: a file read warns once a phase and leaves the grids as they were.
    void spectrumGridWithoutFrequency()
    {
        UseSource(false, true);
        Open();
        MsgBoxSeam::shown().clear();   // the load's note that DC mode chose Table D
        Tab(2);
        gSteadyState.Frequency = 0;
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        for (SpreadGrid *grid : Panel().grdSpectrum) {
            grid->SetText(1, 2, "kept");
            grid->SetText(2, 2, "kept");
            grid->SetText(5, 2, "kept");
        }
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::shown().size(), 3);
        for (const auto &shown : MsgBoxSeam::shown()) {
            QCOMPARE(shown.prompt, QStringLiteral("Error in Display_Spectrum_Grid\r\nDivision by zero"));
            QCOMPARE(shown.style & vbExclamation, int(vbExclamation));
        }
        for (SpreadGrid *grid : Panel().grdSpectrum)
            for (int c : {1, 2, 5})
                QCOMPARE(grid->Text(c, 2), QStringLiteral("kept"));
        QCOMPARE(gSteadyState.Frequency, 0.0f);
    }

    // A DC output over the link (Table D): the readings of a DC output, the power asked as
    // "fetc:pow:ac?" as this window's acquisition asks it, no power factor, and the readings'
    // captions of a DC output.
    void dcAcquisitionOnSource()
    {
        UseSource(false, true);
        QStringList sent;
        AcquireOnLoadedSource("ADV", true, sent);
        if (QTest::currentTestFailed())
            return;
        VerifyDcAcquisition(sent, {"fetc:volt:dc?", "fetc:curr:dc?", "fetc:pow:ac?", "fetc:curr:ampl:max?"});
        QCOMPARE(Text("txtPFResult"), QStringLiteral("n/a"));
        VerifyDcCaptions();
    }

    void acquireAtAllFrequencies_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QStringList>("frequencies");   // the frequency commands, in order
        QStringList all;
        for (int i = 1; i <= 12; ++i)
            all << QStringLiteral("freq %1.0").arg(320 + 40 * i);
        QTest::newRow("Table C") << 2 << false << all + QStringList{"freq 440.0"};
        QTest::newRow("Table C, aborted in the first settle") << 2 << true << QStringList{"freq 360.0", "freq 440.0"};
        QTest::newRow("Table A: the selected frequency once") << 0 << false << QStringList{"freq 400.0"};
    }
    void acquireAtAllFrequencies()
    {
        QFETCH(int, group);
        QFETCH(bool, abort);
        QFETCH(QStringList, frequencies);
        UseSource(false);
        Connect(false);
        Open();
        ClickTestRow(1);
        QTest::mouseClick(Child<QRadioButton>(form, QStringLiteral("optTestTable_%1").arg(group)), Qt::LeftButton);
        if (group == 2)
            Freqs()->setCurrentIndex(3);   // 440 Hz
        Tab(2);
        ClearTraffic();
        const QStringList sent = AcquireAll(abort);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // At the end the remembered entry is chosen again, which programs its frequency.
        QCOMPARE(sent, frequencies);
        QCOMPARE(Status(), QStringLiteral("Data acquisition completed."));
        QVERIFY(AcquisitionIdle());
        QVERIFY(!form->State().MeasAbortRequested);
        const int expectedFiles = group == 0 ? 1 : abort ? 1 : 12;
        QCOMPARE(QDir(reports->path()).entryList({"MeasData_ABD01008_*.txt"}).size(), expectedFiles);
        if (group == 2) {
            QVERIFY(QFile::exists(MeasPath("360_Hz")));
            QCOMPARE(Freqs()->currentIndex(), 3);
            QCOMPARE(form->State().MeasAcquired[12], abort ? 0 : 1);
        } else {
            QVERIFY(QFile::exists(MeasPath("400_Hz")));
        }
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // Closing the window while the loop settles at 480 Hz ends it as Abort Meas. does: 480 Hz is
    // still measured, then the entry shown before (400 Hz) is chosen again and programmed, and
    // the window goes once the loop has unwound.
    void closeDuringAcquisitionAtAllFrequencies()
    {
        UseSource(false);
        Connect(false);
        Open();
        ClickTestRow(1);
        QTest::mouseClick(Child<QRadioButton>(form, "optTestTable_2"), Qt::LeftButton);
        Freqs()->setCurrentIndex(2);   // 400 Hz
        Tab(2);
        ClearTraffic();
        bool shownAfterClose = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!form || !Status().startsWith("Measuring EUT Performance Data at 480_Hz"))
                return;
            poll.stop();
            form->close();
            shownAfterClose = form && form->isVisible();
        });
        poll.start(1);
        QTest::mouseClick(Child<QPushButton>(form, "cmdAutoAcquire"), Qt::LeftButton);
        QVERIFY(shownAfterClose);
        QTRY_VERIFY(form.isNull());
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList frequencies;
        for (const QString &t : Traffic())
            if (t.startsWith("freq "))
                frequencies << t;
        QCOMPARE(frequencies, (QStringList{"freq 360.0", "freq 400.0", "freq 440.0", "freq 480.0", "freq 400.0"}));
        QCOMPARE(emu->ask("source", "freq?").toDouble(), 400.0);
        QCOMPARE(gSteadyState.Frequency, 400.0f);
        QCOMPARE(QDir(reports->path()).entryList({"MeasData_ABD01008_*.txt"}),
                 (QStringList{"MeasData_ABD01008_360_Hz.txt", "MeasData_ABD01008_400_Hz.txt",
                              "MeasData_ABD01008_440_Hz.txt", "MeasData_ABD01008_480_Hz.txt"}));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // Readings the source does not give
    // -----------------------------------------------------------------------------------------

    // A healthy acquisition, then the source falls silent, garbles its replies or answers values
    // no source gives: the readings that did not come show none and are named, nothing is judged
    // on them, the measurement file keeps the healthy acquisition and the frequency no longer
    // counts as acquired for the report.
    void readingsThatDoNotCome_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<QString>("fault");     // "silent", "garbage", else a made-up reply
        QTest::addColumn<QString>("match");     // the queries the made-up reply answers
        QTest::addColumn<QStringList>("none");  // the boxes then without a number
        QTest::addColumn<QString>("named");     // as the message names what did not come
        const QStringList phaseA = {"txtVoltRMS_0",     "txtCurrRMS_0",        "txtPowerLev_0",       "txtInrush_0",
                                    "txtPowerFactor_0", "txtCurrDistortion_0", "txtVoltDistortion_0"};
        // Silent: the harmonics, the frequency and the voltage wait out their time-outs; three
        // in a row, and the rest is not asked for.
        QTest::newRow("silent source") << false << "silent" << QString() << QStringList{"txtFreqMeas"} + phaseA
            << "the frequency; the current harmonics, the voltage, the current, the apparent power, the peak "
               "current, the power factor, the current distortion and the voltage distortion of phase A";
        QTest::newRow("garbage") << false << "garbage" << QString() << QStringList{"txtFreqMeas"} + phaseA
            << "the frequency; the current harmonics, the voltage, the current, the apparent power, the peak "
               "current, the power factor, the current distortion and the voltage distortion of phase A";
        QTest::newRow("1e30 V") << false << "1e30" << "volt:ac?" << QStringList{"txtVoltRMS_0"}
                                << "the voltage of phase A";
        QTest::newRow("not a number for the current") << false << "9.91e37" << "curr:ac?"
                                                      << QStringList{"txtCurrRMS_0"} << "the current of phase A";
        QTest::newRow("power factor -7") << false << "-7" << "pfac" << QStringList{"txtPowerFactor_0"}
                                         << "the power factor of phase A";
        QTest::newRow("1e30 Hz") << false << "1e30" << "fetc:freq?" << QStringList{"txtFreqMeas"} << "the frequency";
        QTest::newRow("harmonics not a number") << false << "9.91e37" << "curr:harm?" << QStringList{}
                                                << "the current harmonics of phase A";
        QTest::newRow("three-phase, apparent powers 1e30") << true << "1e30" << "pow:ac:app?"
            << QStringList{"txtPowerLev_0", "txtPowerLev_1", "txtPowerLev_2", "txtVATotal"}
            << "the apparent power of phase A; the apparent power of phase B; the apparent power of phase C";
    }
    void readingsThatDoNotCome()
    {
        QFETCH(bool, threePhase);
        QFETCH(QString, fault);
        QFETCH(QString, match);
        QFETCH(QStringList, none);
        QFETCH(QString, named);
        UseSource(threePhase);
        Connect(threePhase);
        UseLanLinkOf(*emu);
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtVoltRMS_0"), FormatLocaleNumber(115, "##0.00"));
        QCOMPARE(form->State().MeasAcquired[2], 1);
        QFile file(MeasPath("400_Hz"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray healthy = file.readAll();
        file.close();

        if (fault == "silent")
            QVERIFY(emu->setFault("tcp", "drop", 0, 0));
        else if (fault == "garbage")
            QVERIFY(emu->setFault("tcp", "garbage", 0, 0));
        else
            QVERIFY(emu->setAnswer("tcp", fault, match));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        qInfo("the acquisition took %.1f s", clock.elapsed() / 1000.0);
        QVERIFY(clock.elapsed() < 60000);

        for (const QString &box : none)
            QVERIFY2(Text(box) == kNoReadingShown, qPrintable(box + ": " + Text(box)));
        // What did come shows as it came.
        if (!none.contains("txtVoltRMS_0"))
            QCOMPARE(Text("txtVoltRMS_0"), FormatLocaleNumber(115, "##0.00"));
        // A verdict only on readings: neither Pass nor Fail without one.
        const bool noPf = none.contains("txtPowerFactor_0") || none.contains("txtVATotal");
        QCOMPARE(Text("txtPFResult"), noPf ? QString() : QStringLiteral("Pass"));
        QCOMPARE(Panel().txtPFResult->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        if (none.contains("txtVATotal")) {
            QCOMPARE(Text("txtPowerLev_3"), QStringLiteral("-- %"));
            QCOMPARE(Text("txtPFLeadLimit"), kNoReadingShown);
        }
        if (none.contains("txtCurrDistortion_0"))
            QCOMPARE(Text("txtCDistResult"), QString());
        else
            QVERIFY(Text("txtCDistResult") == "Pass" || Text("txtCDistResult") == "Fail");
        const bool noHarmonics = named.contains("harmonics");
        const SpreadGrid &grid = *Panel().grdSpectrum[0];
        QCOMPARE(grid.Text(2, 3),
                 noHarmonics ? kNoReadingShown : FormatLocaleNumber(Panel().PhaseCurrentSpectrum[0][3], "#0.000"));
        QCOMPARE(grid.Text(5, 3), noHarmonics ? QStringLiteral(" ") : QStringLiteral("Fail"));
        QCOMPARE(Panel().pegoSpectrum[0]->SeriesValues(0).isEmpty(), noHarmonics);

        // Said once, naming what did not come; nothing filed, the frequency not acquired.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString prompt = MsgBoxSeam::lastPrompt();
        QVERIFY2(prompt.startsWith("No reading of " + named + " came from the source.\r\n"), qPrintable(prompt));
        // A silent source is given up on; one that answers at once is asked every reading.
        if (fault == "silent")
            QVERIFY(prompt.contains("\r\nThe AC source stopped answering (IP# 127.0.0.1).\r\n"));
        else if (fault != "garbage")
            QVERIFY(!prompt.contains("stopped answering"));
        QVERIFY2(prompt.endsWith("\r\nThe measurement file MeasData_ABD01008_400_Hz.txt was not written.\r\n"
                                 "Error occured in module AcquireMeasData."),
                 qPrintable(prompt));
        QCOMPARE(Status(), "No reading of " + named + " came from the source.");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), healthy);
        QCOMPARE(form->State().MeasAcquired[2], 0);
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());

        emu->clearFaults();
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // "Acquire data at all frequencies" on a source that fell silent stops after the first
    // frequency; on one that answers a value no source gives it goes on, and says so at its end.
    // (A source without the advanced-features option: its acquisitions are scalar readings.)
    void acquireAllOnFaultySource_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("frequencies");
        QTest::addColumn<QString>("status");
        QTest::newRow("Table C, silent") << 2 << true << QStringList{"freq 360.0", "freq 440.0"}
                                         << "Data acquisition stopped: no readings came from the source.";
        QTest::newRow("Table A, power factor -7") << 0 << false << QStringList{"freq 400.0"}
                                                  << "Data acquisition ended: not every reading came from the source.";
    }
    void acquireAllOnFaultySource()
    {
        QFETCH(int, group);
        QFETCH(bool, silent);
        QFETCH(QStringList, frequencies);
        QFETCH(QString, status);
        UseSource(false);
        gOptions[OPT_ADV] = 0;
        StartLoadedSource("", "single");
        UseLanLinkOf(*emu);
        Open();
        // Such a source refuses the list reset the window's load sends: not this test's matter.
        MsgBoxSeam::shown().clear();
        ClickTestRow(1);
        QTest::mouseClick(Child<QRadioButton>(form, QStringLiteral("optTestTable_%1").arg(group)), Qt::LeftButton);
        if (group == 2)
            Freqs()->setCurrentIndex(3);   // 440 Hz
        Tab(2);
        ClearTraffic();
        QVERIFY(silent ? emu->setFault("tcp", "drop", 0, 0) : emu->setAnswer("tcp", "-7", "pfac"));
        QCOMPARE(AcquireAll(false), frequencies);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(Status(), status);
        QVERIFY(AcquisitionIdle());
        QVERIFY(QDir(reports->path()).entryList({"MeasData_ABD01008_*.txt"}).isEmpty());
        for (int acquired : form->State().MeasAcquired)
            QCOMPARE(acquired, 0);
        emu->clearFaults();
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // The end of a run with automatic acquisition: the link closed at the frequency query that
    // starts the acquisition is made again and the query asked once more, and the acquisition is
    // made. An error queue that answers garbage is no empty one: the reads at Start and after
    // each ":init" say so, and the run is not recorded as completed.
    void runEndFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");       // the last box, when it differs from the status
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("acquired");
        QTest::newRow("link closed at the acquisition's frequency query")
            << "close" << 1 << "Test Completed." << QString() << 0 << true;
        QTest::newRow("error queue answered with garbage")
            << "garbage" << 0
            << "The AC source's error queue could not be read (IP# 127.0.0.1): it answered \"??#?garbage?\". The test "
               "did not complete."
            << "\r\nThe AC source's error queue could not be read (IP# 127.0.0.1): it answered \"??#?garbage?\".\r\n"
               "Execution step aborted."
            << 3 << true;
    }
    void runEndFaults()
    {
        QFETCH(QString, fault);
        QFETCH(int, count);
        QFETCH(QString, status);
        QFETCH(QString, box);
        QFETCH(int, boxes);
        QFETCH(bool, acquired);
        Connect(false);
        Open();
        ClickTestRow(1);
        Tab(1);
        CloseRelay();
        Child<QCheckBox>(form, "chkAutoAcquire")->setChecked(true);
        RunWithEndFault(fault, "freq?", count);
        if (QTest::currentTestFailed())
            return;
        VerifyRunEnd(form->Report(), status, boxes, box);
        QCOMPARE(form->State().MeasAcquired[2], acquired ? 1 : 0);
        // The link the run made again is the station's link.
        QCOMPARE(LanState(Winsock1()), kLanConnected);
    }
    // Closed there again when made again: the run says the link is lost.
    void acquisitionOverLostLink()
    {
        Connect(false);
        Open();
        ClickTestRow(1);
        Tab(1);
        CloseRelay();
        VerifyAcquisitionOverLostLink(form->Report());
    }

    // -----------------------------------------------------------------------------------------
    // The document report
    // -----------------------------------------------------------------------------------------

    void wordReportAfterRun_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::newRow("single-phase") << false;
        QTest::newRow("three-phase") << true;
    }
    void wordReportAfterRun()
    {
        QFETCH(bool, threePhase);
        UseSource(threePhase);
        Connect(threePhase);
        gReportFormat = 2;
        gReportHeaders = {QStringLiteral("Header one"), QStringLiteral("Header two")};
        Open();
        ClickTestRow(1);
        Child<QLineEdit>(form, "txtTestedBy")->setText("J. Doe");
        Child<QTextEdit>(form, "txtObservations")->setPlainText("Observations:\nAll quiet.");
        Tab(1);
        RunAndPrint();
        if (QTest::currentTestFailed())
            return;

        DocxReader doc;
        OpenReport(doc, "ABD010018_A-");
        QVERIFY(doc.pageOneHeaderText().contains("Header one"));
        QVERIFY(doc.pageOneHeaderText().contains("Header two"));
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("Airbus ABD0100.1.8 Test Report"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QVERIFY(doc.bookmarkText("Bk104").startsWith("AC Frequency and Voltage test"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(115.0, QStringLiteral("##0.0")) + " V AC");
        QCOMPARE(doc.bookmarkText("Bk106"), FormatLocaleNumber(400.0, QStringLiteral("##0.0")) + " Hz");
        QCOMPARE(doc.bookmarkText("Bk109"), QStringLiteral("J. Doe"));
        QCOMPARE(doc.bookmarkText("Bk108"), QStringLiteral(" "));   // an empty EUT
        QCOMPARE(form->Report().EUT, QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText("Bk114"), threePhase ? QStringLiteral("Three phase mode") : QStringLiteral("Phase A/1"));
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("Table A"));
        QCOMPARE(doc.bookmarkText("Bk511"), kLibrary);
        QCOMPARE(doc.bookmarkText("Bk512"), form->State().SelectedTestTitle);
        QCOMPARE(doc.bookmarkText("Bk513"), QStringLiteral("SEQ_A1.ini"));
        QVERIFY(!doc.bookmarkText("Bk113").isEmpty());

        // The test table and the step grid.
        auto *tests = Child<SpreadGrid>(form, "grdTestNumbers");
        auto *steps = Child<SpreadGrid>(form, "grdSettings");
        QCOMPARE(doc.bookmarkText("Ts0103"), tests->Text(3, 1));
        QCOMPARE(doc.bookmarkText("S0103"), steps->Text(3, 1));
        QCOMPARE(doc.bookmarkText("S0216"), steps->Text(16, 2));   // PhsB at its own column
        // With PhsB, PhsC and a Trig column the next-to-last column lands one to the left.
        const int last = steps->MaxCols() - 1;
        QCOMPARE(doc.bookmarkText(QStringLiteral("S01%1").arg(last - 1, 2, 10, QChar('0'))), steps->Text(last, 1));
        // Both as tables with headings and one row per row that holds data; the file by name.
        QCOMPARE(tabletest::ReportTableStartingWith(doc, {"Test", "Para", "Title", "Sequence"}),
                 (DocxReader::Table{{"Test", "Para", "Title", "Sequence"},
                                    {"A1", "5.1", "Voltage surge", "SEQ_A1"},
                                    {"A2", "5.2", "Not programmed", ""},
                                    {"A3", "5.3", "Too wide", "SEQ_WIDE"}}));
        const DocxReader::Table sequence = tabletest::ReportTableStartingWith(doc, {"Step", "Freq (Hz)"});
        QCOMPARE(sequence.size(), 4);
        QCOMPARE(sequence[0].mid(0, 4), (QStringList{"Step", "Freq (Hz)", "F_Slew (Hz/s)", "Volt_A (V)"}));
        QCOMPARE(sequence[0].mid(12), (QStringList{"Dwell (s)", "Loop", "Link", "PhsB (deg)", "Comment"}));
        QCOMPARE(sequence[2].mid(0, 4), (QStringList{"2", "400.0", "max", "130.0"}));
        tabletest::VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_A1.ini"));

        // The measurements at 400 Hz, the verdicts and the harmonic tables as the panel shows them.
        QCOMPARE(doc.bookmarkText("Bk2m10"), Text("txtFreqMeas"));
        QCOMPARE(doc.bookmarkText("Bk2m20"), Text("txtVoltRMS_0"));
        QCOMPARE(doc.bookmarkText("Bk2m110"), Text("txtVoltDistortion_0"));
        QCOMPARE(doc.bookmarkText("Bk2m102"), Text("txtPFResult"));
        QCOMPARE(doc.bookmarkText("Bk2m92"), Text("txtCDistResult"));
        QCOMPARE(doc.bookmarkText("Bk2m90"), Text("txtCDistLimit"));
        QCOMPARE(doc.bookmarkText("Bk2m22").isEmpty(), !threePhase);
        QCOMPARE(doc.bookmarkText("Bk4h35p0"), QStringLiteral("Fail"));
        QCOMPARE(doc.bookmarkText("Bk4h32p0"), Panel().grdSpectrum[0]->Text(2, 3));
        QCOMPARE(doc.bookmarkText("Bk510"), QStringLiteral("Observations:\vAll quiet."));

        // One waveform and one spectrum graph a measured phase.
        QCOMPARE(Pictures(doc), PhaseGraphs(threePhase));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));

        // As the customer reads it: the test and its paragraph apart, the frequency as the
        // station writes it, a harmonic table a measured phase only, the report named below.
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("A1 5.1\tVoltage surge"));
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(ReportPath("ABD010018_A-")));
        const tabletest::PrintedReport printed = tabletest::PrintReport(ReportPath("ABD010018_A-"), reports->path());
        tabletest::VerifyCustomerReport(doc, printed, true);
        const QString text = tabletest::PrintedText(printed);
        QVERIFY(text.contains("Test frequency 400 Hz, measured:"));
        QCOMPARE(text.count("Harmonic currents, phase"), threePhase ? 3 : 1);
        QCOMPARE(text.contains("Phase B"), threePhase);
    }

    // The window opens with the first row of the test table highlighted, and that row's test is
    // the one loaded: Start runs its steps and the report names it.
    void opensWithHighlightedTestLoaded()
    {
        UseSource(false);
        Connect(false);
        gReportFormat = 2;
        Open();
        auto *tests = Child<SpreadGrid>(form, "grdTestNumbers");
        const QModelIndexList highlighted = tests->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted[0].row(), 0);
        QCOMPARE(tests->Text(1, 1), QStringLiteral("A1"));
        QCOMPARE(form->State().SelectedTestTitle, QStringLiteral("A1 5.1\tVoltage surge"));
        QCOMPARE(form->State().TableSequencePath, ProgramFile(kLibrary + "/SEQ_A1.ini"));
        QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("Voltage surge, 115 V / 400 Hz"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        // SEQ_A1 on one phase: rows 1 and 2 linked (once), then row 3 (twice).
        Tab(1);
        CloseRelay();
        ClearTraffic();
        ClickControl(form, "cmdStart");
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QStringList steps;
        for (const QString &c : Traffic())
            if (c.startsWith("list:freq") || c.startsWith("list:volt") || c.startsWith("list:dwell"))
                steps << c;
        QCOMPARE(steps, (QStringList{"list:freq 400.0,400.0;:list:freq:slew max,max",
                                     "list:volt 115.0,130.0;:list:volt:slew max,max",
                                     "list:dwell 0.0500,0.0300;:list:coun 1", "list:freq 400.0;:list:freq:slew max",
                                     "list:volt 115.0;:list:volt:slew max", "list:dwell 0.0500;:list:coun 2"}));

        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "ABD010018_A-");
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("A1 5.1\tVoltage surge"));
        QCOMPARE(doc.bookmarkText("Bk513"), QStringLiteral("SEQ_A1.ini"));
        QVERIFY2(doc.bodyText().contains("Selected test: A1 5.1\tVoltage surge"), qPrintable(doc.bodyText()));
    }

    void wordReportWithoutMeasurements()
    {
        UseSource(false);
        Connect(false);
        gReportFormat = 2;
        Open();
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        QCOMPARE(form->State().MeasAcquired[2], 0);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "ABD010018_A-");
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(ReportPath("ABD010018_A-")));
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("A1 5.1\tVoltage surge"));
        tabletest::VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_A1.ini"));
        // The summary and test table on the first page, the steps on a landscape page.
        const tabletest::PrintedReport printed = tabletest::PrintReport(ReportPath("ABD010018_A-"), reports->path());
        tabletest::VerifyCustomerReport(doc, printed, false);
        QCOMPARE(printed.pages, 2);
        QVERIFY(printed.pageTexts.value(1).contains("F_Slew"));

        // A typed name cancelled: nothing is written, and the status bar says so.
        gReportAutoName = 0;
        MsgBoxSeam::inputAnswers().enqueue(QString());
        ClickControl(form, "cmdPrint");
        QCOMPARE(Status(), QStringLiteral("No report written."));
        QCOMPARE(QDir(reports->path()).entryList({"*.docx"}).size(), 1);
    }

    void wordReportOfDcRun()
    {
        UseSource(false, true);
        gReportFormat = 2;
        Open();
        MsgBoxSeam::shown().clear();   // the load's note that DC mode chose Table D
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        // Nothing acquired since the run started: no measurements and no graphs.
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "ABD010018_D-");
        QCOMPARE(doc.bookmarkText("Bk104"), QStringLiteral("DC Voltage test"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(28.0, QStringLiteral("##0.0")) + " V DC");
        QCOMPARE(doc.bookmarkText("Bk106"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("Output A/1"));
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("Table D"));
        QVERIFY(doc.bookmarkText("Bk0m10").isEmpty());
        QVERIFY(doc.pictures().isEmpty());
    }

    void templateLackingBookmarks()
    {
        // A template with only the title and the test type: each other text costs one message
        // and lands where the last one ended; the report is still saved.
        const ReplacedTemplate replaced(ProgramFile("Reports/ABD010018_TBLA_Template.docx"), reports->path(),
                                        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Bk102\"/><w:bookmarkEnd w:id=\"1\"/></w:p>"
                                        "<w:p><w:bookmarkStart w:id=\"2\" w:name=\"Bk104\"/><w:bookmarkEnd w:id=\"2\"/></w:p>");
        QVERIFY(replaced.ok());
        gReportFormat = 2;
        Open();
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        ClickControl(form, "cmdPrint");
        QVERIFY(!MsgBoxSeam::shown().isEmpty());
        for (const MsgBoxSeam::Shown &m : MsgBoxSeam::shown())
            QVERIFY2(m.prompt.startsWith("Error in function Print_ABD100_Word of module frmABD010018.\r\n"),
                     qPrintable(m.prompt));
        DocxReader doc;
        OpenReport(doc, "ABD010018_A-");
        // The texts meant for the missing bookmarks follow the title, in the writer's order.
        const QString afterTitle = doc.bookmarkText("Bk102");
        QVERIFY(afterTitle.startsWith("Airbus ABD0100.1.8 Test Report"));
        QVERIFY(afterTitle.indexOf("Test completed") > afterTitle.indexOf("Model = "));
        QVERIFY(doc.bookmarkText("Bk104").startsWith("AC Frequency and Voltage test"));
        // The nominal voltage, meant for a missing bookmark, follows the test type.
        const QString body = doc.bodyText();
        QVERIFY(body.indexOf("AC Frequency and Voltage test") >= 0);
        QVERIFY(body.indexOf(" V AC") > body.indexOf("AC Frequency and Voltage test"));
    }
};

QTEST_MAIN(TestAbdEut)
#include "tst_abd_eut.moc"
