// The LAN link against the emulator's TCP port: writer, reply reader, raw reader, time-outs,
// connection states, and the fault cases of the connection.
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "link/Globals.h"
#include "link/LanLink.h"
#include "platform/MsgBox.h"
#include "support/Emulator.h"

namespace {

// Drives the LAN link (LanConnect, LanWrite, LanReadReply, LanRead, LanClose) against an emulator
// started once per run, whose TCP port answers queries and can be told to delay, split, drop or
// close its replies. Each test starts from a fresh link: init resets it, sets a 100 ms pause
// before replies and a 2 s time-out, connects, then clears the emulator's faults, its traffic log
// and the recorded message boxes, so no fault or leftover reply carries into the next test.
// kIdentity is the identity the emulator is started with, and so the reply expected to identity
// queries.
const QString kIdentity = QStringLiteral("Maker,JRT36,99,REV3.01");

// Starts a connection on the handle Winsock1 returns and polls its state every 10 ms for at most
// 10 s; the result says whether it reached kLanConnected, so callers can wrap it in QVERIFY.
bool connectTo(quint16 port)
{
    LanConnect(Winsock1(), QStringLiteral("127.0.0.1"), port);
    QElapsedTimer t;
    t.start();
    // qWait keeps processing events while it waits, so state changes delivered through the event
    // loop can arrive between polls.
    while (LanState(Winsock1()) != kLanConnected && t.elapsed() < 10000)
        QTest::qWait(10);
    return LanState(Winsock1()) == kLanConnected;
}

} // namespace

class tst_Lan : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase, after the link is reset.
    Emulator *m_emu = nullptr;

private slots:
    void initTestCase()
    {
        m_emu = new Emulator({"--idn", kIdentity, "--no-gpib", "--no-pty"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }

    void cleanupTestCase()
    {
        ResetLanLink();
        delete m_emu;
    }

    void init()
    {
        ResetLanLink();
        // The pause before a reply is read; tests that probe it set their own value.
        gLanRecDelay = 100;
        SetLanTimeout(2000);
        QVERIFY(connectTo(m_emu->tcpPort()));
        // Cleared after connecting, so traffic() and faults hold only what this test does.
        m_emu->clearFaults();
        m_emu->clearTraffic();
        MsgBoxSeam::reset();
    }

    // ---------------------------------------------------------------------------------------
    // Replies
    // ---------------------------------------------------------------------------------------

    void replyWithoutItsLineFeed()
    {
        // LanWrite records each command in gLastLanCommand; the reply is returned without its line
        // feed, as the comparison with "+1" shows.
        LanWrite(Winsock1(), QStringLiteral("*opc?"));
        QCOMPARE(gLastLanCommand, QStringLiteral("*opc?"));
        QCOMPARE(LanReadReply(Winsock1()), QStringLiteral("+1"));
        LanWrite(Winsock1(), QStringLiteral("*IDN?"));
        QCOMPARE(LanReadReply(Winsock1()), kIdentity);
        // The emulator logs commands in order and exactly as written, case included.
        QCOMPARE(m_emu->traffic("tcp"), (QStringList{"*opc?", "*IDN?"}));
        QCOMPARE(LanStateText(Winsock1()), QStringLiteral("Connection Status: Connected"));
    }

    // The pause before a reply and the caller's extra wait lengthen the wait for a reply, and cost
    // nothing once it is in.
    void replyIsTakenWhenItIsIn_data()
    {
        // pauseMs goes to gLanRecDelay, extraMs is the caller's extra wait passed to LanReadReply,
        // lateMs is how long the emulator holds its reply, and read says whether the reply must
        // arrive. In "late, within the pause" the reply comes after 700 ms, past the 300 ms
        // time-out but inside the 800 ms pause, so it is read; in the last row it comes at 1800
        // ms, beyond 300 + 200 + 300 = 800 ms, so it is not.
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("extraMs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<bool>("read");
        QTest::newRow("at once, before a long pause") << 5000 << 0 << 2000 << 0 << true;
        QTest::newRow("late, within the pause") << 800 << 0 << 300 << 700 << true;
        QTest::newRow("late, within the extra wait") << 0 << 800 << 300 << 700 << true;
        QTest::newRow("later than pause, extra wait and time-out") << 300 << 200 << 300 << 1800 << false;
    }
    void replyIsTakenWhenItIsIn()
    {
        QFETCH(int, pauseMs);
        QFETCH(int, extraMs);
        QFETCH(int, timeoutMs);
        QFETCH(int, lateMs);
        QFETCH(bool, read);
        gLanRecDelay = pauseMs;
        SetLanTimeout(timeoutMs);
        if (lateMs > 0)
            QVERIFY(m_emu->setFault("tcp", "delay", lateMs));
        LanWrite(Winsock1(), QStringLiteral("*opc?"));
        QElapsedTimer t;
        t.start();
        // Preset to the opposite of the expectation, so the check on it proves LanReadReply wrote
        // it.
        bool complete = !read;
        QCOMPARE(LanReadReply(Winsock1(), &complete, extraMs), read ? QStringLiteral("+1") : QString());
        QCOMPARE(complete, read);
        // Only an immediate reply can be timed: it must come in under half the pause, e.g. under
        // 2500 ms for the 5000 ms row, so a pause is not waited out once the reply is in.
        if (read && lateMs == 0)
            QVERIFY2(t.elapsed() < pauseMs / 2, qPrintable(QString::number(t.elapsed())));
    }

    void nothingWithinTheTimeoutIsAnEmptyReply()
    {
        SetLanTimeout(500);
        QElapsedTimer t;
        t.start();
        QCOMPARE(LanReadReply(Winsock1()), QString());
        // Not the 2 s of the time-out before it, nor the 10 s of none.
        QVERIFY2(t.elapsed() >= 550 && t.elapsed() < 1900, qPrintable(QString::number(t.elapsed())));
        // A plain time-out records no message box.
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void zeroTimeoutIsTakenAsTenSeconds()
    {
        // A zero time-out is stored as 10000 ms in gLanTimeout, and the value holds after a reply
        // read and after a raw read.
        SetLanTimeout(0);
        LanWrite(Winsock1(), QStringLiteral("*opc?"));
        QCOMPARE(LanReadReply(Winsock1()), QStringLiteral("+1"));
        QCOMPARE(gLanTimeout, 10000);
        SetLanTimeout(0);
        LanWrite(Winsock1(), QStringLiteral("*opc?"));
        // Gives the reply time to arrive before the raw read.
        QTest::qWait(100);
        QCOMPARE(LanRead(Winsock1()), QByteArray("+1\n"));   // the raw reader keeps the LF
        QCOMPARE(gLanTimeout, 10000);
    }

    void rawReadTimesOutWithItsError()
    {
        // Nothing is sent, so the raw read must wait out the 3000 ms time-out, return empty, and
        // report kLanTimeoutError with a text naming the time-out.
        SetLanTimeout(3000);
        int error = 0;
        QString text;
        QElapsedTimer t;
        t.start();
        QCOMPARE(LanRead(Winsock1(), &error, &text), QByteArray());
        QVERIFY2(t.elapsed() >= 2900 && t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(error, kLanTimeoutError);
        QCOMPARE(text, QStringLiteral("Timeout occured. Timeout =  3000 msec"));
    }

    // ---------------------------------------------------------------------------------------
    // Connection
    // ---------------------------------------------------------------------------------------

    void closedSocketGivesEmptyReplyAtOnce()
    {
        // LanClose leaves state 0, whose text is "Closed".
        LanClose(Winsock1());
        QCOMPARE(LanState(Winsock1()), 0);
        QCOMPARE(LanStateText(Winsock1()), QStringLiteral("Connection Status: Closed"));
        // A 30 s time-out makes a read that waited it out fail the 10 s check below; reads on a
        // closed socket must return at once.
        SetLanTimeout(30000);
        QElapsedTimer t;
        t.start();
        QCOMPARE(LanReadReply(Winsock1()), QString());
        // Preset to -1 so the comparison proves LanRead set it to 0 rather than leaving it or
        // reporting a time-out.
        int error = -1;
        QCOMPARE(LanRead(Winsock1(), &error), QByteArray());
        QCOMPARE(error, 0);
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));   // not the time-out
        // A write on the closed socket returns false but still records the command.
        QVERIFY(!LanWrite(Winsock1(), QStringLiteral("*cls")));
        QCOMPARE(gLastLanCommand, QStringLiteral("*cls"));
    }

    void stateNames_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Closed";
        QTest::newRow("3") << 3 << "Connection Pending";
        QTest::newRow("4") << 4 << "Resolving Host";
        QTest::newRow("7") << 7 << "Connected";
        QTest::newRow("9") << 9 << "Error";
        // A number without a name of its own, 12 here, gives the error text with its CR LF.
        QTest::newRow("12") << 12 << "ERROR:\r\n UNKNOWN CONNECTION STATE";
    }

    void stateNames()
    {
        QFETCH(int, state);
        QFETCH(QString, name);
        QCOMPARE(LanStateName(state), name);
    }

    void refusedConnectionIsAnError()
    {
        ResetLanLink();
        QTcpServer probe;   // a port that was free a moment ago and nobody listens on now
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        LanConnect(Winsock1(), QStringLiteral("127.0.0.1"), port);
        // Polls until the refused connection reports state 9, named "Error" above, for at most 3
        // s.
        QTRY_COMPARE_WITH_TIMEOUT(LanState(Winsock1()), 9, 3000);
        // Closing from the error state returns to 0.
        LanClose(Winsock1());
        QCOMPARE(LanState(Winsock1()), 0);
    }

    void lanDelayIsABusyWait()
    {
        QElapsedTimer t;
        t.start();
        LanDelayMs(60);
        // Only the lower bound is checked: the call returns no sooner than 60 ms.
        QVERIFY(t.elapsed() >= 60);
    }

    // ---------------------------------------------------------------------------------------
    // Faults
    // ---------------------------------------------------------------------------------------

    void lateReply()
    {
        // 700 ms lies within the 2 s time-out set in init, so the reply is read.
        QVERIFY(m_emu->setFault("tcp", "delay", 700));
        LanWrite(Winsock1(), QStringLiteral("*idn?"));
        QCOMPARE(LanReadReply(Winsock1()), kIdentity);
        // Later than the time-out: empty; the late reply waits on the socket.
        SetLanTimeout(300);
        QVERIFY(m_emu->setFault("tcp", "delay", 3000));
        LanWrite(Winsock1(), QStringLiteral("*idn?"));
        QCOMPARE(LanReadReply(Winsock1()), QString());
        // No new write: the longer time-out picks up the reply the previous read gave up on.
        SetLanTimeout(10000);
        QCOMPARE(LanReadReply(Winsock1()), kIdentity);
    }

    // Every reply, not only a measurement's, is read up to its line feed.
    void splitReplyIsReturnedWhole_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("identity") << "*idn?";
        QTest::newRow("measurement") << "meas:array:mode?";
    }
    void splitReplyIsReturnedWhole()
    {
        QFETCH(QString, query);
        // The emulator sends the reply in pieces, the later one 500 ms after the first.
        QVERIFY(m_emu->setFault("tcp", "split", 500));
        LanWrite(Winsock1(), query);
        bool complete = false;
        const QString reply = LanReadReply(Winsock1(), &complete);
        QVERIFY(complete);
        // The expected text is the emulator's own answer to the same query, so the test keeps no
        // copy of the measurement reply.
        QCOMPARE(reply, m_emu->ask("source", query));
    }

    void replyWithoutLineFeedIsBounded()
    {
        // The second piece comes after the read time-out: the wait ends, the reply is empty.
        SetLanTimeout(400);
        QVERIFY(m_emu->setFault("tcp", "split", 10000));
        LanWrite(Winsock1(), QStringLiteral("*idn?"));
        QElapsedTimer t;
        t.start();
        // Preset to true so the false below proves the reader cleared it.
        bool complete = true;
        QCOMPARE(LanReadReply(Winsock1(), &complete), QString());
        QVERIFY(!complete);
        // Well under the 10 s before the second piece, so the wait ended on the 400 ms time-out.
        QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    }

    void splitRawDataComesInReads()
    {
        QVERIFY(m_emu->setFault("tcp", "split", 300));
        LanWrite(Winsock1(), QStringLiteral("*idn?"));
        QByteArray data;
        // Raw reads return what has arrived so far, line feed kept; up to four reads are joined
        // until the line feed, room enough for the split pieces.
        for (int i = 0; i < 4 && !data.endsWith('\n'); ++i)
            data += LanRead(Winsock1());
        QCOMPARE(data, (kIdentity + '\n').toLatin1());
    }

    void droppedLinkEndsTheReadAtOnce()
    {
        // With 30 s to wait, only the dropped link can end the read inside the 10 s checked below.
        SetLanTimeout(30000);
        QVERIFY(m_emu->setFault("tcp", "close"));
        LanWrite(Winsock1(), QStringLiteral("*idn?"));
        QElapsedTimer t;
        t.start();
        QCOMPARE(LanReadReply(Winsock1()), QString());
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(LanState(Winsock1()) != kLanConnected);
        // A new connection works again.
        QVERIFY(connectTo(m_emu->tcpPort()));
        LanWrite(Winsock1(), QStringLiteral("*opc?"));
        QCOMPARE(LanReadReply(Winsock1()), QStringLiteral("+1"));
    }

    void droppedReplyIsEmpty()
    {
        SetLanTimeout(400);
        // The emulator answers this query with nothing; the 400 ms time-out bounds the empty read,
        // and the next query is answered again.
        QVERIFY(m_emu->setFault("tcp", "drop"));
        LanWrite(Winsock1(), QStringLiteral("*idn?"));
        QCOMPARE(LanReadReply(Winsock1()), QString());
        LanWrite(Winsock1(), QStringLiteral("*opc?"));
        QCOMPARE(LanReadReply(Winsock1()), QStringLiteral("+1"));
    }
};

QTEST_MAIN(tst_Lan)
#include "tst_lan.moc"
