// The emulated source's list system, which the direct list editor's tests talk to: each list in
// its long and short forms and any case, per-phase lists following "inst:nsel", point counts and
// the limit of 100 points, the advanced option of shape lists, the list and fixed modes, and the
// transient that ":init:seq1" (or ":init") runs for its time and "abort" ends.
#include <QtTest>

#include "support/Emulator.h"

namespace {

const QString kNoError = QStringLiteral("0,\"No error\"");

// "1,2,...,n".
QString Points(int n)
{
    QStringList items;
    for (int i = 1; i <= n; ++i)
        items << QString::number(i % 2);
    return items.join(u',');
}

} // namespace

class TestEmulatorLists : public QObject {
    Q_OBJECT
    Emulator *m_emu = nullptr;
    Emulator *m_plain = nullptr;   // single-phase, no advanced option, old firmware

    QString Ask(const QString &message) { return m_emu->ask(QStringLiteral("source"), message); }
    QString Error() { return Ask(QStringLiteral("syst:err?")); }

private slots:
    void initTestCase()
    {
        m_emu = new Emulator({"--model", "18000Zr-3", "--options", "NOUT,ADV", "--phase-mode", "3", "--set",
                              "phase.count=3", "--set", "state.range=high", "--set", "transient.scale=0.01"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
        m_plain = new Emulator({"--model", "4500Zq", "--firmware", "REV0.84"});
        QVERIFY2(m_plain->start(), qPrintable(m_plain->errorText()));
    }

    void cleanupTestCase()
    {
        delete m_emu;
        delete m_plain;
    }

    void init() { Ask(QStringLiteral("*cls;*rst")); }

    void listsAndTheirQueries_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("points");
        QTest::newRow("dwell") << "list:dwell 0.1000,0.5000,2.0000" << "list:dwell?" << "0.1,0.5,2" << "3";
        QTest::newRow("dwell, long form upper case") << "LIST:DWELL 1.5" << "LIST:DWELL?" << "1.5" << "1";
        QTest::newRow("frequency") << "list:freq 60.00,400.00" << "list:frequency?" << "60,400" << "2";
        QTest::newRow("frequency slew Max") << "list:freq:slew Max" << "LIST:FREQ:SLEW?" << "1000000000" << "1";
        QTest::newRow("voltage of phase B") << "inst:nsel 2;:list:volt 120.0,0.0" << "inst:nsel 2;:list:volt?" << "120,0"
                                            << "2";
        QTest::newRow("voltage, level node") << "list:volt:lev 10" << "list:voltage:level?" << "10" << "1";
        QTest::newRow("voltage slew") << "list:volt:slew 0.2500" << "list:volt:slew?" << "0.25" << "1";
        QTest::newRow("shapes") << "list:shap sinusoid,SQUARE,csin" << "list:shape?" << "SINUSOID,SQUARE,CSINUSOID"
                                << "3";
        QTest::newRow("repeat") << "list:rep 5,0" << "list:repeat?" << "5,0" << "2";
        QTest::newRow("trigger") << "list:ttlt 0" << "List:TtlTrigger?" << "0" << "1";
    }

    void listsAndTheirQueries()
    {
        QFETCH(QString, command);
        QFETCH(QString, query);
        QFETCH(QString, reply);
        QFETCH(QString, points);
        Ask(command);
        QCOMPARE(Ask(query), reply);
        // The points query is the list's query with ":points" before the "?".
        QString pointsQuery = query;
        pointsQuery.insert(pointsQuery.size() - 1, QStringLiteral(":points"));
        QCOMPARE(Ask(pointsQuery), points);
        QCOMPARE(Error(), kNoError);
    }

    // A phase's slew and shape lists belong to the phase its voltage command selected.
    void slewAndShapeFollowThePhase()
    {
        Ask(QStringLiteral("inst:nsel 1;:list:volt 10;:list:volt:slew 1;:list:shap square"));
        Ask(QStringLiteral("inst:nsel 3;:list:volt 30,31;:list:volt:slew 3;:list:shap csin"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 1;:list:volt?;:list:volt:slew?;:list:shap?")), QStringLiteral("10;1;SQUARE"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 3;:list:volt?;:list:volt:slew?;:list:shap?")),
                 QStringLiteral("30,31;3;CSINUSOID"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 2;:list:volt:points?;:list:shap:points?")), QStringLiteral("0;0"));
        QCOMPARE(Error(), kNoError);
    }

    // While the phases are coupled a list goes to every phase, as the steady-state settings do,
    // unless "inst:nsel" chose a phase earlier in the same message.
    void coupledListsGoToEveryPhase()
    {
        Ask(QStringLiteral("inst:coup all"));
        Ask(QStringLiteral("list:volt 115.0,0.0;:list:volt:slew max,23000.000;:list:shap sin,squ"));
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(Ask(QStringLiteral("inst:nsel %1;:list:volt?;:list:volt:slew?;:list:shap?").arg(p)),
                     QStringLiteral("115,0;1000000000,23000;SINUSOID,SQUARE"));
        Ask(QStringLiteral("inst:nsel 2;:list:volt 7"));
        Ask(QStringLiteral("inst:nsel 1"));
        Ask(QStringLiteral("list:volt 9"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 2;:list:volt?")), QStringLiteral("9"));
        Ask(QStringLiteral("inst:coup none;:inst:nsel 3"));
        Ask(QStringLiteral("list:volt 3"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 1;:list:volt?;:inst:nsel 2;:list:volt?;:inst:nsel 3;:list:volt?")),
                 QStringLiteral("9;9;3"));
        QCOMPARE(Error(), kNoError);
        Ask(QStringLiteral("inst:coup all;:list:volt 300"));
        QCOMPARE(Error(), QStringLiteral("-222,\"Data out of range\""));
    }

    // The switching-transient trigger set-up: retrigger every repeat, one trigger pulse at the
    // beginning of the transient.
    void retriggerAndBeginningPulse()
    {
        Ask(QStringLiteral("trig:coun all"));
        QCOMPARE(Ask(QStringLiteral("trig:coun?")), QStringLiteral("ALL"));
        Ask(QStringLiteral("trig:coun none"));
        QCOMPARE(Ask(QStringLiteral("trig:coun?")), QStringLiteral("0"));
        Ask(QStringLiteral("outp:ttlt 1;ttlt:sour bot"));
        Ask(QStringLiteral(":init:cont 0;:trig:sync:sour imm"));
        QCOMPARE(Ask(QStringLiteral("outp:ttlt:sour?;:outp:ttlt?;:init:cont?")), QStringLiteral("BOT;1;0"));
        QCOMPARE(Error(), kNoError);
    }

    void refusedLists_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("error");
        QTest::newRow("101 points") << "list:rep " + Points(101) << "-223,\"Too much data\"";
        QTest::newRow("unknown shape") << "list:shap SQUARE,BOGUS" << "-224,\"Illegal parameter value\"";
        QTest::newRow("voltage above the range") << "list:volt 400" << "-222,\"Data out of range\"";
        QTest::newRow("repeat not whole") << "list:rep 1.5" << "-222,\"Data out of range\"";
        QTest::newRow("trigger of 2") << "list:ttlt 2" << "-222,\"Data out of range\"";
        QTest::newRow("unknown list") << "list:curr 1" << "-113,\"Undefined header\"";
    }

    // A refused list keeps the list it had.
    void refusedLists()
    {
        QFETCH(QString, command);
        QFETCH(QString, error);
        Ask(QStringLiteral("list:rep 3;:list:volt 1;:list:shap sin;:list:ttlt 1"));
        Ask(command);
        QCOMPARE(Error(), error);
        QCOMPARE(Ask(QStringLiteral("list:rep?;:list:volt?;:list:shap?;:list:ttlt?")), QStringLiteral("3;1;SINUSOID;1"));
    }

    void hundredPointsAreTaken()
    {
        Ask(QStringLiteral("list:ttlt ") + Points(100));
        QCOMPARE(Ask(QStringLiteral("list:ttlt:poin?")), QStringLiteral("100"));
        QCOMPARE(Error(), kNoError);
    }

    void shapeListsNeedTheAdvancedOption()
    {
        m_plain->ask(QStringLiteral("source"), QStringLiteral("*cls;list:shap sinusoid"));
        QCOMPARE(m_plain->ask(QStringLiteral("source"), QStringLiteral("syst:err?")), QStringLiteral("-113,\"Undefined header\""));
        m_plain->ask(QStringLiteral("source"), QStringLiteral("func:mode fix"));
        QCOMPARE(m_plain->ask(QStringLiteral("source"), QStringLiteral("syst:err?")), QStringLiteral("-113,\"Undefined header\""));
    }

    // Modes follow the coupling; init:cont:seq1 needs firmware 0.85, init:cont:name is older.
    void modesAndTriggerSetUp()
    {
        Ask(QStringLiteral("inst:coup none;:inst:nsel 2;:volt:mode list;:volt:slew:mode list;:func:mode list"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 1;:volt:mode?;:inst:nsel 2;:volt:mode?;:volt:slew:mode?;:func:mode?")),
                 QStringLiteral("FIX;LIST;LIST;LIST"));
        Ask(QStringLiteral("inst:coup all;:volt:mode fix;:volt:slew:mode fix;:func:mode fix"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 2;:volt:mode?;:volt:slew:mode?;:func:mode?")), QStringLiteral("FIX;FIX;FIX"));
        Ask(QStringLiteral("freq:mode list;:freq:slew:mode list;:list:step once;:list:coun 7;:trig:tran:source bus"));
        QCOMPARE(Ask(QStringLiteral("freq:mode?;:freq:slew:mode?;:list:step?;:list:coun?;:trig:tran:sour?")),
                 QStringLiteral("LIST;LIST;ONCE;7;BUS"));
        Ask(QStringLiteral("init:cont:seq1 1;:outp:ttlt:sour list;:outp:ttlt 1;:trig:acq:sour ttlt"));
        QCOMPARE(Ask(QStringLiteral("init:cont:seq1?;:outp:ttlt:sour?;:outp:ttlt:stat?;:trig:acq:sour?")),
                 QStringLiteral("1;LIST;1;TTLT"));
        Ask(QStringLiteral(":trig:sync:phas -90.0;:trig:sync:sour phas"));
        QCOMPARE(Error(), kNoError);

        auto plain = [this](const QString &m) { return m_plain->ask(QStringLiteral("source"), m); };
        plain(QStringLiteral("*cls;init:cont:name tran"));
        QCOMPARE(plain(QStringLiteral("syst:err?")), kNoError);
        plain(QStringLiteral("init:cont:seq1 1"));
        QCOMPARE(plain(QStringLiteral("syst:err?")), QStringLiteral("-113,\"Undefined header\""));
    }

    // Dwell 6 s + 3 s x 3 (repeat 2), twice, at a hundredth of the time: 300 ms.
    void transientRunsForItsTime()
    {
        Ask(QStringLiteral("list:dwell 6,3;:list:rep 0,2;:list:ttlt 1;:list:coun 2;:trig:tran:sour imm"));
        QCOMPARE(Ask(QStringLiteral("trig:stat?")), QStringLiteral("IDLE"));
        QElapsedTimer t;
        t.start();
        Ask(QStringLiteral(":init:seq1"));
        QCOMPARE(Ask(QStringLiteral("trig:stat?")), QStringLiteral("BUSY"));
        QTRY_COMPARE_WITH_TIMEOUT(Ask(QStringLiteral("trig:stat?")), QStringLiteral("IDLE"), 2000);
        QVERIFY(t.elapsed() >= 300);
        QCOMPARE(Error(), kNoError);
    }

    void transientRunsUntilAbort_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::newRow("count 0") << "list:coun 0;:trig:tran:sour imm";
        QTest::newRow("waits for an external trigger") << "list:coun 1;:trig:tran:sour ext";
    }

    void transientRunsUntilAbort()
    {
        QFETCH(QString, setUp);
        Ask(QStringLiteral("list:dwell 0.001;:list:rep 0;:list:ttlt 0;:") + setUp + QStringLiteral(";:init:seq1"));
        QTest::qWait(50);
        QCOMPARE(Ask(QStringLiteral("trig:stat?")), QStringLiteral("BUSY"));
        Ask(QStringLiteral("abort"));
        QCOMPARE(Ask(QStringLiteral("trig:stat?")), QStringLiteral("IDLE"));
        QCOMPARE(Error(), kNoError);
    }

    // What the event-row run sends: ":init" starts the transient, ":init:acq" arms the digitiser,
    // "BOT" drives the trigger output from both, and a list after "inst:nsel" in a message goes
    // to that phase while all phases are coupled.
    void eventRowRunCommands()
    {
        Ask(QStringLiteral("inst:coup all;:inst:nsel 3;:list:volt 7,8;:inst:nsel 1;:list:volt 5"));
        QCOMPARE(Ask(QStringLiteral("inst:nsel 3;:list:volt?;:inst:nsel 1;:list:volt?;:inst:nsel 2;:list:volt:poin?")),
                 QStringLiteral("7,8;5;0"));
        Ask(QStringLiteral("list:dwell 0.001;:list:rep 0;:list:ttlt 1;:list:coun 0;:trig:tran:sour imm"));
        Ask(QStringLiteral(":init:cont 0;:init:acq;:init"));
        QCOMPARE(Ask(QStringLiteral("trig:stat?")), QStringLiteral("BUSY"));
        Ask(QStringLiteral("abort;:outp:ttlt:sour bot"));
        QCOMPARE(Ask(QStringLiteral("trig:stat?;:outp:ttlt:sour?")), QStringLiteral("IDLE;BOT"));
        QCOMPARE(Error(), kNoError);
    }

    // What the IEC 61000-4-11 run sends: the sequences started by name, a list that never set
    // repeat or trigger-output points, the end-of-transient pulse, and a load's switch-on peak
    // held by the meter until it is reset.
    void namedSequencesAndSwitchOnPeak()
    {
        m_plain->setProfile(QStringLiteral("load.inrush"), QStringLiteral("42.5"));
        auto ask = [this](const QString &m) { return m_plain->ask(QStringLiteral("source"), m); };
        ask(QStringLiteral("*cls;*rst;volt:ac 0.0;:outp 1;:volt:mode list;:list:volt 115.0;:list:dwell 60"));
        ask(QStringLiteral(":trig:tran:source imm;:list:step auto;:list:coun 1;:trig:sync:sour phas;:trig:sync:phas 270"));
        ask(QStringLiteral("meas:curr:ampl:res;:init:name acq;:init:name tran"));
        QCOMPARE(ask(QStringLiteral("trig:stat?;:fetc:curr:ampl:max?")), QStringLiteral("BUSY;42.5"));
        ask(QStringLiteral("abort;:outp:ttlt:sour eot;:outp:ttlt 0;:meas:curr:ampl:res"));
        QCOMPARE(ask(QStringLiteral("trig:stat?;:outp:ttlt:sour?;:fetc:curr:ampl:max?")), QStringLiteral("IDLE;EOT;0"));
        QCOMPARE(ask(QStringLiteral("init:name wave;:syst:err?")), QStringLiteral("-224,\"Illegal parameter value\""));
        QCOMPARE(ask(QStringLiteral("syst:err?")), kNoError);
        m_plain->setProfile(QStringLiteral("load.inrush"), QStringLiteral("0"));
    }

    // One-point lists apply to every step; lists in list mode of other lengths refuse the start.
    void unequalListsRefuseTheStart()
    {
        Ask(QStringLiteral("list:dwell 1,1,1;:list:rep 0;:list:ttlt 1;:inst:coup none;:inst:nsel 2;:volt:mode list;"
                           ":list:volt 1,2,3;:inst:nsel 3;:list:volt 1,2"));
        Ask(QStringLiteral(":init:seq1"));
        QCOMPARE(Error(), kNoError);
        Ask(QStringLiteral("abort;:inst:nsel 3;:volt:mode list;:init:seq1"));
        QCOMPARE(Error(), QStringLiteral("-226,\"Lists not same length\""));
        QCOMPARE(Ask(QStringLiteral("trig:stat?")), QStringLiteral("IDLE"));
    }
};

QTEST_GUILESS_MAIN(TestEmulatorLists)
#include "tst_emulator_lists.moc"
