// The instrument emulator as the station's tests see it: identity on every link, the SCPI
// parser's forms, the error queue, the traffic log and the control channel.
#include <QTcpSocket>
#include <QtTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "link/Gpib.h"
#include "support/Emulator.h"

namespace {

const QString kIdentity = QStringLiteral("Maker,18000Zr-3,123 45,REV1.701");

// The next line from a raw TCP connection, without its LF; empty when none came in timeoutMs.
QString tcpReadLine(QTcpSocket &s, int timeoutMs = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!s.canReadLine() && t.elapsed() < timeoutMs)
        s.waitForReadyRead(50);
    QByteArray line = s.readLine();
    line.chop(line.endsWith('\n') ? 1 : 0);
    return QString::fromLatin1(line);
}

// One LF-terminated exchange over a raw TCP connection; the reply without its LF.
QString tcpQuery(QTcpSocket &s, const QByteArray &message, int timeoutMs = 2000)
{
    s.write(message + '\n');
    s.flush();
    return tcpReadLine(s, timeoutMs);
}

void tcpSend(QTcpSocket &s, const QByteArray &message)
{
    s.write(message + '\n');
    s.flush();
}

} // namespace

class tst_Emulator : public QObject {
    Q_OBJECT

private:
    Emulator *m_emu = nullptr;
    QTcpSocket m_tcp;

private slots:
    void initTestCase()
    {
        m_emu = new Emulator({"--idn", kIdentity, "--options", "NOUT,ADV,LAN", "--gpib-address", "5",
                              "--scope-address", "7", "--set", "answer.freq? max=1e39"});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
        QVERIFY(m_emu->tcpPort() != 0);
        QVERIFY(m_emu->ptyPath().startsWith("/dev/"));
        QVERIFY(!m_emu->gpibBus().isEmpty());
        m_tcp.connectToHost("127.0.0.1", m_emu->tcpPort());
        QVERIFY(m_tcp.waitForConnected(2000));
    }

    void cleanupTestCase()
    {
        m_tcp.abort();
        delete m_emu;
        SetGpibBus(QString());
    }

    void init()
    {
        tcpSend(m_tcp, "*cls;*rst");
        tcpQuery(m_tcp, "*opc?");
        m_emu->clearTraffic();
        m_emu->clearFaults();
    }

    void identityOnEveryLink()
    {
        QCOMPARE(tcpQuery(m_tcp, "*IDN?"), kIdentity);

        const int fd = ::open(m_emu->ptyPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, "*idn?\n", 6) == 6);
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (!got.contains('\n') && t.elapsed() < 2000) {
            char buf[256];
            const int flags = ::fcntl(fd, F_GETFL);
            ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            else
                QTest::qWait(10);
        }
        ::close(fd);
        QCOMPARE(got, (kIdentity + '\n').toLatin1());

        SetGpibBus(m_emu->gpibBus());
        ibtmo(0, T1s);
        Send(0, 5, "*idn? ", NLend);
        QVERIFY(!(ibsta & ERR));
        QString buffer(2048, ' ');
        Receive(0, 5, buffer, STOPend);
        QVERIFY(!(ibsta & ERR));
        QVERIFY(ibsta & END);
        QCOMPARE(buffer.left(buffer.indexOf('\n')), kIdentity);
        QCOMPARE(ibcntl, long(kIdentity.size() + 1));

        Send(0, 7, "*IDN?", NLend);
        buffer = QString(2048, ' ');
        Receive(0, 7, buffer, STOPend);
        QCOMPARE(buffer.left(buffer.indexOf('\n')), QStringLiteral("Emulated,DSO-4,S0001,1.0"));

        QCOMPARE(m_emu->traffic("tcp"), QStringList{"*IDN?"});
        QCOMPARE(m_emu->traffic("pty"), QStringList{"*idn?"});
        QCOMPARE(m_emu->traffic("gpib:5"), QStringList{"*idn? "});
        QCOMPARE(m_emu->traffic("gpib:7"), QStringList{"*IDN?"});
    }

    void errorQueue()
    {
        tcpSend(m_tcp, "volt:bogus 3");
        tcpSend(m_tcp, "*idn 4");
        QCOMPARE(tcpQuery(m_tcp, "syst:err?"), QStringLiteral("-113,\"Undefined header\""));
        QCOMPARE(tcpQuery(m_tcp, "SYSTem:ERRor:NEXT?"), QStringLiteral("-113,\"Undefined header\""));
        QCOMPARE(tcpQuery(m_tcp, "syst:err?"), QStringLiteral("0,\"No error\""));
        // *CLS empties it.
        tcpSend(m_tcp, "bogus");
        tcpSend(m_tcp, "*cls");
        QCOMPARE(tcpQuery(m_tcp, "syst:err?"), QStringLiteral("0,\"No error\""));
        // A parameter where none belongs, and one missing.
        tcpSend(m_tcp, "*opc? 1");
        QCOMPARE(tcpQuery(m_tcp, "syst:err?"), QStringLiteral("-108,\"Parameter not allowed\""));
        QCOMPARE(m_emu->traffic("tcp"),
                 (QStringList{"volt:bogus 3", "*idn 4", "syst:err?", "SYSTem:ERRor:NEXT?", "syst:err?",
                              "bogus", "*cls", "syst:err?", "*opc? 1", "syst:err?"}));
    }

    void parserForms_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reply");
        QTest::newRow("common upper") << "*OPC?" << "+1";
        QTest::newRow("common lower") << "*opc?" << "+1";
        QTest::newRow("options") << "*opt?" << "NOUT,ADV,LAN";
        QTest::newRow("long form") << "SYSTEM:ERROR?" << "0,\"No error\"";
        QTest::newRow("mixed case") << "SyStErR?" << "";   // not a header: no reply
        QTest::newRow("optional node") << "syst:err:next?" << "0,\"No error\"";
        QTest::newRow("optional leading node") << "sour:freq:mode?;:freq:mode?" << "FIX;FIX";
        QTest::newRow("compound") << "*opc?;*idn?" << "+1;" + kIdentity;
        QTest::newRow("root colon") << ":syst:err?" << "0,\"No error\"";
        QTest::newRow("relative path") << "syst:rem;err?" << "0,\"No error\"";
        QTest::newRow("rooted after compound") << "syst:rem;:*opc?" << "+1";
        QTest::newRow("leading semicolon colon") << ";:syst:err?" << "0,\"No error\"";
        QTest::newRow("blanks") << "  *opc?  " << "+1";
        QTest::newRow("syst rem loc rwl") << "syst:rem;loc;rwl;:abort;*opc?" << "+1";
        QTest::newRow("fixed answer from the profile") << "FREQ? MAX" << "1e39";
        QTest::newRow("fixed answer, rooted in a compound") << "syst:rem;:freq? max" << "1e39";
        QTest::newRow("other parameters answer as usual") << "freq? min" << "45";
    }

    // Parameters no setting can take: queued as errors, and the instrument goes on answering.
    void malformedParameters_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("block of negative length") << "trac:def ABC;:trac:data ABC,#2-4" << "-104";
        QTest::newRow("block longer than the message") << "trac:data ABC,#9999999999" << "-104";
        QTest::newRow("block length not digits") << "trac:data ABC,#3ab" << "-104";
        QTest::newRow("register nan") << "*sav nan" << "-224";
        QTest::newRow("voltage nan") << "volt nan" << "-224";
        QTest::newRow("voltage infinite") << "volt inf" << "-224";
    }
    void malformedParameters()
    {
        QFETCH(QString, message);
        QFETCH(QString, error);
        const QString voltsBefore = m_emu->ask("source", "volt?");
        m_emu->ask("source", message);
        QVERIFY(m_emu->ask("source", "syst:err?").startsWith(error + QLatin1Char(',')));
        QCOMPARE(m_emu->ask("source", "*opc?"), QStringLiteral("+1"));
        QCOMPARE(m_emu->ask("source", "volt?"), voltsBefore);
    }

    void parserForms()
    {
        QFETCH(QString, message);
        QFETCH(QString, reply);
        QCOMPARE(m_emu->ask("source", message), reply);
    }

    void partialMnemonicIsUndefined()
    {
        // Only the short and the long form count.
        m_emu->ask("source", "syste:err?");
        QCOMPARE(m_emu->ask("source", "syst:err?"), QStringLiteral("-113,\"Undefined header\""));
    }

    void remoteModes()
    {
        QCOMPARE(m_emu->ask("source", "syst:rem;*opc?"), QStringLiteral("+1"));
        QCOMPARE(m_emu->ask("source", "syst:loc;rwl;*opc?"), QStringLiteral("+1"));
        QCOMPARE(m_emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
    }

    void trafficLogKeepsOrderAcrossLinks()
    {
        tcpQuery(m_tcp, "*opc?");   // answered, so it is in before the bus message
        SetGpibBus(m_emu->gpibBus());
        Send(0, 5, "syst:rem", NLend);
        tcpQuery(m_tcp, "*opc?");
        const auto all = m_emu->trafficAll();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0], qMakePair(QStringLiteral("tcp"), QStringLiteral("*opc?")));
        QCOMPARE(all[1], qMakePair(QStringLiteral("gpib:5"), QStringLiteral("syst:rem")));
        QCOMPARE(all[2], qMakePair(QStringLiteral("tcp"), QStringLiteral("*opc?")));
        m_emu->clearTraffic();
        QVERIFY(m_emu->trafficAll().isEmpty());
    }

    void faultsOnTcp()
    {
        // Late reply.
        QVERIFY(m_emu->setFault("tcp", "delay", 400));
        QElapsedTimer t;
        t.start();
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        QVERIFY(t.elapsed() >= 350);
        // Garbage, then normal again.
        QVERIFY(m_emu->setFault("tcp", "garbage"));
        QVERIFY(tcpQuery(m_tcp, "*opc?") != QStringLiteral("+1"));
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        // Dropped reply.
        QVERIFY(m_emu->setFault("tcp", "drop"));
        QCOMPARE(tcpQuery(m_tcp, "*opc?", 500), QString());
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        // A fault that lets the first reply through.
        QVERIFY(m_emu->setFault("tcp", "drop", 0, 1, QString(), 1));
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        QCOMPARE(tcpQuery(m_tcp, "*opc?", 500), QString());
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        QVERIFY(!m_emu->setFault("tcp", "explode"));
        QVERIFY(!m_emu->setFault("usb", "drop"));
    }

    // A fault armed before a run waits for its place: after the first message that is a given
    // header (":init", not ":init:cont 0"), from the first one that is another; FIRED counts what
    // the faults acted on.
    void armedFaultWaitsForItsPlace()
    {
        QCOMPARE(m_emu->faultsFired(), 0);
        QVERIFY(m_emu->setFault("tcp", "drop", 0, 0, QString(), 0, ":init", "trig:stat?"));
        tcpSend(m_tcp, ":init:cont 0");
        QCOMPARE(tcpQuery(m_tcp, "trig:stat?"), QStringLiteral("IDLE"));
        tcpSend(m_tcp, ":init");
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));   // asleep until the status poll
        QCOMPARE(m_emu->faultsFired(), 0);
        QCOMPARE(tcpQuery(m_tcp, "trig:stat?", 500), QString());
        QCOMPARE(tcpQuery(m_tcp, "*opc?", 500), QString());         // from then on, every reply
        qint64 ms = -1;
        QCOMPARE(m_emu->faultsFired(&ms), 2);
        QVERIFY(ms >= 0);
        QVERIFY(m_emu->clearFaults());
        QCOMPARE(m_emu->faultsFired(), 0);
        // A place whose text holds a blank; a late reply to the query after it only.
        QVERIFY(m_emu->setFault("tcp", "delay", 400, 1, "*opc?", 0, "cal:meas:volt 115.000"));
        tcpSend(m_tcp, "cal:meas:volt 115.0001");
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        QCOMPARE(m_emu->faultsFired(), 0);
        tcpSend(m_tcp, "cal:meas:volt 115.000");
        QElapsedTimer t;
        t.start();
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        QVERIFY(t.elapsed() >= 350);
        QCOMPARE(m_emu->faultsFired(), 1);
        QCOMPARE(m_emu->lateRepliesSent(), 1);
    }

    // A late reply counts as sent only once it went out after its delay: not while it waits, not
    // when its link closed first, not when the faults were cleared before it went.
    void lateReplyCountedWhenItWentOut()
    {
        QTcpSocket other;
        other.connectToHost("127.0.0.1", m_emu->tcpPort());
        QVERIFY(other.waitForConnected(2000));
        QVERIFY(m_emu->setFault("tcp", "delay", 600, 1, "*opc?"));
        tcpSend(other, "*opc?");
        QTRY_COMPARE(m_emu->faultsFired(), 1);
        QCOMPARE(m_emu->lateRepliesSent(), 0);   // still held back
        other.abort();
        QTest::qWait(900);
        QCOMPARE(m_emu->faultsFired(), 1);
        QCOMPARE(m_emu->lateRepliesSent(), 0);

        QVERIFY(m_emu->clearFaults());
        QVERIFY(m_emu->setFault("tcp", "delay", 400, 1, "*opc?"));
        tcpSend(m_tcp, "*opc?");
        QTRY_COMPARE(m_emu->faultsFired(), 1);
        QVERIFY(m_emu->clearFaults());
        QCOMPARE(tcpReadLine(m_tcp), QStringLiteral("+1"));
        QCOMPARE(m_emu->lateRepliesSent(), 0);
    }

    // A made-up reply in place of the real one, for the messages that hold the match only, for
    // as many as asked.
    void madeUpAnswers()
    {
        QVERIFY(m_emu->setAnswer("tcp", "9.91e37", "curr:ac?", 2));
        QCOMPARE(tcpQuery(m_tcp, "inst:nsel 1;:fetc:curr:ac?"), QStringLiteral("9.91e37"));
        QCOMPARE(tcpQuery(m_tcp, "*opc?"), QStringLiteral("+1"));
        QCOMPARE(tcpQuery(m_tcp, "FETC:CURR:AC?"), QStringLiteral("9.91e37"));
        QVERIFY(tcpQuery(m_tcp, "fetc:curr:ac?") != QStringLiteral("9.91e37"));
        QVERIFY(m_emu->setAnswer("tcp", "1e30", "volt"));
        QCOMPARE(tcpQuery(m_tcp, "meas:volt:ac?"), QStringLiteral("1e30"));
        QCOMPARE(tcpQuery(m_tcp, "meas:volt:ac?"), QStringLiteral("1e30"));
        QVERIFY(m_emu->clearFaults());
        QVERIFY(tcpQuery(m_tcp, "meas:volt:ac?") != QStringLiteral("1e30"));
    }
};

QTEST_MAIN(tst_Emulator)
#include "tst_emulator.moc"
