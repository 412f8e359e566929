// Sample arrays: reply lengths, single-precision samples from raw bytes and hexadecimal text,
// and the decoding of a whole block reply.
#include <QtTest>
#include <array>

#include "link/Globals.h"
#include "link/SampleArrays.h"

namespace {

QByteArray Bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

class TestSampleArrays : public QObject {
    Q_OBJECT
private slots:
    // Each row sets globals such as gArrayAscii, so every test starts from reset globals and no
    // row inherits the previous row's mode.
    void init() { ResetLinkGlobals(); }

    // The lengths fit 1024 data bytes a block in binary and twice that in hexadecimal, plus '#',
    // one digit giving the count of length digits, and the length digits, with one more character
    // for hexadecimal: 1 binary block gives 1024 + 6 = 1030, and 4 hexadecimal blocks give 8192 +
    // 6 + 1 = 8199.
    void replyLength_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("length");
        QTest::newRow("16 binary") << 16 << false << 16391;
        QTest::newRow("8 hexadecimal") << 8 << true << 16392;
        QTest::newRow("1 binary") << 1 << false << 1030;
        QTest::newRow("9 binary, 4 length digits") << 9 << false << 9222;
        QTest::newRow("10 binary, 5 length digits") << 10 << false << 10247;
        QTest::newRow("4 hexadecimal, 4 length digits") << 4 << true << 8199;
        QTest::newRow("5 hexadecimal, 5 length digits") << 5 << true << 10248;
        QTest::newRow("16 hexadecimal, past 16 bits") << 16 << true << 32776;
    }
    void replyLength()
    {
        QFETCH(int, blocks);
        QFETCH(bool, hex);
        QFETCH(int, length);
        QCOMPARE(ArrayReplyLength(blocks, hex), length);
        // The one-argument overload takes its mode from gArrayAscii, with -1 for hexadecimal and 0
        // for binary, and must give the same length as the explicit flag.
        gArrayAscii = hex ? -1 : 0;
        QCOMPARE(ArrayReplyLength(blocks), length);
    }

    void single_data()
    {
        QTest::addColumn<QByteArray>("bytes");   // raw sample bytes
        QTest::addColumn<float>("value");
        QTest::newRow("12.5") << Bytes("41480000") << 12.5f;
        QTest::newRow("-12.5") << Bytes("C1480000") << -12.5f;
        QTest::newRow("1") << Bytes("3F800000") << 1.0f;
        QTest::newRow("just below 2") << Bytes("3FFFFFFF") << 1.9999999f;
        QTest::newRow("zero") << Bytes("00000000") << 0.0f;
        // Negative zero compares equal to 0.0f, so this row only checks that the sign bit alone
        // gives no other value.
        QTest::newRow("negative zero") << Bytes("80000000") << 0.0f;
        QTest::newRow("infinity reads 0") << Bytes("7F800000") << 0.0f;
        QTest::newRow("smallest denormal") << Bytes("00000001") << 1.4e-45f;
        QTest::newRow("largest") << Bytes("7F7FFFFF") << 3.4028235e38f;
        // Line feed and NUL bytes are data inside a binary sample, so the decoder must not stop at
        // either.
        QTest::newRow("line feed and NUL bytes inside") << Bytes("0A000A00") << 6.1648566e-33f;
    }
    void single()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(float, value);
        QCOMPARE(SingleFromBytes(bytes, false), value);
        // The same sample as received text: one character per byte.
        QCOMPARE(SingleFromBytes(QString::fromLatin1(bytes), false), value);
        const QByteArray hex = bytes.toHex().toUpper();
        // Hexadecimal text is accepted in upper and lower case alike.
        QCOMPARE(SingleFromBytes(hex, true), value);
        QCOMPARE(SingleFromBytes(bytes.toHex().toLower(), true), value);
        QCOMPARE(SingleFromBytes(QString::fromLatin1(hex), true), value);
        // Characters after the sample are not part of it.
        QCOMPARE(SingleFromBytes(bytes + "\xFF\xFF", false), value);
    }

    void undecodable_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("hex");
        // Every row must decode to 0.0f: too few bytes or digits, a character that is not a
        // hexadecimal digit, or a buffer of blanks.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("3 bytes") << Bytes("414800") << false;
        QTest::newRow("7 digits") << QByteArray("4148000") << true;
        QTest::newRow("not a hexadecimal digit") << QByteArray("4148G000") << true;
        QTest::newRow("blanks of an unfilled buffer") << QByteArray("        ") << true;
    }
    void undecodable()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, hex);
        QCOMPARE(SingleFromBytes(text, hex), 0.0f);
    }

    void decodeBlock_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<float>>("samples");   // the target after decoding 3 samples
        const QList<float> untouched{7, 7, 7};
        // "#212" is '#', 2 length digits and a length of 12, which is 12 bytes or 3 samples.
        QTest::newRow("binary") << QByteArray("#212" + Bytes("3F800000C1480000") + Bytes("41480000"))
                                << false << 3 << QList<float>{1, -12.5f, 12.5f};
        // "#3024" gives 3 length digits and 24 hexadecimal digits, which is 3 samples, and the
        // line feed after them is ignored.
        QTest::newRow("hexadecimal, line feed after")
            << QByteArray("#3024" "3F800000" "c1480000" "41480000" "\n") << true << 3
            << QList<float>{1, -12.5f, 12.5f};
        // Only 5 bytes follow the header: the first sample is whole, the partial second and the
        // missing third become 0, and the result is still 3.
        QTest::newRow("short reply: missing samples are 0")
            << QByteArray("#212" + Bytes("3F80000041")) << false << 3 << QList<float>{1, 0, 0};
        // The header claims 4 bytes, yet all 3 samples are decoded from the bytes that follow.
        QTest::newRow("length field is not checked")
            << QByteArray("#14" + Bytes("3F8000003F8000003F800000")) << false << 3 << QList<float>{1, 1, 1};
        // A reply that does not start with '#' returns -1 and leaves the target's 7s in place.
        QTest::newRow("not a block") << QByteArray("-113,\"Undefined header\"") << false << -1 << untouched;
        QTest::newRow("empty") << QByteArray() << true << -1 << untouched;
    }
    void decodeBlock()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, hex);
        QFETCH(int, result);
        QFETCH(QList<float>, samples);
        // Prefilled with 7 so that any sample the decoder writes, or fails to write, shows in the
        // compare.
        std::array<float, 3> target{7, 7, 7};
        QCOMPARE(DecodeArrayReply(reply, hex, target), result);
        QCOMPARE(QList<float>(target.begin(), target.end()), samples);
    }
};

QTEST_MAIN(TestSampleArrays)
#include "tst_samplearrays.moc"
