// The event-row compilers and the run's command texts without a window: the worked AC and DC
// examples, a table of rows and the list entries they give, the trigger and shape lists, the
// rows a DC run cannot take, and the set-up, start and fixed-mode commands of a run.
#include <QtTest>

#include "transient/EventRowCompiler.h"
#include "transient/EventRowRun.h"
#include "transient/EventRows.h"

namespace {

// A row from its type, time, voltage and frequency cells (and optionally the others).
TransientRow Row(const char *type, const char *time, const char *volt = "", const char *freq = "",
                 const char *repeat = "", const char *wave = "", const char *phase = "")
{
    // The seven cells are set in the order type, time, voltage, frequency, repeat, wave and phase,
    // so a call that gives only the first four leaves repeat, wave and phase empty.
    return TransientRow{QString::fromUtf8(type), QString::fromUtf8(time), QString::fromUtf8(volt),
                        QString::fromUtf8(freq), QString::fromUtf8(repeat), QString::fromUtf8(wave),
                        QString::fromUtf8(phase)};
}

// Pads the given rows with Empty rows up to kEventRows, so the compilers can index any row of a
// full table; a list that is already that long comes back unchanged.
QList<TransientRow> Table(QList<TransientRow> rows)
{
    while (rows.size() < kEventRows)
        rows << Row("Empty", "");
    return rows;
}

// Compiles an AC run from row 1 up to the row LastTransientRow reports, with the given phase mask
// (default 1, the first phase only). The levels are passed by reference and come back holding the
// last voltage and frequency, so a later compile starts from them.
QString Ac(const QList<TransientRow> &rows, EventCompileLevels &levels, const EventCompileSettings &s = {},
           int phaseMask = 1)
{
    QString error;
    const QList<TransientRow> table = Table(rows);
    const QString text = CompileTransientRows(0, phaseMask, 1, LastTransientRow(table, 1), table, s, levels, error);
    // QVERIFY2 returns from the function it sits in on failure, which only compiles in a void
    // function; the immediately called lambda gives it one, so a compile error is logged as a
    // failure and Ac still returns the text.
    [&] { QVERIFY2(error.isEmpty(), qPrintable(error)); }();
    return text;
}

// Part of the compiled text that starts with head, up to the next ";".
QString Part(const QString &text, const QString &head)
{
    for (const QString &part : text.split(QLatin1Char(';')))
        if (part.startsWith(head + QLatin1Char(' ')))
            return part.mid(head.size() + 1);
    return QStringLiteral("<none>");
}

} // namespace

// Each slot feeds rows to the pure compile functions and compares the command text they build,
// without a window.
class TestEventRowCompiler : public QObject {
    Q_OBJECT

private slots:
    void workedExamples()
    {
        // The levels in force before the run: 60 Hz, and 115 V on phase 1 with the other two
        // phases at 0.
        EventCompileLevels ac{60, {115, 0, 0}};
        // Four rows become five entries because V Drop adds a return point (0.001 s back at 120
        // V). The V Sweep slew is (120 - 100) / 2 s = 10.000, and every frequency entry stays 60.0
        // with slew MAX.
        QCOMPARE(Ac({Row("V Step", "0.5", "100"), Row("V Sweep", "2", "120"), Row("V Drop", "0.05"), Row("Delay", "1")}, ac),
                 QStringLiteral(":LIST:DWEL 0.500,2.000,0.050,0.001,1.000;:LIST:FREQ 60.0,60.0,60.0,60.0,60.0;"
                                ":LIST:FREQ:SLEW MAX,MAX,MAX,MAX,MAX;:INST:NSEL 1;:LIST:VOLT 100.0,120.0,0,120.0,120.0;"
                                ":LIST:VOLT:SLEW MAX,10.000,MAX,MAX,MAX;:LIST:REP 0,0,0,0,0"));
        // The compiler writes the last voltage and frequency back into the levels it was given.
        QCOMPARE(ac.voltage[0], 120.0f);
        QCOMPARE(ac.frequency, 60.0f);

        // For DC, the frequency is 0 and all phase voltages start at 0.
        EventCompileLevels dc{0, {0, 0, 0}};
        const QList<TransientRow> rows =
            Table({Row("V Step", "0.5", "48"), Row("V Sweep", "1", "24"), Row("V Drop", "0.02"), Row("Delay", "2")});
        // DC text has no frequency lists and no phase selector. The sweep from 48 V to 24 V over 1
        // s gives a slew of 24.000, and the drop again adds a 0.001 s return point at the previous
        // level.
        QCOMPARE(CompileDcTransientRows(1, 1, 4, rows, {}, dc),
                 QStringLiteral(":LIST:DWEL 0.500,1.000,0.020,0.001,2.000;:LIST:VOLT 48.0,24.0,0,24.0,24.0;"
                                ":LIST:VOLT:SLEW MAX,24.000,MAX,MAX,MAX;:LIST:REP 0,0,0,0,0"));
        // After the run, phase 1 holds the 24 V of the last sweep.
        QCOMPARE(dc.voltage[0], 24.0f);
    }

    // One or two rows from 100 V, 60 Hz; the list that tells the case, as it must read.
    void rows_data()
    {
        // Each case names one list by its head and the entries it must hold.
        QTest::addColumn<QList<TransientRow>>("rows");
        QTest::addColumn<bool>("cycles");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("entries");
        // Shared row sets: one frequency step, one sweep, one combined sweep and one frequency
        // surge, each timed 10 s, 2 s or 0.1 s.
        const QList<TransientRow> fStep{Row("F Step", "10", "", "50")};
        const QList<TransientRow> fSweep{Row("F Sweep", "10", "", "50")};
        const QList<TransientRow> vfSweep{Row("VF Sweep", "2", "120", "50")};
        const QList<TransientRow> fSrg{Row("F Srg/Sag", "0.1", "", "400", "", "", "")};
        // Cycle count over the new frequency: 10 cycles / 50 Hz = 0.200 s.
        QTest::newRow("F Step cycles at the new frequency") << fStep << true << false << ":LIST:DWEL" << "0.200";
        // A sweep is timed at the frequency in force: 10 cycles / 60 Hz = 0.1667, written as
        // 0.167.
        QTest::newRow("F Sweep cycles at the present frequency") << fSweep << true << false << ":LIST:DWEL" << "0.167";
        // The frequency slew is the 10 Hz change (60 to 50) over 10 s = 1.000.
        QTest::newRow("F Sweep slew") << fSweep << false << false << ":LIST:FREQ:SLEW" << "1.000";
        // 100 V to 120 V over 2 s gives 10.000.
        QTest::newRow("VF Sweep voltage slew") << vfSweep << false << false << ":LIST:VOLT:SLEW" << "10.000";
        // 60 Hz to 50 Hz over 2 s gives 5.000.
        QTest::newRow("VF Sweep frequency slew") << vfSweep << false << false << ":LIST:FREQ:SLEW" << "5.000";
        // In the AC list, a sweep with no change is written as 0.001 rather than 0.000.
        QTest::newRow("sweep to the level in force")
            << QList<TransientRow>{Row("V Sweep", "1", "100")} << false << false << ":LIST:VOLT:SLEW" << "0.001";
        // The surge entry is followed by a return entry at the frequency in force.
        QTest::newRow("F Srg/Sag and its return point") << fSrg << false << false << ":LIST:FREQ" << "400.0,60.0";
        // The surge keeps its 0.1 s and the return point dwells 0.001 s.
        QTest::newRow("return point dwell and slews") << fSrg << false << false << ":LIST:DWEL" << "0.100,0.001";
        // An empty repeat cell gives 0, and the return point repeats 0 as well.
        QTest::newRow("return point repeat") << QList<TransientRow>{Row("V Srg/Sag", "0.1", "90")} << false << false
                                             << ":LIST:REP" << "0,0";
        // The surge level is copied from the cell as typed (two decimals), while the return level
        // is formatted to one decimal.
        QTest::newRow("surge level as the cell shows it")
            << QList<TransientRow>{Row("V Srg/Sag", "0.1", "90.50")} << false << false << ":LIST:VOLT" << "90.50,100.0";
        // rows() sets a comma as the decimal sign, so "90,5" is read as 90.5 and written with a
        // point.
        QTest::newRow("surge level with a comma") << QList<TransientRow>{Row("V Srg/Sag", "0.1", "90,5")} << false
                                                  << false << ":LIST:VOLT" << "90.5,100.0";
        // A cell that does not read as a number is written as 0.0, so its text, semicolon
        // included, does not reach the command string.
        QTest::newRow("surge cell that is no number") << QList<TransientRow>{Row("V Srg/Sag", "0.1", "90;:outp 0")}
                                                      << false << false << ":LIST:VOLT" << "0.0,100.0";
        // With relative values, 50 gives 60.0 V, not half of the 100 V in force, so the voltage
        // reference does not come from the levels.
        QTest::newRow("relative voltage") << QList<TransientRow>{Row("V Step", "1", "50")} << false << true
                                          << ":LIST:VOLT" << "60.0";
        // 50 % of the 60 Hz gives 30.0 Hz.
        QTest::newRow("relative frequency") << QList<TransientRow>{Row("F Step", "1", "", "50")} << false << true
                                            << ":LIST:FREQ" << "30.0";
        // A repeat of 2.7 is truncated to 2.
        QTest::newRow("repeat rounded down") << QList<TransientRow>{Row("V Step", "1", "90", "", "2.7")} << false
                                             << false << ":LIST:REP" << "2";
        // The Delay takes the 50 Hz that the F Step left in force.
        QTest::newRow("Delay holds the levels")
            << QList<TransientRow>{Row("F Step", "1", "", "50"), Row("Delay", "1")} << false << false << ":LIST:FREQ"
            << "50.0,50.0";
    }
    // Every case runs with a comma as decimal sign, from 60 Hz and 100 V on each phase, on phase 1
    // only.
    void rows()
    {
        QFETCH(QList<TransientRow>, rows);
        QFETCH(bool, cycles);
        QFETCH(bool, relative);
        QFETCH(QString, head);
        QFETCH(QString, entries);
        EventCompileSettings s;
        s.cycles = cycles;
        s.absolute = !relative;
        s.decimal = u',';
        EventCompileLevels levels{60, {100, 100, 100}};
        const QString text = Ac(rows, levels, s);
        QCOMPARE(Part(text, head), entries);
    }

    void dcRows()
    {
        // DC levels start at 48 V on each phase.
        EventCompileLevels levels{0, {48, 48, 48}};
        // A sweep to the level in force stays 0.000; a sweep through zero keeps its sign.
        QList<TransientRow> rows = Table({Row("V Sweep", "1", "48"), Row("V Sweep", "1", "-24")});
        // The phase mask is 1 and the compile runs over rows 1 to 2.
        QString text = CompileDcTransientRows(1, 1, 2, rows, {}, levels);
        // The negative level is kept as -24.0.
        QCOMPARE(Part(text, ":LIST:VOLT"), QStringLiteral("48.0,-24.0"));
        // 48 V to 48 V gives 0.000, and 48 V to -24 V over 1 s gives |(-24) - 48| = 72.000.
        QCOMPARE(Part(text, ":LIST:VOLT:SLEW"), QStringLiteral("0.000,72.000"));

        // A frequency row from a file adds nothing, so the lists keep their lengths.
        levels = {0, {0, 0, 0}};
        // The F Srg/Sag row sits between a step and a drop, with a repeat of 3.
        rows = Table({Row("V Step", "1", "10"), Row("F Srg/Sag", "1", "", "50", "3"), Row("V Drop", "1")});
        // The three rows give three entries: the step at 10, the drop at 0, and its return point
        // at 10; the frequency row's dwell and repeat appear nowhere.
        text = CompileDcTransientRows(1, 1, 3, rows, {}, levels);
        QCOMPARE(text, QStringLiteral(":LIST:DWEL 1.000,1.000,0.001;:LIST:VOLT 10.0,0,10.0;:LIST:VOLT:SLEW MAX,MAX,MAX;"
                                      ":LIST:REP 0,0,0"));

        // Three phases: three voltage pairs without selectors; the trigger list last, only with the
        // advanced features and the acquisition synchronised.
        EventCompileSettings s;
        // Trigger settings without advanced: no TTLT list is written below.
        s.syncAcquisition = true;
        s.triggerStep = 2;
        levels = {0, {10, 20, 30}};
        rows = Table({Row("V Step", "1", "5"), Row("Delay", "1")});
        // Phase mask 7 repeats the voltage and slew lists once per phase, with no :INST:NSEL
        // between them.
        text = CompileDcTransientRows(7, 1, 2, rows, s, levels);
        QCOMPARE(text, QStringLiteral(":LIST:DWEL 1.000,1.000;:LIST:VOLT 5.0,5.0;:LIST:VOLT:SLEW MAX,MAX;"
                                      ":LIST:VOLT 5.0,5.0;:LIST:VOLT:SLEW MAX,MAX;:LIST:VOLT 5.0,5.0;"
                                      ":LIST:VOLT:SLEW MAX,MAX;:LIST:REP 0,0"));
        // With advanced on, the trigger list follows the repeat list.
        s.advanced = true;
        // The levels are reset because the previous compile wrote 5 V back into them.
        levels = {0, {10, 20, 30}};
        text = CompileDcTransientRows(1, 1, 2, rows, s, levels);
        // A trigger step of 2 marks the second entry: 0,1.
        QVERIFY2(text.endsWith(QLatin1String(";:LIST:REP 0,0;:LIST:TTLT 0,1")), qPrintable(text));
    }

    // AC with phases 1 and 3 (mask 5), a clipped-sine drop and a trigger at step 2.
    void phasesShapesAndTrigger()
    {
        EventCompileSettings s;
        s.advanced = true;
        s.syncAcquisition = true;
        s.triggerStep = 2;
        EventCompileLevels levels{60, {100, 110, 120}};
        const QString text = Ac({Row("V Step", "1", "90", "", "", ""), Row("V Drop", "0.1", "", "", "", "CLIPSINE"),
                                 Row("Delay", "1")},
                                levels, s, 5);
        // In AC, the trigger list comes before the phase sections, unlike DC. An empty wave cell
        // gives SINUSOID, and CLIPSINE gives CSIN for the drop and its return point; both selected
        // phases get the same lists.
        QCOMPARE(text, QStringLiteral(":LIST:DWEL 1.000,0.100,0.001,1.000;:LIST:FREQ 60.0,60.0,60.0,60.0;"
                                      ":LIST:FREQ:SLEW MAX,MAX,MAX,MAX;:LIST:TTLT 0,1,0,0;"
                                      ":INST:NSEL 1;:LIST:VOLT 90.0,0,90.0,90.0;:LIST:VOLT:SLEW MAX,MAX,MAX,MAX;"
                                      ":LIST:SHAP SINUSOID,CSIN,CSIN,SINUSOID;"
                                      ":INST:NSEL 3;:LIST:VOLT 90.0,0,90.0,90.0;:LIST:VOLT:SLEW MAX,MAX,MAX,MAX;"
                                      ":LIST:SHAP SINUSOID,CSIN,CSIN,SINUSOID;:LIST:REP 0,0,0,0"));
        // A trigger step that is no whole row number triggers nowhere.
        s.triggerStep = 1.5f;
        // The levels are reset since the last compile changed them.
        levels = {60, {100, 100, 100}};
        // 1.5 matches no entry, so both trigger entries are 0.
        QCOMPARE(Part(Ac({Row("V Step", "1", "90"), Row("Delay", "1")}, levels, s), ":LIST:TTLT"), QStringLiteral("0,0"));
        // A named user wave passes, while row 2's wave cell holding a semicolon and a second
        // command is the first one refused, giving 2.
        QVERIFY(FirstUnsafeShapeRow(Table({Row("V Step", "1", "90", "", "", "USER1"),
                                           Row("Delay", "1", "", "", "", "X;:OUTP 0")}),
                                    2)
                == 2);
    }

    void firstRowEmptyAndCyclesWithoutFrequency()
    {
        // 60 Hz and 100 V on phase 1.
        EventCompileLevels levels{60, {100, 0, 0}};
        QString error;
        const QList<TransientRow> rows = Table({Row("Empty", ""), Row("V Step", "1", "90")});
        // With row 1 Empty, every list is empty apart from a single repeat of 0, and the V Step in
        // row 2 is not compiled.
        QCOMPARE(CompileTransientRows(0, 1, 1, LastTransientRow(rows, 1), rows, {}, levels, error),
                 QStringLiteral(":LIST:DWEL ;:LIST:FREQ ;:LIST:FREQ:SLEW ;:INST:NSEL 1;:LIST:VOLT ;:LIST:VOLT:SLEW ;"
                                ":LIST:REP 0"));
        EventCompileSettings s;
        // Cycles with a frequency of 0 in force: the cycle count cannot be turned into seconds.
        s.cycles = true;
        levels = {0, {100, 0, 0}};
        const QList<TransientRow> table = Table({Row("V Step", "10", "90")});
        // On that error the text is empty and the message is set.
        QVERIFY(CompileTransientRows(0, 1, 1, 1, table, s, levels, error).isEmpty());
        QCOMPARE(error, QStringLiteral("Division by zero"));
    }

    void rowHelpers()
    {
        // Row 1 repeats twice, row 4 is Empty, and row 5 follows it.
        const QList<TransientRow> rows = Table({Row("V Step", "0.5", "90", "", "2"), Row("Delay", "1"),
                                                Row("F Step", "6", "", "50", ""), Row("Empty", ""), Row("Delay", "9")});
        // From row 1, the last row before the first Empty is 3.
        QCOMPARE(LastTransientRow(rows, 1), 3);
        // Starting at row 4, which is Empty itself, the answer is 5, the Delay after it.
        QCOMPARE(LastTransientRow(rows, 4), 5);
        // 2.5 s equals 0.5 s run three times (once plus two repeats) plus the 1 s Delay.
        QCOMPARE(SumRowDurations(rows, 1, 2, false, 60), 2.5f);
        // 6 cycles over the given 60 Hz gives 0.1 s, not the 0.12 s that the row's own 50 Hz would
        // give.
        QCOMPARE(SumRowDurations(rows, 3, 3, true, 60), 0.1f);
    }

    void runCommands()
    {
        // Mask 5 selects phases 1 and 3.
        QCOMPARE(TransientPhaseMask(false, false, true, true), 1);
        QCOMPARE(TransientPhaseMask(true, true, false, true), 5);
        // The first argument false puts ABORT in front and sets the frequency modes; true leaves
        // ABORT out and sets the voltage modes in lower case.
        QCOMPARE(TransientListSetupCommand(false, 3, true),
                 QStringLiteral("ABORT;:INST:COUP NONE;:LIST:STEP AUTO;:LIST:COUN 3;:FREQ:MODE LIST;:FREQ:SLEW:MODE LIST"));
        QCOMPARE(TransientListSetupCommand(true, 0, true),
                 QStringLiteral(":INST:COUP NONE;:LIST:STEP AUTO;:LIST:COUN 0;:volt:mode list;:volt:slew:mode list"));
        // A false last argument leaves out the mode commands, keeping only coupling, step and
        // count.
        QCOMPARE(TransientListSetupCommand(true, 2, false), QStringLiteral(":INST:COUP NONE;:LIST:STEP AUTO;:LIST:COUN 2"));
        // The sweep time is written with a factor of 1e-6 (25.6 gives 0.0000256). At 1.0 the
        // offset -20 is written as -0.020.
        QCOMPARE(AcquisitionSetupCommand(-20, 25.6f, 1.0f),
                 QStringLiteral(":sens:swe:offs -0.020;:sens:swe:tint 0.0000256;:outp:ttlt:sour list;:outp:ttlt 1;"
                                ":trig:acq:sour ttlt"));
        // At 0.8 the same offset is written unscaled as -20.
        QVERIFY(AcquisitionSetupCommand(-20, 10.4f, 0.8f).startsWith(QLatin1String(":sens:swe:offs -20;:sens:swe:tint 0.0000104;")));
        // One command per phase in mask 5; the trailing flags add the function list mode.
        QCOMPARE(TransientPhaseModeCommands(5, false, true, true, true),
                 (QStringList{":inst:nsel 1;:volt:mode list;:volt:slew:mode list;:func:mode list",
                              ":inst:nsel 3;:volt:mode list;:volt:slew:mode list;:func:mode list"}));
        // The first true writes all three phases, with those outside mask 2 set to fix.
        QCOMPARE(TransientPhaseModeCommands(2, true, true, true, false),
                 (QStringList{":inst:nsel 1;:volt:mode fix;:volt:slew:mode fix", ":inst:nsel 2;:volt:mode list;:volt:slew:mode list",
                              ":inst:nsel 3;:volt:mode fix;:volt:slew:mode fix"}));
        // All flags false gives phase 1 only, even with mask 7.
        QCOMPARE(TransientPhaseModeCommands(7, false, false, false, false),
                 QStringList{":inst:nsel 1;:volt:mode list;:volt:slew:mode list"});
        // A start phase, with the first flag false, sets phase sync before the final :init.
        QCOMPARE(TransientStartCommands(false, QStringLiteral("90"), false),
                 (QStringList{":init:cont 0;:trig:sync:phas 90.0;:trig:sync:sour phas", ":init"}));
        // The first flag true drops the sync-phase commands, and the last flag true starts the
        // acquisition with :init.
        QCOMPARE(TransientStartCommands(true, QStringLiteral("90"), true), (QStringList{":init:cont 0", ":init:acq;:init"}));
        // With no phase text, the sync source becomes imm and :init:cont 0 is not sent.
        QCOMPARE(TransientStartCommands(false, QString(), true), (QStringList{"trig:sync:sour imm", ":init:acq;:init"}));
        QCOMPARE(TransientStartCommands(true, QString(), false), QStringList{":init"});
        // The flag set picks between frequency and voltage mode commands, output trigger reset and
        // coupling.
        QCOMPARE(TransientFixedModeCommand(false, false, false, true),
                 QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;:FUNC:MODE FIX;:INST:NSEL 1;:VOLT:MODE FIX;"
                                ":VOLT:SLEW:MODE FIX"));
        QCOMPARE(TransientFixedModeCommand(true, true, true, true),
                 QStringLiteral(":OUTP:TTLT:SOUR BOT;:OUTP:TTLT 0;:INST:COUP ALL;:VOLT:MODE FIX;:VOLT:SLEW:MODE FIX"));
        QCOMPARE(TransientFixedModeCommand(false, false, true, false),
                 QStringLiteral("FREQ:MODE FIX;:FREQ:SLEW:MODE FIX;:INST:COUP ALL;:VOLT:MODE FIX;:VOLT:SLEW:MODE FIX"));
    }
};

// Nothing here opens a window, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestEventRowCompiler)
#include "tst_event_row_compiler.moc"
