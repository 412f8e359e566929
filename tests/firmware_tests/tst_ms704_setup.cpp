// The MS704 test set-up, phase coupling, interrupt delay and monitor log of the MIL-STD-704
// revision A to F window, against the emulated source.
#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "MS704Harness.h"
#include "firmware_tests/MS704Rules.h"
#include "firmware_tests/MS704Setup.h"
#include "link/CommandLayer.h"
#include "link/SourceTestLink.h"
#include "report/WordReport.h"
#include "station/Settings.h"
#include "support/FileBytes.h"

namespace {

// Emulator arguments for a three-phase source: the MS704 option, a phase count of 3 and phase mode
// 3; kSinglePhase passes the option alone, without these phase settings.
const QStringList kThreePhase = {"--options", "MS704", "--set", "phase.count=3", "--phase-mode", "3"};
const QStringList kSinglePhase = {"--options", "MS704"};

// Declares an emulator with the given name in the caller's scope, starts it, connects the source
// link of the given kind and clears its traffic, so later traffic comparisons see only what the
// test causes. Being a macro, a failing QVERIFY returns from the test function itself rather than
// from a helper, which ends the test; the caller's semicolon closes the last statement.
#define START_SOURCE(emu, args, kind)                                                            \
    Emulator emu(args);                                                                          \
    QVERIFY2(emu.start(), qPrintable(emu.errorText()));                                          \
    QVERIFY(ConnectSourceLink(emu, kind));                                                       \
    emu.clearTraffic()

QString Ask(Emulator &emu, const QString &query)
{
    // Queries go straight to the emulator's "source" endpoint; the tests expect them not to appear
    // in the "tcp" traffic they compare, as loadInterruptDelay shows after setting the delay to 9.
    return emu.ask(QStringLiteral("source"), query);
}

// Types text into the delay box as the user does, after selecting what it held.
void TypeDelay(MS704Controls &c, const QString &text, bool enter)
{
    // Focus and a full selection make the typed text replace the old value instead of being added
    // to it.
    c.txt201Delay->setFocus();
    c.txt201Delay->selectAll();
    // Empty text types nothing through keyClicks, so Delete clears the selection instead.
    if (text.isEmpty())
        QTest::keyClick(c.txt201Delay, Qt::Key_Delete);
    else
        QTest::keyClicks(c.txt201Delay, text);
    // Without Return the value waits in the box until it loses focus, which delayBox checks
    // separately.
    if (enter)
        QTest::keyClick(c.txt201Delay, Qt::Key_Return);
}

} // namespace

// Each private slot is a test; init and cleanup run around every one of them, once per data row.
class TestMS704Setup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The link and steady-state globals are shared by all tests, and monitorLog and
        // unwritableLog change them, so each test starts from three-phase at 400 Hz.
        ResetSourceTestLinks();
        gSteadyState.ThreePhase = 1;
        gSteadyState.Frequency = 400;
    }
    void cleanup()
    {
        // The comma-locale row changes the default locale; putting back the C locale keeps later
        // tests formatting numbers with a point.
        QLocale::setDefault(QLocale::c());
        ResetSourceTestLinks();
    }

    // ---------------------------------------------------------------------------------------
    // Set-up and coupling
    // ---------------------------------------------------------------------------------------

    void setup_data()
    {
        // revision, group and freq index the option buttons; single picks the execution mode;
        // condition is the combo index; sent is the full expected command list, in order.
        QTest::addColumn<int>("revision");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("freq");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("condition");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("704D SAC 400 continuous") << int(REV_704D) << int(GROUP_SAC) << int(FREQ_400) << false << 0
            << QStringList{"ms704:rev D", "ms704:gro SAC", "ms704:freq 400", "ms704:step cont", "ms704:test:cond A"};
        // The rows at 25, 26 and 27 cover the step from one-letter to two-letter condition names
        // (Z, AA, BB).
        QTest::newRow("single, index 25") << int(REV_704F) << int(GROUP_TAC) << int(FREQ_400) << true << 25
            << QStringList{"ms704:rev F", "ms704:gro TAC", "ms704:freq 400", "ms704:step single", "ms704:test:cond Z"};
        QTest::newRow("single, index 26") << int(REV_704F) << int(GROUP_TVF) << int(FREQ_360) << true << 26
            << QStringList{"ms704:rev F", "ms704:gro TVF", "ms704:freq 360", "ms704:step single", "ms704:test:cond AA"};
        QTest::newRow("single, index 27") << int(REV_704E) << int(GROUP_TAC) << int(FREQ_400) << true << 27
            << QStringList{"ms704:rev E", "ms704:gro TAC", "ms704:freq 400", "ms704:step single", "ms704:test:cond BB"};
        QTest::newRow("single, index 43") << int(REV_704A) << int(GROUP_SAC) << int(FREQ_400) << true << 43
            << QStringList{"ms704:rev A", "ms704:gro SAC", "ms704:freq 400", "ms704:step single", "ms704:test:cond RR"};
        // In continuous mode the combo index is not used: index 30 still sends condition A.
        QTest::newRow("continuous ignores the list") << int(REV_704F) << int(GROUP_SVF) << int(FREQ_800) << false << 30
            << QStringList{"ms704:rev F", "ms704:gro SVF", "ms704:freq 800", "ms704:step cont", "ms704:test:cond A"};
        QTest::newRow("SXF at 60 Hz") << int(REV_704F) << int(GROUP_SXF) << int(FREQ_60) << false << 0
            << QStringList{"ms704:rev F", "ms704:gro SXF", "ms704:freq 60", "ms704:step cont", "ms704:test:cond A"};
    }
    void setup()
    {
        QFETCH(int, revision);
        QFETCH(int, group);
        QFETCH(int, freq);
        QFETCH(bool, single);
        QFETCH(int, condition);
        QFETCH(QStringList, sent);
        START_SOURCE(emu, kThreePhase, IF_LAN);
        MS704Harness h;
        MS704Controls &c = *h.c;
        c.optStandard[revision]->setChecked(true);
        c.optPowerGroup[group]->setChecked(true);
        c.optTestFreq[freq]->setChecked(true);
        c.optExeMode[single ? 1 : 0]->setChecked(true);
        c.cmbTestCondition->setCurrentIndex(condition);
        ReadTestSelections(c);

        SendMS704Setup(c);
        // QTRY_COMPARE polls until the whole list matches, so order, count and any extra command
        // all count.
        QTRY_COMPARE(emu.traffic("tcp"), sent);
        QCOMPARE(ReadErrorQueue(), QString());
        // The emulator's state is read back from the sent text: the last character of the revision
        // command, the last three of the group command ("ms704:gro SAC" gives "SAC"), and the word
        // after the space in the frequency command ("360").
        QCOMPARE(Ask(emu, "ms704:rev?"), sent[0].right(1));
        QCOMPARE(Ask(emu, "ms704:gro?"), sent[1].right(3));
        QCOMPARE(Ask(emu, "ms704:freq?"), sent[2].section(' ', 1));
    }

    // The coupling on every link: "All", or the chosen phase alone.
    void coupling_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("sent");
        // Each single-phase row turns the coupling off and selects the phase's channel in one
        // message.
        QTest::newRow("LAN, A") << int(IF_LAN) << int(PHASE_A) << "inst:coup none;:inst:nsel 1";
        QTest::newRow("LAN, B") << int(IF_LAN) << int(PHASE_B) << "inst:coup none;:inst:nsel 2";
        QTest::newRow("LAN, C") << int(IF_LAN) << int(PHASE_C) << "inst:coup none;:inst:nsel 3";
        QTest::newRow("LAN, All") << int(IF_LAN) << int(PHASE_ALL) << "inst:coup all";
        QTest::newRow("serial, B") << int(IF_SERIAL) << int(PHASE_B) << "inst:coup none;:inst:nsel 2";
        QTest::newRow("GPIB, All") << int(IF_GPIB) << int(PHASE_ALL) << "inst:coup all";
    }
    void coupling()
    {
        QFETCH(int, link);
        QFETCH(int, phase);
        QFETCH(QString, sent);
        START_SOURCE(emu, kThreePhase, link);
        MS704Harness h;
        h.c->optPhase[phase]->setChecked(true);
        SetPhaseCoupling(*h.c);
        // GPIB carries one blank after the text.
        QTRY_COMPARE(emu.traffic(EmulatorEndpoint(link)).replaceInStrings(QRegularExpression(" $"), QString()),
                     QStringList{sent});
        QCOMPARE(ReadErrorQueue(), QString());
        // The channel check uses phase + 1, so it relies on PHASE_A to PHASE_C being their channel
        // numbers less one, as the B row's "nsel 2" also shows.
        QCOMPARE(Ask(emu, "inst:coup?"), phase == PHASE_ALL ? QStringLiteral("ALL") : QStringLiteral("NONE"));
        if (phase != PHASE_ALL)
            QCOMPARE(Ask(emu, "inst:nsel?"), QString::number(phase + 1));
    }

    // ---------------------------------------------------------------------------------------
    // Delay between interrupts
    // ---------------------------------------------------------------------------------------

    // Enter sends the whole seconds and is consumed (the dialog's default button stays
    // untouched); a value outside 1 to 30 or no number puts the last one back and sends nothing;
    // typing alone sends when the box loses focus.
    void delayBox()
    {
        START_SOURCE(emu, kThreePhase, IF_LAN);
        MS704Harness h;
        MS704Controls &c = *h.c;
        // A default OK button would be clicked by a Return that escaped the box; the spy counts
        // such clicks and must stay at zero.
        auto *okButton = new QPushButton(QStringLiteral("OK"), &h.window);
        okButton->setDefault(true);
        h.window.layout()->addWidget(okButton);
        QSignalSpy defaultClicks(okButton, &QPushButton::clicked);
        // The window has to be shown and active for key events and focus changes to reach the box.
        h.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&h.window));

        // Only the whole seconds are sent: 12.7 gives 12, not 13.
        TypeDelay(c, QStringLiteral("12.7"), true);
        QTRY_COMPARE(emu.traffic("tcp"), QStringList{"ms704:sst:dwel 12"});
        QCOMPARE(c.LastInterruptDelay, short(12));
        QCOMPARE(defaultClicks.count(), 0);
        QCOMPARE(Ask(emu, "ms704:sst:dwel?"), QStringLiteral("12"));

        // Nothing refused reaches the source: the last exact comparison holds only what follows.
        emu.clearTraffic();
        // 0 and 31 lie outside 1 to 30, -3 is negative, 0.9 drops to 0 and so falls below the
        // range, "abc" is no number and "" is empty; each must leave 12 in the box and in
        // LastInterruptDelay.
        for (const QString refused : {"0", "31", "-3", "0.9", "abc", ""}) {
            TypeDelay(c, refused, true);
            QVERIFY2(emu.traffic("tcp").isEmpty(), qPrintable(refused));
            QCOMPARE(c.txt201Delay->text(), QStringLiteral("12"));
            QCOMPARE(c.LastInterruptDelay, short(12));
        }

        // 30.9 is typed without Return, so nothing is sent yet.
        TypeDelay(c, QStringLiteral("30.9"), false);
        QVERIFY(emu.traffic("tcp").isEmpty());
        // Another window taking the focus for a while is not leaving the box.
        QDialog other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        h.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h.window));
        // After the other window closes, focus comes back to the box, which has still sent
        // nothing.
        QCOMPARE(QApplication::focusWidget(), c.txt201Delay);
        // Moving focus to OK only focuses it without clicking it; leaving the box sends 30.9 as
        // 30, the upper limit.
        okButton->setFocus();
        QTRY_COMPARE(emu.traffic("tcp"), QStringList{"ms704:sst:dwel 30"});
        QCOMPARE(c.LastInterruptDelay, short(30));
        QCOMPARE(ReadErrorQueue(), QString());
        QCOMPARE(defaultClicks.count(), 0);
    }

    // At load: no delay frame before firmware 1.7; from 1.7 the box and the last delay come from
    // the source; without an answer both stay.
    void loadInterruptDelay_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("box");
        // The default box text "1" stands whenever no delay is read from the source.
        QTest::newRow("firmware 1.69") << "REV1.69" << int(IF_LAN) << false << QStringList{} << "1";
        QTest::newRow("firmware 1.7") << "REV1.70" << int(IF_LAN) << true << QStringList{"ms704:sst:dwel?"} << "9";
        QTest::newRow("simulation") << "REV1.70" << int(IF_SIMULATION) << true << QStringList{} << "1";
    }
    void loadInterruptDelay()
    {
        QFETCH(QString, firmware);
        QFETCH(int, link);
        QFETCH(QString, box);
        const QStringList args = kThreePhase + QStringList{"--firmware", firmware};
        START_SOURCE(emu, args, IF_LAN);
        // The firmware strings compare as text: "REV1.69" sorts before "REV1.70", so only the 1.70
        // rows program a delay of 9 into the emulator.
        if (firmware >= QLatin1String("REV1.70"))
            Ask(emu, "ms704:sst:dwel 9");
        gInterfaceType = link;
        // mid(3) drops "REV", so "REV1.70" becomes 1.7 as a float.
        gFirmwareRevision = firmware.mid(3).toFloat();
        MS704Harness h;
        LoadInterruptDelay(*h.c);
        // QTEST compares against the current row's "frame" and "sent" columns.
        QTEST(!h.c->fra201Delay->isHidden(), "frame");
        QTEST(emu.traffic("tcp"), "sent");
        QCOMPARE(h.c->txt201Delay->text(), box);
        QCOMPARE(h.c->LastInterruptDelay, short(box.toInt()));
    }

    // ---------------------------------------------------------------------------------------
    // Monitor log
    // ---------------------------------------------------------------------------------------

    void monitorLog_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<QStringList>("profile");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QStringList>("fields");   // after date and time; none: no line written
        QTest::addColumn<QStringList>("boxes");    // txtVOut(1..3), txtFOut
        QTest::addColumn<QString>("missing");      // the readings that did not come, named

        // Phase A is measured with meas; phases B and C and the frequency are fetched.
        const QStringList fourQueries = {"inst:nsel 1;:meas:volt:ac?", "inst:nsel 2;:fetc:volt:ac?",
                                         "inst:nsel 3;:fetc:volt:ac?", "fetc:freq?"};
        // A single-phase log queries only phase A and the frequency; boxes B and C keep their
        // preset text, showing they are not touched.
        QTest::newRow("single-phase link") << int(IF_LAN) << false << kSinglePhase << "C"
            << QStringList{"inst:nsel 1;:meas:volt:ac?", "fetc:freq?"} << QStringList{"115.0", "400.0"}
            << QStringList{"115.0", "preset B", "preset C", "400.0"} << QString();
        QTest::newRow("three-phase link") << int(IF_LAN) << true << kThreePhase << "C" << fourQueries
            << QStringList{"115.0", "116.2", "117.0", "400.0"} << QStringList{"115.0", "116.2", "117.0", "400.0"}
            << QString();
        // A reading that never came is no reading: its box shows none (not the last value, which
        // would pass for this one), and no line is written.
        QTest::newRow("phase B left empty") << int(IF_LAN) << true << kThreePhase + QStringList{"--set", "meas.volt.blank=2"}
            << "C" << fourQueries << QStringList{}
            << QStringList{"115.0", "---", "117.0", "400.0"} << "the voltage of phase B";
        // Values no source gives, and garbage, are no reading either.
        const auto answered = [](const char *query, const char *reply) {
            return kThreePhase + QStringList{"--set", QStringLiteral("answer.%1=%2").arg(query, reply)};
        };
        QTest::newRow("phase A at 1e30 V") << int(IF_LAN) << true << answered("meas:volt:ac?", "1e30") << "C"
            << fourQueries << QStringList{} << QStringList{"---", "116.2", "117.0", "400.0"} << "the voltage of phase A";
        // The same fetc query text serves phases B and C, so both readings go; phase A, asked with
        // meas, still comes.
        QTest::newRow("phases B and C not a number") << int(IF_LAN) << true << answered("fetc:volt:ac?", "9.91e37")
            << "C" << fourQueries << QStringList{} << QStringList{"115.0", "---", "---", "400.0"}
            << "the voltage of phase B and the voltage of phase C";
        QTest::newRow("1e30 Hz") << int(IF_LAN) << true << answered("fetc:freq?", "1e30") << "C" << fourQueries
            << QStringList{} << QStringList{"115.0", "116.2", "117.0", "---"} << "the frequency";
        QTest::newRow("frequency garbled") << int(IF_LAN) << true << answered("fetc:freq?", "400x") << "C"
            << fourQueries << QStringList{} << QStringList{"115.0", "116.2", "117.0", "---"} << "the frequency";
        // The log keeps a point in its numbers while the boxes follow the German locale's comma.
        QTest::newRow("comma locale") << int(IF_LAN) << true << kThreePhase << "de_DE" << fourQueries
            << QStringList{"115.0", "116.2", "117.0", "400.0"} << QStringList{"115,0", "116,2", "117,0", "400,0"}
            << QString();
        // Without a link all three phases are logged, from the programmed values.
        QTest::newRow("simulation") << int(IF_SIMULATION) << false << kSinglePhase << "C" << QStringList{}
            << QStringList{"115.5", "0.0", "0.0", "60.0"} << QStringList{"115.5", "0.0", "0.0", "60.0"} << QString();
    }
    void monitorLog()
    {
        QFETCH(int, link);
        QFETCH(bool, threePhase);
        QFETCH(QStringList, profile);
        QFETCH(QString, locale);
        QFETCH(QStringList, queries);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, boxes);
        // The locale is set before the harness creates the controls and the log formats any
        // numbers.
        QLocale::setDefault(QLocale(locale));
        START_SOURCE(emu, profile, IF_LAN);
        // The emulator outputs are programmed (115, 116.2 and 117 V at 400 Hz on three phases),
        // then its traffic is cleared so only the logging's queries are compared.
        Ask(emu, profile.contains("phase.count=3")
                     ? "outp 1;:freq 400;:inst:coup none;:inst:nsel 1;:volt 115;:inst:nsel 2;:volt 116.2;:inst:nsel 3;:volt 117"
                     : "outp 1;:freq 400;:volt 115");
        emu.clearTraffic();
        gInterfaceType = link;
        gSteadyState.ThreePhase = threePhase ? 1 : 0;
        // These programmed values differ from the emulator's (115.5 V against 115, 60 Hz against
        // 400), so each row shows whether a field was measured or taken from the settings.
        gSteadyState.Phase[0].Voltage = 115.5f;
        gSteadyState.Frequency = 60;

        MS704Harness h;
        MS704Controls &c = *h.c;
        c.txtVOut[1]->setText(QStringLiteral("preset B"));
        c.txtVOut[2]->setText(QStringLiteral("preset C"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("MS704_Meas_Log.txt"));
        MS704MonitorLog log;
        QVERIFY(log.Open(path));
        // LogMonitorLine returns the names of the readings that did not come, empty when all came.
        QTEST(LogMonitorLine(c, log), "missing");
        log.Close();

        QCOMPARE(emu.traffic("tcp"), queries);
        QCOMPARE((QStringList{c.txtVOut[0]->text(), c.txtVOut[1]->text(), c.txtVOut[2]->text(), c.txtFOut->text()}), boxes);
        const QByteArray text = FileBytes(path);
        // A row without fields expects an empty file: nothing at all is written for a line with a
        // missing reading.
        if (fields.isEmpty()) {
            QVERIFY(text.isEmpty());
            return;
        }
        // Exactly one line is written, ended by CR LF.
        QVERIFY(text.endsWith("\r\n"));
        QCOMPARE(text.count('\n'), 1);
        const QStringList line = QString::fromLatin1(text.chopped(2)).split(QLatin1Char('\t'));
        // Date and time come before the row's fields, hence two more columns.
        QCOMPARE(line.size(), fields.size() + 2);
        QCOMPARE(line[0], QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        // The time format depends on the locale, so either 24-hour or 12-hour with AM/PM is
        // accepted.
        QVERIFY2(QTime::fromString(line[1], QStringLiteral("H:mm:ss")).isValid()
                     || QTime::fromString(line[1], QStringLiteral("h:mm:ss AP")).isValid(),
                 qPrintable(line[1]));
        QCOMPARE(line.mid(2), fields);
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // A log that cannot be written is reported once per run; the readings still show.
    void unwritableLog()
    {
        // Without a link the readings come from the steady state, so no emulator is needed.
        gInterfaceType = IF_SIMULATION;
        gSteadyState.Phase[0].Voltage = 115;
        MS704Harness h;
        MS704Controls &c = *h.c;
        QTemporaryDir dir;
        MS704MonitorLog log;

        // The parent folders do not exist, so Open fails; two lines logged afterwards raise one
        // message box, not two.
        QVERIFY(!log.Open(dir.filePath(QStringLiteral("Reports/missing/MS704_Meas_Log.txt"))));
        LogMonitorLine(c, log);
        LogMonitorLine(c, log);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(c.txtVOut[0]->text(), QStringLiteral("115.0"));

        // A disk that fills up during the run.
        QVERIFY(log.Open(QStringLiteral("/dev/full")));
        LogMonitorLine(c, log);
        LogMonitorLine(c, log);
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QLatin1String("/dev/full")));

        // The next run logs again.
        const QString path = dir.filePath(QStringLiteral("next.txt"));
        // A fresh Open logs again: two lines reach the file and no further box appears.
        QVERIFY(log.Open(path));
        LogMonitorLine(c, log);
        LogMonitorLine(c, log);
        log.Close();
        QCOMPARE(FileBytes(path).count('\n'), 2);
        QCOMPARE(MsgBoxSeam::shown().size(), 2);

        QCOMPARE(MS704MonitorLog::DefaultPath(), ReportFolder() + QStringLiteral("/MS704_Meas_Log.txt"));
    }
};

// Q_OBJECT in a .cpp file needs its moc output included here; QTEST_MAIN creates the application
// and runs all slots.
QTEST_MAIN(TestMS704Setup)
#include "tst_ms704_setup.moc"
