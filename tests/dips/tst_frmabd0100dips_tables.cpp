// The switching-transient window's tables and the lists a row sends: choosing a table and a type
// fills the permutation grid and the frequencies from the table files in the program folder (a
// missing file, an empty frequency, a time that does not fit), the preview of a row, and rows
// compiled and run on emulated sources with their exact command sequences: the phases' list
// modes, the trigger set-up with its repeat count, the relay, the status poll, source errors, a
// source that stops answering, DC mode, the list mode at load, and the run in simulation.
#include <QElapsedTimer>
#include <QRadioButton>
#include <cmath>

#include "SwitchingTransientFixture.h"
#include "platform/GraphControl.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "support/RunFaults.h"

class TestFrmAbd0100DipsTables : public QObject, public SwitchingTransientFixture {
    Q_OBJECT

private slots:
    void init() { InitFixture(); }
    void cleanup() { CleanupFixture(); }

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

    // Two rows of a run with the relay open: the relay closes once, each row sends its lists,
    // reads the error queue, starts the transient, polls while it is busy, then stops it and
    // reads the error queue.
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
                               "list:volt:slew max,max,max", "list:dwell 0.01,0.010,1.000", "freq:mode fix", "syst:err?",
                               "outp 1", ":init:seq1", "trig:stat?"};
        QCOMPARE(traffic.mid(0, row1.size()), row1);
        int i = row1.size();
        while (i < traffic.size() && traffic[i] == QLatin1String("trig:stat?"))
            ++i;
        QCOMPARE(traffic.mid(i, 3), (QStringList{"abort", "syst:err?", "inst:coup all;:list:rep 0;:list:ttlt 1"}));
        const QStringList row2{"list:volt 115.0,0.0,0.0,115.0,115.0", "list:volt:slew max,23000.000,max,23000.000,max",
                               "list:dwell 0.01,0.005,0.010,0.005,1.000", "freq:mode fix", "syst:err?", ":init:seq1",
                               "trig:stat?"};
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

    // A list the source refuses (200 V on its 150 V range) is found by the error-queue read right
    // after the lists: the box says so, the transient does not start, and the rows after it are
    // skipped.
    void sourceRefusesARowsList()
    {
        Connect();
        Open();
        TypeText(Box("txtVNom"), QStringLiteral("200"));
        form->SetPhaseListModes();
        form->SetupListTrigger();
        ClearTraffic();
        form->CompileTransientRow(1, true);
        // The lists, then an error and "no error".
        QCOMPARE(Traffic().mid(5), (QStringList{"syst:err?", "syst:err?"}));
        QCOMPARE(SourceState(*emu, QStringLiteral("trig:stat?")), QStringLiteral("IDLE"));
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
};

QTEST_MAIN(TestFrmAbd0100DipsTables)
#include "tst_frmabd0100dips_tables.moc"
