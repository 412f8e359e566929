// The sample-array fetch against the emulated source on each link: whole blocks in binary and
// hexadecimal mode, replies split, dropped, garbled or cut off, Abort, the bus-monitor echo and
// the guard that keeps other traffic out of the reply.
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <QtMath>
#include <QtTest>
#include <memory>
#include <vector>

#include "SourceTestLink.h"
#include "link/CommandLayer.h"
#include "link/SampleArrays.h"
#include "link/BusMonitorWindow.h"

namespace {

// These values match the volt 100 and freq 50 that init sets on the emulated source, so the
// expected record can be computed here.
constexpr double kVolts = 100;
constexpr double kHertz = 50;
constexpr double kSamplePeriodUs = 10.4;   // the emulated digitiser's period

// Sample i of the emulated record of phase A at kVolts and kHertz.
double RecordSample(int i)
{
    // Volts are RMS, so the peak is multiplied by √2. Sample i lies at i × 10.4 µs, so one 20 ms
    // cycle at 50 Hz spans about 1923 samples, and sample 0 is 0.
    return kVolts * M_SQRT2 * qSin(2 * M_PI * kHertz * i * kSamplePeriodUs * 1e-6);
}

QString OnWire(int link, const QString &text)
{
    // The emulator's traffic log shows each GPIB send with one trailing blank, so the expected
    // text adds that blank only for IF_GPIB.
    return link == IF_GPIB ? text + QLatin1Char(' ') : text;
}

QStringList MonitorLines()
{
    QStringList lines;
    // The window is tested on every pass, so with no monitor window the list stays empty instead
    // of dereferencing null.
    for (int i = 0; gViewerForm && i < gViewerForm->lstCommands->count(); ++i)
        lines << gViewerForm->lstCommands->item(i)->text();
    return lines;
}

// The same case is registered once for each of the three links, with the link's name in front of
// the row name.
void AddLinkRows(const char *what, const std::function<void(const QString &, int)> &row)
{
    row(QStringLiteral("LAN, %1").arg(what), IF_LAN);
    row(QStringLiteral("serial, %1").arg(what), IF_SERIAL);
    row(QStringLiteral("GPIB, %1").arg(what), IF_GPIB);
}

} // namespace

class TestArrayReply : public QObject {
    Q_OBJECT

    std::unique_ptr<Emulator> m_emu;

    ArrayReply Fetch(const QString &query, std::function<bool()> abort = {})
    {
        ArrayQuery request;
        request.query = query;
        // The abort callback is moved in as given; tests that pass none leave it empty.
        request.abortRequested = std::move(abort);
        return QueryArrayReply(request);
    }

    void Connect(int link, bool hex)
    {
        QVERIFY(ConnectSourceLink(*m_emu, link));
        // The link's mode (-1 for hexadecimal, 0 for binary) and the emulator's array mode are set
        // together, so the reply's format matches what the decoder expects.
        gArrayAscii = hex ? -1 : 0;
        m_emu->ask("source", hex ? "meas:array:mode asc" : "meas:array:mode bin");
    }

    // The link is in step again: the next query gets its own reply and the source has no error.
    void VerifyLinkInStep(int link)
    {
        // The reply must be the source's own No error, and this query must be the last thing on
        // the wire; a leftover byte taken as the reply would fail one of these.
        QCOMPARE(QuerySource(0, QStringLiteral("syst:err?"), 2), QStringLiteral("0,\"No error\""));
        QCOMPARE(m_emu->traffic(EmulatorEndpoint(link)).constLast(), OnWire(link, "syst:err?"));
    }

private slots:
    void initTestCase()
    {
        // One emulator serves the whole test case; init resets its settings, faults and traffic
        // before each test.
        m_emu = std::make_unique<Emulator>();
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }
    void init()
    {
        ResetSourceTestLinks();
        // Output on at 100 V and 50 Hz restores the record that RecordSample describes, in case an
        // earlier test switched the output off.
        m_emu->ask("source", "volt 100;:freq 50;:outp 1");
        m_emu->clearFaults();
        m_emu->clearTraffic();
        // The monitor window is dropped so that MonitorLines sees only this test's lines.
        delete gViewerForm;
    }
    void cleanup()
    {
        ResetSourceTestLinks();
        delete gViewerForm;
    }
    void cleanupTestCase() { m_emu.reset(); }

    void wholeBlock_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("blocks");
        AddLinkRows("16 binary blocks", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << false << "fetc:arr:volt?" << 0 << 16;
        });
        AddLinkRows("8 hexadecimal blocks", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << true << "fetc:arr:volt? 0,8" << 0 << 8;
        });
        // first is the record block where the reply starts. For this row, sample i is compared
        // with record sample 2 × kSamplesPerBlock + i. The upper-case command checks that the
        // query's case does not matter.
        QTest::newRow("serial, 4 binary blocks from block 2") << int(IF_SERIAL) << false << "FETCH:ARR:volt? 2,4" << 2 << 4;
    }
    void wholeBlock()
    {
        QFETCH(int, link);
        QFETCH(bool, hex);
        QFETCH(QString, query);
        QFETCH(int, first);
        QFETCH(int, blocks);
        Connect(link, hex);

        const ArrayReply reply = Fetch(query);
        QCOMPARE(reply.status, ArrayReplyStatus::Complete);
        QVERIFY(reply.errorText.isEmpty());
        // The reply is the block without its line feed, which the reply length counts in
        // hexadecimal mode.
        QCOMPARE(int(reply.data.size()), ArrayReplyLength(blocks) - (hex ? 1 : 0));
        // The buffer is sized to exactly the requested blocks, so the decoder must report every
        // slot filled.
        std::vector<float> samples(blocks * kSamplesPerBlock);
        QCOMPARE(DecodeArrayReply(reply.data, hex, samples), int(samples.size()));
        for (int i = 0; i < int(samples.size()); ++i)
            QVERIFY2(qAbs(samples[i] - RecordSample(first * kSamplesPerBlock + i)) < 1e-3,
                     qPrintable(QStringLiteral("sample %1: %2").arg(i).arg(samples[i])));
        // Exactly one message goes out for the fetch: the query itself.
        QCOMPARE(m_emu->traffic(EmulatorEndpoint(link)), QStringList{OnWire(link, query)});
        VerifyLinkInStep(link);
        // The fetch must leave both busy flags cleared, or later queries would be refused.
        QCOMPARE(gQueryInProgress, 0);
        QCOMPARE(TransportBusyFlags.Query, 0);
    }

    void faultyReply_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        AddLinkRows("split", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << "split" << int(ArrayReplyStatus::Complete) << QString();
        });
        AddLinkRows("garbage", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << "garbage" << int(ArrayReplyStatus::NotBlock)
                                            << "The reply is not a sample array.";
        });
        AddLinkRows("dropped", [](const QString &name, int link) {
            QTest::newRow(qPrintable(name)) << link << "drop" << int(ArrayReplyStatus::Short)
                                            << (link == IF_GPIB ? "Error getting the sample array from the source."
                                                                : "Timeout occured. Timeout =  3000 msec");
        });
        QTest::newRow("LAN, closed") << int(IF_LAN) << "close" << int(ArrayReplyStatus::Short)
                                     << "Connection Status: Closing";
    }
    void faultyReply()
    {
        QFETCH(int, link);
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, error);
        Connect(link, false);
        QVERIFY(m_emu->setFault(EmulatorEndpoint(link), fault, 200));

        QElapsedTimer t;
        t.start();
        const ArrayReply reply = Fetch(QStringLiteral("fetc:arr:volt? 0,1"));
        const qint64 ms = t.elapsed();
        QCOMPARE(int(reply.status), status);
        QVERIFY2(reply.errorText.startsWith(error), qPrintable(reply.errorText));
        if (fault == "garbage")
            QCOMPARE(reply.data, QByteArray("\xff\xfe#?garbage\x7f"));
        if (fault == "drop") {
            // A dropped reply is held until the 3000 ms time-out; the other faults must end well
            // before it.
            QVERIFY2(ms >= 2900 && ms < 6000, qPrintable(QString::number(ms)));
            QVERIFY(reply.data.isEmpty());
        } else {
            QVERIFY2(ms < 2500, qPrintable(QString::number(ms)));
        }
        // After close the LAN link is gone, so there is no link to check for being in step.
        if (fault != "close")
            VerifyLinkInStep(link);
    }

    void serialReadEndsOnAbort()
    {
        Connect(IF_SERIAL, false);
        QVERIFY(m_emu->setFault("pty", "drop"));
        QElapsedTimer t;
        t.start();
        // The abort callback turns true after 200 ms; a dropped reply would otherwise wait for the
        // full time-out, so ending under 1500 ms shows the read stopped on Abort.
        const ArrayReply reply = Fetch(QStringLiteral("fetc:arr:volt?"), [&t] { return t.elapsed() > 200; });
        QCOMPARE(reply.status, ArrayReplyStatus::Aborted);
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    }

    // Events processed while the reply comes in may send: the query returns empty at once and
    // the command waits until the reply is in, so neither lands inside it.
    void otherTrafficWaitsForTheReply_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("serial") << int(IF_SERIAL);
    }
    void otherTrafficWaitsForTheReply()
    {
        QFETCH(int, link);
        Connect(link, true);
        QVERIFY(m_emu->setFault(EmulatorEndpoint(link), "split", 300));
        QString nestedReply = QStringLiteral("not run");
        // This fires at 100 ms, while the split reply is still arriving and the fetch is
        // processing events.
        QTimer::singleShot(100, [&] {
            nestedReply = QuerySource(0, QStringLiteral("*idn?"), 2);
            SendCommand(0, QStringLiteral("outp 1"));
        });
        const ArrayReply reply = Fetch(QStringLiteral("fetc:arr:volt? 0,8"));
        QCOMPARE(reply.status, ArrayReplyStatus::Complete);
        // The nested query gave up empty without going out: the traffic holds only the fetch,
        // followed by the held command.
        QCOMPARE(nestedReply, QString());
        QTRY_COMPARE(m_emu->traffic(EmulatorEndpoint(link)),
                     (QStringList{"fetc:arr:volt? 0,8", "outp 1"}));
        VerifyLinkInStep(link);
    }

    // A query's reply that comes after it gave up is not read as the next fetch's block: the
    // link is brought back in step before the fetch goes out.
    void lateReplyIsNotTakenForTheBlock_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("LAN") << int(IF_LAN);
        QTest::newRow("serial") << int(IF_SERIAL);
    }
    void lateReplyIsNotTakenForTheBlock()
    {
        QFETCH(int, link);
        Connect(link, true);
        // A clean block is fetched first so the block after the fault can be compared against it.
        const QByteArray clean = Fetch(QStringLiteral("fetc:arr:volt? 0,8")).data;
        QVERIFY(clean.startsWith('#'));
        m_emu->clearTraffic();
        // The delay is longer than the 2 s time-out that the next query is given, so its reply
        // arrives late.
        QVERIFY(m_emu->setFault(EmulatorEndpoint(link), "delay", 2500));
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 2), QString());
        const ArrayReply reply = Fetch(QStringLiteral("fetc:arr:volt? 0,8"));
        QCOMPARE(reply.status, ArrayReplyStatus::Complete);
        QCOMPARE(reply.data, clean);
        const QStringList traffic = m_emu->traffic(EmulatorEndpoint(link));
        // The traffic is the late *idn?, the step marker sent to bring the link back in step, then
        // the fetch; an equal block shows the late reply was not read as data.
        QCOMPARE(traffic.size(), 3);
        QVERIFY(traffic[1].startsWith(QLatin1String("*opc?;*opc?")));
        QCOMPARE(traffic[2], QStringLiteral("fetc:arr:volt? 0,8"));
        VerifyLinkInStep(link);
    }

    void refusedWithoutLinkOrWhileQueryWaits()
    {
        // Nothing is connected yet after init's reset, so the fetch is refused with NoLink.
        QCOMPARE(Fetch(QStringLiteral("fetc:arr:volt?")).status, ArrayReplyStatus::NoLink);
        Connect(IF_LAN, false);
        // -1 marks a query as waiting, so the fetch is refused with Busy and must put nothing on
        // the wire.
        gQueryInProgress = -1;
        const ArrayReply reply = Fetch(QStringLiteral("fetc:arr:volt?"));
        QCOMPARE(reply.status, ArrayReplyStatus::Busy);
        gQueryInProgress = 0;
        QTest::qWait(50);
        QVERIFY(m_emu->traffic("tcp").isEmpty());
    }

    void gpibSendFailure()
    {
        Connect(IF_GPIB, false);
        gSourceAddress = 9;   // nobody listens there
        const ArrayReply reply = Fetch(QStringLiteral("fetc:arr:volt?"));
        QCOMPARE(reply.status, ArrayReplyStatus::SendFailed);
        QCOMPARE(reply.errorText, QStringLiteral("ERROR: Error sending IEEE command"));
    }

    void echoedToTheMonitor_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("echo");
        // #4 then 8192 is the binary block header, and the first data byte is a zero. Hexadecimal
        // carries two digits per byte, so its length is 16384, followed by zero digits. The echo
        // shows only the reply's first characters.
        QTest::newRow("binary: 7 characters") << false << "#48192" + QString(QChar(0));
        QTest::newRow("hexadecimal: 32 characters") << true << "#516384" + QString(25, QLatin1Char('0'));
    }
    void echoedToTheMonitor()
    {
        QFETCH(bool, hex);
        QFETCH(QString, echo);
        m_emu->ask("source", "outp 0");   // a record of zeros
        Connect(IF_LAN, hex);
        // Command copies are switched on, so the monitor shows the query and then the echoed start
        // of its reply.
        gMonitorCommands = 1;
        QVERIFY(Fetch(QStringLiteral("fetc:arr:volt? 0,8")).complete());
        QCOMPARE(MonitorLines(), (QStringList{"fetc:arr:volt? 0,8", echo}));
    }
};

QTEST_MAIN(TestArrayReply)
#include "tst_arrayreply.moc"
