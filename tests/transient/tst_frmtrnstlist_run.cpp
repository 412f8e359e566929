// The direct list editor running its lists on an emulated three-phase source, as the engineer
// does it: Start and the Transient menu, refused runs, errors the source queues, Stop during a
// run, the acquisition trigger, shape texts that would smuggle commands in, Read Source List,
// the repeat count at activation, closing with and without a link and during a run, a source
// that stops answering, and the run in simulation.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "DirectListWindow.h"
#include "link/ModelDefaults.h"
#include "platform/FileDialogs.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/GridTest.h"
#include "support/MenuClick.h"
#include "support/RunFaults.h"
#include "transient/DirectListFile.h"
#include "transient/Globals.h"
#include "transient/TransientControlWindow.h"

namespace {

const QString kCompleted = QStringLiteral("Transient execution completed.");

// Commands a linked run or Write Source List sends first, in this order: the dwell, frequency and
// slew, then each of the three phases selected by inst:nsel and given volt, slew and shape, then
// repeat and TTL lists. AfterSetUp and writeSourceList require the traffic to begin with exactly
// these.
const QStringList kDefaults{"list:dwell 1", "list:freq 60.0", "list:freq:slew Max", "inst:nsel 1;:list:volt 0",
                            "list:volt:slew Max", "list:shap sinusoid", "inst:nsel 2;:list:volt 0", "list:volt:slew Max",
                            "list:shap sinusoid", "inst:nsel 3;:list:volt 0", "list:volt:slew Max", "list:shap sinusoid",
                            "list:rep 0", "list:ttlt 1"};
// Sent after the defaults on a run. AfterSetUp replaces the second entry with the trigger source
// chosen on the form ("ext", "bus" or the default "imm"). The 1 in list:coun is the repeat count;
// repeatCountSentAsTheRuleMakesIt expects 3 there instead.
const QStringList kTriggerSetUp{"list:step auto;:list:coun 1", "trig:tran:source imm", "init:cont:seq1 1",
                                "outp:ttlt 0;:trig:acq:sour imm", ":trig:sync:sour imm"};

// Slot 0 of list k holds the point count as a number, and slots 1..n hold the texts. So {"0.5",
// "1"} gives [0]=2, [1]="0.5", [2]="1". Slots beyond n keep whatever they held before.
void SetPoints(int k, const QStringList &points)
{
    // The count alone decides how many points the list has: refusedListSendsNothing empties a list
    // by setting only this slot to 0.
    gDirectLists[k][0] = ListValue::Num(points.size());
    for (int p = 1; p <= points.size(); ++p)
        gDirectLists[k][p] = ListValue::Txt(points[p - 1]);
}

// Lists of phase B: 2.5 s of dwell and repeats, a tenth of it on the emulator.
void PhaseBLists()
{
    // List 1 is dwell, 13 repeat, 7 phase B volts, 8 its slew and 9 its shape, as the download in
    // runWithOnlyPhaseB shows (inst:nsel 2;:list:volt 120.0,100.0). The texts go out formatted,
    // e.g. "0.5" as 0.5000.
    SetPoints(1, {"0.5", "1"});
    SetPoints(13, {"0", "1"});
    SetPoints(7, {"120", "100"});
    SetPoints(8, {"1000", "1000"});
    SetPoints(9, {"SINUSOID", "SQUARE"});
}

} // namespace

// One emulator serves every test function and is started once. Each test opens a fresh editor
// window, and cleanup deletes it and drops the links.
class TestFrmTrnstListRun : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> m_emu;
    // Holds the .TRL file written by shapeTextCannotCarryCommands.
    QTemporaryDir m_dir;
    // A QPointer reads null once the window it tracks is destroyed, so cleanup's delete does
    // nothing if the window is already gone.
    QPointer<TransientControlWindow> form;
    SpreadGrid *grid = nullptr;

    // Opens the editor window and fetches its grid, in simulation unless a link was made first.
    void Open()
    {
        OpenDirectListEditor(form);
        grid = Child<SpreadGrid>(form, "grdTransList");
    }

    void OpenLinked()
    {
        // The link must exist before the window opens, so the window opens linked. Clearing the
        // traffic afterwards drops what opening sent, such as the list:coun? read, so Traffic()
        // holds only what the test itself causes.
        QVERIFY(ConnectSourceLink(*m_emu, IF_LAN));
        Open();
        m_emu->clearTraffic();
    }

    // Only the boxes given stay ticked, clicked as the engineer does.
    void TickOnly(std::initializer_list<int> boxes)
    {
        // There are four select boxes, 0 to 3. A box is clicked only when its state differs from
        // the wanted one, so each click toggles it through the same handlers a user's click runs.
        for (int i = 0; i < 4; ++i) {
            auto *box = Child<QCheckBox>(form, QStringLiteral("chkSelect_%1").arg(i));
            if (box->isChecked() != (std::find(boxes.begin(), boxes.end(), i) != boxes.end()))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        }
    }

    void ClickStart()
    {
        // Waits until the run has ended, allowing up to 30 s because a linked run keeps polling
        // until the source reports idle.
        QTest::mouseClick(Child<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 30000);
    }

    QStringList Traffic() { return SettledTraffic(*m_emu, IF_LAN); }

    // What follows the defaults and the trigger set-up, which must lead the traffic.
    void AfterSetUp(QStringList &rest, const QString &source = QStringLiteral("imm"))
    {
        // The expected head is the defaults followed by the trigger set-up. Index kDefaults.size()
        // + 1 is the "trig:tran:source" entry, so for "ext" the head carries "trig:tran:source
        // ext".
        QStringList head = kDefaults + kTriggerSetUp;
        head[kDefaults.size() + 1] = QStringLiteral("trig:tran:source ") + source;
        const QStringList all = Traffic();
        // A failing QCOMPARE returns only from this helper, so each caller checks
        // QTest::currentTestFailed() before going on.
        QCOMPARE(all.mid(0, head.size()), head);
        rest = all.mid(head.size());
    }

    QString Status() { return Child<QStatusBar>(form, "StatusBar1")->currentMessage(); }
    // The run has started its list and polled it at least once.
    bool PolledTheList()
    {
        // Looks for a trig:stat? poll logged after :init:seq1. A poll before the start, or a start
        // with no poll yet, gives false.
        const QStringList traffic = m_emu->traffic("tcp");
        const qsizetype init = traffic.indexOf(QStringLiteral(":init:seq1"));
        return init >= 0 && traffic.indexOf(QStringLiteral("trig:stat?"), init) > init;
    }

private slots:
    void initTestCase()
    {
        // Three-phase emulated source with the ADV option; transient.scale 0.1 makes emulated runs
        // take a tenth of their programmed time.
        m_emu = std::make_unique<Emulator>(QStringList{"--model", "18000Zr-3", "--options", "NOUT,ADV", "--phase-mode",
                                                       "3", "--set", "phase.count=3", "--firmware", "REV1.00", "--set",
                                                       "transient.scale=0.1"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }

    void init()
    {
        // Every test starts from the same globals, so no list, limit or option set by an earlier
        // test carries over. Message boxes and file dialogs go through the seams, whose shown(),
        // lastPrompt() and answers() the tests read and fill.
        ResetSourceTestLinks();
        ResetTransientGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        gWaitTimeScale = 0.05;
        gModelIndex = 13;
        gSourceLimits.PhaseCAngle = 120;
        gSourceLimits.HighRangeVolts = 270;
        gSourceLimits.LowRangeVolts = 135;
        gSourceLimits.MinFrequency = 45;
        gSourceLimits.MaxFrequency = 1000;
        gSteadyState.ThreePhase = 1;
        gSteadyState.DcMode = 0;
        gSteadyState.Frequency = 60;
        gOptions[OPT_ADV] = 1;
        gFirmwareRevision = 1.0f;
        gRelayHoldOffMs = 20;
        m_emu->clearFaults();
        // runWithOnlyPhaseB raises the scale to 0.6; this line puts it back for each following
        // test.
        QVERIFY(m_emu->setProfile(QStringLiteral("transient.scale"), QStringLiteral("0.1")));
        // Clears the source's error queue and settings, so the syst:err? replies the tests compare
        // start from "No error".
        m_emu->ask("source", "*cls;*rst");
        m_emu->clearTraffic();
        PhaseBLists();
    }

    void cleanup()
    {
        delete form;
        ResetSourceTestLinks();
    }

    void runWithOnlyPhaseB()
    {
        // The emulated run lasts 1.5 s: long enough to be polled busy also by a station that a
        // busy machine holds off the processor for a while.
        QVERIFY(m_emu->setProfile(QStringLiteral("transient.scale"), QStringLiteral("0.6")));
        OpenLinked();
        // Only box 2, phase B: the download puts phase 2 in list mode and leaves phases 1 and 3
        // fixed.
        TickOnly({2});
        ClickStart();
        QStringList rest;
        AfterSetUp(rest);
        QVERIFY(!QTest::currentTestFailed());
        // The error queue is read before "outp 1", so a programming error stops the run before the
        // output goes on (see programmingErrorEndsTheRun). :init:seq1 then starts the list.
        const QStringList download{"list:dwell 0.5000,1.0000", "list:rep 0,1", "list:ttlt 0",
                                   "freq:mode fix;:freq:slew:mode fix", "inst:coup none",
                                   "inst:nsel 1;:volt:mode fix;:volt:slew:mode fix",
                                   "inst:nsel 2;:volt:mode list;:volt:slew:mode list", "inst:nsel 2;:list:volt 120.0,100.0",
                                   "list:volt:slew 1000.0000,1000.0000", "func:mode list", "list:shap SINUSOID,SQUARE",
                                   "inst:nsel 3;:volt:mode fix;:volt:slew:mode fix", "syst:err?", "outp 1", ":init:seq1"};
        QCOMPARE(rest.mid(0, download.size()), download);
        rest = rest.mid(download.size());
        // Polled until idle, a poll every 25 ms.
        int polls = 0;
        // Counts the run of polls that directly follows the start, stopping at the first other
        // command.
        while (polls < rest.size() && rest[polls] == QLatin1String("trig:stat?"))
            ++polls;
        QVERIFY2(polls >= 2, qPrintable(rest.join(" | ")));
        // After the last poll only the abort and a final error read may follow.
        QCOMPARE(rest.mid(polls), (QStringList{"abort", "syst:err?"}));
        QCOMPARE(Status(), kCompleted);
        QCOMPARE(Child<QLabel>(form, "lblOutput")->text(), QStringLiteral("Output ON"));
        QCOMPARE(gSteadyState.OutputOn, 1);
        QVERIFY(!gTransientArmed);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // After the run the source must be idle, with its output still on and an empty error
        // queue.
        QCOMPARE(m_emu->ask("source", "trig:stat?;:outp?;:syst:err?"), QStringLiteral("IDLE;1;0,\"No error\""));
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdStop")->isEnabled());
    }

    // Run from the menu leaves the focus in the repeat box: the count goes out as the rule makes it.
    void repeatCountSentAsTheRuleMakesIt()
    {
        OpenLinked();
        TickOnly({2});
        // 2.6 comes back as 3 and goes out as list:coun 3, so the window changes the box text as
        // well as the command it sends.
        Child<QLineEdit>(form, "txtRepeat")->setText(QStringLiteral("2.6"));
        ClickWindowMenuEntry(form, "mnuTRun");
        QTRY_VERIFY(!form->Running());
        QCOMPARE(Child<QLineEdit>(form, "txtRepeat")->text(), QStringLiteral("3"));
        QVERIFY(Traffic().contains("list:step auto;:list:coun 3"));
        QCOMPARE(Status(), kCompleted);
        QCOMPARE(m_emu->ask("source", "list:coun?;:syst:err?"), QStringLiteral("3;0,\"No error\""));
    }

    // Write Source List: the defaults and the download, no trigger set-up and no run.
    void writeSourceList()
    {
        OpenLinked();
        TickOnly({2});
        ClickWindowMenuEntry(form, "mnuTWrite");
        const QStringList all = Traffic();
        QCOMPARE(all.mid(0, kDefaults.size()), kDefaults);
        // list:ttlt is 0 because no trigger list 14 is filled; triggerListArmsTheAcquisition fills
        // it and sees "list:ttlt 1,0".
        QCOMPARE(all.mid(kDefaults.size(), 3), (QStringList{"list:dwell 0.5000,1.0000", "list:rep 0,1", "list:ttlt 0"}));
        QCOMPARE(all.last(), QStringLiteral("inst:nsel 3;:volt:mode fix;:volt:slew:mode fix"));
        // Writing stops after the download: the output stays off and no trigger set-up is sent.
        QVERIFY(!all.contains("outp 1") && !all.contains("list:step auto;:list:coun 1"));
        QCOMPARE(m_emu->ask("source", "inst:nsel 2;:list:volt?;:volt:mode?;:syst:err?"),
                 QStringLiteral("120,100;LIST;0,\"No error\""));
    }

    // A refused list sends nothing at all, also from Write Source List: the source keeps the lists
    // and modes it had. The grid shows the cell to fill in; the Repeat column lies beyond the
    // grid's right edge at the window's first width.
    void refusedListSendsNothing_data()
    {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<int>("emptyList");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("message");
        // Grid columns count from 1 and match list numbers: the Dwell refusal lands on column 1,
        // Repeat on 13 and Slew on 8.
        QTest::addColumn<int>("atColumn");   // the grid's current cell after the refusal (0: not moved)
        const QString noRepeat = "Dwell or repeat list\r\nhas no data. Run aborted.\r\nNo data in row 1 of: Repeat.";
        // No list is emptied here (emptyList 0). The cell set at SetActiveCell must stay put,
        // since there is no column to point at.
        QTest::newRow("nothing ticked") << QList<int>{} << 0 << "mnuTRun"
                                        << "None of the available list systems\r\nis selected. Nothing do to." << 0;
        QTest::newRow("no dwell") << QList<int>{2} << 1 << "mnuTRun"
                                  << "Dwell or repeat list\r\nhas no data. Run aborted.\r\nNo data in row 1 of: Dwell."
                                  << 1;
        // Box 1 is Volt A, whose lists 4 to 6 the test fills; emptying repeat list 13 causes the
        // refusal.
        QTest::newRow("no repeat, only Volt A") << QList<int>{1} << 13 << "mnuTRun" << noRepeat << 13;
        QTest::newRow("no repeat, Write Source List") << QList<int>{1} << 13 << "mnuTWrite" << noRepeat << 13;
        QTest::newRow("phase B without its slew") << QList<int>{2} << 8 << "mnuTRun"
                                                  << "Voltage phase B list is selected but not\r\n"
                                                     "all data is entered. Run aborted.\r\nNo data in row 1 of: Slew."
                                                  << 8;
    }

    void refusedListSendsNothing()
    {
        QFETCH(QList<int>, boxes);
        QFETCH(int, emptyList);
        QFETCH(QString, menu);
        QFETCH(QString, message);
        QFETCH(int, atColumn);
        SetPoints(4, {"115", "100"});
        SetPoints(5, {"1000", "1000"});
        SetPoints(6, {"SINUSOID", "SQUARE"});
        if (emptyList)
            gDirectLists[emptyList][0] = ListValue::Num(0);
        OpenLinked();
        // Clears every box first; click() then toggles each wanted box on.
        TickOnly({});
        for (int b : boxes)
            Child<QCheckBox>(form, QStringLiteral("chkSelect_%1").arg(b))->click();
        // Puts the current cell at column 1, row 3, away from every expected target, so a move
        // made by the refusal can be seen.
        grid->SetActiveCell(1, 3);
        // The model counts columns from 0 while the grid counts from 1, so atColumn 13 maps to
        // model column 12.
        const QModelIndex cell = grid->model()->index(0, atColumn - 1);
        if (atColumn == 13)
            QVERIFY(!grid->viewport()->rect().intersects(grid->visualRect(cell)));
        ClickWindowMenuEntry(form, menu);
        QTRY_VERIFY(!form->Running());
        QCOMPARE(MsgBoxSeam::lastPrompt(), message);
        // Masking with 0x70 keeps only the icon part of the style, so button and default flags
        // don't affect the comparison.
        QCOMPARE(MsgBoxSeam::shown().last().style & 0x70, int(vbExclamation));
        // Nothing at all is sent, not even the defaults, so the check happens before the first
        // command.
        QCOMPARE(Traffic(), QStringList{});
        if (atColumn == 0) {
            QCOMPARE(grid->ActiveCol(), 1);
            QCOMPARE(grid->ActiveRow(), 3);
            return;
        }
        QCOMPARE(grid->ActiveCol(), atColumn);
        QCOMPARE(grid->ActiveRow(), 1);
        QVERIFY(grid->viewport()->rect().contains(grid->visualRect(cell)));
        QVERIFY(grid->hasFocus());
    }

    // The source refuses a waveform it does not hold: the run ends before the output goes on.
    void programmingErrorEndsTheRun()
    {
        // The source holds no waveform of this name and queues -224 when it receives the shape
        // list.
        SetPoints(9, {"MYWAVE", "SQUARE"});
        OpenLinked();
        TickOnly({2});
        ClickStart();
        QStringList rest;
        AfterSetUp(rest);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(rest.contains("list:shap MYWAVE,SQUARE"));
        // The error read is the last command: the run stops right there.
        QCOMPARE(rest.last(), QStringLiteral("syst:err?"));
        QVERIFY(!rest.contains("outp 1"));
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("Programming Error. Transient run aborted.\r\n\r\n-224,\"Illegal parameter value\""));
        QCOMPARE(gSteadyState.OutputOn, 0);
    }

    // An external trigger never comes: the run polls until Stop, which aborts and reads the
    // error queue at once, and once more when the poll loop sees the flag.
    void stopDuringARun()
    {
        OpenLinked();
        TickOnly({2});
        // Trigger option 1 sends "ext" (see AfterSetUp), and no external trigger arrives, so the
        // list stays waiting.
        QTest::mouseClick(Child<QRadioButton>(form, "optTrigSource_1"), Qt::LeftButton);
        // The spy records every status message, because the error text shown mid-run is later
        // replaced by kCompleted.
        QSignalSpy status(Child<QStatusBar>(form, "StatusBar1"), &QStatusBar::messageChanged);
        bool clicked = false;
        // Once the window has polled the list it started (the list waits for its trigger for good).
        WhenBusy(form, [&] { return PolledTheList(); }, [&] {
            // An unknown command, which the source queues as -113 "Undefined header".
            m_emu->ask("source", "bogus");   // an error the source queued during the run
            QVERIFY(form->Running());
            QTest::mouseClick(Child<QPushButton>(form, "cmdStop"), Qt::LeftButton);
            clicked = true;
        });
        QTest::mouseClick(Child<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        QTRY_VERIFY(clicked && !form->Running());
        QStringList rest;
        AfterSetUp(rest, "ext");
        QVERIFY(!QTest::currentTestFailed());
        const int stop = rest.indexOf("abort");
        QVERIFY(stop > 0);
        // Stop came after at least one poll of the running list.
        QVERIFY(rest.mid(0, stop).endsWith("trig:stat?"));
        rest = rest.mid(stop);
        rest.removeAll("trig:stat?");   // the last poll falls before or after the first stop
        QCOMPARE(rest, (QStringList{"abort", "syst:err?", "syst:err?", "abort", "syst:err?"}));
        const QString error = QStringLiteral("Source Error: \r\n\r\n-113,\"Undefined header\"");
        // Only one box appears, although the queue is read three times after the abort.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), error);
        QCOMPARE(MsgBoxSeam::shown().last().style & 0x70, int(vbExclamation));
        QStringList messages;
        for (const QList<QVariant> &args : status)
            messages << args.first().toString();
        QVERIFY(messages.contains(error));
        QCOMPARE(messages.last(), kCompleted);
        QCOMPARE(m_emu->ask("source", "trig:stat?"), QStringLiteral("IDLE"));
    }

    // A trigger list arms the acquisition: the digitiser before the transient.
    void triggerListArmsTheAcquisition()
    {
        // List 14 is the TTL trigger list and goes out as "list:ttlt 1,0".
        SetPoints(14, {"1", "0"});
        // The offset 20 goes out as "sens:swe:offs 0.020", i.e. 20 divided by 1000.
        gWaveAcquisition.Offset = 20;
        OpenLinked();
        TickOnly({2});
        ClickStart();
        const QStringList all = Traffic();
        QVERIFY(all.contains("sens:swe:offs 0.020"));
        QVERIFY(all.contains("outp:ttlt:sour list;:outp:ttlt 1;:trig:acq:sour ttlt"));
        QVERIFY(all.contains("list:ttlt 1,0"));
        const int seq3 = all.indexOf(":init:seq3");
        QVERIFY(seq3 > 0);
        // Output on, then :init:seq3 and :init:seq1 back to back, so the acquisition is started
        // before the transient list.
        QCOMPARE(all.mid(seq3 - 1, 3), (QStringList{"outp 1", ":init:seq3", ":init:seq1"}));
        QVERIFY(gTransientArmed);
        QCOMPARE(Status(), kCompleted);
        QCOMPARE(m_emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void shapeTextCannotCarryCommands_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("typed") << false;
        QTest::newRow("from a .TRL file") << true;
    }

    void shapeTextCannotCarryCommands()
    {
        QFETCH(bool, fromFile);
        // The semicolon and colon would end the shape list and begin a separate output command if
        // the text were sent as it is.
        const QString injected = QStringLiteral("SQUARE;:outp 1");
        if (fromFile) {
            // A copy of the current lists, with point 2 of the phase B shape list replaced and
            // only box 2 selected, saved as a file.
            ListTable t = gDirectLists;
            t[9][2] = ListValue::Txt(injected);
            DirectListSettings s;
            s.select = {0, 0, 1, 0};
            QString error;
            const QString path = m_dir.filePath("injected.trl");
            QVERIFY2(SaveDirectListFile(path, s, t, error), qPrintable(error));
            OpenLinked();
            // Supplies the path the open dialog returns.
            FileDialogSeam::answers().enqueue(path);
            ClickWindowMenuEntry(form, "mnuFOpen");
        } else {
            OpenLinked();
            TickOnly({2});
            TypeIntoCell(*grid, 9, 2, injected);
        }
        // The grid keeps the text as entered; the refusal comes only at Start.
        QCOMPARE(grid->Text(9, 2), injected);
        ClickStart();
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("Waveform list of phase B holds an invalid name at point 2.\r\nRun aborted."));
        QCOMPARE(Traffic(), QStringList{});
        QCOMPARE(grid->ActiveCol(), 9);
        QCOMPARE(grid->ActiveRow(), 2);
        QCOMPARE(m_emu->ask("source", "outp?"), QStringLiteral("0"));
    }

    void readSourceList()
    {
        // Loads the source with two dwell points, repeats 4,5, count 17 and phase B volts 99,98,
        // none of which match the grid.
        m_emu->ask("source", "list:dwell 0.25,3;:list:rep 4,5;:list:coun 17;:inst:nsel 2;:list:volt 99,98");
        // An empty table, so whatever the grid shows after the read came from the source.
        gDirectLists = ListTable{};
        OpenLinked();
        ClickWindowMenuEntry(form, "mnuTRead");
        QCOMPARE(grid->Value(1, 1).toDouble(), 0.25);
        QCOMPARE(grid->Value(1, 2).toDouble(), 3.0);
        // The source holds two dwell points, so row 3 stays blank.
        QCOMPARE(grid->Text(1, 3), QString());
        QCOMPARE(grid->Value(7, 2).toDouble(), 98.0);
        QCOMPARE(grid->Value(13, 1).toDouble(), 4.0);
        QCOMPARE(grid->Text(9, 1), QString());   // the source holds no shapes for phase B
        QCOMPARE(Child<QLineEdit>(form, "txtRepeat")->text(), QStringLiteral("17"));
        QCOMPARE(m_emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void activationReadsTheRepeatCount()
    {
        // Set on the source directly, so the window can only learn it by asking.
        m_emu->ask("source", "list:coun 42");
        OpenLinked();
        QCOMPARE(Child<QLineEdit>(form, "txtRepeat")->text(), QStringLiteral("42"));
        Child<QLineEdit>(form, "txtRepeat")->setText("5");
        // Reactivating the window reads the count again and overwrites the 5 typed into the box.
        VisitAnotherWindow(form);
        QTRY_COMPARE(Child<QLineEdit>(form, "txtRepeat")->text(), QStringLiteral("42"));
        QVERIFY(Traffic().contains("list:coun?"));
    }

    void closingSetsFixedModes_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("with a link") << true;
        QTest::newRow("in simulation") << false;
    }

    void closingSetsFixedModes()
    {
        QFETCH(bool, linked);
        // Simulation opens without a link, so the window has nowhere to send commands.
        if (linked)
            OpenLinked();
        else
            Open();
        ClickWindowMenuEntry(form, "mnuFExit");
        QVERIFY(!form->isVisible());
        // On close, a linked window puts frequency, voltage and function back to fixed modes and
        // couples all phases again.
        const QStringList fixed{"freq:mode fix;:freq:slew:mode fix", "inst:coup all", "volt:mode fix;:volt:slew:mode fix",
                                "func:mode fix"};
        QCOMPARE(Traffic(), linked ? fixed : QStringList{});
    }

    // Closing during a run stops it first; the poll loop then leaves the window alone.
    void closingDuringARun()
    {
        OpenLinked();
        TickOnly({2});
        // Trigger option 2 sends "bus" (see AfterSetUp); no bus trigger is sent, so the list keeps
        // waiting.
        QTest::mouseClick(Child<QRadioButton>(form, "optTrigSource_2"), Qt::LeftButton);
        bool closed = false;
        WhenBusy(form, [&] { return PolledTheList(); }, [&] {
            form->close();
            closed = true;
        });
        QTest::mouseClick(Child<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        QTRY_VERIFY(closed && !form->Running());
        QStringList rest;
        AfterSetUp(rest, "bus");
        QVERIFY(!QTest::currentTestFailed());
        rest = rest.mid(rest.indexOf("abort"));
        rest.removeAll("trig:stat?");
        // Closing aborts the run and reads the error queue before the fixed-mode commands go out.
        // No second abort follows, and the run never reports completion.
        QCOMPARE(rest, (QStringList{"abort", "syst:err?", "freq:mode fix;:freq:slew:mode fix", "inst:coup all",
                                    "volt:mode fix;:volt:slew:mode fix", "func:mode fix"}));
        QVERIFY(Status() != kCompleted);
        QCOMPARE(m_emu->ask("source", "trig:stat?"), QStringLiteral("IDLE"));
    }

    // A dropped link during the status poll ends the run and says so.
    void sourceThatStopsAnswering()
    {
        OpenLinked();
        TickOnly({2});
        QTest::mouseClick(Child<QRadioButton>(form, "optTrigSource_1"), Qt::LeftButton);
        QVERIFY(m_emu->setFault("tcp", "close", 0, 1, "trig:stat?", 0, ":init:seq1"));
        QTest::mouseClick(Child<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        // The lost connection must end the run well before the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 10000);
        bool told = false;
        // Other boxes may appear as well, so any box carrying the lost-connection text passes.
        for (const auto &box : MsgBoxSeam::shown())
            told = told || (box.prompt.startsWith(QStringLiteral("The connection to the AC source was lost ("))
                            && box.prompt.contains(QStringLiteral("\r\nTransient run ended.")));
        QVERIFY(told);
        QVERIFY(Status() != kCompleted);
    }

    void runInSimulation()
    {
        Open();
        TickOnly({2});
        ClickStart();
        // Without a link the run reports completion and turns the output label on while sending
        // nothing over TCP.
        QCOMPARE(Status(), kCompleted);
        QCOMPARE(Child<QLabel>(form, "lblOutput")->text(), QStringLiteral("Output ON"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(m_emu->traffic("tcp"), QStringList{});
    }
};

// The moc file include is needed because the test class uses Q_OBJECT in a .cpp file.
QTEST_MAIN(TestFrmTrnstListRun)
#include "tst_frmtrnstlist_run.moc"
