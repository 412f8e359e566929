// The EUT measurement panel without a link: the unbalance curve, the distortion limits file, the
// THD and harmonic verdicts, block counts and fetch queries, the simulated acquisition of one
// and of all phases, the measurement file written and loaded back, and the graphs' and grids'
// set-up. The panel sits in a small host window as the MIL-STD-704 window will hold it.
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "EutHost.h"
#include "firmware_tests/EutAcquisition.h"
#include "firmware_tests/EutFile.h"
#include "firmware_tests/EutLimits.h"
#include "link/Globals.h"
#include "platform/DataFile.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"

namespace {

using Amps = std::array<float, 3>;

// Exercises the EUT measurement panel inside an EutHost, which provides the host window, status
// bar, settings callback and temporary Reports folder. Acquisition here builds simulated data from
// the programmed steady state in gSteadyState (filled by Program) and from gWaveAcquisition.
// Voltages, VA figures, unbalance and spectra therefore follow from those globals and can be
// checked as exact numbers. Free functions for limits, block counts, fetch queries and simulated
// records are tested directly, and panel methods are called directly or reached through clicks.
// Measurement files written by one host are copied into a second host's folder and loaded back,
// and MsgBoxSeam records the prompts that appear along the way.
QColor BoxColour(QLineEdit *box)
{
    return box->palette().color(QPalette::Base);
}

// Any previous content is truncated; if the open fails, QVERIFY records the failure and returns
// from this helper only, so the caller carries on.
void WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The programmed output of the three phases: volts and current limits.
void Program(float volts, std::array<float, 3> amps, int outputOn = 1)
{
    // All three phases get the same voltage at 400 Hz, and the output is on unless outputOn is 0.
    gSteadyState.OutputOn = outputOn;
    gSteadyState.Frequency = 400;
    for (int p = 0; p < 3; ++p) {
        gSteadyState.Phase[size_t(p)].Voltage = volts;
        gSteadyState.Phase[size_t(p)].CurrentLimit = amps[size_t(p)];
        // The phase angles are 0, 120 and 240 degrees; the simulated phase B record starts from
        // its angle.
        gSteadyState.Phase[size_t(p)].PhaseAngle = 120.0f * p;
    }
}

} // namespace

// init resets every global these tests read, so they can run in any order.
class TestEutPanel : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
        // The C locale makes formatted numbers use a decimal point; fileCommaLocaleAndOption
        // switches to a comma locale on purpose.
        QLocale::setDefault(QLocale::c());
        // The advanced option is on by default; one test turns it off to hide the load tab and the
        // distortion verdict.
        gOptions[OPT_ADV] = 1;
        // With this 31.2 us sample period a 400 Hz record fits in one block.
        gWaveAcquisition.Period = 31.2f;
    }

    // ---- Limits -----------------------------------------------------------------------

    void unbalanceLimit_data()
    {
        QTest::addColumn<float>("total");
        QTest::addColumn<float>("limit");
        // At 500 and 1000 VA the limit is 20 % of the total. At the listed points it then reads
        // 305, 410, 660 and 830, reaching 1000 at 30000 VA. Just above 30000 VA it is 3.3 % of the
        // total, so 30001 VA gives 990.033, less than at 30000.
        QTest::newRow("500 VA") << 500.0f << 100.0f;
        QTest::newRow("1000 VA") << 1000.0f << 200.0f;
        QTest::newRow("2500 VA") << 2500.0f << 305.0f;
        QTest::newRow("4000 VA") << 4000.0f << 410.0f;
        QTest::newRow("12000 VA") << 12000.0f << 660.0f;
        QTest::newRow("21000 VA") << 21000.0f << 830.0f;
        QTest::newRow("30000 VA") << 30000.0f << 1000.0f;
        QTest::newRow("30001 VA drops") << 30001.0f << 990.033f;
    }
    void unbalanceLimit()
    {
        QFETCH(float, total);
        QFETCH(float, limit);
        // The result is compared within 0.01 VA, and the computed value is printed on failure.
        QVERIFY2(qAbs(VaUnbalanceLimit(total) - limit) < 0.01f, qPrintable(QString::number(VaUnbalanceLimit(total))));
    }

    void limitsFile()
    {
        EutHost host;
        EutPanel &panel = *host.panel;
        // No file: the defaults.
        panel.LoadDistortionLimits(0);
        QCOMPARE(panel.txtCDistLimit->text(), QStringLiteral("12.0"));
        for (SpreadGrid *g : panel.grdSpectrum) {
            QCOMPARE(g->Text(4, 1), QStringLiteral("0.00"));
            QCOMPARE(g->Text(4, 50), QStringLiteral("0.00"));
        }
        // The lower-case section name still matches group 3, and the spaces around " 8.5 " are
        // trimmed. A non-numeric value such as "abc" reads as 0.
        WriteText(host.LimitsPath(), "[ms704_group_3]\r\nIthd =  8.5 \r\nIHarmLimit_1=100\r\nIHarmLimit_3=5.25\r\n"
                                     "IHarmLimit_5=0000000000000000012345678\r\nIHarmLimit_7=abc\r\n"
                                     "[MS704_Group_0]\r\nIthd=5\r\n");
        panel.LoadDistortionLimits(3);
        QCOMPARE(panel.txtCDistLimit->text(), QStringLiteral("8.5"));
        for (SpreadGrid *g : panel.grdSpectrum) {
            QCOMPARE(g->Text(4, 1), QStringLiteral("100.00"));
            QCOMPARE(g->Text(4, 3), QStringLiteral("5.25"));
            // Keys 2 to 50 come through a 20-character buffer: 19 digits are left.
            QCOMPARE(g->Text(4, 5), QStringLiteral("12.00"));
            QCOMPARE(g->Text(4, 7), QStringLiteral("0.00"));
        }
        // Another group: its own section.
        panel.LoadDistortionLimits(0);
        // The Ithd text is shown as written, "5" rather than "5.0"; the group 0 section has no
        // harmonic 3 key, so that limit returns to 0.00.
        QCOMPARE(panel.txtCDistLimit->text(), QStringLiteral("5"));
        QCOMPARE(panel.grdSpectrum[1]->Text(4, 3), QStringLiteral("0.00"));
    }

    void currentThd_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("allPhases");
        QTest::addColumn<QString>("phaseB");   // phase B's distortion box
        QTest::addColumn<QString>("verdict");
        // The phases read 11.90, phase B's value and 12.10 against a limit of 12.0. With all
        // phases judged, phase C fails; with phase A only, the result is Pass.
        QTest::newRow("all phases, 12.1 over 12.0") << "12.0" << true << "12.00" << "Fail";
        QTest::newRow("phase A only, 11.9") << "12.0" << false << "12.00" << "Pass";
        // A negative limit is judged as 5, which 11.90 already exceeds.
        QTest::newRow("negative limit judged as 5") << "-5" << false << "12.00" << "Fail";
        // A limit of 0 or a non-number gives Pass even though phase C reads 12.10.
        QTest::newRow("limit 0 judges nothing") << "0" << true << "12.00" << "Pass";
        QTest::newRow("limit no number") << "abc" << true << "12.00" << "Pass";
        // A distortion that did not come: no verdict, though phase C alone would fail.
        QTest::newRow("phase B without a reading") << "12.0" << true << "---" << "";
        QTest::newRow("phase B without a reading, phase A only") << "12.0" << false << "---" << "Pass";
    }
    void currentThd()
    {
        QFETCH(QString, limit);
        QFETCH(bool, allPhases);
        QFETCH(QString, phaseB);
        QFETCH(QString, verdict);
        EutHost host;
        EutPanel &panel = *host.panel;
        panel.txtCurrDistortion[0]->setText("11.90");
        panel.txtCurrDistortion[1]->setText(phaseB);
        panel.txtCurrDistortion[2]->setText("12.10");
        // The operator types the limit into its box.
        panel.txtCDistLimit->clear();
        // The limit is typed, as the operator would enter it, rather than set.
        QTest::keyClicks(panel.txtCDistLimit, limit);
        // The last evaluation's verdict goes, colour and all.
        panel.txtCDistResult->setText("Fail");
        QPalette failed = panel.txtCDistResult->palette();
        failed.setColor(QPalette::Base, QColor(255, 128, 128));
        panel.txtCDistResult->setPalette(failed);
        // allPhases chooses whether phases B and C are judged along with A.
        panel.EvaluateCurrentThd(allPhases);
        QCOMPARE(panel.txtCDistResult->text(), verdict);
        // A Fail keeps the red background; any other outcome, the empty verdict included, goes
        // back to the application's button colour.
        QCOMPARE(BoxColour(panel.txtCDistResult),
                 verdict == "Fail" ? QColor(255, 128, 128) : QApplication::palette().color(QPalette::Button));
    }

    void harmonicGrid()
    {
        EutHost host;
        EutPanel &panel = *host.panel;
        // Group 0 has limits of 100, 10 and 2 % for harmonics 1, 3 and 5; harmonic 7 has none.
        WriteText(host.LimitsPath(), "[MS704_Group_0]\r\nIHarmLimit_1=100\r\nIHarmLimit_3=10\r\nIHarmLimit_5=2\r\n");
        panel.LoadDistortionLimits(0);
        gSteadyState.Frequency = 400;
        SpreadGrid &grid = *panel.grdSpectrum[0];
        // The spectrum set-up fills the row titles and takes the harmonic frequencies from the 400
        // Hz steady state, so harmonic 3 sits at 1200.0 Hz.
        panel.SetupSpectrumGrid(grid);
        HarmonicValues s{};
        s[1] = 2.0f;
        s[3] = 0.1f;     // 5 %: passes 10 %
        s[5] = 0.1f;     // 5 %: fails 2 %
        // Row 2 holds the amplitude and row 3 the percentage of the fundamental (0.1 of 2.0 =
        // 5.00). Row 5 holds the verdict against the limit in row 4.
        panel.Display_Spectrum_Grid(grid, s);
        QCOMPARE(grid.Text(1, 0), QStringLiteral("Freq (Hz)"));
        QCOMPARE(grid.Text(5, 0), QStringLiteral("P/F"));
        QCOMPARE(grid.Text(1, 3), QStringLiteral("1200.0"));
        QCOMPARE(grid.Text(2, 1), QStringLiteral("2.000"));
        QCOMPARE(grid.Text(3, 3), QStringLiteral("5.00"));
        QCOMPARE(grid.Text(5, 1), QStringLiteral("Pass"));
        QCOMPARE(grid.Text(5, 3), QStringLiteral("Pass"));
        QCOMPARE(grid.Text(5, 5), QStringLiteral("Fail"));
        QCOMPARE(grid.BackColor(5, 5), QColor(255, 0, 0));
        // Harmonic 7 has no limit, so its verdict is a blank on white.
        QCOMPARE(grid.Text(5, 7), QStringLiteral(" "));
        QCOMPARE(grid.BackColor(5, 7), QColor(Qt::white));
        // A fundamental of 0: every percentage is 0, so every judged row passes.
        s[1] = 0;
        // With every percentage at 0, the red background left on harmonic 5 goes back to white as
        // well.
        panel.Display_Spectrum_Grid(grid, s);
        QCOMPARE(grid.Text(3, 5), QStringLiteral("0.00"));
        QCOMPARE(grid.Text(5, 5), QStringLiteral("Pass"));
        QCOMPARE(grid.BackColor(5, 5), QColor(Qt::white));
    }

    // ---- Acquisition rules ------------------------------------------------------------

    void blocksAndQuery_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<float>("period");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QString>("query");
        // The block counts fit a 256-sample block. At 400 Hz one period is 2500 us, and one block
        // spans 256 × 31.2 = 7987 us, so a single block suffices. At 60 Hz, 16667 us over 256 ×
        // 10.4 = 2662 us is 6.3, rounded up to 7. At 15 Hz and 16 us the count reaches the maximum
        // of 16.
        QTest::newRow("400 Hz, 31.2 us") << 400.0f << 31.2f << 1 << "fetc:arr:volt? 0,1";
        QTest::newRow("60 Hz, 10.4 us") << 60.0f << 10.4f << 7 << "fetc:arr:volt? 0,7";
        QTest::newRow("16 blocks: bare query") << 15.0f << 16.0f << 16 << "fetc:arr:volt?";
        QTest::newRow("frequency 0: the largest record") << 0.0f << 31.2f << 16 << "fetc:arr:volt?";
    }
    void blocksAndQuery()
    {
        QFETCH(float, frequency);
        QFETCH(float, period);
        QFETCH(int, blocks);
        QFETCH(QString, query);
        QCOMPARE(EutDisplayBlocks(period, frequency), blocks);
        // false selects the voltage array, and the query carries the first block followed by the
        // block count; the 16-block case drops the range entirely.
        QCOMPARE(EutFetchQuery(false, blocks, 0), query);
        QCOMPARE(EutFetchQuery(true, 16, 2), QStringLiteral("fetc:arr:curr? 2,16"));
    }

    void simulatedRecord()
    {
        Program(100, {5, 5, 5});
        // With this offset the first 64 samples stay at 0 while later samples carry the sine.
        gWaveAcquisition.Offset = -2;
        std::vector<float> v(4096, 9.0f);
        // One block is 256 samples and only those are written, so v[256] keeps the 9.0 fill.
        SimulateEutRecord(v, 1, false, gSteadyState.Phase[0]);
        for (int t = 0; t < 64; ++t)
            QCOMPARE(v[size_t(t)], 0.0f);
        QVERIFY(v[80] != 0.0f);
        QCOMPARE(v[256], 9.0f);     // beyond the record: untouched
        // Phase B starts at its programmed angle.
        gWaveAcquisition.Offset = 0;
        SimulateEutRecord(v, 1, false, gSteadyState.Phase[1]);
        // Phase B's first sample is the peak 100 × √2 times sin 120°.
        QVERIFY(qAbs(v[0] - float(100 * M_SQRT2 * qSin(2 * M_PI / 3))) < 1e-3f);
        // Relay open: noise within +-0.25.
        gSteadyState.OutputOn = 0;
        // With the output off, all 512 samples of two blocks are small noise.
        SimulateEutRecord(v, 2, true, gSteadyState.Phase[0]);
        for (int t = 0; t < 512; ++t)
            QVERIFY(qAbs(v[size_t(t)]) <= 0.25f);
    }

    // ---- Acquisition in simulation -----------------------------------------------------

    void acquireAllPhases_data()
    {
        QTest::addColumn<Amps>("amps");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("unbalance");
        QTest::addColumn<QColor>("colour");
        // VA = 100 x I x 0.7 + 10 x phase.
        QTest::newRow("balanced") << Amps{1, 1, 1} << "240.0" << "8.33 %" << QColor(255, 255, 192);
        QTest::newRow("unbalanced") << Amps{1, 2, 1} << "310.0" << "25.81 %" << QColor(255, 128, 128);
        QTest::newRow("30 VA is judged") << Amps{0.0f, 0.0f, 0.0f} << "30.0" << "66.67 %"
                                         << QColor(255, 128, 128);
    }
    void acquireAllPhases()
    {
        QFETCH(Amps, amps);
        QFETCH(QString, total);
        QFETCH(QString, unbalance);
        QFETCH(QColor, colour);
        EutHost host;
        EutPanel &panel = *host.panel;
        panel.InitialiseDisplays();
        Program(100, amps);
        // The update button acquires phase A only, so the total box stays at 0.0.
        QTest::mouseClick(panel.cmdUpdateMeas, Qt::LeftButton);   // single-phase mode: phase A
        QCOMPARE(panel.txtVoltRMS[0]->text(), QStringLiteral("100.00"));
        QCOMPARE(panel.txtVATotal->text(), QStringLiteral("0.0"));
        // true acquires all three phases; the host's afterEvaluate counter reaches 2, and the
        // status bar ends at Ready.
        panel.AcquireMeasData(true);
        QCOMPARE(panel.txtFreqMeas->text(), QStringLiteral("400.0 Hz"));
        QCOMPARE(panel.txtVATotal->text(), total);
        QCOMPARE(panel.txtPowerLev[3]->text(), unbalance);
        QCOMPARE(BoxColour(panel.txtPowerLev[3]), colour);
        QCOMPARE(panel.txtPowerFactor[2]->text(), QStringLiteral("0.700"));
        QCOMPARE(panel.txtCurrDistortion[1]->text(), QStringLiteral("2.30"));
        QCOMPARE(host.afterEvaluate, 2);
        QCOMPARE(host.statusBar->text(), QStringLiteral("Ready..."));
        QVERIFY(host.statusTexts.contains("Retrieving Current waveform for phase C"));
        // 400 Hz at 31.2 us: one block; voltage then current in the graph's data.
        QCOMPARE(panel.pegoCurrent[1]->SeriesValues(0).size(), 256);
        QCOMPARE(panel.PhaseWaveformData[0][0], 0.0f);
        QVERIFY(qAbs(panel.PhaseWaveformData[0][256] - amps[0] * M_SQRT2 * qSin(M_PI / 4)) < 1e-3);
        // The simulated fundamental of the current spectrum is 0.8 times the programmed current.
        QCOMPARE(panel.PhaseCurrentSpectrum[2][1], amps[2] * 0.8f);
        QVERIFY(QFile::exists(host.MeasPath("MeasData_400_Hz.txt")));
    }

    void belowThirtyVa()
    {
        EutHost host;
        Program(100, {1, 1, 1});
        host.panel->AcquireMeasData(true);
        // The first acquisition is judged and shows yellow; with the output then off, the total
        // drops to 0.0, the unbalance reads -- % and the yellow stays.
        QCOMPARE(BoxColour(host.panel->txtPowerLev[3]), QColor(255, 255, 192));
        gSteadyState.OutputOn = 0;   // nothing flows: below 30 VA nothing is judged
        host.panel->AcquireMeasData(true);
        QCOMPARE(host.panel->txtVATotal->text(), QStringLiteral("0.0"));
        QCOMPARE(host.panel->txtPowerLev[3]->text(), QStringLiteral("-- %"));
        QCOMPARE(BoxColour(host.panel->txtPowerLev[3]), QColor(255, 255, 192));
    }

    void noReportsFolder()
    {
        EutHost host;
        // Removing the Reports folder makes AcquireMeasData fail: one critical prompt appears, no
        // values are shown, and the acquiring state is cleared.
        QVERIFY(QDir(host.dir.path() + "/Reports").removeRecursively());
        Program(100, {1, 1, 1});
        host.panel->AcquireMeasData(true);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("Error in AcquireMeasData\r\n"));
        QCOMPARE(MsgBoxSeam::shown().first().style, int(vbCritical));
        QCOMPARE(host.panel->txtVoltRMS[0]->text(), QStringLiteral("0.0"));   // nothing measured
        QVERIFY(!host.panel->Acquiring());
    }

    // ---- Measurement file --------------------------------------------------------------

    void fileRoundTrip()
    {
        EutHost host;
        EutPanel &panel = *host.panel;
        panel.InitialiseDisplays();
        Program(100, {1, 1, 1});
        panel.AcquireMeasData(true);
        Program(115, {2, 1, 1});
        panel.AcquireMeasData(true);   // replaces the file of 400 Hz
        // Only the one file is left in Reports.
        QCOMPARE(QDir(host.dir.path() + "/Reports").entryList(QDir::Files), QStringList{"MeasData_400_Hz.txt"});

        QByteArray bytes;
        QString error;
        QVERIFY(ReadDataFile(host.MeasPath("MeasData_400_Hz.txt"), bytes, error));
        const QList<QByteArray> lines = bytes.split('\n');
        // Splitting on LF leaves an empty piece after the last CR LF, so 20 records give 21
        // pieces.
        QCOMPARE(lines.size(), 21);   // 20 records, each ended by CR LF
        QCOMPARE(lines[0], QByteArray("\"Frequency\",\"Total VA\",\"Unbalance %\",\"Dist Limit %\",\"Pass/Fail\"\r"));
        // At 115 V with 2, 1 and 1 A the phases give 161, 90.5 and 100.5 VA, a total of 352.0, and
        // a spread of 70.5 is 20.03 %.
        QCOMPARE(lines[1], QByteArray("\"400.0 Hz\",\"352.0\",\"20.03 %\",\"0.0\",\"Pass\"\r"));
        QCOMPARE(lines[2], QByteArray("\"Phase A Scalar Data\"\r"));
        QCOMPARE(lines[3], QByteArray("\"115.00\",\"1.400\",\"161.00\",\"4.00\",\"0.700\",\"2.30\"\r"));
        QCOMPARE(lines[8], QByteArray("\"Phase A Waveform Data\"\r"));
        // The 8192 waveform values match 16 blocks of 256 samples, once for voltage and once for
        // current.
        QCOMPARE(lines[9].split(',').size(), 8192);
        QCOMPARE(lines[18], QByteArray("\"Phase C Current Spectrum Data\"\r"));
        // The 51 spectrum values cover indexes 0 to 50.
        QCOMPARE(lines[19].split(',').size(), 51);

        // Loaded into a fresh panel through "File Read".
        EutHost other;
        other.panel->InitialiseDisplays();
        QVERIFY(QFile::copy(host.MeasPath("MeasData_400_Hz.txt"), other.MeasPath("MeasData_400_Hz.txt")));
        other.window.show();
        QTest::mouseClick(other.panel->cmdFileRead, Qt::LeftButton);
        // Loading through the File Read button raises no message.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(other.panel->txtVoltRMS[0]->text(), QStringLiteral("115.00"));
        QCOMPARE(other.panel->txtCDistResult->text(), QStringLiteral("Pass"));
        QCOMPARE(other.panel->txtPowerLev[3]->text(), QStringLiteral("20.03 %"));
        QCOMPARE(other.panel->PhaseWaveformData[1], panel.PhaseWaveformData[1]);
        QCOMPARE(other.panel->PhaseCurrentSpectrum[2], panel.PhaseCurrentSpectrum[2]);
        QCOMPARE(other.panel->pegoCurrent[0]->SeriesValues(1).size(), 256);
        // The grid shows the loaded current spectrum: the fundamental is 0.8 × 2 A = 1.600.
        QCOMPARE(other.panel->grdSpectrum[0]->Text(2, 1), QStringLiteral("1.600"));
    }

    void fileMissing_data()
    {
        QTest::addColumn<QString>("present");
        QTest::newRow("no file") << QString();
        // A file whose name differs from the expected one only in case is not accepted.
        QTest::newRow("name in lower case") << "measdata_400_hz.txt";
    }
    void fileMissing()
    {
        QFETCH(QString, present);
        EutHost host;
        if (!present.isEmpty())
            WriteText(host.MeasPath(present), "\"x\"\r\n");
        host.panel->txtVoltRMS[0]->setText("7.00");
        host.panel->LoadMeasData(2);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File MeasData_400_Hz.txt not found.\r\nRun test or acquire "
                                                          "measurement data\r\nbefore attempting to load file.\r\n"
                                                          "Operation aborted."));
        // The displays stay as they were.
        QCOMPARE(host.panel->txtVoltRMS[0]->text(), QStringLiteral("7.00"));
    }

    void fileCommaLocaleAndOption()
    {
        // Written on a station with a decimal comma and without the advanced-features option.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        gOptions[OPT_ADV] = 0;
        EutHost host;
        // Index 4 is the 60 Hz test, so the file written is MeasData_60_Hz.txt.
        host.testFrequencyIndex = 4;
        host.panel->InitialiseDisplays();
        // Without the option, the load tab and the distortion verdict are hidden.
        QVERIFY(host.panel->tabLoadMeas->isHidden());
        QVERIFY(host.panel->txtCDistResult->isHidden());
        Program(115, {1, 1, 1});
        host.panel->AcquireMeasData(false);
        QCOMPARE(host.panel->txtVoltRMS[0]->text(), QStringLiteral("115,00"));
        QByteArray bytes;
        QString error;
        QVERIFY(ReadDataFile(host.MeasPath("MeasData_60_Hz.txt"), bytes, error));
        // Quoted display texts keep the locale's comma, while the unquoted waveform values are
        // written with a point.
        QVERIFY(bytes.contains("\"115,00\",\"0,700\""));
        QVERIFY(bytes.contains("\r\n0,0,0,"));   // zero waveforms, numbers with a point

        // Read back on a station with the option: the quoted texts unchanged, zeros loaded too.
        gOptions[OPT_ADV] = 1;
        EutHost other;
        other.testFrequencyIndex = 4;
        // The value is preset to 5 so the check proves that the file's zero overwrote it.
        other.panel->PhaseCurrentSpectrum[0][1] = 5;
        QVERIFY(QFile::copy(host.MeasPath("MeasData_60_Hz.txt"), other.MeasPath("MeasData_60_Hz.txt")));
        other.panel->LoadMeasData(4);
        // The quoted texts are restored exactly as written, comma included.
        QCOMPARE(other.panel->txtVoltRMS[0]->text(), QStringLiteral("115,00"));
        QCOMPARE(other.panel->PhaseCurrentSpectrum[0][1], 0.0f);
    }

    void fileShort()
    {
        EutHost host;
        // The file stops partway through phase A's scalar record.
        WriteText(host.MeasPath("MeasData_400_Hz.txt"),
                  "\"Frequency\",\"Total VA\",\"Unbalance %\",\"Dist Limit %\",\"Pass/Fail\"\r\n"
                  "\"400.0\",\"10.0\",\"-- %\",\"12.0\",\"Pass\"\r\n\"Phase A Scalar Data\"\r\n"
                  "\"115.00\",\"1.000\"\r\n");
        host.panel->LoadMeasData(2);
        // A short file is reported, yet the values it did contain are shown.
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("File MeasData_400_Hz.txt could not be read completely"));
        QCOMPARE(host.panel->txtFreqMeas->text(), QStringLiteral("400.0"));
        QCOMPARE(host.panel->txtCurrRMS[0]->text(), QStringLiteral("1.000"));
        // A value that is not in the file keeps the box's earlier text.
        QCOMPARE(host.panel->txtPowerLev[0]->text(), QStringLiteral("0.0"));   // not in the file: kept
    }

    // ---- Graphs and grids --------------------------------------------------------------

    void waveformTimeLabels_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("last");
        // With the 31.2 us period set in init, 24 samples are 0.749 ms, shown as 0.7 ms, and the
        // tenth label at 240 samples is 7.488 ms, shown as 7.5 ms. For 1792 points, 170 samples
        // give 5.3 ms and 1700 give 53.0 ms.
        QTest::newRow("256 points") << 256 << 24 << "0.7 ms" << "7.5 ms";
        QTest::newRow("1792 points") << 1792 << 170 << "5.3 ms" << "53.0 ms";
    }
    void waveformTimeLabels()
    {
        QFETCH(int, points);
        QFETCH(int, step);
        QFETCH(QString, second);
        QFETCH(QString, last);
        EutHost host;
        GraphControl &g = *host.panel->pegoCurrent[1];
        // Phase index 1 is titled Phase B; the graph gets a voltage and a current series and 11
        // time labels, from 0 to ten steps.
        host.panel->SetupWaveformGraph(g, 1, 2, points);
        QCOMPARE(g.MainTitle(), QStringLiteral("Phase B"));
        QCOMPARE(g.SeriesName(0), QStringLiteral("Voltage"));
        QCOMPARE(g.SeriesName(1), QStringLiteral("Current"));
        const auto labels = g.XTextLabels();
        QCOMPARE(labels.size(), 11);
        QCOMPARE(labels[0].first, 0.0);
        QCOMPARE(labels[0].second, QStringLiteral("0.0 ms"));
        QCOMPARE(labels[1].first, double(step));
        QCOMPARE(labels[1].second, second);
        QCOMPARE(labels[10].second, last);
    }

    void spectrumGraph()
    {
        EutHost host;
        GraphControl &g = *host.panel->pegoSpectrum[0];
        HarmonicValues s{};
        s[1] = 2;
        s[2] = 0.5f;
        s[3] = 1;
        s[50] = 0.25f;
        host.panel->Display_Spectrum_Graph(g, s, 0, 0);
        QCOMPARE(g.SeriesName(0), QStringLiteral("Odd Harmonics"));
        // The odd series holds the fundamental and then harmonic 3; in the even series, index 0 is
        // harmonic 2 and index 24 is harmonic 50.
        QCOMPARE(g.SeriesValues(0).mid(0, 2), (QVector<double>{2, 1}));
        QCOMPARE(g.SeriesValues(1)[0], 0.5);
        QCOMPARE(g.SeriesValues(1)[24], 0.25);
        QCOMPARE(g.XTextLabels()[0].second, QStringLiteral("Fund"));
        QCOMPARE(g.XTextLabels()[1].second, QStringLiteral("3"));
        host.panel->Display_Spectrum_Graph(g, s, 0, 1);
        // Relative mode divides by the fundamental: 1 / 2 gives 50 %.
        QCOMPARE(g.SeriesValues(0)[1], 50.0);
        // Relative mode with no fundamental: absolute values.
        s[1] = 0;
        host.panel->Display_Spectrum_Graph(g, s, 0, 1);
        // With no fundamental to divide by, relative mode falls back to absolute values.
        QCOMPARE(g.SeriesValues(0)[1], 1.0);
    }

    void gridWidth_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("characters");
        // At 15 twips per pixel, 5775 twips are 385 px and 4095 twips are 273 px.
        QTest::newRow("5775 twips") << 385 << 8.02;
        QTest::newRow("4095 twips") << 273 << 7.06;
    }
    void gridWidth()
    {
        QFETCH(int, pixels);
        QFETCH(double, characters);
        EutHost host;
        SpreadGrid &grid = *host.panel->grdSpectrum[0];
        grid.resize(pixels, 200);
        host.panel->SetupSpectrumGrid(grid);
        // Column widths are in characters and are compared within 0.05.
        QVERIFY2(qAbs(grid.ColWidth(3) - characters) < 0.05, qPrintable(QString::number(grid.ColWidth(3))));
    }

    void pagesAndPhases()
    {
        EutHost host;
        EutPanel &panel = *host.panel;
        host.window.show();
        // The settings button is enabled on page 1 and disabled on pages 0 and 3.
        QVERIFY(!panel.cmdDispSettings->isEnabled());
        int settingsTab = -1;
        // The host's settingsRequested callback receives the page from which the button was
        // pressed.
        panel.Host().settingsRequested = [&](int tab) { settingsTab = tab; };
        QTest::mouseClick(panel.tabLoadMeas, Qt::LeftButton, {}, panel.tabLoadMeas->tabRect(1).center());
        QVERIFY(panel.fraMeas[1]->isVisible());
        QVERIFY(!panel.fraMeas[0]->isVisible());
        QVERIFY(panel.cmdDispSettings->isEnabled());
        QTest::mouseClick(panel.cmdDispSettings, Qt::LeftButton);
        QCOMPARE(settingsTab, 1);
        // Each phase option shows its own graph alone.
        QTest::mouseClick(panel.optPhsWave[2], Qt::LeftButton);
        QVERIFY(panel.pegoCurrent[2]->isVisible());
        QVERIFY(!panel.pegoCurrent[0]->isVisible());
        QTest::mouseClick(panel.tabLoadMeas, Qt::LeftButton, {}, panel.tabLoadMeas->tabRect(3).center());
        QVERIFY(!panel.cmdDispSettings->isEnabled());
        QTest::mouseClick(panel.optPhsTable[1], Qt::LeftButton);
        QVERIFY(panel.grdSpectrum[1]->isVisible());
        // Hiding the phase displays also resets the table choice to phase A.
        panel.ShowPhaseDisplays(false);
        QVERIFY(!panel.fraDispTable->isVisible());
        QVERIFY(panel.optPhsTable[0]->isChecked());
        QVERIFY(panel.grdSpectrum[0]->isVisible());
        QVERIFY(!panel.grdSpectrum[1]->isVisible());
    }
};

QTEST_MAIN(TestEutPanel)
#include "tst_eut_panel.moc"
