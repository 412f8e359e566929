// The GPIB module against the emulated bus: driver calls and status words, time-outs, a
// missing listener, a missing board, the status texts and the fault cases of the bus.
#include <QtTest>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "platform/MsgBox.h"
#include "support/Emulator.h"

namespace {

// Passed to the emulator with --idn as the source's answer to *idn?; its 24 characters set the
// counts checked below.
const QString kIdentity = QStringLiteral("Maker,4500Zq,777,REV2.10");

// Send and Receive of one query; the reply cut before its first line feed.
QString query(int address, const QString &message)
{
    // A space is appended and NLend passed, so the bus sees "*idn? " as the traffic checks show; a
    // failed Send returns before any read.
    Send(0, address, message + QLatin1Char(' '), NLend);
    if (ibsta & ERR)
        return QStringLiteral("<send failed>");
    // Receive fills the blank buffer from its start; the reply ends at its line feed, and the
    // blanks after it are cut off.
    QString buffer(2048, QLatin1Char(' '));
    Receive(0, address, buffer, STOPend);
    if (ibsta & ERR)
        return QStringLiteral("<receive failed>");
    return buffer.left(buffer.indexOf(QLatin1Char('\n')));
}

} // namespace

// One emulator serves the whole run; init points the module at its bus again before each test.
class tst_Gpib : public QObject {
    Q_OBJECT

private:
    Emulator *m_emu = nullptr;

private slots:
    void initTestCase()
    {
        // Unset so that, until environmentChoosesTheBus, only SetGpibBus picks the bus.
        qunsetenv("TARVO_GPIB_BUS");
        // The source listens at address 5 and a second instrument at 22; nothing answers at 9,
        // which the no-listener test uses.
        m_emu = new Emulator({"--idn", kIdentity, "--gpib-address", "5", "--meter-address", "22"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }

    void cleanupTestCase()
    {
        // Clearing the bus after the emulator is gone leaves the module without a bus that no
        // longer exists.
        delete m_emu;
        ResetGpib();
        SetGpibBus(QString());
    }

    void init()
    {
        // Every test starts from a reset module on the emulator's bus, a 1 s time-out, no faults
        // and an empty traffic record.
        ResetGpib();
        SetGpibBus(m_emu->gpibBus());
        ibtmo(0, T1s);
        m_emu->clearFaults();
        m_emu->clearTraffic();
        MsgBoxSeam::reset();
    }

    // ---------------------------------------------------------------------------------------
    // Exchanges on the bus
    // ---------------------------------------------------------------------------------------

    void queryAtTheSourceAddress()
    {
        // With a bus set, GpibBackendName is "bus " followed by the bus.
        QCOMPARE(GpibBackendName(), QStringLiteral("bus ") + m_emu->gpibBus());
        QCOMPARE(query(5, "*idn?"), kIdentity);
        QVERIFY(ibsta & END);
        QVERIFY(ibsta & CMPL);
        // ibcntl counts the reply and its line feed: 24 + 1 = 25.
        QCOMPARE(ibcntl, long(kIdentity.size() + 1));
        QCOMPARE(query(22, "*IDN?"), QStringLiteral("Emulated,DMM-6,M0001,1.0"));
        QCOMPARE(m_emu->traffic("gpib:5"), QStringList{"*idn? "});
        QCOMPARE(m_emu->traffic("gpib:22"), QStringList{"*IDN? "});
    }

    // The buffer length caps the read: 10 of the 24 characters now, then the other 14 and the line
    // feed on the second Receive.
    void receiveKeepsTheRestOfTheBuffer()
    {
        Send(0, 5, "*idn?", NLend);
        QString buffer(10, QLatin1Char('.'));
        Receive(0, 5, buffer, STOPend);
        // The count was reached before END: the first ten bytes, no END, the rest still waiting.
        QCOMPARE(buffer, kIdentity.left(10));
        QVERIFY(!(ibsta & END));
        QCOMPARE(ibcnt, 10);
        QString rest(2048, QLatin1Char(' '));
        Receive(0, 5, rest, STOPend);
        QVERIFY(ibsta & END);
        QCOMPARE(rest.left(rest.indexOf('\n')), kIdentity.mid(10));
        QCOMPARE(rest.mid(rest.indexOf('\n') + 1).trimmed(), QString());   // blanks kept
    }

    void noListenerAtTheAddress()
    {
        Send(0, 9, "*idn? ", NLend);
        QVERIFY(ibsta & ERR);
        // ERR is the sign bit of the 16-bit status, so a status with it set, such as &H8100 here,
        // reads as negative.
        QVERIFY(ibsta < 0);
        QCOMPARE(iberr, ENOL);
        QString prompt = QStringLiteral("Error sending Command *idn?");
        // ShowGpibError appends the status and error texts to prompt in place and shows the result
        // in an exclamation box.
        ShowGpibError(prompt);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().style, int(vbExclamation));
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QStringLiteral("\r\niberr = ENOL <No Listener>")));
        QCOMPARE(prompt, MsgBoxSeam::lastPrompt());
        QVERIFY(prompt.startsWith(QStringLiteral("Error sending Command *idn?\r\nibsta = &H8100 < ERR CMPL>")));
        // Remote enable of an address nobody holds fails the same way.
        EnableRemote(0, {9, NOADDR});
        QCOMPARE(iberr, ENOL);
    }

    void readWithNothingToReadTimesOut()
    {
        // 300 ms time-out; the elapsed window from 280 ms to 2 s leaves room for timer slack on
        // either side.
        ibtmo(0, T300ms);
        QElapsedTimer t;
        t.start();
        QString buffer(100, QLatin1Char(' '));
        Receive(0, 5, buffer, STOPend);
        QVERIFY(ibsta & ERR);
        QVERIFY(ibsta & TIMO);
        // A time-out sets TIMO with ERR, reports EABO, counts nothing and leaves the buffer blank.
        QCOMPARE(iberr, EABO);
        QCOMPARE(ibcnt, 0);
        QVERIFY2(t.elapsed() >= 280 && t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(buffer, QString(100, QLatin1Char(' ')));
    }

    void busOperationsReachTheInstrument()
    {
        SendIFC(0);
        QVERIFY(!(ibsta & ERR));
        EnableRemote(0, {5, NOADDR});
        QVERIFY(!(ibsta & ERR));
        EnableLocal(0, {5, NOADDR});
        QVERIFY(!(ibsta & ERR));
        // The emulator logs bus operations on the "gpib" channel, each with an "@" prefix and,
        // where there is one, the address.
        QCOMPARE(m_emu->traffic("gpib"), (QStringList{"@IFC", "@REN 5", "@LOC 5"}));
    }

    void noLibraryAndNoBusFailsWithoutBoard_data()
    {
        // Each row makes one of five calls, and every one of them must fail in the same way when
        // there is no backend.
        QTest::addColumn<int>("call");
        QTest::newRow("Send") << 0;
        QTest::newRow("Receive") << 1;
        QTest::newRow("ibtmo") << 2;
        QTest::newRow("SendIFC") << 3;
        QTest::newRow("EnableRemote") << 4;
    }

    void noLibraryAndNoBusFailsWithoutBoard()
    {
        QFETCH(int, call);
        // With no bus and a library path that does not exist, no backend is found and the name
        // reads "none".
        SetGpibBus(QString());
        SetGpibLibraryPath(QStringLiteral("/nonexistent/libgpib.so.0"));
        QString buffer(10, QLatin1Char(' '));
        switch (call) {
        case 0: Send(0, 5, "*idn?", NLend); break;
        case 1: Receive(0, 5, buffer, STOPend); break;
        case 2: ibtmo(0, T3s); break;
        case 3: SendIFC(0); break;
        case 4: EnableRemote(0, {5, NOADDR}); break;
        }
        QCOMPARE(GpibBackendName(), QStringLiteral("none"));
        QVERIFY(ibsta & ERR);
        QCOMPARE(iberr, ENEB);
        QCOMPARE(GpibErrorText(), QStringLiteral("\r\niberr = ENEB <No GPIB board>"));
        // Sets the library path back to a plain library name for the tests that follow.
        SetGpibLibraryPath(QStringLiteral("libgpib.so.0"));
    }

    void environmentChoosesTheBus()
    {
        // With no bus set, TARVO_GPIB_BUS names it; the variable is removed again afterwards.
        SetGpibBus(QString());
        qputenv("TARVO_GPIB_BUS", m_emu->gpibBus().toLatin1());
        QCOMPARE(query(5, "*idn?"), kIdentity);
        qunsetenv("TARVO_GPIB_BUS");
    }

    // ---------------------------------------------------------------------------------------
    // Faults
    // ---------------------------------------------------------------------------------------

    void lateReply()
    {
        // Within the board's time-out the reply is read whole; beyond it the read times out.
        QVERIFY(m_emu->setFault("gpib", "delay", 400));
        // A 400 ms delay fits within the 1 s time-out, while 800 ms is beyond the 300 ms set next.
        QCOMPARE(query(5, "*idn?"), kIdentity);
        ibtmo(0, T300ms);
        QVERIFY(m_emu->setFault("gpib", "delay", 800));
        QCOMPARE(query(5, "*idn?"), QStringLiteral("<receive failed>"));
        QVERIFY(ibsta & TIMO);
        QCOMPARE(iberr, EABO);
        // The late reply is thrown away by the next message; the link goes on.
        QTest::qWait(600);
        ibtmo(0, T1s);
        QCOMPARE(query(5, "*opc?"), QStringLiteral("+1"));
        QCOMPARE(query(5, "syst:err?"), QStringLiteral("-410,\"Query INTERRUPTED\""));
    }

    void splitReplyIsReadWhole()
    {
        // Even when the reply arrives in parts, one Receive returns all of it with END.
        QVERIFY(m_emu->setFault("gpib:5", "split", 300));
        QCOMPARE(query(5, "*idn?"), kIdentity);
        QVERIFY(ibsta & END);
    }

    void droppedReplyTimesOut()
    {
        // The query after the time-out is answered in full, so the dropped reply does not spoil
        // the link.
        QVERIFY(m_emu->setFault("gpib", "drop"));
        ibtmo(0, T300ms);
        QCOMPARE(query(5, "*idn?"), QStringLiteral("<receive failed>"));
        QVERIFY(ibsta & TIMO);
        ibtmo(0, T1s);
        QCOMPARE(query(5, "*idn?"), kIdentity);
    }

    void droppedLinkFailsAndRecovers()
    {
        // A closed link makes Send fail with EDVR within 2 s.
        QVERIFY(m_emu->setFault("gpib", "close"));
        QElapsedTimer t;
        t.start();
        Send(0, 5, "*idn? ", NLend);
        QVERIFY(ibsta & ERR);
        QCOMPARE(iberr, EDVR);
        QVERIFY(t.elapsed() < 2000);
        // The next call connects afresh.
        QCOMPARE(query(5, "*idn?"), kIdentity);
    }

    void garbageReply()
    {
        // A garbled reply comes back with no ERR in the status, and the following query is
        // answered correctly.
        QVERIFY(m_emu->setFault("gpib", "garbage"));
        const QString reply = query(5, "*idn?");
        QVERIFY(reply != kIdentity);
        QVERIFY(!(ibsta & ERR));
        QCOMPARE(query(5, "*idn?"), kIdentity);
    }

    // ---------------------------------------------------------------------------------------
    // Status texts
    // ---------------------------------------------------------------------------------------

    void statusText_data()
    {
        // Values with the top bit set pass through qint16 so they arrive negative, as ibsta holds
        // them; hex is printed without leading zeros, bits 9 and 10 have no names, and the named
        // bits run from the highest down.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("ERR TIMO CMPL") << int(qint16(0xC100)) << "\r\nibsta = &HC100 < ERR TIMO CMPL>";
        QTest::newRow("END CMPL") << 0x2100 << "\r\nibsta = &H2100 < END CMPL>";
        QTest::newRow("none") << 0 << "\r\nibsta = &H0 <>";
        QTest::newRow("bits 9 and 10 unnamed") << 0x0600 << "\r\nibsta = &H600 <>";
        QTest::newRow("all named") << int(qint16(0xF9FF))
                                   << "\r\nibsta = &HF9FF < ERR TIMO END SRQI RQS CMPL LOK REM CIC ATN TACS LACS DTAS DCAS>";
    }

    void statusText()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        ibsta = status;
        QCOMPARE(GpibStatusText(), text);
    }

    void errorText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        // err is the ERR bit alone; code 9 has no name and gives no text, while with ERR clear the
        // text reads "No error" with the code, even a stale one left in iberr.
        const int err = int(qint16(0x8000));
        QTest::newRow("ENOL") << err << 2 << "\r\niberr = ENOL <No Listener>";
        QTest::newRow("EDVR") << err << 0 << "\r\niberr = EDVR <DOS Error>";
        QTest::newRow("EABO") << err << 6 << "\r\niberr = EABO <Op. aborted>";
        QTest::newRow("ETAB") << err << 20 << "\r\niberr = ETAB <Table overflow>";
        QTest::newRow("unknown 9") << err << 9 << "";
        QTest::newRow("no error") << 0x0100 << 0 << "\r\nNo error, iberr =  0";
        QTest::newRow("no error, stale code") << 0x0100 << 6 << "\r\nNo error, iberr =  6";
    }

    void errorText()
    {
        QFETCH(int, status);
        QFETCH(int, error);
        QFETCH(QString, text);
        ibsta = status;
        iberr = error;
        QCOMPARE(GpibErrorText(), text);
    }

    void showGpibErrorReturnsTheWholeMessage()
    {
        // ibcnt is shown in hex, as 0x1F, after the status and error lines.
        ibsta = int(qint16(0xC100));
        iberr = EABO;
        ibcnt = 0x1F;
        QString prompt = QStringLiteral("Error Locking Front Panel.");
        ShowGpibError(prompt);
        QCOMPARE(prompt, QStringLiteral("Error Locking Front Panel.\r\nibsta = &HC100 < ERR TIMO CMPL>"
                                        "\r\niberr = EABO <Op. aborted>\r\nibcnt = 0x1F"));
        QCOMPARE(MsgBoxSeam::lastPrompt(), prompt);
    }
};

QTEST_MAIN(tst_Gpib)
#include "tst_gpib.moc"
