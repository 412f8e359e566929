// The EUT measurement page of the Boeing 787 test-table window, used as the engineer uses it:
// acquisitions against emulated single- and three-phase sources (and a DC output in
// simulation), the distortion limits of the mode and of the load's size, the power factor judged
// against the frequency's limits by the direction of the fundamental current, the unbalance
// verdict, the measurement file (scalars, waveforms, current and voltage spectra) written and
// read back, the harmonic grid's limit revised by the voltage harmonics and its bandwidth, and
// the loop over the test frequencies.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "../link/SourceTestLink.h"
#include "EutWindowFixture.h"
#include "ReportPages.h"
#include "ReportTables.h"
#include "TableTestSource.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/Globals.h"
#include "station/Globals.h"
#include "support/DialogTest.h"
#include "support/DocxReader.h"
#include "support/GridTest.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"
#include "tables/b787/B787TablesWindow.h"

namespace {
const QString kLibrary = QStringLiteral("B787_RevB");
}

using namespace tabletest;

class TestB787Eut : public QObject, public EutWindowFixture<B787TablesWindow> {
    Q_OBJECT

public:
    TestB787Eut() : EutWindowFixture("B787") {}

private:
    // An emulated 115 V, 400 Hz source with a load of `ohms` (23: 5 A a phase), 8 % third
    // harmonic in its spectrum, and a clipped sine whose distortion the meter reads as 6.5 %.
    void Connect(bool threePhase, const QString &ohms = "23", bool split = false)
    {
        StartLoadedSource("ADV,B787", split ? "split" : threePhase ? "three" : "single",
                          kHarmonics + QStringList{"--set", "load.ohms=" + ohms}, ";:func:csin 6.5;:func csin");
    }

    // Every box the measurement file holds, by name.
    QMap<QString, QString> FileBoxes()
    {
        QMap<QString, QString> boxes;
        for (const char *name : {"txtFreqMeas", "txtVATotal", "txtPowerLev_3", "txtCDistLimit", "txtCDistResult"})
            boxes[name] = Text(name);
        for (const char *row : {"txtVoltRMS", "txtCurrRMS", "txtPowerLev", "txtInrush", "txtPowerFactor",
                                "txtCurrDistortion", "txtVoltDistortion"})
            for (int p = 0; p < 3; ++p) {
                const QString name = QStringLiteral("%1_%2").arg(QLatin1String(row)).arg(p);
                boxes[name] = Text(name);
            }
        return boxes;
    }
    void SetFileBoxes(const QString &text)
    {
        for (const QString &name : FileBoxes().keys())
            Child<QLineEdit>(form, name)->setText(text);
    }
    QList<QByteArray> FileLines(const QString &name)
    {
        QFile file(MeasPath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeLast();   // after the last CR LF
        return lines;
    }
    void WriteLines(const QString &name, const QList<QByteArray> &lines)
    {
        QFile file(MeasPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n') + '\n');
    }

private slots:
    void init()
    {
        StartTest();
        gTestFormState[TF_B787].LibraryIndex = 1;
        UseSource(false);
        InstallLibrary(kLibrary);
    }
    void cleanup()
    {
        EndTest();
        QDir(ProgramFile(kLibrary)).removeRecursively();
    }

    void limitCurves_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<float>("lag");
        QTest::newRow("300 Hz") << 300.0f << 0.1286f;
        QTest::newRow("360 Hz") << 360.0f << 0.30f;
        QTest::newRow("400 Hz") << 400.0f << 0.4143f;
        QTest::newRow("500 Hz") << 500.0f << 0.70f;
        QTest::newRow("500.1 Hz") << 500.1f << 0.70f;
        QTest::newRow("800 Hz") << 800.0f << 0.70f;
    }
    void limitCurves()
    {
        QFETCH(float, frequency);
        QFETCH(float, lag);
        QVERIFY(qAbs(B787PfLagLimit(frequency) - lag) < 0.0001f);
        QCOMPARE(B787PfLeadLimit(frequency), 0.98f);
        QCOMPARE(B787VaUnbalanceLimit(999), 200.0f);
        QVERIFY(qAbs(B787VaUnbalanceLimit(1000) - 193.09f) < 0.01f);
        QVERIFY(qAbs(B787VaUnbalanceLimit(5000) - 419.3f) < 0.1f);
        QVERIFY(qAbs(B787VaUnbalanceLimit(18000) - 777.2f) < 0.1f);
        QCOMPARE(B787LimitGroup(true, true, 9000), 0);
        QCOMPARE(B787LimitGroup(false, false, 9000), 1);
        QCOMPARE(B787LimitGroup(false, true, 5000), 2);
        QCOMPARE(B787LimitGroup(false, true, 5000.1f), 3);
    }

    void acquireOnSource_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<bool>("split");        // phase C at 180 degrees
        QTest::addColumn<QString>("ohms");
        QTest::addColumn<QString>("limit");     // the distortion limit after the acquisition
        QTest::addColumn<QString>("verdict");
        // 6.5 %: above the single-phase limit of 5 %, within the three-phase 8 % up to 5000 VA.
        QTest::newRow("single-phase") << false << false << "23" << "5.00" << "Fail";
        QTest::newRow("split-phase, 1.7 kVA") << true << true << "23" << "8.00" << "Pass";
        QTest::newRow("three-phase, 1.7 kVA") << true << false << "23" << "8.00" << "Pass";
    }
    void acquireOnSource()
    {
        QFETCH(bool, threePhase);
        QFETCH(bool, split);
        QFETCH(QString, ohms);
        // The limits of a load above 5000 VA (group 3) are the unit rows of B787LimitGroup.
        QFETCH(QString, limit);
        QFETCH(QString, verdict);
        UseSource(threePhase);
        if (split)
            gSourceLimits.PhaseCAngle = 180;
        Connect(threePhase, ohms, split);
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        // Activation loads the mode's limits: single-phase group 1, three-phase group 2.
        QCOMPARE(Text("txtCDistLimit"), threePhase ? QStringLiteral("8.00") : QStringLiteral("5.00"));
        QCOMPARE(Panel().grdSpectrum[0]->Text(4, 3), FormatLocaleNumber(threePhase ? 6 : 4.5, "##0.00"));
        ClearTraffic();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        const QStringList sent = Traffic();
        QVERIFY2(sent.contains("inst:nsel 1;:fetc:curr:harm:phas? 1"), qPrintable(sent.join('|').left(800)));
        QCOMPARE(sent.last(), QStringLiteral("inst:coup all"));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        QCOMPARE(form->State().MeasAcquired[2], 1);
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());

        QCOMPARE(Text("txtFreqMeas"), QStringLiteral("400.0"));
        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 115.0f);
        // A resistive load: the current is in phase, so the lagging limit of 400 Hz applies.
        QCOMPARE(Text("txtPFLeadLimit"), QStringLiteral("0.98"));
        QCOMPARE(Text("txtPFLagLimit"), QStringLiteral("0.41"));
        QCOMPARE(Text("txtPFResult"), QStringLiteral("Pass"));
        QVERIFY2(Text("txtCDistLimit") == limit, qPrintable(Text("txtVATotal")));
        QVERIFY2(Text("txtCDistResult") == verdict, qPrintable(Text("txtCurrDistortion_0") + " " + Text("txtVATotal")));
        if (threePhase) {
            const float total = ParseSingle(Text("txtVATotal"));
            QVERIFY(ohms == "23" ? total > 1500 && total < 5000 : total > 5000);
            QVERIFY(Text("txtPowerLev_3").endsWith(" %"));
        }
        QVERIFY(QFile::exists(MeasPath("400_Hz")));

        // Each measured phase's current harmonics, then its voltage harmonics.
        const int phases = threePhase ? 3 : 1;
        VerifyHarmonicQueries(sent, phases);
        if (QTest::currentTestFailed())
            return;

        // The grid: seven columns, 40 rows; the 3rd harmonic's 8 % of current is judged against
        // its limit revised by the 8 % of voltage harmonic (B + 1.25 x 8).
        const char *const heads[] = {"Freq (Hz)", "Curr (A)", "% Fund [E]", "Limit [B]", "% VFund [C]",
                                     "Revised Lim [D]", "P/F [F]"};
        for (int p = 0; p < phases; ++p) {
            SpreadGrid &grid = *Panel().grdSpectrum[size_t(p)];
            QCOMPARE(grid.MaxCols(), 7);
            QCOMPARE(grid.MaxRows(), 40);
            for (int c = 1; c <= 7; ++c)
                QCOMPARE(grid.Text(c, 0), QLatin1String(heads[c - 1]));
            QCOMPARE(grid.Text(1, 3), FormatLocaleNumber(1200, "##0.0"));
            QCOMPARE(grid.Text(3, 3), FormatLocaleNumber(8, "#0.00"));
            QCOMPARE(grid.Text(5, 3), FormatLocaleNumber(8, "#0.00"));
            QCOMPARE(grid.Text(6, 3), FormatLocaleNumber(ParseSingle(grid.Text(4, 3)) + 10, "#0.00"));
            QCOMPARE(grid.Text(7, 3), QStringLiteral("Pass"));
            QVERIFY(grid.Text(2, 40) != "BWL");
            // The bar graph: 20 odd and 20 even harmonics, the 3rd beside the fundamental.
            GraphControl &bars = *Panel().pegoSpectrum[size_t(p)];
            QCOMPARE(bars.SeriesValues(0).size(), 20);
            QCOMPARE(float(bars.SeriesValues(0)[1]), Panel().PhaseCurrentSpectrum[size_t(p)][3]);
            QCOMPARE(float(bars.SeriesValues(1)[19]), Panel().PhaseCurrentSpectrum[size_t(p)][40]);
        }

        // The file: 26 lines, seven texts a phase, six spectrum blocks of 41 values.
        const QList<QByteArray> lines = FileLines("400_Hz");
        QCOMPARE(lines.size(), 26);
        for (const QByteArray &line : lines)
            QVERIFY(line.endsWith('\r'));
        QCOMPARE(lines[0].trimmed(), QByteArray("\"Frequency\",\"Total VA\",\"Unbalance %\",\"Dist Limit %\",\"Pass/Fail\""));
        QCOMPARE(lines[3].count(',') + 1, 7);
        QCOMPARE(lines[9].count(',') + 1, kEutWaveValues);
        const char *const titles[6] = {"Phase A Current Spectrum Data", "Phase A Voltage Spectrum Data",
                                       "Phase B Current Spectrum Data", "Phase B Voltage Spectrum Data",
                                       "Phase C Current Spectrum Data", "Phase C Voltage Spectrum Data"};
        for (int b = 0; b < 6; ++b) {
            QCOMPARE(lines[14 + 2 * b].trimmed(), '"' + QByteArray(titles[b]) + '"');
            QCOMPARE(lines[15 + 2 * b].count(',') + 1, 41);
        }

        // Read back: every box, waveform and spectrum the file holds returns, and the grid is
        // drawn again from them.
        const QMap<QString, QString> boxes = FileBoxes();
        const auto waves = Panel().PhaseWaveformData;
        const auto currents = Panel().PhaseCurrentSpectrum;
        const auto voltages = Panel().PhaseVoltageSpectrum;
        const QString revised = Panel().grdSpectrum[0]->Text(6, 3);
        SetFileBoxes("x");
        for (int p = 0; p < 3; ++p) {
            std::fill(Panel().PhaseWaveformData[size_t(p)].begin(), Panel().PhaseWaveformData[size_t(p)].end(), 9.0f);
            Panel().PhaseCurrentSpectrum[size_t(p)].fill(9);
            Panel().PhaseVoltageSpectrum[size_t(p)].fill(9);
        }
        Panel().grdSpectrum[0]->SetText(6, 3, "");
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(FileBoxes(), boxes);
        QVERIFY(Panel().PhaseWaveformData == waves);
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k <= 40; ++k) {
                QCOMPARE(Panel().PhaseCurrentSpectrum[size_t(p)][size_t(k)], currents[size_t(p)][size_t(k)]);
                QCOMPARE(Panel().PhaseVoltageSpectrum[size_t(p)][size_t(k)], voltages[size_t(p)][size_t(k)]);
            }
        QCOMPARE(Panel().grdSpectrum[0]->Text(6, 3), revised);
        // A read judges nothing again and counts as no new measurement.
        QCOMPARE(form->State().MeasAcquired[1], 0);
    }

    // Three phases' distortion limit follows the total apparent power (8 % up to 5000 VA, a unit
    // row above): when one phase's apparent power is no reading there is no total, no limit group
    // can be chosen and the distortion is judged neither way; the limit shown is the one loaded
    // before, and the page names the reading that did not come.
    void distortionUnjudgedWithoutTotal()
    {
        UseSource(true);
        Connect(true);
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        QVERIFY(emu->setAnswer("tcp", "1e30", "fetc:pow:ac:app?", 1));
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QCOMPARE(Text("txtPowerLev_0"), QStringLiteral("---"));
        QCOMPARE(Text("txtVATotal"), QStringLiteral("---"));
        QVERIFY(Text("txtCurrDistortion_0") != QStringLiteral("---"));
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("8.00"));
        QCOMPARE(Text("txtCDistResult"), QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().contains(QStringLiteral("the apparent power of phase A")),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(!QFile::exists(MeasPath("400_Hz")));
    }

    // The power factor judged on three phases: phase A's, then B's or C's when its magnitude is
    // below the value held, sign and all. Phase A's current leads (angle above 0), so the lag
    // limit of 400 Hz, (400 - 360) / 350 + 0.3 = 0.4143, applies: 0.95, -0.90, 0.50 holds -0.90
    // and fails; 0.95, 0.90, 0.50 holds 0.50 and passes.
    void powerFactorPhaseOnSource_data()
    {
        QTest::addColumn<QStringList>("factors");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("0.95, -0.90, 0.50") << QStringList{"0.95", "-0.90", "0.50"} << "Fail";
        QTest::newRow("0.95, 0.90, 0.50") << QStringList{"0.95", "0.90", "0.50"} << "Pass";
    }
    void powerFactorPhaseOnSource()
    {
        QFETCH(QStringList, factors);
        QFETCH(QString, verdict);
        UseSource(true);
        QStringList load{"--set", "load.lead=1"};
        for (int p = 0; p < 3; ++p)
            load << "--set" << QStringLiteral("load.pf%1=%2").arg(p + 1).arg(factors[p]);
        StartLoadedSource("ADV,B787", "three", load);
        if (QTest::currentTestFailed())
            return;
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        for (int p = 0; p < 3; ++p)
            QCOMPARE(Text(QStringLiteral("txtPowerFactor_%1").arg(p)), FormatLocaleNumber(ParseSingle(factors[p]), "0.000"));
        QCOMPARE(Text("txtPFLagLimit"), FormatLocaleNumber(0.41, "0.00"));
        QCOMPARE(Text("txtPFResult"), verdict);
    }

    // Three phases that draw nothing (the relay open): the unbalance reads 0.00 %, on the page
    // and in the measurement file.
    void unbalanceWithoutLoad()
    {
        UseSource(true);
        Connect(true);
        if (QTest::currentTestFailed())
            return;
        emu->ask("source", "outp 0");
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtVATotal"), FormatLocaleNumber(0, "####0.0"));
        const QString unbalance = FormatLocaleNumber(0, "#0.00") + QStringLiteral(" %");
        QCOMPARE(Text("txtPowerLev_3"), unbalance);
        QCOMPARE(Panel().txtPowerLev[3]->palette().color(QPalette::Base), QColor(255, 255, 192));
        const QList<QByteArray> lines = FileLines("400_Hz");
        QVERIFY(lines.size() > 2);
        QCOMPARE(Fields(lines[1].trimmed())[2], unbalance);
    }

    // A DC output over the link: the DC readings, the power as DC power (28 V over 23 ohm:
    // 34.1 W, where the AC power of the programmed 115 V would read 575), no power-factor limit.
    void dcReadingsOnSource()
    {
        UseSource(false, true);
        gOptions[OPT_ADV] = 1;
        QStringList sent;
        AcquireOnLoadedSource("ADV,B787", true, sent);
        if (QTest::currentTestFailed())
            return;
        VerifyDcAcquisition(sent, {"fetc:volt:dc?", "fetc:curr:dc?", "fetc:pow:dc?", "fetc:curr:ampl:max?"});
        QVERIFY(!sent.contains("fetc:pow:ac?"));
        QCOMPARE(Text("txtPowerLev_0"), FormatLocaleNumber(34.1, "###0.0"));
        QCOMPARE(Text("txtPFResult"), QStringLiteral("n/a"));
        const QList<QByteArray> lines = FileLines("DC");
        QVERIFY(lines.size() > 3);
        QCOMPARE(Fields(lines[3].trimmed())[2], Text("txtPowerLev_0"));
    }

    // Above 16 kHz the analyser sees nothing: a multi-phase source (three- or split-phase)
    // judges up to the whole part of 16000 / f, a single-phase one up to three times that.
    void bandLimitOnSource_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<bool>("split");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("firstBwl");   // 0: every row judged
        QTest::newRow("three-phase, 400 Hz") << true << false << 400 << 0;
        QTest::newRow("three-phase, 800 Hz") << true << false << 800 << 21;
        QTest::newRow("split-phase, 800 Hz") << true << true << 800 << 21;
        QTest::newRow("single-phase, 800 Hz") << false << false << 800 << 0;
    }
    void bandLimitOnSource()
    {
        QFETCH(bool, threePhase);
        QFETCH(bool, split);
        QFETCH(int, frequency);
        QFETCH(int, firstBwl);
        UseSource(threePhase);
        if (split)
            gSourceLimits.PhaseCAngle = 180;
        Connect(threePhase, "23", split);
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        // The test frequency chosen as the engineer does: the source follows it.
        Freqs()->setCurrentIndex((frequency - 320) / 40);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(gSteadyState.Frequency, float(frequency));
        for (int p = 0; p < (threePhase ? 3 : 1); ++p) {
            SpreadGrid &grid = *Panel().grdSpectrum[size_t(p)];
            for (int r = 1; r <= 40; ++r) {
                const bool bwl = firstBwl > 0 && r >= firstBwl;
                QCOMPARE(grid.Text(1, r), FormatLocaleNumber(float(r * frequency), "##0.0"));
                QCOMPARE(grid.Text(2, r) == "BWL", bwl);
                // The limit stays for reference beside a row beyond the band.
                QVERIFY(!grid.Text(4, r).isEmpty());
                if (bwl) {
                    for (int c : {3, 5, 6})
                        QCOMPARE(grid.Text(c, r), QString());
                    QCOMPARE(grid.Text(7, r), QStringLiteral(" "));
                    QCOMPARE(grid.BackColor(7, r), QColor(Qt::white));
                } else {
                    QVERIFY(!grid.Text(6, r).isEmpty());
                }
            }
            QCOMPARE(grid.Text(7, 1), QStringLiteral("Pass"));
        }
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // The verdict of a row: E (current in % of the fundamental) against D = B + 1.25 x C (the
    // limit revised by the voltage harmonic in % of its fundamental), E equal to D passing.
    void spectrumGridVerdicts_data()
    {
        QTest::addColumn<QString>("limit");   // B as the grid shows it; empty: no limit
        QTest::addColumn<float>("current");   // harmonic 5 of 100 A
        QTest::addColumn<float>("voltage");   // harmonic 5
        QTest::addColumn<float>("fundamental");   // of the voltage
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("verdict");
        const QString two = FormatLocaleNumber(2, "##0.00");
        QTest::newRow("E = D passes") << two << 3.0f << 0.8f << 100.0f << "0.80" << "3.00" << "Pass";
        QTest::newRow("E above D fails") << two << 3.01f << 0.8f << 100.0f << "0.80" << "3.00" << "Fail";
        QTest::newRow("no voltage fundamental: D = B") << two << 1.0f << 5.0f << 0.0f << "0.00" << "2.00" << "Pass";
        QTest::newRow("no voltage fundamental, no limit") << QString() << 1.0f << 5.0f << 0.0f << "0.00" << "0.00" << " ";
    }
    void spectrumGridVerdicts()
    {
        QFETCH(QString, limit);
        QFETCH(float, current);
        QFETCH(float, voltage);
        QFETCH(float, fundamental);
        QFETCH(QString, c);
        QFETCH(QString, d);
        QFETCH(QString, verdict);
        UseSource(true);
        gOptions[OPT_ADV] = 1;
        Open();
        HarmonicValues currents{}, voltages{};
        currents[1] = 100;
        currents[5] = current;
        voltages[1] = fundamental;
        voltages[5] = voltage;
        SpreadGrid &grid = *Panel().grdSpectrum[0];
        grid.SetText(4, 5, limit);
        grid.SetText(4, 1, QString());
        Panel().Display_Spectrum_Grid(grid, currents, voltages);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(grid.Text(3, 5), FormatLocaleNumber(current, "#0.00"));
        QCOMPARE(grid.Text(5, 5), FormatLocaleNumber(ParseSingle(c), "#0.00"));
        QCOMPARE(grid.Text(6, 5), FormatLocaleNumber(ParseSingle(d), "#0.00"));
        QCOMPARE(grid.Text(7, 5), verdict);
        QCOMPARE(grid.BackColor(7, 5), verdict == "Fail" ? QColor(Qt::red) : QColor(Qt::white));
        // The fundamental is judged like any row: 100 % against 1.25 x 100 % of the voltage.
        QCOMPARE(grid.Text(3, 1), FormatLocaleNumber(100, "#0.00"));
        QCOMPARE(grid.Text(7, 1), fundamental != 0 ? QStringLiteral("Pass") : QStringLiteral(" "));
    }

    // Without an output frequency the grid has no rows to place: it says so and keeps its rows.
    void spectrumGridWithoutFrequency()
    {
        UseSource(false);
        Open();
        SpreadGrid &grid = *Panel().grdSpectrum[0];
        grid.SetText(1, 2, "kept");
        gSteadyState.Frequency = 0;
        HarmonicValues currents{}, voltages{};
        currents[1] = 5;
        Panel().Display_Spectrum_Grid(grid, currents, voltages);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Division by zero\r\nError in Display_Spectrum_Grid"));
        QCOMPARE(MsgBoxSeam::shown().last().style & vbExclamation, int(vbExclamation));
        QCOMPARE(grid.Text(1, 2), QStringLiteral("kept"));
        QCOMPARE(gSteadyState.Frequency, 0.0f);
    }

    // A file read puts back what the file holds as far as the option and the mode allow; a short
    // or damaged file is said to be so, a file of another letter case is not found.
    void readMeasFile_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<int>("keepLines");    // lines of the written file kept (26: all)
        QTest::addColumn<int>("spoilLine");    // 1-based line given a text in place of a number, 0: none
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("spectrumRead");   // phase A's voltage spectrum came back
        QTest::newRow("whole file") << true << 26 << 0 << true << true;
        QTest::newRow("scalars only, without the option") << false << 8 << 0 << true << false;
        QTest::newRow("scalars only, with the option") << true << 8 << 0 << false << false;
        QTest::newRow("ends at phase B's voltage spectrum") << true << 21 << 0 << false << true;
        QTest::newRow("text in phase A's waveform") << true << 26 << 10 << false << false;
        QTest::newRow("text in phase A's voltage spectrum") << true << 26 << 18 << false << false;
        QTest::newRow("text in a spectrum, without the option") << false << 26 << 18 << true << false;
    }
    void readMeasFile()
    {
        QFETCH(bool, advanced);
        QFETCH(int, keepLines);
        QFETCH(int, spoilLine);
        QFETCH(bool, complete);
        QFETCH(bool, spectrumRead);
        UseSource(true);
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QList<QByteArray> lines = FileLines("400_Hz");
        QCOMPARE(lines.size(), 26);
        if (spoilLine > 0)
            lines[spoilLine - 1].replace(0, lines[spoilLine - 1].indexOf(','), "volts");
        WriteLines("400_Hz", lines.mid(0, keepLines));

        const QMap<QString, QString> boxes = FileBoxes();
        const float harmonic = Panel().PhaseVoltageSpectrum[0][3];
        SetFileBoxes("x");
        Panel().PhaseVoltageSpectrum[0].fill(9);
        gOptions[OPT_ADV] = advanced ? 1 : 0;
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QCOMPARE(FileBoxes(), boxes);
        if (complete) {
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QVERIFY2(MsgBoxSeam::lastPrompt().startsWith("File MeasData_B787_400_Hz.txt could not be read completely:\r\n"),
                     qPrintable(MsgBoxSeam::lastPrompt()));
        }
        // Without the option, or past a damage, the spectra stay as they were.
        QCOMPARE(Panel().PhaseVoltageSpectrum[0][3], spectrumRead ? harmonic : 9.0f);
    }

    void measFileOfOtherCase()
    {
        UseSource(false);
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY(QFile::rename(MeasPath("400_Hz"), reports->path() + "/measdata_b787_400_hz.txt"));
        SetFileBoxes("x");
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File MeasData_B787_400_Hz.txt not found.\r\n"
                                                          "Run test or acquire measurement data\r\n"
                                                          "before attempting to load file.\r\nOperation aborted."));
        QCOMPARE(MsgBoxSeam::shown().last().style & vbCritical, int(vbCritical));
        QCOMPARE(Text("txtVoltRMS_0"), QStringLiteral("x"));
    }

    void dcOutputInSimulation()
    {
        UseSource(false, true);
        Open();
        MsgBoxSeam::shown().clear();
        Tab(2);
        QCOMPARE(Child<QLabel>(form, "lblPowerLev")->text(), QStringLiteral("Power (W):"));
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtFreqMeas"), QStringLiteral("DC"));
        for (const char *name : {"txtPFLeadLimit", "txtPFLagLimit", "txtPFResult"})
            QCOMPARE(Text(name), QStringLiteral("n/a"));
        // DC: limit group 0, whose limit of 0.00 turns the verdict off.
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("0.00"));
        QCOMPARE(Text("txtCDistResult"), QStringLiteral("Pass"));
        QVERIFY(QFile::exists(MeasPath("DC")));
        QCOMPARE(form->State().MeasAcquired[0], 1);

        // Read back in DC mode: the readings return, the power factor and the distortions,
        // which mean nothing for a DC output, stay as they are.
        const QMap<QString, QString> boxes = FileBoxes();
        SetFileBoxes("x");
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        const QMap<QString, QString> read = FileBoxes();
        for (auto it = read.begin(); it != read.end(); ++it) {
            const bool kept = it.key().startsWith("txtPowerFactor") || it.key().contains("Distortion");
            QCOMPARE(it.value(), kept ? QStringLiteral("x") : boxes[it.key()]);
        }
    }


    // Without a link the readings are made up from the programmed output (115 V AC or 28 V DC,
    // a current limit of 10 A) on three phases: the peak current is the current limit in AC and
    // the current's own text in DC, and with the relay open 0.15 in AC, 0.05 in DC.
    void simulatedReadings_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::addColumn<bool>("relayClosed");
        QTest::addColumn<QString>("volts");
        QTest::addColumn<double>("power");   // of phase A; B and C add 10 and 20
        QTest::addColumn<QString>("peak");   // empty: the current's own text
        QTest::addColumn<QStringList>("ratios");   // power factor, current and voltage distortion
        const QString kept = QStringLiteral("x");
        QTest::newRow("AC, relay closed") << false << true << "115.00" << 805.0 << "10.00"
                                          << QStringList{"0.700", "2.30", "0.80"};
        QTest::newRow("AC, relay open") << false << false << "0.05" << 0.0 << "0.15"
                                        << QStringList{"1.000", "0.00", "0.00"};
        QTest::newRow("DC, relay closed") << true << true << "28.00" << 196.0 << "" << QStringList{kept, kept, kept};
        QTest::newRow("DC, relay open") << true << false << "0.05" << 0.0 << "0.05" << QStringList{kept, kept, kept};
    }
    void simulatedReadings()
    {
        QFETCH(bool, dc);
        QFETCH(bool, relayClosed);
        QFETCH(QString, volts);
        QFETCH(double, power);
        QFETCH(QString, peak);
        QFETCH(QStringList, ratios);
        UseSource(true, dc);
        gSteadyState.OutputOn = relayClosed ? 1 : 0;
        Open();
        MsgBoxSeam::shown().clear();
        Tab(2);
        for (const char *row : {"txtPowerFactor", "txtCurrDistortion", "txtVoltDistortion"})
            for (int p = 0; p < 3; ++p)
                Child<QLineEdit>(form, QStringLiteral("%1_%2").arg(QLatin1String(row)).arg(p))->setText("x");
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        auto text = [this](const char *row, int p) { return Text(QStringLiteral("%1_%2").arg(QLatin1String(row)).arg(p)); };
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(text("txtVoltRMS", p), FormatLocaleNumber(ParseSingle(volts), "##0.00"));
            const float amps = ParseSingle(text("txtCurrRMS", p));
            if (relayClosed) {
                // 10 A x (100 + r) x 0.7 / 100, r from 0 up to 1.
                QVERIFY2(amps >= 7.0f && amps <= 7.07f, qPrintable(text("txtCurrRMS", p)));
            } else {
                QCOMPARE(text("txtCurrRMS", p), FormatLocaleNumber(0, "##0.000"));
            }
            QCOMPARE(text("txtPowerLev", p), FormatLocaleNumber(relayClosed ? power + 10 * p : 0.0, "##0.00"));
            QCOMPARE(text("txtInrush", p),
                     peak.isEmpty() ? text("txtCurrRMS", p) : FormatLocaleNumber(ParseSingle(peak), "##0.00"));
            const char *const ratioRows[] = {"txtPowerFactor", "txtCurrDistortion", "txtVoltDistortion"};
            for (int k = 0; k < 3; ++k)
                QCOMPARE(text(ratioRows[k], p),
                         ratios[k] == "x" ? ratios[k] : FormatLocaleNumber(ParseSingle(ratios[k]), k == 0 ? "0.000" : "##0.00"));
        }
    }

    // A DC record is one block of 256 samples a trace, and the file's reader shows it so.
    void dcRecordOfOneBlock()
    {
        UseSource(false, true);
        gSteadyState.Frequency = 60;   // the AC setting left behind asks for seven blocks
        gOptions[OPT_ADV] = 1;
        Open();
        MsgBoxSeam::shown().clear();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        GraphControl &graph = *Panel().pegoCurrent[0];
        QCOMPARE(graph.SeriesValues(0).size(), 256);
        const QVector<double> volts = graph.SeriesValues(0);
        std::fill(Panel().PhaseWaveformData[0].begin(), Panel().PhaseWaveformData[0].end(), 0.0f);
        graph.SetSeriesData(0, QVector<double>{0}, QVector<double>{0});
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(graph.SeriesValues(0), volts);
        QCOMPARE(graph.SeriesValues(1).size(), 256);
    }

    void acquireAtAllFrequencies_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QStringList>("frequencies");
        QStringList all;
        for (int i = 1; i <= 12; ++i)
            all << QStringLiteral("freq %1.0").arg(320 + 40 * i);
        QTest::newRow("variable frequency") << 0 << false << all + QStringList{"freq 440.0"};
        QTest::newRow("variable frequency, aborted") << 1 << true << QStringList{"freq 360.0", "freq 440.0"};
        QTest::newRow("ground handling: once, no change") << 2 << false << QStringList{};
    }
    void acquireAtAllFrequencies()
    {
        QFETCH(int, group);
        QFETCH(bool, abort);
        QFETCH(QStringList, frequencies);
        UseSource(false);
        Connect(false);
        Open();
        ClickControl(form, QStringLiteral("optTestTable_%1").arg(group));
        Tab(2);
        Freqs()->setCurrentIndex(3);   // 440 Hz
        ClearTraffic();
        const QStringList sent = AcquireAll(abort);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(sent, frequencies);
        QCOMPARE(Status(), QStringLiteral("Data acquisition completed."));
        QVERIFY(AcquisitionIdle());
        const int files = group == 2 ? 1 : abort ? 1 : 12;
        QCOMPARE(QDir(reports->path()).entryList({"MeasData_B787_*.txt"}).size(), files);
        QCOMPARE(Freqs()->currentIndex(), 3);
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // A run with auto-acquisition measures at the entry of the source's frequency.
    void runThenAcquire()
    {
        UseSource(true);
        Connect(true);
        Open();
        Tab(1);
        Child<QCheckBox>(form, "chkAutoAcquire")->setChecked(true);
        ClickControl(form, "cmdStart");
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(QFile::exists(MeasPath("400_Hz")));
        QCOMPARE(form->State().MeasAcquired[2], 1);
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // -----------------------------------------------------------------------------------------
    // The document report
    // -----------------------------------------------------------------------------------------

    void reportNames_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("templateFile");
        QTest::newRow("115 V AC") << 0 << 1 << "B787_AC115-" << "B787_AC115_Template.docx";
        QTest::newRow("DC type 2, revision A") << 5 << 0 << "B787_DC24T2-" << "B787_DC2XTX_Template.docx";
        QTest::newRow("DC type 2, revision B") << 5 << 1 << "B787_DC28T2-" << "B787_DC2XTX_Template.docx";
        QTest::newRow("DC type 6") << 9 << 2 << "787_DC130T6-" << "B787_DC130T6_Template.docx";
        QTest::newRow("no group") << 10 << 2 << "" << "";
    }
    void reportNames()
    {
        QFETCH(int, group);
        QFETCH(int, revision);
        QFETCH(QString, prefix);
        QFETCH(QString, templateFile);
        QCOMPARE(B787ReportPrefix(group, revision), prefix);
        QCOMPARE(B787ReportTemplate(group), templateFile);
        if (!templateFile.isEmpty())
            QVERIFY(QFile::exists(ProgramFile("Reports/" + templateFile)));
    }

    // A run whose automatic acquisition meets a link that is gone and cannot be made again.
    void acquisitionOverLostLink()
    {
        UseSource(false);
        Connect(false);
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(1);
        CloseRelay();
        VerifyAcquisitionOverLostLink(form->Report());
    }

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
        gOptions[OPT_ADV] = 1;
        gReportFormat = 2;
        gReportAutoName = 1;
        gReportHeaders = {QStringLiteral("Header one"), QStringLiteral("Header two")};
        Open();
        Child<QLineEdit>(form, "txtTestedBy")->setText("J. Doe");
        Child<QTextEdit>(form, "txtObservations")->setPlainText("Observations:\nAll quiet.");
        Tab(1);
        ClickControl(form, "optFuncStrobe");   // the Trig column shows; the report leaves it out
        RunAndPrint();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(ReportPath("B787_AC115-")));

        DocxReader doc;
        OpenReport(doc, "B787_AC115-");
        QVERIFY(doc.pageOneHeaderText().contains("Header one"));
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("Boeing B787B3-0147 Test Report"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(115.0, QStringLiteral("##0.0")) + " V AC");
        QCOMPARE(doc.bookmarkText("Bk106"), FormatLocaleNumber(400.0, QStringLiteral("##0.0")) + " Hz");
        QCOMPARE(doc.bookmarkText("Bk109"), QStringLiteral("J. Doe"));
        QCOMPARE(doc.bookmarkText("Bk108"), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText("Bk114"), threePhase ? QStringLiteral("Three phase mode") : QStringLiteral("Phase A"));
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("Rev B, 115VAC"));
        QCOMPARE(doc.bookmarkText("Bk511"), kLibrary);
        QCOMPARE(doc.bookmarkText("Bk513"), QStringLiteral("SEQ_VF1.ini"));

        auto *tests = Child<SpreadGrid>(form, "grdTestNumbers");
        auto *steps = Child<SpreadGrid>(form, "grdSettings");
        QCOMPARE(doc.bookmarkText("Ts0103"), tests->Text(3, 1));
        QCOMPARE(doc.bookmarkText("S0203"), steps->Text(3, 2));
        // Trig is column 15: PhsB (16) is printed at 15, and 16 stays empty.
        QCOMPARE(doc.bookmarkText("S0115"), steps->Text(16, 1));
        QCOMPARE(doc.bookmarkText("S0116"), QString());
        QCOMPARE(doc.bookmarkText("S0117"), steps->Text(17, 1));
        tabletest::VerifyGridTables(doc, *tests, *steps);
        tabletest::VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_VF1.ini"));

        // Only 400 Hz was measured: digit 2; the others stay empty.
        QCOMPARE(doc.bookmarkText("Bk2m10"), Text("txtFreqMeas"));
        QCOMPARE(doc.bookmarkText("Bk2m20"), Text("txtVoltRMS_0"));
        QCOMPARE(doc.bookmarkText("Bk2m102"), Text("txtPFResult"));
        QCOMPARE(doc.bookmarkText("Bk2m90"), Text("txtCDistLimit"));
        QCOMPARE(doc.bookmarkText("Bk2m22").isEmpty(), !threePhase);
        QVERIFY(doc.bookmarkText("Bk4m10").isEmpty());
        QCOMPARE(doc.bookmarkText("Bk4h32p0"), Panel().grdSpectrum[0]->Text(2, 3));
        // The harmonic table's seven columns: the voltage percentage, the revised limit, the verdict.
        QCOMPARE(doc.bookmarkText("Bk4h35p0"), Panel().grdSpectrum[0]->Text(5, 3));
        QCOMPARE(doc.bookmarkText("Bk4h36p0"), Panel().grdSpectrum[0]->Text(6, 3));
        QCOMPARE(doc.bookmarkText("Bk4h37p0"), QStringLiteral("Pass"));
        QCOMPARE(doc.bookmarkText("Bk4h407p0"), Panel().grdSpectrum[0]->Text(7, 40));
        QCOMPARE(doc.bookmarkText("Bk4h11p1").isEmpty(), !threePhase);
        QCOMPARE(doc.bookmarkText("Bk510"), QStringLiteral("Observations:\vAll quiet."));

        QCOMPARE(Pictures(doc), PhaseGraphs(threePhase));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));

        // As the customer reads it: the one measured frequency, as the station writes it; the
        // three not measured left out; a harmonic table a measured phase only.
        const tabletest::PrintedReport printed = tabletest::PrintReport(ReportPath("B787_AC115-"), reports->path());
        tabletest::VerifyCustomerReport(doc, printed, true);
        const QString text = tabletest::PrintedText(printed);
        QVERIFY(text.contains("Test frequency 400 Hz, measured:"));
        for (const char *other : {"800 Hz", "600 Hz", "360 Hz"})
            QVERIFY2(!text.contains(QLatin1String("Test frequency ") + other), other);
        QCOMPARE(text.count("Harmonic currents, phase"), threePhase ? 3 : 1);
    }

    void wordReportWithoutMeasurements()
    {
        UseSource(false);
        Connect(false);
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        Tab(1);
        ClickControl(form, "cmdStart");
        QCOMPARE(form->State().MeasAcquired[2], 0);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "B787_AC115-");
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(ReportPath("B787_AC115-")));
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("5.2.1\tSteady-state voltage"));
        tabletest::VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_VF1.ini"));
        // No section of the four report frequencies: the summary and test table on the first
        // page, the steps on a landscape page.
        const tabletest::PrintedReport printed = tabletest::PrintReport(ReportPath("B787_AC115-"), reports->path());
        tabletest::VerifyCustomerReport(doc, printed, false);
        QVERIFY(!tabletest::PrintedText(printed).contains("Test frequency"));
        QCOMPARE(printed.pages, 2);
        QVERIFY(printed.pageTexts.value(1).contains("F_Slew"));
    }

    void wordReportOfDcRunAndAbort()
    {
        UseSource(false, true);
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        MsgBoxSeam::shown().clear();
        Tab(1);
        ClickControl(form, "cmdStart");
        // The run has ended; Run > Stop still counts as the engineer's abort.
        ClickWindowMenuEntry(form.data(), "mnuRAbort");
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "B787_DC28T1-");
        QCOMPARE(doc.bookmarkText("Bk104"), QStringLiteral("DC Voltage test"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(28.0, QStringLiteral("##0.0")) + " V DC");
        QCOMPARE(doc.bookmarkText("Bk106"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("User Abort"));
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("Output A"));
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("Rev B, TYPE1DC"));
        QVERIFY(doc.bookmarkText("Bk0m10").isEmpty());
        QVERIFY(doc.pictures().isEmpty());
    }

    // A source that fails during an acquisition: a late reply is waited for; a link closed at the
    // LAN's buffer fetch ends the acquisition with the reason, stores no file (what was read
    // after it is the silent replies read as 0), and leaves the page usable.
    void sourceFailsDuringAcquisition_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("match");
        QTest::addColumn<bool>("stored");
        QTest::newRow("late voltage harmonics") << "three" << "delay" << "inst:nsel 2;:fetc:arr:volt:harm?" << true;
        QTest::newRow("late current harmonics, split-phase") << "split" << "delay" << "inst:nsel 3;:fetc:arr:curr:harm?" << true;
        QTest::newRow("link closed at the buffer fetch") << "single" << "close" << "fetc:arr:volt?" << false;
    }
    void sourceFailsDuringAcquisition()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        QFETCH(QString, match);
        QFETCH(bool, stored);
        UseSourceKind(kind);
        StartLoadedSource("ADV,B787", kind, kHarmonics + QStringList{"--set", "load.ohms=23"}, QString());
        gOptions[OPT_ADV] = 1;
        Open();
        Tab(2);
        QVERIFY(emu->setFault("tcp", fault, fault == "delay" ? 700 : 0, 1, match));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(QFile::exists(MeasPath("400_Hz")), stored);
        QCOMPARE(form->State().MeasAcquired[2], stored ? 1 : 0);
        if (stored) {
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
            QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        } else {
            QVERIFY2(MsgBoxSeam::lastPrompt().startsWith("The connection to the AC source was lost (")
                         && MsgBoxSeam::lastPrompt().endsWith("\r\nError occurred in module AcquireMeasData."),
                     qPrintable(MsgBoxSeam::lastPrompt()));
        }
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdAutoAcquire")->isEnabled());
        QVERIFY(!Panel().Acquiring());
    }

    // The waveform capture as the source sees it: armed once for phase A, each phase selected
    // before its voltage and current records are fetched; GPIB and serial ask for the record's
    // blocks, the LAN for the buffer of the waveform settings, of which the record's blocks are
    // used.
    void captureOnLink_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<int>("bufferOffset");
        QTest::addColumn<QString>("arguments");   // of the fetch queries
        QTest::addColumn<QString>("interval");    // the digitiser's sample interval, seconds
        QTest::newRow("LAN, whole buffer") << int(IF_LAN) << "single" << 16 << 0 << "" << "10.4e-6";
        QTest::newRow("LAN, 4 blocks from 2, three-phase") << int(IF_LAN) << "three" << 4 << 2 << " 2,4" << "10.4e-6";
        QTest::newRow("GPIB, single-phase") << int(IF_GPIB) << "single" << 16 << 0 << " 0,1" << "10.4e-6";
        QTest::newRow("GPIB, split-phase, from block 2") << int(IF_GPIB) << "split" << 16 << 2 << " 2,1" << "10.4e-6";
        QTest::newRow("serial, three-phase") << int(IF_SERIAL) << "three" << 4 << 0 << " 0,1" << "10.4e-6";
        // 5 us a sample at 400 Hz: a whole period would take two blocks; the record is one.
        QTest::newRow("GPIB, 5 us a sample") << int(IF_GPIB) << "single" << 16 << 0 << " 0,1" << "5e-6";
    }
    void captureOnLink()
    {
        QFETCH(int, link);
        QFETCH(QString, kind);
        QFETCH(int, bufferSize);
        QFETCH(int, bufferOffset);
        QFETCH(QString, arguments);
        QFETCH(QString, interval);
        UseSourceKind(kind);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition.Period = 10.4f;
        const auto restore = qScopeGuard([saved = gWaveGraphSettings] { gWaveGraphSettings = saved; });
        gWaveGraphSettings.BufferSize = bufferSize;
        gWaveGraphSettings.BufferOffset = bufferOffset;
        StartLoadedSource("ADV,B787", kind, {"--set", "sweep.tint.min=" + interval}, {}, link);
        if (QTest::currentTestFailed())
            return;
        Open();
        // The load takes the digitiser's shortest interval.
        QCOMPARE(gWaveAcquisition.Period, float(interval.toDouble() * 1e6));
        MsgBoxSeam::shown().clear();
        Tab(2);
        SettledTraffic(*emu, link);
        emu->clearTraffic();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        QStringList capture;
        for (const QString &t : SettledTraffic(*emu, link)) {
            const QString m = t.trimmed();
            if (m.startsWith("trig:") || m.startsWith("init:") || m.startsWith("inst:coup none")
                || m.startsWith("fetc:arr:volt?") || m.startsWith("fetc:arr:curr?"))
                capture << m;
        }
        while (!capture.isEmpty() && !capture.last().startsWith("fetc:arr:"))
            capture.removeLast();   // the scalar readings' own phase selections
        QStringList expected{"trig:sync:sour phase", "trig:sync:phas 0", "trig:acq:sour sync",
                             "inst:coup none;:inst:nsel 1", "init:seq3"};
        const int phases = kind == "single" ? 1 : 3;
        for (int p = 1; p <= phases; ++p) {
            if (p > 1)
                expected << QStringLiteral("inst:coup none;:inst:nsel %1").arg(p);
            expected << "fetc:arr:volt?" + arguments << QStringLiteral("inst:coup none;:inst:nsel %1").arg(p)
                     << "fetc:arr:curr?" + arguments;
        }
        QCOMPARE(capture, expected);

        // Each phase's record: 256 voltage samples of the 115 V sine, then 256 of the current.
        for (int p = 0; p < phases; ++p) {
            const std::vector<float> &data = Panel().PhaseWaveformData[size_t(p)];
            const float peak = *std::max_element(data.begin(), data.begin() + 256);
            QVERIFY2(peak > 150 && peak < 175, qPrintable(QString::number(peak)));
            QCOMPARE(Panel().pegoCurrent[size_t(p)]->SeriesValues(0).size(), 256);
            QCOMPARE(float(Panel().pegoCurrent[size_t(p)]->SeriesValues(1)[10]), data[256 + 10]);
        }
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // How the waveform and harmonic graphs are set up: titles (outputs in DC mode), trace names
    // and colours of the settings, light on black and dark on white, time labels of 10.4 us a
    // sample, fixed scales (from 0 in DC mode) or automatic ones.
    void graphSetup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<int>("scale");    // voltage, current and harmonic scale mode
        QTest::newRow("single-phase, automatic") << "single" << false << 0;
        QTest::newRow("split-phase, fixed") << "split" << false << 2;
        QTest::newRow("three-phase, fixed") << "three" << false << 2;
        QTest::newRow("DC, fixed") << "single" << true << 2;
        QTest::newRow("DC, automatic") << "three" << true << 0;
    }
    void graphSetup()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dc);
        QFETCH(int, scale);
        UseSourceKind(kind, dc);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition.Period = 10.4f;
        gWaveAcquisition.Offset = 0;
        const auto restore = qScopeGuard([wave = gWaveGraphSettings, harm = gHarmGraphSettings] {
            gWaveGraphSettings = wave;
            gHarmGraphSettings = harm;
        });
        WaveGraphSettingsRec &w = gWaveGraphSettings;
        HarmGraphSettingsRec &h = gHarmGraphSettings;
        w.Color[0] = 14;
        w.Color[1] = 10;
        w.YScale[0] = w.YScale[1] = scale;
        w.YMaximum[0] = 425;
        w.YMaximum[1] = 20;
        h.Color[0] = 9;
        h.Color[1] = 12;
        h.YScale[0] = scale;
        h.YMaximum[0] = 3;
        Open();
        MsgBoxSeam::shown().clear();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        // The simulated record of phase A: one block spans 1.06496 periods of 400 Hz; the current
        // at its limit leads by 45 degrees; a DC output gives its levels.
        const std::vector<float> &record = Panel().PhaseWaveformData[0];
        for (int i : {0, 37, 128, 255}) {
            const double x = 2 * M_PI * 1.06496 * i / 255;
            const double volts = dc ? 28 : 115 * M_SQRT2 * std::sin(x);
            const double amps = dc ? 10 : 10 * M_SQRT2 * std::sin(x + M_PI / 4);
            QVERIFY2(std::abs(record[size_t(i)] - volts) < 1e-3, qPrintable(QString::number(i)));
            QVERIFY2(std::abs(record[size_t(256 + i)] - amps) < 1e-3, qPrintable(QString::number(i)));
        }

        const QStringList times{"0.0", "0.2", "0.5", "0.7", "1.0", "1.2", "1.5", "1.7", "2.0", "2.2", "2.5"};
        for (int p = 0; p < 3; ++p) {
            GraphControl &wave = *Panel().pegoCurrent[size_t(p)];
            QCOMPARE(wave.MainTitle(), (dc ? QStringLiteral("Output %1").arg(p + 1) : QStringLiteral("Phase ") + QChar('A' + p)));
            QCOMPARE(wave.SubTitle(), QString());
            QCOMPARE(wave.BackgroundColour(), QColor(Qt::black));
            QCOMPARE(wave.ForegroundColour(), QColor(Qt::white));
            QCOMPARE(wave.SeriesName(0), QStringLiteral("Voltage"));
            QCOMPARE(wave.SeriesName(1), QStringLiteral("Current"));
            QCOMPARE(wave.SeriesPaletteColour(0), 14);
            QCOMPARE(wave.SeriesPaletteColour(1), 10);
            QCOMPARE(wave.YAxisLabel(GraphControl::LeftAxis), QStringLiteral("Voltage"));
            QCOMPARE(wave.YAxisLabel(GraphControl::RightAxis), QStringLiteral("Current"));
            QVERIFY(wave.RightAxisShown());
            const auto labels = wave.XTextLabels();
            QCOMPARE(labels.size(), 11);
            for (int k = 0; k < 11; ++k) {
                QCOMPARE(labels[k].first, double(24 * k));
                QCOMPARE(labels[k].second, FormatLocaleNumber(times[k].toDouble(), "##0.0") + " ms");
            }
            QCOMPARE(wave.YRangeFixed(GraphControl::LeftAxis), scale != 0);
            QCOMPARE(wave.YRangeFixed(GraphControl::RightAxis), scale != 0);
            if (scale != 0) {
                QCOMPARE(wave.YRange(GraphControl::LeftAxis).lower, dc ? 0.0 : -425.0);
                QCOMPARE(wave.YRange(GraphControl::LeftAxis).upper, 425.0);
                QCOMPARE(wave.YRange(GraphControl::RightAxis).lower, dc ? 0.0 : -20.0);
                QCOMPARE(wave.YRange(GraphControl::RightAxis).upper, 20.0);
            }

            // The harmonic graph keeps its phase title in DC mode.
            GraphControl &bars = *Panel().pegoSpectrum[size_t(p)];
            QCOMPARE(bars.MainTitle(), QStringLiteral("Phase ") + QChar('A' + p));
            QCOMPARE(bars.BackgroundColour(), QColor(Qt::white));
            QCOMPARE(bars.ForegroundColour(), QColor(Qt::black));
            QCOMPARE(bars.SeriesName(0), QStringLiteral("Odd Harmonics"));
            QCOMPARE(bars.SeriesName(1), QStringLiteral("Even Harmonics"));
            QCOMPARE(bars.SeriesPaletteColour(0), 9);
            QCOMPARE(bars.SeriesPaletteColour(1), 12);
            QCOMPARE(bars.YAxisLabel(GraphControl::LeftAxis), QStringLiteral("Amplitude"));
            const auto points = bars.XTextLabels();
            QCOMPARE(points.size(), 20);
            QCOMPARE(points[0].second, QStringLiteral("Fund"));
            QCOMPARE(points[1].second, QStringLiteral("3"));
            QCOMPARE(points[19].second, QStringLiteral("39"));
            QCOMPARE(bars.YRangeFixed(GraphControl::LeftAxis), scale != 0);
            if (scale != 0) {
                QCOMPARE(bars.YRange(GraphControl::LeftAxis).lower, 0.0);
                QCOMPARE(bars.YRange(GraphControl::LeftAxis).upper, 3.0);
            }
        }
    }

    // The pages and phase choices as the engineer switches them, and Settings redrawing the
    // graphs of the phases in use from the measured data when its dialog closes.
    void displaysAndSettings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dc");
        QTest::newRow("single-phase") << "single" << false;
        QTest::newRow("split-phase") << "split" << false;
        QTest::newRow("three-phase") << "three" << false;
        QTest::newRow("DC, three outputs") << "three" << true;
    }
    void displaysAndSettings()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dc);
        UseSourceKind(kind, dc);
        gOptions[OPT_ADV] = 1;
        gWaveAcquisition.Period = 10.4f;
        const bool multi = kind != "single";
        Open();
        MsgBoxSeam::shown().clear();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QTextEdit *observations = Child<QTextEdit>(form, "txtObservations");
        QTabBar *tabs = Panel().tabLoadMeas;
        QVERIFY(observations->isVisible());
        QVERIFY(!Panel().cmdDispSettings->isEnabled());

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(Panel().fraMeas[1]->isVisible() && !Panel().fraMeas[0]->isVisible());
        QVERIFY(!observations->isVisible());
        QVERIFY(Panel().cmdDispSettings->isEnabled());
        QCOMPARE(Panel().fraDispWave->isVisible(), multi);
        QVERIFY(Panel().pegoCurrent[0]->isVisible());
        if (multi) {
            QTest::mouseClick(Panel().optPhsWave[1], Qt::LeftButton);
            QVERIFY(Panel().pegoCurrent[1]->isVisible() && !Panel().pegoCurrent[0]->isVisible());
        }
        for (int p = 1; p < 3; ++p)
            QCOMPARE(Panel().pegoCurrent[size_t(p)]->isVisible(), multi && p == 1);

        // The harmonic pages are empty in DC mode; else the harmonic page shows the phase chosen
        // there (A), whatever the waveform page shows.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QVERIFY(Panel().cmdDispSettings->isEnabled());
        QCOMPARE(Panel().fraMeas[2]->isVisible(), !dc);
        QVERIFY(!Panel().fraMeas[1]->isVisible());
        if (!dc)
            QVERIFY(Panel().pegoSpectrum[0]->isVisible() && !Panel().pegoSpectrum[1]->isVisible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        QCOMPARE(Panel().fraMeas[3]->isVisible(), !dc);
        QVERIFY(!Panel().cmdDispSettings->isEnabled());
        QVERIFY(!observations->isVisible());

        // Settings on "Waveforms": the graphs of the phases in use show the stored records again.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        for (GraphControl *g : Panel().pegoCurrent)
            g->SetSeriesData(0, std::vector<float>(10, 0.0f));
        QStringList shown;
        const auto close = [&shown](QWidget *w) {
            shown << w->objectName();
            w->close();
        };
        WhenModal(QStringLiteral("frmMeasGraphSetup"), close);
        QTest::mouseClick(Panel().cmdDispSettings, Qt::LeftButton);
        for (int p = 0; p < 3; ++p) {
            const QVector<double> volts = Panel().pegoCurrent[size_t(p)]->SeriesValues(0);
            const bool redrawn = p == 0 || multi;
            QCOMPARE(volts.size(), redrawn ? 256 : 0);
            if (redrawn)
                QCOMPARE(float(volts[100]), Panel().PhaseWaveformData[size_t(p)][100]);
        }
        // Settings on "Curr Graph": the harmonic graphs of the phases in use drawn again.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        for (GraphControl *g : Panel().pegoSpectrum)
            g->SetSeriesData(0, std::vector<float>(10, 0.0f));
        WhenModal(QStringLiteral("frmSetup"), close);
        QTest::mouseClick(Panel().cmdDispSettings, Qt::LeftButton);
        QCOMPARE(shown, (QStringList{"frmMeasGraphSetup", "frmSetup"}));
        for (int p = 0; p < 3; ++p)
            QCOMPARE(Panel().pegoSpectrum[size_t(p)]->SeriesValues(0).size(), p == 0 || multi ? 20 : 10);
    }

    // A template without most bookmarks: each failure asks; No keeps what was written.
    void templateLackingBookmarks()
    {
        const ReplacedTemplate replaced(ProgramFile("Reports/B787_AC115_Template.docx"), reports->path(),
                                        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Bk102\"/><w:bookmarkEnd w:id=\"1\"/></w:p>");
        QVERIFY(replaced.ok());
        gReportFormat = 2;
        gReportAutoName = 1;
        Open();
        Tab(1);
        ClickControl(form, "cmdStart");
        MsgBoxSeam::answers().enqueue(vbYes);
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickControl(form, "cmdPrint");
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith("Error in function Print_B787T_Word of module frmB787_Tables.\r\n"));
        QVERIFY(MsgBoxSeam::shown()[0].prompt.endsWith("\r\nDo you wish to continue?"));
        DocxReader doc;
        OpenReport(doc, "B787_AC115-");
        // After Yes the next text went where the title ended.
        QVERIFY(doc.bookmarkText("Bk102").startsWith("Boeing B787B3-0147 Test Report"));
    }
};

QTEST_MAIN(TestB787Eut)
#include "tst_b787_eut.moc"
