// The window side of a test-table window test: the open window, its emulated source and the
// controls the tests reach by name. Each test class adds its own Connect (the emulator's options
// differ per standard) and derives from QObject first.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "../shell/MainFormFixture.h"
#include "TableTestSource.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Waits.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "shell/MenuWindows.h"
#include "station/Globals.h"
#include "support/ProgramWindows.h"
#include "support/RunFaults.h"

namespace tabletest {

// Notes each painting of the demo-mode label, and the Off button's state at each of its
// paintings: what the engineer saw of the window.
class FirstSightWatch : public QObject {
public:
    int demoLabelPaints = 0;
    QList<bool> offEnabled;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched->objectName() == QLatin1String("lblDemoMode"))
                ++demoLabelPaints;
            else
                offEnabled << static_cast<QWidget *>(watched)->isEnabled();
        }
        return false;
    }
};

template <typename Form>
class TableWindowFixture {
protected:
    QPointer<Form> form;
    std::unique_ptr<Emulator> emu;

    // What every test starts from: no links, message boxes and file dialogs answered by the
    // test, short waits, reports to the printer, no window state kept.
    void StartTest()
    {
        ResetSourceTestLinks();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        gWaitTimeScale = 0.02;
        gReportFormat = 0;
        gTestFormState = {};
    }
    void EndTest()
    {
        DeleteProgramWindows();
        emu.reset();
        ResetSourceTestLinks();
    }

    void Open()
    {
        form = new Form;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();   // the first activation
    }

    // Opens the window on a connected source whose output is on and which answers slowly, so
    // that the first activation's read-back takes a while, and checks what the window showed from
    // its first painting until that read-back was over: never the demo-mode label, and Off as
    // the relay button to press.
    void VerifyFirstSightOnLiveSource()
    {
        emu->ask("source", "outp 1");
        gSteadyState.OutputOn = 1;
        emu->setAnswerDelay(40);
        form = new Form;
        FirstSightWatch watch;
        auto *label = Child<QLabel>(form, "lblDemoMode");
        label->installEventFilter(&watch);
        Child<QPushButton>(form, "cmdOutputOff")->installEventFilter(&watch);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The activation ends with the source's error queue, after the read-back.
        QTRY_VERIFY_WITH_TIMEOUT(!label->isVisibleTo(form) && Traffic().contains("syst:err?"), 30000);
        QCoreApplication::processEvents();
        emu->setAnswerDelay(0);
        label->removeEventFilter(&watch);
        Child<QPushButton>(form, "cmdOutputOff")->removeEventFilter(&watch);
        QCOMPARE(watch.demoLabelPaints, 0);
        QVERIFY(!watch.offEnabled.isEmpty());
        QVERIFY(!watch.offEnabled.contains(false));
    }

    // Opens the window as a user does: the station's main window rebuilt (options and source set
    // up by the caller), shown, and its menu entry clicked.
    void OpenFromMainMenu(MainFormFixture &f, const char *entry, const char *window)
    {
        f.Rebuild();
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        ClickMenuAction(f.form, f.form->findChild<QAction *>(entry), entry);
        form = qobject_cast<Form *>(FindOpenWindow(window));
        QVERIFY(form && form->isVisible());
    }

    // An emulated source over the LAN, its traffic log empty: a 150 V low range, up to 1000 Hz,
    // firmware 1.31 and the given option words; kind "single", "three" or "split" (three
    // outputs, phase C at 180 degrees). The arguments in `more` come last and override. The
    // station reaches it over `link`.
    void StartSource(const QString &options, const QString &kind, const QStringList &more = {}, int link = IF_LAN)
    {
        QStringList args{"--options", options, "--set", "limit.volt.low=150", "--set", "limit.freq.max=1000",
                         "--firmware", "REV1.31"};
        if (kind != "single")
            args << "--set" << "phase.count=3" << "--phase-mode" << "3";
        if (kind == "split")
            args << "--set" << "limit.phase=180";
        args << more;
        emu = std::make_unique<Emulator>(args);
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
        QVERIFY(ConnectSourceLink(*emu, link));
        SettledTraffic(*emu, link);
        emu->clearTraffic();
    }
    // The same source with a 23 ohm load (5 A a phase), its output on at 115 V, 400 Hz, 10 A and
    // whatever `setup` adds, its error queue and traffic log empty.
    void StartLoadedSource(const QString &options, const QString &kind, const QStringList &more = {},
                           const QString &setup = {}, int link = IF_LAN)
    {
        StartSource(options, kind, QStringList{"--set", "load.ohms=23"} + more, link);
        if (QTest::currentTestFailed())
            return;
        emu->ask("source", "inst:coup all;:volt 115;:freq 400;:curr 10;:outp 1" + setup);
        emu->ask("source", "*cls");
        emu->clearTraffic();
    }

    QStringList Traffic() { return SettledTraffic(*emu, IF_LAN); }
    void ClearTraffic()
    {
        Traffic();
        emu->clearTraffic();
    }
    SpreadGrid *Steps() { return Child<SpreadGrid>(form, "grdSettings"); }
    SpreadGrid *Tests() { return Child<SpreadGrid>(form, "grdTestNumbers"); }
    QComboBox *Libraries() { return Child<QComboBox>(form, "cmbAirFrame"); }
    QRadioButton *Group(int i) { return Child<QRadioButton>(form, QStringLiteral("optTestTable_%1").arg(i)); }
    QComboBox *Freqs() { return Child<QComboBox>(form, "cmbTestFrequency"); }
    QString Status() { return Child<QStatusBar>(form, "StatusBar1")->currentMessage(); }
    QString Text(const QString &name) { return Child<QLineEdit>(form, name)->text(); }
    QString Label(const char *name) { return Child<QLabel>(form, QLatin1String(name))->text(); }
    QString SourceErrors() { return emu->ask("source", "syst:err?"); }
    void ClickTestRow(int row)
    {
        Tab(0);
        QTest::mouseClick(Tests()->viewport(), Qt::LeftButton, {}, CellCentre(*Tests(), 1, row));
    }
    void ClickMenu(const QString &name) { ClickWindowMenuEntry(form.data(), name); }
    void Start() { ClickControl(form, "cmdStart"); }
    void Tab(int i) { Child<QTabWidget>(form, "tabSections")->setCurrentIndex(i); }
    void CloseRelay()
    {
        if (gSteadyState.OutputOn == 0)
            ClickControl(form, "cmdOutputOn");
    }
    // A run with automatic acquisition started from the page shown, then its report printed:
    // no message on the way and the measurement taken.
    void RunAndPrint()
    {
        Child<QCheckBox>(form, "chkAutoAcquire")->setChecked(true);
        Start();
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(form->State().MeasAcquired[2], 1);
        ClickControl(form, "cmdPrint");
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt().replace("\r\n", " | ")));
    }
    // Starts the test made ready and checks that the run is over within a minute and the window
    // ready for another, however the link behaved.
    void RunToEnd()
    {
        QElapsedTimer t;
        t.start();
        Start();
        QVERIFY(t.elapsed() < 60000);
        QVERIFY(Child<QPushButton>(form, "cmdStart")->isEnabled());
        QVERIFY(!form->State().TestRunning);
    }
    // Starts the test made ready with a fault armed on the LAN link before Start: "close" closes
    // the link at the first `count` messages that begin with `at` (the first such message ends
    // the connection the run has, the next one the connection it made again), "garbage" answers
    // every error-queue read with garbage. Checks that the run met the fault and is over.
    void RunWithEndFault(const QString &fault, const QString &at, int count)
    {
        UseLanLinkOf(*emu);
        if (fault == "close")
            QVERIFY(emu->setFault("tcp", "close", 0, count, at));
        else
            QVERIFY(emu->setFault("tcp", "garbage", 0, 0, "syst:err?"));
        RunToEnd();
        if (QTest::currentTestFailed())
            return;
        // Each closing met a message of the run: the second one, the end sent over the link made again.
        const int fired = emu->faultsFired();
        QVERIFY2(fault == "close" ? fired == count : fired > 0,
                 qPrintable(QStringLiteral("the fault met the run %1 times").arg(fired)));
    }
    // What a run of RunWithEndFault left: the status, and the last box saying the same (box, when
    // given; none when status is "Test Completed."), boxes boxes in all, and a record (the report
    // record of a window with one and the run's end time) that says "Test completed" exactly when
    // the status does.
    template <typename Record>
    void VerifyRunEnd(const Record &record, const QString &status, int boxes, const QString &box = {})
    {
        QCOMPARE(Status(), status);
        QCOMPARE(MsgBoxSeam::shown().size(), boxes);
        const bool completed = status == QLatin1String("Test Completed.");
        if (!completed)
            QCOMPARE(MsgBoxSeam::lastPrompt(), box.isEmpty() ? status : box);
        QCOMPARE(record.Result.startsWith(QLatin1String("Not completed: ")), !completed);
        QCOMPARE(form->State().TestEndTime == QLatin1String("NONE"), !completed);
    }
    // A run made ready, with the automatic acquisition ticked, on a standard whose run ends with
    // nothing but that acquisition: the link closed at the acquisition's frequency query and again
    // when made again. The run says the link is lost, measures nothing and is not recorded as
    // completed.
    template <typename Record>
    void VerifyAcquisitionOverLostLink(const Record &record)
    {
        Child<QCheckBox>(form, "chkAutoAcquire")->setChecked(true);
        RunWithEndFault("close", "freq?", 2);
        if (QTest::currentTestFailed())
            return;
        const QString lost = RunFaultReason(RunFault::Dropped);
        VerifyRunEnd(record, lost + " The test did not complete.", 1, lost + "\r\nThe test did not complete.");
        for (int acquired : form->State().MeasAcquired)
            QCOMPARE(acquired, 0);
    }
    // Firmware either side of the first that knows the list's end-of-transient mode, and
    // whether the source is told to use it.
    static void ListModeRows()
    {
        QTest::addColumn<float>("revision");
        QTest::addColumn<bool>("sent");
        QTest::newRow("1.31") << 1.31f << true;
        QTest::newRow("1.30") << 1.30f << false;
    }
    // Opens the window on the connected source with the row's firmware (see ListModeRows).
    void VerifyListModeAtOpen()
    {
        QFETCH(float, revision);
        QFETCH(bool, sent);
        gFirmwareRevision = revision;
        Open();
        QCOMPARE(Commands(Traffic()).contains("list:mode eot"), sent);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }
    // Update on the EUT page of a single-phase source over the LAN with these option words,
    // loaded as StartLoadedSource has it, its output AC or DC (28 V): what the window then sent,
    // with no message on the way.
    void AcquireOnLoadedSource(const QString &options, bool dc, QStringList &sent)
    {
        StartLoadedSource(options, "single", {}, dc ? QStringLiteral(";:volt:dc 28") : QString());
        if (QTest::currentTestFailed())
            return;
        Open();
        MsgBoxSeam::shown().clear();   // the load's note of the group a DC output takes
        Tab(2);
        ClearTraffic();
        QTest::mouseClick(form->MeasurementPanel()->cmdUpdateMeas, Qt::LeftButton);
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        for (const QString &t : Traffic())
            sent << t.trimmed();
    }
    // Starts the test on the Test Control page with the phase A voltage of row 3, a group of
    // its own, above the 150 V range (the range warning answered Yes): the source refuses that
    // group's list. The message then opens with "Execution step aborted." and gives the source's
    // errors after it; the run goes on to its end.
    void RunWithRefusedStep()
    {
        Steps()->SetText(3, 3, "200");
        MsgBoxSeam::answers().enqueue(vbYes);
        Start();
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::shown().first().prompt.contains("test voltages specified on row 3"));
        const QString message = MsgBoxSeam::lastPrompt();
        QVERIFY2(message.startsWith("Execution step aborted.\r\n") && message.contains("-222"), qPrintable(message));
        QVERIFY(!message.endsWith("Execution step aborted."));
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }
    // The first test of the library on the Test Control page, the relay closed.
    void ReadyToRun()
    {
        ClickTestRow(1);
        Tab(1);
        CloseRelay();
        ClearTraffic();
    }
};

} // namespace tabletest
