// The command layer: bus-monitor copies, re-entry rules and the error queue, in simulation
// and against the instrument emulator on each link.
#include <QElapsedTimer>
#include <QListWidget>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>
#include <memory>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/StatusPanel.h"
#include "link/BusMonitorWindow.h"
#include "platform/MsgBox.h"
#include "support/Emulator.h"
#include "support/StationLink.h"

namespace {

QStringList MonitorLines()
{
    QStringList lines;
    if (!gViewerForm)
        return lines;
    for (int i = 0; i < gViewerForm->lstCommands->count(); ++i)
        lines << gViewerForm->lstCommands->item(i)->text();
    return lines;
}

const QString kIdentity = QStringLiteral("Orrelin,6000Zq,12345,REV1.70");

// Traffic log name of the source's endpoint on a link.
QString Endpoint(int link)
{
    switch (link) {
    case IF_SERIAL: return QStringLiteral("pty");
    case IF_GPIB: return QStringLiteral("gpib:1");
    default: return QStringLiteral("tcp");
    }
}

// GPIB sends carry one blank after the text.
QString OnWire(int link, const QString &text)
{
    return link == IF_GPIB ? text + QLatin1Char(' ') : text;
}

void AddLinkColumn()
{
    QTest::addColumn<int>("link");
}

} // namespace

class TestCommandLayer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        delete gViewerForm;
        LoadViewerForm();   // both displays on, empty list
    }
    void cleanup()
    {
        SetFrontPanelTickHook({});
        ResetSerialLink();
        ResetLanLink();
        ResetGpib();
        ResetStatusPanels();
        m_emu.reset();
        delete gViewerForm;
    }

    // ------------------------------------------------------------------------------------------
    // Simulation
    // ------------------------------------------------------------------------------------------

    void simulationCopiesTrafficOnly()
    {
        SendCommand(0, QStringLiteral("outp 1"));
        QCOMPARE(MonitorLines(), QStringList{"outp 1"});
        QCOMPARE(QuerySource(0, QStringLiteral("*IDN?"), 2), QString());
        QCOMPARE(MonitorLines(), (QStringList{"outp 1", "*IDN?", "<-- "}));
        QCOMPARE(gQueryInProgress, 0);
        QCOMPARE(TransportBusyFlags.Query, 0);
    }

    void simulationCheckedSendReadsTheQueue()
    {
        QCOMPARE(SendCommandChecked(0, QStringLiteral("x")), QString());
        QCOMPARE(MonitorLines(), (QStringList{"x", "syst:err?", "<-- "}));
    }

    void displaysOffCopyNothing()
    {
        gMonitorCommands = 0;
        SendCommand(0, QStringLiteral("outp 1"));
        QuerySource(0, QStringLiteral("*IDN?"), 2);
        QCOMPARE(MonitorLines(), QStringList{"<-- "});
        gMonitorResponses = 0;
        SendCommandChecked(0, QStringLiteral("outp 0"));
        QCOMPARE(MonitorLines(), QStringList{"<-- "});
    }

    void checkedSendRefusedWhileQueryWaits()
    {
        gQueryInProgress = -1;
        QCOMPARE(SendCommandChecked(0, QStringLiteral("outp 0")),
                 QStringLiteral("Query in progress, command aborted"));
        QVERIFY(MonitorLines().isEmpty());
    }

    void nestedQueryReturnsEmptyAtOnce()
    {
        TransportBusyFlags.Query = -1;
        QCOMPARE(QuerySource(0, QStringLiteral("*IDN?"), 2), QString());
        QVERIFY(MonitorLines().isEmpty());
        QCOMPARE(TransportBusyFlags.Query, -1);   // the waiting query's flag stays set
    }

    // A command that comes while a query waits is shown and sent when the query ends.
    void heldCommandFollowsTheQuery()
    {
        gQueryInProgress = -1;
        SendCommand(0, QStringLiteral("outp 0"));
        SendCommand(0, QStringLiteral("abort"));
        QVERIFY(MonitorLines().isEmpty());
        gQueryInProgress = 0;
        QuerySource(0, QStringLiteral("meas:volt?"), 2);
        QCOMPARE(MonitorLines(), (QStringList{"meas:volt?", "<-- ", "outp 0", "abort"}));
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("error reply") << "-113,\"Undefined header\"" << -113.0;
        QTest::newRow("no error") << "0,\"No error\"" << 0.0;
        QTest::newRow("plus zero") << "+0,\"No error\"" << 0.0;
        QTest::newRow("leading blanks") << "   -222,\"Data out of range\"" << -222.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "ERR" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("decimal") << "1.5V" << 1.5;
        QTest::newRow("exponent") << "2E3,x" << 2000.0;
        QTest::newRow("bare e") << "7e" << 7.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumber(text), value);
    }

    // ------------------------------------------------------------------------------------------
    // Against the emulator
    // ------------------------------------------------------------------------------------------

    void errorQueueOnEachLink_data() { LinkRows(); }
    void errorQueueOnEachLink()
    {
        QFETCH(int, link);
        QVERIFY(StartAndConnect(link, {"--set", "error.queue=-113:Undefined header|-222:Data out of range"}));
        const QString errors = SendCommandChecked(0, QStringLiteral("abort"));
        QCOMPARE(errors, QStringLiteral("\r\n-113,\"Undefined header\"\r\n-222,\"Data out of range\""));
        const QString err = OnWire(link, QStringLiteral("syst:err?"));
        QTRY_COMPARE(m_emu->traffic(Endpoint(link)), (QStringList{OnWire(link, "abort"), err, err, err}));
        QCOMPARE(MonitorLines(), (QStringList{"abort", "syst:err?", "<-- -113,\"Undefined header\"",
                                              "syst:err?", "<-- -222,\"Data out of range\"",
                                              "syst:err?", "<-- 0,\"No error\""}));
        // An empty queue gives an empty text after one query.
        m_emu->clearTraffic();
        QCOMPARE(ReadErrorQueue(), QString());
        QTRY_COMPARE(m_emu->traffic(Endpoint(link)), QStringList{err});
    }

    // The pause after a command is the source's pace: the next message waits it out. A query's
    // reply shows that the source has taken everything before it, so queries add no pause.
    void pauseAfterACommandIsOwedToTheNextMessage_data() { LinkRows(); }
    void pauseAfterACommandIsOwedToTheNextMessage()
    {
        QFETCH(int, link);
        QVERIFY(StartAndConnect(link));
        gCmdDelay = 800;
        QElapsedTimer t;
        t.start();
        SendCommand(0, QStringLiteral("*cls"));
        QCOMPARE(QuerySource(0, QStringLiteral("*opc?"), 2), QStringLiteral("+1"));
        QVERIFY2(t.elapsed() >= 800, qPrintable(QString::number(t.elapsed())));
        t.restart();
        QCOMPARE(QuerySource(0, QStringLiteral("*opc?"), 2), QStringLiteral("+1"));
        QCOMPARE(QuerySource(0, QStringLiteral("*opc?"), 2), QStringLiteral("+1"));
        QVERIFY2(t.elapsed() < 800, qPrintable(QString::number(t.elapsed())));
        QTRY_COMPARE(m_emu->traffic(Endpoint(link)).size(), 4);
    }

    // While a query waits for its reply, a handler's command is held and follows the reply, a
    // checked command is refused and a nested query touches nothing.
    void commandDuringQueryFollowsTheReply_data()
    {
        AddLinkColumn();
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("lan") << int(IF_LAN);
    }
    void commandDuringQueryFollowsTheReply()
    {
        QFETCH(int, link);
        QVERIFY(StartAndConnect(link));
        QVERIFY(m_emu->setFault(Endpoint(link), QStringLiteral("delay"), 400));
        bool ranWhileWaiting = false;
        QString checked = QStringLiteral("not run");
        QString nested = QStringLiteral("not run");
        // The handler runs once, on the first pass of events while the query waits.
        QTimer handler;
        connect(&handler, &QTimer::timeout, this, [&] {
            if (ranWhileWaiting || gQueryInProgress == 0)
                return;
            ranWhileWaiting = true;
            SendCommand(0, QStringLiteral("outp 0"));
            checked = SendCommandChecked(0, QStringLiteral("outp 1"));
            nested = QuerySource(0, QStringLiteral("meas:volt?"), 2);
        });
        handler.start(10);
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 2), kIdentity);
        QVERIFY(ranWhileWaiting);
        QCOMPARE(checked, QStringLiteral("Query in progress, command aborted"));
        QCOMPARE(nested, QString());
        // The held command was sent before QuerySource returned, and shown when it was sent.
        QCOMPARE(MonitorLines(), (QStringList{"*idn?", "<-- " + kIdentity, "outp 0"}));
        QTRY_COMPARE(m_emu->traffic(Endpoint(link)), (QStringList{"*idn?", "outp 0"}));
        QCOMPARE(gQueryInProgress, 0);
        QCOMPARE(TransportBusyFlags.Query, 0);
    }

    void gpibLongQueryRaisesTheBoardTimeOutAndRestoresIt()
    {
        QVERIFY(StartAndConnect(IF_GPIB));
        int ticks = 0;
        SetFrontPanelTickHook([&] { ++ticks; });
        // A reply 1.5 s late arrives within T10s ...
        QVERIFY(m_emu->setFault(QStringLiteral("gpib"), QStringLiteral("delay"), 1500));
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 5), kIdentity);
        // ... and the board is back at T1s: a later reply now ends the read empty, and not after
        // the 3 s of T3s.
        QVERIFY(m_emu->setFault(QStringLiteral("gpib"), QStringLiteral("delay"), 5000));
        QElapsedTimer t;
        t.start();
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 2), QString());
        QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(ticks, 2);   // the front panel is ticked before every send and query
        SendCommand(0, QStringLiteral("abort"));
        QCOMPARE(ticks, 3);
    }

    void serialQueryWithoutTimeOutEndsAfterTwoSeconds()
    {
        QVERIFY(StartAndConnect(IF_SERIAL));
        QVERIFY(m_emu->setFault(QStringLiteral("pty"), QStringLiteral("drop")));
        QElapsedTimer t;
        t.start();
        QCOMPARE(QuerySource(0, QStringLiteral("*opc?"), 0), QString());
        QVERIFY2(t.elapsed() >= 1900 && t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(MonitorLines(), (QStringList{"*opc?", "<-- "}));
        QVERIFY(!TimerEnabled(Timer1()));
        // Answered, the same poll returns at once with the reply.
        QCOMPARE(QuerySource(0, QStringLiteral("*opc?"), 0), QStringLiteral("+1"));
    }

    void serialReplyInTwoPiecesIsTakenWhole()
    {
        QVERIFY(StartAndConnect(IF_SERIAL));
        QVERIFY(m_emu->setFault(QStringLiteral("pty"), QStringLiteral("split"), 300));
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 2), kIdentity);
    }

    void serialQueryToAnotherUnitSendsNothing()
    {
        QVERIFY(StartAndConnect(IF_SERIAL));
        QCOMPARE(QuerySource(1, QStringLiteral("*idn?"), 2), QString());
        QCOMPARE(MonitorLines(), (QStringList{"*idn?", "<-- "}));
        QCOMPARE(m_emu->traffic(QStringLiteral("pty")), QStringList{});
    }

    // A reply inside the 2 s time-out is waited for. One after it is never taken for the next
    // query's reply, even when it arrives after that query was written: the link is brought
    // back in step first, and the exchange shows in the bus monitor.
    void lateReplyIsNotTakenForTheNext_data()
    {
        AddLinkColumn();
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<bool>("inTime");
        QTest::newRow("serial, 1.5 s late") << int(IF_SERIAL) << 1500 << true;
        QTest::newRow("serial, 2.5 s late") << int(IF_SERIAL) << 2500 << false;
        QTest::newRow("lan, 1.5 s late") << int(IF_LAN) << 1500 << true;
        QTest::newRow("lan, 2.5 s late") << int(IF_LAN) << 2500 << false;
    }
    void lateReplyIsNotTakenForTheNext()
    {
        QFETCH(int, link);
        QFETCH(int, lateMs);
        QFETCH(bool, inTime);
        QVERIFY(StartAndConnect(link));
        const QString frequency = m_emu->ask(QStringLiteral("source"), QStringLiteral("freq?"));
        QVERIFY(m_emu->setFault(Endpoint(link), QStringLiteral("delay"), lateMs));
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 2), inTime ? kIdentity : QString());
        QCOMPARE(QuerySource(0, QStringLiteral("freq?"), 2), frequency);
        const QStringList traffic = m_emu->traffic(Endpoint(link));
        const QStringList monitor = MonitorLines();
        if (inTime) {
            QCOMPARE(traffic, (QStringList{"*idn?", "freq?"}));
            QCOMPARE(monitor, (QStringList{"*idn?", "<-- " + kIdentity, "freq?", "<-- " + frequency}));
        } else {
            QCOMPARE(traffic.size(), 3);
            QVERIFY(traffic[1].startsWith(QLatin1String("*opc?;*opc?")));
            QCOMPARE(traffic[2], QStringLiteral("freq?"));
            QCOMPARE(monitor.size(), 6);
            QCOMPARE(monitor.mid(0, 3), (QStringList{"*idn?", "<-- ", traffic[1]}));
            QCOMPARE(monitor[3].count(QLatin1Char(';')), traffic[1].count(QLatin1Char(';')));
            QCOMPARE(monitor.mid(4), (QStringList{"freq?", "<-- " + frequency}));
        }
        // In step again: the next query goes straight out.
        m_emu->clearTraffic();
        QCOMPARE(QuerySource(0, QStringLiteral("*opc?"), 2), QStringLiteral("+1"));
        QCOMPARE(m_emu->traffic(Endpoint(link)), QStringList{"*opc?"});
    }

    // A reply nobody waited for, still held by the system when the next query starts, is dropped
    // before that query is written: it is not taken for the query's reply.
    void unaskedInputIsDroppedBeforeAQuery()
    {
        QVERIFY(StartAndConnect(IF_LAN));
        const QString frequency = m_emu->ask(QStringLiteral("source"), QStringLiteral("freq?"));
        QVERIFY(LanWrite(Winsock1(), QStringLiteral("*idn?")));
        // Waits without an event pass, so that the reply stays with the system.
        QElapsedTimer waited;
        waited.start();
        while (!LanInputWaiting(Winsock1()) && waited.elapsed() < 5000)
            QThread::msleep(1);
        QVERIFY(LanInputWaiting(Winsock1()));
        QCOMPARE(QuerySource(0, QStringLiteral("freq?"), 2), frequency);
        QCOMPARE(m_emu->traffic(QStringLiteral("tcp")), (QStringList{"*idn?", "freq?"}));
        QVERIFY(!LanInputWaiting(Winsock1()));
    }

    // A source that stays silent past the next query's time-out too is not asked that query:
    // its answer could not be told from the late ones. Once the late answers are in, the next
    // query is answered rightly, though an earlier attempt's answer comes first.
    void silentSourceIsNotAskedUntilInStep_data()
    {
        AddLinkColumn();
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("lan") << int(IF_LAN);
    }
    void silentSourceIsNotAskedUntilInStep()
    {
        QFETCH(int, link);
        QVERIFY(StartAndConnect(link));
        SetLanTimeout(1000);
        const QString frequency = m_emu->ask(QStringLiteral("source"), QStringLiteral("freq?"));
        QVERIFY(m_emu->setFault(Endpoint(link), QStringLiteral("delay"), 3000));
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 1), QString());
        QCOMPARE(QuerySource(0, QStringLiteral("freq?"), 1), QString());
        QStringList traffic = m_emu->traffic(Endpoint(link));
        QCOMPARE(traffic.size(), 2);
        QVERIFY(traffic[1].startsWith(QLatin1String("*opc?")));
        QCOMPARE(QuerySource(0, QStringLiteral("freq?"), 2), frequency);
        traffic = m_emu->traffic(Endpoint(link));
        QCOMPARE(traffic.size(), 4);
        QVERIFY(traffic[2].startsWith(QLatin1String("*opc?")));
        QVERIFY(traffic[2] != traffic[1]);
        QCOMPARE(traffic[3], QStringLiteral("freq?"));
        QCOMPARE(gQueryInProgress, 0);
        QCOMPARE(TransportBusyFlags.Query, 0);
    }

    // A source that answers garbage to a sample array leaves the link out of step, and its
    // garbage answers to the step marker keep it so: the next query is not written, and the
    // layer tells that replies came, none of use. A source silent under the marker sent none.
    void garbageKeepsTheLinkOutOfStep_data()
    {
        AddLinkColumn();
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("lan") << int(IF_LAN);
    }
    void garbageKeepsTheLinkOutOfStep()
    {
        QFETCH(int, link);
        QVERIFY(StartAndConnect(link));
        SetLanTimeout(1000);
        QVERIFY(m_emu->setFault(Endpoint(link), QStringLiteral("garbage"), 0, 0));
        ArrayQuery fetch;
        fetch.query = QStringLiteral("fetc:arr:volt?");
        QCOMPARE(int(QueryArrayReply(fetch).status), int(ArrayReplyStatus::NotBlock));
        QCOMPARE(QuerySource(0, QStringLiteral("freq?"), 1), QString());
        QVERIFY(LastQueryHeldOnUnusableReplies());
        QVERIFY(!m_emu->traffic(Endpoint(link)).contains(QStringLiteral("freq?")));
        QVERIFY(m_emu->clearFaults());
        QVERIFY(m_emu->setFault(Endpoint(link), QStringLiteral("drop"), 0, 0));
        QCOMPARE(QuerySource(0, QStringLiteral("freq?"), 1), QString());
        QVERIFY(!LastQueryHeldOnUnusableReplies());
        QVERIFY(m_emu->clearFaults());
        QVERIFY(!QuerySource(0, QStringLiteral("freq?"), 2).isEmpty());
        QVERIFY(!LastQueryHeldOnUnusableReplies());
    }

    // A source that never answers 0 does not keep the error-queue read going for ever.
    void errorQueueReadStopsAfter32Entries()
    {
        QVERIFY(StartAndConnect(IF_LAN));
        gLanRecDelay = 0;
        // Every event pass of a query adds an error, so the queue never empties.
        QTimer feeder;
        connect(&feeder, &QTimer::timeout, this, [&] { m_emu->ask(QStringLiteral("source"), QStringLiteral("bogus")); });
        m_emu->ask(QStringLiteral("source"), QStringLiteral("bogus"));
        feeder.start(0);
        const QString errors = ReadErrorQueue();
        feeder.stop();
        QStringList parts = errors.split(QStringLiteral("\r\n"));
        QCOMPARE(parts.takeFirst(), QString());
        QCOMPARE(parts.size(), kMaxErrorQueueEntries + 1);
        QCOMPARE(parts.last(), QStringLiteral("ERROR: Error queue read stopped after 32 entries."));
        QVERIFY(parts.first().startsWith(QStringLiteral("-113,")));
        QCOMPARE(m_emu->traffic(QStringLiteral("tcp")).size(), kMaxErrorQueueEntries + 1);
    }

    void failedSendsAreReported_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("failure");
        QTest::newRow("gpib, no listener") << int(IF_GPIB) << "ERROR: IEEE command send failure.";
        QTest::newRow("lan, not connected") << int(IF_LAN) << "ERROR: LAN command send failure.";
    }
    void failedSendsAreReported()
    {
        QFETCH(int, link);
        QFETCH(QString, failure);
        QVERIFY(StartAndConnect(link));
        if (link == IF_GPIB)
            gSourceAddress = 9;   // nobody there
        else
            LanClose(Winsock1());
        QCOMPARE(SendCommandChecked(0, QStringLiteral("outp 0")), failure);
        SendCommand(0, QStringLiteral("outp 0"));
        QCOMPARE(StatusPanelText(1), failure);
    }

    void serialPortThatCannotOpen()
    {
        gInterfaceType = IF_SERIAL;
        gHandshake = 0;
        SetSerialDevicePath(gCommPort, QStringLiteral("/nonexistent/tty"));
        QCOMPARE(SendCommandChecked(0, QStringLiteral("outp 0")),
                 QStringLiteral("ERROR: RS232 command send failure."));
        MsgBoxSeam::reset();
        QElapsedTimer t;
        t.start();
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 10), QString());
        // No reply is waited for on a port that is not open.
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("Device Unavailable Error. Com Port in use by other Program!"));
        QCOMPARE(gQueryInProgress, 0);
    }

    void overlongTimeOutIsTrapped()
    {
        QVERIFY(StartAndConnect(IF_LAN));
        QCOMPARE(QuerySource(0, QStringLiteral("*idn?"), 33), QString());
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Trapped Error Overflow"));
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbInformation));
        QCOMPARE(MonitorLines(), QStringList{"*idn?"});   // no reply line
        QCOMPARE(gQueryInProgress, 0);
        QCOMPARE(TransportBusyFlags.Query, 0);
    }

private:
    void LinkRows()
    {
        AddLinkColumn();
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("gpib") << int(IF_GPIB);
        QTest::newRow("lan") << int(IF_LAN);
    }

    // Starts the emulator and connects the link to it as detection would leave it.
    bool StartAndConnect(int link, const QStringList &extra = {})
    {
        m_emu = std::make_unique<Emulator>(QStringList{"--idn", kIdentity} + extra);
        if (!m_emu->start()) {
            qWarning() << m_emu->errorText();
            return false;
        }
        return ConnectStationLink(*m_emu, link);
    }

    std::unique_ptr<Emulator> m_emu;
};

QTEST_MAIN(TestCommandLayer)
#include "tst_commandlayer.moc"
