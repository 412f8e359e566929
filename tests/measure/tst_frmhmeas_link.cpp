// Harmonic analysis against the emulated source over LAN, the pseudo-terminal and the GPIB bus:
// the commands of Meas., the spectrum and distortion the window then shows, replies of fewer
// values, empty or split replies, an error queue that never empties, and the status texts as the
// window paints them.
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "link/CommandLayer.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "platform/FileDialogs.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/ListChoice.h"
#include "support/ProgramWindows.h"

namespace {

const QStringList kThreePhase = {"--set", "phase.count=3", "--phase-mode", "3", "--set", "load.ohms=20",
                                 "--set", "harm.content=3:10:30,5:4:-45,2:1:0"};

QStringList Trimmed(const QStringList &messages)
{
    QStringList out;
    for (const QString &m : messages)
        out << m.trimmed();
    return out;
}

QStringList Fields(const QString &reply)
{
    return reply.split(',');
}

// The text a label showed each time it was painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            texts << m_label->text();
        return false;
    }

private:
    QLabel *m_label;
};

} // namespace

class TestFrmHMeasLink : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> m_emu;
    QPointer<HarmonicAnalysisWindow> w;

    // Starts an emulator of its own for a test that changes its answers for good.
    void Restart(const QStringList &extra)
    {
        ResetSourceTestLinks();
        m_emu = std::make_unique<Emulator>(kThreePhase + extra);
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
        Prepare();
    }
    void Prepare()
    {
        m_emu->ask("source", "*cls;:inst:coup all;:volt 100;:freq 60;:outp 1");
        gSteadyState.Frequency = 60;
        gSteadyState.ThreePhase = 1;
        gSourceLimits.PhaseCAngle = 120;
        gModelIndex = 8;
    }
    void Open(int link, int parameter, int phase)
    {
        QVERIFY(ConnectSourceLink(*m_emu, link));
        w = new HarmonicAnalysisWindow;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ChooseListEntry(Child<QComboBox>(w, "cmbParam"), parameter);
        ClickControl(w, QStringLiteral("optPhs_%1").arg(phase));
        m_emu->clearTraffic();
    }
    void Measure()
    {
        QTest::mouseClick(Child<QPushButton>(w, "cmdMeas"), Qt::LeftButton);
        QVERIFY(Child<QPushButton>(w, "cmdMeas")->isEnabled());
    }
    QString Cell(const char *grid, int col, int row) { return Child<SpreadGrid>(w, grid)->Text(col, row); }

private slots:
    void initTestCase()
    {
        m_emu = std::make_unique<Emulator>(kThreePhase);
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }
    void init()
    {
        ResetSourceTestLinks();
        ResetMeasureGlobals();
        gDecimalChar = '.';
        m_emu->clearFaults();
        Prepare();
    }
    void cleanup()
    {
        DeleteProgramWindows();
        ResetSourceTestLinks();
    }
    void cleanupTestCase() { m_emu.reset(); }

    void measureCurrentOnPhaseB_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("split");
        QTest::newRow("LAN") << int(IF_LAN) << false;
        QTest::newRow("LAN, replies split") << int(IF_LAN) << true;
        QTest::newRow("serial") << int(IF_SERIAL) << false;
        QTest::newRow("GPIB") << int(IF_GPIB) << false;
    }
    void measureCurrentOnPhaseB()
    {
        QFETCH(int, link);
        QFETCH(bool, split);
        Open(link, 1, 1);
        if (split)
            QVERIFY(m_emu->setFault("tcp", "split", 5, 0));
        Measure();
        QCOMPARE(Trimmed(SettledTraffic(*m_emu, link)),
                 (QStringList{"syst:err?", "inst:nsel 2;:meas:arr:curr:harm?", "syst:err?", "fetch:arr:curr:harm:phas?",
                              "inst:nsel 2;:meas:volt:harm:thd?", "meas:curr:harm:thd?"}));
        m_emu->clearFaults();

        // 5 A on a 20 ohm load, with 10 % of the third, 4 % of the fifth and 1 % of the second.
        const HarmonicTable &t = w->CurrentHarmonics;
        QCOMPARE(t.Amplitude[1], 5.0f);
        QCOMPARE(t.Amplitude[3], 0.5f);
        QCOMPARE(t.Amplitude[0], 0.0f);
        const QStringList phases = Fields(m_emu->ask("source", "fetch:arr:curr:harm:phas?"));
        QCOMPARE(phases.size(), 51);
        for (int n = 0; n <= 50; ++n)
            QCOMPARE(t.Phase[n], phases[n].toFloat());
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], 0.0f);
        QCOMPARE(Cell("grdOdd", 1, 1), "5.000");
        QCOMPARE(Cell("grdOdd", 2, 1), "100.00");
        QCOMPARE(Cell("grdOdd", 1, 2), "0.500");
        QCOMPARE(Cell("grdOdd", 2, 2), "10.00");
        QCOMPARE(Cell("grdOdd", 3, 2), "30.00");
        QCOMPARE(Cell("grdOdd", 3, 3), "-45.00");
        QCOMPARE(Cell("grdEven", 2, 1), "1.00");
        QCOMPARE(Child<QLabel>(w, "lblVthd")->text(), "10.82");
        QCOMPARE(Child<QLabel>(w, "lblCthd")->text(), "10.82");
        QCOMPARE(w->Thd[1], 10.82f);
        QCOMPARE(Child<QGroupBox>(w, "fraPreview")->title(), "Graph : Absolute Current Harmonics for Phase B @ 60.00 Hz");
        QCOMPARE(w->DataTitle, "Current phase B");
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QVERIFY(m_emu->ask("source", "syst:err?").startsWith("0"));
    }

    // Replies the source shortens: fewer values repeat the last; an empty one keeps the table and
    // the phase angles are still asked for.
    void shortReplies_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<float>("tenth");   // amplitude of harmonics 10 to 50 afterwards
        QTest::addColumn<float>("second");  // amplitude of harmonic 1
        QTest::newRow("10 values") << "0,1,2,3,4,5,6,7,8,9.5" << 9.5f << 1.0f;
        QTest::newRow("empty") << "" << -1.0f << -1.0f;
    }
    void shortReplies()
    {
        QFETCH(QString, answer);
        QFETCH(float, tenth);
        QFETCH(float, second);
        Restart({"--set", "answer.meas:arr:volt:harm?=" + answer});
        Open(IF_LAN, 0, 0);
        w->VoltageHarmonics.Amplitude.fill(-1);
        Measure();
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], second);
        for (int n = 10; n <= 50; ++n)
            QCOMPARE(w->VoltageHarmonics.Amplitude[n], tenth);
        QVERIFY(Trimmed(SettledTraffic(*m_emu, IF_LAN)).contains("fetch:arr:volt:harm:phas?"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QVERIFY(Child<QPushButton>(w, "cmdOk")->isEnabled());
    }

    // Replies no source gives are no reading. A spectrum holding one, in its amplitudes or its
    // phase angles, is not taken: the grids keep the whole last spectrum with its date, and the
    // status names what did not come. A distortion that is one leaves its label empty and is
    // named; saved, it is an empty field, which loads back as no reading.
    void madeUpReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("status");
        const QString kept = QStringLiteral(" The grids show the last spectrum read.");
        QTest::newRow("an amplitude of 9.91e37") << "0,100,9.91e37" << "meas:arr:volt:harm?"
                                                 << "No reading of the voltage harmonics of phase A came from the source." + kept;
        QTest::newRow("amplitudes of 1e30 V") << "1e30" << "meas:arr:volt:harm?"
                                              << "No reading of the voltage harmonics of phase A came from the source." + kept;
        QTest::newRow("phase angles of 1e30") << "1e30" << "harm:phas?"
                                              << "No reading of the phase angles of the voltage harmonics of phase A came "
                                                 "from the source." + kept;
        QTest::newRow("voltage distortion 9.91e37") << "9.91e37" << "volt:harm:thd?"
                                                    << "No reading of the voltage distortion of phase A came from the source.";
    }
    void madeUpReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, match);
        QFETCH(QString, status);
        Restart({});   // the source's own answers, whatever a test before changed
        Open(IF_LAN, 0, 0);
        w->VoltageHarmonics.Amplitude.fill(-1);
        w->VoltageHarmonics.Phase.fill(-1);
        w->AcquisitionDate = QStringLiteral("earlier");
        QVERIFY(m_emu->setAnswer("tcp", reply, match));
        Measure();
        m_emu->clearFaults();
        QCOMPARE(w->StatusText(), status);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        const bool spectrum = !match.contains(QLatin1String("thd"));
        if (spectrum) {
            for (int n = 0; n <= 50; ++n) {
                QCOMPARE(w->VoltageHarmonics.Amplitude[n], -1.0f);
                QCOMPARE(w->VoltageHarmonics.Phase[n], -1.0f);
            }
            QCOMPARE(w->AcquisitionDate, QStringLiteral("earlier"));
            QCOMPARE(Cell("grdOdd", 1, 1), "-1.000");
            return;
        }
        // 100 V with 10 % of the third, 4 % of the fifth and 1 % of the second.
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], 100.0f);
        QCOMPARE(Child<QLabel>(w, "lblVthd")->text(), QString());
        QCOMPARE(Child<QLabel>(w, "lblCthd")->text(), "10.82");
        QTemporaryDir dir;
        const QString path = dir.filePath("thd.hmd");
        FileDialogSeam::answers().enqueue(path);
        ClickControl(w, "cmdSaveAs");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(f.readAll()).split("\r\n").value(3), ",10.82");
        Child<QLabel>(w, "lblVthd")->setText("5.00");
        FileDialogSeam::answers().enqueue(path);
        ClickControl(w, "cmdLoad");
        QCOMPARE(Child<QLabel>(w, "lblVthd")->text(), QString());
        QCOMPARE(Child<QLabel>(w, "lblCthd")->text(), "10.82");
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // A source that answers every query of the harmonics at once, but never with a spectrum or a
    // distortion, is given up on after three such replies in a row, as a silent source is, and
    // said to have sent no reading, not to have stopped answering. Meas. keeps the last spectrum
    // and says so; the log of phase A (its first pass asks for the amplitudes and the phase
    // angles, the second for the amplitudes again) writes no line and ends with a message.
    void repliesWithoutReadingGiveUp_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("reply");
        const QStringList replies = {"1e30", "9.91e37", "12abc"};
        for (const char *button : {"cmdMeas", "cmdLog"})
            for (const QString &reply : replies)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(button), reply))) << button << reply;
    }
    void repliesWithoutReadingGiveUp()
    {
        QFETCH(QString, button);
        QFETCH(QString, reply);
        QTemporaryDir dir;
        LogSettingsRec &log = gLogSettings[LOG_HARMONIC];
        log.FileName = dir.filePath(QStringLiteral("harmonics.txt"));
        log.Phase = {1, 0, 0};
        log.Interval = 0;
        Restart({});   // the source's own answers, whatever a test before changed
        Open(IF_LAN, 0, 0);
        w->VoltageHarmonics.Amplitude.fill(-1);
        w->AcquisitionDate = QStringLiteral("earlier");
        QVERIFY(m_emu->setAnswer("tcp", reply, "harm"));
        auto *clicked = Child<QPushButton>(w, qPrintable(button));
        // A log that never ends must not hold the test.
        QTimer::singleShot(20000, w, [&] {
            if (w->Logging)
                QTest::mouseClick(clicked, Qt::LeftButton);
        });
        QTest::mouseClick(clicked, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Logging, 25000);
        m_emu->clearFaults();
        const QString named = QStringLiteral("No reading of the voltage harmonics of phase A came from the source.");
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], -1.0f);
        QCOMPARE(w->AcquisitionDate, QStringLiteral("earlier"));
        if (button == QLatin1String("cmdMeas")) {
            QCOMPARE(w->StatusText(), named + QStringLiteral(" The grids show the last spectrum read."));
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            return;
        }
        const QString told = named + QStringLiteral(" The harmonic log was stopped.");
        QCOMPARE(w->StatusText(), told);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), told);
        QFile file(log.FileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first line and the titles, no data line.
        QCOMPARE(QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);
    }

    // The status bar follows the analysis. The 51 texts of the extraction come faster than a
    // screen shows a change: the first and the last are painted, and no more than one a refresh
    // (16 ms) between them, not one a harmonic.
    void statusTextsPaintedAsAScreenShowsThem()
    {
        Restart({});   // the source's own answers, whatever a test before changed
        Open(IF_LAN, 0, 0);
        PaintedTexts status(Child<QLabel>(w, "StatusBar1_Text"));
        QElapsedTimer t;
        t.start();
        Measure();
        const qint64 ms = t.elapsed();
        for (const QString &text : {"Retrieving Phase A Harmonic Amplitude Data...", "Extracting Phase A Harmonic number 0...",
                                    "Extracting Phase A Harmonic number 50...", "Retrieving Phase A Harmonic Phase Data...",
                                    "Retrieving Total Harmonic Distortion values from AC source..."})
            QVERIFY2(status.texts.contains(text), qPrintable(text));
        const qsizetype extracting = status.texts.filter("Extracting").size();
        QVERIFY2(extracting <= 2 + ms / 16, qPrintable(QStringLiteral("%1 in %2 ms").arg(extracting).arg(ms)));
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], 100.0f);
    }

    // A source whose error queue never answers 0: each read gives up once and says so; Meas.
    // goes on to the phase angles and ends.
    void errorQueueThatNeverEmpties()
    {
        Restart({"--set", "answer.syst:err?=-100,\"Command error\""});
        Open(IF_LAN, 0, 0);
        Measure();
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
            QVERIFY(ErrorQueueReadGaveUp(box.prompt));
        QCOMPARE(MsgBoxSeam::shown().value(1).style, int(vbOKOnly));
        QVERIFY(Trimmed(SettledTraffic(*m_emu, IF_LAN)).contains("fetch:arr:volt:harm:phas?"));
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], 100.0f);
    }
};

QTEST_MAIN(TestFrmHMeasLink)
#include "tst_frmhmeas_link.moc"
