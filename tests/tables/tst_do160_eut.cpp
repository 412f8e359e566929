// The EUT measurement page and the document report of the DO-160 test-table window, used as the
// engineer uses them: acquisitions against emulated single-, split- and three-phase sources (and
// a DC output in simulation), the waveform capture with and without the advanced-features option,
// the voltage and current harmonics with the limits revised by the voltage distortion, the
// measurement file written and read back, the pages and phase selectors, the loop over the power
// group's test frequencies with its abort, a source that drops the link, and the report opened
// after it was written.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "EutWindowFixture.h"
#include "ReportPages.h"
#include "ReportTables.h"
#include "TableTestSource.h"
#include "firmware_tests/EutFile.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/ReportError.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/DocxReader.h"
#include "support/GridTest.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"
#include "tables/StepList.h"
#include "tables/do160/Do160TablesWindow.h"

namespace {

const QString kLibrary = QStringLiteral("DO160_RevG");

using tabletest::Fields;
using tabletest::ProgramFile;
using tabletest::ReplacedTemplate;
using tabletest::VerifyHarmonicQueries;
using tabletest::WriteFile;
using tabletest::Pictures;
using tabletest::PhaseGraphs;

// The fixture library, a wide-frequency group's table and distortion limits told apart by mode:
// single-phase THD 6.5, three-phase 8.5, DC none; harmonic 3 is allowed 5 %.
void InstallLibrary()
{
    tabletest::InstallLibrary(kLibrary);
    if (QTest::currentTestFailed())
        return;
    QFile::copy(ProgramFile(kLibrary + "/DO160_Structure_ANF115.ini"),
                ProgramFile(kLibrary + "/DO160_Structure_AWF115.ini"));
    WriteFile(ProgramFile(kLibrary + "/DO160_Distortion_Limits.ini"),
              "[PHASES_1]\r\nIthd=6.5\r\n[TABLE_1]\r\nIHarmLimit_1=100\r\nIHarmLimit_3=5\r\n"
              "[PHASES_3]\r\nIthd=8.5\r\n[TABLE_3]\r\nIHarmLimit_1=100\r\nIHarmLimit_3=5\r\nIHarmLimit_41=9\r\n"
              "[TABLE_0]\r\nIHarmLimit_3=1\r\n");
}

void UseSource(const QString &kind, bool dc = false)
{
    tabletest::UseSource(kind != "single", dc);
    if (kind == "split")
        gSourceLimits.PhaseCAngle = 180;
    gOptions[OPT_ADV] = 1;
    gWaveAcquisition = {};
}

} // namespace

class TestDo160Eut : public QObject, public tabletest::EutWindowFixture<Do160TablesWindow> {
    Q_OBJECT

public:
    TestDo160Eut() : EutWindowFixture("DO160") {}

private:
    // An emulated 115 V, 400 Hz source over the LAN with a 23 ohm load (5 A a phase) and 8 % of
    // the 3rd and 2 % of the 5th harmonic in voltage and current.
    void Connect(const QString &kind, bool advanced = true, const QStringList &more = {})
    {
        StartLoadedSource(advanced ? "ADV,DO160" : "DO160", kind, tabletest::kHarmonics + more);
    }
    void ChooseGroup(int group)
    {
        Tab(0);
        QTest::mouseClick(Group(group), Qt::LeftButton);
    }

private slots:
    void init()
    {
        StartTest();
        gReportAutoName = 1;
        UseSource("single");
        InstallLibrary();
    }

    void cleanup()
    {
        EndTest();
        QDir(ProgramFile(kLibrary)).removeRecursively();
    }

    // -----------------------------------------------------------------------------------------
    // Acquisition on the emulated source, displays, file and read-back
    // -----------------------------------------------------------------------------------------

    void acquireOnSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("single-phase") << "single";
        QTest::newRow("split-phase") << "split";
        QTest::newRow("three-phase") << "three";
    }
    void acquireOnSource()
    {
        QFETCH(QString, kind);
        const bool multi = kind != "single";
        UseSource(kind);
        Connect(kind);
        Open();
        Tab(2);
        // The mode's limits: PHASES_1 / TABLE_1 single-phase, PHASES_3 / TABLE_3 otherwise.
        QCOMPARE(Text("txtCDistLimit"), multi ? QStringLiteral("8.5") : QStringLiteral("6.5"));
        ClearTraffic();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        // On the wire: the frequency, one armed capture, both spectra of each phase, coupled again.
        const QStringList sent = Traffic();
        QCOMPARE(sent.first(), QStringLiteral("freq?"));
        QCOMPARE(sent.count("init:seq3"), 1);
        QVERIFY(sent.indexOf("trig:sync:sour phase") < sent.indexOf("init:seq3"));
        const int phases = multi ? 3 : 1;
        VerifyHarmonicQueries(sent, phases);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sent.count("fetc:volt:harm:thd?"), phases);
        QCOMPARE(sent.last(), QStringLiteral("inst:coup all"));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        QCOMPARE(form->State().MeasAcquired[2], 1);
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());

        QCOMPARE(Text("txtFreqMeas"), QStringLiteral("400.0"));
        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 115.0f);
        // The readings' captions of an AC output.
        QCOMPARE(Label("lblCurrRMS"), QStringLiteral("Curr RMS (A):"));
        QCOMPARE(Label("lblUnBal"), QStringLiteral("Total VA        "));
        // No power-factor limit and no unbalance verdict in this standard.
        for (const char *name : {"txtPFLeadLimit", "txtPFLagLimit", "txtPFResult"})
            QCOMPARE(Text(name), QStringLiteral("n/a"));
        if (multi) {
            QCOMPARE(Text("txtPowerLev_3"), QStringLiteral("-- %"));
            float sum = 0;
            for (int p = 0; p < 3; ++p)
                sum += ParseSingle(Text(QStringLiteral("txtPowerLev_%1").arg(p)));
            QCOMPARE(Text("txtVATotal"), FormatLocaleNumber(sum, QStringLiteral("####0.0")));
        }

        // The harmonic grid: seven columns, 40 rows; the 3rd harmonic (8 %) passes its 5 %
        // limit revised by the 8 % of voltage distortion; no bandwidth limit at 400 Hz.
        for (int p = 0; p < phases; ++p) {
            SpreadGrid &grid = *Panel().grdSpectrum[size_t(p)];
            QCOMPARE(grid.MaxCols(), 7);
            QCOMPARE(grid.MaxRows(), 40);
            QCOMPARE(grid.Text(6, 0), QStringLiteral("Revised Lim [D]"));
            QCOMPARE(grid.Text(3, 3), FormatLocaleNumber(8.0, QStringLiteral("#0.00")));
            QCOMPARE(grid.Text(5, 3), FormatLocaleNumber(8.0, QStringLiteral("#0.00")));
            QCOMPARE(grid.Text(6, 3), FormatLocaleNumber(15.0, QStringLiteral("#0.00")));
            QCOMPARE(grid.Text(7, 3), QStringLiteral("Pass"));
            QCOMPARE(grid.Text(6, 5), FormatLocaleNumber(2.5, QStringLiteral("#0.00")));
            QCOMPARE(grid.Text(7, 5), QStringLiteral("Pass"));
            QCOMPARE(grid.Text(7, 7), QStringLiteral(" "));
            QVERIFY(grid.Text(2, 40) != "BWL");
        }

        // The file: 26 lines, seven texts a phase, six spectrum blocks of 41 values.
        QFile file(MeasPath("400_Hz"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 27);   // the last CR LF ends line 26
        QCOMPARE(Fields(lines[3].trimmed()).size(), 7);
        QCOMPARE(lines[9].count(',') + 1, kEutWaveValues);
        const char *const titles[6] = {"Phase A Current Spectrum Data", "Phase A Voltage Spectrum Data",
                                       "Phase B Current Spectrum Data", "Phase B Voltage Spectrum Data",
                                       "Phase C Current Spectrum Data", "Phase C Voltage Spectrum Data"};
        for (int b = 0; b < 6; ++b) {
            QCOMPARE(Fields(lines[14 + 2 * b].trimmed()), QStringList{titles[b]});
            QCOMPARE(lines[15 + 2 * b].count(',') + 1, 41);
        }

        // Read back: texts and both spectra return, and the grid is drawn from them.
        const QString volts = Text("txtVoltRMS_0");
        const float v3 = Panel().PhaseVoltageSpectrum[0][3];
        Child<QLineEdit>(form, "txtVoltRMS_0")->setText("0");
        Panel().PhaseVoltageSpectrum[0].fill(0);
        Panel().PhaseCurrentSpectrum[0].fill(0);
        Panel().grdSpectrum[0]->SetText(6, 3, "");
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtVoltRMS_0"), volts);
        QCOMPARE(Panel().PhaseVoltageSpectrum[0][3], v3);
        QCOMPARE(Panel().grdSpectrum[0]->Text(6, 3), FormatLocaleNumber(15.0, QStringLiteral("#0.00")));
    }

    // The capture needs the advanced-features option: without it no record, no spectra, and the
    // voltage is a new measurement.
    void withoutAdvancedOption()
    {
        UseSource("single");
        gOptions[OPT_ADV] = 0;
        Connect("single", false);
        Open();
        // The engine's list reset at load sends a shape list, which a source without the option
        // refuses; that is shown then and is not this page's concern.
        MsgBoxSeam::reset();
        Tab(2);
        QVERIFY(!Panel().tabLoadMeas->isVisible());
        QVERIFY(!Child<QLineEdit>(form, "txtVoltDistortion_0")->isVisible());
        ClearTraffic();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        const QStringList sent = Traffic();
        for (const QString &m : sent)
            QVERIFY2(!m.contains("init:seq3") && !m.contains("fetc:arr") && !m.contains("harm"), qPrintable(m));
        QVERIFY(sent.contains("meas:volt:ac?"));
        QVERIFY(!sent.contains("fetc:volt:ac?"));
        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 115.0f);
        QVERIFY(QFile::exists(MeasPath("400_Hz")));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // The pages and phase selectors as the engineer switches them.
    void displaysSwitch()
    {
        UseSource("three");
        Open();
        Tab(2);
        QTabBar *tabs = Panel().tabLoadMeas;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        QVERIFY(Panel().fraMeas[3]->isVisible() && !Panel().fraMeas[0]->isVisible());
        QVERIFY(!Panel().cmdDispSettings->isEnabled());
        QVERIFY(!Child<QTextEdit>(form, "txtObservations")->isVisible());
        QTest::mouseClick(Panel().optPhsTable[1], Qt::LeftButton);
        QVERIFY(Panel().grdSpectrum[1]->isVisible() && !Panel().grdSpectrum[0]->isVisible());

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(Panel().cmdDispSettings->isEnabled());
        QTest::mouseClick(Panel().optPhsWave[1], Qt::LeftButton);
        QVERIFY(Panel().pegoCurrent[1]->isVisible() && !Panel().pegoCurrent[0]->isVisible());
        // Another page and back: phase B is still shown.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(Panel().pegoCurrent[1]->isVisible() && !Panel().pegoCurrent[0]->isVisible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QVERIFY(!Panel().cmdDispSettings->isEnabled());
        QVERIFY(Child<QTextEdit>(form, "txtObservations")->isVisible());
        // The spectrum graphs hold the odd and even harmonics up to the 40th.
        QCOMPARE(Panel().pegoSpectrum[0]->SeriesValues(0).size(), 20);
    }

    // Settings on a single-phase source: the graphs set up again, data only for phase A.
    void settingsRedraw()
    {
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QTabBar *tabs = Panel().tabLoadMeas;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        Panel().pegoCurrent[0]->SetSeriesData(0, std::vector<float>(10, 0.0f));
        Panel().pegoCurrent[1]->SetSeriesData(0, std::vector<float>(10, 0.0f));
        QStringList shown;
        const auto close = [&](QWidget *w) {
            shown << w->objectName();
            w->close();
        };
        WhenModal(QStringLiteral("frmMeasGraphSetup"), close);
        QTest::mouseClick(Panel().cmdDispSettings, Qt::LeftButton);
        const int points = Panel().pegoCurrent[0]->SeriesValues(0).size();
        QVERIFY(points >= 256 && points % 256 == 0);
        QCOMPARE(Panel().pegoCurrent[1]->SeriesValues(0).size(), 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        WhenModal(QStringLiteral("frmSetup"), close);
        QTest::mouseClick(Panel().cmdDispSettings, Qt::LeftButton);
        QCOMPARE(shown, (QStringList{"frmMeasGraphSetup", "frmSetup"}));
        QCOMPARE(Panel().pegoSpectrum[0]->SeriesValues(0)[1], double(Panel().PhaseCurrentSpectrum[0][3]));
    }

    void dcOutputInSimulation()
    {
        UseSource("single", true);
        Open();
        MsgBoxSeam::shown().clear();   // the load's note on the DC group
        Tab(2);
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("0.0"));   // no PHASES_0 section
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(Text("txtFreqMeas"), QStringLiteral("DC"));
        QCOMPARE(ParseSingle(Text("txtVoltRMS_0")), 28.0f);
        QCOMPARE(Text("txtCDistResult"), QStringLiteral("Pass"));
        QVERIFY(QFile::exists(MeasPath("DC")));
        QCOMPARE(form->State().MeasAcquired[0], 1);
        // One block a trace in DC, the DC voltage throughout.
        QCOMPARE(Panel().pegoCurrent[0]->SeriesValues(0).size(), 256);
        QCOMPARE(Panel().PhaseWaveformData[0][0], 28.0f);
        Panel().tabLoadMeas->setCurrentIndex(2);
        QVERIFY(!Panel().fraMeas[2]->isVisible());
    }

    // -----------------------------------------------------------------------------------------
    // Harmonic grid and limits
    // -----------------------------------------------------------------------------------------

    void spectrumGridRules_data()
    {
        QTest::addColumn<float>("frequency");
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<int>("firstBwl");   // 0: none
        QTest::newRow("400 Hz three-phase") << 400.0f << true << 0;
        QTest::newRow("800 Hz three-phase") << 800.0f << true << 21;
        QTest::newRow("800 Hz single-phase") << 800.0f << false << 0;
        QTest::newRow("0 Hz counts as 400 Hz") << 0.0f << true << 0;
    }
    void spectrumGridRules()
    {
        QFETCH(float, frequency);
        QFETCH(bool, threePhase);
        QFETCH(int, firstBwl);
        UseSource(threePhase ? "three" : "single");
        Open();
        gSteadyState.Frequency = frequency;
        HarmonicValues currents{}, voltages{};
        currents[1] = 10;
        voltages[1] = 100;
        currents[2] = 0.3f;    // 3 %, limit 0, voltage 2 %: revised 2.50, fails
        voltages[2] = 2;
        currents[4] = 0.1f;    // limit 0, no voltage: not judged
        currents[6] = 0.2f;    // 2 %, limit 0, voltage 2 %: passes
        voltages[6] = 2;
        SpreadGrid &grid = *Panel().grdSpectrum[0];
        for (int r = 1; r <= 40; ++r)
            grid.SetText(4, r, FormatLocaleNumber(0, QStringLiteral("##0.00")));
        grid.SetText(4, 30, FormatLocaleNumber(7, QStringLiteral("##0.00")));
        Panel().Display_Spectrum_Grid(grid, currents, voltages);
        QCOMPARE(gSteadyState.Frequency, frequency < 16 ? 400.0f : frequency);
        QCOMPARE(grid.Text(1, 2), FormatLocaleNumber(2 * gSteadyState.Frequency, QStringLiteral("##0.0")));
        QCOMPARE(grid.Text(6, 2), FormatLocaleNumber(2.5, QStringLiteral("#0.00")));
        QCOMPARE(grid.Text(7, 2), QStringLiteral("Fail"));
        QCOMPARE(grid.Text(7, 4), QStringLiteral(" "));
        QCOMPARE(grid.Text(7, 6), QStringLiteral("Pass"));
        for (int r = 1; r <= 40; ++r) {
            const bool bwl = firstBwl > 0 && r >= firstBwl;
            QCOMPARE(grid.Text(2, r) == "BWL", bwl);
            if (bwl) {
                QCOMPARE(grid.Text(3, r), QString());
                QCOMPARE(grid.Text(6, r), QString());
                QCOMPARE(grid.Text(7, r), QStringLiteral(" "));
            }
        }
        // The limit stays beside a "BWL" row.
        QCOMPARE(grid.Text(4, 30), FormatLocaleNumber(7, QStringLiteral("##0.00")));
    }

    void limitsSections()
    {
        // Only the harmonic section of three-phase AC: no THD limit, so no THD verdict.
        WriteFile(ProgramFile(kLibrary + "/DO160_Distortion_Limits.ini"),
                  "[TABLE_3]\r\nIHarmLimit_3=5\r\nIHarmLimit_40=3\r\nIHarmLimit_41=9\r\n");
        UseSource("three");
        Open();
        Tab(2);
        QCOMPARE(Text("txtCDistLimit"), QStringLiteral("0.0"));
        QCOMPARE(Panel().grdSpectrum[2]->Text(4, 3), FormatLocaleNumber(5, QStringLiteral("##0.00")));
        QCOMPARE(Panel().grdSpectrum[2]->Text(4, 40), FormatLocaleNumber(3, QStringLiteral("##0.00")));
        QCOMPARE(Panel().grdSpectrum[2]->MaxRows(), 40);   // the 41st is never read
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QCOMPARE(Text("txtCDistResult"), QStringLiteral("Pass"));
    }

    void damagedFile()
    {
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        const float first = Panel().PhaseCurrentSpectrum[0][1];
        // Cut inside the phase A voltage spectrum.
        QFile file(MeasPath("400_Hz"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        lines[16] = lines[16].left(lines[16].indexOf(',', 20));
        WriteFile(MeasPath("400_Hz"), lines.mid(0, 17).join('\n'));
        Panel().PhaseCurrentSpectrum[0].fill(0);
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().startsWith("Error Reading Harmonic data from disk\r\n"),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(MsgBoxSeam::lastPrompt().size() > int(strlen("Error Reading Harmonic data from disk\r\n")));
        QCOMPARE(MsgBoxSeam::shown().last().style & vbExclamation, int(vbExclamation));
        // What came before the cut is shown.
        QCOMPARE(Panel().PhaseCurrentSpectrum[0][1], first);
        // A missing file.
        MsgBoxSeam::reset();
        QVERIFY(QFile::remove(MeasPath("400_Hz")));
        QTest::mouseClick(Panel().cmdFileRead, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File MeasData_DO160_400_Hz.txt not found.\r\n"
                                                          "Run test or acquire measurement data\r\n"
                                                          "before attempting to load file.\r\nOperation aborted."));
    }

    void acquisitionFailureMessage()
    {
        gReportFolder = reports->path() + "/gone";
        Open();
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 "Path not found: " + gReportFolder + "\r\nError occurred in module AcquireMeasData.");
        QCOMPARE(form->State().MeasAcquired[2], 0);
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());
    }

    // -----------------------------------------------------------------------------------------
    // All frequencies of a power group, and a dropped link
    // -----------------------------------------------------------------------------------------

    // A DC output over the link: the readings of a DC output, the power asked as "fetc:pow:ac?"
    // as this window's acquisition asks it, no power factor or distortion, and the readings'
    // captions of a DC output.
    void dcAcquisitionOnSource()
    {
        UseSource("single", true);
        QStringList sent;
        AcquireOnLoadedSource("ADV,DO160", true, sent);
        if (QTest::currentTestFailed())
            return;
        VerifyDcAcquisition(sent, {"fetc:volt:dc?", "fetc:curr:dc?", "fetc:pow:ac?", "fetc:curr:ampl:max?"});
        VerifyDcCaptions();
    }

    void acquireAtAllFrequencies_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QStringList>("frequencies");   // the frequency commands, in order
        QStringList narrow{"freq 360.0"}, wide{"freq 360.0"};
        for (int f = 400; f <= 700; f += 50)
            narrow << QStringLiteral("freq %1.0").arg(f);
        for (int f = 400; f <= 800; f += 50)
            wide << QStringLiteral("freq %1.0").arg(f);
        QTest::newRow("A(NF): 360 to 700 Hz") << 2 << false << narrow + QStringList{"freq 450.0"};
        QTest::newRow("A(WF): 360 to 800 Hz") << 4 << false << wide + QStringList{"freq 450.0"};
        QTest::newRow("A(NF), aborted in the first settle") << 2 << true << QStringList{"freq 360.0", "freq 450.0"};
        QTest::newRow("A(CF): the selected frequency once") << 0 << false << QStringList{"freq 400.0"};
    }
    void acquireAtAllFrequencies()
    {
        QFETCH(int, group);
        QFETCH(bool, abort);
        QFETCH(QStringList, frequencies);
        UseSource("single");
        Connect("single");
        Open();
        ChooseGroup(group);
        if (group != 0)
            Freqs()->setCurrentIndex(3);   // 450 Hz
        Tab(2);
        ClearTraffic();
        const QStringList sent = AcquireAll(abort);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(sent, frequencies);
        QCOMPARE(Status(), QStringLiteral("Data acquisition completed."));
        QVERIFY(AcquisitionIdle());
        const int files = frequencies.size() - (group == 0 ? 0 : 1);
        QCOMPARE(QDir(reports->path()).entryList({"MeasData_DO160_*.txt"}).size(), files);
        if (group == 4)
            QVERIFY(QFile::exists(MeasPath("800_Hz")));
        if (group == 2 && !abort) {
            QVERIFY(QFile::exists(MeasPath("700_Hz")));
            QVERIFY(!QFile::exists(MeasPath("750_Hz")));
        }
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void linkDropsDuringAcquisition()
    {
        UseSource("three");
        Connect("three");
        Open();
        Tab(2);
        // The link closes when phase B's harmonics are asked for.
        QVERIFY(emu->setFault("tcp", "close", 0, 1, "inst:nsel 2;:fetc:arr:curr:harm?"));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        // The acquisition ends and says why; nothing is stored, the window stays usable.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().startsWith("The connection to the AC source was lost ("),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith("\r\nError occurred in module AcquireMeasData."));
        QVERIFY(!QFile::exists(MeasPath("400_Hz")));
        QCOMPARE(form->State().MeasAcquired[2], 0);
        QVERIFY(Panel().cmdUpdateMeas->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdAutoAcquire")->isEnabled());
        QVERIFY(!Panel().Acquiring());
        QVERIFY(form->isVisible());
    }

    // -----------------------------------------------------------------------------------------
    // The document report
    // -----------------------------------------------------------------------------------------

    void reportRecord()
    {
        Connect("single", true, {"--set", "transient.scale=1"});
        Open();
        QCOMPARE(form->Report().Result, QStringLiteral("No Test Selected"));
        QCOMPARE(form->Report().EndTime, form->Report().StartTime);
        QCOMPARE(form->Report().Title, QStringLiteral("RTCA/DO160 Test Report"));
        // Abort during a 30 s step: "User Abort".
        ClickTestRow(1);
        Tab(1);
        Child<SpreadGrid>(form, "grdSettings")->SetText(12, 1, "30");
        QTimer::singleShot(300, form, [this] { ClickWindowMenuEntry(form.data(), "mnuRAbort"); });
        ClickControl(form, "cmdStart");
        QTRY_VERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(Status(), QStringLiteral("User aborted."));
        QCOMPARE(form->Report().Result, QStringLiteral("User Abort"));
    }

    // A run whose automatic acquisition meets a link that is gone and cannot be made again.
    void acquisitionOverLostLink()
    {
        Connect("single");
        Open();
        ClickTestRow(1);
        Tab(1);
        CloseRelay();
        VerifyAcquisitionOverLostLink(form->Report());
    }

    void wordReportAfterRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("single-phase") << "single";
        QTest::newRow("three-phase") << "three";
    }
    void wordReportAfterRun()
    {
        QFETCH(QString, kind);
        const bool multi = kind != "single";
        UseSource(kind);
        Connect(kind);
        gReportFormat = 2;
        gReportHeaders = {QStringLiteral("Header one"), QStringLiteral("Header two")};
        Open();
        ClickTestRow(1);
        Child<QLineEdit>(form, "txtTestedBy")->setText("J. Doe");
        Child<QTextEdit>(form, "txtObservations")->setPlainText("All quiet.");
        QTest::keyClicks(Child<QLineEdit>(form, "txtInput"), "115 V, 3 A");
        Tab(1);
        RunAndPrint();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(ReportPath("DO160_ACF-")));

        DocxReader doc;
        OpenReport(doc, "DO160_ACF-");
        QVERIFY(doc.pageOneHeaderText().contains("Header two"));
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("RTCA/DO160 Test Report"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(115.0, QStringLiteral("##0.0")) + " V AC");
        QCOMPARE(doc.bookmarkText("Bk106"), FormatLocaleNumber(400.0, QStringLiteral("##0.0")) + " Hz");
        QCOMPARE(doc.bookmarkText("Bk109"), QStringLiteral("J. Doe"));
        QCOMPARE(doc.bookmarkText("Bk108"), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText("Bk114"), multi ? QStringLiteral("Three phase mode") : QStringLiteral("Phase A"));
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("Rev G, A(CF) 115V"));
        QCOMPARE(doc.bookmarkText("Bk511"), kLibrary);
        QCOMPARE(doc.bookmarkText("Bk513"), QStringLiteral("SEQ_CF1.ini"));
        QCOMPARE(doc.bookmarkText("bkInput"), QStringLiteral("115 V, 3 A"));
        QVERIFY(!doc.bookmarkText("Bk113").isEmpty());

        // The test table, and the step grid without its Trig column (15): its bookmark holds
        // the next column's cells, the one after it stays empty, the last column is left out.
        auto *tests = Child<SpreadGrid>(form, "grdTestNumbers");
        auto *steps = Child<SpreadGrid>(form, "grdSettings");
        QCOMPARE(form->State().TrigColumn, 15);
        QCOMPARE(doc.bookmarkText("Ts0103"), tests->Text(3, 1));
        QCOMPARE(doc.bookmarkText("S0203"), steps->Text(3, 2));
        QCOMPARE(doc.bookmarkText("S0115"), steps->Text(16, 1));
        QCOMPARE(doc.bookmarkText("S0116"), QString());
        QCOMPARE(doc.bookmarkText("S0117"), steps->Text(17, 1));
        QCOMPARE(doc.bookmarkText("S0119"), QString());

        // Both as tables with their headings, one row per row of the files that holds data,
        // units in the step grid's headings, the file's name on the test-file line.
        const DocxReader::Table table = tabletest::ReportTableStartingWith(doc, {"Section", "Para", "Title", "Sequence"});
        QCOMPARE(table, (DocxReader::Table{{"Section", "Para", "Title", "Sequence"},
                                           {"16.5.1.1", "", "Normal voltage surge", "SEQ_CF1"},
                                           {"16.5.1.2", "", "Not programmed", ""}}));
        const DocxReader::Table sequence = tabletest::ReportTableStartingWith(doc, {"Step", "Freq (Hz)"});
        QCOMPARE(sequence.size(), 4);
        QCOMPARE(sequence[0].mid(0, 5), (QStringList{"Step", "Freq (Hz)", "F_Slew (Hz/s)", "Volt_A (V)", "VA_Slew (V/s)"}));
        QVERIFY(sequence[0].contains("Dwell (s)"));
        QCOMPARE(sequence[0].last(), QStringLiteral("Comment"));
        QCOMPARE(sequence[2].mid(0, 4), (QStringList{"2", "400.0", "max", "130.0"}));
        QCOMPARE(sequence[3].first(), QStringLiteral("3"));
        QCOMPARE(sequence[3].last(), QStringLiteral("Recover"));
        tabletest::VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_CF1.ini"));

        // One measurement block (400 Hz) as the panel shows it.
        QCOMPARE(doc.bookmarkText("Bk2m10"), Text("txtFreqMeas"));
        QCOMPARE(doc.bookmarkText("Bk2m20"), Text("txtVoltRMS_0"));
        QCOMPARE(doc.bookmarkText("Bk2m110"), Text("txtVoltDistortion_0"));
        QCOMPARE(doc.bookmarkText("Bk2m22").isEmpty(), !multi);
        QCOMPARE(doc.bookmarkText("Bk2m100"), QStringLiteral("n/a"));
        QCOMPARE(doc.bookmarkText("Bk2m90"), Text("txtCDistLimit"));
        QCOMPARE(doc.bookmarkText("Bk2m92"), Text("txtCDistResult"));
        // The harmonic tables from their second column: current, percentages, limits, verdict.
        QVERIFY(!doc.hasBookmark("Bk4h31p0"));
        QCOMPARE(doc.bookmarkText("Bk4h32p0"), Panel().grdSpectrum[0]->Text(2, 3));
        QCOMPARE(doc.bookmarkText("Bk4h36p0"), Panel().grdSpectrum[0]->Text(6, 3));
        QCOMPARE(doc.bookmarkText("Bk4h37p0"), QStringLiteral("Pass"));
        QCOMPARE(doc.bookmarkText("Bk4h37p2").isEmpty(), !multi);
        QCOMPARE(doc.bookmarkText("Bk510"), QStringLiteral("All quiet."));

        QCOMPARE(Pictures(doc), PhaseGraphs(multi));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));

        // As the customer reads it: the title names the 115 V group the category's template
        // served, the test and its paragraph apart, the frequency as the station writes it.
        QCOMPARE(doc.bookmarkText("BkCategory"), QStringLiteral("A (CF): 115V/400Hz"));
        QCOMPARE(doc.bookmarkText("Bk512"), QStringLiteral("16.5.1.1\tNormal voltage surge"));
        const tabletest::PrintedReport printed = tabletest::PrintReport(ReportPath("DO160_ACF-"), reports->path());
        tabletest::VerifyCustomerReport(doc, printed, true);
        const QString text = tabletest::PrintedText(printed);
        QVERIFY(text.contains("RTCA DO-160, Category A (CF): 115V/400Hz"));
        QVERIFY(!text.contains("230V"));
        QVERIFY(text.contains("Test frequency 400 Hz, measured:"));
        QCOMPARE(text.count("Harmonic currents, phase"), multi ? 3 : 1);
    }

    void wordReportWithoutMeasurements()
    {
        UseSource("single");
        Connect("single");
        gReportFormat = 2;
        Open();
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        QCOMPARE(form->State().MeasAcquired[2], 0);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "DO160_ACF-");
        QCOMPARE(Status(), "Report saved as " + QDir::toNativeSeparators(ReportPath("DO160_ACF-")));
        QCOMPARE(doc.bookmarkText("BkCategory"), QStringLiteral("A (CF): 115V/400Hz"));
        tabletest::VerifyNoPadding(doc, ProgramFile(kLibrary + "/SEQ_CF1.ini"));
        // The summary and test table on the first page, the steps on a landscape page.
        const tabletest::PrintedReport printed = tabletest::PrintReport(ReportPath("DO160_ACF-"), reports->path());
        tabletest::VerifyCustomerReport(doc, printed, false);
        QCOMPARE(printed.pages, 2);
        QVERIFY(printed.pageTexts.value(1).contains("F_Slew"));
    }

    // A narrow-frequency group measured at 650 and 400 Hz: blocks 3 and 2, block 1 skipped;
    // graphs and tables of the selected frequency, reloaded from its file.
    void wordReportOfVariableFrequencyGroup()
    {
        gReportFormat = 2;
        Open();
        ChooseGroup(2);
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        Tab(2);
        for (int i : {7, 2}) {
            Freqs()->setCurrentIndex(i);
            QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        }
        const QString at400 = Text("txtFreqMeas");
        QCOMPARE(at400, FormatLocaleNumber(400.0, QStringLiteral("##0.0")) + " Hz");
        const float h3at400 = Panel().PhaseCurrentSpectrum[0][3];
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "DO160_ANF-");
        QCOMPARE(doc.bookmarkText("Bk3m10"), FormatLocaleNumber(650.0, QStringLiteral("##0.0")) + " Hz");
        QCOMPARE(doc.bookmarkText("Bk2m10"), at400);
        QVERIFY(doc.bookmarkText("Bk1m10").isEmpty());
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("Rev G, A(NF) 115V"));
        // The panel ends on the selected frequency's data again; its table starts at column 1.
        QCOMPARE(Text("txtFreqMeas"), at400);
        QCOMPARE(Panel().PhaseCurrentSpectrum[0][3], h3at400);
        QCOMPARE(doc.bookmarkText("Bk4h31p0"), Panel().grdSpectrum[0]->Text(1, 3));
        QCOMPARE(doc.pictures().size(), 2);
        QCOMPARE(doc.bookmarkText("BkCategory"), QStringLiteral("A (NF): 115V/360-650Hz"));
        // The 360 Hz block, never measured, is left out with its heading.
        QVERIFY(!doc.hasBookmark("Bk1m10"));
        QVERIFY(!doc.bodyText().contains("Test frequency 360 Hz"));
        QVERIFY(doc.bodyText().contains("Test frequency 650 Hz, measured: "));
    }

    // A measured frequency whose file is gone when the report reads it back: the loader says so,
    // and the report leaves the frequency out instead of typing what the panel showed.
    void goneMeasurementFileIsNotMeasured()
    {
        gReportFormat = 2;
        Open();
        ChooseGroup(2);
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        Tab(2);
        for (int i : {7, 2}) {
            Freqs()->setCurrentIndex(i);
            QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        }
        QVERIFY(QFile::remove(MeasPath("650_Hz")));
        ClickControl(form, "cmdPrint");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().startsWith("File MeasData_DO160_650_Hz.txt not found."),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "DO160_ANF-");
        QVERIFY(!doc.hasBookmark("Bk3m10"));
        QVERIFY(!doc.bodyText().contains("Test frequency 650 Hz"));
        QCOMPARE(doc.bookmarkText("Bk2m10"), FormatLocaleNumber(400.0, QStringLiteral("##0.0")) + " Hz");
        QCOMPARE(doc.pictures().size(), 2);
    }

    void wordReportOfDcGroup()
    {
        UseSource("three", true);
        gReportFormat = 2;
        Open();
        MsgBoxSeam::shown().clear();
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        Tab(2);
        QTest::mouseClick(Panel().cmdUpdateMeas, Qt::LeftButton);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        DocxReader doc;
        OpenReport(doc, "DO160_ADC-");
        QCOMPARE(doc.bookmarkText("Bk104"), QStringLiteral("DC Voltage test"));
        QCOMPARE(doc.bookmarkText("Bk105"), FormatLocaleNumber(28.0, QStringLiteral("##0.0")) + " V DC");
        QCOMPARE(doc.bookmarkText("Bk106"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("Three outputs"));
        QCOMPARE(doc.bookmarkText("Bk0m10"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk0m22"), Text("txtVoltRMS_2"));
        // Waveforms only: no spectra and no harmonic tables in DC.
        QCOMPARE(Pictures(doc), (QStringList{"Gbkvi0", "Gbkvi1", "Gbkvi2"}));
    }

    // A template lacking bookmarks: the writer asks whether to go on; No keeps what was written.
    void reportStoppedAtMissingBookmark()
    {
        const ReplacedTemplate replaced(ProgramFile("Reports/DO160_ACF_Template.docx"), reports->path(),
                                        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Bk102\"/><w:bookmarkEnd w:id=\"1\"/></w:p>");
        QVERIFY(replaced.ok());
        gReportFormat = 2;
        Open();
        ClickTestRow(1);
        Tab(1);
        ClickControl(form, "cmdStart");
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickControl(form, "cmdPrint");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Error in function Print_DO160_Word of module frmDO160.\r\n")
                                               + ReportErrorDescription(5101) + "\r\nDo you wish to continue?");
        QCOMPARE(MsgBoxSeam::shown().last().style & vbYesNo, int(vbYesNo));
        DocxReader doc;
        OpenReport(doc, "DO160_ACF-");
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("RTCA/DO160 Test Report"));
        // The status bar tells the report stopped, and where what was written went.
        QCOMPARE(Status(), "Print processing: Aborted. Report saved as "
                               + QDir::toNativeSeparators(ReportPath("DO160_ACF-")));
    }
};

QTEST_MAIN(TestDo160Eut)
#include "tst_do160_eut.moc"
