// The language of one macro entry: comments, commands and queries as they stand, the order in
// which directives are recognised, arguments cut by position, the fixed waits after commands
// that keep the source busy, and the "#SAVE(" log line in print zones.
#include <QtTest>

#include "transient/MacroFile.h"
#include "transient/MacroLine.h"

// Registers MacroAction with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH in decode.
Q_DECLARE_METATYPE(MacroAction)

class TestMacroLine : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs one raw entry with the MacroStep that DecodeMacroLine must return; the rows
    // also fix which rule wins when an entry matches more than one, such as a quote inside a
    // directive or the word HALT inside a prompt.
    void decode_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<MacroAction>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("second");     // Save: the file; Input: the command
        QTest::addColumn<float>("seconds");
        // Set by #READ, also when its argument is a command rather than a query; appendLastRead is
        // set only by #WRITE.
        QTest::addColumn<bool>("keepReply");
        QTest::addColumn<bool>("appendLastRead");
        using A = MacroAction;
        QTest::newRow("command") << "volt 120" << A::Send << "volt 120" << "" << 0.0f << false << false;
        QTest::newRow("query") << "meas:volt?" << A::Send << "meas:volt?" << "" << 0.0f << false << false;
        // The quote check looks at the whole entry, so a comment after a command turns the command
        // itself into Skip and nothing is sent.
        QTest::newRow("comment anywhere") << "volt 120 'set" << A::Skip << "" << "" << 0.0f << false << false;
        QTest::newRow("comment beats directive") << "#DELAY 5 'wait" << A::Skip << "" << "" << 0.0f << false << false;
        QTest::newRow("delay, any case") << "#delay 2.5" << A::Delay << "" << "" << 2.5f << false << false;
        // A directive name must be followed by its blank: without it the entry falls through to
        // Send with only the leading '#' removed, as an unknown directive does.
        QTest::newRow("delay without its blank") << "#DELAY5" << A::Send << "DELAY5" << "" << 0.0f << false << false;
        // With two leading blanks the entry is still recognised as a delay, yet its seconds come
        // out 0, the same as for an unreadable number.
        QTest::newRow("two leading blanks drop one") << "  #DELAY 5" << A::Delay << "" << "" << 0.0f << false << false;
        QTest::newRow("delay without a number") << "#DELAY x" << A::Delay << "" << "" << 0.0f << false << false;
        QTest::newRow("stop on error") << "#Stop On Error" << A::StopOnError << "" << "" << 0.0f << false << false;
        QTest::newRow("halt") << "#HALT" << A::Halt << "" << "" << 0.0f << false << false;
        // HALT is looked for before PROMPT, so a prompt whose text contains it ends the run
        // instead of asking the operator.
        QTest::newRow("halt before prompt") << "#PROMPT(HALT here)" << A::Halt << "" << "" << 0.0f << false << false;
        QTest::newRow("prompt") << "#PROMPT(Connect the load)" << A::Prompt << "Connect the load" << "" << 0.0f
                                << false << false;
        QTest::newRow("save") << "#SAVE(log.txt,meas:volt?)" << A::Save << "meas:volt?" << "log.txt" << 0.0f
                              << false << false;
        QTest::newRow("input") << "#INPUT(Register number,*RCL)" << A::Input << "Register number" << "*RCL"
                               << 0.0f << false << false;
        QTest::newRow("read") << "#READ(meas:volt?)" << A::Send << "meas:volt?" << "" << 0.0f << true << false;
        QTest::newRow("read of a command") << "#READ(outp 1)" << A::Send << "outp 1" << "" << 0.0f << true << false;
        QTest::newRow("write") << "#WRITE(volt )" << A::Send << "volt " << "" << 0.0f << false << true;
        // Arguments are cut by position: the last character is taken as the closing bracket
        // whatever it is, so "volt" after the "(" loses its "t" and the text becomes "vol".
        QTest::newRow("write without its bracket") << "#WRITE(volt" << A::Send << "vol" << "" << 0.0f << false << true;
        QTest::newRow("unknown directive") << "#FOO" << A::Send << "FOO" << "" << 0.0f << false << false;
        // Each Failed row lacks a piece the cut needs: a comma, anything after the comma, a comma
        // after the bracket, or anything after the bracket.
        QTest::newRow("save without its comma") << "#SAVE(log.txt)" << A::Failed << "" << "" << 0.0f << false << false;
        QTest::newRow("input, comma last") << "#INPUT(x," << A::Failed << "" << "" << 0.0f << false << false;
        QTest::newRow("comma before the bracket") << "#x,SAVE(a)" << A::Failed << "" << "" << 0.0f << false << false;
        QTest::newRow("bracket last") << "#PROMPT(" << A::Failed << "" << "" << 0.0f << false << false;
    }
    void decode()
    {
        QFETCH(QString, line);
        QFETCH(MacroAction, action);
        QFETCH(QString, text);
        QFETCH(QString, second);
        QFETCH(float, seconds);
        QFETCH(bool, keepReply);
        QFETCH(bool, appendLastRead);
        const MacroStep step = DecodeMacroLine(line);
        QCOMPARE(step.action, action);
        QCOMPARE(step.text, text);
        // Save keeps its file in the file field, every other action its second part in command;
        // rows without a second part expect both to be empty.
        QCOMPARE(action == MacroAction::Save ? step.file : step.command, second);
        QCOMPARE(step.seconds, seconds);
        QCOMPARE(step.keepReply, keepReply);
        QCOMPARE(step.appendLastRead, appendLastRead);
        if (action == MacroAction::Failed)
            QVERIFY(!step.failure.isEmpty());
    }

    // The wait follows the longest matching common command, not the sum: 2000 ms for *SAV or *RCL,
    // 5000 ms for *RST, 10000 ms for *TST; matching ignores case, looks inside directives, and a
    // query form such as *TST? still counts.
    void waitAfterCommand_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("plain") << "volt 120" << 0;
        QTest::newRow("*sav") << "*sav 3" << 2000;
        QTest::newRow("*RCL in a directive") << "#INPUT(Register number,*RCL)" << 2000;
        QTest::newRow("*rst") << "*rst" << 5000;
        QTest::newRow("*RST with *RCL") << "*RCL 1;*RST" << 5000;
        QTest::newRow("*TST wins over *RST") << "*RST;*TST" << 10000;
        QTest::newRow("*TST? is a query") << "*TST?" << 10000;
    }
    // The wait that DecodeMacroLine stores must equal what MacroWaitMs gives for the same text.
    void waitAfterCommand()
    {
        QFETCH(QString, line);
        QFETCH(int, waitMs);
        QCOMPARE(MacroWaitMs(line), waitMs);
        QCOMPARE(DecodeMacroLine(line).waitMs, waitMs);
    }

    // Fields begin at columns 1, 15, 29, ...; a field that fills its zone exactly is followed by
    // a whole zone of blanks, so that two fields never run together.
    void logLineZones_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("line");
        // The index "3" and the 10-character query are each padded to 14 columns; the reply, as
        // the last field, gets no padding.
        QTest::newRow("short") << 3 << "meas:volt?" << "120.00"
                               << "3             meas:volt?    120.00";
        // A 23-character query starting at column 15 ends at column 37, so 5 blanks carry the
        // reply to the next zone at column 43.
        QTest::newRow("long query") << 12 << "inst:nsel 2;:meas:volt?" << "1"
                                    << "12            inst:nsel 2;:meas:volt?     1";
        // The 14-character query fills its zone exactly and gets a full 14 blanks; the empty reply
        // adds nothing after them.
        QTest::newRow("query of exactly one zone") << 0 << "meas:curr:ac?" + QString(1, 'x') << ""
                                                   << "0             meas:curr:ac?x              ";
        QTest::newRow("empty reply") << 7 << "freq?" << "" << "7             freq?         ";
    }
    void logLineZones()
    {
        QFETCH(int, index);
        QFETCH(QString, query);
        QFETCH(QString, reply);
        QFETCH(QString, line);
        QCOMPARE(MacroLogLine(index, query, reply), line);
    }
};

QTEST_GUILESS_MAIN(TestMacroLine)
#include "tst_macro_line.moc"
