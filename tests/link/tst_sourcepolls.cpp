// What a long run counts as an answer from its source: the list system's status, a completion
// query and an error-queue read, each with the replies just inside and just outside what counts
// (garbage, an empty reply, a number where a word belongs).
#include <QtTest>

#include "link/SourcePolls.h"

// Registering PollReply with Qt's metatype system lets QTest::addColumn<PollReply> and QFETCH
// store and read it in data rows.
Q_DECLARE_METATYPE(PollReply)

class TestSourcePolls : public QObject {
    Q_OBJECT

private slots:
    // ListStatusReply takes a reply as an answer only when it begins with IDLE or BUSY in upper
    // case. Text after the word, as in "IDLE,0", is still Done. Lower case, a cut-off word, an
    // empty reply and a bare number all give NoAnswer.
    void listStatus_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<PollReply>("read");
        QTest::newRow("IDLE") << "IDLE" << PollReply::Done;
        QTest::newRow("IDLE with more after it") << "IDLE,0" << PollReply::Done;
        QTest::newRow("BUSY") << "BUSY" << PollReply::Busy;
        QTest::newRow("lower case") << "idle" << PollReply::NoAnswer;
        QTest::newRow("cut short") << "IDL" << PollReply::NoAnswer;
        QTest::newRow("empty") << "" << PollReply::NoAnswer;
        // The same non-printable bytes are used in each table of this file. Each table must read
        // them as no answer.
        QTest::newRow("garbage") << QString::fromLatin1("\xff\xfe#?garbage\x7f") << PollReply::NoAnswer;
        QTest::newRow("a number") << "1" << PollReply::NoAnswer;
    }
    void listStatus()
    {
        QFETCH(QString, reply);
        QFETCH(PollReply, read);
        QCOMPARE(ListStatusReply(reply), read);
    }

    // CompletionReply compares a numeric reply with the text the caller counts as done. "1" is
    // Done only when done is "1"; against "+1" it is a number that is not done, so Busy. Anything
    // that is not a lone number is NoAnswer.
    void completion_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("done");
        QTest::addColumn<PollReply>("read");
        QTest::newRow("+1") << "+1" << "+1" << PollReply::Done;
        QTest::newRow("1 where +1 is done") << "1" << "+1" << PollReply::Busy;
        QTest::newRow("1 where 1 is done") << "1" << "1" << PollReply::Done;
        QTest::newRow("0, a test still running") << "0" << "+1" << PollReply::Busy;
        QTest::newRow("+0") << "+0" << "+1" << PollReply::Busy;
        QTest::newRow("empty") << "" << "+1" << PollReply::NoAnswer;
        QTest::newRow("a word") << "IDLE" << "+1" << PollReply::NoAnswer;
        // A number followed by a word is not a lone number, so it is not read as Busy.
        QTest::newRow("a number and a word") << "0 BUSY" << "+1" << PollReply::NoAnswer;
        QTest::newRow("garbage") << QString::fromLatin1("\xff\xfe#?garbage\x7f") << "+1" << PollReply::NoAnswer;
    }
    void completion()
    {
        QFETCH(QString, reply);
        QFETCH(QString, done);
        QFETCH(PollReply, read);
        QCOMPARE(CompletionReply(reply, done), read);
    }

    // IsErrorQueueReply accepts a reply that starts with a whole number, alone or followed by a
    // comma and text. A fraction, a word, an empty reply or non-printable bytes after the comma
    // are refused.
    void errorQueue_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("answer");
        QTest::newRow("no error") << "0,\"No error\"" << true;
        QTest::newRow("an error") << "-222,\"Data out of range\"" << true;
        QTest::newRow("a bare 0") << "0" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a word") << "IDLE" << false;
        QTest::newRow("a fraction") << "0.5,\"x\"" << false;
        QTest::newRow("garbage") << QString::fromLatin1("\xff\xfe#?garbage\x7f") << false;
        QTest::newRow("a number, then garbage") << QString::fromLatin1("0,\xff\xfe") << false;
    }
    void errorQueue()
    {
        QFETCH(QString, reply);
        QFETCH(bool, answer);
        QCOMPARE(IsErrorQueueReply(reply), answer);
    }
};

QTEST_MAIN(TestSourcePolls)
#include "tst_sourcepolls.moc"
