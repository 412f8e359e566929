// Modulation logic: the two-point lists, the rate and run-time corrections, the limit checks,
// the level commands of each phase selection, and the ".mod" file's defaults, 16-bit check and
// key-wise update.
#include <QTemporaryDir>
#include <QtTest>

#include "link/Globals.h"
#include "platform/IniFile.h"
#include "support/FileBytes.h"
#include "transient/Modulation.h"

namespace {

// Builds a record from the five values the tests vary; phases defaults to 1, which the
// levelCommands rows show is phase A alone.
ModulationSettingsRec Rec(float average, float depth, float rate, short runTime, short phases = 1)
{
    ModulationSettingsRec r;
    r.Average = average;
    r.Depth = depth;
    r.Rate = rate;
    r.RunTime = runTime;
    r.PhaseSelection = phases;
    return r;
}

} // namespace

Q_DECLARE_METATYPE(ModulationSettingsRec)

class TestModulation : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init()
    {
        ResetLinkGlobals();
        // Every test starts from the same source: a 150 V low range and a 300 V high range, 45 to
        // 1000 Hz, with the low range in use.
        gSourceLimits.LowRangeVolts = 150;
        gSourceLimits.HighRangeVolts = 300;
        gSourceLimits.MinFrequency = 45;
        gSourceLimits.MaxFrequency = 1000;
        gSteadyState.VoltageRange = 0;
    }

    void lists_data()
    {
        // The voltage points are average plus and minus depth in one decimal, 115 ± 5.75 giving
        // 120.8 and 109.3; the dwell is 1/(2·rate) in five decimals, 1/20 = 0.05000; the count is
        // rate times run time, 10 × 60 = 600.
        QTest::addColumn<int>("index");
        QTest::addColumn<ModulationSettingsRec>("rec");
        QTest::addColumn<QString>("list");
        QTest::newRow("115 V +- 5.75 V, 10 Hz, 60 s") << 0 << Rec(115, 5.75f, 10, 60)
            << "list:volt 120.8,109.3;:list:volt:slew 234.6940;:list:dwell 0.05000;:list:coun 600";
        QTest::newRow("500 Hz: the dwell is the millisecond") << 0 << Rec(115, 5, 500, 1)
            << "list:volt 120.0,110.0;:list:volt:slew 10000.0001;:list:dwell 0.00100;:list:coun 500";
        // With no span the slew is raised to the floor of 0.0010.
        QTest::newRow("depth 0: the slew floor") << 0 << Rec(115, 0, 10, 1)
            << "list:volt 115.0,115.0;:list:volt:slew 0.0010;:list:dwell 0.05000;:list:coun 10";
        // 0.2 Hz over 1 s is 0.2 cycles, yet the count is 1.
        QTest::newRow("1 s at 0.2 Hz counts once") << 0 << Rec(115, 5, 0.2f, 1)
            << "list:volt 120.0,110.0;:list:volt:slew 4.0017;:list:dwell 2.50000;:list:coun 1";
        // 0.5 Hz over 5 s is 2.5 cycles; the tie goes to the even 2, not up to 3.
        QTest::newRow("a half count goes to the even neighbour") << 0 << Rec(115, 5, 0.5f, 5)
            << "list:volt 120.0,110.0;:list:volt:slew 10.0101;:list:dwell 1.00000;:list:coun 2";
        // The frequency's high point has two decimals, its low point one.
        QTest::newRow("400 Hz +- 0.37 Hz") << 1 << Rec(400, 0.37f, 10, 1)
            << "list:freq 400.37,399.6;:list:freq:slew 15.1021;:list:dwell 0.05000;:list:coun 10";
        // The points are 52.50 and 47.5 Hz, the dwell 1/10 = 0.10000, and 5 Hz × 3 s gives 15
        // counts.
        QTest::newRow("50 Hz +- 2.5 Hz, 5 Hz, 3 s") << 1 << Rec(50, 2.5f, 5, 3)
            << "list:freq 52.50,47.5;:list:freq:slew 50.5052;:list:dwell 0.10000;:list:coun 15";
    }
    void lists()
    {
        QFETCH(int, index);
        QFETCH(ModulationSettingsRec, rec);
        QFETCH(QString, list);
        QCOMPARE(index == MODULATION_VOLTAGE ? BuildVoltageModulationList(rec) : BuildFrequencyModulationList(rec), list);
        // ModulationListSetup must end with the same list command the builder gives alone.
        QCOMPARE(ModulationListSetup(index, rec).last(), list);
    }

    void clamps_data()
    {
        QTest::addColumn<bool>("rate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // "50" and "-50" come back exactly as typed, other rows with two decimals; halfway values
        // go to the even neighbour: 125 to 120, 135 to 140, 212.5 to 200.
        QTest::newRow("rate 300") << true << "300" << "500.00";
        QTest::newRow("rate 225") << true << "225" << "225.00";
        QTest::newRow("rate 212.5 to the even 200") << true << "212.5" << "200.00";
        QTest::newRow("rate 135") << true << "135" << "140.00";
        QTest::newRow("rate 125") << true << "125" << "120.00";
        QTest::newRow("rate 0.001") << true << "0.001" << "0.01";
        QTest::newRow("rate 50 as typed") << true << "50" << "50";
        QTest::newRow("rate -50 as typed") << true << "-50" << "-50";
        // Text that is no number gives the smallest rate, the same as 0.001.
        QTest::newRow("rate not a number") << true << "abc" << "0.01";
        // Run times are whole seconds from 1 to 32000: 0 and 0.3 rise to 1, halves go to the even
        // neighbour (2.5 to 2, 3.5 to 4), and a negative value loses its sign.
        QTest::newRow("run time 40000") << false << "40000" << "32000";
        QTest::newRow("run time 0") << false << "0" << "1";
        QTest::newRow("run time 0.3") << false << "0.3" << "1";
        QTest::newRow("run time 2.5") << false << "2.5" << "2";
        QTest::newRow("run time 3.5") << false << "3.5" << "4";
        QTest::newRow("run time -7") << false << "-7" << "7";
    }
    void clamps()
    {
        QFETCH(bool, rate);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(rate ? ClampRepRateText(typed) : ClampRunTimeText(typed), shown);
    }

    void checks_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("average");
        QTest::addColumn<float>("depth");
        QTest::addColumn<QString>("message");
        // Against the 150 V low range: 200 V is over the limit, 140 + 20 = 160 V would reach past
        // it, and a depth of 12 above an average of 10 is refused.
        QTest::newRow("200 V on 150 V") << 0 << 200.f << 0.f
                                        << "Data entry error. Requested average\r\nvoltage exceeds voltage range limit.";
        QTest::newRow("140 +- 20 V") << 0 << 140.f << 20.f
                                     << "Data entry error. Requested voltage\r\nmodulation will exceed voltage range limit.";
        QTest::newRow("10 +- 12 V") << 0 << 10.f << 12.f
                                    << "Data entry error. Requested modulation\r\ndepth exceeds average voltage.";
        // A depth equal to the average passes, as does -140 ± 10 V.
        QTest::newRow("10 +- 10 V") << 0 << 10.f << 10.f << "";
        QTest::newRow("-140 +- 10 V") << 0 << -140.f << 10.f << "";
        // Frequencies are checked against 45 to 1000 Hz: the average first, then 990 + 20 = 1010
        // above and 50 − 10 = 40 below.
        QTest::newRow("2000 Hz") << 1 << 2000.f << 1.f
                                 << "Data entry error. Requested average frequency\r\nis outside AC source frequency range.";
        QTest::newRow("40 Hz") << 1 << 40.f << 1.f
                               << "Data entry error. Requested average frequency\r\nis outside AC source frequency range.";
        QTest::newRow("990 +- 20 Hz") << 1 << 990.f << 20.f
                                      << "Data entry error. Requested frequency modulation\r\nis above AC source frequency range high limit.";
        QTest::newRow("50 +- 10 Hz") << 1 << 50.f << 10.f
                                     << "Data entry error. Requested frequency modulation\r\nis below AC source frequency range low limit.";
        QTest::newRow("400 +- 5 Hz") << 1 << 400.f << 5.f << "";
    }
    void checks()
    {
        QFETCH(int, index);
        QFETCH(float, average);
        QFETCH(float, depth);
        QFETCH(QString, message);
        QString said;
        // Rate and run time are fixed valid values, so only average and depth decide.
        const ModulationSettingsRec r = Rec(average, depth, 10, 1);
        const bool ok = index == MODULATION_VOLTAGE ? CheckVoltageModulation(r, said) : CheckFrequencyModulation(r, said);
        // A check succeeds exactly when it writes no message.
        QCOMPARE(ok, message.isEmpty());
        QCOMPARE(said, message);
    }

    void highRangeLimit()
    {
        // With the 300 V high range in use, 200 ± 50 V passes and 290 + 20 = 310 V fails.
        gSteadyState.VoltageRange = 1;
        QString said;
        QVERIFY(CheckVoltageModulation(Rec(200, 50, 10, 1), said));
        QVERIFY(!CheckVoltageModulation(Rec(290, 20, 10, 1), said));
    }

    void levelCommands_data()
    {
        // PhaseSelection is a bit mask, 1 for A, 2 for B, 4 for C; a partial selection uncouples
        // the outputs and sets each chosen phase, C before B before A, while all three coupled
        // take one command.
        QTest::addColumn<int>("phases");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("restore");
        QTest::newRow("A") << 1 << false << "inst:coup none;:inst:nsel 1;:volt 109.3" << "inst:coup none;:inst:nsel 1;:volt 115.0";
        QTest::newRow("B") << 2 << false << "inst:coup none;:inst:nsel 2;:volt 109.3" << "inst:coup none;:inst:nsel 2;:volt 115.0";
        QTest::newRow("A B") << 3 << false << "inst:coup none;:inst:nsel 2;:volt 109.3;:inst:nsel 1;:volt 109.3"
                             << "inst:coup none;:inst:nsel 2;:volt 115.0;:inst:nsel 1;:volt 115.0";
        QTest::newRow("C") << 4 << false << "inst:coup none;:inst:nsel 3;:volt 109.3" << "inst:coup none;:inst:nsel 3;:volt 115.0";
        QTest::newRow("A C") << 5 << false << "inst:coup none;:inst:nsel 3;:volt 109.3;:inst:nsel 1;:volt 109.3"
                             << "inst:coup none;:inst:nsel 3;:volt 115.0;:inst:nsel 1;:volt 115.0";
        QTest::newRow("B C") << 6 << false << "inst:coup none;:inst:nsel 3;:volt 109.3;:inst:nsel 2;:volt 109.3"
                             << "inst:coup none;:inst:nsel 3;:volt 115.0;:inst:nsel 2;:volt 115.0";
        QTest::newRow("all") << 7 << false << "inst:coup all;:volt 109.3" << "inst:coup all;:volt 115.0";
        // The DC flag only changes "volt" to "volt:dc".
        QTest::newRow("all DC") << 7 << true << "inst:coup all;:volt:dc 109.3" << "inst:coup all;:volt:dc 115.0";
        QTest::newRow("A C DC") << 5 << true << "inst:coup none;:inst:nsel 3;:volt:dc 109.3;:inst:nsel 1;:volt:dc 109.3"
                                << "inst:coup none;:inst:nsel 3;:volt:dc 115.0;:inst:nsel 1;:volt:dc 115.0";
    }
    void levelCommands()
    {
        QFETCH(int, phases);
        QFETCH(bool, dc);
        QFETCH(QString, start);
        QFETCH(QString, restore);
        const ModulationSettingsRec r = Rec(115, 5.75f, 10, 1, short(phases));
        // The start level is the low point, 115 − 5.75 = 109.25 printed as 109.3, the same as the
        // list's second point; the restore level is the average, 115.0.
        QCOMPARE(ModulationLevelCommand(MODULATION_VOLTAGE, r, r.Average - r.Depth, dc), start);
        QCOMPARE(ModulationLevelCommand(MODULATION_VOLTAGE, r, r.Average, dc), restore);

        // Only the modulated phases take the average.
        for (PhaseSettingsRec &p : gSteadyState.Phase)
            p.Voltage = p.DcVoltage = 100;
        // Every phase starts at 100 in both fields, so a value of 115 can only come from the
        // store, and only in the AC or DC field the flag picks.
        StoreModulationAverage(MODULATION_VOLTAGE, r, dc);
        for (int i = 0; i < 3; ++i) {
            const float expected = (phases & (1 << i)) ? 115 : 100;
            QCOMPARE(dc ? gSteadyState.Phase[i].DcVoltage : gSteadyState.Phase[i].Voltage, expected);
            QCOMPARE(dc ? gSteadyState.Phase[i].Voltage : gSteadyState.Phase[i].DcVoltage, 100.f);
        }
    }

    void frequencyLevels()
    {
        // One decimal, for the start at the low point and for the average after the run.
        const ModulationSettingsRec odd = Rec(59.94f, 0.5f, 10, 1);
        // 59.94 − 0.5 = 59.44 gives "59.4" and 59.94 gives "59.9"; 400 − 0.37 = 399.63 gives
        // "399.6".
        QCOMPARE(ModulationLevelCommand(MODULATION_FREQUENCY, odd, odd.Average - odd.Depth, false), QStringLiteral("freq 59.4"));
        QCOMPARE(ModulationLevelCommand(MODULATION_FREQUENCY, odd, odd.Average, false), QStringLiteral("freq 59.9"));
        const ModulationSettingsRec r = Rec(400, 0.37f, 10, 1);
        QCOMPARE(ModulationLevelCommand(MODULATION_FREQUENCY, r, r.Average - r.Depth, false), QStringLiteral("freq 399.6"));
        QCOMPARE(ModulationLevelCommand(MODULATION_FREQUENCY, r, r.Average, false), QStringLiteral("freq 400.0"));
        // A frequency average is stored in gSteadyState.Frequency, not per phase.
        StoreModulationAverage(MODULATION_FREQUENCY, r, false);
        QCOMPARE(gSteadyState.Frequency, 400.f);
    }

    void fileDefaultsAndOverflow_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<ModulationSettingsRec>("voltage");
        QTest::addColumn<ModulationSettingsRec>("frequency");
        // Section names match regardless of case, blanks around a value are ignored, "400.00x"
        // keeps its leading number and "abc" reads as 0; an absent section leaves zeros with a 60
        // s run time, and a missing Phase_Selection gives 1.
        QTest::newRow("voltage section only")
            << QByteArray("[Voltage_Modulation]\r\nAverage_Voltage=115.0\r\nDepth= 5.8 \r\nRepetition_Rate=10.00\r\n"
                          "Run_Time=60\r\nPhase_Selection=5\r\n")
            << true << Rec(115, 5.8f, 10, 60, 5) << Rec(0, 0, 0, 60, 0);
        QTest::newRow("no phase selection: phase A")
            << QByteArray("[voltage_modulation]\r\nAverage_Voltage=230\r\n[Frequency_Modulation]\r\nNominal_Frequency=400.00x\r\n"
                          "Depth=abc\r\nRun_Time=5\r\n")
            << true << Rec(230, 0, 0, 60, 1) << Rec(400, 0, 0, 5, 0);
        // Run_Time must fit a 16-bit signed value and not be negative, so 40000, -40000 and -1 all
        // fail; 1e39 is beyond the largest single-precision float.
        QTest::newRow("run time beyond 16 bits") << QByteArray("[Voltage_Modulation]\r\nRun_Time=40000\r\n")
                                                 << false << Rec(0, 0, 0, 0, 0) << Rec(0, 0, 0, 0, 0);
        QTest::newRow("frequency run time below 16 bits") << QByteArray("[Frequency_Modulation]\r\nRun_Time=-40000\r\n")
                                                          << false << Rec(0, 0, 0, 60, 1) << Rec(0, 0, 0, 0, 0);
        QTest::newRow("negative run time") << QByteArray("[Voltage_Modulation]\r\nRun_Time=-1\r\n")
                                           << false << Rec(0, 0, 0, 0, 0) << Rec(0, 0, 0, 0, 0);
        QTest::newRow("depth 1e39 is no single") << QByteArray("[Voltage_Modulation]\r\nDepth=1e39\r\n")
                                                 << false << Rec(0, 0, 0, 0, 0) << Rec(0, 0, 0, 0, 0);
    }
    void fileDefaultsAndOverflow()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(ModulationSettingsRec, voltage);
        QFETCH(ModulationSettingsRec, frequency);
        const QString path = dir.filePath(QStringLiteral("read.mod"));
        WriteFileBytes(path, content);
        // Average −1 is a marker: a failed read must leave it untouched.
        ModulationRecords records{};
        QString error;
        records[MODULATION_VOLTAGE].Average = -1;
        QCOMPARE(ReadModulationFile(path, records, error), ok);
        if (!ok) {
            // The failure names the file and the key; the records stay as they were.
            QVERIFY2(error.startsWith(QStringLiteral("Overflow: [")) && error.contains(path), qPrintable(error));
            QCOMPARE(records[MODULATION_VOLTAGE].Average, -1.0f);
            return;
        }
        QCOMPARE(error, QString());
        const ModulationSettingsRec *expected[2] = {&voltage, &frequency};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(records[i].Average, expected[i]->Average);
            QCOMPARE(records[i].Depth, expected[i]->Depth);
            QCOMPARE(records[i].Rate, expected[i]->Rate);
            QCOMPARE(records[i].RunTime, expected[i]->RunTime);
        }
        // The frequency record has no phase selection in the file, so only the voltage record's is
        // compared.
        QCOMPARE(records[0].PhaseSelection, voltage.PhaseSelection);
    }

    void writeKeepsOtherSections()
    {
        const QString path = dir.filePath(QStringLiteral("keep.mod"));
        WriteFileBytes(path, "; notes\r\n[Operator]\r\nName=Ann\r\n[Voltage_Modulation]\r\nDepth=1.0\r\nExtra=7\r\n");
        ModulationRecords records = {Rec(115, 5.75f, 2.5f, 30, 6), Rec(400.125f, 2.25f, 0.5f, 12)};
        QString error;
        // Existing keys such as Depth are updated where they stand; unknown keys, comments and
        // other sections stay; missing keys are appended at the end of their section in a fixed
        // order, and a missing section is appended to the file.
        QVERIFY(WriteModulationFile(path, records, error));
        // Averages and depths take one decimal, rates and the nominal frequency two, with ties
        // going up here: 5.75 to 5.8, 2.25 to 2.3, 400.125 to 400.13.
        QCOMPARE(FileBytes(path),
                 QByteArray("; notes\r\n[Operator]\r\nName=Ann\r\n[Voltage_Modulation]\r\nDepth=5.8\r\nExtra=7\r\n"
                            "Average_Voltage=115.0\r\nRepetition_Rate=2.50\r\nRun_Time=30\r\nPhase_Selection=6\r\n"
                            "[Frequency_Modulation]\r\nNominal_Frequency=400.13\r\nDepth=2.3\r\nRepetition_Rate=0.50\r\n"
                            "Run_Time=12\r\n"));
        // A folder that does not exist makes the write fail with an error naming the file.
        QVERIFY(!WriteModulationFile(dir.filePath(QStringLiteral("no/such/folder/x.mod")), records, error));
        QVERIFY2(error.startsWith(QStringLiteral("Path/File access error: ")) && error.contains(QStringLiteral("x.mod")),
                 qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestModulation)
#include "tst_modulation.moc"
