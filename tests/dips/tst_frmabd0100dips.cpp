// The switching-transient window as the engineer uses it: choosing a table and a type fills the
// permutation grid and the frequencies from the table files in the program folder (a missing
// file, an empty frequency, a time that does not fit), the preview of a row, and rows compiled
// and run on emulated sources with their exact command sequences: the phases' list modes, the
// trigger set-up with its repeat count, the relay, the status poll, source errors, a source that
// stops answering, DC mode, the list mode at load, and the run in simulation. Then the window as a
// whole: Start over every row on single-, split- and three-phase sources (the phases not ticked
// keep their voltages run after run, whatever the coupling), Abort and link faults
// during a run, the relay buttons, the entry checks, the Edit menu, closing, the user test file
// written and reopened, and the document report read back from what was written.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "../link/SourceTestLink.h"
#include "dips/SwitchingTransientWindow.h"
#include "link/Globals.h"
#include "link/CommandLayer.h"
#include "link/Helpers.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/GraphControl.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Globals.h"
#include "station/Settings.h"
#include "support/DialogTest.h"
#include "support/DocxReader.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"
#include "support/ProgramWindows.h"
#include "support/RunFaults.h"

namespace {

const QStringList kTableFiles{"ABD010018_TransTableA.ini", "ABD010018_TransTable11.ini", "ABD010018_TransTable12.ini",
                              "ABD010018_TransTable2.ini"};

QString ProgramFile(const QString &name)
{
    return QDir(ProgramFolder()).filePath(name);
}

void InstallTables()
{
    for (const QString &name : kTableFiles) {
        QFile::remove(ProgramFile(name));
        QVERIFY(QFile::copy(QStringLiteral(TARVO_SOURCE_DIR "/tests/dips/fixtures/") + name, ProgramFile(name)));
    }
}

// The program's report templates in the tests' program folder, as the build places them beside
// the program.
void InstallReportTemplates()
{
    QVERIFY(QDir().mkpath(ProgramFolder() + QStringLiteral("/Reports")));
    for (int table = 0; table < 4; ++table) {
        const QString name = SwitchingTemplateName(table);
        const QString target = ProgramFolder() + QStringLiteral("/Reports/") + name;
        QFile::remove(target);
        QVERIFY(QFile::copy(QStringLiteral(TARVO_BIN_DIR "/Reports/") + name, target));
    }
}

void RemoveTables()
{
    for (const QString &name : kTableFiles)
        QFile::remove(ProgramFile(name));
}

// The station's view of a 115 V, 400 Hz source on a 150 V range.
void UseSource(bool threePhase, bool dc = false)
{
    gModelIndex = 10;
    gSteadyState.ThreePhase = threePhase ? 1 : 0;
    gSourceLimits.PhaseCAngle = threePhase ? 120 : 0;
    gSteadyState.DcMode = dc ? 1 : 0;
    gSteadyState.Frequency = 400;
    gSteadyState.OutputOn = 1;
    gSourceLimits.LowRangeVolts = 150;
    gSourceLimits.HighRangeVolts = 300;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.MaxFrequency = 1000;
    gSteadyState.VoltageRange = 0;
    for (PhaseSettingsRec &p : gSteadyState.Phase) {
        p.Voltage = 115;
        p.DcVoltage = 50;
    }
    gFirmwareRevision = 1.0f;
}

} // namespace

class TestFrmAbd0100Dips : public QObject {
    Q_OBJECT
    QPointer<SwitchingTransientWindow> form;
    std::unique_ptr<Emulator> emu;

    void Open()
    {
        form = new SwitchingTransientWindow;
        form->show();
        // Its activation rewrites the nominal boxes and the relay buttons: let it come first.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
    }

    // An emulated source (three-phase unless told) over the LAN, its traffic log empty.
    void Connect(bool threePhase = true, const QStringList &more = {})
    {
        QStringList args{"--options", "ADV", "--set", "limit.volt.low=150", "--set", "transient.scale=0.05",
                         "--set", "limit.freq.max=1000", "--firmware", "REV1.31"};
        if (threePhase)
            args << "--set" << "phase.count=3" << "--phase-mode" << "3";
        args << more;
        emu = std::make_unique<Emulator>(args);
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
        QVERIFY(ConnectSourceLink(*emu, IF_LAN));
        ClearTraffic();
    }

    QStringList Traffic() { return SettledTraffic(*emu, IF_LAN); }
    // Empties the traffic log once what the station sent so far has arrived.
    void ClearTraffic()
    {
        Traffic();
        emu->clearTraffic();
    }
    SpreadGrid *Grid() { return Child<SpreadGrid>(form, "grdSettings"); }
    QComboBox *Types() { return Child<QComboBox>(form, "cmbTestNumber"); }
    QLineEdit *Box(const char *name) { return Child<QLineEdit>(form, QLatin1String(name)); }
    QString Row(int row)
    {
        return QStringLiteral("%1 %2 %3").arg(Grid()->Text(1, row), Grid()->Text(2, row), Grid()->Text(3, row));
    }
    void ChooseTable(int i) { ClickControl(form, QStringLiteral("optTestTable_%1").arg(i)); }
    void SetRow(int row, int t1, int t2, int t3)
    {
        Grid()->SetValue(1, row, t1);
        Grid()->SetValue(2, row, t2);
        Grid()->SetValue(3, row, t3);
    }
    void TickPhases(bool a, bool b, bool c)
    {
        const bool want[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            if (Child<QCheckBox>(form, QStringLiteral("chkPhase_%1").arg(i))->isChecked() != want[i])
                ClickControl(form, QStringLiteral("chkPhase_%1").arg(i));
    }
    QString Status() { return Child<QStatusBar>(form, "StatusBar1")->currentMessage(); }
    void Click(const char *name) { ClickControl(form, QLatin1String(name)); }
    // Types text into an entry box and presses Enter, as the engineer commits an entry.
    void Enter(const char *name, const QString &text)
    {
        TypeText(Box(name), text);
        QTest::keyClick(Box(name), Qt::Key_Return);
    }
    int Count(const QStringList &traffic, const char *command) { return int(traffic.count(QLatin1String(command))); }
    QString TestFile(const QString &name) { return QDir(mDir->path()).filePath(name); }
    std::unique_ptr<QTemporaryDir> mDir;
    QString SourceErrors() { return emu->ask(QStringLiteral("source"), QStringLiteral("syst:err?")); }

private slots:
    void init()
    {
        ResetSourceTestLinks();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        BeepSeam::reset();
        gWaitTimeScale = 0.05;
        gDisplayEntryErrors = 1;
        UseSource(true);
        InstallTables();
        InstallReportTemplates();
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        mDir = std::make_unique<QTemporaryDir>();
        gReportFormat = 2;
        gReportAutoName = 1;
        gReportFolder = mDir->path();
        gReportHeaders = {QStringLiteral("Header one"), QStringLiteral("Header two")};
    }

    void cleanup()
    {
        DeleteProgramWindows();
        emu.reset();
        ResetSourceTestLinks();
        RemoveTables();
    }

    // -----------------------------------------------------------------------------------------
    // Tables and types
    // -----------------------------------------------------------------------------------------

    void loadShowsTable11()
    {
        Open();
        QCOMPARE(form->windowTitle(), QStringLiteral("ABD0100.1.8 Appendix 1: Switching Transients"));
        QVERIFY(Child<QRadioButton>(form, "optTestTable_1")->isChecked());
        QCOMPARE(Types()->count(), 11);
        QCOMPARE(Grid()->MaxRows(), 4);
        QCOMPARE(Grid()->MaxCols(), 3);
        QCOMPARE(Grid()->Text(1, 0), QStringLiteral("T1 (Duration)"));
        QCOMPARE(Grid()->Text(3, 0), QStringLiteral("T3 (Rise)"));
        // Type 1 of Table 1.1: times 10, 1, 5, 1, 10.
        QCOMPARE(Row(1), QStringLiteral("10 1 1"));
        QCOMPARE(Row(2), QStringLiteral("10 1 10"));
        QCOMPARE(Row(3), QStringLiteral("10 5 1"));
        QCOMPARE(Row(4), QStringLiteral("10 5 10"));
        QCOMPARE(Box("txtFreqF1")->text(), QStringLiteral("390"));
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("115.0"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        auto *graph = Child<GraphControl>(form, "pegoGraphic");
        QCOMPARE(graph->MainTitle(), QStringLiteral("Transient Type N = 1"));
        QVERIFY(graph->YRangeFixed(GraphControl::LeftAxis));
        QCOMPARE(graph->YRange(GraphControl::LeftAxis).upper, double(1.1f * 115.0f));
        const auto labels = graph->XTextLabels();
        QCOMPARE(labels.value(0).second, QStringLiteral("-20"));
        QCOMPARE(labels.value(3).first, 30.0);
        QCOMPARE(labels.value(3).second, QStringLiteral("10"));
        QCOMPARE(graph->SeriesPaletteColour(0), 10);
    }

    void tableSelection_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<bool>("ms");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("row1");
        QTest::newRow("Figure A") << 0 << "Time Tt:" << true
                                  << QStringList{"1", "2", "3", "4", "5", "10", "20", "50", "100", "200"} << 5 << "1 1 1";
        QTest::newRow("Table 1.2") << 2 << "Type No:" << false << QStringList{"1", "2", "3", "4", "5"} << 4
                                   << "100 2 1";
        QTest::newRow("Table 2") << 3 << "Type No:" << false << QStringList{"I", "II", "III", "IV", "V", "VI"} << 1
                                 << "50 2 3";
    }
    void tableSelection()
    {
        QFETCH(int, table);
        QFETCH(QString, typeLabel);
        QFETCH(bool, ms);
        QFETCH(QStringList, items);
        QFETCH(int, rows);
        QFETCH(QString, row1);
        // Table 1.2 is offered in DC only.
        UseSource(true, table == 2);
        Open();
        ChooseTable(table);
        QCOMPARE(Child<QLabel>(form, "lblTestType")->text(), typeLabel);
        QCOMPARE(Child<QLabel>(form, "lblMs")->isVisible(), ms);
        QStringList shown;
        for (int i = 0; i < Types()->count(); ++i)
            shown << Types()->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(Types()->currentIndex(), 0);
        QCOMPARE(Grid()->MaxRows(), rows);
        QCOMPARE(Row(1), row1);
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row 1"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // "200" is the tenth entry, type 10; row 5 repeats row 4. Choosing a type previews row 1 again.
    void figureATypes()
    {
        Open();
        ChooseTable(0);
        form->CompileTransientRow(3, false);
        ChooseListEntry(Types(), 9);
        QCOMPARE(Row(1), QStringLiteral("200 1 1"));
        QCOMPARE(Row(4), QStringLiteral("200 5 5"));
        QCOMPARE(Row(5), Row(4));
        QCOMPARE(form->PreviewRow(), 1);
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row 1"));
        QCOMPARE(Child<GraphControl>(form, "pegoGraphic")->MainTitle(), QStringLiteral("Transient Type N = 10"));
    }

    // Table 2's type 1 has an empty F1: the F1 of Table 1.1's type 1 stays.
    void emptyFrequencyKeepsThePreviousTables()
    {
        Open();
        ChooseTable(3);
        QCOMPARE(Box("txtFreqF1")->text(), QStringLiteral("390"));
        QCOMPARE(Box("txtFreqF2")->text(), QStringLiteral("800"));
        ChooseListEntry(Types(), 1);
        QCOMPARE(Box("txtFreqF1")->text(), QStringLiteral("360"));
    }

    void missingTableGivesTheDefaults()
    {
        RemoveTables();
        Open();
        QCOMPARE(Row(1), QStringLiteral("1 1 1"));
        QCOMPARE(Row(4), QStringLiteral("1 1 1"));
        QCOMPARE(Box("txtFreqF1")->text(), QStringLiteral("400"));
        QCOMPARE(Box("txtFreqF2")->text(), QStringLiteral("400"));
        ChooseTable(0);
        QCOMPARE(form->Tables().Time(10, 1), 1);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // A time of 40000 does not fit: the error's box, then the box naming the file; the grid and
    // the times keep what the table before held.
    void timeThatDoesNotFit()
    {
        UseSource(true, true);
        Open();
        QFile file(ProgramFile(kTableFiles[2]));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[TransientType1]\r\nTime1=7\r\n[TransientType2]\r\nTime1=12\r\nTime3=40000\r\n");
        file.close();
        ChooseTable(2);
        const auto &shown = MsgBoxSeam::shown();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].prompt.contains(QStringLiteral("Time3")));
        QVERIFY(shown[0].prompt.contains(QStringLiteral("[TransientType2]")));
        QVERIFY(shown[0].prompt.contains(kTableFiles[2]));
        QCOMPARE(shown[0].style, int(vbCritical));
        QCOMPARE(shown[1].prompt, QStringLiteral("Unable to load data base. Check for presence of:\r\n")
                                      + QDir::toNativeSeparators(ProgramFile(kTableFiles[2]))
                                      + QStringLiteral("\r\nin application directory."));
        QCOMPARE(Row(1), QStringLiteral("10 1 1"));
        // Nothing of the refused table is taken: the times of the table before stay.
        QCOMPARE(form->Tables().Time(1, 1), 10);
        QVERIFY(form->Tables().Time(2, 1) != 12);
    }

    // -----------------------------------------------------------------------------------------
    // Preview
    // -----------------------------------------------------------------------------------------

    // Row r of Figure A lasts 10 x r ms: the dwell list tells which row was compiled. The graph's
    // axis shows the 20 ms before the transient, the transient and 20 ms after it, up to whole
    // tens of ms: row r ends at point 40 + 10 r (its label 20 + 10 r ms).
    void previewRowIsClamped_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("compiled");
        QTest::addColumn<double>("axisEnd");
        QTest::newRow("row 0") << 0 << 1 << 50.0;
        QTest::newRow("row 3") << 3 << 3 << 70.0;
        QTest::newRow("past the end") << 9 << 5 << 90.0;
    }
    void previewRowIsClamped()
    {
        QFETCH(int, asked);
        QFETCH(int, compiled);
        QFETCH(double, axisEnd);
        Open();
        ChooseTable(0);
        for (int r = 1; r <= 5; ++r)
            SetRow(r, 10 * r, 1, 1);
        form->CompileTransientRow(asked, false);
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row %1").arg(compiled));
        QCOMPARE(form->LastCompiledRow().dwellList,
                 QStringLiteral("list:dwell 0.01,0.0%1,1.000").arg(compiled * 10, 2, 10, QLatin1Char('0')));
        const PreviewTraceData &trace = form->PreviewTrace();
        QCOMPARE(trace[19], 115.0f);
        QCOMPARE(trace[20], 0.0f);
        QCOMPARE(trace[19 + 10 * compiled], 0.0f);
        QCOMPARE(trace[20 + 10 * compiled], 115.0f);
        QVERIFY(Grid()->selectedItems().isEmpty());
        auto *graph = Child<GraphControl>(form, "pegoGraphic");
        QCOMPARE(graph->xAxis->range().lower, 0.0);
        QCOMPARE(graph->xAxis->range().upper, axisEnd);
    }

    // A row longer than the preview draws as far as it goes and still compiles whole lists.
    void longRowIsCutInThePreviewOnly()
    {
        Open();
        ChooseTable(0);
        SetRow(2, 5000, 5000, 1);
        form->CompileTransientRow(2, false);
        const CompiledTransientRow &row = form->LastCompiledRow();
        QCOMPARE(row.voltList, QStringLiteral("list:volt 115.0,0.0,0.0,115.0"));
        QCOMPARE(row.slewList, QStringLiteral("list:volt:slew max,23.000,max,max"));
        QCOMPARE(row.dwellList, QStringLiteral("list:dwell 0.01,5.000,5.000,1.000"));
        QVERIFY(row.traceWanted > kPreviewLastIndex + 1);
        const PreviewTraceData &trace = form->PreviewTrace();
        QCOMPARE(trace[20], 115.0f - 115.0f / 5000.0f);
        QCOMPARE(trace[5019], 0.0f);
        QCOMPARE(trace[kPreviewLastIndex], 0.0f);
        // The axis as far as the graph's points go.
        QCOMPARE(Child<GraphControl>(form, "pegoGraphic")->xAxis->range().upper, 5199.0);
    }

    void zeroDelayBecomesOneMillisecond()
    {
        Open();
        TypeText(Box("txtUserDelay"), QStringLiteral("0"));
        BeepSeam::reset();
        form->CompileTransientRow(1, false);
        QCOMPARE(Box("txtUserDelay")->text(), QStringLiteral("0.001"));
        QCOMPARE(BeepSeam::count(), 2);
        QVERIFY(form->LastCompiledRow().dwellList.endsWith(QStringLiteral(",0.001")));
    }

    // -----------------------------------------------------------------------------------------
    // On the source
    // -----------------------------------------------------------------------------------------

    void phaseListModes_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("all three") << true << QList<bool>{true, true, true}
                                   << QStringList{"inst:coup all", "volt:mode list;:volt:slew:mode list"};
        QTest::newRow("A and C") << true << QList<bool>{true, false, true}
                                 << QStringList{"inst:coup none", "inst:nsel 1;:volt:mode list;:volt:slew:mode list",
                                                "inst:nsel 2;:volt:mode fix;:volt:slew:mode fix",
                                                "inst:nsel 3;:volt:mode list;:volt:slew:mode list"};
        QTest::newRow("single-phase, A and B") << false << QList<bool>{true, true, false}
                                               << QStringList{"inst:coup none",
                                                              "inst:nsel 1;:volt:mode list;:volt:slew:mode list"};
    }
    void phaseListModes()
    {
        QFETCH(bool, threePhase);
        QFETCH(QList<bool>, ticked);
        QFETCH(QStringList, sent);
        UseSource(threePhase);
        Connect(threePhase);
        Open();
        TickPhases(ticked[0], ticked[1], ticked[2]);
        ClearTraffic();
        form->SetPhaseListModes();
        QCOMPARE(Traffic(), sent);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // The repeat count sent is the last one the window accepted, never the box's text.
    void listTrigger_data()
    {
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("retrigger");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("shown");
        QTest::newRow("3, retrigger") << "3" << true << "trig:tran:source imm;:list:step auto;:list:coun 3" << "3";
        QTest::newRow("1, no retrigger") << "1" << false << "trig:tran:source imm;:list:step auto;:list:coun 1" << "1";
        QTest::newRow("commands in the box") << "1;:outp 1" << true
                                             << "trig:tran:source imm;:list:step auto;:list:coun 1" << "1";
        QTest::newRow("0") << "0" << true << "trig:tran:source imm;:list:step auto;:list:coun 1" << "1";
    }
    void listTrigger()
    {
        QFETCH(QString, repeat);
        QFETCH(bool, retrigger);
        QFETCH(QString, first);
        QFETCH(QString, shown);
        Connect();
        Open();
        TypeText(Box("txtRepeat"), repeat);
        if (!retrigger)
            ClickControl(form, QStringLiteral("chkRetrigger"));
        ClearTraffic();
        form->SetupListTrigger();
        QCOMPARE(Traffic(), (QStringList{first, retrigger ? "trig:coun all" : "trig:coun none",
                                         "outp:ttlt 1;ttlt:sour bot", ":init:cont 0;:trig:sync:sour imm"}));
        QCOMPARE(Box("txtRepeat")->text(), shown);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Two rows of a run with the relay open: the relay closes once, each row sends its lists, starts
    // the transient, polls while it is busy, then stops it and reads the error queue.
    void rowsRunOnTheSource()
    {
        Connect();
        gSteadyState.OutputOn = 0;
        Open();
        ChooseTable(0);
        SetRow(1, 10, 1, 1);
        SetRow(2, 10, 5, 5);
        TypeText(Box("txtUserDelay"), QStringLiteral("1"));
        form->SetPhaseListModes();
        form->SetupListTrigger();
        ClearTraffic();
        form->CompileTransientRow(1, true);
        form->CompileTransientRow(2, true);
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.count(QStringLiteral("outp 1")), 1);
        const QStringList row1{"inst:coup all;:list:rep 0;:list:ttlt 1", "list:volt 115.0,0.0,115.0",
                               "list:volt:slew max,max,max", "list:dwell 0.01,0.010,1.000", "freq:mode fix", "outp 1",
                               ":init:seq1", "trig:stat?"};
        QCOMPARE(traffic.mid(0, row1.size()), row1);
        int i = row1.size();
        while (i < traffic.size() && traffic[i] == QLatin1String("trig:stat?"))
            ++i;
        QCOMPARE(traffic.mid(i, 3), (QStringList{"abort", "syst:err?", "inst:coup all;:list:rep 0;:list:ttlt 1"}));
        const QStringList row2{"list:volt 115.0,0.0,0.0,115.0,115.0", "list:volt:slew max,23000.000,max,23000.000,max",
                               "list:dwell 0.01,0.005,0.010,0.005,1.000", "freq:mode fix", ":init:seq1", "trig:stat?"};
        QCOMPARE(traffic.mid(i + 3, row2.size()), row2);
        QCOMPARE(traffic.mid(traffic.size() - 2), (QStringList{"abort", "syst:err?"}));
        QCOMPARE(gSteadyState.OutputOn, 1);
        QCOMPARE(Status(), QStringLiteral("Transient execution completed."));
        QVERIFY(!form->AbortRequested());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Table 2 sends the frequency in list mode with as many points as the voltage list.
    void table2SendsTheFrequencyList()
    {
        Connect();
        Open();
        ChooseTable(3);
        TypeText(Box("txtFreqF1"), QStringLiteral("360"));
        form->SetPhaseListModes();
        form->SetupListTrigger();
        ClearTraffic();
        form->CompileTransientRow(1, true);
        const QStringList traffic = Traffic();
        const int at = int(traffic.indexOf(QStringLiteral("freq:mode list")));
        QVERIFY(at > 0);
        QCOMPARE(traffic[at + 1], QStringLiteral("list:freq:slew max"));
        const QString freq = traffic[at + 2];
        QVERIFY(freq.startsWith(QStringLiteral("list:freq 360.0,360.0,")));
        QVERIFY(freq.endsWith(QStringLiteral(",800.0")));
        QCOMPARE(freq.count(u','), traffic[1].count(u','));
        QVERIFY(!form->AbortRequested());
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // A list the source refuses is reported after the row and stops the rows after it.
    void sourceErrorAfterARow()
    {
        Connect();
        Open();
        TypeText(Box("txtVNom"), QStringLiteral("200"));
        form->SetPhaseListModes();
        form->SetupListTrigger();
        form->CompileTransientRow(1, true);
        QVERIFY(form->AbortRequested());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QStringLiteral("Source Error: \r\n")));
        QVERIFY(MsgBoxSeam::shown()[0].prompt.contains(QStringLiteral("-222")));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbExclamation));
        QCOMPARE(Status(), MsgBoxSeam::shown()[0].prompt);
    }

    // A source that stops answering ends the run saying so, never that it completed.
    void sourceStopsAnswering()
    {
        Connect();
        Open();
        form->SetPhaseListModes();
        form->SetupListTrigger();
        QVERIFY(emu->setFault(QStringLiteral("tcp"), QStringLiteral("close"), 0, 1, QStringLiteral("trig:stat?")));
        QElapsedTimer t;
        t.start();
        form->CompileTransientRow(1, true);
        QVERIFY(t.elapsed() < 20000);
        QVERIFY(form->AbortRequested());
        bool said = false;
        for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
            said = said || box.prompt.startsWith(QStringLiteral("The connection to the AC source was lost ("));
        QVERIFY(said);
        QVERIFY(Status() != QStringLiteral("Transient execution completed."));
    }

    // In DC: no frequency or shape lists, no frequency or function modes.
    void dcDefaultsAndFixedModes()
    {
        UseSource(true, true);
        Connect();
        Open();
        const QStringList defaults = Traffic();
        QCOMPARE(defaults, (QStringList{"list:dwell 1", "inst:coup none;:inst:nsel 1", "list:volt 0", "list:volt:slew max",
                                        "inst:nsel 2", "list:volt 0", "list:volt:slew max", "inst:nsel 3", "list:volt 0",
                                        "list:volt:slew max", "list:rep 0", "list:ttlt 0"}));
        ClearTraffic();
        form->SetFixedModes();
        QCOMPARE(Traffic(), (QStringList{"inst:coup all", "volt:mode fix;:volt:slew:mode fix"}));
    }

    // Outside DC every default list and fixed mode; a split-phase source has no phase 2 lists.
    void acDefaultsAndFixedModes_data()
    {
        QTest::addColumn<bool>("split");
        QTest::newRow("three-phase") << false;
        QTest::newRow("split-phase") << true;
    }
    void acDefaultsAndFixedModes()
    {
        QFETCH(bool, split);
        gSourceLimits.PhaseCAngle = split ? 180 : 120;
        Connect();
        Open();
        QStringList expected{"list:dwell 1", "list:freq 400.0", "list:freq:slew max", "inst:coup none;:inst:nsel 1",
                             "list:volt 0", "list:volt:slew max", "list:shap sin"};
        if (!split)
            expected << "inst:nsel 2" << "list:volt 0" << "list:volt:slew max" << "list:shap sin";
        expected << "inst:nsel 3" << "list:volt 0" << "list:volt:slew max" << "list:shap sin" << "list:rep 0"
                 << "list:ttlt 0";
        QCOMPARE(Traffic(), expected);
        ClearTraffic();
        form->SetFixedModes();
        QCOMPARE(Traffic(), (QStringList{"freq:mode fix;:freq:slew:mode fix", "inst:coup all",
                                         "volt:mode fix;:volt:slew:mode fix", "func:mode fix"}));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // "list:mode eot" at load only from firmware 1.31 on, and only with a link.
    void listModeAtLoad_data()
    {
        QTest::addColumn<float>("firmware");
        QTest::addColumn<bool>("sent");
        QTest::newRow("1.31") << 1.31f << true;
        QTest::newRow("2.0") << 2.0f << true;
        QTest::newRow("1.30") << 1.30f << false;
    }
    void listModeAtLoad()
    {
        QFETCH(float, firmware);
        QFETCH(bool, sent);
        Connect();
        gFirmwareRevision = firmware;
        Open();
        QCOMPARE(Traffic().value(0) == QLatin1String("list:mode eot"), sent);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // In simulation a row waits its delay instead of running a transient; nothing is asked.
    void simulationWaitsTheDelay()
    {
        gInterfaceType = 0;
        gFirmwareRevision = 2.0f;
        gWaitTimeScale = 1;
        Open();
        TypeText(Box("txtUserDelay"), QStringLiteral("0.3"));
        QElapsedTimer t;
        t.start();
        form->CompileTransientRow(1, true);
        QVERIFY(t.elapsed() >= 290);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(!form->AbortRequested());
    }


    // -----------------------------------------------------------------------------------------
    // The window: Start over the rows
    // -----------------------------------------------------------------------------------------

    // Start sends the nominal values of the ticked phases and reads the error queue (a refused
    // nominal voltage ends the run there), then the list modes and trigger, and runs every row;
    // a single-phase source sets phase 1 only.
    void startRunsEveryRow_data()
    {
        QTest::addColumn<QString>("phases");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QStringList>("before");
        QTest::newRow("three-phase, all") << "three" << QList<bool>{true, true, true}
                                          << QStringList{"freq 400.0", "inst:coup none;:inst:nsel 1;:volt:ac 115.0",
                                                         "inst:nsel 2;:volt:ac 115.0", "inst:nsel 3;:volt:ac 115.0",
                                                         "syst:err?", "inst:coup all", "volt:mode list;:volt:slew:mode list"};
        QTest::newRow("three-phase, B only")
            << "three" << QList<bool>{false, true, false}
            << QStringList{"freq 400.0", "inst:coup none;:inst:nsel 2;:volt:ac 115.0", "syst:err?", "inst:coup none",
                           "inst:nsel 1;:volt:mode fix;:volt:slew:mode fix",
                           "inst:nsel 2;:volt:mode list;:volt:slew:mode list",
                           "inst:nsel 3;:volt:mode fix;:volt:slew:mode fix"};
        QTest::newRow("split-phase, A and C")
            << "split" << QList<bool>{true, false, true}
            << QStringList{"freq 400.0", "inst:coup none;:inst:nsel 1;:volt:ac 115.0", "inst:nsel 3;:volt:ac 115.0",
                           "syst:err?", "inst:coup none",
                           "inst:nsel 1;:volt:mode list;:volt:slew:mode list",
                           "inst:nsel 2;:volt:mode fix;:volt:slew:mode fix",
                           "inst:nsel 3;:volt:mode list;:volt:slew:mode list"};
        QTest::newRow("single-phase") << "single" << QList<bool>{true, true, true}
                                      << QStringList{"freq 400.0", "inst:nsel 1;:volt:ac 115.0", "syst:err?", "inst:coup none",
                                                     "inst:nsel 1;:volt:mode list;:volt:slew:mode list"};
    }
    void startRunsEveryRow()
    {
        QFETCH(QString, phases);
        QFETCH(QList<bool>, ticked);
        QFETCH(QStringList, before);
        const bool three = phases != QLatin1String("single");
        UseSource(three);
        if (phases == QLatin1String("split"))
            gSourceLimits.PhaseCAngle = 180;
        Connect(three, phases == QLatin1String("split") ? QStringList{"--set", "limit.phase=180"} : QStringList{});
        Open();
        QCOMPARE(Child<QGroupBox>(form, "fraPhase")->isEnabled(), three);
        if (three)
            TickPhases(ticked[0], ticked[1], ticked[2]);
        else
            QVERIFY(!Child<QCheckBox>(form, "chkPhase_1")->isChecked() && !Child<QCheckBox>(form, "chkPhase_2")->isChecked());
        ClearTraffic();
        Click("cmdStart");
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.mid(0, before.size()), before);
        QCOMPARE(Count(traffic, ":init:seq1"), 4);
        QCOMPARE(Status(), QStringLiteral("Execution completed..."));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QVERIFY(!form->TestRunning());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(Child<QGroupBox>(form, "fraTestSelection")->isEnabled());
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
        QCOMPARE(form->ReportRecord().Result, QStringLiteral("Test completed"));
        QVERIFY(!form->ReportRecord().EndTime.isEmpty());
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Runs in a row on the ticked phases only, whatever coupling the source is in: the first
    // run starts uncoupled (the window's default lists leave it so), the second after a run
    // that ended coupled, the third after "inst:coup all" sent by hand. The phases not ticked
    // keep their own voltages, and the station holds what the source holds after every run.
    void runsKeepTheUntickedPhases_data()
    {
        QTest::addColumn<QString>("phases");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QList<float>>("before");     // A, B, C as the source and station hold them
        QTest::addColumn<QList<float>>("nominal");    // the three runs' nominal voltages
        QTest::newRow("three-phase AC, A") << "three" << false << QList<bool>{true, false, false}
                                           << QList<float>{115, 112, 118} << QList<float>{105, 108, 110};
        QTest::newRow("three-phase DC, A") << "three" << true << QList<bool>{true, false, false}
                                           << QList<float>{50, 45, 55} << QList<float>{28, 30, 26};
        QTest::newRow("three-phase AC, B and C") << "three" << false << QList<bool>{false, true, true}
                                                 << QList<float>{115, 112, 118} << QList<float>{105, 108, 110};
        QTest::newRow("split-phase AC, C") << "split" << false << QList<bool>{false, false, true}
                                           << QList<float>{115, 112, 118} << QList<float>{120, 108, 110};
        QTest::newRow("single-phase AC") << "single" << false << QList<bool>{true, false, false}
                                         << QList<float>{115, 0, 0} << QList<float>{105, 108, 110};
    }
    void runsKeepTheUntickedPhases()
    {
        QFETCH(QString, phases);
        QFETCH(bool, dc);
        QFETCH(QList<bool>, ticked);
        QFETCH(QList<float>, before);
        QFETCH(QList<float>, nominal);
        const bool three = phases != QLatin1String("single");
        const bool split = phases == QLatin1String("split");
        UseSource(three, dc);
        if (split)
            gSourceLimits.PhaseCAngle = 180;
        Connect(three, split ? QStringList{"--set", "limit.phase=180"} : QStringList{});
        const int count = three ? 3 : 1;
        const QString volt = dc ? QStringLiteral("volt:dc") : QStringLiteral("volt:ac");
        // The source's own voltages, set uncoupled, and the station's view of them.
        for (int p = 1; p <= count; ++p) {
            emu->ask(QStringLiteral("source"), QStringLiteral("inst:coup none;:inst:nsel %1;:%2 %3")
                                                   .arg(p).arg(volt).arg(double(before[p - 1])));
            PhaseSettingsRec &phase = gSteadyState.Phase[std::size_t(p - 1)];
            (dc ? phase.DcVoltage : phase.Voltage) = before[p - 1];
        }
        Open();
        // Table 2 (AC) and Figure A (DC): one row each, or five short ones.
        ChooseTable(dc ? 0 : 3);
        if (three)
            TickPhases(ticked[0], ticked[1], ticked[2]);
        QList<float> expected = before;
        for (int run = 0; run < 3; ++run) {
            if (run == 2)
                emu->ask(QStringLiteral("source"), QStringLiteral("inst:coup all"));
            Enter("txtVNom", QString::number(double(nominal[run])));
            Click("cmdStart");
            QCOMPARE(Status(), QStringLiteral("Execution completed..."));
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
            for (int p = 0; p < count; ++p)
                if (ticked[p])
                    expected[p] = nominal[run];
            for (int p = 1; p <= count; ++p) {
                const QString held = emu->ask(QStringLiteral("source"), QStringLiteral("inst:nsel %1;:%2?").arg(p).arg(volt));
                const PhaseSettingsRec &phase = gSteadyState.Phase[std::size_t(p - 1)];
                const QString where = QStringLiteral("run %1, phase %2").arg(run + 1).arg(p);
                QVERIFY2(held.toDouble() == double(expected[p - 1]),
                         qPrintable(where + QStringLiteral(": source holds ") + held));
                QVERIFY2((dc ? phase.DcVoltage : phase.Voltage) == expected[p - 1], qPrintable(where));
            }
            // The window shows phase A's nominal voltage when A is run.
            if (ticked[0])
                QCOMPARE(Box("txtVNom")->text(), FormatLocaleNumber(expected[0], QStringLiteral("##0.0")));
            QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        }
    }

    // No phase ticked: only the box; nothing is sent and the window is ready again.
    void startWithoutPhase()
    {
        Connect();
        Open();
        TickPhases(false, false, false);
        ClearTraffic();
        Click("cmdStart");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("No phase selected. Execution sequence did not start.\r\n"
                                                               "Select at least one phase to perform transients on."));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QCOMPARE(Traffic(), QStringList());
        QVERIFY(!form->ReportRecord().EndTime.isEmpty());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdPrint")->isEnabled());
    }

    // An open relay asks first: Cancel sends nothing, OK closes the relay before anything else.
    void startWithRelayOpen_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(vbCancel);
        QTest::newRow("OK") << int(vbOK);
    }
    void startWithRelayOpen()
    {
        QFETCH(int, answer);
        Connect();
        gSteadyState.OutputOn = 0;
        Open();
        ChooseTable(3);
        ClearTraffic();
        MsgBoxSeam::answers().enqueue(answer);
        Click("cmdStart");
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QStringLiteral("WARNING: Output relay is not closed.")));
        QCOMPARE(MsgBoxSeam::shown()[0].style & vbOKCancel, int(vbOKCancel));
        const QStringList traffic = Traffic();
        if (answer == vbCancel) {
            QCOMPARE(traffic, QStringList());
            QCOMPARE(gSteadyState.OutputOn, 0);
        } else {
            QCOMPARE(traffic.value(0), QStringLiteral("outp 1"));
            QCOMPARE(Count(traffic, "outp 1"), 1);
            QCOMPARE(Count(traffic, ":init:seq1"), 1);
            QVERIFY(!Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
            QVERIFY(Child<QPushButton>(form, "cmdOutputOff")->isEnabled());
        }
    }

    // Abort during row 2 of 4 (from the button or the Run menu): rows 3 and 4 are skipped and
    // the report calls the run "User Abort".
    void abortDuringARun_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("polling");
        QTest::addColumn<int>("transients");
        QTest::newRow("button, while polled") << false << true << 2;
        QTest::newRow("Run menu, while polled") << true << true << 2;
        // While row 2's lists go out: its transient never starts.
        QTest::newRow("button, before the transient") << false << false << 1;
    }
    void abortDuringARun()
    {
        QFETCH(bool, menu);
        QFETCH(bool, polling);
        QFETCH(int, transients);
        Connect();
        Open();
        int started = 0;
        bool row2 = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            row2 = row2 || Status() == QStringLiteral("Executing row 2");
            if (!form->TestRunning() || !row2 || started)
                return;
            if (polling != Status().startsWith(QStringLiteral("Transient in progress")))
                return;
            ++started;
            if (menu)
                form->findChild<QAction *>(QStringLiteral("mnuRStop"))->trigger();
            else
                Click("cmdAbort");
        });
        poll.start(1);
        Click("cmdStart");
        poll.stop();
        QCOMPARE(started, 1);
        const QStringList traffic = Traffic();
        QCOMPARE(Count(traffic, ":init:seq1"), transients);
        QCOMPARE(Status(), QStringLiteral("Execution completed..."));
        QCOMPARE(form->ReportRecord().Result, QStringLiteral("User Abort"));
        QVERIFY(!form->AbortRequested());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // A late, garbage or dropped reply to the status poll during a run: the run ends within a
    // bound and the window can start again; a lost link says so.
    void linkFaultsDuringARun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::newRow("late") << "delay" << 300;
        QTest::newRow("garbage") << "garbage" << 0;
        QTest::newRow("dropped") << "close" << 0;
    }
    void linkFaultsDuringARun()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        Connect();
        Open();
        QVERIFY(emu->setFault(QStringLiteral("tcp"), kind, value, 1, QStringLiteral("trig:stat?")));
        QElapsedTimer t;
        t.start();
        Click("cmdStart");
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!form->TestRunning());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(Child<QGroupBox>(form, "fraTestSelection")->isEnabled());
        if (kind == QLatin1String("close")) {
            bool said = false;
            for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
                said = said || box.prompt.startsWith(QStringLiteral("The connection to the AC source was lost ("));
            QVERIFY(said);
        } else {
            QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
            QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
        }
    }

    // The source fails once the run polls a transient: the link dropped, replies dropped,
    // garbage replies, or one reply 3 s late. A late reply is waited for; the others end the
    // run, which sends "abort", says why and is not recorded as completed. (Closing mid-run and a
    // second Start: closingDuringARun, startDuringARunIsRefused.)
    void runFaults_data() { AddRunFaultRows(); }
    void runFaults()
    {
        QFETCH(int, fault);
        const bool late = RunFault(fault) == RunFault::Late;
        Connect();
        UseLanLinkOf(*emu);
        Open();
        // The first poll of the first transient.
        const FaultyRun run = RunWithFault(*emu, RunFault(fault), {QStringLiteral("trig:stat?"), QStringLiteral(":init:seq1")},
                                           form, [&] { Click("cmdStart"); }, [&] { return !form->TestRunning(); }, 30,
                                           [&] { Click("cmdAbort"); });
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        const SwitchingReportRec &record = form->ReportRecord();
        if (late) {
            QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
            QCOMPARE(Status(), QStringLiteral("Execution completed..."));
            QCOMPARE(record.Result, QStringLiteral("Test completed"));
            QVERIFY(MsgBoxSeam::shown().isEmpty());
            return;
        }
        const QString why = RunFaultReason(RunFault(fault));
        QCOMPARE(Count(Traffic(), ":init:seq1"), 1);
        QCOMPARE(Status(), why);
        QCOMPARE(record.Result, RunFault(fault) == RunFault::Dropped ? QStringLiteral("Not completed: source link lost")
                                                                   : QStringLiteral("Not completed: source stopped answering"));
        QCOMPARE(record.EndTime, QStringLiteral("NONE"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), why + QStringLiteral("\r\nTransient run ended.") + kAbortToldText);
    }

    // The end of the first transient ("abort" and the error-queue read after it) meets the link
    // closed once (made again, the abort sent again, the run goes on to completion), closed for
    // good (the run stops and says that the source could not be put back), or an error queue
    // answered with garbage (named; the run does not complete).
    void runEndFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QString>("result");
        QTest::newRow("link closed once") << "close once" << true << "Test completed";
        QTest::newRow("link closed for good") << "close for good" << false << "Not completed: source link lost";
        QTest::newRow("error queue garbage") << "garbage" << false << "Not completed: source error queue unread";
    }
    void runEndFaults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, completes);
        QFETCH(QString, result);
        Connect();
        UseLanLinkOf(*emu);
        Open();
        ClearTraffic();
        const QString tcp = QStringLiteral("tcp");
        const QString first = QStringLiteral(":init:seq1");
        // Armed before Start, asleep until the first transient has started.
        if (fault == QLatin1String("close once"))
            QVERIFY(emu->setFault(tcp, QStringLiteral("close"), 0, 1, QStringLiteral("abort"), 0, first));
        else if (fault == QLatin1String("close for good"))
            QVERIFY(emu->setFault(tcp, QStringLiteral("close"), 0, 0, QString(), 0, first, QStringLiteral("abort")));
        else
            QVERIFY(emu->setFault(tcp, QStringLiteral("garbage"), 0, 0, QStringLiteral("syst:err?"), 0, first));
        Click("cmdStart");
        QVERIFY2(emu->faultsFired() > 0, "the run never met its fault");
        QVERIFY(!form->TestRunning());
        const QStringList traffic = Traffic();
        const SwitchingReportRec &record = form->ReportRecord();
        QCOMPARE(record.Result, result);
        QTRY_COMPARE_WITH_TIMEOUT(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), kSourceSettlesMs);
        if (completes) {
            // The abort the link dropped went again over the new link, then the queue was read.
            const int at = int(traffic.indexOf(QStringLiteral("abort")));
            QCOMPARE(traffic.mid(at, 3), (QStringList{"abort", "abort", "syst:err?"}));
            QCOMPARE(Count(traffic, ":init:seq1"), 4);
            QCOMPARE(Status(), QStringLiteral("Execution completed..."));
            QVERIFY(record.EndTime != QLatin1String("NONE"));
            QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
            return;
        }
        QCOMPARE(Count(traffic, ":init:seq1"), 1);
        QCOMPARE(record.EndTime, QStringLiteral("NONE"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString box = MsgBoxSeam::shown()[0].prompt;
        QVERIFY2(box.startsWith(fault == QLatin1String("garbage") ? kErrorQueueUnreadText
                                                                  : QStringLiteral("The connection to the AC source was lost (IP# 127.0.0.1).")),
                 qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral(" The source could not be put back: check it before the next run.")),
                 qPrintable(box));
        QCOMPARE(Status(), box);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
    }

    // The station on the 300 V range, the source on 150 V, Unom 200: the source refuses the
    // nominal voltage. The run ends before any list mode or transient and is not completed; the
    // station holds the 115 V the source kept, and the source is in fixed mode on every phase.
    void refusedNominalVoltage_data()
    {
        QTest::addColumn<QList<bool>>("ticked");
        QTest::newRow("every phase") << QList<bool>{true, true, true};
        QTest::newRow("phase B") << QList<bool>{false, true, false};
    }
    void refusedNominalVoltage()
    {
        QFETCH(QList<bool>, ticked);
        Connect();
        // The source holds 115 V on its 150 V range, as the station believes; the station's
        // range is the 300 V one.
        for (int p = 1; p <= 3; ++p)
            emu->ask(QStringLiteral("source"), QStringLiteral("inst:coup none;:inst:nsel %1;:volt:ac 115").arg(p));
        gSteadyState.VoltageRange = 1;
        Open();
        TickPhases(ticked[0], ticked[1], ticked[2]);
        Enter("txtVNom", QStringLiteral("200"));
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("200.0"));
        ClearTraffic();
        Click("cmdStart");
        const QStringList traffic = Traffic();
        QCOMPARE(Count(traffic, ":init:seq1"), 0);
        QVERIFY(!traffic.contains(QStringLiteral("volt:mode list;:volt:slew:mode list")));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString box = MsgBoxSeam::shown()[0].prompt;
        QVERIFY2(box.startsWith(QStringLiteral("Source Error: \r\n-222,")), qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral("\r\nExecution sequence did not start.")), qPrintable(box));
        QCOMPARE(Status(), box);
        QCOMPARE(form->ReportRecord().Result, QStringLiteral("Not completed: source refused the nominal values"));
        QCOMPARE(form->ReportRecord().EndTime, QStringLiteral("NONE"));
        QVERIFY(!form->TestRunning());
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QCOMPARE(gSteadyState.Frequency, 400.0f);
        for (int p = 1; p <= 3; ++p) {
            const QString phase = QStringLiteral("inst:nsel %1;:").arg(p);
            QCOMPARE(gSteadyState.Phase[std::size_t(p - 1)].Voltage, 115.0f);
            QCOMPARE(emu->ask(QStringLiteral("source"), phase + QStringLiteral("volt:ac?")).toDouble(), 115.0);
            QCOMPARE(emu->ask(QStringLiteral("source"), phase + QStringLiteral("volt:mode?")).toUpper(), QStringLiteral("FIX"));
        }
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // A second Start while a run goes (Start is enabled between the transients) is refused.
    void startDuringARunIsRefused()
    {
        Connect();
        Open();
        bool tried = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (tried || !form->TestRunning() || !Child<QPushButton>(form, "cmdStart")->isEnabled())
                return;
            tried = true;
            form->cmdStart_Click();
        });
        poll.start(1);
        Click("cmdStart");
        poll.stop();
        QVERIFY(tried);
        QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
    }

    // -----------------------------------------------------------------------------------------
    // The window: relay, entries, activation, Edit menu, closing
    // -----------------------------------------------------------------------------------------

    void outputRelayButtons()
    {
        Connect();
        Open();
        QVERIFY(!Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
        ClearTraffic();
        Click("cmdOutputOff");
        QCOMPARE(gSteadyState.OutputOn, 0);
        QVERIFY(Child<QPushButton>(form, "cmdOutputOn")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdOutputOff")->isEnabled());
        Click("cmdOutputOn");
        QCOMPARE(Traffic(), (QStringList{"outp 0", "outp 1"}));
        QCOMPARE(gSteadyState.OutputOn, 1);

        // During a run it asks; No leaves the relay and the run alone.
        bool asked = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (asked || !form->TestRunning())
                return;
            asked = true;
            MsgBoxSeam::answers().enqueue(vbNo);
            form->cmdOutputOff_Click();
        });
        poll.start(5);
        ClearTraffic();
        Click("cmdStart");
        poll.stop();
        QVERIFY(asked);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QStringLiteral("WARNING: Test is in progress.")));
        QCOMPARE(Count(Traffic(), "outp 0"), 0);
        QCOMPARE(Count(Traffic(), ":init:seq1"), 4);
    }

    void nominalVoltageEntry_data()
    {
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("AC 120") << false << "120" << "120.0" << false;
        QTest::newRow("AC 150.1") << false << "150.1" << "115.0" << true;
        QTest::newRow("AC text") << false << "1;:outp 0" << "115.0" << true;
        QTest::newRow("DC -150") << true << "-150" << "-150.0" << false;
        QTest::newRow("DC 150.1") << true << "150.1" << "50.0" << true;
    }
    void nominalVoltageEntry()
    {
        QFETCH(bool, dc);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        UseSource(true, dc);
        Open();
        Enter("txtVNom", typed);
        QCOMPARE(Box("txtVNom")->text(), shown);
        QCOMPARE(MsgBoxSeam::shown().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                     QStringLiteral("User data entry out of range or invalid.\r\nNo change in settings made."));
        } else {
            const auto range = Child<GraphControl>(form, "pegoGraphic")->YRange(GraphControl::LeftAxis);
            QCOMPARE(range.upper, double(std::fabs(1.1f * ParseSingle(shown))));
        }
    }

    // Frequency bounds are accepted; a refusal restores the frequency shown at activation.
    // Leaving the box (Tab) checks it as Enter does.
    void frequencyAndDelayEntries()
    {
        Open();
        Enter("txtFNom", "45");
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("45.0"));
        Enter("txtFNom", "1000");
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("1000.0"));
        gDisplayEntryErrors = 0;
        Enter("txtFNom", "1000.5");
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("1000.0"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        const QStringList delays[] = {{"0", "0.001"}, {"abc", "0.001"}, {"-3", "0.001"}, {"2.5", "2.500"}};
        for (const QStringList &d : delays) {
            TypeText(Box("txtUserDelay"), d[0]);
            QTest::keyClick(Box("txtUserDelay"), Qt::Key_Tab);
            QCOMPARE(Box("txtUserDelay")->text(), d[1]);
        }
        // The repeat box takes whole counts of 1 or more only.
        Enter("txtRepeat", "4");
        QCOMPARE(form->RepeatCount(), 4);
        Enter("txtRepeat", "2;:outp 0");
        QCOMPARE(Box("txtRepeat")->text(), QStringLiteral("4"));
    }

    // Table 2 chosen, the source switched to DC, the window activated again: Table 1.1 takes
    // over and Table 2 is disabled; the frequency box shows "DC".
    void activationFollowsTheMode()
    {
        Open();
        QVERIFY(!Child<QRadioButton>(form, "optTestTable_2")->isEnabled());
        ChooseTable(3);
        UseSource(true, true);
        auto *other = new QWidget;
        other->setObjectName(QStringLiteral("frmOther"));
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(Child<QRadioButton>(form, "optTestTable_1")->isChecked());
        QVERIFY(!Child<QRadioButton>(form, "optTestTable_3")->isEnabled());
        QVERIFY(Child<QRadioButton>(form, "optTestTable_2")->isEnabled());
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("DC"));
        QVERIFY(!Box("txtFNom")->isEnabled());
        QCOMPARE(Child<QLabel>(form, "lblDim_0")->text(), QStringLiteral("Vdc"));
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("50.0"));
        QCOMPARE(Grid()->MaxRows(), 4);
    }

    // Copy, Cut and Paste from the Edit menu keep the grid's row count.
    void editMenuMovesRows()
    {
        Open();
        ClickWindowMenuEntry(form, QStringLiteral("mnuEPaste"));     // before any Copy: an empty row
        QCOMPARE(Row(1), QStringLiteral("  "));
        QCOMPARE(Row(2), QStringLiteral("10 1 1"));
        QCOMPARE(Grid()->MaxRows(), 4);
        QVERIFY(form->DataChanged());
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(*Grid(), 2, 3));
        QCOMPARE(form->PreviewRow(), 3);
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row 3"));
        ClickWindowMenuEntry(form, QStringLiteral("mnuECut"));
        QCOMPARE(Row(3), QStringLiteral("10 5 1"));
        QCOMPARE(Row(4), QStringLiteral("  "));
        Grid()->SetActiveCell(1, 1);
        ClickWindowMenuEntry(form, QStringLiteral("mnuEPaste"));
        QCOMPARE(Row(1), QStringLiteral("10 1 10"));
        QCOMPARE(Row(2), QStringLiteral("  "));
        QCOMPARE(Grid()->MaxRows(), 4);
    }

    // Editing a cell marks the data changed and previews its row; closing then asks to save,
    // and always sends "abort" first and the fixed modes last.
    void closingWithChanges()
    {
        Connect();
        Open();
        TypeIntoCell(*Grid(), 1, 2, QStringLiteral("30"));
        QVERIFY(form->DataChanged());
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row 2"));
        ClearTraffic();
        MsgBoxSeam::answers().enqueue(vbYes);
        const QString path = TestFile(QStringLiteral("closed.ABD0100_1_8"));
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFExit"));
        QTRY_VERIFY(!form);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith(QStringLiteral("You made changes to data table.")));
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown()[0].title, QStringLiteral("Save User Test File..."));
        QCOMPARE(ReadIniInt(path, QStringLiteral("Row2"), QStringLiteral("Time1"), 0), 30);
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.value(0), QStringLiteral("abort"));
        QCOMPARE(traffic.mid(traffic.size() - 4), (QStringList{"freq:mode fix;:freq:slew:mode fix", "inst:coup all",
                                                                "volt:mode fix;:volt:slew:mode fix", "func:mode fix"}));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }

    // Closing the window while a transient is polled: the run ends without touching it, the
    // source gets "abort" and its fixed modes, and nothing hangs.
    void closingDuringARun()
    {
        Connect();
        Open();
        bool closed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (closed || !form || !Status().startsWith(QStringLiteral("Transient in progress")))
                return;
            closed = true;
            form->close();
        });
        poll.start(1);
        QElapsedTimer t;
        t.start();
        form->cmdStart_Click();
        poll.stop();
        QVERIFY(closed);
        QVERIFY(t.elapsed() < 20000);
        QTRY_VERIFY(!form);
        const QStringList traffic = Traffic();
        QVERIFY(traffic.contains(QStringLiteral("abort")));
        QCOMPARE(traffic.last(), QStringLiteral("func:mode fix"));
        QCOMPARE(Count(traffic, ":init:seq1"), 1);
    }

    // -----------------------------------------------------------------------------------------
    // The user test file
    // -----------------------------------------------------------------------------------------

    // Save As, change everything, Open: every cell, box and check box comes back.
    void testFileRoundTrip()
    {
        Open();
        SetRow(2, 20, 3, 7);
        SetRow(4, 4000, 5000, 100);
        TypeText(Box("txtFreqF1"), QStringLiteral("380.5"));
        Enter("txtRepeat", "3");
        ClickControl(form, QStringLiteral("chkRetrigger"));
        TickPhases(true, false, true);
        const QString path = TestFile(QStringLiteral("mine.ABD0100_1_8"));
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFSAs"));
        QCOMPARE(form->TestFilePath(), path);
        QVERIFY(!form->DataChanged());
        QCOMPARE(ReadIniString(path, "UserSettings", "Vnom", ""), QStringLiteral("115.0"));
        QCOMPARE(ReadIniString(path, "PhaseSelection", "Phase1", ""), QStringLiteral("0"));

        ClickWindowMenuEntry(form, QStringLiteral("mnuFNew"));
        QCOMPARE(Row(2), QStringLiteral("10 1 10"));
        QVERIFY(form->TestFilePath().isEmpty());
        TickPhases(true, true, true);
        Enter("txtRepeat", "1");
        TypeText(Box("txtFreqF1"), QStringLiteral("400"));

        // A name without extension reads the file with it.
        FileDialogSeam::answers().enqueue(TestFile(QStringLiteral("mine")));
        ClickWindowMenuEntry(form, QStringLiteral("mnuFOpen"));
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open User Test File..."));
        QCOMPARE(form->TestFilePath(), path);
        QCOMPARE(Row(2), QStringLiteral("20 3 7"));
        QCOMPARE(Row(4), QStringLiteral("4000 5000 100"));
        QCOMPARE(Box("txtFreqF1")->text(), QStringLiteral("380.5"));
        QCOMPARE(Box("txtRepeat")->text(), QStringLiteral("3"));
        QCOMPARE(form->RepeatCount(), 3);
        QVERIFY(!Child<QCheckBox>(form, "chkRetrigger")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkPhase_1")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkPhase_2")->isChecked());
        QCOMPARE(Child<GraphControl>(form, "pegoGraphic")->MainTitle(), QStringLiteral("Transient Type N = mine.ABD0100_1_8"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // A refused voltage entry restores the file's voltage.
        Enter("txtVNom", "999");
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("115.0"));

        // Saving over it keeps the keys it does not write again.
        QVERIFY(WriteIniString(path, "Row5", "Time1", "77"));
        FileDialogSeam::answers().enqueue(path);
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFSAs"));
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("File specified already exists.")));
        QCOMPARE(ReadIniInt(path, "Row5", "Time1", 0), 77);
    }

    // A Figure A file read with Table 2 fills its one row; a missing "Fnom" in DC gives "DC".
    void testFileIntoAnotherTable()
    {
        UseSource(true, true);
        const QString path = TestFile(QStringLiteral("a.ABD0100_1_8"));
        QVERIFY(WriteIniString(path, "Row1", "Time1", "12"));
        QVERIFY(WriteIniString(path, "Row1", "Time2", "3"));
        QVERIFY(WriteIniString(path, "Row5", "Time1", "99"));
        QVERIFY(WriteIniString(path, "UserSettings", "Vnom", "28"));
        Open();
        ChooseTable(2);
        QVERIFY(form->LoadDipTestFile(path));
        QCOMPARE(Row(1), QStringLiteral("12 3 1"));
        QCOMPARE(Box("txtFNom")->text(), QStringLiteral("DC"));
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("28"));
        QCOMPARE(Box("txtUserDelay")->text(), QStringLiteral("1"));
    }

    // A damaged file is refused whole: the grid and the boxes keep the test they showed.
    void brokenTestFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("bad");
        QTest::newRow("phase flag 7") << QByteArray("[Row1]\r\nTime1=33\r\n[PhaseSelection]\r\nPhase1=7\r\n") << true;
        QTest::newRow("time out of range") << QByteArray("[Row2]\r\nTime3=40000\r\n[UserSettings]\r\nVnom=99\r\n") << true;
        // Read by its leading digits it would be a time of 3.
        QTest::newRow("time with an exponent") << QByteArray("[Row1]\r\nTime1=3e1\r\n") << true;
        QTest::newRow("not a test file") << QByteArray("\x89PNG garbage\r\nno sections\r\n") << true;
        QTest::newRow("binary data in a test file")
            << QByteArray("[Row1]\r\nTime1=33\r\n[UserSettings]\r\nVnom=99\0\x01\x02\r\n", 46) << true;
        QByteArray huge = "[Row1]\r\nTime1=33\r\n";
        while (huge.size() < 50 * 1024 * 1024)
            huge += QByteArray(1024 * 1024 - 2, ';') + "\r\n";
        QTest::newRow("50 MB") << huge << true;
        QTest::newRow("good") << QByteArray("[Row1]\r\nTime1=33\r\n") << false;
    }
    void brokenTestFileIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, bad);
        const QString path = TestFile(QStringLiteral("b.ABD0100_1_8"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        Open();
        const QString row1 = Row(1);
        FileDialogSeam::answers().enqueue(path);
        ClickWindowMenuEntry(form, QStringLiteral("mnuFOpen"));
        QCOMPARE(MsgBoxSeam::shown().size(), bad ? 1 : 0);
        if (!bad) {
            QCOMPARE(Row(1), QStringLiteral("33 1 1"));
            return;
        }
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        if (QTest::currentDataTag() == QByteArrayLiteral("time with an exponent"))
            QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("Invalid property value: [Row1] Time1=3e1 in ") + path + '.');
        QCOMPARE(Row(1), row1);
        QCOMPARE(Box("txtVNom")->text(), QStringLiteral("115.0"));
        QVERIFY(Child<QCheckBox>(form, "chkPhase_1")->isChecked());
        QVERIFY(form->TestFilePath().isEmpty());
    }

    void otherFileTypeIsRefused()
    {
        Open();
        FileDialogSeam::answers().enqueue(TestFile(QStringLiteral("x.411")));
        ClickWindowMenuEntry(form, QStringLiteral("mnuFOpen"));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File type selected is not a valid for this test mode.\r\n"
                                                          "EN 61000-4 file type must be .ABD0100_1_8."));
        QVERIFY(form->TestFilePath().isEmpty());
    }

    // -----------------------------------------------------------------------------------------
    // The report
    // -----------------------------------------------------------------------------------------

    QString WrittenReport(const QString &prefix)
    {
        const QStringList files = QDir(mDir->path()).entryList({prefix + QStringLiteral("*.docx")}, QDir::Files);
        return files.size() == 1 ? QDir(mDir->path()).filePath(files[0]) : QString();
    }

    // A run on each table, then Print: the document names the run, its settings and grid, and
    // holds one graph per row (one for Figure A).
    void reportOfARun_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("graphs");
        QTest::newRow("Figure A, AC") << 0 << false << "ABD010018_APP1FA_" << 1;
        QTest::newRow("Table 1.1, AC") << 1 << false << "ABD010018_APP1FB11_" << 4;
        QTest::newRow("Table 1.2, DC") << 2 << true << "ABD010018_APP1FB12_" << 4;
        QTest::newRow("Table 2, AC") << 3 << false << "ABD010018_APP1FB2_" << 1;
    }
    void reportOfARun()
    {
        QFETCH(int, table);
        QFETCH(bool, dc);
        QFETCH(QString, prefix);
        QFETCH(int, graphs);
        UseSource(true, dc);
        Connect();
        Open();
        ChooseTable(table);
        TypeText(Child<QLineEdit>(form, "txtEUT"), QStringLiteral("Galley oven"));
        TypeText(Child<QLineEdit>(form, "txtComment"), QString());
        TickPhases(true, false, true);
        QVERIFY(!Child<QAction>(form, "mnuFPrint")->isEnabled());
        Click("cmdStart");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        Click("cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
        const QString path = WrittenReport(prefix);
        QVERIFY2(!path.isEmpty(), qPrintable(QDir(mDir->path()).entryList().join(' ')));
        QCOMPARE(Status(), QStringLiteral("Report saved as ") + QDir::toNativeSeparators(path));
        DocxReader doc;
        QVERIFY2(doc.open(path), qPrintable(doc.errorText()));
        QCOMPARE(doc.bookmarkText("Bk102"), QStringLiteral("Airbus ABD0100.1.8 Switching Transients Test Report"));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("Test completed"));
        QCOMPARE(doc.bookmarkText("Bk103"),
                 QStringLiteral("Standard Table entry selection, no user defined test file used."));
        QCOMPARE(doc.bookmarkText("Bk104"), dc ? QStringLiteral("DC Switching Transients test")
                                               : QStringLiteral("AC Switching Transients test"));
        QCOMPARE(doc.bookmarkText("Bk105"), dc ? QStringLiteral("50.0 V DC") : QStringLiteral("115.0 V AC"));
        QCOMPARE(doc.bookmarkText("Bk106"), dc ? QStringLiteral("DC") : QStringLiteral("400.0 Hz"));
        QCOMPARE(doc.bookmarkText("Bk108"), QStringLiteral("Galley oven"));
        QCOMPARE(doc.bookmarkText("Bk110"), QStringLiteral(" "));
        QCOMPARE(doc.bookmarkText("Bk109"), QStringLiteral("Test department"));
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("AC"));
        const QStringList tableNames{"", "Table 1.1", "Table 1.2", "Table 2"};
        const QString selection = table == 0 ? QStringLiteral("Conform Figure A, duration = 1 msec.")
                                             : QStringLiteral("Conform Figure B, ") + tableNames[table]
                                                   + QStringLiteral(", Type No. = ") + Types()->itemText(0);
        QCOMPARE(doc.bookmarkText("Bk512"), selection);
        QVERIFY(doc.pageOneHeaderText().contains(QStringLiteral("Header one")));
        for (int r = 1; r <= Grid()->MaxRows(); ++r)
            for (int c = 1; c <= 3; ++c)
                QCOMPARE(doc.bookmarkText(QStringLiteral("Ts%1%2").arg(r, 2, 10, QChar('0')).arg(c, 2, 10, QChar('0'))),
                         Grid()->Text(c, r));
        if (table == 3) {
            QCOMPARE(doc.bookmarkText("Fta"), Box("txtFreqF1")->text());
            QCOMPARE(doc.bookmarkText("Ftb"), Box("txtFreqF2")->text());
        }
        const QList<DocxReader::Picture> pictures = doc.pictures();
        QCOMPARE(pictures.size(), graphs);
        for (int i = 0; i < graphs; ++i) {
            QCOMPARE(pictures[i].bookmark, QStringLiteral("Gbkvi%1").arg(i + 1));
            QVERIFY(pictures[i].inLine);
            QCOMPARE(pictures[i].heightEmu, qint64(6580) * 360);
        }
        QCOMPARE(Child<QLabel>(form, "lblPreViewNo")->text(), QStringLiteral("Graph preview = Row %1").arg(graphs));
    }

    // An aborted run reads "User Abort"; a typed report name is saved in the report folder; a
    // format other than the document is refused.
    void reportOfAnAbortedRun()
    {
        Connect();
        Open();
        QTimer::singleShot(0, this, [this] { Click("cmdAbort"); });
        Click("cmdStart");
        QCOMPARE(form->ReportRecord().Result, QStringLiteral("User Abort"));
        gReportAutoName = 0;
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("typed"));
        ClickWindowMenuEntry(form, QStringLiteral("mnuFPrint"));
        DocxReader doc;
        QVERIFY2(doc.open(QDir(mDir->path()).filePath(QStringLiteral("typed.docx"))), qPrintable(doc.errorText()));
        QCOMPARE(doc.bookmarkText("Bk107"), QStringLiteral("User Abort"));
        gReportFormat = 1;
        Click("cmdPrint");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Selected print format not supported.\r\nFor a document report "
                                                          "choose \"Generate MS Word Document\" in Options > Test Report Setup..."));
    }

    // After Print the status bar names the report written, says that none was when the name
    // was refused, and is ready again when reports do not go to documents.
    void printNamesTheReport_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("autoName");
        QTest::addColumn<QString>("typed");     // a null text answers Cancel
        QTest::addColumn<QString>("status");    // "" : the name of the one report written
        QTest::newRow("named by the station") << 2 << true << QString() << QString();
        QTest::newRow("typed name") << 2 << false << "typed" << QString();
        QTest::newRow("name cancelled") << 2 << false << QString() << "No report written.";
        QTest::newRow("text format") << 1 << true << QString() << "Ready...";
    }
    void printNamesTheReport()
    {
        QFETCH(int, format);
        QFETCH(bool, autoName);
        QFETCH(QString, typed);
        QFETCH(QString, status);
        Open();
        Click("cmdStart");
        gReportFormat = format;
        gReportAutoName = autoName ? 1 : 0;
        if (!autoName)
            MsgBoxSeam::inputAnswers().enqueue(typed);
        Click("cmdPrint");
        const QString written = WrittenReport(QStringLiteral("ABD010018_APP1FB11_"));
        const QStringList files = QDir(mDir->path()).entryList({QStringLiteral("*.docx")}, QDir::Files);
        if (status.isEmpty()) {
            const QString path = autoName ? written : QDir(mDir->path()).filePath(typed + QStringLiteral(".docx"));
            QCOMPARE(files.size(), 1);
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(Status(), QStringLiteral("Report saved as ") + QDir::toNativeSeparators(path));
        } else {
            QCOMPARE(files.size(), 0);
            QCOMPARE(Status(), status);
        }
        QVERIFY(Child<QPushButton>(form, "cmdPrint")->isEnabled());
    }

    // The print time, the program and the source open the report with its title and summary:
    // the line naming the source's model and serial number never stands on a page of its own.
    void reportKeepsTheSourceLineWithItsBlock_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("Figure A") << 0;
        QTest::newRow("Table 1.1") << 1;
        QTest::newRow("Table 1.2") << 2;
        QTest::newRow("Table 2") << 3;
    }
    void reportKeepsTheSourceLineWithItsBlock()
    {
        QFETCH(int, table);
        UseSource(true, table == 2);
        gModelName = QStringLiteral("4500Zr");
        gSerialNumber = QStringLiteral("HK10234");
        Open();
        ChooseTable(table);
        Click("cmdStart");
        Click("cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        const QString path = WrittenReport(SwitchingReportPrefix(table));
        DocxReader doc;
        QVERIFY2(doc.open(path), qPrintable(doc.errorText()));
        const QString source = QStringLiteral("Model = 4500Zr, Serial no.= HK10234");
        QCOMPARE(doc.bookmarkText("Bk302"), source);
        QString error;
        const QString pdf = PdfOf(path, mDir->path(), &error);
        QVERIFY2(!pdf.isNull(), qPrintable(error));
        const QStringList pages = PdfPageTexts(pdf);
        QVERIFY(!pages.isEmpty());
        int at = -1;
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i].contains(source))
                at = i;
        QVERIFY2(at >= 0, qPrintable(pages.join(QStringLiteral("\n----\n"))));
        const QString page = pages[at];
        const QString printed = doc.bookmarkText("Bk300").trimmed();
        const QString program = doc.bookmarkText("Bk301").trimmed();
        // The title may take two lines on the page.
        for (const QString &text : {QStringLiteral("Airbus ABD0100.1.8 Switching Transients Test"), printed, program,
                                    QStringLiteral("Test completed")})
            QVERIFY2(page.contains(text), qPrintable(QStringLiteral("not beside the source line: ") + text));
        // The block comes right after the title, in the order the report writes it.
        QVERIFY(page.indexOf(printed) < page.indexOf(program));
        QVERIFY(page.indexOf(program) < page.indexOf(source));
        QVERIFY(page.indexOf(source) < page.indexOf(QStringLiteral("Test completed")));
    }

    // A template without one bookmark: one box, and the text goes where the previous one ended;
    // the rest of the report is written.
    void reportWithAMissingBookmark()
    {
        Open();
        QVERIFY(WriteTestTemplate(ProgramFolder() + QStringLiteral("/Reports/ABD010018_APP1FB11_Template.docx"),
                                  QStringLiteral("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Bk102\"/><w:bookmarkEnd w:id=\"1\"/></w:p>")));
        Click("cmdStart");
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        form->mnuFPrint_Click();
        QVERIFY(MsgBoxSeam::shown().size() > 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("Error in function Print_ABD100_Word of module frmABD010018.\r\n"
                                                               "This bookmark does not exist."));
        DocxReader doc;
        QVERIFY(doc.open(WrittenReport(QStringLiteral("ABD010018_APP1FB11_"))));
        QVERIFY(doc.bookmarkText("Bk102").startsWith(QStringLiteral("Airbus ABD0100.1.8 Switching Transients Test Report")));
        QVERIFY(doc.bodyText().contains(QStringLiteral("Test completed")));
    }
};

QTEST_MAIN(TestFrmAbd0100Dips)
#include "tst_frmabd0100dips.moc"
