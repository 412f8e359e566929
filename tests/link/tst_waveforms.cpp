// Waveform registers: the name rule, the RMS of a point array, and the catalogue and upload
// against the emulator.
#include <QtTest>

#include "SourceTestLink.h"
#include "link/Globals.h"
#include "link/StatusPanel.h"
#include "link/Waveforms.h"
#include "platform/MsgBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Emulator arguments shared by most tests. They turn on the ADV option, without which the
// catalogue asks nothing, and set up three phases, which is why the catalogue test expects one
// clip-level query for each of phases 1 to 3.
const QStringList kAdvanced = {"--options", "NOUT,ADV", "--set", "phase.count=3", "--phase-mode", "3"};

// 1024 points of one sine period, with three points of known formatting in front.
std::vector<float> TestWave()
{
    // Point i is sin(2π·i/1024), so point 256 is sin(π/2) = 1, the stored "1" the upload test
    // checks. Point 3 is sin(2π·3/1024) ≈ 0.0184, the first untouched value in the expected data
    // message.
    std::vector<float> w(1024);
    for (int i = 0; i < 1024; ++i)
        w[i] = float(std::sin(2 * M_PI * i / 1024));
    // The first three points are overwritten to pin down the number format. 0.5 stays "0.5". -1
    // goes out as "-1.0" and is stored as "-1". 0.123456 is rounded to four decimals, "0.1235".
    w[0] = 0.5f;
    w[1] = -1.0f;
    w[2] = 0.123456f;
    return w;
}

} // namespace

class TestWaveforms : public QObject {
    Q_OBJECT
private slots:
    // Each test starts and ends with the links reset, so globals and links left by one test do not
    // carry into the next.
    void init() { ResetSourceTestLinks(); }
    void cleanup() { ResetSourceTestLinks(); }

    // Two refusal texts. A name whose first character is not a capital A-Z gets the first one;
    // this covers the empty, lower-case and leading-digit rows. A name that starts right but is
    // longer than 12 characters or holds anything other than letters, digits and underscores gets
    // the second.
    void waveformName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("firstLine");
        const QString first = QStringLiteral("First character of waveform name must be alpha character A-Z");
        const QString rest = QStringLiteral("Waveform name may hold only letters A-Z, digits and underscores, 12 characters at most");
        QTest::newRow("generated name") << "ARBW7" << true << QString();
        QTest::newRow("one letter") << "A" << true << QString();
        QTest::newRow("twelve characters") << "HARM_12345AB" << true << QString();
        QTest::newRow("thirteen characters") << "HARM_12345ABC" << false << rest;
        QTest::newRow("leading digit") << "1WAVE" << false << first;
        QTest::newRow("lower case") << "wave" << false << first;
        QTest::newRow("empty") << "" << false << first;
        QTest::newRow("blank inside") << "MY WAVE" << false << rest;
        QTest::newRow("command separator") << "A;*RST" << false << rest;
        QTest::newRow("comma") << "A,1" << false << rest;
    }
    void waveformName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(QString, firstLine);
        // Both valid and refused names are checked for the boxes they raise, not only for the
        // returned flag.
        QCOMPARE(IsValidWaveformName(name), valid);
        if (valid) {
            QVERIFY(MsgBoxSeam::shown().isEmpty());
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            // The expected prompt is the rule's line, then a CRLF, then "Transfer of <name>
            // cancelled.", shown with the exclamation style.
            QCOMPARE(MsgBoxSeam::lastPrompt(),
                     firstLine + QStringLiteral("\r\nTransfer of ") + name + QStringLiteral(" cancelled."));
            QCOMPARE(MsgBoxSeam::shown().last().style, int(vbExclamation));
        }
    }

    // WaveformRms takes a scale, the index of the last point and the points. It returns the scale
    // times the root mean square of points 0 up to that index.
    void rms()
    {
        std::vector<float> square(1024);
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i < 512) ? 1.0f : -1.0f;
        // A ±1 square wave has RMS 1, so a scale of 2 gives exactly 2.
        QCOMPARE(WaveformRms(2.0f, 1023, square), 2.0f);

        std::array<float, 1024> sine{};
        for (int i = 0; i < 1024; ++i)
            sine[i] = float(std::sin(2 * M_PI * i / 1024));
        // A unit sine has RMS 1/√2, so a scale of √2·115 gives 115, within float error.
        QVERIFY(std::fabs(WaveformRms(float(std::sqrt(2.0)) * 115.0f, 1023, sine) - 115.0f) < 1e-3f);

        const float three[] = {3, 4, 0};
        // With last index 1, points 3 and 4 count: (9+16)/2 = 12.5, so the RMS is √12.5.
        QCOMPARE(WaveformRms(1.0f, 1, three), float(std::sqrt(12.5)));
        // An index past the end is cut to the array's three points: (9+16+0)/3 = 25/3.
        QCOMPARE(WaveformRms(1.0f, 99, three), float(std::sqrt(25.0 / 3))); // cut to the array
        // A negative last index takes no points and gives 0.
        QCOMPARE(WaveformRms(1.0f, -1, three), 0.0f);
    }

    void clearNames()
    {
        // Slots 0 to 2 hold the built-in names. Only slots 3 onward are filled, so the check on
        // slot 0 shows that the built-in names survive.
        for (int i = 3; i < WAVEFORM_NAME_SLOTS; ++i)
            gWaveformNames[i] = QStringLiteral("W%1").arg(i);
        // An end of 200 lies past the table. The clear stops at the table's last slot and still
        // empties it, while slot 4, below the start, keeps its name.
        ClearWaveformNames(5, 200);
        QCOMPARE(gWaveformNames[4], QStringLiteral("W4"));
        QVERIFY(gWaveformNames[5].isEmpty());
        QVERIFY(gWaveformNames[WAVEFORM_NAME_SLOTS - 1].isEmpty());
        QCOMPARE(gWaveformNames[0], QStringLiteral("SINUSOID"));
    }

    // ---------------------------------------------------------------------------------------
    // Catalogue
    // ---------------------------------------------------------------------------------------

    void catalogue_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("names");
        // Expected names from slot 3 on. The trailing empty entry shows that the slot after the
        // last custom name is cleared too, so with no custom names slots 3 and 4 both end up
        // empty.
        QTest::newRow("built-in only") << QStringList{} << QStringList{"", ""};
        QTest::newRow("two custom") << QStringList{"A1", "B2"} << QStringList{"A1", "B2", ""};
    }
    void catalogue()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, names);
        Emulator emu(kAdvanced);
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        for (const QString &n : stored)
            emu.ask("source", "trac:def " + n);
        // Phase 2 is given a clip level of 7.9, which the query reads back into Phase[1] as 7.
        // Phase 1 keeps the emulator's level, so its stale 3 becomes 0.
        emu.ask("source", "inst:coup none;:inst:nsel 2;:func:csin 7.9");
        gOptions[OPT_ADV] = 1;
        // The catalogue clears names only up to this count: slot 59 is emptied and slot 60 keeps
        // "OLD".
        gWaveformCount = 59;
        gSourceLimits.PhaseCAngle = 120;
        // With three phases on, the query asks the clip level of phases 1, 2 and 3 in turn, as the
        // expected traffic shows.
        gSteadyState.ThreePhase = 1;
        for (int i = 3; i < WAVEFORM_NAME_SLOTS; ++i)
            gWaveformNames[i] = QStringLiteral("OLD");
        gSteadyState.Phase[0].ClipLevel = 3;
        QueryWaveformCatalog(1);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(gWaveformNames[3 + i], names[i]);
        QCOMPARE(gWaveformNames[59], QString());
        QCOMPARE(gWaveformNames[60], QStringLiteral("OLD")); // beyond the count readers scan
        QCOMPARE(gSteadyState.Phase[0].ClipLevel, 0);
        QCOMPARE(gSteadyState.Phase[1].ClipLevel, 7);
        QCOMPARE(emu.traffic("tcp"), (QStringList{"trac:cat?", "inst:nsel 1;:func:csin? thd",
                                                  "inst:nsel 2;:func:csin? thd", "inst:nsel 3;:func:csin? thd"}));
        // The busy flag must be back at 0 once the query returns, so the next query is not turned
        // away.
        QCOMPARE(gCatalogQueryBusy, 0);
    }

    void catalogueInSimulation()
    {
        // Without the advanced-features option nothing is asked or changed; with it (model
        // defaults) the empty answer empties the custom names and the clip levels.
        gInterfaceType = IF_SIMULATION;
        gWaveformCount = 59;
        gSteadyState.ThreePhase = 0;
        gWaveformNames[3] = QStringLiteral("KEPT");
        gSteadyState.Phase[0].ClipLevel = 5;
        gOptions[OPT_ADV] = 0;
        // Without the ADV option the query leaves names and clip levels alone. The same call after
        // the option is set shows that the option alone decides this.
        QueryWaveformCatalog(1);
        QCOMPARE(gWaveformNames[3], QStringLiteral("KEPT"));
        QCOMPARE(gSteadyState.Phase[0].ClipLevel, 5);
        gOptions[OPT_ADV] = 1;
        QueryWaveformCatalog(1);
        QCOMPARE(gWaveformNames[3], QString());
        QCOMPARE(gSteadyState.Phase[0].ClipLevel, 0);
        QCOMPARE(gWaveformNames[2], QStringLiteral("CSINUSOID"));
    }

    void catalogueOverflowingTheTableIsReported()
    {
        // Raising the capacity to 70 lets the emulator hold more custom names than the program's
        // table has room for.
        Emulator emu(QStringList{"--options", "ADV", "--set", "waveform.capacity=70"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        // The 63 custom names plus the 3 built-ins come to 66. W61 lands in slot 3+61 = 64, the
        // table's last slot. W62 has no slot, and the query reports failure.
        for (int i = 0; i < 63; ++i)
            emu.ask("source", QStringLiteral("trac:def W%1").arg(i));
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 59;
        QueryWaveformCatalog(1);
        QCOMPARE(StatusPanelText(1), QStringLiteral("Query of AC source waveform catalog failed..."));
        QCOMPARE(gWaveformNames[64], QStringLiteral("W61")); // names up to the table's end stay
        QCOMPARE(gCatalogQueryBusy, 0);
    }

    // ---------------------------------------------------------------------------------------
    // Upload
    // ---------------------------------------------------------------------------------------

    void uploadStoresTheWaveform_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("GPIB") << int(IF_GPIB);
    }
    void uploadStoresTheWaveform()
    {
        QFETCH(int, kind);
        Emulator emu(kAdvanced);
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, kind));
        // A scale of 0.01 shortens the upload's pauses so the test runs quickly. The test-only
        // scale is reset by the cleanup between tests.
        gWaitTimeScale = 0.01;
        const std::vector<float> wave = TestWave();
        QList<int> progress;
        int afterData = 0;   // progress shown while a serial source takes the points in
        UploadWatch watch;
        watch.progress = [&](int percent) {
            progress << percent;
            // On serial, three messages in the traffic means the points' message has gone out.
            // Progress below 100 reported after that shows the bar still moving while the source
            // takes the points in.
            if (kind == IF_SERIAL && percent < 100 && emu.traffic(EmulatorEndpoint(kind)).size() == 3)
                ++afterData;
        };
        QCOMPARE(UploadWaveform(QStringLiteral("ARB1"), 1023, wave, watch), UploadResult::Stored);
        // The progress climbs through the pauses, never back, and ends full.
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.first(), 0);
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        // At least ten steps strictly between 0 and 100, so the pauses report progress rather than
        // jump from empty to full.
        QVERIFY(std::count_if(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 100; }) >= 10);
        if (kind == IF_SERIAL)
            QVERIFY2(afterData >= 5, qPrintable(QString::number(afterData)));

        // The source may still be storing the points when the upload returns, so the catalogue is
        // polled until ARB1 appears.
        QTRY_COMPARE(emu.ask("source", "trac:cat?"), QStringLiteral("\"SINUSOID\",\"SQUARE\",\"CSINUSOID\",\"ARB1\""));
        const QStringList stored = emu.ask("source", "trac:data? ARB1").split(',');
        QCOMPARE(stored.size(), 1024);
        QCOMPARE(stored.mid(0, 3), (QStringList{"0.5", "-1", "0.1235"}));
        QCOMPARE(stored[256], QStringLiteral("1"));

        const QStringList sent = emu.traffic(EmulatorEndpoint(kind));
        // Exactly three messages: the definition, one error check, and the points. A second error
        // query would mean the first answer reported an error.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0], QStringLiteral("trac:def ARB1")); // on GPIB sent directly, without the blank
        // Compared trimmed, so whitespace a link adds around the query does not count.
        QCOMPARE(sent[1].trimmed(), QStringLiteral("syst:err?"));
        QVERIFY(sent[2].startsWith(QStringLiteral("trac:data ARB1,0.5,-1.0,0.1235,0.0184,")));
        QVERIFY(MsgBoxSeam::shown().isEmpty());

        // Once the source holds ARB1, the catalogue places it in the first custom slot.
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 59;
        QueryWaveformCatalog(1);
        QCOMPARE(gWaveformNames[3], QStringLiteral("ARB1"));
    }

    // A serial line slower than the station can write makes the points' message wait on the line
    // for a while: the progress follows the characters the line has taken, moving before the
    // source has the whole message, and the upload stores the waveform with the usual messages.
    // A stop asked for while the message is on its way does not cut it.
    void uploadOnASlowSerialLineFollowsTheLine_data()
    {
        QTest::addColumn<bool>("stopDuringWrite");
        QTest::newRow("left to run") << false;
        QTest::newRow("stop during the write") << true;
    }
    void uploadOnASlowSerialLineFollowsTheLine()
    {
        QFETCH(bool, stopDuringWrite);
        Emulator emu(kAdvanced);
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_SERIAL));
        // The emulator reads the pseudo-terminal at this limited speed, so the points' message
        // stays on the line long enough for partial progress to be seen.
        QVERIFY(emu.setSerialLineSpeed(8000));
        gWaitTimeScale = 0.01;
        const std::vector<float> wave = TestWave();
        QList<int> progress;
        // Two messages in the pty traffic means the definition and error check have arrived but
        // the points have not.
        QList<int> beforeDataArrived;   // steps shown while the source still waits for the points
        bool stopPressed = false;
        UploadWatch watch;
        watch.progress = [&](int percent) {
            // Only changes are recorded, so repeated reports of the same percent do not pad the
            // lists.
            if (progress.isEmpty() || progress.last() != percent) {
                if (emu.traffic("pty").size() == 2)
                    beforeDataArrived << percent;
                progress << percent;
            }
            // The stop is asked for only while progress is between 40 and 50, that is while the
            // message is being written. The upload must still end as Stored.
            stopPressed = stopPressed || (stopDuringWrite && percent > 40 && percent < 50);
        };
        watch.stopRequested = [&] { return stopPressed; };
        QCOMPARE(UploadWaveform(QStringLiteral("ARB1"), 1023, wave, watch), UploadResult::Stored);
        QCOMPARE(stopPressed, stopDuringWrite);
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        // From the settled pause (40) to the whole message handed over (50), while the source
        // still waits for it. The pseudo-terminal gives the line back in steps of some kilobytes,
        // so an 8 KB message moves the progress in a few steps, at least one of them part-way.
        auto join = [](const QList<int> &steps) {
            QStringList texts;
            for (int p : steps)
                texts << QString::number(p);
            return texts.join(' ');
        };
        const QString shown = join(progress) + QStringLiteral(" / before the points arrived: ") + join(beforeDataArrived);
        // At least two distinct steps in (40, 50] before the points arrived, and at least one
        // strictly inside. Progress follows the line, not only the hand-over.
        QVERIFY2(std::count_if(beforeDataArrived.begin(), beforeDataArrived.end(), [](int p) { return p > 40 && p <= 50; }) >= 2,
                 qPrintable(shown));
        QVERIFY2(std::any_of(beforeDataArrived.begin(), beforeDataArrived.end(), [](int p) { return p > 40 && p < 50; }),
                 qPrintable(shown));

        // The slow line can take seconds to deliver the message, hence the 20 s allowance.
        QTRY_COMPARE_WITH_TIMEOUT(emu.traffic("pty").size(), 3, 20000);
        QVERIFY(emu.setSerialLineSpeed(0));   // the rest of the line is read at once
        const QStringList sent = emu.traffic("pty");
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0], QStringLiteral("trac:def ARB1"));
        QCOMPARE(sent[1].trimmed(), QStringLiteral("syst:err?"));
        QVERIFY(sent[2].startsWith(QStringLiteral("trac:data ARB1,0.5,-1.0,0.1235,0.0184,")));
        // One comma after the name plus 1023 between the 1024 points makes 1024 commas.
        QCOMPARE(sent[2].count(QLatin1Char(',')), 1024);
        QCOMPARE(emu.ask("source", "trac:data? ARB1").split(',').size(), 1024);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // A stop asked for once the definition has reached the source (seen in its traffic) ends the
    // pause after it: no points go out, a register the upload made is deleted again, and one the
    // source held before keeps its points.
    void stopDuringUpload_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("held");
        QTest::newRow("LAN, new register") << int(IF_LAN) << false;
        QTest::newRow("serial, new register") << int(IF_SERIAL) << false;
        QTest::newRow("GPIB, new register") << int(IF_GPIB) << false;
        QTest::newRow("LAN, held register") << int(IF_LAN) << true;
    }
    void stopDuringUpload()
    {
        QFETCH(int, kind);
        QFETCH(bool, held);
        Emulator emu(kAdvanced);
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, kind));
        const QString name = QStringLiteral("ARB5");
        const QString oldPoints = QStringList(1024, QStringLiteral("0.25")).join(QLatin1Char(','));
        // A held register gets 1024 points of 0.25 and its name in slot 3. This is how the upload
        // learns the register existed before it ran.
        if (held) {
            emu.ask("source", "trac:def " + name);
            emu.ask("source", "trac:data " + name + "," + oldPoints);
            gWaveformNames[3] = name;
        }
        // Pauses long enough that only the stop can end them in time.
        gWaitTimeScale = 30;
        const QString endpoint = EmulatorEndpoint(kind);
        bool asked = false;
        UploadWatch watch;
        // The stop is latched true once a definition is seen in the traffic, so every later check
        // during the upload also sees it.
        watch.stopRequested = [&] {
            if (!asked) {
                const QStringList seen = emu.traffic(endpoint);
                asked = std::any_of(seen.begin(), seen.end(), [&](const QString &m) { return m.startsWith(QLatin1String("trac:def")); });
            }
            return asked;
        };
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(UploadWaveform(name, 1023, TestWave(), watch), UploadResult::Stopped);
        QVERIFY(asked);
        gWaitTimeScale = 0.01;

        // The thirty-second pause after the definition did not run out.
        QVERIFY2(clock.elapsed() < 25000, qPrintable(QString::number(clock.elapsed())));
        // For a new register the stop deletes it again. A held register is left defined and is not
        // deleted.
        QStringList expected{"trac:def ARB5", "syst:err?"};
        if (!held)
            expected << "trac:del ARB5";
        const auto sent = [&] {
            QStringList t = emu.traffic(endpoint);
            for (QString &m : t)
                m = m.trimmed();
            return t;
        };
        QTRY_COMPARE(sent(), expected);
        if (held) {
            QCOMPARE(emu.ask("source", "trac:data? " + name).split(',').first(), QStringLiteral("0.25"));
        } else {
            QCOMPARE(emu.ask("source", "trac:cat?"), QStringLiteral("\"SINUSOID\",\"SQUARE\",\"CSINUSOID\""));
        }
        // An empty error queue shows that the stop sequence raised no error on the source.
        QCOMPARE(emu.ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void fullWaveformMemorySendsNoData()
    {
        // With room for one custom register, taken by FIRST, the definition of ARB2 fails with
        // "Media full".
        Emulator emu(kAdvanced + QStringList{"--set", "waveform.capacity=1"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        emu.ask("source", "trac:def FIRST");
        gWaitTimeScale = 0.01;
        QVERIFY(!UploadWaveform(QStringLiteral("ARB2"), 1023, TestWave()));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("AC Source waveform memory is full. Please\r\n"
                                                          "free up custom waveform registers.\r\n"
                                                          "\r\n-254,\"Media full\""));
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbInformation));
        // Definition, then two error queries, and no points: the second query reads the queue
        // again after the error, and the upload stops there.
        QCOMPARE(emu.traffic("tcp"), (QStringList{"trac:def ARB2", "syst:err?", "syst:err?"}));
    }

    void otherErrorIsShownAndUploadGoesOn()
    {
        // The error queue is preloaded, so the first error check finds an error unrelated to the
        // upload.
        Emulator emu(kAdvanced + QStringList{"--set", "error.queue=-222:Data out of range"});
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        gWaitTimeScale = 0.01;
        QVERIFY(UploadWaveform(QStringLiteral("ARB3"), 1023, TestWave()));
        // That error is shown with the name in front, and the upload is still a success.
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("ARB3: \r\n-222,\"Data out of range\""));
        QTRY_VERIFY(emu.traffic("tcp").last().startsWith(QStringLiteral("trac:data ARB3,")));
        // After the error the queue is read once more and cleared with *cls before the points go
        // out.
        QCOMPARE(emu.traffic("tcp").mid(0, 4), (QStringList{"trac:def ARB3", "syst:err?", "syst:err?", "*cls"}));
    }

    void refusedNameSendsNothing()
    {
        Emulator emu(kAdvanced);
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        // A name with a command separator and one with a leading digit are both refused before
        // anything is sent. Each raises its own box, and the link sees no traffic.
        QVERIFY(!UploadWaveform(QStringLiteral("A1;*RST"), 1023, TestWave()));
        QVERIFY(!UploadWaveform(QStringLiteral("1WAVE"), 1023, TestWave()));
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(emu.traffic("tcp").isEmpty());
    }

    void lostLinkIsNotASuccess()
    {
        Emulator emu(kAdvanced);
        QVERIFY2(emu.start(), qPrintable(emu.errorText()));
        QVERIFY(ConnectSourceLink(emu, IF_LAN));
        gWaitTimeScale = 0.01;
        // The LAN socket is closed under the upload. The call must then report failure with its
        // own message rather than success.
        LanClose(Winsock1());
        QVERIFY(!UploadWaveform(QStringLiteral("ARB4"), 1023, TestWave()));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Waveform ARB4 could not be sent to the AC source."));
    }
};

QTEST_MAIN(TestWaveforms)
#include "tst_waveforms.moc"
