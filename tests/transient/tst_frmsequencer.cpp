// "Stimulus / Response Test Sequencer" as the engineer uses it: the window by source, runs
// against the emulator with their exact command sequences (AC, DC, a refused step, a reading that
// never comes back, auto-ranging), the simulated readings, dwells with Stop, Run held off while a
// pass unwinds, single-step Cancel, closing during a run, the end-of-pass options, ".seq" and
// ".ini" files through the File menu, the closing question, and the printed sheet.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <QElapsedTimer>

#include "link/ModelDefaults.h"
#include "link/SourceTestLink.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/GridPrint.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"
#include "support/ProgramWindows.h"
#include "transient/SequenceSheet.h"
#include "transient/SequencerWindow.h"
#include "shell/MainFormFixture.h"
#include "shell/MenuWindows.h"

namespace {

enum class Shape { SinglePhase, SplitPhase, ThreePhase };

// The station's view of a source of that shape: 60 Hz, 10 A per phase, ranges 150 / 300 V.
void UseSource(Shape shape, bool dc = false, int model = 10)
{
    gModelIndex = model;
    gSteadyState.ThreePhase = shape == Shape::SinglePhase ? 0 : 1;
    gSourceLimits.PhaseCAngle = shape == Shape::SplitPhase ? 180 : shape == Shape::ThreePhase ? 120 : 0;
    gSteadyState.DcMode = dc ? 1 : 0;
    gSteadyState.Frequency = 60;
    gSteadyState.OutputOn = 0;
    gSourceLimits.LowRangeVolts = 150;
    gSourceLimits.HighRangeVolts = 300;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.MaxFrequency = 1000;
    gSourceLimits.MaxCurrent = 20;
    const float limits[3] = {10, 8, 6};
    for (int i = 0; i < 3; ++i)
        gSteadyState.Phase[i].CurrentLimit = limits[i];
}

const QStringList kAcQueries = {"meas:volt:ac?", "fetc:curr:ac?", "fetc:curr:ampl:max?", "fetc:pow:ac?", "fetc:pow:ac:pfac?"};

} // namespace

class TestFrmSequencer : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QPointer<SequencerWindow> form;
    std::unique_ptr<Emulator> emu;
    QStringList statuses;

    void Open()
    {
        form = new SequencerWindow;
        statuses.clear();
        connect(form, &SequencerWindow::statusShown, this, [this](const QString &t) { statuses << t; });
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    // The emulated source over the LAN (low range 150 V, high 300 V, a 23 ohm load), its log empty.
    void Connect(const QStringList &profile = {}, Shape shape = Shape::SinglePhase)
    {
        QStringList args = {"--set", "limit.volt.low=150", "--set", "limit.volt.high=300", "--set", "load.ohms=23",
                            "--set", "limit.curr.max=20"};
        if (shape != Shape::SinglePhase)
            args << "--set" << "phase.count=3" << "--phase-mode" << "3";
        if (shape == Shape::SplitPhase)
            args << "--set" << "limit.phase=180";
        for (const QString &kv : profile)
            args << "--set" << kv;
        emu = std::make_unique<Emulator>(args);
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
        QVERIFY(ConnectSourceLink(*emu, IF_LAN));
        emu->clearTraffic();
    }

    QStringList Traffic() { return SettledTraffic(*emu, IF_LAN); }
    SpreadGrid &Sheet() { return *form->Sheet(); }
    QCheckBox *Option(int i) { return Child<QCheckBox>(form, QStringLiteral("chkTestOption_%1").arg(i)); }
    void Tick(int i) { ClickControl(form, QStringLiteral("chkTestOption_%1").arg(i)); }
    void Menu(const char *name) { ClickWindowMenuEntry(form, QLatin1String(name)); }

    // Types a step as the engineer does: frequency, voltage, current limit and dwell ("" skips).
    void TypeStep(int step, const QString &f, const QString &v, const QString &i, const QString &dwell = QString())
    {
        const int r = StepRow(step);
        const QString texts[4] = {f, v, i, dwell};
        for (int k = 0; k < 4; ++k)
            if (!texts[k].isEmpty())
                TypeIntoCell(Sheet(), SEQ_FREQ + k, r, texts[k]);
    }

    // Runs from the Test menu and waits until the run has returned.
    void Run()
    {
        Menu("mnuTRun");
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 20000);
    }

    // Clicks St&op from the event loop once the status shows text.
    void StopWhenShown(const QString &text, std::function<void()> then = {})
    {
        auto *c = new QMetaObject::Connection;
        *c = connect(form, &SequencerWindow::statusShown, this, [this, c, text, then](const QString &t) {
            if (t != text)
                return;
            disconnect(*c);
            delete c;
            QTimer::singleShot(0, form, [this, then] {
                Menu("mnuTStop");
                if (then)
                    then();
            });
        });
    }

    QString Ini(const QString &path, const char *key)
    {
        return ReadIniString(path, QStringLiteral("UserData"), QLatin1String(key), QStringLiteral("<none>"));
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init()
    {
        ResetSourceTestLinks();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        GridPrintSeam::reset();
        ClockSeam::reset();
        gWaitTimeScale = 0.01;
        gProgramTitle = QStringLiteral("Tarvo");
        UseSource(Shape::ThreePhase);
    }

    void cleanup()
    {
        DeleteProgramWindows();
        emu.reset();
        ResetSourceTestLinks();
        ClockSeam::reset();
    }

    // -----------------------------------------------------------------------------------------
    // The window by source
    // -----------------------------------------------------------------------------------------

    void windowBySource_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("dc");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("three-phase, lettered") << int(Shape::ThreePhase) << 10 << false
                                               << QStringList{"Phase &A", "Phase &B", "Phase &C"};
        QTest::newRow("first family, numbered, DC") << int(Shape::ThreePhase) << 3 << true
                                                    << QStringList{"Phase &1", "Phase &2", "Phase &3"};
        QTest::newRow("split-phase") << int(Shape::SplitPhase) << 10 << false << QStringList{"Phase &A", "Phase &C"};
        QTest::newRow("single-phase") << int(Shape::SinglePhase) << 10 << false
                                      << QStringList{"Phase &A", "Phase &B", "Phase &C"};
    }
    void windowBySource()
    {
        QFETCH(int, shape);
        QFETCH(int, model);
        QFETCH(bool, dc);
        QFETCH(QStringList, tabs);
        UseSource(Shape(shape), dc, model);
        Open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Stimulus / Response Test Sequencer"));
        auto *bar = Child<QTabBar>(form, "tbsPhase");
        QStringList shown;
        for (int i = 0; i < bar->count(); ++i)
            shown << bar->tabText(i);
        QCOMPARE(shown, tabs);
        QTRY_COMPARE(bar->isVisible(), Shape(shape) != Shape::SinglePhase);
        QTRY_COMPARE(Sheet().ColHidden(SEQ_FREQ), dc);
        QCOMPARE(form->StatusText(), QStringLiteral("Ready..."));
        QCOMPARE(Child<QLabel>(form, "Panel_2")->toolTip(), QStringLiteral("System Time"));
        QCOMPARE(Child<QLabel>(form, "Panel_3")->toolTip(), QStringLiteral("System Date"));
        QCOMPARE(Child<QLineEdit>(form, "txtTestedBy")->text(), QStringLiteral("Test department"));
        for (int i = 0; i < 7; ++i)
            QVERIFY(!Option(i)->isChecked());
        QVERIFY(!form->findChild<QAction *>("mnuTStop")->isEnabled());
        QVERIFY(form->findChild<QAction *>("mnuTMNormal")->isChecked());
        // The status column takes no typing; a typed step marks the sheet changed.
        Sheet().SetActiveCell(1, 2);
        Sheet().setFocus();
        QTest::keyClick(&Sheet(), Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), &Sheet());
        QVERIFY(!form->SequenceChanged());
        TypeIntoCell(Sheet(), SEQ_VOLT, 2, "115");
        QVERIFY(form->SequenceChanged());
        QCOMPARE(Sheet().Text(SEQ_VOLT, 2), QStringLiteral("115.000"));
    }

    // The Mode entries carry one check mark between them; a right click empties a cell white.
    void modeAndRightClick()
    {
        Open();
        Menu("mnuTMSingle");
        QVERIFY(form->findChild<QAction *>("mnuTMSingle")->isChecked());
        QVERIFY(!form->findChild<QAction *>("mnuTMNormal")->isChecked());
        Menu("mnuTMSingle");
        QVERIFY(form->findChild<QAction *>("mnuTMSingle")->isChecked());
        Menu("mnuTMNormal");
        QVERIFY(!form->findChild<QAction *>("mnuTMSingle")->isChecked());

        Sheet().SetText(SEQ_VRMS, 2, QStringLiteral("1.00"));
        Sheet().SetBackColor(SEQ_VRMS, 2, kSeqPink);
        QTest::mouseClick(Sheet().viewport(), Qt::RightButton, {}, CellCentre(Sheet(), SEQ_VRMS, 2));
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QString());
        QCOMPARE(Sheet().BackColor(SEQ_VRMS, 2), kSeqWhite);
        QVERIFY(form->SequenceChanged());
    }

    // -----------------------------------------------------------------------------------------
    // Runs against the emulator
    // -----------------------------------------------------------------------------------------

    void acSequenceOnPhaseA()
    {
        Connect();
        Open();
        TypeStep(1, "50", "115", "5");
        TypeStep(2, "", "120", "");
        Run();
        QStringList expected = {":INST:COUP ALL;NSEL 1", "outp 1", "freq 50.00;:volt 115.00;:curr 5.00", "syst:err?"};
        expected << kAcQueries << "freq 60.00;:volt 120.00;:curr 10.00" << "syst:err?" << kAcQueries;
        QCOMPARE(Traffic(), expected);
        // Empty cells took the steady state, phase A's current limit and no dwell.
        QCOMPARE(Sheet().Text(SEQ_FREQ, 5), QStringLiteral("60.000"));
        QCOMPARE(Sheet().Text(SEQ_CURR, 5), QStringLiteral("10.000"));
        QCOMPARE(Sheet().Text(SEQ_DWELL, 5), QStringLiteral("0"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 8), QStringLiteral("End"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 2), QString());
        // Readings of a 23 ohm load, with their masks, and verdicts for every step.
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QStringLiteral("115.00"));
        QCOMPARE(Sheet().Text(SEQ_IRMS, 2), QStringLiteral("5.000"));
        QCOMPARE(Sheet().Text(SEQ_VRMS, 5), QStringLiteral("120.00"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("pass"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 6), QStringLiteral("pass"));
        QCOMPARE(form->StatusText(), QStringLiteral("Ready..."));
        QVERIFY(statuses.contains(QStringLiteral("Checking phase A output at 115.00 Volt...")));
        QCOMPARE(gSteadyState.OutputOn, 1);
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        QVERIFY(form->findChild<QAction *>("mnuTRun")->isEnabled());
        QVERIFY(Child<QTabBar>(form, "tbsPhase")->isEnabled());
    }

    void dcSequenceOnPhaseB()
    {
        UseSource(Shape::ThreePhase, true);
        Connect({}, Shape::ThreePhase);
        Open();
        auto *bar = Child<QTabBar>(form, "tbsPhase");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        Sheet().SetText(SEQ_VOLT, 2, QStringLiteral("-115"));
        Sheet().SetText(SEQ_CURR, 2, QStringLiteral("5"));
        Sheet().SetText(SEQ_VRMS, 3, QStringLiteral("-100"));
        Run();
        QStringList expected = {":INST:COUP ALL;NSEL 2", "outp 1", "volt:dc -115.00;:curr 5.00", "syst:err?",
                                "meas:volt:dc?", "fetc:curr:dc?", "fetc:curr:ampl:max?", "fetc:pow:dc?", "fetc:pow:ac:pfac?"};
        QCOMPARE(Traffic(), expected);
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QStringLiteral("-115.00"));
        QCOMPARE(Sheet().Text(SEQ_IRMS, 2), QStringLiteral("-5.000"));
        QCOMPARE(Sheet().Text(SEQ_POWER, 2), QStringLiteral("575.000"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 3), QStringLiteral("FAIL"));     // -115 is below -100
        QVERIFY(statuses.contains(QStringLiteral("Checking phase B output at -115.00 Volt...")));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // A fixed reading fails its limit where the load alone would pass; "Abort test on any FAIL"
    // ends the pass there, and "Output OFF" switches the output off after it.
    void failingStepAbortsThePass()
    {
        Connect({"answer.fetc:curr:ac?=9.5"});
        Open();
        TypeStep(1, "50", "115", "5");
        TypeStep(2, "50", "115", "5");
        Sheet().SetText(SEQ_IRMS, 1, QStringLiteral("6"));
        Tick(5);
        Tick(3);
        Run();
        QCOMPARE(Sheet().BackColor(SEQ_IRMS, 2), kSeqPink);
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("FAIL"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 3), QStringLiteral("pass"));
        QCOMPARE(form->StatusText(), QStringLiteral("Test sequence aborted on FAIL at step 1"));
        const QStringList traffic = Traffic();
        // The step's error check, and the one that confirms the output went off.
        QCOMPARE(traffic.count("syst:err?"), 2);
        QCOMPARE(traffic.mid(traffic.size() - 2), (QStringList{"outp 0", "syst:err?"}));
        QCOMPARE(gSteadyState.OutputOn, 0);
    }

    // A reading that does not come back is no 0: its cell stays empty and pink, the step fails
    // the limits of that column.
    void missingReading()
    {
        UseSource(Shape::SinglePhase, false, 14);     // a third-family source: 2 s for a reply
        Connect();
        Open();
        TypeStep(1, "50", "115", "5");
        Sheet().SetText(SEQ_IRMS, 1, QStringLiteral("6"));
        emu->setFault("tcp", "drop", 0, 1, "fetc:curr:ac?");
        Run();
        QCOMPARE(Sheet().Text(SEQ_IRMS, 2), QString());
        QCOMPARE(Sheet().BackColor(SEQ_IRMS, 2), kSeqPink);
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("FAIL"));
        QCOMPARE(Sheet().Text(SEQ_IPEAK, 2), QStringLiteral("7.071"));
    }

    // A source that answers late, answers garbage or drops the link while a step is read: the
    // run ends within a bound, a late reply within the time-out is a good reading, a lost one
    // stays empty and fails the step (never a pass), and the window can run again.
    void linkFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("good");
        QTest::newRow("late within the time-out") << "delay" << 600 << true;
        QTest::newRow("garbage") << "garbage" << 0 << false;
        QTest::newRow("link dropped") << "close" << 0 << false;
    }
    void linkFaults()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        QFETCH(bool, good);
        UseSource(Shape::SinglePhase, false, 14);     // a third-family source: 2 s for a reply
        Connect();
        Open();
        TypeStep(1, "50", "115", "5");
        Sheet().SetText(SEQ_IRMS, 1, QStringLiteral("6"));
        QVERIFY(emu->setFault("tcp", kind, value, 1, "fetc:curr:ac?"));
        QElapsedTimer t;
        t.start();
        Run();
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(Sheet().Text(SEQ_IRMS, 2), good ? QStringLiteral("5.000") : QString());
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), good ? QStringLiteral("pass") : QStringLiteral("FAIL"));
        // The window can run again.
        QVERIFY(form->findChild<QAction *>("mnuTRun")->isEnabled());
        QVERIFY(Child<QTabBar>(form, "tbsPhase")->isEnabled());
    }

    // Readings no source gives are no reading, as a reply that never came: a source that answers
    // 1e30 V, SCPI's not-a-number (9.91e37) for the current or a power factor of -7 has that
    // reading left empty and unjudged (the step is no "pass"), named in the status, and the test
    // data file holds no number for it. A source that falls silent or answers garbage gives up the
    // run after three readings in a row with a message naming them; garbage came, so the run says
    // that no reading came, not that the source stopped answering. On a healthy source the step
    // reads what a 23 ohm load takes at 115 V: 115.00 V, 5.000 A, a peak of 7.071 A, 575 W.
    void readingsNoSourceGives_data()
    {
        QTest::addColumn<QString>("fault");     // "answer", "drop", "garbage" or "" (healthy)
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QList<int>>("missing");   // result columns left empty
        QTest::addColumn<QString>("told");          // the status at the end of the pass
        const QString ready = QStringLiteral("Ready...");
        QTest::newRow("healthy") << "" << "" << "" << QList<int>{} << ready;
        QTest::newRow("1e30 V") << "answer" << "1e30" << "meas:volt:ac?" << QList<int>{SEQ_VRMS}
                                << "No reading of Vrms (V) of step 1 came from the source.";
        QTest::newRow("9.91e37 A") << "answer" << "9.91e37" << "fetc:curr:ac?" << QList<int>{SEQ_IRMS}
                                   << "No reading of Irms (A) of step 1 came from the source.";
        QTest::newRow("power factor -7") << "answer" << "-7" << "pfac?" << QList<int>{SEQ_PF}
                                         << "No reading of PF of step 1 came from the source.";
        const QList<int> all{SEQ_VRMS, SEQ_IRMS, SEQ_IPEAK, SEQ_POWER, SEQ_PF};
        QTest::newRow("silent") << "drop" << "" << "" << all << "The AC source stopped answering (";
        QTest::newRow("garbage") << "garbage" << "" << "" << all
                                 << "No reading of Vrms (V), Irms (A), Ipeak (A), Pwr(kW), PF of step 1 came from the source.";
    }
    void readingsNoSourceGives()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reply);
        QFETCH(QString, match);
        QFETCH(QList<int>, missing);
        QFETCH(QString, told);
        UseSource(Shape::SinglePhase, false, 14);     // a third-family source: 2 s for a reply
        Connect();
        Open();
        TypeStep(1, "50", "115", "5");
        const QString sheet = dir.filePath(QStringLiteral("readings-%1.seq").arg(QTest::currentDataTag()).replace(' ', '_'));
        FileDialogSeam::answers().enqueue(sheet);
        Menu("mnuFSAs");
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 3), QTime(9, 0, 0)));
        Tick(2);
        // A silent or garbling source from the first reading on: the error queue read after the
        // step command still gets its answer.
        if (fault == QLatin1String("answer"))
            QVERIFY(emu->setAnswer("tcp", reply, match));
        else if (!fault.isEmpty())
            QVERIFY(emu->setFault("tcp", fault, 0, 0, QString(), 1));
        Run();
        emu->clearFaults();

        const QStringList headers = {"Vrms (V)", "Irms (A)", "Ipeak (A)", "Pwr(kW)", "PF"};
        const QStringList healthy = {"115.00", "5.000", "7.071", "575.000", "1.000"};
        SpreadGrid file;
        InitSequenceGrid(file, CurrentSequenceSheetSetup(8985));
        QString error;
        QVERIFY2(ReadSequenceSheet(file, QString(sheet).replace(".seq", "_20240303_090000.seq"), error), qPrintable(error));
        QStringList names;
        for (int col = SEQ_VRMS; col <= SEQ_PF; ++col) {
            const QString expected = missing.contains(col) ? QString() : healthy[col - SEQ_VRMS];
            QCOMPARE(Sheet().Text(col, 2), expected);
            QCOMPARE(file.Text(col, 2), expected);
            if (missing.contains(col))
                names << headers[col - SEQ_VRMS];
        }
        const bool gaveUp = fault == QLatin1String("drop") || fault == QLatin1String("garbage");
        if (gaveUp)
            QVERIFY2(form->StatusText().startsWith(told), qPrintable(form->StatusText()));
        else
            QCOMPARE(form->StatusText(), told);
        if (missing.isEmpty()) {
            QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("pass"));
            QCOMPARE(Sheet().Text(SEQ_STATUS, 2), QString());
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            return;
        }
        // Not judged: the step is no pass, and says why on the sheet and in its file.
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("FAIL"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 2), kNoReadingText);
        QCOMPARE(file.Text(SEQ_STATUS, 2), kNoReadingText);
        const QString named = QStringLiteral("No reading of ") + names.join(", ") + QStringLiteral(" of step 1 came from the source.");
        if (!gaveUp) {
            QVERIFY(statuses.contains(named));
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            const QString silence = fault == QLatin1String("drop") ? form->StatusText() + QStringLiteral("\r\n") : QString();
            QCOMPARE(MsgBoxSeam::lastPrompt(), silence + named + QStringLiteral("\r\nThe test sequence was stopped at step 1."));
        }
    }

    // A source that answers every reading at once, but never with a reading, is given up on as a
    // silent source is, after three in a row (Vrms, Irms and Ipeak of step 1), and is said to
    // have sent no reading, not to have stopped answering: the status and the message name the
    // readings of the step. The pass ends there: step 2 never runs. Replies that are no reading
    // followed by one that never comes are a source that stopped answering.
    void repliesWithoutReadingEndTheRun_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("thenSilent");   // Ipeak, the third reading, gets no reply
        QTest::addColumn<QString>("told");
        const QString named =
            QStringLiteral("No reading of Vrms (V), Irms (A), Ipeak (A), Pwr(kW), PF of step 1 came from the source.");
        QTest::newRow("1e30") << "1e30" << false << named;
        QTest::newRow("not a number, 9.91e37") << "9.91e37" << false << named;
        QTest::newRow("12abc") << "12abc" << false << named;
        QTest::newRow("1e30, then silence") << "1e30" << true << "The AC source stopped answering (";
    }
    void repliesWithoutReadingEndTheRun()
    {
        QFETCH(QString, reply);
        QFETCH(bool, thenSilent);
        QFETCH(QString, told);
        UseSource(Shape::SinglePhase, false, 14);     // a third-family source: 2 s for a reply
        Connect();
        Open();
        TypeStep(1, "50", "115", "5");
        TypeStep(2, "50", "115", "5");
        QVERIFY(emu->setAnswer("tcp", reply, "meas:volt:ac?"));
        QVERIFY(emu->setAnswer("tcp", reply, "fetc:curr:ac?"));
        if (thenSilent)
            QVERIFY(emu->setFault("tcp", "drop", 0, 0, "fetc:curr:ampl:max?"));
        else
            QVERIFY(emu->setAnswer("tcp", reply, "fetc:curr:ampl:max?"));
        Run();
        emu->clearFaults();
        for (int col = SEQ_VRMS; col <= SEQ_PF; ++col)
            QCOMPARE(Sheet().Text(col, 2), QString());
        QCOMPARE(Sheet().Text(SEQ_STATUS, 2), kNoReadingText);
        QCOMPARE(Sheet().Text(SEQ_STATUS, 4), QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const QString stopped = QStringLiteral("\r\nThe test sequence was stopped at step 1.");
        if (thenSilent) {
            QVERIFY2(form->StatusText().startsWith(told), qPrintable(form->StatusText()));
            QVERIFY2(MsgBoxSeam::lastPrompt().startsWith(told), qPrintable(MsgBoxSeam::lastPrompt()));
            QVERIFY2(MsgBoxSeam::lastPrompt().endsWith(stopped), qPrintable(MsgBoxSeam::lastPrompt()));
        } else {
            QCOMPARE(form->StatusText(), told);
            QCOMPARE(MsgBoxSeam::lastPrompt(), told + stopped);
        }
    }

    // In loop mode a step marked "No reading" by one pass is cleared by a later pass whose
    // readings all came: the mark tells of the pass it stands in.
    void loopPassClearsNoReadingMark()
    {
        Connect();
        Open();
        TypeStep(1, "50", "115", "5");
        TypeStep(2, "50", "115", "5", "1");
        Tick(4);
        QVERIFY(emu->setAnswer("tcp", "1e30", "meas:volt:ac?", 1));
        int dwells = 0;
        bool markedInFirstPass = false;
        connect(form, &SequencerWindow::statusShown, this, [&, this](const QString &t) {
            if (t != QStringLiteral("Executing 1 of 1 second dwell time for step 2"))
                return;
            if (++dwells == 1)
                markedInFirstPass = Sheet().Text(SEQ_STATUS, 2) == kNoReadingText && Sheet().BackColor(SEQ_STATUS, 2) == kSeqPink;
            else if (dwells == 2)
                QTimer::singleShot(0, form, [this] { Menu("mnuTStop"); });
        });
        Run();
        QVERIFY(markedInFirstPass);
        QCOMPARE(dwells, 2);
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QStringLiteral("115.00"));
        QCOMPARE(Sheet().Text(SEQ_STATUS, 2), QString());
        QCOMPARE(Sheet().BackColor(SEQ_STATUS, 2), kSeqWhite);
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("pass"));
        QCOMPARE(Sheet().BackColor(SEQ_STATUS, 1), kSeqWhite);
    }

    // A run-time error ends the pass at once: the error is shown and the ticked output
    // switch-off still runs, but the sheet of a pass that never ended is neither saved as test
    // data nor printed. Here a sheet file's dwell of 10^10 s overflows the dwell's count.
    // In loop mode too: the error ends the run, not only the pass (each pass would meet it again).
    void runTimeErrorSkipsSaveAndPrint_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::newRow("one pass") << false;
        QTest::newRow("loop mode") << true;
    }

    void runTimeErrorSkipsSaveAndPrint()
    {
        QFETCH(bool, loop);
        Open();
        SpreadGrid written;
        InitSequenceGrid(written, CurrentSequenceSheetSetup(8985));
        ResetSequenceSheet(written);
        written.SetText(SEQ_FREQ, 2, QStringLiteral("400"));
        written.SetText(SEQ_VOLT, 2, QStringLiteral("115"));
        written.SetText(SEQ_CURR, 2, QStringLiteral("4"));
        written.SetText(SEQ_DWELL, 2, QStringLiteral("10000000000"));
        const QString sheet = dir.filePath("overflow.seq");
        QString error;
        QVERIFY2(WriteSequenceSheet(written, sheet, error), qPrintable(error));
        FileDialogSeam::answers().enqueue(sheet);
        Menu("mnuFOpen");
        QCOMPARE(form->SequenceFile(), sheet);
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 3), QTime(11, 0, 0)));
        FileDialogSeam::printFiles().enqueue(dir.filePath("overflow.pdf"));
        Tick(0);
        Tick(2);
        Tick(3);
        if (loop)
            Tick(4);
        Run();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Overflow"));
        QCOMPARE(MsgBoxSeam::shown().first().style & vbCritical, int(vbCritical));
        QCOMPARE(form->StatusText(), QStringLiteral("Overflow"));
        QVERIFY(!QFile::exists(dir.filePath("overflow_20240303_110000.seq")));
        QCOMPARE(GridPrintSeam::jobs().size(), 0);
        QCOMPARE(gSteadyState.OutputOn, 0);
        QVERIFY(form->findChild<QAction *>("mnuTRun")->isEnabled());
    }

    // A refused step shows the source's error, ends the pass, and the ticked output switch-off
    // still runs.
    void settingError()
    {
        Connect();
        Open();
        TypeStep(1, "50", "115", "5");
        Sheet().SetText(SEQ_FREQ, 5, QStringLiteral("2000"));
        Sheet().SetText(SEQ_VOLT, 5, QStringLiteral("115"));
        Tick(3);
        Run();
        QCOMPARE(form->StatusText(), QStringLiteral("Test sequence aborted at step 2. Setting error occured."));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::shown().first().prompt.contains(QStringLiteral("-222")), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(MsgBoxSeam::shown().first().style & vbInformation, int(vbInformation));
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.mid(traffic.size() - 2), (QStringList{"outp 0", "syst:err?"}));
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void autoRange_data()
    {
        QTest::addColumn<QString>("volts");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("rangeIndex");
        QTest::newRow("equal to the low range") << "150" << "volt:rang 150.0" << 0;
        QTest::newRow("above it") << "150.5" << "volt:rang 300.0" << 1;
        QTest::newRow("low") << "10" << "volt:rang 150.0" << 0;
    }
    void autoRange()
    {
        QFETCH(QString, volts);
        QFETCH(QString, range);
        QFETCH(int, rangeIndex);
        Connect();
        Open();
        TypeStep(1, "50", volts, "2");
        Tick(6);
        Run();
        const QStringList traffic = Traffic();
        QCOMPARE(traffic.mid(2, 3), (QStringList{range, "syst:err?",
                                                 "freq 50.00;:volt " + FormatNumber(volts.toDouble(), "##0.00") + ";:curr 2.00"}));
        QCOMPARE(gSteadyState.VoltageRange, rangeIndex);
        QCOMPARE(emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    // On a split-phase source the second tab runs phase C.
    void splitPhaseSecondTabRunsPhaseC()
    {
        UseSource(Shape::SplitPhase);
        Connect({}, Shape::SplitPhase);
        Open();
        auto *bar = Child<QTabBar>(form, "tbsPhase");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        TypeStep(1, "50", "115", "");
        Run();
        QCOMPARE(Traffic().first(), QStringLiteral(":INST:COUP ALL;NSEL 3"));
        QCOMPARE(Sheet().Text(SEQ_CURR, 2), QStringLiteral("6.000"));   // phase C's limit
    }

    // -----------------------------------------------------------------------------------------
    // Simulation, dwells, Stop, Run while stopping, single step, closing
    // -----------------------------------------------------------------------------------------

    void simulatedReadings()
    {
        Open();
        TypeStep(1, "400", "115", "4", "0.4");
        Run();
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QStringLiteral("115.00"));
        QCOMPARE(Sheet().Text(SEQ_IRMS, 2), QStringLiteral("4.000"));
        QCOMPARE(Sheet().Text(SEQ_IPEAK, 2), QStringLiteral("10.000"));
        QCOMPARE(Sheet().Text(SEQ_POWER, 2), QStringLiteral("0.368"));
        QCOMPARE(Sheet().Text(SEQ_PF, 2), QStringLiteral("0.800"));
        // A dwell below a second shows no dwell text.
        for (const QString &s : statuses)
            QVERIFY(!s.startsWith(QStringLiteral("Executing")));
    }

    void dwellTexts()
    {
        Open();
        TypeStep(1, "400", "115", "4", "2.5");
        Run();
        const QStringList dwell = statuses.filter(QStringLiteral("dwell"));
        QCOMPARE(dwell, (QStringList{"Executing 1 of 2 second dwell time for step 1",
                                     "Executing 2 of 2 second dwell time for step 1"}));
    }

    // Stop during a whole-second dwell ends the pass there; loop mode starts no further pass.
    void stopDuringDwellInLoopMode()
    {
        Connect();
        Open();
        TypeStep(1, "50", "115", "5", "3");
        Tick(4);
        StopWhenShown(QStringLiteral("Executing 2 of 3 second dwell time for step 1"));
        Run();
        QCOMPARE(form->StatusText(), QStringLiteral("Test sequence aborted by user at step 1"));
        QCOMPARE(Traffic().count(":INST:COUP ALL;NSEL 1"), 1);
        QVERIFY(!statuses.contains(QStringLiteral("Executing 3 of 3 second dwell time for step 1")));
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QString());
    }

    // Run chosen while a stopped pass unwinds starts nothing over it: the new run begins once the
    // first has returned.
    void runWhileStopping()
    {
        Connect();
        Open();
        TypeStep(1, "50", "115", "5", "2");
        Tick(3);
        bool runningWhenChosen = false;
        StopWhenShown(QStringLiteral("Executing 1 of 2 second dwell time for step 1"), [this, &runningWhenChosen] {
            runningWhenChosen = form->Running();
            Menu("mnuTRun");
        });
        Menu("mnuTRun");
        QVERIFY(runningWhenChosen);
        // The second run follows on its own and ends.
        QTRY_COMPARE_WITH_TIMEOUT(Traffic().count(":INST:COUP ALL;NSEL 1"), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running() && Traffic().count("outp 0") == 2, 10000);
        const QStringList traffic = Traffic();
        const int secondRun = traffic.lastIndexOf(":INST:COUP ALL;NSEL 1");
        // The first pass ended first, its output off confirmed.
        QCOMPARE(traffic.mid(secondRun - 2, 2), (QStringList{"outp 0", "syst:err?"}));
        QVERIFY(traffic.mid(secondRun).contains(kAcQueries.first()));
        QCOMPARE(form->StatusText(), QStringLiteral("Ready..."));
    }

    void singleStepCancel()
    {
        Open();
        TypeStep(1, "400", "115", "4");
        Menu("mnuTMSingle");
        Tick(4);
        MsgBoxSeam::answers().enqueue(vbCancel);
        Run();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().prompt, QStringLiteral("SINGLE STEP MODE\r\nHalted at step 1"));
        QCOMPARE(MsgBoxSeam::shown().first().style, int(vbOKCancel | vbInformation));
        QCOMPARE(form->StatusText(), QStringLiteral("Test sequence aborted by user at step 1"));
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QString());
    }

    // Closing during a run stops it; the window goes only after the run has unwound.
    void closeDuringRun()
    {
        Open();
        TypeStep(1, "400", "115", "4", "5");
        QPointer<SequencerWindow> watched = form;
        bool aliveAtClose = false;
        connect(form, &SequencerWindow::statusShown, this, [&, this](const QString &t) {
            if (t == QStringLiteral("Executing 2 of 5 second dwell time for step 1"))
                QTimer::singleShot(0, form, [&, this] {
                    form->close();
                    aliveAtClose = !watched.isNull() && form->Running();
                });
        });
        Menu("mnuTRun");
        QVERIFY(aliveAtClose);
        QTRY_VERIFY(watched.isNull());
        QVERIFY(!statuses.contains(QStringLiteral("Executing 3 of 5 second dwell time for step 1")));
        // The typed step was an edit: the question came once the run had ended.
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("You made changes to the test parameters.\rWould you like to save these changes?"));
    }

    // -----------------------------------------------------------------------------------------
    // End of a pass: test data files and printing
    // -----------------------------------------------------------------------------------------

    void saveDataAfterOpen()
    {
        Open();
        TypeStep(1, "400", "115", "4");
        const QString sheet = dir.filePath("load.SEQ");
        FileDialogSeam::answers().enqueue(sheet);
        Menu("mnuFSAs");
        QVERIFY(QFile::exists(sheet));
        FileDialogSeam::answers().enqueue(sheet);
        Menu("mnuFOpen");
        QCOMPARE(form->SequenceFile(), sheet);
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)));
        Tick(2);
        Run();
        const QString data = dir.filePath("load_20240303_140509.seq");
        QVERIFY(QFile::exists(data));
        QVERIFY(!QFile::exists(dir.filePath("load_20240303_140509.ini")));
        QCOMPARE(form->StatusText(), QStringLiteral("Ready..."));
        QCOMPARE(form->SequenceFile(), sheet);
        QVERIFY(!form->SequenceChanged());
        // The test data file holds the results.
        SpreadGrid copy;
        InitSequenceGrid(copy, CurrentSequenceSheetSetup(8985));
        QString error;
        QVERIFY(ReadSequenceSheet(copy, data, error));
        QCOMPARE(copy.Text(SEQ_VRMS, 2), QStringLiteral("115.00"));
        QCOMPARE(copy.Text(SEQ_STATUS, 5), QStringLiteral("End"));
        // A second pass in the same second keeps the first file.
        Run();
        QVERIFY(QFile::exists(dir.filePath("load_20240303_140509_2.seq")));
    }

    void saveDataWithoutFile()
    {
        Open();
        TypeStep(1, "400", "115", "4");
        Tick(2);
        Run();
        QCOMPARE(form->StatusText(), QStringLiteral("No file name specific for saving test data. Data not saved."));
    }

    // "Fail" lets a pass save and print only when a step failed.
    void failOnlyRestrictsSavingAndPrinting_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("all pass") << false;
        QTest::newRow("a step fails") << true;
    }
    void failOnlyRestrictsSavingAndPrinting()
    {
        QFETCH(bool, failing);
        Open();
        TypeStep(1, "400", "115", "4");
        if (failing)
            Sheet().SetText(SEQ_VRMS, 1, QStringLiteral("100"));
        const QString sheet = dir.filePath(QStringLiteral("fail%1.seq").arg(int(failing)));
        FileDialogSeam::answers().enqueue(sheet);
        Menu("mnuFSAs");
        ClockSeam::setFixed(QDateTime(QDate(2024, 3, 3), QTime(10, 0, 0)));
        FileDialogSeam::printFiles().enqueue(dir.filePath("fail.pdf"));
        Tick(0);
        Tick(1);
        Tick(2);
        Run();
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("fail%1_20240303_100000.seq").arg(int(failing)))), failing);
        QCOMPARE(GridPrintSeam::jobs().size(), failing ? 1 : 0);
    }

    void printedSheet()
    {
        UseSource(Shape::ThreePhase, true);
        gModelName = QStringLiteral("18000Zr-3");
        gSerialNumber = QStringLiteral("12345");
        Open();
        auto *bar = Child<QTabBar>(form, "tbsPhase");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        TypeText(Child<QLineEdit>(form, "txtEUT"), QStringLiteral("PSU 7"));
        for (int n = 1; n <= 50; ++n)
            Sheet().SetText(SEQ_VOLT, StepRow(n), QStringLiteral("%1.000").arg(n));
        Tick(3);
        Tick(6);
        const QDateTime printed(QDate(2024, 3, 3), QTime(14, 5, 9));
        ClockSeam::setFixed(printed);
        const QString pdf = dir.filePath("sheet.pdf");
        FileDialogSeam::printFiles().enqueue(pdf);
        Menu("mnuFPrint");
        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const GridPrintJob &job = GridPrintSeam::jobs().first();
        QCOMPARE(job.jobName, QStringLiteral("Tarvo Stimulus - Response Test Report"));
        QCOMPARE(job.abortMessage, QStringLiteral("Printing Output Sequencer Report - Click Cancel to quit"));
        QCOMPARE(job.settings.marginTop, 1440);
        QCOMPARE(job.settings.marginBottom, 1440);
        QCOMPARE(job.settings.marginLeft, 720);
        QCOMPARE(job.settings.marginRight, 720);
        QCOMPARE(job.settings.orientation, QPageLayout::Portrait);
        QVERIFY(job.pages.size() >= 2);
        const QString rule = QString(128, u'-');
        const QString when = QLocale().toString(printed.date(), QLocale::ShortFormat) + u' ' + LongTimeText(printed.time());
        for (const GridPrintPage &page : job.pages) {
            QCOMPARE(page.header[0], (PrintLine{"Tarvo", "Source Output Sequence", QStringLiteral("Page #%1").arg(page.number)}));
            QVERIFY(page.header[1].left.endsWith(QStringLiteral(", Volt mode = DC, Phase = B")));
            QCOMPARE(page.header[2].left, rule);
            QCOMPARE(page.header[6].left, QStringLiteral("EUT info  : PSU 7"));
            QCOMPARE(page.header[11].left, QStringLiteral("Output OFF"));
            QCOMPARE(page.header[12].left, QStringLiteral("Auto Vrange change"));
            QCOMPARE(page.header[13].left, rule);
            QCOMPARE(page.footer.size(), 1);
            QCOMPARE(page.footer[0], (PrintLine{"Printed on: " + when, "", QStringLiteral("Page #%1").arg(page.number)}));
        }
        QCOMPARE(job.pages.first().header[1].left,
                 QStringLiteral("Model = 18000Zr-3, Serial no.= 12345, Volt mode = DC, Phase = B"));
        // The frequency column is hidden in DC and not printed; every step row is.
        QVERIFY(!job.pages.first().cols.contains(SEQ_FREQ));
        QCOMPARE(job.pages.last().rows.last(), 149);
        const QStringList texts = PdfPageTexts(pdf);
        QCOMPARE(texts.size(), job.pages.size());
        QVERIFY(texts.first().contains(QStringLiteral("Source Output Sequence")));

        // Single-phase output names no phase.
        gSteadyState.ThreePhase = 0;
        FileDialogSeam::printFiles().enqueue(dir.filePath("single.pdf"));
        Menu("mnuFPrint");
        QVERIFY(GridPrintSeam::jobs().last().pages.first().header[1].left.endsWith(QStringLiteral("Volt mode = DC")));
        // No printer: the error is shown, critical.
        Menu("mnuFPrint");
        QCOMPARE(MsgBoxSeam::shown().last().style & vbCritical, int(vbCritical));
    }

    // -----------------------------------------------------------------------------------------
    // Files
    // -----------------------------------------------------------------------------------------

    void openAddsExtensionAndReadsUserData_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("ini");
        QTest::newRow("no point") << "ramp" << "ramp.seq" << "ramp.ini";
        QTest::newRow("other extension") << "plan.txt" << "plan.txt" << "plan.ini";
        QTest::newRow("point only in a folder") << "my.tests/ramp" << "my.tests/ramp.seq" << "my.tests/ramp.ini";
    }
    void openAddsExtensionAndReadsUserData()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, sheet);
        QFETCH(QString, ini);
        QDir(dir.path()).mkpath(QStringLiteral("my.tests"));
        // A sheet written by another window of the same kind, and its user data without "EUT".
        {
            Open();
            Sheet().SetText(SEQ_VOLT, 2, QStringLiteral("77.000"));
            QString error;
            QVERIFY(WriteSequenceSheet(Sheet(), dir.filePath(sheet), error));
            delete form;
        }
        WriteIniString(dir.filePath(ini), "UserData", "TestedBy", "Lab 4");
        WriteIniString(dir.filePath(ini), "UserData", "Comment", "   ");
        Open();
        TypeText(Child<QLineEdit>(form, "txtEUT"), QStringLiteral("kept"));
        TypeText(Child<QLineEdit>(form, "txtComment"), QStringLiteral("also kept"));
        FileDialogSeam::answers().enqueue(dir.filePath(chosen));
        Menu("mnuFOpen");
        QCOMPARE(FileDialogSeam::shown().first().title, QStringLiteral("Open Sequence Test File..."));
        QCOMPARE(FileDialogSeam::shown().first().filter, QStringLiteral("Sequence Test Files (*.seq)|*.SEQ|All Files (*.*)|*.*"));
        QVERIFY(FileDialogSeam::shown().first().fileName.endsWith(QStringLiteral("/SEQ_Test/*.seq")));
        QCOMPARE(form->SequenceFile(), dir.filePath(sheet));
        QCOMPARE(Sheet().Text(SEQ_VOLT, 2), QStringLiteral("77.000"));
        QCOMPARE(Child<QLineEdit>(form, "txtTestedBy")->text(), QStringLiteral("Lab 4"));
        QCOMPARE(Child<QLineEdit>(form, "txtEUT")->text(), QStringLiteral("kept"));
        QCOMPARE(Child<QLineEdit>(form, "txtComment")->text(), QStringLiteral("also kept"));
    }

    // Save As, then Open in a new window: every value, colour and verdict, and the user data.
    void saveThenOpenKeepsEverything()
    {
        Open();
        TypeStep(1, "400", "115", "4", "0.5");
        Sheet().SetText(SEQ_VRMS, 1, QStringLiteral("100"));
        Run();
        TypeText(Child<QLineEdit>(form, "txtEUT"), QStringLiteral("PSU 9"));
        const QString path = dir.filePath("kept");
        FileDialogSeam::answers().enqueue(path);
        Menu("mnuFSave");       // no name yet: Save As
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Sequence Test File..."));
        QCOMPARE(form->SequenceFile(), path + ".seq");
        QVERIFY(!form->SequenceChanged());
        QCOMPARE(Ini(path + ".ini", "EUT"), QStringLiteral("PSU 9"));
        QCOMPARE(Ini(path + ".ini", "TestedBy"), QStringLiteral("Test department"));
        QPointer<SequencerWindow> first = form;

        Open();
        FileDialogSeam::answers().enqueue(path + ".seq");
        Menu("mnuFOpen");
        for (int r = 1; r <= 150; ++r)
            for (int c = 1; c <= 10; ++c) {
                QCOMPARE(Sheet().Text(c, r), first->Sheet()->Text(c, r));
                QCOMPARE(Sheet().BackColor(c, r), first->Sheet()->BackColor(c, r));
            }
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("FAIL"));
        QCOMPARE(Child<QLineEdit>(form, "txtEUT")->text(), QStringLiteral("PSU 9"));

        // Save to the same file after an edit; overwriting through Save As asks first.
        TypeIntoCell(Sheet(), SEQ_VOLT, 5, "12");
        Menu("mnuFSave");
        QVERIFY(!form->SequenceChanged());
        MsgBoxSeam::answers().enqueue(vbNo);
        FileDialogSeam::answers().enqueue(path + ".seq");
        TypeIntoCell(Sheet(), SEQ_VOLT, 8, "13");
        Menu("mnuFSAs");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"));
        QVERIFY(form->SequenceChanged());
    }

    // A write that fails and a file that is refused change neither the name nor the changed flag.
    void failedSaveAndRefusedOpen()
    {
        Open();
        TypeStep(1, "400", "115", "4");
        FileDialogSeam::answers().enqueue(dir.filePath("missing/folder/x.seq"));
        Menu("mnuFSAs");
        QCOMPARE(MsgBoxSeam::shown().last().style & vbCritical, int(vbCritical));
        QVERIFY(form->SequenceFile().isEmpty());
        QVERIFY(form->SequenceChanged());

        const QString bad = dir.filePath("bad.seq");
        WriteFileBytes(bad, "Tarvo sequence sheet 1\r\nSize 10 150\r\n3 2 N ffffff 9");
        FileDialogSeam::answers().enqueue(bad);
        Menu("mnuFOpen");
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QStringLiteral("damaged")));
        QVERIFY(form->SequenceChanged());
        QVERIFY(form->SequenceFile().isEmpty());
        QCOMPARE(Sheet().Text(SEQ_VOLT, 2), QStringLiteral("115.000"));

        // Cancel in the dialog: nothing at all.
        const int boxes = MsgBoxSeam::shown().size();
        Menu("mnuFOpen");
        QCOMPARE(MsgBoxSeam::shown().size(), boxes);
    }

    void newAndClear()
    {
        Open();
        TypeStep(1, "400", "115", "4");
        Sheet().SetText(SEQ_VRMS, 1, QStringLiteral("100"));
        Run();
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QStringLiteral("FAIL"));
        Menu("mnuTClear");
        QCOMPARE(Sheet().Text(SEQ_STATUS, 1), QString());
        QCOMPARE(Sheet().Text(SEQ_VRMS, 2), QString());
        QCOMPARE(Sheet().BackColor(SEQ_VRMS, 2), kSeqWhite);
        QCOMPARE(Sheet().Text(SEQ_VRMS, 1), QStringLiteral("100"));

        TypeText(Child<QLineEdit>(form, "txtEUT"), QStringLiteral("stays"));
        MsgBoxSeam::answers().enqueue(vbNo);
        Menu("mnuFNew");
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        QCOMPARE(Sheet().Text(SEQ_VOLT, 2), QStringLiteral("115.000"));
        Menu("mnuFNew");
        QCOMPARE(Sheet().Text(SEQ_VOLT, 2), QString());
        QCOMPARE(Sheet().Text(SEQ_VRMS, 1), QString());
        QCOMPARE(Sheet().BackColor(SEQ_FREQ, 1), kSeqGrey);
        QCOMPARE(Child<QLineEdit>(form, "txtEUT")->text(), QStringLiteral("stays"));
        QVERIFY(form->SequenceFile().isEmpty());
    }

    // Source > "&Output Sequencer..." and the toolbar button show the real window, modeless and
    // without an owner; choosing again raises the same one.
    void menuAndToolbarOpenTheRealWindow()
    {
        MainFormFixture f;
        f.Start(10);
        ClickMenuEntry(f.form, QStringLiteral("mnuSSequencer"));
        auto *w = qobject_cast<SequencerWindow *>(FindOpenWindow(QStringLiteral("frmSequencer")));
        QVERIFY(w);
        QVERIFY(w->isVisible() && !w->isModal());
        QCOMPARE(w->parentWidget(), nullptr);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        w->hide();
        f.form->Toolbar1_ButtonClick(QStringLiteral("tb-sequencer"));
        QCOMPARE(FindOpenWindow(QStringLiteral("frmSequencer")), w);
        QVERIFY(w->isVisible());
        int named = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            named += t->objectName() == QLatin1String("frmSequencer") ? 1 : 0;
        QCOMPARE(named, 1);
        delete w;
        f.Stop();
    }

    // Closing after an edit asks; Yes opens Save As, and cancelling it still closes. Exit sets
    // the dialog result.
    void closingAsks()
    {
        Open();
        TypeStep(1, "400", "115", "4");
        QPointer<SequencerWindow> watched = form;
        gDialogResult = 0;
        Menu("mnuFExit");
        QCOMPARE(gDialogResult, 1);
        QTRY_VERIFY(watched.isNull());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown().first().kind, FileDialogSeam::Save);

        Open();
        watched = form;
        form->close();
        QTRY_VERIFY(watched.isNull());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);     // nothing changed, nothing asked
    }
};

QTEST_MAIN(TestFrmSequencer)
#include "tst_frmsequencer.moc"
