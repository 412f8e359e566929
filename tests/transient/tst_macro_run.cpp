// Running command macros on the emulated source over the LAN, as the engineer does with Run,
// Step and Abort: the exact commands the source receives for each kind of entry, the waits and
// the status texts they show, the error check, "#STOP ON ERROR", operator prompts and input,
// "#SAVE(" logs, where the selection ends, loop mode, HALT, and closing the window mid-run.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "link/Globals.h"
#include "link/SourceTestLink.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "transient/MacroFile.h"
#include "transient/MacroWindow.h"

namespace {

// Copied into gWaitTimeScale before each test, so fixed waits and #DELAY entries run shortened and
// the timing checks scale their minimums by the same factor.
constexpr double kTimeScale = 0.01;     // a 10 s wait takes 100 ms

// The status-bar texts a run shows; statuses are compared with them exactly, and some longer
// statuses begin with one of them.
const QString kInProgress = QStringLiteral("Execution in progress...");
const QString kCompleted = QStringLiteral("Execution completed.");
const QString kAborted = QStringLiteral("Execution aborted by user.");

} // namespace

// One emulator and one temporary folder serve every test; each test builds its own MacroWindow
// through Open, and cleanup deletes it.
class TestMacroRun : public QObject {
    Q_OBJECT
    Emulator emu;
    QTemporaryDir dir;
    // A guarded pointer turns null when the window is deleted, which closingDuringARunAbortsIt
    // waits for and which makes cleanup's delete harmless after it.
    QPointer<MacroWindow> form;
    QListWidget *list = nullptr;
    QStringList statuses;       // the status texts shown, in order, repeats folded

    // Builds a fresh window, fills the list and selects a row if asked; -1 leaves none selected,
    // so a run starts at the first entry. Traffic is cleared last, so only what the test then does
    // is compared.
    void Open(const QStringList &entries, int selected = -1)
    {
        form = new MacroWindow;
        form->show();
        list = Child<QListWidget>(form, "lstMacro");
        list->addItems(entries);
        if (selected >= 0)
            list->setCurrentRow(selected);
        statuses.clear();
        connect(Child<QStatusBar>(form, "StatusBar1"), &QStatusBar::messageChanged, this, [this](const QString &text) {
            if (!text.isEmpty() && (statuses.isEmpty() || statuses.last() != text))
                statuses << text;
        });
        emu.clearTraffic();
    }

    void Tick(const char *box) { Child<QCheckBox>(form, box)->setChecked(true); }
    // A real mouse click: the checks right after it assume the run it started has finished when
    // the call returns.
    void Click(const char *button) { QTest::mouseClick(Child<QPushButton>(form, button), Qt::LeftButton); }

    QStringList Traffic() const
    {
        // Trimmed so that terminators or padding around a message do not affect comparisons with
        // the expected lists.
        QStringList messages = SettledTraffic(emu, IF_LAN);
        for (QString &m : messages)
            m = m.trimmed();
        return messages;
    }

    int SelectedRow() const
    {
        const QListWidgetItem *item = list->currentItem();
        // A current item that is not selected counts as no selection, so -1 covers both cases.
        return item && item->isSelected() ? list->currentRow() : -1;
    }

    QString Response() const { return Child<QLabel>(form, "lblRespData")->text(); }

    // The leading numbers of the errors the source still holds, read without the station.
    QStringList DrainErrors()
    {
        QStringList codes;
        // Each "syst:err?" read takes one error off, so this both reports and empties the queue;
        // ten reads at most stop a source that never reports 0. A reply "-113,..." yields "-113";
        // a code that does not parse reads as 0 and ends the loop.
        for (int i = 0; i < 10; ++i) {
            const QString reply = emu.ask(QStringLiteral("source"), QStringLiteral("syst:err?"));
            const QString code = reply.section(QLatin1Char(','), 0, 0).trimmed();
            if (code.toInt() == 0)
                break;
            codes << code;
        }
        return codes;
    }

    // The voltage the source measures now, as it answers "meas:volt?".
    QString MeasuredVolts() { return emu.ask(QStringLiteral("source"), QStringLiteral("meas:volt?")); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
    }

    void init()
    {
        ResetSourceTestLinks();
        // The tests read the recorded boxes from MsgBoxSeam::shown() and feed answers through its
        // queues before clicking.
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        gWaitTimeScale = kTimeScale;
        emu.ask(QStringLiteral("source"), QStringLiteral("*cls"));
        emu.clearFaults();
    }

    void cleanup()
    {
        delete form;
        // Flushes objects left for deferred deletion before the next test builds a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A test that expects errors must read them itself, as entriesOnTheSource does with
        // DrainErrors.
        QVERIFY2(DrainErrors().isEmpty(), "the source's error queue is not empty");
        ResetSourceTestLinks();
    }

    // -----------------------------------------------------------------------------------------
    // What each kind of entry sends
    // -----------------------------------------------------------------------------------------

    void entriesOnTheSource_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("traffic");     // "{volt}": the measured voltage
        QTest::addColumn<QStringList>("shown");       // status texts, in order
        QTest::addColumn<int>("waitMs");              // unscaled wait the run must take at least
        QTest::addColumn<QStringList>("errors");      // left in the source's queue

        const QStringList plain{kInProgress, kCompleted};
        // A waiting run shows the delay text between two in-progress texts, the seconds printed as
        // the entry gives them: "2.5", "0", "5" or "10".
        auto waiting = [](const QString &seconds) {
            return QStringList{kInProgress, "Executing " + seconds + " sec delay...", kInProgress, kCompleted};
        };
        QTest::newRow("comment") << QStringList{"volt 120 'set"} << QStringList{} << plain << 0 << QStringList{};
        QTest::newRow("#delay 2.5") << QStringList{"#delay 2.5"} << QStringList{} << waiting("2.5") << 2500
                                    << QStringList{};
        // Sent as "DELAY5", which the source rejects and queues -113 for; the row reads that code
        // back.
        QTest::newRow("#DELAY5") << QStringList{"#DELAY5"} << QStringList{"DELAY5"} << plain << 0
                                 << QStringList{"-113"};
        // The entry waits 0 seconds, yet the delay text still appears.
        QTest::newRow("two blanks before #DELAY 5") << QStringList{"  #DELAY 5"} << QStringList{} << waiting("0")
                                                    << 0 << QStringList{};
        // The entry halts the run before "volt 1" and shows no prompt box.
        QTest::newRow("#PROMPT(HALT here)") << QStringList{"#PROMPT(HALT here)", "volt 1"} << QStringList{} << plain
                                            << 0 << QStringList{};
        // The reply to the READ is appended straight after "volt ", so if the source measured
        // 120.00 it receives "volt 120.00".
        QTest::newRow("READ then WRITE") << QStringList{"#READ(meas:volt?)", "#WRITE(volt )"}
                                         << QStringList{"meas:volt?", "volt {volt}"} << plain << 0 << QStringList{};
        // The cut-off text "vol" meets the reply with no blank, and the source queues -102 for it.
        QTest::newRow("WRITE without its bracket") << QStringList{"#READ(meas:volt?)", "#WRITE(volt"}
                                                   << QStringList{"meas:volt?", "vol{volt}"} << plain << 0
                                                   << QStringList{"-102"};
        QTest::newRow("WRITE before any READ") << QStringList{"#WRITE(volt 100)"} << QStringList{"volt 100"} << plain
                                               << 0 << QStringList{};
        QTest::newRow("READ of a command") << QStringList{"#READ(outp 1)", "#WRITE(volt 1)"}
                                           << QStringList{"outp 1", "volt 1"} << plain << 0 << QStringList{};
        QTest::newRow("#FOO") << QStringList{"#FOO"} << QStringList{"FOO"} << plain << 0 << QStringList{"-113"};
        QTest::newRow("*RST") << QStringList{"*RST"} << QStringList{"*RST"} << waiting("5") << 5000 << QStringList{};
        // Two commands share one entry, and the longer 10 s wait of *TST applies.
        QTest::newRow("*RST and *TST") << QStringList{"*RST;*TST"} << QStringList{"*RST;*TST"} << waiting("10")
                                       << 10000 << QStringList{"-113"};
        // Although its decoded wait is 10000 ms, this query shows no delay text and the row
        // requires no minimum time.
        QTest::newRow("*TST? is a query") << QStringList{"*TST?"} << QStringList{"*TST?"} << plain << 0
                                          << QStringList{};
    }
    void entriesOnTheSource()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, traffic);
        QFETCH(QStringList, shown);
        QFETCH(int, waitMs);
        QFETCH(QStringList, errors);
        // Read straight from the source before the window opens; Open clears the traffic
        // afterwards, so this query is not in the compared traffic.
        const QString volts = MeasuredVolts();
        QVERIFY(!volts.isEmpty());
        traffic.replaceInStrings(QStringLiteral("{volt}"), volts);

        Open(entries);
        QElapsedTimer t;
        t.start();
        Click("cmdRun");
        const qint64 took = t.elapsed();
        QCOMPARE(Traffic(), traffic);
        QCOMPARE(statuses, shown);
        // A lower bound only: *RST's 5000 ms at the 0.01 scale must take at least 50 ms.
        QVERIFY2(took >= qint64(waitMs * kTimeScale), qPrintable(QString::number(took)));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // Checks and empties the queue, so cleanup's empty-queue check still holds for rows that
        // expect errors.
        QCOMPARE(DrainErrors(), errors);
        QVERIFY(Child<QPushButton>(form, "cmdRun")->isEnabled());
        QVERIFY(!Child<QPushButton>(form, "cmdAbort")->isEnabled());
        QCOMPARE(form->focusWidget(), static_cast<QWidget *>(list));
    }

    void queryReplyIsShown()
    {
        Open({"*TST?"});
        Click("cmdRun");
        QCOMPARE(Response(), QStringLiteral("0"));
    }

    // -----------------------------------------------------------------------------------------
    // Errors
    // -----------------------------------------------------------------------------------------

    void errorCheckReportsAndGoesOn()
    {
        // Entries are counted from 0, so the unknown "FOO 1" is entry #3; the check reports it in
        // one box and the run still sends "volt 3".
        Open({"volt 1", "outp 0", "volt 2", "FOO 1", "volt 3"});
        Tick("chkErrorCheck");
        Click("cmdRun");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const MsgBoxSeam::Shown box = MsgBoxSeam::shown().first();
        QCOMPARE(box.title, QStringLiteral("Macro Runtime Error at entry #3"));
        QCOMPARE(box.style, int(vbExclamation));
        QVERIFY2(box.prompt.startsWith(QStringLiteral("\r\n-113")), qPrintable(box.prompt));
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.filter(QStringLiteral("volt")), (QStringList{"volt 1", "volt 2", "volt 3"}));
        // The error check follows every entry, so the last message is the check after "volt 3".
        QCOMPARE(traffic.last(), QStringLiteral("syst:err?"));
        QCOMPARE(statuses.last(), kCompleted);
    }

    void stopOnErrorEndsTheRun()
    {
        // Without the error check only the directive reads the queue: two reads follow FOO, "volt
        // 1" is never sent, the error goes to the response label and no row stays selected.
        Open({"FOO", "#STOP ON ERROR", "volt 1"});
        Click("cmdRun");
        QCOMPARE(Traffic(), (QStringList{"FOO", "syst:err?", "syst:err?"}));
        QVERIFY2(Response().contains(QStringLiteral("-113")), qPrintable(Response()));
        QCOMPARE(statuses.last(), kAborted);
        QCOMPARE(SelectedRow(), -1);
    }

    void stopOnErrorWithoutErrorsGoesOn()
    {
        Open({"volt 1", "#STOP ON ERROR", "volt 2"});
        Click("cmdRun");
        QCOMPARE(Traffic(), (QStringList{"volt 1", "syst:err?", "volt 2"}));
        QCOMPARE(statuses.last(), kCompleted);
    }

    // A garbage reply to the error check, or to "#STOP ON ERROR", is no empty queue: the run
    // names the queue it could not read and stops after that entry, neither completed nor aborted
    // by the user.
    void unreadErrorQueueStopsTheRun_data()
    {
        QTest::addColumn<bool>("errorCheck");
        QTest::addColumn<QStringList>("entries");
        // Zero-based entry after which the run stops: the error check after entry 0, or the
        // directive at entry 1.
        QTest::addColumn<int>("stoppedAt");
        QTest::newRow("error check") << true << QStringList{"volt 1", "volt 2"} << 0;
        QTest::newRow("#STOP ON ERROR") << false << QStringList{"volt 1", "#STOP ON ERROR", "volt 2"} << 1;
    }
    void unreadErrorQueueStopsTheRun()
    {
        QFETCH(bool, errorCheck);
        QFETCH(QStringList, entries);
        QFETCH(int, stoppedAt);
        // The unread text names this address, so the test sets it to the value the expected text
        // carries.
        gIpAddress = QStringLiteral("127.0.0.1");     // the link as the engineer configured it
        Open(entries);
        if (errorCheck)
            Tick("chkErrorCheck");
        // The first "syst:err?" gets a garbage reply; faultsFired confirms it fired once.
        QVERIFY(emu.setFault(QStringLiteral("tcp"), QStringLiteral("garbage"), 0, 1, QStringLiteral("syst:err?")));
        Click("cmdRun");
        QCOMPARE(emu.faultsFired(), 1);
        const QString unread = QStringLiteral("The AC source's error queue could not be read (IP# 127.0.0.1): it "
                                              "answered \"??#?garbage?\".");
        QCOMPARE(Traffic(), (QStringList{"volt 1", "syst:err?"}));
        QCOMPARE(statuses.last(), unread + QStringLiteral(" Execution stopped at entry #%1.").arg(stoppedAt));
        QCOMPARE(SelectedRow(), stoppedAt);
        // The error check reports in a message box titled with the entry; the directive writes the
        // same text to the response label instead.
        if (errorCheck) {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].title, QStringLiteral("Macro Runtime Error at entry #0"));
            QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("\r\n") + unread);
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(Response(), QStringLiteral("\r\n") + unread);
        }
    }

    // -----------------------------------------------------------------------------------------
    // Where a run starts and ends
    // -----------------------------------------------------------------------------------------

    void runFromTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("traffic");
        // A run starts at the selected row and goes to the last; afterwards the same row is
        // selected again, or none if none was.
        QTest::newRow("last selected") << 2 << QStringList{"volt 3"};
        QTest::newRow("none selected") << -1 << QStringList{"volt 1", "volt 2", "volt 3"};
        QTest::newRow("second selected") << 1 << QStringList{"volt 2", "volt 3"};
    }
    void runFromTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, traffic);
        Open({"volt 1", "volt 2", "volt 3"}, selected);
        Click("cmdRun");
        QCOMPARE(Traffic(), traffic);
        QCOMPARE(SelectedRow(), selected);
        QCOMPARE(statuses.last(), kCompleted);
    }

    // HALT ends the run with the entry after it selected, in loop mode too.
    void haltEndsTheRun_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::newRow("once") << false;
        QTest::newRow("loop mode") << true;
    }
    void haltEndsTheRun()
    {
        QFETCH(bool, loop);
        // Only "volt 1" goes out before the HALT, and the status says completed, not aborted, even
        // with loop ticked.
        Open({"volt 1", "#HALT", "volt 2", "volt 3"});
        if (loop)
            Tick("chkLoop");
        Click("cmdRun");
        QCOMPARE(Traffic(), QStringList{"volt 1"});
        QCOMPARE(SelectedRow(), 2);
        QCOMPARE(statuses.last(), kCompleted);

        // The next run, once, starts at the entry after the HALT.
        Child<QCheckBox>(form, "chkLoop")->setChecked(false);
        // Traffic was cleared only in Open, so it still holds the first run's "volt 1"; this run
        // adds "volt 2" and "volt 3".
        Click("cmdRun");
        QCOMPARE(Traffic(), (QStringList{"volt 1", "volt 2", "volt 3"}));
    }

    void stepRunsOneEntry()
    {
        // Each Step runs the selected entry and moves the selection one down; the delay entry
        // sends nothing, and on the last entry the selection stays.
        Open({"volt 1", "#DELAY 1", "volt 2"});
        Click("cmdStep");
        QCOMPARE(Traffic(), QStringList{"volt 1"});
        QCOMPARE(SelectedRow(), 1);
        Click("cmdStep");
        QCOMPARE(SelectedRow(), 2);
        Click("cmdStep");
        QCOMPARE(Traffic(), (QStringList{"volt 1", "volt 2"}));
        QCOMPARE(SelectedRow(), 2);     // the last stays selected
        // Stepping never reaches the completed text; the status stays at in progress and the focus
        // on Step.
        QCOMPARE(statuses.last(), kInProgress);
        QCOMPARE(form->focusWidget(), static_cast<QWidget *>(Child<QPushButton>(form, "cmdStep")));
    }

    // Abort during the second pass lets the entry in progress finish (its reply comes), then
    // the run stops and the start entry is selected again.
    void loopUntilAbort()
    {
        Open({"volt 1", "meas:volt?", "volt 2"}, 0);
        Tick("chkLoop");
        // The second query's reply comes a second late: Abort, clicked 20 ms into it, lands while
        // it waits also when a busy machine holds the station off the processor for a while.
        emu.setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 1000, 1, QStringLiteral("meas:volt?"), 1);
        int queries = 0;
        connect(list, &QListWidget::currentRowChanged, this, [&](int row) {
            if (row == 1 && ++queries == 2)
                QTimer::singleShot(20, form, [this] { Click("cmdAbort"); });
        });
        Click("cmdRun");
        // The second pass sends "volt 1" and the delayed query but not "volt 2": the query in
        // progress finishes, then the run stops.
        QCOMPARE(Traffic(), (QStringList{"volt 1", "meas:volt?", "volt 2", "volt 1", "meas:volt?"}));
        QCOMPARE(Response(), MeasuredVolts());
        QCOMPARE(SelectedRow(), 0);
        QCOMPARE(statuses.last(), kAborted);
    }

    // Abort ends a long DELAY at once instead of after it.
    void abortEndsADelay()
    {
        // The delay scales to 10 s; finishing well under 5 s shows Abort cut it short, and "volt
        // 1" is never sent.
        Open({"#DELAY 1000", "volt 1"});
        QTimer::singleShot(50, form, [this] { Click("cmdAbort"); });
        QElapsedTimer t;
        t.start();
        Click("cmdRun");
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(Traffic(), QStringList{});
        QCOMPARE(statuses.last(), kAborted);
    }

    void closingDuringARunAbortsIt()
    {
        // Loop mode with a 0.5 s delay, 5 ms once scaled, keeps the run going until the window is
        // closed 100 ms in.
        Open({"volt 1", "#DELAY 0.5"});
        Tick("chkLoop");
        QTimer::singleShot(100, form, [this] { form->close(); });
        Click("cmdRun");
        QVERIFY(!form.isNull());        // still there while the click unwinds
        QVERIFY(!form->isVisible());
        // Deletion comes later than the close, so QTRY_VERIFY spins the event loop until the
        // pointer turns null.
        QTRY_VERIFY(form.isNull());
        const QStringList traffic = Traffic();
        QVERIFY(!traffic.isEmpty());
        QVERIFY(traffic.filter(QStringLiteral("volt 1")).size() == traffic.size());
    }

    // -----------------------------------------------------------------------------------------
    // Operator and files
    // -----------------------------------------------------------------------------------------

    void promptCancelAborts()
    {
        Open({"#PROMPT(Connect the load)", "volt 1"});
        MsgBoxSeam::answers().enqueue(vbCancel);
        Click("cmdRun");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().prompt, QStringLiteral("Connect the load"));
        QCOMPARE(MsgBoxSeam::shown().first().title, QStringLiteral("Operator Prompt #0"));
        QCOMPARE(MsgBoxSeam::shown().first().style, vbOKCancel | vbInformation);
        QCOMPARE(Traffic(), QStringList{});
        QCOMPARE(statuses.last(), kAborted);
    }

    void inputSendsTheAnswer_data()
    {
        QTest::addColumn<QString>("answer");      // null: Cancel
        QTest::addColumn<QStringList>("traffic");
        QTest::addColumn<QStringList>("shown");
        // The answer follows the command after a blank, and the recall's 2 s wait shows as a
        // delay.
        QTest::newRow("3") << "3" << QStringList{"*RCL 3"}
                           << QStringList{kInProgress, "Executing 2 sec delay...", kInProgress, kCompleted};
        QTest::newRow("empty") << "" << QStringList{} << QStringList{kInProgress, kCompleted};
        QTest::newRow("Cancel") << QString() << QStringList{} << QStringList{kInProgress, kCompleted};
    }
    void inputSendsTheAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, traffic);
        QFETCH(QStringList, shown);
        // Saved straight on the source so the run's "*RCL 3" recalls a register that has been
        // stored; cleanup then requires an empty error queue.
        emu.ask(QStringLiteral("source"), QStringLiteral("*sav 3"));
        Open({"#INPUT(Register number,*RCL)"});
        MsgBoxSeam::inputAnswers().enqueue(answer);
        Click("cmdRun");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::shown().first().input);
        QCOMPARE(MsgBoxSeam::shown().first().prompt, QStringLiteral("Register number"));
        QCOMPARE(MsgBoxSeam::shown().first().title, QStringLiteral("Parameter Input"));
        QCOMPARE(Traffic(), traffic);
        QCOMPARE(statuses, shown);
    }

    // Each run appends one line in print zones, in the current folder for a relative name; a
    // log that cannot be written is named in the status text and the run goes on.
    void saveAppendsToTheLog()
    {
        const QString before = QDir::currentPath();
        // The relative "log.txt" resolves against the current folder, so the test moves there for
        // the runs and moves back afterwards.
        QVERIFY(QDir::setCurrent(dir.path()));
        // The second SAVE names a folder that does not exist in the fresh temporary folder, so its
        // write fails on each run.
        Open({"#SAVE(log.txt,meas:volt?)", "#SAVE(no-folder/log.txt,meas:volt?)", "volt 1"});
        Click("cmdRun");
        Click("cmdRun");
        QDir::setCurrent(before);
        // The expected line: index 0, the query and the reply as the source measures it now, ended
        // with CR LF, as Latin-1 bytes.
        const QByteArray line = (MacroLogLine(0, QStringLiteral("meas:volt?"), MeasuredVolts()) + "\r\n").toLatin1();
        QCOMPARE(FileBytes(dir.filePath(QStringLiteral("log.txt"))), line + line);
        QVERIFY(line.startsWith("0             meas:volt?    "));
        // The run went on to "volt 1" after the failing save, both times.
        QCOMPARE(Traffic().filter(QStringLiteral("volt 1")).size(), 2);
        QCOMPARE(Response(), QString());     // a logged reply is not shown
        QVERIFY2(statuses.last().startsWith(kCompleted + QStringLiteral(" Entry #1 failed: cannot write no-folder/log.txt")),
                 qPrintable(statuses.last()));
    }

    void incompleteDirectiveIsNamed()
    {
        Open({"#SAVE(log.txt)", "volt 1"});
        // The incomplete SAVE fails to decode; Step names entry #0 in the status, sends nothing
        // and still moves to the next row.
        Click("cmdStep");
        QVERIFY2(form->StatusText().startsWith(QStringLiteral("Entry #0 failed:")), qPrintable(form->StatusText()));
        QCOMPARE(Traffic(), QStringList{});
        QCOMPARE(SelectedRow(), 1);
    }
};

QTEST_MAIN(TestMacroRun)
#include "tst_macro_run.moc"
